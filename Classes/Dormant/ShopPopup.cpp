/*
 * Fills the coin and gem panels from the shop configuration and handles presses on their cards.
 * setUpButtonsAndInitVar picks the player's two card maps and hands each card to setValuesInCard,
 * which records the product under its number and puts that number on the buy button as its tag. A
 * press uses the tag to find the product again. initialize chooses the visible panel and works on
 * nodes found during setup, so it has to come after it. A disabled buy button is the shared mark
 * of a waiting card.
 */
#include "Dormant/ShopPopup.h"

#include "Core/Constants.h"
#include "Core/ViewUtils.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kCoinPanel = "coinShop";
constexpr const char* kBuyButton = "mainButton";
constexpr const char* kSpinNode = "spinNode";

// The map under the key, or an empty one when absent or not a map.
engine::ValueMap mapOf(const engine::ValueMap& map, const std::string& key) {
    const auto it = map.find(key);
    // The type is tested first, so callers can treat a malformed entry like a missing one and
    // simply find no cards.
    if (it == map.end() || it->second.getType() != engine::Value::Type::MAP) return {};
    return it->second.asValueMap();
}

void setTextOf(engine::Node* card, const char* name, const engine::ValueMap& map, const char* key) {
    auto* text = dynamic_cast<engine::ui::Text*>(card->getChildByName(name));
    const auto it = map.find(key);
    // The text from the scene stays when the card has no such node or the map no such key.
    if (text && it != map.end()) text->setString(it->second.asString());
}

}  // namespace

void ShopPopup::setUpButtonsAndInitVar(engine::Node* root) {
    engine::ValueMap coinCards;
    engine::ValueMap gemCards;
    // Without a current user both maps stay empty, so the loop below fills no card and registers
    // no buy button.
    if (User* user = UserController::sharedController()->getCurrentUser()) {
        const std::string variant = std::to_string(user->getShopVariant());
        const engine::ValueMap shop = ConfigController::sharedController()->getShopConfig();
        // Shop variant 2, for example, reads "coin2" and "gems2".
        coinCards = mapOf(shop, "coin" + variant);
        gemCards = mapOf(shop, "gems" + variant);
    }
    headerText = dynamic_cast<engine::ui::Text*>(root->getChildByName("popupHeader"));
    coinShop = root->getChildByName(kCoinPanel);
    diamondShop = root->getChildByName(NodeNames::DIAMOND_SHOP);
    // The pairs point at the two local maps, which outlive the loop, so the maps are not copied.
    for (auto [panel, cards] : {std::make_pair(coinShop, &coinCards), std::make_pair(diamondShop, &gemCards)}) {
        if (!panel) continue;
        for (int i = 1; i <= kCardsPerPanel; ++i) {
            // Card nodes and configuration entries share the names "option1" to "option6". An
            // option missing on either side is skipped, and the numbers after it are still tried.
            const std::string option = "option" + std::to_string(i);
            const auto it = cards->find(option);
            if (it == cards->end() || it->second.getType() != engine::Value::Type::MAP) continue;
            if (engine::Node* card = panel->getChildByName(option)) setValuesInCard(card, it->second.asValueMap());
        }
    }
    ViewUtils::getInstance()->addButtonListener(
        dynamic_cast<engine::ui::Widget*>(root->getChildByName(Buttons::CLOSE_POPUP_BTN)),
        [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); }, this);
    spinnerNodeGems = root->getChildByName("spinnerNodeGems");
    spinnerNodeCoins = root->getChildByName("spinnerNodeCoins");
    if (spinnerNodeGems) spinnerNodeGems->setVisible(false);
    if (spinnerNodeCoins) spinnerNodeCoins->setVisible(false);
}

void ShopPopup::setValuesInCard(engine::Node* card, const engine::ValueMap& cardMap) {
    if (!card) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(card->getChildByName(kBuyButton));
    const auto sku = cardMap.find("sku");
    // A card without a buy button or a "sku" keeps its scene texts and gets no listener.
    if (button && sku != cardMap.end()) {
        const int number = sku->second.asInt();
        const auto id = cardMap.find("id");
        // Two cards with the same number share one entry, and the one filled later sets the
        // identifier. A missing "id" is stored as an empty string.
        products[number] = id == cardMap.end() ? std::string() : id->second.asString();
        // The tag is the only link from a pressed button back to its product; onButtonClicked
        // looks it up in products.
        button->setTag(number);
        ViewUtils::getInstance()->addButtonListener(
            button, [this](engine::ui::Widget* b, CustomButtonEvent event) { onButtonClicked(b, event); }, this);
        setTextOf(card, "count", cardMap, "value");
        setTextOf(card, "cost", cardMap, "cost");
    }
    // Hidden on every card, even one without a product, because the spinner belongs to the waiting
    // state that a buy press starts.
    if (engine::Node* spinNode = card->getChildByName(kSpinNode)) spinNode->setVisible(false);
}

void ShopPopup::initialize(const std::string& title, const std::string& kind) {
    if (kind == NodeNames::DIAMOND_SHOP) {
        if (diamondShop) diamondShop->setVisible(true);
        if (coinShop) coinShop->setVisible(false);
        resetSpinners(diamondShop);
    } else if (kind == NodeNames::COIN_SHOP) {
        if (coinShop) coinShop->setVisible(true);
        if (diamondShop) diamondShop->setVisible(false);
        resetSpinners(coinShop);
    }
    if (headerText) headerText->setString(title.empty() ? "STORE" : title);
}

void ShopPopup::setSpinnerToRotation(engine::Node* spinner) {
    if (!spinner) return;
    ViewUtils::turnForever(spinner->getChildByName("spinner"), 360.f, 1.f);
    ViewUtils::turnForever(spinner->getChildByName("spinnerSmall"), -360.f, 1.f);
}

void ShopPopup::resetSpinners(engine::Node* panel) {
    if (!panel) return;
    for (engine::Node* card : panel->getChildren()) {
        auto* button = dynamic_cast<engine::ui::Widget*>(card->getChildByName(kBuyButton));
        // A buy press disables the button, so this picks out the cards that are waiting.
        if (button && !button->isEnabled()) setSpinnerToRotation(card->getChildByName(kSpinNode));
    }
}

void ShopPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    AnalyticsController* analytics = AnalyticsController::sharedController();
    if (name == kBuyButton) {
        // All buy buttons have the same node name, so the tag tells the products apart. An unknown
        // tag is counted with an empty identifier.
        const auto it = products.find(button->getTag());
        analytics->count(StatCounter::Payment, 1, it == products.end() ? std::string() : it->second, "item_buy", "", "",
                         "");
        engine::Node* card = button->getParent();
        // The press is already counted here; without a parent card there is just nothing to mark
        // as waiting.
        if (!card) return;
        if (engine::Node* spinNode = card->getChildByName(kSpinNode)) {
            spinNode->setVisible(true);
            setSpinnerToRotation(spinNode);
        }
        // Blocks a second press on the card and lets resetSpinners recognise it when its panel is
        // shown again.
        button->setEnabled(false);
        card->setColor(engine::Color3B::GRAY);
        card->setScale(kWaitingScale);
    } else if (name == Buttons::CLOSE_POPUP_BTN) {
        analytics->count(StatCounter::Payment, 1, "shop_close", "", "", "", "");
        PopupController::sharedController()->closePopup(false);
    }
}
