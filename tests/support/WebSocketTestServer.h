#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

class TestCertificate;

// A scriptable WebSocket server on 127.0.0.1 (ephemeral port), on libwebsockets, served by a
// thread of its own. It records what it receives and echoes it back unless told to stay
// silent. Stops by itself when destroyed.
class WebSocketTestServer {
public:
    struct Message {
        std::string data;
        bool binary = false;
    };

    // ws:// without a certificate, wss:// with one; on 127.0.0.1, or on the loopback address
    // given ("::1").
    explicit WebSocketTestServer(const TestCertificate* certificate = nullptr,
                                 const std::string& address = "127.0.0.1");
    ~WebSocketTestServer();
    WebSocketTestServer(const WebSocketTestServer&) = delete;
    WebSocketTestServer& operator=(const WebSocketTestServer&) = delete;

    bool isRunning() const;
    int port() const;
    // "ws://127.0.0.1:<port><path>" (or wss://, or [::1]).
    std::string url(const std::string& path = "/ws") const;

    // Behaviour of connections from now on.
    void setEcho(bool echo);              // false: receive and record, never answer
    void setRefuseUpgrades(bool refuse);  // true: drop every new connection during the upgrade

    // Each connection has an id, 1, 2, ... in the order the upgrades completed. A handler set
    // here gets every complete message, on the server's thread, in place of the echo; it may
    // call the commands below (they run after it returns).
    using MessageHandler = std::function<void(int connection, const Message& message)>;
    void setMessageHandler(MessageHandler handler);
    // Commands to one connection (ignored once it is gone).
    void sendTextTo(int connection, const std::string& text);
    void closeConnection(int connection, int code, const std::string& reason = std::string());
    void dropConnection(int connection);  // no close frame
    // Ids of the connections open now.
    std::vector<int> openConnections() const;

    // Commands to every open connection; they take effect on the server's thread.
    void sendText(const std::string& text);
    void sendBinary(const std::string& bytes);
    void closeAll(int code, const std::string& reason = std::string());
    void dropAll();  // shuts the sockets down: no close frame
    // Destroys the server at once (no close frames); later connects are refused.
    void stop();

    // What was seen so far (safe from any thread).
    std::vector<Message> received() const;
    std::size_t receivedCount() const;
    int connectionsAccepted() const;
    int connectionsOpen() const;
    std::vector<int> closeCodesReceived() const;  // codes of the clients' close frames
    std::vector<std::string> requestPaths() const;  // path and query of each upgrade
    std::vector<std::string> offeredProtocols() const;  // the Sec-WebSocket-Protocol header of each upgrade

    // Real-time waits for the server's thread (bounded; true when reached).
    bool waitForConnections(int accepted, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    bool waitForOpen(int open, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    bool waitForMessages(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    bool waitForCloseCodes(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace test_support
