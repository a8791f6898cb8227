#pragma once

#include <functional>
#include <string>

#include "Match/MatchTypes.h"

namespace host {

// Plays seats of the match on the board page by touch, the way a player would: it taps the
// seat's dice when they can be rolled, then a marked token, then a number of the open number
// chooser. At most one tap per call, and only after a pause since the last one so that the
// page's animations run between taps. Call it between frames (a tap drives a frame).
class MatchAutoplay {
public:
    // Which seats it plays.
    using Plays = std::function<bool(LudoColor)>;
    explicit MatchAutoplay(Plays plays) : _plays(std::move(plays)) {}

    // What it tapped ("red dice", "red token 2", "red number 5"), or "" when nothing was due.
    std::string step(double gameSeconds);

private:
    Plays _plays;
    double _lastTap = -1.0;
    int _tokenTurn = 0;
};

// Plays the user's seat of a Snakes-and-Ladders match by touch: it taps the user's dice when
// they are enabled, and "noBtn" when the paid undo of a third six is offered (the autoplay
// spends no gems). At most one tap per call, after the same pause as above.
class SaanpSeedhiAutoplay {
public:
    // What it tapped ("red dice", "red declines the undo"), or "" when nothing was due.
    std::string step(double gameSeconds);

private:
    double _lastTap = -1.0;
};

}  // namespace host
