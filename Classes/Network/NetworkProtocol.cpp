/*
 * Forwards a transport's events to its delegate, if there is one; a close is forwarded only while
 * `closed` is still false.
 */
#include "Network/NetworkProtocol.h"

void NetworkProtocol::onOpen() {
    if (delegate) delegate->onOpen(this);
}

void NetworkProtocol::onMessage(const std::string& text) {
    if (delegate) delegate->onMessage(this, text);
}

void NetworkProtocol::onError(const std::string& text) {
    if (delegate) delegate->onError(this, text);
}

void NetworkProtocol::onClose() {
    if (!closed && delegate) delegate->onClose(this);
}
