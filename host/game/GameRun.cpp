#include "game/GameRun.h"

#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

#include "Bridges/AlertViewInterface.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "HostSignals.h"
#include "Core/Singleton.h"
#include "Network/NetworkController.h"
#include "Network/NetworkSettings.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/Player.h"
#include "Popups/GameEndPopup.h"
#include "Popups/PopupController.h"
#include "Popups/SelectRoomPopup.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "match/MatchAutoplay.h"
#include "match/MatchLog.h"
#include "SnakesLadders/SSController.h"
#include "Profile/ProfileSettings.h"
#include "Shell/LoadingScene.h"
#include "Shell/MainScene.h"
#include "Shell/SceneController.h"
#include "Shell/StateMachineController.h"
#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"
#include "engine/ui/InputInjector.h"
#include "support/GameTestServer.h"

#ifdef LUDO_HOST_JVM
#include <jni.h>

#include "Shell/CrashlyticsLoader.h"
#include "engine/jni/JniHelper.h"
#endif

namespace host {

namespace {

// What the scripted server answers the user-record request with.
// Coins for the entry fees of both legs' first rooms (100 each) with room to spare, whatever the
// first match gives; the real-fast-Ludo flag off, so fast Ludo plays against bots.
const char* const kUserRecord =
    R"({"id": "p-desktop", "name": "Guest", "coins": 2500, "potions": 5, "experiment": {"FL": 0}})";

// While the game waits on the server, a virtual-clock run gives the socket real time to answer.
constexpr auto kNetworkWait = std::chrono::milliseconds(5);
// How long the lobby road leaves a result on screen before it taps "homeBtn".
constexpr double kResultPause = 2.0;

// The button a returning guest presses on the login screen's Facebook offer, as it reads.
constexpr const char* kContinueAsGuest = "CONTINUE AS GUEST";

// The payload on one line: the game writes it indented.
std::string oneLine(const std::string& text) {
    std::string out;
    bool skipping = false;
    for (char c : text) {
        if (c == '\n') {
            skipping = true;
            continue;
        }
        if (skipping && c == ' ') continue;
        skipping = false;
        out += c;
    }
    return out;
}

bool shown(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

LoadingScene* runningLoadingScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* loading = dynamic_cast<LoadingScene*>(child)) return loading;
    }
    return nullptr;
}

#ifdef LUDO_HOST_JVM
HostLog* g_javaLog = nullptr;  // the run's log, for the host classes' print

void JNICALL printFromJava(JNIEnv* env, jclass, jstring line) {
    if (!g_javaLog || !line) return;
    const char* chars = env->GetStringUTFChars(line, nullptr);
    if (!chars) return;
    g_javaLog->event("host-app", chars);
    env->ReleaseStringUTFChars(line, chars);
}

// What the dialog bridge's press answers: "answered: ..." or "not answered: <why>".
constexpr engine::JniMethod kPressDialog{"org/hostshell/app/AlertViewInterface", "press",
                                         "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"};
constexpr const char* kAnswered = "answered: ";
constexpr const char* kNotAnswered = "not answered: ";

// The bridge classes' natives: the host's console, and the game's dialog-button callbacks, which
// the dialog bridge calls when a button is pressed, as the phone's does.
bool bindNatives(JNIEnv* env, const char* className, const JNINativeMethod* methods, jint count) {
    jclass found = env->FindClass(className);
    const bool bound = found && env->RegisterNatives(found, methods, count) == JNI_OK;
    if (!bound) env->ExceptionClear();
    if (found) env->DeleteLocalRef(found);
    return bound;
}

