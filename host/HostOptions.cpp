/*
 * Turns the command line into a HostOptions, or into one error text for the first argument that
 * cannot be used. Arguments are read from left to right; the helpers inside parseOptions take a
 * value from after an equals sign or from the next argument, and refuse values for plain flags.
 * Options are checked one at a time and not against each other, so --fast without --match is
 * accepted. Script lines are only collected here; runHost parses them later. The help text is kept
 * by hand beside the parser.
 */
#include "HostOptions.h"

#include <cmath>

#include "HostScript.h"

namespace host {

namespace {

// The largest side in pixels. Whole numbers up to this are exact in a float, so the casts below
// lose nothing.
constexpr double kMaxFrameSide = 16384.0;

bool parseFrameSize(const std::string& text, engine::Size* size) {
    // Splits at the first x: "720x1280" gives "720" and "1280". Without an x there is no size.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    double width = 0.0;
    double height = 0.0;
    if (!parseNumber(text.substr(0, x), &width) || !parseNumber(text.substr(x + 1), &height)) return false;
    if (width < 1.0 || height < 1.0 || width > kMaxFrameSide || height > kMaxFrameSide) return false;
    // A number equals its floor only when it is whole, so 720.5 is refused.
    if (width != std::floor(width) || height != std::floor(height)) return false;
    *size = engine::Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

}  // namespace

// The list must start at the first option: a program name in front would be reported as an unknown
// option.
bool parseOptions(const std::vector<std::string>& args, HostOptions* options, std::string* error) {
    // Filled apart from the caller's object and copied over only at the end, so a failed parse
    // leaves the caller's options as they were.
    HostOptions parsed;
    // Returns false in each case, so a branch can store the reason and leave in one statement. A
    // caller that passes no error string gets only the result.
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        const std::size_t eq = name.find('=');
        // Only names with two dashes are split, and at the first equals sign: "--script=a=b"
        // becomes the name --script with the value "a=b".
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        // Moves the index past a value taken from the next argument, so the loop does not read it
        // again as an option. That argument is taken whatever it looks like: "--script --quiet"
        // names a file called "--quiet". Call it at most once per option, or a second argument is
        // used up.
        auto takeValue = [&]() {
            if (hasValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        auto flag = [&](bool* target) {
            // "--quiet=1" is refused here, because a flag is either present or absent.
            if (hasValue) return fail(name + " takes no value");
            *target = true;
            return true;
        };

        if (name == "--help" || name == "-h") {
            // Help does not end the parsing, so a bad option after it still makes the whole call
            // fail.
            if (!flag(&parsed.help)) return false;
        } else if (name == "--realtime") {
            if (!flag(&parsed.realtime)) return false;
        } else if (name == "--quiet") {
            if (!flag(&parsed.quiet)) return false;
        } else if (name == "--autoplay") {
            if (!flag(&parsed.autoplay)) return false;
        } else if (name == "--offline") {
            if (!flag(&parsed.offline)) return false;
        } else if (name == "--server") {
            // The value is taken first and tested second. The empty test catches "--server=",
            // which does carry a value, though one without text.
            if (!takeValue() || value.empty()) return fail("--server needs a WebSocket address");
            parsed.server = value;
        } else if (name == "--fast") {
            if (!flag(&parsed.fast)) return false;
        } else if (name == "--match") {
            // The comparison is exact, so "Bots" is refused.
            if (!takeValue() || (value != "bots" && value != "passplay")) {
                return fail("--match needs bots or passplay");
            }
            parsed.match = value;
        } else if (name == "--players") {
            double players = 0.0;
            // Numbers are parsed as doubles, and comparing with the three allowed values also
            // shuts out fractions such as 2.5 before the cast to int.
            if (!takeValue() || !parseNumber(value, &players) || (players != 2.0 && players != 3.0 && players != 4.0)) {
                return fail("--players needs 2, 3 or 4");
            }
            parsed.players = static_cast<int>(players);
        } else if (name == "--seed") {
            double seed = 0.0;
            // The upper limit is the largest unsigned 32-bit number. A double holds whole numbers
            // of this size exactly, so the seed is not rounded on the way.
            if (!takeValue() || !parseNumber(value, &seed) || seed < 0.0 || seed != std::floor(seed) ||
                seed > 4294967295.0) {
                return fail("--seed needs a whole number from 0 to 4294967295");
            }
            parsed.seed = static_cast<long>(seed);
        } else if (name == "--frames") {
            double frames = 0.0;
            // A missing value and a bad one get separate messages, since only the bad one can be
            // quoted.
            if (!takeValue()) return fail("--frames needs a number");
            // Negative counts are refused because -1 means no frame limit in the loop's settings,
            // while 0 is valid and runs no frame. The upper limit keeps the cast within a 64-bit
            // long.
            if (!parseNumber(value, &frames) || frames < 0.0 || frames != std::floor(frames) || frames > 1e12) {
                return fail("bad frame count \"" + value + "\"");
            }
            parsed.frames = static_cast<long>(frames);
        } else if (name == "--seconds") {
            if (!takeValue()) return fail("--seconds needs a number");
            // Writes straight into the parsed options; a refused value goes no further, as they
            // are dropped on failure. Fractions are allowed here, so 2.5 is a valid length.
            if (!parseNumber(value, &parsed.seconds) || parsed.seconds < 0.0) {
                return fail("bad number of seconds \"" + value + "\"");
            }
        } else if (name == "--script") {
            if (!takeValue() || value.empty()) return fail("--script needs a file");
            parsed.scriptPath = value;
        } else if (name == "--event") {
            if (!takeValue()) return fail("--event needs a script line");
            // Repeated --event options add up in order, whereas for the other options that take a
            // value the last one given wins.
            parsed.eventLines.push_back(value);
        } else if (name == "--frame-size") {
            // A refused size leaves the default in place, as the parser writes its result only
            // after the last check.
            if (!takeValue() || !parseFrameSize(value, &parsed.frameSize)) {
                return fail("--frame-size needs WIDTHxHEIGHT in whole pixels, for example 720x1280");
            }
        } else if (name == "--platform") {
            if (!takeValue() || !engine::targetPlatformFromName(value, &parsed.platform)) {
                return fail("--platform needs one of android, iphone, ipad, mac, windows, winrt, wp8, linux, unknown");
            }
        } else if (name == "--resources") {
            if (!takeValue() || value.empty()) return fail("--resources needs a folder");
            parsed.resourceRoot = value;
        } else if (name == "--writable") {
            if (!takeValue() || value.empty()) return fail("--writable needs a folder");
            parsed.writablePath = value;
        } else {
            // Quotes the argument as typed, with its equals sign and value if it had them. The
            // index still points at it, because no value was taken on this path.
            return fail("unknown option \"" + args[i] + "\"");
        }
    }
    *options = parsed;
    return true;
}

const char* usageText() {
    // The defaults are written out here and not read from the code, so a change there must be
    // repeated here; the 3 s and the 1 s after the last event, for example, are set in HostLoop's
    // constructor.
    return "usage: ludo_host [options]\n"
           "Plays the Android host's part for the game library: starts the application, runs the\n"
           "main loop and prints what the game shows.\n"
           "\n"
           "  --frames N          run N frames (default: 3 s of game time, or up to 1 s after the\n"
           "                      last scripted event)\n"
           "  --seconds S         run S seconds of game time\n"
           "  --realtime          run at the animation interval on the real clock (default: as\n"
           "                      fast as possible on a virtual clock)\n"
           "  --script FILE       scripted input, one event a line:\n"
           "                        at 2.5 tap 150 200      (a point in design space)\n"
           "                        at 3 back\n"
           "                        at 4 background\n"
           "                        at 100 foreground\n"
           "                        at 5 tapnode root/mainMenu/button1\n"
           "                        at 6 screenshot end.png (the screen, in the writable folder)\n"
           "                        at 7 dialog fbAlert 2   (a button of an open host dialog, by its\n"
           "                                                number or its text, as the log shows)\n"
           "  --event LINE        one more script line, for example --event \"at 1 back\"\n"
           "  --frame-size WxH    the device's screen in pixels (default 720x1280)\n"
           "  --platform NAME     the platform the game is told (default android)\n"
           "  --resources DIR     the resource folder (default: the repository's Resources/)\n"
           "  --writable DIR      the folder for the game's own files (default: a fresh temporary\n"
           "                      folder, removed at the end)\n"
           "  --match KIND        open the board page directly for a match: bots (you against\n"
           "                      bots, shown as an online search) or passplay (pass-and-play);\n"
           "                      the run ends at the result (default length: up to 2 h of game\n"
           "                      time)\n"
           "  --players N         seats of that match: 2, 3 or 4 (default 4)\n"
           "  --fast              the fast variant\n"
           "  --autoplay          with --match, taps for the players on this device: the dice,\n"
           "                      then a movable token and a number; otherwise plays the login\n"
           "                      screen: \"play as guest\" when the login panel shows, \"CONTINUE\n"
           "                      AS GUEST\" when a returning guest is offered the Facebook login,\n"
           "                      the offline button if guest play goes nowhere; from the lobby a\n"
           "                      fast-Ludo match against bots, then a Snakes-and-Ladders match,\n"
           "                      each to its result and back to the lobby, where the run ends\n"
           "  --server URL        the game server (default, --match too: a scripted game server\n"
           "                      on loopback that answers the join and the user record)\n"
           "  --offline           the host application reports no network\n"
           "  --seed N            the game's random numbers (dice, bots) from seed N, so a run on\n"
           "                      the virtual clock plays the same way each time\n"
           "  --quiet             print problems only\n"
           "  --help              this text\n";
}

}  // namespace host
