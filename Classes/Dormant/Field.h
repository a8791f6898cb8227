#pragma once

#include "engine/base/Ref.h"

namespace room {

// An empty reference-counted record the older room flow declared; nothing creates one.
class Field : public engine::Ref {
public:
    Field() = default;
    ~Field() override = default;
};

}  // namespace room
