/*
 * Turns the choice of a paid room into a match start. Opening the popup stores the kind of match
 * and repaints the cards from the configured costs and computed rewards. Each card found in the
 * scene carries its room number as the widget tag, which is how a tap finds its way back to a
 * room. The tap joins that number with the stored kind of match, and the start routine then works
 * from its arguments alone. It ends either in the coin shop or on a match page, which receives the
 * choices in a PageExtra.
 */
#include "Popups/SelectRoomPopup.h"

#include <string>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/ViewUtils.h"
#include "Match/BoardHelper.h"
#include "Match/PageExtra.h"
#include "Network/NetworkController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kRoomList = "allRooms";
constexpr const char* kCloseBtn = "closePopupBtn";
constexpr const char* kEntryFee = "entryFee";
constexpr const char* kCoinWin = "coinWin";
constexpr const char* kCrownWin = "crownWin";
constexpr const char* kSearchCaption = "Just few secs ... finding players";

// Room 3 gives "room3". Wiring and repainting both find cards by this name, so the scene's
// children must follow it.
std::string cardName(int room) {
    return "room" + std::to_string(room);
}

std::string coinText(std::int64_t coins) {
    return Globals::getLocaleNumber(coins, true, false, true, false, false, false);
}

// The telemetry label of a room start: the variation wins over the game, the game over the size.
std::string roomLabel(int players, Variation variation, GameType game) {
    // A fast match for two is therefore "fastludo", not "2player".
    if (variation == Variant::FAST) return "fastludo";
    if (game == Game::SNAKES_LADDERS) return "saanpseedhi";
    if (players == 2) return "2player";
    // Other sizes have no label: a Ludo match for 3 that is not fast ends with the empty string.
    if (players == 4) return "4player";
    return "";
}

}  // namespace

// The base drops the button callbacks.
SelectRoomPopup::~SelectRoomPopup() = default;

bool SelectRoomPopup::init() {
    return engine::Layer::init();
}

void SelectRoomPopup::initChildren() {
    // Kept because initialize looks the cards up again on every opening.
    rootNode = loadSceneRoot("roomSelectPopup.csb");
}

void SelectRoomPopup::show() {
    slideIn(kSlowSlideIn);
}

void SelectRoomPopup::hide() {
    slideOut();
}

void SelectRoomPopup::setUpButtonsAndInitVar(engine::Node* root) {
    if (!root) return;
    // Captures a bare this, so the callback is valid only while the popup lives.
    const auto callback = [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };
    if (auto* list = dynamic_cast<engine::ui::ScrollView*>(root->getChildByName(kRoomList))) {
        list->setScrollBarEnabled(false);
        for (int room = 1; room <= kRooms; ++room) {
            auto* card = dynamic_cast<engine::ui::Widget*>(list->getChildByName(cardName(room)));
            if (!card) continue;
            // onButtonClicked reads the room back from this tag; without it a tap would fail the
            // range check there and start nothing.
            card->setTag(room);
            ViewUtils::getInstance()->addButtonListener(card, callback, this);
        }
    }
    if (auto* close = dynamic_cast<engine::ui::Widget*>(root->getChildByName(kCloseBtn))) {
        ViewUtils::getInstance()->addButtonListener(close, callback, this);
    }
}

// The four values are stored before the list is looked up, so the getters and later taps use the
// new kind of match even when there is no list to repaint.
void SelectRoomPopup::initialize(int playerCount, Variation kind, BattleMode mode, GameType game) {
    players = playerCount;
    variation = kind;
    battleMode = mode;
    gameType = game;
    auto* list = rootNode ? dynamic_cast<engine::ui::ScrollView*>(rootNode->getChildByName(kRoomList)) : nullptr;
    if (!list) return;
    for (int room = 1; room <= kRooms; ++room) {
        auto* card = dynamic_cast<engine::ui::Widget*>(list->getChildByName(cardName(room)));
        if (!card) continue;
        const auto fee = static_cast<int>(ConfigController::sharedController()->getRoomCost(room));
        // The prize depends on all four values, so the cards must be repainted whenever one of
        // them changes; the fee depends on the room alone.
        const GameEndRewards prize = BoardHelper::getGameReward(battleMode, variation, room, players);
        updateNode(card, fee, prize.firstCoins, prize.firstCrowns);
        // Undoes the disabling done by a tap, which would otherwise outlast this opening.
        card->setEnabled(true);
    }
    list->jumpToTop();
}

