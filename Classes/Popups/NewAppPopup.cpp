/*
 * Shows a notice whose link button sends the player to the address held in the current user's
 * record. One listener serves both buttons, and onButtonClicked() tells them apart by node name.
 * The close button clears every open level. A tap on the link is counted first, refused links
 * included; then the link is read and goes to the system only when isOpenableLink() accepts its
 * scheme.
 */
#include "Popups/NewAppPopup.h"

#include <algorithm>
#include <cctype>

#include "Core/Constants.h"
#include "Core/ViewUtils.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kLinkButton = "linkBtn";

}  // namespace

bool NewAppPopup::init() {
    return engine::Layer::init();
}

void NewAppPopup::initChildren() {
    root = loadSceneRoot("gameMovePopup.csb");
}

void NewAppPopup::setUpButtonsAndInitVar(engine::Node* sceneRoot) {
    ViewUtils::addListenerToButtons(
        sceneRoot, {engine::Value(Buttons::CLOSE_POPUP_BTN), engine::Value(kLinkButton)},
        [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); }, this);
}

bool NewAppPopup::isOpenableLink(const std::string& link) {
    const std::size_t colon = link.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = link.substr(0, colon);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "https" || scheme == "market";
}

void NewAppPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == Buttons::CLOSE_POPUP_BTN) {
        PopupController::sharedController()->closePopup(true);
    } else if (name == kLinkButton) {
        AnalyticsController::sharedController()->count(StatCounter::Activity, 1, "link_click", "newApp", "", "", "");
        const std::string link = UserController::sharedController()->getCurrentUser()->getNewAppLink();
        // The link arrives from the server: anything but a web or store page (a script, a file,
        // an intent) is not handed to the system.
        if (!isOpenableLink(link)) {
            engine::log("NewAppPopup: link not opened, scheme not allowed");
            return;
        }
        if (engine::Application* app = engine::Application::getInstance()) app->openURL(link);
    }
}

void NewAppPopup::show() {
    slideIn(kSlowSlideIn);
}

void NewAppPopup::hide() {
    slideOut();
}
