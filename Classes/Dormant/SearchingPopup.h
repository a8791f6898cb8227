#pragma once

#include <string>

#include "Popups/PopupLayer.h"

// The two looks of the searching popup.
namespace WaitingMode {
inline constexpr int NORMAL = 0;
inline constexpr int FRIEND = 1;
}  // namespace WaitingMode

// Tells the player that an opponent is being searched for; nothing in the running game opens it.
// Still a minimal stand-in: it keeps the view and the code it is opened with; it has no views of its own.
class SearchingPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(SearchingPopup)

    SearchingPopup() { stubborn = true; }
    ~SearchingPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    // Without its scene file the popup is empty.
    void initChildren() override { loadSceneRoot("searchingPopup.csb"); }
    void onButtonClicked(engine::ui::Widget* /*button*/, CustomButtonEvent /*event*/) override {}
    void setUpButtonsAndInitVar(engine::Node* /*root*/) override {}
    void show() override { slideIn(); }
    void hide() override { slideOut(); }

    // Selects the normal (WaitingMode::NORMAL) or the friend view (WaitingMode::FRIEND) with the code.
    void initialize(const std::string& friendCodeOrRoom, int waitingMode) {
        code = friendCodeOrRoom;
        mode = waitingMode;
    }
    const std::string& getCode() const { return code; }
    int getWaitingMode() const { return mode; }

private:
    std::string code;
    int mode = WaitingMode::NORMAL;
};
