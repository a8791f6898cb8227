#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/EventTouch.h"
#include "engine/base/Ref.h"
#include "engine/base/Touch.h"
#include "engine/base/Types.h"

namespace engine {

// The bits of the drawing surface an application asks for before its window exists.
struct GLContextAttrs {
    int redBits = 5;
    int greenBits = 6;
    int blueBits = 5;
    int alphaBits = 0;
    int depthBits = 16;
    int stencilBits = 0;
};

// How the design resolution is fitted to the frame.
enum class ResolutionPolicy {
    EXACT_FIT,     // design fills the frame, stretched
    NO_BORDER,     // uniform scale that fills the frame; the edges of the design are cut off
    SHOW_ALL,      // uniform scale that shows the whole design; bars beside it
    FIXED_HEIGHT,  // design height fills the frame; the width follows the frame's aspect ratio
    FIXED_WIDTH,   // design width fills the frame; the height follows the frame's aspect ratio
};

// The window the game draws in: its frame in device pixels and the design resolution the
// scene works in. The host hands its touches to it in frame pixels (origin top left).
class Window : public Ref {
public:
    static constexpr float kDefaultFrameWidth = 720.f;
    static constexpr float kDefaultFrameHeight = 1280.f;

    // Without a size the window takes the device's frame size.
    static Window* create(const std::string& name);
    static Window* create(const std::string& name, const Size& frameSize);

    // The device's screen in pixels: what a window created without a size gets. 720 x 1280
    // until the host says otherwise; sizes that are not positive and finite are ignored.
    static void setDeviceFrameSize(const Size& frameSize);
    static Size getDeviceFrameSize();

    // The surface attributes windows are created with from now on (the application asks
    // before its window exists); each window keeps the ones it was created with. A request
    // with a negative or oversized bit count is ignored.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
    const GLContextAttrs& getContextAttrs() const { return _contextAttrs; }

    // The window on show (the director's), kept here so that the layers below the scene
    // graph reach it: retained, null when there is none.
    static void setRunning(Window* window);
    static Window* getRunning();

    // Texture pixels per design point, 1 until set; values that are not positive and finite
    // are ignored. Kept here for the same reason: textures size themselves by it.
    static void setContentScaleFactor(float scale);
    static float getContentScaleFactor();

    Window() = default;
    bool init(const std::string& name, const Size& frameSize);

    const std::string& getName() const { return _name; }

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design resolution as the policy adjusted it (the scene's size); the frame size while
    // none is set.
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    Size getVisibleSize() const { return _visibleSize; }
    Vec2 getVisibleOrigin() const { return _visibleOrigin; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // A frame pixel (origin top left, y down) in design space (origin bottom left, y up).
    Vec2 frameToDesign(const Vec2& framePoint) const;
    // The inverse: a design point in frame pixels.
    Vec2 designToFrame(const Vec2& designPoint) const;

    // Where this window's touches go, in design space; the director points the window it
    // shows at its event dispatcher. Without a handler touches are tracked and dropped.
    using TouchHandler = std::function<void(EventTouch::EventCode, const std::vector<Touch*>&)>;
    void setTouchHandler(TouchHandler handler) { _touchHandler = std::move(handler); }

    // Touches from the host, in frame pixels; delivered to the touch handler.
    void handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);

private:
    void relayout();
    void handleTouches(int phase, int count, const int ids[], const float xs[], const float ys[]);

    std::string _name;
    GLContextAttrs _contextAttrs;
    Size _frameSize;
    bool _hasDesign = false;
    Size _requestedDesign;
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    Size _designSize;
    Size _visibleSize;
    Vec2 _visibleOrigin;
    Vec2 _viewportOrigin;  // where the design's origin lands in the frame, in pixels from bottom left
    float _scaleX = 1.f;
    float _scaleY = 1.f;
    std::map<int, RefPtr<Touch>> _touches;
    TouchHandler _touchHandler;
};

}  // namespace engine
