#include "Views/BoardPageBase.h"

#include <string>
#include <vector>

#include "Bridges/SoundController.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/BoardHelper.h"
#include "Match/Gift.h"
#include "Match/Piece.h"
#include "Match/Player.h"
#include "Network/GameController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Views/BoardViews.h"
#include "Views/ChatLayer.h"
#include "Views/GameHud.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

constexpr int kRevealFrames = 12;
constexpr int kRollFrames = 18;
constexpr int kGoalCounterShown = 1;

using BoardViews::backOut;
using BoardViews::child;
using BoardViews::childAs;
using BoardViews::colorWord;
using BoardViews::diceFace;
using BoardViews::frameNamed;
using BoardViews::nextColor;
using BoardViews::playSound;
using BoardViews::publish;
using BoardViews::rollAnimation;

bool listed(const ValueVector& values, int number) {
    for (const Value& v : values) {
        if (v == Value(number)) return true;
    }
    return false;
}

// The z order of a token standing on a spot: lower spots draw their tokens in front.
int stackedZOrder(Node* base) {
    const int visibleHeight = static_cast<int>(Director::getInstance()->getVisibleSize().height);
    const float worldY = base->convertToWorldSpace(base->getPosition()).y;
    return 100 + static_cast<int>(static_cast<float>(visibleHeight) - worldY);
}

}  // namespace

BoardPageBase::BoardPageBase() { isTransient = true; }

BoardPageBase::~BoardPageBase() {
    GameController::sharedController()->clearDownloadCallbackOfTarget(this);
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
    removeListeners();
    for (RefPtr<Sprite>& arrow : pieceArrows) {
        if (arrow) arrow->removeFromParent();
        arrow.reset();
    }
    emitter.reset();
    fieldViews.clear();
    gameHud.reset();
}

void BoardPageBase::reload() {}

// --- helpers

void BoardPageBase::showFrame(Node* node, const std::string& frame) {
    if (!node || !frameNamed(frame)) return;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        BoardViews::showFrame(sprite, frame);
    } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
        button->loadTextures(frame, frame, frame);
    }
}

void BoardPageBase::sendGameMessage(const std::string& uri, const ValueMap& payload) {
    BoardController::sharedController()->sendPacket(uri, payload, true);
}

// --- set-up pieces

ui::Widget* BoardPageBase::wiredButton(ui::Widget* button) {
    if (button) {
        ViewUtils::getInstance()->addButtonListener(
            button, [this](ui::Widget* b, CustomButtonEvent event) { onButtonClicked(b, event); }, this);
    }
    return button;
}

void BoardPageBase::addBackKeyListener() {
    if (EventListenerKeyboard* keys = PWEventListener::createKeyListener(
            [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); }, this)) {
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }
}

void BoardPageBase::addGameHud() {
    if (GameHud* hud = GameHud::create()) {
        gameHud = hud;
        hud->initialize(pageExtra, Game::LUDO);
        addChild(hud, 100);
    }
}

void BoardPageBase::makePieceArrows() {
    for (RefPtr<Sprite>& arrow : pieceArrows) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(looks.arrowFrame);
        if (!sprite) continue;
        sprite->setScale(0.4f);
        sprite->setLocalZOrder(looks.arrowZ);
        if (looks.arrowGlobalZ != 0.f) sprite->setGlobalZOrder(looks.arrowGlobalZ);
        sprite->setRotation(90.f);
        arrow = sprite;
    }
}

ChatLayer* BoardPageBase::addChatLayer() {
    ChatLayer* chat = ChatLayer::create();
    if (!chat) return nullptr;
    chatLayer = chat;
    chat->setGameType(Game::LUDO);
    addChild(chat, 100);
    chat->toggle(false);
    return chat;
}

void BoardPageBase::setUpEmitter(Node* root) {
    emitterHolder = child(root, "emitterHolder");
    if (ParticleSystem* burst = BoardViews::makeFireworks(emitterHolder)) emitter = burst;
}

void BoardPageBase::setUpTooltip(Node* root) {
    tooltipNode = child(root, "tooltip");
    if (!tooltipNode) return;
    tooltipNode->setVisible(false);
    Node* base = child(tooltipNode, "base");
    for (int n = 1; n <= 6; ++n) {
        if (auto* button = wiredButton(childAs<ui::Widget>(base, "num" + std::to_string(n) + looks.numberSuffix))) {
            button->setTag(n);
        }
    }
}

void BoardPageBase::setUpLoudMessage(Node* root) {
    loudMessageNode = child(root, "loudMessage");
    if (!loudMessageNode) return;
    loudMessageNode->setVisible(false);
    if (Node* share = child(loudMessageNode, "shareinviteBtns")) {
        ViewUtils::addListenerToButtons(
            share, ValueVector{Value("shareInviteBtn"), Value("shareOtherBtn")},
            [this](ui::Widget* b, CustomButtonEvent event) { onButtonClicked(b, event); }, this);
        share->setVisible(false);
    }
}

Node* BoardPageBase::moveDebugLabel(Node* root) {
    Node* debug = child(root, "debug");
    if (!debug) return nullptr;
    RefPtr<Node> keep(debug);  // alive between leaving the root and joining the page
    debug->removeFromParentAndCleanup(false);
    addChild(debug);
    debug->setPosition(Director::getInstance()->getVisibleSize().width * 0.5f, 20.f);
    return debug;
}

