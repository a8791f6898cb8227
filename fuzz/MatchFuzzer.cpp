// A live match on the board page against a scripted room. The input spells a sequence of steps:
// server texts of every game-route and user-route kind through the connection's receive path
// (mostly sound, some with wrong types, missing keys, out-of-range or huge numbers and bad
// numbering), frames, the user's taps, the connection closing and opening again and the page
// opened anew. The room answers what the client sends (join, user record, rolls, resync).
//
// After every step the match model must hold: a population of 2 to 4; every seat in play has
// its four tokens on fields of its own colour's road; every number a seat holds is 1 to 6;
// ranks are 1 to 4 or none; the user's coins are never below 0. The steps stop once the match
// has ended: what comes after the end is not this target's to drive.
#include <fuzzer/FuzzedDataProvider.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "Core/Constants.h"
#include "Core/JsonController.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "FuzzSupport.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/Player.h"
#include "Network/GameController.h"
#include "Network/IPacket.h"
#include "Network/NetworkController.h"
#include "Network/NetworkSettings.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/ProfileSettings.h"
#include "Profile/StatsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "Views/GameBoard.h"
#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Window.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/Widget.h"
#include "support/RecordingProtocol.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using test_support::RecordingProtocol;

namespace {

// Step handed to the director on each frame. At 1/30 s the short waits of 1 to 45 frames last up
// to 1.5 s, and the long ones of 60 to 200 frames last 2 to about 6.7 s.
constexpr float kFrame = 1.f / 30.f;
// Bounds the work of one input: a long input stops here even with bytes left over.
constexpr int kMaxSteps = 300;
constexpr std::int64_t kEpochMs = 1767225600000LL;  // 2026-01-01T00:00:00Z
const char* const kRoomId = "R-7";

// The abort is what makes libFuzzer stop and keep the input. Because this never returns, checks
// after a failed one may rely on what it established, such as a seat not being null.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "match model broken: %s\n", what.c_str());
    std::abort();
}

// --- the connection the client is given: the latest transport the controller made

engine::RefPtr<RecordingProtocol>& transport() {
    // Holds a reference of its own, so the recorded messages stay readable here whatever the
    // controller does with its transport. The protocol factory replaces it and dropTheWorld lets
    // it go.
    static engine::RefPtr<RecordingProtocol> current;
    return current;
}
// Index of the first entry in the transport's sent() list that the room has not looked at. It only
// has meaning for the current transport, so it must go back to 0 whenever transport() changes.
std::size_t& answeredUpTo() {
    static std::size_t n = 0;
    return n;
}

// --- numbers and values as a server could send them

struct Source {
    // Shared by reference: each draw uses up input bytes, so adding, removing or reordering draws
    // changes what a saved input means from that point on.
    FuzzedDataProvider& in;

    // True for about one draw in eight. Once the bytes run out the provider returns the lower
    // bound, here 0, so odd() and rarely() are then true and whatever is still being built turns
    // out odd or incomplete.
    bool odd() { return in.ConsumeIntegralInRange<int>(0, 7) == 0; }
    bool rarely() { return in.ConsumeIntegralInRange<int>(0, 15) == 0; }
    // Needs lo <= hi, since the provider aborts on a reversed range. With no bytes left it returns
    // lo.
    int pick(int lo, int hi) { return in.ConsumeIntegralInRange<int>(lo, hi); }

