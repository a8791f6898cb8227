/*
 * Runs the two rewarded-video offers and pays the reward. setToDefault() evaluates both offers; a
 * tap in onButtonClicked() marks its offer as requested, asks AdsInterface to play and starts a
 * timer. Two paths then lead to videoWatchResult(): the bus event, and pollPendingReward(), which
 * the timer drives. The two request flags are the shared state: they choose the reward, and a
 * result clears both. The node pointers are filled by setUpButtonsAndInitVar() and may stay null,
 * which the code tolerates.
 */
#include "Popups/WatchAdPopup.h"

#include "Bridges/AdsInterface.h"
#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/PWEventListener.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/Reward.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kWatchView = "watchNode";
constexpr const char* kCollectView = "collectNode";
// The button names serve twice: to find the nodes in the scene and to route clicks in
// onButtonClicked(), so a rename in the scene must be matched here.
constexpr const char* kCoinButton = "getCoinBtn";
constexpr const char* kGemButton = "getGemBtn";
constexpr const char* kWatchMoreButton = "watchMoreBtn";
// The store keys of the pending counts and of the videos watched.
constexpr const char* kStoreGem = "gem";

constexpr float kDisabledScale = 0.8f;
constexpr float kSpinnerTurnSeconds = 1.f;

const char* const kNoAds = "We dont' have Ads to show. Please try again later.";
const char* const kAborted = "You have to watch Ad completely to earn coins/gems.";

// A null parent gives null, so one missing view makes the lookups below it null as well instead of
// crashing.
engine::Node* child(engine::Node* parent, const char* name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

// A node of another type than T gives null, just like a missing one.
template <typename T>
T* childAs(engine::Node* parent, const char* name) {
    return dynamic_cast<T*>(child(parent, name));
}

void countAds(int value, const std::string& ad, const std::string& what, const std::string& network = "") {
    AnalyticsController::sharedController()->count(StatCounter::AdRevenue, value, ad, what, network, "", "");
}

}  // namespace

WatchAdPopup::~WatchAdPopup() {
    // The listener's callback captures this, so it must not outlive the popup, even when hide()
    // was never called.
    removeListeners();
}

bool WatchAdPopup::init() {
    return engine::Layer::init();
}

void WatchAdPopup::initChildren() {
    loadSceneRoot("watchAdPopup.csb", TabletPlacement::KEEP);
}

void WatchAdPopup::setUpButtonsAndInitVar(engine::Node* root) {
    if (!root) return;
    watchView = child(root, kWatchView);
    gemSpinner = child(watchView, "spinnerGem");
    coinSpinner = child(watchView, "spinnerCoin");
    coinMessage = childAs<engine::ui::Text>(watchView, "coinMessage");
    gemMessage = childAs<engine::ui::Text>(watchView, "gemMessage");
    errorText = childAs<engine::ui::Text>(watchView, "errorMessage");
    coinButton = childAs<engine::ui::Widget>(watchView, kCoinButton);
    gemButton = childAs<engine::ui::Widget>(watchView, kGemButton);
    collectView = child(root, kCollectView);
    earningText = childAs<engine::ui::Text>(collectView, "earning");
    coinBundle = child(collectView, "coinBundle");
    gemBundle = child(collectView, "gemBundle");

    auto onClick = [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };
    ViewUtils* registry = ViewUtils::getInstance();
    // Either button may be null when the scene lacks it, hence the check for each.
    for (engine::ui::Widget* button : {coinButton, gemButton}) {
        if (button) registry->addButtonListener(button, onClick, this);
    }
    if (collectView) ViewUtils::addListenerToButtons(collectView, {engine::Value(kWatchMoreButton)}, onClick, this);
    ViewUtils::addListenerToButtons(root, {engine::Value(Buttons::CLOSE_POPUP_BTN)}, onClick, this);
    if (errorText) errorText->setVisible(false);
}

void WatchAdPopup::show() {
    slideIn();
    initListeners();
}

