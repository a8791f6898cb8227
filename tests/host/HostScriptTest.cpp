/*
 * Checks how the host program turns text into data and back: script lines into timed events,
 * command-line arguments into options, and log calls into printed lines. The parser tests run
 * tables of cases through one loop and print the input of a failing case. Accepted input is
 * compared field by field and refused input by a fragment of its reason, so a message may be
 * reworded around that fragment. The log test captures output in temporary files, because HostLog
 * is given FILE streams to write to.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HostLog.h"
#include "HostOptions.h"
#include "HostScript.h"

using namespace host;

namespace {

TEST(HostScript, LinesParseIntoEventsOrAreRefusedWithAReason) {
    using R = HostScript::LineResult;
    // The event fields count only in rows that expect R::Event; in Empty and Bad rows they are
    // fillers that the loop does not compare.
    struct Case {
        const char* line;
        R result;
        HostAction action;
        double at;
        float x, y;
        const char* pathOrReason;  // the path of a tapnode, a fragment of the reason of a bad line
        // Rows that leave this out expect an event with an empty button, so a button set by an
        // action other than a dialog would fail.
        const char* button = "";   // of a dialog line
    };
    // Several rows sit on an edge. 1e999 is beyond a double and is refused as a time, while 1e30
    // would fit in a float and is still out of range as a coordinate. Unquoted button words are
    // joined by single spaces and end before the #, so CONTINUE, two spaces, AS GUEST gives the
    // same button as the quoted form.
    const Case cases[] = {
        {"at 2.5 tap 150 200", R::Event, HostAction::Tap, 2.5, 150, 200, ""},
        {"  at 0 tap -1.5 1e2  ", R::Event, HostAction::Tap, 0, -1.5f, 100, ""},
        {"at 3 back", R::Event, HostAction::Back, 3, 0, 0, ""},
        {"at 4 background", R::Event, HostAction::Background, 4, 0, 0, ""},
        {"at 100 foreground # back after a long absence", R::Event, HostAction::Foreground, 100, 0, 0, ""},
        {"at 5 tapnode root/mainMenu/button1", R::Event, HostAction::TapNode, 5, 0, 0, "root/mainMenu/button1"},
        {"", R::Empty, HostAction::Back, 0, 0, 0, ""},
        {"   # a comment", R::Empty, HostAction::Back, 0, 0, 0, ""},
        {"tap 1 2", R::Bad, HostAction::Back, 0, 0, 0, "expected \"at <seconds> <action>\""},
        {"at 3", R::Bad, HostAction::Back, 0, 0, 0, "expected"},
        {"at -1 back", R::Bad, HostAction::Back, 0, 0, 0, "bad time \"-1\""},
        {"at nan back", R::Bad, HostAction::Back, 0, 0, 0, "bad time"},
        {"at 1e999 back", R::Bad, HostAction::Back, 0, 0, 0, "bad time"},
        {"at 2s back", R::Bad, HostAction::Back, 0, 0, 0, "bad time \"2s\""},
        {"at 1 jump", R::Bad, HostAction::Back, 0, 0, 0, "unknown action \"jump\""},
        {"at 1 tap 150", R::Bad, HostAction::Back, 0, 0, 0, "tap needs x and y"},
        {"at 1 tap 150 y", R::Bad, HostAction::Back, 0, 0, 0, "bad number \"y\""},
        {"at 1 tap inf 2", R::Bad, HostAction::Back, 0, 0, 0, "bad number"},
        {"at 1 tap 1e30 2", R::Bad, HostAction::Back, 0, 0, 0, "out of range"},
        {"at 1 tap 1 2 3", R::Bad, HostAction::Back, 0, 0, 0, "unexpected \"3\""},
        {"at 1 back now", R::Bad, HostAction::Back, 0, 0, 0, "unexpected \"now\""},
        {"at 1 tapnode", R::Bad, HostAction::Back, 0, 0, 0, "needs a node path"},
        {"at 1 tapnode root//x", R::Bad, HostAction::Back, 0, 0, 0, "bad node path"},
        {"at 1 tapnode /root", R::Bad, HostAction::Back, 0, 0, 0, "bad node path"},
        {"at 6 screenshot end.png", R::Event, HostAction::Screenshot, 6, 0, 0, "end.png"},
        {"at 6 screenshot", R::Bad, HostAction::Back, 0, 0, 0, "screenshot needs a file name"},
        {"at 6 screenshot end.jpg", R::Bad, HostAction::Back, 0, 0, 0, "bad picture name"},
        {"at 6 screenshot ../end.png", R::Bad, HostAction::Back, 0, 0, 0, "bad picture name"},
        {"at 6 screenshot /tmp/end.png", R::Bad, HostAction::Back, 0, 0, 0, "bad picture name"},
        {"at 6 screenshot .png", R::Bad, HostAction::Back, 0, 0, 0, "bad picture name"},
        {"at 7 dialog fbAlert 2", R::Event, HostAction::Dialog, 7, 0, 0, "fbAlert", "2"},
        {"at 7 dialog fbAlert CONTINUE  AS GUEST # the guest", R::Event, HostAction::Dialog, 7, 0, 0, "fbAlert",
         "CONTINUE AS GUEST"},
        {"at 7 dialog fbAlert \"CONTINUE AS GUEST\"", R::Event, HostAction::Dialog, 7, 0, 0, "fbAlert",
         "CONTINUE AS GUEST"},
        {"at 7 dialog fbAlert", R::Bad, HostAction::Back, 0, 0, 0, "dialog needs a dialog name and a button"},
        {"at 7 dialog fbAlert \"\"", R::Bad, HostAction::Back, 0, 0, 0, "dialog needs a button"},
        {"at 7 dialog \"fbAlert\" 2", R::Bad, HostAction::Back, 0, 0, 0, "bad dialog name"},
    };
    for (const Case& c : cases) {
        // Both are made anew for each row, so nothing left by an earlier line can satisfy a check.
        HostEvent event;
        std::string reason;
        // A wrong kind of result ends the test here, because the checks below choose what to
        // compare by the expected kind.
        ASSERT_EQ(HostScript::parseLine(c.line, &event, &reason), c.result) << c.line;
        if (c.result == R::Event) {
            EXPECT_EQ(event.action, c.action) << c.line;
            EXPECT_DOUBLE_EQ(event.at, c.at) << c.line;
            EXPECT_FLOAT_EQ(event.x, c.x) << c.line;
            EXPECT_FLOAT_EQ(event.y, c.y) << c.line;
            EXPECT_EQ(event.path, c.pathOrReason) << c.line;
            EXPECT_EQ(event.button, c.button) << c.line;
        } else if (c.result == R::Bad) {
            // An empty fragment is found in every string, so a Bad row must name some text for
            // this check to mean anything.
            EXPECT_NE(reason.find(c.pathOrReason), std::string::npos) << c.line << " -> " << reason;
        }
    }
}

TEST(HostScript, ATextKeepsGoodLinesInTimeOrderAndReportsBadOnes) {
    HostScript script;
    script.addText("at 3 back\r\n"
                   "at 1 tap 10 20\n"
                   "\n"
                   "at 1 background\n"
                   "at soon foreground\n"
                   "at 0.5 foreground\n",
                   "run.script");
    const std::vector<HostEvent> events = script.events();
    // The size must hold before the events are indexed, or the checks below would read past the
    // end.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].origin, "run.script:6");
    EXPECT_EQ(events[1].origin, "run.script:2") << "equal times stay in the order written";
    EXPECT_EQ(events[2].origin, "run.script:4");
    EXPECT_EQ(events[3].origin, "run.script:1");
    EXPECT_EQ(events[3].action, HostAction::Back) << "a CRLF line end is no extra word";
    ASSERT_EQ(script.problems().size(), 1u);
    EXPECT_EQ(script.problems()[0].origin, "run.script:5");
    EXPECT_EQ(script.problems()[0].line, "at soon foreground");

    std::string error;
    EXPECT_FALSE(script.addFile("/nonexistent/run.script", &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    // On Linux a folder can be opened for reading and fails only when it is read, so a successful
    // open is not enough to accept a script.
    EXPECT_FALSE(script.addFile("/tmp", &error)) << "a folder is no script";
}

TEST(HostOptions, ParsesTheCommandLine) {
    HostOptions options;
    std::string error;
    // Mixes the two spellings, a value as the next argument and a value after an equals sign. A
    // repeated --event adds a line instead of replacing the earlier one, and its value may contain
    // spaces.
    ASSERT_TRUE(parseOptions({"--frames", "90", "--seconds=2.5", "--realtime", "--script", "a.txt", "--event",
                              "at 1 back", "--event=at 2 back", "--frame-size", "1080x1920", "--platform", "ipad",
                              "--resources", "/r", "--writable=/w", "--quiet", "--autoplay", "--seed", "7"},
                             &options, &error))
        << error;
    EXPECT_EQ(options.frames, 90);
    EXPECT_DOUBLE_EQ(options.seconds, 2.5);
    EXPECT_TRUE(options.realtime);
    EXPECT_EQ(options.scriptPath, "a.txt");
    EXPECT_EQ(options.eventLines, (std::vector<std::string>{"at 1 back", "at 2 back"}));
    EXPECT_EQ(options.frameSize, engine::Size(1080, 1920));
    EXPECT_EQ(options.platform, engine::TargetPlatform::OS_IPAD);
    EXPECT_EQ(options.resourceRoot, "/r");
    EXPECT_EQ(options.writablePath, "/w");
    EXPECT_TRUE(options.quiet);
    EXPECT_TRUE(options.autoplay);
    EXPECT_EQ(options.seed, 7);
    EXPECT_FALSE(options.help);

    // With no arguments the frame count and seed are -1. Negative values for both are refused on
    // the command line, so these defaults cannot be confused with a given value.
    HostOptions defaults;
    ASSERT_TRUE(parseOptions({}, &defaults, &error));
    EXPECT_EQ(defaults.frames, -1);
    EXPECT_LT(defaults.seconds, 0.0);
    EXPECT_FALSE(defaults.realtime);
    EXPECT_EQ(defaults.frameSize, engine::Size(720, 1280));
    EXPECT_EQ(defaults.platform, engine::TargetPlatform::OS_ANDROID);
    EXPECT_EQ(defaults.seed, -1);
}

TEST(HostOptions, RefusesBadArgumentsAndKeepsTheOptionsUntouched) {
    struct Case {
        // The failure messages print args[0], so each row needs at least one argument.
        std::vector<std::string> args;
        const char* reason;
    };
    // A size with a zero or oversized side gets the same message as one with no second side, and
    // an empty value after --script= counts as a missing file.
    const Case cases[] = {
        {{"--frames"}, "--frames needs a number"},
        {{"--frames", "-3"}, "bad frame count"},
        {{"--frames", "2.5"}, "bad frame count"},
        {{"--seconds", "later"}, "bad number of seconds"},
        {{"--frame-size", "720"}, "--frame-size needs"},
        {{"--frame-size", "0x1280"}, "--frame-size needs"},
        {{"--frame-size", "720x99999"}, "--frame-size needs"},
        {{"--platform", "ios"}, "--platform needs"},
        {{"--script"}, "--script needs a file"},
        {{"--script="}, "--script needs a file"},
        {{"--quiet=yes"}, "takes no value"},
        {{"--turbo"}, "unknown option \"--turbo\""},
        {{"--match", "online"}, "--match needs bots or passplay"},
        {{"--match"}, "--match needs bots or passplay"},
        {{"--players", "5"}, "--players needs 2, 3 or 4"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "1.5"}, "--seed needs a whole number"},
        {{"--seed"}, "--seed needs a whole number"},
        {{"--fast=1"}, "takes no value"},
        {{"script.txt"}, "unknown option"},
    };
    for (const Case& c : cases) {
        HostOptions options;
        // 12 differs from the default of -1, so a refused parse that put fresh defaults into the
        // options would show in the last check.
        options.frames = 12;
        std::string error;
        EXPECT_FALSE(parseOptions(c.args, &options, &error)) << c.args[0];
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.args[0] << " -> " << error;
        EXPECT_EQ(options.frames, 12);
    }
}

// Returns everything written to the stream so far. The rewind is needed twice over: the position
// stands at the end after writing, and C requires a repositioning or flush between writing and
// reading the same stream. Lines longer than 255 characters arrive in pieces and are joined by the
// append.
std::string readAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file)) text += buffer;
    return text;
}

TEST(HostLog, QuietKeepsOnlyProblemsAndNoLineCanBeForged) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // tmpfile returns null when it cannot make a file, and the log and readAll both need real
    // streams.
    ASSERT_TRUE(out && err);
    {
        // The inner scope ends the log before its streams are read and closed.
        HostLog log(out, err);
        log.setTime(2.5);
        // The line feed and the escape character must come out as visible \x0a and \x1b, so that
        // one call stays one line and sends no control sequence to a terminal.
        log.event("open-URL", "https://x.org/\nforged line\x1b[2J");
        log.setQuiet(true);
        log.event("scene", "entered");
        log.problem("bad line");
    }
    // The time is padded to eight characters with three decimals, so 2.5 prints as three spaces
    // and 2.500. The "scene" event is absent because quiet was already on, while the problem still
    // reaches the other stream.
    EXPECT_EQ(readAll(out), "[   2.500] open-URL: https://x.org/\\x0aforged line\\x1b[2J\n");
    EXPECT_EQ(readAll(err), "ludo_host: bad line\n");
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
