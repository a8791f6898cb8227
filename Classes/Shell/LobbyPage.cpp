/*
 * Runs the home screen: the layout is loaded once, and each entry then registers listeners,
 * refreshes the user and chest view, takes the top bar and opens the popups the player's state
 * calls for. Taps come by two routes, the page's own touch handler for tagged buttons and the
 * shared press handling for the rest; both end in onButtonClicked, which chooses by node name. The
 * chest button, the toggle event and each entry all meet in checkBonusView, while update refreshes
 * just the countdown text. Most of this reads currentUser, which only onEnter sets, so code that
 * can run earlier must allow for null.
 */
#include "Shell/LobbyPage.h"

#include <iterator>
#include <string>

#include "Bridges/AdsInterface.h"
#include "Bridges/DeviceInfoInterface.h"
#include "Bridges/FacebookInterface.h"
#include "Bridges/InviteInterface.h"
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
#include "Popups/PopupSettings.h"
#include "Profile/Reward.h"
#include "Shell/StateMachineController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/HudController.h"
#include "Shell/HudLayer.h"
#include "Shell/TimelineKeeper.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/2d/Layer.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/UIThread.h"
#include "engine/platform/Application.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr const char* kScene = "lobbyScene.csb";
constexpr const char* kTabNodes = "tabNodes";
// Used twice: setup finds the chest by this name and onButtonClicked recognises its tap by it.
constexpr const char* kChest = "tabButton4";
constexpr const char* kMainMenu = "mainMenu";
constexpr const char* kOtherGames = "othergames";
constexpr const char* kFbLogin = "fbLoginBtn";
constexpr const char* kIcon = "icon";
constexpr const char* kPressSound = "press.mp3";
constexpr float kPressedScale = 0.9f;
constexpr float kTabOvershoot = 1.3f;
constexpr float kMatchOvershoot = 1.1f;
// Length of each half of the release, so the spring out and back takes 0.2 s in all.
constexpr float kPressStep = 0.1f;
constexpr float kTabletScale = 0.8f;
constexpr float kLowerDimensionScale = 0.9f;
constexpr std::int64_t kFeedbackWindowSeconds = 60;
constexpr int kOneHour = 3600;
constexpr float kTickerY = 100.f;
constexpr float kFriendRewardDelay = 1.0f;
constexpr float kNextFriendRewardDelay = 0.5f;
constexpr int kFacebookSnid = 3;
constexpr int kPanels = 3;
constexpr float kPanelGrowSeconds = 0.15f;
constexpr float kPanelScale = 0.9f;
// The room buttons' entry fees, button 1 to 4.
constexpr int kRoomButtonFees[] = {1500, 7500, 15000, 25000};

// Counts one occurrence with up to three details. An event that carries an amount, such as the
// chest bonus, calls count directly.
void track(const char* group, const std::string& d1, const std::string& d2 = "", const std::string& d3 = "") {
    AnalyticsController::sharedController()->count(group, 1, d1, d2, d3, "", "");
}

// The press's release: overshoot, then back to 1.
void bounce(Node* node, float overshoot) {
    // Ends a release still running from an earlier tap, so that two scale actions do not fight
    // over the node.
    node->stopAllActions();
    auto* up = EaseBackOut::create(ScaleTo::create(kPressStep, overshoot));
    auto* back = ScaleTo::create(kPressStep, 1.f);
    if (up && back) node->runAction(Sequence::create(up, back));
}

}  // namespace

// onExit has already dropped the bus listeners of a page that was left. The button listeners are
// different: they are registered once in setup, must survive leaving and entering again, and are
// removed here.
LobbyPage::~LobbyPage() {
    PWEventListener::removeAllListenerForTarget(this);
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
}

// Loads no layout: initChildren does that, so a page that has only been through init is still
// empty.
bool LobbyPage::init() {
    if (!Layer::init()) return false;
    setName(PageNames::PAGE_LOBBY);
    return true;
}

