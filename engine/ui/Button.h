#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

// A pressable widget with three pictures, named by sprite frame: normal, pressed (while a
// touch is held inside) and disabled (while not bright). An empty or unknown name falls back
// to the normal picture. The content size follows the normal picture's frame until a size is
// set. Zooming on press is off unless switched on.
class Button : public Widget {
public:
    ENGINE_CREATE_FUNC(Button)
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");

    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void loadTextureNormal(const std::string& frameName);
    void loadTexturePressed(const std::string& frameName);
    void loadTextureDisabled(const std::string& frameName);
    const std::string& getNormalTextureName() const { return _normal; }
    const std::string& getPressedTextureName() const { return _pressed; }
    const std::string& getDisabledTextureName() const { return _disabled; }
    // The picture the button shows now.
    const std::string& getCurrentTextureName() const;

    void setContentSize(const Size& size) override;

    void setTitleText(const std::string& text) { _titleText = text; }
    const std::string& getTitleText() const { return _titleText; }
    void setTitleFontName(const std::string& name) { _titleFontName = name; }
    const std::string& getTitleFontName() const { return _titleFontName; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    void setTitleColor(const Color3B& color) { _titleColor = color; }
    const Color3B& getTitleColor() const { return _titleColor; }

    // While pressed the button is drawn larger by the zoom scale (0.1 by default).
    void setZoomOnPress(bool enabled);
    bool isZoomOnPress() const { return _zoomOnPress; }
    void setZoomScale(float scale);
    float getZoomScale() const { return _zoomScale; }

    std::string getKindName() const override { return "button"; }
    void draw() override;

protected:
    void showNormal() override;
    void showPressed() override;
    void showDisabled() override;
    Widget* createEmptyCopy() override { return Button::create(); }
    void copyKindProperties(Widget* model) override;

private:
    enum class Look { Normal, Pressed, Disabled };
    void adoptFrameSize();
    void endZoom();

    std::string _normal;
    std::string _pressed;
    std::string _disabled;
    Look _look = Look::Normal;
    bool _sizeSet = false;
    std::string _titleText;
    std::string _titleFontName;
    float _titleFontSize = 14.f;
    Color3B _titleColor = Color3B::WHITE;
    bool _zoomOnPress = false;
    float _zoomScale = 0.1f;
    bool _zoomed = false;
    float _scaleXBeforeZoom = 1.f;
    float _scaleYBeforeZoom = 1.f;
};

}  // namespace ui
}  // namespace engine
