#include "Match/BoardController.h"

#include <map>

#include "Bridges/AdsInterface.h"
#include "Bridges/AlertViewInterface.h"
#include "Bridges/DeviceInfoInterface.h"
#include "Bridges/InviteInterface.h"
#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveChat.h"
#include "Match/ActiveGame.h"
#include "Match/BoardHelper.h"
#include "Match/GameBot.h"
#include "Match/Gift.h"
#include "Match/Player.h"
#include "Network/IPacket.h"
#include "Network/NetworkController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "Shell/StateMachineController.h"
#include "Views/GameBoard.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

#include <climits>
#include <cstdlib>

using namespace engine;

namespace {

constexpr float kSearchInterval = 1.0f;
constexpr float kJoinRetryInterval = 5.0f;
constexpr float kBotArrivalInterval = 1.0f;
constexpr float kHandOverPause = 0.5f;
constexpr float kNextTurnPoll = 0.02f;
constexpr int kMissesAllowed = 2;
constexpr int kVibrationMs = 600;
// The start-up flow's state once login, player, configuration and room check are done.
constexpr int kStartUpSteady = 5;
constexpr const char* kUndoOfferText = "6 6 6, Want to \nundo last 6 ?";

void breadcrumb(const std::string& line) { DeviceInfoInterface::getInstance()->sendCrashlyticsLog(line); }

void countEvent(const std::string& group, const std::string& s1, const std::string& s2 = "", const std::string& s3 = "",
           const std::string& s4 = "", const std::string& s5 = "") {
    AnalyticsController::sharedController()->count(group, 1, s1, s2, s3, s4, s5);
}

// An event payload's map, or an empty one for any other value.
const ValueMap& mapOf(const Value& value) { return value.asValueMap(); }

bool has(const ValueMap& map, const char* key) { return map.find(key) != map.end(); }

bool hasAll(const ValueMap& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (!has(map, key)) return false;
    }
    return true;
}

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

int intAt(const ValueMap& map, const char* key) { return map.at(key).asInt(); }

// The lobby opens once the current callback has returned.
void queueLobby() {
    Director::getInstance()->getScheduler()->performFunctionInUIThread(
        [] { SceneController::sharedController()->moveToScene(PageNames::PAGE_LOBBY, PageExtra(), false); });
}

}  // namespace

BoardController::BoardController() {
    srand48(static_cast<long>(Globals::secondNow()));
}

BoardController::~BoardController() {
    removeListeners();
    // The seats' bots cancel their own answers as the model goes.
    _activeGame.reset();
    _activeChat.reset();
    _gameBoard.reset();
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
    _gameBoard.reset();
    RefPtr<GameBoard> page = RefPtr<GameBoard>::adopt(new GameBoard());
    if (!page->init()) return nullptr;
    _gameBoard = page;
    return _gameBoard.get();
}

void BoardController::boardReady(const PageExtra& extra) {
    breadcrumb("Game board ready");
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
    if (!board) return;

    const BattleMode mode = extra.battleMode;
    if (Mode::isLive(mode)) {
        auto text = extra.extras.find("text");
        if (text != extra.extras.end()) {
            board->setToDefaultSearching("Searching", text->second.asString());
        } else {
            board->setToDefaultSearching("", "");
        }
        _isJoinPending = true;
        _pageExtra = extra;
        schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::updateSearchingMessage), kSearchInterval);
        schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::retryJoin), kJoinRetryInterval);
        return;
    }
    if (mode == Mode::PASS_AND_PLAY) {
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
        board->rotateBoard(color);
        setNewPlayer(color, me);
    }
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
    _lastReceivedSeq = 1;
    _sentSeq = 1;
    _isReconnecting = false;
    _reconnectAttempts = 0;
    // A new match has no server actions of its own yet and no announced next player.
    _pendingActions.clear();
    _nextTurnIndex = -1;
    if (searching) _activeGame->setState(GAME_SEARCHING, true);
    if (_gameBoard) _gameBoard->toggleAllPieces(true, extra.players);
    if (extra.battleMode != Mode::PASS_AND_PLAY) {
        _activeChat = RefPtr<ActiveChat>::adopt(new ActiveChat());
        // Provisional: the join and resynchronisation answers name the user's real colour.
        _activeChat->setMyChat(Color::RED);
    }
}

void BoardController::setNewPlayer(LudoColor color, const ValueMap& player) {
    if (!_activeGame) return;
    Player* seat = seatOf(Value(color), "new player");
    if (!seat) return;
    _activeGame->setPlayerInfo(color, player);
    if (_gameBoard) _gameBoard->setPlayerInfo(seat);
    if (!_activeGame->isAllPlayerReady()) return;
    if (_activeGame->getState() == GAME_ENDED) {
        _activeGame->findAndSetRankOfLast();
        gameOver("Good Game");
        return;
    }
    if (_gameBoard) _gameBoard->showLoudMessage("FEW SECS", "Your game is starting ...", false, nullptr);
    setState(GAME_COUNTDOWN);
    scheduleUpdate();
    int bots = 0;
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
        if (entry == players.end() || entry->second.getType() != Value::Type::MAP) continue;
        _activeGame->setPlayerInfo(seat.second, entry->second.asValueMap());
    }
    if (_gameBoard) {
        for (LudoColor c : panels) {
            if (Player* p = _activeGame->getPlayerByIndex(c)) _gameBoard->setPlayerInfo(p);
        }
        _gameBoard->toggleBoard(true);
    }
    setState(GAME_COUNTDOWN);
    scheduleUpdate();
}

void BoardController::fetchNextBot(float) {
    if (!_activeGame) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::fetchNextBot));
        return;
    }
    const LudoColor color = _activeGame->getNextColor();
    auto profile = _bots.find(std::to_string(color));
    if (profile != _bots.end()) {
        ValueMap bot = profile->second.asValueMap();
        bot["color"] = color;
        bot["PT"] = static_cast<int>(PLAYER_BOT);
        setNewPlayer(color, bot);
    }
    if (!_activeGame || _activeGame->getState() != GAME_SEARCHING) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::fetchNextBot));
    }
}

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
    if (_gameBoard && _activeGame) _gameBoard->updateUI(_activeGame.get());
    tryPendingAction();
}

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
        PWEventListener* listener =
            PWEventListener::create(entry.first, [this, handler](Value value) { (this->*handler)(std::move(value)); },
                                    this, false);
        if (listener) dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }
}

void BoardController::removeListeners() { PWEventListener::removeAllListenerForTarget(this); }

void BoardController::stopSchedules() {
    unscheduleUpdate();
    unscheduleAllCallbacks();
}

// ---------------------------------------------------------------------------------------------
// Turn control

Player* BoardController::seatOf(const Value& color, const char* what) const {
    if (!_activeGame) return nullptr;
    if (!isWholeNumber(color) || color.asLong() < Color::RED || color.asLong() > Color::BLUE) {
        log("match: %s for colour %s dropped", what, color.getDescription().c_str());
        return nullptr;
    }
    Player* seat = _activeGame->getPlayerByIndex(color.asInt());
    if (!seat) log("match: %s for colour %d, which has no seat, dropped", what, color.asInt());
    return seat;
}

