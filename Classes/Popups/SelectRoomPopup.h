#pragma once

#include "Match/MatchTypes.h"
#include "Popups/PopupLayer.h"

namespace engine::ui {
class Widget;
}  // namespace engine::ui

// The six paid rooms of one kind of match ("roomSelectPopup.csb"): each card shows its entry
// fee and the first place's coins and crowns; a tap checks the balance against the fee, asks
// the server for a seat in an online public room and opens the match page.
//
// A tapped card stays disabled until the next opening, so a refused start cannot be retried on
// the same card. No coins are taken here: the match controllers charge the fee. UI thread only.
class SelectRoomPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(SelectRoomPopup)

    static constexpr int kRooms = 6;

    SelectRoomPopup() = default;
    ~SelectRoomPopup() override;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    // Keeps the kind of match for the cards, refreshes them and scrolls to the top.
    void initialize(int players, Variation variation, BattleMode mode, GameType game);
    // The card's fee and first-place coins and crowns; a null card or missing text is skipped.
    void updateNode(engine::Node* card, int entryFee, int coinWin, int crownWin);
    // Starts a match in the room, from these values alone (also without the popup shown).
    void onRoomSelect(int players, RoomType room, BattleMode mode, Variation variation, GameType game);

    // The kind of match of the last opening.
    int getPlayers() const { return players; }
    Variation getVariation() const { return variation; }
    BattleMode getBattleMode() const { return battleMode; }
    GameType getGameType() const { return gameType; }

private:
    engine::Node* rootNode = nullptr;
    Variation variation = Variant::CLASSIC;
    int players = 0;
    BattleMode battleMode = Mode::NONE;
    GameType gameType = Game::LUDO;
};