    // A value whose sound range is lo..hi: mostly one of those, else an edge, a huge number or
    // another kind altogether.
    Value number(int lo, int hi) {
        // For number(1, 6), seven draws in eight give 1 to 6. The others give, for example, 0, 7,
        // a half such as 4.5, the string "4" or the list [1], so a caller must not count on the
        // kind or the range of the result.
        if (!odd()) return Value(pick(lo, hi));
        switch (pick(0, 13)) {
            case 0: return Value(lo - 1);
            case 1: return Value(hi + 1);
            case 2: return Value(INT_MAX);
            case 3: return Value(INT_MIN);
            case 4: return Value(std::numeric_limits<std::int64_t>::max());
            case 5: return Value(std::numeric_limits<std::int64_t>::min());
            case 6: return Value(1e300);
            case 7: return Value(-1e300);
            case 8: return Value(static_cast<double>(pick(lo, hi)) + 0.5);
            case 9: return Value(std::to_string(pick(lo, hi)));
            case 10: return Value(in.ConsumeBool());
            case 11: return Value();
            case 12: return Value(ValueVector{Value(lo)});
            default: return Value(in.ConsumeIntegral<int>());
        }
    }
    // A board field for a token of the seat: mostly on its own road.
    Value field(int seatIndex) {
        // Each seat has five fields of its own after the shared 1 to 52: seat 0 has 53 to 57 and
        // seat 3 has 68 to 72. onRoad computes the same ranges from the colour, which is one
        // higher than the seat, so the two formulas must change together.
        const int column = 53 + 5 * seatIndex;
        if (odd()) return number(0, 100);
        switch (pick(0, 5)) {
            case 0: return Value(0);
            case 1: return Value(99);
            case 2: return Value(pick(column, column + 4));
            default: return Value(pick(1, 52));
        }
    }
    Value seat(int players) {
        // Two players sit opposite each other on seats 0 and 2, hence the doubling. Three or four
        // fill the seats from 0 up. The odd case may name an empty seat or not be a number at all.
        if (odd()) return number(0, 3);
        return Value(players == 2 ? 2 * pick(0, 1) : pick(0, players - 1));
    }
    // Up to 12 arbitrary bytes, possibly none. They may include NUL and need not be valid UTF-8.
    std::string text() { return in.ConsumeRandomLengthString(12); }
    // Drops the key now and then.
    void put(ValueMap& map, const char* key, const Value& value) {
        // The caller has already built the value, so its bytes are spent even when the key is
        // dropped.
        if (!rarely()) map[key] = value;
    }
};

// --- the room

struct ScriptedRoom {
    // The match as the room believes it to be, drawn once per input. The answers below mostly
    // agree with it and sometimes contradict it.
    int players = 4;
    int userSeat = 0;
    BattleMode mode = Mode::ONLINE;
    int seq = 0;  // the last number the room gave

