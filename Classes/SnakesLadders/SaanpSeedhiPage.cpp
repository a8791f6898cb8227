/*
 * Draws one match on a board of numbered boxes and turns touches on it into game actions.
 * initChildren loads the scene; setUpButtonsAndInitVar then finds the nodes by name and fills the
 * maps of boxes, timer rings and speech bubbles that the later operations work on. A dice press
 * picks a number, records it on the active player and plays the roll. Rolls, token walks and undo
 * answers end in an event on the bus, from which the listener carries on. Look-ups go by seat
 * colour, so rotateBoard can swap the sides by renaming nodes and re-keying maps. tokenFields
 * remembers each token's box and feeds the stacking.
 */
#include "SnakesLadders/SaanpSeedhiPage.h"

#include <vector>

#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/Piece.h"
#include "Match/Player.h"
#include "Network/GameController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "SnakesLadders/SSController.h"
#include "SnakesLadders/SaanpSeedhiGame.h"
#include "Views/BoardViews.h"
#include "Views/ChatLayer.h"
#include "Views/GameHud.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace engine;
using BoardViews::backOut;
using BoardViews::child;
using BoardViews::childAs;
using BoardViews::colorWord;
using BoardViews::publish;

namespace {

constexpr const char* kSceneFile = "saanpseedhiboard.csb";
// The local dice: six stands twice.
constexpr int kFaceTable[7] = {6, 1, 2, 3, 4, 5, 6};
constexpr int kRollFrames = 18;
constexpr int kBoxes = 100;
constexpr float kStepTime = 0.3f;
constexpr float kFastStepTime = 0.15f;

// Counts one answer to the undo offer: s1 is the button pressed, s2 the outcome of a "yes"
// ("success" or "nogems") and empty for a "no".
void countUndo(const std::string& s1, const std::string& s2, const std::string& s3 = "") {
    AnalyticsController::sharedController()->count(StatCounter::Activity, 1, "ss_undo_res", s1, s2, s3, "");
}

// Name of the node that marks a token's place off the board: red's token 1 gives "redspace1".
// rotateBoard and movePieceToHome depend on the scene using this pattern.
std::string placeName(LudoColor color, int token) { return colorWord(color) + "space" + std::to_string(token); }

}  // namespace

// The listeners exist before initChildren has loaded anything, so a key or chat event may arrive
// while rootNode is still null; the handlers have to cope with that.
SaanpSeedhiPage::SaanpSeedhiPage() { initListeners(); }

// The callbacks filed under this page go first, because they hold a plain pointer to it; the views
// they would touch are released afterwards.
SaanpSeedhiPage::~SaanpSeedhiPage() {
    GameController::sharedController()->clearDownloadCallbackOfTarget(this);
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
    removeListeners();
    emitter.reset();
    fieldViews.clear();
    gameHud.reset();
}

bool SaanpSeedhiPage::init() { return Layer::init(); }

// --- life cycle

void SaanpSeedhiPage::initChildren() {
    // Without the scene nothing else is built: rootNode, the HUD and the maps stay empty, and
    // later operations find no nodes to act on.
    Node* root = SceneLoader::createNode(kSceneFile);
    if (!root) return;
    const Size visible = Director::getInstance()->getVisibleSize();
    // Added before the root so that it is drawn behind the board. The HUD further down gets
    // z-order 100 and lies above both.
    if (LayerGradient* gradient = ViewUtils::getGradientLayer(pageExtra.roomType, pageExtra.variation)) {
        gradient->setContentSize(visible);
        addChild(gradient);
    }
    ViewUtils::fitRootToScreen(root, 0.8f, 0.9f);
    if (GameHud* hud = GameHud::create()) {
        gameHud = hud;
        hud->initialize(pageExtra, Game::SNAKES_LADDERS);
        addChild(hud, 100);
    }
    // Must be set before chatSettingToggle below, which works on rootNode and not on a parameter.
    rootNode = root;
    addChild(root);
    setUpButtonsAndInitVar(root);
    chatSettingToggle(Value());
    AnalyticsController::sharedController()->count(StatCounter::Funnel, 1, "saanpseedhi_game", "", "", "", "");
}

