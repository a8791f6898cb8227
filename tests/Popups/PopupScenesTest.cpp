// The scene descriptions of the private table, offline start and game end popups hold every
// node the popups look up, of the kind they use it as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "support/EngineFixture.h"

namespace {

enum class Kind { Node, Button, Text, Field, Box };

// One node to look up: its slash-separated path below the scene root, and the type it must have.
struct Expected {
    std::string path;
    Kind kind;
};

// A missing node fails for every kind, since a dynamic_cast of null gives null.
bool isKind(engine::Node* node, Kind kind) {
    switch (kind) {
        case Kind::Node: return node != nullptr;
        // Any widget passes as a button, which matches the click handlers: they receive a Widget,
        // not a Button.
        case Kind::Button: return dynamic_cast<engine::ui::Widget*>(node) != nullptr;
        case Kind::Text: return dynamic_cast<engine::ui::Text*>(node) != nullptr;
        case Kind::Field: return dynamic_cast<engine::ui::TextField*>(node) != nullptr;
        case Kind::Box: return dynamic_cast<engine::ui::CheckBox*>(node) != nullptr;
    }
    return false;
}

// Builds the repeated rows in loops: 7 fixed paths, 2 x 2 reward counters and 4 ranks of 8 parts
// make 43 entries.
std::vector<Expected> gameEndPaths() {
    std::vector<Expected> paths = {
        {"homeBtn", Kind::Button}, {"shareBtn", Kind::Button},   {"gameOverLarge", Kind::Text},
        {"gameOverSmall", Kind::Text}, {"gameLogo", Kind::Node}, {"yourReward", Kind::Node},
        {"resultNode", Kind::Node},
    };
    std::vector<std::string> names;
    for (const char* block : {"type1", "type2"}) {
        for (const char* text : {"coinCount", "crownCount"}) names.push_back(std::string("yourReward/") + block + "/" + text);
    }
    for (int rank = 1; rank <= 4; ++rank) {
        const std::string row = "resultNode/rank" + std::to_string(rank);
        // These are relative to the rank row, so "win/coinCount" for rank 2 becomes
        // "resultNode/rank2/win/coinCount". Nested parts need their parent "win" in the path.
        for (const char* part : {"playerName", "color", "winnerText", "win", "win/crownCount", "win/coinCount",
                                 "win/crown", "win/icon"}) {
            names.push_back(row + "/" + part);
        }
    }
    for (const std::string& name : names) {
        // The kind follows from the name: "win/crownCount" must be a text, while "win/crown" need
        // only exist. "winnerText" matches neither pattern, so it too is checked for presence
        // only. A new text part needs a name that matches here, or its type goes unchecked.
        const bool text = name.find("Count") != std::string::npos || name.find("playerName") != std::string::npos;
        paths.push_back({name, text ? Kind::Text : Kind::Node});
    }
    return paths;
}

class PopupScenes : public ludo_test::EngineFixture {};

// Loads each scene by itself, with no popup or controller involved, so a failure points at the
// scene description or at the lists below. A path renamed in a popup has to be changed here as
// well.
TEST_F(PopupScenes, EveryNamedNodeIsThereAsWhatItIsUsedAs) {
    const std::vector<Expected> privateTable = {
        {"popupHeader", Kind::Text},
        {"closePopupBtn", Kind::Button},
        {"swallowButton", Kind::Node},
        {"createLayer/createBtn", Kind::Button},
        {"createLayer/playerCount/check2", Kind::Box},
        {"createLayer/playerCount/check3", Kind::Box},
        {"createLayer/playerCount/check4", Kind::Box},
        {"createLayer/openWithOne/checkRule1", Kind::Box},
        {"createLayer/variation/checkfastludo", Kind::Box},
        {"enterCode/joinPrivateBtn", Kind::Button},
        {"enterCode/enterCode", Kind::Field},
        {"enterCode/error", Kind::Text},
    };
    std::vector<Expected> offline = {
        {"playerCountSelection/check2", Kind::Box}, {"playerCountSelection/check3", Kind::Box},
        {"playerCountSelection/check4", Kind::Box}, {"startOfflineBtn", Kind::Button},
        {"closePopupBtn", Kind::Button},
        {"player1/textfield", Kind::Field},         {"player2/textfield", Kind::Field},
        {"player3/textfield", Kind::Field},         {"player4/textfield", Kind::Field},
    };
    const struct {
        const char* scene;
        std::vector<Expected> paths;
    } scenes[] = {
        {"createPrivatePopup.csb", privateTable},
        {"startOfflinePopup.csb", offline},
        {"gameEnd.csb", gameEndPaths()},
    };
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.scene);
        // Holds the tree while the raw node pointers found in it are checked, and lets go of it
        // before the next scene loads.
        engine::RefPtr<engine::Node> root(engine::SceneLoader::createNode(s.scene));
        // Without a root every path would fail, so the test stops here.
        ASSERT_NE(root.get(), nullptr);
        for (const Expected& e : s.paths) {
            // EXPECT lets the loop go on, so one run reports every missing or mistyped node. The
            // path is added to the message because the condition alone would not tell which one
            // failed.
            EXPECT_TRUE(isKind(engine::findNodeByPath(root.get(), e.path), e.kind)) << e.path;
        }
    }
}

}  // namespace
