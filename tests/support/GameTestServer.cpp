/*
 * Carries a test's scripted conversation with the game client over one of two transports, a
 * WebSocket server or a TCP peer, behind one set of calls. Incoming text from either goes through
 * onMessage(), which parses it into an envelope, records it, and runs the handler registered for
 * its route; the handler answers through send() or ends the connection. The handler table and the
 * record share one mutex, which is not held while a handler runs. Connection numbers start at 1
 * outside, while the TCP peer counts from 0, so calls to it shift by one.
 */
#include "support/GameTestServer.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <thread>

#include "Core/JsonController.h"
#include "support/FrameDriver.h"
#include "support/TcpTestPeer.h"

namespace test_support {

namespace {
// An empty type matches any payload type, so it cannot pick out envelopes whose type is itself
// empty; an unreadable envelope never matches.
bool matches(const GameTestServer::Envelope& e, const std::string& route, const std::string& type) {
    return e.readable && e.route == route && (type.empty() || e.payloadType == type);
}
}  // namespace

GameTestServer::GameTestServer(const TestCertificate* certificate, Transport transport)
    : _socket(transport == Transport::WebSocket ? certificate : nullptr) {
    setJoinAnswer(JoinAnswer::Answer);
    if (transport == Transport::Tcp) {
        _tcp = std::make_unique<TcpTestPeer>(certificate);
        // The peer's connection 0 becomes connection 1 here, as drop(), close() and sendRaw()
        // expect when they subtract one.
        _tcp->setFrameHandler([this](std::size_t connection, const std::string& frame) {
            onMessage(static_cast<int>(connection) + 1, WebSocketTestServer::Message{frame, false});
        });
        return;
    }
    _socket.setMessageHandler([this](int connection, const WebSocketTestServer::Message& message) {
        onMessage(connection, message);
    });
}

GameTestServer::~GameTestServer() {
    // Both peers' handlers read _tcp: stop their threads before it changes.
    _socket.stop();
    if (_tcp) _tcp->stop();
    _tcp.reset();
}

std::string GameTestServer::url() const {
    if (!_tcp) return _socket.url("/ws");
    return _tcp->url(_tcp->isTls() ? "wss" : "ws");
}

// Over TCP a number of 0 or below is ignored: connection 3 is index 2, but 0 would wrap to a huge
// index.
void GameTestServer::drop(int connection) {
    if (!_tcp) return _socket.dropConnection(connection);
    if (connection > 0) _tcp->reset(static_cast<std::size_t>(connection - 1));
}

void GameTestServer::close(int connection, int code) {
    if (!_tcp) return _socket.closeConnection(connection, code);
    if (connection > 0) _tcp->close(static_cast<std::size_t>(connection - 1));
}

int GameTestServer::connectionsAccepted() const {
    return _tcp ? static_cast<int>(_tcp->connections()) : _socket.connectionsAccepted();
}

std::vector<int> GameTestServer::openConnections() const {
    if (!_tcp) return _socket.openConnections();
    std::vector<int> open;
    for (std::size_t i = 0; i < _tcp->connections(); ++i) {
        if (_tcp->isOpen(i)) open.push_back(static_cast<int>(i) + 1);
    }
    return open;
}

bool GameTestServer::waitForConnections(int accepted, std::chrono::milliseconds limit) const {
    if (!_tcp) return _socket.waitForConnections(accepted, limit);
    // A negative count is raised to 0 first: cast directly to size_t it would become a huge number
    // that is never reached.
    return _tcp->waitForConnections(static_cast<std::size_t>(std::max(accepted, 0)), limit);
}

bool GameTestServer::waitForOpen(int open, std::chrono::milliseconds limit) const {
    if (!_tcp) return _socket.waitForOpen(open, limit);
    return waitUntil([&] { return openConnections().size() >= static_cast<std::size_t>(std::max(open, 0)); }, limit);
}

void GameTestServer::on(const std::string& key, Handler handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (handler) {
        _handlers[key] = std::move(handler);
    } else {
        _handlers.erase(key);
    }
}

void GameTestServer::setJoinAnswer(JoinAnswer answer) {
    on("jo", [answer](GameTestServer& s, const Envelope& e) {
        switch (answer) {
        case JoinAnswer::Answer: s.reply(e, "JO", ""); break;
        case JoinAnswer::Silent: break;
        case JoinAnswer::Drop: s.drop(e.connection); break;
        case JoinAnswer::Refuse: s.refuse(e.connection); break;
        }
    });
}

std::string GameTestServer::envelopeText(const std::string& route, const std::string& payloadType,
                                         const std::string& payloadJson, int seq) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("RH");
    writer.String(route.c_str(), static_cast<rapidjson::SizeType>(route.size()));
    writer.Key("PU");
    writer.String(payloadType.c_str(), static_cast<rapidjson::SizeType>(payloadType.size()));
    // A sequence number of 0 or below leaves SQ out, and parse() reads a missing SQ back as 0.
    if (seq > 0) {
        writer.Key("SQ");
        writer.Int(seq);
    }
    writer.Key("PY");
    // The payload goes in as a JSON string, not as a nested object, so its quotes are escaped:
    // {"a":1} is written as "{\"a\":1}".
    writer.String(payloadJson.c_str(), static_cast<rapidjson::SizeType>(payloadJson.size()));
    writer.EndObject();
    return buffer.GetString();
}

