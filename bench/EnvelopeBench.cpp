// The envelope codec beside rapidjson alone, on three messages: a heartbeat, a resynchronisation
// answer with three seats and a 50 KB list of mixed values. Each case times our loop, then
// rapidjson's for as many messages, in the same run and on byte-identical text; the counter
// x_rapidjson is our time per message over rapidjson's.
//
// RoundTrip: decode the text and write it again (ours: IPacket; rapidjson: the envelope, then the
// payload text inside it, and both written back). Encode: write a decoded envelope.
// For instruction counts, run under callgrind and read the inclusive counts of the two loop
// bodies (ours*, rapidjson*), which are kept out of line for that (see README).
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
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

std::string heartbeat() {
    IPacket* packet = IPacket::createSendPacket("hb", "HB", 0, ValueMap{{"t", Value(1767225600)}});
    std::string text = packet->serialize();
    packet->release();
    return text;
}

std::string resync() {
    ValueVector seats;
    const char* names[] = {"Neo", "Trinity", "Morpheus"};
    for (int s = 0; s < 3; ++s) {
        ValueVector pieces;
        for (int p = 0; p < 4; ++p) {
            pieces.push_back(Value(ValueMap{{"id", Value(p)}, {"pos", Value(s * 13 + p * 7)}, {"home", Value(p == 3)},
                                            {"safe", Value(p % 2 == 0)}}));
        }
        seats.push_back(Value(ValueMap{{"PI", Value("5f1a9c2e7b" + std::to_string(s))},
                                       {"UN", Value(names[s])},
                                       {"PC", Value("https://example.org/p/5f1a9c2e7b" + std::to_string(s) + ".jpg")},
                                       {"CL", Value(s + 1)},
                                       {"ST", Value(1)},
                                       {"LV", Value(4 + s)},
                                       {"CO", Value(static_cast<long long>(12500000000LL + s))},
                                       {"MS", Value(s)},
                                       {"BOT", Value(false)},
                                       {"PCS", Value(pieces)}}));
    }
    const ValueMap payload{{"RI", Value("4821")}, {"GS", Value(2)}, {"TI", Value(1)},
                           {"DN", Value(5)},      {"TL", Value(12.5)}, {"SEATS", Value(seats)},
                           {"VR", Value(1)},      {"MD", Value(1)},    {"TS", Value(static_cast<long long>(1767225600123LL))}};
    IPacket* packet = IPacket::createSendPacket("ga", "RS", 42, payload);
    std::string text = packet->serialize();
    packet->release();
    return text;
}

std::string mixedList() {
    ValueVector list;
    for (int i = 0; list.size() < 2600; ++i) {
        list.push_back(Value("item-" + std::to_string(i)));
        list.push_back(Value(i * 37));
        list.push_back(Value(static_cast<long long>(9000000000LL + i)));
        list.push_back(Value(i * 0.125 + 0.5));
        list.push_back(Value(i % 3 == 0));
    }
    IPacket* packet = IPacket::createSendPacket("ga", "LS", 7, ValueMap{{"L", Value(list)}});
    std::string text = packet->serialize();
    packet->release();
    return text;
}

// rapidjson on its own: parse the envelope, then its payload text.
struct RapidjsonEnvelope {
    rapidjson::Document envelope;
    rapidjson::Document payload;

    void parse(const std::string& text) {
        envelope.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
        const rapidjson::Value& py = envelope["PY"];
        payload.Parse<rapidjson::kParseFullPrecisionFlag>(py.GetString(), py.GetStringLength());
    }

    std::string write() const {
        rapidjson::StringBuffer inner;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> innerWriter(inner);
        payload.Accept(innerWriter);
        rapidjson::StringBuffer outer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(outer);
        writer.StartObject();
        for (const char* key : {"RH", "PU", "SQ"}) {
            const auto member = envelope.FindMember(key);
            if (member == envelope.MemberEnd()) continue;
            writer.Key(key);
            member->value.Accept(writer);
        }
        writer.Key("PY");
        writer.String(inner.GetString(), static_cast<rapidjson::SizeType>(inner.GetSize()));
        writer.EndObject();
        return std::string(outer.GetString(), outer.GetSize());
    }
};

// The loop bodies, out of line so that callgrind counts each of them on its own.
[[gnu::noinline]] void oursRoundTrip(const std::string& text) {
    IPacket* packet = IPacket::createReceivedPacket(text);
    std::string out = packet->serialize();
    benchmark::DoNotOptimize(out.data());
    packet->release();
    engine::AutoreleasePool::getInstance()->clear();
}

[[gnu::noinline]] void rapidjsonRoundTrip(const std::string& text) {
    RapidjsonEnvelope envelope;
    envelope.parse(text);
    std::string out = envelope.write();
    benchmark::DoNotOptimize(out.data());
}

[[gnu::noinline]] void oursEncode(const IPacket& packet) {
    std::string out = packet.serialize();
    benchmark::DoNotOptimize(out.data());
}

[[gnu::noinline]] void rapidjsonEncode(const RapidjsonEnvelope& envelope) {
    std::string out = envelope.write();
    benchmark::DoNotOptimize(out.data());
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
}

// Both sides must write back the very text they read.
bool sameText(benchmark::State& state, const std::string& text, const RapidjsonEnvelope& envelope,
              const IPacket& packet) {
    if (envelope.write() != text) {
        state.SkipWithError("rapidjson writes another text");
        return false;
    }
    if (packet.serialize() != text) {
        state.SkipWithError("the envelope writes another text");
        return false;
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    return true;
}

void roundTrip(benchmark::State& state, const std::string& text) {
    RapidjsonEnvelope envelope;
    envelope.parse(text);
    engine::RefPtr<IPacket> packet = engine::RefPtr<IPacket>::adopt(IPacket::createReceivedPacket(text));
    if (!sameText(state, text, envelope, *packet)) return;
    againstRapidjson(state, [&] { oursRoundTrip(text); }, [&] { rapidjsonRoundTrip(text); });
}

void encode(benchmark::State& state, const std::string& text) {
    RapidjsonEnvelope envelope;
    envelope.parse(text);
    engine::RefPtr<IPacket> packet = engine::RefPtr<IPacket>::adopt(IPacket::createReceivedPacket(text));
    if (!sameText(state, text, envelope, *packet)) return;
    againstRapidjson(state, [&] { oursEncode(*packet); }, [&] { rapidjsonEncode(envelope); });
}

void BM_EnvelopeRoundTripHeartbeat(benchmark::State& state) { roundTrip(state, heartbeat()); }
void BM_EnvelopeRoundTripResync(benchmark::State& state) { roundTrip(state, resync()); }
void BM_EnvelopeRoundTripMixedList(benchmark::State& state) { roundTrip(state, mixedList()); }
void BM_EnvelopeEncodeHeartbeat(benchmark::State& state) { encode(state, heartbeat()); }
void BM_EnvelopeEncodeResync(benchmark::State& state) { encode(state, resync()); }
void BM_EnvelopeEncodeMixedList(benchmark::State& state) { encode(state, mixedList()); }
BENCHMARK(BM_EnvelopeRoundTripHeartbeat);
BENCHMARK(BM_EnvelopeRoundTripResync);
BENCHMARK(BM_EnvelopeRoundTripMixedList);
BENCHMARK(BM_EnvelopeEncodeHeartbeat);
BENCHMARK(BM_EnvelopeEncodeResync);
BENCHMARK(BM_EnvelopeEncodeMixedList);

}  // namespace
