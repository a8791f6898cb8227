#pragma once

#include <string>

#include "engine/2d/Node.h"
#include "engine/base/Types.h"

// What the popups with a code field share: codes are typed in capitals, and the field's view
// rises above the keyboard while it is open. UI thread only.
class CodeField {
public:
    CodeField() = delete;

    // Upper-cases ASCII letters only; every other byte (UTF-8 ones included) stays.
    static std::string upperAscii(std::string text);
    // Moves the node to the target in 0.2 s under the tag, cutting short its previous move of
    // that tag (a keyboard opened and closed quickly must not leave the view half way).
    static void slideTo(engine::Node* node, const engine::Vec2& target, int tag);

    static constexpr float kSlideSeconds = 0.2f;
};
