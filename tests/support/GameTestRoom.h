#pragma once

// A Ludo room for the scripted game server: it answers the client's join ("RJ") with the
// user's seat and the seats already taken ("RJA"), rolls for the user when the client asks
// ("DR"), echoes gifts ("GF"), and answers a resynchronisation request ("RE") with the whole
// room ("REA") as it keeps it. The test plays the other seats through it: seating them ("UJ"),
// rolling and moving for them ("DR", "TS", "TM"), naming the next player ("NT"), chat ("GM").
//
// The room numbers what it sends ("SQ") from 1 after each join answer and after each "REA"
// (which itself goes unnumbered); skip() leaves a gap on purpose. It keeps the tokens as the
// test tells it where they end: it knows no rules of its own.
//
// Thread-safe: the server's handlers run on the server's thread, the test calls from its own.
// Destroy it once the client's connections have closed: a handler running then would outlive it.

#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Value.h"
#include "support/GameTestServer.h"

namespace test_support {

class GameTestRoom {
public:
    struct Seat {
        bool taken = false;
        std::string name;
        int type = 2;  // 1 bot, 2 remote player, 3 the user
        int tokens[4] = {0, 0, 0, 0};  // board index of tokens 1..4
        int rank = -1;
        int missed = 0;
    };
    // What the room answers to the user's next roll: the number, and where the user's token
    // ends (token 0: no move to note).
    struct Roll {
        int number = 0;
        int token = 0;
        int field = 0;
    };

    GameTestRoom(GameTestServer& server, std::string roomId, int players, int userSeat);
    ~GameTestRoom();
    GameTestRoom(const GameTestRoom&) = delete;
    GameTestRoom& operator=(const GameTestRoom&) = delete;

    // Set-up before the join: a seat taken already (listed in the join answer) or the user's.
    void seat(int index, const std::string& name, int type = 2);
    void place(int index, int token, int field);
    void setRank(int index, int rank);
    void setConfig(const engine::ValueMap& config) { std::lock_guard<std::mutex> l(_mutex); _config = config; }
    void setTurn(int index, bool toRoll) { std::lock_guard<std::mutex> l(_mutex); _current = index; _toRoll = toRoll; }
    void setState(int state) { std::lock_guard<std::mutex> l(_mutex); _state = state; }
    // The current seat's third six waits for its undo answer; the numbers it has rolled so far.
    void setUndoPending(bool pending, std::vector<int> rolled) {
        std::lock_guard<std::mutex> l(_mutex);
        _undoPending = pending;
        _rolled = std::move(rolled);
    }
    void queueUserRoll(Roll roll) { std::lock_guard<std::mutex> l(_mutex); _userRolls.push_back(roll); }

    // The other seats' play, sent on the client's connection.
    void join(int index, const std::string& name, int type = 2);
    void roll(int index, int number);
    void select(int index, int token);
    void move(int index, int token, int number);
    void nextTurn(int index, int timedOut = -1);
    void chat(int index, const std::string& text);
    void left(int index);
    // Any game message, numbered.
    void sendNumbered(const std::string& uri, const engine::ValueMap& payload);
    // The next number goes unused: the client sees a gap.
    void skip();
    // While held, resynchronisation requests go unanswered; answerResync() answers one now.
    void holdResync(bool hold) { std::lock_guard<std::mutex> l(_mutex); _holdResync = hold; }
    void answerResync();

    // The room as the server keeps it ("REA").
    engine::ValueMap resyncAnswer() const;
    Seat seatAt(int index) const;
    bool joined() const;
    int connection() const;

private:
    void send(const std::string& uri, const engine::ValueMap& payload, int seq);
    engine::ValueMap playerMap(int index) const;  // under the lock
    void onJoin(const GameTestServer::Envelope& e);
    void onUserRoll(const GameTestServer::Envelope& e);

    GameTestServer& _server;
    mutable std::mutex _mutex;
    std::string _roomId;
    int _players;
    int _userSeat;
    Seat _seats[4];
    engine::ValueMap _config;
    std::deque<Roll> _userRolls;
    int _connection = 0;
    int _seq = 0;
    int _state = 1;  // GameState on the server
    int _current = -1;
    bool _toRoll = true;
    int _round = 0;
    bool _holdResync = false;
    bool _undoPending = false;
    std::vector<int> _rolled;
};

}  // namespace test_support
