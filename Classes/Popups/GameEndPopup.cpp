/*
 * Shows the result of a finished match and leads on to the lobby, a game reload or a share. Two
 * initialize() overloads fill the same nodes: one with the user's rank and reward, the other for
 * pass and play, without rewards but with the winner text. Both go through updateReward() and
 * updatePlayerNames(), which look their nodes up from rootNode, so initChildren() has to run
 * first. Going home queues the scene change or reload and then quits the match.
 */
#include "Popups/GameEndPopup.h"

#include <string>

#include "Bridges/InviteInterface.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/PageExtra.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Shell/SceneController.h"
#include "Shell/StateMachineController.h"
#include "engine/2d/Director.h"
#include "engine/2d/RenderTexture.h"
#include "engine/base/UIThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kHomeBtn = "homeBtn";
constexpr const char* kShareBtn = "shareBtn";
constexpr const char* kTitle = "gameOverLarge";
constexpr const char* kSubtitle = "gameOverSmall";
constexpr const char* kLogo = "gameLogo";
constexpr const char* kReward = "yourReward";
constexpr const char* kCoinsAndCrowns = "type1";
constexpr const char* kCrownsOnly = "type2";
constexpr const char* kCoinCount = "coinCount";
constexpr const char* kCrownCount = "crownCount";
constexpr const char* kResults = "resultNode";
constexpr const char* kRowPrefix = "rank";
constexpr int kRows = 4;

// Null for a null parent, a missing child and a child that is not a text, so callers need a single
// check.
engine::ui::Text* textOf(engine::Node* parent, const char* name) {
    return parent ? dynamic_cast<engine::ui::Text*>(parent->getChildByName(name)) : nullptr;
}

void showIf(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Shows the icon and count with the amount, or hides both when the entry is absent.
void fillWin(engine::Node* win, const char* iconName, const char* countName, const engine::ValueMap& player,
             const char* key) {
    engine::Node* icon = win->getChildByName(iconName);
    engine::ui::Text* count = textOf(win, countName);
    // Icon and count go together: when the row lacks either, the other is left untouched.
    if (!icon || !count) return;
    const auto it = player.find(key);
    const bool shown = it != player.end();
    if (shown) count->setString(it->second.asString());
    icon->setVisible(shown);
    count->setVisible(shown);
}

}  // namespace

GameEndPopup::GameEndPopup() {
    stubborn = true;
}

GameEndPopup::~GameEndPopup() = default;

bool GameEndPopup::init() {
    return engine::Layer::init();
}

void GameEndPopup::initChildren() {
    rootNode = loadSceneRoot("gameEnd.csb", TabletPlacement::KEEP);
    if (rootNode && Globals::isTablet()) {
        if (engine::Node* logo = rootNode->getChildByName(kLogo)) logo->setScale(0.5f);
    }
}

void GameEndPopup::setUpButtonsAndInitVar(engine::Node* root) {
    if (!root) return;
    // One handler serves both buttons; onButtonClicked() tells them apart by name.
    auto onClick = [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };
    for (const char* name : {kHomeBtn, kShareBtn}) {
        if (auto* button = dynamic_cast<engine::ui::Widget*>(root->getChildByName(name))) {
            ViewUtils::getInstance()->addButtonListener(button, onClick, this);
        }
    }
    titleText = textOf(root, kTitle);
    subtitleText = textOf(root, kSubtitle);
}

void GameEndPopup::show() {
    slideIn();
}

void GameEndPopup::hide() {
    slideOut();
}

void GameEndPopup::initialize(std::string text, int rank, int coins, int crowns, engine::ValueMapIntKey report) {
    // shareScreenshot() hides this button, so a new result has to bring it back.
    if (rootNode) showIf(rootNode->getChildByName(kShareBtn), true);
    updateReward(coins, crowns);
    // With true, the rows show their winnings and hide the winner text.
    updatePlayerNames(report, true);
    if (subtitleText) {
        subtitleText->setVisible(!text.empty());
        if (!text.empty()) subtitleText->setString(text);
    }
    if (titleText) {
        // Matters for rank 2 alone: with 0 coins and 5 crowns the title is "Rank #2", with 0 and 0
        // it is "Well Tried.". Rank 1 gets its title without a reward too, and rank 3 reads "Well
        // Tried." even with one.
        const bool rewarded = coins > 0 || crowns > 0;
        if (rank == 1) titleText->setString("Rank #1");
        else if (rank == 2 && rewarded) titleText->setString("Rank #2");
        else titleText->setString("Well Tried.");
    }
}

void GameEndPopup::initialize(engine::ValueMapIntKey report) {
    if (rootNode) showIf(rootNode->getChildByName(kShareBtn), true);
    showIf(subtitleText, false);
    // This mode has no reward: two zeros pick no block.
    updateReward(0, 0);
    updatePlayerNames(report, false);
    if (titleText) titleText->setString(kPassAndPlayTitle);
}

