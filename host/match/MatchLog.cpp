/*
 * Turns events from the game's bus into log lines. The constructor subscribes to the dice result
 * for both games, then to the set that belongs to the game being played, with this object as the
 * owner of each listener. The destructor removes them by that owner, so no callback runs on a dead
 * object. The Ludo handlers work from the event alone, while Snakes-and-Ladders also needs each
 * colour's previous box to tell a climb or slide from a walk. The final ranking uses no events and
 * reads the finished game directly.
 */
#include "match/MatchLog.h"

#include <functional>
#include <vector>

#include "Core/Constants.h"
#include "Core/PWEventListener.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardHelper.h"
#include "Match/Player.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"

namespace host {

namespace {

// A missing key reads as 0, so an event without the field still gives a line.
int field(const engine::ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second.asInt();
}

std::string colorName(const engine::ValueMap& map, const char* key) {
    return ViewUtils::getLudoColorAsString(field(map, key));
}

// Unwraps the event's value into a map for the handler. The handler is captured by copy because
// the listener outlives this call, and the owner is the tag that the destructor removes by.
void on(void* owner, const char* event, const std::function<void(const engine::ValueMap&)>& show) {
    PWEventListener* listener = PWEventListener::create(
        event, [show](engine::Value value) { show(value.asValueMap()); }, owner, false);
    if (listener) engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
}

}  // namespace

MatchLog::MatchLog(HostLog& log, GameType game) : _log(log) {
    on(this, Events::EVENT_PLAYER_DICE_RESULT, [this](const engine::ValueMap& m) {
        _log.event("roll", colorName(m, "color") + " rolls " + std::to_string(field(m, "number")));
    });
    if (game == Game::SNAKES_LADDERS) {
        listenSnakesLadders();
    } else {
        listenLudo();
    }
}

MatchLog::~MatchLog() { PWEventListener::removeAllListenerForTarget(this); }

void MatchLog::listenLudo() {
    on(this, Events::EVENT_TOKEN_MOVEMENT_DONE, [this](const engine::ValueMap& m) {
        _log.event("move", colorName(m, "color") + " token " + std::to_string(field(m, "index")) + " to field " +
                               std::to_string(field(m, "final")));
    });
    on(this, Events::EVENT_PIECE_KILLED, [this](const engine::ValueMap& m) {
        _log.event("capture", colorName(m, "color") + " token " + std::to_string(field(m, "index")) + " captures " +
                                  colorName(m, "killedcolor") + " token " + std::to_string(field(m, "killedindex")) +
                                  " on field " + std::to_string(field(m, "final")));
    });
    on(this, Events::EVENT_PIECE_GOAL_REACHED, [this](const engine::ValueMap& m) {
        _log.event("goal", colorName(m, "color") + " token " + std::to_string(field(m, "index")) +
                               " reaches the goal");
    });
}

void MatchLog::listenSnakesLadders() {
    // A climb or a slide is a walk of its own, from the foot or head the last walk ended on.
    on(this, Events::EVENT_TOKEN_MOVEMENT_DONE, [this](const engine::ValueMap& m) {
        const LudoColor color = field(m, "color");
        const int box = field(m, "final");
        // The first look at a colour creates the entry with 0, meaning no walk seen yet; the from
        // > 0 tests below rely on that.
        const int from = _boxes[color];
        // Stored before the cases below, so an undone walk also leaves the right starting box for
        // the next one.
        _boxes[color] = box;
        const std::string who = colorName(m, "color");
        // A roll of -1 marks the undo. It is tested first, so a step back is not taken for a climb
        // or slide that joins the same two boxes.
        if (field(m, "roll") == -1) {
            // If a ladder leads from box 4 to 14, a walk ending on 4 is logged as a walk, and the
            // next event, ending on 14, as a climb from 4 to 14.
            _log.event("walk", who + " back to box " + std::to_string(box) + " (third six undone)");
        } else if (from > 0 && BoardHelper::getLadderReach(from) == box) {
            _log.event("climb", who + " up the ladder from box " + std::to_string(from) + " to " + std::to_string(box));
        } else if (from > 0 && BoardHelper::getSnakeBase(from) == box) {
            _log.event("slide", who + " down the snake from box " + std::to_string(from) + " to " + std::to_string(box));
        } else {
            _log.event("walk", who + " to box " + std::to_string(box));
        }
    });
}

void MatchLog::logResult(HostLog& log, const ActiveGame& game) {
    // The map's key order does the sorting. Seats without a positive rank go under 1000 to come
    // last: ranks 2, 0 and 1 print as rank 1, rank 2, unranked. Seats that share a rank share a
    // list, so none is lost.
    std::map<int, std::vector<const Player*>> byRank;
    for (const auto& [color, seat] : game.getAllPlayers()) {
        if (seat) byRank[seat->getRank() > 0 ? seat->getRank() : 1000].push_back(seat);
    }
    for (const auto& [rank, seats] : byRank) {
        for (const Player* seat : seats) {
            log.event("result", (rank < 1000 ? "rank " + std::to_string(rank) : std::string("unranked")) + ": " +
                                    ViewUtils::getLudoColorAsString(seat->getPlayerColor()) + " \"" +
                                    seat->getName() + "\", " + std::to_string(seat->getCoinWin()) + " coins, " +
                                    std::to_string(seat->getCrownWin()) + " crowns");
        }
    }
}

}  // namespace host
