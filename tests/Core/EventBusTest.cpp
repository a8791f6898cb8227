/*
 * Checks how a named event travels from the publisher through the engine's dispatcher to listeners
 * filed under an owner's address. The fixture's helpers create, register and publish; callbacks
 * append to a shared log, and comparing that log shows both who ran and in what order. Being filed
 * under an owner and being registered with the dispatcher are separate states, and several tests
 * pull them apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

class EventBus : public ludo_test::EngineFixture {
protected:
    // Callbacks capture the fixture and write to its log, so the listeners must go before the
    // fixture does. The base teardown comes last, once listeners and publisher are dealt with.
    void TearDown() override {
        PWEventListener::removeAllListener();
        PWEventPublisher::reset();
        EngineFixture::TearDown();
    }

    // Subscribes the way every subscriber does: owner, stop flag, fixed priority 1.
    static void listen(const std::string& name, void* owner, PWEventListener::Callback callback,
                       bool stop = false) {
        PWEventListener* listener = PWEventListener::create(name, callback, owner, stop);
        // A failure here leaves only this helper; the calling test goes on with nothing
        // registered.
        ASSERT_NE(listener, nullptr);
        // All listeners made here share one priority, so registration order alone decides who runs
        // first. The stop and removal tests depend on that.
        dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    static void publish(const std::string& name, const Value& value = Value::Null) {
        PWEventPublisher::getInstance()->publishEvent(name, value);
    }

    // Only the addresses matter: they identify owners, and the integers are never read.
    int ownerA = 0;
    int ownerB = 0;
    std::vector<std::string> log;
};

TEST_F(EventBus, DeliversAtOnceToEveryListenerOfTheNameEachWithItsOwnCopy) {
    ValueMap seenBySecond;
    listen(Events::EVENT_PLAYER_DICE_RESULT, &ownerA, [&](Value v) {
        log.push_back("first");
        v.asValueMap()["number"] = 1;  // scribbles on its own copy
        v.asValueMap()["extra"] = true;
    });
    listen(Events::EVENT_PLAYER_DICE_RESULT, &ownerB, [&](Value v) {
        log.push_back("second");
        seenBySecond = v.asValueMap();
    });
    // Same owner but another event name, so this one must stay silent.
    listen(Events::EVENT_PLAYER_TIME_UP, &ownerA, [&](Value) { log.push_back("other event"); });

    const ValueMap payload{{"color", 2}, {"number", 6}};
    publish(Events::EVENT_PLAYER_DICE_RESULT, Value(payload));

    // Synchronous: both ran before publishEvent returned, in registration order.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // The number must still be 6 and "extra" absent, although the first listener wrote 1 and true
    // before the second ran.
    EXPECT_EQ(Value(seenBySecond), Value(payload));

    // Nothing is remembered: a listener added after a publication does not see it.
    log.clear();
    listen(Events::EVENT_PLAYER_DICE_RESULT, &ownerB, [&](Value) { log.push_back("late"); });
    EXPECT_TRUE(log.empty());
}

TEST_F(EventBus, StopFlagKeepsLaterListenersFromTheEvent) {
    // The stopper has to be registered first: at equal priority, a stopper added second would run
    // after the listener it is meant to block.
    listen(Events::EVENT_HIDE_TOOL_TIP, &ownerA, [&](Value) { log.push_back("stopper"); }, true);
    listen(Events::EVENT_HIDE_TOOL_TIP, &ownerB, [&](Value) { log.push_back("after"); });
    publish(Events::EVENT_HIDE_TOOL_TIP);
    EXPECT_EQ(log, (std::vector<std::string>{"stopper"}));
}

TEST_F(EventBus, HandlersMayRemoveListenersAndPublishDuringADelivery) {
    int ownerC = 0;
    // A removes itself (as a start-up state does when it hands over), then publishes; B removes
    // C, which comes later in the same delivery.
    listen("step", &ownerA, [&](Value) {
        log.push_back("A");
        // Removes the listener whose callback is running. The lines below still use its captures,
        // so the callback must outlive its own removal.
        PWEventListener::removeAllListenerForTarget(&ownerA);
        publish("nested", Value(7));
        log.push_back("A after nested");
    });
    listen("step", &ownerB, [&](Value) {
        log.push_back("B");
        PWEventListener::removeAllListenerForTarget(&ownerC);
    });
    listen("step", &ownerC, [&](Value) { log.push_back("C"); });
    listen("nested", &ownerB, [&](Value v) { log.push_back("nested " + v.asString()); });

    publish("step");
    // The nested delivery runs to its end inside A's callback, hence "nested 7" before "A after
    // nested". C is missing because B removed it before its turn.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "nested 7", "A after nested", "B"}));

    // Over the frame boundary (the pool drops its references) only B is left.
    runFrames(1);
    log.clear();
    publish("step");
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));
}

TEST_F(EventBus, RemovingAnOwnerDropsAllItsListenersAndNoOtherOwners) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* page = Node::create();
    scene->addChild(page);

    listen(Events::EVENT_USER_COIN_UPDATE, &ownerA, [&](Value) { log.push_back("A coins"); });
    listen(Events::EVENT_CHAT_TOGGLED, &ownerA, [&](Value) { log.push_back("A chat"); });
    EventListenerKeyboard* keys = PWEventListener::createKeyListener(
        [&](EventKeyboard::KeyCode code, Event*) {
            log.push_back(code == EventKeyboard::KeyCode::KEY_BACK ? "A back" : "A other key");
        },
        &ownerA);
    ASSERT_NE(keys, nullptr);
    // Scene-graph priority ties the listener to a node, which is why this test needs a running
    // scene with a page.
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, page);
    listen(Events::EVENT_USER_COIN_UPDATE, &ownerB, [&](Value) { log.push_back("B coins"); });

    // The back key fires on release only.
    dispatcher()->dispatchKeyEvent(EventKeyboard::KeyCode::KEY_BACK, true);
    EXPECT_TRUE(log.empty());
    dispatcher()->dispatchKeyEvent(EventKeyboard::KeyCode::KEY_BACK, false);
    EXPECT_EQ(log, (std::vector<std::string>{"A back"}));

    PWEventListener::removeAllListenerForTarget(&ownerA);
    PWEventListener::removeAllListenerForTarget(&ownerA);  // twice: nothing more happens
    log.clear();
    publish(Events::EVENT_USER_COIN_UPDATE);
    publish(Events::EVENT_CHAT_TOGGLED);
    dispatcher()->dispatchKeyEvent(EventKeyboard::KeyCode::KEY_BACK, false);
    // Both of A's named listeners and its key listener are silent, while B still hears the coin
    // event that A also listened to.
    EXPECT_EQ(log, (std::vector<std::string>{"B coins"}));
}

TEST_F(EventBus, FiledListenersOutliveWhatTheDispatcherLetsGo) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* page = Node::create();
    scene->addChild(page);

    // Never registered, and a key listener whose page goes away: the dispatcher holds neither.
    ASSERT_NE(PWEventListener::create("unregistered", [&](Value) {}, &ownerA, false), nullptr);
    EventListenerKeyboard* keys =
        PWEventListener::createKeyListener([&](EventKeyboard::KeyCode, Event*) { log.push_back("key"); }, &ownerA);
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, page);
    page->removeFromParent();
    runFrames(2);  // the pool and the page are gone

    // Touching the filed listeners now must be safe (the sanitizer build checks it).
    PWEventListener::removeAllListenerForTarget(&ownerA);
    dispatcher()->dispatchKeyEvent(EventKeyboard::KeyCode::KEY_BACK, false);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventBus, AfterTheSoftRestartOnlyNewListenersHearPublications) {
    listen(Events::EVENT_ROUTER_OPEN, &ownerA, [&](Value) { log.push_back("old"); });
    PWEventListener::removeAllListener();
    PWEventPublisher::reset();

    listen(Events::EVENT_ROUTER_OPEN, &ownerB, [&](Value) { log.push_back("new"); });
    publish(Events::EVENT_ROUTER_OPEN);
    EXPECT_EQ(log, (std::vector<std::string>{"new"}));
}

TEST_F(EventBus, AnEventWithoutUserDataArrivesAsNull) {
    // Starts as non-null, so the test also fails if the callback never runs.
    Value seen(1);
    listen(Events::EVENT_CONFIG_LOADED, &ownerA, [&](Value v) { seen = v; });
    // Goes straight to the dispatcher, because publish would pass a Value along; the listener
    // itself must turn missing data into null.
    dispatcher()->dispatchCustomEvent(Events::EVENT_CONFIG_LOADED);
    EXPECT_TRUE(seen.isNull());
}

TEST_F(EventBus, ListenerNeedsAName) {
    EXPECT_EQ(PWEventListener::create("", [](Value) {}, &ownerA, false), nullptr);
}

}  // namespace
