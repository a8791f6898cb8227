/*
 * Sets up a Ludo board page on its loaded scene and keeps its nodes findable by colour. The set-up
 * methods look nodes up by name, send button taps to onButtonClicked and fill the shared maps of
 * rings, speech bubbles and fields. rotateBoard then hands the panels new colours by renaming
 * them, so the look-ups by colour find whichever panel carries that colour now. Because it moves
 * the entries of roundTimers, setUpPanels has to run first, and setPlayerInfo belongs after it.
 * The destructor takes back the callbacks registered for the page.
 */
#include "Views/BoardPageBase.h"

#include <string>

#include "Core/PWEventListener.h"
#include "Core/ViewUtils.h"
#include "Match/BoardController.h"
#include "Match/BoardHelper.h"
#include "Match/Piece.h"
#include "Match/Player.h"
#include "Network/GameController.h"
#include "Views/BoardViews.h"
#include "Views/ChatLayer.h"
#include "Views/GameHud.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

using BoardViews::child;
using BoardViews::childAs;
using BoardViews::colorWord;
using BoardViews::diceFace;
using BoardViews::frameNamed;
using BoardViews::nextColor;

// The z order of a token standing on a spot: lower spots draw their tokens in front.
int stackedZOrder(Node* base) {
    // The z-order is 100 plus the distance from the top of the visible area. With a height of 720,
    // a world y of 200 gives 620 and a world y of 500 gives 320, so the lower token covers the
    // upper one.
    const int visibleHeight = static_cast<int>(Director::getInstance()->getVisibleSize().height);
    const float worldY = base->convertToWorldSpace(base->getPosition()).y;
    return 100 + static_cast<int>(static_cast<float>(visibleHeight) - worldY);
}

}  // namespace

BoardPageBase::BoardPageBase() { isTransient = true; }

// Callbacks registered with this page as their target capture `this`, so they have to go before
// the object does.
BoardPageBase::~BoardPageBase() {
    GameController::sharedController()->clearDownloadCallbackOfTarget(this);
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
    removeListeners();
    for (RefPtr<Sprite>& arrow : pieceArrows) {
        // An arrow may still hang on a token, whose parent link holds its own reference; dropping
        // ours alone would leave the arrow there.
        if (arrow) arrow->removeFromParent();
        arrow.reset();
    }
    emitter.reset();
    fieldViews.clear();
    gameHud.reset();
}

void BoardPageBase::reload() {}

// --- helpers

void BoardPageBase::showFrame(Node* node, const std::string& frame) {
    // The frame name is tested before the casts, so both kinds of node share the check. A node
    // that is neither a sprite nor a button stays as it is.
    if (!node || !frameNamed(frame)) return;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        BoardViews::showFrame(sprite, frame);
    } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
        button->loadTextures(frame, frame, frame);
    }
}

void BoardPageBase::sendGameMessage(const std::string& uri, const ValueMap& payload) {
    BoardController::sharedController()->sendPacket(uri, payload, true);
}

// --- set-up pieces

ui::Widget* BoardPageBase::wiredButton(ui::Widget* button) {
    // Returns its argument, null included, so a look-up can be wrapped in the call, as
    // setUpTooltip does. The page is passed as the target, which is what removeListeners later
    // removes by.
    if (button) {
        ViewUtils::getInstance()->addButtonListener(
            button, [this](ui::Widget* b, CustomButtonEvent event) { onButtonClicked(b, event); }, this);
    }
    return button;
}

void BoardPageBase::addBackKeyListener() {
    if (EventListenerKeyboard* keys = PWEventListener::createKeyListener(
            [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); }, this)) {
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }
}

void BoardPageBase::addGameHud() {
    if (GameHud* hud = GameHud::create()) {
        gameHud = hud;
        // Reads pageExtra, so the page must have received it before this is called.
        hud->initialize(pageExtra, Game::LUDO);
        addChild(hud, 100);
    }
}

void BoardPageBase::makePieceArrows() {
    // A slot whose sprite cannot be created stays empty, so users of pieceArrows have to check for
    // null.
    for (RefPtr<Sprite>& arrow : pieceArrows) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(looks.arrowFrame);
        if (!sprite) continue;
        sprite->setScale(0.4f);
        sprite->setLocalZOrder(looks.arrowZ);
        if (looks.arrowGlobalZ != 0.f) sprite->setGlobalZOrder(looks.arrowGlobalZ);
        sprite->setRotation(90.f);
        // The page's reference keeps the arrow alive while it has no parent; a freshly created
        // node is otherwise released by the engine.
        arrow = sprite;
    }
}

