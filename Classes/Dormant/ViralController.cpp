/*
 * Times the rating prompt from a trigger count and one stored timestamp. checkRateUsDialog tests
 * both, stores the time and opens the prompt; the answer handlers then close it, and agreement
 * moves the timestamp ahead.
 */
#include "Dormant/ViralController.h"

#include <cstdint>
#include <utility>

#include "Bridges/AlertViewInterface.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/UserLocalStorage.h"

namespace {

constexpr std::int64_t kPromptGap = 2 * static_cast<std::int64_t>(TimeUnits::ONE_DAY);
constexpr std::int64_t kAgreedPause = 30 * static_cast<std::int64_t>(TimeUnits::ONE_DAY);

ViralController::PromptHost& promptHost() {
    static ViralController::PromptHost host;
    return host;
}

}  // namespace

void ViralController::setPromptHost(PromptHost host) { promptHost() = std::move(host); }

void ViralController::checkRateUsDialog() {
    if (triggerCount < kTriggersNeeded) return;
    const std::int64_t last = UserLocalStorage::getInstance()->getLastRateUsTimestamp();
    // A gap of exactly two days still waits.
    const std::int64_t now = Globals::secondNow();
    // Signed: a stored time in the future (after an agreement) keeps the prompt away.
    if (now - last <= kPromptGap) return;
    UserLocalStorage::getInstance()->setLastRateUsTimestamp(now);
    openRateUsDialog();
}

// Called directly, this skips the count and time checks and stores no time.
void ViralController::openRateUsDialog() {
    if (promptHost()) {
        promptHost()();
    } else {
        AlertViewInterface::getInstance()->showRateUsDialog();
    }
    promptOpen = true;
}

void ViralController::onPositiveButtonPressed() {
    if (!promptOpen) return;
    promptOpen = false;
    // The usual gap comes on top of the pause, so the next prompt is due more than 32 days after
    // agreement.
    UserLocalStorage::getInstance()->setLastRateUsTimestamp(Globals::secondNow() + kAgreedPause);
}

void ViralController::onNegativeButtonPressed() {
    promptOpen = false;
}
