/*
 * Keeps one session with the game server going over a current connection and a silent reserve, and
 * routes what the server sends. An opened connection sends the join message and starts the
 * watchdog; the acknowledgement then marks the session joined. A lost connection, or one silent
 * for four watchdog ticks, leads through reconnect() to a delayed connect() with the last
 * transport and address. onMessage() turns user messages into typed packets for the user
 * controller and passes game messages to the popups or the board. The flags joined,
 * reconnectPending and connectionRefused decide whether an attempt may start, so the order in
 * which they change matters.
 */
#include "Network/NetworkController.h"

#include <algorithm>
#include <utility>

#include "Bridges/DeviceInfoInterface.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Match/BoardController.h"
#include "Match/PageExtra.h"
#include "Network/IPacket.h"
#include "Network/NetworkSettings.h"
#include "Network/Packet.h"
#include "Network/TCPSocketProtocol.h"
#include "Network/WebSocketProtocol.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "Shell/StateMachineController.h"
#include "engine/2d/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

using namespace engine;

namespace {

// Payload keys of the join message and of a room-reconnect answer.
constexpr const char* kJoinOs = "os";
constexpr const char* kJoinClientVersion = "cv";
constexpr const char* kJoinDeviceId = "DD";
constexpr const char* kJoinUserId = "UI";
constexpr const char* kRoomState = "RS";
constexpr const char* kError = "ER";
constexpr const char* kRoomConfig = "CF";
constexpr const char* kRoomId = "RI";
constexpr const char* kPlayers = "PP";
constexpr const char* kVariation = "GT";
constexpr const char* kRoomType = "RT";
constexpr const char* kMode = "MO";
constexpr const char* kCost = "CS";
constexpr const char* kTableType = "type";
constexpr const char* kTableCreate = "CREATE";
constexpr const char* kExtraText = "text";
constexpr const char* kShareCode = "Share your code ";
constexpr const char* kWaitingForOthers = "Waiting for others to join...";
constexpr const char* kUserRecord = "UR";

NetworkProtocol* makeBuiltInProtocol(ProtocolType type) {
    if (type == ProtocolType::WEB_SOCKET) return WebSocketProtocol::create();
    return TCPSocketProtocol::create();
}

// A function-local static, so a factory can be set before any controller exists, and it outlives
// reset().
NetworkController::ProtocolFactory& protocolFactory() {
    static NetworkController::ProtocolFactory factory = makeBuiltInProtocol;
    return factory;
}

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}

// reconnect is overloaded, so the inner cast picks the float version. Scheduling and unscheduling
// must name the same selector to reach the same timer.
const SEL_SCHEDULE kWatchdog =
    static_cast<SEL_SCHEDULE>(static_cast<void (NetworkController::*)(float)>(&NetworkController::reconnect));
const SEL_SCHEDULE kDelayedConnect = static_cast<SEL_SCHEDULE>(&NetworkController::connectWithDelay);

}  // namespace

void NetworkController::onSingletonCreated() {
    // The setting is read once, here; reconnections reuse the stored address, so a later change of
    // the setting does not affect them.
    connect(ProtocolType::WEB_SOCKET, NetworkSettings::getGameServerUrl());
}

void NetworkController::reset() {
    // Without this test sharedController() would create a controller, and connect it, only to
    // destroy it.
    if (!Singleton<NetworkController>::exists()) return;
    NetworkController* controller = sharedController();
    scheduler()->unschedule(kWatchdog, controller);
    scheduler()->unschedule(kDelayedConnect, controller);
    Singleton<NetworkController>::reset();
}

void NetworkController::setProtocolFactory(ProtocolFactory factory) {
    // Calling an empty std::function throws, so the built-in factory takes its place.
    protocolFactory() = factory ? std::move(factory) : ProtocolFactory(makeBuiltInProtocol);
}

NetworkController::~NetworkController() {
    // reset() removes the timers first; this covers a controller released any other way.
    scheduler()->unscheduleAllForTarget(this);
    letGo(currentConnection);
    letGo(previousConnection);
}

// Empties the member before closing, so an event raised during close() no longer matches either
// connection in the handlers and cannot start a reconnection. The local reference keeps the object
// alive until close() returns.
void NetworkController::letGo(RefPtr<NetworkProtocol>& connection) {
    RefPtr<NetworkProtocol> gone;
    gone.swap(connection);
    if (gone) gone->close();
}

