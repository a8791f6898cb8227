#pragma once

#include <array>
#include <map>
#include <memory>

#include "Views/BoardPageBase.h"
#include "Views/FieldView.h"

class PWLoadingBar;

namespace room {
// The room page's record of a board field is the board pages' own.
using FieldView = ::FieldView;
}  // namespace room

// The older page for a match in a server room, on the board scene "maingame.csb" and the board
// pages' shared code. It lays the board out, keeps a turn-timer bar per seat, rolls the dice
// here and reports rolls and choices on the bus; it sends no game message, moves no token and
// keeps no match state. No page factory builds it: an opener constructs it, runs init, copies
// the PageExtra in (only the player count and the amount are read) and calls initChildren.
//
// Where it differs from the other board pages: a plain light backdrop and its own scaling, no
// top bar, chat, undo offer or ring timers; a win text; tokens keep the file's z-order and the
// "Left" marks their state; turn pointers ("turnpointer.png") drawn above everything; a silent
// roll over faces 1 to 6 that leaves the dice button light grey and, after a six, enabled;
// choice events {"index"} and {"number", "index", "color"}; its own back key.
//
// Nothing on the page shows the number chooser: whoever drives it sets the pending token, the
// tooltip's colour tag, shows the tooltip and enables its buttons.
//
// UI thread only.
class RoomPage : public BoardPageBase {
public:
    RoomPage();
    ~RoomPage() override;
    RoomPage(const RoomPage&) = delete;
    RoomPage& operator=(const RoomPage&) = delete;

    bool init() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event) override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    // The back key, for as long as the page lives.
    void initListeners();

    // --- the page's own names for the shared state
    std::array<engine::RefPtr<engine::Sprite>, 4>& turnPointers = pieceArrows;
    std::map<int, std::unique_ptr<room::FieldView>>& fields = fieldViews;
    int& pendingToken = tooltipToken;

    engine::Node* killTooltip = nullptr;
    engine::Node* debug = nullptr;
    // One turn-timer bar per seat panel found; each belongs to its panel.
    std::map<LudoColor, PWLoadingBar*> timers;

protected:
    // A face drawn here, uniformly from 1 to 6.
    void onDiceTapped(engine::ui::Widget* button) override;

private:
    void setUpPanels(engine::Node* root);
};
