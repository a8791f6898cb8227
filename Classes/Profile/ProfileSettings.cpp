/*
 * Each address lives in its own function-local static, which takes its default on first use and is
 * then read and written through one reference. A getter hands out that live string, so a later
 * setter or restoreDefaults() shows through a reference obtained earlier, while a copy keeps the
 * old text.
 */
#include "Profile/ProfileSettings.h"

const char* const ProfileSettings::kDefaultStatsUrl = "https://stats.ludomarsh.com/stats/readlb";

namespace {

const char* const kDefaultFacebookPage = "https://www.facebook.com/ludomarsh";
const char* const kDefaultTwitterPage = "https://twitter.com/ludomarsh";

// Seeded inside the call, so a setter that runs first still overwrites an already built default.
std::string& statsUrl() {
    static std::string url = ProfileSettings::kDefaultStatsUrl;
    return url;
}
std::string& facebookPage() {
    static std::string url = kDefaultFacebookPage;
    return url;
}
std::string& twitterPage() {
    static std::string url = kDefaultTwitterPage;
    return url;
}

}  // namespace

const std::string& ProfileSettings::getStatsUrl() { return statsUrl(); }
void ProfileSettings::setStatsUrl(const std::string& url) { statsUrl() = url; }
const std::string& ProfileSettings::getFacebookPageUrl() { return facebookPage(); }
void ProfileSettings::setFacebookPageUrl(const std::string& url) { facebookPage() = url; }
const std::string& ProfileSettings::getTwitterPageUrl() { return twitterPage(); }
void ProfileSettings::setTwitterPageUrl(const std::string& url) { twitterPage() = url; }

void ProfileSettings::restoreDefaults() {
    statsUrl() = kDefaultStatsUrl;
    facebookPage() = kDefaultFacebookPage;
    twitterPage() = kDefaultTwitterPage;
}
