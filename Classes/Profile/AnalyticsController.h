#pragma once

#include <string>

#include "Core/Singleton.h"
#include "engine/base/Value.h"

// The one way the game reports telemetry. count() hands the record to the stats uploader; the
// other operations are hooks named after outside analytics services and do nothing visible.
// Stateless: the records live in the stats controller. UI thread only.
class AnalyticsController {
public:
    static AnalyticsController* sharedController() { return Singleton<AnalyticsController>::get(); }
    static void reset() { Singleton<AnalyticsController>::reset(); }

    // One record, never flushed at once; texts holding "|" are dropped by the uploader.
    void count(std::string group, int value, std::string s1, std::string s2, std::string s3, std::string s4,
               std::string s5);

    void flurryLogEvent(std::string name, engine::ValueMap params);
    void flurryLogEventWithData(std::string name, engine::ValueMap params);
    void gaSetUser(const std::string& userId) {}
    void gaLogEvent(const std::string& category, const std::string& action, const std::string& label, int value) {}
    void gaLogScreen(const std::string& screen) {}
    void fbLogEvent(const std::string& name, const engine::ValueMap& params) {}
    void fbLogEventWithUserData(const std::string& name, const engine::ValueMap& params) {}

private:
    friend class Singleton<AnalyticsController>;
    AnalyticsController() = default;
};
