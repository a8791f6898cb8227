/*
 * Shows the state of a running match on the board page: messages, round timers, turn pointers,
 * results, departures, chat and gifts. Seat colours pick the node to change, BoardViews does much
 * of the drawing, and a missing node tends to end the work quietly. Flags in looks switch the
 * details that vary. A departure also clears the seat's entries in pieceBoxes, the map that token
 * movement and stacking read.
 */
#include "Views/BoardPageBase.h"

#include <string>

#include "Core/Globals.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/Piece.h"
#include "Match/Player.h"
#include "Views/BoardViews.h"
#include "Views/ChatLayer.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Animation.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

using BoardViews::child;
using BoardViews::childAs;
using BoardViews::colorWord;

}  // namespace

// --- status display

void BoardPageBase::showLoudMessage(const std::string& title, const std::string& message, bool showShare,
                                    const std::function<void()>& callback) {
    if (!loudMessageNode) return;
    const bool ok =
        BoardViews::showLoudMessage(loudMessageNode, title, message, showShare, static_cast<bool>(callback));
    // With callbackNeedsOkButton set, a message node without an OK button leaves the earlier
    // callback in place. Otherwise the new callback is stored either way, even when it is empty.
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
    // Exactly 20 percent is still green; 19.9 is red.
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
    // A colour that matches no pointer makes pointTurn hide them, so this flag decides whether a
    // seatless colour changes the display at all.
    if (!Color::isSeat(color) && looks.strayRollColourIgnored) return;
    BoardViews::pointTurn(rootNode, color, hide, boardRotation, looks.turnBounce);
}

void BoardPageBase::showTurnPointer(LudoColor color) { turnPointer(color, false); }

// Hiding covers the pointers of the whole board; the colour matters just for the seat check in
// turnPointer.
void BoardPageBase::hideAllTurnPointer(LudoColor color) { turnPointer(color, true); }

void BoardPageBase::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    BoardViews::backKeyReleased(chatLayer, BoardViews::backKeyMatchOf<BoardController, &BoardController::quitGame>());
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
    // Coins win over crowns: with 50 coins and 2 crowns just the coins are shown. With neither,
    // the amount is hidden and the rank text is moved to y 2.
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
        // This moves the node but leaves pieceBoxes alone, so the entry has to be dropped
        // separately below.
        movePieceToHome(color, n);
        auto entry = pieceBoxes.find(ViewUtils::getPieceName(color, n));
        if (entry == pieceBoxes.end()) continue;
        // The field is copied out first because erasing invalidates the iterator. Erasing comes
        // before the restack, so the leaver's token is no longer counted and the tokens that
        // remain spread anew. The -1 stands for no second field.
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