// The connection and the text are filled in even when parsing fails, so unreadable input can still
// be recorded. Without a text RH the envelope stays unreadable; a PU, SQ or PY that is missing or
// of the wrong type just keeps its default.
GameTestServer::Envelope GameTestServer::parse(int connection, const std::string& text) {
    Envelope e;
    e.connection = connection;
    e.text = text;
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return e;
    auto rh = doc.FindMember("RH");
    if (rh == doc.MemberEnd() || !rh->value.IsString()) return e;
    e.readable = true;
    e.route = rh->value.GetString();
    auto pu = doc.FindMember("PU");
    if (pu != doc.MemberEnd() && pu->value.IsString()) e.payloadType = pu->value.GetString();
    auto sq = doc.FindMember("SQ");
    if (sq != doc.MemberEnd() && sq->value.IsInt()) e.seq = sq->value.GetInt();
    auto py = doc.FindMember("PY");
    if (py != doc.MemberEnd() && py->value.IsString()) e.payloadText = py->value.GetString();
    e.payload = JsonController::getValueMapFromJson(e.payloadText);
    return e;
}

void GameTestServer::send(int connection, const std::string& route, const std::string& payloadType,
                          const std::string& payloadJson, int seq) {
    sendRaw(connection, envelopeText(route, payloadType, payloadJson, seq));
}

void GameTestServer::sendRaw(int connection, const std::string& text) {
    if (!_tcp) return _socket.sendTextTo(connection, text);
    if (connection > 0) _tcp->sendFrame(static_cast<std::size_t>(connection - 1), text);
}

void GameTestServer::onMessage(int connection, const WebSocketTestServer::Message& message) {
    Envelope e = parse(connection, message.data);
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Recording comes before the handler runs, so a test woken by waitForEnvelope() may find
        // that the answer has not been sent yet.
        _received.push_back(e);
        if (e.readable) {
            // For route ga and type RJ this tries ga/RJ first, then ga.
            auto it = _handlers.find(e.route + "/" + e.payloadType);
            if (it == _handlers.end()) it = _handlers.find(e.route);
            if (it != _handlers.end()) handler = it->second;
        }
    }
    // Called with the mutex released: the handler may use on(), received() or count(), which lock
    // the same mutex.
    if (handler) handler(*this, e);
}

std::vector<GameTestServer::Envelope> GameTestServer::received() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
}

std::vector<GameTestServer::Envelope> GameTestServer::receivedOn(int connection) const {
    std::vector<Envelope> out;
    for (const Envelope& e : received()) {
        if (e.connection == connection) out.push_back(e);
    }
    return out;
}

std::size_t GameTestServer::count(const std::string& route, const std::string& payloadType) const {
    std::size_t n = 0;
    for (const Envelope& e : received()) n += matches(e, route, payloadType) ? 1 : 0;
    return n;
}

bool GameTestServer::waitForEnvelope(const std::string& route, const std::string& payloadType, std::size_t n,
                                     std::chrono::milliseconds limit) const {
    // Satisfied by n or more matches counted since the server was created, so envelopes that
    // arrived before the call count too.
    return waitUntil([&] { return count(route, payloadType) >= n; }, limit);
}

}  // namespace test_support
