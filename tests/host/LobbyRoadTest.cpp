#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "HostProgramFixture.h"

namespace {

// The desktop host program as the README runs it: from launch through the lobby, a fast-Ludo
// match against bots and back, then a Snakes-and-Ladders match and back, against its scripted
// game server.
class LobbyRoad : public host_test::HostProgramFixture {
protected:
    LobbyRoad() : HostProgramFixture("ludo-host-road") {}

    // From the lobby: fast Ludo and back, Snakes-and-Ladders and back, where the run ends.
    static void expectTheRoadFromTheLobby(const std::string& log) {
        expectInOrder(log, {
                               "page: shown \"lobbyPage\"",
                               "coins: 2500",
                               "autoplay: tapped \"fastLudoBtn\"",
                               "popup: 1 level(s) open",
                               "autoplay: tapped \"room1\"",
                               "page: shown \"boardPage\"",
                               "popup: 0 level(s) open",
                               "coins: 2400",
                               "roll: ",
                               "move: ",
                               "popup: 1 level(s) open",
                               "result: rank 1: ",
                               "result: rank 2: ",
                               "autoplay: tapped \"homeBtn\"",
                               "page: shown \"lobbyPage\"",
                               "autoplay: back in the lobby",
                               "autoplay: tapped \"saanpSeedhiBtn\"",
                               "popup: 1 level(s) open",
                               "autoplay: tapped \"room1\"",
                               "page: shown \"saanpSeedhiPage\"",
                               "popup: 0 level(s) open",
                               "coins: ",
                               "roll: ",
                               "walk: ",
                               "to box 100",
                               "popup: 1 level(s) open",
                               "result: rank 1: ",
                               "result: rank 2: ",
                               "autoplay: tapped \"homeBtn\"",
                               "page: shown \"lobbyPage\"",
                               "autoplay: back in the lobby",
                               "the director ended the run",
                           });
    }
};

// The Snakes-and-Ladders leg of the log told again by the rules: every walk goes the roll on
// from where the token stood (from off the board a 1 enters on box 1 and a 6 walks to 6, also
// after a cancelled third six sent it home unlogged), every climb and slide joins a ladder's foot
// and top or a snake's head and tail, and the first token on 100 is ranked first.
void replaySnakesAndLadders(const std::string& leg) {
    const std::map<int, int> ladders{{2, 23}, {7, 29}, {21, 42}, {25, 44}, {28, 77},
                                     {47, 69}, {51, 90}, {74, 96}, {80, 83}};
    const std::map<int, int> snakes{{46, 5}, {48, 9}, {67, 3}, {76, 58}, {89, 50}, {93, 37}, {98, 13}};
    const std::regex roll(R"(roll: (\w+) rolls (\d))");
    const std::regex walk(R"(walk: (\w+) to box (\d+))");
    const std::regex back(R"(walk: (\w+) back to box (\d+))");
    const std::regex climb(R"(climb: (\w+) up the ladder from box (\d+) to (\d+))");
    const std::regex slide(R"(slide: (\w+) down the snake from box (\d+) to (\d+))");
    const std::regex first(R"(result: rank 1: (\w+) )");
    std::map<std::string, int> box;
    std::map<std::string, int> rolled;
    std::string winner;
    int walks = 0;
    std::istringstream lines(leg);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, roll)) {
            rolled[m[1]] = std::stoi(m[2]);
        } else if (std::regex_search(line, m, back)) {
            box[m[1]] = std::stoi(m[2]);
        } else if (std::regex_search(line, m, walk)) {
            const int to = std::stoi(m[2]);
            const int n = rolled[m[1]];
            const int entry = n == 6 ? 6 : n == 1 ? 1 : -1;
            EXPECT_TRUE(to == box[m[1]] + n || to == entry) << line << " from box " << box[m[1]];
            EXPECT_LE(to, 100) << line;
            box[m[1]] = to;
            ++walks;
            if (to == 100 && winner.empty()) winner = m[1];
        } else if (std::regex_search(line, m, climb) || std::regex_search(line, m, slide)) {
            const int from = std::stoi(m[2]);
            const int to = std::stoi(m[3]);
            EXPECT_EQ(from, box[m[1]]) << line;
            const auto& table = line.find("climb:") != std::string::npos ? ladders : snakes;
            auto end = table.find(from);
            EXPECT_TRUE(end != table.end() && end->second == to) << line;
            box[m[1]] = to;
        } else if (std::regex_search(line, m, first)) {
            EXPECT_EQ(m[1], winner) << line;
        }
    }
    EXPECT_GT(walks, 0);
    EXPECT_FALSE(winner.empty());
    // Only red and blue play this game.
    for (const auto& [color, at] : box) EXPECT_TRUE(color == "red" || color == "blue") << color;
}

