/*
 * Each step reads the live match from the shared controller and lets at most one injected tap land
 * on a control that a finger could press at that moment. The Ludo order is fixed: decline an
 * offered undo, then a number in the open chooser, then the dice, then a token. The first tap that
 * lands fills the returned text, and that text being non-empty skips the later tries. Its time is
 * kept, so calls within the pause return at once. The Snakes-and-Ladders version shares the
 * helpers and the pause but needs only the undo and the dice.
 */
#include "match/MatchAutoplay.h"

#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/Player.h"
#include "SnakesLadders/SSController.h"
#include "SnakesLadders/SaanpSeedhiPage.h"
#include "Views/GameBoard.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/Widget.h"

namespace host {

namespace {

// Long enough for a dice roll or a step of a walk to show between two taps.
constexpr double kPauseSeconds = 0.4;

// One hidden ancestor is enough to hide a node, so the walk goes up to the root. A null node
// counts as shown, which is why callers test the pointer first.
bool shown(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool tappable(const engine::ui::Widget* widget) { return widget && widget->isEnabled() && shown(widget); }

// A widget that passes tappable() can still give false here, and the caller then goes on to its
// next candidate.
bool tap(engine::Node* node) {
    engine::InputInjector finger;
    return finger.tapNode(node) == engine::InputInjector::TapResult::TAPPED;
}

// A third six's paid undo is declined: the autoplay spends no gems.
bool declineUndo(engine::Node* undo) {
    if (!undo || !shown(undo)) return false;
    engine::Node* base = undo->getChildByName("base");
    engine::Node* view = base ? base->getChildByName("view1") : nullptr;
    auto* no = view ? dynamic_cast<engine::ui::Widget*>(view->getChildByName("noBtn")) : nullptr;
    return tappable(no) && tap(no);
}

}  // namespace

std::string MatchAutoplay::step(double gameSeconds) {
    BoardController* controller = BoardController::sharedController();
    ActiveGame* game = controller->getActiveGame();
    GameBoard* page = controller->getGameBoard();
    if (!game || !page || !controller->isGameRunning()) return "";
    // The initial -1 lets the first tap through without a wait. After a tap at 10.0, a call at
    // 10.2 does nothing and one at 10.5 may tap.
    if (_lastTap >= 0.0 && gameSeconds - _lastTap < kPauseSeconds) return "";
    const Player* active = game->getActivePlayer();
    if (!active || !active->isHuman() || !_plays(active->getPlayerColor())) return "";
    const LudoColor color = active->getPlayerColor();
    const std::string who = ViewUtils::getLudoColorAsString(color);

    std::string tapped;
    if (declineUndo(page->undoDiceRollNode)) tapped = who + " declines the undo";
    engine::Node* tooltip = page->tooltipNode;
    engine::Node* numbers = tooltip && shown(tooltip) ? tooltip->getChildByName("base") : nullptr;
    // Highest number first: num6Btn is tried before num5Btn, down to num1Btn. With no open chooser
    // the loop does not run.
    for (int n = 6; numbers && n >= 1 && tapped.empty(); --n) {
        auto* button = dynamic_cast<engine::ui::Widget*>(numbers->getChildByName("num" + std::to_string(n) + "Btn"));
        if (tappable(button) && tap(button)) tapped = who + " number " + std::to_string(n);
    }
    if (tapped.empty()) {
        engine::ui::Button* dice = page->getDiceButton(color);
        if (tappable(dice) && tap(dice)) tapped = who + " dice";
    }
    if (tapped.empty()) {
        if (engine::Node* board = page->getBoardNode()) {
            // The marked tokens in turn, starting one further each time: a tap that something
            // on top of a token took does not stop the play.
            for (int i = 0; i < 4 && tapped.empty(); ++i) {
                // Wraps within 1 to 4. At the start (0) the order is 1, 2, 3, 4; after token 2 was
                // tapped it is 3, 4, 1, 2.
                const int token = 1 + (_tokenTurn + i) % 4;
                auto* button = dynamic_cast<engine::ui::Widget*>(board->getChildByName(ViewUtils::getPieceName(color, token)));
                if (tappable(button) && tap(button)) {
                    tapped = who + " token " + std::to_string(token);
                    _tokenTurn = token;
                }
            }
        }
    }
    // Only a tap that landed starts the pause; when none did, the next call tries again.
    if (!tapped.empty()) _lastTap = gameSeconds;
    return tapped;
}

std::string SaanpSeedhiAutoplay::step(double gameSeconds) {
    SSController* controller = SSController::sharedController();
    ActiveGame* game = controller->getActiveGame();
    SaanpSeedhiPage* page = controller->getPage();
    if (!game || !page || game->isGameEnd()) return "";
    if (_lastTap >= 0.0 && gameSeconds - _lastTap < kPauseSeconds) return "";
    // Whose turn it is goes unchecked here: the user's own dice being enabled and shown decides.
    const Player* me = game->getMyPlayer();
    if (!me) return "";
    const LudoColor color = me->getPlayerColor();
    const std::string who = ViewUtils::getLudoColorAsString(color);

    std::string tapped;
    if (declineUndo(page->undoDiceRollNode)) tapped = who + " declines the undo";
    if (tapped.empty()) {
        engine::ui::Button* dice = page->getDiceButton(color);
        if (tappable(dice) && tap(dice)) tapped = who + " dice";
    }
    if (!tapped.empty()) _lastTap = gameSeconds;
    return tapped;
}

}  // namespace host
