#pragma once

#include <string>

#include "engine/2d/Font.h"
#include "engine/2d/Node.h"

namespace engine {

// A text node, measured and drawn with its font (see Font: the file named, or the system's
// DejaVu Sans in its stead). Its layout is made when the text or a layout setting changes, never
// per frame:
//   - lines are split at "\n"; with a width set (dimensions or setMaxLineWidth) they wrap at
//     spaces before that width (a word wider than the width is cut where it stops fitting);
//   - a line is as wide as its code points' advances and as high as the font's line height;
//   - the content size is the dimensions where they are set, the measured text otherwise
//     (a height of 0 in the dimensions means "as high as the text").
// Glyphs are painted only into a render texture (a screenshot), aligned in the content box.
class Label : public Node {
public:
    static Label* create();
    // A font file (".ttf") and size. The file is looked for on the search paths; a missing one
    // is logged and the label is made with the system font in its stead.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);

    Label();
    ~Label() override;
    bool init() override;
    void draw() override;
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    bool initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Lines after wrapping.
    int getStringNumLines() const { return _numLines; }
    // Code points of the text (bad UTF-8 bytes count one each).
    int getStringLength() const;

    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

    void setAlignment(TextHAlignment h) { _hAlignment = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) { _hAlignment = h; _vAlignment = v; }
    void setHorizontalAlignment(TextHAlignment h) { _hAlignment = h; }
    void setVerticalAlignment(TextVAlignment v) { _vAlignment = v; }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }

    // The font size (both forms share it).
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    void setFontSize(float size) { setSystemFontSize(size); }
    float getFontSize() const { return _fontSize; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _fontName; }
    // The font file of a TTF label ("" for a system-font label).
    const std::string& getFontFile() const { return _fontFile; }
    float getLineHeight() const { return _layout.lineHeight; }
    // The font the label measures and draws with (never null).
    Font* getFont() const { return _font; }
    // The lines as laid out.
    const TextLayout& getLayout() const { return _layout; }

    void enableOutline(const Color4B& color, int size = -1);
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2.f, -2.f),
                      int blur = 0);
    void disableEffects();
    bool isOutlineEnabled() const { return _outlineSize > 0; }
    int getOutlineSize() const { return _outlineSize; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    bool isShadowEnabled() const { return _shadow; }

    // The measured size of the text alone (before the dimensions apply).
    Size getTextSize() const { return _textSize; }

private:
    void relayout();
    void resolveFont();

    std::string _text;
    std::string _fontFile;
    std::string _fontName;
    float _fontSize = 12.f;
    Color4B _textColor = Color4B::WHITE;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Size _dimensions;
    float _maxLineWidth = 0.f;
    int _numLines = 0;
    Size _textSize;
    int _outlineSize = 0;
    Color4B _outlineColor = Color4B::BLACK;
    bool _shadow = false;
    Color4B _shadowColor = Color4B::BLACK;
    Size _shadowOffset;
    Font* _font = nullptr;
    TextLayout _layout;
};

}  // namespace engine