void BoardPageBase::setUpTokensAndMarks(Node* root) {
    Node* board = child(root, "main");
    Node* leftNodes = child(root, "leftNodes");
    for (LudoColor color : ViewUtils::allColors) {
        if (board) {
            for (int n = 1; n <= 4; ++n) {
                auto* token = childAs<ui::Widget>(board, ViewUtils::getPieceName(color, n));
                Node* base = child(board, colorWord(color) + "space" + std::to_string(n));
                if (!token) continue;
                wiredButton(token);
                token->setEnabled(false);
                token->setTag(n);
                if (base && looks.tokensStackByBase) token->setLocalZOrder(stackedZOrder(base));
            }
        }
        if (Node* turn = child(root, "turn" + std::to_string(color))) turn->setVisible(false);
        if (!looks.hidesLeftMarks) continue;
        if (Node* left = child(leftNodes, colorWord(color) + "Left")) left->setVisible(false);
    }
}

void BoardPageBase::buildFieldViews(Node* root) {
    Node* board = child(root, "main");
    if (!board) return;
    for (int n = 1; n <= 72; ++n) {
        if (Node* box = child(board, "box" + std::to_string(n))) fieldViews[n] = std::make_unique<FieldView>(n, box);
    }
    if (Node* goal = child(board, "box" + std::to_string(BoardHelper::GOAL_INDEX))) {
        fieldViews[BoardHelper::GOAL_INDEX] = std::make_unique<FieldView>(BoardHelper::GOAL_INDEX, goal);
    }
}

void BoardPageBase::setUpPanels(Node* root) {
    for (const char* name : {"redPlayer", "yellowPlayer", "greenPlayer", "bluePlayer"}) {
        Node* panel = child(root, name);
        if (!panel) continue;
        const LudoColor color = ViewUtils::getLudoColorByNodeName(name);
        const BoardViews::PanelParts parts =
            BoardViews::setUpPanel(panel, color, looks.namesWithHearts, looks.blockButtons,
                                   [this](ui::Widget* button) { wiredButton(button); });
        if (parts.ring) roundTimers[color] = parts.ring;
        if (parts.speech) speechNodes[color] = parts.speech;
    }
}

// --- queries

Node* BoardPageBase::getBoardNode() const { return child(rootNode, "main"); }

Node* BoardPageBase::getPlayerNode(LudoColor color) const {
    if (!Color::isSeat(color)) return nullptr;
    return child(rootNode, ViewUtils::getLudoPlayerNodeNameByColor(color));
}

ui::Button* BoardPageBase::getDiceButton(LudoColor color) const {
    if (!Color::isSeat(color)) return nullptr;
    return childAs<ui::Button>(child(rootNode, colorWord(color) + "Player"), "diceButton");
}

// --- layout

void BoardPageBase::rotateBoard(LudoColor color) {
    if (!Color::isSeat(color) || color == boardRotation || !rootNode) return;
    Node* board = getBoardNode();
    if (!board) return;
    Node* leftNodes = child(rootNode, "leftNodes");
    Node* triangles = child(rootNode, "homeTriangles");

    // Phase 1: each slot takes a temporary name for its new colour, so no two siblings ever
    // share a name while the panels are re-labelled.
    std::map<LudoColor, ProgressTimer*> timers;
    LudoColor c = color;
    for (int slot = 1; slot <= 4; ++slot, c = nextColor(c)) {
        if (Node* plate = child(rootNode, "color" + std::to_string(slot) + "Base")) {
            plate->setColor(ViewUtils::getFlatColor(c));
        }
        Node* panel = getPlayerNode(slot);
        Node* turn = child(rootNode, "turn" + std::to_string(slot));
        if (panel && turn) {
            setNameAndChangeColor(panel, "color" + std::to_string(c) + "player", c);
            turn->setName("turntemp" + std::to_string(c));
            if (Node* gift = child(panel, "giftButton")) {
                gift->setTag(c);
                gift->setVisible(true);
                if (Node* icon = child(gift, "icon")) icon->setColor(ViewUtils::getFlatColor(c));
                if (c == color) gift->setVisible(false);  // no gifts to oneself
            }
            if (Node* left = child(leftNodes, colorWord(slot) + "Left")) left->setName("tempLeft" + colorWord(c));
        }
        auto ring = roundTimers.find(slot);
        if (ring != roundTimers.end()) timers[c] = ring->second;
    }
    roundTimers = timers;

    // Phase 2: the board turns under the slots; the final names are given.
    const float angle = static_cast<float>(1 - color) * 90.f;
    board->setRotation(angle);
    if (triangles) triangles->setRotation(angle);
    for (LudoColor k : ViewUtils::allColors) {
        Node* panel = child(rootNode, "color" + std::to_string(k) + "player");
        Node* turn = child(rootNode, "turntemp" + std::to_string(k));
        if (panel && turn) {
            setNameAndChangeColor(panel, colorWord(k) + "Player", k);
            turn->setName("turn" + std::to_string(k));
        }
        if (Node* left = child(leftNodes, "tempLeft" + colorWord(k))) left->setName(colorWord(k) + "Left");
        if (Node* counter = child(triangles, colorWord(k) + "GoalReach")) counter->setRotation(-angle);
        for (int n = 1; n <= 4; ++n) {
            Node* base = child(board, colorWord(k) + "space" + std::to_string(n));
            Node* token = child(board, ViewUtils::getPieceName(k, n));
            if (!base || !token) continue;
            token->setLocalZOrder(stackedZOrder(base));
            if (looks.settleTokensOnTurn) token->stopActionByTag(kSelectionActionTag);
            token->setScale(1.f);
            token->setPosition(base->getPosition());
            token->setRotation(-angle);  // tokens stay upright
        }
    }
    updateZIndexOfFields();
    boardRotation = color;
}

