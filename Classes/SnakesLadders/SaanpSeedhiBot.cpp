#include "SnakesLadders/SaanpSeedhiBot.h"

#include "Core/Globals.h"
#include "engine/2d/Director.h"
#include "engine/base/Scheduler.h"

using namespace engine;

SaanpSeedhiBot::~SaanpSeedhiBot() {
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void SaanpSeedhiBot::replyDiceRoll() {
    const long r = Globals::getRand(0, 20);
    const float delay = 1.0f + 0.1f * static_cast<float>(r);
    // The press itself goes to the Snakes-and-Ladders page's dice button, which this build has no
    // page for yet.
    Director::getInstance()->getScheduler()->scheduleOnce([](float) {}, this, delay, "replyDiceRoll");
}