bool BoardController::isActive(const Player* player) const {
    return player && _activeGame && player == _activeGame->getActivePlayer();
}

Variation BoardController::variation() const {
    return _activeGame ? _activeGame->getCurrGameVariation() : Variant::CLASSIC;
}

void BoardController::setState(GameState state) {
    if (_activeGame) _activeGame->setState(state, true);
}

void BoardController::playerTurnDiceRoll(Value) {
    if (!_activeGame) return;
    ActiveGame* game = _activeGame.get();
    const int round = game->getRound();
    if (round == 0) {
        if (_gameBoard) {
            _gameBoard->closeLoudMessage();
            _gameBoard->onGameBegin();
        }
        User* user = UserController::sharedController()->getCurrentUser();
        UserLocalStorage* store = UserLocalStorage::getInstance();
        if (user && !store->isDeltaFlushed(game->getGameId())) {
            const Player* me = game->getMyPlayer();
            if (me && me->getPlayerColor() == Color::RED) countEvent(StatCounter::Game, "start", game->getGameIdentity());
            user->updateCoinCount(-static_cast<std::int64_t>(game->getCurrGameExtra().amount), true);
            if (game->isLive()) {
                if (game->getCurrGameMode() == Mode::ONLINE) {
                    const std::string kind = std::to_string(game->getCurrGameExtra().players) + "ludo";
                    store->setGameCount(kind, store->getGameCount(kind) + 1);
                }
                store->setDeltaFlushed(game->getGameId());
            }
            store->setRewardFlushed("");
        }
    }
    Player* active = game->getActivePlayer();
    if (!active) return;
    active->clearPreKilledNumbers();
    const LudoColor color = active->getPlayerColor();
    if (color == Color::RED) game->setRound(round < INT_MAX ? round + 1 : round);  // the count stops at its end
    if (_gameBoard) {
        _gameBoard->wobbleImage(color);
        _gameBoard->playerDiceRoll(color, active->isHuman());
    }
    if (active->isHuman()) {
        if (_gameBoard) _gameBoard->showTurnPointer(color);
        SoundController::sharedController()->playSound("yourTurn.mp3");
        if (UserController::sharedController()->isVibrationOn()) AlertViewInterface::getInstance()->vibrate(kVibrationMs);
    } else {
        SoundController::sharedController()->playSound("opponentTurn.mp3");
        if (_gameBoard) _gameBoard->hideAllTurnPointer(Color::RED);
    }
    active->rollDice();
}

void BoardController::playerTurnDiceResult(Value value) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"number", "color"})) return;
    Player* player = seatOf(payload.at("color"), "dice result");
    if (!player) return;
    const LudoColor color = player->getPlayerColor();
    const bool active = isActive(player);
    if (_gameBoard) _gameBoard->updateRolledNumber(player);

    // The paid undo needs a price: without one the user's third six goes as anyone's does.
    if (active && player->checkTripleSix() && player->isUser() && !_activeGame->isOffline() &&
        player->getUndoRollCost() != -1) {
        if (_gameBoard) _gameBoard->showUndoDiceRoll(color, DiceNumber::SIX, player->getUndoRollCost(), kUndoOfferText);
        countEvent("showundo", "");
        return;
    }
    const ValueVector movable = player->getMovablePieces();
    if (movable.empty()) {
        switchTurn(false);
        return;
    }
    if (intAt(payload, "number") == DiceNumber::SIX) {
        if (player->checkTripleSix()) {
            player->truncateTripleSix();
            if (_gameBoard) _gameBoard->updateRolledNumber(player);
            if (active) switchTurn(false);
        } else if (active) {
            player->rollAgain();
            if (_gameBoard) _gameBoard->playerDiceRollAgain(color, player->isHuman());
        }
        return;
    }
    if (movable.size() == 1) {
        checkAutoMove(player, {}, movable.front().asInt());
    } else if (active) {
        highlightAndWait(player, movable);
    }
}

void BoardController::playerUndoRollResponse(Value value) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"result", "undo", "color"})) return;
    if (_gameBoard) _gameBoard->hideUndoDiceRoll();
    Player* active = _activeGame->getActivePlayer();
    if (!active || !isWholeNumber(payload.at("color")) || payload.at("color").asInt() != active->getPlayerColor()) {
        return;
    }
    const LudoColor color = active->getPlayerColor();
    if (payload.at("undo").asBool()) {
        active->incrementUndoRolls();
        active->removeRolledNumber(intAt(payload, "result"));
        if (_gameBoard) {
            _gameBoard->updateRolledNumber(active);
            _gameBoard->playerDiceRollAgain(color, active->isHuman());
        }
        return;
    }
    active->truncateTripleSix();
    if (_gameBoard) _gameBoard->updateRolledNumber(active);
    if (active->getAllRolledNumbers().empty()) {
        switchTurn(false);
        return;
    }
    const ValueVector movable = active->getMovablePieces();
    if (movable.empty()) {
        switchTurn(false);
    } else if (movable.size() == 1) {
        checkAutoMove(active, {}, movable.front().asInt());
    } else {
        highlightAndWait(active, movable);
    }
}

void BoardController::highlightAndWait(Player* player, const ValueVector& movable) {
    if (!player) return;
    if (_gameBoard) _gameBoard->highlightPieces(player->getPlayerColor(), movable, player->isHuman());
    if (player->isBot()) {
        if (GameBot* bot = player->getLogicHandler()) bot->replyTokenSelection(movable);
    }
}

void BoardController::playerTokenSelectedEvent(Value value) { playerTokenSelectedImpl(value, false); }

void BoardController::playerTokenSelected(Value value, bool fast) { playerTokenSelectedImpl(value, fast); }

void BoardController::moveToken(Player* player, int token, int n, bool fast) {
    const ValueVector path = player->getPath(token, n, variation());
    player->removeRolledNumber(n);
    if (isActive(player)) setState(GAME_TOKEN_MOVING);
    if (_gameBoard) _gameBoard->movePiece(player->getPlayerColor(), path, token, fast);
}

void BoardController::playerTokenSelectedImpl(const Value& value, bool fast) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"TK", "color"})) return;
    Player* player = seatOf(payload.at("color"), "token choice");
    Player* active = _activeGame->getActivePlayer();
    if (!player || !active) return;
    const int token = intAt(payload, "TK");
    if (!player->getPieceByIndex(token)) return;
    const ValueVector numbers = player->getAllRolledNumbers();
    if (numbers.size() == 1) {
        const int n = numbers.front().asInt();
        // A token that cannot use the number stays where it is.
        bool fits = false;
        for (const Value& option : player->getOptionsForPiece(token, variation())) fits = fits || option.asInt() == n;
        if (fits) moveToken(player, token, n, fast);
        return;
    }
    if (numbers.empty()) return;
    if (player->isPieceAtHome(token)) {
        // A token leaves its yard with a six, without a number chooser.
        if (player->checkHasRolledNumber(DiceNumber::SIX)) moveToken(player, token, DiceNumber::SIX, fast);
        return;
    }
    if (isActive(player)) checkAutoMove(active, {}, token);
}

