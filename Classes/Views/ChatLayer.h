#pragma once

#include <map>
#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Match/MatchTypes.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/ui/EditBox.h"

class PWScrollData;
class PWScrollView;

namespace engine::ui {
class Button;
class Text;
class Widget;
}  // namespace engine::ui

// The chat and gift panel over a board page: the match's chat history with a text field to
// send a line, or up to eight gifts to send to another player, never both at once. Lines and
// gifts go to the match controller of the game type (Ludo or Snakes-and-Ladders); the layer
// sends nothing to the server itself. Built from "chatBox.csb". UI thread only.
class ChatLayer : public engine::Node, public engine::ui::EditBoxDelegate {
public:
    ENGINE_CREATE_FUNC(ChatLayer)
    ~ChatLayer() override;

    static constexpr const char* kSceneFile = "chatBox.csb";
    static constexpr int kMaxChatLength = 65;
    static constexpr int kGiftSlots = 8;

    bool init() override;
    void onExit() override;
    // Before the history is drawn: a history the match dropped is forgotten.
    void visit() override;

    void editBoxEditingDidBegin(engine::ui::EditBox* editBox) override;
    void editBoxEditingDidEnd(engine::ui::EditBox* editBox) override;
    void editBoxTextChanged(engine::ui::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(engine::ui::EditBox* editBox) override;

    void setGameType(GameType type) { _gameType = type; }
    // Shows or hides the whole layer; the banner ad shows while it is hidden.
    void toggle(bool show);
    // The chat panel, with the history laid out again when it changed.
    void openChatBox();
    // The gift panel, for a gift to that colour.
    void openGiftBox(LudoColor recipient);
    bool isOpen() const { return isVisible(); }
    // A new line arrived: the next openChatBox lays the history out again.
    void setDirty() { _dirty = true; }
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event);

    PWScrollView* getHistoryList() const { return _historyList; }
    engine::ui::EditBox* getTextField() const { return _textField; }
    engine::Node* getChatPanel() const { return _chatPanel; }
    engine::Node* getGiftPanel() const { return _giftPanel; }
    LudoColor getGiftRecipient() const { return _giftRecipient; }
    bool isDirty() const { return _dirty; }
    // Gift button name -> gift id, as offered.
    const std::map<std::string, std::string>& getGiftButtons() const { return _giftButtons; }

private:
    void buildChatPanel();
    void fillGiftPanel();
    float giftCostMultiplier() const;
    std::vector<PWScrollData*>* currentChats() const;

    std::map<std::string, std::string> _giftButtons;
    GameType _gameType = Game::LUDO;
    bool _dirty = true;
    bool _giftPanelBuilt = false;
    std::string _typedText;
    PWScrollView* _historyList = nullptr;
    engine::ui::Text* _textLeft = nullptr;
    engine::ui::EditBox* _textField = nullptr;
    engine::ui::Widget* _sendButton = nullptr;
    engine::Node* _chatPanel = nullptr;
    engine::Node* _giftPanel = nullptr;
    LudoColor _giftRecipient = Color::NONE;
};
