#include "Network/NetworkController.h"

#include <new>
#include <utility>

#include "Network/IPacket.h"

NetworkController* NetworkController::_instance = nullptr;

namespace {

// No transport is built in yet; connect() then makes no connection and every send is dropped.
NetworkProtocol* makeBuiltInProtocol(ProtocolType) {
    return nullptr;
}

NetworkController::ProtocolFactory& protocolFactory() {
    static NetworkController::ProtocolFactory factory = makeBuiltInProtocol;
    return factory;
}

}  // namespace

NetworkController* NetworkController::sharedController() {
    if (!_instance) _instance = new (std::nothrow) NetworkController();
    return _instance;
}

void NetworkController::reset() {
    if (!_instance) return;
    NetworkController* controller = _instance;
    _instance = nullptr;
    controller->release();
}

void NetworkController::setProtocolFactory(ProtocolFactory factory) {
    protocolFactory() = factory ? std::move(factory) : ProtocolFactory(makeBuiltInProtocol);
}

NetworkController::~NetworkController() {
    letGo(currentConnection);
}

void NetworkController::letGo(NetworkProtocol*& connection) {
    if (!connection) return;
    NetworkProtocol* gone = connection;
    connection = nullptr;
    gone->close();
    gone->release();
}

bool NetworkController::connect(ProtocolType type, const std::string& url) {
    transportType = type;
    serverUrl = url;
    letGo(currentConnection);
    currentConnection = protocolFactory()(type);
    if (!currentConnection) return false;
    currentConnection->retain();
    return currentConnection->init(*this, url);
}

void NetworkController::send(const std::string& route, const std::string& payloadType, const ValueMap& payload) {
    send(route, payloadType, 0, payload);
}

void NetworkController::send(const std::string& route, const std::string& payloadType, std::int32_t seq,
                             const ValueMap& payload) {
    IPacket* packet = IPacket::createSendPacket(route, payloadType, seq, payload);
    sendPacket(packet);
    if (packet) packet->release();
}

void NetworkController::sendPacket(IPacket* packet) {
    if (packet && currentConnection) currentConnection->send(packet->serialize());
}
