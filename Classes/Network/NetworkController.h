#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "Network/NetworkProtocol.h"

using namespace engine;

class IPacket;

// The kind of transport a connection runs on.
enum class ProtocolType : int {
    TCP = 0,         // plain TCP
    WEB_SOCKET = 1,  // the one the game uses
};

// The game's one connection to the game server, and the only way out for its messages.
// A process-wide singleton, UI thread only.
class NetworkController : public Ref, public NetworkProtocol::Delegate {
public:
    // Makes a transport of the kind the engine's way (autoreleased; the controller retains it),
    // or null when that kind cannot be made.
    using ProtocolFactory = std::function<NetworkProtocol*(ProtocolType)>;

    static NetworkController* sharedController();
    // Destroys the controller, closing its connection; the next sharedController() makes a new one.
    static void reset();

    // How connect() makes its transports. An empty factory restores the built-in one.
    static void setProtocolFactory(ProtocolFactory factory);

    // Closes the current connection and puts a new transport of the kind in its place, connecting
    // to url; the transport's own answer to starting. False when no transport could be made.
    bool connect(ProtocolType type, const std::string& url);

    // An envelope with no sequence number.
    void send(const std::string& route, const std::string& payloadType, const ValueMap& payload);
    void send(const std::string& route, const std::string& payloadType, std::int32_t seq, const ValueMap& payload);
    // The envelope's text goes out at once on the current connection; without one it is dropped.
    // Nothing is queued, retried or reported.
    void sendPacket(IPacket* packet);

    ~NetworkController() override;

private:
    NetworkController() = default;

    // Closes the connection and drops the controller's reference to it.
    static void letGo(NetworkProtocol*& connection);

    static NetworkController* _instance;

    std::string serverUrl;
    ProtocolType transportType = ProtocolType::WEB_SOCKET;
    NetworkProtocol* currentConnection = nullptr;  // owned
};
