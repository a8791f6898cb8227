#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// A WebSocket "server" on 127.0.0.1 (ephemeral port) that speaks raw bytes, for peers that
// break the protocol on purpose. Each accepted connection runs the script on the peer's own
// thread, one connection at a time. Every wait of a script ends when the peer is destroyed.
// It serves raw HTTP answers as well. No test framework inside: the fuzz targets use it too.
class RawWebSocketPeer {
public:
    struct Frame {
        int opcode = 0;
        bool fin = true;
        std::string payload;  // unmasked
    };

    class Connection {
    public:
        // The client's upgrade request up to its blank line; "" when none came in time.
        std::string readRequest(std::chrono::milliseconds limit = std::chrono::seconds(10));
        // Reads the request and answers it the way a server should (101, the right accept).
        bool handshake();
        bool write(const std::string& bytes);
        // The next frame from the client; false when none came in time or the socket ended.
        bool readFrame(Frame& out, std::chrono::milliseconds limit = std::chrono::seconds(10));
        // Reads frames until the client's close frame and returns its code (1005 without one,
        // -1 when none came); echoes the close when asked.
        int awaitClose(bool echo, std::chrono::milliseconds limit = std::chrono::seconds(10));
        // Sends nothing and answers nothing until the client goes away or the limit passes.
        void hold(std::chrono::milliseconds limit = std::chrono::seconds(30));
        // Ends the connection without a close frame (a reset, not an orderly end).
        void drop();

    private:
        friend class RawWebSocketPeer;
        Connection(int fd, RawWebSocketPeer& peer) : _fd(fd), _peer(peer) {}
        // Waits until the socket is readable; false on the limit or when the peer stops.
        bool waitReadable(std::chrono::steady_clock::time_point deadline) const;
        bool readExact(std::string& out, std::size_t n, std::chrono::steady_clock::time_point deadline);

        int _fd;
        RawWebSocketPeer& _peer;
        std::string _buffered;
    };

    using Script = std::function<void(Connection&)>;

    explicit RawWebSocketPeer(Script script);
    ~RawWebSocketPeer();
    RawWebSocketPeer(const RawWebSocketPeer&) = delete;
    RawWebSocketPeer& operator=(const RawWebSocketPeer&) = delete;

    bool ok() const { return _listenFd >= 0; }
    int port() const { return _port; }
    std::string url(const std::string& path = "/ws") const;

    // Scripts run to their end so far.
    int scriptsDone() const { return _done.load(); }
    // Close codes the scripts' awaitClose saw, in order (safe from any thread).
    std::vector<int> closeCodes() const;

    // A frame as a server sends it: unmasked unless masked is set; rsv holds the three reserved
    // bits (4, 2, 1 for RSV1..RSV3).
    static std::string frame(int opcode, const std::string& payload, bool fin = true, int rsv = 0,
                             bool masked = false);
    // The Sec-WebSocket-Accept value for a request's Sec-WebSocket-Key; "" without a key.
    static std::string acceptFor(const std::string& request);

private:
    void run();

    Script _script;
    int _listenFd = -1;
    int _wakeFds[2] = {-1, -1};
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _done{0};
    mutable std::mutex _mutex;
    std::vector<int> _closeCodes;
    std::thread _thread;
};

}  // namespace test_support
