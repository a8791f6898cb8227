#pragma once

#include <string>

#include "Views/BaseLayer.h"
#include "engine/base/Ref.h"

class ActiveGame;
class PWLoadingBar;

namespace engine {
class ActionTimeline;
namespace ui {
class Text;
}  // namespace ui
}  // namespace engine

// The top bar of a solo word game: points, words, the time left as a text and a bar, a comment
// bubble, time-bonus pop-ups and a warning sound in the last seconds. Nothing builds it yet.
// UI thread only.
class SinglePlayerHud : public BaseLayer {
public:
    ENGINE_CREATE_FUNC(SinglePlayerHud)

    SinglePlayerHud() = default;
    ~SinglePlayerHud() override = default;

    bool init() override;
    void onEnter() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override {}
    void setUpButtonsAndInitVar(engine::Node* root) override;
    virtual void update(ActiveGame* game) {}
    // An instant darkening of the time bar that fades back; the arguments are not read.
    virtual void flashTimer(bool forOpponent, int n);

    // Refreshes points (and words with them), the clock text and bar, and warns in the last seconds.
    void update(int points, float timeLeft, float totalTime, int words);
    void showAll();
    void introAnim();
    void pointIncAnimation(int) {}
    void showFTUETimerMsg(const std::string& text, bool animate);
    void hideFTUETimerMsg();
    // "+amount" sliding in from 60 points to the right (or left), then fading out.
    void timeIncreaseAnim(engine::ui::Text* text, int amount, bool fromRight);

    PWLoadingBar* getTimeBar() const { return timeBar; }
    engine::ActionTimeline* getTimeline() const { return timeline.get(); }

    static constexpr int kTimeBarOrder = 9;
    static constexpr int kCommentOrder = 10;
    // The comment bubble's slide, wait and hide.
    static constexpr int kCommentSequenceTag = 1;

protected:
    engine::ui::Text* pointText = nullptr;
    PWLoadingBar* timeBar = nullptr;  // owned by the scene graph
    engine::ui::Text* timeText = nullptr;
    engine::RefPtr<engine::ActionTimeline> timeline;
    engine::Node* timePlus = nullptr;
    engine::Node* pointIncrease = nullptr;
    engine::ui::Text* wordCountText = nullptr;
    engine::Node* commentBlock = nullptr;
    // Where the bubble rests while a message slides in.
    engine::Vec2 commentRest;
    int lastWholeSecond = 0;
};
