// The camtrace command: the real match camera over a recorded ball path, one line of eye and look-at a
// frame on standard output. A development tool for the camera's framings and their goldens.
#include "tools/camtrace/CamTrace.h"

#include "core/QuotedName.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

// Turns the command line into one CamTrace::Options and the ball path's text into frames, then
// hands both to CamTrace::Run. ToolCli::Start has to come first, because it takes its own switches
// out of argv before the option loop walks it. The arguments and their combinations are judged
// before the path is opened, so a wrong command line ends with status 2 without touching the file.
// A path that fails to read or parse ends with status 1.
static const char kUsage[] =
    "usage: camtrace --style S [--stadium N] [--kickoff] [--smooth 0-3]\n"
    "                [--replay SHOT [--variant 0-3] [--hold MASK]]\n"
    "                [--entrance N@F] [--halftime S@F] [--fulltime S@F] [--celebrate S@F]\n"
    "                [--placement STATE:ANGLE@F] [--throwin@F] [--period P] PATH\n"
    "       camtrace --help | --version\n"
    "  drives the match camera in play style S (0-10) from the ball path in PATH: one line a frame,\n"
    "  'x y z holder' (world units; holder -1 for none, else 0-21, standing at the ball; lines starting\n"
    "  with '#' and blank lines are skipped; text of at most 16 MiB). The match stands in open play, team 0 attacking +x, with\n"
    "  33-ms frames; stadium N 0-16 (default 0); --kickoff starts the kick-off zoom at frame 0; --smooth\n"
    "  sets the tuning variable SMOOTH (default 1). Prints 'frame eye.x eye.y eye.z look.x look.y look.z'\n"
    "  a frame in display units. --replay runs a replay from frame 0 in replay shot SHOT (0-25) with a\n"
    "  stand-in replay status: the shooter, scorer, card player and offside player and the shot position\n"
    "  all stand where the path starts; --variant chooses the close-ups' variant (default 0); --hold\n"
    "  holds key bits (decimal or 0x hex; 4 closer, 256 further, 2 and 8 round, 128 and 512 up and down)\n"
    "  throughout. The scripted shots start at frame F on the stadium's rule cameras (a ground without\n"
    "  stands): --entrance the walk-out shot or step N (0-41), --halftime and --fulltime step S (0-7),\n"
    "  --celebrate the goal celebration's step S (0-31), --placement the set piece of match state STATE\n"
    "  (0-20) kicked toward ANGLE (16-bit) from the ball, --throwin the throw-in by a thrower at the\n"
    "  ball; the scorer and the featured player stand at the ball; --variant fixes the half-time,\n"
    "  full-time (0-2) and celebration shot variant; --period sets the period (5 the shoot-out).\n"
    "  Exit status 0 done, 1 a path that cannot be read, 2 bad arguments.\n";

// A key mask, decimal or 0x hexadecimal, 1 to 0xFFFF.
static bool ParseMask(const char* text, unsigned& out) {
    char* end = nullptr;
    errno = 0;
    // Base 0 lets the prefix choose the base: 132 and 0x84 both hold bits 4 and 128, and a leading
    // 0 alone means octal, so 010 gives 8.
    const unsigned long v = std::strtoul(text, &end, 0);
    // strtoul accepts a minus sign and wraps the result into the unsigned range, hence the test
    // for one. An empty text leaves end at text. Zero is refused too, so main can take a nonzero
    // hold to mean that --hold was given.
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || v == 0 || v > 0xFFFF)
        return false;
    out = static_cast<unsigned>(v);
    return true;
}

