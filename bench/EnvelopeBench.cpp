// Decoding and encoding envelopes (a numbered game message and a user record), each beside
// rapidjson alone doing the same two levels of JSON in the same run. The counter x_rapidjson
// is our time per message over rapidjson's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Core/JsonController.h"
#include "Network/IPacket.h"
#include "engine/base/Ref.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Message {
    const char* route;
    const char* type;
    int seq;
    ValueMap payload;
};

Message gameMessage() {
    return {"ga", "DR", 17,
            ValueMap{{"PI", Value("5f1a9c2e7b")}, {"DN", Value(5)}, {"CL", Value(2)}, {"TI", Value(3)},
                     {"RI", Value("4821")}}};
}

Message userRecord() {
    ValueMap chest{{"ts", Value(1767225600)}, {"nx", Value(3600)}, {"cnt", Value(2)}};
    ValueVector ads{Value("vungle"), Value("unity"), Value("admob")};
    ValueVector news;
    for (int i = 0; i < 5; ++i) {
        news.push_back(Value(ValueMap{{"type", Value(1)}, {"text", Value("Welcome back, here is a gift")},
                                      {"time", Value(static_cast<long long>(1767225600 + i))}, {"read", Value(false)}}));
    }
    return {"us", "UR", 0,
            ValueMap{{"PI", Value("5f1a9c2e7b")}, {"UN", Value("Neo")}, {"PC", Value("https://example.org/p/5f1a9c2e7b.jpg")},
                     {"CO", Value(static_cast<long long>(12500))}, {"PO", Value(12)}, {"XP", Value(340)},
                     {"LV", Value(4)}, {"GP", Value(120)}, {"GW", Value(64)}, {"CH", Value(chest)},
                     {"ADS", Value(ads)}, {"NEWS", Value(news)}, {"nameEditLeft", Value(true)},
                     {"appLink", Value("market://details?id=org.example.app")}, {"bonus", Value(0.25)},
                     {"refCode", Value("NEO42")}, {"fbid", Value("")}, {"country", Value("IN")}}};
}

std::string encoded(const Message& m) {
    IPacket* packet = IPacket::createSendPacket(m.route, m.type, m.seq, m.payload);
    std::string text = packet->serialize();
    packet->release();
    return text;
}

// Our loop, then rapidjson's for as many messages, both timed by the same clock.
template <typename Ours, typename Base>
void againstRapidjson(benchmark::State& state, Ours ours, Base base) {
    const Clock::time_point start = Clock::now();
    for (auto _ : state) ours();
    const double oursNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count();

    const Clock::time_point baseStart = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) base();
    const double baseNs = std::chrono::duration<double, std::nano>(Clock::now() - baseStart).count();

    const double n = static_cast<double>(state.iterations());
    state.counters["rapidjson_ns"] = baseNs / n;
    state.counters["x_rapidjson"] = baseNs > 0 ? oursNs / baseNs : 0;
    state.SetItemsProcessed(state.iterations());
}

void decode(benchmark::State& state, const Message& m) {
    const std::string text = encoded(m);
    againstRapidjson(
        state,
        [&] {
            IPacket* packet = IPacket::createReceivedPacket(text);
            benchmark::DoNotOptimize(packet);
            packet->release();
            AutoreleasePool::getInstance()->clear();
        },
        [&] {
            rapidjson::Document envelope;
            envelope.Parse(text.c_str(), text.size());
            const rapidjson::Value& py = envelope["PY"];
            rapidjson::Document payload;
            payload.Parse(py.GetString(), py.GetStringLength());
            benchmark::DoNotOptimize(payload.MemberCount());
        });
}

void encode(benchmark::State& state, const Message& m) {
    // rapidjson writes from its own tree of the same payload.
    rapidjson::Document tree;
    const std::string payloadText = JsonController::getJsonStringFromValueMap(m.payload);
    tree.Parse(payloadText.c_str(), payloadText.size());
    const auto rapidjsonText = [&] {
        rapidjson::StringBuffer inner;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> innerWriter(inner);
        tree.Accept(innerWriter);
        rapidjson::StringBuffer outer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(outer);
        writer.StartObject();
        writer.Key("RH");
        writer.String(m.route);
        writer.Key("PU");
        writer.String(m.type);
        if (m.seq > 0) {
            writer.Key("SQ");
            writer.Int(m.seq);
        }
        writer.Key("PY");
        writer.String(inner.GetString(), static_cast<rapidjson::SizeType>(inner.GetSize()));
        writer.EndObject();
        return std::string(outer.GetString(), outer.GetSize());
    };
    if (rapidjsonText() != encoded(m)) {
        state.SkipWithError("rapidjson writes another text");
        return;
    }
    againstRapidjson(
        state,
        [&] {
            std::string text = encoded(m);
            benchmark::DoNotOptimize(text.data());
        },
        [&] {
            std::string text = rapidjsonText();
            benchmark::DoNotOptimize(text.data());
        });
}

void BM_EnvelopeDecodeGameMessage(benchmark::State& state) { decode(state, gameMessage()); }
void BM_EnvelopeDecodeUserRecord(benchmark::State& state) { decode(state, userRecord()); }
void BM_EnvelopeEncodeGameMessage(benchmark::State& state) { encode(state, gameMessage()); }
void BM_EnvelopeEncodeUserRecord(benchmark::State& state) { encode(state, userRecord()); }
BENCHMARK(BM_EnvelopeDecodeGameMessage);
BENCHMARK(BM_EnvelopeDecodeUserRecord);
BENCHMARK(BM_EnvelopeEncodeGameMessage);
BENCHMARK(BM_EnvelopeEncodeUserRecord);

}  // namespace