void SaanpSeedhiPage::setUpButtonsAndInitVar(Node* root) {
    if (!root) return;
    ViewUtils* views = ViewUtils::getInstance();
    // One handler serves the buttons wired here; onButtonClicked tells them apart by node name and
    // reads the seat from the tag.
    const ViewUtils::ButtonCallback onClick = [this](ui::Widget* button, CustomButtonEvent event) {
        onButtonClicked(button, event);
    };

    if (Node* image = child(root, "sceneImage")) image->removeFromParentAndCleanup(true);
    // Stays hidden until showUndoDiceRoll makes an offer.
    undoDiceRollNode = child(root, "undoDiceRoll");
    if (undoDiceRollNode) undoDiceRollNode->setVisible(false);

    // The chat layer is a child of the page, not of the root, so the root's fitting to the screen
    // does not scale it. It starts closed.
    if (ChatLayer* chat = ChatLayer::create()) {
        chatLayer = chat;
        chat->setGameType(Game::SNAKES_LADDERS);
        addChild(chat, 100);
        chat->toggle(false);
    }

    floatingMessageNode = child(root, "floatingMessage");
    if (floatingMessageNode) floatingMessageNode->setVisible(false);

    // emitter stays null when no burst could be made, for example when the holder is absent from
    // the scene.
    emitterHolder = child(root, "emitterHolder");
    if (ParticleSystem* burst = BoardViews::makeFireworks(emitterHolder)) emitter = burst;

    // The chat button is wired now but kept hidden; onGameBegin reveals it once the match starts.
    if (Node* menu = child(root, "extramenu")) {
        ViewUtils::addListenerToButtons(menu, ValueVector{Value("chatOpenBtn")}, onClick, this);
        if (Node* chatButton = child(menu, "chatOpenBtn")) chatButton->setVisible(false);
    }

    loudMessageNode = child(root, "loudMessage");
    if (loudMessageNode) {
        loudMessageNode->setVisible(false);
        if (Node* share = child(loudMessageNode, "shareinviteBtns")) {
            ViewUtils::addListenerToButtons(share, ValueVector{Value("shareInviteBtn"), Value("shareOtherBtn")},
                                            onClick, this);
            share->setVisible(false);
        }
    }

    Node* board = child(root, "main");
    // The pointers are named by colour number: "turn1" is red's and "turn4" blue's. All start
    // hidden; turnPointer shows them later.
    for (LudoColor color : ViewUtils::allColors) {
        if (Node* turn = child(root, "turn" + std::to_string(color))) turn->setVisible(false);
    }

    // A box absent from the scene leaves a gap in fieldViews instead of ending the loop, so
    // readers must use find and handle a miss. There is no entry for 0, the value for a token off
    // the board.
    for (int n = 1; n <= kBoxes && board; ++n) {
        Node* box = child(board, "box" + std::to_string(n));
        if (!box) continue;
        fieldViews[n] = std::make_unique<FieldView>(0, box);
        // The box number is written by code, centred at half the box's width and height, so the
        // scene needs no labels of its own.
        if (ui::Text* number = ui::Text::create(std::to_string(n), "", 8.f)) {
            number->setTextColor(Color4B::BLACK);
            box->addChild(number);
            const Size size = box->getContentSize();
            number->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
        }
        box->setColor(ViewUtils::getSnakeBoxColor(n));
    }

    // Holds onClick by reference, so it must not be kept beyond this method.
    const auto wire = [views, &onClick, this](ui::Widget* button) { views->addButtonListener(button, onClick, this); };
    // All four panels are set up if the scene has them, although two seats play. Rings and bubbles
    // are filed by colour, and a panel lacking one gets no map entry.
    for (const char* name : {"redPlayer", "yellowPlayer", "greenPlayer", "bluePlayer"}) {
        Node* panel = child(root, name);
        if (!panel) continue;
        const LudoColor color = ViewUtils::getLudoColorByNodeName(name);
        const BoardViews::PanelParts parts = BoardViews::setUpPanel(panel, color, true, false, wire);
        if (parts.ring) turnTimers[color] = parts.ring;
        if (parts.speech) speechBubbles[color] = parts.speech;
    }
}

