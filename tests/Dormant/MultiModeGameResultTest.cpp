// The rematch result screen over its scene: the entry, the reward, the button sets and the
// rematch exchange on the engine clock; the text and table helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DormantFixture.h"
#include "Dormant/MultiModeGameResult.h"
#include "Profile/Reward.h"
#include "Shell/HudLayer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/scene/SceneLoader.h"

namespace dormant_test {
namespace {

// What no screen supplies: set by the test.
class TestResult : public MultiModeGameResult {
public:
    ENGINE_CREATE_FUNC(TestResult)
    void supply(Result kind, Reward* givenReward, HudLayer* bar, engine::Node* fireworks, engine::Node* blink) {
        // Stands in for a real screen filling these fields; the tests call it before show(), which
        // starts the entry and the reward.
        resultKind = kind;
        reward = givenReward;
        hudLayer = bar;
        fireworksParent = fireworks;
        blinkingNode = blink;
    }
    // Tells whether the reward is still waiting: a win lets it go once credited, a loss keeps it.
    bool holdsReward() const { return static_cast<bool>(reward); }
};

// Builds the screen with its surroundings in a known dark state. The top bar and the blinking node
// start hidden, so finding them visible later proves that the screen itself showed them.
class Rematch : public DormantFixture {
protected:
    void SetUp() override {
        DormantFixture::SetUp();
        makeScreen();
        fireworks = engine::Node::create();
        blink = engine::Node::create();
        scene->addChild(fireworks);
        scene->addChild(blink);
        blink->setVisible(false);
        bar = HudLayer::create();
        bar->setVisible(false);
        reward = engine::RefPtr<Reward>::adopt(new Reward());
        // The 200 is the coin amount that the win test looks for in the user's balance.
        reward->initialize(3, 200, 14);
    }
    void TearDown() override {
        // Taken out of the scene while the base fixture still has one, and the raw pointer is
        // cleared as the scene's hold on the screen ends here.
        if (screen) screen->removeFromParent();
        screen = nullptr;
        DormantFixture::TearDown();
    }
    // Replaces any earlier screen, so a test looping over cases gets fresh button and reward
    // states each time. Children are set up before the screen joins the scene. A failing ASSERT
    // here leaves this helper, not the calling test.
    void makeScreen() {
        if (screen) screen->removeFromParent();
        screen = TestResult::create();
        ASSERT_NE(screen, nullptr);
        screen->initChildren();
        scene->addChild(screen, 50);
    }
    // Folds visibility and text into one string, so one comparison checks both. A missing bubble
    // also reads as "hidden".
    std::string bubble(const char* name) {
        engine::Node* node = at(screen, std::string("rootNode/") + name);
        return node && node->isVisible() ? textAt(screen, std::string("rootNode/") + name + "/text")
                                                             : "hidden";
    }
    engine::ui::Widget* button(const char* name) { return as<engine::ui::Widget>(screen, std::string("rootNode/") + name); }
    // The "rematch" and "rematch_ack" events travel through the engine's dispatcher, while the
    // opponent's wish below goes through the game's own publisher; the screen listens to both.
    static void dispatch(const char* name) { engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name); }
    static void wish(engine::Value value) {
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_OPP_REMATCH_REQ, std::move(value));
    }

    TestResult* screen = nullptr;
    engine::Node* fireworks = nullptr;
    engine::Node* blink = nullptr;
    engine::RefPtr<HudLayer> bar;
    engine::RefPtr<Reward> reward;
};

constexpr float kEntry = 0.5f;  // the scene's entry animation

