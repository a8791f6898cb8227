#include "Bridges/DeviceInfoInterface.h"

#include <new>

#include "Core/Globals.h"
#include "Core/UserLocalStorage.h"
#include "Shell/CrashlyticsContext.h"
#include "engine/jni/JniHelper.h"

namespace {
constexpr const char* kClass = "org/hostshell/app/DeviceInfoInterface";
constexpr engine::JniMethod kGetUniqueDeviceId{kClass, "getUniqueDeviceId", "()Ljava/lang/String;"};
}  // namespace

DeviceInfoInterface* DeviceInfoInterface::getInstance() {
    static DeviceInfoInterface* instance = new (std::nothrow) DeviceInfoInterface();
    return instance;
}

bool DeviceInfoInterface::isConnected() {
    return engine::JniHelper::callStaticBooleanMethod(kClass, "isConnected");
}

std::string DeviceInfoInterface::getUniqueDeviceId() {
    UserLocalStorage* store = UserLocalStorage::getInstance();
    std::string id = store->getDeviceIdentifier();
    if (!id.empty()) return id;
    id = engine::JniHelper::callStaticStringMethod(kGetUniqueDeviceId);
    store->setDeviceIdentifier(id);
    return id;
}

void DeviceInfoInterface::sendCrashlyticsLog(const std::string& line) {
    CrashlyticsContext* context = Globals::crashlytics_global_context;
    if (context && context->log) context->log(context, line.c_str());
}