void SaanpSeedhiPage::reload() {}

void SaanpSeedhiPage::initListeners() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (EventListenerKeyboard* keys = PWEventListener::createKeyListener(
            [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); }, this)) {
        dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    }
    // This listener has a fixed priority and is not tied to a node's place in the scene, so
    // removeListeners has to drop it before the page goes; its callback captures the page.
    if (PWEventListener* chat = PWEventListener::create(
            Events::EVENT_CHAT_TOGGLED, [this](Value value) { chatSettingToggle(std::move(value)); }, this, false)) {
        dispatcher->addEventListenerWithFixedPriority(chat, 1);
    }
}

void SaanpSeedhiPage::removeListeners() {
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
    // The bus listener and the back-key listener alike: both are filed under the page.
    PWEventListener::removeAllListenerForTarget(this);
}

void SaanpSeedhiPage::onButtonClicked(ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == "diceButton") {
        // The button is enabled only in the user's roll phase and the bot presses only in its
        // own, so the press itself checks no phase.
        ActiveGame* game = SSController::sharedController()->getActiveGame();
        Player* active = game ? game->getActivePlayer() : nullptr;
        // In a live mode no number is made up here, so the press ends without a roll.
        if (!active || Mode::isLive(game->getCurrGameMode())) return;
        // The index picks from kFaceTable: 0 and 6 both give a six, while 3 gives a three. The
        // check below keeps the read inside the table's seven entries.
        const int index = Globals::getUniformRand(0, 6);
        if (index < 0 || index > 6) return;
        const int number = kFaceTable[index];
        // The number is recorded on the player before the animation starts, so the model already
        // holds it when the dice result event goes out.
        active->updateRolledNumbers(number, false);
        // The button's tag is the colour of its seat. setNameAndChangeColor rewrites it when the
        // sides are swapped, which keeps the roll with the right seat.
        rollDice(button->getTag(), number);
    } else if (name == "chatOpenBtn") {
        BoardViews::chatButtonPressed(chatLayer);
    } else if (name == "giftButton") {
        // Here the tag is the colour of the seat the gift is for, as set by giveGiftButton in
        // rotateBoard.
        if (chatLayer) chatLayer->openGiftBox(button->getTag());
    }
}

void SaanpSeedhiPage::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    BoardViews::backKeyReleased(chatLayer, BoardViews::backKeyMatchOf<SSController, &SSController::resetGame>());
}

// --- layout and panels

Node* SaanpSeedhiPage::getBoardNode() const { return child(rootNode, "main"); }

Node* SaanpSeedhiPage::getPlayerNode(LudoColor color) const {
    if (!Color::isSeat(color)) return nullptr;
    return child(rootNode, ViewUtils::getLudoPlayerNodeNameByColor(color));
}

void SaanpSeedhiPage::setToDefaultSearching(const std::string&, const std::string&) {}

