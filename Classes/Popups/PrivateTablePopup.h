#pragma once

#include <string>

#include "Popups/PopupLayer.h"

class IPacket;

namespace engine::ui {
class CheckBox;
class Text;
class TextField;
class Widget;
}  // namespace engine::ui

// Creates a private table on the game server (2 to 4 players, the open-with-one rule, fast
// Ludo) or joins one by its room code ("createPrivatePopup.csb": the create view "createLayer"
// and the join view "enterCode").
//
// A create sends "ga"/"RC" and opens the board page at once, leaving the server's answer to the
// match controller. A join sends "ga"/"RJ" and spins on the join button until the room-join
// answer ("RJA") arrives: then it shows the server's error text, or opens the board page and
// hands the answer on to the match controller on a later pass of the UI thread.
//
// Every opening clears both pending requests: an answer nothing waits for goes to the match
// controller. Closing does not cancel a request; the cached popup handles its answer all the
// same. UI thread only.
class PrivateTablePopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(PrivateTablePopup)

    static constexpr const char* kCreateMode = "create";
    // The tag of the move that lifts the popup above the keyboard.
    static constexpr int kMoveTag = 10;

    PrivateTablePopup() = default;
    ~PrivateTablePopup() override;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    // "create": the create view; anything else: the join view. Resets the count (2), both
    // options and both pending requests.
    void initialize(const std::string& mode);
    void setToDefault(bool createView);
    // The three count boxes as radio buttons: the ticked one is disabled.
    void switchPlayerCountSelect(int count);
    void initCheckbox(engine::ui::CheckBox* box, bool ticked);
    void selectedEvent(engine::Ref* box, int type);
    void togglePopupPosition(bool up);
    void onTextFieldEvent(engine::Ref* field, int type);

    void requestCreateTable();
    void requestJoinTable(const std::string& code);
    // A room-join answer; true when the popup took it (a create or a join waits for it).
    bool onTableFindResult(IPacket* packet);
    bool onTableCreateResult(IPacket* packet);
    // An invite: the code goes into the field; nothing is sent.
    void autoOpenEnterCode(const std::string& code);
    void openEnterCode();
    void openCheckingFriendConnection(const std::string& text, bool flag, const std::string& other);

    int getPlayerCount() const { return playerCount; }
    bool isCreatePending() const { return createPending; }
    bool isJoinPending() const { return joinPending; }

private:
    void join(const std::string& code);
    // Enabled, white and without its spinner.
    void releaseJoinButton();
    engine::ui::Widget* joinButton() const;

    engine::ui::Text* headerText = nullptr;
    engine::Node* createLayer = nullptr;
    engine::Node* joinLayer = nullptr;
    engine::ui::CheckBox* check2 = nullptr;
    engine::ui::CheckBox* check3 = nullptr;
    engine::ui::CheckBox* check4 = nullptr;
    engine::ui::CheckBox* ruleBox = nullptr;
    engine::ui::CheckBox* fastBox = nullptr;
    engine::ui::TextField* codeField = nullptr;
    engine::ui::Text* errorText = nullptr;
    float raiseDistance = 0.f;

    int playerCount = 2;
    bool startRule = false;
    int variation = 0;
    bool createPending = false;
    bool joinPending = false;
};