void BoardController::checkAutoMove(Player* player, const ValueVector&, int token) {
    if (!_activeGame || !player || !player->getPieceByIndex(token)) return;
    const ValueVector options = player->getOptionsForPiece(token, variation());
    if (options.empty()) {
        switchTurn(false);
        return;
    }
    const LudoColor color = player->getPlayerColor();
    if (options.size() > 1) {
        if (!isActive(player)) return;
        if (_gameBoard) _gameBoard->showToolTip(color, options, token, player->isHuman());
        if (player->isBot()) {
            if (GameBot* bot = player->getLogicHandler()) bot->replyNumberSelection(options, token);
        }
        return;
    }
    if (_gameBoard) _gameBoard->hideAllTurnPointer(Color::RED);
    moveToken(player, token, options.front().asInt(), !isActive(player));
}

void BoardController::playerTooltipNumberSelectedEvent(Value value) { playerTooltipNumberSelectedImpl(value, false); }

void BoardController::playerTooltipNumberSelected(Value value, bool fast) {
    playerTooltipNumberSelectedImpl(value, fast);
}

void BoardController::playerTooltipNumberSelectedImpl(const Value& value, bool fast) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"NM", "TK", "color"})) return;
    Player* player = seatOf(payload.at("color"), "number choice");
    const int number = intAt(payload, "NM");
    const int token = intAt(payload, "TK");
    // A number the seat does not hold (a chooser left open past its turn) moves nothing.
    if (player && _activeGame->getActivePlayer() && player->getPieceByIndex(token) &&
        player->checkHasRolledNumber(number)) {
        moveToken(player, token, number, fast);
    }
    if (_gameBoard) _gameBoard->hideNumberSelectionTooltip();
}

void BoardController::onHideTooltip(Value) {
    if (!_activeGame) return;
    Player* active = _activeGame->getActivePlayer();
    if (!active) return;
    const ValueVector movable = active->getMovablePieces();
    if (movable.empty()) {
        switchTurn(false);
    } else {
        highlightAndWait(active, movable);
    }
}

void BoardController::tokenMovementComplete(Value value) { onTokenMovementComplete(std::move(value), true); }

void BoardController::onTokenMovementComplete(Value value, bool continueTurn) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"final", "color", "index"})) return;
    Player* player = seatOf(payload.at("color"), "finished move");
    Player* active = _activeGame->getActivePlayer();
    if (!player || !active) {
        setState(GAME_RUNNING);
        return;
    }
    if (_gameBoard) _gameBoard->updateRolledNumber(player);
    // Keeps the model alive should the goal handling end and leave the match.
    RefPtr<ActiveGame> game = _activeGame;
    if (!player->applyPieceMovement(intAt(payload, "index"), intAt(payload, "final"))) {
        // The goal was handled on the way. A finished match stays ended (its result screen
        // relies on it); anything else, a hand-over included, reads running again.
        if (_activeGame == game.get() && game->getState() != GAME_ENDED) setState(GAME_RUNNING);
        return;
    }
    if (_gameBoard) _gameBoard->updateRolledNumber(player);
    setState(GAME_RUNNING);
    if (!continueTurn) return;
    const ValueVector movable = player->getMovablePieces();
    if (movable.size() >= 2 && isActive(player)) {
        highlightAndWait(player, movable);
    } else if (movable.size() == 1) {
        checkAutoMove(player, {}, movable.front().asInt());
    } else if (movable.empty() && isActive(player)) {
        switchTurn(false);
    }
}

void BoardController::grantExtraRoll(Player* active) {
    active->moveRolledNumbersToPreKill();
    active->rollAgain();
    if (!_gameBoard) return;
    if (active->isHuman()) _gameBoard->showTurnPointer(active->getPlayerColor());
    _gameBoard->playerDiceRollAgain(active->getPlayerColor(), active->isHuman());
}

void BoardController::onPieceKilled(Value value) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"killedindex", "killedcolor"})) return;
    onTokenMovementComplete(value, false);
    if (!_activeGame) return;
    Player* victim = seatOf(payload.at("killedcolor"), "capture");
    if (victim) {
        const int token = intAt(payload, "killedindex");
        victim->setToRetrival(token);
        SoundController::sharedController()->playSound("kill.mp3");
        if (_gameBoard) _gameBoard->movePieceToHome(victim->getPlayerColor(), token);
    }
    if (Player* active = _activeGame->getActivePlayer()) grantExtraRoll(active);
    setState(GAME_RUNNING);
}

void BoardController::onPieceGoalReached(Value value) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"color", "index"})) return;
    Player* player = seatOf(payload.at("color"), "goal");
    if (!player) return;
    const LudoColor color = player->getPlayerColor();
    if (_gameBoard) {
        _gameBoard->updatePiecesInGoal(color, player->getPiecesInGoal(), nullptr);
        _gameBoard->hidePiece(color, intAt(payload, "index"));
        _gameBoard->playEmitterAnimation();
    }
    if (!_activeGame->getActivePlayer()) return;
    if (player->isGameOver()) {
        _activeGame->setRank(color);
        if (_gameBoard) {
            _gameBoard->setResult(color, player->getRank(), player->getCoinWin(), player->getCrownWin());
        }
        if (_activeGame->isGameEnd()) {
            gameOver("");
        } else if (isActive(player)) {
            switchTurn(false);
        }
        return;
    }
    if (isActive(player)) grantExtraRoll(player);
}

void BoardController::switchTurn(bool forced) {
    if (!_activeGame) return;
    setState(GAME_TURN_HANDOVER);
    // An undo offer left open would take the gems of a turn that is over.
    if (_gameBoard) _gameBoard->hideUndoDiceRoll();
    if (forced || _activeGame->isLive()) {
        onBreakTurnSwitchBreakOver(0.f);
        return;
    }
    schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::onBreakTurnSwitchBreakOver), kHandOverPause);
}

void BoardController::onBreakTurnSwitchBreakOver(float) {
    const SEL_SCHEDULE self = ENGINE_SCHEDULE_SELECTOR(BoardController::onBreakTurnSwitchBreakOver);
    if (!_activeGame) {
        unschedule(self);
        return;
    }
    ActiveGame* game = _activeGame.get();
    if (game->isLive() && _nextTurnIndex == -1) {
        // The server has not named the next player yet: look again shortly.
        schedule(self, kNextTurnPoll);
        return;
    }
    unschedule(self);
    if (!game->isLive()) {
        if (!game->getSwitchTurnToNext()) {
            // Nobody can take the turn: the match either has ended or waits as it stands.
            log("match: no seat can take the turn");
            if (game->isGameEnd()) gameOver("");
            return;
        }
    } else {
        if (_gameBoard) {
            _gameBoard->hideAllTimer();
            _gameBoard->hideAllTurnPointer(Color::RED);
            _gameBoard->hideUndoDiceRoll();
            if (Player* current = game->getActivePlayer()) _gameBoard->unhighlightPieces(current->getPlayerColor());
        }
        Player* next = seatOf(Value(_nextTurnIndex), "next turn");
        _nextTurnIndex = -1;
        if (!next) return;
        game->setActivePlayerIndex(next->getPlayerColor());
        if (!next->isGameOver()) next->toggleTurn(true);
    }
    if (_activeGame.get() == game) setState(GAME_RUNNING);
}