void SaanpSeedhiPage::rotateBoard(LudoColor myColour) {
    // Only red and blue play here; the file draws red on the user's side.
    if (myColour != Color::BLUE || !rootNode) return;
    Node* board = getBoardNode();
    if (!board) return;

    // Only the names change; the pointers stay where they are. Afterwards a look-up of "turn4"
    // finds the pointer on the user's side. With just one of the two present neither is renamed,
    // so no name occurs twice.
    Node* redTurn = child(rootNode, "turn1");
    Node* blueTurn = child(rootNode, "turn4");
    if (redTurn && blueTurn) {
        redTurn->setName("turn4");
        blueTurn->setName("turn1");
    }

    // Both rings are read before either entry is erased, as each is filed under the other's key. A
    // missing ring leaves no entry rather than a null one.
    auto red = turnTimers.find(Color::RED);
    auto blue = turnTimers.find(Color::BLUE);
    ProgressTimer* redRing = red != turnTimers.end() ? red->second : nullptr;
    ProgressTimer* blueRing = blue != turnTimers.end() ? blue->second : nullptr;
    turnTimers.erase(Color::RED);
    turnTimers.erase(Color::BLUE);
    if (redRing) turnTimers[Color::BLUE] = redRing;
    if (blueRing) turnTimers[Color::RED] = blueRing;

    // Points a panel's gift button at its new seat through tag and icon colour. It is hidden on
    // the user's own side, as nobody sends a gift to themselves.
    const auto giveGiftButton = [](Node* panel, LudoColor to, bool shown) {
        Node* gift = child(panel, "giftButton");
        if (!gift) return;
        gift->setTag(to);
        gift->setVisible(shown);
        if (Node* icon = child(gift, "icon")) icon->setColor(ViewUtils::getFlatColor(to));
    };
    // The panels go through temporary names. If the user's side were renamed to blue's name at
    // once, two panels would share that name and the look-up of the other side could return the
    // wrong one. The final names are given after both panels have been changed.
    Node* userSide = getPlayerNode(Color::RED);
    giveGiftButton(userSide, Color::BLUE, false);
    setNameAndChangeColor(userSide, "tempBlue", Color::BLUE);
    Node* otherSide = getPlayerNode(Color::BLUE);
    giveGiftButton(otherSide, Color::RED, true);
    setNameAndChangeColor(otherSide, "tempRed", Color::RED);
    if (Node* panel = child(rootNode, "tempBlue")) panel->setName(ViewUtils::getLudoPlayerNodeNameByColor(Color::BLUE));
    if (Node* panel = child(rootNode, "tempRed")) panel->setName(ViewUtils::getLudoPlayerNodeNameByColor(Color::RED));

    // Unlike the panels, the places and tokens keep their names and colours and exchange positions
    // instead. Red's position is saved first because the next line overwrites it. The tokens are
    // then put on the moved places, so movePieceToHome later finds the right spot.
    Node* redPlace = child(board, placeName(Color::RED, 1));
    Node* bluePlace = child(board, placeName(Color::BLUE, 1));
    if (redPlace && bluePlace) {
        const Vec2 redAt = redPlace->getPosition();
        redPlace->setPosition(bluePlace->getPosition());
        bluePlace->setPosition(redAt);
        Node* redToken = child(board, ViewUtils::getPieceName(Color::RED, 1));
        Node* blueToken = child(board, ViewUtils::getPieceName(Color::BLUE, 1));
        if (redToken && blueToken) {
            redToken->setPosition(redPlace->getPosition());
            blueToken->setPosition(bluePlace->getPosition());
        }
    }
    // turnPointer passes this on to tell the user's side from the other.
    myColor = myColour;
}

void SaanpSeedhiPage::setNameAndChangeColor(Node* panel, const std::string& newName, LudoColor color) {
    // Makes a panel belong to another seat: name, base colour, a dice showing face 1, the button's
    // tag and the speech bubble. The bubble is taken from the panel itself, not from the map, so
    // rotateBoard can convert the two panels one after the other without losing one.
    if (!panel || !Color::isSeat(color)) return;
    panel->setName(newName);
    if (Node* image = child(panel, "imageBase")) image->setColor(ViewUtils::getFlatColor(color));
    BoardViews::showFrame(childAs<Sprite>(panel, "dice"), BoardViews::diceFace(color, 1));
    if (Node* dice = child(panel, "diceButton")) dice->setTag(color);
    if (Node* speech = child(panel, "speech")) {
        speechBubbles[color] = speech;
    } else {
        speechBubbles.erase(color);
    }
}

