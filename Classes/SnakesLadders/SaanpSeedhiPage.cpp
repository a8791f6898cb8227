#include "SnakesLadders/SaanpSeedhiPage.h"

#include "Views/GameHud.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/ui/Button.h"

using namespace engine;

SaanpSeedhiPage::SaanpSeedhiPage() {}

SaanpSeedhiPage::~SaanpSeedhiPage() {}

bool SaanpSeedhiPage::init() { return Layer::init(); }
void SaanpSeedhiPage::onKeyReleased(EventKeyboard::KeyCode, Event*) {}
void SaanpSeedhiPage::initChildren() {}
void SaanpSeedhiPage::onButtonClicked(ui::Widget*, CustomButtonEvent) {}
void SaanpSeedhiPage::setUpButtonsAndInitVar(Node*) {}
void SaanpSeedhiPage::reload() {}
void SaanpSeedhiPage::initListeners() {}
void SaanpSeedhiPage::removeListeners() {}

Node* SaanpSeedhiPage::getBoardNode() const { return nullptr; }
Node* SaanpSeedhiPage::getPlayerNode(LudoColor) const { return nullptr; }
void SaanpSeedhiPage::setToDefaultSearching(const std::string&, const std::string&) {}
void SaanpSeedhiPage::rotateBoard(LudoColor) {}
void SaanpSeedhiPage::setNameAndChangeColor(Node*, const std::string&, LudoColor) {}
void SaanpSeedhiPage::setPlayerInfo(Player*) {}

ui::Button* SaanpSeedhiPage::getDiceButton(LudoColor) const { return nullptr; }
void SaanpSeedhiPage::rollDice(LudoColor, int) {}
void SaanpSeedhiPage::setDiceButtonOpacity(Node*, int) {}
void SaanpSeedhiPage::setPlayerViewState(LudoColor, bool, bool, bool) {}
void SaanpSeedhiPage::playerDiceRoll(LudoColor, bool) {}
void SaanpSeedhiPage::playerDiceRollAgain(LudoColor, bool) {}
void SaanpSeedhiPage::setRollAndNameView(Node*, bool) {}
void SaanpSeedhiPage::updateRolledNumber(Player*) {}
void SaanpSeedhiPage::wobbleImage(LudoColor) {}
void SaanpSeedhiPage::turnPointer(LudoColor, bool) {}
void SaanpSeedhiPage::showTurnPointer(LudoColor color) { turnPointer(color, false); }
void SaanpSeedhiPage::hideAllTurnPointer(LudoColor color) { turnPointer(color, true); }
void SaanpSeedhiPage::updateUI(SaanpSeedhiGame*) {}
void SaanpSeedhiPage::updateTimer(Player*) {}
void SaanpSeedhiPage::hideAllTimer() {}
void SaanpSeedhiPage::updateTurns(LudoColor, int) {}
void SaanpSeedhiPage::showUndoDiceRoll(LudoColor, int, int, const std::string&) {}
void SaanpSeedhiPage::hideUndoDiceRoll() {}
void SaanpSeedhiPage::unhighlightPieces(LudoColor) {}
void SaanpSeedhiPage::togglePieces(LudoColor, const ValueVector&, bool) {}

void SaanpSeedhiPage::movePiece(LudoColor, const ValueVector&, int, bool, int) {}
ValueVector SaanpSeedhiPage::checkBoxOccupancy(int, int) { return {}; }
void SaanpSeedhiPage::checkPieceResize(const ValueVector&, int) {}
void SaanpSeedhiPage::movePieceToHome(LudoColor, int) {}
void SaanpSeedhiPage::updateAllPieces(const std::map<LudoColor, Player*>&) {}

void SaanpSeedhiPage::showLoudMessage(const std::string&, const std::string&, bool, const std::function<void()>&) {}
void SaanpSeedhiPage::closeLoudMessage() {}
void SaanpSeedhiPage::showFloatingMessage(Value, bool) {}
void SaanpSeedhiPage::hideFloatingMessage() {}
void SaanpSeedhiPage::showChat(LudoColor, const std::string&) {}
void SaanpSeedhiPage::setChatLayerDirty() {}
void SaanpSeedhiPage::toggleChat(bool) {}
void SaanpSeedhiPage::chatSettingToggle(Value) {}
void SaanpSeedhiPage::onGameBegin() {}
void SaanpSeedhiPage::giftSendAnimation(LudoColor, LudoColor, const std::string&) {}
void SaanpSeedhiPage::playEmitterAnimation() {}