void BoardController::playerTimeUp(Value) {
    if (!_activeGame || _activeGame->isLive()) return;
    playerTimeUpInternal(_activeGame->getActivePlayerIndex());
}

void BoardController::playerTimeUpInternal(LudoColor color) {
    Player* player = seatOf(Value(color), "missed turn");
    if (!player) return;
    const int missed = player->getTurnsMissed() + 1;
    player->setTurnsMissed(missed);
    if (_gameBoard) {
        _gameBoard->showFloatingMessage(Value(ViewUtils::getTurnMissMessage(missed, !player->isUser())), true);
        _gameBoard->updateTurns(color, missed);
        _gameBoard->unhighlightPieces(color);
        // The turn is over: no offer, chooser or dice of it may act later (the seat stays the
        // active one through the hand-over pause, so a press would still roll for it).
        _gameBoard->hideUndoDiceRoll();
        _gameBoard->hideNumberSelectionTooltip();
        if (ui::Button* dice = _gameBoard->getDiceButton(color)) dice->setEnabled(false);
    }
    if (missed <= kMissesAllowed) {
        switchTurn(false);
        return;
    }
    // The page may be dropped on the way (the user's match ends); hold it for its mark.
    RefPtr<GameBoard> board = _gameBoard;
    playerLeft(color);
    if (board) board->onPlayerLeft(color);
}

void BoardController::playerLeft(LudoColor color) {
    if (!_activeGame) return;
    Player* player = seatOf(Value(color), "departure");
    // A seat leaves once.
    if (!player || player->hasGameLeft()) return;
    const bool wasActive = isActive(player);
    if (wasActive && _gameBoard) {
        _gameBoard->hideAllTurnPointer(Color::RED);
        _gameBoard->makeAllDiceToNormal();
    }
    if (player->isGameOver() || player->getRank() != -1) {
        // Finished: it keeps its rank, prize and tokens.
        _activeGame->playerLeft(color);
        if (wasActive) switchTurn(false);
        return;
    }
    for (int token = 1; token <= 4; ++token) player->setToRetrival(token);
    if (player->isUser() && _activeGame->getState() == GAME_RUNNING) {
        setState(GAME_STOPPED);
        PopupController::sharedController()->openGenericPopup(
            "Game End", "You missed 3 turns. So your game has ended.", "Go to Lobby", "",
            [] {
                countEvent(StatCounter::Game, "user_time_up");
                BoardController::sharedController()->gameExit();
                PopupController::sharedController()->closePopup(true);
            },
            nullptr, true);
        return;
    }
    if (_activeGame->playerLeft(color)) {
        gameOver("Game ended because opponent left.");
    } else if (wasActive || _activeGame->isLive()) {
        // Only the leaver's own turn passes; a live match waits for the server's next player.
        switchTurn(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Game messages

namespace {

constexpr const char* kReconnectingText = "Reconnecting. \nPlease Don't Quit.";
constexpr float kReconnectInterval = 5.0f;
constexpr int kReconnectAttemptsPerRun = 5;
// The connection's attempt count past which a match against bots shown as online gives up.
constexpr int kBotMatchConnectAttempts = 2;

const Value& valueAt(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

bool isGameState(std::int64_t s) {
    switch (s) {
        case GAME_STOPPED:
        case GAME_SEARCHING:
        case GAME_COUNTDOWN:
        case GAME_RUNNING:
        case GAME_ENDED:
        case GAME_TOKEN_MOVING:
        case GAME_TURN_HANDOVER:
            return true;
        default:
            return false;
    }
}

// A room holds two to four players.
bool isPopulation(const Value& v) { return isWholeNumber(v) && v.asLong() >= 2 && v.asLong() <= 4; }

bool hasMap(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it != map.end() && it->second.getType() == Value::Type::MAP;
}

}  // namespace

LudoColor BoardController::colorOfSeatIndex(const Value& index, const char* what) const {
    if (!_activeGame) return 0;
    if (!isWholeNumber(index) || index.asLong() < 0 || index.asLong() > 3) {
        log("match: %s for seat index %s dropped", what, index.getDescription().c_str());
        return 0;
    }
    const LudoColor color = ViewUtils::allColors[static_cast<std::size_t>(index.asInt())];
    if (!_activeGame->getPlayerByIndex(color)) {
        log("match: %s for seat index %d, which has no seat, dropped", what, index.asInt());
        return 0;
    }
    return color;
}

// A seat index given as text ("0".."3"), as the keys of a player list are.
LudoColor BoardController::colorOfSeatKey(const std::string& key, const char* what) const {
    if (key.size() != 1 || key[0] < '0' || key[0] > '3') {
        log("match: %s for seat key '%s' dropped", what, key.c_str());
        return 0;
    }
    return colorOfSeatIndex(Value(key[0] - '0'), what);
}

void BoardController::sendPacket(const std::string& uri, const ValueMap& payload, bool numbered) {
    if (!_activeGame || !_activeGame->isLive()) return;
    const int seq = numbered ? ++_sentSeq : 0;
    NetworkController::sharedController()->send(ROUTE_HEADER::GAME, uri, seq, payload);
}

void BoardController::onPacketReceive(IPacket* packet) {
    if (!packet) return;
    const std::string uri = packet->getPayloadType();
    const ValueMap payload = packet->getPayload();
    const int seq = packet->getSeqId();

    const bool chat = uri == GAME_URI::GAME_MSG;
    // An ended match stays as its result shows it: a gap in the numbering starts nothing, and only
    // chat, gifts and departures (recorded, with no turn to pass) still apply.
    const bool over = _activeGame && _activeGame->getState() == GAME_ENDED;
    if (seq == _lastReceivedSeq + 1 || seq <= 1 || chat || over) {
        if (!chat) _lastReceivedSeq = seq;
    } else {
        // A gap, a repeat or an older number: the copy may have gone wrong; the server's state wins.
        countEvent("perform", "out_of_seq");
        _lastReceivedSeq = 0;
        if (_activeGame && !_isReconnecting) tryReconnect(Value::Null);
        return;
    }
    if (over && !chat && uri != GAME_URI::GAME_GIFT && uri != GAME_URI::LEFT && uri != GAME_URI::LEFT_REAL) return;

    if (uri == GAME_URI::ROOM_JOIN_ACK) {
        onRoomJoinAck(payload);
        return;
    }
    if (uri == GAME_URI::RECONNECT_ACK) {
        breadcrumb("Reconnect ack");
        unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::retryJoin));
        _isReconnecting = false;
        _reconnectAttempts = 0;
        unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::tryReconnectWithDelay));
        reconnect(payload);
        return;
    }
    if (!_activeGame) return;

    if (uri == GAME_URI::USER_JOIN) {
        onUserJoin(payload);
    } else if (uri == GAME_URI::DICE_ROLL || uri == GAME_URI::UNDO_DICE_ROLL || uri == GAME_URI::NEXT_TURN) {
        pushToPendingActions(uri, Value(payload));
    } else if (uri == GAME_URI::TOKEN_SELECT || uri == GAME_URI::TOKEN_MOVE) {
        if (!has(payload, "IN")) return;
        const LudoColor color = colorOfSeatIndex(payload.at("IN"), uri.c_str());
        if (!color) return;
        ValueMap action = payload;
        action["color"] = color;
        pushToPendingActions(uri, Value(action));
    } else if (uri == GAME_URI::TOKEN_HIDE) {
        pushToPendingActions(uri, Value::Null);
    } else if (uri == GAME_URI::LEFT || uri == GAME_URI::LEFT_REAL) {
        onLeftMessage(payload);
    } else if (chat) {
        if (!hasAll(payload, {"IN", "MG"})) return;
        const LudoColor color = colorOfSeatIndex(payload.at("IN"), "chat line");
        if (color) onNewChatReceieved(color, payload.at("MG").asString());
    } else if (uri == GAME_URI::GAME_GIFT) {
        if (!hasAll(payload, {"IN", "TO", "GI"})) return;
        const LudoColor from = colorOfSeatIndex(payload.at("IN"), "gift");
        const Value& to = payload.at("TO");
        if (!from || !isWholeNumber(to)) return;
        onGiftReceive(from, to.asInt(), payload.at("GI").asString());
    }
}