// The host application's classes in a JVM of their own; false (and a log line) when it cannot start.
bool startHostApplication(const HostOptions& options, HostLog& log) {
    std::string classPath = std::string("-Djava.class.path=") + LUDO_HOST_APP_JAR;
    std::string offline = std::string("-Dhostshell.offline=") + (options.offline ? "true" : "false");
    JavaVMOption jvmOptions[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>(offline.c_str()), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(sizeof jvmOptions / sizeof jvmOptions[0]);
    args.options = jvmOptions;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        log.problem("cannot start the JVM of the host application: the game runs without its host classes");
        return false;
    }
    engine::JniHelper::setJavaVM(vm);
    g_javaLog = &log;
    const JNINativeMethod print[] = {{const_cast<char*>("print"), const_cast<char*>("(Ljava/lang/String;)V"),
                                      reinterpret_cast<void*>(&printFromJava)}};
    if (!bindNatives(env, "org/hostshell/app/HostConsole", print, 1)) {
        log.problem("the host application's console cannot be bound");
    }
    const JNINativeMethod buttons[] = {
        {const_cast<char*>("nativeOnPositiveButtonPressed"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_org_hostshell_app_AlertViewInterface_nativeOnPositiveButtonPressed)},
        {const_cast<char*>("nativeOnNegativeButtonPressed"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_org_hostshell_app_AlertViewInterface_nativeOnNegativeButtonPressed)},
    };
    if (!bindNatives(env, "org/hostshell/app/AlertViewInterface", buttons, 2)) {
        log.problem("the game's dialog callbacks cannot be bound: no dialog can be answered");
    }
    // As the activity does when it starts.
    Java_org_hostshell_app_AppActivity_nativeInitCrashlytics(env, nullptr);
    log.event("host", std::string("host application classes loaded") + (options.offline ? "; the device is offline" : "") +
                          "; crash reporter " +
                          (Globals::crashlytics_global_context.load() ? "loaded" : "not loaded (no " +
                                                                                    CrashlyticsLoader::getLibraryName() +
                                                                                    ")"));
    return true;
}
#endif

// Presses a button of the open host dialog of that name, as a person would.
bool pressDialogButton(const std::string& name, const std::string& button, std::string* problem) {
#ifdef LUDO_HOST_JVM
    if (!engine::JniHelper::getJavaVM()) {
        if (problem) *problem = "no host application: no dialogs";
        return false;
    }
    const std::string answer = engine::JniHelper::callStaticStringMethod(kPressDialog, name, button);
    if (answer.rfind(kAnswered, 0) == 0) return true;
    if (problem) {
        *problem = answer.rfind(kNotAnswered, 0) == 0 ? answer.substr(std::char_traits<char>::length(kNotAnswered))
                                                      : "the host application's dialogs cannot be reached";
    }
    return false;
#else
    (void)name;
    (void)button;
    if (problem) *problem = "built without the host application's classes: no dialogs";
    return false;
#endif
}

}  // namespace

struct GameRun::Parts {
    HostLog* log = nullptr;
    bool fromLaunch = true;  // false for a --match run, which has hooks of its own
    bool autoplay = false;
    std::unique_ptr<test_support::GameTestServer> server;
    std::string pageName;
    int popupLevels = 0;
    const LoadingScene* tappedGuestOn = nullptr;
    const LoadingScene* answeredOn = nullptr;  // the Facebook offer answered
    const LoadingScene* tappedOfflineOn = nullptr;
    // The road through the lobby, once for each leg: the game's button, the first room, the
    // match, home, the lobby again.
    enum class Road { LOBBY, ROOMS, MATCH, RESULT, BACK, DONE } road = Road::LOBBY;
    std::size_t leg = 0;
    double resultSince = 0.0;  // game time the result popup showed
    std::unique_ptr<MatchAutoplay> match;
    std::unique_ptr<SaanpSeedhiAutoplay> snakesLadders;
    std::unique_ptr<MatchLog> matchLog;
    std::int64_t coins = -1;
};

namespace {

// The legs of the road, in order: fast Ludo against bots, then Snakes-and-Ladders.
struct Leg {
    const char* button;  // its path in the lobby
    const char* page;
    GameType game;
};
constexpr Leg kLegs[] = {
    {"othergames/fastLudoBtn", PageNames::PAGE_BOARD, Game::LUDO},
    {"othergames/saanpSeedhiBtn", PageNames::PAGE_SAANP_SEEDHI, Game::SNAKES_LADDERS},
};

ActiveGame* legGame(const Leg& leg) {
    return leg.game == Game::SNAKES_LADDERS ? SSController::sharedController()->getActiveGame()
                                            : BoardController::sharedController()->getActiveGame();
}

std::string lastPart(const std::string& path) { return path.substr(path.rfind('/') + 1); }

template <typename T>
T* topPopup() {
    PopupController* popups = PopupController::sharedController();
    auto* popup = dynamic_cast<T*>(popups->getPopup(popups->getOpenCount()));
    return popup && shown(popup) ? popup : nullptr;
}

// The path is looked up anywhere in the running scene (the topmost shown match is tapped).
bool tapIn(const std::string& path, HostLog& log, const std::string& what) {
    engine::InputInjector finger;
    if (finger.tapNode(path) != engine::InputInjector::TapResult::TAPPED) return false;
    log.event("autoplay", "tapped " + what);
    return true;
}

}  // namespace

