// Headless runs of the real game through its start-up: the screen at chosen frames must show what
// the states draw (black, the loading notice, the splash picture with its blinking prompt), and a
// lifted touch must leave the splash only once it has been shown long enough.
#include "tests/support/BuildPaths.h"
#include "tests/startup/StartupSupport.h"
#include "tests/support/GameRun.h"
#include "tests/support/ToolRun.h"

#include <png.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace startuptest;

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

struct Rect {
    int x, y, w, h;
};

// Whether the screen's (x, y) is close to the colour (r, g, b), within tolerance on every channel.
bool Near(const uint8_t* p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// Pixels of the region near white, near black and near the pitch green of the splash picture.
struct Census {
    int white = 0, black = 0, green = 0, total = 0;
};

Census StartupRunCount(const Shot& shot, Rect r) {
    Census c;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint8_t* p = shot.At(x, y);
            ++c.total;
            c.white += p[0] > 200 && p[1] > 200 && p[2] > 200;
            c.black += Near(p, 0, 0, 0, 12);
            c.green += Near(p, 16, 92, 44, 12);
        }
    return c;
}

// The game's regions: the notice's band in the middle of the screen, the prompt's band near the
// bottom, the splash title, and a corner of plain background.
const Rect kWhole{0, 0, 1024, 600};
const Rect kNoticeBand{200, 250, 624, 70};
const Rect kPromptBand{200, 500, 624, 60};
const Rect kTitle{300, 200, 424, 120};
const Rect kCorner{0, 0, 150, 100};

class StartupRun : public ::testing::Test {
protected:
    std::filesystem::path Data() const { return m_dir.path() / "data"; }

    // Runs the game headless for frames main-loop frames with the touches of script (none when
    // empty) and reads its last frame.
    Shot Run(int frames, const std::string& script = "", const std::string& environment = "") {
        std::string name = "shot" + std::to_string(m_runs++);
        std::filesystem::path shot = m_dir.path() / (name + ".png");
        std::string command = environment + HeadlessPrefix() + ELEVEN_BINARY + " --skip-intro --frames " +
                              std::to_string(frames) + " --screenshot " + shot.string() + " --data-dir " +
                              Data().string() + " --assets " + ELEVEN_ASSETS_DIR;
        if (!script.empty()) {
            std::filesystem::path file = m_dir.path() / (name + ".txt");
            std::ofstream(file) << script;
            command += " --input-script " + file.string();
        }
        m_lastLog = m_dir.path() / (name + ".log");
        command += " >" + m_lastLog.string() + " 2>&1";
        int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        Shot result;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, shot.string().c_str())) {
            ADD_FAILURE() << "no screenshot " << shot;
            return result;
        }
        image.format = PNG_FORMAT_RGB;
        result.width = static_cast<int>(image.width);
        result.height = static_cast<int>(image.height);
        result.rgb.resize(PNG_IMAGE_SIZE(image));
        EXPECT_TRUE(png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr));
        EXPECT_EQ(result.width, 1024);
        EXPECT_EQ(result.height, 600);
        return result;
    }

    TempDir m_dir;
    int m_runs = 0;
    std::filesystem::path m_lastLog; // what the last run wrote on standard output and error
};

bool Valid(const Shot& s) { return s.width == 1024 && s.height == 600; }

} // namespace

// Frame 1 and frame 6 are plain black; frames 2 to 4 show the notice in the middle and nothing
// elsewhere; with no saved language the language choice follows and the splash picture never shows.
TEST_F(StartupRun, FreshStartShowsTheNoticeOnBlackThenTheLanguageChoice) {
    for (int frames : {1, 6}) {
        Shot shot = Run(frames);
        ASSERT_TRUE(Valid(shot));
        Census all = StartupRunCount(shot, kWhole);
        EXPECT_EQ(all.black, all.total) << "frame " << frames;
    }
    for (int frames : {2, 4}) {
        Shot shot = Run(frames);
        ASSERT_TRUE(Valid(shot));
        EXPECT_GT(StartupRunCount(shot, kNoticeBand).white, 200) << "frame " << frames;
        Census above = StartupRunCount(shot, Rect{0, 0, 1024, 240});
        Census below = StartupRunCount(shot, Rect{0, 330, 1024, 270});
        EXPECT_EQ(above.black, above.total) << "frame " << frames;
        EXPECT_EQ(below.black, below.total) << "frame " << frames;
    }
    Shot language = Run(20);
    ASSERT_TRUE(Valid(language));
    EXPECT_EQ(StartupRunCount(language, kWhole).green, 0);
}