    ValueMap playerMap(Source& s, int index) const {
        ValueMap tokens;
        for (int t = 0; t < 4; ++t) {
            if (s.rarely()) continue;
            ValueMap token;
            s.put(token, "GI", s.field(index));
            // Tokens are keyed "0" to "3" here, while the model and the piece names count from 1.
            // An odd key is random text and may replace a token already in the map.
            tokens[s.odd() ? s.text() : std::to_string(t)] = token;
        }
        ValueMap player;
        s.put(player, "NM", Value("P" + std::to_string(index)));
        s.put(player, "PT", s.odd() ? s.number(0, 3) : Value(s.rarely() ? 1 : 2));
        s.put(player, "LV", s.number(1, 90));
        player["PC"] = "";  // no picture: nothing leaves the machine
        if (s.rarely()) player["TM"] = s.number(0, 3);
        s.put(player, "IN", s.odd() ? s.seat(players) : Value(index));
        if (!s.rarely()) player["TKS"] = s.odd() ? s.number(0, 1) : Value(tokens);
        // Two rare draws in a row make this about one in 256. The second draw is only taken when
        // the first succeeds.
        if (s.rarely() && s.rarely()) player["RK"] = s.number(1, 4);
        return player;
    }
    ValueMap config(Source& s) const {
        ValueMap config;
        s.put(config, "PP", s.odd() ? s.number(2, 4) : Value(players));
        s.put(config, "GT", s.number(0, 1));
        s.put(config, "RT", s.number(0, 6));
        s.put(config, "CS", s.number(0, 500));
        s.put(config, "MO", s.odd() ? s.number(1, 4) : Value(mode));
        return config;
    }
    ValueMap others(Source& s, bool withUser) const {
        ValueMap list;
        for (int i = 0; i < 4; ++i) {
            // The user's seat is left out unless asked for. In a room of two, seats 1 and 3 are
            // skipped too, except for about one draw in eight: with the user on seat 0, a join
            // answer normally lists just seat 2.
            if ((i == userSeat && !withUser) || (players == 2 && i % 2 == 1 && !s.odd()) || s.rarely()) continue;
            list[s.odd() ? s.text() : std::to_string(i)] = s.odd() ? s.number(0, 1) : Value(playerMap(s, i));
        }
        return list;
    }
    ValueMap joinAnswer(Source& s) const {
        ValueMap answer;
        // The user's own seat travels in "IN", so the player list below is built without it. The
        // resync answer uses "SI" for the seat and does list the user.
        s.put(answer, "IN", s.odd() ? s.seat(players) : Value(userSeat));
        s.put(answer, "CF", s.odd() ? s.number(0, 1) : Value(config(s)));
        s.put(answer, "RI", Value(kRoomId));
        s.put(answer, "PL", Value(others(s, false)));
        return answer;
    }
    ValueMap resyncAnswer(Source& s) const {
        ValueMap answer;
        if (s.rarely() && s.rarely()) answer["ER"] = "Room closed";
        s.put(answer, "RI", Value(s.odd() ? s.text() : kRoomId));
        s.put(answer, "RD", s.number(0, 40));
        s.put(answer, "CF", Value(config(s)));
        s.put(answer, "SI", s.odd() ? s.seat(players) : Value(userSeat));
        s.put(answer, "PL", Value(others(s, true)));
        s.put(answer, "RS", s.odd() ? s.number(0, 8) : Value(s.pick(0, 1) ? GAME_RUNNING : GAME_COUNTDOWN));
        s.put(answer, "CI", s.odd() ? s.number(-1, 3) : s.seat(players));
        ValueMap turn;
        s.put(turn, "DA", Value(s.in.ConsumeBool()));
        if (s.rarely()) turn["UN"] = Value(s.in.ConsumeBool());
        s.put(turn, "TL", s.number(0, 30));
        ValueVector rolled;
        // The count is drawn once, when the loop starts, and gives none to three numbers. Each may
        // itself be out of range or of another kind.
        for (int n = s.pick(0, 3); n > 0; --n) rolled.push_back(s.number(1, 6));
        s.put(turn, "DR", s.odd() ? s.number(1, 6) : Value(rolled));
        s.put(answer, "TI", Value(turn));
        return answer;
    }
    ValueMap userRecord(Source& s) const {
        ValueMap record;
        s.put(record, "id", Value("P7"));
        s.put(record, "name", Value("Me"));
        // Coins and xp are set without put, so each record carries them. A drawn -1 or INT_MIN
        // therefore does reach the client, which is what puts the coins check in checkModel to
        // work.
        record["coins"] = s.number(0, 100000);
        record["xp"] = s.number(0, 100000);
        s.put(record, "potions", s.number(0, 500));
        if (s.rarely()) {
            ValueMap chest;
            s.put(chest, "interval", s.number(1, 7200));
            s.put(chest, "next", s.odd() ? s.number(-5, 3600) : Value(1e300));
            s.put(chest, "bonus", s.number(0, 5000));
            record["chest"] = chest;
        }
        if (s.rarely()) record["gameCosts"] = ValueMap{{"1", s.number(0, 500)}, {"2", s.number(0, 5000)}};
        if (s.rarely()) record["experiment"] = ValueMap{{"adNet", s.number(0, 2)}, {"FL", s.number(0, 1)}};
        return record;
    }
};

// --- sending as the server does

