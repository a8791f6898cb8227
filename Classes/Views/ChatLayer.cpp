/*
 * Loads the chat and gift panels from one scene, wires their buttons to a single handler and turns
 * presses into calls on the Ludo or the Snakes-and-Ladders controller, picked by _gameType.
 * openChatBox lays the history out when _dirty is set, while visit drops a history that is no
 * longer the controller's current one and sets _dirty again. openGiftBox stores the recipient that
 * a later gift press in onButtonClicked uses. Typed text reaches _typedText through the edit box
 * callbacks, and sending reads it from there. The tag of the text field tells a keyboard return
 * that should send from one that follows closing.
 */
#include "Views/ChatLayer.h"

#include <algorithm>

#include "Bridges/AdsInterface.h"
#include "Core/PWEventListener.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/Gift.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "SnakesLadders/SSController.h"
#include "Views/Custom/PWScrollView.h"
#include "engine/2d/Director.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
constexpr const char* kGiftButtonPrefix = "giftBtn";
}  // namespace

ChatLayer::~ChatLayer() {
    // The button callbacks capture this and the text field points back to the layer as its
    // delegate, so both ties are cut before the object goes away.
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
    PWEventListener::removeAllListenerForTarget(this);
    if (_textField) _textField->setDelegate(nullptr);
}

bool ChatLayer::init() {
    if (!Node::init()) return false;
    Node* root = SceneLoader::createNode(kSceneFile);
    // Without the scene the layer still counts as created, but stays empty: the panel, list and
    // field pointers remain null, which is why the other methods test them before use.
    if (!root) return true;
    addChild(root);
    _chatPanel = root->getChildByName("chatBox");
    if (_chatPanel) buildChatPanel();
    _giftPanel = root->getChildByName("giftBox");
    return true;
}

