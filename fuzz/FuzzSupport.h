#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace fuzz_support {

// A folder of this fuzzing process's own, made on first use and left for the fuzzer's run
// (its files are replaced on every input).
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/ludo-fuzz-XXXXXX");
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern + "/";
    }();
    return folder;
}

// Replaces the file's content (no fsync: the file is only read back by this process).
inline void writeScratchFile(const std::string& path, const void* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n <= 0) std::abort();
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace fuzz_support
