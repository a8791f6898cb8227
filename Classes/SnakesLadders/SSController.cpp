/*
 * Plays a match as a chain of events: playerTurnDiceRoll opens a turn, playerTurnDiceResult turns
 * the roll into a walk, and onTokenMovementComplete applies its end and either lets the seat roll
 * again or calls switchTurn, whose break timer makes the next seat active. The model's state gates
 * these steps: a dice result counts only in GAME_RUNNING, a hand-over completes only in
 * GAME_TURN_HANDOVER, and GAME_STOPPED holds back late walks and undo answers. onBoardReady needs
 * the page of createSaanpSeedhiPage and builds the model and the chat; gameExit stops the timers
 * and releases page, model and chat.
 */
#include "SnakesLadders/SSController.h"

#include <cstdlib>
#include <new>

#include "Bridges/AdsInterface.h"
#include "Bridges/AlertViewInterface.h"
#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveChat.h"
#include "Match/ActiveGame.h"
#include "Match/Gift.h"
#include "Match/Piece.h"
#include "Match/Player.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "SnakesLadders/SaanpSeedhiBot.h"
#include "SnakesLadders/SaanpSeedhiGame.h"
#include "SnakesLadders/SaanpSeedhiPage.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/base/UIThread.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

// The interval of a repeating timer: when no bot can be seated, fetchNextBot tries again after the
// same time.
constexpr float kBotArrivalSeconds = 1.0f;
constexpr float kTurnBreakSeconds = 0.5f;
constexpr int kVibrationMs = 600;
// Two sixes moved this turn: a third is cancelled or bought back.
constexpr int kTwoSixes = 2 * DiceNumber::SIX;
// Token positions run from 0, the home, up to this box.
constexpr int kLastBox = 100;
// The connection's third failed attempt is the one a local match gives up on.
constexpr int kAttemptsBeforeStop = 2;
// The first bots made get the smart type (only read back).
constexpr int kTypedBots = 2;

// Lets a handler use map.at() without an exception for a missing key. Only the presence of the
// keys is tested, not the type of their values.
bool hasKeys(const Value& value, std::initializer_list<const char*> keys) {
    if (value.getType() != Value::Type::MAP) return false;
    const ValueMap& map = value.asValueMap();
    for (const char* key : keys) {
        if (map.find(key) == map.end()) return false;
    }
    return true;
}

void countOne(const std::string& group, const std::string& s1, const std::string& s2 = "",
              const std::string& s3 = "", const std::string& s4 = "", const std::string& s5 = "") {
    AnalyticsController::sharedController()->count(group, 1, s1, s2, s3, s4, s5);
}

}  // namespace

SSController::SSController() {
    // Never part of a scene: entering by hand lets its timers and update run.
    onEnter();
    srand48(static_cast<long>(Globals::secondNow()));
}

SSController::~SSController() {
    removeListeners();
    unscheduleAllCallbacks();
    // Balances the onEnter() of the constructor, since no scene does it for this node.
    onExit();
    _bots.clear();
}

bool SSController::isHumanSeat(const Player* seat) {
    return seat && seat->isHuman();
}

SaanpSeedhiGame* SSController::ssGame() const {
    // The only model this controller makes.
    return static_cast<SaanpSeedhiGame*>(_game.get());
}

// --- set-up

SaanpSeedhiPage* SSController::createSaanpSeedhiPage() {
    _page.reset();
    SaanpSeedhiPage* page = createAutoreleased<SaanpSeedhiPage>();
    if (!page) return nullptr;
    page->isTransient = true;
    // This reference keeps the autoreleased page alive; the caller gets a plain pointer.
    _page = page;
    return page;
}

