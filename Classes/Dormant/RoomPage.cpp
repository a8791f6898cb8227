/*
 * Builds a board page from the scene file and feeds taps into the code shared through
 * BoardPageBase. The constructor sets the options in looks that steer that code, and initChildren
 * loads the scene, then wires buttons, tokens, fields and seat panels. pageExtra has to be filled
 * before initChildren, since the win text is worked out there once. Afterwards a dice tap draws a
 * face and passes it to rollDice, while the back key closes a popup or asks whether to quit.
 */
#include "Dormant/RoomPage.h"

#include <cstdint>
#include <string>

#include "Core/Globals.h"
#include "Core/ViewUtils.h"
#include "Dormant/PWLoadingBar.h"
#include "Dormant/RoomController.h"
#include "Popups/PopupController.h"
#include "Views/BoardViews.h"
#include "engine/2d/Director.h"
#include "engine/2d/Layer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

constexpr const char* kSceneFile = "maingame.csb";
constexpr float kTabletScale = 0.8f;
constexpr float kNarrowScale = 0.9f;
const Color4B kBackdrop(235, 232, 220, 255);
const Color3B kIdleDice(166, 166, 166);
// The local dice: each face once.
constexpr int kFaces[6] = {1, 2, 3, 4, 5, 6};

using BoardViews::child;
using BoardViews::childAs;

void closeQuestion() { PopupController::sharedController()->closePopup(false); }

}  // namespace

RoomPage::RoomPage() {
    looks.sendsChoices = false;
    looks.tokenKey = "index";
    looks.numberKey = "number";
    looks.tokenChoiceHasColour = false;
    looks.tintDiceOnRoll = false;
    looks.rollSound = false;
    looks.rollTagsDice = false;
    looks.sixRollsAgain = true;
    looks.greyAfterRoll = true;
    looks.namesWithHearts = false;
    looks.tokensStackByBase = false;
    looks.hidesLeftMarks = false;
    looks.arrowFrame = "turnpointer.png";
    looks.arrowZ = 0;
    looks.arrowGlobalZ = 10.f;
    looks.numberSuffix = "";
    looks.hideDisablesNumbers = false;
    initListeners();
}

RoomPage::~RoomPage() = default;

bool RoomPage::init() { return Layer::init(); }

void RoomPage::initListeners() { addBackKeyListener(); }

void RoomPage::initChildren() {
    Node* root = SceneLoader::createNode(kSceneFile);
    // Without the scene the page stays empty and rootNode is not set here.
    if (!root) return;
    const Size visible = Director::getInstance()->getVisibleSize();
    // Added ahead of the root, so at equal z-order it is drawn behind the board.
    if (LayerColor* backdrop = LayerColor::create(kBackdrop, visible.width, visible.height)) addChild(backdrop);
    ViewUtils::fitRootToScreen(root, kTabletScale, kNarrowScale);
    rootNode = root;
    addChild(root);
    setUpButtonsAndInitVar(root);
    makePieceArrows();
}

void RoomPage::setUpButtonsAndInitVar(Node* root) {
    if (!root) return;
    if (Node* image = child(root, "sceneImage")) image->removeFromParentAndCleanup(true);

    tooltipInverseButton = wiredButton(childAs<ui::Widget>(root, "tooltipInverse"));
    if (tooltipInverseButton) tooltipInverseButton->setEnabled(false);
    killTooltip = child(root, "killtooltip");
    if (killTooltip) killTooltip->setVisible(false);

    setUpEmitter(root);

    const std::int64_t stake = static_cast<std::int64_t>(pageExtra.amount);
    // Two players give twice the stake, any other count three times: an amount of 100 makes 200
    // for two and 300 for four. The stake is widened first, so the product is computed in 64 bits.
    const std::int64_t prize = pageExtra.players == 2 ? 2 * stake : 3 * stake;
    ViewUtils::findAndSetText(child(root, "gameWin"), "amount", "Win " + Globals::getShortNumber(prize));

    setUpTooltip(root);
    loudMessageNode = child(root, "loudMessage");
    if (loudMessageNode) loudMessageNode->setVisible(false);
    debug = moveDebugLabel(root);

    for (LudoColor color : ViewUtils::allColors) updatePiecesInGoal(color, 0, root);
    setUpTokensAndMarks(root);
    buildFieldViews(root);
    setUpPanels(root);
    toggleAllPieces(false, 4);
}

// Expects the panel names to be ones getLudoColorByNodeName knows, since the colour it returns
// keys both the dice and the timer. A panel missing from the scene is skipped.
void RoomPage::setUpPanels(Node* root) {
    for (const char* name : {"redPlayer", "yellowPlayer", "greenPlayer", "bluePlayer"}) {
        Node* panel = child(root, name);
        if (!panel) continue;
        const LudoColor color = ViewUtils::getLudoColorByNodeName(name);
        if (auto* dice = wiredButton(childAs<ui::Widget>(panel, "diceButton"))) {
            // The tag carries the seat's colour to onDiceTapped, which has nothing but the button
            // to tell whose dice was tapped.
            dice->setTag(color);
            dice->setEnabled(false);
            dice->setColor(kIdleDice);
        }
        for (const char* hidden : {"level", "name", "rolledNumbers", "resultNode"}) {
            if (Node* node = child(panel, hidden)) node->setVisible(false);
        }
        Node* time = child(panel, "timeProgress");
        // A panel without "timeProgress" gets no entry in timers, so a lookup by colour must allow
        // for a missing one.
        if (!time) continue;
        PWLoadingBar* bar = PWLoadingBar::create();
        if (!bar) continue;
        bar->initialise(time, 0);
        bar->setPercent(100.f);
        panel->addChild(bar);
        // The map holds a plain pointer; the panel keeps the bar alive, so the entry is good for
        // as long as the panel is.
        timers[color] = bar;
        bar->setVisible(false);
    }
}

void RoomPage::onButtonClicked(ui::Widget* button, CustomButtonEvent) {
    if (button) onSharedButton(button);
}

void RoomPage::onDiceTapped(ui::Widget* button) {
    // The draw is an index from 0 to 5, not a face: a draw of 3 gives face 4.
    rollDice(button->getTag(), kFaces[Globals::getUniformRand(0, 5)]);
}

void RoomPage::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    PopupController* popups = PopupController::sharedController();
    // A popup that may be dismissed uses up the key press, so the quit question needs another
    // press.
    if (popups->isPopupOpen() && !popups->isTopPopupStubborn()) {
        popups->hideTopPopup();
        return;
    }
    // With a stubborn popup on top the question opens above it.
    popups->openGenericPopup(
        "Exit?", "Are you sure you want to quit the game?", "YES", "NO",
        [] {
            closeQuestion();
            RoomController::sharedController()->exit();
        },
        [] { closeQuestion(); }, false);
}
