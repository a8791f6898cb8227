#pragma once

namespace test_support {

// A TCP socket on 127.0.0.1 that listens and never accepts: connections complete in the
// kernel, and whatever the client sends is never answered.
class SilentTcpListener {
public:
    SilentTcpListener();
    ~SilentTcpListener();
    SilentTcpListener(const SilentTcpListener&) = delete;
    SilentTcpListener& operator=(const SilentTcpListener&) = delete;

    bool ok() const { return _fd >= 0; }
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

// A loopback port held bound and not listening, so a connect to it is refused and no one else
// can take the port meanwhile.
class ClosedTcpPort {
public:
    ClosedTcpPort();
    ~ClosedTcpPort();
    ClosedTcpPort(const ClosedTcpPort&) = delete;
    ClosedTcpPort& operator=(const ClosedTcpPort&) = delete;

    bool ok() const { return _fd >= 0; }
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

}  // namespace test_support
