// The offline start popup by touch and keyboard: counts, names, the seats it starts with, and
// the connection it drops before the start-up flow is steady.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupServerFixture.h"
#include "Popups/StartOfflinePopup.h"
#include "Shell/StateMachineController.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/TextField.h"

namespace popup_test {
namespace {

using engine::InputInjector;

// Name of the popup's root node, and the first part of every path handed to the input injector.
constexpr const char* kRoot = "startOfflinePopup";

class OfflineStart : public PopupServerFixture {
protected:
    // The connection test leaves the flow in whatever state its last case set, so the state is put
    // back to 8, the table's "no state yet", before the base fixture takes the rest down.
    void TearDown() override {
        StateMachineController::sharedController()->setCurrentState(8);
        PopupServerFixture::TearDown();
    }
    // Prefers the popup that is on screen. After a start it has left the base layer, and the
    // cached reference then lets a test go on reading its rows and fields.
    StartOfflinePopup* popup() {
        for (engine::Node* child : popups()->getBaseLayer()->getChildren()) {
            if (auto* found = dynamic_cast<StartOfflinePopup*>(child)) return found;
        }
        return cached.get();
    }
    // Gives null when the popup, its root or the row is missing; field() passes that null on.
    engine::Node* row(int seat) {
        engine::Node* root = popup() ? popup()->getChildByName(kRoot) : nullptr;
        return root ? root->getChildByName("player" + std::to_string(seat)) : nullptr;
    }
    engine::ui::TextField* field(int seat) {
        return row(seat) ? dynamic_cast<engine::ui::TextField*>(row(seat)->getChildByName("textfield")) : nullptr;
    }
    // The assertion ends just this helper, not the calling test, so the path is printed to show
    // which tap failed.
    void tap(const std::string& path) {
        ASSERT_EQ(input.tapNode(std::string(kRoot) + "/" + path), InputInjector::TapResult::TAPPED) << path;
    }
    void open() {
        popups()->openStartOfflinePopup();
        wait(0.35f);
        // Cached while the popup is still a child of the base layer, since a start takes it out.
        cached = popup();
    }
    // Replaces a seat's name as a player does.
    void rename(int seat, const std::string& name) {
        // The tap gives the field the keyboard, so the seat must be within the chosen count:
        // fields beyond it are disabled. The old name is then deleted character by character, and
        // detaching commits the new one.
        tap("player" + std::to_string(seat) + "/textfield");
        while (!field(seat)->getString().empty()) keyboard->deleteBackward();
        keyboard->insertText(name);
        keyboard->detach();
    }
    // Starts and returns the seats the board page is asked to open with, as "1:name ...".
    std::string start() {
        // Clears an earlier page request, so what is read below can come from this tap alone.
        SceneController::reset();
        input.tapNode(std::string(kRoot) + "/startOfflineBtn");
        EXPECT_EQ(scenes()->requestedPage(), "boardPage");
        const PageExtra& extra = scenes()->requestedExtra();
        EXPECT_EQ(extra.battleMode, Mode::PASS_AND_PLAY);
        EXPECT_FALSE(scenes()->requestedReapply());
        EXPECT_EQ(extra.variation, Variant::CLASSIC);
        EXPECT_EQ(extra.amount, 0);
        EXPECT_EQ(extra.roomType, Room::NONE);
        // The text starts with the player count, then lists the seats: two untouched seats give "2
        // | 1:Player 1 2:Player 2".
        std::string seats = std::to_string(extra.players) + " |";
        const auto players = extra.extras.find("players");
        if (players == extra.extras.end()) return seats + " none";
        // Seats are added in the order of the map, and the expected texts rely on that being 1, 2,
        // 3, 4.
        for (const auto& [key, value] : players->second.asValueMap()) {
            const engine::ValueMap& seat = value.asValueMap();
            EXPECT_EQ(seat.at("PT").asInt(), 0);
            EXPECT_EQ(seat.at("LV").asInt(), 1);
            seats += " " + key + ":" + seat.at("NM").asString();
        }
        return seats;
    }