// Without a layout the page stays empty: every node pointer remains null, and the methods that use
// them test for that.
void LobbyPage::initChildren() {
    Node* root = SceneLoader::createNode(kScene);
    if (root) {
        const Size visible = Director::getInstance()->getVisibleSize();
        if (LayerGradient* gradient = LayerGradient::create(Color4B(97, 0, 39, 255), Color4B(24, 0, 12, 255))) {
            gradient->setContentSize(visible);
            // Added before the layout so that the layout is drawn over it.
            addChild(gradient);
        }
        ViewUtils::fitRootToScreen(root, kTabletScale, kLowerDimensionScale);
        addChild(root, 0);
        root->setName(NodeNames::ROOT_NODE);
        // Must run before the tab strip is moved below, because it looks for the strip among the
        // root's children.
        setUpButtonsAndInitVar(root);
        // The tab strip is not scaled with the layout.
        if (RefPtr<Node> tabs = root->getChildByName(kTabNodes)) {
            // The move takes the strip from its parent before the page holds it; the RefPtr keeps
            // it alive in between. Passing false leaves its actions and callbacks in place.
            tabs->removeFromParentAndCleanup(false);
            addChild(tabs.get());
        }
        timeline = SceneLoader::createTimeline(kScene);
        shell_timeline::keepRunning(chestReady, timeline.get());
        // Needs the timeline made above. Setup hid both chest views, so a chest that is already
        // due counts as newly ready here and starts the "collect" loop.
        checkBonusView(Value());
    }
    DeviceInfoInterface::getInstance()->sendCrashlyticsLog("lobby_init");
}