// Follows one win along the clock: fireworks, top bar and coins come about 1 s after the entry,
// the buttons end at 5 s, and a second showing must not pay again.
TEST_F(Rematch, AWinFiresCreditsTheRewardOnceAndShowsTheButtonsAfterFourSeconds) {
    EXPECT_EQ(screen->getName(), "MultiModeGameResult");
    EXPECT_FALSE(screen->isVisible());
    const std::int64_t coins = user()->getCoins();
    screen->supply(MultiModeGameResult::WON, reward.get(), bar.get(), fireworks, blink);
    // The fixture gives up its reference before the showing, so the reward has to live on through
    // the screen's own hold until it is credited.
    reward = nullptr;
    screen->show();
    EXPECT_TRUE(screen->isVisible());
    wait(kEntry + 0.9f);
    // At 0.5 + 0.9 = 1.4 s nothing has fired; the next wait reaches 1.6 s, so the burst must fall
    // between the two, around 1 s after the entry.
    EXPECT_EQ(fireworks->getChildrenCount(), 0u);
    wait(0.2f);
    ASSERT_EQ(fireworks->getChildrenCount(), 1u);
    auto* burst = dynamic_cast<engine::ParticleFireworks*>(fireworks->getChildren().front());
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getTotalParticles(), 100);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(user()->getCoins(), coins + 200);
    // The reward is let go once it is credited, which is what keeps the second showing below from
    // paying again.
    EXPECT_FALSE(screen->holdsReward());
    // "buttons" starts 4 s after the entry and ends half a second later.
    wait(3.0f + 0.5f - 0.2f);
    // 1.6 + 3.3 = 4.9 s, just short of the end at 0.5 + 4 + 0.5 = 5 s; the next wait reaches 5.3
    // s.
    EXPECT_EQ(screen->getButtonState(), MultiModeGameResult::BUTTONS_NONE);
    EXPECT_FALSE(blink->isVisible());
    wait(0.4f);
    EXPECT_EQ(screen->getButtonState(), MultiModeGameResult::BUTTONS_USUAL);
    EXPECT_TRUE(blink->isVisible());
    EXPECT_GT(blink->getNumberOfRunningActions(), 0u);
    // A second showing credits nothing.
    screen->hide();
    EXPECT_FALSE(screen->isVisible());
    screen->show();
    // 1.7 s is past the point where the first showing credited the coins, so a repeated payment
    // would be visible by now.
    wait(kEntry + 1.2f);
    EXPECT_EQ(user()->getCoins(), coins + 200);
}

// Runs the results 0 and -1, neither of them a win. The second is marked as a first game, which
// changes the button set but not the timing.
TEST_F(Rematch, ALossWaitsTwoAndAHalfSecondsWithoutFireworksAndAFirstGameShowsTheOtherSet) {
    struct Case {
        MultiModeGameResult::Result kind;
        bool first;
        int state;
    };
    for (const Case& c : std::vector<Case>{{0, false, MultiModeGameResult::BUTTONS_USUAL},
                                           {-1, true, MultiModeGameResult::BUTTONS_ALT}}) {
        SCOPED_TRACE(c.kind);
        makeScreen();
        screen->supply(c.kind, reward.get(), bar.get(), fireworks, blink);
        screen->setFirstGame(c.first);
        screen->show();
        // 3.3 s, just short of the end at 0.5 + 2.5 + 0.5 = 3.5 s; the wait after it goes on to
        // 3.7 s.
        wait(kEntry + 2.5f + 0.5f - 0.2f);
        EXPECT_EQ(screen->getButtonState(), MultiModeGameResult::BUTTONS_NONE);
        wait(0.4f);
        EXPECT_EQ(screen->getButtonState(), c.state);
        EXPECT_EQ(fireworks->getChildrenCount(), 0u);
        // The uncredited reward stays with the screen, and the fixture's own reference lets the
        // next case use the same one.
        EXPECT_TRUE(screen->holdsReward());
        EXPECT_FALSE(bar->isVisible());
    }
}

// Walks the refused exchange: the opponent's wish, the player's request, then "rematch_ack", after
// which neither channel may change the bubbles any more.
TEST_F(Rematch, TheAcknowledgementEndsTheExchangeAndLaterWishesAreIgnored) {
    // A value that is not a string is no message, so the bubble stays hidden.
    wish(engine::Value(7));
    EXPECT_EQ(bubble("oppSay"), "hidden");
    wish(engine::Value("Again?"));
    EXPECT_EQ(bubble("oppSay"), "Again?");

    screen->requestRematch();
    EXPECT_EQ(bubble("playerSay"), "I want to play again!");
    EXPECT_FALSE(button("rematchBtn")->isEnabled());
    EXPECT_EQ(button("rematchBtn")->getColor(), engine::Color3B::GRAY);
    EXPECT_FLOAT_EQ(button("rematchBtn")->getScale(), 0.9f);
    // Disabled by hand so that the acknowledgement has something to undo; otherwise its enabling
    // of the other buttons could not be seen.
    button("playAgainBtn")->setEnabled(false);

    // The handler removes the listeners while they are dispatched (ASan checks the removal).
    dispatch("rematch_ack");
    EXPECT_EQ(bubble("oppSay"), "Can't play right now");
    EXPECT_TRUE(button("playAgainBtn")->isEnabled());
    EXPECT_FLOAT_EQ(button("homeBtn")->getScale(), 1.f);
    // The acknowledgement revives the other buttons but leaves this one off, since the request has
    // been used up.
    EXPECT_FALSE(button("rematchBtn")->isEnabled());
    wish(engine::Value("Please!"));
    dispatch("rematch");
    EXPECT_EQ(bubble("oppSay"), "Can't play right now");

    // An empty text hides the bubble; false picks the player's side.
    screen->setComment("", false);
    EXPECT_EQ(bubble("playerSay"), "hidden");
}

