/*
 * Runs the board page: it builds the scene's nodes, answers buttons and shows dice and token
 * choices. The constructor registers the listeners; initChildren then loads the scene, fits it to
 * the screen and hands it to setUpButtonsAndInitVar, which hides what is not needed yet and stores
 * nodes that later methods use. A spinning roll takes two calls: rollDiceInfinite starts it and
 * showDiceResult ends it, with the dice sprite's tag telling the second how far the first has got.
 */
#include "Views/GameBoard.h"

#include <string>
#include <vector>

#include "Bridges/SoundController.h"
#include "Core/PWEventListener.h"
#include "Core/ViewUtils.h"
#include "Match/BoardController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/UserController.h"
#include "Views/BoardViews.h"
#include "Views/ChatLayer.h"
#include "Views/GameHud.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

constexpr const char* kSceneFile = "maingame.csb";
// The board is drawn on a 300-wide design; 120 units per 300 of width go to the top bar.
constexpr float kTopBarPer300 = 120.f;
constexpr float kBoardHeight = 400.f;
constexpr float kRootY = -22.f;
constexpr int kRollFrames = 18;

using BoardViews::child;
using BoardViews::childAs;
using BoardViews::diceFace;
using BoardViews::playSound;
using BoardViews::publish;
using BoardViews::rollAnimation;

void countActivity(const std::string& group, const std::string& s1, const std::string& s2 = "",
           const std::string& s3 = "") {
    AnalyticsController::sharedController()->count(group, 1, s1, s2, s3, "", "");
}

}  // namespace

GameBoard::GameBoard() {
    initListeners();
}

GameBoard::~GameBoard() = default;

bool GameBoard::init() { return Layer::init(); }

void GameBoard::initChildren() {
    Node* root = SceneLoader::createNode(kSceneFile);
    if (root) {
        const Size visible = Director::getInstance()->getVisibleSize();
        const float w = visible.width;
        const float h = visible.height;
        // Added before the scene's root, so it is drawn behind it.
        if (LayerGradient* gradient = ViewUtils::getGradientLayer(pageExtra.roomType, pageExtra.variation)) {
            gradient->setContentSize(Size(w, h));
            addChild(gradient);
        }
        // The height left beside the top bar. A 320 x 480 screen leaves 480 - 128 = 352, less than
        // 400, so the board shrinks to 0.88; 720 x 1280 leaves 992 and the scale stays as it is.
        const float free = h - w / 300.f * kTopBarPer300;
        if (free <= kBoardHeight) {
            root->setScale(free / kBoardHeight);
            // Scaling is about the bottom centre, so the shrunken board stays at the bottom and
            // frees room at the top.
            root->setAnchorPoint(Vec2(0.5f, 0.f));
            root->setPositionX(w * 0.5f);
        }
        addChild(root);
        // chatSettingToggle below finds the chat button through rootNode, so this must come first.
        rootNode = root;
        setUpButtonsAndInitVar(root);
        chatSettingToggle(Value());
        addGameHud();
        makePieceArrows();
        root->setPositionY(kRootY);
    }
    // Counted even when the scene could not be loaded.
    AnalyticsController::sharedController()->count(StatCounter::Funnel, 1, "ludo_game", "", "", "", "");
}

void GameBoard::setUpButtonsAndInitVar(Node* root) {
    if (!root) return;
    if (Node* image = child(root, "sceneImage")) image->removeFromParentAndCleanup(true);

    tooltipInverseButton = wiredButton(childAs<ui::Widget>(root, "tooltipInverse"));
    if (tooltipInverseButton) tooltipInverseButton->setEnabled(false);
    undoDiceRollNode = child(root, "undoDiceRoll");
    if (undoDiceRollNode) undoDiceRollNode->setVisible(false);
    reconnectingLayer = child(root, "reconnectingLayer");
    if (reconnectingLayer) reconnectingLayer->setVisible(false);

    // Pass-and-play gets no chat layer here, so later uses of chatLayer must allow for its
    // absence.
    if (pageExtra.battleMode != Mode::PASS_AND_PLAY) addChatLayer();

    diceSpinnerNode = child(root, "diceSpinnerNode");
    if (diceSpinnerNode) diceSpinnerNode->setVisible(false);
    if (Node* floating = child(root, "floatingMessage")) floating->setVisible(false);

    setUpEmitter(root);
    setUpTooltip(root);

    if (Node* menu = child(root, "extramenu")) {
        ViewUtils::addListenerToButtons(
            menu, ValueVector{Value("chatOpenBtn")},
            [this](ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); }, this);
        // Stays hidden until onGameBegin, which shows it in every mode but pass-and-play.
        if (Node* chatButton = child(menu, "chatOpenBtn")) chatButton->setVisible(false);
    }

    setUpLoudMessage(root);
    moveDebugLabel(root);

    for (LudoColor color : ViewUtils::allColors) updatePiecesInGoal(color, 0, root);
    setUpTokensAndMarks(root);
    buildFieldViews(root);
    setUpPanels(root);

    toggleAllPieces(false, 4);
    updateZIndexOfFields();
}

// --- listeners

void GameBoard::initListeners() {
    if (PWEventListener* chat = PWEventListener::create(
            Events::EVENT_CHAT_TOGGLED, [this](Value value) { chatSettingToggle(std::move(value)); }, this, false)) {
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(chat, 1);
    }
    addBackKeyListener();
}

void GameBoard::chatSettingToggle(Value) {
    Node* button = child(child(rootNode, "extramenu"), "chatOpenBtn");
    // The node named "enabled" marks chat as off: it shows only while the setting is off.
    if (Node* off = child(button, "enabled")) off->setVisible(!UserController::sharedController()->isChatOn());
}

