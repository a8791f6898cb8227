#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// What the scene graph and the main loop need of the action manager: a per-frame step, which
// the director registers at the scheduler's system priority, and the node life-cycle hooks
// (a node's actions pause while it is off stage and stop on its clean-up).
class ActionRunner : public Ref {
public:
    virtual void update(float dt) = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual void removeAllActions() = 0;
};

}  // namespace engine
