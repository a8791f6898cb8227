#pragma once

#include <map>
#include <string>

#include "Popups/PopupLayer.h"

namespace engine::ui {
class CheckBox;
class Widget;
}  // namespace engine::ui

// Sets up a pass-and-play match on this device ("startOfflinePopup.csb"): 2 to 4 players, a
// name for each seat, then the board page in pass-and-play mode. No server message is sent;
// before the start-up flow is steady the server connection is reset instead.
//
// Each opening sets the count back to 2; the names typed stay for the life of the popup, also
// those of seats beyond the count. Names are taken as typed (no trimming, no checks). It
// vanishes on close, without a slide. UI thread only.
class StartOfflinePopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(StartOfflinePopup)

    static constexpr int kMoveTag = 10;
    static constexpr float kRaise = 100.f;
    // Rows beyond the count.
    static constexpr std::uint8_t kDimmedOpacity = 120;

    StartOfflinePopup();
    ~StartOfflinePopup() override;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    void initialize();
    void switchPlayerCountSelect(int count);
    void showCountPlayerFields(int count);
    void initCheckbox(engine::ui::CheckBox* box, bool ticked);
    void selectedEvent(engine::Ref* box, int type);
    void onTextFieldEvent(engine::Ref* field, int type);
    void togglePopupPosition(bool up);

    int getPlayerCount() const { return playerCount; }
    // The name of a seat 1..4 ("" for others).
    std::string getName(int seat) const;

private:
    void startMatch();

    int playerCount = 2;
    std::map<int, std::string> names;
    engine::Node* rootNode = nullptr;
    engine::ui::CheckBox* check2 = nullptr;
    engine::ui::CheckBox* check3 = nullptr;
    engine::ui::CheckBox* check4 = nullptr;
};
