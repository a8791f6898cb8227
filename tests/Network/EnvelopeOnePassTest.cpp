// The received envelope is read in one pass over its text, not through a parsed document; here
// it must give what deserialize gives for the document of the same text, on the texts where the
// two ways could part: repeated and look-alike member names, kept members nested elsewhere, an
// object payload, numbers at the edges of their kinds. Also a payload moved into a sent envelope.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include <rapidjson/document.h>

#include "Core/JsonController.h"
#include "Network/IPacket.h"
#include "engine/base/Ref.h"

using namespace engine;

namespace {

struct Releaser {
    void operator()(IPacket* packet) const { packet->release(); }
};
using Envelope = std::unique_ptr<IPacket, Releaser>;

TEST(EnvelopeOnePassTest, ReadsAsDeserializeReadsTheDocument) {
    const char* texts[] = {
        R"({"RH":"a","RH":"b"})",
        R"({"RH":5,"RH":"b"})",
        R"({"RH":{"x":1},"RH":"b"})",
        R"({"RH\u0000x":"a","RH":"b"})",
        R"({"R":"a","RHX":"b","RH":"c"})",
        R"({"XX":{"RH":"no"},"RH":"yes","YY":[{"RH":"no","PY":"{\"a\":1}"}]})",
        R"({"XX":[{"RH":"no"}]})",
        R"({"RH":"a","SQ":1,"SQ":2,"PU":"x","PU":"y"})",
        R"({"RH":"a","SQ":"1","SQ":2})",
        R"({"RH":"a","SQ":-2147483648})",
        R"({"RH":"a","SQ":-2147483649})",
        R"({"RH":"a","SQ":18446744073709551615})",
        R"({"RH":"a","SQ":1e2})",
        R"({"RH":"a","PY":"{\"x\":1}","PY":"{\"x\":2}"})",
        R"({"RH":"a","PY":7,"PY":"{\"x\":2}"})",
        R"({"RH":"a","PY":{"k":1,"k":{"z":[1,2,{"k":null}]},"t":"u\u0000v"},"PY":"{}"})",
        R"({"RH":"a","PY":{"\u0000":1,"a\u0000b":[[[]]],"e":{}}})",
        R"({"RH":"a","PY":{"big":18446744073709551615,"neg":-2147483649,"tiny":1e-400,"i":-0,"d":-0.0}})",
        R"({"RH":"a","PY":"{\"big\":9223372036854775808,\"n\":[1.5,true,false,null]}"})",
        R"({"RH":"a","PY":{"x":1e400}})",
        R"({"RH":"a","PY":[1],"PY":{"x":1}})",
        R"({"PY":{"RH":"inner"},"RH":"outer"})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        rapidjson::Document document;
        IPacket reference;
        testing::internal::CaptureStdout();
        const bool parsed = JsonController::parseDocument(text, document);
        const bool expected = parsed && reference.deserialize(document);
        Envelope packet(IPacket::createReceivedPacket(text));
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(packet != nullptr, expected);
        if (!packet) {
            AutoreleasePool::getInstance()->clear();
            continue;
        }
        EXPECT_EQ(packet->getRouterType(), reference.getRouterType());
        EXPECT_EQ(packet->getPayloadType(), reference.getPayloadType());
        EXPECT_EQ(packet->getSeqId(), reference.getSeqId());
        EXPECT_EQ(packet->getPayload(), reference.getPayload());
        EXPECT_EQ(packet->serialize(), reference.serialize());
        packet.reset();
        AutoreleasePool::getInstance()->clear();
    }
}

TEST(EnvelopeOnePassTest, APayloadMovedInLeavesTheCallersMapEmptyAndACopiedOneAsItWas) {
    const ValueMap original{{"DN", Value(5)}, {"PI", Value("5f1a9c2e7b")}, {"L", Value(ValueVector{Value(1.5)})}};
    ValueMap kept = original;
    IPacket* copied = IPacket::createSendPacket("ga", "DR", 3, kept);
    ValueMap moved = original;
    IPacket* taken = IPacket::createSendPacket("ga", "DR", 3, std::move(moved));
    EXPECT_EQ(kept, original);
    EXPECT_TRUE(moved.empty());
    // The caller reuses its map: the envelope is not touched.
    moved["DN"] = Value(6);
    kept["DN"] = Value(7);
    EXPECT_EQ(taken->getPayload(), original);
    EXPECT_EQ(copied->getPayload(), original);
    EXPECT_EQ(taken->serialize(), copied->serialize());
    copied->release();
    taken->release();
}

}  // namespace
