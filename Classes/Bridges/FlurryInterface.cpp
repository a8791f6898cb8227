/*
 * Passes a named analytics event and its value, both as strings, to a static Java method that
 * returns nothing.
 */
#include "Bridges/FlurryInterface.h"

#include "engine/jni/JniHelper.h"

namespace {
constexpr engine::JniMethod kLogEvent{"com/pennwickstudio/harbor/kite/one/FlurryInterface", "logEvent",
                                      "(Ljava/lang/String;Ljava/lang/String;)V"};
}  // namespace

void FlurryInterface::logEvent(const std::string& name, const std::string& value) {
    engine::JniHelper::callStaticVoidMethod(kLogEvent, name, value);
}
