/*
 * Exercises the scene graph node: child order and lookup, refused additions, enter and exit,
 * schedules, coordinate conversion, cascading tint and opacity, and the hooks into the action
 * runner. The fixture puts a scene on stage first, so adding a node to it makes the node enter at
 * once, while a tree kept outside the scene stays idle. Nodes from create() belong to the
 * autorelease pool, which frames drain, so a test that runs frames keeps its detached nodes in a
 * RefPtr.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/ActionRunner.h"
#include "engine/2d/Director.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Writes its entry before calling the base method, because the base passes the event on to the
// children. In the other order a kid would be recorded ahead of its parent.
class JournalNode : public Node {
public:
    static JournalNode* create(Journal* journal, const std::string& name) {
        auto* node = createAutoreleased<JournalNode>();
        if (node) {
            node->journal = journal;
            node->setName(name);
        }
        return node;
    }
    void onEnter() override {
        journal->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        journal->push_back("exit " + getName());
        Node::onExit();
    }
    void update(float) override { ++updates; }
    // Takes the frame time as a float so that it can be scheduled through a selector, apart from
    // the per-frame update.
    void tick(float) { ++ticks; }
    // Borrowed, not owned: the vector must outlive each onEnter and onExit of the node, and
    // create() must have set it before the first of them.
    Journal* journal = nullptr;
    int updates = 0;
    int ticks = 0;
};

class NodeTest : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        // The engine has to be set up before a scene can run. runWithScene enters the scene
        // without waiting for a frame, which lets the tests check enter events directly after
        // addChild.
        EngineFixture::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    static std::vector<std::string> names(Node* parent) {
        std::vector<std::string> out;
        // getChildren hands out the list already sorted by z, so the names come out in drawing
        // order even right after a z change.
        for (Node* child : parent->getChildren()) out.push_back(child->getName());
        return out;
    }
    Scene* scene = nullptr;
    Journal journal;
};

TEST_F(NodeTest, ChildrenAreInDrawingOrder) {
    RefPtr<Node> parent(Node::create());
    const std::pair<const char*, int> added[] = {{"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}, {"f", 0}};
    for (const auto& entry : added) parent->addChild(Node::create(), entry.second, entry.first);
    // Equal z keeps the order of arrival: b and e at -1, then a, d and f at 0, then c at 2.
    EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"b", "e", "a", "d", "f", "c"}));

    parent->getChildByName("a")->setLocalZOrder(0);  // unchanged z keeps its place
    parent->getChildByName("d")->setLocalZOrder(-1);  // joins the end of the -1 group
    EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"b", "e", "d", "a", "f", "c"}));
}

TEST_F(NodeTest, LookupsFollowRenamingAndStayAmongDirectChildren) {
    RefPtr<Node> root(Node::create());
    Node* panel = Node::create();
    root->addChild(panel, 0, "redPlayer");
    Node* deep = Node::create();
    // The integer third argument is a tag, while the string one used for the panel is a name. The
    // node gets its name afterwards, when it already has a parent.
    panel->addChild(deep, 0, 7);
    deep->setName("dice");

    EXPECT_EQ(root->getChildByName("redPlayer"), panel);
    EXPECT_EQ(root->getChildByName("dice"), nullptr) << "direct children only";
    EXPECT_EQ(panel->getChildByTag(7), deep);
    EXPECT_EQ(panel->getChildByTag(8), nullptr);

    // Renaming a node that is already a child must reach the parent's lookup: the old name stops
    // matching and the new one works without adding the child again.
    panel->setName("yellowPlayer");
    EXPECT_EQ(root->getChildByName("redPlayer"), nullptr);
    EXPECT_EQ(root->getChildByName("yellowPlayer"), panel);
    EXPECT_EQ(root->getChildByName(""), nullptr);
    EXPECT_EQ(deep->getParent(), panel);
}

TEST_F(NodeTest, BadAdditionsAreRefused) {
    RefPtr<Node> a(Node::create());
    Node* b = Node::create();
    Node* c = Node::create();
    // Builds the chain a, b, c. The four additions that follow are each refused and must leave
    // this chain as it is.
    a->addChild(b);
    b->addChild(c);
    a->addChild(nullptr);
    a->addChild(a.get());
    c->addChild(a.get());        // would make a cycle
    scene->addChild(b, 0, "b");  // already has a parent
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(b->getParent(), a.get());
    // A refused addition must not apply the name or a parent link halfway: b still belongs to a,
    // and the scene knows nothing of it.
    EXPECT_EQ(scene->getChildByName("b"), nullptr);
    // The chain hangs under no scene, so the search up through the parents ends without one.
    EXPECT_EQ(a->getScene(), nullptr);
    scene->addChild(Node::create(), 0, "inScene");
    EXPECT_EQ(scene->getChildByName("inScene")->getScene(), scene);
}

TEST_F(NodeTest, EnterAndExitFollowTheTreeAndPauseSchedules) {
    JournalNode* parent = JournalNode::create(&journal, "parent");
    JournalNode* kid = JournalNode::create(&journal, "kid");
    RefPtr<Node> hold(parent);  // frames drain the pool
    parent->addChild(kid);
    kid->scheduleUpdate();
    // The interval equals the frame time used below, so each running frame gives exactly one tick
    // and one update, and both counters can be compared with the frame count.
    kid->schedule(ENGINE_SCHEDULE_SELECTOR(JournalNode::tick), 0.5f);
    runFrames(3, 0.5f);
    EXPECT_EQ(kid->updates, 0) << "not running yet";

    // Entering the running scene starts the schedules that were set up while the node was off
    // stage. The three earlier frames are not made up for.
    scene->addChild(parent);
    EXPECT_EQ(journal, (Journal{"enter parent", "enter kid"}));
    runFrames(2, 0.5f);
    EXPECT_EQ(kid->updates, 2);
    EXPECT_EQ(kid->ticks, 2);

    journal.clear();
    // Without clean-up the schedules are only paused. The RefPtr keeps the parent, and through it
    // the kid, alive while no scene holds them.
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(journal, (Journal{"exit parent", "exit kid"}));
    EXPECT_FALSE(kid->isRunning());
    runFrames(2, 0.5f);
    EXPECT_EQ(kid->updates, 2) << "paused off stage";

    // Re-parented while held: the schedules come back.
    Node* holder = Node::create();
    scene->addChild(holder);
    holder->addChild(parent);
    runFrames(1, 0.5f);
    // One more frame gives 2 + 1 = 3 for both counters; the two frames spent off stage leave no
    // trace.
    EXPECT_EQ(kid->updates, 3);
    EXPECT_EQ(kid->ticks, 3);

    // With clean-up they are gone for good.
    parent->removeFromParent();
    // The removal just before used the default clean-up, which drops the schedules of the whole
    // subtree, so entering again has nothing to resume and the count stays at 3.
    holder->addChild(parent);
    runFrames(2, 0.5f);
    EXPECT_EQ(kid->updates, 3);
    EXPECT_FALSE(kid->isScheduled(ENGINE_SCHEDULE_SELECTOR(JournalNode::tick)));
}

TEST_F(NodeTest, AParentlessNodeEnteredByHandRunsItsSchedules) {
    RefPtr<JournalNode> controller(JournalNode::create(&journal, "controller"));
    int once = 0;
    // The delay of 10 s matches the 300 frames of 1/30 s run below, so the callback falls due at
    // the end of the run. It captures a local counter, which must outlive the schedule.
    controller->scheduleOnce([&](float) { ++once; }, 10.f, "unlockInitial");
    controller->scheduleUpdate();
    // With no parent to pass the event on, the caller has to enter the node itself, and balances
    // that with onExit at the end.
    controller->onEnter();
    runFrames(30 * 10, 1.f / 30.f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(controller->updates, 300);
    // A one-shot schedule removes itself after firing, so its key is free again.
    EXPECT_FALSE(controller->isScheduled("unlockInitial"));
    controller->onExit();
}

TEST_F(NodeTest, ANodeMayRemoveItselfInsideItsOwnCallback) {
    // The parent holds the only reference: removal frees the node mid-callback (ASan watches).
    struct Leaver : Node {
        void update(float) override { removeFromParent(); }
    };
    // Made with new so that the pool holds no reference: the count goes from 1 to 2 with addChild
    // and back to 1 with release. The parent's reference is then the last one.
    auto* leaver = new Leaver;
    leaver->init();
    scene->addChild(leaver);
    leaver->release();
    leaver->scheduleUpdate();
    int later = 0;
    // Due in each frame, but the update of the same frame comes first and removes the node, so
    // this timer must be dropped before it can fire.
    leaver->schedule([&](float) { ++later; }, "later");
    runFrames(3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(later, 0) << "its timer went with it";
}

TEST_F(NodeTest, ConversionsWithAnchorScaleAndRotation) {
    struct Case {
        const char* name;
        Vec2 position;
        Vec2 anchor;
        Size size;
        float scaleX, scaleY;
        float rotation;
        bool ignoreAnchor;
        Vec2 local;
        Vec2 world;
    };
    // The order is scale, turn, then offset, taken about the anchor. In the last row (1, 0) scales
    // to (2, 0), turns counterclockwise to (0, 2) and moves to (30, 42). With the anchor ignored
    // for position the turn still pivots on it: (0, 0) lies (-50, -25) from the anchor at (50,
    // 25), turns to (-25, 50) and ends at (25, 75).
    const Case cases[] = {
        {"plain offset", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {5, 5}, {15, 25}},
        {"anchor at the middle", {100, 100}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, false, {0, 0}, {50, 75}},
        {"scale about the anchor", {100, 100}, {0.5f, 0.5f}, {100, 50}, 2, 3, 0, false, {0, 0}, {0, 25}},
        {"clockwise quarter turn", {100, 100}, {0.5f, 0.5f}, {100, 50}, 1, 1, 90, false, {100, 25}, {100, 50}},
        {"half turn", {0, 0}, {0, 0}, {10, 10}, 1, 1, 180, false, {10, 0}, {-10, 0}},
        {"ignore anchor for position", {10, 10}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, true, {0, 0}, {10, 10}},
        {"ignore anchor, turn about it", {0, 0}, {0.5f, 0.5f}, {100, 50}, 1, 1, 90, true, {0, 0}, {25, 75}},
        {"scale, turn and offset", {30, 40}, {0, 0}, {10, 10}, 2, 2, -90, false, {1, 0}, {30, 42}},
    };
    for (const Case& c : cases) {
        // Without a parent the node's own transform is the whole path to world space, so each row
        // tests one transform alone.
        RefPtr<Node> node(Node::create());
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        EXPECT_TRUE(node->convertToWorldSpace(c.local).fuzzyEquals(c.world, 1e-3f)) << c.name;
        EXPECT_TRUE(node->convertToNodeSpace(c.world).fuzzyEquals(c.local, 1e-3f)) << c.name;
        // The AR variants measure from the anchor instead of the lower left corner. In the quarter
        // turn row (100, 25) less the anchor (50, 25) is (50, 0), and it must reach the same world
        // point.
        const Vec2 fromAnchor = c.local - node->getAnchorPointInPoints();
        EXPECT_TRUE(node->convertToWorldSpaceAR(fromAnchor).fuzzyEquals(c.world, 1e-3f)) << c.name;
        EXPECT_TRUE(node->convertToNodeSpaceAR(c.world).fuzzyEquals(fromAnchor, 1e-3f)) << c.name;
    }
}

TEST_F(NodeTest, WorldSpaceGoesThroughEveryParent) {
    Node* board = Node::create();
    board->setContentSize(Size(200, 200));
    board->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    board->setPosition(150, 225);
    board->setRotation(90);
    scene->addChild(board);
    Node* token = Node::create();
    token->setContentSize(Size(10, 10));
    token->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    token->setPosition(150, 100);  // right of the board's centre
    token->setScale(2);
    board->addChild(token);

    // The board turns clockwise: the right of its centre goes below it.
    const Vec2 world = token->convertToWorldSpaceAR(Vec2::ZERO);
    // The token is (50, 0) from the board's centre at (100, 100). The clockwise turn makes that
    // (0, -50), and the board's position gives (150, 225 - 50) = (150, 175).
    EXPECT_TRUE(world.fuzzyEquals(Vec2(150, 175), 1e-3f)) << world.x << "," << world.y;
    // Back in the token's own space the point is its anchor, half of 10 x 10, because its scale of
    // 2 is undone as well.
    EXPECT_TRUE(token->convertToNodeSpace(world).fuzzyEquals(Vec2(5, 5), 1e-3f));
    // The box is in the parent's space, so the board's turn does not show: 10 x 2 = 20 wide,
    // centred on (150, 100), which starts it at (140, 90).
    const Rect box = token->getBoundingBox();
    EXPECT_TRUE(box.origin.fuzzyEquals(Vec2(140, 90), 1e-3f));
    EXPECT_NEAR(box.size.width, 20, 1e-3);

    // A zero scale leaves a transform with no inverse, where a plain division by the determinant
    // would give infinities or NaN. No particular point is expected, just usable numbers.
    board->setScaleY(0);  // collapsed: still finite numbers
    const Vec2 back = token->convertToNodeSpace(Vec2(10, 10));
    EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y));
}

TEST_F(NodeTest, OpacityAndColourCascade) {
    RefPtr<Node> panel(Node::create());
    Node* label = Node::create();
    Node* icon = Node::create();
    panel->addChild(label);
    label->addChild(icon);
    label->setOpacity(128);
    panel->setOpacity(102);  // 40 %
    EXPECT_EQ(label->getDisplayedOpacity(), 128) << "no cascade yet";

    panel->setCascadeOpacityEnabled(true);
    EXPECT_EQ(panel->getDisplayedOpacity(), 102);
    EXPECT_EQ(label->getOpacity(), 128);
    // Displayed opacity is the node's own times the parent's over 255: 128 x 102 / 255 = 51.2, cut
    // to 51. The node's own value stays 128, so the result can be worked out again later.
    EXPECT_EQ(label->getDisplayedOpacity(), 51);
    EXPECT_EQ(icon->getDisplayedOpacity(), 255) << "the label does not cascade";
    label->setCascadeOpacityEnabled(true);
    EXPECT_EQ(icon->getDisplayedOpacity(), 51);
    panel->setOpacity(255);
    // Raising the panel again restores the label's 128 for the icon, which shows that the products
    // are not written back into the nodes' own values.
    EXPECT_EQ(icon->getDisplayedOpacity(), 128);

    panel->setCascadeColorEnabled(true);
    panel->setColor(Color3B(166, 166, 166));
    label->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(label->getColor(), Color3B(255, 0, 128));
    // Each channel multiplies like opacity: 255 x 166 / 255 = 166, 0 stays 0, and 128 x 166 / 255
    // = 83.3 becomes 83.
    EXPECT_EQ(label->getDisplayedColor(), Color3B(166, 0, 83));
    Node* joined = Node::create();
    panel->addChild(joined);
    EXPECT_EQ(joined->getDisplayedColor(), Color3B(166, 166, 166)) << "a new child takes the tint";
    // Removal drops the parent's reference, so the test keeps its own to read the node afterwards.
    RefPtr<Node> hold(joined);
    joined->removeFromParent();
    EXPECT_EQ(joined->getDisplayedColor(), Color3B::WHITE) << "and loses it when it leaves";
    // Switching the cascade off must update the children at once, giving the label back its own
    // colour.
    panel->setCascadeColorEnabled(false);
    EXPECT_EQ(label->getDisplayedColor(), Color3B(255, 0, 128));
}

// Stands in for the action manager, recording the node hooks.
class HookRecorder : public ActionRunner {
public:
    void update(float) override {}
    void pauseTarget(Node* n) override { calls.push_back("pause " + n->getName()); }
    void resumeTarget(Node* n) override { calls.push_back("resume " + n->getName()); }
    void removeAllActionsFromTarget(Node* n) override { calls.push_back("stop " + n->getName()); }
    void removeAllActions() override {}
    // Hook calls in order of arrival, each with the node's name, so a node has to be named before
    // it enters.
    std::vector<std::string> calls;
};

TEST_F(NodeTest, ActionsFollowTheNodeLifeCycle) {
    auto* recorder = new HookRecorder;
    Director::getInstance()->setActionRunner(recorder);
    // The director keeps its own reference to the runner, which is why the recorder can still be
    // read after this release.
    recorder->release();
    Node* node = Node::create();
    node->setName("n");
    scene->addChild(node);
    node->removeFromParent();
    // Entering the running scene resumes the node. Removal pauses it on exit first and then stops
    // its actions as part of the clean-up.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"resume n", "pause n", "stop n"}));
    // The director is shared between tests, so the recorder must not stay installed. Its calls are
    // read before this line because dropping the runner can free it.
    Director::getInstance()->setActionRunner(nullptr);
}

}  // namespace