void BoardPageBase::setNameAndChangeColor(Node* panel, const std::string& name, LudoColor color) {
    if (!panel || !Color::isSeat(color)) return;
    panel->setName(name);
    if (Node* image = child(panel, "imageBase")) image->setColor(ViewUtils::getFlatColor(color));
    showFrame(childAs<Sprite>(panel, "dice"), diceFace(color, 1));
    if (Node* dice = child(panel, "diceButton")) dice->setTag(color);
    Node* speech = child(panel, "speech");
    if (speech) {
        speechNodes[color] = speech;
        if (looks.blockButtons) {
            if (Node* block = child(speech, "blockBtn")) block->setTag(color);
        }
    } else {
        speechNodes.erase(color);
    }
}

void BoardPageBase::setPlayerInfo(Player* player) {
    if (!player) return;
    Node* panel = getPlayerNode(player->getPlayerColor());
    if (!panel) return;
    // The page's destructor cancels the picture's callback.
    BoardViews::showPlayerInfo(panel, player, this, looks.pictureLogPrefix, looks.logPictureCallback);
    if (Node* gift = child(panel, "giftButton")) {
        gift->setVisible(!player->isUser() &&
                         (looks.giftsInPassAndPlay || pageExtra.battleMode != Mode::PASS_AND_PLAY));
    }
}

void BoardPageBase::setToDefaultSearching(const std::string& title, const std::string& text) {
    for (const char* name : {"redPlayer", "greenPlayer", "yellowPlayer", "bluePlayer"}) {
        if (Node* panel = child(rootNode, name)) panel->setVisible(false);
    }
    showLoudMessage(title, text, false, nullptr);
}

void BoardPageBase::hidePlayer(LudoColor color) {
    if (Node* panel = getPlayerNode(color)) panel->setVisible(false);
}

void BoardPageBase::toggleBoard(bool show) {
    if (rootNode) rootNode->setVisible(show);
}

// --- panel views

void BoardPageBase::setRollAndNameView(Node* panel, bool showName) {
    BoardViews::setRollAndNameView(panel, showName, looks.namesWithHearts);
}

void BoardPageBase::setPlayerViewState(LudoColor color, bool active, bool canRoll) {
    BoardViews::setPanelActive(getPlayerNode(color), BoardViews::ringOf(roundTimers, color), active, canRoll,
                               looks.namesWithHearts);
}

void BoardPageBase::removeListeners() {
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
    PWEventListener::removeAllListenerForTarget(this);
}

// --- status display

void BoardPageBase::showLoudMessage(const std::string& title, const std::string& message, bool showShare,
                                    const std::function<void()>& callback) {
    if (!loudMessageNode) return;
    const bool ok =
        BoardViews::showLoudMessage(loudMessageNode, title, message, showShare, static_cast<bool>(callback));
    if (ok || !looks.callbackNeedsOkButton) loudMessageCallback = callback;
}

void BoardPageBase::closeLoudMessage() {
    if (loudMessageNode) loudMessageNode->setVisible(false);
}

void BoardPageBase::updateTimer(Player* player) {
    if (!player) return;
    ProgressTimer* ring = BoardViews::ringOf(roundTimers, player->getPlayerColor());
    if (!ring) return;
    const float percent = player->getTimeLeftPercent();
    ring->setPercentage(percent);
    if (looks.tintTimer) ring->setColor(percent < 20.f ? Color3B::RED : Color3B::GREEN);
}

void BoardPageBase::updateUI(ActiveGame* game) {
    if (game && game->getActivePlayer()) updateTimer(game->getActivePlayer());
}

void BoardPageBase::hideAllTimer() {
    for (auto& [color, ring] : roundTimers) {
        if (ring) ring->setVisible(false);
    }
}

void BoardPageBase::turnPointer(LudoColor color, bool hide) {
    if (!Color::isSeat(color) && looks.strayRollColourIgnored) return;
    BoardViews::pointTurn(rootNode, color, hide, boardRotation, looks.turnBounce);
}

void BoardPageBase::showTurnPointer(LudoColor color) { turnPointer(color, false); }

void BoardPageBase::hideAllTurnPointer(LudoColor color) { turnPointer(color, true); }

void BoardPageBase::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    BoardViews::backKeyReleased(chatLayer, BoardViews::backKeyMatchOf<BoardController, &BoardController::quitGame>());
}

