#include "Network/TCPSocketProtocol.h"

TCPSocketProtocol* TCPSocketProtocol::create() {
    return engine::createAutoreleased<TCPSocketProtocol>();
}

TCPSocketProtocol::TCPSocketProtocol() : socket(std::make_unique<TCPSocket>()) {}

TCPSocketProtocol::~TCPSocketProtocol() {
    close();
}

bool TCPSocketProtocol::init(const NetworkProtocol::Delegate& d, const std::string& url) {
    // The controller hands itself over as a constant reference but is told of every event.
    delegate = const_cast<NetworkProtocol::Delegate*>(&d);
    if (socket) socket->init(*this, url);
    return true;
}

void TCPSocketProtocol::close() {
    if (!socket) return;
    // Set first, so the close event the socket reports while it is deleted goes nowhere.
    closed = true;
    socket.reset();
}

void TCPSocketProtocol::send(const std::string& text) {
    if (!closed && socket) socket->send(text);
}

std::string TCPSocketProtocol::getRemoteEndpoint() {
    if (closed || !socket) return "";
    return socket->getEndPoint();
}

void TCPSocketProtocol::onCloseTCP(TCPSocket*) {
    if (!closed) onClose();
}

void TCPSocketProtocol::onErrorTCP(TCPSocket*, const std::string& text) {
    if (!closed) onError(text);
}

void TCPSocketProtocol::onOpenTCP(TCPSocket*) {
    if (!closed) onOpen();
}

void TCPSocketProtocol::onMessageTCP(TCPSocket*, const TCPSocket::Data& data) {
    if (closed) return;
    onMessage(std::string(data.bytes ? data.bytes : "", data.bytes ? static_cast<std::size_t>(data.len) : 0));
}
