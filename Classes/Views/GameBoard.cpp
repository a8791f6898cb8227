#include "Views/GameBoard.h"

#include "Views/ChatLayer.h"
#include "Views/GameHud.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Button.h"

using namespace engine;

GameBoard::GameBoard() { recreateOnOpen = true; }
GameBoard::~GameBoard() = default;

bool GameBoard::init() { return Layer::init(); }
void GameBoard::initChildren() {}
void GameBoard::setUpButtonsAndInitVar(Node*) {}
void GameBoard::reload() {}
void GameBoard::onButtonClicked(ui::Widget*, CustomButtonEvent) {}
void GameBoard::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

Node* GameBoard::getBoardNode() const { return nullptr; }
Node* GameBoard::getPlayerNode(LudoColor) const { return nullptr; }
ui::Button* GameBoard::getDiceButton(LudoColor) const { return nullptr; }

void GameBoard::rotateBoard(LudoColor) {}
void GameBoard::setPlayerInfo(Player*) {}
void GameBoard::setNameAndChangeColor(Node*, const std::string&, LudoColor) {}
void GameBoard::updateAllPieces(const std::map<LudoColor, Player*>&, bool) {}
void GameBoard::setToDefaultSearching(const std::string&, const std::string&) {}
void GameBoard::hidePlayer(LudoColor) {}
void GameBoard::toggleBoard(bool) {}

void GameBoard::setRollAndNameView(Node*, bool) {}
void GameBoard::setPlayerViewState(LudoColor, bool, bool) {}

void GameBoard::initListeners() {}
void GameBoard::removeListeners() {}
void GameBoard::chatSettingToggle(Value) {}

void GameBoard::showLoudMessage(const std::string&, const std::string&, bool, const std::function<void()>&) {}
void GameBoard::closeLoudMessage() {}
void GameBoard::onGameBegin() {}
void GameBoard::updateTimer(Player*) {}
void GameBoard::updateUI(ActiveGame*) {}
void GameBoard::hideAllTimer() {}
void GameBoard::turnPointer(LudoColor, bool) {}
void GameBoard::showTurnPointer(LudoColor) {}
void GameBoard::hideAllTurnPointer(LudoColor) {}
void GameBoard::updateTurns(LudoColor, int) {}
void GameBoard::showFloatingMessage(Value, bool) {}
void GameBoard::showReconnectingLayer(const std::string&) {}
void GameBoard::hideReconnectingLayer() {}
void GameBoard::showChat(LudoColor, const std::string&) {}
void GameBoard::setChatLayerDirty() {}
void GameBoard::giftSendAnimation(LudoColor, LudoColor, const std::string&) {}
void GameBoard::onPlayerLeft(LudoColor) {}
void GameBoard::setResult(LudoColor, int, int, int) {}

void GameBoard::rollDice(LudoColor, int) {}
void GameBoard::rollDiceInfinite(LudoColor) {}
void GameBoard::showDiceResult(LudoColor, int, bool) {}
void GameBoard::makeAllDiceToNormal() {}
void GameBoard::playerDiceRoll(LudoColor, bool) {}
void GameBoard::playerDiceRollAgain(LudoColor, bool) {}
void GameBoard::setDiceButtonOpacity(Node*, int) {}
void GameBoard::hideDiceSpinnerNode() {}
void GameBoard::wobbleImage(LudoColor) {}
void GameBoard::updateRolledNumber(Player*) {}
void GameBoard::showUndoDiceRoll(LudoColor, int, int, const std::string&) {}
void GameBoard::hideUndoDiceRoll() {}

void GameBoard::highlightPieces(LudoColor, const ValueVector&, bool) {}
void GameBoard::togglePieces(LudoColor, const ValueVector&, bool) {}
void GameBoard::unhighlightPieces(LudoColor) {}
void GameBoard::enablePiece(ui::Widget*, LudoColor, bool, bool) {}
void GameBoard::toggleAllPieces(bool, int) {}
void GameBoard::onTokenSelected(int, LudoColor) {}
void GameBoard::showToolTip(LudoColor, const ValueVector&, int, bool) {}
void GameBoard::hideTooltip(bool, int, int) {}
void GameBoard::hideNumberSelectionTooltip() {}
void GameBoard::onNumberSelection(int, int) {}

void GameBoard::movePiece(LudoColor, const ValueVector&, int, bool) {}
ValueVector GameBoard::checkBoxOccupancy(int, int) { return {}; }
void GameBoard::checkPieceResize(const ValueVector&, int) {}
bool GameBoard::checkConflict(const ValueVector&, LudoColor, int, const ValueMap&) { return false; }
void GameBoard::applyKill(LudoColor, int, const std::string&, const ValueMap&) {}
void GameBoard::movePieceToHome(LudoColor, int) {}
void GameBoard::hidePiece(LudoColor, int) {}
void GameBoard::playEmitterAnimation() {}
void GameBoard::updatePiecesInGoal(LudoColor, int, Node*) {}
void GameBoard::updateZIndexOfFields() {}