bool NetworkController::connect(ProtocolType type, const std::string& url) {
    // Stored before anything can fail, because connectWithDelay() repeats the attempt with these
    // two values.
    transportType = type;
    serverUrl = url;
    letGo(currentConnection);
    currentConnection = protocolFactory()(type);
    if (!currentConnection) return false;
    // The transport may report synchronously from init, and be let go; hold it across the call.
    RefPtr<NetworkProtocol> hold = currentConnection;
    return hold->init(*this, url);
}

void NetworkController::connectWithDelay(float) {
    // Taking back the reserve connection leaves this timer running but sets joined and clears
    // reconnectPending, so the late call does nothing.
    if (!joined && reconnectPending) connect(transportType, serverUrl);
}

// Counts 1, 2 and 5 give 1.0 s, 1.5 s and 3.0 s; a count of 8 gives 4.5, which is cut to 3.0.
float NetworkController::reconnectDelay(std::int32_t retries) {
    const double delay = 0.5 * static_cast<double>(retries) + 0.5;
    return static_cast<float>(std::min(delay, 3.0));
}

// onEnded() and the watchdog both clear reconnectPending before calling this; with the flag still
// set, the call only marks the session as not joined.
void NetworkController::reconnect() {
    joined = false;
    // After a refusal nothing is retried, and the watchdog is stopped so that silence does not
    // lead back here.
    if (connectionRefused) {
        scheduler()->unschedule(kWatchdog, this);
        return;
    }
    if (reconnectPending) return;
    // The event carries the count before the increment: the first attempt reports 0, while the
    // statistics and the delay use 1.
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_RECONNECT, Value(retryCount));
    reconnectPending = true;
    retryCount += 1;
    AnalyticsController::sharedController()->count(StatCounter::Performance, retryCount, "reconnect", "retry", "",
                                                   "", "");
    // Never more than one delayed connect: a later one replaces it with its own delay.
    scheduler()->unschedule(kDelayedConnect, this);
    scheduler()->schedule(kDelayedConnect, this, 0.f, 0, reconnectDelay(retryCount), false);
}

void NetworkController::reconnect(float) {
    // Counts ticks since the last packet. Three are tolerated and the fourth acts, so at 5 s a
    // tick a connection is given up after 15 to 20 s of silence.
    missedBeats += 1;
    if (missedBeats <= kMissedBeatsAllowed) return;
    letGo(previousConnection);
    previousConnection = std::move(currentConnection);  // stays open in reserve
    // The silent connection may itself be an attempt that never opened; with the flag still set,
    // reconnect() would return without starting the next one.
    reconnectPending = false;
    missedBeats = 0;
    reconnect();
}

void NetworkController::send(const std::string& route, const std::string& payloadType, const ValueMap& payload) {
    send(route, payloadType, 0, payload);
}

void NetworkController::send(const std::string& route, const std::string& payloadType, std::int32_t seq,
                             const ValueMap& payload) {
    // The writer hands over its reference.
    const engine::RefPtr<IPacket> packet =
        engine::RefPtr<IPacket>::adopt(IPacket::createSendPacket(route, payloadType, seq, payload));
    sendPacket(packet.get());
}

void NetworkController::sendPacket(IPacket* packet) {
    if (packet && currentConnection) currentConnection->send(packet->serialize());
}

void NetworkController::sendHeartBeatAck() {
    send(ROUTE_HEADER::HEARTBEAT_ACK, "", ValueMap());
}

// Sending this does not make the session joined; only the server's JOIN_ACK does, in onMessage().
void NetworkController::sendJoin() {
    ValueMap join;
    join[kJoinOs] = Value(Globals::getInstallOS());
    join[kJoinClientVersion] = Value(Globals::getClientVersion());
    join[kJoinDeviceId] = Value(DeviceInfoInterface::getInstance()->getUniqueDeviceId());
    join[kJoinUserId] = Value(UserLocalStorage::getInstance()->getPid());
    send(ROUTE_HEADER::JOIN, "", join);
}