ChatLayer* BoardPageBase::addChatLayer() {
    ChatLayer* chat = ChatLayer::create();
    if (!chat) return nullptr;
    // A plain pointer: the layer is kept alive by being a child of the page.
    chatLayer = chat;
    chat->setGameType(Game::LUDO);
    addChild(chat, 100);
    chat->toggle(false);
    return chat;
}

void BoardPageBase::setUpEmitter(Node* root) {
    emitterHolder = child(root, "emitterHolder");
    if (ParticleSystem* burst = BoardViews::makeFireworks(emitterHolder)) emitter = burst;
}

void BoardPageBase::setUpTooltip(Node* root) {
    tooltipNode = child(root, "tooltip");
    if (!tooltipNode) return;
    tooltipNode->setVisible(false);
    Node* base = child(tooltipNode, "base");
    for (int n = 1; n <= 6; ++n) {
        if (auto* button = wiredButton(childAs<ui::Widget>(base, "num" + std::to_string(n) + looks.numberSuffix))) {
            // onSharedButton reads the chosen number back from this tag. With the suffix "Btn",
            // the button "num3Btn" gets tag 3.
            button->setTag(n);
        }
    }
}

void BoardPageBase::setUpLoudMessage(Node* root) {
    loudMessageNode = child(root, "loudMessage");
    if (!loudMessageNode) return;
    loudMessageNode->setVisible(false);
    if (Node* share = child(loudMessageNode, "shareinviteBtns")) {
        // Both buttons go through onButtonClicked; onSharedButton tells them apart by these names.
        ViewUtils::addListenerToButtons(
            share, ValueVector{Value("shareInviteBtn"), Value("shareOtherBtn")},
            [this](ui::Widget* b, CustomButtonEvent event) { onButtonClicked(b, event); }, this);
        share->setVisible(false);
    }
}

Node* BoardPageBase::moveDebugLabel(Node* root) {
    Node* debug = child(root, "debug");
    if (!debug) return nullptr;
    RefPtr<Node> keep(debug);  // alive between leaving the root and joining the page
    // Without cleanup, the label keeps its running actions and its listeners through the move.
    // Once on the page it no longer shares the visibility of the root it came from.
    debug->removeFromParentAndCleanup(false);
    addChild(debug);
    debug->setPosition(Director::getInstance()->getVisibleSize().width * 0.5f, 20.f);
    return debug;
}

void BoardPageBase::setUpTokensAndMarks(Node* root) {
    Node* board = child(root, "main");
    Node* leftNodes = child(root, "leftNodes");
    for (LudoColor color : ViewUtils::allColors) {
        if (board) {
            for (int n = 1; n <= 4; ++n) {
                auto* token = childAs<ui::Widget>(board, ViewUtils::getPieceName(color, n));
                Node* base = child(board, colorWord(color) + "space" + std::to_string(n));
                if (!token) continue;
                wiredButton(token);
                // Tokens start untappable; enablePiece switches them on when the player has a
                // choice.
                token->setEnabled(false);
                // The tag is the token's number. onSharedButton passes it on as the chosen token
                // and arrowOf picks the arrow by it.
                token->setTag(n);
                if (base && looks.tokensStackByBase) token->setLocalZOrder(stackedZOrder(base));
            }
        }
        if (Node* turn = child(root, "turn" + std::to_string(color))) turn->setVisible(false);
        // This skips the rest of the round for the colour, so a step that every page needs has to
        // stand above it.
        if (!looks.hidesLeftMarks) continue;
        if (Node* left = child(leftNodes, colorWord(color) + "Left")) left->setVisible(false);
    }
}

void BoardPageBase::buildFieldViews(Node* root) {
    Node* board = child(root, "main");
    if (!board) return;
    for (int n = 1; n <= 72; ++n) {
        // A missing box leaves no entry. Look fields up with find: operator[] on this map would
        // insert a null view for an absent number. Building again replaces the views that are
        // there.
        if (Node* box = child(board, "box" + std::to_string(n))) fieldViews[n] = std::make_unique<FieldView>(n, box);
    }
    if (Node* goal = child(board, "box" + std::to_string(BoardHelper::GOAL_INDEX))) {
        fieldViews[BoardHelper::GOAL_INDEX] = std::make_unique<FieldView>(BoardHelper::GOAL_INDEX, goal);
    }
}

