#include <gtest/gtest.h>

#include "Dormant/FriendMatchPopup.h"
#include "Network/SendFixture.h"
#include "engine/base/Ref.h"

namespace {

using FriendMatch = test_support::RecordingSendFixture;

TEST_F(FriendMatch, CheckingAConnectionLooksTheRoomUpOnlyWhenAskedTo) {
    engine::RefPtr<FriendMatchPopup> popup(FriendMatchPopup::create());
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->stubborn);
    test_support::RecordingProtocol* transport = connected();
    ASSERT_NE(transport, nullptr);

    popup->openEnterCode();
    EXPECT_EQ(popup->getView(), FriendMatchPopup::VIEW_ENTER_CODE);
    popup->openCheckingFriendConnection("4821", false, "Share your code 4821");
    EXPECT_EQ(popup->getView(), FriendMatchPopup::VIEW_CHECKING);
    EXPECT_EQ(popup->getCode(), "4821");
    EXPECT_EQ(popup->getText(), "Share your code 4821");
    EXPECT_TRUE(transport->sent().empty());

    popup->openCheckingFriendConnection("AB12", true, "Finding table...");
    IPacket* envelope = onlyEnvelope(transport);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->getRouterType(), "ga");
    EXPECT_EQ(envelope->getPayloadType(), "RF");
    EXPECT_EQ(envelope->getPayload(), (engine::ValueMap{{"fc", engine::Value("AB12")}}));

    popup->initialize();
    EXPECT_EQ(popup->getView(), FriendMatchPopup::VIEW_START);
    EXPECT_EQ(popup->getCode(), "");
}

}  // namespace
