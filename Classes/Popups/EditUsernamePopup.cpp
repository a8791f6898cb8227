/*
 * Runs the name edit from typing to saving. Edits go through validate(), which switches the save
 * button on or off, and a click on that button leads to save(), which checks the connection, sends
 * the request, changes the local profile and closes the popup. setUpButtonsAndInitVar() has to
 * find the nodes before initialize() fills the field, because a pointer not yet set is skipped
 * without notice. Opening and closing the keyboard moves the whole layer.
 */
#include "Popups/EditUsernamePopup.h"

#include "Core/Constants.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Network/EditUsername.h"
#include "Network/NetworkController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kNameField = "usernameTextField";
constexpr const char* kSaveButton = "saveChangesBtn";

const char* const kHelp = "Change your name by entering the new name and saving it.";
const char* const kTooShort = "Choose a name longer that 4 character";
const char* const kNotJoined = "Not able to connect. Try again.";
const char* const kChanged = "Your name was successfully changed.";

constexpr engine::Color3B kLightGrey{211, 211, 211};

}  // namespace

// Goes straight to the engine layer's init; the scene file is loaded by initChildren(), not here.
bool EditUsernamePopup::init() {
    return engine::Layer::init();
}

void EditUsernamePopup::initChildren() {
    loadSceneRoot("editUsername.csb");
}

void EditUsernamePopup::setUpButtonsAndInitVar(engine::Node* root) {
    if (!root) return;
    // The cast gives null for a missing node as well as for one of another type, so later code
    // treats both alike with one check.
    nameField = dynamic_cast<engine::ui::TextField*>(root->getChildByName(kNameField));
    if (nameField) {
        nameField->addEventListener(
            [this](engine::Ref* sender, engine::ui::TextField::EventType type) { onTextFieldEvent(sender, type); });
        nameField->setColor(engine::Color3B::WHITE);
    }
    ViewUtils::addListenerToButtons(
        root, {engine::Value(kSaveButton), engine::Value(Buttons::CLOSE_POPUP_BTN)},
        [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); }, this);
    mainMessage = dynamic_cast<engine::ui::Text*>(root->getChildByName("mainMessage"));
    errorMessage = dynamic_cast<engine::ui::Text*>(root->getChildByName("errorMessage"));
    saveButton = dynamic_cast<engine::ui::Widget*>(root->getChildByName(kSaveButton));
}

void EditUsernamePopup::initialize() {
    if (nameField) nameField->setString(UserController::sharedController()->getCurrentUser()->getAlias());
    setError("");
}

// An empty text hides the label, which is how callers clear the error.
void EditUsernamePopup::setError(const std::string& text) {
    if (!errorMessage) return;
    errorMessage->setString(text);
    errorMessage->setVisible(!text.empty());
}

void EditUsernamePopup::togglePopupPosition(bool up) {
    stopActionByTag(kMoveTag);
    // With a visible height of 960 the layer rises to y = 960 - 200 = 760; lowering it goes back
    // to y = 0.
    const float y = up ? engine::Director::getInstance()->getVisibleSize().height - kRaiseGap : 0.f;
    engine::Action* move = engine::MoveTo::create(kMoveSeconds, engine::Vec2(0.f, y));
    move->setTag(kMoveTag);
    runAction(move);
}

void EditUsernamePopup::onTextFieldEvent(engine::Ref*, engine::ui::TextField::EventType type) {
    using Type = engine::ui::TextField::EventType;
    switch (type) {
        case Type::ATTACH_WITH_IME: togglePopupPosition(true); break;
        case Type::DETACH_WITH_IME: togglePopupPosition(false); break;
        case Type::INSERT_TEXT:
        case Type::DELETE_BACKWARD: validate(); break;
    }
}

void EditUsernamePopup::validate() {
    if (!nameField) return;
    // Disabled first, so that just the branch for an acceptable name switches it on again.
    if (saveButton) saveButton->setEnabled(false);
    const std::string& name = nameField->getString();
    // The size counts bytes, not characters: "Anna" (4) is refused, "Annas" (5) passes, and so
    // does "éée", three letters that take 2 + 2 + 1 = 5 bytes in UTF-8.
    if (name.size() > kMinimumBytes && isValidUsername(name)) {
        if (mainMessage) mainMessage->setString(kHelp);
        if (saveButton) {
            saveButton->setEnabled(true);
            saveButton->setColor(engine::Color3B::WHITE);
        }
        setError("");
    } else {
        if (saveButton) saveButton->setColor(kLightGrey);
        setError(kTooShort);
    }
}

void EditUsernamePopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == kSaveButton) {
        // The button's state carries the length rule.
        if (nameField && !nameField->getString().empty() && isValidUsername(nameField->getString())) {
            save(nameField->getString());
        }
    } else if (name == Buttons::CLOSE_POPUP_BTN) {
        PopupController::sharedController()->closePopup(true);
    }
}

void EditUsernamePopup::save(const std::string& name) {
    // The change is never confirmed: sent without a joined connection it would be lost while
    // the player is told it was made.
    NetworkController* network = NetworkController::sharedController();
    // A true result ends the save before anything is sent or changed, and the popup stays open for
    // another try.
    if (network->showDisconnected()) return;
    // A connection can be open without being joined yet, so this check catches what the first one
    // lets through.
    if (!network->isJoined()) {
        setError(kNotJoined);
        return;
    }
    // Copied: the field's text changes under the steps below.
    const std::string newName = name;
    AnalyticsController::sharedController()->count(StatCounter::Engagement, 1, "nameupdate", "", "", "", "");
    requestEditUsername(newName);
    UserController::sharedController()->getCurrentUser()->updateUsername(newName);
    // The keyboard goes before the popup does, so it is not left open with its field gone.
    if (nameField) nameField->detachWithIME();
    PopupController::sharedController()->closePopup(true);
    // The close may have released this popup, so the event is built from constants and uses no
    // member.
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_SHOW_BROADCAST_MSG, engine::Value(kChanged));
}

void EditUsernamePopup::requestEditUsername(const std::string& name) {
    // Built from an empty map and filled by the setter below; if no packet comes back, the request
    // is dropped quietly.
    EditUsername* message = EditUsername::createPacket(engine::ValueMap());
    if (!message) return;
    message->setUsername(name);
    NetworkController::sharedController()->send(ROUTE_HEADER::USER, message->getType(), message->serialize());
}

void EditUsernamePopup::show() {
    slideIn();
}

void EditUsernamePopup::hide() {
    slideOut();
}
