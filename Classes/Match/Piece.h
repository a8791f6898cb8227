#pragma once

#include "Match/MatchTypes.h"
#include "engine/base/Ref.h"

// One token of a seat: its state and its board index. Owned directly by its seat.
class Piece : public engine::Ref {
public:
    // The token's number is not kept.
    explicit Piece(int number);
    ~Piece() override = default;

    virtual PieceState getState() const { return _state; }
    virtual void setState(PieceState state) { _state = state; }
    virtual PieceAction getAction() const { return _action; }
    virtual void setAction(PieceAction action) { _action = action; }
    virtual int getGlobalBoxIndex() const { return _globalBoxIndex; }
    virtual void setGlobalBoxIndex(int index) { _globalBoxIndex = index; }

    bool isHome() const { return _state == PIECE_HOME; }
    bool isOnGlobe() const { return _state == PIECE_ON_GLOBE; }
    bool isOnStar() const { return _state == PIECE_ON_STAR; }
    bool isOnGoal() const { return _state == PIECE_ON_GOAL; }
    bool isOnWinnerRoad() const { return _state == PIECE_ON_WINNER_ROAD; }
    bool isOut() const { return _state == PIECE_OUT; }

    // On a globe, and that globe is the colour's own origin.
    bool isSelfGlobe(LudoColor color) const;
    // Places the token and derives its state from the field (a seat rebuilt from server data).
    void applyGlobalIndexWithStateCheck(LudoColor color, int index);
    // Within the fifteen fields up to the colour's pre-goal field, as plain integers.
    bool isHighValued(LudoColor color) const;
    // The bots' measure of what the token is worth.
    int getValuePoint(LudoColor color) const;
    bool canKill(LudoColor color, int target) const;

    // A field a token of the colour can stand on: its yard (0), the shared track, its own home
    // column or the goal.
    static bool isFieldOf(LudoColor color, int index);

private:
    PieceState _state = PIECE_HOME;
    PieceAction _action = 9;
    int _globalBoxIndex = 0;
};
