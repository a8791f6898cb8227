/*
 * Gives tests loopback ports that accept connections without answering or that refuse them; both
 * classes take a bound socket from bindLoopback, and only the listen() call sets them apart.
 */
#include "support/SilentTcpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

namespace {

int bindLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which is known only after bind(); getsockname()
    // then writes it into addr.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

SilentTcpListener::SilentTcpListener() {
    _fd = bindLoopback(_port);
    if (_fd >= 0 && listen(_fd, 16) != 0) {
        ::close(_fd);
        _fd = -1;
    }
}

SilentTcpListener::~SilentTcpListener() {
    if (_fd >= 0) ::close(_fd);
}

ClosedTcpPort::ClosedTcpPort() {
    _fd = bindLoopback(_port);
}

ClosedTcpPort::~ClosedTcpPort() {
    if (_fd >= 0) ::close(_fd);
}

}  // namespace test_support
