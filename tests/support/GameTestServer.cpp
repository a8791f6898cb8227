#include "support/GameTestServer.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <thread>

#include "Core/JsonController.h"
#include "support/FrameDriver.h"

namespace test_support {

namespace {
bool matches(const GameTestServer::Envelope& e, const std::string& route, const std::string& type) {
    return e.readable && e.route == route && (type.empty() || e.payloadType == type);
}
}  // namespace

GameTestServer::GameTestServer(const TestCertificate* certificate) : _socket(certificate) {
    setJoinAnswer(JoinAnswer::Answer);
    _socket.setMessageHandler([this](int connection, const WebSocketTestServer::Message& message) {
        onMessage(connection, message);
    });
}

GameTestServer::~GameTestServer() {
    _socket.stop();  // no handler runs after this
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
    if (seq > 0) {
        writer.Key("SQ");
        writer.Int(seq);
    }
    writer.Key("PY");
    writer.String(payloadJson.c_str(), static_cast<rapidjson::SizeType>(payloadJson.size()));
    writer.EndObject();
    return buffer.GetString();
}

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
    _socket.sendTextTo(connection, envelopeText(route, payloadType, payloadJson, seq));
}

void GameTestServer::sendRaw(int connection, const std::string& text) {
    _socket.sendTextTo(connection, text);
}

void GameTestServer::onMessage(int connection, const WebSocketTestServer::Message& message) {
    Envelope e = parse(connection, message.data);
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _received.push_back(e);
        if (e.readable) {
            auto it = _handlers.find(e.route + "/" + e.payloadType);
            if (it == _handlers.end()) it = _handlers.find(e.route);
            if (it != _handlers.end()) handler = it->second;
        }
    }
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
    return waitUntil([&] { return count(route, payloadType) >= n; }, limit);
}

}  // namespace test_support
