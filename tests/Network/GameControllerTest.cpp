/*
 * Checks the envelopes that GameController puts on the wire: amount changes on the user route,
 * typed packets and raw maps on the game route. Each check takes a transport from connected(),
 * sends one message and decodes the single recorded envelope. The raw text is searched too, for
 * what decoding would hide, such as an absent member or the exact digits of a number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Network/GameController.h"
#include "Network/IPacket.h"
#include "Network/RoomFind.h"
#include "SendFixture.h"

using namespace engine;

using test_support::RecordingProtocol;

namespace {

class GameControllerTest : public test_support::RecordingSendFixture {};

TEST_F(GameControllerTest, DeltaGoesOutOnTheUserRouteWithAll64Bits) {
    const struct {
        // The amounts go past 32 bits and up to both ends of the 64-bit range. A detour through
        // double would show: the largest value would round to 9223372036854775808.
        const char* name;
        std::int64_t amount;
        const char* number;  // as it stands in the payload text
    } cases[] = {
        {"xp", 25, "25"},
        {"coins", -500, "-500"},
        {"coins", std::int64_t{1} << 40, "1099511627776"},
        {"potions", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {"coins", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        RecordingProtocol* transport = connected();
        ASSERT_NE(transport, nullptr);
        GameController::sharedController()->sendDelta(c.name, c.amount);
        IPacket* envelope = onlyEnvelope(transport);
        ASSERT_NE(envelope, nullptr);
        EXPECT_EQ(envelope->getRouterType(), "us");
        EXPECT_EQ(envelope->getPayloadType(), "CD");
        EXPECT_EQ(transport->sent()[0].find("SQ"), std::string::npos);
        ASSERT_EQ(envelope->getPayload().size(), 1u);
        EXPECT_EQ(envelope->getPayload(c.name).asLong(), c.amount);
        // The payload is a JSON string inside the envelope, so its quotes and line breaks appear
        // escaped. For xp the search is for \"xp\": 25\n} with the backslashes literally in the
        // text; the closing part keeps 25 from matching 250.
        EXPECT_NE(transport->sent()[0].find(std::string("\\\"") + c.name + "\\\": " + c.number + "\\n}"),
                  std::string::npos)
            << transport->sent()[0];
    }
}

TEST_F(GameControllerTest, TypedAndRawMessagesGoOutOnTheGameRoute) {
    RecordingProtocol* transport = connected();
    ASSERT_NE(transport, nullptr);
    RoomFind* find = RoomFind::createPacket(ValueMap());
    find->setFriendCode("AB12");
    GameController::sharedController()->sendPacket(find);
    EXPECT_EQ(find->getReferenceCount(), 1u);  // neither kept nor released
    IPacket* envelope = onlyEnvelope(transport);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->getRouterType(), "ga");
    EXPECT_EQ(envelope->getPayloadType(), "RF");
    // A message without a sequence number reads back as 0.
    EXPECT_EQ(envelope->getSeqId(), 0);
    EXPECT_EQ(envelope->getPayload(), (ValueMap{{"fc", Value("AB12")}}));

    // A new connection starts an empty record, so onlyEnvelope() again finds one message, and the
    // count at the end covers just the raw message and the null packet.
    transport = connected();
    const ValueMap raw{{"PI", Value(ValueMap{{"PT", Value(3)}, {"NM", Value("Neo")}})}, {"RI", Value("4821")}};
    GameController::sharedController()->sendMessage("RJ", raw);
    envelope = onlyEnvelope(transport);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->getRouterType(), "ga");
    EXPECT_EQ(envelope->getPayloadType(), "RJ");
    EXPECT_EQ(envelope->getPayload(), raw);
    EXPECT_EQ(transport->sent()[0].find("SQ"), std::string::npos);

    // No packet, nothing sent.
    GameController::sharedController()->sendPacket(nullptr);
    EXPECT_EQ(transport->sent().size(), 1u);
}

}  // namespace
