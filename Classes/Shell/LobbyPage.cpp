#include "Shell/LobbyPage.h"

#include <string>

#include "Bridges/AdsInterface.h"
#include "Bridges/DeviceInfoInterface.h"
#include "Bridges/FacebookInterface.h"
#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Match/BoardController.h"
#include "Network/NetworkController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/HudController.h"
#include "Shell/HudLayer.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/2d/Layer.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/platform/Application.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLoader.h"

using namespace engine;

namespace {

constexpr const char* kScene = "lobbyScene.csb";
constexpr const char* kTabNodes = "tabNodes";
constexpr const char* kChest = "tabButton4";
constexpr const char* kMainMenu = "mainMenu";
constexpr const char* kOtherGames = "othergames";
constexpr const char* kFbLogin = "fbLoginBtn";
constexpr const char* kIcon = "icon";
constexpr const char* kPressSound = "press.mp3";
constexpr float kPressedScale = 0.9f;
constexpr float kTabOvershoot = 1.3f;
constexpr float kMatchOvershoot = 1.1f;
constexpr float kPressStep = 0.1f;
constexpr float kTabletScale = 0.8f;
constexpr float kLowerDimensionScale = 0.9f;
constexpr std::int64_t kFeedbackWindowSeconds = 60;

void count(const char* group, const std::string& d1, const std::string& d2 = "", const std::string& d3 = "") {
    AnalyticsController::sharedController()->count(group, 1, d1, d2, d3, "", "");
}

// The press's release: overshoot, then back to 1.
void bounce(Node* node, float overshoot) {
    node->stopAllActions();
    auto* up = EaseBackOut::create(ScaleTo::create(kPressStep, overshoot));
    auto* back = ScaleTo::create(kPressStep, 1.f);
    if (up && back) node->runAction(Sequence::create(up, back));
}

}  // namespace

LobbyPage::~LobbyPage() {
    PWEventListener::removeAllListenerForTarget(this);
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
}

bool LobbyPage::init() {
    if (!Layer::init()) return false;
    setName(PageNames::PAGE_LOBBY);
    return true;
}

void LobbyPage::initChildren() {
    Node* root = SceneLoader::createNode(kScene);
    if (root) {
        const Size visible = Director::getInstance()->getVisibleSize();
        if (LayerGradient* gradient = LayerGradient::create(Color4B(97, 0, 39, 255), Color4B(24, 0, 12, 255))) {
            gradient->setContentSize(visible);
            addChild(gradient);
        }
        const bool tablet = Globals::isTablet();
        if (tablet || Globals::isLowerDimension()) {
            root->setScale(tablet ? kTabletScale : kLowerDimensionScale);
            root->setAnchorPoint(Vec2(0.5f, 0.f));
            root->setPositionX(visible.width * 0.5f);
        }
        addChild(root, 0);
        root->setName(NodeNames::ROOT_NODE);
        setUpButtonsAndInitVar(root);
        // The tab strip is not scaled with the layout.
        if (RefPtr<Node> tabs = root->getChildByName(kTabNodes)) {
            tabs->removeFromParentAndCleanup(false);
            addChild(tabs.get());
        }
        timeline = SceneLoader::createTimeline(kScene);
        if (timeline && chestReady) chestReady->runAction(timeline.get());
    }
    DeviceInfoInterface::getInstance()->sendCrashlyticsLog("lobby_init");
}

