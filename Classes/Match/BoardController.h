#pragma once

#include <string>
#include <vector>

#include "Match/MatchTypes.h"
#include "Match/PageExtra.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

class ActiveChat;
class ActiveGame;
class IPacket;
class PWScrollData;

// Still a minimal stand-in of the Ludo match controller: it holds the match model the board
// page asks about and answers the page's calls in their least form. It lacks match set-up,
// turn control, the event listeners, message numbering and the pending queue, resynchronisation,
// the result popup, the chat lines and gifts of others, the page's speech bubbles and gift
// animation, and sharing.
class BoardController : public engine::Node {
public:
    static BoardController* sharedController();
    static void reset();

    // A new match model for the parameters (searching: in its searching state).
    void initNewGame(const PageExtra& extra, bool searching);
    // There are no listeners yet.
    void removeListeners() {}

    // A match model exists and is running, moving a token or handing the turn over.
    bool isGameRunning() const;
    // A match model exists in its ended state (its result is shown).
    bool isGameInResultScreen() const;
    // The match in progress; null while no match model exists.
    ActiveGame* getActiveGame() const { return _activeGame.get(); }
    std::string getGameExitWarnMessage() const;

    // Leaves the match: drops the match model (nothing is sent, no ad is marked).
    void quitGame();
    // Leaves the match; the lobby is not opened yet.
    void gameExit();
    // A game-route message of the current match, in live matches only (not numbered yet).
    void sendPacket(const std::string& uri, const engine::ValueMap& payload, bool numbered);
    // Mutes a colour for the rest of the match; nothing without a match model.
    void blockChat(LudoColor color);
    // Not shared yet.
    void shareInvite(const std::string& source);
    // The match's chat lines (none in pass-and-play); null without a match.
    std::vector<PWScrollData*>* getAllChats() const;
    // The user's line joins the match's chat and goes out as a chat message (no speech bubble:
    // the page is not known here yet).
    void sendMyChatMessage(const std::string& text);
    // Live: the gift goes out as a gift message; otherwise it is charged (no animation yet).
    void sendGift(LudoColor to, const std::string& giftId);

    // The game-route hand-over: it only notes each envelope's payload type; the caller keeps
    // the envelope.
    void onPacketReceive(IPacket* packet);
    const std::vector<std::string>& receivedPayloadTypes() const { return _receivedPayloadTypes; }

private:
    BoardController() = default;
    ~BoardController() override;
    static BoardController* _instance;

    engine::RefPtr<ActiveGame> _activeGame;
    std::vector<std::string> _receivedPayloadTypes;
    engine::RefPtr<ActiveChat> _activeChat;
};