// Finds the layout's nodes and connects its buttons. A node absent from the layout is skipped,
// leaving its pointer null or its button unconnected, and the rest is still set up.
void LobbyPage::setUpButtonsAndInitVar(Node* root) {
    if (!root) return;
    const auto clicked = [this](ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };
    const auto touched = [this](Ref* sender, ui::Widget::TouchEventType type) { buttonTouchEvent(sender, type); };
    // For buttons with their own press animation. The tag set here is what buttonTouchEvent later
    // reads to decide whether the icon or the whole button shrinks.
    const auto ownPress = [&touched](Node* parent, const char* name, int tag) {
        auto* button = parent ? dynamic_cast<ui::Widget*>(parent->getChildByName(name)) : nullptr;
        if (!button) return;
        button->setTag(tag);
        button->addTouchEventListener(touched);
    };
    if (Node* tabs = root->getChildByName(kTabNodes)) {
        for (const char* name : {"tabButton2", "tabButton1", "tabButton3", "tabButton5"}) ownPress(tabs, name, kTabTag);
        if (auto* chest = dynamic_cast<ui::Widget*>(tabs->getChildByName(kChest))) {
            // Although it sits in the tab strip, the chest uses the shared press handling and gets
            // no tab tag, so buttonTouchEvent does not see it.
            ViewUtils::getInstance()->addButtonListener(chest, clicked, this);
            chestReady = chest->getChildByName("view1");
            chestCountdown = chest->getChildByName("view2");
            // Both views start hidden; checkBonusView takes a hidden "view1" to mean that the
            // ready state has not been shown yet.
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
            // With the game centre enabled the button is hidden and gets no listener at all, so it
            // must not be shown again later.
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

// Every listener made here has the page as its target, which lets onExit remove them all without
// keeping pointers to them.
void LobbyPage::initListeners() {
    using Handler = void (LobbyPage::*)(Value);
    const std::pair<const char*, Handler> table[] = {
        {Events::EVENT_CHEST_BTN_TOGGLE, &LobbyPage::checkBonusView},
        {Events::EVENT_SHOW_BROADCAST_MSG, &LobbyPage::showBroadcastMessage},
        {Events::EVENT_FACEBOOK_LOGIN_FAILED, &LobbyPage::onFacebookLoginFailed},
        {Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS, &LobbyPage::onFacebookLoginSuccess},
        {Events::EVENT_GAME_CENTRE_LOGIN_FAIL, &LobbyPage::onFacebookLoginFailed},
        {Events::EVENT_INVITE_ROOM_ID, &LobbyPage::checkInviteRoomId},
    };
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (const auto& [name, handler] : table) {
        // A plain copy, because before C++20 a lambda cannot capture a structured binding. Copying
        // the member pointer also frees the callback from the local table.
        const Handler h = handler;
        if (PWEventListener* listener =
                PWEventListener::create(name, [this, h](Value value) { (this->*h)(std::move(value)); }, this, false)) {
            dispatcher->addEventListenerWithFixedPriority(listener, 1);
        }
    }
    if (EventListenerKeyboard* keys = PWEventListener::createKeyListener(
            [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); }, this)) {
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }
}

// The order matters: currentUser has to be loaded before the chest text, the game counters and the
// popups that depend on it.
void LobbyPage::onEnter() {
    Page::onEnter();
    // Left with clean-up for a board page, the chest's timeline runs no more until this.
    shell_timeline::keepRunning(chestReady, timeline.get());
    AdsInterface::getInstance()->toggleBannerAd(true);
    initListeners();
    scheduleUpdate();
    // The delay lets the popups opened further down come up first, so that
    // checkSpecialRewardDispense can see a ban notice and hold back.
    scheduleOnce([this](float seconds) { checkSpecialRewardDispense(seconds); }, kFriendRewardDelay, "friendReward");
    // Read again on every entry rather than kept from the last one, so the page follows a change
    // of the current user.
    currentUser = UserController::sharedController()->getCurrentUser();
    setViewDefault();
    // The chest may have come ready while the page was away (its toggle event reaches only an
    // entered page): show the view that fits now.
    checkBonusView(Value());
    if (HudLayer* bar = HudController::sharedController()->getHudLayer()) {
        // Holds the bar while it has no parent; removing it from its old one could otherwise
        // release the last reference. Order 1 below puts it above the layout, which is at 0.
        RefPtr<HudLayer> keep = bar;
        bar->removeFromParentAndCleanup(false);
        addChild(bar, 1);
    }
    DeviceInfoInterface::getInstance()->sendCrashlyticsLog("Lobby::onEnter");
    track(StatCounter::Funnel, "lobby_enter");
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_QUEUE_NOTIF, Value("all"));

    UserLocalStorage* store = UserLocalStorage::getInstance();
    int played = store->getGameCount("2ludo") + store->getGameCount("4ludo");
    // Without a user the experience reads as 0, so the counter repair below is skipped.
    const std::int64_t xp = currentUser ? currentUser->getXP() : 0;
    // A returning player whose counters were lost: both sizes count as played once.
    if (played <= 0 && xp >= 1) {
        // A non-zero counter also changes what the match buttons do: playClassic then offers the
        // room choice instead of going straight to the lowest room.
        store->setGameCount("2ludo", 1);
        store->setGameCount("4ludo", 1);
        played = 2;
    }
    PopupController* popups = PopupController::sharedController();
    // Asks new players who come back soon after a match began. A match started at second 1000
    // qualifies at 1045 (45 is below 60) but not at 1060. Counters repaired above never lead here,
    // since the repair needs experience of at least 1 and this needs 0.
    if (Globals::secondNow() - BoardController::sharedController()->getLastGameStartTime() < kFeedbackWindowSeconds &&
        played <= 2 && xp == 0) {
        popups->openFeedbackPopup();
    }
    if (currentUser && currentUser->hasNewAppLink()) popups->openNewAppPopup();
    // checkBonusView starts the loop only when "view1" was hidden. On a return with the view
    // already showing it leaves the timeline alone, so the loop is started again here.
    if (timeline && timeline->hasAnimation("collect")) timeline->play("collect", true);
    // The ban notice takes the place of the invite check, so a stored invite cannot open a table
    // over it.
    if (currentUser && currentUser->getUserBanned()) showBanNotice();
    else checkInviteRoomId(Value());
    if (currentUser && currentUser->willShowAdAfterGameEnd()) AdsInterface::getInstance()->showInterstitialAd();
}

void LobbyPage::onExit() {
    if (chestWarning) {
        // A message cut off in mid-rise would otherwise still be on the ticker at the next entry.
        chestWarning->stopAllActions();
        chestWarning->setVisible(false);
    }
    PWEventListener::removeAllListenerForTarget(this);
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    unscheduleUpdate();
    Page::onExit();
}

// Changes the text alone. The switch from countdown to ready view comes through checkBonusView,
// from the toggle event, a claim or the next entry.
void LobbyPage::update(float) {
    setHourlyBonusText();
}

// Press handling for the tagged buttons: shrink on touch, spring back and act on release, restore
// quietly on cancel.
void LobbyPage::buttonTouchEvent(Ref* sender, ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (!button) return;
    const bool tab = button->getTag() == kTabTag;
    // A tab shrinks just its icon, which may be missing from the layout; a match button shrinks as
    // a whole.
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
                // The icon goes from 0.9 past full size to 1.3 and settles at 1; a match button
                // goes from 0.9 to 1.1 and then 1.
                if (shrunk) bounce(shrunk, kTabOvershoot);
            } else {
                bounce(button, kMatchOvershoot);
            }
            SoundController::sharedController()->playSound(kPressSound);
            // Comes last because the action may leave the page, by which time the sound and the
            // release have been started.
            onButtonClicked(button, ViewUtils::kClicked);
            break;
        case ui::Widget::TouchEventType::CANCELED:
            // The finger left the button: the size is restored at once, with no sound and no
            // click.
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
    // "disconnected" takes the first free detail. An empty d2 gives "join_private",
    // "disconnected"; a filled one gives "fastludo", "lobby_btn", "disconnected".
    if (d2.empty()) track(StatCounter::Activity, d1, "disconnected");
    else track(StatCounter::Activity, d1, d2, "disconnected");
    return true;
}

