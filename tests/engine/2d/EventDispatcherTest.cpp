/*
 * Checks in which order an event reaches its listeners and what keeps it from them. Listeners
 * built by the helpers append their names to calls, so a test registers some, sends events and
 * compares that log with the expected order. Fixed priorities below zero come first, then
 * listeners tied to nodes from the topmost drawn downwards, then fixed priorities above zero. Node
 * listeners count while their node is in the running scene, and new touches need it visible as
 * well. Other tests change registrations during a dispatch and count references to show who holds
 * a listener.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

class EventDispatcherTest : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }

    Node* child(Node* parent, const std::string& name, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z, name);
        return node;
    }

    // Sets the release callback and no press callback, so it answers to pressBack, which sends a
    // release. The lambda keeps its own copy of name but points back at the fixture.
    EventListenerKeyboard* keyListener(const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [this, name](EventKeyboard::KeyCode, Event*) { calls.push_back(name); };
        return l;
    }

    EventListenerCustom* customListener(const std::string& event, const std::string& name) {
        return EventListenerCustom::create(event, [this, name](EventCustom*) { calls.push_back(name); });
    }

    // A touch listener that records its calls, claims when told to and may swallow.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claims, bool swallows) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            calls.push_back(name + " began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + " ended"); };
        return l;
    }

    // Sends one Touch object through began, moved and ended, because the claim made at the start
    // decides who gets the later two.
    void tap(int id = 1) {
        RefPtr<Touch> touch(Touch::create());
        touch->setTouchInfo(id, 10, 10);
        dispatcher->dispatchTouches(EventTouch::EventCode::BEGAN, {touch.get()});
        dispatcher->dispatchTouches(EventTouch::EventCode::MOVED, {touch.get()});
        dispatcher->dispatchTouches(EventTouch::EventCode::ENDED, {touch.get()});
    }

    void pressBack() { dispatcher->dispatchKeyEvent(EventKeyboard::KeyCode::KEY_BACK, false); }

    // Fetched while the fixture is constructed, before SetUp runs, so it relies on the Director
    // keeping the same dispatcher through SetUp.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    Scene* scene = nullptr;
    Calls calls;
};

TEST_F(EventDispatcherTest, FixedBelowZeroThenTopmostNodeFirstThenFixedAboveZero) {
    // Drawing order: scene, a, c, b1 (z -1 under b), b, b2; g is drawn on top by global z.
    Node* a = child(scene, "a");
    Node* b = child(scene, "b", 1);
    Node* c = child(scene, "c");
    Node* b1 = child(b, "b1", -1);
    Node* b2 = child(b, "b2");
    // By its local z of -5 alone g would be drawn behind its siblings; the global z set next
    // overrides that.
    Node* g = child(scene, "g", -5);
    g->setGlobalZOrder(1.f);
    dispatcher->addEventListenerWithFixedPriority(keyListener("fixed 3"), 3);
    dispatcher->addEventListenerWithFixedPriority(keyListener("fixed -1"), -1);
    // The cast gives the braced list a single element type, since scene is a Scene pointer and the
    // others are Node pointers.
    for (Node* n : {static_cast<Node*>(scene), a, b, c, b1, b2, g}) {
        dispatcher->addEventListenerWithSceneGraphPriority(keyListener(n == scene ? "scene" : n->getName()), n);
    }
    // Registered late on purpose: -5 must still come before -1, while equal priorities, and two
    // listeners on the same node, keep the order in which they were added.
    dispatcher->addEventListenerWithFixedPriority(keyListener("fixed -5"), -5);
    dispatcher->addEventListenerWithFixedPriority(keyListener("fixed 3 later"), 3);
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener("b second"), b);

    pressBack();
    EXPECT_EQ(calls, (Calls{"fixed -5", "fixed -1", "g", "b2", "b", "b second", "b1", "c", "a", "scene",
                            "fixed 3", "fixed 3 later"}));

    calls.clear();
    // The order has to follow the nodes after registration: c goes from behind b1 to in front of
    // b2, and a drops out although its listener was not removed by hand.
    c->setLocalZOrder(2);  // now drawn after b's subtree
    a->removeFromParent();
    pressBack();
    EXPECT_EQ(calls, (Calls{"fixed -5", "fixed -1", "g", "c", "b2", "b", "b second", "b1", "scene", "fixed 3",
                            "fixed 3 later"}))
        << "a left the scene; c moved on top";
}

TEST_F(EventDispatcherTest, SceneGraphListenersNeedTheRunningScene) {
    RefPtr<Node> loose(Node::create());
    loose->onEnter();  // running, but in no scene
    RefPtr<Scene> other(Scene::create());
    Node* inOther = child(other.get(), "inOther");
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener("loose"), loose.get());
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener("other"), inOther);
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener("here"), child(scene, "here"));
    pressBack();
    EXPECT_EQ(calls, (Calls{"here"}));
    // Pairs with the onEnter above, before the RefPtr lets the node go.
    loose->onExit();
}

TEST_F(EventDispatcherTest, TouchClaimingAndSwallowing) {
    struct Case {
        bool topClaims;
        bool topSwallows;
        Calls expected;
    };
    // Swallowing takes effect together with a claim: in the third case the top listener would
    // swallow but declines, so the bottom one gets the whole touch.
    const Case cases[] = {
        {true, true, {"top began", "top moved", "top ended"}},
        {true, false, {"top began", "bottom began", "top moved", "bottom moved", "top ended", "bottom ended"}},
        {false, true, {"top began", "bottom began", "bottom moved", "bottom ended"}},
    };
    for (const Case& c : cases) {
        // Takes the nodes' listeners along; otherwise those of the previous case would add to the
        // log.
        scene->removeAllChildren();
        calls.clear();
        Node* bottom = child(scene, "bottom");
        Node* top = child(scene, "top");
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener("bottom", true, true), bottom);
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener("top", c.topClaims, c.topSwallows), top);
        tap();
        EXPECT_EQ(calls, c.expected) << "claims " << c.topClaims << " swallows " << c.topSwallows;
    }
}

TEST_F(EventDispatcherTest, HiddenNodesTakeNoTouchesButStillHearKeys) {
    Node* panel = child(scene, "panel");
    Node* button = child(panel, "button");
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("button", true, true), button);
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener("button key"), button);
    // Hides the parent, so the button counts as hidden through its ancestor while its own flag is
    // untouched.
    panel->setVisible(false);
    tap();
    pressBack();
    EXPECT_EQ(calls, (Calls{"button key"}));

    // A touch claimed while visible still ends at its claimer after the node hides.
    calls.clear();
    panel->setVisible(true);
    // Sent by hand, because tap leaves no gap between began and ended in which to hide the panel.
    RefPtr<Touch> touch(Touch::create());
    touch->setTouchInfo(3, 0, 0);
    dispatcher->dispatchTouches(EventTouch::EventCode::BEGAN, {touch.get()});
    panel->setVisible(false);
    dispatcher->dispatchTouches(EventTouch::EventCode::ENDED, {touch.get()});
    EXPECT_EQ(calls, (Calls{"button began", "button ended"}));
}

TEST_F(EventDispatcherTest, ListenersAddedOrRemovedDuringADispatch) {
    EventListenerCustom* later = customListener("e", "later");
    EventListenerCustom* added = customListener("e", "added");
    // added stays unregistered until the dispatch, so without this reference the pool would free
    // it in the mainLoop call below.
    RefPtr<EventListener> keepAdded(added);
    // Declared before it is assigned so that the callback can capture it by reference; by the time
    // the callback runs it is set.
    EventListenerCustom* self = nullptr;
    self = EventListenerCustom::create("e", [&](EventCustom*) {
        calls.push_back("self");
        dispatcher->removeEventListener(self);
        dispatcher->removeEventListener(later);
        dispatcher->addEventListenerWithFixedPriority(added, 1);
        dispatcher->dispatchCustomEvent("other");  // nested dispatches are fine too
        calls.push_back("self still alive: " + std::to_string(self->getReferenceCount() > 0));
    });
    RefPtr<EventListener> watchLater(later);
    // watchLater and the pool make 2, so this is 1. Registered, the count is 3; once mainLoop
    // drains the pool it is 2, and after the dispatch that removes the listener it is 1 again.
    const unsigned int unregistered = later->getReferenceCount() - 1;  // less the pool's
    dispatcher->addEventListenerWithFixedPriority(self, -1);
    dispatcher->addEventListenerWithFixedPriority(later, 2);
    dispatcher->addEventListenerWithFixedPriority(customListener("other", "nested"), 1);
    EXPECT_EQ(later->getReferenceCount(), unregistered + 2) << "the pool's and the dispatcher's";
    Director::getInstance()->mainLoop(0.f);  // now only the dispatcher holds "self"

    // The callback removes its own listener, whose last owner is the dispatcher, and goes on using
    // it, so the dispatcher must hold it until the callback returns.
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (Calls{"self", "nested", "self still alive: 1"})) << "removed at once, added not yet";
    EXPECT_EQ(later->getReferenceCount(), unregistered) << "released when the dispatch ended";

    calls.clear();
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (Calls{"added"}));
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheDispatch) {
    auto* stopper = EventListenerCustom::create("e", [&](EventCustom* e) {
        calls.push_back("stopper");
        // Stops what follows in the order, not what has already run: -2 lies before the stopper at
        // 1, and 2 lies behind it.
        e->stopPropagation();
    });
    dispatcher->addEventListenerWithFixedPriority(customListener("e", "before"), -2);
    dispatcher->addEventListenerWithFixedPriority(stopper, 1);
    dispatcher->addEventListenerWithFixedPriority(customListener("e", "after"), 2);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (Calls{"before", "stopper"}));
}

TEST_F(EventDispatcherTest, RemoveAndPauseForATarget) {
    Node* page = child(scene, "page");
    Node* button = child(page, "button");
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener("page key"), page);
    dispatcher->addEventListenerWithSceneGraphPriority(customListener("e", "page custom"), page);
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener("button"), button);
    dispatcher->addEventListenerWithFixedPriority(keyListener("fixed"), 1);

    // The true includes the children. The resume below goes without it and leaves button paused,
    // which is why button gets a call of its own later.
    dispatcher->pauseEventListenersForTarget(page, true);
    pressBack();
    EXPECT_EQ(calls, (Calls{"fixed"}));
    calls.clear();
    dispatcher->resumeEventListenersForTarget(page);
    pressBack();
    EXPECT_EQ(calls, (Calls{"page key", "fixed"})) << "only the page itself resumed";

    calls.clear();
    // button is resumed before the listeners of page are removed, so its entry in the log shows
    // that the removal leaves the child alone.
    dispatcher->resumeEventListenersForTarget(button);
    dispatcher->removeEventListenersForTarget(page);
    pressBack();
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (Calls{"button", "fixed"}));

    calls.clear();
    dispatcher->removeAllEventListeners();
    pressBack();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerKeyboard::LISTENER_ID));
}

TEST_F(EventDispatcherTest, CustomEventsCarryTheirData) {
    std::vector<void*> seen;
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("e", [&](EventCustom* e) { seen.push_back(e->getUserData()); }), 1);
    dispatcher->addEventListenerWithFixedPriority(customListener("unrelated", "unrelated"), 1);
    int payload = 5;
    // The pointer itself is handed on, not a copy of the value behind it. The next dispatch gives
    // no data, so its listener sees nullptr.
    dispatcher->dispatchCustomEvent("e", &payload);
    dispatcher->dispatchCustomEvent("e");
    dispatcher->dispatchCustomEvent("nobody listens");
    EXPECT_EQ(seen, (std::vector<void*>{&payload, nullptr}));
    EXPECT_TRUE(calls.empty());

    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(seen.size(), 2u) << "a disabled dispatcher delivers nothing";
}

TEST_F(EventDispatcherTest, RefusedRegistrationsHoldNoReference) {
    auto* listener = customListener("e", "x");
    RefPtr<EventListener> held(listener);
    dispatcher->addEventListenerWithFixedPriority(listener, 0);
    dispatcher->addEventListenerWithSceneGraphPriority(listener, nullptr);
    EXPECT_FALSE(listener->isRegistered());
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    // Ignored because the listener is registered already: its references stay at 3, and the single
    // dispatch of "e" below calls it once, not twice.
    dispatcher->addEventListenerWithFixedPriority(listener, 2);
    EXPECT_EQ(listener->getReferenceCount(), 3u) << "ours, the pool's and one registration";

    auto* empty = EventListenerCustom::create("e", nullptr);
    dispatcher->addEventListenerWithFixedPriority(empty, 1);
    EXPECT_FALSE(empty->isRegistered());
    auto* noCallbacks = EventListenerKeyboard::create();
    dispatcher->addEventListenerWithFixedPriority(noCallbacks, 1);
    EXPECT_FALSE(noCallbacks->isRegistered());

    // A custom listener named like the key listeners never receives a key event.
    dispatcher->addEventListenerWithFixedPriority(customListener(EventListenerKeyboard::LISTENER_ID, "impostor"), 1);
    pressBack();
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (Calls{"x"}));
}

TEST_F(EventDispatcherTest, DestroyedNodesTakeTheirListenersAlong) {
    RefPtr<Node> owner(Node::create());
    scene->addChild(owner.get());
    auto* listener = keyListener("owner");
    RefPtr<EventListener> held(listener);
    dispatcher->addEventListenerWithSceneGraphPriority(listener, owner.get());
    // The scene, the RefPtr and the pool let go in turn; when the last one does, the node dies and
    // its registration ends. held keeps the listener itself alive so that isRegistered can still
    // be asked.
    owner->removeFromParent();
    owner.reset();
    Director::getInstance()->mainLoop(0.f);  // the pool lets the node go
    EXPECT_FALSE(listener->isRegistered());
    pressBack();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