void NetworkController::onOpen(NetworkProtocol* c) {
    // A connection replaced before it opened is closed without a join, so only the current one can
    // join.
    if (currentConnection != c) {
        if (c) c->close();
        return;
    }
    // retryCount is left alone until the join is acknowledged, so a server that accepts
    // connections and then drops them still meets growing delays.
    reconnectPending = false;
    missedBeats = 0;
    sendJoin();
    // Scheduling it again while it runs keeps the one timer.
    scheduler()->schedule(kWatchdog, this, kWatchdogInterval, REPEAT_FOREVER, 0.f, false);
}

void NetworkController::onMessage(NetworkProtocol* c, const std::string& text) {
    if (!c) return;
    // The handlers below may let go of c; keep it alive to the end of this call.
    RefPtr<NetworkProtocol> hold(c);
    if (currentConnection != c) {
        if (previousConnection != c) {
            c->close();
            return;
        }
        // onOpen() clears reconnectPending, so the flag tells whether the new attempt has opened.
        // If it has, the reserve is closed and its message dropped; if not, the reserve becomes
        // current again and its message is handled below.
        if (reconnectPending && !joined) {
            // The silent connection spoke before the new attempt opened: take it back.
            letGo(currentConnection);
            currentConnection = std::move(previousConnection);
            reconnectPending = false;
            retryCount = 0;
            joined = true;
            // The match stops a live match on the reconnect event and resumes only on this one.
            PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_OPEN, Value());
        } else {
            letGo(previousConnection);
            return;
        }
    }

    IPacket* packet = IPacket::createReceivedPacket(text);
    // Text that gives no packet does not count as a sign of life. Any packet does, whatever its
    // route.
    if (!packet) return;
    missedBeats = 0;
    const std::string route = packet->getRouterType();
    if (route == ROUTE_HEADER::JOIN_ACK) {
        // The next loss starts again at the shortest delay. The user record is requested only
        // until one has arrived, so a later rejoin does not fetch it again.
        retryCount = 0;
        joined = true;
        if (!userRecordReceived) UserController::sharedController()->sendUserGet();
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_OPEN, Value());
    } else if (route == ROUTE_HEADER::HEARTBEAT) {
        sendHeartBeatAck();
    } else if (route == ROUTE_HEADER::USER) {
        processUserPacket(packet);
    } else if (route == ROUTE_HEADER::GAME) {
        SceneController::sharedController()->networkFixed(Value("Connected"));
        processGamePacket(packet);
    } else if (route == ROUTE_HEADER::CONNECTION_REFUSED) {
        // Nothing in this controller clears the flag, so when this connection ends, reconnect()
        // stops instead of trying again.
        connectionRefused = true;
        showRefusal();
    }
    // The branches above must reach this line; a return inside one of them would leak the packet.
    packet->release();  // the reader's extra reference
}

// Serves both close and error. The first report empties the member, so a second one for the same
// connection matches neither and starts no second reconnection.
void NetworkController::onEnded(NetworkProtocol* c) {
    if (!c) return;
    RefPtr<NetworkProtocol> hold(c);
    if (currentConnection == c) {
        letGo(currentConnection);
        // When the lost connection was the pending attempt itself, a flag left set would make
        // reconnect() return early and end the retries.
        reconnectPending = false;
        reconnect();
    } else if (previousConnection == c) {
        letGo(previousConnection);
    }
}

void NetworkController::onClose(NetworkProtocol* c) {
    onEnded(c);
}

void NetworkController::onError(NetworkProtocol* c, const std::string&) {
    onEnded(c);
}

void NetworkController::showRefusal() {
    PopupController::sharedController()->openGenericPopup(
        "Multiple Connection", "Your connection is closed because you logged in from another device.", "Reload", "",
        [] {
            PopupController::sharedController()->closePopup(false);
            // Not inside the button handler: the restart destroys this controller.
            scheduler()->performFunctionInUIThread([] { StateMachineController::sharedController()->reloadGame(); });
        },
        nullptr, true);
}

bool NetworkController::showDisconnected() {
    if (DeviceInfoInterface::getInstance()->isConnected()) return false;
    PopupController* popups = PopupController::sharedController();
    popups->closePopup(true);
    popups->openGenericPopup(
        "No Internet Connection",
        "No Internet Connection. Make sure Wi-Fi or cellular data is turned on, then try again.", "OK", "",
        [] { PopupController::sharedController()->closePopup(false); }, nullptr, true);
    return true;
}