void BoardController::onRoomJoinAck(const ValueMap& payload) {
    breadcrumb("Room Join Ack");
    unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::retryJoin));
    if (!_isJoinPending) return;
    _isJoinPending = false;
    if (!has(payload, "IN") || !hasMap(payload, "CF") || !has(payload.at("CF").asValueMap(), "PP")) return;
    const Value& index = payload.at("IN");
    if (!isWholeNumber(index) || index.asLong() < 0 || index.asLong() > 3) {
        log("match: join answer for seat index %s dropped", index.getDescription().c_str());
        _isJoinPending = true;
        schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::retryJoin), kJoinRetryInterval);
        return;
    }
    const Value& population = payload.at("CF").asValueMap().at("PP");
    if (!isPopulation(population)) {
        log("match: join answer for %s players dropped", population.getDescription().c_str());
        _isJoinPending = true;
        schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::retryJoin), kJoinRetryInterval);
        return;
    }
    const PageExtra asked = _pageExtra;
    _pageExtra.players = payload.at("CF").asValueMap().at("PP").asInt();
    initNewGame(PageExtra(_pageExtra), true);
    const LudoColor color = colorOfSeatIndex(index, "join answer");
    if (!color) {
        // The user's seat is not one of this room's: the answer is dropped and the join still waits.
        _activeGame.reset();
        _activeChat.reset();
        _pageExtra = asked;
        _isJoinPending = true;
        schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::retryJoin), kJoinRetryInterval);
        return;
    }
    if (_gameBoard) _gameBoard->rotateBoard(color);
    setState(GAME_SEARCHING);

    const std::string roomId = has(payload, "RI") ? payload.at("RI").asString() : std::string();
    if (has(payload, "RI")) {
        UserLocalStorage::getInstance()->setLastRoomId(roomId);
        _activeGame->setGameId(roomId);
    }
    if (_gameBoard) {
        const ValueMap& extras = _pageExtra.extras;
        auto type = extras.find("type");
        auto text = extras.find("text");
        if (type != extras.end() && type->second.asString() != "CREATE") {
            _gameBoard->setToDefaultSearching("Waiting", "Waiting for others to join...");
        } else if (type != extras.end() && has(payload, "RI")) {
            _gameBoard->showLoudMessage("Waiting", "Share this code: " + roomId + "\n with friends and ask them to join",
                                        true, nullptr);
        } else if (type != extras.end()) {
            _gameBoard->setToDefaultSearching("Error", "Error while creating room. Please try again.");
        } else if (text != extras.end()) {
            _gameBoard->setToDefaultSearching("Searching", text->second.asString());
        } else {
            _gameBoard->setToDefaultSearching("", "");
        }
    }

    ValueMap me = UserController::sharedController()->getCurrentUser()->getValueMapInfo();
    me["color"] = color;
    setNewPlayer(color, me);
    if (_activeChat) _activeChat->setMyChat(color);

    if (!hasMap(payload, "PL")) return;
    const ValueMap players = payload.at("PL").asValueMap();
    for (const auto& entry : players) {
        if (!_activeGame) return;
        const LudoColor seat = colorOfSeatKey(entry.first, "joined player");
        if (!seat || entry.second.getType() != Value::Type::MAP) continue;
        ValueMap player = entry.second.asValueMap();
        player["color"] = seat;
        setNewPlayer(seat, player);
    }
}

void BoardController::onUserJoin(const ValueMap& payload) {
    if (!hasMap(payload, "PI")) return;
    ValueMap player = payload.at("PI").asValueMap();
    const LudoColor color = colorOfSeatIndex(valueAt(player, "IN"), "user join");
    if (!color) return;
    player["color"] = color;
    setNewPlayer(color, player);
    const Value& type = valueAt(player, "PT");
    if (_activeGame && isWholeNumber(type) && type.asInt() == PLAYER_BOT) {
        // The server seated a bot: from here on the device plays the match against bots.
        _pageExtra.battleMode = Mode::BOTS;
        _activeGame->setCurrGameExtra(PageExtra(_pageExtra));
    }
}

void BoardController::onLeftMessage(const ValueMap& payload) {
    if (has(payload, "IN")) {
        const LudoColor color = colorOfSeatIndex(payload.at("IN"), "departure");
        if (!color) return;
        const GameState state = _activeGame->getState();
        // Before the first turn nobody has paid or played: a departure in the countdown is one
        // from the search, and the search goes on for the free seat.
        if (state == GAME_SEARCHING || state == GAME_COUNTDOWN) {
            _activeGame->removePlayer(color);
            if (_gameBoard) _gameBoard->hidePlayer(color);
            if (state == GAME_COUNTDOWN) backToSearching();
            return;
        }
        Player* player = _activeGame->getPlayerByIndex(color);
        if (!player || player->hasGameLeft()) return;
        const std::string text = player->getName() + " left the game.";
        // The page may be let go on the way (the match ends); hold it for its marks.
        RefPtr<GameBoard> board = _gameBoard;
        if (state == GAME_ENDED) {
            _activeGame->playerLeft(color);
        } else {
            playerLeft(color);
        }
        if (board) {
            board->onPlayerLeft(color);
            board->showFloatingMessage(Value(text), true);
        }
        return;
    }
    if (has(payload, "TU") && _activeGame->getState() != GAME_ENDED) {
        const LudoColor color = colorOfSeatIndex(payload.at("TU"), "time-out");
        if (color) playerTimeUpInternal(color);
    }
}

void BoardController::backToSearching() {
    setState(GAME_SEARCHING);
    // A public room's searching text returns with its next second; a table shows its wait again.
    if (!_gameBoard || !_activeGame || _activeGame->getCurrGameMode() != Mode::PRIVATE_TABLE) return;
    auto type = _pageExtra.extras.find("type");
    if (type != _pageExtra.extras.end() && type->second.asString() == "CREATE") {
        _gameBoard->showLoudMessage(
            "Waiting", "Share this code: " + _activeGame->getGameId() + "\n with friends and ask them to join", true,
            nullptr);
    } else {
        _gameBoard->showLoudMessage("Waiting", "Waiting for others to join...", false, nullptr);
    }
}

