#pragma once

#include <string>

#include "Popups/PopupLayer.h"
#include "engine/base/Value.h"

namespace engine::ui {
class Text;
class Widget;
}  // namespace engine::ui

// The result of a match ("gameEnd.csb"): a rank title, an optional subtitle, the user's reward
// and one row per rank with name, colour and winnings; its buttons lead home and share a
// picture of the result. Stubborn: the back key and taps on the dim leave it open.
//
// One instance serves every result: each opening sets the share button, subtitle, reward,
// rows and the title again. Nodes the scene file lacks are skipped. UI thread only.
class GameEndPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(GameEndPopup)

    static constexpr const char* kShareText = "What an amazing Ludo game it was. Super. #ludoVandrel #ludo";
    // The pass-and-play form has no rank of the user to show.
    static constexpr const char* kPassAndPlayTitle = "Game Over";

    GameEndPopup();
    ~GameEndPopup() override;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    // With the device's user seated: its rank, coins and crowns won and a subtitle (hidden
    // when empty); the report holds every seat by rank.
    void initialize(std::string text, int rank, int coins, int crowns, engine::ValueMapIntKey report);
    // Pass-and-play: no reward, no subtitle, "Game Over" and each row's winner text.
    void initialize(engine::ValueMapIntKey report);

    // "type1" for coins and crowns, "type2" for crowns only, neither otherwise.
    void updateReward(int coins, int crowns);
    // Rows "rank<key>" in the report's order; the rows after as many as were filled are hidden.
    void updatePlayerNames(engine::ValueMapIntKey report, bool withUser);
    void updateValueInRankNode(engine::Node* row, const engine::ValueMap& player, bool withUser);

private:
    void goHome();
    void shareScreenshot();

    engine::Node* rootNode = nullptr;
    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* subtitleText = nullptr;
};