void SaanpSeedhiPage::setPlayerInfo(Player* player) {
    if (!player) return;
    Node* panel = getPlayerNode(player->getPlayerColor());
    if (!panel) return;
    // The page's destructor drops the picture's callback.
    BoardViews::showPlayerInfo(panel, player, this, "Loading profile: ", false);
    // The gift button appears for opponents; for the user's own seat it is left as it is.
    if (!player->isUser()) {
        if (Node* gift = child(panel, "giftButton")) gift->setVisible(true);
    }
}

// --- dice, turn display and undo offer

ui::Button* SaanpSeedhiPage::getDiceButton(LudoColor color) const {
    if (!Color::isSeat(color)) return nullptr;
    return childAs<ui::Button>(child(rootNode, colorWord(color) + "Player"), "diceButton");
}

void SaanpSeedhiPage::rollDice(LudoColor color, int number) {
    ui::Button* button = getDiceButton(color);
    if (!button) return;
    // Disabled before the animation so that a second press cannot start another roll meanwhile.
    // playerDiceRoll or playerDiceRollAgain decides when it may be pressed again.
    button->setEnabled(false);
    auto* dice = childAs<Sprite>(getPlayerNode(color), "dice");
    // With no dice sprite there is no animation, and therefore no result event.
    if (!dice) return;
    Animation* animation = BoardViews::rollAnimation(color, kRollFrames, number);
    dice->setTag(number);
    // Runs alongside the frame animation: 0.475 s growing to 1.3 and 0.475 s back, 0.95 s in all.
    // The result event hangs on the frame animation, not on this one.
    dice->runAction(Sequence::create(ScaleTo::create(0.475f, 1.3f), ScaleTo::create(0.475f, 1.f)));
    dice->runAction(Sequence::create(Animate::create(animation),
                                     CallFunc::create([this, keep = RefPtr<ui::Button>(button), color, number] {
                                         // Dimmed before the event is published, so a listener
                                         // that grants another roll through playerDiceRollAgain
                                         // can set full opacity last.
                                         setDiceButtonOpacity(keep.get(), 100);
                                         publish(Events::EVENT_PLAYER_DICE_RESULT,
                                                 Value(ValueMap{{"color", Value(color)}, {"number", Value(number)}}));
                                     })));
    BoardViews::playSound("diceroll.mp3");
}

void SaanpSeedhiPage::setDiceButtonOpacity(Node* button, int opacity) {
    BoardViews::setDiceButtonOpacity(button, opacity);
}

void SaanpSeedhiPage::setPlayerViewState(LudoColor color, bool, bool active, bool enableDice) {
    BoardViews::setPanelActive(getPlayerNode(color), BoardViews::ringOf(turnTimers, color), active, enableDice, true);
}

void SaanpSeedhiPage::playerDiceRoll(LudoColor color, bool enableDice) {
    // Goes through every colour, not just the one whose turn it is, so the seat that was active
    // before is switched off in the same pass.
    for (LudoColor c : ViewUtils::allColors) setPlayerViewState(c, true, c == color, enableDice);
}

void SaanpSeedhiPage::playerDiceRollAgain(LudoColor color, bool enableDice) {
    // Gives the same seat another roll by undoing the disabling and dimming of rollDice; the other
    // panels and the timer rings are left alone.
    if (auto* dice = childAs<ui::Widget>(getPlayerNode(color), "diceButton")) {
        dice->setEnabled(enableDice);
        setDiceButtonOpacity(dice, 255);
    }
}

void SaanpSeedhiPage::setRollAndNameView(Node* panel, bool showName) {
    BoardViews::setRollAndNameView(panel, showName);
}

void SaanpSeedhiPage::updateRolledNumber(Player* player) {
    if (!player) return;
    // A missing sprite takes no number; without the strip the names stay.
    BoardViews::showRolledNumbers(getPlayerNode(player->getPlayerColor()), player, true, false);
}

