/*
 * Runs the stack of popups and the waiting spinner, both drawn on one base layer that is created
 * on first use. A typical opener has its popup built, fills in the new content and passes it to
 * showPopup(), which files the popup and a fresh overlay under the next level number.
 * closePopup(bool) takes levels off from the top and lowers openCount. The maps hold plain
 * pointers and list a popup only while its level is open, which is how showPopup() tells an open
 * popup from one still sliding out. The spinner is no level and leaves openCount alone.
 */
#include "Popups/PopupController.h"

#include <cstdlib>
#include <utility>

#include "Dormant/BoxOpenPopup.h"
#include "Dormant/BoxPopup.h"
#include "Dormant/FriendMatchPopup.h"
#include "Dormant/LevelupPopup.h"
#include "Dormant/RateUsPopup.h"
#include "Dormant/ReferralPopup.h"
#include "Dormant/SearchingPopup.h"
#include "Dormant/SelectFriendPopup.h"
#include "Dormant/ShareChallengePopup.h"
#include "Dormant/ShopPopup.h"
#include "Popups/EditUsernamePopup.h"
#include "Popups/FeedbackPopup.h"
#include "Popups/GameEndPopup.h"
#include "Popups/GenericPopup.h"
#include "Popups/NewAppPopup.h"
#include "Popups/Overlay.h"
#include "Popups/PopupLayer.h"
#include "Popups/PopupSettings.h"
#include "Popups/PrivateTablePopup.h"
#include "Popups/SettingsPopup.h"
#include "Popups/StartOfflinePopup.h"
#include "Popups/SelectRoomPopup.h"
#include "Popups/WatchAdPopup.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kPopupPrefix = "popup";
constexpr const char* kOverlayPrefix = "overlay";

// An alpha of 80 out of 255 darkens the screen by about 31%, less than the dims in PopupConfig.
constexpr std::uint8_t kSpinnerDimAlpha = 80;
constexpr float kSpinnerTurnSeconds = 1.5f;

// Builds the map key of a level: prefix "popup" and level 2 give "popup2". levelOf() reads the
// number back, so both must agree on this form.
std::string levelName(const char* prefix, int level) {
    return prefix + std::to_string(level);
}

