/*
 * Builds the friend picker from its scene and wires its single button. The scene supplies the
 * nodes, and the "SelectFriendPopup" experiment values may replace the header text. A press on the
 * select button goes through ViewUtils to onButtonClicked. The number and callback given to
 * initialize are only stored.
 */
#include "Dormant/SelectFriendPopup.h"

#include <utility>

#include "Core/Constants.h"
#include "Core/ViewUtils.h"
#include "Profile/ConfigController.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace engine;

SelectFriendPopup::~SelectFriendPopup() {
    // The listener registered in setUpButtonsAndInitVar captures this, so it is dropped here,
    // under the same target, before the object goes away.
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
    callback = nullptr;
}

bool SelectFriendPopup::init() {
    return Layer::init();
}

void SelectFriendPopup::initChildren() {
    loadSceneRoot("selectFriendPopup.csb", TabletPlacement::KEEP);
}

void SelectFriendPopup::setUpButtonsAndInitVar(Node* root) {
    if (!root) return;
    const ValueMap ui = ConfigController::sharedController()->getUIExperimentValue("SelectFriendPopup");
    headerText = dynamic_cast<ui::Text*>(root->getChildByName("headerText"));
    auto header = ui.find("headerText");
    // Without a "headerText" value the header keeps the text it has in the scene.
    if (headerText && header != ui.end()) headerText->setString(header->second.asString());
    if (auto* select = dynamic_cast<ui::Widget*>(root->getChildByName(Buttons::FSC_SELECT_BTN))) {
        // Looked up inside the select button, not under the root, so it stays null when the button
        // is absent.
        selectText = dynamic_cast<ui::Text*>(select->getChildByName("text"));
        ViewUtils::getInstance()->addButtonListener(
            select, [this](ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); }, this);
    }
}

void SelectFriendPopup::show() {
    slideIn(kSlideIn, Easing::NONE);
}

void SelectFriendPopup::hide() {
    slideOut();
}

void SelectFriendPopup::initialize(int givenNumber, std::function<void()> givenCallback) {
    number = givenNumber;
    callback = std::move(givenCallback);
}

void SelectFriendPopup::onButtonClicked(ui::Widget* button, CustomButtonEvent) {
    // Choosing a friend does nothing yet.
    if (button) (void)button->getName();
}