void SaanpSeedhiPage::wobbleImage(LudoColor color) { BoardViews::wobbleImage(getPlayerNode(color)); }

void SaanpSeedhiPage::turnPointer(LudoColor color, bool hideAll) {
    BoardViews::pointTurn(rootNode, color, hideAll, myColor, 20.f);
}

void SaanpSeedhiPage::showTurnPointer(LudoColor color) { turnPointer(color, false); }

void SaanpSeedhiPage::hideAllTurnPointer(LudoColor color) { turnPointer(color, true); }

void SaanpSeedhiPage::updateUI(SaanpSeedhiGame* game) {
    if (game) updateTimer(game->getActivePlayer());
}

void SaanpSeedhiPage::updateTimer(Player* player) {
    if (!player) return;
    // The ring shows the share of time the player model reports; the page keeps no clock of its
    // own.
    if (ProgressTimer* ring = BoardViews::ringOf(turnTimers, player->getPlayerColor())) {
        ring->setPercentage(player->getTimeLeftPercent());
    }
}

void SaanpSeedhiPage::hideAllTimer() {
    for (auto& [color, ring] : turnTimers) {
        if (ring) ring->setVisible(false);
    }
}

void SaanpSeedhiPage::updateTurns(LudoColor color, int missed) {
    BoardViews::updateTurns(getPlayerNode(color), missed);
}

void SaanpSeedhiPage::showUndoDiceRoll(LudoColor color, int result, int cost, const std::string& message) {
    if (!undoDiceRollNode) return;
    // The offer is shown first and then filled with the text, the cost and the two answers.
    // Neither answer hides it again: apart from a stale offer, that is left to whoever handles the
    // response, through hideUndoDiceRoll.
    undoDiceRollNode->setVisible(true);
    Node* view = child(child(undoDiceRollNode, "base"), "view1");
    if (!view) return;
    ViewUtils::findAndSetText(view, "message", message);
    // Captures colour and result by value because the click handlers run long after this call.
    // Both answers carry the same roll and differ only in "undo".
    const auto answer = [color, result](bool undo) {
        return Value(ValueMap{{"result", Value(result)}, {"color", Value(color)}, {"undo", Value(undo)}});
    };
    if (auto* no = childAs<ui::Widget>(view, "noBtn")) {
        no->addClickEventListener([answer](Ref*) {
            countUndo("no", "");
            BoardViews::playSound("press.mp3");
            publish(Events::EVENT_UNDO_RESPONSE, answer(false));
        });
    }
    if (auto* yes = childAs<ui::Widget>(view, "yesBtn")) {
        yes->addClickEventListener([this, color, cost, answer](Ref*) {
            // An offer still on screen after its turn ended must not take gems for an undo the
            // match no longer applies.
            ActiveGame* game = SSController::sharedController()->getActiveGame();
            Player* active = game ? game->getActivePlayer() : nullptr;
            // The offer is still valid if its seat is the active one and the match is running;
            // otherwise it is closed with no charge and no response event.
            if (!active || active->getPlayerColor() != color || game->getState() != GAME_RUNNING) {
                hideUndoDiceRoll();
                return;
            }
            User* user = UserController::sharedController()->getCurrentUser();
            // Exactly enough is enough: with a cost of 5, a balance of 5 passes and drops to 0.
            // The charge comes before the event that asks for the undo. With no user or too small
            // a balance nothing is published, and the offer stays open beneath the shop so that it
            // can be tried again.
            if (user && user->getPotions() >= cost) {
                user->updatePotionCount(-cost, true);
                countUndo("yes", "success");
                BoardViews::playSound("chestopen.mp3");
                publish(Events::EVENT_UNDO_RESPONSE, answer(true));
            } else {
                countUndo("yes", "nogems");
                BoardViews::playSound("press.mp3");
                PopupController::sharedController()->openShopPopup("Not Enough Gems", NodeNames::DIAMOND_SHOP);
            }
        });
        ViewUtils::findAndSetText(yes, "cost", std::to_string(cost));
    }
}

