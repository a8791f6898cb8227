/*
 * Fits a design resolution into a frame of pixels and turns the host's touches into design-space
 * touch events. Every accepted change of frame or design size goes through relayout, which derives
 * the scales, viewport origin and visible area that the two point conversions read. Touches of all
 * four phases go through handleTouches, which keeps one Touch object per id from begin to end or
 * cancel. Function-local statics hold the settings shared by all windows; init copies the surface
 * attributes out of them, so they must be set before a window is created.
 */
#include "engine/base/Window.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Limits only ids that are not yet tracked; a begin for a known id still goes through when the
// table is full.
constexpr std::size_t kMaxTouches = 10;

constexpr int kMaxSurfaceBits = 32;

// Sizes and scales are used as divisors, so zero, negative, infinite and NaN values are all turned
// away here.
bool usable(float v) {
    return std::isfinite(v) && v > 0.f;
}

// Built on first call, so code running during static initialization elsewhere can already use it.
// The setter assigns through the returned reference.
Size& deviceFrameSize() {
    static Size size(Window::kDefaultFrameWidth, Window::kDefaultFrameHeight);
    return size;
}

// Never destroyed, like the director that sets them: nodes released during static
// destruction may still ask.
RefPtr<Window>& runningWindow() {
    static auto* window = new RefPtr<Window>();
    return *window;
}

float& contentScaleFactor() {
    static float scale = 1.f;
    return scale;
}

GLContextAttrs& requestedAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

bool usableBits(int bits) {
    return bits >= 0 && bits <= kMaxSurfaceBits;
}

}  // namespace

Window* Window::create(const std::string& name) {
    return create(name, deviceFrameSize());
}

void Window::setDeviceFrameSize(const Size& frameSize) {
    if (!usable(frameSize.width) || !usable(frameSize.height)) {
        log("Window: device frame size %gx%g ignored", frameSize.width, frameSize.height);
        return;
    }
    deviceFrameSize() = frameSize;
}

Size Window::getDeviceFrameSize() {
    return deviceFrameSize();
}

void Window::setRunning(Window* window) {
    runningWindow().reset(window);
}

Window* Window::getRunning() {
    return runningWindow().get();
}

void Window::setContentScaleFactor(float scale) {
    if (usable(scale)) contentScaleFactor() = scale;
}

float Window::getContentScaleFactor() {
    return contentScaleFactor();
}

void Window::setGLContextAttrs(const GLContextAttrs& attrs) {
    const int all[] = {attrs.redBits, attrs.greenBits, attrs.blueBits,
                       attrs.alphaBits, attrs.depthBits, attrs.stencilBits};
    // All six counts are checked before anything is stored, so a request is taken whole or not at
    // all: 24 depth bits with -1 stencil bits leaves the earlier attributes unchanged.
    for (int bits : all) {
        if (!usableBits(bits)) {
            log("Window: surface attributes with %d bits ignored", bits);
            return;
        }
    }
    requestedAttrs() = attrs;
}

GLContextAttrs Window::getGLContextAttrs() {
    return requestedAttrs();
}

Window* Window::create(const std::string& name, const Size& frameSize) {
    return createAutoreleased<Window>(name, frameSize);
}

// Returns false before touching any member when the size is unusable. With no design set yet,
// relayout makes the design size equal the frame size at scale 1.
bool Window::init(const std::string& name, const Size& frameSize) {
    if (!usable(frameSize.width) || !usable(frameSize.height)) return false;
    _name = name;
    _contextAttrs = requestedAttrs();
    _frameSize = frameSize;
    relayout();
    return true;
}

// The requested design and policy survive a resize; relayout fits them to the new frame.
void Window::setFrameSize(float width, float height) {
    if (!usable(width) || !usable(height)) {
        log("Window: frame size %gx%g ignored", width, height);
        return;
    }
    _frameSize = Size(width, height);
    relayout();
}

void Window::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!usable(width) || !usable(height)) {
        log("Window: design resolution %gx%g ignored", width, height);
        return;
    }
    _hasDesign = true;
    // Kept exactly as asked, apart from _designSize, which the fixed policies adjust. Each
    // relayout starts from this value, so repeated resizes do not build on an earlier adjustment.
    _requestedDesign = Size(width, height);
    _policy = policy;
    relayout();
}