void NetworkController::processUserPacket(IPacket* packet) {
    if (!packet) return;
    // The type travels in the envelope, beside the payload, but Packet::getPacket() picks the
    // class by an entry in the map. It is added to a copy, so the received payload stays as it
    // was.
    ValueMap copy = packet->getPayload();
    copy[PKT_FD::PACKET_TYPE] = Value(packet->getPayloadType());
    if (packet->getPayloadType() == kUserRecord) userRecordReceived = true;
    Packet* typed = Packet::getPacket(std::move(copy));
    if (!typed) return;
    UserController::sharedController()->onPacketReceive(typed);
    typed->release();  // the factory's reference for its caller
}

void NetworkController::processGamePacket(IPacket* packet) {
    if (!packet) return;
    const std::string& type = packet->getPayloadType();
    if (type == GAME_URI::ROOM_JOIN_ACK) {
        // The popups are offered the answer first; the board gets it only when they return false.
        if (!PopupController::sharedController()->onRoomJoinResult(packet)) {
            BoardController::sharedController()->onPacketReceive(packet);
        }
    } else if (type == GAME_URI::RECONNECT_ACK && !BoardController::sharedController()->getActiveGame()) {
        rebuildBoardFromReconnect(packet);
    } else {
        BoardController::sharedController()->onPacketReceive(packet);
    }
}

// Turns a reconnect answer into page data, opens the board and hands it the same packet. An ended
// game, an error, a missing config map or a missing player count leaves the current scene alone.
void NetworkController::rebuildBoardFromReconnect(IPacket* packet) {
    const ValueMap& payload = packet->getPayload();
    if (Globals::checkInValueMap(payload, kRoomState) && payload.at(kRoomState).asInt() == GAME_ENDED) return;
    if (Globals::checkInValueMap(payload, kError)) return;
    if (!Globals::checkInValueMapWithType(payload, kRoomConfig, Value::Type::MAP)) return;
    const ValueMap& config = payload.at(kRoomConfig).asValueMap();
    PageExtra extra;
    if (!Globals::checkInValueMap(config, kPlayers)) return;
    extra.players = config.at(kPlayers).asInt();
    if (Globals::checkInValueMap(config, kVariation)) extra.variation = config.at(kVariation).asInt();
    if (Globals::checkInValueMap(config, kRoomType)) extra.roomType = config.at(kRoomType).asInt();
    if (Globals::checkInValueMap(config, kMode)) extra.battleMode = config.at(kMode).asInt();
    // A negative cost is logged and left out, so amount keeps its default.
    if (Globals::checkInValueMap(config, kCost) && config.at(kCost).asInt() >= 0) {
        extra.amount = config.at(kCost).asInt();
    } else if (Globals::checkInValueMap(config, kCost)) {
        log("network: entry amount %s dropped", config.at(kCost).getDescription().c_str());
    }
    // With no room type but a known cost, the type is looked up by cost: if the table holds "3" at
    // 500, an amount of 500 gives room type 3. The search ends at the first match; without one the
    // type stays 0.
    if (extra.roomType == 0 && extra.amount > 0) {
        for (const auto& tier : ConfigController::sharedController()->getRoomCosts()) {
            if (tier.second.asInt() == extra.amount) {
                extra.roomType = Value(tier.first).asInt();
                break;
            }
        }
    }
    const std::string roomId =
        Globals::checkInValueMap(payload, kRoomId) ? payload.at(kRoomId).asString() : std::string();
    if (Globals::checkInValueMap(config, kTableType)) {
        const std::string type = config.at(kTableType).asString();
        extra.extras[kTableType] = Value(type);
        // A CREATE table with room id 4821 shows "Share your code 4821"; other types show the
        // waiting text.
        extra.extras[kExtraText] = Value(type == kTableCreate ? kShareCode + roomId : std::string(kWaitingForOthers));
    } else {
        extra.extras[kExtraText] = Value(kWaitingForOthers);
    }
    // The board page is requested before the packet is delivered to the board controller, because
    // no game was active to receive it.
    SceneController::sharedController()->moveToScene(PageNames::PAGE_BOARD, extra, true);
    BoardController::sharedController()->onPacketReceive(packet);
    UserLocalStorage::getInstance()->setLastRoomId(roomId);
}
