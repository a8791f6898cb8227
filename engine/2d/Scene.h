#pragma once

#include "engine/2d/Node.h"

namespace engine {

// The root of a tree the director runs; it covers the window.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)

    Scene();
    bool init() override;
};

}  // namespace engine
