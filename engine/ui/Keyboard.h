#pragma once

#include <string>

namespace engine {
namespace ui {

// What a text input widget offers the on-screen keyboard.
class KeyboardClient {
public:
    virtual ~KeyboardClient();

    virtual void keyboardDidAttach() = 0;
    virtual void keyboardDidDetach() = 0;
    // Well-formed UTF-8 without line breaks.
    virtual void keyboardInsertText(const std::string& text) = 0;
    virtual void keyboardDeleteBackward() = 0;
    virtual void keyboardReturn() = 0;

protected:
    KeyboardClient() = default;
};

// The on-screen keyboard, played by the host (or a test): it serves one client at a time, the
// one it is attached to. Attaching another client first detaches the current one. Input while
// no client is attached goes nowhere.
//
// UI thread only. A client that goes away is forgotten without being told.
class Keyboard {
public:
    static Keyboard* getInstance();

    // True when the client holds the keyboard afterwards.
    bool attach(KeyboardClient* client);
    // Closes the keyboard; the client is told.
    void detach();
    bool isOpen() const { return _client != nullptr; }
    KeyboardClient* getClient() const { return _client; }
    bool isAttachedTo(const KeyboardClient* client) const { return client && _client == client; }

    // Typed text, as a keyboard sends it: bytes that are not well-formed UTF-8 are dropped and
    // each "\n" presses the return key.
    void insertText(const std::string& utf8);
    void deleteBackward();
    void pressReturn();

    // Drops the client without telling it (it is going away).
    void forget(const KeyboardClient* client);

private:
    Keyboard() = default;
    void detachCurrent();

    KeyboardClient* _client = nullptr;
};

}  // namespace ui
}  // namespace engine