// --- buttons and dice

bool BoardPageBase::onSharedButton(ui::Widget* button) {
    const std::string& name = button->getName();
    if (name == "diceButton") {
        onDiceTapped(button);
    } else if (name == "tooltipInverse") {
        if (looks.sendsChoices) sendGameMessage(GAME_URI::TOKEN_HIDE, ValueMap());
        publish(Events::EVENT_HIDE_TOOL_TIP, Value());
    } else if (Globals::startsWith(name, "num")) {
        if (tooltipToken <= 0) return true;  // no token chosen: a stray number tap does nothing
        const int number = button->getTag();
        const int token = tooltipToken;
        if (looks.sendsChoices) {
            sendGameMessage(GAME_URI::TOKEN_MOVE, ValueMap{{"NM", Value(number)}, {"TK", Value(token)}});
        }
        onNumberSelection(number, token);
    } else if (name == "shareOtherBtn") {
        BoardController::sharedController()->shareInvite("others");
    } else if (name == "shareInviteBtn") {
        BoardController::sharedController()->shareInvite("whatsapp");
    } else {
        for (LudoColor color : ViewUtils::allColors) {
            if (!Globals::startsWith(name, colorWord(color))) continue;
            const int token = button->getTag();
            if (looks.sendsChoices) sendGameMessage(GAME_URI::TOKEN_SELECT, ValueMap{{"TK", Value(token)}});
            onTokenSelected(token, color);
            return true;
        }
        return false;
    }
    return true;
}

void BoardPageBase::onDiceTapped(ui::Widget* button) {
    const LudoColor color = button->getTag();
    ActiveGame* game = BoardController::sharedController()->getActiveGame();
    if (!Color::isSeat(color) || !game || !game->getActivePlayer()) return;
    if (Mode::isLive(game->getCurrGameMode())) {
        sendGameMessage(GAME_URI::DICE_ROLL, ValueMap());
        button->setEnabled(false);
        rollDiceInfinite(color);
    } else {
        const int number = kFaceTable[Globals::getUniformRand(0, 6)];
        game->getActivePlayer()->updateRolledNumbers(number, false);
        rollDice(color, number);
    }
}

FiniteTimeAction* BoardPageBase::diceResultStep(ui::Button* button, LudoColor color, int number) {
    return CallFunc::create([this, button, color, number] {
        if (button && looks.sixRollsAgain && number == DiceNumber::SIX) button->setEnabled(true);
        if (button && looks.greyAfterRoll) {
            button->setColor(Color3B(200, 200, 200));
        } else if (button) {
            setDiceButtonOpacity(button, 100);
        }
        publish(Events::EVENT_PLAYER_DICE_RESULT, Value(ValueMap{{"color", Value(color)}, {"number", Value(number)}}));
    });
}

void BoardPageBase::rollDice(LudoColor color, int number) {
    ui::Button* button = getDiceButton(color);
    if (button) button->setEnabled(false);
    auto* dice = childAs<Sprite>(getPlayerNode(color), "dice");
    if (!dice) return;
    if (looks.tintDiceOnRoll) dice->setColor(Color3B::WHITE);
    Animation* animation = rollAnimation(color, kRollFrames, number);
    if (looks.rollTagsDice) dice->setTag(number);
    dice->runAction(Sequence::create(ScaleTo::create(0.475f, 1.3f), ScaleTo::create(0.475f, 1.f)));
    dice->runAction(Sequence::create(Animate::create(animation), diceResultStep(button, color, number)));
    if (looks.rollSound) playSound("diceroll.mp3");
}

void BoardPageBase::finishDiceSpin(ui::Button* button, Sprite* dice, LudoColor color, int number) {
    Animation* animation = rollAnimation(color, kRevealFrames, number);
    dice->setTag(number);
    dice->stopAllActions();
    dice->runAction(ScaleTo::create(0.65f, 1.f));
    dice->runAction(Sequence::create(Animate::create(animation), diceResultStep(button, color, number)));
}

void BoardPageBase::makeAllDiceToNormal() {
    for (LudoColor color : ViewUtils::allColors) {
        auto* dice = childAs<Sprite>(getPlayerNode(color), "dice");
        if (!dice) continue;
        int face = dice->getTag();
        if (face > 6 || face < 1) face = 1;
        dice->stopAllActions();
        dice->setScale(1.f);
        showFrame(dice, diceFace(color, face));
    }
}

void BoardPageBase::rollDiceInfinite(LudoColor) {}

void BoardPageBase::closeTooltipForRoll() { hideTooltip(false, -1, -1); }

void BoardPageBase::playerDiceRoll(LudoColor color, bool interactive) {
    if (!Color::isSeat(color) && looks.strayRollColourIgnored) return;
    for (LudoColor k : ViewUtils::allColors) setPlayerViewState(k, k == color, interactive);
    closeTooltipForRoll();
}

void BoardPageBase::playerDiceRollAgain(LudoColor color, bool enable) {
    Node* panel = getPlayerNode(color);
    if (!panel) return;
    if (auto* dice = childAs<ui::Widget>(panel, "diceButton")) {
        if (enable || looks.rollAgainDisables) dice->setEnabled(enable);
        setDiceButtonOpacity(dice, 255);
    }
    closeTooltipForRoll();
}

