// Arbitrary bytes from a loopback peer after a good upgrade (or, when they start with "HTTP/",
// in place of the upgrade's answer); then the peer ends the connection. Whatever the bytes, the
// client ends in exactly one final event and delivers nothing after it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/UIThread.h"
#include "engine/network/WebSocket.h"
#include "support/RawWebSocketPeer.h"

namespace {

class Delegate : public engine::WebSocket::Delegate {
public:
    int finals = 0;
    bool afterFinal = false;
    void onOpen(engine::WebSocket*) override { afterFinal |= finals > 0; }
    void onMessage(engine::WebSocket*, const engine::WebSocket::Data& data) override {
        afterFinal |= finals > 0;
        if (data.len > kCap) std::abort();
    }
    void onClose(engine::WebSocket*) override { ++finals; }
    void onError(engine::WebSocket*, const engine::WebSocket::ErrorCode&) override { ++finals; }
    static constexpr std::size_t kCap = 1000;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool inPlaceOfTheAnswer = bytes.rfind("HTTP/", 0) == 0;
    test_support::RawWebSocketPeer peer([&](test_support::RawWebSocketPeer::Connection& c) {
        if (inPlaceOfTheAnswer) {
            c.readRequest();
        } else if (!c.handshake()) {
            return;
        }
        c.write(bytes);
    });
    if (!peer.ok()) std::abort();
    Delegate delegate;
    {
        engine::WebSocket client;
        client.setConnectTimeout(2000);
        client.setMaxMessageSize(Delegate::kCap);
        if (!client.init(delegate, peer.url())) std::abort();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (delegate.finals == 0 && std::chrono::steady_clock::now() < deadline) {
            engine::uiThreadQueue().drain();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        client.close();  // no-op after the final event; ends it otherwise
        engine::uiThreadQueue().drain();
    }
    engine::uiThreadQueue().drain();
    if (delegate.finals != 1 || delegate.afterFinal) std::abort();
    return 0;
}
