#pragma once

#include <functional>
#include <string>

#include "engine/ui/Keyboard.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

// A one-line text input. A tap on the field (or attachWithIME, or the focus) gives it the
// keyboard; a tap also gives it the focus, and losing the focus lets the keyboard go. Typing
// inserts, the keyboard's delete removes the last character, the return key (or detachWithIME,
// didNotSelectSelf, another field taking the keyboard, the field leaving the screen) lets the
// keyboard go. Each reports to the listener: ATTACH_WITH_IME (0), DETACH_WITH_IME (1),
// INSERT_TEXT (2), DELETE_BACKWARD (3); typing that changes nothing (a full field, delete on
// an empty one, any key while disabled) reports nothing. setString reports nothing.
//
// The maximum length counts characters (code points); setString cuts a longer text too.
class TextField : public Widget, public KeyboardClient {
public:
    enum class EventType { ATTACH_WITH_IME = 0, DETACH_WITH_IME = 1, INSERT_TEXT = 2, DELETE_BACKWARD = 3 };
    using TextFieldCallback = std::function<void(Ref*, EventType)>;

    ENGINE_CREATE_FUNC(TextField)
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    bool init() override;
    void draw() override;
    bool init(const std::string& placeholder, const std::string& fontName, float fontSize);

    // Bytes as given (cut to the maximum length when one is set).
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Characters (code points) of the text.
    std::size_t getStringLength() const;

    void setPlaceholder(const std::string& text);
    const std::string& getPlaceholder() const { return _placeholder; }
    void setPlaceholderColor(const Color4B& color) { _placeholderColor = color; }
    const Color4B& getPlaceholderColor() const { return _placeholderColor; }
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    void setFontName(const std::string& name) { _fontName = name; }
    const std::string& getFontName() const { return _fontName; }
    // Sizes of 0 or less, or not finite, are ignored.
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }

    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    // Negative lengths count as 0.
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }

    // One listener; a later one replaces it.
    void addEventListener(const TextFieldCallback& callback) { _eventCallback = callback; }

    // True when the field holds the keyboard afterwards (a disabled field never gets it).
    bool attachWithIME();
    void detachWithIME();
    bool isAttachedWithIME() const;
    // Another widget was chosen: the field lets the focus and the keyboard go.
    void didNotSelectSelf();

    // As for texts: the size follows the text (the placeholder while empty) unless fixed.
    void setSizeFollowsText(bool follows);
    bool isSizeFollowingText() const { return _adaptToText; }
    void setTextAreaSize(const Size& size);

    void onExit() override;
    std::string getKindName() const override { return "textfield"; }

    // KeyboardClient
    void keyboardDidAttach() override;
    void keyboardDidDetach() override;
    void keyboardInsertText(const std::string& text) override;
    void keyboardDeleteBackward() override;
    void keyboardReturn() override;

protected:
    void handleRelease() override;
    void onFocusChanged(bool focused) override;
    Widget* createEmptyCopy() override { return TextField::create(); }
    void copyKindProperties(Widget* model) override;

private:
    void fire(EventType type);
    void adaptSize();
    // In characters; npos: none.
    std::size_t lengthLimit() const;

    std::string _text;
    std::string _placeholder;
    std::string _fontName;
    float _fontSize = 20.f;
    Color4B _textColor = Color4B::WHITE;
    Color4B _placeholderColor{166, 166, 166, 255};
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _adaptToText = true;
    TextFieldCallback _eventCallback;
};

}  // namespace ui
}  // namespace engine