// The counter names the stored game count for this table size, while detail is the analytics name.
// The refusal comes first, so a tap is counted either as disconnected or as a normal one.
void LobbyPage::playClassic(ui::Widget* button, int players, const char* counter, const char* detail) {
    if (refusedOffline(detail, "lobby_btn")) return;
    track(StatCounter::Activity, detail, "lobby_btn");
    PopupController* popups = PopupController::sharedController();
    // The first match of a size goes straight to the lowest room.
    if (UserLocalStorage::getInstance()->getGameCount(counter) != 0) {
        popups->openSelectRoomPopup(players, Variant::CLASSIC, Mode::ONLINE, Game::LUDO);
    } else {
        // The release animation has barely begun and the button is still at 0.9. Leaving for the
        // board may cut it short, so the full size is set first.
        button->setScale(1.f);
        popups->goToGameDirectly(players, 1, Mode::ONLINE, Variant::CLASSIC, Game::LUDO);
    }
}

// Both press routes end here. The node name from the layout selects the action, so renaming a
// button in the scene file disconnects it, and an unknown name does nothing.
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
        track(StatCounter::Activity, "fastludo", "lobby_btn");
        const bool real = currentUser && currentUser->getRealFastLudo();
        // Real opponents need a user with the fast Ludo flag set; without a user, or with the flag
        // off, the match is against bots.
        popups->openSelectRoomPopup(2, Variant::FAST, real ? Mode::ONLINE : Mode::BOTS, Game::LUDO);
    } else if (name == "createPrivateTable") {
        if (refusedOffline("create_private", "main")) return;
        track(StatCounter::Activity, "create_private", "main");
        popups->openPrivateTablePopup("create");
    } else if (name == "joinPrivateTable") {
        if (refusedOffline("join_private", "")) return;
        track(StatCounter::Activity, "join_private");
        popups->openPrivateTablePopup("join");
    } else if (name == "saanpSeedhiBtn") {
        if (refusedOffline("saanpseedi", "lobby_btn")) return;
        track(StatCounter::Activity, "saanpseedi", "lobby_btn");
        popups->openSelectRoomPopup(2, Variant::CLASSIC, Mode::BOTS, Game::SNAKES_LADDERS);
    } else if (name == "playOfflineBtn") {
        // The one match choice with no connection check, since it has to work offline.
        track(StatCounter::Activity, "playoffline", "lobby_btn");
        popups->openStartOfflinePopup();
    } else if (name == "tabButton1" || name == "tabButton2") {
        popups->openWatchAdPopup();
    } else if (name == "tabButton3") {
        track(StatCounter::Activity, "rateusbtn", "lobby_bottom");
        popups->openRateUsPopup();
    } else if (name == kChest) {
        // Asks the network directly instead of through refusedOffline, so a refused chest tap is
        // not counted.
        if (NetworkController::sharedController()->showDisconnected()) return;
        claimChest();
    } else if (name == "tabButton5") {
        track(StatCounter::Activity, "fblikeus", "lobby_bottom");
        if (currentUser) {
            if (Application* app = Application::getInstance()) app->openURL(currentUser->getFollowURL("fb"));
        }
    } else if (name == kFbLogin) {
        track(StatCounter::Activity, "fb_login", "clicked");
        if (FacebookInterface::getInstance()->login(false)) {
            // Prevents a second login while one is running. onFacebookLoginFailed enables the
            // button again; a success restarts the game.
            button->setEnabled(false);
        } else {
            popups->openGenericPopup(
                "Facebook Connect", "Not able to connect. Try again.", "Ok", "",
                [] { PopupController::sharedController()->closePopup(true); }, nullptr, false);
        }
    } else if (name == "rateusBtn") {
        track("lobbybtn", "rateus");
        popups->openRateUsPopup();
    } else if (name == "adWatchBtn") {
        track(StatCounter::Activity, "watchad", "lobby_btn");
        popups->openWatchAdPopup();
    }
}