void SSController::onBoardReady(PageExtra extra) {
    AdsInterface::getInstance()->toggleBannerAd(true);
    // The old listeners go before initListeners() adds the new ones, so that an event of the new
    // match is not handled twice.
    removeListeners();
    // Whatever an earlier opening left running belongs to a match that is gone.
    stopMatchTimers();
    _game.reset();
    initListeners();
    // Without a page no match is built. The listeners may stay, because each handler returns at
    // once while there is no model.
    if (!_page) return;

    initNewGame(extra, true);
    _page->setToDefaultSearching("Searching", "Just few secs ... finding players");
    if (User* user = UserController::sharedController()->getCurrentUser()) {
        ValueMap info = user->getValueMapInfo();
        const LudoColor mine = _game->chooseMyColor();
        info["color"] = mine;
        // Replaces the RED that initNewGame() gave the chat before the user's colour was known.
        _chat->setMyChat(mine);
        _page->rotateBoard(mine);
        setNewPlayer(mine, info);
    }
    // The profiles are fetched once here; fetchNextBot() picks from them by the colour of the seat
    // to fill.
    _bots = ConfigController::sharedController()->getSomeBots(4);
    schedule(ENGINE_SCHEDULE_SELECTOR(SSController::fetchNextBot), kBotArrivalSeconds);
}

void SSController::initNewGame(const PageExtra& extra, bool searching) {
    // adopt() takes over the reference that comes with new, so no extra release is needed. If the
    // allocation fails, _game stays null and no chat is made.
    _game = RefPtr<ActiveGame>::adopt(new (std::nothrow) SaanpSeedhiGame(extra));
    if (!_game) return;
    _game->initGameId();
    if (searching) _game->setState(GAME_SEARCHING, true);
    _chat = RefPtr<ActiveChat>::adopt(new (std::nothrow) ActiveChat());
    if (_chat) _chat->setMyChat(Color::RED);
}

// Fills one seat in the model and on the page. The call that fills the last seat also starts the
// countdown and the frame updates and makes the bots, so the user's seat and the bot's can arrive
// in separate calls.
void SSController::setNewPlayer(LudoColor color, const ValueMap& info) {
    // A stopped match stays stopped: nobody takes a seat behind the lost connection.
    if (!_game || _game->getState() == GAME_STOPPED) return;
    _game->setPlayerInfo(color, info);
    Player* seat = _game->getPlayerByColor(color);
    if (_page) _page->setPlayerInfo(seat);
    if (!_game->isAllPlayerReady()) return;
    if (_game->getState() == GAME_ENDED) {
        _game->findAndSetRankOfLast();
        return;
    }
    if (_page) _page->showLoudMessage("FEW SECS", "Your game is starting ...", false, nullptr);
    _game->setState(GAME_COUNTDOWN, true);
    // The frame updates begin here; during the search only the bot arrival timer runs.
    scheduleUpdate();

    int made = 0;
    // Bots are made only now, when the seats are filled, because each needs its seat, the model
    // and the page. The seat is handed its bot after init(), so it does not get one without these
    // pointers.
    for (LudoColor c : ViewUtils::allColors) {
        Player* botSeat = _game->getPlayerByColor(c);
        if (!botSeat || !botSeat->isBot()) continue;
        auto* bot = new (std::nothrow) SaanpSeedhiBot();
        if (!bot) continue;
        bot->init(botSeat, ssGame(), _page.get());
        // The counter rises after the comparison: bots 0 and 1 get the type, a third would compare
        // 2 < 2 and keep its default.
        if (made++ < kTypedBots) bot->setType(BOT_SMART);
        botSeat->setGameBot(bot);
    }
}

void SSController::fetchNextBot(float) {
    if (!_game) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(SSController::fetchNextBot));
        return;
    }
    // The key is the colour as text: colour 3 looks for "3". With no colour to fill or no profile
    // under its key, the state stays GAME_SEARCHING and the timer runs again a second later.
    const LudoColor next = _game->getNextColor();
    auto profile = _bots.find(std::to_string(next));
    if (next != Color::NONE && profile != _bots.end() && profile->second.getType() == Value::Type::MAP) {
        // A copy, so the colour and the player type are added without changing the stored profile.
        ValueMap info = profile->second.asValueMap();
        info["color"] = next;
        info["PT"] = static_cast<int>(PLAYER_BOT);
        setNewPlayer(next, info);
    }
    // Read again after seating, because setNewPlayer() moves the state to GAME_COUNTDOWN once the
    // last seat is filled. That ends this timer.
    if (!_game || _game->getState() != GAME_SEARCHING) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(SSController::fetchNextBot));
    }
}

