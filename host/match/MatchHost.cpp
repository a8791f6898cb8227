#include "match/MatchHost.h"

#include <memory>
#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Core/PWEventListener.h"
#include "Core/ViewUtils.h"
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

namespace host {

namespace {

constexpr double kDefaultMatchSeconds = 7200.0;

int field(const engine::ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second.asInt();
}

std::string colorName(const engine::ValueMap& map, const char* key) {
    return ViewUtils::getLudoColorAsString(field(map, key));
}

// Launches like the game (window, 30 frames per second, 300 x 450 fixed width, configuration
// first on the search paths), then shows the board page and starts the match on it.
class MatchHostApp : public engine::Application {
public:
    MatchHostApp(const HostOptions& options, HostLog& log)
        : _options(options), _log(log), _searchPaths(engine::FileUtils::getInstance()->getSearchPaths()) {}
    ~MatchHostApp() override {
        PWEventListener::removeAllListenerForTarget(this);
        // The match and its popups belong to this run.
        BoardController::reset();
        PopupController::reset();
        // No upload of the run's telemetry may finish after the process has begun to end.
        engine::HttpClient::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
    }

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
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
        listen();

        PageExtra extra;
        extra.players = _options.players;
        extra.variation = _options.fast ? Variant::FAST : Variant::CLASSIC;
        if (_options.match == "passplay") {
            extra.battleMode = Mode::PASS_AND_PLAY;
            engine::ValueMap seats;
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
                _autoplay = std::make_unique<MatchAutoplay>([everySeat](LudoColor color) {
                    ActiveGame* game = BoardController::sharedController()->getActiveGame();
                    const Player* seat = game ? game->getPlayerByColor(color) : nullptr;
                    return seat && (everySeat || seat->isUser());
                });
            }
            _autoplay->step(gameSeconds);
        }
        ActiveGame* game = controller->getActiveGame();
        if (_reported || !game) return;
        if (controller->isGameInResultScreen()) {
            _reported = true;
            for (const auto& entry : game->getGameEndReport()) {
                const engine::ValueMap& line = entry.second.asValueMap();
                _log.event("result", "rank " + std::to_string(entry.first) + ": " + colorName(line, "color") + " \"" +
                                         line.at("name").asString() + "\", " + std::to_string(field(line, "coinWin")) +
                                         " coins, " + std::to_string(field(line, "crownWin")) + " crowns");
            }
            engine::Director::getInstance()->end();
        } else if (game->getState() == GAME_STOPPED && game->getMyPlayer() && game->getMyPlayer()->hasGameLeft()) {
            _reported = true;
            _log.event("result", "your game ended after three missed turns");
            engine::Director::getInstance()->end();
        }
    }

private:
    void on(const char* event, const std::function<void(const engine::ValueMap&)>& show) {
        PWEventListener* listener = PWEventListener::create(
            event, [show](engine::Value value) { show(value.asValueMap()); }, this, false);
        if (listener) engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    void listen() {
        on(Events::EVENT_PLAYER_DICE_RESULT, [this](const engine::ValueMap& m) {
            _log.event("roll", colorName(m, "color") + " rolls " + std::to_string(field(m, "number")));
        });
        on(Events::EVENT_TOKEN_MOVEMENT_DONE, [this](const engine::ValueMap& m) {
            _log.event("move", colorName(m, "color") + " token " + std::to_string(field(m, "index")) + " to field " +
                                   std::to_string(field(m, "final")));
        });
        on(Events::EVENT_PIECE_KILLED, [this](const engine::ValueMap& m) {
            _log.event("capture", colorName(m, "color") + " token " + std::to_string(field(m, "index")) +
                                      " captures " + colorName(m, "killedcolor") + " token " +
                                      std::to_string(field(m, "killedindex")) + " on field " +
                                      std::to_string(field(m, "final")));
        });
        on(Events::EVENT_PIECE_GOAL_REACHED, [this](const engine::ValueMap& m) {
            _log.event("goal", colorName(m, "color") + " token " + std::to_string(field(m, "index")) +
                                   " reaches the goal");
        });
    }

    HostOptions _options;
    HostLog& _log;
    std::vector<std::string> _searchPaths;
    std::unique_ptr<MatchAutoplay> _autoplay;
    bool _reported = false;
};

MatchHostApp* g_app = nullptr;

}  // namespace

HostLoop::BetweenFrames prepareMatchRun(HostOptions& options, HostLog& log) {
    if (options.match.empty()) return {};
    if (options.frames < 0 && options.seconds < 0.0) options.seconds = kDefaultMatchSeconds;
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
