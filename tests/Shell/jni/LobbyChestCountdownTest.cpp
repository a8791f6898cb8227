// The lobby's chest countdown from a user record whose chest time is beyond any count.
#include <gtest/gtest.h>

#include <climits>

#include "Core/Globals.h"
#include "Core/JsonController.h"
#include "LobbyFixture.h"
#include "Profile/User.h"

namespace {

using lobby_test::Lobby;

TEST_F(Lobby, AChestTimeBeyondAnyCountShowsTheLargestCountdown) {
    user()->deserialize(JsonController::getValueMapFromJson(R"({"chest": {"next": 1e300}})"));
    enter();
    wait(0.2f);
    EXPECT_TRUE(node("tabNodes/tabButton4/view2")->isVisible());
    EXPECT_FALSE(node("tabNodes/tabButton4/view1")->isVisible());
    EXPECT_EQ(text(node("tabNodes/tabButton4/view2/timeleft")), Globals::formatTimeEasy(INT_MAX));
}

}  // namespace
