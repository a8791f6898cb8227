/*
 * Plays the server's side of a match: handlers answer the client's messages from a small board
 * state, while the test pushes turns, moves and chat through the same connection. Handlers and
 * test calls share the seats, the turn and the sequence number under _mutex. send and playerMap
 * take no lock themselves, so their callers must hold it. Numbered messages use ++_seq, which
 * starts again at 1 after a join or a resync answer; chat and the resync answer itself carry 0.
 */
#include "support/GameTestRoom.h"

#include <utility>

#include "Core/JsonController.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace test_support {

// The handlers keep a pointer to this room, so it must stay at its address until the destructor
// removes them.
GameTestRoom::GameTestRoom(GameTestServer& server, std::string roomId, int players, int userSeat)
    : _server(server), _roomId(std::move(roomId)), _players(players), _userSeat(userSeat) {
    _config = ValueMap{{"PP", Value(players)}, {"GT", Value(0)}, {"RT", Value(1)}, {"CS", Value(100)},
                       {"MO", Value(1)}};
    _server.on("ga/RJ", [this](GameTestServer&, const GameTestServer::Envelope& e) { onJoin(e); });
    _server.on("ga/DR", [this](GameTestServer&, const GameTestServer::Envelope& e) { onUserRoll(e); });
    // The lock is released before answerResync, which takes it again; holding it across that call
    // would deadlock. The new connection is noted even when the answer is held back, so later
    // messages go there.
    _server.on("ga/RE", [this](GameTestServer&, const GameTestServer::Envelope& e) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // After a reconnect the client speaks from its new connection.
            _connection = e.connection;
            if (_holdResync) return;
        }
        answerResync();
    });
    _server.on("ga/GF", [this](GameTestServer&, const GameTestServer::Envelope& e) {
        ValueMap echo = e.payload;
        echo["IN"] = _userSeat;
        sendNumbered("GF", echo);
    });
}

GameTestRoom::~GameTestRoom() {
    // These keys must match the ones registered in the constructor, or a handler would outlive the
    // room it points to.
    for (const char* key : {"ga/RJ", "ga/DR", "ga/RE", "ga/GF"}) _server.on(key, nullptr);
    // The last handler that ran is done with the room.
    std::lock_guard<std::mutex> lock(_mutex);
}

void GameTestRoom::seat(int index, const std::string& name, int type) {
    std::lock_guard<std::mutex> lock(_mutex);
    Seat& s = _seats[index];
    s.taken = true;
    s.name = name;
    s.type = type;
}

void GameTestRoom::place(int index, int token, int field) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Tokens count from 1 here but from 0 in the array and in the messages: token 1 is stored in
    // tokens[0] and sent under the key "0".
    _seats[index].tokens[token - 1] = field;
}

void GameTestRoom::setRank(int index, int rank) {
    std::lock_guard<std::mutex> lock(_mutex);
    _seats[index].rank = rank;
}

ValueMap GameTestRoom::playerMap(int index) const {
    const Seat& s = _seats[index];
    ValueMap tokens;
    for (int t = 0; t < 4; ++t) tokens[std::to_string(t)] = ValueMap{{"GI", Value(s.tokens[t])}};
    ValueMap player{{"NM", Value(s.name)}, {"PT", Value(s.type)}, {"LV", Value(3)}, {"PC", Value("")},
                    {"TM", Value(s.missed)}, {"IN", Value(index)}, {"TKS", Value(tokens)}};
    if (s.rank > 0) player["RK"] = s.rank;
    return player;
}

void GameTestRoom::send(const std::string& uri, const ValueMap& payload, int seq) {
    _server.send(_connection, "ga", uri, JsonController::getJsonStringFromValueMap(payload), seq);
}

void GameTestRoom::sendNumbered(const std::string& uri, const ValueMap& payload) {
    // Taking the number and sending happen under one lock, so messages from different threads
    // leave in the order of their numbers.
    std::lock_guard<std::mutex> lock(_mutex);
    send(uri, payload, ++_seq);
}

void GameTestRoom::answerResync() {
    const ValueMap answer = resyncAnswer();
    std::lock_guard<std::mutex> lock(_mutex);
    send("REA", answer, 0);
    // The answer restarts the numbering.
    _seq = 0;
}

// Uses up a number without sending anything, which leaves a gap for the client to notice: after
// message 4, a skip makes the next one 6.
void GameTestRoom::skip() {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_seq;
}

