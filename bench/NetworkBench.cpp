// Loopback WebSocket round trips, and the cost of handing one function to the UI thread.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/UIThread.h"
#include "engine/network/WebSocket.h"
#include "support/WebSocketTestServer.h"

namespace {

class Counter : public engine::WebSocket::Delegate {
public:
    bool open = false;
    bool ended = false;
    long messages = 0;
    void onOpen(engine::WebSocket*) override { open = true; }
    void onMessage(engine::WebSocket*, const engine::WebSocket::Data&) override { ++messages; }
    void onClose(engine::WebSocket*) override { ended = true; }
    void onError(engine::WebSocket*, const engine::WebSocket::ErrorCode&) override { ended = true; }
};

// One message in flight: send, then run frames until the echo has been delivered.
void BM_WebSocketRoundTrip(benchmark::State& state) {
    test_support::WebSocketTestServer server;
    Counter counter;
    engine::WebSocket ws;
    if (!ws.init(counter, server.url())) {
        state.SkipWithError("init failed");
        return;
    }
    while (!counter.open && !counter.ended) engine::uiThreadQueue().drain();
    if (!counter.open) {
        state.SkipWithError("no connection");
        return;
    }
    const std::string payload(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        const long before = counter.messages;
        ws.send(payload);
        while (counter.messages == before && !counter.ended) engine::uiThreadQueue().drain();
        if (counter.ended) {
            state.SkipWithError("connection lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    ws.close();
}
BENCHMARK(BM_WebSocketRoundTrip)->Arg(32)->Arg(4096)->UseRealTime();

// Post one function from this thread and drain it, as a frame does.
void BM_UiThreadDelivery(benchmark::State& state) {
    long ran = 0;
    for (auto _ : state) {
        engine::runOnUIThread([&ran] { ++ran; });
        engine::uiThreadQueue().drain();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiThreadDelivery);

}  // namespace
