/*
 * Connects the settings scene to the stored player settings and to the platform services. Setup
 * finds the widgets, attaches the listeners and keeps pointers to the parts that change between
 * openings; initialize refreshes those parts, so it has to run after setup to have an effect.
 * Switches and buttons are told apart by widget name, each group in its own handler. The chat
 * switch is inverted wherever it is read or written, and those places must stay in step.
 */
#include "Popups/SettingsPopup.h"

#include "Bridges/FacebookInterface.h"
#include "Bridges/InviteInterface.h"
#include "Core/Constants.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Popups/PopupController.h"
#include "Popups/PopupSettings.h"
#include "Profile/AnalyticsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "Shell/StateMachineController.h"
#include "engine/2d/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

// These names serve twice: to find the widgets in the scene and to tell them apart in the
// handlers. Renaming a node in the scene therefore needs the same change here.
constexpr const char* kLikeButton = "likeusBtn";
constexpr const char* kRateButton = "rateusBtn";
constexpr const char* kSupportButton = "supportBtn";
constexpr const char* kSocialButton = "fbButton";
constexpr const char* kSoundBox = "soundChange";
constexpr const char* kVibrationBox = "vibrationChange";
constexpr const char* kChatBox = "chatChange";
constexpr const char* kEditNameButton = "editNameBtn";
constexpr const char* kChangeNameGroup = "changeNameNode";

}  // namespace

bool SettingsPopup::init() {
    return engine::Layer::init();
}

void SettingsPopup::initChildren() {
    // The returned root is not kept; what later calls need is stored by setUpButtonsAndInitVar.
    loadSceneRoot("settingsPopup.csb");
}

void SettingsPopup::setUpButtonsAndInitVar(engine::Node* root) {
    if (!root) return;
    auto onClick = [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };
    changeNameGroup = root->getChildByName(kChangeNameGroup);
    if (changeNameGroup) {
        nameText = dynamic_cast<engine::ui::Text*>(changeNameGroup->getChildByName("username"));
        // The edit button sits inside the name group, not directly under the root, so it is wired
        // here and not with the list below. Hiding the group hides the button too.
        if (auto* edit = dynamic_cast<engine::ui::Widget*>(changeNameGroup->getChildByName(kEditNameButton))) {
            ViewUtils::getInstance()->addButtonListener(edit, onClick, this);
        }
    }

    UserController* settings = UserController::sharedController();
    initCheckbox(root->getChildByName("soundToggle"), kSoundBox, settings->isSoundOn());
    // Inverted: with chat on, the box starts unticked. The sound and vibration boxes take their
    // setting as it is.
    initCheckbox(root->getChildByName("chatToggle"), kChatBox, !settings->isChatOn());
    initCheckbox(root->getChildByName("vibrationToggle"), kVibrationBox, settings->isVibrationOn());

    ViewUtils::addListenerToButtons(
        root,
        {engine::Value(kRateButton), engine::Value(kLikeButton), engine::Value(kSocialButton),
         engine::Value(kSupportButton), engine::Value(Buttons::CLOSE_POPUP_BTN)},
        onClick, this);
    // One scene node held in two ways: as a node for visibility and caption, as a widget for the
    // enabled state and colour. The second pointer stays null if the node is not a widget, so
    // initialize tests each on its own.
    socialNode = root->getChildByName(kSocialButton);
    socialButton = dynamic_cast<engine::ui::Widget*>(socialNode);
}

// The box is looked up as a child of its toggle group. A missing group or box leaves that switch
// without a listener and does not affect the others.
void SettingsPopup::initCheckbox(engine::Node* group, const std::string& name, bool selected) {
    if (!group) return;
    auto* box = dynamic_cast<engine::ui::CheckBox*>(group->getChildByName(name));
    if (!box) return;
    box->addEventListener(
        [this](engine::Ref* sender, engine::ui::CheckBox::EventType type) { selectedEvent(sender, type); });
    box->setSelected(selected);
    // Only the chat box is remembered, since it is the only one that initialize sets again.
    if (name == kChatBox) chatBox = box;
}

