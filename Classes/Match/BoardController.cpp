/*
 * Runs a match from opening its page to each frame of play, joining the model, the board view, the
 * timers and the event bus. createGameBoard must come first; boardReady then clears the previous
 * match and takes one of three paths: live play repeats a join request, pass-and-play seats the
 * given players at once, and the remaining modes seat the user and let bots arrive one by one.
 * When the table is full the countdown starts and update takes over, advancing the model and
 * acting on its state. The model, chat and page are shared by all these steps and may be null
 * between matches.
 */
#include "Match/BoardController.h"

#include <cstdlib>

#include "Bridges/AdsInterface.h"
#include "Bridges/DeviceInfoInterface.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveChat.h"
#include "Match/ActiveGame.h"
#include "Match/BoardControllerInternal.h"
#include "Match/BoardHelper.h"
#include "Match/GameBot.h"
#include "Match/Player.h"
#include "Network/NetworkController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Views/GameBoard.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/base/Scheduler.h"

using namespace engine;
using namespace board_controller_detail;

namespace {

constexpr float kSearchInterval = 1.0f;
constexpr float kBotArrivalInterval = 1.0f;

}  // namespace

namespace board_controller_detail {

void breadcrumb(const std::string& line) { DeviceInfoInterface::getInstance()->sendCrashlyticsLog(line); }

// Counts a single occurrence; the amount passed on is fixed at 1.
void countEvent(const std::string& group, const std::string& s1, const std::string& s2, const std::string& s3,
           const std::string& s4, const std::string& s5) {
    AnalyticsController::sharedController()->count(group, 1, s1, s2, s3, s4, s5);
}

// Gives a reference into the value, not a copy, so the value has to outlive its use.
const ValueMap& mapOf(const Value& value) { return value.asValueMap(); }

bool has(const ValueMap& map, const char* key) { return map.find(key) != map.end(); }

// Tests presence only: a key with an empty value passes, and an empty list of keys gives true.
bool hasAll(const ValueMap& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (!has(map, key)) return false;
    }
    return true;
}

// Looks at the stored type, not at the content: a floating-point 3.0 or the text "3" is refused.
bool isWholeNumber(const Value& v) {
    switch (v.getType()) {
        case Value::Type::BYTE:
        case Value::Type::INTEGER:
        case Value::Type::UNSIGNED:
        case Value::Type::INT64:
            return true;
        default:
            return false;
    }
}

}  // namespace board_controller_detail

BoardController::BoardController() {
    // Seeds the C library's 48-bit generator for the whole process, with a resolution of one
    // second.
    srand48(static_cast<long>(Globals::secondNow()));
}

BoardController::~BoardController() {
    // Listeners go first because their callbacks hold a plain pointer to this controller. The
    // model goes before the page, since its bots were handed a pointer to the board.
    removeListeners();
    // The seats' bots cancel their own answers as the model goes.
    _activeGame.reset();
    _activeChat.reset();
    _gameBoard.reset();
    // Balances the onEnter made by hand in init.
    if (isRunning()) onExit();
}