void LobbyPage::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    track(StatCounter::Activity, "back_btn");
    PopupController* popups = PopupController::sharedController();
    // Tested before the general popup case, because a stubborn popup is open too and hideTopPopup
    // would take it away. Here the key is simply swallowed.
    if (popups->isTopPopupStubborn()) return;
    if (popups->isPopupOpen()) {
        popups->hideTopPopup();
        return;
    }
    // Reached with no popup open. The question is not stubborn (last argument false), so a second
    // back press closes it again.
    popups->openGenericPopup(
        "Exit?", "Are you sure you want to quit the game?", "YES", "NO",
        [] {
            track(StatCounter::Funnel, "lobby_exit");
            Director::getInstance()->end();
        },
        [] { PopupController::sharedController()->hideTopPopup(); }, false);
}

// --- the chest, the ticker, friend rewards, invites, the social login and the ban notice

void LobbyPage::checkBonusView(Value) {
    // Asks the controller rather than currentUser, because initChildren can call this before any
    // entry has set that field.
    User* user = UserController::sharedController()->getCurrentUser();
    if (!chestReady || !chestCountdown) return;
    if (user->getNextChestTime() > 0.f) {
        // Read before the views change, so the timeline is paused only on the step from ready to
        // counting and repeated calls have no effect on it.
        const bool wasReady = chestReady->isVisible();
        chestReady->setVisible(false);
        chestCountdown->setVisible(true);
        if (wasReady && timeline) timeline->pause();
    } else {
        // The same idea in reverse: a repeated call while the chest is ready does not restart the
        // loop from its beginning.
        const bool wasHidden = !chestReady->isVisible();
        chestReady->setVisible(true);
        chestCountdown->setVisible(false);
        if (wasHidden && timeline && timeline->hasAnimation("collect")) timeline->play("collect", true);
    }
    setHourlyBonusText();
}

// Does nothing once the chest is due, leaving the last text in a view that checkBonusView hides. A
// missing text node is harmless, as the cast of a null pointer gives null.
void LobbyPage::setHourlyBonusText() {
    if (!currentUser || currentUser->getNextChestTime() <= 0.f) return;
    if (auto* text = dynamic_cast<ui::Text*>(countdownText)) {
        text->setString(Globals::formatTimeEasy(currentUser->getNextChestSeconds()));
    }
}

void LobbyPage::claimChest() {
    if (!currentUser || currentUser->getNextChestTime() > 0.f) {
        showChestWarningMessage();
        return;
    }
    SoundController::sharedController()->playSound("bonus.mp3");
    // Read before getHourlyReward, so the analytics count and the queued reward both use the
    // amount as it stood before the claim.
    const int bonus = currentUser->getBonusAmount();
    AnalyticsController::sharedController()->count(StatCounter::Activity, bonus, "bonus_got", "", "", "", "");
    currentUser->getHourlyReward();
    auto* reward = new Reward();
    reward->initialize(0, bonus, 0);
    UserController::sharedController()->addToPendingHudChange(reward);  // the queue takes this reference
    // Looks at the chest time again after the claim, so the view can change within the same tap
    // instead of waiting for a toggle event.
    checkBonusView(Value());
}

