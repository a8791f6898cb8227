/*
 * Drives a popup with a view for sharing the player's own code and a view for redeeming a
 * friend's, of which at most one shows at a time. setUpButtonsAndInitVar finds the scene nodes and
 * has to run before the rest; a missing node stays null and is stepped over. initialize then picks
 * the view by mode. A redeem tap sends the code and puts the button in its waiting look;
 * onRedeemResponse ends the wait and shows an error or hands the reward to a message box. The
 * object is reused, so each opening must reset what the last one left.
 */
#include "Dormant/ReferralPopup.h"

#include <memory>

#include "Bridges/InviteInterface.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/ViewUtils.h"
#include "Network/NetworkController.h"
#include "Network/RedeemRefCode.h"
#include "Network/RedeemRefCodeResult.h"
#include "Popups/CodeField.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/Reward.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/2d/Director.h"
#include "engine/base/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kShareView = "referWrapper";
constexpr const char* kRedeemView = "redeemWrapper";
constexpr const char* kShareCodeBtn = "shareCodeBtn";
constexpr const char* kShareType1 = "shareType1";
constexpr const char* kShareType2 = "shareType2";
constexpr const char* kShareType3 = "shareType3";
constexpr const char* kShareType4 = "shareType4";
constexpr const char* kShareTypePrefix = "shareType";
constexpr const char* kRedeemNow = "redeemnow";
constexpr const char* kRedeemBtn = "redeembtn";
constexpr const char* kBackBtn = "backBtn";

// Distance from the top of the visible area at which togglePopupPosition puts the redeem view's
// origin while the keyboard is up.
constexpr float kRaiseBelowTop = 200.f;
constexpr float kWaitingScale = 0.8f;
const engine::Color3B kGrey(166, 166, 166);
const engine::Color3B kWhite(255, 255, 255);

// Passes a null parent through as a null result, so a lookup below an absent view needs no check
// of its own.
engine::Node* childOf(engine::Node* parent, const char* name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

AnalyticsController* analytics() { return AnalyticsController::sharedController(); }

}  // namespace

// The order matters: setRefCodeAndMessage returns at once while shareView is null, so the scene
// must be loaded and its views found first.
void ReferralPopup::initChildren() {
    loadSceneRoot("referralPopup.csb");
    setRefCodeAndMessage();
}

// Root must not be null, while either view may be absent. The listeners capture this, so they must
// not outlive the popup. The close button is looked up in both views, as each has its own.
void ReferralPopup::setUpButtonsAndInitVar(engine::Node* root) {
    redeemView = root->getChildByName(kRedeemView);
    shareView = root->getChildByName(kShareView);
    const auto callback = [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };
    if (shareView) {
        const engine::ValueVector names{engine::Value(kRedeemNow),   engine::Value(kShareType1),
                                        engine::Value(kShareType3),  engine::Value(kShareType2),
                                        engine::Value(kShareType4),  engine::Value(kShareCodeBtn),
                                        engine::Value(Buttons::CLOSE_POPUP_BTN)};
        ViewUtils::addListenerToButtons(shareView, names, callback, this);
    }
    if (redeemView) {
        const engine::ValueVector names{engine::Value(kBackBtn), engine::Value(kRedeemBtn),
                                        engine::Value(Buttons::CLOSE_POPUP_BTN)};
        ViewUtils::addListenerToButtons(redeemView, names, callback, this);
        mainMessage = dynamic_cast<engine::ui::Text*>(redeemView->getChildByName("mainMessage"));
        errorMessage = dynamic_cast<engine::ui::Text*>(redeemView->getChildByName("errorMessage"));
        if (errorMessage) errorMessage->setVisible(false);
        codeField = dynamic_cast<engine::ui::TextField*>(redeemView->getChildByName("refCodeTextField"));
        if (codeField) {
            // The event type travels as an int because the header merely forward-declares
            // TextField and so cannot name its nested EventType.
            codeField->addEventListener([this](engine::Ref* field, engine::ui::TextField::EventType type) {
                onTextFieldEvent(field, static_cast<int>(type));
            });
            codeField->setColor(kWhite);
            codeField->setString("");
        }
    }
    // Both views start hidden; initialize makes the choice through toggleDisplay. Shown without
    // it, a new popup would have neither view visible.
    if (redeemView) redeemView->setVisible(false);
    if (shareView) shareView->setVisible(false);
}

// Without a current user or a share view the texts stay as the scene has them.
void ReferralPopup::setRefCodeAndMessage() {
    User* user = UserController::sharedController()->getCurrentUser();
    if (!user || !shareView) return;
    if (auto* message = dynamic_cast<engine::ui::Text*>(shareView->getChildByName("referralMainMsg"))) {
        Reward* reward = user->getReferralReward();
        // The label's own text serves as the template, so the token is gone after the first
        // replacement and a second call could no longer put in a different reward. With no reward
        // the token becomes empty: "Win XXXX" turns into "Win ".
        message->setString(Globals::replaceTokens(message->getString(), {{"XXXX", reward ? reward->asString() : ""}}));
    }
    if (auto* code = dynamic_cast<engine::ui::Text*>(shareView->getChildByName("referralCode"))) {
        code->setString(user->getReferralCode());
    }
}