void SSController::update(float dt) {
    if (!_game) return;
    // The model advances before its state is read, so a change made in this step is already served
    // in the same frame. While a token walks, a turn is handed over or the match is stopped,
    // nothing follows the model's own update.
    _game->update(dt);
    switch (_game->getState()) {
        case GAME_COUNTDOWN: gameInCountDown(); break;
        case GAME_RUNNING: gameInRunning(); break;
        case GAME_SEARCHING: gameFindMatches(); break;
        default: break;
    }
}

void SSController::gameInCountDown() {
    if (_page) _page->showLoudMessage("Starting", "Your game will start in few secs", false, nullptr);
}

void SSController::gameInRunning() {
    if (_page) _page->updateUI(ssGame());
}

void SSController::gameFindMatches() {}

void SSController::initListeners() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Binds a handler to an event with this controller as the target; removeListeners() finds the
    // listeners by that target. The callback holds a plain this, which is why the destructor
    // removes them too.
    auto listen = [this, dispatcher](const char* name, void (SSController::*handler)(Value)) {
        PWEventListener* listener =
            PWEventListener::create(name, [this, handler](Value value) { (this->*handler)(std::move(value)); }, this, false);
        if (listener) dispatcher->addEventListenerWithFixedPriority(listener, 1);
    };
    listen(Events::EVENT_PLAYER_TURN_DICE_ROLL, &SSController::playerTurnDiceRoll);
    listen(Events::EVENT_PLAYER_DICE_RESULT, &SSController::playerTurnDiceResult);
    listen(Events::EVENT_PLAYER_TIME_UP, &SSController::playerTimeUp);
    listen(Events::EVENT_TOKEN_MOVEMENT_DONE, &SSController::tokenMovementComplete);
    listen(Events::EVENT_UNDO_RESPONSE, &SSController::playerUndoRollResponse);
    listen(Events::EVENT_SS_REACHED_END, &SSController::onPlayerReachedEnd);
    listen(Events::EVENT_ROUTER_RECONNECT, &SSController::reconnectStart);
}

void SSController::removeListeners() {
    PWEventListener::removeAllListenerForTarget(this);
}

// Stops the bot arrival, the turn break and the frame updates together. It does not touch the
// model's state, so callers set or drop that themselves.
void SSController::stopMatchTimers() {
    unschedule(ENGINE_SCHEDULE_SELECTOR(SSController::fetchNextBot));
    unschedule(ENGINE_SCHEDULE_SELECTOR(SSController::onBreakTurnSwitchBreakOver));
    unscheduleUpdate();
}

// --- queries

std::vector<PWScrollData*>* SSController::getAllChats() const {
    return _chat ? _chat->getAllChats() : nullptr;
}

bool SSController::isGameInResultScreen() const {
    return _game && _game->getState() == GAME_ENDED;
}

std::string SSController::getGameExitWarnMessage() const {
    const Player* me = _game ? _game->getMyPlayer() : nullptr;
    if (!me) return "Do you really want to exit ?";
    // Rank -1 is taken as not yet placed, and leaving then costs the entry fee. With any other
    // rank the milder question is asked.
    if (me->getRank() == -1) return "Are you sure you want to quit the game ? You will lost the entry fee!";
    return "Are you sure you want to quit the game ? Your friends might not like it.";
}

// --- leaving

void SSController::resetGame() {
    // The seats go with the model, and each bot with its seat: no press of this match runs later.
    _game.reset();
    _chat.reset();
    _page.reset();
    removeListeners();
    UserLocalStorage::getInstance()->setLastRoomId("");
}

void SSController::gameExit() {
    removeListeners();
    // Counted before resetGame(), which drops the model that the id and the user's status are read
    // from.
    if (_game) {
        const Player* me = _game->getMyPlayer();
        countOne(StatCounter::Funnel, "game_exit", _game->getGameId(), _game->getGameIdentity(),
              me ? me->getStatus() : std::string());
    }
    UserLocalStorage::getInstance()->setDeltaFlushed("");
    stopMatchTimers();
    resetGame();
    if (User* user = UserController::sharedController()->getCurrentUser()) user->setShowAdAfterGameEnd(true);
    // After the current callback, which may belong to the page or popup being left.
    runOnUIThread([] { SceneController::sharedController()->moveToScene(PageNames::PAGE_LOBBY, PageExtra(), false); });
}

