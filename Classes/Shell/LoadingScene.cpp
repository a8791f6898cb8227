/*
 * Shows the loading screen and the login choice, and moves the app through its start by polling
 * the state machine every frame. The current state decides whether the spinner or the login panel
 * is seen and which events are published. Button presses and Facebook answers arrive between polls
 * and set _loginChoiceMade, which keeps the poll from treating the login as still undecided. Once
 * the state is steady, the lobby is opened.
 */
#include "Shell/LoadingScene.h"

#include "Bridges/AlertViewInterface.h"
#include "Bridges/DeviceInfoInterface.h"
#include "Bridges/FacebookInterface.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Shell/BaseState.h"
#include "Shell/PreLoader.h"
#include "Shell/SceneController.h"
#include "Shell/StateMachineController.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace {
// Above the gradient, the scene root and the offline button, which are added without a z-order.
constexpr int kPopupZ = 99;
// The preload event is published this many times before the start state is ended directly.
constexpr int kPreloadPublications = 3;

void countFunnel(const std::string& s1, const std::string& s2 = "", const std::string& s3 = "") {
    AnalyticsController::sharedController()->count(StatCounter::Funnel, 1, s1, s2, s3, "", "");
}

void publish(const char* name, engine::Value value) {
    PWEventPublisher::getInstance()->publishEvent(name, std::move(value));
}
}  // namespace

// If the layer cannot be created the scene is still returned, only empty.
engine::Scene* LoadingScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    scene->setName("LoadingScene");
    if (LoadingScene* layer = LoadingScene::create()) scene->addChild(layer);
    return scene;
}

// Events are listened for before init has built anything. A handler that runs early is harmless to
// the view, since toggleLoadingSpinner returns while there is no spinner node.
LoadingScene::LoadingScene() {
    scheduleUpdate();
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (auto* failed = PWEventListener::create(
            Events::EVENT_FACEBOOK_LOGIN_FAILED, [this](engine::Value v) { onFacebookLoginFailed(std::move(v)); },
            this, false)) {
        dispatcher->addEventListenerWithFixedPriority(failed, 1);
    }
    if (auto* alert = PWEventListener::create(
            Events::EVENT_FB_ALERT_RESPONSE, [this](engine::Value v) { onFacebookAlertResponse(std::move(v)); },
            this, false)) {
        dispatcher->addEventListenerWithFixedPriority(alert, 1);
    }
}

// Button and event callbacks capture this, so both kinds are removed before the object goes.
LoadingScene::~LoadingScene() {
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
    unscheduleUpdate();
    removeListeners();
}

bool LoadingScene::init() {
    if (!engine::Layer::init()) return false;
    initialize();
    return true;
}

// Without its scene file the layer stays empty but init succeeds, and the polling still carries
// the app forward.
void LoadingScene::initialize() {
    engine::Node* root = engine::SceneLoader::createNode(kSceneFile);
    if (!root) return;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    // Added before the root so that it is drawn behind it.
    if (engine::LayerGradient* gradient =
            engine::LayerGradient::create(engine::Color4B(97, 0, 39, 255), engine::Color4B(24, 0, 12, 255))) {
        gradient->setContentSize(visible);
        addChild(gradient);
    }
    root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    root->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    addChild(root);
    setUpButtonsAndInitVar(root);
    countFunnel("loading");
    toggleLoadingSpinner(true);

    auto* offline = dynamic_cast<engine::ui::Widget*>(root->getChildByName(kOfflineButton));
    if (!offline) return;
    // Offline play is offered only when a player id is already stored on the device.
    if (UserLocalStorage::getInstance()->getPid().empty()) {
        offline->setVisible(false);
        return;
    }
    // Onto the layer itself, in the top-right corner of the screen.
    offline->setVisible(true);
    // Holds a reference while the button has no parent; leaving the old parent could otherwise
    // release the last one.
    engine::RefPtr<engine::ui::Widget> keep(offline);
    offline->removeFromParentAndCleanup(false);
    addChild(offline);
    ViewUtils::getInstance()->addButtonListener(
        offline, [this](engine::ui::Widget* b, CustomButtonEvent e) { onButtonClicked(b, e); }, this);
    const engine::Size size = offline->getContentSize();
    // On a screen of 960 x 640 a button of 100 x 40 goes to x = 960 - 50 - 10 = 900 and y = 640 -
    // 20 - 10 - 35 = 575.
    offline->setPosition(engine::Vec2(visible.width - size.width / 2 - 10, visible.height - size.height / 2 - 10 - 35));
}

