#pragma once

#include <cstdint>

#include "Core/Singleton.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

class PWEventListener;

// Schedules the game's local notifications: the hourly-chest reminder and the reminders to a
// player who stays away ("lapser"), with texts and delays from "NOTIFS" in the base
// configuration. Listens for "eventQueueNotif", whose payload is the text "all" (both kinds) or
// a map {"notification": "hourlyChest" | "lapserLocal"}; anything else queues nothing.
//
// Kept for the life of the process; the soft restart drops its subscription, and the next
// getInstance() (the start-up flow asks on every pass) subscribes it again. UI thread only.
class NotificationBuilder : public engine::Ref {
public:
    static constexpr const char* NOTIFICATION_TITLE = "Ludo Vandrel.";

    // Creates the builder on first use; subscribes it whenever it is not subscribed.
    static NotificationBuilder* getInstance();

    void initListeners();
    void removeListeners();
    void onEventQueueNotification(const engine::Value& value);
    // The chest reminder delaySeconds from now; -1 stands for the player's chest countdown.
    void checkHourlyChestNotification(std::int64_t delaySeconds);
    void checkLapserLocalNotification();
    std::int64_t getNormalizedTime(std::int64_t seconds) const { return seconds; }

    ~NotificationBuilder() override;

private:
    friend class Singleton<NotificationBuilder>;
    NotificationBuilder() = default;

    bool isSubscribed() const;

    engine::RefPtr<PWEventListener> _listener;
};
