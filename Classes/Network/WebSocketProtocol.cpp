/*
 * Passes calls down to the engine's WebSocket client and the client's callbacks up to the base
 * class, as long as the closed flag is unset. Once close() has set it, init() refuses and texts to
 * send are dropped. The connect time-out is one setting for the whole process, copied into the
 * client at construction.
 */
#include "Network/WebSocketProtocol.h"

#include <cstring>

namespace {
// A function-local static is set up on first use, so the setting is ready even for a caller that
// runs during static initialisation.
int& connectTimeoutMs() {
    static int ms = engine::WebSocket::kDefaultConnectTimeoutMs;
    return ms;
}
}  // namespace

// Zero or a negative value brings back the engine's default.
void WebSocketProtocol::setConnectTimeout(int milliseconds) {
    connectTimeoutMs() = milliseconds > 0 ? milliseconds : engine::WebSocket::kDefaultConnectTimeoutMs;
}

int WebSocketProtocol::getConnectTimeout() {
    return connectTimeoutMs();
}

WebSocketProtocol* WebSocketProtocol::create() {
    return engine::createAutoreleased<WebSocketProtocol>();
}

WebSocketProtocol::WebSocketProtocol() : webSocket(std::make_unique<engine::WebSocket>()) {
    webSocket->setConnectTimeout(connectTimeoutMs());
}

// close() needs webSocket, which is still there now: members are destroyed after this body.
WebSocketProtocol::~WebSocketProtocol() {
    close();
}

bool WebSocketProtocol::init(const NetworkProtocol::Delegate& d, const std::string& url) {
    if (closed) return false;  // a closed transport is never reopened
    delegate = const_cast<NetworkProtocol::Delegate*>(&d);
    return webSocket->init(*this, url, nullptr);
}

void WebSocketProtocol::close() {
    if (closed) return;
    closed = true;  // first: the client reports its own close synchronously, and this swallows it
    webSocket->close();
}

void WebSocketProtocol::send(const std::string& text) {
    if (!closed) webSocket->send(text);
}

std::string WebSocketProtocol::getRemoteEndpoint() {
    return webSocket->getRemoteAddress();
}

void WebSocketProtocol::onOpen(engine::WebSocket*) {
    if (!closed) NetworkProtocol::onOpen();
}

void WebSocketProtocol::onMessage(engine::WebSocket*, const engine::WebSocket::Data& data) {
    if (closed) return;
    // Binary and text frames alike, cut at the first zero byte and never read past the frame.
    const std::size_t len = data.bytes ? strnlen(data.bytes, data.len) : 0;
    // For the five bytes a, b, 0, c, d the base gets "ab"; a null buffer gives an empty text.
    NetworkProtocol::onMessage(std::string(data.bytes ? data.bytes : "", len));
}

void WebSocketProtocol::onClose(engine::WebSocket*) {
    if (!closed) NetworkProtocol::onClose();
}

void WebSocketProtocol::onError(engine::WebSocket*, const engine::WebSocket::ErrorCode& error) {
    if (!closed) NetworkProtocol::onError(std::to_string(static_cast<int>(error)));
}
