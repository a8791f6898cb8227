#include <string>
#include <vector>

#include "HostProgramFixture.h"

namespace {

// The desktop host program from launch, against its scripted game server, on one folder: a first
// visit, then a returning guest: by script, by the autoplay across a soft restart, offline.
class GameFromLaunch : public host_test::HostProgramFixture {
protected:
    GameFromLaunch() : HostProgramFixture("ludo-host-run") {}
    // A run played by the autoplay, 5 s unless the options say otherwise.
    std::string run(const std::string& options, int* status) {
        return HostProgramFixture::run("--autoplay --seconds 5 " + options, status);
    }
};

TEST_F(GameFromLaunch, AGuestReachesTheLobbyThenComesBackAsAReturningGuest) {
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

    EXPECT_EQ(first.find("dialog \""), std::string::npos) << "a first visit has no Facebook offer";

    // A returning guest: "play as guest" (a design point on a 360 x 640 phone) opens the offer,
    // which stays open until a button is pressed. The Facebook login is refused; the second
    // offer is answered as a guest, by the button's text.
    const std::string returning = HostProgramFixture::run(
        "--seconds 5 --event \"at 1 tap 150 182\" --event \"at 1.5 dialog fbAlert Maybe later\" "
        "--event \"at 2 dialog fbAlert 1\" --event \"at 2.5 dialog fbAlert 1\" --event \"at 3 tap 150 182\" "
        "--event \"at 3.5 dialog fbAlert \\\"CONTINUE AS GUEST\\\"\"",
        &status);
    EXPECT_EQ(status, 0) << returning;
    expectInOrder(returning, {
                                 "tap: 150 182",
                                 "host-app: dialog \"fbAlert\" shown: \"Login with Facebook\", \"- Get 10 Gems FREE!\\x0a"
                                 "- Use Same Account across devices\\x0a- Use your profile pic in game\"; buttons 1 "
                                 "\"LOGIN USING FACEBOOK\", 2 \"CONTINUE AS GUEST\"",
                                 "dialog: fbAlert Maybe later: no button \"Maybe later\"; buttons 1 \"LOGIN USING "
                                 "FACEBOOK\", 2 \"CONTINUE AS GUEST\"",
                                 "host-app: dialog \"fbAlert\" answered: 1 \"LOGIN USING FACEBOOK\"",
                                 "dialog: fbAlert 1",
                                 "host-app: social login refused",
                                 "dialog: fbAlert 1: no open dialog \"fbAlert\"",
                                 "tap: 150 182",
                                 "host-app: dialog \"fbAlert\" shown: ",
                                 "host-app: dialog \"fbAlert\" answered: 2 \"CONTINUE AS GUEST\"",
                                 "dialog: fbAlert CONTINUE AS GUEST",
                                 "server: received \"jo\"",
                                 "page: shown \"lobbyPage\"",
                             });

    // Back after 100 s away in the middle of a match, the game restarts: the autoplay logs in
    // again and starts the match again from the lobby.
    const std::string restarted =
        run("--seconds 125 --event \"at 20 background\" --event \"at 120 foreground\"", &status);
    EXPECT_EQ(status, 0) << restarted;
    expectInOrder(restarted, {
                                 "page: shown \"boardPage\"",
                                 "foreground: the application comes back",
                                 "scene: entered \"SplashScene\"",
                                 "autoplay: answered \"fbAlert\" with \"CONTINUE AS GUEST\"",
                                 "page: shown \"lobbyPage\"",
                                 "autoplay: tapped \"fastLudoBtn\"",
                                 "page: shown \"boardPage\"",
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
