#pragma once

#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"

namespace engine::ui {
class Text;
}

// A progress bar over a node drawn in the scene editor: its direct children named "scale9..."
// stretch together with the percentage, and a text child "percent" shows it. UI thread only.
class PWLoadingBar : public engine::Node {
public:
    // 0 horizontal (widths follow), any other value vertical (heights follow).
    using Type = int;

    ENGINE_CREATE_FUNC(PWLoadingBar)
    PWLoadingBar() = default;
    ~PWLoadingBar() override = default;

    bool init() override { return Node::init(); }
    // Moves node under the bar; the creator puts the bar where the node was, at its parent's origin.
    void initialise(engine::Node* node, Type type);
    // Clamped to 0..100; "37%" for 37.8.
    void setPercent(float percent);
    float getPercent() const { return percent; }

private:
    engine::ui::Text* percentText = nullptr;
    Type type = 0;
    float percent = 0.f;
    std::vector<engine::RefPtr<engine::Node>> segments;
    float fullLength = 0.f;
};
