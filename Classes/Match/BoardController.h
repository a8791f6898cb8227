#pragma once

#include "engine/2d/Node.h"

using namespace engine;

// The Ludo match controller. Only the question the telemetry asks is here so far: there is no
// match model yet, so no match runs.
class BoardController : public Node {
public:
    static BoardController* sharedController();
    static void reset();

    // A match model exists and is running, moving a token or handing the turn over.
    bool isGameRunning() const;

private:
    BoardController() = default;
    static BoardController* _instance;
};
