/*
 * Runs timed, instant and frame-by-frame actions through whole engine frames and checks the nodes
 * they act on. The base set-up puts a scene with one node on stage, and the tests start actions
 * there or on nodes of their own, then step frames of a quarter second. An action spends its first
 * frame at time zero, so reaching n frame times takes n + 1 frames: advance() adds that frame,
 * while runFrames() counts frames as they are. The tests move from values and timing to ordering,
 * pausing, ownership during a step and refused input. The last part adds a sprite whose displayed
 * frame is sampled once per engine frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionManager.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Scheduler.h"
#include "engine/renderer/Texture2D.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Binary-exact frame time, so the expected values need no slack for time rounding.
constexpr float kDt = 0.25f;

// Tells when it is destroyed.
class WatchedNode : public Node {
public:
    explicit WatchedNode(bool* gone) : _gone(gone) {}
    ~WatchedNode() override { *_gone = true; }

private:
    // Not owned. The destructor writes through it, so the flag has to outlive the node; the tests
    // declare it before they make the node.
    bool* _gone;
};

class ActionTest : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = Scene::create();
        // The scene has to be on stage first: actions of a node that is off stage wait, so the
        // frames run by the tests would change nothing.
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }

    // One frame to take the first step (the start), then `steps` frames of kDt each.
    static void advance(int steps) { runFrames(1 + steps, kDt); }

    // Plain pointers that own nothing. The stage keeps the scene and the scene keeps the node, so
    // a test that takes the node out of the scene needs a reference of its own.
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// Table of single actions. The elapsed time in a row is steps * kDt, so 2 steps of a one-second
// action land on its middle and 4 on its end.
TEST_F(ActionTest, IntervalActionsReachTheirValuesAtKeyPoints) {
    struct Case {
        const char* what;
        std::function<void(Node*)> setUp;
        // A function, so the action is made just before it is run and not together with the table.
        std::function<Action*()> make;
        int steps;
        // Gives the checked value as a float, which lets one comparison serve positions, angles,
        // opacities and colour channels.
        std::function<float(Node*)> read;
        float expected;
    };
    const auto none = [](Node*) {};
    // Worked values: MoveBy ends at 10 - 20 = -10. RotateTo from 350 to 10 turns +20 and stays at
    // 370, without wrapping. FadeTo at half time is 127.5, which rounds to 128, as does the red
    // channel of TintTo. TintBy would take blue to 200 + 100 = 300 and stops at 255. "MoveTo ends
    // exactly" runs 2.25 s for a one-second move, to show that it does not run past its end.
    const std::vector<Case> cases = {
        {"MoveTo halfway", none, [] { return MoveTo::create(1.f, Vec2(100.f, 40.f)); }, 2,
         [](Node* n) { return n->getPositionX(); }, 50.f},
        {"MoveTo ends exactly", none, [] { return MoveTo::create(1.f, Vec2(100.f, 40.f)); }, 9,
         [](Node* n) { return n->getPositionY(); }, 40.f},
        {"MoveBy from where it is", [](Node* n) { n->setPosition(10.f, 0.f); },
         [] { return MoveBy::create(1.f, Vec2(-20.f, 0.f)); }, 4, [](Node* n) { return n->getPositionX(); },
         -10.f},
        // 1 + u^2 ((s + 1) u + s) at t = 0.5 (u = -0.5): past the end on the way.
        {"EaseBackOut overshoots at half time", none,
         [] { return EaseBackOut::create(MoveTo::create(1.f, Vec2(100.f, 0.f))); }, 2,
         [](Node* n) { return n->getPositionX(); }, 108.7698f},
        {"EaseBackOut settles on the end", none,
         [] { return EaseBackOut::create(MoveTo::create(1.f, Vec2(100.f, 0.f))); }, 4,
         [](Node* n) { return n->getPositionX(); }, 100.f},
        {"ScaleTo uniform halfway", none, [] { return ScaleTo::create(1.f, 2.f); }, 2,
         [](Node* n) { return n->getScale(); }, 1.5f},
        {"ScaleTo x/y: y at the end", none, [] { return ScaleTo::create(0.5f, 0.65f, 0.f); }, 2,
         [](Node* n) { return n->getScaleY(); }, 0.f},
        {"ScaleTo x/y: x at the end", none, [] { return ScaleTo::create(0.5f, 0.65f, 0.f); }, 2,
         [](Node* n) { return n->getScaleX(); }, 0.65f},
        {"ScaleBy multiplies the start", [](Node* n) { n->setScale(1.5f); },
         [] { return ScaleBy::create(0.5f, 2.f); }, 2, [](Node* n) { return n->getScale(); }, 3.f},
        {"RotateBy a quarter of 360 per second", none, [] { return RotateBy::create(1.f, 360.f); }, 1,
         [](Node* n) { return n->getRotation(); }, 90.f},
        {"RotateTo goes the short way", [](Node* n) { n->setRotation(350.f); },
         [] { return RotateTo::create(1.f, 10.f); }, 4, [](Node* n) { return n->getRotation(); }, 370.f},
        {"FadeTo halfway rounds", none, [] { return FadeTo::create(1.f, 0); }, 2,
         [](Node* n) { return float(n->getOpacity()); }, 128.f},
        {"FadeOut ends transparent", none, [] { return FadeOut::create(0.5f); }, 2,
         [](Node* n) { return float(n->getOpacity()); }, 0.f},
        {"FadeIn ends opaque", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.5f); }, 1,
         [](Node* n) { return float(n->getOpacity()); }, 128.f},
        {"TintTo halfway: red", none, [] { return TintTo::create(1.f, 0, 0, 255); }, 2,
         [](Node* n) { return float(n->getColor().r); }, 128.f},
        {"TintTo halfway: blue stays", none, [] { return TintTo::create(1.f, 0, 0, 255); }, 2,
         [](Node* n) { return float(n->getColor().b); }, 255.f},
        {"TintBy down", [](Node* n) { n->setColor(Color3B(200, 200, 200)); },
         [] { return TintBy::create(0.5f, -100, 0, 100); }, 2, [](Node* n) { return float(n->getColor().r); },
         100.f},
        {"TintBy clamps at 255", [](Node* n) { n->setColor(Color3B(200, 200, 200)); },
         [] { return TintBy::create(0.5f, -100, 0, 100); }, 2, [](Node* n) { return float(n->getColor().b); },
         255.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* subject = Node::create();
        scene->addChild(subject);
        // The start state has to be in place before the action starts, because the relative
        // actions and the fades build on it.
        c.setUp(subject);
        subject->runAction(c.make());
        advance(c.steps);
        // The slack covers float rounding in the easing curve and the fractions; whole-number
        // opacities and colours would miss by at least 1.
        EXPECT_NEAR(c.read(subject), c.expected, 1e-3f);
        // Removal also stops what is still running, such as the halfway cases, so nothing of this
        // row is stepped during the next.
        subject->removeFromParent();
    }
}

// Starts an action from three places: outside a frame, inside the action pass and later in the
// same frame. In all three the first step has to wait for the next frame.
TEST_F(ActionTest, TheFirstStepComesInTheNextFrameAndShowsTheStart) {
    node->runAction(MoveBy::create(1.f, Vec2(100.f, 0.f)));
    EXPECT_EQ(node->getPositionX(), 0.f) << "nothing happens when started";
    runFrames(1, kDt);
    EXPECT_EQ(node->getPositionX(), 0.f) << "the first step shows the start";
    // The second frame is the first to add time: 0.25 s of a one-second move over 100 gives 25.
    runFrames(1, kDt);
    EXPECT_EQ(node->getPositionX(), 25.f);

    // Started from inside the action manager's own pass (a call step on the same node): it
    // waits for the next frame too.
    Node* other = Node::create();
    scene->addChild(other);
    int steps = 0;
    // The inner call is added while the manager is stepping this very node. If the running pass
    // picked it up, steps would already be 1 after the first frame.
    other->runAction(CallFunc::create([&] {
        other->runAction(CallFunc::create([&] { ++steps; }));
    }));
    runFrames(1, kDt);
    EXPECT_EQ(steps, 0);
    runFrames(1, kDt);
    EXPECT_EQ(steps, 1);

    // Started from a node's update later in the frame.
    bool ran = false;
    // The scheduled call comes after the action pass of its frame, so the action it starts has
    // missed that pass and runs one frame later.
    scene->schedule([&](float) { node->runAction(CallFunc::create([&] { ran = true; })); }, 0.f, 0, 0.f, "start");
    runFrames(1, kDt);
    EXPECT_FALSE(ran);
    runFrames(1, kDt);
    EXPECT_TRUE(ran);
}

TEST_F(ActionTest, SequenceRunsInOrderAndSpawnSideBySide) {
    std::vector<std::string> trace;
    // The nullptr in the middle is skipped and does not end the list: the call behind it still
    // runs, as "scaled" in the trace shows.
    node->runAction(Sequence::create(
        MoveBy::create(0.5f, Vec2(10.f, 0.f)), CallFunc::create([&] { trace.push_back("moved"); }),
        ScaleTo::create(0.5f, 2.f), nullptr, CallFunc::create([&] { trace.push_back("scaled"); }),
        Hide::create(), nullptr));
    advance(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5.f);
    EXPECT_TRUE(trace.empty());
    // At 0.5 s the move is complete, and the call behind it runs in that same step instead of
    // costing a frame.
    advance(1);
    EXPECT_EQ(trace, std::vector<std::string>{"moved"});
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    // At 1 s the scaling ends, and the two instant actions after it follow in the same step, which
    // leaves the sequence finished and removed.
    runFrames(2, kDt);
    EXPECT_EQ(trace, (std::vector<std::string>{"moved", "scaled"}));
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A spawn lasts as long as its longest part. At 0.5 s the fade is over and the move is at 40
    // of 80, so the whole still counts as one running action; it goes away at 1 s.
    Node* both = Node::create();
    scene->addChild(both);
    both->runAction(Spawn::create(MoveTo::create(1.f, Vec2(0.f, 80.f)), FadeOut::create(0.5f), nullptr));
    advance(2);
    EXPECT_EQ(both->getOpacity(), 0) << "the shorter part is done at its own end";
    EXPECT_FLOAT_EQ(both->getPositionY(), 40.f);
    EXPECT_EQ(both->getNumberOfRunningActions(), 1u);
    runFrames(2, kDt);
    EXPECT_FLOAT_EQ(both->getPositionY(), 80.f);
    EXPECT_EQ(both->getNumberOfRunningActions(), 0u);

    // Two actions run on one node at once, each on its own clock.
    Node* twice = Node::create();
    scene->addChild(twice);
    twice->runAction(MoveBy::create(1.f, Vec2(100.f, 0.f)));
    twice->runAction(MoveBy::create(0.5f, Vec2(0.f, 10.f)));
    // The long move still runs after the short one has ended. It has to add its own share to the
    // current position; writing back start plus offset would wipe out the y of 10.
    advance(4);
    EXPECT_EQ(twice->getPosition(), Vec2(100.f, 10.f));
}

TEST_F(ActionTest, RepeatRunsItsCountAndRepeatForeverStopsByTag) {
    int calls = 0;
    // Three rounds of 0.25 s are over long before 20 frames have passed, so the check shows that
    // the count is also not exceeded.
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })), 3));
    runFrames(20, kDt);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    Node* walker = Node::create();
    scene->addChild(walker);
    walker->runAction(Repeat::create(MoveBy::create(0.5f, Vec2(10.f, 0.f)), 3));
    // 0.75 s is one full round of 0.5 s (10) and half of the second (5), hence 15. Later rounds
    // start where the one before ended, which makes 30 after three.
    advance(3);
    EXPECT_FLOAT_EQ(walker->getPositionX(), 15.f);
    runFrames(10, kDt);
    EXPECT_FLOAT_EQ(walker->getPositionX(), 30.f);

    int instant = 0;
    walker->runAction(Repeat::create(CallFunc::create([&] { ++instant; }), 4));
    // A count of zero adds no call, so the total stays at the 4 of the line above.
    walker->runAction(Repeat::create(CallFunc::create([&] { ++instant; }), 0));
    runFrames(3, kDt);
    EXPECT_EQ(instant, 4) << "instant repeats all happen in one step; 0 times never";

    Node* spinner = Node::create();
    scene->addChild(spinner);
    Action* spin = RepeatForever::create(RotateBy::create(1.f, 360.f));
    // The tag is what the lookup and the stop below search by, so it is set before the action
    // starts.
    spin->setTag(10);
    spinner->runAction(spin);
    // A long second action on the same node, there to show that stopping by tag leaves others
    // alone.
    spinner->runAction(DelayTime::create(100.f));
    // 1.5 s at 360 per second is 540, past one full round. A repeat that spent a frame showing its
    // start again would fall 90 short, and the angle is not wrapped at 360.
    advance(6);
    EXPECT_FLOAT_EQ(spinner->getRotation(), 540.f) << "runs on across its repeats without a gap";
    // Comparing pointers shows that the node runs the very action it was given and not a copy.
    EXPECT_EQ(spinner->getActionByTag(10), spin);
    EXPECT_EQ(spinner->getActionByTag(11), nullptr);
    spinner->stopActionByTag(10);
    EXPECT_EQ(spinner->getActionByTag(10), nullptr);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u) << "the other action is untouched";
    runFrames(4, kDt);
    EXPECT_FLOAT_EQ(spinner->getRotation(), 540.f);
}

TEST_F(ActionTest, ActionsPauseOffStageAndStopOnCleanup) {
    // Taking the node out of the scene drops the scene's reference, so the test holds one to go on
    // reading the node.
    RefPtr<Node> hold(node);
    node->runAction(MoveBy::create(1.f, Vec2(100.f, 0.f)));
    advance(1);
    ASSERT_FLOAT_EQ(node->getPositionX(), 25.f);
    // Passing false keeps the actions but pauses them: one second of frames goes by and the
    // position stays at 25.
    node->removeFromParentAndCleanup(false);
    runFrames(4, kDt);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.f) << "paused while off stage";
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node);
    // One frame is enough to go from 25 to 50, because a resumed action goes on with its own clock
    // and has no starting frame again.
    runFrames(1, kDt);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f) << "resumes where it was";

    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "clean-up stops them";

    // A node that was never on stage keeps its actions waiting until it is entered by hand.
    Node* loose = Node::create();
    RefPtr<Node> holdLoose(loose);
    int calls = 0;
    loose->runAction(CallFunc::create([&] { ++calls; }));
    runFrames(2, kDt);
    EXPECT_EQ(calls, 0);
    // Stands in for being added to a running scene and lets the waiting action go; the onExit() at
    // the end pairs with it.
    loose->onEnter();
    runFrames(1, kDt);
    EXPECT_EQ(calls, 1);
    loose->onExit();
}

TEST_F(ActionTest, RemoveSelfInASequenceFreesTheNodeSafely) {
    bool gone = false;
    auto* watched = new WatchedNode(&gone);
    scene->addChild(watched);
    // Gives up the reference from new, so the scene is the owner and the node can die once
    // RemoveSelf has taken it out.
    watched->release();
    watched->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(5.f, 0.f)), RemoveSelf::create(), nullptr));
    // The second of these frames ends the 0.25 s move and runs RemoveSelf in the same step, so the
    // node leaves the scene from within its own action.
    advance(1);
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "only the fixture's node is left";
    // The node may live on until the step that removed it is over, so its end is checked one frame
    // later.
    runFrames(1, kDt);
    EXPECT_TRUE(gone);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TheManagerHoldsATargetWhileItHasActions) {
    bool gone = false;
    auto* watched = new WatchedNode(&gone);
    // Without a parent nobody enters the node, and its actions would stay paused.
    watched->onEnter();
    // A step that drops the last outside reference of its own node, then touches it again.
    watched->runAction(Sequence::create(
        CallFunc::create([&] {
            // Leaves the stage before the reference goes, as a pair to the onEnter() above. From
            // here on the manager's hold alone keeps the node alive for the next call.
            watched->onExit();
            watched->release();
        }),
        CallFunc::create([&] { watched->setVisible(false); }), MoveBy::create(1.f, Vec2(1.f, 0.f)), nullptr));
    // Both calls run in this one frame. The move behind them is unfinished, so the manager still
    // has an action on the node and keeps it.
    runFrames(1, kDt);
    EXPECT_FALSE(gone) << "the manager still holds it";
    EXPECT_FALSE(watched->isVisible());
    // Drops the last reference, so the node is destroyed inside this call and must not be touched
    // afterwards.
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(watched);
    EXPECT_TRUE(gone);

    // A node whose action stops everything on another node that nothing else holds.
    bool otherGone = false;
    auto* other = new WatchedNode(&otherGone);
    other->onEnter();
    // An endless action, so the manager's hold on the node does not end by itself.
    other->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
    other->onExit();
    other->release();
    // This runs during the manager's pass over its targets and destroys one of them, so the pass
    // has to cope with a target vanishing under it.
    node->runAction(CallFunc::create([&] { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(other); }));
    runFrames(1, kDt);
    EXPECT_TRUE(otherGone);
}

TEST_F(ActionTest, ActionsKeepRunningAfterUnscheduleAllAndReregister) {
    node->runAction(MoveBy::create(1.f, Vec2(100.f, 0.f)));
    advance(1);
    // This takes out the manager's own update too. The actions stay where they are but get no
    // time, so the position is still 25 two frames later and moves on to 50 once the manager is
    // registered again.
    Director::getInstance()->getScheduler()->unscheduleAll();
    runFrames(2, kDt);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.f);
    Director::getInstance()->reregisterActionManager();
    runFrames(1, kDt);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f);
}

TEST_F(ActionTest, ActionsAreRefusedTwiceAndToleratesBadInput) {
    Action* move = MoveBy::create(1.f, Vec2(10.f, 0.f));
    node->runAction(move);
    Node* second = Node::create();
    scene->addChild(second);
    // The action is already running on the first node, so this start is refused and leaves the
    // second node without actions.
    second->runAction(move);
    EXPECT_EQ(second->getNumberOfRunningActions(), 0u) << "one action runs on one node at a time";
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    // A factory that lacks its inner part gives back nullptr instead of an action that would fail
    // later, in a frame.
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    // Nothing matches in these two calls; they have to return quietly.
    node->stopActionByTag(Action::INVALID_TAG);
    node->stopAction(nullptr);

    // An empty sequence and a move of a negative duration finish on their first step.
    Node* quick = Node::create();
    scene->addChild(quick);
    quick->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    // A negative duration counts as no time at all, so the first step already shows the end and
    // not the start.
    quick->runAction(MoveTo::create(-3.f, Vec2(7.f, 7.f)));
    runFrames(1, kDt);
    EXPECT_EQ(quick->getPosition(), Vec2(7.f, 7.f));
    EXPECT_EQ(quick->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ClonesRunAfreshAndReversesUndo) {
    Sequence* original = Sequence::create(MoveBy::create(0.5f, Vec2(10.f, 0.f)), ScaleBy::create(0.5f, 2.f), nullptr);
    // Held, because the reverse is run only after the frames that play the original.
    RefPtr<Sequence> back(original->reverse());
    ASSERT_NE(back.get(), nullptr);
    Node* copy = Node::create();
    scene->addChild(copy);
    // One action cannot run on two nodes, so the second node gets a clone. Both have to reach the
    // same values side by side, which shows that they share no progress.
    copy->runAction(original->clone());
    node->runAction(original);
    advance(4);
    for (Node* n : {node, copy}) {
        EXPECT_FLOAT_EQ(n->getPositionX(), 10.f);
        EXPECT_FLOAT_EQ(n->getScale(), 2.f);
    }
    // The reverse moves by -10 and scales by one half, which takes 10 back to 0 and 2 back to 1.
    node->runAction(back.get());
    advance(4);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.f);
    // MoveTo knows its target but not where it came from, so it has no reverse, and neither has a
    // sequence that contains one.
    EXPECT_EQ(MoveTo::create(1.f, Vec2::ZERO)->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveTo::create(1.f, Vec2::ZERO), nullptr)->reverse(), nullptr);
}

TEST_F(ActionTest, SpeedScalesTime) {
    node->runAction(Speed::create(MoveBy::create(1.f, Vec2(100.f, 0.f)), 2.f));
    // At speed 2 a frame of 0.25 s counts as 0.5 s, so the one-second move is halfway after one
    // step and done after two.
    advance(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f);
    advance(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Speed::create(nullptr, 1.f), nullptr);
}

// Adds a sprite that shows frame 0, with three more frames to animate through. Frame 0 is left out
// of the animations, so seeing it means that the original is shown.
class AnimateTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        auto* texture = Texture2D::create();
        texture->initBlank(64, 16);
        for (int i = 0; i < 4; ++i) {
            // Four squares side by side at x = 0, 16, 32 and 48. They share texture and size and
            // differ just in their place.
            frames.emplace_back(SpriteFrame::createWithTexture(texture, Rect(16.f * i, 0.f, 16.f, 16.f)));
        }
        sprite = Sprite::createWithSpriteFrame(frames[0].get());
        scene->addChild(sprite);
    }

    // Asks the sprite about the frames in turn and gives the index of the first match, or -1 when
    // it shows none of them.
    int shown() const {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (sprite->isFrameDisplayed(frames[i].get())) return static_cast<int>(i);
        }
        return -1;
    }

    // Holds the frames across engine frames, since the sprite refers to one of them at a time.
    std::vector<RefPtr<SpriteFrame>> frames;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndRestoresTheOriginal) {
    // Held, because it is used again on a plain node at the end. Three frames of 0.25 s are left
    // after the missing one, hence 0.75 s.
    RefPtr<Animation> animation(Animation::createWithSpriteFrames(
        {frames[1].get(), nullptr, frames[2].get(), frames[3].get()}, kDt));
    animation->setRestoreOriginalFrame(true);
    ASSERT_EQ(animation->getFrames().size(), 3u) << "a missing frame is left out";
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.75f);
    sprite->runAction(Animate::create(animation.get()));
    EXPECT_EQ(shown(), 0);
    std::vector<int> seen;
    // The samples fall at 0, 0.25, 0.5 and 0.75 s. The first step already shows frame 1, and the
    // step that reaches the end puts frame 0 back.
    for (int i = 0; i < 4; ++i) {
        runFrames(1, kDt);
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0})) << "each frame for one delay, then the original";
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    // Without restoring, the last frame stays; frames with two delay units last twice as long.
    std::vector<AnimationFrame*> weighted = {AnimationFrame::create(frames[2].get(), 2.f),
                                             AnimationFrame::create(frames[3].get(), 1.f)};
    // The units are multiples of kDt: 2 + 1 units last 0.75 s. Samples at 0 and 0.25 s see frame
    // 2, those at 0.5 and 0.75 s see frame 3.
    sprite->runAction(Animate::create(Animation::create(weighted, kDt)));
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        runFrames(1, kDt);
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 2, 3, 3}));

    // On a plain node it only takes its time.
    node->runAction(Animate::create(animation.get()));
    // One starting frame and three delays make four frames; the fifth is spare.
    runFrames(5, kDt);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
