// A walk of every node path and animation the dormant popups look up in their scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/NodePath.h"
#include "support/EngineFixture.h"

namespace {

using DormantScenes = ludo_test::EngineFixture;

// One row of the walk. Paths start below the loaded root, without the root's own name, unlike the
// paths the popup fixtures take. An empty list means there is nothing of that sort to look up.
struct SceneCase {
    const char* file;
    std::vector<std::string> paths;
    std::vector<std::string> animations;
};

// Button n carries n stars, so n = 2 gives "2starRating", "2starRating/star1" and
// "2starRating/star2". Together that is 2 fixed paths, 5 buttons and 1+2+3+4+5 = 15 stars, 22 in
// all.
std::vector<std::string> starPaths() {
    std::vector<std::string> paths{"closePopupBtn", "submitBtn"};
    for (int n = 1; n <= 5; ++n) {
        const std::string button = std::to_string(n) + "starRating";
        paths.push_back(button);
        for (int i = 1; i <= n; ++i) paths.push_back(button + "/star" + std::to_string(i));
    }
    return paths;
}

// Two panels of six cards with five parts each give 60 paths, such as
// "coinShop/option1/spinNode/spinner", on top of the four fixed ones.
std::vector<std::string> shopPaths() {
    std::vector<std::string> paths{"popupHeader", "closePopupBtn", "spinnerNodeGems", "spinnerNodeCoins"};
    for (const char* panel : {"coinShop", "diamondShop"}) {
        for (int i = 1; i <= 6; ++i) {
            const std::string card = std::string(panel) + "/option" + std::to_string(i);
            // Each part begins with its own slash, so it can be appended straight to the card's
            // path.
            for (const char* part : {"/mainButton", "/count", "/cost", "/spinNode/spinner", "/spinNode/spinnerSmall"}) {
                paths.push_back(card + part);
            }
        }
    }
    return paths;
}

// What the room page adds to the board scene.
std::vector<std::string> roomPaths() {
    // The four colours share one panel layout, so three parts each give 12 paths, such as
    // "redPlayer/timeProgress/percent", besides these two.
    std::vector<std::string> paths{"gameWin/amount", "killtooltip"};
    for (const char* colour : {"red", "green", "yellow", "blue"}) {
        const std::string panel = std::string(colour) + "Player/timeProgress";
        for (const char* part : {"/scale9Track", "/scale9Fill", "/percent"}) paths.push_back(panel + part);
    }
    return paths;
}

// Popup code finds its nodes by string, so a renamed node in a scene would not fail at compile
// time. This test turns such a rename into a named failure. A look-up added to a popup needs its
// path added to the table to be covered.
TEST_F(DormantScenes, EveryNamedNodeAndAnimationIsThere) {
    // A row with no paths, such as chest.csb, still proves that its scene loads before its
    // animations are checked.
    const std::vector<SceneCase> cases = {
        {"maingame.csb", roomPaths(), {}},
        {"friendSelectCard.csb", {"name", "xpIcon/lvl"}, {}},
        {"boxPopup.csb", {"popupHeader", "chestCountBtn/chestCount", "closePopupBtn", "bpInfoBtn", "bpOpenBoxBtn"}, {}},
        {"boxOpenPopup.csb",
         {"tapMessage", "bopTapChestBtn", "closePopupBtn", "chestNode/rewardHolder/dummyBundle",
          "chestNode/rewardHolder/text", "chestNode/rewardBundles/coinBundle", "chestNode/rewardBundles/potionBundle",
          "chestNode/rewardBundles/xpBundle"},
         {}},
        {"chest.csb", {}, {"boxOpen", "waiting"}},
        {"friendMatchPopup.csb",
         {"choiceLvl1/fmpCreateBtn", "choiceLvl1/fmpJoinBtn", "choiceLvl1/createText", "choiceLvl1/joinText",
          "choiceLvl2/fmpBackBtn", "choiceLvl2/fmpFinalJoinBtn", "choiceLvl2/enterCodeText", "choiceLvl2/codeTypeBox",
          "choiceLvl2/error", "choiceLvl3/fmpBackBtn", "choiceLvl3/fmpIsland1Btn", "choiceLvl3/fmpIsland2Btn",
          "choiceLvl3/fmpIsland3Btn", "choiceLvl4/connectionText", "choiceLvl4/fmpBuyCoin", "mainBack", "closePopupBtn"},
         {}},
        {"shareChallengePopup.csb",
         {"quickAlert", "quickInfo", "score", "wordList/sampleChild", "scpBtnHome", "scpBtnFriends", "scpBtnWhatsapp",
          "scpBtnFacebook", "scpBtnTwitter", "scpBtnInfo"},
         {}},
        {"selectFriendPopup.csb", {"headerText", "fscBtnSelect/text"}, {}},
        {"singleplayerhud.csb",
         {"playerWordCount", "playerPoint", "leftTimeNode/scale9Back", "leftTimeNode/percent", "playerLeftTime",
          "pointIncrease", "playerTimePlus", "commentBlock/comment", "timer"},
         {"intro", "playerSolved"}},
        {"multiplayerhud.csb", {}, {"start"}},
        {"multigameResult.csb",
         {"playerSay/text", "oppSay/text", "rematchBtn", "playAgainBtn", "homeBtn"},
         {"entry", "buttons", "altbuttons"}},
        {"rateUsPopup.csb", starPaths(), {}},
        {"referralPopup.csb",
         {"referWrapper/referralMainMsg", "referWrapper/referralCode", "referWrapper/redeemnow",
          "referWrapper/shareType1", "referWrapper/shareType2", "referWrapper/shareType3", "referWrapper/shareType4",
          "referWrapper/shareCodeBtn", "referWrapper/closePopupBtn", "redeemWrapper/mainMessage",
          "redeemWrapper/errorMessage", "redeemWrapper/refCodeTextField", "redeemWrapper/backBtn",
          "redeemWrapper/redeembtn/spinNode/spinner", "redeemWrapper/redeembtn/spinNode/spinnerSmall",
          "redeemWrapper/closePopupBtn", "redeemWrapper/back"},
         {}},
        {"shopPopup.csb", shopPaths(), {}},
        {"levelupPopup.csb", {"coinCount", "potionCount", "level", "okBtn", "particle"}, {"animate"}},
        {"searchingPopup.csb",
         {"waiting/cancelSearchBtn", "friendWaiting/inviteBackBtn", "friendWaiting/shareInviteBtn",
          "friendWaiting/whatsappInviteBtn", "friendWaiting/mainMessage"},
         {}},
    };
    for (const SceneCase& c : cases) {
        // Adds the scene's file name to each failure below, since the path alone may occur in
        // several scenes: closePopupBtn does.
        SCOPED_TRACE(c.file);
        // The reference holds the tree for the length of this round, while the paths are looked up
        // in it, and gives it up before the next scene loads.
        engine::RefPtr<engine::Node> root(engine::SceneLoader::createNode(c.file));
        // Without a root there is nothing to search, so this is fatal and ends the whole walk. The
        // path checks are not, so one run reports each absent path of a scene.
        ASSERT_TRUE(root);
        for (const std::string& path : c.paths) EXPECT_NE(engine::findNodeByPath(root.get(), path), nullptr) << path;
        // A timeline is loaded only for rows that name animations, so a scene without one can
        // stand in the table.
        if (c.animations.empty()) continue;
        // The timeline comes from the same file as the nodes but through a separate call, so it
        // gets its own reference and its own null check.
        engine::RefPtr<engine::ActionTimeline> timeline(engine::SceneLoader::createTimeline(c.file));
        ASSERT_TRUE(timeline);
        for (const std::string& name : c.animations) EXPECT_TRUE(timeline->hasAnimation(name)) << name;
    }
}

}  // namespace