void LobbyPage::setUpButtonsAndInitVar(Node* root) {
    if (!root) return;
    const auto clicked = [this](ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };
    const auto touched = [this](Ref* sender, ui::Widget::TouchEventType type) { buttonTouchEvent(sender, type); };
    const auto ownPress = [&touched](Node* parent, const char* name, int tag) {
        auto* button = parent ? dynamic_cast<ui::Widget*>(parent->getChildByName(name)) : nullptr;
        if (!button) return;
        button->setTag(tag);
        button->addTouchEventListener(touched);
    };
    if (Node* tabs = root->getChildByName(kTabNodes)) {
        for (const char* name : {"tabButton2", "tabButton1", "tabButton3", "tabButton5"}) ownPress(tabs, name, kTabTag);
        if (auto* chest = dynamic_cast<ui::Widget*>(tabs->getChildByName(kChest))) {
            ViewUtils::getInstance()->addButtonListener(chest, clicked, this);
            chestReady = chest->getChildByName("view1");
            chestCountdown = chest->getChildByName("view2");
            if (chestReady) chestReady->setVisible(false);
            if (chestCountdown) {
                chestCountdown->setVisible(false);
                countdownText = chestCountdown->getChildByName("timeleft");
            }
        }
    }
    chestWarning = root->getChildByName("chestWarning");
    if (chestWarning) chestWarning->setVisible(false);
    if (Node* menu = root->getChildByName(kMainMenu)) {
        ownPress(menu, "button1", kMatchButtonTag);
        ownPress(menu, "button2", kMatchButtonTag);
        fbLoginBtn = dynamic_cast<ui::Widget*>(menu->getChildByName(kFbLogin));
        if (fbLoginBtn) {
            if (UserLocalStorage::getInstance()->isGameCentreEnabled()) fbLoginBtn->setVisible(false);
            else ViewUtils::getInstance()->addButtonListener(fbLoginBtn, clicked, this);
        }
    }
    otherGames = root->getChildByName(kOtherGames);
    if (otherGames) {
        ViewUtils::addListenerToButtons(otherGames,
                                        ValueVector{Value("fastLudoBtn"), Value("createPrivateTable"),
                                                    Value("joinPrivateTable"), Value("saanpSeedhiBtn"),
                                                    Value("playOfflineBtn")},
                                        clicked, this);
    }
}

void LobbyPage::initListeners() {
    if (EventListenerKeyboard* keys = PWEventListener::createKeyListener(
            [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); }, this)) {
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }
}

void LobbyPage::onEnter() {
    Page::onEnter();
    AdsInterface::getInstance()->toggleBannerAd(true);
    initListeners();
    scheduleUpdate();
    currentUser = UserController::sharedController()->getCurrentUser();
    setViewDefault();
    if (HudLayer* bar = HudController::sharedController()->getHudLayer()) {
        RefPtr<HudLayer> keep = bar;
        bar->removeFromParentAndCleanup(false);
        addChild(bar, 1);
    }
    DeviceInfoInterface::getInstance()->sendCrashlyticsLog("Lobby::onEnter");
    count(StatCounter::Funnel, "lobby_enter");
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_QUEUE_NOTIF, Value("all"));

    UserLocalStorage* store = UserLocalStorage::getInstance();
    int played = store->getGameCount("2ludo") + store->getGameCount("4ludo");
    const std::int64_t xp = currentUser ? currentUser->getXP() : 0;
    // A returning player whose counters were lost: both sizes count as played once.
    if (played <= 0 && xp >= 1) {
        store->setGameCount("2ludo", 1);
        store->setGameCount("4ludo", 1);
        played = 2;
    }
    PopupController* popups = PopupController::sharedController();
    if (Globals::secondNow() - BoardController::sharedController()->getLastGameStartTime() < kFeedbackWindowSeconds &&
        played <= 2 && xp == 0) {
        popups->openFeedbackPopup();
    }
    if (currentUser && currentUser->hasNewAppLink()) popups->openNewAppPopup();
    if (timeline && timeline->hasAnimation("collect")) timeline->play("collect", true);
    if (currentUser && currentUser->willShowAdAfterGameEnd()) AdsInterface::getInstance()->showInterstitialAd();
}

void LobbyPage::onExit() {
    if (chestWarning) {
        chestWarning->stopAllActions();
        chestWarning->setVisible(false);
    }
    PWEventListener::removeAllListenerForTarget(this);
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    unscheduleUpdate();
    Page::onExit();
}

void LobbyPage::update(float) {}

void LobbyPage::buttonTouchEvent(Ref* sender, ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (!button) return;
    const bool tab = button->getTag() == kTabTag;
    Node* shrunk = tab ? button->getChildByName(kIcon) : button;
    switch (type) {
        case ui::Widget::TouchEventType::BEGAN:
            if (shrunk) {
                shrunk->stopAllActions();
                shrunk->setScale(kPressedScale);
            }
            break;
        case ui::Widget::TouchEventType::ENDED:
            if (tab) {
                button->stopAllActions();
                if (shrunk) bounce(shrunk, kTabOvershoot);
            } else {
                bounce(button, kMatchOvershoot);
            }
            SoundController::sharedController()->playSound(kPressSound);
            onButtonClicked(button, ViewUtils::kClicked);
            break;
        case ui::Widget::TouchEventType::CANCELED:
            if (shrunk) {
                shrunk->stopAllActions();
                shrunk->setScale(1.f);
            }
            break;
        case ui::Widget::TouchEventType::MOVED:
            break;
    }
}

