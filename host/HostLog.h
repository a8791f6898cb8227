#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace host {

// What the host shows of a run: one line per event, stamped with the game time,
// "[   2.500] tap: 150 200". Problems (bad options, skipped script lines) always show, on the
// error stream; the rest is silenced by quiet. Control characters in a line are written as
// \xNN, so no text from the game or the network can forge a line. Any thread may write.
class HostLog {
public:
    // Null streams write nothing.
    explicit HostLog(std::FILE* out = stdout, std::FILE* err = stderr);

    void setQuiet(bool quiet);
    // The game time the next lines are stamped with.
    void setTime(double seconds);

    void event(const std::string& kind, const std::string& text);
    void problem(const std::string& text);

    // Keeps every line (events and problems) from now on, quiet or not; for tests.
    void startRecording();
    std::vector<std::string> recorded() const;
    bool contains(const std::string& fragment) const;

    static std::string escape(const std::string& text);

private:
    void write(std::FILE* stream, bool show, const std::string& line);

    mutable std::mutex _mutex;
    std::FILE* _out;
    std::FILE* _err;
    bool _quiet = false;
    bool _recording = false;
    double _time = 0.0;
    std::vector<std::string> _recorded;
};

}  // namespace host
