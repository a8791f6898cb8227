/*
 * Answers questions about the device by calling static Java methods, and keeps two of the answers:
 * the device id in UserLocalStorage and the build version in a member. The other questions go to
 * the host on each call. Breadcrumbs take a separate path, through the log function of a context
 * that Globals points to.
 */
#include "Bridges/DeviceInfoInterface.h"

#include "Core/Globals.h"
#include "Core/UserLocalStorage.h"
#include "Shell/CrashlyticsContext.h"
#include "engine/jni/JniHelper.h"

namespace {
constexpr const char* kClass = "org/hostshell/app/DeviceInfoInterface";
constexpr engine::JniMethod kGetUniqueDeviceId{kClass, "getUniqueDeviceId", "()Ljava/lang/String;"};
}  // namespace

std::string DeviceInfoInterface::getUniqueDeviceId() {
    UserLocalStorage* store = UserLocalStorage::getInstance();
    std::string id = store->getDeviceIdentifier();
    if (!id.empty()) return id;
    id = engine::JniHelper::callStaticStringMethod(kGetUniqueDeviceId);
    store->setDeviceIdentifier(id);
    return id;
}

bool DeviceInfoInterface::isConnected() {
    return engine::JniHelper::callStaticBooleanMethod(kClass, "isConnected");
}

int DeviceInfoInterface::getBuildVersion() {
    if (_buildVersion == 0) _buildVersion = engine::JniHelper::callStaticIntMethod(kClass, "getBuildVersion");
    return _buildVersion;
}

std::string DeviceInfoInterface::getChargingStatus() {
    return engine::JniHelper::callStaticStringMethod(kClass, "chargingStatus");
}

std::string DeviceInfoInterface::getCurrencyCode() {
    return engine::JniHelper::callStaticStringMethod(kClass, "getCurrencyCode");
}

void DeviceInfoInterface::sendCrashlyticsLog(const std::string& line) {
    // The acquire load makes fields written before a release store of this pointer visible here.
    // Loading once into a local means the checks and the call all use the same context.
    CrashlyticsContext* context = Globals::crashlytics_global_context.load(std::memory_order_acquire);
    if (!context || !context->log) return;
    context->log(context, line.c_str());
}
