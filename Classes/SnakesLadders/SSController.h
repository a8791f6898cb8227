#pragma once

#include <string>
#include <vector>

#include "Core/Singleton.h"
#include "Match/MatchTypes.h"
#include "Match/PageExtra.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"

class ActiveGame;
class PWScrollData;
class SaanpSeedhiPage;

// The Snakes-and-Ladders match controller. Still a minimal stand-in: it makes the bare board page
// and holds it, and has no match to start, so onBoardReady only counts its calls; there are no
// chat lines, and chat lines, gifts and exits do nothing. The soft restart does not reset it.
class SSController : public engine::Node {
public:
    static SSController* sharedController() { return Singleton<SSController>::get(); }
    static void reset() { Singleton<SSController>::reset(); }

    // Releases the page it held, makes and keeps a new transient one.
    SaanpSeedhiPage* createSaanpSeedhiPage();
    void onBoardReady(PageExtra extra);
    int boardReadyCalls() const { return _boardReadyCalls; }

    ActiveGame* getActiveGame() const { return nullptr; }
    std::vector<PWScrollData*>* getAllChats() const { return nullptr; }
    void sendMyChatMessage(const std::string&) {}
    void sendGift(LudoColor, const std::string&) {}
    void gameExit() {}

private:
    friend class Singleton<SSController>;
    SSController();
    ~SSController() override;

    engine::RefPtr<SaanpSeedhiPage> _page;
    int _boardReadyCalls = 0;
};