std::string envelope(const std::string& route, const std::string& uri, const ValueMap& payload, Source* odd,
                     int seq) {
    // Builds the outer JSON around a payload. A null odd gives a well-formed envelope, though the
    // payload inside may still be strange. A seq of 0 means the text carries no number.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("RH");
    writer.String(route.c_str(), static_cast<rapidjson::SizeType>(route.size()));
    writer.Key("PU");
    writer.String(uri.c_str(), static_cast<rapidjson::SizeType>(uri.size()));
    // The odd number replaces the real one and may appear even on a text meant to have none. With
    // seq 4 it can be the string "4", 4.5, the largest 64-bit integer or any int.
    if (odd && odd->odd()) {
        writer.Key("SQ");
        switch (odd->pick(0, 3)) {
            case 0: writer.String(std::to_string(seq).c_str()); break;
            case 1: writer.Double(seq + 0.5); break;
            case 2: writer.Int64(std::numeric_limits<std::int64_t>::max()); break;
            default: writer.Int(odd->in.ConsumeIntegral<int>()); break;
        }
    } else if (seq != 0) {
        writer.Key("SQ");
        writer.Int(seq);
    }
    // The payload is turned into JSON text first and then written as a string, so the receiver has
    // to parse twice: once for the envelope and once for "PY".
    const std::string py = JsonController::getJsonStringFromValueMap(payload);
    writer.Key("PY");
    if (odd && odd->rarely()) {
        writer.String(odd->text().c_str());  // not a map at all
    } else {
        writer.String(py.c_str(), static_cast<rapidjson::SizeType>(py.size()));
    }
    writer.EndObject();
    return buffer.GetString();
}

void deliver(const std::string& text) {
    // Goes to the latest transport. Without one the text is lost, as nothing could receive it.
    if (RecordingProtocol* t = transport().get()) t->deliverMessage(text);
}

// The room's next number, or now and then a bad one: a repeat, a gap, an old one, none.
int nextSeq(ScriptedRoom& room, Source& s) {
    // With the last number at 4, the sound result is 5. The odd ones are 4 again, 6 with 5 left
    // out, 0 for no number, or something from -3 to 3. Only the sound case and the gap move the
    // room's counter, so after the others the sequence goes on where it was.
    if (!s.odd()) return ++room.seq;
    switch (s.pick(0, 3)) {
        case 0: return room.seq;
        case 1: return room.seq += 2;
        case 2: return 0;
        default: return s.pick(-3, 3);
    }
}

void sendGame(ScriptedRoom& room, Source& s, const std::string& uri, const ValueMap& payload, bool numbered) {
    deliver(envelope(ROUTE_HEADER::GAME, uri, payload, &s, numbered ? nextSeq(room, s) : 0));
}

bool matchEnded() { return BoardController::sharedController()->isGameInResultScreen(); }

// Answers what the client has sent since the last look, as the room would.
void answerClient(ScriptedRoom& room, Source& s) {
    // Each answer can make the client send more, so one text is taken per round and the transport
    // is fetched afresh. Eight rounds keep a client and room that keep prompting each other from
    // looping without end; what is left waits for the next call.
    for (int rounds = 0; rounds < 8 && !matchEnded(); ++rounds) {
        RecordingProtocol* t = transport().get();
        if (!t || answeredUpTo() >= t->sent().size()) return;
        // The text is copied and the index moved on before anything is delivered, because a
        // delivery may add to the list or bring in a new transport that sets the index back to 0.
        const std::string text = t->sent()[answeredUpTo()++];
        IPacket* packet = IPacket::createReceivedPacket(text);
        if (!packet) continue;
        // Route and kind are copied into strings before the packet is released, as they are needed
        // below.
        const std::string route = packet->getRouterType();
        const std::string uri = packet->getPayloadType();
        packet->release();
        if (route == ROUTE_HEADER::JOIN) {
            deliver(envelope(ROUTE_HEADER::JOIN_ACK, "", ValueMap(), nullptr, 0));
        } else if (route == ROUTE_HEADER::USER && uri == PKT_ID::USER_GET_PACKET) {
            deliver(envelope(ROUTE_HEADER::USER, PKT_ID::USER_GET_RESPONSE_PACKET, room.userRecord(s), nullptr, 0));
        } else if (route == ROUTE_HEADER::GAME && uri == GAME_URI::ROOM_JOIN) {
            // The join answer is itself number 1, so the next numbered text from the room is 2.
            room.seq = 1;
            deliver(envelope(ROUTE_HEADER::GAME, GAME_URI::ROOM_JOIN_ACK, room.joinAnswer(s), nullptr, 1));
        } else if (route == ROUTE_HEADER::GAME && uri == GAME_URI::DICE_ROLL) {
            // The roll names the user's true seat, but the number may be odd, and going through
            // sendGame its sequence number may be bad as well.
            sendGame(room, s, GAME_URI::DICE_ROLL,
                     ValueMap{{"IN", Value(room.userSeat)}, {"NM", s.number(1, 6)}}, true);
        } else if (route == ROUTE_HEADER::GAME && uri == GAME_URI::RECONNECT) {
            // A resync starts the numbering over: the answer carries no number and the next sound
            // text is number 1.
            room.seq = 0;
            deliver(envelope(ROUTE_HEADER::GAME, GAME_URI::RECONNECT_ACK, room.resyncAnswer(s), nullptr, 0));
        }
    }
}

