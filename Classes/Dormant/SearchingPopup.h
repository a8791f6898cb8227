#pragma once

#include <string>

#include "Popups/PopupLayer.h"

// The two looks of the searching popup.
namespace WaitingMode {
inline constexpr int NORMAL = 0;
inline constexpr int FRIEND = 1;
}  // namespace WaitingMode

// An opponent is being searched for ("searchingPopup.csb"): the waiting panel, or the friend
// panel with the player's game code to share. Stubborn, and none of its four buttons acts, so
// only code closes it. Opened only by PopupController::openSearchingPopup, which the running
// game never calls. UI thread only.
class SearchingPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(SearchingPopup)

    SearchingPopup() { stubborn = true; }
    ~SearchingPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    void initChildren() override { loadSceneRoot("searchingPopup.csb"); }
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override { slideOut(); }

    // WaitingMode::FRIEND shows the friend panel, NORMAL the waiting panel; any other mode
    // changes nothing. The text is not used.
    void initialize(const std::string& text, int waitingMode);

private:
    engine::Node* waitingPanel = nullptr;
    engine::Node* friendPanel = nullptr;
};
