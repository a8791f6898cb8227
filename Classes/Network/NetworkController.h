#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Core/Singleton.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "Network/NetworkProtocol.h"

class IPacket;

// The kind of transport a connection runs on.
enum class ProtocolType : int {
    TCP = 0,         // plain TCP
    WEB_SOCKET = 1,  // the one the game uses
};

// The game's one connection to the game server, and the only way out for its messages: join on
// open, answer heartbeats, a silence watchdog, reconnection with a growing delay while a silent
// connection waits in reserve, the refusal after a login elsewhere, and the routing of every
// incoming message. A process-wide singleton; everything runs on the UI thread (the transports
// deliver there, and both timers are scheduler callbacks).
class NetworkController : public engine::Ref, public NetworkProtocol::Delegate {
public:
    // Makes a transport of the kind the engine's way (autoreleased; the controller retains it),
    // or null when that kind cannot be made.
    using ProtocolFactory = std::function<NetworkProtocol*(ProtocolType)>;

    // The first call creates the controller and connects it to the game server's address.
    static NetworkController* sharedController() { return Singleton<NetworkController>::get(); }
    // Removes both timers, then destroys the controller, closing both connections.
    static void reset();

    // How connect() makes its transports. An empty factory restores the built-in one.
    static void setProtocolFactory(ProtocolFactory factory);

    // Closes the current connection and puts a new transport of the kind in its place, connecting
    // to url; the transport's own answer to starting. False when no transport could be made.
    // The reserve connection, the flags and the counters are left alone.
    bool connect(ProtocolType type, const std::string& url);
    // Scheduler callback of a reconnection: connects again while one is pending and not joined.
    void connectWithDelay(float elapsed);
    // Starts a reconnection after the delay that the attempts so far give.
    void reconnect();
    // The silence watchdog, every 5 s from the first open.
    void reconnect(float elapsed);

    // An envelope with no sequence number.
    void send(const std::string& route, const std::string& payloadType, const engine::ValueMap& payload);
    void send(const std::string& route, const std::string& payloadType, std::int32_t seq,
              const engine::ValueMap& payload);
    // The envelope's text goes out at once on the current connection; without one it is dropped.
    // Nothing is queued, retried or reported.
    void sendPacket(IPacket* packet);
    void sendHeartBeatAck();

    // False while the device reports a network; otherwise closes every popup, shows the
    // no-connection message box and answers true.
    bool showDisconnected();

    void processUserPacket(IPacket* packet);
    void processGamePacket(IPacket* packet);

    // Delegate operations, called by the transports on the UI thread.
    void onClose(NetworkProtocol* connection) override;
    void onError(NetworkProtocol* connection, const std::string& text) override;
    void onOpen(NetworkProtocol* connection) override;
    void onMessage(NetworkProtocol* connection, const std::string& text) override;

    ~NetworkController() override;

    // Read-only views of the state, for the screens and for tests.
    bool isJoined() const { return joined; }
    bool isReconnectPending() const { return reconnectPending; }
    bool isConnectionRefused() const { return connectionRefused; }
    std::int32_t getRetryCount() const { return retryCount; }
    std::int32_t getMissedBeats() const { return missedBeats; }
    NetworkProtocol* getCurrentConnection() const { return currentConnection.get(); }
    NetworkProtocol* getPreviousConnection() const { return previousConnection.get(); }

    // The delay of the reconnection with this count (after its increment): 1.0 s, 1.5 s, ...
    // at most 3.0 s.
    static float reconnectDelay(std::int32_t retries);
    static constexpr float kWatchdogInterval = 5.0f;
    static constexpr std::int32_t kMissedBeatsAllowed = 3;

private:
    friend class Singleton<NetworkController>;
    NetworkController() = default;
    void onSingletonCreated();

    // Closes the connection and drops the controller's reference to it.
    static void letGo(engine::RefPtr<NetworkProtocol>& connection);
    void sendJoin();
    void onEnded(NetworkProtocol* connection);
    void rebuildBoardFromReconnect(IPacket* packet);
    void showRefusal();

    std::string serverUrl;
    ProtocolType transportType = ProtocolType::WEB_SOCKET;
    engine::RefPtr<NetworkProtocol> currentConnection;
    engine::RefPtr<NetworkProtocol> previousConnection;  // silent, kept in reserve
    bool joined = false;
    bool reconnectPending = false;
    bool connectionRefused = false;
    std::int32_t retryCount = 0;
    std::int32_t missedBeats = 0;
    bool userRecordReceived = false;
};