// Gives null for a level that is not filed. Levels start at 1, so asking for level 0, the value of
// openCount on an empty stack, finds nothing.
template <typename T>
T* findLevel(const std::map<std::string, T*>& map, const char* prefix, int level) {
    auto it = map.find(levelName(prefix, level));
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

PopupController::PopupController() = default;

// Parents hold references of their own, so each node is taken out of its parent here; otherwise
// the scene would keep the base layer after the controller has gone.
PopupController::~PopupController() {
    // Open levels are not closed one by one: their overlays go with the base layer.
    for (PopupLayer* popup : builtPopups) popup->removeFromParent();
    if (spinnerLayer) spinnerLayer->removeFromParent();
    if (baseLayer) baseLayer->removeFromParent();
    popups.clear();
    overlays.clear();
}

// Null only when the layer could not be created; showPopup() checks for that before it files
// anything.
engine::Layer* PopupController::getBaseLayer() {
    if (!baseLayer) baseLayer = engine::Layer::create();
    return baseLayer.get();
}

PopupLayer* PopupController::getPopup(int level) const {
    return findLevel(popups, kPopupPrefix, level);
}

Overlay* PopupController::getOverlay(int level) const {
    return findLevel(overlays, kOverlayPrefix, level);
}

// Searches by pointer and parses the digits after the prefix, so "popup3" gives 3. The result 0
// means that the popup is on no open level, which lets showPopup() use the number as a condition.
int PopupController::levelOf(const PopupLayer* popup) const {
    const std::size_t prefixLength = std::char_traits<char>::length(kPopupPrefix);
    for (const auto& [name, filed] : popups) {
        if (filed == popup) return std::atoi(name.c_str() + prefixLength);
    }
    return 0;
}

// Expects a popup whose content is already filled in. There are three cases: on an open level, it
// stays there; visible but not filed, it is still sliding out and is detached first; hidden, it
// goes straight on to a new level.
void PopupController::showPopup(PopupLayer* popup, PopupConfig config) {
    if (!popup) return;
    if (popup->isVisible()) {
        if (const int level = levelOf(popup)) {
            // Still shown: its opener has already changed the content in place. The level keeps
            // it, with the tap rule of the new content (a box turned stubborn must hold).
            if (Overlay* overlay = getOverlay(level)) {
                overlay->resetChildren(config.dimColor, config.swallowTouches, config.closeOnTap);
            }
            // Neither openCount nor the drawing order changes, so a popup refilled beneath other
            // levels stays beneath them. This return also comes before the keepOpen test, so in
            // this case no other level is closed.
            return;
        }
        // Sliding out after a close: left to finish, the slide would hide the new content.
        popup->stopAllActions();
        popup->removeFromParent();
    }
    // This has to run before the level number is worked out: with three levels open, openCount
    // drops from 3 to 0 and the new popup is filed as level 1.
    if (!config.keepOpen) closePopup(true);

    Overlay* overlay = Overlay::create();
    if (!overlay) return;
    overlay->initChildren(config.dimColor, config.swallowTouches, config.closeOnTap);
    engine::Layer* base = getBaseLayer();
    if (!base) return;

    const int level = openCount + 1;
    // Equal z-orders draw in the order added: the new overlay covers every lower level and the
    // popup sits on its own overlay.
    base->addChild(overlay);
    // Filed after addChild(), because the map only points at the overlay and the base layer is
    // what keeps it alive.
    overlays[levelName(kOverlayPrefix, level)] = overlay;
    base->addChild(popup);
    popups[levelName(kPopupPrefix, level)] = popup;
    // Its buttons take taps again (closing it paused them).
    popup->getEventDispatcher()->resumeEventListenersForTarget(popup, true);
    popup->show();
    // From here on getPopup(openCount) is the popup just filed, the one closePopup(false) would
    // take next.
    ++openCount;
}

// Closes a single level and leaves openCount as it is; closePopup(bool) has lowered it before
// calling here. The argument type picks the overload: closePopup(1) means level 1,
// closePopup(true) means all levels. A level that is not filed is skipped.
void PopupController::closePopup(int level) {
    auto popup = popups.find(levelName(kPopupPrefix, level));
    if (popup != popups.end()) {
        // Taken out of the map before it hides: while it slides out, levelOf() must give 0, or
        // reopening the popup would be mistaken for a refill of an open level.
        PopupLayer* closing = popup->second;
        popups.erase(popup);
        // Sliding out it is still on screen, but its buttons act no more: a second tap would
        // start a second match, send a second request or count an answer twice.
        closing->getEventDispatcher()->pauseEventListenersForTarget(closing, true);
        closing->hide();
    }
    auto overlay = overlays.find(levelName(kOverlayPrefix, level));
    if (overlay != overlays.end()) {
        Overlay* closing = overlay->second;
        overlays.erase(overlay);
        closing->hide();  // leaves the base layer, which may free it
    }
}

// Goes from the top down: with three levels open, true closes 3, 2 and 1, while false closes only
// 3. On an empty stack it does nothing.
void PopupController::closePopup(bool all) {
    while (openCount > 0) {
        const int top = openCount;
        // Lowered before the level closes, so code that runs during the close already sees the
        // stack without it.
        openCount = top - 1;
        closePopup(top);
        if (!all) break;
    }
}

// False when no level is open, since getPopup(0) finds nothing.
bool PopupController::isTopPopupStubborn() const {
    const PopupLayer* top = getPopup(openCount);
    return top && top->stubborn;
}

// On false the opener returns before it touches the popup.
bool PopupController::initGenericPopup() {
    return buildPopup(genericPopup);
}

// There is one message box, so opening it while it is on an open level refills it in place and
// does not stack a second one.
void PopupController::openGenericPopup(const std::string& title, const std::string& text,
                                       const std::string& leftLabel, const std::string& rightLabel,
                                       std::function<void()> leftCallback, std::function<void()> rightCallback,
                                       bool stubborn) {
    if (!initGenericPopup()) return;
    genericPopup->initialize(title, text, leftLabel, rightLabel, std::move(leftCallback), std::move(rightCallback),
                             stubborn);
    // The stubborn flag may be read only after initialize(), which sets it for this opening; read
    // earlier, it would give the tap rule of the previous message.
    showPopup(genericPopup.get(), PopupConfig::stacked(PopupConfig::kDim, !genericPopup->stubborn));
}

// Until the private-table popup has been built nobody can take the packet, and the answer is
// false.
bool PopupController::onRoomJoinResult(IPacket* packet) {
    return privateTablePopup && privateTablePopup->onTableFindResult(packet);
}

// --- the watch-ad, settings, name-edit, feedback and new-app popups, and the dormant kinds

bool PopupController::initWatchAdPopup() { return buildPopup(watchAdPopup); }
bool PopupController::initSettingsPopup() { return buildPopup(settingsPopup); }
bool PopupController::initEditUsernamePopup() { return buildPopup(editUsernamePopup); }
bool PopupController::initFeedbackPopup() { return buildPopup(feedbackPopup); }
bool PopupController::initNewAppPopup() { return buildPopup(newAppPopup); }
bool PopupController::initSearchingPopup() { return buildPopup(searchingPopup); }
bool PopupController::initShareChallengePopup() { return buildPopup(shareChallengePopup); }
bool PopupController::initSelectFriendPopup() { return buildPopup(selectFriendPopup); }
bool PopupController::initBoxPopup() { return buildPopup(boxPopup); }
bool PopupController::initBoxOpenPopup() { return buildPopup(boxOpenPopup); }
bool PopupController::initShopPopup() { return buildPopup(shopPopup); }
bool PopupController::initFriendMatchPopup() { return buildPopup(friendMatchPopup); }
bool PopupController::initRateUsPopup() { return buildPopup(rateUsPopup); }
bool PopupController::initLevelupPopup() { return buildPopup(levelupPopup); }
bool PopupController::initReferralPopup() { return buildPopup(referralPopup); }

bool PopupController::initGameEndPopup() {
    return buildPopup(gameEndPopup);
}

bool PopupController::initPrivateTablePopup() {
    return buildPopup(privateTablePopup);
}

bool PopupController::initStartOfflinePopup() {
    return buildPopup(startOfflinePopup);
}

// The report is taken by value and moved on, so a caller that gives it up pays for no copy of the
// map.
void PopupController::openGameEndPopup(const std::string& text, int rank, int coinsWon, int crownsWon,
                                       engine::ValueMapIntKey report) {
    if (!initGameEndPopup()) return;
    gameEndPopup->initialize(text, rank, coinsWon, crownsWon, std::move(report));
    showPopup(gameEndPopup.get(), PopupConfig::stacked(PopupConfig::kDim, !gameEndPopup->stubborn));
}

// Uses the same popup as openGameEndPopup(); the overload of initialize() that takes only the
// report selects the pass-and-play form.
void PopupController::openGameEndPopupOffline(engine::ValueMapIntKey report) {
    if (!initGameEndPopup()) return;
    gameEndPopup->initialize(std::move(report));
    showPopup(gameEndPopup.get(), PopupConfig::stacked(PopupConfig::kDim, !gameEndPopup->stubborn));
}

void PopupController::openPrivateTablePopup(const std::string& mode) {
    if (!initPrivateTablePopup()) return;
    privateTablePopup->initialize(mode);
    // kDeepDim is an alpha of 190 out of 255, about 75% black, against about 59% for kDim at 150.
    // Dims of stacked levels add up.
    showPopup(privateTablePopup.get(), PopupConfig::stacked(PopupConfig::kDeepDim, !privateTablePopup->stubborn));
}

// Opens the popup with an empty mode first, so that the code is entered into a popup already
// initialized and on screen.
void PopupController::sendJoinPrivateTable(std::string code) {
    openPrivateTablePopup("");
    // Tested again because the opener returns silently when the popup cannot be built.
    if (privateTablePopup) privateTablePopup->autoOpenEnterCode(code);
}

void PopupController::openStartOfflinePopup() {
    if (!initStartOfflinePopup()) return;
    startOfflinePopup->initialize();
    showPopup(startOfflinePopup.get(), PopupConfig::stacked(PopupConfig::kDim, !startOfflinePopup->stubborn));
}

bool PopupController::initSelectRoomPopup() {
    return buildPopup(selectRoomPopup);
}

void PopupController::openSelectRoomPopup(int players, Variation variation, BattleMode mode, GameType game) {
    if (!initSelectRoomPopup()) return;
    selectRoomPopup->initialize(players, variation, mode, game);
    showPopup(selectRoomPopup.get(), PopupConfig::stacked(PopupConfig::kDim, !selectRoomPopup->stubborn));
}

// Uses the room popup only for its onRoomSelect() logic: showPopup() is not called, so no level
// opens. Mind the argument order: mode comes before variation here, but after it in
// openSelectRoomPopup().
void PopupController::goToGameDirectly(int players, RoomType room, BattleMode mode, Variation variation, GameType game) {
    if (!initSelectRoomPopup()) return;
    selectRoomPopup->onRoomSelect(players, room, mode, variation, game);
}

void PopupController::openWatchAdPopup() {
    if (!initWatchAdPopup()) return;
    watchAdPopup->initialize();
    showPopup(watchAdPopup.get(), PopupConfig::stacked(PopupConfig::kDim, !watchAdPopup->stubborn));
}

// Opens the watch-ad popup in place of a shop; both arguments are ignored.
void PopupController::openShopPopup(const std::string&, const std::string&) {
    openWatchAdPopup();
}

void PopupController::openSettingsPopup(bool showChangeName) {
    if (!initSettingsPopup()) return;
    settingsPopup->initialize(showChangeName);
    showPopup(settingsPopup.get(), PopupConfig::stacked(PopupConfig::kDim, !settingsPopup->stubborn));
}

void PopupController::openEditUsernamePopup() {
    if (!initEditUsernamePopup()) return;
    editUsernamePopup->initialize();
    showPopup(editUsernamePopup.get(), PopupConfig::stacked(PopupConfig::kDeepDim, !editUsernamePopup->stubborn));
}

void PopupController::openFeedbackPopup() {
    if (!initFeedbackPopup()) return;
    feedbackPopup->initialize();
    showPopup(feedbackPopup.get(), PopupConfig::stacked(PopupConfig::kDim, !feedbackPopup->stubborn));
}

// This popup is stubborn from its constructor on, so closeOnTap comes out false and a tap on the
// dim is swallowed without closing it.
void PopupController::openNewAppPopup() {
    if (!initNewAppPopup()) return;
    newAppPopup->initialize();
    showPopup(newAppPopup.get(), PopupConfig::stacked(PopupConfig::kDim, !newAppPopup->stubborn));
}

// Opens no level: the store page address goes straight to the system, and without an application
// object nothing happens.
void PopupController::openRateUsPopup() {
    if (engine::Application* app = engine::Application::getInstance()) {
        app->openURL(PopupSettings::getStorePageUrl());
    }
}

namespace {

// The openers of the dormant kinds that close every open level first.
PopupConfig alone(std::uint8_t dimAlpha, bool closeOnTap) {
    // Starts from stacked() to keep its swallowing and black dim; only keepOpen differs, which
    // makes showPopup() empty the stack first.
    PopupConfig config = PopupConfig::stacked(dimAlpha, closeOnTap);
    config.keepOpen = false;
    return config;
}

}  // namespace

void PopupController::openSearchingPopup(std::string code, int waitingMode) {
    if (!initSearchingPopup()) return;
    searchingPopup->initialize(code, waitingMode);
    // Unless it is already on an open level, the popup ends up as level 1, with nothing beneath it
    // to return to when it closes.
    showPopup(searchingPopup.get(), alone(PopupConfig::kLightDim, !searchingPopup->stubborn));
}

void PopupController::openShareChallengePopup(GameResultPkt* result, int island, engine::ValueVector& words) {
    if (!initShareChallengePopup()) return;
    shareChallengePopup->initialize(result, island, words);
    showPopup(shareChallengePopup.get(), alone(PopupConfig::kLightDim, !shareChallengePopup->stubborn));
}

void PopupController::openSelectFriendPopup(int number, const std::function<void()>& callback) {
    if (!initSelectFriendPopup()) return;
    selectFriendPopup->initialize(number, callback);
    showPopup(selectFriendPopup.get(), PopupConfig::stacked(PopupConfig::kLightDim, !selectFriendPopup->stubborn));
}

void PopupController::openBoxPopup() {
    if (!initBoxPopup()) return;
    boxPopup->initialize();
    showPopup(boxPopup.get(), PopupConfig::stacked(PopupConfig::kLightDim, !boxPopup->stubborn));
}

void PopupController::openBoxOpenPopup() {
    if (!initBoxOpenPopup()) return;
    boxOpenPopup->initialize();
    showPopup(boxOpenPopup.get(), PopupConfig::stacked(PopupConfig::kDim, !boxOpenPopup->stubborn));
}

// The friend-match popup is stubborn, yet its openers fix the tap rule themselves.
void PopupController::openFriendMatchEnterCode() {
    if (!initFriendMatchPopup()) return;
    friendMatchPopup->openEnterCode();
    // The literal true lets a tap on the dim close this form; taking the negated stubborn flag, as
    // other openers do, would forbid it.
    showPopup(friendMatchPopup.get(), PopupConfig::stacked(PopupConfig::kDim, true));
}

void PopupController::openFriendMatchConnecting(const std::string& code, bool send, const std::string& text) {
    if (!initFriendMatchPopup()) return;
    friendMatchPopup->openCheckingFriendConnection(code, send, text);
    // When the enter-code form is already open, its level stays and only the tap rule turns from
    // true to false, so a tap on the dim no longer closes the popup while it connects.
    showPopup(friendMatchPopup.get(), PopupConfig::stacked(PopupConfig::kDim, false));
}

void PopupController::openFriendMatchPopup() {
    if (!initFriendMatchPopup()) return;
    friendMatchPopup->initialize();
    showPopup(friendMatchPopup.get(), PopupConfig::stacked(PopupConfig::kDim, true));
}

void PopupController::openLevelupPopup(int level, int coins, int potions, const std::function<void()>& callback) {
    if (!initLevelupPopup()) return;
    levelupPopup->initialize(level, coins, potions, callback);
    showPopup(levelupPopup.get(), PopupConfig::stacked(PopupConfig::kDeepDim, !levelupPopup->stubborn));
}

void PopupController::openReferralPopup(int mode) {
    if (!initReferralPopup()) return;
    referralPopup->initialize(mode);
    showPopup(referralPopup.get(), PopupConfig::stacked(PopupConfig::kDeepDim, !referralPopup->stubborn));
}

// Does nothing until the box-open popup has been built.
void PopupController::onBoxOpenPacket(Packet* packet) {
    // Hidden, the popup keeps only the answer to its own request still out.
    if (boxOpenPopup) boxOpenPopup->onBoxResultPacket(packet);
}

void PopupController::onRoomFindResultPacket(Packet* packet) {
    // The packet carries one reference for its handler: the popup releases it, or we do.
    if (friendMatchPopup) {
        friendMatchPopup->onRoomFindResult(packet);
    } else if (packet) {
        packet->release();
    }
}

void PopupController::onRedeemResponse(Packet* packet) {
    if (referralPopup) referralPopup->onRedeemResponse(packet);
}

// Builds the layer once and keeps a reference, so it outlives its removal from the base layer and
// can be shown again. If "spin.csb" does not load, the layer is a plain dim with no spinner and no
// tap catcher.
engine::LayerColor* PopupController::getSpinnerLayer() {
    if (spinnerLayer) return spinnerLayer.get();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The layer is 50 units shorter than the visible area while the root is centred on the full
    // height: at a visible height of 1000 the layer is 950 high, the root sits at 500 and the tap
    // catcher at 475.
    engine::LayerColor* layer =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, kSpinnerDimAlpha), visible.width, visible.height - 50.f);
    if (!layer) return nullptr;
    spinnerLayer = layer;
    if (engine::Node* root = engine::SceneLoader::createNode("spin.csb")) {
        // showSpinnerLayer() finds the node by this name.
        root->setName("root");
        root->setPosition(visible.width / 2.f, visible.height / 2.f);
        layer->addChild(root);
        // Over the whole layer (a widget is placed by its middle), so that every tap stops here.
        if (engine::ui::Button* catcher = engine::ui::Button::create("empty.png")) {
            catcher->setContentSize(layer->getContentSize());
            catcher->setPosition(layer->getContentSize().width / 2.f, layer->getContentSize().height / 2.f);
            layer->addChild(catcher);
        }
    }
    return layer;
}

void PopupController::showSpinnerLayer(const std::string& message) {
    engine::LayerColor* layer = getSpinnerLayer();
    // A layer that has a parent is already showing. Returning here keeps it from being added twice
    // and from getting a second rotation, but also leaves the earlier message in place.
    if (!layer || layer->getParent()) return;
    // Added last, it draws over the levels open at this moment; a popup opened later is added
    // after it and covers it.
    getBaseLayer()->addChild(layer);
    if (engine::Node* root = layer->getChildByName("root")) {
        if (auto* text = dynamic_cast<engine::ui::Text*>(root->getChildByName("message"))) text->setString(message);
        if (engine::Node* spinner = root->getChildByName("spinnerNode")) {
            // A full turn in 1.5 seconds is 240 degrees per second.
            spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(kSpinnerTurnSeconds, 360.f)));
        }
    }
    layer->setVisible(true);
}

// Shows are not counted: one call ends the spinner however often showSpinnerLayer() ran. Called
// before the first show, it builds the layer and leaves it hidden.
void PopupController::hideSpinnerLayer() {
    engine::LayerColor* layer = getSpinnerLayer();
    if (!layer) return;
    layer->removeFromParent();
    layer->setVisible(false);
}

