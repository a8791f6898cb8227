#include "Popups/PopupSettings.h"

const char* const PopupSettings::kDefaultSupportEmail = "support@ludomarsh.com";
const char* const PopupSettings::kDefaultStorePackageId = "com.ludomarsh.game";

namespace {

std::string& supportEmail() {
    static std::string address = PopupSettings::kDefaultSupportEmail;
    return address;
}
std::string& storePackageId() {
    static std::string id = PopupSettings::kDefaultStorePackageId;
    return id;
}

}  // namespace

const std::string& PopupSettings::getSupportEmail() { return supportEmail(); }
void PopupSettings::setSupportEmail(const std::string& address) { supportEmail() = address; }
const std::string& PopupSettings::getStorePackageId() { return storePackageId(); }
void PopupSettings::setStorePackageId(const std::string& id) { storePackageId() = id; }

void PopupSettings::restoreDefaults() {
    supportEmail() = kDefaultSupportEmail;
    storePackageId() = kDefaultStorePackageId;
}