TEST_F(Rematch, TheOpponentsRematchAnswersTheRequest) {
    screen->requestRematch();
    dispatch("rematch");
    EXPECT_EQ(bubble("oppSay"), "I want to play again!");
    // The answer has already ended the exchange, so a late acknowledgement must not replace it
    // with the refusal text.
    dispatch("rematch_ack");
    EXPECT_EQ(bubble("oppSay"), "I want to play again!");
}

// Checks the static helpers on a small scene built from a string, without using the screen.
TEST_F(Rematch, RewardCountAndAmountTextsAndTheCrownTable) {
    const char* kRewardNode = R"({"format": "ludo-scene", "version": 1, "root": {"name": "r", "children": [
        {"name": "coin", "children": [{"kind": "text", "name": "count"}]},
        {"name": "xp", "children": [{"kind": "text", "name": "count"}]},
        {"name": "xp-alone", "children": [{"kind": "text", "name": "count"}]},
        {"kind": "button", "name": "amountBtn", "children": [{"kind": "text", "name": "amount"}]}]}})";
    engine::RefPtr<engine::Node> node(engine::SceneLoader::createNodeFromData(std::string(kRewardNode)));
    ASSERT_TRUE(node);
    // Writes the three parts in a fixed order, with "-" for a hidden one: 200 coins and 14 xp give
    // "200 14 - ".
    auto state = [&node] {
        std::string out;
        for (const char* part : {"coin", "xp", "xp-alone"}) {
            engine::Node* child = node->getChildByName(part);
            out += child->isVisible() ? textAt(child, "count") + " " : "- ";
        }
        return out;
    };
    struct Case {
        int coins, xp;
        std::string shown;
    };
    // The xp has two places: beside the coins when there are some, in "xp-alone" when there are
    // none. Without coins 14 xp give "- - 14 ", and no xp at all hides everything, the 200 coins
    // included.
    for (const Case& c : std::vector<Case>{{200, 0, "- - - "}, {0, 14, "- - 14 "}, {200, 14, "200 14 - "}}) {
        SCOPED_TRACE(c.shown);
        MultiModeGameResult::setReward(node.get(), c.coins, c.xp);
        EXPECT_EQ(state(), c.shown);
    }
    MultiModeGameResult::setCountInText(node->getChildByName("coin"), 0);
    EXPECT_FALSE(node->getChildByName("coin")->isVisible());
    // Just zero hides the part; a negative count is written as it is and brings the hidden part
    // back.
    MultiModeGameResult::setCountInText(node->getChildByName("coin"), -3);
    EXPECT_EQ(state().substr(0, 3), "-3 ");
    MultiModeGameResult::setAmountInBtn(node->getChildByName("amountBtn"), 1500);
    EXPECT_EQ(textAt(node.get(), "amountBtn/amount"), Globals::getShortNumber(1500));
    // A null node must be accepted by both helpers without a crash.
    MultiModeGameResult::setAmountInBtn(nullptr, 5);
    MultiModeGameResult::setReward(nullptr, 1, 1);

    struct Crowns {
        int result, island, crowns;
    };
    // A result of 1 earns 6, 12 or 14 on islands 1 to 3, while 0 and -1 earn from the lower row of
    // 4, 8 and 10. A result or island outside those ranges, such as 2 or island 4, gives 0.
    for (const Crowns& c : std::vector<Crowns>{{1, 1, 6},  {1, 2, 12}, {1, 3, 14}, {1, 4, 0},  {0, 1, 4},
                                               {-1, 2, 8}, {0, 3, 10}, {2, 1, 0},  {-2, 3, 0}, {1, 0, 0}}) {
        EXPECT_EQ(MultiModeGameResult::getXPReward(c.result, c.island), c.crowns) << c.result << " " << c.island;
    }
}

}  // namespace
}  // namespace dormant_test
