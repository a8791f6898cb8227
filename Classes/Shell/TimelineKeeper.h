#pragma once

#include "engine/2d/Node.h"
#include "engine/scene/ActionTimeline.h"

// A scene file's timeline is an action on its node. Leaving the scene graph with clean-up removes
// every action of the subtree, the timeline among them, and playing it afterwards moves nothing.
// Layers kept for later (the lobby page, its top bar) call this when they are entered: the
// timeline runs on its node again unless something already runs it there.
namespace shell_timeline {

// Marks the timeline among the node's actions.
constexpr int kTimelineTag = 0x71e;

inline void keepRunning(engine::Node* node, engine::ActionTimeline* timeline) {
    if (!node || !timeline) return;
    timeline->setTag(kTimelineTag);
    if (node->getActionByTag(kTimelineTag) == timeline) return;
    node->runAction(timeline);
}

}  // namespace shell_timeline
