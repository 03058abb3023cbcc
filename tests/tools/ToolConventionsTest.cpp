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
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RunResult {
    int status = -1;
    std::string out, err;
};

std::string ReadText(const std::filesystem::path& path) {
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
        r.out = ReadText(m_dir / "out");
        r.err = ReadText(m_dir / "err");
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
        // A wrong command line still gets the usage, on standard error, and status 2.
        RunResult wrong = Run(tool, "--no-such-option x y z w v u");
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.out, "");
        EXPECT_NE(wrong.err.find("usage: "), std::string::npos) << wrong.err;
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
    const std::string built = ReadText(ELEVEN_SOUND_TABLES);
    EXPECT_FALSE(built.empty());
    EXPECT_EQ(ReadText(out), built);
}