void SaanpSeedhiPage::hideUndoDiceRoll() {
    if (undoDiceRollNode) undoDiceRollNode->setVisible(false);
}

void SaanpSeedhiPage::unhighlightPieces(LudoColor) {}

void SaanpSeedhiPage::togglePieces(LudoColor, const ValueVector&, bool) {}

// --- token movement

void SaanpSeedhiPage::movePiece(LudoColor color, const ValueVector& path, int token, bool fast, int roll) {
    // The fast walk takes half the time per step, 0.15 s instead of 0.3 s.
    const float step = fast ? kFastStepTime : kStepTime;
    Node* board = getBoardNode();
    Node* piece = Color::isSeat(color) ? child(board, ViewUtils::getPieceName(color, token)) : nullptr;
    if (!piece) return;
    // The last box is taken from the path, not from the roll: a path of 4, 5, 6 ends on 6. An
    // empty path gives 0, which tokenFields reads as off the board.
    const int last = path.empty() ? 0 : path.back().asInt();
    // Runs when the walk ends. For a token going from 3 to 6, previous is 3 and last is 6, so the
    // box it left and the box it reached are both handed to the restacking. A token with no entry
    // yet has previous -1, meaning no box.
    FiniteTimeAction* arrived = CallFunc::create([this, piece, last, token, color, roll] {
        piece->setScale(1.f);
        const std::string& name = piece->getName();
        auto entry = tokenFields.find(name);
        const int previous = entry == tokenFields.end() ? -1 : entry->second;
        // Must come before checkBoxOccupancy, which works from tokenFields and would otherwise
        // still count the token on its old box.
        tokenFields[name] = last;
        checkBoxOccupancy(previous, last);
        publish(Events::EVENT_TOKEN_MOVEMENT_DONE,
                Value(ValueMap{{"final", Value(last)}, {"index", Value(token)}, {"color", Value(color)},
                               {"roll", Value(roll)}}));
    });
    BoardViews::walkPiece(piece, fieldViews, path, step, arrived);
}

ValueVector SaanpSeedhiPage::checkBoxOccupancy(int oldBox, int newBox) {
    // Call this after tokenFields has been updated. The restacking passes names and a box to
    // checkPieceResize, which does the layout.
    return BoardViews::restackFields(tokenFields, oldBox, newBox,
                                     [this](const ValueVector& names, int field) { checkPieceResize(names, field); });
}

void SaanpSeedhiPage::checkPieceResize(const ValueVector& names, int box) {
    // A box without a view, such as 0, is passed on as a null node.
    auto view = fieldViews.find(box);
    // The board never turns here, so stacks always spread along x.
    BoardViews::stackPieces(getBoardNode(), names, view == fieldViews.end() ? nullptr : view->second->getNode(), true,
                            -1);
}

void SaanpSeedhiPage::movePieceToHome(LudoColor color, int token) {
    Node* board = getBoardNode();
    if (!board || !Color::isSeat(color)) return;
    Node* place = child(board, placeName(color, token));
    Node* piece = child(board, ViewUtils::getPieceName(color, token));
    if (!place || !piece) return;
    // Stops whatever the token is still doing, so that an older action cannot pull against the
    // move home or change its scale afterwards.
    piece->stopAllActions();
    if (Node* ring = child(piece, "circle")) {
        ring->stopAllActions();
        ring->setColor(ViewUtils::getPieceHighlightColor(color));
    }
    piece->setScale(1.f);
    // The layer follows the tag of the place, raised by 100, in the same way as updateAllPieces
    // does with box tags.
    piece->setLocalZOrder(place->getTag() + 100);
    piece->runAction(backOut(MoveTo::create(0.45f, place->getPosition())));
    // Marked as off the board at once, not after the 0.45 s move, so a restack in the meantime no
    // longer counts the token on its old box. A token with no entry does not get one here, and no
    // movement event is published.
    auto entry = tokenFields.find(piece->getName());
    if (entry != tokenFields.end()) entry->second = 0;
}

