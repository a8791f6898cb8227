/*
 * Provides layers that start at the director's visible size and can fill themselves with one
 * colour or a gradient. The create functions build a layer, run its initWithColor and hand it over
 * autoreleased, or return null on failure. Painting happens only while a render texture is
 * current; otherwise draw does nothing.
 */
#include "engine/2d/Layer.h"

#include "engine/2d/Director.h"
#include "engine/2d/RenderTexture.h"

namespace engine {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

bool Layer::init() {
    // The size is read once here, so a later change of the visible size is not followed by this
    // code.
    setContentSize(Director::getInstance()->getVisibleSize());
    return Node::init();
}

LayerColor* LayerColor::create(const Color4B& color) {
    // A failed allocation gives null instead of throwing and skips to the delete, which does
    // nothing on null. autorelease comes only after a successful init, so a failed layer is
    // deleted directly.
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size visible = Director::getInstance()->getVisibleSize();
    return initWithColor(color, visible.width, visible.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Named explicitly, since a virtual init() call would come back to initWithColor without end.
    // It also sets the visible size, so the size given here must be applied after it.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Vec2(0.f, -1.f));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& direction) {
    auto* layer = new (std::nothrow) LayerGradient();
    if (layer && layer->initWithColor(start, end, direction)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerGradient::init() {
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Vec2(0.f, -1.f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction) {
    if (!Layer::init()) return false;
    _startColor = start;
    _endColor = end;
    // Stored as given, without normalising.
    _direction = direction;
    return true;
}

void LayerColor::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target) return;
    // White is passed because the layer's own colour was split by initWithColor into the node's
    // colour and opacity.
    target->paintColor(getNodeToWorldTransform(), Rect(Vec2::ZERO, getContentSize()),
                       RenderTexture::shade(this, Color4B::WHITE));
}

void LayerGradient::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target) return;
    // Unlike LayerColor, both end colours come from the layer's fields, alpha included.
    target->paintGradient(getNodeToWorldTransform(), Rect(Vec2::ZERO, getContentSize()),
                          RenderTexture::shade(this, _startColor), RenderTexture::shade(this, _endColor), _direction);
}

}  // namespace engine
