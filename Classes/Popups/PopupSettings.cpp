/*
 * Keeps three replaceable strings, each in a function-local static that its getter and setter
 * share. A string takes its default on the first call that reaches it, so a setter may run before
 * any getter.
 */
#include "Popups/PopupSettings.h"

const char* const PopupSettings::kDefaultSupportEmail = "support@ludomarsh.com";
const char* const PopupSettings::kDefaultStorePackageId = "com.ludomarsh.game";
const char* const PopupSettings::kDefaultRatingPageUrl = "https://www.ludomarsh.com/feedback";

namespace {

std::string& supportEmail() {
    static std::string address = PopupSettings::kDefaultSupportEmail;
    return address;
}
std::string& storePackageId() {
    static std::string id = PopupSettings::kDefaultStorePackageId;
    return id;
}

std::string& ratingPageUrl() {
    static std::string url = PopupSettings::kDefaultRatingPageUrl;
    return url;
}

}  // namespace

// The getters return the stored string itself: a caller that must keep the old value across a
// setter call has to copy it.
const std::string& PopupSettings::getSupportEmail() { return supportEmail(); }
void PopupSettings::setSupportEmail(const std::string& address) { supportEmail() = address; }
const std::string& PopupSettings::getStorePackageId() { return storePackageId(); }
void PopupSettings::setStorePackageId(const std::string& id) { storePackageId() = id; }

// Joined anew on each call, so a replaced id shows in the next result.
std::string PopupSettings::getStorePageUrl() { return "market://details?id=" + storePackageId(); }
const std::string& PopupSettings::getRatingPageUrl() { return ratingPageUrl(); }
void PopupSettings::setRatingPageUrl(const std::string& url) { ratingPageUrl() = url; }

void PopupSettings::restoreDefaults() {
    ratingPageUrl() = kDefaultRatingPageUrl;
    supportEmail() = kDefaultSupportEmail;
    storePackageId() = kDefaultStorePackageId;
}