// A claim refused for want of a user also arrives here and ends silently, since there is no amount
// or interval to tell.
void LobbyPage::showChestWarningMessage() {
    if (!currentUser || currentUser->getNextChestTime() <= 0.f || !chestWarning) return;
    track(StatCounter::Activity, "bonus_info");
    // Integer division keeps whole hours: 14400 s reads "every 4 hours", 3600 s "every 1 hour" and
    // 86400 s "every day".
    const int hours = currentUser->getChestInterval() / kOneHour;
    std::string period;
    if (hours < 24) period = "every " + std::to_string(hours) + (hours == 1 ? " hour" : " hours");
    else if (hours == 24) period = "every day";
    showBroadcastMessage(
        Value("Get FREE " + std::to_string(currentUser->getBonusAmount()) + " coins " + period));
}

void LobbyPage::showBroadcastMessage(Value value) {
    const std::string message = value.asString();
    if (message.empty() || !chestWarning) return;
    if (auto* text = dynamic_cast<ui::Text*>(chestWarning->getChildByName("text"))) text->setString(message);
    // A new message replaces the one in progress. The lines below then undo what the last run
    // changed: without them the ticker would start 20 units higher, or fully faded out.
    chestWarning->stopAllActions();
    chestWarning->setVisible(true);
    chestWarning->setPositionY(kTickerY);
    chestWarning->setOpacity(255);
    chestWarning->setScale(0.85f);
    // Runs alongside the sequence below. The box reaches full size in 0.25 s while it rises from
    // 100 to 120 in 2.5 s, rests 0.5 s and fades in 0.25 s, 3.25 s altogether.
    chestWarning->runAction(ScaleTo::create(0.25f, 1.f));
    chestWarning->runAction(Sequence::create(MoveBy::create(2.5f, Vec2(0.f, 20.f)), DelayTime::create(0.5f),
                                             FadeOut::create(0.25f)));
}

void LobbyPage::checkSpecialRewardDispense(float) {
    if (!currentUser) return;
    // The message box is one popup: opening it over a stubborn box (the ban notice) would replace
    // that box, and "THANKS" would close it. The notices wait for the next entry instead.
    if (PopupController::sharedController()->isTopPopupStubborn()) return;
    // Taken only after the checks above, so that a notice which cannot be shown now is not used
    // up. An empty map means none is left and ends the chain.
    const ValueMap notice = currentUser->popSpecialReward();
    if (notice.empty()) return;
    const std::string text = ViewUtils::getSpecialRewardMessage(notice);
    if (text.empty()) return;
    PopupController::sharedController()->openGenericPopup(
        "FRIEND REWARD", text, "THANKS", "",
        [this] {
            PopupController::sharedController()->closePopup(true);
            // The box is closed before the next look is scheduled, so each notice gets a box of
            // its own and the chain advances one "THANKS" at a time.
            scheduleOnce([this](float seconds) { checkSpecialRewardDispense(seconds); }, kNextFriendRewardDelay,
                         "friendReward");
        },
        nullptr, false);
}

// Serves both the entry and the invite event. The event's value is ignored, because the code
// itself is read from local storage.
void LobbyPage::checkInviteRoomId(Value) {
    // A banned player's invite waits, at entry and on the way back from the background alike:
    // the ban notice stays the top popup.
    if (currentUser && currentUser->getUserBanned()) return;
    UserLocalStorage* store = UserLocalStorage::getInstance();
    const std::string code = store->getInviteRoomId();
    if (code.empty()) return;
    track(StatCounter::KFactor, "invite_accepted", code);
    PopupController::sharedController()->sendJoinPrivateTable(code);
    // Cleared once the join is sent; the next entry or event then finds an empty code and does not
    // join the same table again.
    store->setInviteRoomId("");
}

// Stores the identity first and restarts afterwards, so the restarted game finds it in local
// storage.
void LobbyPage::onFacebookLoginSuccess(Value value) {
    track(StatCounter::Activity, "fb_login", "success", "lobby");
    if (value.getType() != Value::Type::MAP) {
        track(StatCounter::Performance, "except_fb_success", "lobby");
        // Takes the ordinary failure path, which also makes the login button usable again. Nothing
        // has been stored at this point.
        onFacebookLoginFailed(Value());
        return;
    }
    const ValueMap& profile = value.asValueMap();
    // A missing key reads as empty text; the access token is never kept.
    const auto text = [&profile](const char* key) {
        const auto it = profile.find(key);
        return it == profile.end() ? std::string() : it->second.asString();
    };
    UserLocalStorage* store = UserLocalStorage::getInstance();
    store->setSnid(kFacebookSnid);
    store->setSnuid(text("snuid"));
    store->setName(text("firstName") + " " + text("lastName"));
    store->setDisplayName("");
    store->setEmail(text("email"));
    store->setProfilePic(text("profilePic"));
    store->markConnected(true);
    // After the current delivery: the restart destroys this page.
    runOnUIThread([] { StateMachineController::sharedController()->reloadGame(); });
}

