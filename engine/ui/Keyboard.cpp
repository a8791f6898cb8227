/*
 * Passes typed text, deletes and returns to the one attached client. Attaching and detaching call
 * the client's handlers at once, and those may attach or detach again, so the methods recheck
 * _client after such calls. The client is not owned; its destructor clears the pointer.
 */
#include "engine/ui/Keyboard.h"

#include "engine/2d/Utf8.h"

namespace engine {
namespace ui {

KeyboardClient::~KeyboardClient() {
    // Uses forget, not detach: the derived part is already gone here, so its keyboardDidDetach can
    // no longer be called.
    Keyboard::getInstance()->forget(this);
}

Keyboard* Keyboard::getInstance() {
    // Never destroyed: widgets released during static destruction still reach it.
    static Keyboard* instance = new Keyboard();
    return instance;
}

bool Keyboard::attach(KeyboardClient* client) {
    if (!client) return false;
    // A detached client's handler may attach yet another one; each is closed in turn.
    for (int guard = 0; _client && _client != client && guard < 8; ++guard) detachCurrent();
    if (_client) return _client == client;
    _client = client;
    client->keyboardDidAttach();
    // The client may have given the keyboard up inside its own handler.
    return _client == client;
}

void Keyboard::detach() {
    if (_client) detachCurrent();
}

void Keyboard::detachCurrent() {
    KeyboardClient* old = _client;
    // Cleared first, so the handler sees a closed keyboard and can attach another client.
    _client = nullptr;
    old->keyboardDidDetach();
}

void Keyboard::insertText(const std::string& utf8) {
    const std::string clean = sanitizeUtf8(utf8);
    std::size_t start = 0;
    while (start <= clean.size()) {
        const std::size_t newline = clean.find('\n', start);
        const std::string piece = clean.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
        // For "a\nb" this sends "a", presses return, then sends "b" to whichever client is
        // attached by then, if any.
        if (!piece.empty() && _client) _client->keyboardInsertText(piece);
        if (newline == std::string::npos) break;
        pressReturn();
        start = newline + 1;
    }
}

void Keyboard::deleteBackward() {
    if (_client) _client->keyboardDeleteBackward();
}

void Keyboard::pressReturn() {
    if (_client) _client->keyboardReturn();
}

void Keyboard::forget(const KeyboardClient* client) {
    if (client && _client == client) _client = nullptr;
}

}  // namespace ui
}  // namespace engine