// --- status display

void GameBoard::onGameBegin() {
    if (Node* button = child(child(rootNode, "extramenu"), "chatOpenBtn")) {
        button->setVisible(pageExtra.battleMode != Mode::PASS_AND_PLAY);
    }
}

void GameBoard::showFloatingMessage(Value text, bool autoHide) {
    if (gameHud) gameHud->showFloatingMessage(std::move(text), autoHide);
}

void GameBoard::showReconnectingLayer(const std::string& message) {
    if (!reconnectingLayer) return;
    reconnectingLayer->setVisible(true);
    if (Node* spinner = child(reconnectingLayer, "spinnerNode")) {
        ViewUtils::startSpinnerWithSpinNode(spinner);
        // The text sits inside the spinner node, so a layer without one gets no message.
        ViewUtils::findAndSetText(spinner, "message", message);
    }
}

void GameBoard::hideReconnectingLayer() {
    if (reconnectingLayer) reconnectingLayer->setVisible(false);
}

// --- buttons and dice

void GameBoard::onButtonClicked(ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    // Buttons are told apart by node name; names not listed here go to onSharedButton.
    if (name == "chatOpenBtn") {
        BoardViews::chatButtonPressed(chatLayer);
    } else if (name == "giftButton") {
        countActivity(StatCounter::Activity, "open_gift");
        if (chatLayer) chatLayer->openGiftBox(button->getTag());
    } else if (name == "blockBtn") {
        // This button's tag carries the seat colour whose chat is blocked.
        const LudoColor color = button->getTag();
        BoardController::sharedController()->blockChat(color);
        auto speech = speechNodes.find(color);
        if (speech != speechNodes.end() && speech->second) speech->second->setVisible(false);
    } else {
        onSharedButton(button);
    }
}

// Starts a roll without a result. In spite of the name the faces run through once; then the dice
// turns grey, gets tag -1, and the spinner shows until showDiceResult hides it.
void GameBoard::rollDiceInfinite(LudoColor color) {
    auto* dice = childAs<Sprite>(getPlayerNode(color), "dice");
    if (!dice) return;
    Animation* animation = rollAnimation(color, kRollFrames, DiceNumber::FOUR);
    // Grows and shrinks back over 0.95 seconds, alongside the face animation.
    dice->runAction(Sequence::create(ScaleTo::create(0.475f, 1.3f), ScaleTo::create(0.475f, 1.f)));
    dice->runAction(Sequence::create(Animate::create(animation), CallFunc::create([this, dice] {
                                         dice->setColor(Color3B::GRAY);
                                         dice->setScale(1.f);
                                         dice->setTag(-1);
                                         if (diceSpinnerNode) {
                                             diceSpinnerNode->setVisible(true);
                                             ViewUtils::startSpinnerWithSpinNode(diceSpinnerNode);
                                         }
                                     })));
    // Any tag but -1 tells showDiceResult that the faces are still running.
    dice->setTag(DiceNumber::ONE);
    playSound("diceroll.mp3");
}

// Ends a roll with its number. If spinning is false, rollDice takes over; otherwise the tag
// decides: -1 means the faces have stopped and the number shows at once, anything else passes to
// finishDiceSpin.
void GameBoard::showDiceResult(LudoColor color, int number, bool spinning) {
    if (!Color::isSeat(color)) return;
    hideDiceSpinnerNode();
    if (!spinning) {
        rollDice(color, number);
        return;
    }
    ui::Button* button = getDiceButton(color);
    if (button) button->setEnabled(false);
    auto* dice = childAs<Sprite>(getPlayerNode(color), "dice");
    if (!dice) return;
    dice->setColor(Color3B::WHITE);
    if (dice->getTag() == -1) {
        // The spin has already settled grey: show the face at once.
        showFrame(dice, diceFace(color, number));
        dice->stopAllActions();
        dice->setTag(number);
        if (button) setDiceButtonOpacity(button, 100);
        // Listeners get the result from here, as finishDiceSpin is not reached on this path.
        publish(Events::EVENT_PLAYER_DICE_RESULT, Value(ValueMap{{"color", Value(color)}, {"number", Value(number)}}));
        return;
    }
    finishDiceSpin(button, dice, color, number);
}

void GameBoard::hideDiceSpinnerNode() {
    if (!diceSpinnerNode) return;
    ViewUtils::stopSpinnerWithSpinNode(diceSpinnerNode);
    diceSpinnerNode->setVisible(false);
}

// --- token choice

void GameBoard::enablePiece(ui::Widget* button, LudoColor color, bool enable, bool interactive) {
    if (!button || !Color::isSeat(color)) return;
    if (enable) {
        button->setEnabled(interactive);
        // A second marking must not stack a second tint loop.
        markPiece(button, color, interactive, true);
        if (interactive && arrowOf(button)) {
            // A repeated call replaces the growth still running, and the tag spares the button's
            // other actions.
            button->stopActionByTag(kSelectionActionTag);
            Action* grow = ScaleTo::create(0.1f, 1.15f);
            grow->setTag(kSelectionActionTag);
            button->runAction(grow);
        }
        return;
    }
    button->setEnabled(false);
    button->stopActionByTag(kSelectionActionTag);
    // Growth stopped halfway, say at 1.07, would otherwise stay; a scale of 1 or less is left as
    // it is.
    if (button->getScale() > 1.f) button->setScale(1.f);
    unmarkPiece(button, color);
    // The button's name is the key to the token's box; a token without an entry skips the
    // occupancy check.
    auto entry = pieceBoxes.find(button->getName());
    if (entry != pieceBoxes.end()) checkBoxOccupancy(entry->second, -1);
}