// One step of the road after the login: in the lobby the leg's button and the first room card,
// the user's seat of the match, "homeBtn" on the result, then the next leg; after the last one
// the run ends in the lobby.
void GameRun::playFromLobby(Parts& parts, double gameSeconds) {
    using Road = Parts::Road;
    if (parts.road == Road::DONE) return;
    const Leg& leg = kLegs[parts.leg];
    const bool inLobby = parts.pageName == PageNames::PAGE_LOBBY;
    switch (parts.road) {
        case Road::LOBBY:
            if (inLobby && !PopupController::sharedController()->isPopupOpen() &&
                tapIn(leg.button, *parts.log, "\"" + lastPart(leg.button) + "\"")) {
                parts.road = Road::ROOMS;
            }
            break;
        case Road::ROOMS:
            if (topPopup<SelectRoomPopup>()) {
                if (tapIn("allRooms/room1", *parts.log, "\"room1\"")) parts.road = Road::MATCH;
            }
            break;
        case Road::MATCH: {
            if (parts.pageName != leg.page) break;
            if (!parts.matchLog) parts.matchLog = std::make_unique<MatchLog>(*parts.log, leg.game);
            if (topPopup<GameEndPopup>()) {
                if (const ActiveGame* game = legGame(leg)) MatchLog::logResult(*parts.log, *game);
                parts.matchLog.reset();
                parts.road = Road::RESULT;
                parts.resultSince = gameSeconds;
                break;
            }
            if (leg.game == Game::SNAKES_LADDERS) {
                if (!parts.snakesLadders) parts.snakesLadders = std::make_unique<SaanpSeedhiAutoplay>();
                // The rolls tell the dice taps; the rarer taps show themselves.
                const std::string tapped = parts.snakesLadders->step(gameSeconds);
                if (tapped.find("undo") != std::string::npos) parts.log->event("autoplay", tapped);
                break;
            }
            if (!parts.match) {
                parts.match = std::make_unique<MatchAutoplay>([](LudoColor color) {
                    ActiveGame* game = BoardController::sharedController()->getActiveGame();
                    const Player* seat = game ? game->getPlayerByColor(color) : nullptr;
                    return seat && seat->isUser();
                });
            }
            parts.match->step(gameSeconds);
            break;
        }
        case Road::RESULT:
            // The result stays up a moment, as a person reads it (and a script's screenshot sees it).
            if (gameSeconds - parts.resultSince >= kResultPause && topPopup<GameEndPopup>()) {
                if (tapIn("homeBtn", *parts.log, "\"homeBtn\"")) parts.road = Road::BACK;
            }
            break;
        case Road::BACK:
            if (inLobby) {
                parts.log->event("autoplay", "back in the lobby");
                parts.match.reset();
                parts.snakesLadders.reset();
                if (++parts.leg < std::size(kLegs)) {
                    parts.road = Road::LOBBY;
                    break;
                }
                parts.road = Road::DONE;
                engine::Director::getInstance()->end();
            }
            break;
        case Road::DONE:
            break;
    }
}

GameRun::GameRun(std::unique_ptr<Parts> parts) : _parts(std::move(parts)) {}

GameRun::~GameRun() {
#ifdef LUDO_HOST_JVM
    g_javaLog = nullptr;
#endif
}

std::unique_ptr<GameRun> GameRun::start(const HostOptions& options, HostLog& log) {
    auto parts = std::make_unique<Parts>();
    parts->log = &log;
    parts->fromLaunch = options.match.empty();
    parts->autoplay = options.autoplay;
    if (parts->fromLaunch) {
#ifdef LUDO_HOST_JVM
        startHostApplication(options, log);
#else
        log.event("host", "built without the host application's classes: the device reports no network");
#endif
    }
    if (!options.server.empty()) {
        NetworkSettings::setGameServerUrl(options.server);
        log.event("host", "game server " + options.server);
    } else {
        auto server = std::make_unique<test_support::GameTestServer>();
        HostLog* target = &log;
        server->on("jo", [target](test_support::GameTestServer& s, const test_support::GameTestServer::Envelope& e) {
            target->event("server", "received \"jo\" " + oneLine(e.payloadText));
            s.reply(e, "JO", "");
            target->event("server", "sent \"JO\"");
        });
        server->on("us/ug", [target](test_support::GameTestServer& s, const test_support::GameTestServer::Envelope& e) {
            target->event("server", "received \"us\"/\"ug\" " + oneLine(e.payloadText));
            s.reply(e, "us", "UR", kUserRecord);
            target->event("server", std::string("sent \"us\"/\"UR\" ") + kUserRecord);
        });
        for (const char* route : {"us", "ga"}) {
            server->on(route, [target](test_support::GameTestServer&, const test_support::GameTestServer::Envelope& e) {
                target->event("server", "received \"" + e.route + "\"/\"" + e.payloadType + "\" (not answered)");
            });
        }
        NetworkSettings::setGameServerUrl(server->url());
        // A run against the scripted server reaches no real server: no stats uploads either.
        ProfileSettings::setStatsUrl("");
        log.event("host", "scripted game server at " + server->url() + "; stats uploads off");
        parts->server = std::move(server);
    }
    // The JVM and the scripted server put their own handling on some signals (the server ignores
    // SIGPIPE): the host's stop signals come back.
    installStopSignals();
    return std::unique_ptr<GameRun>(new GameRun(std::move(parts)));
}