// --- the user's taps

bool shown(const engine::Node* node) {
    // One hidden ancestor is enough to hide the node, so the whole parent chain is checked. This
    // keeps the taps to what a user could see.
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

void tap(engine::Node* node) {
    if (!node || !shown(node)) return;
    engine::InputInjector finger;
    (void)finger.tapNode(node);
}

// Passes null through, so lookups can be nested. If any level is missing, the chain ends in null
// and tap ignores it.
engine::Node* child(engine::Node* node, const char* name) { return node ? node->getChildByName(name) : nullptr; }

void userTaps(Source& s) {
    BoardController* controller = BoardController::sharedController();
    GameBoard* page = controller->getGameBoard();
    ActiveGame* game = controller->getActiveGame();
    const Player* me = game ? game->getMyPlayer() : nullptr;
    // Without a page or a seat for the user there is nothing to aim at, and the step ends before
    // drawing which tap to make.
    if (!page || !me) return;
    const LudoColor color = me->getPlayerColor();
    switch (s.pick(0, 4)) {
        case 0: tap(page->getDiceButton(color)); break;
        case 1: tap(child(page->getBoardNode(), ViewUtils::getPieceName(color, s.pick(1, 4)).c_str())); break;
        case 2: tap(child(child(page->tooltipNode, "base"), ("num" + std::to_string(s.pick(1, 6)) + "Btn").c_str())); break;
        case 3: tap(child(child(child(page->undoDiceRollNode, "base"), "view1"), s.in.ConsumeBool() ? "yesBtn" : "noBtn")); break;
        default: {
            // A tap anywhere on the board.
            engine::InputInjector finger;
            // The ranges cover the 300 by 450 design resolution set in makeTheWorld.
            finger.tap(engine::Vec2(static_cast<float>(s.pick(0, 300)), static_cast<float>(s.pick(0, 450))));
            break;
        }
    }
}

// --- what must hold after every step

bool onRoad(LudoColor color, int field) {
    // Colour value 1 owns 53 to 57 and value 4 owns 68 to 72, so a token of colour 2 standing on
    // 53 fails. The fields 0 to 52 and 99 are accepted for every colour.
    const int column = 53 + 5 * (color - 1);
    return (field >= 0 && field <= 52) || (field >= column && field <= column + 4) || field == 99;
}

void checkModel() {
    if (User* user = UserController::sharedController()->getCurrentUser()) {
        if (user->getCoins() < 0) fail("coins " + std::to_string(user->getCoins()));
    }
    ActiveGame* game = BoardController::sharedController()->getActiveGame();
    if (!game) return;
    const int population = game->getPlayerPopulation();
    if (population < 2 || population > 4) fail("population " + std::to_string(population));
    for (const auto& entry : game->getAllPlayers()) {
        const LudoColor color = entry.first;
        const Player* seat = entry.second;
        const std::string who = "seat " + std::to_string(color);
        // The null test must come first, because the last condition reads the seat.
        if (!seat || color < Color::RED || color > Color::BLUE || seat->getPlayerColor() != color) fail(who);
        const int rank = seat->getRank();
        if (rank != -1 && (rank < 1 || rank > 4)) fail(who + " rank " + std::to_string(rank));
        for (const Value& n : seat->getAllRolledNumbers()) {
            if (n.asInt() < 1 || n.asInt() > 6) fail(who + " number " + std::to_string(n.asInt()));
        }
        // A seat not yet taken may have no tokens; one in play has all four.
        for (int t = 1; t <= 4; ++t) {
            const Piece* piece = seat->getPieceByIndex(t);
            // A missing token is only an error for a seat in play, but a token that exists must be
            // on its road either way.
            if (!piece && seat->getPlaying()) fail(who + " has no token " + std::to_string(t));
            if (piece && !onRoad(color, piece->getGlobalBoxIndex())) {
                fail(who + " token " + std::to_string(t) + " on " + std::to_string(piece->getGlobalBoxIndex()));
            }
        }
    }
}

// --- the world around a match

void dropTheWorld() {
    // Undoes everything makeTheWorld and the match built up, so that no state leaks from one input
    // into the next and a failure can be replayed from its input alone. The autorelease pool is
    // cleared last, to take along what the resets before it left there.
    NetworkController::reset();
    BoardController::reset();
    SceneController::reset();
    PopupController::reset();
    UserController::reset();
    GameController::reset();
    StatsController::reset();
    AnalyticsController::reset();
    ViewUtils::reset();
    ConfigController::reset();
    PWEventListener::removeAllListener();
    PWEventPublisher::reset();
    transport().reset();
    answeredUpTo() = 0;
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance()->clear();
}

void makeTheWorld() {
    // The same virtual start time for each input keeps anything that depends on the clock
    // repeatable.
    engine::Clock::setVirtual(kEpochMs);
    // Every input starts from an empty store.
    engine::UserDefault::destroyInstance();
    ::unlink((fuzz_support::scratchFolder() + "UserDefault.json").c_str());
    UserLocalStorage::reset();
    engine::Director* director = engine::Director::getInstance();
    director->setWindow(engine::Window::create("LudoMarsh", engine::Size(600.f, 900.f)));
    // The window is twice the design size in both directions, so the board fits it exactly at a
    // scale of 2.
    director->setDesignResolutionSize(300.f, 450.f, engine::ResolutionPolicy::FIXED_WIDTH);
    director->runWithScene(engine::Scene::create());
}

void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(kFrame);
}

