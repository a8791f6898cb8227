#include "match/MatchAutoplay.h"

#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/Player.h"
#include "Views/GameBoard.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/Widget.h"

namespace host {

namespace {

// Long enough for a dice roll or a step of a walk to show between two taps.
constexpr double kPauseSeconds = 0.4;

bool shown(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool tappable(const engine::ui::Widget* widget) { return widget && widget->isEnabled() && shown(widget); }

bool tap(engine::Node* node) {
    engine::InputInjector finger;
    return finger.tapNode(node) == engine::InputInjector::TapResult::TAPPED;
}

}  // namespace

std::string MatchAutoplay::step(double gameSeconds) {
    BoardController* controller = BoardController::sharedController();
    ActiveGame* game = controller->getActiveGame();
    GameBoard* page = controller->getGameBoard();
    if (!game || !page || !controller->isGameRunning()) return "";
    if (_lastTap >= 0.0 && gameSeconds - _lastTap < kPauseSeconds) return "";
    const Player* active = game->getActivePlayer();
    if (!active || !active->isHuman() || !_plays(active->getPlayerColor())) return "";
    const LudoColor color = active->getPlayerColor();
    const std::string who = ViewUtils::getLudoColorAsString(color);

    std::string tapped;
    if (engine::Node* tooltip = page->tooltipNode; tooltip && shown(tooltip)) {
        if (engine::Node* base = tooltip->getChildByName("base")) {
            for (int n = 6; n >= 1 && tapped.empty(); --n) {
                auto* button = dynamic_cast<engine::ui::Widget*>(base->getChildByName("num" + std::to_string(n) + "Btn"));
                if (tappable(button) && tap(button)) tapped = who + " number " + std::to_string(n);
            }
        }
    }
    if (tapped.empty()) {
        engine::ui::Button* dice = page->getDiceButton(color);
        if (tappable(dice) && tap(dice)) tapped = who + " dice";
    }
    if (tapped.empty()) {
        if (engine::Node* board = page->getBoardNode()) {
            for (int token = 1; token <= 4 && tapped.empty(); ++token) {
                auto* button = dynamic_cast<engine::ui::Widget*>(board->getChildByName(ViewUtils::getPieceName(color, token)));
                if (tappable(button) && tap(button)) tapped = who + " token " + std::to_string(token);
            }
        }
    }
    if (!tapped.empty()) _lastTap = gameSeconds;
    return tapped;
}

}  // namespace host
