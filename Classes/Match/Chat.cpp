/*
 * Stores a chat line's four values; its alignment is left as it was.
 */
#include "Match/Chat.h"

bool Chat::init(const std::string& actor, const std::string& message, std::int64_t timeStamp, LudoColor color) {
    _actorName = actor;
    _message = message;
    _timeStamp = timeStamp;
    _color = color;
    return true;
}
