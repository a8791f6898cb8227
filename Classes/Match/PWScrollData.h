#pragma once

#include "engine/2d/Node.h"

using namespace engine;

// Base of the items the recycling list shows; only its subclasses are created.
class PWScrollData : public Node {
public:
    ~PWScrollData() override = default;

protected:
    PWScrollData() = default;
};
