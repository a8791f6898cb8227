#pragma once

#include <string>

// Addresses this subsystem talks to or shows, as settings: each starts at its default and a
// build, a host or a test may replace it before the objects that read it are created.
class ProfileSettings {
public:
    ProfileSettings() = delete;

    // The stats upload address. https with certificate verification by default; plain http
    // only when the setting names an http address.
    static const std::string& getStatsUrl();
    static void setStatsUrl(const std::string& url);
    static const char* const kDefaultStatsUrl;

    // The product's social pages.
    static const std::string& getFacebookPageUrl();
    static void setFacebookPageUrl(const std::string& url);
    static const std::string& getTwitterPageUrl();
    static void setTwitterPageUrl(const std::string& url);

    // Back to the defaults.
    static void restoreDefaults();
};