RunHooks GameRun::hooks() {
    RunHooks hooks;
    hooks.dialogs = pressDialogButton;
    // The connection's thread may still be starting (or serving) when the run ends; the process
    // must not begin to exit under it.
    hooks.stopGame = [] { NetworkController::reset(); };
    if (!_parts->fromLaunch) return hooks;
    Parts* parts = _parts.get();
    hooks.betweenFrames = [parts](double gameSeconds) {
        if (Singleton<SceneController>::exists()) {
            MainScene* main = SceneController::sharedController()->getMainScene();
            const std::string name = main ? main->getPageName() : std::string();
            if (name != parts->pageName) {
                parts->pageName = name;
                if (!name.empty()) parts->log->event("page", "shown \"" + name + "\"");
            }
        }
        if (Singleton<PopupController>::exists()) {
            const int levels = PopupController::sharedController()->getOpenCount();
            if (levels != parts->popupLevels) {
                parts->popupLevels = levels;
                parts->log->event("popup", std::to_string(levels) + " level(s) open");
            }
        }
        if (Singleton<StateMachineController>::exists() &&
            StateMachineController::sharedController()->getCurrentState() == AppState::PLAYER_LOAD) {
            std::this_thread::sleep_for(kNetworkWait);
        }
        if (Singleton<UserController>::exists()) {
            const std::int64_t coins = UserController::sharedController()->getCurrentUser()->getCoins();
            if (coins != parts->coins && Singleton<SceneController>::exists() && !parts->pageName.empty()) {
                parts->coins = coins;
                parts->log->event("coins", std::to_string(coins));
            }
        }
        if (!parts->autoplay) return;
        if (!parts->pageName.empty()) {
            playFromLobby(*parts, gameSeconds);
            return;
        }
        playLogin(*parts);
    };
    return hooks;
}

// On the login panel: "play as guest"; a returning guest's Facebook offer answered with
// "CONTINUE AS GUEST"; the offline button when guest play went nowhere (no network). Once per
// loading scene each: a soft restart brings a new one.
void GameRun::playLogin(Parts& parts) {
    // Back here from a page, the game restarted: its match went with it, the leg starts again.
    if (parts.road != Parts::Road::LOBBY && parts.road != Parts::Road::DONE) {
        parts.road = Parts::Road::LOBBY;
        parts.match.reset();
        parts.snakesLadders.reset();
        parts.matchLog.reset();
    }
    LoadingScene* loading = runningLoadingScene();
    engine::Node* panel = loading ? loading->getLoginPanel() : nullptr;
    if (!panel || !shown(panel)) return;
    engine::InputInjector finger;
    if (parts.tappedGuestOn != loading) {
        if (engine::Node* guest = panel->getChildByName(LoadingScene::kGuestButton);
            guest && finger.tapNode(guest) == engine::InputInjector::TapResult::TAPPED) {
            parts.tappedGuestOn = loading;
            parts.log->event("autoplay", "tapped \"play as guest\"");
        }
        return;
    }
    if (parts.answeredOn == loading || parts.tappedOfflineOn == loading) return;
    // The panel stays under the dialog until the answer reaches the game, on its next frame.
    if (pressDialogButton(AlertViewInterface::FB_ALERT_TAG, kContinueAsGuest, nullptr)) {
        parts.answeredOn = loading;
        parts.log->event("autoplay", std::string("answered \"") + AlertViewInterface::FB_ALERT_TAG + "\" with \"" +
                                         kContinueAsGuest + "\"");
        return;
    }
    engine::Node* offline = loading->getChildByName(LoadingScene::kOfflineButton);
    if (offline && shown(offline) && finger.tapNode(offline) == engine::InputInjector::TapResult::TAPPED) {
        parts.tappedOfflineOn = loading;
        parts.log->event("autoplay", "tapped \"offline\"");
    }
}

}  // namespace host