// The root must not be null. The spinner and the login panel may be missing, and later uses check
// for that.
void LoadingScene::setUpButtonsAndInitVar(engine::Node* root) {
    _spinnerNode = root->getChildByName(kSpinnerNode);
    _loginPanel = root->getChildByName(kLoginNode);
    if (!_loginPanel) return;
    ViewUtils::addListenerToButtons(_loginPanel, engine::ValueVector{engine::Value(kGuestButton), engine::Value(kFacebookButton)},
                                    [this](engine::ui::Widget* b, CustomButtonEvent e) { onButtonClicked(b, e); },
                                    this);
}

// There is one popup layer for all scenes and a node can have only one parent, so it is taken from
// its old parent first. Passing false leaves its running actions and callbacks alone.
void LoadingScene::onEnter() {
    engine::Layer::onEnter();
    engine::Layer* base = PopupController::sharedController()->getBaseLayer();
    base->removeFromParentAndCleanup(false);
    addChild(base, kPopupZ);
}

void LoadingScene::onExit() {
    engine::Layer* base = PopupController::sharedController()->getBaseLayer();
    // Another scene may already have taken the popup layer, and then it must not be pulled out of
    // there.
    if (base->getParent() == this) base->removeFromParentAndCleanup(false);
    engine::Layer::onExit();
}

void LoadingScene::removeListeners() {
    PWEventListener::removeAllListenerForTarget(this);
}

// Spinner and login panel take turns: one is visible while the other is hidden. Without a spinner
// node the panel is left as it is too.
void LoadingScene::toggleLoadingSpinner(bool on) {
    if (!_spinnerNode) return;
    if (on) {
        ViewUtils::startSpinner(_spinnerNode);
    } else {
        ViewUtils::stopSpinner(_spinnerNode);
    }
    _spinnerNode->setVisible(on);
    if (_loginPanel) _loginPanel->setVisible(!on);
}

void LoadingScene::toggleLoginButton(const std::string& name, bool enabled) {
    if (!_loginPanel) return;
    if (auto* button = dynamic_cast<engine::ui::Widget*>(_loginPanel->getChildByName(name))) button->setEnabled(enabled);
}

void LoadingScene::update(float) {
    pollState();
}

// Runs every frame, so what a case does is repeated until the state changes. Events published here
// can therefore go out more than once for the same state.
void LoadingScene::pollState() {
    StateMachineController* machine = StateMachineController::sharedController();
    UserLocalStorage* store = UserLocalStorage::getInstance();
    switch (machine->getCurrentState()) {
        case AppState::START: {
            if (!PreLoader::getInstance()->isLoadingDone()) break;
            // Counts the frames since preloading was done. Frames 1 to 3 publish the event; if the
            // app is still in this state on frame 4, the state object is ended directly, after a
            // check that it really is the start state.
            ++_preloadCount;
            if (_preloadCount <= kPreloadPublications) {
                publish(Events::EVENT_PRELOAD_DONE, engine::Value());
            } else if (BaseState* state = machine->getCurrentStateObject(); state && state->getName() == "StateStart") {
                state->cleanup(engine::Value());
            }
            break;
        }
        case AppState::LOGIN: {
            // Connection comes first: while offline no automatic login is tried and the panel is
            // shown in place of the spinner.
            if (!DeviceInfoInterface::getInstance()->isConnected()) {
                toggleLoadingSpinner(false);
                break;
            }
            AlertViewInterface::getInstance()->hideNetworkError();
            // The order of these branches matters. An enabled account logs in by itself, then a
            // choice already made is left to finish, and only then does the stored player decide.
            // With the choice tested later, the panel would be brought back over a login that is
            // still running.
            if (store->isGameCentreEnabled()) {
                toggleLoadingSpinner(true);
                publish(Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS, engine::Value("success"));
            } else if (_loginChoiceMade) {
                // A login is under way.
            } else if (store->getPid().empty()) {
                // No player is stored, so someone has to choose how to log in.
                toggleLoadingSpinner(false);
            } else if (!store->getLastRoomId().empty() || !store->getInviteRoomId().empty()) {
                // A known player with a last room or an invitation goes straight on, without
                // having to press anything.
                toggleLoadingSpinner(true);
                AnalyticsController::sharedController()->count(StatCounter::Game, 1, "game_back", store->getLastRoomId(),
                                                               store->getInviteRoomId(), "", "");
                publish(Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS, engine::Value("success"));
            } else {
                // A known player without a room to return to still gets the login panel.
                toggleLoadingSpinner(false);
            }
            break;
        }
        case AppState::PLAYER_LOAD:
            // The login is over, so a later return to the login state starts with a fresh choice.
            _loginChoiceMade = false;
            break;
        case AppState::STEADY:
            countFunnel("lobby_open");
            // A popup left open would otherwise be carried along, since the popup layer moves from
            // scene to scene.
            PopupController::sharedController()->closePopup(true);
            // The main scene is pushed over this one at the end of the frame, which stops this
            // update.
            SceneController::sharedController()->moveToScene(PageNames::PAGE_LOBBY, PageExtra(), false);
            break;
        default:
            break;
    }
}