// --- chat and gifts

void SSController::sendMyChatMessage(const std::string& text) {
    const Player* me = _game ? _game->getMyPlayer() : nullptr;
    if (!me) return;
    countOne("chat", "sent", _game->getGameIdentity());
    if (_chat) _chat->newChatMessage(me->getName(), text, Globals::secondNow(), me->getPlayerColor());
    if (_page) _page->showChat(me->getPlayerColor(), text);
}

void SSController::sendGift(LudoColor to, const std::string& giftId) {
    const Player* me = _game ? _game->getMyPlayer() : nullptr;
    if (!me || !_page) return;
    // An unknown gift id costs nothing, yet the animation below is still asked for.
    if (const Gift* gift = ConfigController::sharedController()->getGiftById(giftId)) {
        gift->applyCharges(_game->getGiftCostMultiplier());
    }
    _page->giftSendAnimation(me->getPlayerColor(), to, giftId);
}

void SSController::onNewChatReceieved(LudoColor color, const std::string& text) {
    const Player* seat = _game ? _game->getPlayerByColor(color) : nullptr;
    if (!seat) return;
    if (_chat) _chat->newChatMessage(seat->getName(), text, Globals::secondNow(), color);
    if (_page) {
        _page->showChat(color, text);
        _page->setChatLayerDirty();
    }
}

void SSController::onGiftReceive(LudoColor from, LudoColor to, const std::string& giftId) {
    if (!_game || !_page) return;
    const Player* me = _game->getMyPlayer();
    // Only a gift that comes from the user's own seat is charged here; one from another seat is
    // just shown.
    if (me && me->getPlayerColor() == from) {
        if (const Gift* gift = ConfigController::sharedController()->getGiftById(giftId)) {
            gift->applyCharges(_game->getGiftCostMultiplier());
        }
    }
    _page->giftSendAnimation(from, to, giftId);
}

// --- the turn cycle

void SSController::playerTurnDiceRoll(Value) {
    if (!_game) return;
    // The round rises only when RED begins a turn, so it is still 0 for a seat that plays before
    // RED's first turn. This block can then run more than once, and the fee is taken only while
    // the store does not have this game id as flushed.
    if (_game->getRound() == 0) {
        if (_page) {
            _page->closeLoudMessage();
            _page->onGameBegin();
        }
        User* user = UserController::sharedController()->getCurrentUser();
        UserLocalStorage* store = UserLocalStorage::getInstance();
        if (user && !store->isDeltaFlushed(_game->getGameId())) {
            const Player* me = _game->getMyPlayer();
            if (me && me->getPlayerColor() == Color::RED) countOne(StatCounter::Game, "start", _game->getGameIdentity());
            user->updateCoinCount(-static_cast<std::int64_t>(_game->getCurrGameExtra().amount), true);
            store->setRewardFlushed("");
        }
    }
    Player* seat = _game->getActivePlayer();
    if (!seat) return;
    const LudoColor color = seat->getPlayerColor();
    seat->clearPreKilledNumbers();
    // The sum of the steps moved restarts with the turn. The third-six test relies on this: 12
    // must mean two sixes of this turn, not steps left from an earlier one.
    seat->setContinousMovement(0);
    seat->resetCurrentMovement();
    if (color == Color::RED) _game->setRound(_game->getRound() + 1);

    const bool human = isHumanSeat(seat);
    if (_page) {
        _page->wobbleImage(color);
        _page->playerDiceRoll(color, human);
    }
    if (human) {
        if (_page) _page->showTurnPointer(color);
        SoundController::sharedController()->playSound("yourTurn.mp3");
        if (UserController::sharedController()->isVibrationOn()) AlertViewInterface::getInstance()->vibrate(kVibrationMs);
    } else {
        SoundController::sharedController()->playSound("opponentTurn.mp3");
        if (_page) _page->hideAllTurnPointer(color);
    }
    // Comes last, when the counters are reset and the page has been prepared for this seat.
    seat->rollDice();
}