// Recomputes every derived member from _frameSize, _requestedDesign and _policy. For a 720x1280
// frame and a 640x960 design, sx is 1.125 and sy about 1.333. SHOW_ALL takes 1.125, so the design
// covers 720x1080 pixels and the viewport starts 100 pixels up.
void Window::relayout() {
    _visibleOrigin = Vec2::ZERO;
    _viewportOrigin = Vec2::ZERO;
    if (!_hasDesign) {
        _designSize = _visibleSize = _frameSize;
        _scaleX = _scaleY = 1.f;
        return;
    }
    const Size& frame = _frameSize;
    Size design = _requestedDesign;
    float sx = frame.width / design.width;
    float sy = frame.height / design.height;
    switch (_policy) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            // The width gives way so that one scale fills both directions: 720 / 1.333 makes the
            // 640-wide example design 540 wide.
            design.width = frame.width / sx;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            design.height = frame.height / sy;
            break;
    }
    _designSize = design;
    _scaleX = sx;
    _scaleY = sy;
    // Centred; negative when the design overflows the frame (no border).
    _viewportOrigin = Vec2((frame.width - design.width * sx) / 2.f, (frame.height - design.height * sy) / 2.f);
    // The visible area is the frame measured in design points, centred in the design. In the
    // example NO_BORDER scales by 1.333, so 540 of the 640 points show and the visible origin is x
    // = 50.
    if (_policy == ResolutionPolicy::NO_BORDER) {
        _visibleSize = Size(frame.width / sx, frame.height / sy);
        _visibleOrigin = Vec2((design.width - _visibleSize.width) / 2.f, (design.height - _visibleSize.height) / 2.f);
    } else {
        _visibleSize = design;
    }
}

// The y flip comes first because _viewportOrigin is measured from the bottom. In the SHOW_ALL
// example, pixel (360, 1180) is 100 from the bottom and maps to (320, 0). Nothing is clamped: a
// point in a bar gives coordinates outside the design.
Vec2 Window::frameToDesign(const Vec2& framePoint) const {
    const float fromBottom = _frameSize.height - framePoint.y;
    return Vec2((framePoint.x - _viewportOrigin.x) / _scaleX, (fromBottom - _viewportOrigin.y) / _scaleY);
}

Vec2 Window::designToFrame(const Vec2& designPoint) const {
    const float fromBottom = designPoint.y * _scaleY + _viewportOrigin.y;
    return Vec2(designPoint.x * _scaleX + _viewportOrigin.x, _frameSize.height - fromBottom);
}

void Window::handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouches(0, count, ids, xs, ys);
}

void Window::handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouches(1, count, ids, xs, ys);
}

void Window::handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouches(2, count, ids, xs, ys);
}

void Window::handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouches(3, count, ids, xs, ys);
}

// The phase (0 begin, 1 move, 2 end, 3 cancel) also indexes kCodes below, so the two orders must
// stay in step. The accepted touches of one call reach the handler together, in the host's order.
void Window::handleTouches(int phase, int count, const int ids[], const float xs[], const float ys[]) {
    if (count <= 0 || !ids || !xs || !ys) return;
    // Holds references, so touches erased from _touches in the loop stay alive until the handler
    // returns.
    std::vector<RefPtr<Touch>> touches;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) continue;
        const Vec2 p = frameToDesign(Vec2(xs[i], ys[i]));
        auto it = _touches.find(ids[i]);
        if (phase == 0) {
            if (it == _touches.end() && _touches.size() >= kMaxTouches) continue;
            RefPtr<Touch> touch(Touch::create());
            if (!touch) continue;
            touch->setTouchInfo(ids[i], p.x, p.y);
            // A second begin for an id still tracked puts a fresh Touch in place of the old one.
            _touches[ids[i]] = touch;
            touches.push_back(touch);
            continue;
        }
        // Moves and ends of touches that never began here are dropped.
        if (it == _touches.end()) continue;
        // Updating the stored object before the erase lets an end or cancel carry its final
        // position.
        it->second->setTouchInfo(ids[i], p.x, p.y);
        touches.push_back(it->second);
        if (phase >= 2) _touches.erase(it);
    }
    if (touches.empty()) return;
    static constexpr EventTouch::EventCode kCodes[] = {EventTouch::EventCode::BEGAN, EventTouch::EventCode::MOVED,
                                                       EventTouch::EventCode::ENDED, EventTouch::EventCode::CANCELLED};
    std::vector<Touch*> raw;
    for (const RefPtr<Touch>& t : touches) raw.push_back(t.get());
    // A copy: the handler may replace itself.
    if (TouchHandler handler = _touchHandler) handler(kCodes[phase], raw);
}

}  // namespace engine
