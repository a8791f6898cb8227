/*
 * Marks the node as a scene and sizes it to the director's window when it is initialised.
 */
#include "engine/2d/Scene.h"

#include "engine/2d/Director.h"

namespace engine {

Scene::Scene() {
    _isScene = true;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return Node::init();
}

}  // namespace engine