void WatchAdPopup::hide() {
    // Stops the poll along with the listener: a count that becomes pending after closing stays in
    // the store until a later poll takes it.
    unschedule(kPollKey);
    slideOut();
    removeListeners();
}

void WatchAdPopup::initListeners() {
    // show() may run again while shown (an opening in place): one listener, not two.
    removeListeners();
    PWEventListener* listener = PWEventListener::create(
        Events::EVENT_VIDEO_WATCH_RESULT, [this](engine::Value watched) { videoWatchResult(watched); }, this, false);
    if (listener) engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
}

void WatchAdPopup::removeListeners() {
    PWEventListener::removeAllListenerForTarget(this);
}

void WatchAdPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    const std::string network = UserController::sharedController()->getCurrentUser()->getAdNetwork();
    if (name == kCoinButton) {
        // The flag is set before playAd(), so a result delivered from inside that call already
        // finds its request. The poll started afterwards would then find no flag set and do
        // nothing.
        coinVideoRequested = true;
        setEarnButton(kCoin, false);
        AdsInterface::getInstance()->playAd(network, true);
        tryAdWatched();
        countAds(1, "coinAd", "show", network);
    } else if (name == kGemButton) {
        setEarnButton(kGems, false);
        gemVideoRequested = true;
        AdsInterface::getInstance()->playAd(network, false);
        tryAdWatched();
        countAds(1, "gemAd", "show", network);
    } else if (name == kWatchMoreButton) {
        // Leads back from the collect view to the offers, evaluated again because the video just
        // watched counts towards the limit.
        setToDefault();
    } else if (name == Buttons::CLOSE_POPUP_BTN) {
        PopupController::sharedController()->closePopup(true);
    }
}

void WatchAdPopup::setToDefault() {
    // Must run before offer(): it stops the spinners and restores the scale, but also enables both
    // buttons. offer() then disables and greys those that are not available.
    setEarnButton(kCoin, true);
    setEarnButton(kGems, true);
    if (errorText) errorText->setVisible(false);
    if (watchView) {
        watchView->setVisible(true);
        User* user = UserController::sharedController()->getCurrentUser();
        // Only Vungle is asked whether it has initialised; any other network counts as ready.
        const bool ready = user->getAdNetwork() != ThirdParty::VUNGLE || AdsInterface::getInstance()->isInitSuccess();
        offer(coinButton, coinMessage, user->canShowRewardAds(kCoin) && ready, kCoinReward, " COINS");
        offer(gemButton, gemMessage, user->canShowRewardAds(kGems) && ready, kGemReward, " GEMS");
    }
    if (collectView) collectView->setVisible(false);
}

void WatchAdPopup::offer(engine::ui::Widget* button, engine::ui::Text* message, bool available, int amount,
                         const char* unit) {
    if (button) {
        button->setEnabled(available);
        // The scale is left alone here, so an unavailable offer is grey at full size, while a
        // requested one is grey and shrunk to 0.8 by setEarnButton().
        button->setColor(available ? engine::Color3B::WHITE : engine::Color3B::GRAY);
    }
    if (message) {
        message->setString(available ? "Watch a short Video and earn " + std::to_string(amount) + unit : kNoAds);
    }
}

void WatchAdPopup::setEarnButton(const std::string& kind, bool enabled) {
    // Any kind other than kCoin means gems, here as in spinnerToggle() and showBundle().
    if (engine::ui::Widget* button = kind == kCoin ? coinButton : gemButton) {
        button->setEnabled(enabled);
        button->setScale(enabled ? 1.f : kDisabledScale);
        button->setColor(enabled ? engine::Color3B::WHITE : engine::Color3B::GRAY);
    }
    // The spinner is the inverse of the button: it turns while the button is disabled by a
    // request.
    spinnerToggle(kind, !enabled);
}

void WatchAdPopup::spinnerToggle(const std::string& kind, bool on) {
    engine::Node* spinner = kind == kCoin ? coinSpinner : gemSpinner;
    if (!spinner) return;
    // The old rotation is removed first; otherwise turning the spinner on twice would run two
    // rotations at once and double its speed.
    spinner->stopAllActions();
    spinner->setVisible(on);
    if (on) spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(kSpinnerTurnSeconds, 360.f)));
}