void ChatLayer::buildChatPanel() {
    const Size visible = Director::getInstance()->getVisibleSize();
    if (Node* holder = _chatPanel->getChildByName("gradient")) {
        if (LayerGradient* gradient = LayerGradient::create(Color4B(0, 0, 0, 225), Color4B(0, 0, 0, 100))) {
            gradient->setContentSize(visible);
            holder->addChild(gradient);
        }
    }
    if (auto* placeholder = dynamic_cast<ui::ScrollView*>(_chatPanel->getChildByName("scrollView"))) {
        // The list fills the screen from its own y up to 60 units below the top. On a 960 high
        // view with the placeholder at y 80 that is 960 - 140 = 820; a very low view gives 0
        // instead of a negative height.
        const float height = visible.height - (placeholder->getPositionY() + 60.f);
        placeholder->setContentSize(Size(visible.width, std::max(0.f, height)));
        if (PWScrollView* list = PWScrollView::create()) {
            _chatPanel->addChild(list);
            list->initChildren(placeholder, "speechBubble", 0);
            _historyList = list;
        }
    }
    if (Node* base = _chatPanel->getChildByName("editboxBase")) {
        const Size size(base->getContentSize().width - 5.f, base->getContentSize().height);
        if (ui::EditBox* field = ui::EditBox::create(size, "flatcream1.9.png")) {
            // The x puts the field's centre half its width right of the base's position: a base at
            // x 10 and 205 wide gives a 200 wide field centred at 110. The y comes from the height
            // alone, not from the base's position.
            field->setPosition(base->getPositionX() + size.width / 2.f, size.height / 2.f + 5.f);
            _chatPanel->addChild(field);
            field->setPlaceholder("Type Here:");
            field->setFontSize(14.f);
            field->setPlaceholderFontSize(14.f);
            field->setMaxLength(kMaxChatLength);
            field->setDelegate(this);
            field->setFontColor(Color3B(0, 0, 0));
            field->setPlaceholderFontColor(Color3B(166, 166, 166));
            field->setInputFlag(ui::EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
            field->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
            field->setReturnType(ui::EditBox::KeyboardReturnType::DONE);
            _textField = field;
        }
    }
    const ViewUtils::ButtonCallback onClick = [this](ui::Widget* button, CustomButtonEvent event) {
        onButtonClicked(button, event);
    };
    ViewUtils* views = ViewUtils::getInstance();
    _sendButton = dynamic_cast<ui::Widget*>(_chatPanel->getChildByName("sendButton"));
    views->addButtonListener(_sendButton, onClick, this);
    views->addButtonListener(dynamic_cast<ui::Widget*>(_chatPanel->getChildByName("closeButton")), onClick, this);
    _textLeft = dynamic_cast<ui::Text*>(_chatPanel->getChildByName("textLeft"));
}

float ChatLayer::giftCostMultiplier() const {
    // Without a running match the multiplier is 1, so gifts show and are checked at their plain
    // cost.
    const ActiveGame* game = _gameType == Game::SNAKES_LADDERS ? SSController::sharedController()->getActiveGame()
                                                               : BoardController::sharedController()->getActiveGame();
    return game ? game->getGiftCostMultiplier() : 1.f;
}

// The vector belongs to the match controller. The layer keeps no copy, and visit compares this
// pointer with the one the list shows.
std::vector<PWScrollData*>* ChatLayer::currentChats() const {
    return _gameType == Game::SNAKES_LADDERS ? SSController::sharedController()->getAllChats()
                                             : BoardController::sharedController()->getAllChats();
}

void ChatLayer::fillGiftPanel() {
    // The panel is filled once, on the first opening of either box; later calls return here, so no
    // listener is added twice.
    if (!_giftPanel || _giftPanelBuilt) return;
    _giftPanelBuilt = true;
    const ViewUtils::ButtonCallback onClick = [this](ui::Widget* button, CustomButtonEvent event) {
        onButtonClicked(button, event);
    };
    ViewUtils* views = ViewUtils::getInstance();
    views->addButtonListener(dynamic_cast<ui::Widget*>(_giftPanel->getChildByName("closeGiftBtn")), onClick, this);
    // Every slot starts hidden, so those left over when there are fewer gifts than slots stay out
    // of sight.
    for (int slot = 1; slot <= kGiftSlots; ++slot) {
        if (Node* button = _giftPanel->getChildByName(kGiftButtonPrefix + std::to_string(slot))) {
            button->setVisible(false);
        }
    }
    const float multiplier = giftCostMultiplier();
    ConfigController* config = ConfigController::sharedController();
    const ValueVector& ids = config->getValueVectorFromConfig("ACTIVE_GIFTS", ConfigNames::Constants);
    int slot = 1;
    for (const Value& entry : ids) {
        const std::string id = entry.asString();
        const Gift* gift = config->getGiftById(id);
        // An unknown or invalid gift takes no slot: with the second of three ids invalid, the
        // third gift lands on "giftBtn2".
        if (!gift || !gift->isValid()) continue;
        const std::string name = kGiftButtonPrefix + std::to_string(slot);
        if (auto* button = dynamic_cast<ui::Widget*>(_giftPanel->getChildByName(name))) {
            button->setVisible(true);
            if (auto* image = dynamic_cast<Sprite*>(button->getChildByName("image"))) {
                image->setSpriteFrame(gift->getSpriteFrame());
            }
            if (gift->getCostType() == 2) {
                SpriteFrame* gem = SpriteFrameCache::getInstance()->getSpriteFrameByName("gem.png");
                auto* icon = dynamic_cast<Sprite*>(button->getChildByName("costIcon"));
                if (gem && icon) icon->setSpriteFrame(gem);
            }
            const float price = static_cast<float>(gift->getCost()) * multiplier;
            // The cast drops the fraction: a cost of 25 at a multiplier of 1.5 is 37.5 and shows
            // as 37.
            ViewUtils::findAndSetText(button, "cost", std::to_string(static_cast<long long>(price)));
            // A press knows just the button's name; onButtonClicked finds the gift to send through
            // this map.
            _giftButtons[name] = id;
            views->addButtonListener(button, onClick, this);
        }
        // The number advances even when the scene has no button for it, so that gift is not
        // offered and the next one tries the following slot.
        ++slot;
    }
}

void ChatLayer::toggle(bool show) {
    AdsInterface::getInstance()->toggleBannerAd(!show);
    setVisible(show);
    // Tag 1 marks the field as closed, which makes editBoxReturn ignore a return that arrives
    // afterwards. editBoxEditingDidBegin sets it back to 0.
    if (!show && _textField) _textField->setTag(1);
}

void ChatLayer::openChatBox() {
    toggle(true);
    if (_historyList && _dirty) {
        if (std::vector<PWScrollData*>* chats = currentChats()) _historyList->initCards(chats, true);
        _dirty = false;
    }
    fillGiftPanel();
    if (_chatPanel) _chatPanel->setVisible(true);
    if (_giftPanel) _giftPanel->setVisible(false);
}

void ChatLayer::openGiftBox(LudoColor recipient) {
    toggle(true);
    if (_chatPanel) _chatPanel->setVisible(false);
    fillGiftPanel();
    if (_giftPanel) _giftPanel->setVisible(true);
    _giftRecipient = recipient;
}

void ChatLayer::visit() {
    // The match controller frees its chat history with the match; the list must not draw it.
    if (_historyList && _historyList->getItems() && _historyList->getItems() != currentChats()) {
        _historyList->clearItems();
        // With the list emptied, the next openChatBox has to lay out whatever history is current
        // by then.
        _dirty = true;
    }
    Node::visit();
}

void ChatLayer::editBoxEditingDidBegin(ui::EditBox* editBox) {
    if (editBox) editBox->setTag(0);
}

void ChatLayer::editBoxEditingDidEnd(ui::EditBox*) {}

void ChatLayer::editBoxTextChanged(ui::EditBox*, const std::string& text) {
    _typedText = text;
    if (_textLeft) {
        // The cast keeps the subtraction signed, so a text longer than the limit would give a
        // negative number instead of a huge one. "hello" gives "60 left".
        _textLeft->setString(std::to_string(kMaxChatLength - static_cast<long long>(text.size())) + " left");
    }
}

void ChatLayer::editBoxReturn(ui::EditBox* editBox) {
    if (editBox && editBox->getTag() == 1) return;
    // The keyboard's return takes the same path as the send button, including its refusal of an
    // empty text.
    if (_sendButton) onButtonClicked(_sendButton, ViewUtils::kClicked);
}

void ChatLayer::onButtonClicked(ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == "closeButton" || name == "closeGiftBtn") {
        toggle(false);
    } else if (name == "sendButton") {
        if (_typedText.empty()) return;
        const std::string text = _typedText;
        if (_gameType == Game::SNAKES_LADDERS) {
            SSController::sharedController()->sendMyChatMessage(text);
        } else {
            BoardController::sharedController()->sendMyChatMessage(text);
        }
        _dirty = true;
        // Sending reads _typedText and not the field, so both are emptied; otherwise the old line
        // could go out again on the next press.
        if (_textField) _textField->setText("");
        _typedText.clear();
        toggle(false);
    } else if (name.rfind(kGiftButtonPrefix, 0) == 0) {
        // Searching backwards from position 0 can match only at the start, so this branch takes
        // the names that begin with the gift prefix.
        auto mapped = _giftButtons.find(name);
        if (mapped == _giftButtons.end()) return;
        const std::string giftId = mapped->second;
        const float multiplier = giftCostMultiplier();
        const Gift* gift = ConfigController::sharedController()->getGiftById(giftId);
        if (!gift) return;
        // Affordability is checked with the multiplier of this moment. When the gift can be used,
        // the panel closes and the recipient is reset, even if no seat was set and nothing was
        // sent. Otherwise cost type 1 opens the coin shop and type 2 the gem shop, with the
        // recipient kept for another press.
        if (gift->canUse(multiplier)) {
            if (Color::isSeat(_giftRecipient)) {
                if (_gameType == Game::SNAKES_LADDERS) {
                    SSController::sharedController()->sendGift(_giftRecipient, giftId);
                } else {
                    BoardController::sharedController()->sendGift(_giftRecipient, giftId);
                }
            }
            _giftRecipient = Color::NONE;
            toggle(false);
        } else if (gift->getCostType() == 1) {
            AnalyticsController::sharedController()->count("gift", 1, giftId, "outofcoin", "", "", "");
            PopupController::sharedController()->openShopPopup("Buy Coins to send Gifts", NodeNames::COIN_SHOP);
        } else if (gift->getCostType() == 2) {
            AnalyticsController::sharedController()->count("gift", 1, giftId, "outofgem", "", "", "");
            PopupController::sharedController()->openShopPopup("Buy Gems to send Gifts", NodeNames::DIAMOND_SHOP);
        }
    }
}

void ChatLayer::onExit() {
    // Only the event listeners go here; the button listeners registered through ViewUtils stay
    // until the destructor.
    PWEventListener::removeAllListenerForTarget(this);
    Node::onExit();
}