    // Owns a reference, so the popup outlives its removal from the base layer.
    engine::RefPtr<StartOfflinePopup> cached;
};

TEST_F(OfflineStart, UntouchedSeatsAreNamedByNumberAndTheStartClosesAtOnce) {
    open();
    EXPECT_EQ(start(), "2 | 1:Player 1 2:Player 2");
    // No slide-out: gone from the screen in the same step.
    EXPECT_FALSE(popups()->isPopupOpen());
    EXPECT_FALSE(cached->isVisible());
    EXPECT_EQ(cached->getParent(), nullptr);
}

TEST_F(OfflineStart, AnEmptiedNameComesBackAsItsSeatWhenTheKeyboardCloses) {
    open();
    // Seat 3 can be typed into only after three players are chosen.
    tap("playerCountSelection/check3");
    tap("player3/textfield");
    wait(0.25f);
    EXPECT_FLOAT_EQ(cached->getPositionY(), StartOfflinePopup::kRaise);
    while (!field(3)->getString().empty()) keyboard->deleteBackward();
    // The empty name stands as long as the keyboard is open; the seat's default is put back when
    // it closes.
    EXPECT_EQ(cached->getName(3), "");
    keyboard->detach();
    wait(0.25f);
    EXPECT_FLOAT_EQ(cached->getPositionY(), 0.f);
    EXPECT_EQ(field(3)->getString(), "Player 3");
    EXPECT_EQ(cached->getName(3), "Player 3");
    rename(1, " Ann ");  // taken as typed
    // Seat 1 keeps both of its spaces, so two spaces stand before "2:": one from the name and one
    // from the separator.
    EXPECT_EQ(start(), "3 | 1: Ann  2:Player 2 3:Player 3");
}

// Start tapped while a field still holds the keyboard: its text is committed first, so an
// emptied name is its seat's again, and a typed one counts as typed.
TEST_F(OfflineStart, StartWithTheKeyboardStillOpenCommitsTheFieldFirst) {
    open();
    tap("player2/textfield");
    while (!field(2)->getString().empty()) keyboard->deleteBackward();
    // Makes sure the keyboard is really still attached, otherwise the start would have nothing to
    // commit.
    ASSERT_TRUE(field(2)->isAttachedWithIME());
    EXPECT_EQ(start(), "2 | 1:Player 1 2:Player 2");
    EXPECT_FALSE(field(2)->isAttachedWithIME());
    EXPECT_EQ(field(2)->getString(), "Player 2");

    open();
    tap("player1/textfield");
    // The field is not cleared first, so the letter is added to the name it holds: "Player 1"
    // becomes "Player 1x".
    keyboard->insertText("x");
    EXPECT_EQ(start(), "2 | 1:Player 1x 2:Player 2");
}

TEST_F(OfflineStart, TheStartCountsItsPlayers) {
    for (const int players : {2, 4}) {
        open();
        tap("playerCountSelection/check" + std::to_string(players));
        // Reading the counts also empties them, so the next read holds just what the start adds.
        counted();
        start();
        EXPECT_TRUE(countedLine(counted(), "game," + std::to_string(players) + ",offlineStart,,,,")) << players;
    }
}

TEST_F(OfflineStart, RowsBeyondTheCountAreDimmedAndLeftOutAndNamesSurviveReopening) {
    open();
    tap("playerCountSelection/check4");
    rename(2, "Bob");
    rename(4, "Dee");
    // Going back from four to two puts seats 3 and 4 out of the game after seat 4 has been named.
    tap("playerCountSelection/check2");
    for (int seat = 1; seat <= 4; ++seat) {
        SCOPED_TRACE(seat);
        const bool seated = seat <= 2;
        EXPECT_EQ(row(seat)->getOpacity(), seated ? 255 : StartOfflinePopup::kDimmedOpacity);
        // The field is checked by its displayed opacity because the dimming is set on the row and
        // has to reach the field inside it.
        EXPECT_EQ(field(seat)->getDisplayedOpacity(), seated ? 255 : StartOfflinePopup::kDimmedOpacity);
        EXPECT_EQ(field(seat)->isEnabled(), seated);
    }
    auto* check2 = dynamic_cast<engine::ui::CheckBox*>(
        popup()->getChildByName(kRoot)->getChildByName("playerCountSelection")->getChildByName("check2"));
    EXPECT_TRUE(check2->isSelected());
    // The box of the current count is ticked and disabled, so it cannot be unticked by a second
    // tap.
    EXPECT_FALSE(check2->isEnabled());
    // "Dee" is left out here, yet is still stored: the four-player start below brings it back.
    EXPECT_EQ(start(), "2 | 1:Player 1 2:Bob");

    // Reopened after a four-player start: two ticked, every name as typed.
    open();
    tap("playerCountSelection/check4");
    EXPECT_EQ(start(), "4 | 1:Player 1 2:Bob 3:Player 3 4:Dee");
    open();
    // The box found before the reopening is still the right one, because the same popup is shown
    // again. The count falls back to two while the names stay.
    EXPECT_TRUE(check2->isSelected());
    EXPECT_EQ(field(2)->getString(), "Bob");
    EXPECT_EQ(field(4)->getString(), "Dee");
    EXPECT_FALSE(field(4)->isEnabled());
    EXPECT_EQ(start(), "2 | 1:Player 1 2:Bob");
}

TEST_F(OfflineStart, TheServerConnectionIsResetOnlyBeforeTheSteadyState) {
    struct Case {
        const char* name;
        int state;
        bool kept;
    };
    const std::vector<Case> cases = {{"lobby (steady)", 5, true}, {"login screen", 2, false}, {"no state yet", 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fetching the controller makes sure there is a connection to keep or to drop, and
        // remembers which one it was.
        NetworkController* before = NetworkController::sharedController();
        StateMachineController::sharedController()->setCurrentState(c.state);
        open();
        start();
        // Existence is asked before the controller is fetched again, since fetching could itself
        // create a new one and hide the reset.
        EXPECT_EQ(Singleton<NetworkController>::exists(), c.kept);
        if (c.kept) {
            EXPECT_EQ(NetworkController::sharedController(), before);
        }
        // Each case starts with a fresh connection, also after one that kept its own.
        NetworkController::reset();
    }
}

}  // namespace
}  // namespace popup_test