// Decides what a roll leads to: a third six is cancelled or offered for undoing, a number the seat
// can use starts a walk, and one it cannot use ends the turn. With 6, 6, 4 the sum goes 6, 12, 16
// and the token moves three times; with 6, 6, 6 the last roll finds the sum at 12 and is not
// moved.
void SSController::playerTurnDiceResult(Value value) {
    // A roll counts only while a seat may roll: one whose animation ends after a time-out or a
    // stop belongs to a turn that is over.
    if (!_game || _game->getState() != GAME_RUNNING) return;
    if (!hasKeys(value, {"color", "number"})) return;
    const ValueMap& map = value.asValueMap();
    Player* seat = _game->getPlayerByColor(map.at("color").asInt());
    if (!seat) return;
    // Nor does one of a seat whose turn it no longer is (its animation outlasted the hand-over).
    if (seat != _game->getActivePlayer()) return;
    const int n = map.at("number").asInt();
    const LudoColor color = seat->getPlayerColor();
    if (_page) _page->updateRolledNumber(seat);

    if (seat->getContinousMovement() == kTwoSixes && n == DiceNumber::SIX) {
        // Only the user's own seat can be offered the undo; -1 sends other seats straight to the
        // cancelling.
        const int price = seat->isUser() ? seat->getUndoRollCost() : -1;
        // Without a price list there is nothing to buy: the six is cancelled as the bot's is.
        if (price < 0) {
            onTripleSix(seat);
            return;
        }
        // The state stays GAME_RUNNING and the turn is not switched: it now waits for
        // playerUndoRollResponse() or for the time-out.
        if (_page) _page->showUndoDiceRoll(color, DiceNumber::SIX, price, "6 6 6, Want to \nundo last 6 ?");
        countOne("showundo", "");
        return;
    }
    if (seat->checkSaanpSeedhiMovement(n)) {
        const ValueVector path = seat->getSaanpSeedhiPath(n);
        seat->setContinousMovement(seat->getContinousMovement() + n);
        // The roll travels with the walk and is read back as "roll" in the movement event, where
        // it decides whether the seat rolls again.
        if (_page) _page->movePiece(color, path, 1, false, n);
        // Until the walk ends, further dice results are refused, as they need GAME_RUNNING.
        _game->setState(GAME_TOKEN_MOVING, true);
    } else {
        switchTurn(false);
    }
}

void SSController::tokenMovementComplete(Value value) {
    onTokenMovementComplete(std::move(value), true);
}

void SSController::onTokenMovementComplete(Value value, bool) {
    // A walk that ends after the match stopped leaves it stopped.
    if (!_game || _game->getState() == GAME_STOPPED) return;
    if (!hasKeys(value, {"final", "index", "color", "roll"})) return;
    const ValueMap& map = value.asValueMap();
    const int final = map.at("final").asInt();
    const int roll = map.at("roll").asInt();
    // Positions outside 0 to 100 are dropped before they reach the seat.
    if (final < 0 || final > kLastBox) return;
    Player* seat = _game->getPlayerByColor(map.at("color").asInt());
    Player* active = _game->getActivePlayer();

    // The walk back after a cancelled third six: the turn is already handed over.
    if (roll == -1) {
        if (seat) seat->applySSPieceMovement(final);
        return;
    }
    if (!seat || !active) {
        // Without a seat to move, the state is still released from GAME_TOKEN_MOVING, or no later
        // roll would be accepted.
        _game->setState(GAME_RUNNING, true);
        return;
    }
    // Box 100: the match ended inside this call.
    if (!seat->applySSPieceMovement(final)) return;
    // A climb or slide ends in this method again with the same roll. A six that lands on a ladder
    // first applies the foot and starts the climb, then applies the top, and only then rolls
    // again. The state stays GAME_TOKEN_MOVING in between.
    if (checkExtraMoves(seat, roll)) return;
    // Must precede the next roll, whose result is accepted only in this state.
    _game->setState(GAME_RUNNING, true);
    if (roll == DiceNumber::SIX) {
        const bool human = isHumanSeat(seat);
        seat->rollAgain();
        if (_page) {
            if (human) _page->showTurnPointer(seat->getPlayerColor());
            _page->playerDiceRollAgain(seat->getPlayerColor(), human);
        }
    } else {
        switchTurn(false);
    }
}

