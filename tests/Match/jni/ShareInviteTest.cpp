// The invitation to a private table against the recording host classes in the embedded JVM: the
// shipped texts reach the host with the table code and the share channel in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/StatsController.h"
#include "engine/platform/FileUtils.h"
#include "support/jvm/HostJvm.h"

namespace {

// Keeps each test apart from its neighbours: the controllers behind the invitation are
// process-wide singletons and the search paths are global, so both are set up fresh before a test
// and put back after it.
class ShareInvite : public test_support::HostJvmTest {
protected:
    void SetUp() override {
        HostJvmTest::SetUp();
        savedSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        // The old paths have to be saved before this call replaces them. It also comes ahead of
        // the resets, so that controllers built afterwards look up their files under "config".
        engine::FileUtils::getInstance()->setSearchPaths({"config"});
        ConfigController::reset();
        BoardController::reset();
    }
    void TearDown() override {
        BoardController::reset();
        StatsController::reset();
        AnalyticsController::reset();
        ConfigController::reset();
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        HostJvmTest::TearDown();
    }
    // The share calls among the host calls since the last look.
    static std::string shares() {
        // Reading goes through hostCalls(), so each call also uses up the log and a second call
        // sees only newer entries. A last line without '\n' still counts: for "ab", end becomes 2
        // and start 3, which ends the loop.
        std::string all = hostCalls(), out;
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            const std::string line = all.substr(start, end - start);
            if (line.find("InviteInterface.") != std::string::npos) out += line + "\n";
            start = end + 1;
        }
        return out;
    }
    // The order matters: setGameId() works on the active game, which initNewGame() has to create
    // first. The code given here is the one the invitation text and the link must both carry.
    static void openTable(Variation variation, const std::string& code) {
        PageExtra extra;
        extra.battleMode = Mode::PRIVATE_TABLE;
        extra.players = 2;
        extra.variation = variation;
        BoardController::sharedController()->initNewGame(extra, false);
        BoardController::sharedController()->getActiveGame()->setGameId(code);
    }

    std::vector<std::string> savedSearchPaths;
};

}  // namespace

TEST_F(ShareInvite, TheTableCodeAndTheChannelReplaceTheirTokens) {
    const std::string link = "https://play.google.com/store/apps/details?id=org.hostshell.app&referrer=";
    struct Case {
        Variation variation;
        const char* source;
        std::string expected;
    };
    const Case cases[] = {
        {Variant::FAST, "whatsapp",
         "org/hostshell/app/InviteInterface.shareWhatsApp(Let's play Fast Ludo! Join my table in Ludo Marsh with "
         "the code AB12. Sent via whatsapp.|" + link + "AB12)\n"},
        {Variant::CLASSIC, "others",
         "org/hostshell/app/InviteInterface.shareViaOthers(Let's play Ludo! Join my table in Ludo Marsh with the "
         "code CD34. Sent via others.|" + link + "CD34)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        openTable(c.variation, c.variation == Variant::FAST ? "AB12" : "CD34");
        // Throws away whatever share calls opening the table may have logged, so the comparison
        // below sees only those of shareInvite().
        shares();
        BoardController::sharedController()->shareInvite(c.source);
        EXPECT_EQ(shares(), c.expected);
    }
    // Without a match there is nothing to share.
    BoardController::reset();
    BoardController::sharedController()->shareInvite("whatsapp");
    EXPECT_EQ(shares(), "");
}
