/*
 * Builds a Ludo board page from a scene file and answers the calls that drive it, leaving most of
 * the board work to BoardPageBase. The constructor fills in the looks; initChildren then loads the
 * scene, and setUpButtonsAndInitVar binds its nodes to fields. A node the scene lacks leaves its
 * field null, so later calls test a field before using it. Clicks arrive in onButtonClicked, which
 * handles chat and gifts and passes the rest to the shared handler. A dice spin begun by
 * rollDiceInfinite runs until showDiceResult is called with finish set.
 */
#include "Dormant/AbstractGamePage.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "Bridges/SoundController.h"
#include "Core/Globals.h"
#include "Core/ViewUtils.h"
#include "Profile/AnalyticsController.h"
#include "Views/BoardViews.h"
#include "Views/ChatLayer.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Director.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

constexpr const char* kSceneFile = "maingame.csb";
constexpr const char* kSceneCounter = "scene";
constexpr const char* kChatOpenButton = "chatOpenBtn";
constexpr const char* kGiftButton = "giftButton";
// Passed to fitRootToScreen: the first scale is for tablets, the second for lower-dimension
// screens.
constexpr float kTabletScale = 0.8f;
constexpr float kNarrowScale = 0.85f;
constexpr int kSpinFrames = 6;
constexpr float kSpinRest = 0.05f;
constexpr const char* kUndoCounter = "showundo";

using BoardViews::child;
using BoardViews::childAs;
using BoardViews::rollAnimation;

}  // namespace

// The looks are set here so that they are in place before initChildren runs the shared set-up
// code.
AbstractGamePage::AbstractGamePage() {
    looks.turnBounce = 10.f;
    looks.tintDiceOnRoll = false;
    looks.blockButtons = false;
    looks.settleTokensOnTurn = false;
    looks.callbackNeedsOkButton = true;
    looks.namesHideWithoutStrip = false;
    looks.tintTimer = false;
    looks.giftsInPassAndPlay = true;
    looks.logPictureCallback = false;
    looks.pictureLogPrefix = "Loading profile: ";
    looks.numberSuffix = "";
    looks.hideDisablesNumbers = false;
    looks.rollAgainDisables = true;
    looks.strayRollColourIgnored = false;
    looks.tooltipHalfWidth = 85.f;
    looks.choiceResetsTooltip = false;
    looks.emptyWalkReports = true;
    looks.stacksFollowRotation = false;
    looks.homeStopsAll = true;
    looks.undoNo = {kUndoCounter, "no", "", ""};
    looks.undoYes = {kUndoCounter, "yes", "", ""};
    looks.undoNoGems = {kUndoCounter, "yes", "lackofgems", ""};
    initListeners();
    roundTimers.clear();
}

AbstractGamePage::~AbstractGamePage() = default;

// Goes straight to Layer's init and creates no children; those come with the later call of
// initChildren.
bool AbstractGamePage::init() { return Layer::init(); }

void AbstractGamePage::initListeners() { addBackKeyListener(); }

void AbstractGamePage::initChildren() {
    // When the scene cannot be loaded, rootNode stays unset and the whole build is skipped, but
    // the count at the end is still sent.
    if (Node* root = SceneLoader::createNode(kSceneFile)) {
        const Size visible = Director::getInstance()->getVisibleSize();
        if (LayerGradient* gradient = LayerGradient::create(Color4B(97, 0, 39, 255), Color4B(24, 0, 12, 255))) {
            gradient->setContentSize(visible);
            // Added ahead of the root with the same default z order, so the gradient is drawn
            // behind the board.
            addChild(gradient);
        }
        ViewUtils::fitRootToScreen(root, kTabletScale, kNarrowScale);
        addChild(root);
        // Set before the three steps below, since addGameHud and makePieceArrows are given no root
        // of their own.
        rootNode = root;
        setUpButtonsAndInitVar(rootNode);
        addGameHud();
        makePieceArrows();
    }
    AnalyticsController::sharedController()->count(kSceneCounter, 1, "AbstractGamePage", "", "", "", "");
}

void AbstractGamePage::setUpButtonsAndInitVar(Node* root) {
    if (!root) return;
    if (Node* image = child(root, "sceneImage")) image->removeFromParentAndCleanup(true);

    tooltipInverseButton = wiredButton(childAs<ui::Widget>(root, "tooltipInverse"));
    if (tooltipInverseButton) tooltipInverseButton->setEnabled(false);
    undoDiceRollNode = child(root, "undoDiceRoll");
    if (undoDiceRollNode) undoDiceRollNode->setVisible(false);

    addChatLayer();

    floatingMessageNode = child(root, "floatingMessage");
    if (floatingMessageNode) floatingMessageNode->setVisible(false);

    setUpEmitter(root);
    setUpTooltip(root);

    if (Node* menu = child(root, "extramenu")) {
        // The chat button is wired now but stays hidden until onGameBegin shows it.
        if (auto* chat = wiredButton(childAs<ui::Widget>(menu, kChatOpenButton))) chat->setVisible(false);
    }

    setUpLoudMessage(root);
    debugText = dynamic_cast<ui::Text*>(moveDebugLabel(root));

    for (LudoColor color : ViewUtils::allColors) updatePiecesInGoal(color, 0, root);
    setUpTokensAndMarks(root);
    buildFieldViews(root);
    setUpPanels(root);

    toggleAllPieces(false, 4);
    updateZIndexOfFields();
}