// A key bindings file with bad lines before a key it moves: standard error names first the action left
// with no key and the keys moved, then a few of the bad lines, every byte printable, and a count of the
// rest; the first screen (the language menu of a first start) shows them in its notice box, which covers
// the menu until it is let go of. Without the file the menu shows no box. --help lists the action left
// without its keys and where they went.
TEST_F(StartupRun, KeyBindingsProblemsAreSaidPrintableAndInTheWindow) {
    const std::filesystem::path config = m_dir.path() / "config";
    std::filesystem::create_directories(config / "eleven");
    {
        std::ofstream keys(config / "eleven" / "keys.txt");
        keys << "a \x1b[2J\x1b[31mRED\x07\n"
             << "\xff\xfe J\n";
        for (int i = 0; i < 5; ++i)
            keys << "kick" << i << " X\n";
        keys << "shake Up\nshake W\n";
    }
    // The notice box's dark fill (its navy under the message box's shade) over the middle of the screen.
    auto boxed = [](const Shot& shot) {
        int dark = 0, total = 0;
        for (int y = 120; y < 480; y += 4)
            for (int x = 120; x < 900; x += 4, ++total)
                dark += Near(shot.At(x, y), 6, 10, 20, 3);
        return dark * 100 / total;
    };
    std::filesystem::create_directories(m_dir.path() / "no-config");
    Shot plain = Run(20, "", "XDG_CONFIG_HOME=" + (m_dir.path() / "no-config").string() + " ");
    ASSERT_TRUE(Valid(plain));
    EXPECT_LT(boxed(plain), 20) << "no notice without the file";
    Shot shot = Run(20, "", "XDG_CONFIG_HOME=" + config.string() + " ");
    ASSERT_TRUE(Valid(shot));
    EXPECT_GT(boxed(shot), 60) << "the notice covers the language menu";
    EXPECT_GT(StartupRunCount(shot, Rect{150, 280, 724, 150}).white, 500) << "its lines are written in the box";

    std::ifstream in(m_lastLog, std::ios::binary);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> keyLines;
    for (size_t at = 0; at < said.size();) {
        const size_t end = said.find('\n', at);
        const std::string line = said.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.find("keys.txt") != std::string::npos)
            keyLines.push_back(line);
        at = end == std::string::npos ? said.size() : end + 1;
    }
    for (const char c : said)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << static_cast<int>(static_cast<unsigned char>(c));
    ASSERT_EQ(keyLines.size(), 6u) << said;
    EXPECT_NE(keyLines[0].find("up has no key left"), std::string::npos) << keyLines[0];
    EXPECT_NE(keyLines[1].find("line 8: Up leaves up for shake"), std::string::npos) << keyLines[1];
    EXPECT_NE(keyLines[2].find("line 9: W leaves up for shake"), std::string::npos) << keyLines[2];
    EXPECT_NE(keyLines[3].find("unknown key \"\\x1B[2J\\x1B[31mRED\\x07\""), std::string::npos) << keyLines[3];
    EXPECT_NE(keyLines[5].find("5 more like these"), std::string::npos) << keyLines[5];

    std::string help;
    ASSERT_EQ(RunCommandLine("XDG_CONFIG_HOME=" + config.string() + " " + ELEVEN_BINARY + " --help 2>/dev/null", help), 0);
    const size_t up = help.find("\n  up ");
    ASSERT_NE(up, std::string::npos) << help;
    const std::string upLine = help.substr(up + 1, help.find('\n', up + 1) - up - 1);
    EXPECT_NE(upLine.find("(no key)"), std::string::npos) << upLine;
    EXPECT_NE(upLine.find("Up went to shake, W went to shake"), std::string::npos) << upLine;
    EXPECT_NE(help.find("Up (from up), W (from up)"), std::string::npos) << help;
}

// With a saved language the splash picture follows the notice at once: from frame 8 on. The prompt
// shows from its 32nd drawn frame, 20 frames out of every 30.
TEST_F(StartupRun, SavedLanguageSkipsTheChoiceAndTheSplashPromptBlinks) {
    WriteSaveWithLanguage(Data(), 0);
    Shot notice = Run(3);
    ASSERT_TRUE(Valid(notice));
    EXPECT_GT(StartupRunCount(notice, kNoticeBand).white, 200);

    Shot early = Run(8);
    ASSERT_TRUE(Valid(early));
    Census corner = StartupRunCount(early, kCorner);
    EXPECT_EQ(corner.green, corner.total);
    EXPECT_GT(StartupRunCount(early, kTitle).white, 2000);
    EXPECT_EQ(StartupRunCount(early, kPromptBand).white, 0);

    // The splash draws its first frame in frame 8: frame 38 draws its 31st (no prompt yet), frame 39
    // its 32nd (the first with the prompt), frame 57 the last of that blink, frame 58 hides it.
    const struct {
        int frame;
        bool prompt;
    } cases[] = {{38, false}, {39, true}, {57, true}, {58, false}};
    for (const auto& c : cases) {
        Shot shot = Run(c.frame);
        ASSERT_TRUE(Valid(shot));
        EXPECT_EQ(StartupRunCount(shot, kPromptBand).white > 100, c.prompt) << "frame " << c.frame;
        EXPECT_GT(StartupRunCount(shot, kTitle).white, 2000) << "frame " << c.frame;
    }
}

// A touch lifted before the splash has drawn 31 frames is ignored; one lifted later leaves for the
// menus, whose title screen (a placeholder frame until it is built) is no longer black.
TEST_F(StartupRun, OnlyALateTouchLeavesTheSplash) {
    WriteSaveWithLanguage(Data(), 0);
    Shot ignored = Run(45, "20 press 512 300\n22 release 512 300\n");
    ASSERT_TRUE(Valid(ignored));
    Census corner = StartupRunCount(ignored, kCorner);
    EXPECT_EQ(corner.green, corner.total);

    Shot left = Run(45, "40 press 512 300\n42 release 512 300\n");
    ASSERT_TRUE(Valid(left));
    Census all = StartupRunCount(left, kWhole);
    EXPECT_LT(all.black, all.total);
}
