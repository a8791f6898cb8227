/*
 * Carries one key press or release as an immutable pair of key code and direction, tagged as a
 * keyboard event through its base.
 */
#pragma once

#include "engine/base/Event.h"

namespace engine {

class EventKeyboard : public Event {
public:
    enum class KeyCode {
        KEY_NONE,
        KEY_ESCAPE,
        // The device's back key arrives as escape: either name matches it.
        KEY_BACK = KEY_ESCAPE,
        // KEY_BACK repeats the value 1 of KEY_ESCAPE, so counting resumes here at 2.
        KEY_MENU,
        KEY_ENTER,
        KEY_SPACE,
        KEY_BACKSPACE,
        KEY_TAB,
        KEY_LEFT_ARROW,
        KEY_RIGHT_ARROW,
        KEY_UP_ARROW,
        KEY_DOWN_ARROW,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

}  // namespace engine
