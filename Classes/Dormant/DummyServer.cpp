/*
 * Plays the part of the game server inside the process. onSocketUpdate picks a case by the
 * packet's type string and passes the answer to a controller's onPacketReceive within the same
 * call. A join has to come before word lists and scoring, because it loads the words, their
 * scrambles and the time and points per word; box and user record answers need no game. The
 * opponent's side is separate: update adds up idle time, and checkOppSolvedAPuzzle turns it into a
 * solve.
 */
#include "Dormant/DummyServer.h"

#include <cstdlib>
#include <utility>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Dormant/PuzzleSolver.h"
#include "Network/BoxOpenResultPkt.h"
#include "Network/GameController.h"
#include "Network/GameJoinPkt.h"
#include "Network/GenericGetPkt.h"
#include "Network/OppScoredPkt.h"
#include "Network/Packet.h"
#include "Network/UserGetResponsePkt.h"
#include "Network/WordListPkt.h"
#include "Profile/ConfigController.h"
#include "Profile/UserController.h"

using namespace engine;

namespace {
constexpr float kGameSeconds = 30.f;
constexpr float kOppIdleSeconds = 6.f;

// Points plus a configured per-word value, truncated toward zero; a sum outside int (or not a
// number) from a bad configuration stays at the old points rather than overflowing.
int addPoints(int points, float perWord) {
    // Added in double, where every int is exact. The fraction is dropped at each call, not carried
    // over: 10 points plus 2.5 gives 12, and the next word gives 14, not 15.
    const double sum = static_cast<double>(points) + static_cast<double>(perWord);
    // A negated range, so that NaN, which fails both comparisons, also keeps the old points. The
    // test must come before the cast, which is undefined outside int's range.
    if (!(sum > -2147483648.0 && sum < 2147483648.0)) return points;
    return static_cast<int>(sum);
}
}  // namespace

bool DummyServer::init() {
    if (!Node::init()) return false;
    // Never added to a scene: entering the life cycle here lets the frame update run.
    onEnter();
    return true;
}

DummyServer::~DummyServer() {
    unscheduleUpdate();
}

void DummyServer::resetServer() {
    // Words, points and times stay as they are; the next join schedules the update again.
    unscheduleUpdate();
}

void DummyServer::onSocketUpdate(Packet* packet) {
    if (!packet) return;
    const std::string type = packet->getType();
    if (type == PKT_ID::GAME_JOIN_PACKET) {
        auto* join = static_cast<GameJoinPkt*>(packet);
        scheduleUpdate();
        gameType = join->getGameType();
        gameMode = join->getGameMode();
        initWords(gameType);
        userTime = kGameSeconds;
        oppTime = kGameSeconds;
    } else if (type == PKT_ID::GENERIC_GET_PACKET) {
        if (static_cast<GenericGetPkt*>(packet)->getQuery() == "openbox") {
            BoxOpenResultPkt* box = BoxOpenResultPkt::createPacket(ValueMap());
            if (!box) return;
            // Drawn in this order: coins, potions, xp.
            box->setCoins(static_cast<int>(Globals::getRand(10, 100)));
            box->setPotions(static_cast<int>(Globals::getRand(1, 5)));
            box->setXp(static_cast<int>(Globals::getRand(0, 20)));
            UserController::sharedController()->onPacketReceive(box);
        } else {
            WordListPkt* words = WordListPkt::createPacket(ValueMap());
            if (!words) return;
            // At most ten words. With 12 words loaded only positions 10 and 11 are sent, and with
            // 10 or fewer the list is empty.
            words->setWordList(getWordList(10, 19));
            GameController::sharedController()->onPacketReceive(words);
        }
    } else if (type == PKT_ID::WORD_SOLVED_PACKET) {
        userPoints = addPoints(userPoints, pointsPerWord);
        userTime += timePerWord;
    } else if (type == PKT_ID::USER_GET_PACKET) {
        // A copy: the scratch map is replaced by the next read.
        ValueMap record = ConfigController::sharedController()->readConfig(ConfigNames::DummyUser);
        UserGetResponsePkt* answer = UserGetResponsePkt::createPacket(record);
        if (!answer) return;
        UserController::sharedController()->onPacketReceive(answer);
    }
}

void DummyServer::initWords(IslandType island) {
    const std::string key = "ISLAND" + std::to_string(island) + "_MATCH";
    wordList = ConfigController::sharedController()->getValueVectorFromConfig(key, ConfigNames::Constants);
    for (const Value& entry : wordList) {
        const std::string word = entry.asString();
        // The solver passes only 4-letter scrambles: longer words keep their last try.
        std::string scrambled;
        // Stops at the first scramble the solver accepts; each try shuffles the word itself, not
        // the previous try.
        for (int attempt = 0; attempt < kMaxScrambles; ++attempt) {
            scrambled = scrambleString(word);
            if (PuzzleSolver::isSolvable(scrambled, word)) break;
        }
        // Keyed by the plain word, so loading the same island again replaces its scrambles instead
        // of adding duplicates.
        scrambledWords[word] = Value(scrambled);
    }
    timePerWord = ConfigController::sharedController()->getTimeIncreasePerWord(island);
    pointsPerWord = ConfigController::sharedController()->getPointsPerWord(island);
}

std::string DummyServer::scrambleString(const std::string& word) {
    std::string scrambled = word;
    const std::size_t n = scrambled.size();
    // Visits n - 1 down to 0, as k is tested before it is decremented. For an empty word the body
    // is skipped, so the modulo by n never divides by zero.
    for (std::size_t k = n; k-- > 0;) {
        const std::size_t p = static_cast<std::size_t>(lrand48()) % n;
        std::swap(scrambled[k], scrambled[p]);
    }
    return scrambled;
}

ValueVector DummyServer::getWordList(int from, int to) const {
    ValueVector words;
    // A negative from starts at 0, and the size is tested before each read, so a short list just
    // ends the loop early.
    for (int i = from < 0 ? 0 : from; i <= to && static_cast<std::size_t>(i) < wordList.size(); ++i) {
        words.push_back(wordList[static_cast<std::size_t>(i)]);
    }
    return words;
}

ValueMap DummyServer::getWordMap(const ValueVector& words) const {
    ValueMap map;
    for (const Value& entry : words) {
        const std::string word = entry.asString();
        auto found = scrambledWords.find(word);
        if (found != scrambledWords.end()) map[word] = found->second;
    }
    return map;
}

void DummyServer::checkOppSolvedAPuzzle() {
    if (!(oppIdleTime > kOppIdleSeconds)) return;
    // A failed roll leaves the idle time standing, so the next call may roll again at once; only a
    // solve starts the wait over.
    if (Globals::getRand(0, 20) != 1) return;
    oppIdleTime = 0.f;
    oppTime += timePerWord;
    oppPoints = addPoints(oppPoints, pointsPerWord);
    OppScoredPkt* scored = OppScoredPkt::createPacket(ValueMap());
    if (!scored) return;
    GameController::sharedController()->onPacketReceive(scored);
}

void DummyServer::update(float dt) {
    elapsed += dt;
    // Nothing else drives the opponent: its idle time runs with the frames.
    oppIdleTime += dt;
}
