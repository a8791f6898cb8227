/*
 * Drives the settings popup through the shared popup controller and checks what its controls
 * change: the sound, chat and vibration switches, the social button, the name row, the outgoing
 * links and the logout. The fixture helpers look up the top popup on every call, so a test has to
 * open it first and may then read nodes by path or tap them. State lives in the shared user, store
 * and scene controllers, which the tests also change between two openings to see what the popup
 * reads again. Logout is the one control whose effect is split: the identity goes within the tap,
 * the restart follows on the next frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupKindsFixture.h"
#include "Core/Constants.h"
#include "Match/PageExtra.h"
#include "Popups/EditUsernamePopup.h"
#include "Popups/SettingsPopup.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "Shell/StateMachineController.h"

namespace popup_test {
namespace {

using engine::ui::CheckBox;
using engine::ui::Text;
using engine::ui::Widget;

class Settings : public PopupKindsFixture {
protected:
    // The wait runs the opening for 0.3 s before anything is tapped or read.
    SettingsPopup* open(bool showChangeName = true) {
        popups()->openSettingsPopup(showChangeName);
        wait(0.3f);
        return top<SettingsPopup>();
    }
    SettingsPopup* shownPopup() { return top<SettingsPopup>(); }
    CheckBox* box(const std::string& path) { return at<CheckBox>(shownPopup(), path); }
    bool shown(const std::string& path) { return engine::isNodeShown(at(shownPopup(), path)); }
    std::string text(const std::string& path) {
        Text* node = at<Text>(shownPopup(), path);
        return node ? node->getString() : "<none>";
    }
    void close() {
        popups()->closePopup(true);
        wait(0.2f);
    }
};

TEST_F(Settings, SwitchesStoreAtOnceAndTheChatBoxMeansChatOff) {
    UserController* settings = UserController::sharedController();
    open();
    ASSERT_NE(shownPopup(), nullptr);
    EXPECT_TRUE(box("soundToggle/soundChange")->isSelected());
    EXPECT_FALSE(box("chatToggle/chatChange")->isSelected());
    EXPECT_TRUE(box("vibrationToggle/vibrationChange")->isSelected());

    // Each row names the box to tap and the state of all three switches after that tap.
    struct Step {
        const char* box;
        bool sound;
        bool chat;
        bool vibration;
    };
    // The rows build on each other, starting from all three on. The first three taps turn chat,
    // sound and vibration off one by one, the next three turn them on again in the same order, so
    // each row differs from the one before in one switch.
    const std::vector<Step> steps = {
        {"chatToggle/chatChange", true, false, true},  // ticked: chat off
        {"soundToggle/soundChange", false, false, true}, {"vibrationToggle/vibrationChange", false, false, false},
        {"chatToggle/chatChange", false, true, false},  // unticked: on again
        {"soundToggle/soundChange", true, true, false},  {"vibrationToggle/vibrationChange", true, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.box);
        ASSERT_TRUE(tapIn(shownPopup(), s.box));
        EXPECT_EQ(settings->isSoundOn(), s.sound);
        EXPECT_EQ(settings->isChatOn(), s.chat);
        EXPECT_EQ(settings->isVibrationOn(), s.vibration);
        // The store keeps the opposite of the switch: chat on is stored as chat disabled = false.
        EXPECT_EQ(store()->getChatDisabled(), !s.chat);
    }

    // Ticked again and reopened: the stored flag shows.
    ASSERT_TRUE(tapIn(shownPopup(), "chatToggle/chatChange"));
    close();
    open();
    EXPECT_TRUE(box("chatToggle/chatChange")->isSelected());
}

TEST_F(Settings, ChatIsReadAtEveryOpeningSoundAndVibrationAtSetUpOnly) {
    // This first opening sets the popup up while all switches are on; the later one reuses what
    // was set up here.
    open();
    close();
    // Switched elsewhere (in a match) while the popup was closed.
    UserController::sharedController()->toggleChat(false);
    UserController::sharedController()->toggleSound(false);
    UserController::sharedController()->toggleVibration(false);
    open();
    EXPECT_TRUE(box("chatToggle/chatChange")->isSelected());
    // The sound and vibration boxes still show their set-up state in spite of the two calls above,
    // while the chat box has followed its switch.
    EXPECT_TRUE(box("soundToggle/soundChange")->isSelected());
    EXPECT_TRUE(box("vibrationToggle/vibrationChange")->isSelected());
}

TEST_F(Settings, TheSocialButtonFollowsThePageAndTheLogin) {
    // A null label marks the cases in which the button is hidden.
    struct Case {
        const char* page;
        bool connected;
        bool shown;
        const char* label;
    };
    const std::vector<Case> cases = {
        {PageNames::PAGE_LOBBY, false, true, "Connect"}, {PageNames::PAGE_LOBBY, true, true, "LOGOUT"},
        {PageNames::PAGE_BOARD, true, false, nullptr},   {PageNames::PAGE_BOARD, false, false, nullptr},
        // A Snakes-and-Ladders match is a match too: no logout in the middle of it.
        {PageNames::PAGE_SAANP_SEEDHI, true, false, nullptr}, {PageNames::PAGE_SAANP_SEEDHI, false, false, nullptr},
        {PageNames::PAGE_LOBBY, false, true, "Connect"},  // back in the lobby it shows again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + (c.connected ? " connected" : " guest"));
        // Page and login are both put in place before the popup opens, because the button is
        // worked out from them for that opening.
        SceneController::sharedController()->moveToScene(c.page, PageExtra(), false);
        store()->markConnected(c.connected);
        open();
        Widget* social = at<Widget>(shownPopup(), "fbButton");
        ASSERT_NE(social, nullptr);
        // Visibility, touch and tint go together: a hidden button is also disabled and grey, and
        // all three have to come back for the last lobby case.
        EXPECT_EQ(social->isVisible(), c.shown);
        EXPECT_EQ(social->isEnabled(), c.shown);
        EXPECT_EQ(social->getColor(), c.shown ? engine::Color3B::WHITE : engine::Color3B::GRAY);
        if (c.label) {
            EXPECT_EQ(text("fbButton/name"), c.label);
        } else {
            // Hidden: a tap reaches nothing, so no logout and no restart.
            EXPECT_FALSE(tapIn(shownPopup(), "fbButton"));
            // A logout restarts one frame after its tap, so two frames give a wrongly accepted tap
            // the time to show as a changed login or a closed popup.
            runFrames(2);
            EXPECT_EQ(store()->isGameCentreEnabled(), c.connected);
            EXPECT_EQ(popups()->getOpenCount(), 1);
        }
        close();
    }
}

TEST_F(Settings, TheNameRowShowsTheAliasOnlyWhenAskedFor) {
    user()->deserialize({{"name", engine::Value("Meera")}});
    // Without the name row its edit button must be out of reach as well, although the same button
    // works in the second opening.
    open(false);
    EXPECT_FALSE(shown("changeNameNode"));
    EXPECT_FALSE(tapIn(shownPopup(), "changeNameNode/editNameBtn"));
    close();
    open(true);
    EXPECT_TRUE(shown("changeNameNode"));
    EXPECT_EQ(text("changeNameNode/username"), "Meera");
    ASSERT_TRUE(tapIn(shownPopup(), "changeNameNode/editNameBtn"));
    // The edit popup opens on top of the settings, which stay open below as level 1.
    ASSERT_EQ(popups()->getOpenCount(), 2);
    EXPECT_NE(top<EditUsernamePopup>(), nullptr);
    // The dim belongs to the level: overlay 2 is the one under the edit popup.
    EXPECT_EQ(popups()->getOverlay(2)->getColorLayer()->getOpacity(), 190);
}

TEST_F(Settings, RateOpensTheStorePageAndLikeTheSocialPage) {
    // The package id ends up inside the market link, while the page address is opened exactly as
    // it is set here.
    PopupSettings::setStorePackageId("org.example.ludo");
    ProfileSettings::setFacebookPageUrl("https://social.example.org/ludo");
    open();
    ASSERT_TRUE(tapIn(shownPopup(), "rateusBtn"));
    ASSERT_TRUE(tapIn(shownPopup(), "likeusBtn"));
    // The addresses are compared in the order of the taps, rate first.
    EXPECT_EQ(app->getOpenedURLs(),
              (std::vector<std::string>{"market://details?id=org.example.ludo", "https://social.example.org/ludo"}));
    // The whole counted text is compared, so this also shows that the like button adds no line of
    // its own.
    EXPECT_EQ(counted(), "activity,1,rateusbtn,settings,,,\n");
    // The store page is no popup.
    EXPECT_EQ(popups()->getOpenCount(), 1);
}

TEST_F(Settings, LogoutClearsTheIdentityAndRestartsOnALaterPass) {
    StateMachineController::sharedController()->initializeStateMachines();  // a restart needs a running flow
    store()->markConnected(true);
    store()->setSnid(1);
    store()->setSnuid("778899");
    store()->setName("Asha");
    open();
    // The label proves that the button is in its logout form; as "Connect" the same tap would test
    // something else.
    ASSERT_EQ(text("fbButton/name"), "LOGOUT");
    ASSERT_TRUE(tapIn(shownPopup(), "fbButton"));
    EXPECT_FALSE(store()->isGameCentreEnabled());
    EXPECT_EQ(store()->getSnuid(), "");
    // Not inside the tap: the popup is still there.
    engine::RefPtr<engine::Layer> base(popups()->getBaseLayer());
    EXPECT_EQ(popups()->getOpenCount(), 1);
    // The reference held in base keeps the layer alive through the restart, so its parent can
    // still be read after the popup stack has let it go.
    EXPECT_EQ(base->getParent(), scene);
    runFrames(1);
    // The restart reset the popup stack: its base layer left the scene with the popup.
    EXPECT_EQ(base->getParent(), nullptr);
    EXPECT_EQ(popups()->getOpenCount(), 0);
    // Drops the flow started above so that it does not run on into the next test.
    StateMachineController::reset();
}

TEST_F(Settings, TheCloseButtonClosesEveryLevel) {
    // With a box underneath there are two levels, so a count of 0 at the end shows that more than
    // the top popup was closed.
    openBox("below");
    open();
    ASSERT_TRUE(tapIn(shownPopup(), Buttons::CLOSE_POPUP_BTN));
    EXPECT_EQ(popups()->getOpenCount(), 0);
}

}  // namespace
}  // namespace popup_test
