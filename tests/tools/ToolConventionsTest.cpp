// What every tool's command line shares: --help on standard output with status 0, --version with the
// project's version, and error messages that quote the file they name with its odd bytes escaped.
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RunResult {
    int status = -1;
    std::string out, err;
};

std::string ToolConventionsReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ToolRun : public ::testing::Test {
protected:

    // Runs the tool with arguments (a shell command line's words, quoted by the caller).
    RunResult Run(const std::string& tool, const std::string& arguments) {
        std::string command = std::string(ELEVEN_TOOL_DIR) + "/" + tool + " " + arguments + " >" +
                              (m_dir / "out").string() + " 2>" + (m_dir / "err").string();
        int status = std::system(command.c_str());
        RunResult r;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ToolConventionsReadText(m_dir / "out");
        r.err = ToolConventionsReadText(m_dir / "err");
        return r;
    }

    TempDir m_temp{"tools"};
    std::filesystem::path m_dir = m_temp.path();
};

// Each tool, and arguments that make it open a file that does not exist: "MISSING" stands for a name
// with a space, a tab and an escape byte in it.
const struct {
    const char* tool;
    const char* missingFile;
} kTools[] = {
    {"pak", "list MISSING"},
    {"lang", "MISSING OUT"},
    {"dbgen", "MISSING OUT TEXTS"},
    {"dirmap", "MISSING OUT"},
    {"image", "rgba top-down MISSING OUT"},
    {"model", "mesh MISSING OUT"},
    {"sprite", "MISSING OUT"},
    {"font", "latin MISSING 12 ffffff OUT"},
    {"eleven-video", "--font-dir . MISSING OUT"},
    {"competition", "0 --assets MISSING"},
    {"svc-server", "--port 0 --replies MISSING"},
    {"online-probe", "config --bootstrap MISSING --data-dir OUT"},
    {"soundpak", "check MISSING"},
    {"qeltool", "decode MISSING m_title.ogg OUT"},
    {"flagatlas", "MISSING OUT"},
    {"stadium", "MISSING OUT"},
};

std::string Replace(std::string text, const std::string& word, const std::string& by) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
    return text;
}

} // namespace

TEST_F(ToolRun, HelpAndVersionAnswerOnStandardOutput) {
    std::vector<std::string> tools = {"challengetable"};
    for (const auto& t : kTools)
        tools.push_back(t.tool);
    for (const std::string& tool : tools) {
        SCOPED_TRACE(tool);
        RunResult help = Run(tool, "--verbose --help");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("usage: " + tool + " ", 0), 0u) << help.out;
        EXPECT_EQ(help.err, "");
        RunResult version = Run(tool, "--version");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, tool + " " + ELEVEN_PROJECT_VERSION + "\n");
        EXPECT_EQ(version.err, "");
        // A wrong command line is named on standard error, with where the usage is, and status 2.
        RunResult wrong = Run(tool, "--no-such-option x y z w v u");
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.out, "");
        EXPECT_EQ(wrong.err.rfind(tool + ": ", 0), 0u) << wrong.err;
        EXPECT_NE(wrong.err.find("\"--no-such-option\""), std::string::npos) << wrong.err;
        EXPECT_NE(wrong.err.find(tool + " --help shows the usage\n"), std::string::npos) << wrong.err;
    }
}

// Every tool the tools manual has a section for, and the game itself, names in its usage the bound of
// the files it reads ("at most 1 MiB"), as the manual says each does. Before, twelve named none.
TEST_F(ToolRun, EveryUsageNamesItsInputLimits) {
    std::ifstream manual(SourcePath("docs/TOOLS.md"));
    std::vector<std::string> tools = {"eleven"};
    const std::regex section(R"(## ([a-z][a-z-]*))");
    for (std::string line; std::getline(manual, line);) {
        std::smatch m;
        if (std::regex_match(line, m, section))
            tools.push_back(m[1]);
    }
    ASSERT_GT(tools.size(), 25u) << "the manual's sections were not found";
    const std::regex bound(R"(at most [0-9]+ (bytes|KiB|MiB)\b)");
    for (const std::string& tool : tools) {
        SCOPED_TRACE(tool);
        const RunResult help = Run(tool, "--help");
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(std::regex_search(help.out, bound)) << help.out;
    }
}

TEST_F(ToolRun, ErrorsQuoteTheFileAndEscapeItsOddBytes) {
    const std::string odd = (m_dir / "no such\tfile\x1b").string();
    std::ostringstream quoted;
    quoted << '"' << (m_dir / "no such\\x09file\\x1b").string();
    const std::string shown = quoted.str();
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.tool);
        std::string arguments = Replace(t.missingFile, "MISSING", "'" + odd + "'");
        arguments = Replace(arguments, "OUT", (m_dir / "out.bin").string());
        arguments = Replace(arguments, "TEXTS", m_dir.string());
        RunResult r = Run(t.tool, arguments);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(shown), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\t'), std::string::npos) << r.err;
    }
}