bool BoardController::init() {
    if (!Node::init()) return false;
    // Never part of the scene graph: enter by hand so that the update and the timers run.
    onEnter();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Set-up

GameBoard* BoardController::createGameBoard() {
    // The old page is let go before the new one is built. If init fails, the controller is left
    // with no page, and boardReady then stops early. The returned pointer stays owned by the
    // controller.
    _gameBoard.reset();
    RefPtr<GameBoard> page = RefPtr<GameBoard>::adopt(new GameBoard());
    if (!page->init()) return nullptr;
    _gameBoard = page;
    return _gameBoard.get();
}

void BoardController::boardReady(const PageExtra& extra) {
    breadcrumb("Game board ready");
    // Removed here and added again below, so that opening a second match does not leave two sets
    // of listeners handling each event.
    removeListeners();
    // The timers and bots of an earlier match end with it.
    stopSchedules();
    _activeGame.reset();
    _activeChat.reset();
    initListeners();
    _searchingTime = 0.f;
    _lastGameStartTime = Globals::secondNow();
    PopupController::sharedController()->closePopup(true);
    AdsInterface::getInstance()->toggleBannerAd(true);
    GameBoard* board = _gameBoard.get();
    // With no page there is nothing to open; the old match has already been cleared by now.
    if (!board) return;

    const BattleMode mode = extra.battleMode;
    // No model is created on this path: _activeGame stays null, and updateSearchingMessage returns
    // at once until there is one.
    if (Mode::isLive(mode)) {
        auto text = extra.extras.find("text");
        if (text != extra.extras.end()) {
            board->setToDefaultSearching("Searching", text->second.asString());
        } else {
            board->setToDefaultSearching("", "");
        }
        _isJoinPending = true;
        // Kept because retryJoin builds each request from it.
        _pageExtra = extra;
        schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::updateSearchingMessage), kSearchInterval);
        schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::retryJoin), kJoinRetryInterval);
        return;
    }
    if (mode == Mode::PASS_AND_PLAY) {
        // The model must exist before setPlayers, which returns without one. No searching state is
        // set, since the players are already known.
        initNewGame(extra, false);
        board->setToDefaultSearching("Starting", "Your Game is starting...");
        auto players = extra.extras.find("players");
        if (players != extra.extras.end()) setPlayers(players->second.asValueMap());
        return;
    }

    initNewGame(extra, true);
    board->setToDefaultSearching("Searching", "Just few secs ... finding players");
    if (User* user = UserController::sharedController()->getCurrentUser()) {
        ValueMap me = user->getValueMapInfo();
        const LudoColor color = _activeGame->chooseMyColor();
        me["color"] = color;
        // The board is turned to the user's colour before the seat is filled in and shown.
        board->rotateBoard(color);
        setNewPlayer(color, me);
    }
    // fetchNextBot looks these up by colour number, such as "3" for yellow. The user's colour is
    // already playing by then, so a profile under that number goes unused.
    _bots = ConfigController::sharedController()->getSomeBots(4);
    schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::fetchNextBot), kBotArrivalInterval);
    ValueMap params;
    params["cost"] = extra.amount;
    params["gameid"] = _activeGame->getGameId();
    AnalyticsController::sharedController()->flurryLogEvent("game-load-" + std::to_string(extra.players), params);
    countEvent(StatCounter::Game, "load", _activeGame->getGameIdentity());
}

void BoardController::initNewGame(const PageExtra& extra, bool searching) {
    _activeGame = RefPtr<ActiveGame>::adopt(new ActiveGame(extra));
    _activeGame->initGameId();
    // Both counters start over with each match; a value carried over would belong to the previous
    // match's numbering.
    _lastReceivedSeq = 1;
    _sentSeq = 1;
    _isReconnecting = false;
    _reconnectAttempts = 0;
    // A new match has no server actions of its own yet and no announced next player.
    _pendingActions.clear();
    _nextTurnIndex = -1;
    if (searching) _activeGame->setState(GAME_SEARCHING, true);
    // The page may already be gone, so it is tested here as in the other methods that draw.
    if (_gameBoard) _gameBoard->toggleAllPieces(true, extra.players);
    if (extra.battleMode != Mode::PASS_AND_PLAY) {
        _activeChat = RefPtr<ActiveChat>::adopt(new ActiveChat());
        // Provisional: the join and resynchronisation answers name the user's real colour.
        _activeChat->setMyChat(Color::RED);
    }
}

// Used for the user and for bots alike. Each call fills one seat, and the call that makes the
// table complete also starts the match.
void BoardController::setNewPlayer(LudoColor color, const ValueMap& player) {
    if (!_activeGame) return;
    Player* seat = seatOf(Value(color), "new player");
    if (!seat) return;
    _activeGame->setPlayerInfo(color, player);
    if (_gameBoard) _gameBoard->setPlayerInfo(seat);
    if (!_activeGame->isAllPlayerReady()) return;
    // A rank restored by setPlayerInfo may have ended the match before everyone was seated. Only
    // the last place is then left to assign, and no countdown begins.
    if (_activeGame->getState() == GAME_ENDED) {
        _activeGame->findAndSetRankOfLast();
        gameOver("Good Game");
        return;
    }
    if (_gameBoard) _gameBoard->showLoudMessage("FEW SECS", "Your game is starting ...", false, nullptr);
    setState(GAME_COUNTDOWN);
    scheduleUpdate();
    int bots = 0;
    // Bots are built only now, when all seats are filled. The first two in the order of allColors
    // are made smart and a third keeps its default type, so a user facing three bots meets two
    // smart ones.
    for (LudoColor c : ViewUtils::allColors) {
        Player* p = _activeGame->getPlayerByIndex(c);
        if (!p || !p->isBot()) continue;
        auto* bot = new GameBot();
        bot->init(p, _activeGame.get(), _gameBoard.get());
        if (bots < 2) bot->setType(BOT_SMART);
        ++bots;
        p->setGameBot(bot);
    }
}