void openBoard(ScriptedRoom& room) {
    PageExtra extra;
    extra.battleMode = room.mode;
    extra.players = room.players;
    extra.roomType = room.mode == Mode::ONLINE ? Room::FIRST : Room::NONE;
    extra.amount = room.mode == Mode::ONLINE ? 100 : 0;
    extra.extras["text"] = "Finding players...";
    // The page is opened before the join request is sent. The request is not answered here: the
    // caller must run answerClient afterwards for the room to reply.
    SceneController::sharedController()->moveToScene(PageNames::PAGE_BOARD, extra, false);
    // As the room selection popup asks.
    ValueMap payload;
    payload["PI"] = UserController::sharedController()->getCurrentUser()->getValueMapInfo();
    payload["CF"] = ValueMap{{"PP", Value(room.players)}, {"ST", Value(0)}, {"CS", Value(extra.amount)},
                             {"RT", Value(extra.roomType)}};
    NetworkController::sharedController()->send(ROUTE_HEADER::GAME, GAME_URI::ROOM_JOIN, payload);
}

// One server text of the game route, of any kind, for the room's seats.
void gameText(ScriptedRoom& room, Source& s) {
    static const char* const kKinds[] = {
        GAME_URI::DICE_ROLL, GAME_URI::TOKEN_SELECT, GAME_URI::TOKEN_MOVE, GAME_URI::NEXT_TURN,
        GAME_URI::TOKEN_HIDE, GAME_URI::UNDO_DICE_ROLL, GAME_URI::USER_JOIN, GAME_URI::LEFT,
        GAME_URI::LEFT_REAL, GAME_URI::GAME_MSG, GAME_URI::GAME_GIFT, GAME_URI::ROOM_JOIN_ACK,
        GAME_URI::RECONNECT_ACK, "XX",
    };
    // A std::string, so the comparisons below compare text and not pointers. "XX" and TOKEN_HIDE
    // match no branch and go out with an empty payload.
    const std::string uri = kKinds[s.pick(0, sizeof(kKinds) / sizeof(kKinds[0]) - 1)];
    ValueMap payload;
    if (uri == GAME_URI::DICE_ROLL) {
        s.put(payload, "IN", s.seat(room.players));
        s.put(payload, "NM", s.number(1, 6));
    } else if (uri == GAME_URI::TOKEN_SELECT || uri == GAME_URI::TOKEN_MOVE) {
        s.put(payload, "IN", s.seat(room.players));
        s.put(payload, "TK", s.number(1, 4));
        if (uri == GAME_URI::TOKEN_MOVE) s.put(payload, "NM", s.number(1, 6));
    } else if (uri == GAME_URI::NEXT_TURN) {
        s.put(payload, "IN", s.seat(room.players));
        s.put(payload, "TU", s.odd() ? s.seat(room.players) : Value(-1));
    } else if (uri == GAME_URI::UNDO_DICE_ROLL) {
        s.put(payload, "IN", s.seat(room.players));
    } else if (uri == GAME_URI::USER_JOIN) {
        // The seat may be of any kind or size, so its integer form is checked and anything outside
        // 0 to 3 becomes 1. playerMap needs a real seat to work out the token fields.
        const int index = s.seat(room.players).asInt();
        payload["PI"] = room.playerMap(s, index >= 0 && index <= 3 ? index : 1);
    } else if (uri == GAME_URI::LEFT || uri == GAME_URI::LEFT_REAL) {
        s.put(payload, s.in.ConsumeBool() ? "IN" : "TU", s.seat(room.players));
    } else if (uri == GAME_URI::GAME_MSG) {
        s.put(payload, "IN", s.seat(room.players));
        s.put(payload, "MG", Value(s.text()));
    } else if (uri == GAME_URI::GAME_GIFT) {
        s.put(payload, "IN", s.seat(room.players));
        s.put(payload, "TO", s.number(1, 4));
        s.put(payload, "GI", Value(s.odd() ? s.text() : "g1"));
    } else if (uri == GAME_URI::ROOM_JOIN_ACK) {
        // Comes unasked and keeps the room's running number, unlike the answer to a real join,
        // which sets the numbering back to 1.
        payload = room.joinAnswer(s);
    } else if (uri == GAME_URI::RECONNECT_ACK) {
        payload = room.resyncAnswer(s);
    }
    // Chat messages and resync answers go out without a number and leave the room's counter alone.
    // The other kinds, the unknown one included, take the next number.
    const bool numbered = uri != GAME_URI::GAME_MSG && uri != GAME_URI::RECONNECT_ACK;
    sendGame(room, s, uri, payload, numbered);
}

