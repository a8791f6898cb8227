#pragma once

#include "Dormant/IslandType.h"
#include "Network/GameResultPkt.h"
#include "Popups/PopupLayer.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"


// Shares a word-game result with a friend; nothing in the running game opens it.
// Still a minimal stand-in: it keeps the result, island and words; no score view and no way on to the friend picker.
class ShareChallengePopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(ShareChallengePopup)

    ShareChallengePopup() = default;
    ~ShareChallengePopup() override = default;

    bool init() override { return engine::Layer::init(); }
    // Without its scene file the popup is empty.
    void initChildren() override { loadSceneRoot("shareChallengePopup.csb"); }
    void onButtonClicked(engine::ui::Widget* /*button*/, CustomButtonEvent /*event*/) override {}
    void setUpButtonsAndInitVar(engine::Node* /*root*/) override {}
    void show() override { slideIn(); }
    void hide() override { slideOut(); }

    // The score and the words of a word-game result.
    void initialize(GameResultPkt* givenResult, IslandType givenIsland, const engine::ValueVector& givenWords) {
        result = givenResult;
        island = givenIsland;
        words = givenWords;
    }
    GameResultPkt* getResult() const { return result.get(); }
    IslandType getIsland() const { return island; }
    const engine::ValueVector& getWords() const { return words; }

private:
    engine::RefPtr<GameResultPkt> result;
    IslandType island = 0;
    engine::ValueVector words;
};