// The build runs soundtable with --quiet so that making the game prints no stray line (asked by hand,
// it prints the two team keys as its result); quiet, it still writes the tables the build uses.
TEST_F(ToolRun, SoundTableIsQuietWhenTheBuildRunsIt) {
    const std::filesystem::path out = m_dir / "tables.inc";
    RunResult r = Run("soundtable", std::string("--quiet ") + ELEVEN_CONTENT_DIR + "/sound " + ELEVEN_CONTENT_DIR + "/db " +
                                        out.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const std::string built = ToolConventionsReadText(ELEVEN_SOUND_TABLES);
    EXPECT_FALSE(built.empty());
    EXPECT_EQ(ToolConventionsReadText(out), built);
}

// A command line a tool refuses is named in one line, the option or the word and the value it refused,
// followed by where the usage is; status 2, nothing on standard output and never the whole usage.
// Before, most tools printed only their usage, `matchplay --bogus` said it needed a value, several
// took a number's leading digits (`--still 5x`), and `competition -1` went on to end with status 3.
TEST_F(ToolRun, RefusalsNameTheOptionAndTheValue) {
    const struct {
        const char* tool;
        const char* arguments;
        const char* named; // in the first line, after "TOOL: "
    } cases[] = {
        {"eleven-video", "--font-dir . --still -1 a.clip b.png", "--still takes a frame number from 0 to 1000000, not \"-1\""},
        {"eleven-video", "--font-dir . --still 99999999999 a.clip b.png", "not \"99999999999\""},
        {"eleven-video", "--font-dir . --still 5x a.clip b.png", "not \"5x\""},
        {"eleven-video", "--font-dir . --still '' a.clip b.png", "not \"\""},
        {"eleven-video", "--font-dir . a.clip b.png --still", "--still needs a frame number"},
        {"qeltool", "stats-raw f 48000 2 --pitch x 1", "--pitch takes a FROM time"},
        {"qeltool", "stats-raw f 48000 2 --pitch 2 1", "--pitch takes a TO time after FROM"},
        {"qeltool", "stats-raw f 48000 2x", "CHANNELS takes a channel count from 1 to 8, not \"2x\""},
        {"qeltool", "stats-raw f 48000 9", "not \"9\""},
        {"qeltool", "stats-raw f 48k 2", "RATE takes a rate from 1000 to 384000 Hz, not \"48k\""},
        {"qeltool", "play p n --loop --seconds 0", "--seconds takes a time of more than 0"},
        {"qeltool", "bogus", "unknown command \"bogus\""},
        {"qeltool", "wav out.wav --bogus", "unknown option \"--bogus\""},
        {"matchplay", "--key 0x80000000@5", "--key takes MASK@FRAME"},
        {"matchplay", "--key 1@99999999999", "not \"1@99999999999\""},
        {"matchplay", "--bogus", "unknown option \"--bogus\""},
        {"matchplay", "--frames", "--frames needs 0 to 10000000 frames"},
        {"competition", "-1", "TYPE takes a competition type"},
        {"competition", "7 --colour red", "unknown option \"--colour\""},
        {"competition", "7 --seed", "--seed needs a seed"},
        {"competition", "7 --club 83", "--club is not an option of competition type 7"},
        {"matchsim", "--bogus", "unknown option \"--bogus\""},
        {"matchsim", "--seed x", "--seed takes a seed from 0 to 4294967295, not \"x\""},
        {"matchsim", "--kind 6", "--kind takes a kind from 0 to 9 but 6, not \"6\""},
        {"menu-script", "--bogus s.txt", "unknown option \"--bogus\""},
        {"menu-script", "--frame-ms 0 s.txt", "--frame-ms takes a frame length from 1 to 1000 ms, not \"0\""},
        {"menu-script", "a.txt b.txt", "takes one SCRIPT"},
        {"behaviour-trace", "idle --bogus 1", "unknown option \"--bogus\""},
        {"behaviour-trace", "no-such-scene", "unknown scene \"no-such-scene\""},
        {"behaviour-trace", "idle --ticks", "--ticks needs a tick count"},
        {"aidata", "bogus x", "unknown command \"bogus\": build or dump"},
        {"aidata", "build x", "build takes SOURCE OUTDIR, not 1 argument"},
        {"pak", "list", "list takes PACK, not 0 arguments"},
        {"pak", "", "needs a command: create, list or get"},
        {"model", "smesh a b --detail 5", "--detail takes a level of detail from 0 to 4, not \"5\""},
        {"camtrace", "--style 11 p.txt", "--style takes a play style from 0 to 10, not \"11\""},
        {"svc-server", "--port 70000", "--port takes a port from 0 to 65535, not \"70000\""},
        {"image", "rgba sideways a.png b.gtx", "ROWS is bottom-up or top-down, not \"sideways\""},
        {"soundpak", "build out.pack src --jobs 0", "--jobs takes a number of jobs from 1 to 64, not \"0\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.arguments);
        const RunResult r = Run(c.tool, c.arguments);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_EQ(first.rfind(std::string(c.tool) + ": ", 0), 0u) << r.err;
        EXPECT_NE(first.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(r.err.substr(first.size() + 1), std::string(c.tool) + " --help shows the usage\n");
    }
}
