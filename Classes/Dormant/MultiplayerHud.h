#pragma once

#include "Dormant/SinglePlayerHud.h"

// The top bar of a word game against an opponent: an intro animation ("start") and the final
// seconds' counters. Its scene names none of the opponent widgets, so they stay empty until a
// screen fills them. UI thread only.
class MultiplayerHud : public SinglePlayerHud {
public:
    ENGINE_CREATE_FUNC(MultiplayerHud)

    MultiplayerHud() = default;
    ~MultiplayerHud() override;

    bool init() override { return SinglePlayerHud::init(); }
    void initChildren() override;
    void setUpButtonsAndInitVar(engine::Node* root) override {}
    void update(ActiveGame* game) override {}
    void flashTimer(bool forOpponent, int n) override;

    void intialize(ActiveGame* game) {}
    void playHudIntro();
    // Frame 180, paused.
    void skipHudIntro();
    // Publishes "eventMultiHudAdded".
    void onMultiPlayerDisplayed();
    // In the last ten seconds, each whole second unfolds on its counter in the second half of it.
    void updateFinalCounter(float userTime, float oppTime);

    static constexpr int kSkipFrame = 180;

protected:
    PWLoadingBar* oppTimeBar = nullptr;
    engine::ui::Text* oppFinalCounter = nullptr;
    engine::ui::Text* userFinalCounter = nullptr;
};
