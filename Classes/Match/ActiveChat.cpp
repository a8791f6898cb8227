/*
 * Builds each chat line, aligns it by whether its colour is the user's, and files it in the owning
 * list and the pointer list together.
 */
#include "Match/ActiveChat.h"

#include <new>

using namespace engine;

bool ActiveChat::getAlignment(const Chat* line) const {
    return line && line->getColor() == _myColor;
}

void ActiveChat::newChatMessage(const std::string& actor, const std::string& message, std::int64_t timeStamp,
                                LudoColor color) {
    RefPtr<Chat> line = RefPtr<Chat>::adopt(new (std::nothrow) Chat());
    // A line that fails here enters neither list, so the two stay in step.
    if (!line || !line->init() || !line->init(actor, message, timeStamp, color)) return;
    line->setAlignment(getAlignment(line.get()));
    _lines.push_back(line);
    _chats.push_back(line.get());
}
