#pragma once

#include "Dormant/IslandType.h"
#include "Network/GameResultPkt.h"
#include "Popups/PopupLayer.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {
namespace ui {
class Text;
}  // namespace ui
}  // namespace engine

// The end of a word game: the player's score, the words of the game, share buttons, home and a
// challenge to friends (the friend picker on top). Nothing in the running game opens it.
class ShareChallengePopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(ShareChallengePopup)

    ShareChallengePopup() = default;
    ~ShareChallengePopup() override;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    // Shows the result's "userPoint" and adds a row per word; rows of earlier openings stay.
    void initialize(GameResultPkt* givenResult, IslandType givenIsland, const engine::ValueVector& givenWords);
    IslandType getIsland() const { return island; }
    const engine::ValueVector& getWords() const { return words; }

    // The row of a "buttonOrder": slot width, its gap and the row's centre.
    static constexpr float kDefaultButtonWidth = 55.f;
    static constexpr float kDefaultRowY = 155.f;
    static constexpr float kButtonGap = 20.f;
    static constexpr float kRowCentreX = 200.f;

private:
    engine::ui::Text* alertText = nullptr;
    engine::ui::Text* infoText = nullptr;
    engine::ui::Text* scoreText = nullptr;
    engine::Node* wordList = nullptr;
    // Out of the list, the model of every row.
    engine::RefPtr<engine::Node> sampleRow;
    IslandType island = 0;
    engine::ValueVector words;
};
