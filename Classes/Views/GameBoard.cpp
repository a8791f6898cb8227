#include "Views/GameBoard.h"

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
constexpr float kTooltipHalfWidth = 120.f;
constexpr int kRollFrames = 18;

using BoardViews::backOut;
using BoardViews::child;
using BoardViews::childAs;
using BoardViews::colorWord;
using BoardViews::playSound;

void countActivity(const std::string& group, const std::string& s1, const std::string& s2 = "",
           const std::string& s3 = "") {
    AnalyticsController::sharedController()->count(group, 1, s1, s2, s3, "", "");
}

bool listed(const ValueVector& values, int number) {
    for (const Value& v : values) {
        if (v == Value(number)) return true;
    }
    return false;
}

}  // namespace

GameBoard::GameBoard() { initListeners(); }

GameBoard::~GameBoard() = default;

bool GameBoard::init() { return Layer::init(); }

void GameBoard::initChildren() {
    Node* root = SceneLoader::createNode(kSceneFile);
    if (root) {
        const Size visible = Director::getInstance()->getVisibleSize();
        const float w = visible.width;
        const float h = visible.height;
        if (LayerGradient* gradient = ViewUtils::getGradientLayer(pageExtra.roomType, pageExtra.variation)) {
            gradient->setContentSize(Size(w, h));
            addChild(gradient);
        }
        const float free = h - w / 300.f * kTopBarPer300;
        if (free <= kBoardHeight) {
            root->setScale(free / kBoardHeight);
            root->setAnchorPoint(Vec2(0.5f, 0.f));
            root->setPositionX(w * 0.5f);
        }
        addChild(root);
        rootNode = root;
        setUpButtonsAndInitVar(root);
        chatSettingToggle(Value());
        addGameHud();
        makePieceArrows();
        root->setPositionY(kRootY);
    }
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

// --- layout

void GameBoard::updateAllPieces(const std::map<LudoColor, Player*>& players, bool stopAll) {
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

// --- panel views

// --- listeners

void GameBoard::initListeners() {
    if (PWEventListener* chat = PWEventListener::create(
            Events::EVENT_CHAT_TOGGLED, [this](Value value) { chatSettingToggle(std::move(value)); }, this, false)) {
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(chat, 1);
    }
    addBackKeyListener();
}

void GameBoard::chatSettingToggle(Value) {
    BoardViews::chatSettingToggle(rootNode);
}

// --- status display

void GameBoard::onGameBegin() {
    if (Node* button = child(child(rootNode, "extramenu"), "chatOpenBtn")) {
        button->setVisible(pageExtra.battleMode != Mode::PASS_AND_PLAY);
    }
}

void GameBoard::updateTurns(LudoColor color, int missed) {
    BoardViews::updateTurns(getPlayerNode(color), missed);
}

void GameBoard::showFloatingMessage(Value text, bool autoHide) {
    if (gameHud) gameHud->showFloatingMessage(std::move(text), autoHide);
}

void GameBoard::showReconnectingLayer(const std::string& message) {
    if (!reconnectingLayer) return;
    reconnectingLayer->setVisible(true);
    if (Node* spinner = child(reconnectingLayer, "spinnerNode")) {
        ViewUtils::startSpinnerWithSpinNode(spinner);
        ViewUtils::findAndSetText(spinner, "message", message);
    }
}

void GameBoard::hideReconnectingLayer() {
    if (reconnectingLayer) reconnectingLayer->setVisible(false);
}

void GameBoard::showChat(LudoColor color, const std::string& text) {
    auto found = speechNodes.find(color);
    if (found != speechNodes.end()) BoardViews::showChat(found->second, text);
}

void GameBoard::setChatLayerDirty() {
    if (chatLayer) chatLayer->setDirty();
}

void GameBoard::giftSendAnimation(LudoColor from, LudoColor to, const std::string& giftId) {
    BoardViews::giftSendAnimation(this, child(getPlayerNode(from), "gift"), child(getPlayerNode(to), "gift"), giftId);
}

void GameBoard::onPlayerLeft(LudoColor color) {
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

void GameBoard::setResult(LudoColor color, int rank, int coins, int crowns) {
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

// --- buttons and dice

void GameBoard::onButtonClicked(ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == "chatOpenBtn") {
        BoardViews::chatButtonPressed(chatLayer);
    } else if (name == "giftButton") {
        countActivity(StatCounter::Activity, "open_gift");
        if (chatLayer) chatLayer->openGiftBox(button->getTag());
    } else if (name == "blockBtn") {
        const LudoColor color = button->getTag();
        BoardController::sharedController()->blockChat(color);
        auto speech = speechNodes.find(color);
        if (speech != speechNodes.end() && speech->second) speech->second->setVisible(false);
    } else {
        onSharedButton(button);
    }
}

void GameBoard::rollDiceInfinite(LudoColor color) {
    auto* dice = childAs<Sprite>(getPlayerNode(color), "dice");
    if (!dice) return;
    Animation* animation = rollAnimation(color, kRollFrames, DiceNumber::FOUR);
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
    dice->setTag(DiceNumber::ONE);
    playSound("diceroll.mp3");
}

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

void GameBoard::showUndoDiceRoll(LudoColor color, int number, int cost, const std::string& message) {
    if (!undoDiceRollNode || !Color::isSeat(color)) return;
    undoDiceRollNode->setVisible(true);
    Node* view = child(child(undoDiceRollNode, "base"), "view1");
    if (!view) return;
    ViewUtils::findAndSetText(view, "message", message);
    if (auto* no = childAs<ui::Widget>(view, "noBtn")) {
        no->addClickEventListener([color, number](Ref*) {
            countActivity(StatCounter::Activity, "ludo_undo_res", "no");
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
            if (!stillItsTurn) {
                hideUndoDiceRoll();
                return;
            }
            User* user = UserController::sharedController()->getCurrentUser();
            if (user && user->getPotions() >= cost) {
                user->updatePotionCount(-cost, true);
                countActivity(StatCounter::Activity, "ludo_undo_res", "yes", "success");
                playSound("chestopen.mp3");
                sendGameMessage(GAME_URI::UNDO_DICE_ROLL, ValueMap{{"UN", Value(true)}});
                publish(Events::EVENT_UNDO_RESPONSE,
                        Value(ValueMap{{"result", Value(number)}, {"color", Value(color)}, {"undo", Value(true)}}));
            } else {
                countActivity(StatCounter::Activity, "ludo_undo_res", "yes", "nogems");
                playSound("press.mp3");
                PopupController::sharedController()->openShopPopup("Not Enough Gems", NodeNames::DIAMOND_SHOP);
            }
        });
        ViewUtils::findAndSetText(yes, "cost", std::to_string(cost));
    }
}

void GameBoard::hideUndoDiceRoll() {
    if (undoDiceRollNode) undoDiceRollNode->setVisible(false);
}

// --- token choice

void GameBoard::highlightPieces(LudoColor color, const ValueVector& tokens, bool interactive) {
    if (!Color::isSeat(color)) return;
    hideTooltip(false, -1, -1);
    turnPointer(color, true);
    togglePieces(color, tokens, interactive);
}

void GameBoard::enablePiece(ui::Widget* button, LudoColor color, bool enable, bool interactive) {
    if (!button || !Color::isSeat(color)) return;
    if (enable) {
        button->setEnabled(interactive);
        // A second marking must not stack a second tint loop.
        markPiece(button, color, interactive, true);
        if (interactive && arrowOf(button)) {
            button->stopActionByTag(kSelectionActionTag);
            Action* grow = ScaleTo::create(0.1f, 1.15f);
            grow->setTag(kSelectionActionTag);
            button->runAction(grow);
        }
        return;
    }
    button->setEnabled(false);
    button->stopActionByTag(kSelectionActionTag);
    if (button->getScale() > 1.f) button->setScale(1.f);
    unmarkPiece(button, color);
    auto entry = pieceBoxes.find(button->getName());
    if (entry != pieceBoxes.end()) checkBoxOccupancy(entry->second, -1);
}

void GameBoard::onTokenSelected(int token, LudoColor color) {
    if (!Color::isSeat(color)) return;
    unhighlightPieces(color);
    publish(Events::EVENT_PLAYER_TOKEN_SELECTED, Value(ValueMap{{"TK", Value(token)}, {"color", Value(color)}}));
}

void GameBoard::showToolTip(LudoColor color, const ValueVector& numbers, int token, bool interactive) {
    if (!tooltipNode || !Color::isSeat(color)) return;
    tooltipToken = token;
    tooltipNode->setTag(color);
    if (Node* base = child(tooltipNode, "base")) {
        for (int i = 1; i <= 6; ++i) {
            Node* face = child(base, "num" + std::to_string(i));  // a sprite, or a button of pictures
            auto* button = childAs<ui::Widget>(base, "num" + std::to_string(i) + "Btn");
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
    if (Node* marker = child(tooltipNode, "marke")) {
        marker->setPositionX(0.f);
        if (world.x > width - kTooltipHalfWidth) {
            const float d = world.x - (width - kTooltipHalfWidth);
            marker->setPosition(marker->getPositionX() + d, marker->getPositionY());
            target.x -= d;
        } else if (world.x < kTooltipHalfWidth) {
            const float d = kTooltipHalfWidth - world.x;
            marker->setPosition(marker->getPositionX() - d, marker->getPositionY());
            target.x += d;
        }
    }
    tooltipNode->setPosition(target);
    tooltipNode->setVisible(true);
    if (tooltipInverseButton) tooltipInverseButton->setEnabled(interactive);
}

void GameBoard::onNumberSelection(int number, int token) { hideTooltip(true, number, token); }

// --- token movement

void GameBoard::movePiece(LudoColor color, const ValueVector& fields, int token, bool fast) {
    Node* board = getBoardNode();
    if (!board || !Color::isSeat(color) || fields.empty()) return;
    Node* piece = child(board, ViewUtils::getPieceName(color, token));
    if (!piece) return;
    const float step = fast ? 0.15f : 0.3f;
    piece->setScale(1.25f);
    std::vector<FiniteTimeAction*> walk;
    std::vector<FiniteTimeAction*> sounds;
    for (const Value& field : fields) {
        auto view = fieldViews.find(field.asInt());
        if (view == fieldViews.end()) continue;
        Node* box = view->second->getNode();
        walk.push_back(backOut(MoveTo::create(step, box->getPosition())));
        sounds.push_back(CallFunc::create([] { playSound("steps.mp3"); }));
        sounds.push_back(DelayTime::create(step));
        piece->setLocalZOrder(box->getTag());
    }
    const int destination = fields.back().asInt();
    const std::string name = piece->getName();
    walk.push_back(CallFunc::create([this, name, piece, destination, token, color] {
        piece->setScale(1.f);
        auto entry = pieceBoxes.find(name);
        const int from = entry == pieceBoxes.end() ? -1 : entry->second;
        pieceBoxes[name] = destination;
        const ValueVector names = checkBoxOccupancy(from, destination);
        const ValueMap payload{{"final", Value(destination)}, {"index", Value(token)}, {"color", Value(color)}};
        if (!checkConflict(names, color, destination, payload)) {
            publish(Events::EVENT_TOKEN_MOVEMENT_DONE, Value(payload));
        }
    }));
    piece->runAction(Sequence::create(walk));
    if (!sounds.empty()) piece->runAction(Sequence::create(sounds));
}

ValueVector GameBoard::checkBoxOccupancy(int fieldA, int fieldB) {
    ValueVector onA;
    ValueVector onB;
    for (const auto& [name, field] : pieceBoxes) {
        if (field == fieldA) {
            onA.emplace_back(name);
        } else if (field == fieldB) {
            onB.emplace_back(name);
        }
    }
    if (fieldA != -1 && !onA.empty()) checkPieceResize(onA, fieldA);
    if (fieldB != -1) checkPieceResize(onB, fieldB);
    return onB;
}

void GameBoard::checkPieceResize(const ValueVector& names, int field) {
    Node* board = getBoardNode();
    auto view = fieldViews.find(field);
    const bool hasView = view != fieldViews.end();
    const Vec2 anchor = hasView ? view->second->getNode()->getPosition() : Vec2::ZERO;
    const bool alongX = !hasView || boardRotation == Color::RED || boardRotation == Color::YELLOW;
    const int n = static_cast<int>(names.size());
    if (n == 0) return;
    if (n == 1) {
        if (Node* piece = child(board, names[0].asString())) {
            piece->stopActionByTag(kSelectionActionTag);
            piece->setScale(1.f);
            if (hasView) piece->setPosition(anchor);
        }
        return;
    }
    const bool odd = n % 2 == 1;
    const int step = odd ? 20 / n : 10 / n;
    int c = odd ? 0 : 1;
    int sign = 1;
    for (const Value& name : names) {
        const float offset = static_cast<float>(c * step * sign);
        if (Node* piece = child(board, name.asString())) {
            piece->stopActionByTag(kSelectionActionTag);
            piece->setScale(0.65f);
            piece->setPosition(alongX ? anchor + Vec2(offset, 0.f) : anchor + Vec2(0.f, offset));
        }
        if ((odd && sign == 1) || (!odd && sign == -1)) ++c;
        sign = -sign;
    }
}

bool GameBoard::checkConflict(const ValueVector& occupants, LudoColor mover, int field, const ValueMap& payload) {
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

void GameBoard::applyKill(LudoColor victimColor, int victimToken, const std::string& victimName,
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

void GameBoard::movePieceToHome(LudoColor color, int token) {
    Node* board = getBoardNode();
    if (!board || !Color::isSeat(color)) return;
    Node* spot = child(board, colorWord(color) + "space" + std::to_string(token));
    Node* piece = child(board, ViewUtils::getPieceName(color, token));
    if (!spot || !piece) return;
    piece->stopActionByTag(kSelectionActionTag);
    if (Node* ring = child(piece, "circle")) {
        ring->stopAllActions();
        ring->setColor(ViewUtils::getPieceHighlightColor(color));
    }
    piece->setScale(1.f);
    piece->runAction(backOut(MoveTo::create(0.45f, spot->getPosition())));
    piece->setLocalZOrder(spot->getTag() + 100);
}

void GameBoard::hidePiece(LudoColor color, int token) {
    if (!Color::isSeat(color)) return;
    if (Node* piece = child(getBoardNode(), ViewUtils::getPieceName(color, token))) piece->setVisible(false);
}
