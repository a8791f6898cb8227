#include "Popups/GenericPopup.h"

#include <utility>

#include "Core/Constants.h"
#include "Core/ViewUtils.h"
#include "Popups/PopupController.h"
#include "engine/2d/Director.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kHeader = "popupHeader";
constexpr const char* kContent = "normalContent";
constexpr const char* kLabel = "text";

// Shows the button with its label and takes the callback, or hides it (keeping the stored
// callback: a hidden button cannot be tapped). True when it shows.
bool fillButton(engine::ui::Widget* button, const std::string& label, std::function<void()>& given,
                std::function<void()>& stored) {
    if (!button) return false;
    if (!given) {
        button->setVisible(false);
        return false;
    }
    ViewUtils::findAndSetText(button, kLabel, label);
    stored = std::move(given);
    button->setVisible(true);
    return true;
}

// Copied before the call: a callback that opens another box replaces the stored one while it
// runs.
void callCopy(const std::function<void()>& stored) {
    std::function<void()> callback = stored;
    if (callback) callback();
}

}  // namespace

bool GenericPopup::init() {
    return engine::Layer::init();
}

void GenericPopup::initChildren() {
    loadSceneRoot("genericPopup.csb");
}

void GenericPopup::setUpButtonsAndInitVar(engine::Node* root) {
    if (!root) return;
    headerText = dynamic_cast<engine::ui::Text*>(root->getChildByName(kHeader));
    contentText = dynamic_cast<engine::ui::Text*>(root->getChildByName(kContent));
    leftButton = dynamic_cast<engine::ui::Widget*>(root->getChildByName(Buttons::GP_LEFT_BTN));
    rightButton = dynamic_cast<engine::ui::Widget*>(root->getChildByName(Buttons::GP_RIGHT_BTN));
    closeButton = dynamic_cast<engine::ui::Widget*>(root->getChildByName(Buttons::CLOSE_POPUP_BTN));
    auto onClick = [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };
    ViewUtils* registry = ViewUtils::getInstance();
    for (engine::ui::Widget* button : {rightButton, leftButton, closeButton}) {
        if (button) registry->addButtonListener(button, onClick, this);
    }
}

void GenericPopup::initialize(const std::string& title, const std::string& text, const std::string& leftLabel,
                              const std::string& rightLabel, std::function<void()> leftGiven,
                              std::function<void()> rightGiven, bool isStubborn) {
    stubborn = isStubborn;
    if (headerText) headerText->setString(title);
    const bool left = fillButton(leftButton, leftLabel, leftGiven, leftCallback);
    const bool right = fillButton(rightButton, rightLabel, rightGiven, rightCallback);

    const float middle = engine::Director::getInstance()->getVisibleSize().width / 2.f;
    if (left && right) {
        const float offset = leftButton->getContentSize().width / 2.f + kButtonGap / 2.f;
        leftButton->setPositionX(middle - offset);
        rightButton->setPositionX(middle + offset);
    } else if (left) {
        leftButton->setPositionX(middle);
    } else if (right) {
        rightButton->setPositionX(middle);
    }

    // A stubborn box with an action (the refusal box, the ban notice) must be answered; one
    // without any keeps its close button so that it never traps the player.
    if (closeButton) closeButton->setVisible(!(stubborn && (left || right)));

    if (contentText) {
        contentText->setString(text);
        contentText->setVisible(true);
    }
}

void GenericPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    // A callback may reset the whole stack, which releases this popup.
    engine::RefPtr<GenericPopup> keepAlive(this);
    const std::string& name = button->getName();
    if (name == Buttons::GP_LEFT_BTN) {
        callCopy(leftCallback);
    } else if (name == Buttons::GP_RIGHT_BTN) {
        callCopy(rightCallback);
    } else if (name == Buttons::CLOSE_POPUP_BTN) {
        PopupController::sharedController()->closePopup(false);
    }
}

void GenericPopup::show() {
    slideIn();
}

void GenericPopup::hide() {
    slideOut();
}
