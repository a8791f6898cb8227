#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

// printf-style log line of the engine (written to standard error unless a sink is set).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The platform log: a priority and a tag, as the device log keeps them.
void logTagged(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A line as the platform log shows it: "E/tag: text", the text alone when there is no tag.
std::string formatLogLine(LogLevel level, const std::string& tag, const std::string& text);

// One sink at a time receives every line (level, tag, text); tests install one to capture.
using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& text)>;
void setLogSink(LogSink sink);

// Collects the lines written while it lives, then restores standard error output.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string tag;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    bool contains(const std::string& fragment) const;
    void clear();

private:
    struct State;
    State* _state;
};

}  // namespace engine
