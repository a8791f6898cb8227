#pragma once

#include <string>

#include "Views/BaseLayer.h"
#include "engine/base/Types.h"

// Base of every popup. PopupController builds one instance per kind on its first opening,
// calls the kind's initialize(...) on every opening, then showPopup() adds it to the base layer
// and calls show(); closing its level calls hide(), which ends in hideComplete().
//
// Writing a popup: derive, set `stubborn` in the constructor when it holds, and state only the
// scene file and what differs from the shared forms below:
//
//   bool init() override { return engine::Layer::init(); }
//   void initChildren() override { loadSceneRoot("settingsPopup.csb"); }
//   void show() override { slideIn(); }            // slideIn(kSlowSlideIn) for the 0.3 s ones
//   void hide() override { slideOut(); }           // hideComplete() for popups that just vanish
//   void setUpButtonsAndInitVar(engine::Node* root) override;  // find nodes, register buttons
//   void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
//
// Buttons are registered with ViewUtils under the popup as owner; the destructor drops them.
// UI thread only.
class PopupLayer : public BaseLayer {
public:
    // Slide the popup in and out; overridden by every kind (slot order after BaseLayer's).
    virtual void show() = 0;
    virtual void hide() = 0;

    // The end of every slide-out: invisible and off the base layer (still cached).
    void hideComplete();

    // While set, neither the back key nor a tap on the dim closes the popup: only its own
    // buttons do.
    bool stubborn = false;

protected:
    PopupLayer() = default;
    ~PopupLayer() override;

    // The slide durations, in seconds, and where a slide starts and ends off screen.
    static constexpr float kSlideIn = 0.2f;
    static constexpr float kSlowSlideIn = 0.3f;
    static constexpr float kSlideOut = 0.1f;
    static constexpr float kSlideOffsetY = -200.f;

    enum class TabletPlacement { REPOSITION, KEEP };

    // The shared initChildren(): loads the scene file; when it loads, makes the root's panels
    // take touches (a tap on the popup's own panel is no tap outside it), adds the root as a
    // child, hands it to setUpButtonsAndInitVar() and (unless KEEP) scales and centres it on
    // tablets.
    // Returns the root, or null (and adds nothing) when the file does not load.
    engine::Node* loadSceneRoot(const std::string& sceneFile,
                                TabletPlacement placement = TabletPlacement::REPOSITION);

    enum class Easing { BACK_OUT, NONE };

    // The shared show(): stops the running actions, becomes visible at (0, -200) and moves to
    // (0, 0), with the back-out easing unless told otherwise.
    void slideIn(float duration = kSlideIn, Easing easing = Easing::BACK_OUT);

    // The shared hide(): moves to (0, -200) in 0.1 s, then hideComplete().
    void slideOut();
};
