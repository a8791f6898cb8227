/*
 * Checks the static helpers of ViewUtils and its button registry by what a caller can observe. The
 * table cases compare lists of inputs with expected answers, while the fixture cases build nodes,
 * call a helper and read the nodes back. Spinner cases move time on with runFrames; button cases
 * send touches through the input injector and read two logs, one of callbacks and one of sounds.
 * The registry and the sprite frame cache are reached through static accessors, so the fixtures
 * that fill them also reset or destroy them, or one test would see what another left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "engine/2d/Director.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

// Adds nothing to EngineFixture; deriving from it gives these tests a suite name of their own on
// top of the shared set-up.
class ViewUtilsLayout : public ludo_test::EngineFixture {};

// Each row holds one colour number and the expected answer of five lookups. Rows 0, 5 and -1 lie
// just outside the range 1 to 4 and expect the fallback values, with white for both colours, so an
// unknown colour gives a neutral answer instead of a failure.
TEST(ViewUtilsTables, EveryColumnOfTheColourTable) {
    struct Row {
        int color;
        const char* name;
        const char* playerNode;
        Color3B highlight;
        Color3B flat;
        const char* texture;
    };
    const std::vector<Row> rows = {
        {1, "red", "redPlayer", {255, 0, 0}, {226, 74, 56}, "roundbtnalizarin.9.png"},
        {2, "green", "greenPlayer", {0, 255, 0}, {62, 168, 95}, "greenbtn.9.png"},
        {3, "yellow", "yellowPlayer", {255, 255, 0}, {250, 198, 31}, "roundbtnyellow.9.png"},
        {4, "blue", "bluePlayer", {0, 0, 255}, {30, 144, 255}, "roundbtnblue.9.png"},
        {0, "", "", Color3B::WHITE, Color3B::WHITE, ""},
        {5, "", "", Color3B::WHITE, Color3B::WHITE, ""},
        {-1, "", "", Color3B::WHITE, Color3B::WHITE, ""},
    };
    for (const Row& r : rows) {
        // The trace adds the colour number to a failure of any check in this pass, so the five
        // lookups need no message of their own.
        SCOPED_TRACE(r.color);
        EXPECT_EQ(ViewUtils::getLudoColorAsString(r.color), r.name);
        EXPECT_EQ(ViewUtils::getLudoPlayerNodeNameByColor(r.color), r.playerNode);
        EXPECT_EQ(ViewUtils::getPieceHighlightColor(r.color), r.highlight);
        EXPECT_EQ(ViewUtils::getFlatColor(r.color), r.flat);
        EXPECT_EQ(ViewUtils::getButtonTextureName(r.color), r.texture);
        // The panel name leads back to its colour.
        if (r.color >= 1 && r.color <= 4) {
            // The way back is checked only for the four real colours. What a name that is no panel
            // gives is covered by NamesToColours, which expects 0.
            EXPECT_EQ(ViewUtils::getLudoColorByNodeName(r.playerNode), r.color);
        }
    }
    // Comparing whole vectors checks length and order too, so a fifth entry or a reordering of
    // allColors fails here. The parentheses round the expected vector keep the commas in its
    // braces from splitting the macro's arguments.
    EXPECT_EQ(std::vector<int>(std::begin(ViewUtils::allColors), std::end(ViewUtils::allColors)),
              (std::vector<int>{1, 2, 3, 4}));
}

// The two lookups report a miss differently: the panel lookup answers 0 and the guess answers -1,
// so a caller cannot test both results in the same way. "RedPlayer" misses in both, because
// neither of them ignores case.
TEST(ViewUtilsTables, NamesToColours) {
    struct Case {
        std::string name;
        int byNode;
        int guessed;
    };
    const std::vector<Case> cases = {
        {"greenPlayer", 2, 2},
        {"RedPlayer", 0, -1},           // exact, case included
        {"redPlayer ", 0, 1},           // exact for panels, substring for guesses
        {"blueredBox", 0, 1},           // red is tried first
        {"yellowgreen", 0, 2},          // green before yellow
        {"bluePlayer", 4, 4},
        {"", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ViewUtils::getLudoColorByNodeName(c.name), c.byNode) << c.name;
        EXPECT_EQ(ViewUtils::getGuesColorByName(c.name), c.guessed) << c.name;
    }
    // A piece name is the colour name, then "piece", then the token number, so 1 and 2 give
    // "redpiece2". Colour 9 has no name, which leaves "piece3" without a prefix and without an
    // error.
    EXPECT_EQ(ViewUtils::getPieceName(1, 2), "redpiece2");
    EXPECT_EQ(ViewUtils::getPieceName(4, 1), "bluepiece1");
    EXPECT_EQ(ViewUtils::getPieceName(9, 3), "piece3");
}

TEST(ViewUtilsTables, SnakeBoxesAndTurnPointerPositions) {
    // The colours repeat every four boxes, and the listed pairs follow box % 4 + 1: box 5 gives 1
    // + 1 = 2, and box 100 gives 0 + 1 = 1.
    const std::vector<std::pair<int, int>> boxes = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 2}, {100, 1}};
    for (const auto& [box, color] : boxes) EXPECT_EQ(ViewUtils::getSnakeBoxColor(box), ViewUtils::getFlatColor(color)) << box;

    struct Turn {
        int reference;
        std::vector<float> byColor;  // colours 1 to 4
    };
    // The reference colour and the one after it stand at 130, the other two at 172. With reference
    // 3 these are colours 3 and 4; with reference 4 the count wraps, so colours 4 and 1 get 130.
    const std::vector<Turn> turns = {
        {1, {130, 130, 172, 172}},
        {3, {172, 172, 130, 130}},
        {4, {130, 172, 172, 130}},  // 4 is followed by 1
    };
    for (const Turn& t : turns) {
        for (int c = 1; c <= 4; ++c) {
            // Colours count from 1 and the vector from 0, hence c - 1. The message prints colour
            // and reference, since two floats alone would not tell which pair failed.
            EXPECT_EQ(ViewUtils::getTurnPosX(c, t.reference), t.byColor[c - 1]) << c << "/" << t.reference;
        }
    }
}

TEST_F(ViewUtilsLayout, RoomGradients) {
    struct Case {
        int roomType;
        Color4B start;
        Color4B end;
    };
    // Room types 0 and 7 lie outside 1 to 6 and expect the same two colours as type 1, which
    // therefore serves as the default room.
    const std::vector<Case> cases = {
        {1, {97, 0, 39, 255}, {24, 0, 12, 255}},       {2, {80, 140, 118, 255}, {55, 59, 68, 255}},
        {3, {0, 0, 0, 255}, {67, 67, 67, 255}},        {4, {142, 14, 0, 255}, {42, 58, 7, 255}},
        {5, {214, 174, 123, 255}, {20, 21, 23, 255}},  {6, {11, 135, 147, 255}, {54, 0, 51, 255}},
        {0, {97, 0, 39, 255}, {24, 0, 12, 255}},       {7, {97, 0, 39, 255}, {24, 0, 12, 255}},
    };
    for (const Case& c : cases) {
        // Both variations are held to the same expectations, so for these two values the second
        // argument must change neither the colours nor the direction.
        for (int variation : {0, 1}) {
            LayerGradient* layer = ViewUtils::getGradientLayer(c.roomType, variation);
            // ASSERT ends the test here on a null layer, because the checks below dereference it.
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->getStartColor(), c.start) << c.roomType;
            EXPECT_EQ(layer->getEndColor(), c.end) << c.roomType;
            EXPECT_EQ(layer->getVector(), Vec2(0.f, -1.f));  // top to bottom
        }
    }
}

TEST(ViewUtilsTexts, RewardSplitAddsUpInAtMostTenParts) {
    struct Case {
        int amount;
        std::vector<int> parts;
    };
    // Zero and negative amounts give no parts, and amounts below ten give that many ones. From ten
    // on there are ten parts of amount / 10, and the remainder is spread as one extra on the last
    // parts. 25 gives 2 with remainder 5, so five 2s and five 3s; 1003 gives 100 with remainder 3,
    // so seven 100s and three 101s.
    const std::vector<Case> cases = {
        {0, {}},
        {-5, {}},
        {3, {1, 1, 1}},
        {9, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {25, {2, 2, 2, 2, 2, 3, 3, 3, 3, 3}},
        {100, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
        {1003, {100, 100, 100, 100, 100, 100, 100, 101, 101, 101}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (const Value& v : ViewUtils::getRewardSplitCount(c.amount)) {
            // The stored type is part of what callers get, so it is checked separately from the
            // number.
            EXPECT_EQ(v.getType(), Value::Type::INTEGER);
            got.push_back(v.asInt());
        }
        EXPECT_EQ(got, c.parts) << c.amount;
    }
}

TEST(ViewUtilsTexts, MissedTurnMessages) {
    struct Case {
        int misses;
        bool opponent;
        std::string text;
    };
    // The plural starts at 2, so 0 reads "0 turn". The warning about three misses is added only
    // for the player's own misses and only while fewer than three are counted: at 3 it is gone,
    // and the opponent's text does not carry it. Without the warning the text still ends in a
    // space.
    const std::vector<Case> cases = {
        {1, true, "Opponent missed 1 turn. "},
        {2, true, "Opponent missed 2 turns. "},
        {1, false, "You missed 1 turn. 3 misses will end your game."},
        {2, false, "You missed 2 turns. 3 misses will end your game."},
        {3, false, "You missed 3 turns. "},
        {0, false, "You missed 0 turn. 3 misses will end your game."},
    };
    for (const Case& c : cases) EXPECT_EQ(ViewUtils::getTurnMissMessage(c.misses, c.opponent), c.text);
}

TEST(ViewUtilsTexts, ReferralBonusMessages) {
    struct Case {
        ValueMap reward;
        std::string text;
    };
    // Type 1 means the player joined through a friend's code, type 2 that friends joined through
    // the player's code. The count includes the named friend, so count 5 with "Ravi" reads "Ravi
    // and 4 others" and count 2 reads "1 other"; without a name, count 3 still gives "2 others".
    // The bonus text brings its own trailing space, which separates it from "because". A type
    // outside these two, a value of the wrong kind or an empty map gives no message.
    const std::vector<Case> cases = {
        {{{"bonus", "100 coins "}, {"type", 1}, {"name", "Asha"}},
         "You earned 100 coins because you joined via Asha's REFERRAL CODE."},
        {{{"bonus", "100 coins "}, {"type", 1}}, "You earned 100 coins because you joined via your friend's REFERRAL CODE."},
        {{{"bonus", "50 gems "}, {"type", 2}, {"count", 1}, {"name", "Ravi"}},
         "You earned 50 gems because your friend Ravi joined via your REFERRAL CODE."},
        {{{"bonus", "50 gems "}, {"type", 2}, {"count", 1}},
         "You earned 50 gems because your friend  joined via your REFERRAL CODE."},
        {{{"bonus", "50 gems "}, {"type", 2}, {"count", 2}, {"name", "Ravi"}},
         "You earned 50 gems because Ravi and 1 other joined via your REFERRAL CODE."},
        {{{"bonus", "50 gems "}, {"type", 2}, {"count", 5}, {"name", "Ravi"}},
         "You earned 50 gems because Ravi and 4 others joined via your REFERRAL CODE."},
        {{{"bonus", "50 gems "}, {"type", 2}, {"count", 3}},
         "You earned 50 gems because 2 others joined via your REFERRAL CODE."},
        {{{"bonus", "50 gems "}, {"type", 3}}, ""},
        {{{"bonus", 50}, {"type", 1}}, ""},           // the bonus must be a text
        {{{"bonus", "50 gems "}, {"type", "1"}}, ""},  // the type must be an integer
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ViewUtils::getSpecialRewardMessage(c.reward), c.text);
}

// The island number comes from the end of the name, and the match is case sensitive, so "Island2"
// gives 0. The word length is the number plus 3: island 2 has five-letter words, and island 3 is
// the "6 Letter Island". Numbers 0 and 4, on either side of the three islands, have no name.
TEST(ViewUtilsTexts, WordGameIslands) {
    EXPECT_EQ(ViewUtils::getIslandType("island2"), 2);
    EXPECT_EQ(ViewUtils::getIslandType("Island2"), 0);
    EXPECT_EQ(ViewUtils::getIslandWordLength(2), 5);
    EXPECT_EQ(ViewUtils::getIslandName(1), "4 Letter Island");
    EXPECT_EQ(ViewUtils::getIslandName(3), "6 Letter Island");
    EXPECT_EQ(ViewUtils::getIslandName(0), "");
    EXPECT_EQ(ViewUtils::getIslandName(4), "");
}

TEST_F(ViewUtilsLayout, PopupsShrinkAndCentreOnTabletsOnly) {
    Node* popup = Node::create();
    popup->setContentSize(Size(300.f, 400.f));
    // A position other than the origin makes any write to it visible, both on the phone, where
    // nothing may move, and on the tablet, where only x may.
    popup->setPosition(Vec2(5.f, 7.f));
    ViewUtils::repositionTabletPopup(popup);  // the phone of the fixture
    EXPECT_EQ(popup->getScale(), 1.f);
    EXPECT_EQ(popup->getPosition(), Vec2(5.f, 7.f));

    Director::getInstance()->setFrameSize(1536.f, 2048.f);  // 3:4
    ViewUtils::repositionTabletPopup(popup);
    // The same popup is now scaled to 0.8, so its width of 300 becomes 240, and x moves to half of
    // the lost 60, which is 30. The old x of 5 is replaced, not added to, while y keeps its 7.
    EXPECT_FLOAT_EQ(popup->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(popup->getPositionX(), (300.f - 240.f) / 2.f);
    EXPECT_EQ(popup->getPositionY(), 7.f);
    // A null popup must simply return; getting past this call is the check.
    ViewUtils::repositionTabletPopup(nullptr);
}

TEST_F(ViewUtilsLayout, WordGameBackdrop) {
    Node* root = Node::create();
    Node* menu = Node::create();
    // The helper finds its three nodes by name among the children of the root, so the names must
    // be set before the call.
    menu->setName("menuArea");
    Node* cloudBase = Node::create();
    cloudBase->setName("cloudBase");
    cloudBase->setPositionY(100.f);
    Node* cloudUpper = Node::create();
    cloudUpper->setName("cloudUpper");
    cloudUpper->setPositionY(350.f);
    for (Node* n : {menu, cloudBase, cloudUpper}) root->addChild(n);

    ViewUtils::setUpCloudAndBackground(root);
    // The height of the menu follows from the cloud positions set above: (100 + 450 - 65) * 0.5 =
    // 242.5.
    EXPECT_FLOAT_EQ(menu->getPositionY(), (100.f + 450.f - 65.f) * 0.5f);
    // The helper puts exactly one child on cloudUpper. The count is asserted first, because the
    // next line reads element 0.
    ASSERT_EQ(cloudUpper->getChildrenCount(), 1u);
    EXPECT_EQ(cloudUpper->getChildren()[0]->getContentSize(), Size(300.f, 100.f));
    ViewUtils::setUpCloudAndBackground(nullptr);
}

}  // namespace

namespace {

// Builds parent, spinnerNode and its two parts inside a scene that the Director runs, so that
// runFrames can advance their actions. The helpers find the nodes by these names. The spinner
// starts hidden, so a start shows up as a change of visibility. The pointers are only for looking
// at the nodes; the fixture does not delete them.
class ViewUtilsSpinners : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        parent = Node::create();
        scene->addChild(parent);
        spinner = Node::create();
        spinner->setName("spinnerNode");
        spinner->setVisible(false);
        parent->addChild(spinner);
        large = Node::create();
        large->setName("spinnerLarge");
        small = Node::create();
        small->setName("spinnerSmall");
        spinner->addChild(large);
        spinner->addChild(small);
    }
    void TearDown() override {
        // One test registers a frame and expects none before that, so the cache must not carry
        // over. It is destroyed before the base class takes the engine down.
        SpriteFrameCache::destroyInstance();
        EngineFixture::TearDown();
    }
    Node* parent = nullptr;
    Node* spinner = nullptr;
    Node* large = nullptr;
    Node* small = nullptr;
};

TEST_F(ViewUtilsSpinners, TurnBothWaysEveryOneAndAHalfSecondsUntilStopped) {
    ViewUtils::startSpinner(parent);
    EXPECT_TRUE(spinner->isVisible());
    runFrames(4, 0.25f);  // the first step shows the start, then 0.75 s
    // 0.75 s is half of the 1.5 s turn, so the large part stands at 180 degrees and the small one,
    // turning the other way, at -180.
    EXPECT_NEAR(large->getRotation(), 180.f, 0.01f);
    EXPECT_NEAR(small->getRotation(), -180.f, 0.01f);
    runFrames(6, 0.25f);  // a full turn later it goes on
    // Six more frames add 1.5 s, one whole turn. Taking the remainder by 360 accepts 180 as well
    // as 540, so the test does not depend on whether the angle is wrapped.
    EXPECT_NEAR(std::fmod(large->getRotation(), 360.f), 180.f, 0.01f);

    // Starting again while it turns keeps one turning action per part.
    ViewUtils::startSpinnerWithSpinNode(spinner);
    // A second action on the same part would add its turning to the first and double the speed, so
    // a restart has to replace the running one.
    EXPECT_EQ(large->getNumberOfRunningActions(), 1u);

    ViewUtils::stopSpinner(parent);
    EXPECT_FALSE(spinner->isVisible());
    const float stoppedAt = large->getRotation();
    runFrames(3, 0.25f);
    EXPECT_EQ(large->getRotation(), stoppedAt);  // stays where it was
    EXPECT_EQ(small->getNumberOfRunningActions(), 0u);

    // Nothing to find: nothing happens.
    Node* bare = Node::create();
    ViewUtils::startSpinner(bare);
    ViewUtils::stopSpinner(bare);
    ViewUtils::startSpinner(nullptr);
    ViewUtils::stopSpinnerWithSpinNode(nullptr);
    // With the large part gone, start must still show the spinner, so a missing part may not hold
    // back the rest. The earlier stop hid the spinner, which is what makes the check below
    // meaningful.
    large->removeFromParent();
    ViewUtils::startSpinnerWithSpinNode(spinner);
    EXPECT_TRUE(spinner->isVisible());
}

TEST_F(ViewUtilsSpinners, ActivitySpinnerNeedsItsFrame) {
    EXPECT_EQ(ViewUtils::getActivitySpinner(), nullptr);
    // The frame is described in text, and its texture need not exist for this test. The sprite
    // takes the 32 by 32 size of the frame's rect, not the 64 by 64 of the texture.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFileContent(
        R"({"texture": "missing.png", "size": [64, 64], "frames": {"activity.png": {"rect": [0, 0, 32, 32]}}})"));
    Sprite* sprite = ViewUtils::getActivitySpinner();
    ASSERT_NE(sprite, nullptr);
    // The sprite carries the name of the small spinner part, the one the spinner helpers look up
    // among a node's children.
    EXPECT_EQ(sprite->getName(), "spinnerSmall");
    EXPECT_EQ(sprite->getContentSize(), Size(32.f, 32.f));
}

}  // namespace

namespace {

// A registry of its own per test; every click sound is recorded.
class ViewUtilsButtons : public ludo_test::UiFixture {
protected:
    // The reset drops registrations left from before, and the sound setting is switched on so that
    // the click sound can reach the observer. The observer then writes the file name of each
    // playback into sounds.
    void SetUp() override {
        UiFixture::SetUp();
        ViewUtils::reset();
        UserLocalStorage::getInstance()->setSound(true);
        setPlaybackObserver([this](const AudioPlayback& p) { sounds.push_back(p.file); });
        button = place<ui::Button>(Buttons::OK_BTN, 100.f, 100.f, 60.f, 30.f);
    }
    void TearDown() override {
        // The observer holds the address of this fixture. It is removed first, since a later
        // playback would otherwise write into a vector that no longer exists.
        setPlaybackObserver(nullptr);
        ViewUtils::reset();
        UiFixture::TearDown();
    }

    // Returns a callback that logs tag, widget name and event number as one text, such as "ok
    // okBtn 0", so a single comparison checks who was called, for which button and how often. The
    // tag is captured by copy, because the callback outlives the argument.
    ViewUtils::ButtonCallback recorder(const std::string& tag) {
        return [this, tag](ui::Widget* b, CustomButtonEvent e) {
            clicks.push_back(tag + " " + (b ? b->getName() : "null") + " " + std::to_string(e));
        };
    }
    // Only starts touch 1. A test that wants a click or a cancel must end the same touch id
    // itself.
    void pressAt(const Vec2& p) { input.touchBegan(1, p); }
    Vec2 centre() const { return InputInjector::worldCenterOf(button); }

    Node owner;  // any node will do as an owner; never added anywhere
    ui::Button* button = nullptr;
    std::vector<std::string> clicks;
    std::vector<std::string> sounds;
};

// Follows one tap through its two halves. The press only changes the look; the release restores
// it, plays the sound and calls back. The action tag records the last state: 0 after a press, 2
// after a release, and 3 after the cancel in the next test.
TEST_F(ViewUtilsButtons, TapGivesFeedbackTheClickSoundAndOneCallback) {
    ViewUtils::getInstance()->addButtonListener(button, recorder("ok"), &owner);

    pressAt(centre());
    EXPECT_EQ(button->getColor(), Color3B(210, 210, 210));
    EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
    EXPECT_EQ(button->getActionTag(), 0);
    EXPECT_TRUE(clicks.empty());

    input.touchEnded(1, centre());
    EXPECT_EQ(button->getColor(), Color3B::WHITE);
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok okBtn 0"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"Sound/press.mp3"}));
    EXPECT_EQ(button->getActionTag(), 2);

    // A second release without a new press does nothing at all.
    ViewUtils::getInstance()->buttonTouchEvent(button, ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);

    // The tap as the host plays it, by node path.
    EXPECT_EQ(input.tapNode(Buttons::OK_BTN), InputInjector::TapResult::TAPPED);
    // The second callback shows that a fresh press makes the button ready again after the ignored
    // release.
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(ViewUtilsButtons, LettingGoOutsideRestoresTheButtonWithoutAClick) {
    // Starting from 1.5 shows that the button returns to the scale it had before, not to a fixed
    // 1.
    button->setScale(1.5f);
    ViewUtils::getInstance()->addButtonListener(button, recorder("ok"), &owner);
    pressAt(centre());
    input.touchMoved(1, Vec2(280.f, 420.f));
    input.touchEnded(1, Vec2(280.f, 420.f));  // the widget reports a cancel
    EXPECT_EQ(button->getColor(), Color3B::WHITE);
    EXPECT_FLOAT_EQ(button->getScale(), 1.5f);
    EXPECT_EQ(button->getActionTag(), 3);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ViewUtilsButtons, ALaterRegistrationReplacesTheCallbackAndRemovalSilencesTheButton) {
    ui::Button* other = place<ui::Button>(Buttons::CLOSE_POPUP_BTN, 200.f, 300.f, 40.f, 40.f);
    Node otherOwner;
    ViewUtils* registry = ViewUtils::getInstance();
    // The same button is registered twice for one owner, and only the second callback may answer.
    // The other button belongs to a different owner and serves as the control for the removal
    // below.
    registry->addButtonListener(button, recorder("first"), &owner);
    registry->addButtonListener(button, recorder("second"), &owner);
    registry->addButtonListener(other, recorder("other"), &otherOwner);

    input.tap(centre());
    EXPECT_EQ(clicks, (std::vector<std::string>{"second okBtn 0"}));

    registry->removeAllListenerByTarget(&owner);
    registry->removeAllListenerByTarget(&owner);       // twice: nothing more
    Node stranger;
    registry->removeAllListenerByTarget(&stranger);    // registered nothing: nothing
    // Both logs are emptied so that the checks below see only what happens after the removal.
    clicks.clear();
    sounds.clear();
    input.tap(centre());
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(sounds.empty());
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);  // no feedback either: it gets no touches
    EXPECT_EQ(button->getColor(), Color3B::WHITE);

    // Removal goes by owner, so the button of otherOwner still answers.
    input.tap(InputInjector::worldCenterOf(other));
    EXPECT_EQ(clicks, (std::vector<std::string>{"other closePopupBtn 0"}));
}

TEST_F(ViewUtilsButtons, NamedChildrenThatAreWidgetsAreRegistered) {
    Node* root = Node::create();
    scene->addChild(root);
    ui::Button* close = place<ui::Button>(Buttons::CLOSE_POPUP_BTN, 200.f, 300.f, 40.f, 40.f, root);
    Sprite* picture = Sprite::create();
    picture->setName("picture");
    root->addChild(picture);

    // Of the four entries only the first names a widget. A sprite, a name without a node and an
    // entry that is not text are passed over, and none of them stops the others.
    const ValueVector names{Value(Buttons::CLOSE_POPUP_BTN), Value("picture"), Value("missing"), Value(7)};
    ViewUtils::addListenerToButtons(root, names, recorder("popup"), &owner);
    ViewUtils::addListenerToButtons(nullptr, names, recorder("none"), &owner);
    input.tap(InputInjector::worldCenterOf(close));
    input.tap(centre());  // okBtn is not a child of root
    EXPECT_EQ(clicks, (std::vector<std::string>{"popup closePopupBtn 0"}));
}

// The handler removes its own registration, detaches its button and resets the registry while that
// registry is still calling it. Code that runs after a callback returns may therefore not count on
// the entry, the button or the registry being there.
TEST_F(ViewUtilsButtons, HandlersMayDropTheirButtonsOrTheWholeRegistry) {
    ViewUtils::getInstance()->addButtonListener(
        button,
        [this](ui::Widget* b, CustomButtonEvent) {
            clicks.push_back("closing");
            ViewUtils::getInstance()->removeAllListenerByTarget(&owner);
            b->removeFromParent();
            ViewUtils::reset();  // as the soft restart does
        },
        &owner);
    input.tap(centre());
    EXPECT_EQ(clicks, (std::vector<std::string>{"closing"}));

    // A button still hooked to a registry that was reset keeps the look, and calls nothing.
    ui::Button* stale = place<ui::Button>("stale", 200.f, 300.f, 40.f, 40.f);
    // After the reset in the handler, getInstance provides a usable registry again. The button is
    // registered there, and the next reset takes that registration away while the button stays on
    // screen.
    ViewUtils::getInstance()->addButtonListener(stale, recorder("stale"), &owner);
    ViewUtils::reset();
    sounds.clear();
    input.tap(InputInjector::worldCenterOf(stale));
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_FLOAT_EQ(stale->getScale(), 1.f);
    // The tag stays at the 0 of the press and does not reach the 2 of a completed tap, although
    // the scale is back at 1.
    EXPECT_EQ(stale->getActionTag(), 0);
}

// Besides the one text that may change, the tree holds a plain node with a matching name and a
// text one level too deep. Together with an unknown name and a null root, these must leave
// everything as it was.
TEST_F(ViewUtilsButtons, FindAndSetTextOnlyTouchesADirectTextChild) {
    Node* root = Node::create();
    ui::Text* title = ui::Text::create();
    title->setName("title");
    root->addChild(title);
    Node* plain = Node::create();
    plain->setName("message");
    root->addChild(plain);
    Node* deep = Node::create();
    root->addChild(deep);
    ui::Text* nested = ui::Text::create();
    nested->setName("nested");
    deep->addChild(nested);

    ViewUtils::findAndSetText(root, "title", "Hello");
    ViewUtils::findAndSetText(root, "message", "ignored");
    ViewUtils::findAndSetText(root, "nested", "ignored");
    ViewUtils::findAndSetText(root, "missing", "ignored");
    ViewUtils::findAndSetText(nullptr, "title", "ignored");
    EXPECT_EQ(title->getString(), "Hello");
    EXPECT_EQ(nested->getString(), "");
}

}  // namespace
