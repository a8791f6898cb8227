/*
 * Keeps a token's board index and its state, and answers the rule and scoring questions that rest
 * on them. Globe and star tests read the state, while range and capture tests read the index. The
 * plain setters change one without the other, so a caller that moves a token has to set both.
 */
#include "Match/Piece.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Match/BoardHelper.h"

Piece::Piece(int /*number*/) {}

bool Piece::isSelfGlobe(LudoColor color) const {
    return isOnGlobe() && _globalBoxIndex == BoardHelper::getOriginPoint(color);
}

void Piece::applyGlobalIndexWithStateCheck(LudoColor color, int index) {
    _globalBoxIndex = index;
    _state = index == 0 ? PIECE_HOME : BoardHelper::getLandingState(color, index);
}

bool Piece::isHighValued(LudoColor color) const {
    const int preGoal = BoardHelper::preGoalPathPoint(color);
    return preGoal - 15 < _globalBoxIndex && _globalBoxIndex <= preGoal;
}

int Piece::getValuePoint(LudoColor color) const {
    // Wide enough for any index and origin, so no difference can overflow.
    std::int64_t value = static_cast<std::int64_t>(_globalBoxIndex) - BoardHelper::getOriginPoint(color);
    // A token behind its origin has passed the end of the track: with origin 40 and index 5, the
    // difference of -35 gets one full lap added.
    if (value < 0) value += BoardHelper::TRACK_LENGTH;
    if (isOnStar()) value += 10;
    if (isSelfGlobe(color)) value += 10;
    if (isHighValued(color)) value += 50;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

bool Piece::isFieldOf(LudoColor color, int index) {
    return (index >= 0 && index <= BoardHelper::TRACK_LENGTH) || BoardHelper::isOnWinnerRoad(color, index) ||
           BoardHelper::isOnGoal(index);
}

bool Piece::canKill(LudoColor color, int target) const {
    return BoardHelper::preGoalPathPoint(color) >= target && _globalBoxIndex < target;
}
