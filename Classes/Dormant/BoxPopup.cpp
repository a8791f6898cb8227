/*
 * Tells the player how many mystery boxes they hold and leads on to opening one or to a text on
 * how to get more. setUpButtonsAndInitVar finds the labels and routes the buttons to
 * onButtonClicked; initialize then fills the labels from the UI experiment and the current user.
 * It has to run after the setup, since a label that is still null is simply skipped. The info text
 * is not kept but read again at each tap.
 */
#include "Dormant/BoxPopup.h"

#include <string>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/ViewUtils.h"
#include "Popups/PopupController.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kExperiment = "BoxPopup";
constexpr const char* kPopupText = "popupText";
constexpr const char* kInfoText = "infoText";

// A text entry of the map; empty and false when absent or not a text.
bool textOf(const engine::ValueMap& map, const char* key, std::string& out) {
    // A value of another type, such as a number, counts as absent. On failure out is left as it
    // was, so callers pass in a fresh string.
    const auto it = map.find(key);
    if (it == map.end() || it->second.getType() != engine::Value::Type::STRING) return false;
    out = it->second.asString();
    return true;
}

}  // namespace

void BoxPopup::setUpButtonsAndInitVar(engine::Node* root) {
    headerText = dynamic_cast<engine::ui::Text*>(root->getChildByName("popupHeader"));
    // Blank until initialize has a text to show, so the scene's own wording is not seen.
    if (headerText) headerText->setString("");
    if (engine::Node* countButton = root->getChildByName("chestCountBtn")) {
        countText = dynamic_cast<engine::ui::Text*>(countButton->getChildByName("chestCount"));
    }
    for (const char* name : {Buttons::CLOSE_POPUP_BTN, Buttons::BP_INFO_BTN, Buttons::BP_OPEN_BOX_BTN}) {
        ViewUtils::getInstance()->addButtonListener(
            dynamic_cast<engine::ui::Widget*>(root->getChildByName(name)),
            [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); }, this);
    }
}

void BoxPopup::initialize() {
    const engine::ValueMap texts = ConfigController::sharedController()->getUIExperimentValue(kExperiment);
    User* user = UserController::sharedController()->getCurrentUser();
    if (!user) return;
    std::string header;
    if (!textOf(texts, kPopupText, header)) return;
    // Reached only with both a user and a header text, so the two labels change together: with 3
    // boxes, "%COUNT% left" becomes "3 left" and the count reads "3".
    const std::string count = std::to_string(user->getMysteryBoxes().size());
    if (headerText) headerText->setString(Globals::replaceTokens(header, {{"%COUNT%", count}}));
    if (countText) countText->setString(count);
}

void BoxPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    PopupController* popups = PopupController::sharedController();
    if (name == Buttons::CLOSE_POPUP_BTN) {
        popups->closePopup(true);
    } else if (name == Buttons::BP_OPEN_BOX_BTN) {
        popups->openBoxOpenPopup();
    } else if (name == Buttons::BP_INFO_BTN) {
        std::string info;
        const engine::ValueMap texts = ConfigController::sharedController()->getUIExperimentValue(kExperiment);
        // Without an info text the tap does nothing.
        if (!textOf(texts, kInfoText, info)) return;
        popups->openGenericPopup("How to get Mystery Box ?", info, "", "OK", nullptr,
                                 [] { PopupController::sharedController()->closePopup(false); }, false);
    }
}
