/*
 * Runs one match without the lobby: the factory registered here builds an application whose launch
 * sets up the window, scene, board page and popup layer and then starts the match. The hook handed
 * back runs between frames, lets the autoplay tap, and ends the director once the result shows or
 * the user's player has left. Hook and application meet only through g_app, which the factory
 * fills, so the hook does nothing until the application exists. The application's destructor
 * resets the shared controllers and puts the search paths back.
 */
#include "match/MatchHost.h"

#include <memory>
#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/Player.h"
#include "Popups/PopupController.h"
#include "Views/GameBoard.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/base/Window.h"
#include "engine/platform/Application.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "match/MatchAutoplay.h"
#include "match/MatchLog.h"

namespace host {

namespace {

constexpr double kDefaultMatchSeconds = 7200.0;

// Launches like the game (window, 30 frames per second, 300 x 450 fixed width, configuration
// first on the search paths), then shows the board page and starts the match on it.
class MatchHostApp : public engine::Application {
public:
    // The search paths are saved here because the launch replaces them with "config"; the
    // destructor restores them.
    MatchHostApp(const HostOptions& options, HostLog& log)
        : _options(options), _log(log), _searchPaths(engine::FileUtils::getInstance()->getSearchPaths()) {}
    ~MatchHostApp() override {
        // The log goes first: that takes its listeners off the event bus, so nothing raised by the
        // resets below reaches it.
        _matchLog.reset();
        // The match and its popups belong to this run.
        BoardController::reset();
        PopupController::reset();
        // No upload of the run's telemetry may finish after the process has begun to end.
        engine::HttpClient::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
    }

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        // A window the director already has is kept; one is made only when there is none.
        if (!director->getWindow()) director->setWindow(engine::Window::create("LudoMarsh"));
        director->setDisplayStats(false);
        director->setAnimationInterval(1.f / 30.f);
        director->setDesignResolutionSize(300.f, 450.f, engine::ResolutionPolicy::FIXED_WIDTH);
        engine::FileUtils::getInstance()->setSearchPaths({"config"});
        // The pictures the board's scene names, as the game's start-up loads them.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(engine::SpriteFrameCache::ALL_SHEETS);
        engine::Scene* scene = engine::Scene::create();
        if (!scene) return false;
        director->runWithScene(scene);
        // Listening starts before boardReady() below, so the match's first events are logged too.
        _matchLog = std::make_unique<MatchLog>(_log, Game::LUDO);

        PageExtra extra;
        extra.players = _options.players;
        extra.variation = _options.fast ? Variant::FAST : Variant::CLASSIC;
        // Any value other than "passplay" gives a match against bots.
        if (_options.match == "passplay") {
            extra.battleMode = Mode::PASS_AND_PLAY;
            engine::ValueMap seats;
            // Seats are keyed by their number as text, from "1". With 2 players the map holds "1"
            // with the name "Player 1" and "2" with "Player 2", both local humans.
            for (int seat = 1; seat <= extra.players; ++seat) {
                engine::ValueMap player;
                player["NM"] = "Player " + std::to_string(seat);
                player["PT"] = static_cast<int>(PLAYER_LOCAL_HUMAN);
                seats[std::to_string(seat)] = player;
            }
            extra.extras["players"] = seats;
        } else {
            extra.battleMode = Mode::BOTS;
            extra.roomType = Room::FIRST;
        }
        BoardController* controller = BoardController::sharedController();
        GameBoard* page = controller->createGameBoard();
        if (!page) return false;
        page->pageExtra = extra;
        page->initChildren();
        scene->addChild(page, 1);
        // The popups' base layer, where the main scene will put it: the result shows over the board.
        scene->addChild(PopupController::sharedController()->getBaseLayer(), 99);
        // Comes last, when the page and the popup layer are already in the scene and the match log
        // is listening.
        controller->boardReady(extra);
        _log.event("match", std::string(_options.match == "passplay" ? "pass-and-play" : "against bots") + ", " +
                                std::to_string(extra.players) + " players, " +
                                (_options.fast ? "fast" : "classic") + (_options.autoplay ? ", autoplay" : ""));
        return true;
    }
    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }

    // Between frames: the autoplay's tap, and the result once it shows.
    void betweenFrames(double gameSeconds) {
        BoardController* controller = BoardController::sharedController();
        if (_options.autoplay) {
            const bool everySeat = _options.match == "passplay";
            if (!_autoplay) {
                // The callback outlives this call, so it holds everySeat by value and looks the
                // game up afresh each time instead of keeping a pointer to it. In pass-and-play it
                // accepts every seat that exists; against bots only the user's, leaving the others
                // to the game.
                _autoplay = std::make_unique<MatchAutoplay>([everySeat](LudoColor color) {
                    ActiveGame* game = BoardController::sharedController()->getActiveGame();
                    const Player* seat = game ? game->getPlayerByColor(color) : nullptr;
                    return seat && (everySeat || seat->isUser());
                });
            }
            _autoplay->step(gameSeconds);
        }
        // Fetched after the autoplay's step, because a tap drives a frame and may have moved the
        // match on.
        ActiveGame* game = controller->getActiveGame();
        // The flag keeps the result from being logged, and the director from being ended, a second
        // time on later frames.
        if (_reported || !game) return;
        if (controller->isGameInResultScreen()) {
            _reported = true;
            MatchLog::logResult(_log, *game);
            // The other way a match ends: it has stopped and the user's player has left, with no
            // result screen up. Without this branch the hook would not end such a run.
            engine::Director::getInstance()->end();
        } else if (game->getState() == GAME_STOPPED && game->getMyPlayer() && game->getMyPlayer()->hasGameLeft()) {
            _reported = true;
            _log.event("result", "your game ended after three missed turns");
            engine::Director::getInstance()->end();
        }
    }

private:
    HostOptions _options;
    // Held by reference, so the log must outlive the application.
    HostLog& _log;
    std::vector<std::string> _searchPaths;
    std::unique_ptr<MatchAutoplay> _autoplay;
    std::unique_ptr<MatchLog> _matchLog;
    bool _reported = false;
};

// Set by the factory and not owned here. The hook compares it with the engine's current
// application before using it.
MatchHostApp* g_app = nullptr;

}  // namespace

HostLoop::BetweenFrames prepareMatchRun(HostOptions& options, HostLog& log) {
    // Without a match the hook is empty, and main() then keeps the hooks of the game's own run.
    if (options.match.empty()) return {};
    // A negative value means not given, so the default applies only when neither frames nor
    // seconds was set. It is written to the caller's options, which main() passes on to the run
    // loop.
    if (options.frames < 0 && options.seconds < 0.0) options.seconds = kDefaultMatchSeconds;
    // The factory runs later, so it keeps its own copy of the options, taken once the default
    // length is in.
    const HostOptions settings = options;
    engine::setApplicationFactory([settings, &log]() -> engine::Application* {
        g_app = new MatchHostApp(settings, log);
        return g_app;
    });
    return [](double gameSeconds) {
        if (g_app && engine::Application::getInstance() == g_app) g_app->betweenFrames(gameSeconds);
    };
}

}  // namespace host
