#include <string>
#include <vector>

#include "HostProgramFixture.h"

namespace {

// The desktop host program from launch, against its scripted game server, twice on one folder.
class GameFromLaunch : public host_test::HostProgramFixture {
protected:
    GameFromLaunch() : HostProgramFixture("ludo-host-run") {}
    // A short run played by the autoplay.
    std::string run(const std::string& options, int* status) {
        return HostProgramFixture::run("--autoplay --seconds 5 " + options, status);
    }
};

TEST_F(GameFromLaunch, AGuestReachesTheLobbyThenAnOfflineRunShowsTheLoginPanel) {
    int status = -1;
    const std::string first = run("", &status);
    EXPECT_EQ(status, 0) << first;
    expectInOrder(first, {
                             "scene: entered \"SplashScene\"",
                             "scene: entered \"LoadingScene\"",
                             "autoplay: tapped \"play as guest\"",
                             "server: received \"jo\"",
                             "server: sent \"JO\"",
                             "server: received \"us\"/\"ug\"",
                             "server: sent \"us\"/\"UR\"",
                             "scene: entered \"MainScene\"",
                             "page: shown \"lobbyPage\"",
                         });

    // The player id is stored now: offline, the panel shows with the offline button.
    const std::string second = run("--offline", &status);
    EXPECT_EQ(status, 0) << second;
    expectInOrder(second, {
                              "the device is offline",
                              "scene: entered \"LoadingScene\"",
                              "host-app: network notice shown",
                              "autoplay: tapped \"play as guest\"",
                              "autoplay: tapped \"offline\"",
                              "popup: 1 level(s) open",  // the offline start popup
                          });
    EXPECT_EQ(second.find("server: received"), std::string::npos);  // guest play went nowhere
    EXPECT_EQ(second.find("page: shown"), std::string::npos);
}

}  // namespace
