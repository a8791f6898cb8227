#pragma once

#include <string>

#include "engine/2d/Font.h"
#include "engine/ui/Widget.h"

namespace engine {
class RenderTexture;
}

namespace engine {
namespace ui {

// A line (or lines) of text, measured and drawn with its font the way labels are (see Font);
// bytes that are not well-formed UTF-8 are left out. The content size follows the text unless a
// fixed text area was set; there the text wraps at the area's width and sits in its middle.
class Text : public Widget {
public:
    static constexpr float kDefaultFontSize = 10.f;

    ENGINE_CREATE_FUNC(Text)
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    bool init() override;
    void draw() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    // Any bytes; the size estimate counts code points of the well-formed parts.
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Bytes of the text.
    std::size_t getStringLength() const { return _text.size(); }

    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    // Sizes of 0 or less, or not finite, are ignored.
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

    // true (the default): the content size follows the text. false: it stays as set.
    void setSizeFollowsText(bool follows);
    bool isSizeFollowingText() const { return _adaptToText; }
    // A fixed text area: sets the content size and stops it following the text.
    void setTextAreaSize(const Size& size);

    std::string getKindName() const override { return "text"; }

    // The size of the text in the named font: its widest line by as many line heights as it has
    // lines (one for an empty text).
    static Size estimateTextSize(const std::string& text, float fontSize, const std::string& fontName = "");

protected:
    Widget* createEmptyCopy() override { return Text::create(); }
    void copyKindProperties(Widget* model) override;

private:
    void adaptSize();

    std::string _text;
    std::string _fontName;
    float _fontSize = kDefaultFontSize;
    Color4B _textColor = Color4B::WHITE;
    bool _adaptToText = true;
};

// Paints the text in the node's content box, aligned as asked and wrapped at wrapWidth when
// above 0, with the named font: for the text widgets' draw().
void paintTextInto(RenderTexture* target, const Node* node, const std::string& text, const std::string& fontName,
                   float fontSize, float wrapWidth, const Color4F& color, TextHAlignment hAlignment,
                   TextVAlignment vAlignment);

}  // namespace ui
}  // namespace engine
