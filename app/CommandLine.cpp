// Option parsing: each option takes its value from the next argument or after '='.
#include "app/CommandLine.h"

#include "core/TextNumber.h"

#include <arpa/inet.h>

#include <climits>

// Turns the arguments into a CommandLine and holds the help text that describes them.
// ParseCommandLine walks the arguments once, left to right, splitting "--name=value" or fetching
// the next argument when an option needs a value. It prints nothing: the caller learns from the
// action field whether to run, show the help or version, or report the error text. An option added
// to the parser needs its line in the usage text as well.
const char* CommandLineUsage() {
    return "usage: eleven [options]\n"
           "  --assets DIR       read-only game content (default: the content this build made)\n"
           "  --data-dir DIR     saves and other writable files (default: $XDG_DATA_HOME/eleven)\n"
           "  --frames N         quit cleanly after N frames of the main loop\n"
           "  --screenshot FILE  save the last frame as a 1024x600 PNG before quitting\n"
           "  --input-script FILE  play as the file says, one input a line, FRAME counted from 1:\n"
           "                     \"FRAME press|move|release X Y\" (X 0-1023, Y 0-599 in the 1024x600 frame),\n"
           "                     \"FRAME keydown|keyup KEY\", \"FRAME pad BUTTON down|up\",\n"
           "                     \"FRAME axis AXIS VALUE\" (-32768 to 32767) and \"FRAME pad unplug|plug\"\n"
           "                     (a virtual gamepad; buttons and axes as SDL's game controllers name them);\n"
           "                     text of at most 1 MiB\n"
           "  --skip-intro       start without the two intro videos\n"
           "  --net-ip A.B.C.D   the address this machine has on the local network (two games on one\n"
           "                     machine use a loopback address: the host search sweeps its /24 and the\n"
           "                     link binds to it)\n"
           "  --mp-drop-every K  a test aid: a two-device game discards every K-th datagram that\n"
           "                     arrives (K 2-1000000), as a lossy network would\n"
           "  --verbose          also write the debug log to standard error (it always goes to\n"
           "                     $XDG_STATE_HOME/eleven/log.txt, else ~/.local/state/eleven/log.txt)\n"
           "  --version          print the version and exit\n"
           "  --help             print this text and exit\n";
}

// Stops at the first argument that settles the action, so "--help --bogus" shows the help while
// "--bogus --help" is an error. A repeated option keeps its last value, and no arguments at all
// give the defaults with Run.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // Returns a copy of line, in which the options read before the error stay set; the caller must
    // look at action first.
    auto fail = [&line](const std::string& text) {
        line.action = CommandLine::Error;
        line.error = text;
        return line;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        size_t eq = arg.find('=');
        // The split is at the first '=', so "--data-dir=/a=b" gives the value "/a=b". Arguments
        // without the two dashes are left whole.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // A value after '=' wins, even an empty one. Otherwise this moves i on, so the loop does
        // not read the value again as an option; call it at most once per option.
        auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            return true;
        };

        if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::ShowHelp;
            return line;
        }
        if (arg == "--version") {
            line.action = CommandLine::ShowVersion;
            return line;
        }
        if (arg == "--skip-intro" || arg == "--verbose") {
            if (hasValue)
                return fail(arg + " takes no value");
            (arg == "--verbose" ? line.verbose : line.skipIntro) = true;
            continue;
        }
        if (arg == "--net-ip") {
            in_addr parsed{};
            // inet_pton wants all four parts, so "127.1" and an empty value are refused. The text
            // is kept, and parsed serves the check alone.
            if (!takeValue() || inet_pton(AF_INET, value.c_str(), &parsed) != 1)
                return fail("--net-ip needs a dotted IPv4 address");
            line.netIp = value;
            continue;
        }
        if (arg == "--mp-drop-every") {
            // The range starts at 2 because 0 is the field's "off" and a K of 1 would discard
            // every datagram.
            if (!takeValue() || !ParseWholeNumber(value, 2, 1000000, &line.mpDropEvery))
                return fail("--mp-drop-every needs a whole number from 2 to 1000000");
            continue;
        }
        if (arg == "--assets" || arg == "--data-dir" || arg == "--screenshot" || arg == "--frames" ||
            arg == "--input-script") {
            // An empty value is refused because an empty field means "not given": "--assets="
            // would otherwise pass silently for the default.
            if (!takeValue() || value.empty())
                return fail(arg + " needs a value");
            if (arg == "--assets")
                line.assets = value;
            else if (arg == "--data-dir")
                line.dataDir = value;
            else if (arg == "--screenshot")
                line.screenshot = value;
            else if (arg == "--input-script")
                line.inputScript = value;
            else {
                // 0 is refused since it stands for no limit in the struct.
                if (!ParseWholeNumber(value, 1, INT_MAX, &line.frames))
                    return fail("--frames needs a whole number from 1 to " + std::to_string(INT_MAX));
            }
            continue;
        }
        return fail("unknown option " + arg);
    }
    return line;
}