// The README's run, then the same run on the same folder: the returning guest answers the
// Facebook offer as a guest and plays the same road.
TEST_F(LobbyRoad, TheAutoplayGoesFromLaunchThroughAFastMatchAndASnakesAndLaddersMatchBackToTheLobby) {
    int status = -1;
    const std::string log = run("--autoplay --seconds 3600", &status);
    EXPECT_EQ(status, 0) << log;
    expectInOrder(log, {
                           "scene: entered \"SplashScene\"",
                           "autoplay: tapped \"play as guest\"",
                           "server: sent \"us\"/\"UR\"",
                       });
    expectTheRoadFromTheLobby(log);
    EXPECT_EQ(log.find("dialog \""), std::string::npos) << log;

    // Against bots nothing asks the server for a room.
    EXPECT_EQ(log.find("\"ga\"/\"RJ\""), std::string::npos) << log;
    // Each result stays on screen two seconds before "homeBtn" is tapped.
    const std::regex shownThenLeft(R"(\[ *([0-9.]+)\] result: rank 1[^]*?\[ *([0-9.]+)\] autoplay: tapped "homeBtn")");
    int results = 0;
    for (std::sregex_iterator it(log.begin(), log.end(), shownThenLeft), end; it != end; ++it, ++results) {
        EXPECT_GE(std::stod((*it)[2]) - std::stod((*it)[1]), 2.0 - 1e-6) << (*it)[0];
    }
    EXPECT_EQ(results, 2);

    const std::size_t legStart = log.find("autoplay: tapped \"saanpSeedhiBtn\"");
    ASSERT_NE(legStart, std::string::npos);
    const std::string leg = log.substr(legStart);
    replaySnakesAndLadders(leg);
    // The fee of room 1 (100) is charged once, at the first turn; the winner's prize is twice it.
    const std::regex coins(R"(coins: (\d+))");
    std::vector<long> balances;
    for (std::sregex_iterator it(leg.begin(), leg.end(), coins), end; it != end; ++it) {
        balances.push_back(std::stol((*it)[1]));
    }
    const std::size_t ludoCoins = log.rfind("coins: ", legStart);
    ASSERT_NE(ludoCoins, std::string::npos);
    const long before = std::stol(log.substr(ludoCoins + 7));
    ASSERT_FALSE(balances.empty()) << leg;
    EXPECT_EQ(balances[0], before - 100);
    // The user is "Guest"; the bot's name goes on with digits.
    const bool userWon = leg.find("rank 1: red \"Guest\"") != std::string::npos ||
                         leg.find("rank 1: blue \"Guest\"") != std::string::npos;
    EXPECT_EQ(balances.back(), userWon ? before + 100 : before - 100) << leg;
    EXPECT_LE(balances.size(), 2u) << leg;

    const std::string returning = run("--autoplay --seconds 3600", &status);
    EXPECT_EQ(status, 0) << returning;
    expectInOrder(returning, {
                                 "scene: entered \"SplashScene\"",
                                 "host-app: dialog \"fbAlert\" shown: \"Login with Facebook\"",
                                 "buttons 1 \"LOGIN USING FACEBOOK\", 2 \"CONTINUE AS GUEST\"",
                                 "autoplay: tapped \"play as guest\"",
                                 "host-app: dialog \"fbAlert\" answered: 2 \"CONTINUE AS GUEST\"",
                                 "autoplay: answered \"fbAlert\" with \"CONTINUE AS GUEST\"",
                                 "server: sent \"us\"/\"UR\"",
                             });
    expectTheRoadFromTheLobby(returning);
    EXPECT_EQ(returning.find("tapped \"offline\""), std::string::npos) << returning;
    const std::size_t returningLeg = returning.find("autoplay: tapped \"saanpSeedhiBtn\"");
    ASSERT_NE(returningLeg, std::string::npos);
    replaySnakesAndLadders(returning.substr(returningLeg));
}

// Taps at design-space points on a 360 x 640 phone (300 x 533 design): the guest button, then
// lobby buttons and the start button of the centred pass-and-play popup.
TEST_F(LobbyRoad, ScriptedTapsReachAPassAndPlayMatchAndAClassicRoomWhoseJoinReachesTheServer) {
    int status = -1;
    const std::string passAndPlay = run(
        "--seconds 5 --event \"at 1 tap 150 182\" --event \"at 2 tap 150 160\" --event \"at 3 tap 150 142\"", &status);
    EXPECT_EQ(status, 0) << passAndPlay;
    expectInOrder(passAndPlay, {"page: shown \"lobbyPage\"", "tap: 150 160", "popup: 1 level(s) open", "tap: 150 142",
                                "page: shown \"boardPage\"", "popup: 0 level(s) open"});
    EXPECT_EQ(passAndPlay.find("\"ga\"/\"RJ\""), std::string::npos) << passAndPlay;

    // A new folder: the first 2-player match goes straight to room 1.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    const std::string classic = run("--seconds 4 --event \"at 1 tap 150 182\" --event \"at 2 tap 80 320\"", &status);
    EXPECT_EQ(status, 0) << classic;
    expectInOrder(classic, {"page: shown \"lobbyPage\"", "tap: 80 320", "server: received \"ga\"/\"RJ\"",
                            "page: shown \"boardPage\""});
}

}  // namespace