void BoardPageBase::setDiceButtonOpacity(Node* button, int opacity) {
    BoardViews::setDiceButtonOpacity(button, opacity);
}

void BoardPageBase::wobbleImage(LudoColor color) {
    BoardViews::wobbleImage(getPlayerNode(color));
}

void BoardPageBase::updateRolledNumber(Player* player) {
    if (!player) return;
    // Each slot that exists takes the next number: a missing slot passes its number on.
    BoardViews::showRolledNumbers(getPlayerNode(player->getPlayerColor()), player, looks.namesWithHearts,
                                  looks.namesHideWithoutStrip);
}

// --- tokens

void BoardPageBase::togglePieces(LudoColor color, const ValueVector& tokens, bool interactive) {
    Node* board = getBoardNode();
    if (!board || !Color::isSeat(color)) return;
    for (int i = 1; i <= 4; ++i) {
        if (auto* token = childAs<ui::Widget>(board, ViewUtils::getPieceName(color, i))) {
            enablePiece(token, color, listed(tokens, i), interactive);
        }
    }
}

Sprite* BoardPageBase::arrowOf(ui::Widget* token) const {
    const int tag = token ? token->getTag() : 0;
    return (tag >= 1 && tag <= 4) ? pieceArrows[tag - 1].get() : nullptr;
}

void BoardPageBase::markPiece(ui::Widget* token, LudoColor color, bool withArrow, bool restartPulse) {
    if (Node* ring = child(token, "circle")) {
        if (restartPulse) ring->stopAllActions();
        ring->runAction(RepeatForever::create(Sequence::create(
            TintTo::create(0.5f, ViewUtils::getPieceHighlightColor(color)), TintTo::create(0.5f, Color3B::WHITE))));
    }
    Sprite* arrow = withArrow ? arrowOf(token) : nullptr;
    if (!arrow) return;
    // The page holds the arrow, so it survives leaving its last token.
    arrow->removeFromParent();
    arrow->setPosition(10.f, 25.f);
    token->addChild(arrow, looks.arrowZ);
    arrow->runAction(RepeatForever::create(Sequence::create(backOut(MoveBy::create(0.3f, Vec2(0.f, 2.5f))),
                                                            backOut(MoveBy::create(0.3f, Vec2(0.f, -2.5f))))));
}

void BoardPageBase::unmarkPiece(ui::Widget* token, LudoColor color) {
    if (Node* ring = child(token, "circle")) {
        ring->stopAllActions();
        ring->setColor(ViewUtils::getPieceHighlightColor(color));
    }
    if (Sprite* arrow = arrowOf(token)) arrow->removeFromParent();
}

void BoardPageBase::enablePiece(ui::Widget* button, LudoColor color, bool enable, bool interactive) {
    if (!button || !Color::isSeat(color)) return;
    if (enable) {
        button->setEnabled(interactive);
        markPiece(button, color, interactive, false);
        return;
    }
    button->setEnabled(false);
    unmarkPiece(button, color);
}

void BoardPageBase::unhighlightPieces(LudoColor color) { togglePieces(color, ValueVector(), true); }

void BoardPageBase::toggleAllPieces(bool visible, int players) {
    Node* board = getBoardNode();
    if (!board) return;
    std::vector<LudoColor> seated;
    if (players == 4) seated = {Color::BLUE, Color::GREEN, Color::RED, Color::YELLOW};
    else if (players == 2) seated = {Color::RED, Color::YELLOW};
    else if (players == 3) seated = {Color::GREEN, Color::RED, Color::YELLOW};
    for (LudoColor color : seated) {
        for (int n = 1; n <= 4; ++n) {
            if (Node* token = child(board, ViewUtils::getPieceName(color, n))) token->setVisible(visible);
        }
    }
}

void BoardPageBase::hideTooltip(bool publishChoice, int number, int token) {
    if (!tooltipNode || !tooltipInverseButton) return;
    tooltipNode->setVisible(false);
    tooltipInverseButton->setEnabled(false);
    if (publishChoice) {
        publish(Events::EVENT_PLAYER_NUM_SELECTED,
                Value(ValueMap{{looks.numberKey, Value(number)},
                               {looks.tokenKey, Value(token)},
                               {"color", Value(tooltipNode->getTag())}}));
    }
    if (looks.hideDisablesNumbers) {
        Node* base = child(tooltipNode, "base");
        for (int i = 1; i <= 6; ++i) {
            if (auto* button = childAs<ui::Widget>(base, "num" + std::to_string(i) + looks.numberSuffix)) {
                button->setEnabled(false);
            }
        }
    }
    tooltipNode->setTag(-1);
    tooltipToken = -1;
}

void BoardPageBase::hideNumberSelectionTooltip() { hideTooltip(false, 0, 0); }

void BoardPageBase::highlightPieces(LudoColor color, const ValueVector& tokens, bool interactive) {
    if (!Color::isSeat(color)) return;
    if (looks.choiceResetsTooltip) {
        hideTooltip(false, -1, -1);
    } else {
        if (tooltipNode) tooltipNode->setVisible(false);
        if (tooltipInverseButton) tooltipInverseButton->setEnabled(false);
    }
    turnPointer(color, true);
    togglePieces(color, tokens, interactive);
}

