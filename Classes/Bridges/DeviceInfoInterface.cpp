#include "Bridges/DeviceInfoInterface.h"

#include "Core/Globals.h"
#include "Shell/CrashlyticsContext.h"

void DeviceInfoInterface::sendCrashlyticsLog(const std::string& line) {
    CrashlyticsContext* context = Globals::crashlytics_global_context;
    if (context && context->log) context->log(context, line.c_str());
}
