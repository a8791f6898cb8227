/*
 * Builds one escaped line per event or problem, adds it to a list while recording is on, and
 * prints it. One mutex guards the state; the public methods take it, and the private write relies
 * on its caller holding it, so it must not lock again.
 */
#include "HostLog.h"

#include <cmath>

namespace host {

HostLog::HostLog(std::FILE* out, std::FILE* err) : _out(out), _err(err) {}

void HostLog::setQuiet(bool quiet) {
    std::lock_guard<std::mutex> lock(_mutex);
    _quiet = quiet;
}

void HostLog::setTime(double seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    // An infinite or NaN time is stamped as 0.
    _time = std::isfinite(seconds) ? seconds : 0.0;
}

void HostLog::event(const std::string& kind, const std::string& text) {
    std::lock_guard<std::mutex> lock(_mutex);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%8.3f] ", _time);
    write(_out, !_quiet, stamp + escape(kind) + ": " + escape(text));
}

void HostLog::problem(const std::string& text) {
    std::lock_guard<std::mutex> lock(_mutex);
    write(_err, true, "ludo_host: " + escape(text));
}

void HostLog::write(std::FILE* stream, bool show, const std::string& line) {
    // Comes before the test for showing, so lines silenced by quiet or by a null stream are
    // recorded too.
    if (_recording) _recorded.push_back(line);
    if (!show || !stream) return;
    std::fprintf(stream, "%s\n", line.c_str());
    std::fflush(stream);
}

void HostLog::startRecording() {
    std::lock_guard<std::mutex> lock(_mutex);
    _recording = true;
}

std::vector<std::string> HostLog::recorded() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _recorded;
}

bool HostLog::contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const std::string& line : _recorded) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::string HostLog::escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A newline becomes \x0a. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text whole;
        // as signed chars they would be negative and fall below 0x20.
        if (byte < 0x20 || byte == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace host