void BoardController::pushToPendingActions(const std::string& uri, const Value& payload) {
    // While a resynchronisation is pending its answer replaces the queue: nothing is kept for it.
    if (uri.empty() || _isReconnecting) return;
    _pendingActions.push_back(PendingServerAction{payload, uri});
}

bool BoardController::tryPendingAction() {
    if (_pendingActions.empty() || !_activeGame || _activeGame->getState() == GAME_TOKEN_MOVING) return false;
    // Token choices that the chooser's closing cancelled go with their closings, in one pass
    // however long the run (a server can send any number of them).
    while (_pendingActions.size() > 1 && _pendingActions[0].uri == GAME_URI::TOKEN_SELECT &&
           _pendingActions[1].uri == GAME_URI::TOKEN_HIDE) {
        eraseTopPendingServerAction();
        eraseTopPendingServerAction();
    }
    if (_pendingActions.empty()) return false;
    // A handler may drop the match (its end, a departure); the model lives to the end of this call.
    RefPtr<ActiveGame> game = _activeGame;
    const PendingServerAction action = _pendingActions.front();
    const bool fast = _pendingActions.size() > 2;
    const std::string& uri = action.uri;
    const ValueMap& payload = mapOf(action.payload);

    eraseTopPendingServerAction();
    if (uri == GAME_URI::TOKEN_SELECT) {
        playerTokenSelected(action.payload, fast);
    } else if (uri == GAME_URI::TOKEN_HIDE) {
        onHideTooltip(Value::Null);
    } else if (uri == GAME_URI::TOKEN_MOVE) {
        playerTooltipNumberSelected(action.payload, fast);
    } else if (uri == GAME_URI::DICE_ROLL && has(payload, "IN")) {
        const LudoColor color = colorOfSeatIndex(payload.at("IN"), "dice roll");
        if (!color) return true;
        if (_nextTurnIndex != -1) {
            // The server named the next player already and this roll is its: hand over at once.
            _nextTurnIndex = color;
            switchTurn(true);
        }
        if (!_activeGame) return true;
        Player* player = _activeGame->getPlayerByIndex(color);
        const Value& number = valueAt(payload, "NM");
        if (player && isActive(player) && isWholeNumber(number) && number.asInt() >= DiceNumber::ONE &&
            number.asInt() <= DiceNumber::SIX) {
            player->reActivate();
            player->updateRolledNumbers(number.asInt(), false);
            if (_gameBoard) _gameBoard->showDiceResult(color, number.asInt(), player->isUser());
        }
    } else if (uri == GAME_URI::UNDO_DICE_ROLL && has(payload, "IN")) {
        const LudoColor color = colorOfSeatIndex(payload.at("IN"), "undo");
        Player* player = color ? _activeGame->getPlayerByIndex(color) : nullptr;
        if (player) {
            player->updateRolledNumbers(DiceNumber::SIX, false);
            if (_gameBoard) _gameBoard->showDiceResult(color, DiceNumber::SIX, player->isUser());
        }
    } else if (uri == GAME_URI::NEXT_TURN && has(payload, "IN")) {
        // A seat that is not in the match keeps the current player.
        const LudoColor next = colorOfSeatIndex(payload.at("IN"), "next turn");
        if (next) _nextTurnIndex = next;
        const Value& timedOut = valueAt(payload, "TU");
        if (isWholeNumber(timedOut) && timedOut.asLong() != -1) {
            const LudoColor color = colorOfSeatIndex(timedOut, "time-out");
            if (color) playerTimeUpInternal(color);
        }
    }
    return true;
}

void BoardController::eraseTopPendingServerAction() {
    if (!_pendingActions.empty()) _pendingActions.pop_front();
}

// ---------------------------------------------------------------------------------------------
// Resynchronisation

void BoardController::lockUsersTurn() {
    Player* active = _activeGame ? _activeGame->getActivePlayer() : nullptr;
    if (!active || !active->isUser() || !_gameBoard) return;
    _gameBoard->playerDiceRoll(active->getPlayerColor(), false);
    _gameBoard->unhighlightPieces(active->getPlayerColor());
}

void BoardController::tryReconnect(Value) {
    // An ended match keeps its result: there is nothing left to resynchronise.
    if (!_activeGame || !_activeGame->isLive() || _activeGame->getState() == GAME_ENDED) return;
    _sentSeq = 1;
    ++_reconnectAttempts;
    _isReconnecting = true;
    _lastReceivedSeq = 0;
    if (_reconnectAttempts > 1 && _gameBoard) _gameBoard->showReconnectingLayer(kReconnectingText);
    const SEL_SCHEDULE repeat = ENGINE_SCHEDULE_SELECTOR(BoardController::tryReconnectWithDelay);
    if (!isScheduled(repeat)) schedule(repeat, kReconnectInterval);
    sendPacket(GAME_URI::RECONNECT, ValueMap(), false);
    setState(GAME_STOPPED);
    lockUsersTurn();
}

void BoardController::tryReconnectWithDelay(float) {
    if (_isReconnecting && _reconnectAttempts < kReconnectAttemptsPerRun) {
        tryReconnect(Value::Null);
        return;
    }
    _reconnectAttempts = 0;
    _isReconnecting = false;
    unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::tryReconnectWithDelay));
}

void BoardController::bulkUpdate(std::int64_t) { tryReconnect(Value::Null); }

void BoardController::reconnectStart(Value attempt) {
    if (!_activeGame) return;
    const bool counted = isWholeNumber(attempt);
    if (_activeGame->isLive()) {
        if (counted && attempt.asInt() > 0 && _gameBoard) _gameBoard->showReconnectingLayer(kReconnectingText);
        setState(GAME_STOPPED);
        lockUsersTurn();
        return;
    }
    if (_activeGame->getCurrGameMode() != Mode::BOTS || !counted || attempt.asInt() <= kBotMatchConnectAttempts) return;
    setState(GAME_STOPPED);
    if (Player* active = _activeGame->getActivePlayer()) {
        if (_gameBoard) {
            _gameBoard->playerDiceRoll(active->getPlayerColor(), false);
            _gameBoard->unhighlightPieces(active->getPlayerColor());
        }
    }
    PopupController::sharedController()->openGenericPopup(
        "No Internet Connection", "Sorry, you have been disconnected.", "OK", "",
        [] {
            PopupController::sharedController()->closePopup(true);
            BoardController::sharedController()->gameExit();
        },
        nullptr, true);
}

