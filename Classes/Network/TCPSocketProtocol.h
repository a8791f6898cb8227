#pragma once

#include <memory>
#include <string>

#include "Network/NetworkProtocol.h"
#include "Network/TCPSocket.h"

// The game-server connection over a TCPSocket instead of a WebSocket: the same envelope texts,
// each framed by the socket. It owns one socket for its whole life and is its delegate; once
// closed, it drops whatever the socket still reports. UI thread only.
class TCPSocketProtocol : public NetworkProtocol, public TCPSocket::Delegate {
public:
    using NetworkProtocol::init;

    // Autoreleased; not connected until init().
    static TCPSocketProtocol* create();

    // Creates the socket, not connected yet.
    TCPSocketProtocol();
    ~TCPSocketProtocol() override;

    // Starts the socket's connection attempt; true in every case, as failures arrive as onError.
    bool init(const NetworkProtocol::Delegate& delegate, const std::string& url) override;
    // Deletes the socket, which closes it and ends its thread; the socket's own close event is
    // not passed on. Final: a new connection needs a new adapter.
    void close() override;
    // Dropped once closed.
    void send(const std::string& text) override;
    // "" once closed or before the connection is established.
    std::string getRemoteEndpoint() override;

    void onCloseTCP(TCPSocket* socket) override;
    void onErrorTCP(TCPSocket* socket, const std::string& text) override;
    void onOpenTCP(TCPSocket* socket) override;
    void onMessageTCP(TCPSocket* socket, const TCPSocket::Data& data) override;

private:
    std::unique_ptr<TCPSocket> socket;
};
