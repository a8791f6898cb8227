#pragma once

#include <string>
#include <vector>

namespace host {

// What the host does to the game at a scripted time.
enum class HostAction { Tap, TapNode, Back, Background, Foreground, Screenshot, Dialog };

struct HostEvent {
    double at = 0.0;  // seconds of game time from the start of the run
    HostAction action = HostAction::Back;
    float x = 0.f;     // tap: a point in design space
    float y = 0.f;
    std::string path;  // tapnode: names from the running scene down, "root/mainMenu/button1";
                       // screenshot: the picture's file name; dialog: the dialog's name
    std::string button;  // dialog: the button's number or its text, as the log shows them
    std::string origin;  // where it was written, "run.script:3"
};

struct ScriptProblem {
    std::string origin;
    std::string line;
    std::string reason;
};

// A script: one event a line, "at <seconds> <action> [arguments]":
//     at 2.5 tap 150 200       a tap at a design point
//     at 5 tapnode root/mainMenu/button1
//     at 3 back                the back key, pressed and released
//     at 4 background          the application goes to the background
//     at 100 foreground        ... and comes back
//     at 6 screenshot end.png  the running scene's picture, in the writable folder
//     at 7 dialog fbAlert CONTINUE AS GUEST   a button of an open host dialog, by its text
//     at 7 dialog fbAlert 2                   ... or by its number (quotes around a text are
//                                             dropped: "CONTINUE AS GUEST")
// Blank lines and everything from a word starting with "#" on are ignored. Bad lines are
// kept as problems and skipped; events come out ordered by time, equal times as written.
class HostScript {
public:
    enum class LineResult { Event, Empty, Bad };
    static LineResult parseLine(const std::string& line, HostEvent* event, std::string* reason);

    void addLine(const std::string& line, const std::string& origin);
    void addText(const std::string& text, const std::string& name);
    // False with a reason when the file cannot be read.
    bool addFile(const std::string& path, std::string* error);

    // In time order.
    std::vector<HostEvent> events() const;
    const std::vector<ScriptProblem>& problems() const { return _problems; }

private:
    std::vector<HostEvent> _events;
    std::vector<ScriptProblem> _problems;
};

// A whole number or decimal that is finite; the whole text must be the number.
bool parseNumber(const std::string& text, double* value);

}  // namespace host