void BoardController::reconnect(const ValueMap& answer) {
    countEvent("perform", "gamereconect");
    _sentSeq = 1;
    _nextTurnIndex = -1;
    _pendingActions.clear();

    if (has(answer, "ER") || !has(answer, "RI")) {
        // An answer that names no room cannot be joined either.
        if (!has(answer, "ER")) log("match: resynchronisation answer without a room, taken as an error");
        const std::string text = has(answer, "ER") ? answer.at("ER").asString() : std::string();
        PopupController::sharedController()->openGenericPopup(
            "Disconnected", text, "OK", "",
            [] {
                PopupController::sharedController()->closePopup(true);
                BoardController::sharedController()->gameExit();
            },
            nullptr, true);
        return;
    }
    const std::string roomId = answer.at("RI").asString();
    const ValueMap config = hasMap(answer, "CF") ? answer.at("CF").asValueMap() : ValueMap();
    if (has(config, "PP") && !isPopulation(config.at("PP"))) {
        log("match: resynchronisation answer for %s players ignored", config.at("PP").getDescription().c_str());
        return;
    }

    if (!_activeGame) {
        if (!has(config, "PP")) return;
        _pageExtra.players = config.at("PP").asInt();
        if (has(config, "GT")) _pageExtra.variation = config.at("GT").asInt();
        if (has(config, "RT")) _pageExtra.roomType = config.at("RT").asInt();
        if (has(config, "CS") && config.at("CS").asInt() >= 0) {
            _pageExtra.amount = config.at("CS").asInt();
        } else if (has(config, "CS")) {
            log("match: entry amount %s dropped", config.at("CS").getDescription().c_str());
        }
        if (has(config, "MO")) _pageExtra.battleMode = config.at("MO").asInt();
        if (_pageExtra.roomType == Room::NONE && _pageExtra.amount > 0) {
            for (const auto& tier : ConfigController::sharedController()->getRoomCosts()) {
                if (isWholeNumber(tier.second) && tier.second.asInt() == _pageExtra.amount) {
                    _pageExtra.roomType = Value(tier.first).asInt();
                    break;
                }
            }
        }
        initNewGame(PageExtra(_pageExtra), false);
        _activeGame->setGameId(roomId);
        if (has(answer, "RD") && answer.at("RD").asInt() >= 0) {
            _activeGame->setRound(answer.at("RD").asInt());
        } else if (has(answer, "RD")) {
            log("match: round %s dropped", answer.at("RD").getDescription().c_str());
        }
        UserLocalStorage::getInstance()->setLastRoomId(roomId);
    }
    if (!_gameBoard) return;
    if (roomId != _activeGame->getGameId()) {
        log("match: resynchronisation answer for room '%s' ignored", roomId.c_str());
        return;
    }
    // Everything below may end the match; both live to the end of this call.
    RefPtr<ActiveGame> game = _activeGame;
    RefPtr<GameBoard> board = _gameBoard;
    board->hideReconnectingLayer();
    board->hideDiceSpinnerNode();
    if (has(config, "PP")) game->setPlayerPopulation(config.at("PP").asInt());

    LudoColor myColor = 0;
    if (has(answer, "SI")) {
        const Value& index = answer.at("SI");
        if (isWholeNumber(index) && index.asLong() >= 0 && index.asLong() <= 3) {
            myColor = ViewUtils::allColors[static_cast<std::size_t>(index.asInt())];
            if (_activeChat) _activeChat->setMyChat(myColor);
            board->rotateBoard(myColor);
        } else {
            log("match: resynchronisation with seat index %s: the board keeps its turn",
                index.getDescription().c_str());
        }
    }
    if (hasMap(answer, "PL")) {
        const ValueMap players = answer.at("PL").asValueMap();
        bool over = false;
        for (const auto& entry : players) {
            if (_activeGame.get() != game.get()) return;
            const LudoColor color = colorOfSeatKey(entry.first, "resynchronised player");
            if (!color || entry.second.getType() != Value::Type::MAP) continue;
            ValueMap player = entry.second.asValueMap();
            player["color"] = color;
            if (color == myColor) player["PT"] = static_cast<int>(PLAYER_USER);
            Player* seat = game->getPlayerByIndex(color);
            if (over && seat) {
                // An earlier entry ended the match: the later seats are filled in, not ended again.
                game->setPlayerInfo(color, player);
                board->setPlayerInfo(seat);
            } else {
                setNewPlayer(color, player);
                over = game->getState() == GAME_ENDED && game->isAllPlayerReady();
            }
            if (_activeGame.get() != game.get()) return;
            if (seat && seat->getRank() != -1) {
                board->setResult(color, seat->getRank(), seat->getCoinWin(), seat->getCrownWin());
            }
        }
        if (game->getState() == GAME_ENDED) return;
    }
    board->updateAllPieces(game->getAllPlayers(), true);
    if (has(answer, "RS")) {
        const Value& state = answer.at("RS");
        if (isWholeNumber(state) && isGameState(state.asLong())) {
            setState(static_cast<GameState>(state.asInt()));
        } else {
            log("match: resynchronisation with match state %s: the state stays", state.getDescription().c_str());
        }
    }

    // A third six waiting for an undo that has no price goes as anyone's: the turn passes.
    bool passTurn = false;
    const Value& current = valueAt(answer, "CI");
    if (isWholeNumber(current) && current.asLong() != -1) {
        const LudoColor color = colorOfSeatIndex(current, "resynchronised turn");
        Player* player = color ? game->getPlayerByIndex(color) : nullptr;
        if (player && hasMap(answer, "TI")) {
            const ValueMap turn = answer.at("TI").asValueMap();
            const bool toRoll = valueAt(turn, "DA").asBool();
            game->setPlayerTurn(color, toRoll ? PLAYER_DICE_ROLL : PLAYER_TOKEN_SELECTION);
            if (_activeGame.get() != game.get()) return;
            game->reconnectPlayer(color, turn);
            board->updateRolledNumber(player);
            const bool undoWaits = valueAt(turn, "UN").asBool() && player->isUser();
            if (undoWaits && player->getUndoRollCost() < 0) {
                player->truncateTripleSix();
                board->updateRolledNumber(player);
                if (auto* dice = board->getDiceButton(color)) dice->setEnabled(false);
                passTurn = true;
            } else if (undoWaits) {
                board->showUndoDiceRoll(color, DiceNumber::SIX, player->getUndoRollCost(), kUndoOfferText);
                countEvent("showundo", "");
                if (auto* dice = board->getDiceButton(color)) dice->setEnabled(false);
            }
            if (!toRoll && !passTurn) {
                if (auto* dice = board->getDiceButton(color)) dice->setEnabled(false);
                const ValueVector movable = player->getMovablePieces();
                if (!movable.empty()) highlightAndWait(player, movable);
            }
        }
    }

    const ValueMap& extras = _pageExtra.extras;
    auto type = extras.find("type");
    auto text = extras.find("text");
    if (type != extras.end() && type->second.asString() == "CREATE") {
        board->showLoudMessage("Waiting", "Share this code: " + game->getGameId() + "\n with friends and ask them to join",
                               true, nullptr);
    } else if (type != extras.end()) {
        board->showLoudMessage("Waiting", "Waiting for others to join...", false, nullptr);
    } else if (text != extras.end()) {
        board->showLoudMessage("Searching", text->second.asString(), false, nullptr);
    } else {
        board->closeLoudMessage();
    }
    for (const auto& seat : game->getAllPlayers()) {
        Player* player = seat.second;
        if (!player) continue;
        board->updatePiecesInGoal(seat.first, player->getPiecesInGoal(), nullptr);
        board->updateTurns(seat.first, player->getTurnsMissed());
        if (player->getTurnsMissed() > kMissesAllowed) board->onPlayerLeft(seat.first);
    }
    board->makeAllDiceToNormal();
    if (game->getState() == GAME_RUNNING) {
        board->onGameBegin();
        board->closeLoudMessage();
    }
    if (passTurn && _activeGame.get() == game.get()) switchTurn(false);
}