void BoardController::setPlayers(const ValueMap& players) {
    if (!_activeGame) return;
    std::vector<std::pair<std::string, LudoColor>> seats;
    std::vector<LudoColor> panels;
    // The keys are positions, not colours: "2" means yellow at a table of two but green at a
    // larger one. Sizes other than 2 and 4 are laid out as a table of three.
    if (players.size() == 2) {
        seats = {{"1", Color::RED}, {"2", Color::YELLOW}};
        panels = {Color::RED, Color::YELLOW};
    } else {
        seats = {{"1", Color::RED}, {"2", Color::GREEN}, {"3", Color::YELLOW}};
        panels = {Color::RED, Color::YELLOW, Color::GREEN};
        if (players.size() == 4) {
            seats.emplace_back("4", Color::BLUE);
            panels.push_back(Color::BLUE);
        }
    }
    for (const auto& seat : seats) {
        auto entry = players.find(seat.first);
        // An entry that is absent or not a map is passed over, and its seat stays not playing.
        if (entry == players.end() || entry->second.getType() != Value::Type::MAP) continue;
        _activeGame->setPlayerInfo(seat.second, entry->second.asValueMap());
    }
    if (_gameBoard) {
        for (LudoColor c : panels) {
            if (Player* p = _activeGame->getPlayerByIndex(c)) _gameBoard->setPlayerInfo(p);
        }
        _gameBoard->toggleBoard(true);
    }
    // The countdown starts without asking whether all seats are ready, unlike in setNewPlayer.
    setState(GAME_COUNTDOWN);
    scheduleUpdate();
}

void BoardController::fetchNextBot(float) {
    if (!_activeGame) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::fetchNextBot));
        return;
    }
    // One seat is filled per tick. At a table of three with the user on green, red arrives first
    // and yellow second, which starts the countdown. A colour without a profile leaves the tick
    // idle and the timer running.
    const LudoColor color = _activeGame->getNextColor();
    auto profile = _bots.find(std::to_string(color));
    if (profile != _bots.end()) {
        // A copy, because the colour and the bot type are written into it.
        ValueMap bot = profile->second.asValueMap();
        bot["color"] = color;
        bot["PT"] = static_cast<int>(PLAYER_BOT);
        setNewPlayer(color, bot);
    }
    // Filling the last seat moves the state on, and ending the match may drop the model, so both
    // are tested again after setNewPlayer.
    if (!_activeGame || _activeGame->getState() != GAME_SEARCHING) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::fetchNextBot));
    }
}

// Adds up the seconds spent searching and picks the text from them. The timer outlives the
// countdown and is removed only once the match runs.
void BoardController::updateSearchingMessage(float dt) {
    if (!_activeGame || _activeGame->getCurrGameMode() == Mode::PRIVATE_TABLE) return;
    const GameState state = _activeGame->getState();
    if (state == GAME_SEARCHING) {
        _searchingTime += dt;
        if (_searchingTime != 0.f && _gameBoard) {
            const std::string text =
                BoardHelper::getSearchingMessage(_activeGame->getCurrGameExtra().players,
                                                 _activeGame->getReadyPlayerCount(), static_cast<int>(_searchingTime));
            _gameBoard->showLoudMessage("Searching", text, false, nullptr);
        }
    } else if (state == GAME_RUNNING) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::updateSearchingMessage));
    }
}

