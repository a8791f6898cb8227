/*
 * Turns an event into local notifications queued with the host. The payload selects the chest
 * reminder, the lapser reminders or both; each check reads its texts from ConfigController, works
 * out its delay and passes both to queue, which picks one text and calls NotificationInterface.
 * The event only has an effect while the listener is registered, which getInstance checks on each
 * call.
 */
#include "Bridges/NotificationBuilder.h"

#include <climits>
#include <string>

#include "Bridges/NotificationInterface.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"

using namespace engine;

namespace {
const char* const kNotificationKey = "notification";
const char* const kHourlyChest = "hourlyChest";
const char* const kLapserLocal = "lapserLocal";
const char* const kAll = "all";
// Marks a delay that is still to be looked up, so -1 cannot be used as a real delay. Other
// negative values are not special: -5 goes through to toDelay and becomes 0.
constexpr std::int64_t kChestCountdown = -1;

std::string kindPath(int type) {
    return std::string("NOTIFS/") + std::to_string(type);
}

// The host takes an int: out-of-range delays are pinned to its ends instead of wrapping.
int toDelay(std::int64_t seconds) {
    // The checks run on the 64-bit value, before the cast could lose anything. With a 32-bit int,
    // -5 gives 0, 3600 stays 3600 and 3000000000 gives 2147483647.
    if (seconds < 0) return 0;
    if (seconds > INT_MAX) return INT_MAX;
    return static_cast<int>(seconds);
}

// messages must not be empty, since n indexes it directly; both callers check this first. The
// index also goes to the host as text, so the second message is sent along with "1".
void queue(int id, int type, std::int64_t delay, const ValueVector& messages) {
    const long n = Globals::getRand(0, static_cast<long>(messages.size()));
    NotificationInterface::getInstance()->queueLocalNotification(
        id, type, toDelay(delay), NotificationBuilder::NOTIFICATION_TITLE,
        messages[static_cast<std::size_t>(n)].asString(), std::to_string(n), "");
}
}  // namespace

NotificationBuilder* NotificationBuilder::getInstance() {
    NotificationBuilder* builder = Singleton<NotificationBuilder>::get();
    // Old listeners are removed before a new one is added, so that one event is not handled twice.
    if (!builder->isSubscribed()) {
        builder->removeListeners();
        builder->initListeners();
    }
    return builder;
}

// The listener's callback captures this, so it must be gone before the object is.
NotificationBuilder::~NotificationBuilder() {
    removeListeners();
}

// Holding a listener is not enough: it can be taken off the dispatcher while _listener still
// points to it.
bool NotificationBuilder::isSubscribed() const {
    return _listener && _listener->isRegistered();
}

void NotificationBuilder::initListeners() {
    PWEventListener* listener = PWEventListener::create(
        Events::EVENT_QUEUE_NOTIF, [this](engine::Value value) { onEventQueueNotification(value); }, this, false);
    // Without a listener _listener is left as it was. After the reset in removeListeners that
    // means empty, so the next getInstance tries again.
    if (!listener) return;
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    _listener = listener;
}

void NotificationBuilder::removeListeners() {
    PWEventListener::removeAllListenerForTarget(this);
    _listener.reset();
}

void NotificationBuilder::onEventQueueNotification(const engine::Value& value) {
    if (value.getType() == engine::Value::Type::MAP) {
        const ValueMap& map = value.asValueMap();
        auto it = map.find(kNotificationKey);
        if (it == map.end()) return;
        const std::string kind = it->second.asString();
        if (kind == kHourlyChest) {
            checkHourlyChestNotification(kChestCountdown);
        } else if (kind == kLapserLocal) {
            checkLapserLocalNotification();
        }
        return;
    }
    if (value.getType() == engine::Value::Type::STRING && value.asString() == kAll) {
        checkHourlyChestNotification(kChestCountdown);
        checkLapserLocalNotification();
    }
}

void NotificationBuilder::checkHourlyChestNotification(std::int64_t delaySeconds) {
    const engine::Value messages = ConfigController::sharedController()->getValueRecursively(
        kindPath(NotificationType::HOURLY_CHEST) + "/messages", ConfigNames::Constants);
    // Anything but a non-empty list ends here, which also keeps the index in queue valid.
    if (messages.getType() != engine::Value::Type::VECTOR || messages.asValueVector().empty()) return;
    if (delaySeconds == kChestCountdown) {
        User* user = UserController::sharedController()->getCurrentUser();
        // Without a current user the reminder is still queued, with a delay of 0.
        delaySeconds = user ? user->getNextChestSeconds() : 0;
    }
    queue(0, NotificationType::HOURLY_CHEST, getNormalizedTime(delaySeconds), messages.asValueVector());
}

void NotificationBuilder::checkLapserLocalNotification() {
    // This value must live until the loop ends, because map, texts and both iterators refer to
    // data inside it.
    const engine::Value lapser =
        ConfigController::sharedController()->getValueRecursively(kindPath(NotificationType::LAPSER),
                                                                  ConfigNames::Constants);
    if (lapser.getType() != engine::Value::Type::MAP) return;
    const ValueMap& map = lapser.asValueMap();
    auto intervals = map.find("intervals");
    auto messages = map.find("messages");
    if (intervals == map.end() || intervals->second.getType() != engine::Value::Type::VECTOR) return;
    if (messages == map.end() || messages->second.getType() != engine::Value::Type::VECTOR) return;
    const ValueVector& texts = messages->second.asValueVector();
    if (texts.empty()) return;
    for (const engine::Value& interval : intervals->second.asValueVector()) {
        const std::int64_t seconds = interval.asLong();
        // The interval serves as both id and delay: 86400 is queued with id 86400 and a delay of
        // 86400 seconds. Equal intervals therefore share an id, and an interval of 0 or less gets
        // id 0, the one the chest reminder uses.
        queue(toDelay(seconds), NotificationType::LAPSER, getNormalizedTime(seconds), texts);
    }
}
