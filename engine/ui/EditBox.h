#pragma once

#include <string>

#include "engine/ui/Keyboard.h"
#include "engine/ui/Widget.h"

namespace engine {

class Scale9Sprite;

namespace ui {

class EditBox;

// Told what happens while an edit box is edited. Not retained by the box.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) {}
    virtual void editBoxEditingDidEnd(EditBox* editBox) {}
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

// A text input over a nine-patch background. A tap on the box (or openKeyboard, or the focus)
// starts editing; a tap also gives it the focus, and losing the focus closes the keyboard. The
// delegate hears editBoxEditingDidBegin; each character typed or deleted gives
// editBoxTextChanged with the whole new text; the return key ends editing, giving
// editBoxEditingDidEnd and then editBoxReturn (in the multi-line mode ANY it types a line
// break instead). Losing the keyboard any other way (closeKeyboard, another field, the box
// leaving the screen) gives editBoxEditingDidEnd only. setText tells nothing.
class EditBox : public Widget, public KeyboardClient {
public:
    enum class InputMode { ANY = 0, EMAIL_ADDRESS = 1, NUMERIC = 2, PHONE_NUMBER = 3, URL = 4, DECIMAL = 5, SINGLE_LINE = 6 };
    enum class InputFlag {
        PASSWORD = 0,
        SENSITIVE = 1,
        INITIAL_CAPS_WORD = 2,
        INITIAL_CAPS_SENTENCE = 3,
        INITIAL_CAPS_ALL_CHARACTERS = 4,
        LOWERCASE_ALL_CHARACTERS = 5,
    };
    enum class KeyboardReturnType { DEFAULT = 0, DONE = 1, SEND = 2, SEARCH = 3, GO = 4, NEXT = 5 };

    ENGINE_CREATE_FUNC(EditBox)
    // The background is sized to the box; null for none.
    static EditBox* create(const Size& size, Scale9Sprite* background);
    // A frame of the sprite-frame cache as background (none when the cache lacks it).
    static EditBox* create(const Size& size, const std::string& backgroundFrameName);

    bool init() override;
    bool init(const Size& size, Scale9Sprite* background);

    void setText(const std::string& text);
    const std::string& getText() const { return _text; }

    void setFont(const std::string& name, float size);
    void setFontName(const std::string& name) { _fontName = name; }
    const std::string& getFontName() const { return _fontName; }
    // Sizes of 0 or less, or not finite, are ignored (here and for the placeholder).
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setFontColor(const Color3B& color) { _fontColor = Color4B(color, 255); }
    void setFontColor(const Color4B& color) { _fontColor = color; }
    const Color4B& getFontColor() const { return _fontColor; }

    void setPlaceholder(const std::string& text) { _placeholder = text; }
    const std::string& getPlaceholder() const { return _placeholder; }
    void setPlaceholderFont(const std::string& name, float size);
    void setPlaceholderFontName(const std::string& name) { _placeholderFontName = name; }
    const std::string& getPlaceholderFontName() const { return _placeholderFontName; }
    void setPlaceholderFontSize(float size);
    float getPlaceholderFontSize() const { return _placeholderFontSize; }
    void setPlaceholderFontColor(const Color3B& color) { _placeholderColor = Color4B(color, 255); }
    void setPlaceholderFontColor(const Color4B& color) { _placeholderColor = color; }
    const Color4B& getPlaceholderFontColor() const { return _placeholderColor; }

    // In characters; 0 or less: no limit. setText cuts a longer text too.
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }
    void setInputMode(InputMode mode) { _inputMode = mode; }
    InputMode getInputMode() const { return _inputMode; }
    void setInputFlag(InputFlag flag) { _inputFlag = flag; }
    InputFlag getInputFlag() const { return _inputFlag; }
    void setReturnType(KeyboardReturnType type) { _returnType = type; }
    KeyboardReturnType getReturnType() const { return _returnType; }

    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }

    Scale9Sprite* getBackgroundSprite() const { return _background.get(); }

    // Starts editing (nothing for a disabled box); true when the box holds the keyboard.
    bool openKeyboard();
    void closeKeyboard();
    bool isEditing() const;

    // The background follows the box's size.
    void setContentSize(const Size& size) override;
    void onExit() override;
    std::string getKindName() const override { return "editbox"; }
    // The text (dots for a password), or the placeholder while it is empty, over the background.
    void draw() override;

    // KeyboardClient
    void keyboardDidAttach() override;
    void keyboardDidDetach() override;
    void keyboardInsertText(const std::string& text) override;
    void keyboardDeleteBackward() override;
    void keyboardReturn() override;

protected:
    void handleRelease() override;
    void onFocusChanged(bool focused) override;
    Widget* createEmptyCopy() override { return EditBox::create(); }
    void copyKindProperties(Widget* model) override;
    void copyChildrenFrom(Widget* model) override;

private:
    void setBackground(Scale9Sprite* background);
    void textChanged();
    // In characters; npos: none.
    std::size_t lengthLimit() const;

    RefPtr<Scale9Sprite> _background;
    std::string _text;
    std::string _fontName;
    float _fontSize = 20.f;
    Color4B _fontColor = Color4B::WHITE;
    std::string _placeholder;
    std::string _placeholderFontName;
    float _placeholderFontSize = 20.f;
    Color4B _placeholderColor{166, 166, 166, 255};
    int _maxLength = 0;
    InputMode _inputMode = InputMode::SINGLE_LINE;
    InputFlag _inputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* _delegate = nullptr;
};

}  // namespace ui
}  // namespace engine