void SaanpSeedhiPage::updateAllPieces(const std::map<LudoColor, Player*>& players) {
    Node* board = getBoardNode();
    if (!board) return;
    // Rebuilds the display from the player models: old entries are dropped first, so a seat
    // missing from players keeps no stale box.
    tokenFields.clear();
    for (const auto& [color, player] : players) {
        if (!player || !Color::isSeat(color)) continue;
        Node* piece = child(board, ViewUtils::getPieceName(color, 1));
        Piece* model = player->getPieceByIndex(1);
        if (!piece || !model) continue;
        piece->stopAllActions();
        piece->setScale(1.f);
        const int box = model->getGlobalBoxIndex();
        // Recorded even if the box has no view. A token at 0 is thus known to be off the board,
        // while the step below leaves its position unchanged.
        tokenFields[piece->getName()] = box;
        auto view = fieldViews.find(box);
        if (view == fieldViews.end()) continue;
        Node* boxNode = view->second->getNode();
        // The token is first put on the box's own position, then restacked, since stacking may
        // shift it to make room for another.
        piece->setPosition(boxNode->getPosition());
        piece->setLocalZOrder(boxNode->getTag() + 100);
        // Restacks the box after each token, with -1 for no second box. If both seats stand on 25,
        // the first pass knows of one token there and the second of both.
        checkBoxOccupancy(box, -1);
    }
}

// --- messages, chat, gifts and fireworks

void SaanpSeedhiPage::showLoudMessage(const std::string& title, const std::string& text, bool showShare,
                                      const std::function<void()>& callback) {
    // The OK button is shown for a callback but, as no caller here passes one, has no action.
    BoardViews::showLoudMessage(loudMessageNode, title, text, showShare, static_cast<bool>(callback));
}

void SaanpSeedhiPage::closeLoudMessage() {
    if (loudMessageNode) loudMessageNode->setVisible(false);
}

void SaanpSeedhiPage::showFloatingMessage(Value text, bool autoHide) {
    BoardViews::popNotice(floatingMessageNode, text, autoHide);
}

void SaanpSeedhiPage::hideFloatingMessage() { BoardViews::hideNotice(floatingMessageNode); }

void SaanpSeedhiPage::showChat(LudoColor color, const std::string& text) {
    auto found = speechBubbles.find(color);
    // A seat whose panel has no speech bubble is skipped, and the text is not shown.
    if (found != speechBubbles.end()) BoardViews::showChat(found->second, text);
}

void SaanpSeedhiPage::setChatLayerDirty() {
    if (chatLayer) chatLayer->setDirty();
}

void SaanpSeedhiPage::toggleChat(bool show) {
    if (chatLayer) chatLayer->toggle(show);
}

// The value sent with the event is ignored. This lets initChildren call it with an empty one to
// apply the setting at the start.
void SaanpSeedhiPage::chatSettingToggle(Value) { BoardViews::chatSettingToggle(rootNode); }

void SaanpSeedhiPage::onGameBegin() {
    if (Node* button = child(child(rootNode, "extramenu"), "chatOpenBtn")) button->setVisible(true);
}

void SaanpSeedhiPage::giftSendAnimation(LudoColor from, LudoColor to, const std::string& giftId) {
    // Both ends are looked up by colour, so after rotateBoard they are on the sides where the
    // seats now sit.
    BoardViews::giftSendAnimation(this, child(getPlayerNode(from), "gift"), child(getPlayerNode(to), "gift"), giftId);
}

void SaanpSeedhiPage::playEmitterAnimation() { BoardViews::playFireworks(emitter.get()); }
