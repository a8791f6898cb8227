# Sanitizers apply to everything built in the tree, so the flags go on globally.
if(LUDO_SANITIZE AND LUDO_TSAN)
  message(FATAL_ERROR "LUDO_SANITIZE and LUDO_TSAN cannot be combined")
endif()
# GCC's undefined set leaves out float-to-integer casts that overflow; they are asked for by name.
if(LUDO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(LUDO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# libFuzzer: everything is instrumented for coverage with ASan and UBSan; the fuzz targets
# add the fuzzer's own main.
if(LUDO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LUDO_FUZZ needs clang")
  endif()
  if(LUDO_SANITIZE OR LUDO_TSAN)
    message(FATAL_ERROR "LUDO_FUZZ brings its own sanitizers")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
                      -fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/ubsan-ignorelist.txt)
  add_link_options(-fsanitize=address,undefined)
endif()
