#pragma once

#include <string>

// Addresses the popups hand to the host, as settings: each starts at its default and a build, a
// host or a test may replace it before a popup reads it (popups read it at the moment of use).
class PopupSettings {
public:
    PopupSettings() = delete;

    // Where the players' e-mails to support go (the settings popup, the lobby's ban notice).
    static const std::string& getSupportEmail();
    static void setSupportEmail(const std::string& address);
    static const char* const kDefaultSupportEmail;

    // The application's id in the Android store: its page is "market://details?id=" + the id.
    static const std::string& getStorePackageId();
    static void setStorePackageId(const std::string& id);
    static const char* const kDefaultStorePackageId;

    // "market://details?id=" + the package id: the application's page in the store.
    static std::string getStorePageUrl();

    // The web page a rating of fewer than four stars goes to.
    static const std::string& getRatingPageUrl();
    static void setRatingPageUrl(const std::string& url);
    static const char* const kDefaultRatingPageUrl;

    // Back to the defaults.
    static void restoreDefaults();
};
