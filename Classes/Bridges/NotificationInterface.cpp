/*
 * Hands requests to queue or cancel a local notification over to static Java methods through JNI,
 * with no state of its own and one check, on the delay.
 */
#include "Bridges/NotificationInterface.h"

#include "engine/jni/JniHelper.h"

namespace {
constexpr engine::JniMethod kQueueLocalNotif{
    "org/hostshell/app/NotificationInterface", "queueLocalNotif",
    "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};
// The removal lives in another class of the host.
constexpr engine::JniMethod kRemoveLocalNotif{"com/orchardplay/gala/NotifInterface", "removeLocalNotif", "(I)V"};
}  // namespace

void NotificationInterface::queueLocalNotification(int id, int type, int delaySeconds, const std::string& title,
                                                   const std::string& message, const std::string& extra1,
                                                   const std::string& extra2) {
    if (delaySeconds < 1) return;
    engine::JniHelper::callStaticVoidMethod(kQueueLocalNotif, id, type, delaySeconds, title, message, extra1, extra2);
}

void NotificationInterface::removeLocalNotification(int id) {
    engine::JniHelper::callStaticVoidMethod(kRemoveLocalNotif, id);
}