void SelectRoomPopup::updateNode(engine::Node* card, int entryFee, int coinWin, int crownWin) {
    if (!card) return;
    if (auto* text = dynamic_cast<engine::ui::Text*>(card->getChildByName(kEntryFee))) text->setString(coinText(entryFee));
    // Crowns are written as plain digits, while both coin amounts go through the locale format.
    if (auto* text = dynamic_cast<engine::ui::Text*>(card->getChildByName(kCrownWin))) text->setString(std::to_string(crownWin));
    if (auto* text = dynamic_cast<engine::ui::Text*>(card->getChildByName(kCoinWin))) text->setString(coinText(coinWin));
}

void SelectRoomPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    if (button->getName() == kCloseBtn) {
        PopupController::sharedController()->closePopup(true);
        return;
    }
    const int room = button->getTag();
    // Tags 1 to 6 are rooms. Any other widget that reaches this handler is ignored here.
    if (room < 1 || room > kRooms) return;
    // Disabled before the start, so a second quick tap cannot send another join request or open
    // the page twice.
    button->setEnabled(false);
    onRoomSelect(players, room, battleMode, variation, gameType);
}

void SelectRoomPopup::onRoomSelect(int playerCount, RoomType room, BattleMode mode, Variation kind, GameType game) {
    // Read afresh in 64 bits for the comparison with the balance; only the copies for the page and
    // the request are narrowed to int.
    const std::int64_t fee = ConfigController::sharedController()->getRoomCost(room);
    PageExtra extra;
    extra.players = playerCount;
    extra.battleMode = mode;
    extra.variation = kind;
    extra.amount = static_cast<int>(fee);
    extra.text = "";
    extra.roomType = room;

    // Counted ahead of the balance check, so the figure covers rooms chosen, including those that
    // lead to the shop.
    AnalyticsController::sharedController()->count("funnel", room, "room_select", roomLabel(playerCount, kind, game), "",
                                                   "", "");
    User* user = UserController::sharedController()->getCurrentUser();
    // A balance equal to the fee is enough: with a fee of 500, 499 coins open the shop and 500 go
    // on. A missing user is treated like a short balance, and the return leaves this popup
    // unclosed.
    if (!user || user->getCoins() < fee) {
        PopupController::sharedController()->openShopPopup("Not Enough Coins?", NodeNames::COIN_SHOP);
        return;
    }
    PopupController::sharedController()->closePopup(true);
    // Other modes skip both the search caption and the request and go straight to the page.
    if (mode == Mode::ONLINE) {
        extra.extras = engine::ValueMap{{"text", engine::Value(kSearchCaption)}};
        const engine::ValueMap config{{"PP", engine::Value(playerCount)},
                                      {"ST", engine::Value(0)},
                                      {"CS", engine::Value(static_cast<int>(fee))},
                                      {"RT", engine::Value(room)},
                                      {"GT", engine::Value(kind)}};
        // Sent before the page changes; the answer is not awaited here.
        NetworkController::sharedController()->send(
            ROUTE_HEADER::GAME, GAME_URI::ROOM_JOIN,
            engine::ValueMap{{"PI", engine::Value(user->getValueMapInfo())}, {"CF", engine::Value(config)}});
    }
    SceneController::sharedController()->moveToScene(
        game == Game::SNAKES_LADDERS ? PageNames::PAGE_SAANP_SEEDHI : PageNames::PAGE_BOARD, extra, false);
}
