#pragma once

// A scripted game server for tests: a WebSocket server on loopback (WebSocketTestServer) that
// speaks the game's envelope ({"RH", "PU", "SQ", "PY"} with "PY" a JSON text) and does, message
// by message, what the test's script says.
//
// The script is a set of handlers keyed by route and payload type ("jo", "us/ug", "ga/RJ"; a
// route alone matches every payload type of it, the most specific handler wins). A handler runs
// on the server's thread with the envelope received and the server, and answers through the
// server's actions: reply() or send() envelopes, or drop(), close(), refuse() the connection;
// a handler that does nothing leaves the client unanswered. Envelopes with no handler get none.
// By default "jo" is answered with "JO" (see setJoinAnswer). Everything received is recorded
// per connection, in order, and can be waited for in real time.
//
//   GameTestServer server;
//   server.on("us/ug", [](GameTestServer& s, const GameTestServer::Envelope& e) {
//       s.reply(e, "us", "UR", R"({"PI": "p1"})");
//   });
//   server.waitForEnvelope("us", "ug");
//
// Later tests teach it rooms by adding handlers for the game route; the actions and records here
// are all a room needs.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "support/WebSocketTestServer.h"

namespace test_support {

class TcpTestPeer;
class TestCertificate;

class GameTestServer {
public:
    struct Envelope {
        int connection = 0;
        std::string text;  // as received
        bool readable = false;  // a JSON object with a text "RH"
        std::string route;
        std::string payloadType;
        int seq = 0;
        std::string payloadText;  // the "PY" JSON text
        engine::ValueMap payload;
    };
    using Handler = std::function<void(GameTestServer& server, const Envelope& envelope)>;

    // What the default "jo" handler does.
    enum class JoinAnswer { Answer, Silent, Drop, Refuse };

    // What carries the envelopes: the WebSocket server, or a TCP peer speaking the game's TCP
    // framing (TLS with a certificate, as wss://). Connections are numbered from 1 either way.
    enum class Transport { WebSocket, Tcp };

    explicit GameTestServer(const TestCertificate* certificate = nullptr,
                            Transport transport = Transport::WebSocket);
    ~GameTestServer();
    GameTestServer(const GameTestServer&) = delete;
    GameTestServer& operator=(const GameTestServer&) = delete;

    std::string url() const;
    WebSocketTestServer& socket() { return _socket; }

    // Script ("route" or "route/payloadType"); an empty handler removes the entry.
    void on(const std::string& key, Handler handler);
    void setJoinAnswer(JoinAnswer answer);

    // Actions, from any thread (a handler's included). Payloads are JSON object texts.
    void send(int connection, const std::string& route, const std::string& payloadType,
              const std::string& payloadJson = "{}", int seq = 0);
    void reply(const Envelope& to, const std::string& route, const std::string& payloadType,
               const std::string& payloadJson = "{}", int seq = 0) {
        send(to.connection, route, payloadType, payloadJson, seq);
    }
    void sendRaw(int connection, const std::string& text);
    // Over TCP: drop() resets the connection, close() ends it in order (no code).
    void drop(int connection);
    void close(int connection, int code = 1000);
    // Tells the client it logged in elsewhere ("cr").
    void refuse(int connection) { send(connection, "cr", ""); }

    // The envelope text the server writes (compact JSON).
    static std::string envelopeText(const std::string& route, const std::string& payloadType,
                                    const std::string& payloadJson, int seq = 0);
    static Envelope parse(int connection, const std::string& text);

    // Records.
    std::vector<Envelope> received() const;
    std::vector<Envelope> receivedOn(int connection) const;
    int connectionsAccepted() const;
    std::vector<int> openConnections() const;
    // Real-time waits (bounded; true when reached).
    bool waitForEnvelope(const std::string& route, const std::string& payloadType = std::string(),
                         std::size_t count = 1, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    bool waitForConnections(int accepted, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    bool waitForOpen(int open, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    std::size_t count(const std::string& route, const std::string& payloadType = std::string()) const;

private:
    void onMessage(int connection, const WebSocketTestServer::Message& message);

    WebSocketTestServer _socket;
    std::unique_ptr<TcpTestPeer> _tcp;  // the transport when it is TCP
    mutable std::mutex _mutex;
    std::map<std::string, Handler> _handlers;
    std::vector<Envelope> _received;
};

}  // namespace test_support