bool SSController::checkExtraMoves(Player* seat, int roll) {
    // Without a page there would be no walk to report its end, so the turn goes on from where the
    // token rests.
    if (!seat || !_page) return false;
    ValueVector path = seat->checkLadderMovement();
    if (!path.empty()) {
        SoundController::sharedController()->playSound("chestopen.mp3");
    } else {
        path = seat->checkSnakeMovement();
        if (!path.empty()) SoundController::sharedController()->playSound("kill.mp3");
    }
    if (path.empty()) return false;
    _page->movePiece(seat->getPlayerColor(), path, 1, false, roll);
    return true;
}

void SSController::switchTurn(bool instant) {
    if (!_game) return;
    const GameState state = _game->getState();
    if (state == GAME_STOPPED || state == GAME_ENDED) return;
    // Set before the break, so a dice result that arrives during it is refused. A stopped or ended
    // match has already returned above and is not brought back into play.
    _game->setState(GAME_TURN_HANDOVER, true);
    if (_page) {
        _page->hideAllTimer();
        _page->hideAllTurnPointer(_game->getActivePlayerIndex());
        _page->hideUndoDiceRoll();
    }
    if (instant) {
        onBreakTurnSwitchBreakOver(0.f);
        return;
    }
    schedule(ENGINE_SCHEDULE_SELECTOR(SSController::onBreakTurnSwitchBreakOver), kTurnBreakSeconds);
}

void SSController::onBreakTurnSwitchBreakOver(float) {
    // schedule() repeats, so the callback removes itself to run once per hand-over. The state test
    // then lets a match that was stopped during the break stay stopped, and a second call change
    // nothing.
    unschedule(ENGINE_SCHEDULE_SELECTOR(SSController::onBreakTurnSwitchBreakOver));
    if (!_game || _game->getState() != GAME_TURN_HANDOVER) return;
    // Called for its effect, making the next seat the active one; the result is not used.
    _game->getSwitchTurnToNext();
    _game->setState(GAME_RUNNING, true);
}

void SSController::playerTimeUp(Value) {
    if (!_game) return;
    // The payload is ignored: the time-out is charged to the seat that is active now.
    playerTimeUpInternal(_game->getActivePlayerIndex());
}

void SSController::playerTimeUpInternal(LudoColor color) {
    if (!_game) return;
    Player* seat = _game->getPlayerByColor(color);
    if (!seat) return;
    const int missed = seat->getTurnsMissed() + 1;
    seat->setTurnsMissed(missed);
    if (_page) {
        _page->showFloatingMessage(Value(ViewUtils::getTurnMissMessage(missed, !seat->isUser())), true);
        _page->updateTurns(color, missed);
        _page->unhighlightPieces(color);
        // An open undo offer and the dice belong to the turn that just ran out (the seat stays
        // the active one through the hand-over pause, so a press would still roll for it).
        _page->hideUndoDiceRoll();
        if (ui::Button* dice = _page->getDiceButton(color)) dice->setEnabled(false);
    }
    // The first and second miss only pass the turn on; the third makes missed 3 and takes the seat
    // out of the match.
    if (missed <= 2) {
        switchTurn(false);
    } else {
        playerLeft(color);
    }
}

void SSController::playerLeft(LudoColor color) {
    if (!_game) return;
    Player* seat = _game->getPlayerByColor(color);
    if (!seat) return;
    if (color == _game->getActivePlayerIndex() && _page) _page->hideAllTurnPointer(color);
    // The user's own third miss stops the match and leaves through the popup. In the other cases
    // the model removes the seat: true from its playerLeft() ends the match, false passes the turn
    // on.
    if (seat->isUser() && _game->getState() == GAME_RUNNING) {
        _game->setState(GAME_STOPPED, true);
        PopupController::sharedController()->openGenericPopup(
            "Game End", "You missed 3 turns. So your game has ended.", "Go to Lobby", "",
            [] {
                countOne(StatCounter::Game, "user_time_up");
                SSController::sharedController()->gameExit();
                PopupController::sharedController()->closePopup(true);
            },
            nullptr, true);
        return;
    }
    if (_game->playerLeft(color)) {
        gameOver("Game ended because opponent left.");
    } else {
        switchTurn(false);
    }
}

