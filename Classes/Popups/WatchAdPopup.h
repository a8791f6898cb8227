#pragma once

#include <string>

#include "Popups/PopupLayer.h"
#include "engine/base/Value.h"

namespace engine::ui {
class Text;
class Widget;
}  // namespace engine::ui

// The rewarded-video offers ("watchAdPopup.csb"), which are also the game's shop: 500 coins or 2
// gems for a video of the ad network the server chose. A tapped offer asks the host to play a
// video; the reward is credited when the host reports it watched, by the "eventVideoWatchResult"
// event (heard from show() to hide()) or by the pending counts it writes into the store, polled
// every 2 s. Each offer shows while fewer than 51 videos of its kind were watched in the day's
// period and, for "vungle", while the host's network is ready.
//
// Opened through PopupController::openWatchAdPopup() (and every shop request); not stubborn.
// Nodes the scene file lacks are skipped. UI thread only.
class WatchAdPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(WatchAdPopup)

    static constexpr int kCoinReward = 500;
    static constexpr int kGemReward = 2;
    static constexpr float kPollInterval = 2.f;
    // The engine runs a timer one time more than its repeat count: at most 27 polls.
    static constexpr unsigned int kPollRepeat = 26;
    static constexpr const char* kPollKey = "retryAdWatched";
    static constexpr const char* kCoin = "coin";
    static constexpr const char* kGems = "gems";

    WatchAdPopup() = default;
    ~WatchAdPopup() override;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    void initialize() { setToDefault(); }
    // The watch view with both offers evaluated afresh, nothing requested shown as busy.
    void setToDefault();
    // The result of the requested video (the bus event and the poll).
    void videoWatchResult(engine::Value watched);

    bool isCoinVideoRequested() const { return coinVideoRequested; }
    bool isGemVideoRequested() const { return gemVideoRequested; }

private:
    void setEarnButton(const std::string& kind, bool enabled);
    void spinnerToggle(const std::string& kind, bool on);
    void showBundle(const std::string& kind);
    // Starts the poll of the host-written pending counts.
    void tryAdWatched();
    void pollPendingReward();
    void initListeners();
    void removeListeners();
    void offer(engine::ui::Widget* button, engine::ui::Text* message, bool available, int amount, const char* unit);

    engine::Node* watchView = nullptr;
    engine::Node* collectView = nullptr;
    engine::Node* gemSpinner = nullptr;
    engine::Node* coinSpinner = nullptr;
    engine::ui::Text* coinMessage = nullptr;
    engine::ui::Text* gemMessage = nullptr;
    engine::ui::Text* earningText = nullptr;
    engine::Node* coinBundle = nullptr;
    engine::Node* gemBundle = nullptr;
    engine::ui::Text* errorText = nullptr;
    engine::ui::Widget* coinButton = nullptr;
    engine::ui::Widget* gemButton = nullptr;
    bool coinVideoRequested = false;
    bool gemVideoRequested = false;
};
