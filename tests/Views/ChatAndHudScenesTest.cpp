/*
 * Guards the names that tie code to scene files: it lists the nodes of three scenes and checks
 * that the wanted paths exist and have the right kind. No scene is put on screen. The wanted paths
 * are partly written out and partly generated for the repeated gift buttons and reward tooltips,
 * and one loop then checks them scene by scene.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/scene/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using ChatAndHudScenesTest = ludo_test::EngineFixture;

// Every node the chat panel, the speech bubble and the top bar look up, with the kind the code
// needs it to be.
TEST_F(ChatAndHudScenesTest, EveryNamedNodeIsThereWithItsKind) {
    // Keyed by scene file, with pairs of node path and kind. An empty kind asks for the node's
    // presence alone.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> wanted = {
        {"speechBubble.csb", {{"speech", ""}, {"speech/message", "text"}, {"speech/background", ""}}},
        {"chatBox.csb",
         {{"chatBox", ""}, {"giftBox", ""}, {"chatBox/gradient", ""}, {"chatBox/scrollView", "scrollview"},
          {"chatBox/editboxBase", ""}, {"chatBox/sendButton", "button"}, {"chatBox/closeButton", "button"},
          {"chatBox/textLeft", "text"}, {"giftBox/closeGiftBtn", "button"}}},
        {"gameHud.csb",
         {{"onlineMode", ""}, {"onlineMode/buyCoins/count", "text"}, {"onlineMode/buyGems/count", "text"},
          {"onlineMode/infoButton", "button"}, {"onlineMode/infoButton/tooltip", ""},
          {"onlineMode/hiddenMenu", "button"}, {"onlineMode/dropdown", ""},
          {"onlineMode/dropdown/exitButton", "button"}, {"onlineMode/dropdown/closeDropdownBtn", "button"},
          {"onlineMode/dropdown/settingsBtn", "button"}, {"onlineMode/winNode/winBtn", "button"},
          {"onlineMode/winNode/tooltip", ""}, {"onlineMode/floatingMessage", ""},
          {"onlineMode/floatingMessage/text", "text"}, {"offlineMode", ""}, {"offlineMode/exitBtn", "button"},
          {"offlineMode/settingBtn", "button"}, {"offlineMode/playOnlineBtn", "button"},
          {"offlineMode/playOnlineBtn/countOnline", "text"}}},
    };
    // Eight gift slots with four paths each add 32 entries, from giftBox/giftBtn1 to
    // giftBox/giftBtn8 and the nodes below them.
    for (int slot = 1; slot <= 8; ++slot) {
        const std::string button = "giftBox/giftBtn" + std::to_string(slot);
        wanted["chatBox.csb"].push_back({button, "button"});
        wanted["chatBox.csb"].push_back({button + "/image", "sprite"});
        wanted["chatBox.csb"].push_back({button + "/costIcon", "sprite"});
        wanted["chatBox.csb"].push_back({button + "/cost", "text"});
    }
    // Four layouts by four counters, so 16 text nodes; every layout must hold both coin and both
    // crown counters.
    for (const char* layout : {"rewardBoth", "rewardBoth2", "rewardCrown", "rewardCrown2"}) {
        for (const char* count : {"coinCount1", "coinCount2", "crownCount1", "crownCount2"}) {
            wanted["gameHud.csb"].push_back(
                {std::string("onlineMode/winNode/tooltip/") + layout + "/" + count, "text"});
        }
    }
    for (const auto& [scene, paths] : wanted) {
        SCOPED_TRACE(scene);
        std::vector<SceneNodeInfo> listed;
        ASSERT_TRUE(SceneLoader::listNodePaths(scene, listed));
        // Indexed by path for the lookups below. If two nodes shared a path, the kind of the later
        // one would stand.
        std::map<std::string, std::string> kinds;
        for (const SceneNodeInfo& info : listed) kinds[info.path] = info.kind;
        for (const auto& [path, kind] : paths) {
            auto found = kinds.find(path);
            // A missing node ends the test, since its kind could not be read through the end
            // iterator; a wrong kind is noted and the check goes on.
            ASSERT_NE(found, kinds.end()) << path;
            if (!kind.empty()) {
                EXPECT_EQ(found->second, kind) << path;
            }
        }
    }
}

}  // namespace
