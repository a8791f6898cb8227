# Warnings for the project's own targets (not for dependencies).
function(ludo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(LUDO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
