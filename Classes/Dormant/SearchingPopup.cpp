/*
 * Shows a wait for opponents through one of two panels of the same scene, a plain one or one for
 * inviting friends. setUpButtonsAndInitVar finds the panels and writes the game code into the
 * invitation; initialize, which has to come after it, logs the mode and swaps the panels.
 */
#include "Dormant/SearchingPopup.h"

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/ViewUtils.h"
#include "Profile/AnalyticsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

void SearchingPopup::setUpButtonsAndInitVar(engine::Node* root) {
    waitingPanel = root->getChildByName("waiting");
    friendPanel = root->getChildByName("friendWaiting");
    const auto callback = [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };
    if (waitingPanel) {
        ViewUtils::addListenerToButtons(waitingPanel, {engine::Value(Buttons::CANCEL_SEARCH_BTN)}, callback, this);
    }
    // Nothing below concerns the waiting panel, so a scene without the friend panel is finished
    // here.
    if (!friendPanel) return;
    ViewUtils::addListenerToButtons(friendPanel,
                                    {engine::Value(Buttons::INVITE_BACK_BTN), engine::Value(Buttons::INVITE_OTHERS_BTN),
                                     engine::Value(Buttons::INVITE_WHATSAPP_BTN)},
                                    callback, this);
    auto* message = dynamic_cast<engine::ui::Text*>(friendPanel->getChildByName("mainMessage"));
    User* user = UserController::sharedController()->getCurrentUser();
    if (message && user) {
        // The token is replaced in the label's own text, so the code is fixed at this point and a
        // later change of user would not show.
        message->setString(Globals::replaceTokens(message->getString(), {{"%CODE%", user->getGameCode()}}));
    }
}

// The text argument is ignored. Friend mode needs a current user; without one, or with a mode that
// is neither value, nothing is logged and the panels keep their visibility.
void SearchingPopup::initialize(const std::string&, int waitingMode) {
    AnalyticsController* analytics = AnalyticsController::sharedController();
    if (waitingMode == WaitingMode::FRIEND) {
        if (User* user = UserController::sharedController()->getCurrentUser()) {
            engine::ValueMap details;
            details["code"] = user->getGameCode();
            details["level"] = user->getLevel();
            details["pid"] = user->getPid();
            analytics->gaLogEvent("popup", "mode", "friend", 1);
            analytics->fbLogEvent("popupfriendmode", details);
            if (friendPanel) friendPanel->setVisible(true);
            if (waitingPanel) waitingPanel->setVisible(false);
        }
    } else if (waitingMode == WaitingMode::NORMAL) {
        analytics->gaLogEvent("popup", "mode", "normal", 1);
        analytics->fbLogEvent("popupnormalmode", engine::ValueMap());
        if (waitingPanel) waitingPanel->setVisible(true);
        if (friendPanel) friendPanel->setVisible(false);
    }
}

// Does not choose a panel, so initialize should run first.
void SearchingPopup::show() {
    slideIn();
    AnalyticsController* analytics = AnalyticsController::sharedController();
    analytics->gaLogEvent("popup", "open", "searching", 1);
    analytics->fbLogEvent("searchingPopupOpen", engine::ValueMap());
}

// None of the buttons acts: the popup waits until code closes it.
void SearchingPopup::onButtonClicked(engine::ui::Widget*, CustomButtonEvent) {}
