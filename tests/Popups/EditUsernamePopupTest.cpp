/*
 * Drives the name-editing popup through simulated taps and a simulated keyboard, and checks what
 * the player would see and what stays stored. The fixture gives the user an alias and a remaining
 * name change, and its helpers look the popup and its nodes up afresh on each call. The tests
 * cover the length rule while typing, the shift of the popup while the keyboard is attached, a
 * save without a network and the close button. Animations advance only through wait(), so
 * positions are read after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupKindsFixture.h"
#include "Core/Constants.h"
#include "Popups/EditUsernamePopup.h"
#include "Popups/GenericPopup.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

namespace popup_test {
namespace {

using engine::ui::Text;
using engine::ui::TextField;
using engine::ui::Widget;

class NameEdit : public PopupKindsFixture {
protected:
    void SetUp() override {
        // The base fixture has to be set up first, because user() is used right after it. The flag
        // nameEditLeft starts as true so that the offline test can show that a failed save does
        // not use it up.
        PopupKindsFixture::SetUp();
        user()->deserialize({{"name", engine::Value("Ravi")},
                             {"userMeta", engine::Value(engine::ValueMap{{"nameEditLeft", engine::Value(true)}})}});
    }
    EditUsernamePopup* open() {
        popups()->openEditUsernamePopup();
        wait(0.3f);
        return top<EditUsernamePopup>();
    }
    EditUsernamePopup* shownPopup() { return top<EditUsernamePopup>(); }
    TextField* field() { return at<TextField>(shownPopup(), "usernameTextField"); }
    Widget* save() { return at<Widget>(shownPopup(), "saveChangesBtn"); }
    std::string text(const char* name) {
        Text* node = at<Text>(shownPopup(), name);
        // The marker keeps a missing node apart from a node whose text is empty.
        return node ? node->getString() : "<none>";
    }
    bool errorShown() { return engine::isNodeShown(at(shownPopup(), "errorMessage")); }
    // Types into the emptied field through the keyboard.
    void type(const std::string& name) {
        // A failed ASSERT leaves only this helper and not the calling test, so callers compare the
        // field's text afterwards where it matters.
        ASSERT_TRUE(tapIn(shownPopup(), "usernameTextField"));
        ASSERT_TRUE(keyboard->isOpen());
        while (!field()->getString().empty()) keyboard->deleteBackward();
        // The loop above has emptied the field, so the result is exactly the given name and not
        // "Ravi" with the name appended.
        keyboard->insertText(name);
    }
};

TEST_F(NameEdit, OpensWithTheAliasAndNoError) {
    open();
    ASSERT_NE(shownPopup(), nullptr);
    EXPECT_EQ(field()->getString(), "Ravi");
    EXPECT_FALSE(errorShown());
    EXPECT_EQ(popups()->getOverlay(1)->getColorLayer()->getOpacity(), 190);
    EXPECT_FALSE(popups()->isTopPopupStubborn());
}

TEST_F(NameEdit, ANameMustBeLongerThanFourBytes) {
    open();
    const std::string help = "Change your name by entering the new name and saving it.";
    struct Case {
        const char* name;
        const char* typed;
        bool accepted;
    };
    // The limit counts bytes, not letters: three two-byte letters make 6 bytes and pass, while two
    // make 4 and are refused just like "abcd". The last case is a refused one on purpose, as the
    // check after the loop needs a disabled button.
    const std::vector<Case> cases = {
        {"four letters", "abcd", false},
        {"five letters", "abcde", true},
        {"three two-byte letters", "\xc3\xa9\xc3\xa0\xc3\xbc", true},
        {"two two-byte letters", "\xc3\xa9\xc3\xa0", false},
        {"one letter", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(c.typed);
        EXPECT_EQ(field()->getString(), c.typed);
        EXPECT_EQ(save()->isEnabled(), c.accepted);
        EXPECT_EQ(errorShown(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(text("mainMessage"), help);
            EXPECT_EQ(save()->getColor(), engine::Color3B::WHITE);
        } else {
            EXPECT_EQ(text("errorMessage"), "Choose a name longer that 4 character");
            EXPECT_EQ(save()->getColor(), engine::Color3B(211, 211, 211));
        }
    }
    // A refused name cannot be saved (the disabled button lets the tap through to the dim).
    EXPECT_TRUE(tapIn(shownPopup(), "saveChangesBtn"));
    // The field holds "a" by now, yet the stored alias is still the one from SetUp.
    EXPECT_EQ(user()->getAlias(), "Ravi");
    EXPECT_EQ(counted(), "");
}

TEST_F(NameEdit, TheKeyboardRaisesThePopupAndEachMoveStopsTheOneBefore) {
    open();
    ASSERT_TRUE(tapIn(shownPopup(), "usernameTextField"));
    wait(0.3f);
    EXPECT_EQ(shownPopup()->getPosition(), engine::Vec2(0.f, 250.f));  // 450 high, 200 below the top
    keyboard->detach();
    wait(0.3f);
    EXPECT_EQ(shownPopup()->getPosition(), engine::Vec2(0.f, 0.f));

    // Attached and detached at once: back at rest.
    ASSERT_TRUE(tapIn(shownPopup(), "usernameTextField"));
    // No time passes between the tap and the detach, so the upward move is still pending when the
    // downward one starts. If both ran on, the popup could end away from rest or keep an action
    // running.
    keyboard->detach();
    wait(0.3f);
    EXPECT_EQ(shownPopup()->getPosition(), engine::Vec2(0.f, 0.f));
    EXPECT_EQ(shownPopup()->getNumberOfRunningActions(), 0u);
}

TEST_F(NameEdit, OfflineASaveShowsTheNoConnectionBoxAndChangesNothing) {
    // Without a host the device reports no network.
    open();
    type("Ravindra");
    keyboard->detach();
    ASSERT_TRUE(save()->isEnabled());
    ASSERT_TRUE(tapIn(shownPopup(), "saveChangesBtn"));
    EXPECT_EQ(user()->getAlias(), "Ravi");
    // A refused save must leave the player's one name change available, as well as the old name.
    EXPECT_TRUE(user()->getUserMeta().at("nameEditLeft").asBool());
    EXPECT_EQ(counted(), "");
    // The count stays at 1 although another box opened: the message takes the place of the edit
    // popup and is not stacked above it.
    ASSERT_EQ(popups()->getOpenCount(), 1);
    EXPECT_NE(top<GenericPopup>(), nullptr);
    EXPECT_EQ(at<Text>(top<GenericPopup>(), "popupHeader")->getString(), "No Internet Connection");
}

TEST_F(NameEdit, TheCloseButtonClosesEveryLevel) {
    // A box beneath makes two levels, so a count of 0 proves that the button closes more than the
    // top one.
    openBox("below");
    open();
    ASSERT_TRUE(tapIn(shownPopup(), Buttons::CLOSE_POPUP_BTN));
    EXPECT_EQ(popups()->getOpenCount(), 0);
}

}  // namespace
}  // namespace popup_test
