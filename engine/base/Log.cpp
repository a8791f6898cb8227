/*
 * Formats printf-style messages and hands each to the installed sink, or to standard error when
 * there is none. Both logging calls meet in emit, which holds one mutex shared with setLogSink, so
 * lines from several threads go out one at a time. LogCapture builds on this by installing a sink
 * that appends to its own state.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warn: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}

std::string formatArgs(const char* format, va_list args) {
    // Measuring consumes a va_list, so it works on a copy and leaves args for the second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    // For "abc" n is 3: four bytes are reserved for the terminating NUL, then resize drops it.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
    return text;
}

void emit(LogLevel level, const std::string& tag, const std::string& text) {
    // Held while the sink runs, so a sink must not log or call setLogSink: the mutex isn't
    // recursive.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(level, tag, text);
        return;
    }
    std::fprintf(stderr, "%s\n", formatLogLine(level, tag, text).c_str());
}

}  // namespace

std::string formatLogLine(LogLevel level, const std::string& tag, const std::string& text) {
    if (tag.empty()) return text;
    return std::string(levelName(level)) + "/" + tag + ": " + text;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatArgs(format, args);
    va_end(args);
    emit(LogLevel::Info, std::string(), text);
}

void logTagged(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatArgs(format, args);
    va_end(args);
    emit(level, tag ? tag : "", text);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    currentSink() = std::move(sink);
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<Line> lines;
};

LogCapture::LogCapture() : _state(new State) {
    // The sink captures the heap state, which has its own mutex because readers don't take the
    // sink's.
    State* state = _state;
    setLogSink([state](LogLevel level, const std::string& tag, const std::string& text) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->lines.push_back({level, tag, text});
    });
}

LogCapture::~LogCapture() {
    // Removing the sink first waits for any line being delivered, so nothing can still use the
    // state when it is deleted.
    setLogSink(nullptr);
    delete _state;
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->lines;
}

bool LogCapture::contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    for (const auto& line : _state->lines) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->lines.clear();
}

}  // namespace engine