void BoardPageBase::setUpPanels(Node* root) {
    for (const char* name : {"redPlayer", "yellowPlayer", "greenPlayer", "bluePlayer"}) {
        Node* panel = child(root, name);
        if (!panel) continue;
        const LudoColor color = ViewUtils::getLudoColorByNodeName(name);
        const BoardViews::PanelParts parts =
            BoardViews::setUpPanel(panel, color, looks.namesWithHearts, looks.blockButtons,
                                   [this](ui::Widget* button) { wiredButton(button); });
        // Rings are stored under the colour the panel has now; rotateBoard re-keys them when the
        // colours move.
        if (parts.ring) roundTimers[color] = parts.ring;
        if (parts.speech) speechNodes[color] = parts.speech;
    }
}

// --- queries

Node* BoardPageBase::getBoardNode() const { return child(rootNode, "main"); }

// Goes by the node's name, so after rotateBoard it returns the panel that has taken over the
// colour, not the one that had it in the scene.
Node* BoardPageBase::getPlayerNode(LudoColor color) const {
    if (!Color::isSeat(color)) return nullptr;
    return child(rootNode, ViewUtils::getLudoPlayerNodeNameByColor(color));
}

ui::Button* BoardPageBase::getDiceButton(LudoColor color) const {
    if (!Color::isSeat(color)) return nullptr;
    return childAs<ui::Button>(child(rootNode, colorWord(color) + "Player"), "diceButton");
}

// --- layout

void BoardPageBase::rotateBoard(LudoColor color) {
    // Asking for the rotation already in force changes nothing, so the tokens are not sent back to
    // their bases in that case.
    if (!Color::isSeat(color) || color == boardRotation || !rootNode) return;
    Node* board = getBoardNode();
    if (!board) return;
    Node* leftNodes = child(rootNode, "leftNodes");
    Node* triangles = child(rootNode, "homeTriangles");

    // Phase 1: each slot takes a temporary name for its new colour, so no two siblings ever
    // share a name while the panels are re-labelled.
    std::map<LudoColor, ProgressTimer*> timers;
    LudoColor c = color;
    // Slot 1 takes the requested colour and each later slot the nextColor of the one before.
    for (int slot = 1; slot <= 4; ++slot, c = nextColor(c)) {
        if (Node* plate = child(rootNode, "color" + std::to_string(slot) + "Base")) {
            plate->setColor(ViewUtils::getFlatColor(c));
        }
        Node* panel = getPlayerNode(slot);
        Node* turn = child(rootNode, "turn" + std::to_string(slot));
        // Panel and turn arrow are renamed together or not at all, here and in phase 2, so the two
        // cannot end up with different colours.
        if (panel && turn) {
            setNameAndChangeColor(panel, "color" + std::to_string(c) + "player", c);
            turn->setName("turntemp" + std::to_string(c));
            if (Node* gift = child(panel, "giftButton")) {
                gift->setTag(c);
                // Shown regardless of the game mode; setPlayerInfo applies the mode and should
                // therefore come later.
                gift->setVisible(true);
                if (Node* icon = child(gift, "icon")) icon->setColor(ViewUtils::getFlatColor(c));
                if (c == color) gift->setVisible(false);  // no gifts to oneself
            }
            if (Node* left = child(leftNodes, colorWord(slot) + "Left")) left->setName("tempLeft" + colorWord(c));
        }
        auto ring = roundTimers.find(slot);
        if (ring != roundTimers.end()) timers[c] = ring->second;
    }
    roundTimers = timers;

    // Phase 2: the board turns under the slots; the final names are given.
    const float angle = static_cast<float>(1 - color) * 90.f;
    board->setRotation(angle);
    if (triangles) triangles->setRotation(angle);
    for (LudoColor k : ViewUtils::allColors) {
        Node* panel = child(rootNode, "color" + std::to_string(k) + "player");
        Node* turn = child(rootNode, "turntemp" + std::to_string(k));
        if (panel && turn) {
            setNameAndChangeColor(panel, colorWord(k) + "Player", k);
            turn->setName("turn" + std::to_string(k));
        }
        if (Node* left = child(leftNodes, "tempLeft" + colorWord(k))) left->setName(colorWord(k) + "Left");
        // Turned back by the same angle, so the counter reads upright on the turned triangles.
        if (Node* counter = child(triangles, colorWord(k) + "GoalReach")) counter->setRotation(-angle);
        for (int n = 1; n <= 4; ++n) {
            Node* base = child(board, colorWord(k) + "space" + std::to_string(n));
            Node* token = child(board, ViewUtils::getPieceName(k, n));
            if (!base || !token) continue;
            // The base's world position depends on the board's rotation, so this has to follow
            // board->setRotation.
            token->setLocalZOrder(stackedZOrder(base));
            if (looks.settleTokensOnTurn) token->stopActionByTag(kSelectionActionTag);
            token->setScale(1.f);
            // The token returns to its base whatever field it stood on. After a turn during a
            // match the tokens must be placed again.
            token->setPosition(base->getPosition());
            token->setRotation(-angle);  // tokens stay upright
        }
    }
    updateZIndexOfFields();
    boardRotation = color;
}