void SSController::playerUndoRollResponse(Value value) {
    if (!_game || _game->getState() == GAME_STOPPED) return;
    if (!hasKeys(value, {"result", "undo", "color"})) return;
    const ValueMap& map = value.asValueMap();
    if (_page) _page->hideUndoDiceRoll();
    Player* active = _game->getActivePlayer();
    // An answer for a seat that is no longer active has no effect beyond closing the offer.
    if (!active || map.at("color").asInt() != active->getPlayerColor()) return;
    if (!map.at("undo").asBool()) {
        onTripleSix(active);
        return;
    }
    // The page has taken the gems. The two sixes stay moved: another six brings the offer back at
    // the next price.
    active->incrementUndoRolls();
    // Removed before the page redraws the rolled numbers, so the undone six is no longer among
    // them.
    active->removeRolledNumber(DiceNumber::SIX);
    if (_page) {
        _page->updateRolledNumber(active);
        _page->playerDiceRollAgain(active->getPlayerColor(), isHumanSeat(active));
    }
}

void SSController::onTripleSix(Player* seat) {
    if (!_game || !seat) return;
    const LudoColor color = seat->getPlayerColor();
    seat->truncateTripleSix();
    // The home case has no walk to wait for, so the seat is put on box 0 here at once.
    if (seat->shouldReturnToHome()) {
        if (_page) _page->movePieceToHome(color, 1);
        seat->applySSPieceMovement(0);
        seat->resetCurrentMovement();
    } else {
        // Fetched before the seat's current movement is reset. For a turn that began on box 20 and
        // moved 6 and 6 to 32, without ladder or snake, the token walks from 32 back to 20.
        const ValueVector path = seat->getRetrivePath();
        seat->resetCurrentMovement();
        // The -1 in place of a roll marks this walk as the way back. onTokenMovementComplete()
        // then only applies the position and does not switch the turn a second time.
        if (_page) _page->movePiece(color, path, 1, true, -1);
    }
    if (_page) _page->updateRolledNumber(seat);
    switchTurn(false);
}

void SSController::onPlayerReachedEnd(Value value) {
    if (!_game || value.getType() != Value::Type::INTEGER) return;
    if (_page) _page->playEmitterAnimation();
    // The rank must be set before gameOver(), which reads it for the result popup.
    _game->setRank(value.asInt());
    gameOver("Good Game");
}

// Closes the match but keeps the model, because the result popup and the queries still read it;
// gameExit() drops it later. With the listeners gone, late events of this match no longer reach
// the controller.
void SSController::gameOver(const std::string& message) {
    if (!_game) return;
    removeListeners();
    countOne(StatCounter::Game, "over", _game->getGameId(), _game->getGameIdentity());
    unscheduleUpdate();
    UserLocalStorage::getInstance()->setDeltaFlushed("");
    if (const Player* me = _game->getMyPlayer()) {
        PopupController::sharedController()->openGameEndPopup(message, me->getRank(), me->getCoinWin(),
                                                              me->getCrownWin(), _game->getGameEndReport());
    }
}

void SSController::reconnectStart(Value attempts) {
    // Attempts 1 and 2 are ignored; 3 is the first to pass this test.
    if (!_game || attempts.getType() != Value::Type::INTEGER || attempts.asInt() <= kAttemptsBeforeStop) return;
    // Only the first failure stops the match; after the end there is nothing to stop.
    const GameState state = _game->getState();
    if (state == GAME_STOPPED || state == GAME_ENDED) return;
    _game->setState(GAME_STOPPED, true);
    // Every timer of the match stops, the bot's arrival included.
    stopMatchTimers();
    if (Player* active = _game->getActivePlayer(); active && _page) {
        _page->playerDiceRoll(active->getPlayerColor(), false);
        _page->unhighlightPieces(active->getPlayerColor());
    }
    PopupController::sharedController()->openGenericPopup(
        "No Internet Connection", "Sorry, you have been disconnected.", "OK", "",
        [] {
            PopupController::sharedController()->closePopup(true);
            SSController::sharedController()->gameExit();
        },
        nullptr, true);
}
