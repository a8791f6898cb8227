/*
 * Drives the connection through recorded transports and checks which message box the player gets
 * and what happens to reconnecting. The fixture installs a protocol factory whose transports it
 * keeps, so a test can play the server by delivering open, message and close events by hand. Boxes
 * are read back from the real popup stack by node name and tapped through the input injector. The
 * factory must be in place before the first use of NetworkController, which asks it for a
 * transport.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Network/NetworkController.h"
#include "Popups/GenericPopup.h"
#include "Popups/PopupController.h"
#include "Shell/StateMachineController.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/ui/Text.h"
#include "support/RecordingProtocol.h"
#include "support/UiFixture.h"

using namespace engine;

using engine::InputInjector;
using test_support::RecordingProtocol;

namespace {

// The connection's message boxes, on the real popup stack in a running scene; the connection runs
// on recording transports.
class ConnectionMessageBoxTest : public ludo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ViewUtils::reset();
        PopupController::reset();
        scene->addChild(PopupController::sharedController()->getBaseLayer(), 99);
        // The controller receives a raw pointer while made holds a counted reference, so a test
        // can still use a transport after the controller has dropped it. The size of made
        // therefore also tells how many connections were attempted.
        NetworkController::setProtocolFactory([this](ProtocolType) -> NetworkProtocol* {
            RecordingProtocol* transport = RecordingProtocol::create();
            made.emplace_back(transport);
            return transport;
        });
        // Counts reconnections by their published event. The callback captures the fixture, so
        // TearDown has to remove the listener before the fixture is gone.
        PWEventListener* listener = PWEventListener::create(
            Events::EVENT_ROUTER_RECONNECT, [this](Value) { ++reconnects; }, this, false);
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    // The controllers go while the scene and engine fixture still stand. Clearing the factory
    // matters as well: its lambda captures this fixture and would otherwise be called by a later
    // test's connection.
    void TearDown() override {
        StateMachineController::reset();
        NetworkController::reset();
        NetworkController::setProtocolFactory(nullptr);
        PopupController::reset();
        ViewUtils::reset();
        PWEventListener::removeAllListener();
        PWEventPublisher::reset();
        made.clear();
        UiFixture::TearDown();
    }

    // Popups are numbered from one, so the open count is also the index of the top one: with one
    // box open this asks for popup 1. A popup of another class gives null through the cast.
    static GenericPopup* topBox() {
        PopupController* popups = PopupController::sharedController();
        return dynamic_cast<GenericPopup*>(popups->getPopup(popups->getOpenCount()));
    }
    static std::string text(const char* name) {
        GenericPopup* box = topBox();
        if (!box || box->getChildrenCount() == 0) return "<none>";
        auto* node = dynamic_cast<engine::ui::Text*>(box->getChildren().front()->getChildByName(name));
        return node ? node->getString() : "<none>";
    }
    // False means hidden or absent alike. The tests therefore check the left button as shown
    // first, which proves that the box was found before the right one is expected to be missing.
    static bool shown(const char* name) {
        GenericPopup* box = topBox();
        if (!box || box->getChildrenCount() == 0) return false;
        engine::Node* node = box->getChildren().front()->getChildByName(name);
        return node && node->isVisible();
    }

    std::vector<engine::RefPtr<RecordingProtocol>> made;
    int reconnects = 0;
};

TEST_F(ConnectionMessageBoxTest, RefusalShowsAStubbornReloadBoxAndEndsReconnecting) {
    StateMachineController::sharedController()->initializeStateMachines();  // a restart needs a running flow
    NetworkController* network = NetworkController::sharedController();
    ASSERT_EQ(made.size(), 1u);
    made[0]->deliverOpen();
    made[0]->deliverMessage(R"({"RH": "cr", "PU": "", "PY": "{}"})");
    PopupController* popups = PopupController::sharedController();
    ASSERT_EQ(popups->getOpenCount(), 1);
    EXPECT_TRUE(popups->isTopPopupStubborn());
    EXPECT_EQ(text("popupHeader"), "Multiple Connection");
    EXPECT_EQ(text("normalContent"), "Your connection is closed because you logged in from another device.");
    EXPECT_TRUE(shown(Buttons::GP_LEFT_BTN));
    EXPECT_FALSE(shown(Buttons::GP_RIGHT_BTN));

    // A close normally leads to a reconnection. After a refusal it must not, so the simulated time
    // that follows may bring neither a second transport nor a reconnect event.
    made[0]->deliverClose();
    runFrames(300, 0.1f);  // 30 s
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(reconnects, 0);
    EXPECT_TRUE(network->isConnectionRefused());

    // "Reload" closes the box; the restart itself waits for the next frame.
    EXPECT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(popups->getOpenCount(), 0);
    // Asks through exists() because sharedController() could create the controller again and hide
    // its destruction. After the next frame the local network pointer dangles and must not be
    // used.
    EXPECT_TRUE(Singleton<NetworkController>::exists());
    runFrames(1);
    EXPECT_FALSE(Singleton<NetworkController>::exists());  // the soft restart destroyed it
}

TEST_F(ConnectionMessageBoxTest, WithoutANetworkEveryPopupClosesAndOneOkBoxOpens) {
    // No host here, so the device reports no network.
    PopupController* popups = PopupController::sharedController();
    // This box has two buttons and is not stubborn, so it differs from the one expected later. The
    // count staying at 1 after showDisconnected() then shows a replacement, not a second box on
    // top.
    popups->openGenericPopup("Earlier", "an earlier box", "A", "B", [] {}, [] {}, false);
    runFrames(10);
    ASSERT_EQ(popups->getOpenCount(), 1);
    EXPECT_TRUE(NetworkController::sharedController()->showDisconnected());
    ASSERT_EQ(popups->getOpenCount(), 1);
    EXPECT_TRUE(popups->isTopPopupStubborn());
    EXPECT_EQ(text("popupHeader"), "No Internet Connection");
    EXPECT_EQ(text("normalContent"),
              "No Internet Connection. Make sure Wi-Fi or cellular data is turned on, then try again.");
    EXPECT_TRUE(shown(Buttons::GP_LEFT_BTN));
    EXPECT_FALSE(shown(Buttons::GP_RIGHT_BTN));
    runFrames(10);
    EXPECT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(popups->getOpenCount(), 0);
}

}  // namespace