void BoardPageBase::onTokenSelected(int token, LudoColor color) {
    if (!Color::isSeat(color)) return;
    unhighlightPieces(color);
    ValueMap choice{{looks.tokenKey, Value(token)}};
    if (looks.tokenChoiceHasColour) choice["color"] = Value(color);
    publish(Events::EVENT_PLAYER_TOKEN_SELECTED, Value(choice));
}

void BoardPageBase::onNumberSelection(int number, int token) { hideTooltip(true, number, token); }

void BoardPageBase::showToolTip(LudoColor color, const ValueVector& numbers, int token, bool interactive) {
    if (!tooltipNode || !Color::isSeat(color)) return;
    tooltipToken = token;
    tooltipNode->setTag(color);
    if (Node* base = child(tooltipNode, "base")) {
        for (int i = 1; i <= 6; ++i) {
            // The face is a sprite or a button of pictures; the tap may be taken by a button of
            // its own drawn above it.
            Node* face = child(base, "num" + std::to_string(i));
            auto* button = childAs<ui::Widget>(base, "num" + std::to_string(i) + looks.numberSuffix);
            if (!face || !button) continue;
            showFrame(face, diceFace(color, i));
            if (listed(numbers, i)) {
                button->setEnabled(interactive);
                face->setColor(Color3B::WHITE);
                face->setOpacity(255);
            } else {
                button->setEnabled(false);
                face->setColor(Color3B::GRAY);
                face->setOpacity(155);
            }
        }
    }
    Node* board = getBoardNode();
    Node* piece = child(board, ViewUtils::getPieceName(color, token));
    if (!board || !piece || !rootNode) return;
    const Vec2 world = board->convertToWorldSpace(piece->getPosition());
    Vec2 target = rootNode->convertToNodeSpace(world) + Vec2(0.f, 10.f);
    const float width = Director::getInstance()->getVisibleSize().width;
    const float half = looks.tooltipHalfWidth;
    // Near an edge the tooltip is pulled in and its mark shifted as much, so it still points
    // at the token.
    float shift = 0.f;
    if (world.x > width - half) {
        shift = world.x - (width - half);
    } else if (world.x < half) {
        shift = world.x - half;
    }
    target.x -= shift;
    if (Node* marker = child(tooltipNode, "marke")) marker->setPosition(shift, marker->getPositionY());
    tooltipNode->setPosition(target);
    tooltipNode->setVisible(true);
    if (tooltipInverseButton) tooltipInverseButton->setEnabled(interactive);
}

void BoardPageBase::playEmitterAnimation() {
    BoardViews::playFireworks(emitter.get());
}

void BoardPageBase::updatePiecesInGoal(LudoColor color, int count, Node* node) {
    if (!Color::isSeat(color)) return;
    Node* triangles = child(node ? node : rootNode, "homeTriangles");
    const std::string name = colorWord(color) + "GoalReach";
    Node* counter = child(triangles, name);
    if (!counter) return;
    ViewUtils::findAndSetText(triangles, name, std::to_string(count));
    counter->setVisible(count >= kGoalCounterShown);
}

void BoardPageBase::updateZIndexOfFields() {
    const int visibleHeight = static_cast<int>(Director::getInstance()->getVisibleSize().height);
    for (auto& [field, view] : fieldViews) {
        Node* box = view->getNode();
        const float worldY = box->convertToWorldSpace(box->getPosition()).y;
        box->setTag(static_cast<int>(static_cast<float>(visibleHeight) - worldY));
    }
}

// --- token movement and stacking

void BoardPageBase::movePiece(LudoColor color, const ValueVector& fields, int token, bool fast) {
    Node* board = getBoardNode();
    if (!board || !Color::isSeat(color)) return;
    if (fields.empty() && !looks.emptyWalkReports) return;
    Node* piece = child(board, ViewUtils::getPieceName(color, token));
    if (!piece) return;
    const float step = fast ? 0.15f : 0.3f;
    const int destination = fields.empty() ? 0 : fields.back().asInt();
    const std::string name = piece->getName();
    FiniteTimeAction* arrived = CallFunc::create([this, name, piece, destination, token, color] {
        piece->setScale(1.f);
        auto entry = pieceBoxes.find(name);
        const int from = entry == pieceBoxes.end() ? -1 : entry->second;
        pieceBoxes[name] = destination;
        const ValueVector names = checkBoxOccupancy(from, destination);
        const ValueMap payload{{"final", Value(destination)}, {"index", Value(token)}, {"color", Value(color)}};
        if (!checkConflict(names, color, destination, payload)) {
            publish(Events::EVENT_TOKEN_MOVEMENT_DONE, Value(payload));
        }
    });
    BoardViews::walkPiece(piece, fieldViews, fields, step, arrived);
}

ValueVector BoardPageBase::checkBoxOccupancy(int fieldA, int fieldB) {
    return BoardViews::restackFields(pieceBoxes, fieldA, fieldB,
                                     [this](const ValueVector& names, int field) { checkPieceResize(names, field); });
}