void BoardPageBase::setNameAndChangeColor(Node* panel, const std::string& name, LudoColor color) {
    // Called twice per panel by rotateBoard, first with the temporary name and then with the final
    // one; the colour is the same both times.
    if (!panel || !Color::isSeat(color)) return;
    panel->setName(name);
    if (Node* image = child(panel, "imageBase")) image->setColor(ViewUtils::getFlatColor(color));
    showFrame(childAs<Sprite>(panel, "dice"), diceFace(color, 1));
    // onDiceTapped takes the rolling colour from this tag, so it has to change with the panel's
    // colour.
    if (Node* dice = child(panel, "diceButton")) dice->setTag(color);
    Node* speech = child(panel, "speech");
    if (speech) {
        // Taken from the panel itself and not moved between map entries, so the order in which
        // panels change colour does not matter.
        speechNodes[color] = speech;
        if (looks.blockButtons) {
            if (Node* block = child(speech, "blockBtn")) block->setTag(color);
        }
    } else {
        // The entry may point to the bubble of the panel that had this colour before.
        speechNodes.erase(color);
    }
}

void BoardPageBase::setPlayerInfo(Player* player) {
    if (!player) return;
    // The panel is found by the player's colour, and rotateBoard does not move names or pictures
    // between panels. Info filled in before a rotation would end up under another colour.
    Node* panel = getPlayerNode(player->getPlayerColor());
    if (!panel) return;
    // The page's destructor cancels the picture's callback.
    BoardViews::showPlayerInfo(panel, player, this, looks.pictureLogPrefix, looks.logPictureCallback);
    if (Node* gift = child(panel, "giftButton")) {
        // The user's own panel shows no gift button. With giftsInPassAndPlay false, an opponent's
        // button shows in the other modes but not in pass-and-play.
        gift->setVisible(!player->isUser() &&
                         (looks.giftsInPassAndPlay || pageExtra.battleMode != Mode::PASS_AND_PLAY));
    }
}

void BoardPageBase::setToDefaultSearching(const std::string& title, const std::string& text) {
    // A rotation only swaps these four names among the panels, so the list still reaches them all
    // afterwards.
    for (const char* name : {"redPlayer", "greenPlayer", "yellowPlayer", "bluePlayer"}) {
        if (Node* panel = child(rootNode, name)) panel->setVisible(false);
    }
    showLoudMessage(title, text, false, nullptr);
}

void BoardPageBase::hidePlayer(LudoColor color) {
    if (Node* panel = getPlayerNode(color)) panel->setVisible(false);
}

void BoardPageBase::toggleBoard(bool show) {
    // Only the scene is switched. The top bar, the chat layer and the moved debug label are
    // children of the page itself and keep their own visibility.
    if (rootNode) rootNode->setVisible(show);
}

// --- panel views

void BoardPageBase::setRollAndNameView(Node* panel, bool showName) {
    BoardViews::setRollAndNameView(panel, showName, looks.namesWithHearts);
}

void BoardPageBase::setPlayerViewState(LudoColor color, bool active, bool canRoll) {
    BoardViews::setPanelActive(getPlayerNode(color), BoardViews::ringOf(roundTimers, color), active, canRoll,
                               looks.namesWithHearts);
}

// Drops the button listeners and the back key together, after which wired buttons no longer reach
// the page. The destructor calls it too, so it may run a second time.
void BoardPageBase::removeListeners() {
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
    PWEventListener::removeAllListenerForTarget(this);
}
