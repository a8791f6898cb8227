/*
 * Stands in for a connection without any socket: init() and close() set the flags that isOpen()
 * reads, and the deliver methods update the open flag before calling the inherited event hook, so
 * a callback already sees the new state.
 */
#include "support/RecordingProtocol.h"

namespace test_support {

RecordingProtocol* RecordingProtocol::create() {
    return engine::createAutoreleased<RecordingProtocol>();
}

bool RecordingProtocol::init(const Delegate& d, const std::string& url) {
    delegate = const_cast<Delegate*>(&d);
    _url = url;
    // Opening here calls no onOpen(); a test that wants the event uses deliverOpen().
    _open = _initResult && _openOnInit;
    return _initResult;
}

void RecordingProtocol::close() {
    ++_closeCalls;
    closed = true;
    _open = false;
}

void RecordingProtocol::send(const std::string& text) {
    if (isOpen()) _sent.push_back(text);
}

void RecordingProtocol::deliverOpen() {
    if (closed) return;
    _open = true;
    onOpen();
}

void RecordingProtocol::deliverMessage(const std::string& text) {
    if (!closed) onMessage(text);
}

void RecordingProtocol::deliverClose() {
    _open = false;
    onClose();
}

void RecordingProtocol::deliverError(const std::string& text) {
    if (closed) return;
    _open = false;
    onError(text);
}

}  // namespace test_support
