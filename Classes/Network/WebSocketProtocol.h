#pragma once

#include <memory>
#include <string>

#include "Network/NetworkProtocol.h"
#include "engine/network/WebSocket.h"

// The transport in use: one envelope text per WebSocket frame, on the engine's client. The
// client's callbacks already arrive on the UI thread; each is dropped once close() has run, so a
// closed or destroyed transport never reaches its delegate. A connect that neither opens nor
// fails within the client's connect time-out reports onError.
class WebSocketProtocol : public NetworkProtocol, public engine::WebSocket::Delegate {
public:
    using NetworkProtocol::init;

    static WebSocketProtocol* create();

    bool init(const NetworkProtocol::Delegate& delegate, const std::string& url) override;
    void close() override;
    void send(const std::string& text) override;
    std::string getRemoteEndpoint() override;

    ~WebSocketProtocol() override;

    // The engine client's callbacks.
    void onClose(engine::WebSocket* ws) override;
    void onError(engine::WebSocket* ws, const engine::WebSocket::ErrorCode& error) override;
    void onOpen(engine::WebSocket* ws) override;
    void onMessage(engine::WebSocket* ws, const engine::WebSocket::Data& data) override;

    // How long a connect may take before it reports onError; read by transports created later.
    static void setConnectTimeout(int milliseconds);
    static int getConnectTimeout();

    // For the engine's two-phase creation.
    WebSocketProtocol();

private:
    std::unique_ptr<engine::WebSocket> webSocket;
};
