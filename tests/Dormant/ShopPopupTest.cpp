// The shop popup of old over its scene: cards from the shop configuration of the player's
// variant, the panel switch, a buy press and the close by touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DormantFixture.h"
#include "Dormant/ShopPopup.h"
#include "Popups/PopupConfig.h"

namespace dormant_test {
namespace {

// Builds one card entry the way the shop configuration holds it: an integer "sku" and three
// strings. An entry without "sku" has to be written out by hand, as "option2" of the coins is
// below.
engine::Value card(int sku, const std::string& id, const std::string& value, const std::string& cost) {
    return engine::Value(engine::ValueMap{{"sku", engine::Value(sku)},
                                          {"id", engine::Value(id)},
                                          {"value", engine::Value(value)},
                                          {"cost", engine::Value(cost)}});
}

class Shop : public DormantFixture {
protected:
    // The configuration and the variant must be in place before initChildren, because the cards
    // are filled there and not in initialize. Variant 2 selects "coin2" and "gems2"; the "coin1"
    // card is there to show up if the wrong map is read. The RefPtr keeps the popup alive in tests
    // that never show it.
    void SetUp() override {
        DormantFixture::SetUp();
        engine::ValueMap shop;
        shop["coin1"] = engine::ValueMap{{"option1", card(90, "coins.v1", "1", "$9")}};
        shop["coin2"] = engine::ValueMap{{"option1", card(3, "coins.small", "5,000", "$0.99")},
                                         {"option2", engine::Value(engine::ValueMap{{"value", engine::Value("?")}})},
                                         {"option7", card(77, "coins.seventh", "7", "$7")}};
        shop["gems2"] = engine::ValueMap{{"option2", card(12, "gems.pack", "120", "$4.99")}};
        ConfigController::sharedController()->getConfig(ConfigNames::ShopConfig)["shop"] = shop;
        user()->setShopVariant(2);
        held = ShopPopup::create();
        held->initChildren();
        popup = held.get();
    }
    // Chooses panel and header first and then shows the popup stacked, so that one already open
    // stays beneath it. The wait lets the opening finish before a touch.
    void open(const std::string& title, const std::string& kind) {
        popup->initialize(title, kind);
        popups()->showPopup(popup, PopupConfig::stacked(PopupConfig::kDim, !popup->stubborn));
        wait(0.4f);
    }
    std::string coin(const std::string& path) { return "shopPopup/coinShop/" + path; }

    engine::RefPtr<ShopPopup> held;
    ShopPopup* popup = nullptr;
};

TEST_F(Shop, CardsComeFromTheVariantsMapsOnly) {
    // Products are filed by sku. 90 belongs to the other variant, and 77 sits under "option7",
    // which yields no product although it has a sku.
    EXPECT_EQ(popup->getProducts(), (std::map<int, std::string>{{3, "coins.small"}, {12, "gems.pack"}}));
    EXPECT_EQ(textAt(popup, coin("option1/count")), "5,000");
    EXPECT_EQ(textAt(popup, coin("option1/cost")), "$0.99");
    EXPECT_EQ(as<engine::ui::Widget>(popup, coin("option1/mainButton"))->getTag(), 3);
    EXPECT_EQ(textAt(popup, "shopPopup/diamondShop/option2/count"), "120");
    // No "sku": no texts and no product; every card's spinner hidden, and the panels' too.
    EXPECT_EQ(textAt(popup, coin("option2/count")), "");
    for (const char* path : {"coinShop/option1/spinNode", "coinShop/option2/spinNode", "spinnerNodeGems",
                             "spinnerNodeCoins"}) {
        EXPECT_FALSE(at(popup, std::string("shopPopup/") + path)->isVisible()) << path;
    }
}

// The kind is matched as an exact string. "cointShop" shows the coins, while "coinShop", the name
// of the panel's node, shows the gems. An empty title falls back to "STORE".
TEST_F(Shop, TheKindPicksThePanelAndTheTitleTheHeader) {
    struct Case {
        const char* title;
        const char* kind;
        bool coins, gems;
        const char* header;
    };
    for (const Case& c : std::vector<Case>{{"", "cointShop", true, false, "STORE"},
                                           {"GEMS", "diamondShop", false, true, "GEMS"},
                                           {"SALE", "coinShop", false, true, "SALE"}}) {
        SCOPED_TRACE(c.kind);
        // One popup serves all the cases, so each call has to set both panels and not merely show
        // the wanted one.
        popup->initialize(c.title, c.kind);
        EXPECT_EQ(at(popup, "shopPopup/coinShop")->isVisible(), c.coins);
        EXPECT_EQ(at(popup, "shopPopup/diamondShop")->isVisible(), c.gems);
        EXPECT_EQ(textAt(popup, "shopPopup/popupHeader"), c.header);
    }
}

TEST_F(Shop, ABuyCountsAndLeavesItsCardWaitingAndCloseClosesTheTop) {
    // A popup underneath lets the last check tell closing the top one from closing them all.
    popups()->openGenericPopup("below", "", "OK", "", [] {}, nullptr, false);
    open("", NodeNames::COIN_SHOP);
    // The result is dropped on purpose: the press is looked for in the next reading.
    counted();
    tap(popup, coin("option1/mainButton"));
    EXPECT_NE(counted().find("payment,1,coins.small,item_buy,,,\n"), std::string::npos);
    engine::Node* cardNode = at(popup, coin("option1"));
    // A pressed card turns grey, shrinks and has its button disabled, so it cannot be bought a
    // second time while it waits.
    EXPECT_EQ(cardNode->getColor(), engine::Color3B::GRAY);
    EXPECT_FLOAT_EQ(cardNode->getScale(), ShopPopup::kWaitingScale);
    EXPECT_FALSE(as<engine::ui::Widget>(popup, coin("option1/mainButton"))->isEnabled());
    engine::Node* spinner = at(popup, coin("option1/spinNode/spinner"));
    EXPECT_TRUE(at(popup, coin("option1/spinNode"))->isVisible());
    const float before = spinner->getRotation();
    wait(0.25f);
    // A full turn a second makes 90 degrees in a quarter second. The tolerance of 6 degrees is a
    // sixtieth of a second of turning, about one frame.
    EXPECT_NEAR(spinner->getRotation() - before, 90.f, 6.f);  // a turn a second
    // Reopening turns the spinners of waiting cards again, and only theirs.
    spinner->stopAllActions();
    // The spinner was stopped just before, so a running action can only come from this call. The
    // card of "option2" was never pressed and its spinner must stay still.
    popup->initialize("", NodeNames::COIN_SHOP);
    EXPECT_GT(spinner->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(at(popup, coin("option2/spinNode/spinner"))->getNumberOfRunningActions(), 0u);

    tap(popup, "shopPopup/closePopupBtn");
    EXPECT_NE(counted().find("payment,1,shop_close,,,,\n"), std::string::npos);
    EXPECT_EQ(popups()->getOpenCount(), 1);
}

}  // namespace
}  // namespace dormant_test
