/*
 * Turns script text into timed events. A file is read whole and handed on as text, text is cut
 * into lines, and each line goes through a parser that touches no script state; its outcome then
 * lands in the event list or the problem list. Sorting waits until the events are asked for, so
 * lines may be added in any time order.
 */
#include "HostScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        // Only a leading "#" starts a comment: "a#b" stays one word.
        if (word[0] == '#') break;
        out.push_back(word);
    }
    return out;
}

struct NamedAction {
    const char* name;
    HostAction action;
    std::size_t arguments;
};

// The number is an exact argument count, except for "dialog", where it is the minimum.
constexpr NamedAction kActions[] = {
    {"tap", HostAction::Tap, 2},         {"tapnode", HostAction::TapNode, 1},
    {"back", HostAction::Back, 0},       {"background", HostAction::Background, 0},
    {"foreground", HostAction::Foreground, 0}, {"screenshot", HostAction::Screenshot, 1},
    {"dialog", HostAction::Dialog, 2},
};

// Refuses empty names between slashes, so "/root", "root/" and "root//a" all fail.
bool validPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    return path.find("//") == std::string::npos;
}

// A plain file name: it lands in the writable folder and nowhere else.
bool validPictureName(const std::string& name) {
    const std::string ext = ".png";
    // The size test refuses a bare ".png"; the comparison is case-sensitive, so "end.PNG" fails.
    if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
    if (name.front() == '.') return false;
    return name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

// On failure *value is left as it was.
bool parseNumber(const std::string& text, double* value) {
    if (text.empty()) return false;
    // strtod sets errno on a range error but does not clear it on success, so an older ERANGE
    // would refuse a good number.
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // Trailing text such as "2.5s" leaves end short of the text's end; "inf" and "nan" parse but
    // are not finite.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

HostScript::LineResult HostScript::parseLine(const std::string& line, HostEvent* event, std::string* reason) {
    const std::vector<std::string> w = words(line);
    if (w.empty()) return LineResult::Empty;
    auto bad = [reason](const std::string& why) {
        if (reason) *reason = why;
        return LineResult::Bad;
    };
    if (w[0] != "at" || w.size() < 3) return bad("expected \"at <seconds> <action>\"");
    double at = 0.0;
    if (!parseNumber(w[1], &at) || at < 0.0) return bad("bad time \"" + w[1] + "\"");
    const NamedAction* found = nullptr;
    for (const NamedAction& entry : kActions) {
        if (w[2] == entry.name) found = &entry;
    }
    if (!found) return bad("unknown action \"" + w[2] + "\"");
    // "at 2.5 tap 150 200" has five words, so two are arguments.
    const std::size_t given = w.size() - 3;
    if (given < found->arguments) {
        // The last case can only be "tapnode": the other actions take no arguments and cannot fall
        // short.
        const char* needs = found->action == HostAction::Tap          ? " needs x and y"
                            : found->action == HostAction::Screenshot ? " needs a file name"
                            : found->action == HostAction::Dialog     ? " needs a dialog name and a button"
                                                                      : " needs a node path";
        return bad(std::string(found->name) + needs);
    }
    // A button's text may have spaces: the dialog line's last argument is the rest of the line.
    if (given > found->arguments && found->action != HostAction::Dialog) {
        // Names the first extra word: for "at 3 back now" that is w[3], "now".
        return bad("unexpected \"" + w[3 + found->arguments] + "\"");
    }

    HostEvent parsed;
    parsed.at = at;
    parsed.action = found->action;
    if (found->action == HostAction::Tap) {
        double x = 0.0;
        double y = 0.0;
        if (!parseNumber(w[3], &x)) return bad("bad number \"" + w[3] + "\"");
        if (!parseNumber(w[4], &y)) return bad("bad number \"" + w[4] + "\"");
        // Beyond float range is no point on any screen.
        if (std::fabs(x) > 1e9 || std::fabs(y) > 1e9) return bad("point out of range");
        parsed.x = static_cast<float>(x);
        parsed.y = static_cast<float>(y);
    } else if (found->action == HostAction::TapNode) {
        if (!validPath(w[3])) return bad("bad node path \"" + w[3] + "\"");
        parsed.path = w[3];
    } else if (found->action == HostAction::Screenshot) {
        if (!validPictureName(w[3])) return bad("bad picture name \"" + w[3] + "\": a file name ending in .png");
        parsed.path = w[3];
    } else if (found->action == HostAction::Dialog) {
        // Words are split at spaces even inside quotes, so a quoted name would arrive in pieces.
        if (w[3].find('"') != std::string::npos) return bad("bad dialog name \"" + w[3] + "\"");
        std::string button = w[4];
        // Joining with single spaces means a run of spaces in the button's text becomes one.
        for (std::size_t i = 5; i < w.size(); ++i) button += " " + w[i];
        // The size test keeps a lone quote from counting as both ends; "" in quotes becomes empty
        // and is refused below.
        if (button.size() >= 2 && button.front() == '"' && button.back() == '"') {
            button = button.substr(1, button.size() - 2);
        }
        if (button.empty()) return bad("dialog needs a button");
        parsed.path = w[3];
        parsed.button = button;
    }
    // Written only once the whole line is good, so a bad line leaves the caller's event untouched.
    if (event) *event = parsed;
    return LineResult::Event;
}

void HostScript::addLine(const std::string& line, const std::string& origin) {
    HostEvent event;
    std::string reason;
    switch (parseLine(line, &event, &reason)) {
        case LineResult::Event:
            // The parser never sees the origin, so it is filled in here.
            event.origin = origin;
            _events.push_back(event);
            break;
        case LineResult::Empty:
            break;
        case LineResult::Bad:
            _problems.push_back({origin, line, reason});
            break;
    }
}

void HostScript::addText(const std::string& text, const std::string& name) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Lines ending in CR LF keep the CR after getline; without this it would stay in a
        // problem's line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        addLine(line, name + ":" + std::to_string(number));
    }
}

bool HostScript::addFile(const std::string& path, std::string* error) {
    std::error_code ec;
    std::ifstream in;
    // The error-code form returns false instead of throwing, and a directory is turned away before
    // opening.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        if (error) *error = "cannot read the script \"" + path + "\"";
        return false;
    }
    std::ostringstream text;
    // An empty file adds nothing and still counts as read.
    text << in.rdbuf();
    addText(text.str(), path);
    return true;
}

std::vector<HostEvent> HostScript::events() const {
    std::vector<HostEvent> sorted = _events;
    // Stability keeps events of equal time in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const HostEvent& a, const HostEvent& b) { return a.at < b.at; });
    return sorted;
}

}  // namespace host
