/*
 * Waits for a login outcome, then stores the profile if there is one, reports how long it took and
 * moves on. Success and failure both lead to the next state, not to the fallback. The type of the
 * value decides the work: a map is a profile, a string only goes into the report.
 */
#include "Shell/StateLogin.h"

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/UserLocalStorage.h"
#include "Profile/AnalyticsController.h"
#include "Shell/StateMachineController.h"

namespace {
// A missing field gives an empty text, which then replaces the stored one.
std::string textOf(const engine::ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second.asString();
}
}  // namespace

StateLogin::StateLogin(State next, State fallback) : BaseState("StateLogin", next, fallback) {}

void StateLogin::initialize(engine::Ref*) {
    enterStep();
    _loginStartMs = Globals::millisecondNow();
    countFunnel("state_login");
    listenFor(Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS);
    listenFor(Events::EVENT_GAME_CENTRE_LOGIN_FAIL);
}

void StateLogin::cleanup(engine::Value value) {
    if (value.getType() == engine::Value::Type::MAP) {
        // The social profile. Its access token is neither stored nor reported.
        const engine::ValueMap& profile = value.asValueMap();
        UserLocalStorage* store = UserLocalStorage::getInstance();
        store->setSnid(3);
        store->setSnuid(textOf(profile, "snuid"));
        store->setName(textOf(profile, "firstName") + " " + textOf(profile, "lastName"));
        store->setDisplayName("");
        store->setEmail(textOf(profile, "email"));
        store->setProfilePic(textOf(profile, "profilePic"));
        store->markConnected(true);
    }
    engine::ValueMap report;
    // Entered at 1000 ms and finished at 3500 ms, this reports 2500.
    report["timeTaken"] = engine::Value(static_cast<std::int64_t>(Globals::millisecondNow() - _loginStartMs));
    if (value.getType() == engine::Value::Type::STRING) report["state"] = engine::Value(value.asString());
    AnalyticsController::sharedController()->fbLogEvent("loginEnd", report);

    // Dropped before the flow moves on, so a second outcome does not finish this state again.
    removeListeners();
    StateMachineController::sharedController()->next(this);
    leaveStep();
}
