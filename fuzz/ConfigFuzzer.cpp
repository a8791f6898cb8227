// Arbitrary bytes as one of the shipped configuration files (the first byte picks which), read
// by the configuration store and asked for every table the game takes from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Constants.h"
#include "FuzzSupport.h"
#include "Profile/ConfigController.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"

namespace {

// The order is part of the input format: the first byte modulo the eight entries picks the file,
// so byte 10 gives index 2, LevelConfig. Inserting or reordering entries changes what saved inputs
// mean.
const char* const kConfigs[] = {
    ConfigNames::Constants, ConfigNames::GiftConfig, ConfigNames::LevelConfig, ConfigNames::ChatConfig,
    ConfigNames::ShopConfig, ConfigNames::Experiment, ConfigNames::DummyUser, "botConfig",
};

}  // namespace

// libFuzzer calls this once, before the first input. The empty log sink keeps messages about
// malformed files from flooding the output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    // The fuzzed file is found before the shipped one of the same name.
    engine::FileUtils::getInstance()->addSearchPath(fuzz_support::scratchFolder(), true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte is the selector, so an empty input has nothing to choose with, and size - 1
    // below would wrap around.
    if (size == 0) return 0;
    const std::string name = kConfigs[data[0] % (sizeof(kConfigs) / sizeof(kConfigs[0]))];
    const std::string folder = fuzz_support::scratchFolder();
    // Clears what an earlier input wrote, under whichever name, so that a result depends on the
    // current input alone.
    for (const char* config : kConfigs) ::unlink((folder + config + ".json").c_str());
    fuzz_support::writeScratchFile(folder + name + ".json", data + 1, size - 1);

    ConfigController::reset();
    ConfigController* config = ConfigController::sharedController();  // builds the gift catalogue
    (void)config->getGiftById("g1");
    (void)config->getRandGiftId();
    // Runs from below zero upwards to try room numbers the table may not hold.
    for (int room = -1; room <= 6; ++room) (void)config->getRoomCost(room);
    // Negative, zero and the largest 64-bit value probe the ends of the level search.
    for (std::int64_t xp : {-1LL, 0LL, 1LL, 500LL, 100000LL, 9223372036854775807LL}) (void)config->getLevelForXp(xp);
    for (std::int64_t level : {-1LL, 0LL, 1LL, 7LL, 120LL, 9223372036854775807LL}) {
        (void)config->getMaxXpForLevel(level);
        (void)config->getMinXpForLevel(level);
    }
    (void)config->getSomeBots(3);
    (void)config->getAllBots();
    (void)config->getAchievementKeyForName("first_win");
    (void)config->getRollCosts();
    (void)config->getRandAppreciationMsg();
    for (std::int64_t seconds : {0LL, 30LL, 600LL}) (void)config->getRandMessage(seconds);
    (void)config->getShopConfig();
    (void)config->getValueRecursively("a/b/c", name);
    (void)config->getStringValueFromConfig("k", name);
    (void)config->getIntValueFromConfig("k", name);
    (void)config->getValueVectorFromConfig("k", name);
    // Drops the store built from this input, then drains the pool, so autoreleased objects do not
    // pile up across runs.
    ConfigController::reset();
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