// Call it after the scene nodes are found and on every opening, as it also takes the redeem button
// out of a waiting look left from before. In redeem mode with no current user, the visibility of
// the two views is left as it was.
void ReferralPopup::initialize(Mode givenMode) {
    mode = givenMode;
    engine::ValueMap details;
    details["mode"] = mode;
    analytics()->fbLogEventWithUserData("referpopup-show", details);
    if (mode == SHARE) {
        toggleDisplay(false);
    } else if (User* user = UserController::sharedController()->getCurrentUser()) {
        // A player who has already claimed gets a notice in place of the form: the field, the
        // redeem button and the "back" node are hidden.
        if (user->getInstallRefClaimed()) {
            if (codeField) {
                codeField->setEnabled(false);
                codeField->setVisible(false);
            }
            if (engine::ui::Widget* button = redeemButton()) {
                button->setEnabled(false);
                button->setVisible(false);
            }
            // The notice is written into the main message, which an error from an earlier opening
            // would keep hidden; clearing the error brings it back.
            toggleError("");
            if (mainMessage) {
                // The popup is cached: lowering from the current place would sink it further
                // with every opening.
                if (!mainMessageYTaken) {
                    mainMessageY = mainMessage->getPositionY();
                    mainMessageYTaken = true;
                }
                mainMessage->setString("You have already claimed login reward.");
                // Counted from the stored scene position, not the current one: a scene y of 300
                // gives 280 on the first opening and 280 again on the next.
                mainMessage->setPositionY(mainMessageY - kClaimedDrop);
            }
            if (engine::Node* back = childOf(redeemView, "back")) back->setVisible(false);
        }
        toggleDisplay(true);
    }
    redeemBtnEnable();
}

void ReferralPopup::show() {
    slideIn();
    analytics()->gaLogEvent("popup", "open", "referral", 1);
    analytics()->fbLogEvent("referralPopupOpen", engine::ValueMap());
}

void ReferralPopup::toggleDisplay(bool redeem) {
    if (redeemView) redeemView->setVisible(redeem);
    if (shareView) shareView->setVisible(!redeem);
}

// The two labels exclude each other. An empty text hides the error label but leaves its old string
// in place, which does no harm because the next error overwrites it before the label is shown.
void ReferralPopup::toggleError(const std::string& text) {
    if (errorMessage) {
        if (!text.empty()) errorMessage->setString(text);
        errorMessage->setVisible(!text.empty());
    }
    if (mainMessage) mainMessage->setVisible(text.empty());
}

// Lifts the redeem view clear of the keyboard or returns it to y 0, its resting place. With a
// visible height of 960 the raised y is 960 - 200 = 760.
void ReferralPopup::togglePopupPosition(bool up) {
    if (!redeemView) return;
    const float raised = engine::Director::getInstance()->getVisibleSize().height - kRaiseBelowTop;
    CodeField::slideTo(redeemView, engine::Vec2(0.f, up ? raised : 0.f), kMoveTag);
}

// The keyboard attaching or detaching moves the view; typing or deleting rewrites the field in
// capitals, so the string that requestRedeem later receives is already upper case.
void ReferralPopup::onTextFieldEvent(engine::Ref* sender, int eventType) {
    auto* field = dynamic_cast<engine::ui::TextField*>(sender);
    if (!field) return;
    using Type = engine::ui::TextField::EventType;
    if (eventType == static_cast<int>(Type::ATTACH_WITH_IME)) {
        togglePopupPosition(true);
    } else if (eventType == static_cast<int>(Type::DETACH_WITH_IME)) {
        togglePopupPosition(false);
    } else if (eventType == static_cast<int>(Type::INSERT_TEXT) ||
               eventType == static_cast<int>(Type::DELETE_BACKWARD)) {
        field->setString(CodeField::upperAscii(field->getString()));
    }
}

// Looked up afresh on each call. The result is null if the view or the button is absent or the
// node is not a widget, so callers must check it.
engine::ui::Widget* ReferralPopup::redeemButton() const {
    return dynamic_cast<engine::ui::Widget*>(childOf(redeemView, kRedeemBtn));
}

void ReferralPopup::closeKeyboard() {
    if (codeField) codeField->didNotSelectSelf();
}

// Undoes redeemBtnSpinner step by step: a change to the look of one needs its counterpart in the
// other.
void ReferralPopup::redeemBtnEnable() {
    engine::ui::Widget* button = redeemButton();
    if (!button) return;
    button->setEnabled(true);
    button->setScale(1.f);
    button->setColor(kWhite);
    engine::Node* spinNode = button->getChildByName("spinNode");
    if (!spinNode) return;
    spinNode->setVisible(false);
    // The turning runs on the two pictures, not on spinNode, so each picture has to be stopped
    // itself.
    for (const char* part : {"spinner", "spinnerSmall"}) {
        if (engine::Node* picture = spinNode->getChildByName(part)) picture->stopAllActions();
    }
}

