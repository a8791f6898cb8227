#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

#include "engine/2d/Node.h"

using namespace engine;

class ActiveGame;
class GameBoard;
class IPacket;
class PageExtra;

// The Ludo match controller. Only the question the telemetry asks is here so far: there is no
// match model yet, so no match runs.
class BoardController : public Node {
public:
    static BoardController* sharedController();
    static void reset();

    // A match model exists and is running, moving a token or handing the turn over.
    bool isGameRunning() const;

    // Still a minimal stand-in for the game-route hand-over: with no match model it only notes
    // each envelope's payload type; the caller keeps the envelope.
    void onPacketReceive(IPacket* packet);
    const std::vector<std::string>& receivedPayloadTypes() const { return _receivedPayloadTypes; }
    // The match in progress; none while no match model exists.
    ActiveGame* getActiveGame() const { return nullptr; }

    // Still minimal stand-ins for page navigation: a bare board page (held until the next one),
    // and no match to start or resynchronise, so boardReady and bulkUpdate
    // only counts its calls.
    GameBoard* createGameBoard();
    GameBoard* getGameBoard() const { return _gameBoard.get(); }
    void boardReady(const PageExtra& extra);
    int boardReadyCalls() const { return _boardReadyCalls; }
    void bulkUpdate(std::int64_t millisecondsAway);
    int bulkUpdateCalls() const { return _bulkUpdateCalls; }

private:
    BoardController() = default;
    static BoardController* _instance;
    std::vector<std::string> _receivedPayloadTypes;
    engine::RefPtr<GameBoard> _gameBoard;
    int _boardReadyCalls = 0;
    int _bulkUpdateCalls = 0;
};
