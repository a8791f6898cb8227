#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A WebSocket client connection (ws:// and wss://). All network work happens on a thread the
// client owns; every delegate call is made on the UI thread, from engine::uiThreadQueue().
// init, send, close and the getters are for the UI thread only.
//
// Every successful init() ends in exactly one final event for the delegate: onError when the
// connection never opened, otherwise onClose (also when close() ends it). Nothing is delivered
// after that final event, and nothing queued before close() or destruction is delivered at all.
class WebSocket {
public:
    enum class State { Connecting, Open, Closing, Closed };

    enum class ErrorCode : int {
        TimedOut = 1,           // no open within the connect time-out
        ConnectionFailure = 2,  // refused, unreachable, or the upgrade was not accepted
        TlsFailure = 3,         // the server's certificate or host name was not accepted
        Unknown = 4,
    };

    // One received message, valid during the onMessage call only.
    struct Data {
        const char* bytes = nullptr;
        std::size_t len = 0;
        bool isBinary = false;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(WebSocket* ws) = 0;
        virtual void onMessage(WebSocket* ws, const Data& data) = 0;
        virtual void onClose(WebSocket* ws) = 0;
        virtual void onError(WebSocket* ws, const ErrorCode& error) = 0;
    };

    static constexpr int kDefaultConnectTimeoutMs = 10000;
    static constexpr std::size_t kDefaultMaxMessageSize = 1024 * 1024;

    WebSocket();
    // Stops and joins the network thread; nothing more reaches the delegate.
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Starts connecting. False (and no event) for a bad URL or sub-protocol name, or while a
    // connection is still in progress or open. protocols: sub-protocols to offer, none by default.
    bool init(Delegate& delegate, const std::string& url,
              const std::vector<std::string>* protocols = nullptr);

    // One text frame (or a binary message); dropped unless the connection is open.
    void send(const std::string& text);
    void send(const unsigned char* data, std::size_t len);

    // Synchronous: stops the network thread (sending a close frame when open, within a short
    // grace), joins it, then reports onClose at once unless the final event was already delivered.
    void close();

    State getReadyState() const { return _state; }
    // The peer's numeric address while open ("127.0.0.1"), "" otherwise.
    std::string getRemoteAddress() const { return _remoteAddress; }
    // The close code of the last connection that closed: the peer's code, 1005 when the peer
    // gave none, 1006 when the connection dropped, 1000 after close(), 1009 after an oversized
    // message; 0 before any close.
    int getCloseCode() const { return _closeCode; }
    const std::string& getCloseReason() const { return _closeReason; }
    const std::string& getUrl() const { return _url; }

    // Settings, read by the next init().
    void setConnectTimeout(int milliseconds) { _connectTimeoutMs = milliseconds > 0 ? milliseconds : 1; }
    int getConnectTimeout() const { return _connectTimeoutMs; }
    // A message longer than this ends the connection with close code 1009, however the peer
    // framed it. (A text message that is not valid UTF-8, or a frame that breaks the protocol,
    // ends it too, without a close frame: 1006.)
    void setMaxMessageSize(std::size_t bytes) { _maxMessageSize = bytes > 0 ? bytes : 1; }
    std::size_t getMaxMessageSize() const { return _maxMessageSize; }
    // When set, wss:// trusts only the certificates in this PEM file instead of the system
    // store. Verification of the certificate and the host name stays on either way.
    void setCaFile(const std::string& path) { _caFile = path; }
    const std::string& getCaFile() const { return _caFile; }
    // The CA file new clients start with ("" for the system store).
    static void setDefaultCaFile(const std::string& path);
    static std::string getDefaultCaFile();

    struct Session;  // network-thread state of one connection
    struct Event;

private:
    void deliver(Event& event);
    // Ends the current connection's thread; true when a connection was still live.
    bool stopSession(int closeCode);

    Delegate* _delegate = nullptr;
    std::unique_ptr<Session> _session;
    State _state = State::Closed;
    bool _finalDelivered = true;
    std::string _url;
    std::string _remoteAddress;
    int _closeCode = 0;
    std::string _closeReason;
    int _connectTimeoutMs = kDefaultConnectTimeoutMs;
    std::size_t _maxMessageSize = kDefaultMaxMessageSize;
    std::string _caFile;
};

}  // namespace engine
