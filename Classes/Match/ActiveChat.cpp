#include "Match/ActiveChat.h"

#include <new>

ActiveChat::~ActiveChat() {
    for (PWScrollData* line : _chats) line->release();
    _chats.clear();
}

bool ActiveChat::getAlignment(const Chat* line) const {
    return line && line->getColor() == _myColor;
}

void ActiveChat::newChatMessage(const std::string& actor, const std::string& message, std::int64_t timeStamp,
                                LudoColor color) {
    Chat* line = new (std::nothrow) Chat();
    if (!line) return;
    if (!line->init() || !line->init(actor, message, timeStamp, color)) {
        line->release();
        return;
    }
    line->setAlignment(getAlignment(line));
    _chats.push_back(line);
}