// Handles failures from both login services as well as a malformed success. The button is enabled
// because the click handler disabled it when the login began.
void LobbyPage::onFacebookLoginFailed(Value) {
    if (fbLoginBtn) fbLoginBtn->setEnabled(true);
    track(StatCounter::Activity, "fb_login", "failed", "lobby");
    PopupController::sharedController()->openGenericPopup(
        "Facebook Connect", "Error in login", "Ok", "", [] { PopupController::sharedController()->closePopup(true); },
        nullptr, false);
}

// Needs currentUser to be set; onEnter tests it before calling. The support callback captures the
// user pointer rather than the page.
void LobbyPage::showBanNotice() {
    User* user = currentUser;
    PopupController::sharedController()->openGenericPopup(
        "You have been banned!!", user->getBannedMessage(), "Close App", "Support",
        [] {
            track(StatCounter::Fraud, "ban_exit");
            Director::getInstance()->end();
        },
        [user] {
            track(StatCounter::Fraud, "ban_support");
            InviteInterface::getInstance()->initiateEmail(
                "Contact Us", "User ID - " + user->getPid() + " <br> ---- Please write below this line ------ ",
                PopupSettings::getSupportEmail());
        },
        true);
}

// --- the friend and room panels

void LobbyPage::toggleFriendNode(bool show) {
    if (friendNode) friendNode->setVisible(show);
}

void LobbyPage::showOneOfTheFocusBtn() {
    if (focusButton) focusButton->setVisible(false);
    // Follows the rule from setup: where the game centre is enabled the button has no listener, so
    // it stays hidden.
    if (fbLoginBtn && !UserLocalStorage::getInstance()->isGameCentreEnabled()) fbLoginBtn->setVisible(true);
}

void LobbyPage::animatePanel(bool show) {
    if (!panelContainer) return;
    for (int i = 1; i <= kPanels; ++i) {
        const std::string digit = std::to_string(i);
        Node* panel = panelContainer->getChildByName("panel" + digit);
        Node* island = panel ? panel->getChildByName("island" + digit) : nullptr;
        Node* fee = panel ? panel->getChildByName("entryfee") : nullptr;
        // A panel lacking either child is passed over whole, so its island and fee do not get out
        // of step.
        if (!island || !fee) continue;
        for (Node* node : {island, fee}) {
            // Growth starts from the current scale, so hiding first, which is immediate, gives the
            // full growth from 0 to 0.9.
            if (show) node->runAction(ScaleTo::create(kPanelGrowSeconds, kPanelScale));
            else node->setScale(0.f);
        }
    }
}

void LobbyPage::setRoomButton(int players) {
    if (!roomButtonContainer) return;
    // For 4 players, "button2" gets tag 7500, "Entry: 7500" and "Win: 22500"; for 2 players its
    // prize is 15000. The 64-bit type makes the multiplication 64-bit as well.
    const std::int64_t prizeFactor = players == 2 ? 2 : 3;
    // The bound follows the fee table, so a fee added there also needs a button of the next
    // number; a missing button is skipped.
    for (int i = 1; i <= static_cast<int>(std::size(kRoomButtonFees)); ++i) {
        Node* button = roomButtonContainer->getChildByName("button" + std::to_string(i));
        if (!button) continue;
        const int fee = kRoomButtonFees[i - 1];
        button->setTag(fee);
        Node* coins = button->getChildByName("coinContainer");
        if (auto* win = coins ? dynamic_cast<ui::Text*>(coins->getChildByName("win")) : nullptr) {
            win->setString("Win: " + std::to_string(prizeFactor * fee));
        }
        if (auto* entry = dynamic_cast<ui::Text*>(button->getChildByName("entry"))) {
            entry->setString("Entry: " + std::to_string(fee));
        }
    }
}