void SettingsPopup::initialize(bool showChangeName) {
    if (changeNameGroup) changeNameGroup->setVisible(showChangeName);
    // The social login restarts the game, which a running match (on either board) must not see.
    SceneController* scenes = SceneController::sharedController();
    // Either match page counts. On both, the social button is hidden, disabled and greyed; on any
    // other page all three are reversed, so a change made during a match does not stick.
    const bool onBoard =
        scenes->checkCurrentPage(PageNames::PAGE_BOARD) || scenes->checkCurrentPage(PageNames::PAGE_SAANP_SEEDHI);
    if (socialNode) socialNode->setVisible(!onBoard);
    if (socialButton) {
        socialButton->setEnabled(!onBoard);
        socialButton->setColor(onBoard ? engine::Color3B::GRAY : engine::Color3B::WHITE);
    }
    if (!onBoard && socialNode) {
        // The same flag decides the action in onButtonClicked, so the caption and the effect
        // agree: true shows "LOGOUT" and logs out, false shows "Connect" and logs in.
        const bool connected = UserLocalStorage::getInstance()->isGameCentreEnabled();
        ViewUtils::findAndSetText(socialNode, "name", connected ? "LOGOUT" : "Connect");
    }
    // Read again on each opening, so an alias changed since the last one shows up.
    if (nameText) nameText->setString(UserController::sharedController()->getCurrentUser()->getAlias());
    if (chatBox) chatBox->setSelected(!UserController::sharedController()->isChatOn());
}

void SettingsPopup::selectedEvent(engine::Ref* checkBox, engine::ui::CheckBox::EventType type) {
    auto* box = dynamic_cast<engine::ui::CheckBox*>(checkBox);
    if (!box) return;
    const bool selected = type == engine::ui::CheckBox::EventType::SELECTED;
    // Without this test, any other event type would be taken for an unticked box and written to
    // the settings.
    if (!selected && type != engine::ui::CheckBox::EventType::UNSELECTED) return;
    UserController* settings = UserController::sharedController();
    const std::string& name = box->getName();
    if (name == kSoundBox) {
        settings->toggleSound(selected);
    } else if (name == kChatBox) {
        // Ticking the chat box passes false, the reverse of the other two switches.
        settings->toggleChat(!selected);
    } else if (name == kVibrationBox) {
        settings->toggleVibration(selected);
    }
}

void SettingsPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    User* user = UserController::sharedController()->getCurrentUser();
    if (name == kRateButton) {
        AnalyticsController::sharedController()->count(StatCounter::Activity, 1, "rateusbtn", "settings", "", "", "");
        PopupController::sharedController()->openRateUsPopup();
    } else if (name == kLikeButton) {
        if (engine::Application* app = engine::Application::getInstance()) app->openURL(user->getFollowURL("fb"));
    } else if (name == kSupportButton) {
        // The body starts with the player's id and a divider line: for the id 42 it begins "User
        // ID - 42 <br>", and the player's own text is meant to go below.
        InviteInterface::getInstance()->initiateEmail(
            "Contact Us", "User ID - " + user->getPid() + " <br> ---- Please write below this line ------ ",
            PopupSettings::getSupportEmail());
    } else if (name == kSocialButton) {
        if (UserLocalStorage::getInstance()->isGameCentreEnabled()) {
            FacebookInterface::getInstance()->logout();
            // The lambda captures nothing, so it can run on the later pass whether or not this
            // popup still exists. Calling reloadGame directly would start the restart while this
            // click handler is still on the stack.
            engine::Director::getInstance()->getScheduler()->performFunctionInUIThread(
                [] { StateMachineController::sharedController()->reloadGame(); });
        } else {
            // No restart is queued on this branch; only the login is started.
            FacebookInterface::getInstance()->login(false);
        }
    } else if (name == Buttons::CLOSE_POPUP_BTN) {
        PopupController::sharedController()->closePopup(true);
    } else if (name == kEditNameButton) {
        PopupController::sharedController()->openEditUsernamePopup();
    }
}

void SettingsPopup::show() {
    slideIn();
}

void SettingsPopup::hide() {
    slideOut();
}
