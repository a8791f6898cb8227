#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One event of a TCP connection on its way from the network thread to the UI thread. Made on
// the network thread, deleted on the UI thread once delivered or dropped.
class TcpMessage {
public:
    // Kinds of event.
    static constexpr std::int32_t OPEN = 0;
    static constexpr std::int32_t MESSAGE = 1;
    static constexpr std::int32_t ERROR = 2;
    static constexpr std::int32_t CLOSE = 3;

    TcpMessage() = default;
    TcpMessage(std::int32_t kind, const std::string& text) : kind(kind) { setText(text); }

    // Keeps a zero-terminated copy: whatever follows a zero byte in the bytes is lost, as every
    // reader of the text stops there.
    void setText(const std::string& bytes) {
        text.reset(new char[bytes.size() + 1]);
        bytes.copy(text.get(), bytes.size());
        text[bytes.size()] = '\0';
    }
    // Null when the event carries no text.
    const char* getText() const { return text.get(); }

    std::int32_t kind = OPEN;

private:
    std::unique_ptr<char[]> text;
};