// Disabling the button keeps a second tap from sending the code again while an answer is awaited.
// redeemBtnEnable, called from onRedeemResponse and initialize, ends this state.
void ReferralPopup::redeemBtnSpinner() {
    engine::ui::Widget* button = redeemButton();
    if (!button) return;
    button->setEnabled(false);
    button->setScale(kWaitingScale);
    button->setColor(kGrey);
    engine::Node* spinNode = button->getChildByName("spinNode");
    if (!spinNode) return;
    spinNode->setVisible(true);
    // Equal and opposite angles over the same time make the two pictures turn against each other.
    ViewUtils::turnForever(spinNode->getChildByName("spinner"), 360.f, 1.f);
    ViewUtils::turnForever(spinNode->getChildByName("spinnerSmall"), -360.f, 1.f);
}

// Expects a code that is not empty; onButtonClicked checks that before calling.
void ReferralPopup::requestRedeem(const std::string& code) {
    if (RedeemRefCode* request = RedeemRefCode::createPacket(engine::ValueMap())) {
        request->setCode(code);
        NetworkController::sharedController()->send(ROUTE_HEADER::USER, request->getType(), request->serialize());
    }
    redeemBtnSpinner();
    engine::ValueMap details;
    details["code"] = code;
    analytics()->fbLogEventWithUserData("redeem-req", details);
}

void ReferralPopup::shareReferralOnWhatsapp() {
    InviteInterface::getInstance()->shareWhatsApp("Share on Whatsapp", "");
}

// Dispatches on the node name, so the constants above must match the names in the scene. The
// "shareType" prefix does not match "shareCodeBtn", which therefore reaches its own branch.
void ReferralPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string name = button->getName();
    if (name == kRedeemNow) {
        toggleDisplay(true);
        // The focused field takes the keyboard, as a tap on it would.
        if (codeField) codeField->setFocused(true);
    } else if (name == kBackBtn) {
        // Lowered before the switch, so that the redeem view is not left raised for the next time
        // it is shown.
        togglePopupPosition(false);
        toggleDisplay(false);
    } else if (name == kRedeemBtn) {
        if (!codeField || codeField->getString().empty()) {
            toggleError("Code cannot be empty");
            return;
        }
        requestRedeem(codeField->getString());
        button->setEnabled(false);
        button->setScale(kWaitingScale);
        button->setColor(kGrey);
    } else if (name == Buttons::CLOSE_POPUP_BTN) {
        closeKeyboard();
        PopupController::sharedController()->closePopup(true);
    } else if (Globals::startsWith(name, kShareTypePrefix)) {
        // The event name carries the button: "shareType3" is logged as "referbtn-shareType3". Of
        // the four types, the first alone goes on to share.
        analytics()->fbLogEventWithUserData("referbtn-" + name, engine::ValueMap());
        if (name == kShareType1) shareReferralOnWhatsapp();
    } else if (name == kShareCodeBtn) {
        analytics()->fbLogEventWithUserData(std::string("referbtn-") + kShareCodeBtn, engine::ValueMap());
        shareReferralOnWhatsapp();
    }
}

void ReferralPopup::onRedeemResponse(Packet* packet) {
    // The connection holds the answer until this returns; nothing here releases it.
    redeemBtnEnable();
    auto* result = dynamic_cast<RedeemRefCodeResult*>(packet);
    if (!result) return;
    engine::ValueMap details;
    // Logged before the outcome is examined, so an accepted code is recorded too, with an empty
    // error.
    details["error"] = result->getError();
    analytics()->fbLogEventWithUserData("redeem-resp", details);
    // On a refusal the popup stays open with the typed code still in the field, ready to be
    // corrected and sent again.
    if (!result->getError().empty()) {
        toggleError(result->getError());
        return;
    }
    closeKeyboard();
    PopupController* popups = PopupController::sharedController();
    popups->closePopup(true);
    engine::RefPtr<Reward> reward = engine::RefPtr<Reward>::adopt(new (std::nothrow) Reward());
    if (!reward || !reward->initialize(result->getReward())) return;
    if (User* user = UserController::sharedController()->getCurrentUser()) user->setInstallRefClaimed(true);
    // Stubborn: the referral is claimed now, so only "Collect" may close the box. The box may
    // call a copy of its callback, so the reward is shared and handed on once.
    auto held = std::make_shared<engine::RefPtr<Reward>>(reward);
    popups->openGenericPopup(
        "FRIEND REWARD",
        "Here is your " + reward->asString() + ", because you joined with your FRIEND's Code. Congratulations.",
        "Collect", "",
        [held] {
            PopupController::sharedController()->closePopup(false);
            // The first run empties the shared holder, so a second call ends here and cannot queue
            // the reward twice.
            if (!*held) return;
            // The queue adopts one reference of its own.
            (*held)->retain();
            UserController::sharedController()->addToPendingHudChange(held->get());
            // By count: once onRedeemResponse has returned, the holder has one reference; retain
            // makes two, the queue takes over one, and this reset drops the holder's, leaving the
            // queue as owner.
            held->reset();
        },
        nullptr, true);
    // Clears the form for the next opening, which would otherwise start with the accepted code and
    // any earlier error.
    toggleError("");
    if (codeField) codeField->setString("");
}
