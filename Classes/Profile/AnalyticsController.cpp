/*
 * Passes telemetry records to the stats controller and completes the parameters of the log events.
 * flurryLogEventWithData() adds the user's progress and hands on to flurryLogEvent(), which adds
 * the player id.
 */
#include "Profile/AnalyticsController.h"

#include <utility>

#include "Core/JsonController.h"
#include "Profile/StatsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"

using namespace engine;

namespace {
User* currentUser() {
    return UserController::sharedController()->getCurrentUser();
}
}  // namespace

void AnalyticsController::count(std::string group, int value, std::string s1, std::string s2, std::string s3,
                                std::string s4, std::string s5) {
    StatsController::sharedController()->count(std::move(group), value, std::move(s1), std::move(s2),
                                               std::move(s3), std::move(s4), std::move(s5), false);
}

void AnalyticsController::flurryLogEvent(std::string, ValueMap params) {
    // The map was taken by value, so the caller's copy keeps its contents. Without a current user
    // the id is simply left out.
    if (User* user = currentUser()) params["pid"] = user->getPid();
    // No analytics service is wired in: the text is built and dropped.
    (void)JsonController::getJsonStringFromValueMap(params);
}

void AnalyticsController::flurryLogEventWithData(std::string name, ValueMap params) {
    if (User* user = currentUser()) {
        // Set after the caller's entries, so an "xp" or "coin" passed in is overwritten.
        params["xp"] = Value(static_cast<long long>(user->getXP()));
        params["coin"] = Value(static_cast<long long>(user->getCoins()));
    }
    flurryLogEvent(std::move(name), std::move(params));
}
