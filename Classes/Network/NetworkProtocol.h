#pragma once

#include <string>

#include "engine/2d/Node.h"


// A connection to the game server that carries whole envelope texts. The connection
// controller holds one or two of them and hears about each through its Delegate; every event
// arrives on the UI thread.
class NetworkProtocol : public engine::Node {
public:
    // What a connection reports. Each operation does nothing unless overridden.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(NetworkProtocol* connection) {}
        virtual void onMessage(NetworkProtocol* connection, const std::string& text) {}
        virtual void onClose(NetworkProtocol* connection) {}
        virtual void onError(NetworkProtocol* connection, const std::string& text) {}
    };

    using engine::Node::init;

    // Remembers the delegate and starts connecting; the outcome arrives later as an open, close
    // or error event. False when the connection cannot even start.
    virtual bool init(const Delegate& delegate, const std::string& url) = 0;
    // Shuts the connection; from then on nothing of it reaches the delegate, not even an event
    // already on its way to the UI thread. A second call does nothing more.
    virtual void close() = 0;
    // One message with the whole text while the connection is open; dropped otherwise.
    virtual void send(const std::string& text) = 0;
    // The peer's numeric network address.
    virtual std::string getRemoteEndpoint() = 0;

    bool isClosed() const { return closed; }

protected:
    NetworkProtocol() = default;

    // For the transports: they test `closed` before the first three; onClose() tests it itself.
    void onOpen();
    void onMessage(const std::string& text);
    void onError(const std::string& text);
    void onClose();

    bool closed = false;
    // Not owned. The controller hands itself over as a constant reference but is told of every
    // event, so the pointer is kept writable.
    Delegate* delegate = nullptr;
};
