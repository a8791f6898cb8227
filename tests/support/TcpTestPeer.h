#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class TestCertificate;

// A TCP server on 127.0.0.1 (ephemeral port) that speaks the game's framing: every message is
// followed by one byte 0x60. Plain, or TLS with a certificate. One thread of its own accepts,
// reads and carries out the commands in the order given, so a test decides exactly how bytes
// leave: merged into one write, split over writes with pauses between them, cut off mid-frame.
// It sends nothing unless told to (a silent peer). Stops when destroyed.
class TcpTestPeer {
public:
    static constexpr char TERMINATOR = '`';

    // Plain without a certificate, TLS with one.
    explicit TcpTestPeer(const TestCertificate* certificate = nullptr);
    ~TcpTestPeer();
    TcpTestPeer(const TcpTestPeer&) = delete;
    // Ends the peer's thread (no frame handler runs after it returns); the destructor does it too.
    void stop();
    TcpTestPeer& operator=(const TcpTestPeer&) = delete;

    bool ok() const { return _listenFd >= 0; }
    bool isTls() const { return _tls != nullptr; }
    int port() const { return _port; }
    // "<scheme>://127.0.0.1:<port>/ws".
    std::string url(const std::string& scheme = "ws") const;

    // Commands, carried out in order on the peer's thread; conn counts accepted connections
    // from 0. Commands for a connection not accepted yet wait for it.
    void sendRaw(std::size_t conn, const std::string& bytes);          // one write
    void sendFrame(std::size_t conn, const std::string& text);         // text and terminator
    void sendSplit(std::size_t conn, const std::string& bytes, std::size_t chunk,
                   std::chrono::milliseconds pause);                   // writes of chunk bytes
    void pause(std::chrono::milliseconds duration);
    void close(std::size_t conn);                                      // orderly end (FIN)
    void reset(std::size_t conn);                                      // abortive end (RST)

    // Run on the peer's thread for each frame a client sends (empty pieces skipped); it may
    // queue commands. For scripted servers.
    void setFrameHandler(std::function<void(std::size_t conn, const std::string& frame)> handler);

    // What was seen so far (any thread). Connections count once accepted (for TLS: once the
    // handshake has succeeded).
    std::size_t connections() const;
    std::size_t failedHandshakes() const;
    std::vector<std::string> frames(std::size_t conn) const;
    std::string bytesReceived(std::size_t conn) const;
    bool clientClosed(std::size_t conn) const;  // the client's end of the stream arrived
    bool isOpen(std::size_t conn) const;        // accepted, not reset, not ended by the client

    // Real-time waits (bounded; true when reached).
    bool waitForConnections(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    bool waitForFrames(std::size_t conn, std::size_t count,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    bool waitForClientClose(std::size_t conn, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // Every command queued so far has been carried out.
    bool waitUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

    struct Connection;

private:
    struct Command;
    void run();
    void acceptOne();
    bool readFrom(std::size_t index);
    bool runCommand(const Command& command);
    bool writeAll(Connection& connection, const char* bytes, std::size_t length);
    void wake();
    void queue(Command command);
    template <typename Pred>
    bool waitFor(Pred pred, std::chrono::milliseconds limit) const;

    int _listenFd = -1;
    int _port = 0;
    int _wakePipe[2] = {-1, -1};
    void* _tls = nullptr;  // SSL_CTX
    std::thread _thread;

    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    bool _stop = false;
    std::deque<Command> _commands;
    bool _busy = false;  // a command taken off the queue is running
    std::vector<std::unique_ptr<Connection>> _connections;
    std::size_t _failedHandshakes = 0;
    std::function<void(std::size_t, const std::string&)> _frameHandler;
};

// A loopback port whose listener's backlog is full: a connect to it neither succeeds nor is
// refused, it hangs until given up.
class StalledTcpListener {
public:
    StalledTcpListener();
    ~StalledTcpListener();
    StalledTcpListener(const StalledTcpListener&) = delete;
    StalledTcpListener& operator=(const StalledTcpListener&) = delete;

    bool ok() const { return _fd >= 0 && _filler >= 0; }
    int port() const { return _port; }

private:
    int _fd = -1;
    int _filler = -1;
    int _port = 0;
};

}  // namespace test_support
