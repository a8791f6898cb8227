#pragma once

#include <string>

#include "Network/Packet.h"
#include "Popups/PopupLayer.h"
#include "engine/base/Ref.h"

// A match with a friend by code: enter the code, then wait while the room is looked up.
// Still a minimal stand-in: it keeps the view, the code and the answer and sends the look-up; no views of its own.
class FriendMatchPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(FriendMatchPopup)

    FriendMatchPopup() { stubborn = true; }
    ~FriendMatchPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    // Without its scene file the popup is empty.
    void initChildren() override { loadSceneRoot("friendMatchPopup.csb"); }
    void onButtonClicked(engine::ui::Widget* /*button*/, CustomButtonEvent /*event*/) override {}
    void setUpButtonsAndInitVar(engine::Node* /*root*/) override {}
    void show() override { slideIn(); }
    void hide() override { slideOut(); }

    // Back to the first view.
    void initialize();
    // The code-entry view with an empty code.
    void openEnterCode();
    // The checking view for the code; with send set, asks the server for the room (RoomFind on
    // the game route).
    void openCheckingFriendConnection(const std::string& code, bool send, const std::string& text);
    // The answer to the room look-up, kept.
    void onRoomFindResult(Packet* packet) { lastResult = packet; }

    // Which view shows: VIEW_START, VIEW_ENTER_CODE or VIEW_CHECKING.
    static constexpr int VIEW_START = 0;
    static constexpr int VIEW_ENTER_CODE = 1;
    static constexpr int VIEW_CHECKING = 2;
    int getView() const { return view; }
    const std::string& getCode() const { return code; }
    const std::string& getText() const { return text; }
    Packet* getLastResult() const { return lastResult.get(); }

private:
    int view = VIEW_START;
    std::string code;
    std::string text;
    engine::RefPtr<Packet> lastResult;
};