// ---------------------------------------------------------------------------------------------
// Match end, exit and social

void BoardController::gameOver(const std::string& text) {
    removeListeners();
    if (!_activeGame) return;
    ActiveGame* game = _activeGame.get();
    countEvent(StatCounter::Game, "over", game->getGameId(), game->getGameIdentity());
    stopSchedules();
    UserLocalStorage::getInstance()->setDeltaFlushed("");
    if (const Player* me = game->getMyPlayer()) {
        PopupController::sharedController()->openGameEndPopup(text, me->getRank(), me->getCoinWin(), me->getCrownWin(),
                                                              game->getGameEndReport());
    } else if (game->isOffline()) {
        PopupController::sharedController()->openGameEndPopupOffline(game->getGameEndReport());
    }
}

void BoardController::quitGame() {
    removeListeners();
    stopSchedules();
    UserLocalStorage::getInstance()->setDeltaFlushed("");
    if (_activeGame && !_activeGame->isOffline()) sendPacket(GAME_URI::LEAVE_GAME, ValueMap(), true);
    resetGame();
    if (User* user = UserController::sharedController()->getCurrentUser()) user->setShowAdAfterGameEnd(true);
}

void BoardController::gameExit() {
    if (!_activeGame) {
        quitGame();
        queueLobby();
        return;
    }
    if (_activeGame->isOffline()) {
        quitGame();
        if (StateMachineController::sharedController()->getCurrentState() != kStartUpSteady) {
            Director::getInstance()->getScheduler()->performFunctionInUIThread(
                [] { StateMachineController::sharedController()->reloadGame(); });
            return;
        }
        queueLobby();
        return;
    }
    const Player* me = _activeGame->getMyPlayer();
    countEvent(StatCounter::Funnel, "game_exit", _activeGame->getGameId(), _activeGame->getGameIdentity(),
          me ? me->getStatus() : "");
    quitGame();
    queueLobby();
}

std::string BoardController::getGameExitWarnMessage() const {
    const Player* me = _activeGame ? _activeGame->getMyPlayer() : nullptr;
    if (!me) return "Do you really want to exit ?";
    if (me->getRank() == -1 && _activeGame->getCurrGameMode() != Mode::PRIVATE_TABLE) {
        return "Are you sure you want to quit the game ? You will lost the entry fee!";
    }
    return "Are you sure you want to quit the game ? Your friends might not like it.";
}

bool BoardController::isGameRunning() const {
    if (!_activeGame) return false;
    const GameState state = _activeGame->getState();
    return state == GAME_RUNNING || state == GAME_TOKEN_MOVING || state == GAME_TURN_HANDOVER;
}

bool BoardController::isGameInResultScreen() const {
    return _activeGame && _activeGame->getState() == GAME_ENDED;
}

std::vector<PWScrollData*>* BoardController::getAllChats() const {
    return _activeChat ? _activeChat->getAllChats() : nullptr;
}

void BoardController::blockChat(LudoColor color) {
    if (_activeGame) _activeGame->blockUser(color);
}

void BoardController::sendMyChatMessage(const std::string& text) {
    if (!_activeGame) return;
    const Player* me = _activeGame->getMyPlayer();
    if (!me) return;
    countEvent(StatCounter::Activity, "chatsent", _activeGame->getGameIdentity());
    if (_activeChat) _activeChat->newChatMessage(me->getName(), text, Globals::secondNow(), me->getPlayerColor());
    if (_gameBoard) _gameBoard->showChat(me->getPlayerColor(), text);
    ValueMap payload;
    payload["MG"] = text;
    sendPacket(GAME_URI::GAME_MSG, payload, false);
}

void BoardController::onNewChatReceieved(LudoColor color, const std::string& text) {
    if (!_activeGame) return;
    const Player* sender = seatOf(Value(color), "chat line");
    if (!sender || !UserController::sharedController()->isChatOn() || _activeGame->isBlocked(color)) return;
    if (_activeChat) _activeChat->newChatMessage(sender->getName(), text, Globals::secondNow(), color);
    if (_gameBoard) {
        _gameBoard->setChatLayerDirty();
        _gameBoard->showChat(color, text);
    }
}

void BoardController::sendGift(LudoColor to, const std::string& giftId) {
    if (!_activeGame || !_gameBoard) return;
    const Player* me = _activeGame->getMyPlayer();
    if (!me || !seatOf(Value(to), "gift")) return;
    if (_activeGame->isLive()) {
        ValueMap payload;
        payload["TO"] = to;
        payload["GI"] = giftId;
        sendPacket(GAME_URI::GAME_GIFT, payload, true);
        countEvent(StatCounter::Activity, "giftsent", giftId, _activeGame->getGameIdentity());
        return;
    }
    if (Gift* gift = ConfigController::sharedController()->getGiftById(giftId)) {
        gift->applyCharges(_activeGame->getGiftCostMultiplier());
    }
    _gameBoard->giftSendAnimation(me->getPlayerColor(), to, giftId);
}

void BoardController::onGiftReceive(LudoColor from, LudoColor to, const std::string& giftId) {
    if (!_activeGame || !_gameBoard) return;
    if (!seatOf(Value(from), "gift sender") || !seatOf(Value(to), "gift receiver")) return;
    _gameBoard->giftSendAnimation(from, to, giftId);
    const Player* me = _activeGame->getMyPlayer();
    if (me && me->getPlayerColor() == from) {
        if (Gift* gift = ConfigController::sharedController()->getGiftById(giftId)) {
            gift->applyCharges(_activeGame->getGiftCostMultiplier());
        }
    }
}

void BoardController::shareInvite(const std::string& source) {
    if (!_activeGame) return;
    ConfigController* config = ConfigController::sharedController();
    const char* messageKey = variation() == Variant::FAST ? "SHARE_MESSAGE_FAST" : "SHARE_MESSAGE";
    const std::map<std::string, std::string> tokens = {{"CODE", _activeGame->getGameId()}, {"SOURCE", source}};
    const std::string message =
        Globals::replaceTokens(config->getStringValueFromConfig(messageKey, ConfigNames::Constants), tokens);
    const std::string link =
        Globals::replaceTokens(config->getStringValueFromConfig("SHARE_LINK", ConfigNames::Constants), tokens);
    const bool whatsapp = source == "whatsapp";
    countEvent(StatCounter::KFactor, whatsapp ? "invite_whatsapp" : "invite_others", _activeGame->getGameId(),
          _activeGame->getGameIdentity());
    if (whatsapp) {
        InviteInterface::getInstance()->shareWhatsApp(message, link);
    } else {
        InviteInterface::getInstance()->shareViaOthers(message, link);
    }
}