// Buttons are told apart by node name. A gift button also carries its target in its tag, which is
// handed on to openGiftBox.
void AbstractGamePage::onButtonClicked(ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == kChatOpenButton) {
        if (chatLayer) chatLayer->openChatBox();
    } else if (name == kGiftButton) {
        if (chatLayer) chatLayer->openGiftBox(button->getTag());
    } else {
        onSharedButton(button);
    }
}

// --- layout

void AbstractGamePage::displayMatching() { toggleBoard(false); }

void AbstractGamePage::printDebug(const std::string& text) {
    if (debugText) debugText->setString(text);
}

// --- status display

void AbstractGamePage::onGameBegin() {
    if (Node* button = child(child(rootNode, "extramenu"), kChatOpenButton)) button->setVisible(true);
}

// --- dice and turns

void AbstractGamePage::rollDiceInfinite(LudoColor color) {
    auto* dice = childAs<Sprite>(getPlayerNode(color), "dice");
    if (!dice) return;
    // The six rolling frames and a short rest, until showDiceResult stops it; it stays large.
    Animation* spin = rollAnimation(color, kSpinFrames, 0);
    // Growing and spinning are two separate actions that run at the same time; the growth ends
    // after 0.175 s while the frames go on repeating.
    dice->runAction(ScaleTo::create(0.175f, 1.3f));
    dice->runAction(RepeatForever::create(Sequence::create(Animate::create(spin), DelayTime::create(kSpinRest))));
    // No number is known while the dice spins, so the tag gets a fixed ONE.
    dice->setTag(DiceNumber::ONE);
    SoundController::sharedController()->playSound("diceroll.mp3");
}

// Without finish this is a complete roll of its own. With it, the button is disabled first, even
// when the dice sprite is missing and no spin can be ended.
void AbstractGamePage::showDiceResult(LudoColor color, int number, bool finish) {
    if (!finish) {
        rollDice(color, number);
        return;
    }
    ui::Button* button = getDiceButton(color);
    if (button) button->setEnabled(false);
    auto* dice = childAs<Sprite>(getPlayerNode(color), "dice");
    if (!dice) return;
    finishDiceSpin(button, dice, color, number);
}

// Drops the second argument and forwards the other three to the overload of the base class.
void AbstractGamePage::setPlayerViewState(LudoColor color, bool, bool active, bool canRoll) {
    setPlayerViewState(color, active, canRoll);
}

void AbstractGamePage::closeTooltipForRoll() {
    if (tooltipNode) tooltipNode->setVisible(false);
}

// --- tokens

void AbstractGamePage::updateAllPieces(const std::map<LudoColor, Player*>& players) {
    // The extra true selects the placement in which each token first stops its running actions.
    BoardPageBase::updateAllPieces(players, true);
}

void AbstractGamePage::setKillView(Node* container, const std::map<LudoColor, Value>& victims,
                                   const ValueMap& payload) {
    Node* board = getBoardNode();
    if (!board) return;
    // Newest victim first: the occupants come in name order, so the newest has the colour name
    // that sorts last.
    std::vector<std::pair<LudoColor, Value>> newestFirst(victims.begin(), victims.end());
    // Descending by colour name: victims red, blue and yellow come out as yellow, red, blue. The
    // map alone would give them in the order of the colour values.
    std::stable_sort(newestFirst.begin(), newestFirst.end(), [](const auto& a, const auto& b) {
        return ViewUtils::getLudoColorAsString(a.first) > ViewUtils::getLudoColorAsString(b.first);
    });
    int slot = 0;
    for (const auto& [color, name] : newestFirst) {
        // Counted before the checks, so a skipped victim leaves its button unfilled instead of
        // moving the others up. With two victims and no token for the first, the second still goes
        // to killButtonColor2.
        ++slot;
        const std::string victim = name.asString();
        Node* token = child(board, victim);
        if (!token) continue;
        auto* button = childAs<ui::Widget>(container, "killButtonColor" + std::to_string(slot));
        if (!button) continue;
        showFrame(button, ViewUtils::getButtonTextureName(color));
        // The colour name is written only when there is a choice to make; a single victim leaves
        // the button's text as it was.
        if (victims.size() > 1) {
            std::string shown = ViewUtils::getLudoColorAsString(color);
            // The cast to unsigned char is needed because toupper is undefined for negative char
            // values.
            for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            ViewUtils::findAndSetText(button, "name", shown);
        }
        const int number = token->getTag();
        // Colour, number, name and payload are copied into the callback, as the loop's variables
        // are gone by the time of the tap. The page is held as a bare pointer and must outlive the
        // button's use. Writing color = color makes a real copy, because C++17 does not allow a
        // structured binding to be captured by name.
        button->addClickEventListener([this, color = color, number, victim, payload](Ref*) {
            applyKill(color, number, victim, payload);
        });
    }
}

// --- status display

void AbstractGamePage::showFloatingMessage(Value message, bool autoHide) {
    BoardViews::popNotice(floatingMessageNode, message, autoHide);
}

void AbstractGamePage::hideFloatingMessage() { BoardViews::hideNotice(floatingMessageNode); }

void AbstractGamePage::toggleChat(bool show) {
    if (chatLayer) chatLayer->toggle(show);
}
