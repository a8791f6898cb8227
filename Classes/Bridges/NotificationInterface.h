#pragma once

#include <string>

#include "Core/Singleton.h"
#include "engine/base/Ref.h"

// The kind of a local notification, as the host takes it.
namespace NotificationType {
inline constexpr int HOURLY_CHEST = 0;
inline constexpr int LAPSER = 1;  // the reminders to a player who stays away
}  // namespace NotificationType

// The host's local-notification bridge (Java class org/hostshell/app/NotificationInterface).
// Created on first use and kept for the life of the process. UI thread only.
class NotificationInterface : public engine::Ref {
public:
    static NotificationInterface* getInstance() { return Singleton<NotificationInterface>::get(); }

    // One notification delaySeconds from now; nothing when the delay is below 1.
    void queueLocalNotification(int id, int type, int delaySeconds, const std::string& title,
                                const std::string& message, const std::string& extra1, const std::string& extra2);
    void removeLocalNotification(int id);

private:
    friend class Singleton<NotificationInterface>;
    NotificationInterface() = default;
};
