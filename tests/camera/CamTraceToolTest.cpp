// build/bin/camtrace against its goldens (tests/camera/golden), its repeatability and its refusals.
// To renew a golden after an intended change of the camera, rerun its line of golden/goldens.txt.
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tools/camtrace/CamTrace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Directory that holds goldens.txt, the ball paths and the expected .out files; the tests append a
// slash and the file name.
const std::string kGoldens = ELEVEN_CAMERA_GOLDENS;

std::string ReadFile(const std::string& path) {
    // Binary mode keeps line endings as they are stored, which the byte-for-byte comparison needs.
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Strips spaces only, not tabs. "  --style 3 " gives a = 2 and b = 10, so nine characters remain;
// a string of nothing but spaces becomes empty.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    const size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Returns the tool's exit status. The refusal cases set keepStderr because they search the
// captured text for the error message.
int RunCamTrace(const std::string& args, std::string& out, bool keepStderr = false) {
    return RunToolAt(ELEVEN_CAMTRACE_TOOL, args, out, keepStderr);
}

} // namespace

TEST(CamTraceTool, EveryGoldenIsPrintedByteForByte) {
    std::istringstream list(ReadFile(kGoldens + "/goldens.txt"));
    int runs = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // A line reads name | arguments | path. Splitting at the first and last bar leaves any bar
        // between them in the arguments; a line with one bar or none makes a equal b and stops the
        // test.
        const size_t a = line.find('|'), b = line.rfind('|');
        ASSERT_NE(a, b) << line;
        const std::string name = Trim(line.substr(0, a));
        const std::string args = Trim(line.substr(a + 1, b - a - 1));
        const std::string path = Trim(line.substr(b + 1));
        std::string out;
        ASSERT_EQ(RunCamTrace(args + " " + kGoldens + "/" + path, out), 0) << name;
        EXPECT_EQ(out, ReadFile(kGoldens + "/" + name + ".out")) << name;
        ++runs;
    }
    // Without this, an empty or unreadable list would pass with nothing compared.
    EXPECT_GT(runs, 10);
}

TEST(CamTraceTool, PrintsALinePerFrameAndTheSameBytesTwice) {
    std::string first, second;
    ASSERT_EQ(RunCamTrace("--style 3 " + kGoldens + "/dribble.path", first), 0);
    ASSERT_EQ(RunCamTrace("--style 3 " + kGoldens + "/dribble.path", second), 0);
    EXPECT_EQ(first, second);
    std::istringstream in(first);
    int frames = 0;
    // The counter rises after the body, so the first line must carry frame 0 and the last of the
    // hundred frame 99.
    for (std::string line; std::getline(in, line); ++frames) {
        int f, v[6];
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %d %d %d %d", &f, v, v + 1, v + 2, v + 3, v + 4, v + 5), 7);
        EXPECT_EQ(f, frames);
    }
    EXPECT_EQ(frames, 100);
}

TEST(CamTraceTool, RefusesBadArgumentsAndBadPaths) {
    TempDir dir;
    const std::string bad = (dir / "bad.path");
    std::ofstream(bad) << "# comment\n0 0 0 -1\n1 2 3 22\n";
    const std::string junk = (dir / "junk.path");
    std::ofstream(junk) << "0 0 0 -1\n0 0 0 -1 extra\n";
    const std::string good = kGoldens + "/dribble.path";
    // Status 2 stands for a fault in the arguments, 1 for a path file that is missing or
    // malformed.
    struct Case {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {good, 2, "--style is needed"},
        {"--style 11 " + good, 2, "--style takes a play style from 0 to 10, not \"11\""},
        {"--style 2 --smooth 4 " + good, 2, "--smooth takes a smoothing from 0 to 3, not \"4\""},
        {"--style 2 --stadium 17 " + good, 2, "--stadium takes a stadium from 0 to 16, not \"17\""},
        {"--style 2 --bogus " + good, 2, "unknown option \"--bogus\""},
        {"--style 2", 2, "needs a ball PATH"},
        {"--style 2 " + good + " " + good, 2, "takes one PATH"},
        {"--style 2 " + (dir / "missing"), 1, "cannot be read"},
        {"--style 2 " + bad, 1, "line 3"},
        {"--style 2 " + junk, 1, "line 2"},
        {"--style 2 --entrance 42@0 " + good, 2, "--entrance takes STEP@FRAME, not \"42@0\""},
        {"--style 2 --entrance 3 " + good, 2, "--entrance takes STEP@FRAME, not \"3\""},
        {"--style 2 --halftime 8@0 " + good, 2, "--halftime takes STEP@FRAME"},
        {"--style 2 --celebrate 2@-1 " + good, 2, "--celebrate takes STEP@FRAME"},
        {"--style 2 --placement 9@0 " + good, 2, "--placement takes STATE:ANGLE@FRAME, not \"9@0\""},
        {"--style 2 --placement 9:0@0x " + good, 2, "--placement takes STATE:ANGLE@FRAME"},
        {"--style 2 --throwin@ " + good, 2, "--throwin@F takes a frame, not \"--throwin@\""},
        {"--style 2 --replay 1 --entrance 0@0 " + good, 2, "--replay and a scripted shot do not go together"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunCamTrace(c.args, out, true), c.status) << c.args;
        // Only a part of the message has to match, so several cases give just its opening words.
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
    }
}

TEST(CamTracePath, ReadsFramesAndNamesTheFirstBadLine) {
    struct Case {
        const char* text;
        bool ok;
        size_t frames;
        const char* error;
    } cases[] = {
        {"# x y z holder\n\n10 20 30 5\n-262144 0 262144 -1\n", true, 2, ""},
        {"1 2 3\n", false, 0, "line 1"},
        {"1 2 3 4\n1 2 x 4\n", false, 1, "line 2"},
        {"262145 0 0 -1\n", false, 0, "line 1"},
        {"0 0 0 -2\n", false, 0, "line 1"},
        {"0 0 0 99999999999999999999\n", false, 0, "line 1"},
    };
    for (const Case& c : cases) {
        // Wraps the text as a read-only stream, so no file is needed; the cast only satisfies
        // fmemopen's signature, as mode "r" never writes to the buffer.
        FILE* f = fmemopen(const_cast<char*>(c.text), std::char_traits<char>::length(c.text), "r");
        ASSERT_NE(f, nullptr);
        std::vector<CamTrace::Frame> frames;
        std::string error;
        EXPECT_EQ(CamTrace::ReadPath(f, frames, error), c.ok) << c.text;
        EXPECT_EQ(frames.size(), c.frames) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        std::fclose(f);
    }
}
