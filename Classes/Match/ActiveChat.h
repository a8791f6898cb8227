#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Match/Chat.h"
#include "Match/MatchTypes.h"
#include "engine/base/Ref.h"

// The chat history of one match, oldest line first. Owns its lines.
class ActiveChat : public engine::Ref {
public:
    ActiveChat() = default;
    ~ActiveChat() override = default;

    // The device user's colour, which decides the alignment of every later line.
    void setMyChat(LudoColor color) { _myColor = color; }
    bool getAlignment(const Chat* line) const;
    void newChatMessage(const std::string& actor, const std::string& message, std::int64_t timeStamp,
                        LudoColor color);
    // The history itself, not a copy; valid while this chat lives. The list only points at the
    // lines: the chat holds them.
    std::vector<PWScrollData*>* getAllChats() { return &_chats; }

private:
    std::vector<engine::RefPtr<Chat>> _lines;
    // _lines as the recycling list takes it, in the same order.
    std::vector<PWScrollData*> _chats;
    LudoColor _myColor = Color::NONE;
};