void BoardController::retryJoin(float) {
    breadcrumb("Game retry join");
    // Each join request restarts the numbering of sent messages.
    _sentSeq = 1;
    ValueMap config;
    config["PP"] = _pageExtra.players;
    config["ST"] = 0;
    config["CS"] = _pageExtra.amount;
    config["RT"] = _pageExtra.roomType;
    config["GT"] = _pageExtra.variation;
    ValueMap payload;
    payload["PI"] = UserController::sharedController()->getCurrentUser()->getValueMapInfo();
    payload["CF"] = config;
    payload["RE"] = true;
    _isJoinPending = true;
    NetworkController::sharedController()->send(ROUTE_HEADER::GAME, GAME_URI::ROOM_JOIN, payload);
}

void BoardController::update(float dt) {
    // A handler below may drop the match (leaving it); the model lives to the end of this frame.
    RefPtr<ActiveGame> game = _activeGame;
    if (!game) return;
    // The model advances before its state is read, so a countdown that ends in this frame is
    // already handled as running below.
    game->update(dt);
    switch (game->getState()) {
        case GAME_COUNTDOWN:
            gameInCountDown();
            break;
        case GAME_RUNNING:
            gameInRunning();
            break;
        case GAME_SEARCHING:
            gameFindMatches();
            break;
        case GAME_TURN_HANDOVER:
            // During a handover a waiting action may still run, but the board is not refreshed
            // from here.
            tryPendingAction();
            break;
        default:
            break;
    }
}

void BoardController::gameInCountDown() {
    if (_gameBoard) _gameBoard->showLoudMessage("Starting", "Your game will start in few secs", false, nullptr);
}

void BoardController::gameFindMatches() {}

void BoardController::gameInRunning() {
    // The board is refreshed before the waiting action, as that action may change or drop the
    // model.
    if (_gameBoard && _activeGame) _gameBoard->updateUI(_activeGame.get());
    tryPendingAction();
}

// Lets go of the match and its page but leaves listeners and timers registered. Without a model,
// update returns at once and fetchNextBot unschedules itself.
void BoardController::resetGame() {
    breadcrumb("Reset Game");
    _activeGame.reset();
    _activeChat.reset();
    _gameBoard.reset();
    _isJoinPending = false;
    _pendingActions.clear();
    _nextTurnIndex = -1;
    UserLocalStorage::getInstance()->setLastRoomId("");
}

void BoardController::initListeners() {
    using Handler = void (BoardController::*)(Value);
    // Pairs each event with the method that handles it; a new event needs only a row here. The
    // table is built once and holds no controller, so it can serve any instance.
    static const std::pair<const char*, Handler> kListeners[] = {
        {Events::EVENT_PLAYER_TURN_DICE_ROLL, &BoardController::playerTurnDiceRoll},
        {Events::EVENT_PLAYER_DICE_RESULT, &BoardController::playerTurnDiceResult},
        {Events::EVENT_PLAYER_TOKEN_SELECTED, &BoardController::playerTokenSelectedEvent},
        {Events::EVENT_PLAYER_TIME_UP, &BoardController::playerTimeUp},
        {Events::EVENT_PLAYER_NUM_SELECTED, &BoardController::playerTooltipNumberSelectedEvent},
        {Events::EVENT_TOKEN_MOVEMENT_DONE, &BoardController::tokenMovementComplete},
        {Events::EVENT_HIDE_TOOL_TIP, &BoardController::onHideTooltip},
        {Events::EVENT_PIECE_KILLED, &BoardController::onPieceKilled},
        {Events::EVENT_PIECE_GOAL_REACHED, &BoardController::onPieceGoalReached},
        {Events::EVENT_UNDO_RESPONSE, &BoardController::playerUndoRollResponse},
        {Events::EVENT_ROUTER_OPEN, &BoardController::tryReconnect},
        {Events::EVENT_ROUTER_RECONNECT, &BoardController::reconnectStart},
    };
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (const auto& entry : kListeners) {
        const Handler handler = entry.second;
        // Each listener keeps its own copy of the method pointer and is registered with this
        // controller as its target, which is how removeListeners finds them all.
        PWEventListener* listener =
            PWEventListener::create(entry.first, [this, handler](Value value) { (this->*handler)(std::move(value)); },
                                    this, false);
        if (listener) dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }
}

void BoardController::removeListeners() { PWEventListener::removeAllListenerForTarget(this); }

// Stops the frame update as well as the join, search and bot timers, so boardReady must call it
// before it schedules anything new.
void BoardController::stopSchedules() {
    unscheduleUpdate();
    unscheduleAllCallbacks();
}
