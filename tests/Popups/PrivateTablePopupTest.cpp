// The private table popup by touch and keyboard, its requests and the server's answers through
// the real connection controller and the scripted game server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupServerFixture.h"
#include "Popups/PrivateTablePopup.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace popup_test {
namespace {

using engine::InputInjector;

// Name of the node directly under the popup that holds the whole layout. node() starts its walk
// there and tap() puts it in front of each path, so the paths in the tests leave it out.
constexpr const char* kRoot = "createPrivatePopup";

// Fixture for one popup object that is reused from opening to opening. The usual path is
// joinWith(), which opens, types and taps until the scripted server has the request, and then
// answer(), which sends the reply and runs frames until somebody has taken it. Pending flags, the
// requested page and the list from boardGot() carry over between steps of a test, so the order of
// steps matters and tests reset what they compare exactly.
class PrivateTable : public PopupServerFixture {
protected:
    // Searches the layer at each call instead of keeping a pointer, so it gives null until the
    // first opening. A closed popup is still found, which lets tests read its pending flags after
    // it has closed.
    PrivateTablePopup* popup() {
        for (engine::Node* child : popups()->getBaseLayer()->getChildren()) {
            if (auto* found = dynamic_cast<PrivateTablePopup*>(child)) return found;
        }
        return nullptr;
    }
    // Walks down one child name per slash. "enterCode/error" first takes "enterCode", moves start
    // to 10, then takes "error" and stops because no slash is left. A missing level makes the
    // pointer null, which ends the loop and is returned.
    engine::Node* node(const std::string& path) {
        engine::Node* at = popup() ? popup()->getChildByName(kRoot) : nullptr;
        std::size_t start = 0;
        while (at && start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            at = at->getChildByName(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return at;
    }
    // Null means either that the path leads nowhere or that the node has another type. Most
    // callers use the result directly, so the popup must have been opened first.
    template <typename T>
    T* nodeAs(const std::string& path) {
        return dynamic_cast<T*>(node(path));
    }
    // Both levels have the same name: the outer node is the join view, the inner one the text
    // field in it.
    engine::ui::TextField* field() { return nodeAs<engine::ui::TextField>("enterCode/enterCode"); }
    engine::ui::Text* error() { return nodeAs<engine::ui::Text>("enterCode/error"); }
    engine::ui::Widget* joinButton() { return nodeAs<engine::ui::Widget>("enterCode/joinPrivateBtn"); }

    // TAPPED only says that the touch was delivered: a disabled button gives it too, as the
    // waiting join button shows. A failed ASSERT here leaves this helper, not the test that called
    // it.
    void tap(const std::string& path) {
        ASSERT_EQ(input.tapNode(std::string(kRoot) + "/" + path), InputInjector::TapResult::TAPPED) << path;
    }
    // Types into the code field as a player does: tap it, type, close the keyboard.
    void typeCode(const std::string& text) {
        tap("enterCode/enterCode");
        keyboard->insertText(text);
        // The popup stays raised while the keyboard is attached, so it is detached before anything
        // else is tapped.
        keyboard->detach();
    }
    // A join the server has received, with the popup waiting for the answer.
    void joinWith(const std::string& code) {
        popups()->openPrivateTablePopup("join");
        wait(0.35f);
        typeCode(code);
        // The server keeps its record for the whole test, so the wait is for one more than before.
        // With one earlier join, before is 1 and the second message is the one awaited.
        const std::size_t before = server.count("ga", "RJ");
        tap("enterCode/joinPrivateBtn");
        ASSERT_TRUE(serverGot("ga", "RJ", before + 1));
        ASSERT_TRUE(popup()->isJoinPending());
    }
    // The answer reaches the popup (or the match controller) within frames.
    void answer(const std::string& payloadJson) {
        // Both values must be read before the answer is sent, as they are what the wait compares
        // against.
        const std::size_t seen = boardGot().size();
        const bool joining = popup() && popup()->isJoinPending();
        serverSends("ga", "RJA", payloadJson);
        // A waiting join is done when its flag clears, which on success comes a frame before the
        // match controller gets the message. Without a waiting join the flag is false from the
        // start and would end the wait at once, so then only a longer boardGot() counts.
        ASSERT_TRUE(until([&] { return (joining && !popup()->isJoinPending()) || boardGot().size() > seen; }));
    }
};

// Follows one join from the first letter to the refusal: the text is changed as it is typed, the
// popup moves with the keyboard, and the button stays locked from the tap to the answer.
TEST_F(PrivateTable, TypedCodeTurnsUpperCaseAndTheJoinCarriesItWhileTheButtonSpins) {
    popups()->openPrivateTablePopup("join");
    wait(0.35f);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(nodeAs<engine::ui::Text>("popupHeader")->getString(), "Join Private Table");
    EXPECT_FALSE(node("createLayer")->isVisible());
    EXPECT_TRUE(node("enterCode")->isVisible());

    tap("enterCode/enterCode");
    keyboard->insertText("ab3x");
    // Checked without running a frame: the change to upper case happens during the insertion
    // itself.
    EXPECT_EQ(field()->getString(), "AB3X");
    wait(0.25f);
    EXPECT_FLOAT_EQ(popup()->getPositionY(), node("swallowButton")->getContentSize().height);  // above the keyboard
    keyboard->insertText("é");
    EXPECT_EQ(field()->getString(), "AB3Xé");  // only ASCII letters change
    // One deletion has to remove the whole accented letter, although it is two bytes in UTF-8. The
    // code sent below is "AB3X" only if no stray byte stays behind.
    keyboard->deleteBackward();
    keyboard->detach();
    wait(0.25f);
    EXPECT_FLOAT_EQ(popup()->getPositionY(), 0.f);

    tap("enterCode/joinPrivateBtn");
    ASSERT_TRUE(serverGot("ga", "RJ"));
    const engine::ValueMap sent = lastPayload("ga", "RJ");
    EXPECT_EQ(sent.at("RI").asString(), "AB3X");
    EXPECT_EQ(sent.at("PI").asValueMap().at("PT").asInt(), 3);
    engine::ui::Widget* button = joinButton();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getColor(), engine::Color3B(166, 166, 166));
    ASSERT_NE(button->getChildByName("spinnerSmall"), nullptr);
    EXPECT_FLOAT_EQ(button->getChildByName("spinnerSmall")->getScale(), 0.6f);
    wait(0.5f);
    EXPECT_NE(button->getChildByName("spinnerSmall")->getRotation(), 0.f);

    // Waiting: further taps send nothing.
    tap("enterCode/joinPrivateBtn");
    answer(R"({"ER": "No such table"})");
    // Counted after the answer has come back, so a second request from the extra tap would have
    // had a full round trip in which to arrive.
    EXPECT_EQ(server.count("ga", "RJ"), 1u);
}

// The empty code is refused by the popup itself, and an invite leaves the sending to the player.
// Both are proved by the list of game messages at the end.
TEST_F(PrivateTable, EmptyCodeAsksForOneAndAnInviteOnlyFillsTheField) {
    popups()->openPrivateTablePopup("join");
    wait(0.35f);
    tap("enterCode/joinPrivateBtn");
    EXPECT_TRUE(error()->isVisible());
    EXPECT_EQ(error()->getString(), "Code cannot be empty");
    // Typing after an error hides it.
    typeCode("k");
    EXPECT_FALSE(error()->isVisible());

    popups()->closePopup(true);
    wait(0.25f);
    // Despite its name this call sends nothing. It opens the join view, replaces the "K" typed
    // before with the invite's code and leaves the join to the button.
    popups()->sendJoinPrivateTable("QX12");
    wait(0.35f);
    EXPECT_TRUE(node("enterCode")->isVisible());
    EXPECT_EQ(field()->getString(), "QX12");
    EXPECT_FALSE(error()->isVisible());
    EXPECT_FALSE(popup()->isJoinPending());

    tap("enterCode/joinPrivateBtn");
    ASSERT_TRUE(serverGot("ga", "RJ"));
    // The first and only game message: nothing went out before the tap.
    std::vector<std::string> game;
    for (const auto& e : server.received()) {
        if (e.route == "ga") game.push_back(e.payloadType + ":" + (e.payload.count("RI") ? e.payload.at("RI").asString() : ""));
    }
    EXPECT_EQ(game, std::vector<std::string>{"RJ:QX12"});
}

// The cases share one popup and run in order, so each also checks that the choices of the one
// before are gone. "reopened" must follow the case with four players and both options: it expects
// 2, 0, 0 right after 4, 1, 1.
TEST_F(PrivateTable, BoxTapsChooseTheTableAndEveryOpeningStartsFromTheDefaults) {
    struct Case {
        const char* name;
        // Bare names starting with "check" are player count boxes; the option boxes carry their
        // own parent, as in "variation/checkfastludo".
        std::vector<std::string> taps;
        int players;
        int startRule;
        int variation;
    };
    const std::vector<Case> cases = {
        {"defaults", {}, 2, 0, 0},
        {"three", {"check3"}, 3, 0, 0},
        {"ticked box again", {"check3", "check3"}, 3, 0, 0},
        {"four and both options", {"check4", "openWithOne/checkRule1", "variation/checkfastludo"}, 4, 1, 1},
        {"reopened", {}, 2, 0, 0},
        {"rule on and off", {"openWithOne/checkRule1", "openWithOne/checkRule1"}, 2, 0, 0},
        {"back to two", {"check4", "check2"}, 2, 0, 0},
    };
    // Grows with each case because the server's record is not emptied between them. Waiting for
    // the third create in the third case makes the last payload that case's own.
    std::size_t creates = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popups()->openPrivateTablePopup(PrivateTablePopup::kCreateMode);
        wait(0.35f);
        EXPECT_EQ(nodeAs<engine::ui::Text>("popupHeader")->getString(), "Create Private Table");
        EXPECT_FALSE(nodeAs<engine::ui::CheckBox>("createLayer/openWithOne/checkRule1")->isSelected());
        EXPECT_FALSE(nodeAs<engine::ui::CheckBox>("createLayer/variation/checkfastludo")->isSelected());
        for (const std::string& box : c.taps) {
            // "check3" becomes "createLayer/playerCount/check3", while "openWithOne/checkRule1"
            // only gets "createLayer/" in front.
            const std::string path = box.rfind("check", 0) == 0 ? "createLayer/playerCount/" + box : "createLayer/" + box;
            tap(path);
        }
        // Radio boxes: the ticked one cannot be tapped off.
        for (int n = 2; n <= 4; ++n) {
            auto* box = nodeAs<engine::ui::CheckBox>("createLayer/playerCount/check" + std::to_string(n));
            // Ticked and enabled are opposites here. In "ticked box again" the second tap lands on
            // a disabled box, so the count stays 3 and does not fall back to 2.
            EXPECT_EQ(box->isSelected(), n == c.players) << n;
            EXPECT_EQ(box->isEnabled(), n != c.players) << n;
        }
        // Discards what was counted so far, so that the line checked next can only come from the
        // create button.
        counted();
        tap("createLayer/createBtn");
        EXPECT_TRUE(countedLine(counted(), "game," + std::to_string(c.players) + ",private_table,create,,,"));
        ASSERT_TRUE(serverGot("ga", "RC", ++creates));
        const engine::ValueMap config = lastPayload("ga", "RC").at("CF").asValueMap();
        EXPECT_EQ(config.at("PP").asInt(), c.players);
        EXPECT_EQ(config.at("ST").asInt(), c.startRule);
        EXPECT_EQ(config.at("GT").asInt(), c.variation);
        // A private table has no stake: zero is sent here, and the page gets an amount of zero to
        // match.
        EXPECT_EQ(config.at("CS").asInt(), 0);
        EXPECT_EQ(lastPayload("ga", "RC").at("PI").asValueMap().at("PT").asInt(), 3);

        // The board page opens at once, before any answer; the popup closes.
        EXPECT_EQ(scenes()->requestedPage(), "boardPage");
        const PageExtra& extra = scenes()->requestedExtra();
        EXPECT_TRUE(scenes()->requestedReapply());
        EXPECT_EQ(extra.battleMode, Mode::PRIVATE_TABLE);
        EXPECT_EQ(extra.players, c.players);
        EXPECT_EQ(extra.variation, c.variation);
        EXPECT_EQ(extra.amount, 0);
        EXPECT_EQ(extra.roomType, Room::NONE);
        EXPECT_EQ(extra.extras.at("text").asString(), "Creating table...");
        EXPECT_EQ(extra.extras.at("type").asString(), "CREATE");
        EXPECT_FALSE(popups()->isPopupOpen());
        // Closing does not drop the request. It stays pending until an answer comes or the popup
        // is opened again.
        EXPECT_TRUE(popup()->isCreatePending());
        wait(0.25f);
    }
}

// The key "ER" alone decides a refusal, even with an empty text, and a number is shown as text.
// Anything else opens the board, and whatever "CF" lacks becomes 0: {"PP": 3} gives 3 players,
// variation 0 and room type 0.
TEST_F(PrivateTable, JoinAnswersShowTheServersErrorOrOpenTheBoardAndHandTheAnswerOnLater) {
    struct Case {
        const char* name;
        const char* payload;
        bool opens;
        // Null for the cases that open the board, so it may be read only in the refusal branch.
        const char* error;
        int players;
        int variation;
        int roomType;
    };
    const std::vector<Case> cases = {
        {"refusal", R"({"ER": "Table is full"})", false, "Table is full", 0, 0, 0},
        {"empty refusal", R"({"ER": ""})", false, "", 0, 0, 0},
        {"numeric refusal", R"({"ER": 4})", false, "4", 0, 0, 0},
        {"joined", R"({"RI": "AB3X", "CF": {"PP": 4, "GT": 1, "RT": 2}})", true, nullptr, 4, 1, 2},
        {"joined, part of CF", R"({"CF": {"PP": 3}})", true, nullptr, 3, 0, 0},
        {"joined without CF", R"({"RI": "AB3X"})", true, nullptr, 0, 0, 0},
        {"CF not a map", R"({"CF": 7})", true, nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The requested page and the board's list outlast a case. Without both resets a refusal
        // after a success would still find "boardPage", and the exact list of one "RJA" would not
        // match.
        SceneController::reset();
        forgetBoard();
        counted();
        joinWith("ab3x");
        // The code is counted in its upper case form, although "ab3x" was typed.
        EXPECT_TRUE(countedLine(counted(), "game,1,private_table_join,AB3X,,,"));
        answer(c.payload);
        EXPECT_TRUE(countedLine(counted(), std::string("game,1,private_table,") + (c.opens ? "success" : "error") + ",,,"));
        EXPECT_FALSE(popup()->isJoinPending());
        engine::ui::Widget* button = joinButton();
        // The button is restored after a success as well, so the next opening does not start with
        // a locked button and a leftover spinner.
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->getColor(), engine::Color3B::WHITE);
        EXPECT_EQ(button->getChildByName("spinnerSmall"), nullptr);
        if (!c.opens) {
            EXPECT_TRUE(error()->isVisible());
            EXPECT_EQ(error()->getString(), c.error);
            EXPECT_TRUE(popups()->isPopupOpen());
            EXPECT_EQ(field()->getString(), "AB3X");  // kept for another try
            EXPECT_EQ(scenes()->requestedPage(), "");
            // A joined table's answer is handed on one frame late, so a frame has to pass before
            // an empty list proves that a refusal is not.
            test_support::driveFrame();
            EXPECT_TRUE(boardGot().empty());
        } else {
            EXPECT_FALSE(popups()->isPopupOpen());
            EXPECT_EQ(scenes()->requestedPage(), "boardPage");
            const PageExtra& extra = scenes()->requestedExtra();
            EXPECT_TRUE(scenes()->requestedReapply());
            EXPECT_EQ(extra.battleMode, Mode::PRIVATE_TABLE);
            EXPECT_EQ(extra.players, c.players);
            EXPECT_EQ(extra.variation, c.variation);
            EXPECT_EQ(extra.roomType, c.roomType);
            EXPECT_EQ(extra.amount, 0);
            EXPECT_EQ(extra.extras.at("text").asString(), "Finding table...");
            EXPECT_EQ(extra.extras.at("type").asString(), "JOIN");
            // After the board page has been set up: on the next pass of the UI thread.
            EXPECT_TRUE(boardGot().empty());
            test_support::driveFrame();
            EXPECT_EQ(boardGot(), std::vector<std::string>{"RJA"});
        }
        // Needed after a refusal, which leaves the popup open. After a success nothing is open any
        // more.
        popups()->closePopup(true);
        wait(0.25f);
    }
}

// Whether a join is pending decides where an answer goes, not whether the popup is visible. The
// three parts go through a popup never built, one open but idle, and one closed while waiting.
TEST_F(PrivateTable, AnswersNothingWaitsForGoToTheMatchControllerAndAClosedJoinStillOpensTheBoard) {
    // Never built: straight to the match controller.
    answer(R"({"RI": "r1"})");
    EXPECT_EQ(boardGot(), std::vector<std::string>{"RJA"});
    EXPECT_EQ(popup(), nullptr);

    // Built, waiting for nothing: the same.
    popups()->openPrivateTablePopup("join");
    wait(0.35f);
    answer(R"({"RI": "r2"})");
    EXPECT_EQ(boardGot(), (std::vector<std::string>{"RJA", "RJA"}));
    // The open join view alone does not claim the answer: no page is requested because no join was
    // sent.
    EXPECT_EQ(scenes()->requestedPage(), "");

    // Closed while the join waits: its answer still opens the board.
    typeCode("m7");
    tap("enterCode/joinPrivateBtn");
    ASSERT_TRUE(serverGot("ga", "RJ"));
    tap("closePopupBtn");
    wait(0.25f);
    EXPECT_FALSE(popups()->isPopupOpen());
    // The closed popup is still pending, so answer() waits for its flag to clear. The match
    // controller gets the message only in the frame driven below.
    answer(R"({"CF": {"PP": 2}})");
    EXPECT_EQ(scenes()->requestedPage(), "boardPage");
    test_support::driveFrame();
    EXPECT_EQ(boardGot(), (std::vector<std::string>{"RJA", "RJA", "RJA"}));
}

// Both requests are answered by the same message, "RJA", so a stale flag would hand an answer to
// the wrong one. Opening the popup in either mode clears both flags.
TEST_F(PrivateTable, EveryOpeningDropsBothPendingRequests) {
    // A create the server never answers, then a join: the join's answer is the join's.
    popups()->openPrivateTablePopup(PrivateTablePopup::kCreateMode);
    wait(0.35f);
    tap("createLayer/createBtn");
    ASSERT_TRUE(serverGot("ga", "RC"));
    // Forgets the board page requested by the create, so that the page extras checked below come
    // from the join.
    SceneController::reset();
    joinWith("c0de");
    EXPECT_FALSE(popup()->isCreatePending());
    answer(R"({"CF": {"PP": 4}})");
    // The text tells the two starts apart: a create would have left "Creating table..." here.
    EXPECT_EQ(scenes()->requestedExtra().extras.at("text").asString(), "Finding table...");
    EXPECT_EQ(joinButton()->getChildByName("spinnerSmall"), nullptr);
    test_support::driveFrame();
    EXPECT_EQ(boardGot(), std::vector<std::string>{"RJA"});

    // A join the server never answers, then the create view opened and left: a room's later
    // answer is the match controller's, not a joined table.
    popups()->closePopup(true);
    wait(0.25f);
    SceneController::reset();
    joinWith("c0de");
    popups()->closePopup(true);
    wait(0.25f);
    // Closing alone would keep the join pending. It is this opening, in the other mode, that drops
    // it.
    popups()->openPrivateTablePopup(PrivateTablePopup::kCreateMode);
    wait(0.35f);
    EXPECT_FALSE(popup()->isJoinPending());
    popups()->closePopup(true);
    wait(0.25f);
    answer(R"({"RI": "room"})");
    EXPECT_EQ(scenes()->requestedPage(), "");
    EXPECT_EQ(boardGot(), (std::vector<std::string>{"RJA", "RJA"}));

    // A create answered: the match controller gets it at once.
    popups()->openPrivateTablePopup(PrivateTablePopup::kCreateMode);
    wait(0.35f);
    tap("createLayer/createBtn");
    // The second create of this test; the first one was never answered.
    ASSERT_TRUE(serverGot("ga", "RC", 2));
    answer(R"({"RI": "new"})");
    EXPECT_FALSE(popup()->isCreatePending());
    // No frame is driven first: the board page was already requested at the tap, so this answer is
    // not held back as a join's is.
    EXPECT_EQ(boardGot(), (std::vector<std::string>{"RJA", "RJA", "RJA"}));
}

}  // namespace
}  // namespace popup_test
