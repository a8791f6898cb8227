#pragma once

#include "engine/2d/Node.h"

// Base of the items the recycling list shows; only its subclasses are created.
class PWScrollData : public engine::Node {
public:
    ~PWScrollData() override = default;

protected:
    PWScrollData() = default;
};
