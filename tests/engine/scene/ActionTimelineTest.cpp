/*
 * Loads a node tree and a timeline from one JSON text, then steps the scene a tenth of a second at
 * a time so that each engine frame is one timeline frame. The timeline finds its nodes by name
 * under the node that runs it, so it moves nothing until runAction has been called on the root.
 * End callbacks write into one shared list, which lets the tests check both how often and in what
 * order animations finish. The last test needs no running scene and looks only at what the loader
 * accepts, drops and logs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLoader.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

// A dot that moves right over frames 0-10 ("move") and up over 10-20 ("rise"), vanishing at 15
// and fading over 10-20, at 10 frames a second; one track names a node that is not there.
const char* const kDescription = R"({
    "root": {"name": "root", "children": [{"name": "dot"}]},
    "timeline": {
        "fps": 10,
        "animations": [{"name": "move", "start": 0, "end": 10}, {"name": "rise", "start": 10, "end": 20}],
        "tracks": [
            {"node": "dot", "property": "position",
             "keyframes": [{"frame": 0, "value": [0, 0]}, {"frame": 10, "value": [100, 0]}, {"frame": 20, "value": [100, 100]}]},
            {"node": "dot", "property": "visible", "keyframes": [{"frame": 0, "value": true}, {"frame": 15, "value": false}]},
            {"node": "dot", "property": "opacity", "keyframes": [{"frame": 10, "value": 255}, {"frame": 20, "value": 55}]},
            {"node": "ghost", "property": "rotation", "keyframes": [{"frame": 0, "value": 90}]}
        ]
    }
})";

class ActionTimelineTest : public ludo_test::UiFixture {
protected:
    // The base set-up comes first because the scene used below belongs to it. The timeline is only
    // loaded here, not run, so that a test can also send it requests before runAction.
    void SetUp() override {
        UiFixture::SetUp();
        root = SceneLoader::createNodeFromData(std::string(kDescription));
        ASSERT_NE(root, nullptr);
        scene->addChild(root);
        // Looked up only after the null check on root, since a failed ASSERT leaves SetUp at once.
        dot = root->getChildByName("dot");
        timeline = SceneLoader::createTimelineFromData(kDescription);
        ASSERT_NE(timeline, nullptr);
        timeline->setAnimationEndCallback("move", [this] { ends.push_back("move"); });
        timeline->setAnimationEndCallback("rise", [this] { ends.push_back("rise"); });
    }
    // Frames of 0.1 s: one timeline frame each.
    void frames(int n) { runFrames(n, 0.1f); }

    Node* root = nullptr;
    Node* dot = nullptr;
    RefPtr<ActionTimeline> timeline;
    // Names of finished animations in the order their callbacks fired; a replay adds the name
    // again.
    std::vector<std::string> ends;
};

TEST_F(ActionTimelineTest, PlaysAnAnimationOnceAndCallsItsEndCallbackOnce) {
    EXPECT_EQ(timeline->getDuration(), 20);
    root->runAction(timeline.get());
    timeline->play("move", false);
    EXPECT_EQ(dot->getPosition(), Vec2(0, 0));
    frames(5);  // started outside a frame, it steps from the next frame on
    EXPECT_EQ(timeline->getCurrentFrame(), 5);
    // Halfway between the keyframes at 0 and 10: x is 0 + (100 - 0) * 5 / 10 = 50.
    EXPECT_FLOAT_EQ(dot->getPositionX(), 50.f);
    EXPECT_TRUE(ends.empty());
    frames(5);
    EXPECT_EQ(ends, (std::vector<std::string>{"move"}));
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(dot->getPosition(), Vec2(100, 0));
    // Ten more frames after the end must neither call back again nor run on into "rise", which
    // begins on the very frame where "move" stopped.
    frames(10);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
}

TEST_F(ActionTimelineTest, LoopsCallTheEndCallbackEachPass) {
    root->runAction(timeline.get());
    timeline->play("rise", true);
    frames(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);
    EXPECT_FALSE(dot->isVisible());
    // Frame 15 is the middle of the fade from 255 to 55, so 255 - 200 / 2 = 155. The visible track
    // switches at its keyframe instead of blending, so the dot is already hidden on frame 15
    // itself.
    EXPECT_EQ(dot->getOpacity(), 155);
    frames(5);  // back at the start
    // A looping range shows its start in place of its end: the tenth step reads 10, not 20, and
    // the dot is visible again because frame 10 lies before the switch at 15.
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    EXPECT_TRUE(dot->isVisible());
    frames(20);
    // Thirty steps so far over a range of ten frames make three passes, hence three calls.
    EXPECT_EQ(ends, (std::vector<std::string>{"rise", "rise", "rise"}));
    EXPECT_TRUE(timeline->isPlaying());

    // Paused it stands still; resumed it goes on.
    timeline->pause();
    frames(3);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    timeline->resume();
    frames(3);
    EXPECT_EQ(timeline->getCurrentFrame(), 13);
}

TEST_F(ActionTimelineTest, GoesToAFrameAndPausesEvenBeforeItRuns) {
    timeline->gotoFrameAndPause(15);  // not running yet: shown when it starts
    // The request is kept but not applied, as the timeline has no target yet; runAction below
    // shows it without a frame having to pass.
    EXPECT_EQ(dot->getPosition(), Vec2(0, 0));
    root->runAction(timeline.get());
    // Frame 15 lies midway between (100, 0) at 10 and (100, 100) at 20.
    EXPECT_EQ(dot->getPosition(), Vec2(100, 50));
    EXPECT_FALSE(dot->isVisible());
    frames(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);
    EXPECT_FALSE(timeline->isPlaying());

    // Bad requests change nothing.
    LogCapture capture;
    // An unknown name, a frame past the duration of 20 and a range that ends before it starts:
    // each is refused with one log line and leaves the paused frame as it was.
    timeline->play("nope", true);
    timeline->gotoFrameAndPause(21);
    timeline->gotoFrameAndPlay(12, 4, false);
    EXPECT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);
    EXPECT_FALSE(timeline->isPlaying());

    // A range played by numbers runs to its end without naming an animation.
    timeline->gotoFrameAndPlay(0, 10, false);
    // Two frames more than the range needs, to show that it stops at 10. "move" covers the same
    // frames, yet its callback stays silent because the range was not started by that name.
    frames(12);
    EXPECT_EQ(dot->getPosition(), Vec2(100, 0));
    EXPECT_TRUE(ends.empty());
}

TEST_F(ActionTimelineTest, AnEndCallbackMayPlayTheNextAnimation) {
    // Takes the place of the callback from SetUp; were both kept, "move" would be listed twice
    // below.
    timeline->setAnimationEndCallback("move", [this] {
        ends.push_back("move");
        // Called while the timeline is still reporting the end of "move", so ending an animation
        // must not clear the playing state after the callback returns.
        timeline->play("rise", true);
    });
    root->runAction(timeline.get());
    timeline->play("move", false);
    frames(10);
    EXPECT_EQ(ends, (std::vector<std::string>{"move"}));
    // "rise" starts at 10, so five frames bring it to 15, halfway up.
    frames(5);
    EXPECT_EQ(dot->getPosition(), Vec2(100, 50));
    EXPECT_TRUE(timeline->isPlaying());

    // Stopped with its node's actions, it moves nothing more.
    root->stopAllActions();
    frames(3);
    EXPECT_EQ(dot->getPosition(), Vec2(100, 50));
}

TEST_F(ActionTimelineTest, DescriptionsWithoutATimelineGiveNone) {
    RefPtr<ActionTimeline> sample(SceneLoader::createTimeline("uiSample.csb"));
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->hasAnimation("pulse"));
    EXPECT_EQ(sample->getAnimationInfo("fadeOut").endIndex, 60);
    EXPECT_FLOAT_EQ(sample->getFps(), 30.f);

    LogCapture capture;
    // A missing timeline is a normal case: null comes back and nothing is logged.
    EXPECT_EQ(SceneLoader::createTimelineFromData(std::string(R"({"root": {}})")), nullptr);
    EXPECT_TRUE(capture.lines().empty());
    RefPtr<ActionTimeline> partial(SceneLoader::createTimelineFromData(std::string(R"({"root": {}, "timeline": {
        "animations": [{"name": "bad", "start": 5, "end": 1}, {"name": "ok", "start": 0, "end": 4}],
        "tracks": [{"node": "a", "property": "size", "keyframes": []},
                   {"node": "a", "property": "opacity", "keyframes": [{"frame": 2, "value": 999}, {"frame": 3, "value": 9}]}]}})")));
    ASSERT_NE(partial, nullptr);
    EXPECT_FALSE(partial->hasAnimation("bad"));
    EXPECT_TRUE(partial->hasAnimation("ok"));
    // The end of "ok" at 4 sets the duration, although the last keyframe is at 3; the rejected
    // animation, which starts at 5, does not count.
    EXPECT_EQ(partial->getDuration(), 4);
    EXPECT_EQ(capture.lines().size(), 3u);  // the bad animation, the unknown property, the keyframe
}

}  // namespace