// The spinner hides the panel only if the login call returns true; otherwise the buttons stay
// within reach. The choice is recorded in both cases.
void LoadingScene::startFacebookLogin() {
    if (FacebookInterface::getInstance()->login(false)) toggleLoadingSpinner(true);
    _loginChoiceMade = true;
}

// Guests go through the same event as a successful login, with "fail" as its value to tell the two
// apart.
void LoadingScene::continueAsGuest() {
    publish(Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS, engine::Value("fail"));
    toggleLoadingSpinner(true);
    _loginChoiceMade = true;
}

// Facebook and guest logins need a connection and show the network error without one. The offline
// button skips that test.
void LoadingScene::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == kFacebookButton) {
        if (!DeviceInfoInterface::getInstance()->isConnected()) {
            AlertViewInterface::getInstance()->showNetworkError();
            return;
        }
        countFunnel("register", "fb");
        startFacebookLogin();
    } else if (name == kGuestButton) {
        if (!DeviceInfoInterface::getInstance()->isConnected()) {
            AlertViewInterface::getInstance()->showNetworkError();
            return;
        }
        if (UserLocalStorage::getInstance()->isGameCentreEnabled()) FacebookInterface::getInstance()->logout();
        // From the second visit on, a guest is first asked about Facebook, and nothing is started
        // yet: the answer comes back through onFacebookAlertResponse. On the first visit the guest
        // login starts at once.
        if (UserLocalStorage::getInstance()->getVisitNumber() > 1) {
            countFunnel("showfbalert");
            AlertViewInterface::getInstance()->dialogAlert(
                AlertViewInterface::FB_ALERT_TAG, "Login with Facebook",
                "- Get 10 Gems FREE!\n- Use Same Account across devices\n- Use your profile pic in game",
                "LOGIN USING FACEBOOK", "CONTINUE AS GUEST");
            return;
        }
        countFunnel("register", "guest");
        continueAsGuest();
    } else if (name == kOfflineButton) {
        countFunnel("offline", "loading");
        PopupController::sharedController()->openStartOfflinePopup();
    }
}

// True means Facebook and false means guest. The extra "alert" in the count separates these from
// direct presses of the buttons.
void LoadingScene::onFacebookAlertResponse(engine::Value value) {
    if (value.asBool()) {
        countFunnel("register", "fb", "alert");
        startFacebookLogin();
    } else {
        countFunnel("register", "guest", "alert");
        continueAsGuest();
    }
}

// Brings the login panel back so the player can try again or go on as a guest. With the choice
// still recorded, the poll leaves the panel visible.
void LoadingScene::onFacebookLoginFailed(engine::Value) {
    countFunnel("register", "fb_fail");
    toggleLoadingSpinner(false);
}