void BoardPageBase::checkPieceResize(const ValueVector& names, int field) {
    auto view = fieldViews.find(field);
    Node* box = view == fieldViews.end() ? nullptr : view->second->getNode();
    const bool alongX = !looks.stacksFollowRotation || !box || boardRotation == Color::RED ||
                        boardRotation == Color::YELLOW;
    BoardViews::stackPieces(getBoardNode(), names, box, alongX, kSelectionActionTag);
}

bool BoardPageBase::checkConflict(const ValueVector& occupants, LudoColor mover, int field, const ValueMap& payload) {
    if (BoardHelper::isOnGlobe(field) || BoardHelper::isOnStar(field) || BoardHelper::isOnGoal(field)) return false;
    if (occupants.size() < 2) return false;
    // Colour -> the first of its tokens here; a second token of that colour makes a block.
    std::map<LudoColor, std::string> candidates;
    std::vector<LudoColor> blocked;
    std::vector<LudoColor> order;
    for (const Value& occupant : occupants) {
        const std::string name = occupant.asString();
        const LudoColor color = ViewUtils::getGuesColorByName(name);
        if (color == mover || !Color::isSeat(color)) continue;
        if (candidates.count(color)) {
            blocked.push_back(color);
        } else {
            candidates[color] = name;
            order.push_back(color);
        }
    }
    std::string victim;
    for (LudoColor color : order) {
        bool isBlocked = false;
        for (LudoColor b : blocked) isBlocked = isBlocked || b == color;
        // The occupants come in name order, so the last candidate has the colour word that
        // comes last.
        if (!isBlocked) victim = candidates[color];
    }
    if (victim.empty()) return false;
    Node* piece = child(getBoardNode(), victim);
    if (!piece) return false;
    applyKill(ViewUtils::getGuesColorByName(victim), piece->getTag(), victim, payload);
    return true;
}

void BoardPageBase::applyKill(LudoColor victimColor, int victimToken, const std::string& victimName,
                              const ValueMap& payload) {
    ValueMap report = payload;
    report["killedcolor"] = Value(victimColor);
    report["killedindex"] = Value(victimToken);
    publish(Events::EVENT_PIECE_KILLED, Value(report));
    auto entry = pieceBoxes.find(victimName);
    if (entry == pieceBoxes.end()) return;
    const int field = entry->second;
    pieceBoxes.erase(entry);
    checkBoxOccupancy(field, -1);
}

void BoardPageBase::movePieceToHome(LudoColor color, int token) {
    Node* board = getBoardNode();
    if (!board || !Color::isSeat(color)) return;
    Node* spot = child(board, colorWord(color) + "space" + std::to_string(token));
    Node* piece = child(board, ViewUtils::getPieceName(color, token));
    if (!spot || !piece) return;
    if (looks.homeStopsAll) {
        piece->stopAllActions();
    } else {
        piece->stopActionByTag(kSelectionActionTag);
    }
    if (Node* ring = child(piece, "circle")) {
        ring->stopAllActions();
        ring->setColor(ViewUtils::getPieceHighlightColor(color));
    }
    piece->setScale(1.f);
    piece->runAction(backOut(MoveTo::create(0.45f, spot->getPosition())));
    piece->setLocalZOrder(spot->getTag() + 100);
}

void BoardPageBase::hidePiece(LudoColor color, int token) {
    if (!Color::isSeat(color)) return;
    if (Node* piece = child(getBoardNode(), ViewUtils::getPieceName(color, token))) piece->setVisible(false);
}

void BoardPageBase::updateAllPieces(const std::map<LudoColor, Player*>& players, bool stopAll) {
    Node* board = getBoardNode();
    if (!board) return;
    pieceBoxes.clear();
    for (const auto& [color, player] : players) {
        if (!player || !Color::isSeat(color)) continue;
        for (int n = 1; n <= 4; ++n) {
            Node* token = child(board, ViewUtils::getPieceName(color, n));
            Piece* piece = player->getPieceByIndex(n);
            if (!token || !piece) continue;
            if (stopAll) {
                token->stopAllActions();
            } else {
                token->stopActionByTag(kSelectionActionTag);
            }
            token->setScale(1.f);
            if (piece->isOnGoal()) {
                token->setVisible(false);
            } else if (piece->isHome()) {
                if (Node* base = child(board, colorWord(color) + "space" + std::to_string(n))) {
                    token->setPosition(base->getPosition());
                    token->setLocalZOrder(base->getTag() + 100);
                }
                token->setVisible(true);
            } else {
                const int field = piece->getGlobalBoxIndex();
                pieceBoxes[token->getName()] = field;
                auto view = fieldViews.find(field);
                if (view != fieldViews.end()) {
                    token->setPosition(view->second->getNode()->getPosition());
                    token->setLocalZOrder(view->second->getNode()->getTag() + 100);
                    checkBoxOccupancy(field, -1);
                }
            }
        }
    }
}

// --- status display shared by both pages

void BoardPageBase::updateTurns(LudoColor color, int missed) {
    BoardViews::updateTurns(getPlayerNode(color), missed);
}