// Seats the user, keeping the name set earlier if the message brings none. The answer lists the
// other taken seats without the user's own, and is always message 1.
void GameTestRoom::onJoin(const GameTestServer::Envelope& e) {
    std::lock_guard<std::mutex> lock(_mutex);
    _connection = e.connection;
    Seat& me = _seats[_userSeat];
    me.taken = true;
    me.type = 3;
    auto info = e.payload.find("PI");
    if (info != e.payload.end()) {
        auto name = info->second.asValueMap().find("NM");
        if (name != info->second.asValueMap().end()) me.name = name->second.asString();
    }
    ValueMap others;
    for (int i = 0; i < 4; ++i) {
        if (i != _userSeat && _seats[i].taken) others[std::to_string(i)] = playerMap(i);
    }
    ValueMap answer{{"IN", Value(_userSeat)}, {"CF", Value(_config)}, {"RI", Value(_roomId)}, {"PL", Value(others)}};
    _seq = 0;
    send("RJA", answer, ++_seq);
}

void GameTestRoom::onUserRoll(const GameTestServer::Envelope& e) {
    std::lock_guard<std::mutex> lock(_mutex);
    _connection = e.connection;
    // With no scripted roll left the request gets no answer, though its connection has been noted.
    if (_userRolls.empty()) return;
    const Roll roll = _userRolls.front();
    _userRolls.pop_front();
    // Records where the token ends up before the roll is sent, so a later resync shows it moved. A
    // roll with token 2 and field 9 sets tokens[1] to 9; token 0 moves nothing.
    if (roll.token > 0) _seats[_userSeat].tokens[roll.token - 1] = roll.field;
    _current = _userSeat;
    _toRoll = false;
    send("DR", ValueMap{{"IN", Value(_userSeat)}, {"NM", Value(roll.number)}}, ++_seq);
}

void GameTestRoom::join(int index, const std::string& name, int type) {
    std::lock_guard<std::mutex> lock(_mutex);
    Seat& s = _seats[index];
    s.taken = true;
    s.name = name;
    s.type = type;
    // The seat is filled first because playerMap reads it for the message.
    send("UJ", ValueMap{{"PI", Value(playerMap(index))}}, ++_seq);
}

void GameTestRoom::roll(int index, int number) {
    std::lock_guard<std::mutex> lock(_mutex);
    _current = index;
    _toRoll = false;
    send("DR", ValueMap{{"IN", Value(index)}, {"NM", Value(number)}}, ++_seq);
}

void GameTestRoom::select(int index, int token) {
    std::lock_guard<std::mutex> lock(_mutex);
    send("TS", ValueMap{{"IN", Value(index)}, {"TK", Value(token)}}, ++_seq);
}

// Only sends the move. The stored tokens stay as they are, so call place as well if a resync
// should show the new field.
void GameTestRoom::move(int index, int token, int number) {
    std::lock_guard<std::mutex> lock(_mutex);
    send("TM", ValueMap{{"IN", Value(index)}, {"TK", Value(token)}, {"NM", Value(number)}}, ++_seq);
}

// The timedOut value goes into the message only; the seat's missed count does not change.
void GameTestRoom::nextTurn(int index, int timedOut) {
    std::lock_guard<std::mutex> lock(_mutex);
    _current = index;
    _toRoll = true;
    _state = 3;
    send("NT", ValueMap{{"IN", Value(index)}, {"TU", Value(timedOut)}}, ++_seq);
}

void GameTestRoom::chat(int index, const std::string& text) {
    std::lock_guard<std::mutex> lock(_mutex);
    send("GM", ValueMap{{"IN", Value(index)}, {"MG", Value(text)}}, 0);
}

// The seat stays taken, so a later resync answer still lists this player.
void GameTestRoom::left(int index) {
    std::lock_guard<std::mutex> lock(_mutex);
    send("LF", ValueMap{{"IN", Value(index)}}, ++_seq);
}

// Describes the whole match, with the user's own seat among the players, unlike the answer to a
// join. The turn part is added only once some seat has the turn, that is when _current is 0 or
// more.
ValueMap GameTestRoom::resyncAnswer() const {
    std::lock_guard<std::mutex> lock(_mutex);
    ValueMap players;
    for (int i = 0; i < 4; ++i) {
        if (_seats[i].taken) players[std::to_string(i)] = playerMap(i);
    }
    ValueMap answer{{"RI", Value(_roomId)}, {"RD", Value(_round)}, {"CF", Value(_config)},
                    {"SI", Value(_userSeat)}, {"PL", Value(players)}, {"RS", Value(_state)},
                    {"CI", Value(_current)}};
    if (_current >= 0) {
        ValueVector rolled;
        for (int n : _rolled) rolled.emplace_back(n);
        ValueMap turn{{"DA", Value(_toRoll)}, {"TL", Value(20)}, {"DR", Value(rolled)}};
        if (_undoPending) turn["UN"] = true;
        answer["TI"] = turn;
    }
    return answer;
}

// Returns a copy, so the caller can read it without the lock while handlers go on changing the
// seat.
GameTestRoom::Seat GameTestRoom::seatAt(int index) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _seats[index];
}

bool GameTestRoom::joined() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _connection != 0;
}

int GameTestRoom::connection() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _connection;
}

}  // namespace test_support
