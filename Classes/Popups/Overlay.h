#pragma once

#include "engine/2d/Layer.h"
#include "engine/base/Types.h"

// The dim beneath one popup level: a colour layer of the visible size and a touch listener
// that claims every touch reaching it (no hit test). Widgets drawn above it, the level's own
// popup, take their touches first; with swallowing on, nothing beneath the level gets any.
// When a touch ends and closeOnTap is set, the top level closes (which frees this overlay: the
// touch callback keeps it alive until it returns). UI thread only.
class Overlay : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(Overlay)

    bool init() override;

    // Adds the colour layer, installs the listener, then resetChildren().
    void initChildren(const engine::Color4B& color, bool swallow, bool closeOnTap);
    // A one-by-one listener with the given swallowing, at the overlay's scene-graph priority.
    void addListeners(bool swallow);
    // Reinstalls the listener when the swallowing changes; otherwise nothing.
    void resetListeners(bool swallow);
    // resetListeners(swallow), then keeps both flags. The colour stays as it was first set.
    void resetChildren(const engine::Color4B& color, bool swallow, bool closeOnTap);

    // Visible: pauses the listener, hides and leaves the parent. Hidden: nothing.
    void hide();
    // Hidden: resumes the listener and shows again.
    void show();

    // Leaving the scene graph drops the listener; coming back with the base layer (moved to
    // another scene while the level is open) installs it again, so the level stays modal.
    void onEnter() override;
    void onExit() override;

    bool isSwallow() const { return swallow; }
    bool isCloseOnTap() const { return closeOnTap; }
    engine::LayerColor* getColorLayer() const { return colorLayer; }

private:
    bool onTouchBegan();
    void onTouchEnded();

    bool swallow = false;
    bool closeOnTap = false;
    bool relistenOnEnter = false;
    // Its only child (held by the tree).
    engine::LayerColor* colorLayer = nullptr;
};