void BoardPageBase::setResult(LudoColor color, int rank, int coins, int crowns) {
    if (!Color::isSeat(color)) return;
    Node* panel = child(rootNode, colorWord(color) + "Player");
    if (!panel) return;
    if (auto* dice = childAs<ui::Widget>(panel, "diceButton")) {
        dice->setEnabled(false);
        setDiceButtonOpacity(dice, 100);
    }
    if (Node* dice = child(panel, "dice")) dice->setVisible(false);
    Node* result = child(panel, "resultNode");
    if (!result) return;
    result->setVisible(true);
    ViewUtils::findAndSetText(result, "rank", std::to_string(rank));
    Node* amount = child(result, "amount");
    if (coins > 0) {
        ViewUtils::findAndSetText(result, "amount", Globals::getShortNumber(coins) + " coins");
    } else if (crowns > 0) {
        ViewUtils::findAndSetText(result, "amount", Globals::getShortNumber(crowns) + " crown");
    } else {
        if (amount) amount->setVisible(false);
        if (Node* rankText = child(result, "rank")) rankText->setPositionY(2.f);
    }
}

void BoardPageBase::onPlayerLeft(LudoColor color) {
    if (!Color::isSeat(color)) return;
    if (Node* panel = getPlayerNode(color)) {
        panel->setColor(Color3B::GRAY);
        panel->runAction(ScaleTo::create(0.25f, 0.85f));
    }
    if (Node* left = child(child(rootNode, "leftNodes"), colorWord(color) + "Left")) left->setVisible(true);
    for (int n = 1; n <= 4; ++n) {
        movePieceToHome(color, n);
        auto entry = pieceBoxes.find(ViewUtils::getPieceName(color, n));
        if (entry == pieceBoxes.end()) continue;
        const int field = entry->second;
        pieceBoxes.erase(entry);
        checkBoxOccupancy(field, -1);
    }
}

void BoardPageBase::showChat(LudoColor color, const std::string& text) {
    auto found = speechNodes.find(color);
    if (found != speechNodes.end()) BoardViews::showChat(found->second, text);
}

void BoardPageBase::setChatLayerDirty() {
    if (chatLayer) chatLayer->setDirty();
}

void BoardPageBase::giftSendAnimation(LudoColor from, LudoColor to, const std::string& giftId) {
    BoardViews::giftSendAnimation(this, child(getPlayerNode(from), "gift"), child(getPlayerNode(to), "gift"), giftId);
}

// --- the undo offer

void BoardPageBase::countUndo(const Looks::Count& count) {
    AnalyticsController::sharedController()->count(count.group, 1, count.first, count.second, count.third, "", "");
}

void BoardPageBase::showUndoDiceRoll(LudoColor color, int number, int cost, const std::string& message) {
    if (!undoDiceRollNode || !Color::isSeat(color)) return;
    undoDiceRollNode->setVisible(true);
    Node* view = child(child(undoDiceRollNode, "base"), "view1");
    if (!view) return;
    ViewUtils::findAndSetText(view, "message", message);
    if (auto* no = childAs<ui::Widget>(view, "noBtn")) {
        no->addClickEventListener([counted = looks.undoNo, color, number](Ref*) {
            countUndo(counted);
            playSound("press.mp3");
            sendGameMessage(GAME_URI::UNDO_DICE_ROLL, ValueMap{{"UN", Value(false)}});
            publish(Events::EVENT_UNDO_RESPONSE,
                    Value(ValueMap{{"result", Value(number)}, {"color", Value(color)}, {"undo", Value(false)}}));
        });
    }
    if (auto* yes = childAs<ui::Widget>(view, "yesBtn")) {
        yes->addClickEventListener([this, color, number, cost](Ref*) {
            // An offer left open after its turn ended must not take gems for an undo that the
            // match no longer applies.
            ActiveGame* game = BoardController::sharedController()->getActiveGame();
            Player* active = game ? game->getActivePlayer() : nullptr;
            const bool stillItsTurn = active && active->getPlayerColor() == color &&
                                      (active->getPlayerState() == PLAYER_DICE_ROLL ||
                                       active->getPlayerState() == PLAYER_TOKEN_SELECTION);
            // Nor may an offer without a price (none configured) give the undo, or gems, away.
            if (!stillItsTurn || cost < 0) {
                hideUndoDiceRoll();
                return;
            }
            User* user = UserController::sharedController()->getCurrentUser();
            if (user && user->getPotions() >= cost) {
                user->updatePotionCount(-cost, true);
                countUndo(looks.undoYes);
                playSound("chestopen.mp3");
                sendGameMessage(GAME_URI::UNDO_DICE_ROLL, ValueMap{{"UN", Value(true)}});
                publish(Events::EVENT_UNDO_RESPONSE,
                        Value(ValueMap{{"result", Value(number)}, {"color", Value(color)}, {"undo", Value(true)}}));
            } else {
                countUndo(looks.undoNoGems);
                playSound("press.mp3");
                PopupController::sharedController()->openShopPopup("Not Enough Gems", NodeNames::DIAMOND_SHOP);
            }
        });
        ViewUtils::findAndSetText(yes, "cost", std::to_string(cost));
    }
}

void BoardPageBase::hideUndoDiceRoll() {
    if (undoDiceRollNode) undoDiceRollNode->setVisible(false);
}
