#pragma once

#include <map>
#include <string>

#include "Popups/PopupLayer.h"
#include "engine/base/Value.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

// The store of an older design ("shopPopup.csb"): a coin panel and a gem panel of up to six
// product cards each, filled once from the shop configuration of the player's shop variant
// ("coin" + V and "gems" + V). A buy press only counts and leaves its card waiting; no purchase
// starts. Only PopupController::initShopPopup builds it and nothing shows it. UI thread only.
class ShopPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(ShopPopup)

    static constexpr int kCardsPerPanel = 6;
    static constexpr float kWaitingScale = 0.85f;

    ShopPopup() = default;
    ~ShopPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    void initChildren() override { loadSceneRoot("shopPopup.csb"); }
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override { slideIn(kSlowSlideIn); }
    void hide() override { slideOut(); }

    // "diamondShop" shows the gem panel, "cointShop" the coin panel (restarting the spinners of
    // waiting cards); any other kind keeps the panels. The header: the title, or "STORE".
    void initialize(const std::string& title, const std::string& kind);
    void setValuesInCard(engine::Node* card, const engine::ValueMap& cardMap);
    // "spinner" turns +360 and "spinnerSmall" -360 degrees a second, for ever.
    static void setSpinnerToRotation(engine::Node* spinner);
    // Turns the spinners of the panel's cards whose buy button is disabled.
    static void resetSpinners(engine::Node* panel);

    // Product number (the card's "sku") to product identifier.
    const std::map<int, std::string>& getProducts() const { return products; }

private:
    engine::Node* spinnerNodeCoins = nullptr;
    engine::Node* spinnerNodeGems = nullptr;
    std::map<int, std::string> products;
    engine::ui::Text* headerText = nullptr;
    engine::Node* diamondShop = nullptr;
    engine::Node* coinShop = nullptr;
};