void WatchAdPopup::showBundle(const std::string& kind) {
    if (coinBundle) coinBundle->setVisible(kind == kCoin);
    if (gemBundle) gemBundle->setVisible(kind != kCoin);
}

void WatchAdPopup::tryAdWatched() {
    // With a 2 s interval and 27 runs the poll gives up after about 54 seconds. It does not touch
    // the flags or buttons then, so the event can still bring the result.
    schedule([this](float) { pollPendingReward(); }, kPollInterval, kPollRepeat, 0.f, kPollKey);
}

void WatchAdPopup::pollPendingReward() {
    UserLocalStorage* store = UserLocalStorage::getInstance();
    // Pending gem counts are read under "gem", while the watched count in videoWatchResult() is
    // kept under kGems, "gems". A pending count is looked at only while its own offer is
    // requested.
    if (gemVideoRequested && store->getPendingAdRewardCount(kStoreGem) > 0) {
        // The count is cleared before the reward is paid, so a later request does not find it
        // again. It is cleared whole: a count of 3 pays one reward.
        store->setPendingAdRewardCount(kStoreGem, 0);
        videoWatchResult(engine::Value(true));
        return;
    }
    if (coinVideoRequested && store->getPendingAdRewardCount(kCoin) > 0) {
        store->setPendingAdRewardCount(kCoin, 0);
        videoWatchResult(engine::Value(true));
    }
}

void WatchAdPopup::videoWatchResult(engine::Value watched) {
    // Whatever the result and whichever path brought it, the request is settled and polling ends.
    unschedule(kPollKey);
    User* user = UserController::sharedController()->getCurrentUser();
    UserLocalStorage* store = UserLocalStorage::getInstance();
    if (!watched.asBool()) {
        const char* ad = coinVideoRequested ? "coinAd" : "gemAd";
        // Must come before the error text is shown, because setToDefault() hides that text.
        setToDefault();
        if (errorText) {
            countAds(1, ad, "failure");
            errorText->setString(kAborted);
            errorText->setVisible(true);
        }
    } else if (coinVideoRequested || gemVideoRequested) {
        // One video may be reported twice (by the event and by a pending count): the second
        // report finds nothing requested and credits nothing.
        engine::RefPtr<Reward> reward = engine::RefPtr<Reward>::adopt(new Reward());
        if (coinVideoRequested) {
            // The gem amount is the first argument and the coin amount the second, as the gem
            // branch below shows. This object only supplies the text; the user is credited
            // separately.
            reward->initialize(0, kCoinReward, 0);
            user->updateCoinCount(kCoinReward, true);
            showBundle(kCoin);
            SoundController::sharedController()->playSound(SoundFiles::COIN_COLLECT);
            const int watchedBefore = store->getAdsWatched(kCoin);
            store->updateAdsWatched(kCoin, watchedBefore + 1);
            // The value reported is the count before this video: 0 for the first one, 4 for the
            // fifth.
            countAds(watchedBefore, "coinAd", "success");
        } else {
            reward->initialize(kGemReward, 0, 0);
            showBundle(kGems);
            // Gems are credited to the user's potion count.
            user->updatePotionCount(kGemReward, true);
            SoundController::sharedController()->playSound(SoundFiles::CHEST_OPEN_SOUND);
            const int watchedBefore = store->getAdsWatched(kGems);
            store->updateAdsWatched(kGems, watchedBefore + 1);
            countAds(watchedBefore, "gemAd", "success");
        }
        if (collectView) collectView->setVisible(true);
        if (watchView) watchView->setVisible(false);
        if (earningText) earningText->setString("You have earned " + reward->asString());
    }
    // Cleared after failure as well as success, so a late second report cannot pay for a request
    // already settled.
    coinVideoRequested = false;
    gemVideoRequested = false;
}