void GameEndPopup::updateReward(int coins, int crowns) {
    engine::Node* reward = rootNode ? rootNode->getChildByName(kReward) : nullptr;
    if (!reward) return;
    engine::Node* both = reward->getChildByName(kCoinsAndCrowns);
    engine::Node* crownsOnly = reward->getChildByName(kCrownsOnly);
    // Both are hidden first, so a block from an earlier result does not stay beside the new one.
    showIf(both, false);
    showIf(crownsOnly, false);
    // Coins without crowns show no block.
    engine::Node* block = coins > 0 && crowns > 0 ? both : crowns > 0 ? crownsOnly : nullptr;
    // 50 coins and 3 crowns pick "type1", 0 and 3 pick "type2"; 50 and 0, like 0 and 0, end here.
    if (!block) return;
    block->setVisible(true);
    // Coins above zero at this point mean that the combined block was picked.
    if (coins > 0) {
        if (engine::ui::Text* count = textOf(block, kCoinCount)) count->setString(std::to_string(coins));
    }
    if (engine::ui::Text* count = textOf(block, kCrownCount)) count->setString(std::to_string(crowns));
}

void GameEndPopup::updatePlayerNames(engine::ValueMapIntKey report, bool withUser) {
    engine::Node* results = rootNode ? rootNode->getChildByName(kResults) : nullptr;
    if (!results) return;
    // Exactly the reported ranks show: a row left over from an earlier result never does, and a
    // rank after a gap ({1, 2, 4}) keeps its own row.
    for (int rank = 1; rank <= kRows; ++rank) {
        // Rows are named "rank1" to "rank4", counting from 1 as the report's keys do.
        engine::Node* row = results->getChildByName(kRowPrefix + std::to_string(rank));
        if (!row) continue;
        const auto entry = report.find(rank);
        row->setVisible(entry != report.end());
        if (entry == report.end()) continue;
        // asValueMap() is called just on a map; an entry of another type is treated as an empty
        // player, whose row still shows.
        const bool isMap = entry->second.getType() == engine::Value::Type::MAP;
        updateValueInRankNode(row, isMap ? entry->second.asValueMap() : engine::ValueMap(), withUser);
        // Winner text and winnings exclude each other; withUser decides which of them the row
        // shows.
        showIf(row->getChildByName("winnerText"), !withUser);
    }
}

void GameEndPopup::updateValueInRankNode(engine::Node* row, const engine::ValueMap& player, bool withUser) {
    if (!row) return;
    const auto name = player.find("name");
    if (engine::ui::Text* text = textOf(row, "playerName"); text && name != player.end()) {
        text->setString(name->second.asString());
    }
    const auto color = player.find("color");
    if (engine::Node* swatch = row->getChildByName("color"); swatch && color != player.end()) {
        swatch->setColor(ViewUtils::getFlatColor(color->second.asInt()));
    }
    engine::Node* win = row->getChildByName("win");
    if (!win) return;
    if (!withUser) {
        win->setVisible(false);
        return;
    }
    win->setVisible(true);
    fillWin(win, "crown", kCrownCount, player, "crownWin");
    fillWin(win, "icon", kCoinCount, player, "coinWin");
}

void GameEndPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == kHomeBtn) goHome();
    else if (name == kShareBtn) shareScreenshot();
}

void GameEndPopup::goHome() {
    AnalyticsController::sharedController()->count("gameend", 1, "home", "", "", "", "");
    PopupController::sharedController()->closePopup(true);
    // Fetched before quitGame() below, since afterwards the match may no longer be there to ask.
    ActiveGame* game = BoardController::sharedController()->getActiveGame();
    // Queued: the way out runs after the match has been quit below. A soft restart may destroy
    // this popup, so neither function holds it.
    if (game && game->isOffline()) {
        // An offline match leaves through a reload; an online match, or no match at all, takes the
        // lobby branch.
        engine::runOnUIThread([] { StateMachineController::sharedController()->reloadGame(); });
    } else {
        engine::runOnUIThread(
            [] { SceneController::sharedController()->moveToScene(PageNames::PAGE_LOBBY, PageExtra(), false); });
    }
    BoardController::sharedController()->quitGame();
}

void GameEndPopup::shareScreenshot() {
    AnalyticsController::sharedController()->count("gameend", 1, "share", "", "", "", "");
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The parent is drawn rather than this layer, so that the popup's siblings come into the
    // picture too; without a parent no picture is made.
    engine::Node* base = getParent();
    engine::RenderTexture* picture =
        base ? engine::RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height)) : nullptr;
    if (picture) {
        picture->setPosition(window.width / 2.f, window.height / 2.f);
        // What base draws between begin() and end() goes into the texture rather than to the
        // screen.
        picture->begin();
        base->visit();
        picture->end();
        // The time in the name keeps shares from different seconds apart: at second 1000 the file
        // is "screenshot_lw1000.png".
        const std::string file = "screenshot_lw" + std::to_string(Globals::secondNow()) + ".png";
        // The completion holds nothing of the popup: home may restart the game before it runs.
        picture->saveToFile(file, engine::Image::Format::PNG, true, [](engine::RenderTexture*, const std::string& path) {
            // Saving can fail, and without a file there is nothing to share.
            if (!engine::FileUtils::getInstance()->isFileExist(path)) return;
            InviteInterface::getInstance()->shareScreenshot(path, kShareText);
        });
    }
    // One share per showing.
    if (rootNode) showIf(rootNode->getChildByName(kShareBtn), false);
}