bool LobbyPage::refusedOffline(const std::string& d1, const std::string& d2) {
    if (!NetworkController::sharedController()->showDisconnected()) return false;
    if (d2.empty()) count(StatCounter::Activity, d1, "disconnected");
    else count(StatCounter::Activity, d1, d2, "disconnected");
    return true;
}

void LobbyPage::playClassic(ui::Widget* button, int players, const char* counter, const char* detail) {
    if (refusedOffline(detail, "lobby_btn")) return;
    count(StatCounter::Activity, detail, "lobby_btn");
    PopupController* popups = PopupController::sharedController();
    // The first match of a size goes straight to the lowest room.
    if (UserLocalStorage::getInstance()->getGameCount(counter) != 0) {
        popups->openSelectRoomPopup(players, Variant::CLASSIC, Mode::ONLINE, Game::LUDO);
    } else {
        button->setScale(1.f);
        popups->goToGameDirectly(players, 1, Mode::ONLINE, Variant::CLASSIC, Game::LUDO);
    }
}

void LobbyPage::onButtonClicked(ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    PopupController* popups = PopupController::sharedController();
    if (name == "button1") {
        playClassic(button, 2, "2ludo", "classic2player");
    } else if (name == "button2") {
        playClassic(button, 4, "4ludo", "classic4player");
    } else if (name == "fastLudoBtn") {
        if (refusedOffline("fastludo", "lobby_btn")) return;
        count(StatCounter::Activity, "fastludo", "lobby_btn");
        const bool real = currentUser && currentUser->getRealFastLudo();
        popups->openSelectRoomPopup(2, Variant::FAST, real ? Mode::ONLINE : Mode::BOTS, Game::LUDO);
    } else if (name == "createPrivateTable") {
        if (refusedOffline("create_private", "main")) return;
        count(StatCounter::Activity, "create_private", "main");
        popups->openPrivateTablePopup("create");
    } else if (name == "joinPrivateTable") {
        if (refusedOffline("join_private", "")) return;
        count(StatCounter::Activity, "join_private");
        popups->openPrivateTablePopup("join");
    } else if (name == "saanpSeedhiBtn") {
        if (refusedOffline("saanpseedi", "lobby_btn")) return;
        count(StatCounter::Activity, "saanpseedi", "lobby_btn");
        popups->openSelectRoomPopup(2, Variant::CLASSIC, Mode::BOTS, Game::SNAKES_LADDERS);
    } else if (name == "playOfflineBtn") {
        count(StatCounter::Activity, "playoffline", "lobby_btn");
        popups->openStartOfflinePopup();
    } else if (name == "tabButton1" || name == "tabButton2") {
        popups->openWatchAdPopup();
    } else if (name == "tabButton3") {
        count(StatCounter::Activity, "rateusbtn", "lobby_bottom");
        popups->openRateUsPopup();
    } else if (name == kChest) {
        if (NetworkController::sharedController()->showDisconnected()) return;
    } else if (name == "tabButton5") {
        count(StatCounter::Activity, "fblikeus", "lobby_bottom");
        if (currentUser) {
            if (Application* app = Application::getInstance()) app->openURL(currentUser->getFollowURL("fb"));
        }
    } else if (name == kFbLogin) {
        count(StatCounter::Activity, "fb_login", "clicked");
        if (FacebookInterface::getInstance()->login(false)) {
            button->setEnabled(false);
        } else {
            popups->openGenericPopup(
                "Facebook Connect", "Not able to connect. Try again.", "Ok", "",
                [] { PopupController::sharedController()->closePopup(true); }, nullptr, false);
        }
    } else if (name == "rateusBtn") {
        count("lobbybtn", "rateus");
        popups->openRateUsPopup();
    } else if (name == "adWatchBtn") {
        count(StatCounter::Activity, "watchad", "lobby_btn");
        popups->openWatchAdPopup();
    }
}

void LobbyPage::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    count(StatCounter::Activity, "back_btn");
    PopupController* popups = PopupController::sharedController();
    if (popups->isTopPopupStubborn()) return;
    if (popups->isPopupOpen()) {
        popups->hideTopPopup();
        return;
    }
    popups->openGenericPopup(
        "Exit?", "Are you sure you want to quit the game?", "YES", "NO",
        [] {
            count(StatCounter::Funnel, "lobby_exit");
            Director::getInstance()->end();
        },
        [] { PopupController::sharedController()->hideTopPopup(); }, false);
}