int main(int argc, char** argv) {
    const int started = ToolCli::Start("camtrace", kUsage, argc, argv);
    if (started >= 0)
        return started;
    CamTrace::Options o;
    // A flag of its own, since 0 is a valid play style and cannot stand for a missing one.
    bool haveStyle = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        // The value is parsed inside the condition, so a missing or bad one makes the branch fail
        // and the argument drop through to RefuseArgument. With --style 11, ParseInt refuses 11,
        // no later branch takes --style, and the refusal says that it takes a play style from 0 to
        // 10.
        if (a == "--style" && hasValue && ToolCli::ParseInt(argv[i + 1], 0, 10, o.style)) {
            haveStyle = true;
            ++i;
        } else if (a == "--stadium" && hasValue && ToolCli::ParseInt(argv[i + 1], 0, 16, o.stadium)) {
            ++i;
        } else if (a == "--smooth" && hasValue && ToolCli::ParseInt(argv[i + 1], 0, 3, o.smooth)) {
            ++i;
        } else if (a == "--replay" && hasValue && ToolCli::ParseInt(argv[i + 1], 0, 25, o.replayShot)) {
            ++i;
        } else if (a == "--variant" && hasValue && ToolCli::ParseInt(argv[i + 1], 0, 3, o.variant)) {
            ++i;
        } else if (a == "--hold" && hasValue && ParseMask(argv[i + 1], o.hold)) {
            ++i;
        } else if (a == "--period" && hasValue && ToolCli::ParseInt(argv[i + 1], 1, 5, o.period)) {
            ++i;
        } else if ((a == "--entrance" || a == "--halftime" || a == "--fulltime" || a == "--celebrate" ||
                    a == "--placement") &&
                   hasValue) {
            const CamTrace::Event::Kind kind = a == "--entrance"    ? CamTrace::Event::kEntrance
                                               : a == "--halftime"  ? CamTrace::Event::kHalfTime
                                               : a == "--fulltime"  ? CamTrace::Event::kFullTime
                                               : a == "--celebrate" ? CamTrace::Event::kCelebrate
                                                                    : CamTrace::Event::kPlacement;
            CamTrace::Event e;
            // A bad value is refused here instead of dropping through, while a missing one fails
            // hasValue and reaches RefuseArgument, which is why these five names stand in its
            // table as well.
            if (!CamTrace::ParseEvent(kind, argv[i + 1], e))
                return ToolCli::Refuse(ToolCli::BadValue(a, a == "--placement" ? "STATE:ANGLE@FRAME" : "STEP@FRAME", argv[i + 1]));
            o.events.push_back(e);
            ++i;
        } else if (a.rfind("--throwin", 0) == 0) {
            CamTrace::Event e;
            // The frame is part of the argument itself: --throwin is 9 characters long, so
            // --throwin@120 hands @120 to ParseEvent. No following word is taken, so i stays put.
            if (!CamTrace::ParseEvent(CamTrace::Event::kThrowIn, a.c_str() + 9, e))
                return ToolCli::Refuse("--throwin@F takes a frame, not " + QuotedName(a));
            o.events.push_back(e);
        } else if (a == "--kickoff") {
            o.kickoff = true;
        } else if (!a.empty() && a[0] != '-' && path.empty()) {
            // The path may stand anywhere among the options. A file whose name starts with a dash
            // can be given as ./-name.
            path = a;
        } else if (!a.empty() && a[0] != '-') {
            return ToolCli::Refuse("takes one PATH, not " + QuotedName(path) + " and " + QuotedName(a));
        } else {
            // Only options that take a separate value are in the table. Anything else that gets
            // here, an empty argument or a lone dash included, is named as an unknown option or an
            // unexpected argument.
            return ToolCli::RefuseArgument(argc, argv, i,
                                           {{"--style", "a play style from 0 to 10"},
                                            {"--stadium", "a stadium from 0 to 16"},
                                            {"--smooth", "a smoothing from 0 to 3"},
                                            {"--replay", "a replay shot from 0 to 25"},
                                            {"--variant", "a variant from 0 to 3"},
                                            {"--hold", "a key mask from 1 to 0xFFFF"},
                                            {"--period", "a period from 1 to 5"},
                                            {"--entrance", "STEP@FRAME"},
                                            {"--halftime", "STEP@FRAME"},
                                            {"--fulltime", "STEP@FRAME"},
                                            {"--celebrate", "STEP@FRAME"},
                                            {"--placement", "STATE:ANGLE@FRAME"}});
        }
    }
    if (!haveStyle)
        return ToolCli::Refuse("--style is needed");
    if (path.empty())
        return ToolCli::Refuse("needs a ball PATH");
    // A negative replayShot means no replay, as 0 is a valid shot. The variant counts as given
    // only when it differs from 0, so an explicit --variant 0 passes here.
    if (o.replayShot < 0 && o.events.empty() && o.variant != 0)
        return ToolCli::Refuse("--variant is given only with --replay or a scripted shot");
    if (o.replayShot < 0 && o.hold != 0)
        return ToolCli::Refuse("--hold is given only with --replay");
    if (o.replayShot >= 0 && !o.events.empty())
        return ToolCli::Refuse("--replay and a scripted shot do not go together");
    // A path is text of at most 16 MiB (a whole match at 60 frames a second fits in ten): a larger
    // file, or one that is not text, is refused before it is read whole.
    constexpr size_t kLargestPath = 16 << 20;
    std::string text, error;
    if (!ToolInput::ReadBoundedText(path, kLargestPath, "a ball path", text, error)) {
        std::fprintf(stderr, "camtrace: %s\n", error.c_str());
        return 1;
    }
    // fmemopen may refuse a buffer of size 0, so an empty file is read from /dev/null, which ends
    // at once. Otherwise the stream reads straight from text, which must stay alive and unchanged
    // until fclose.
    FILE* in = text.empty() ? std::fopen("/dev/null", "rb") : fmemopen(text.data(), text.size(), "rb");
    if (!in) {
        std::fprintf(stderr, "camtrace: cannot read %s\n", QuotedName(path).c_str());
        return 1;
    }
    std::vector<CamTrace::Frame> frames;
    const bool ok = CamTrace::ReadPath(in, frames, error);
    std::fclose(in);
    if (!ok) {
        std::fprintf(stderr, "camtrace: %s: %s\n", QuotedName(path).c_str(), error.c_str());
        return 1;
    }
    // Run starts only after the whole path has parsed, so a bad line late in the file leaves no
    // partial trace on standard output.
    CamTrace::Run(o, frames, stdout);
    return 0;
}
