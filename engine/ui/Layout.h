#pragma once

#include <string>

#include "engine/2d/RenderTexture.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

// A panel: a widget that groups others, with an optional background colour. It takes no
// touches unless touch is enabled (then it swallows those that start on it, as a dim layer
// does). With clipping on, its children take touches only inside it.
class Layout : public Widget {
public:
    ENGINE_CREATE_FUNC(Layout)

    void setBackgroundColorEnabled(bool enabled) { _backgroundEnabled = enabled; }
    bool isBackgroundColorEnabled() const { return _backgroundEnabled; }
    void setBackgroundColor(const Color3B& color) { _backgroundColor = color; }
    const Color3B& getBackgroundColor() const { return _backgroundColor; }
    void setBackgroundOpacity(std::uint8_t opacity) { _backgroundOpacity = opacity; }
    std::uint8_t getBackgroundOpacity() const { return _backgroundOpacity; }

    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const override { return _clippingEnabled; }

    std::string getKindName() const override { return "panel"; }

    void draw() override {
        RenderTexture* target = RenderTexture::current();
        if (!target || !_backgroundEnabled) return;
        const Color4B color(_backgroundColor.r, _backgroundColor.g, _backgroundColor.b, _backgroundOpacity);
        target->paintColor(getNodeToWorldTransform(), Rect(Vec2::ZERO, getContentSize()),
                           RenderTexture::shade(this, color));
    }

protected:
    Widget* createEmptyCopy() override { return Layout::create(); }
    void copyKindProperties(Widget* model) override {
        auto* layout = static_cast<Layout*>(model);
        _backgroundEnabled = layout->_backgroundEnabled;
        _backgroundColor = layout->_backgroundColor;
        _backgroundOpacity = layout->_backgroundOpacity;
        _clippingEnabled = layout->_clippingEnabled;
    }

private:
    bool _backgroundEnabled = false;
    Color3B _backgroundColor = Color3B::WHITE;
    std::uint8_t _backgroundOpacity = 255;
    bool _clippingEnabled = false;
};

}  // namespace ui
}  // namespace engine