// One server text of another route.
void otherText(ScriptedRoom& room, Source& s) {
    switch (s.pick(0, 7)) {
        case 0:
            deliver(envelope(ROUTE_HEADER::USER, PKT_ID::USER_GET_RESPONSE_PACKET, room.userRecord(s), &s, 0));
            break;
        case 1:
            deliver(envelope(ROUTE_HEADER::USER, PKT_ID::BOX_OPEN_RESULT_PACKET,
                             ValueMap{{"po", s.number(0, 9)}, {"co", s.number(0, 999)}, {"xp", s.number(0, 99)}}, &s, 0));
            break;
        case 2:
            deliver(envelope(ROUTE_HEADER::USER, PKT_ID::REDEEM_REF_CODE_RESULT_PACKET,
                             ValueMap{{"ER", Value(s.text())}, {"rw", Value(ValueVector{s.number(0, 9), s.number(0, 9), s.number(0, 9)})}},
                             &s, 0));
            break;
        case 3: deliver(envelope(ROUTE_HEADER::JOIN_ACK, "", ValueMap(), nullptr, 0)); break;
        case 4:
            // Now and then the server says the player connected elsewhere.
            deliver(envelope(s.rarely() ? ROUTE_HEADER::CONNECTION_REFUSED : ROUTE_HEADER::HEARTBEAT, "", ValueMap(),
                             nullptr, 0));
            break;
        case 5: deliver(envelope(ROUTE_HEADER::USER, s.text(), ValueMap{{"x", s.number(0, 9)}}, &s, 0)); break;
        default: deliver(s.in.ConsumeRandomLengthString(64)); break;  // any text at all
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Runs once per process, before the first input. What is set here has to last for all inputs,
    // since makeTheWorld does not set it again. The empty sink keeps the flood of messages about
    // bad texts out of the fuzzer's output.
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    engine::FileUtils::getInstance()->setWritablePath(fuzz_support::scratchFolder());
    engine::FileUtils::getInstance()->setSearchPaths({"config"});
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(engine::SpriteFrameCache::ALL_SHEETS);
    // No upload and no real server: the stats go nowhere, the connection is the room's.
    ProfileSettings::setStatsUrl("");
    NetworkSettings::setGameServerUrl("ws://127.0.0.1:9/ws");
    // Hands the controller a recording transport in place of a real connection. It does not open
    // by itself, so the target decides when deliverOpen happens. A new transport starts with an
    // empty sent list, hence the index going back to 0.
    NetworkController::setProtocolFactory([](ProtocolType) -> NetworkProtocol* {
        RecordingProtocol* made = RecordingProtocol::create();
        made->setOpenOnInit(false);
        transport() = made;
        answeredUpTo() = 0;
        return made;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Source s{in};
    makeTheWorld();

    ScriptedRoom room;
    room.players = s.pick(2, 4);
    room.mode = s.in.ConsumeBool() ? Mode::ONLINE : Mode::PRIVATE_TABLE;
    // Follows the same seating as Source::seat: 0 or 2 in a room of two, otherwise any seat below
    // the player count.
    room.userSeat = room.players == 2 ? 2 * s.pick(0, 1) : s.pick(0, room.players - 1);

    // The connection opens and the user record arrives, then the page opens for a room.
    NetworkController::sharedController();
    // Asking for the controller above comes first, as the transport exists only once the
    // controller has called the factory.
    if (RecordingProtocol* t = transport().get()) t->deliverOpen();
    answerClient(room, s);
    openBoard(room);
    answerClient(room, s);
    checkModel();

    // Stops when the bytes run out, because each further draw would return its lower bound and
    // repeat the same step.
    for (int step = 0; step < kMaxSteps && in.remaining_bytes() > 0; ++step) {
        // The end of the match ends the input's play.
        if (matchEnded()) break;
        // Of twelve equally likely draws, four are game texts, two each are short waits and taps,
        // and one each is another route's text, a lost connection, an opened one and the long wait
        // or new page.
        switch (s.pick(0, 11)) {
            case 0: case 1: case 2: case 3: gameText(room, s); break;
            case 4: otherText(room, s); break;
            case 5: case 6: frames(s.pick(1, 45)); break;
            case 7: case 8: userTaps(s); break;
            case 9:
                if (RecordingProtocol* t = transport().get()) {
                    if (s.in.ConsumeBool()) t->deliverClose(); else t->deliverError("gone");
                }
                break;
            case 10:
                if (RecordingProtocol* t = transport().get()) t->deliverOpen();
                break;
            default:
                if (s.rarely()) {
                    openBoard(room);
                } else {
                    frames(s.pick(60, 200));  // long enough for timers: retries, watchdog, reconnects
                }
                break;
        }
        // The client's requests are answered before the check, so the model is also tested against
        // the replies this step set off.
        answerClient(room, s);
        checkModel();
    }

    dropTheWorld();
    return 0;
}
