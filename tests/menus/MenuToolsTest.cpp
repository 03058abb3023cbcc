// The menu tools from their command lines: the layout tool builds and prints the three files, and
// menu-script drives the real game's menus from a script.
#include "tests/support/BuildPaths.h"
#include "data/TeamGroup.h"
#include "present/StadiumRules.h"
#include "tests/support/DataFixture.h"
#include "tests/support/DiskRecording.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tools/image/ImageConvert.h"
#include "tools/matchplay/Census.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <atomic>
#include <thread>
#include <vector>

namespace {

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A "key=value" line of a print command: a lower-case key, then the value.
bool KeyValue(const std::string& line) {
    const size_t eq = line.find('=');
    return eq != std::string::npos && eq > 0 &&
           line.find_first_not_of("abcdefghijklmnopqrstuvwxyz_0123456789") == eq;
}

TEST(MenuLayoutTool, BuildsDumpsAndRefuses) {
    TempDir out("menulayout");
    std::string text;
    ASSERT_EQ(RunToolAt(MENULAYOUT, std::string(CONTENT_MENUS) + " " + out.path().string(), text), 0);
    EXPECT_EQ(std::filesystem::file_size(out / "MenuLayout_480_320.bin"), 5480u);
    EXPECT_EQ(std::filesystem::file_size(out / "MenuLayout_480_360.bin"), 5480u);
    // A slot with no boxes of its own holds the command bar in each list.
    ASSERT_EQ(RunToolAt(MENULAYOUT, "dump " + (out / "touch_320_480.db") + " 134", text), 0);
    EXPECT_EQ(text, "134 0 0 0 278 80 42 6 255\n134 0 1 400 278 80 42 5 255\n"
                    "134 1 0 0 278 80 42 6 255\n134 1 1 400 278 80 42 5 255\n"
                    "134 2 0 0 278 80 42 6 255\n134 2 1 400 278 80 42 5 255\n");
    ASSERT_EQ(RunToolAt(MENULAYOUT, "dump " + (out / "MenuLayout_480_320.bin") + " 1", text), 0);
    EXPECT_NE(text.find("1 9 85 46\n"), std::string::npos);

    Write(out / "layout_480_320.txt", "5 1 2\n");
    Write(out / "layout_480_360.txt", "");
    Write(out / "touch.txt", "");
    EXPECT_EQ(RunToolAt(MENULAYOUT, "build " + out.path().string() + " " + out.path().string(), text, true), 1);
    EXPECT_NE(text.find("layout_480_320.txt:1:"), std::string::npos) << text;
    EXPECT_EQ(RunToolAt(MENULAYOUT, "dump " + (out / "missing.db"), text), 1);
    EXPECT_EQ(RunToolAt(MENULAYOUT, "dump", text), 2);
    EXPECT_EQ(RunToolAt(MENULAYOUT, "dump x 141", text), 2);
    EXPECT_EQ(RunToolAt(MENULAYOUT, "build onlyone", text), 2);
}

TEST(MenuScriptTool, DrivesTheMenusAndNamesABadLine) {
    TempDir dir("menu-script");
    Write(dir / "walk.txt", "# the editor's task list and its back button\ntrace sound\nmenu 69 5\ntap 20 580\nframes 8\n"
                            "print focus\n");
    std::string text;
    const std::string common = "--data-dir " + dir.path().string() + " ";
    ASSERT_EQ(RunGameToolAt(MENU_SCRIPT, common + (dir / "walk.txt"), text), 0) << text;
    EXPECT_NE(text.find("gamestate 2\n"), std::string::npos) << text;
    // Entering the title menu clears the mode word.
    EXPECT_NE(text.find("menu 0 -> 69 mode 5\nsfx 372\nmenu 69 -> 0 mode -1\nfocus -1 pressed 255 page 0\n"),
              std::string::npos)
        << text;

    // A line that is no command, and a match key mask past the key bits, named with the bound.
    const struct {
        const char* line;
        const char* told;
    } bad[] = {
        {"wobble 3", "bad.txt:2: bad line: wobble 3\n"},
        {"key 2147483648", "bad.txt:2: bad line: key 2147483648: a match key mask takes the match's key bits, "
                           "from 0x1 within 0x4DFBFFFF, not \"2147483648\"\n"},
        {"every 5 key 0x80000000", "bad line: every 5 key 0x80000000: a match key mask takes the match's key "
                                   "bits, from 0x1 within 0x4DFBFFFF, not \"0x80000000\"\n"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.line);
        Write(dir / "bad.txt", std::string("frames 1\n") + b.line + "\n");
        EXPECT_EQ(RunGameToolAt(MENU_SCRIPT, common + (dir / "bad.txt"), text, true), 1);
        EXPECT_NE(text.find(b.told), std::string::npos) << text;
    }
    EXPECT_EQ(RunGameToolAt(MENU_SCRIPT, "", text), 2);
    EXPECT_EQ(RunGameToolAt(MENU_SCRIPT, "--seed x " + (dir / "walk.txt"), text), 2);
}

// The value of a "key=value" line of the output ("" when missing).
std::string Value(const std::string& out, const std::string& key) {
    const size_t at = out.find("\n" + key + "=");
    if (at == std::string::npos)
        return "";
    const size_t from = at + key.size() + 2;
    return out.substr(from, out.find('\n', from) - from);
}

// A colour "R,G,B" as three numbers (zeros when it cannot be read).
std::array<int, 3> Colour(const std::string& text) {
    std::array<int, 3> c{};
    if (std::sscanf(text.c_str(), "%d,%d,%d", &c[0], &c[1], &c[2]) != 3)
        ADD_FAILURE() << "not a colour: " << text;
    return c;
}

// A friendly set up through the menus and kicked off: standard error stays empty and standard output
// holds only the tool's own result lines, none of the game's trace. The same run checks the game's own
// pictures of its stadium: the walk-out's shot of the stands shows a crowd wearing both sides' kit
// colours (gold against blue here) in many colours; the first touch brings the intro's caption and versus
// panel; once two touches end the walk-out, the kick-off shows
// the pitch with its lines, nothing left black, and every mesh of the stadium's plan loaded. The sound
// trace follows the match: the first kick-off's whistle and call, then the pause's sound.
TEST(MenuScriptTool, AFriendlyFromTheMenusIsQuietAndShowsItsCrowdAndPitch) {
    TempDir dir("menu-script-quiet");
    const std::string crowd = dir / "crowd.png", intro = dir / "intro.png", kickOff = dir / "kickoff.png";
    std::string out, err;
    std::ifstream chain(std::string(MENU_SCRIPTS_DIR) + "/friendly_chain.txt");
    std::stringstream script;
    script << chain.rdbuf() << "trace sound\nwait match 600\nframes 120\nprint match\nscreenshot " << crowd
           << "\ntap 512 300\nframes 10\nscreenshot " << intro << "\ntap 512 300\nframes 20\nprint match\nscreenshot " << kickOff
           << "\nframes 60\npause\nframes 5\n";
    Write(dir / "friendly.txt", script.str());
    // The game's clock steps a frame's time each frame, so that frame 120 of the walk-out is the same shot
    // on every run: the one up at the far stand.
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT,
                           "--frame-ms 33 --data-dir " + dir.path().string() + " " + (dir / "friendly.txt"), out, err),
              0)
        << err;
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("gamestate 3\n"), std::string::npos) << out;
    const auto traced = [](const std::string& line) {
        return line.rfind("sfx ", 0) == 0 || line.rfind("voice ", 0) == 0 || line.rfind("music ", 0) == 0;
    };
    for (const std::string& line : OutputLines(out))
        EXPECT_TRUE(line.rfind("menu ", 0) == 0 || line.rfind("gamestate ", 0) == 0 || KeyValue(line) || traced(line))
            << line;

    // The walk-out (match state 15) films the stands.
    const size_t walkOut = out.find("\nmatch_state=15\n");
    ASSERT_NE(walkOut, std::string::npos) << out;
    const std::array<int, 3> kit0 = Colour(Value(out, "kit0")), kit1 = Colour(Value(out, "kit1"));
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(ReadPngFile(crowd, rgba, width, height, error)) << error;
    const Census::Crowd stands = Census::CountCrowd(rgba, width, height, kit0.data(), kit1.data());
    EXPECT_GE(stands.share[0], 3.0) << "home kit " << Value(out, "kit0");
    EXPECT_GE(stands.share[1], 3.0) << "away kit " << Value(out, "kit1");
    EXPECT_GE(stands.colours, 12);

    // The first touch sends the sides to their places, where the intro opens with the stadium's caption
    // plate and the versus panel, each with its gold rim along the top.
    ASSERT_TRUE(ReadPngFile(intro, rgba, width, height, error)) << error;
    ASSERT_EQ(width, 1024);
    const auto goldRow = [&](int x0, int y0, int w) {
        int n = 0;
        for (int y = y0; y < y0 + 3; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const uint8_t* c = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
                n += c[0] > 200 && c[1] > 140 && c[1] < 215 && c[2] < 100;
            }
        return n;
    };
    EXPECT_GE(goldRow(130, 14, 760), 1200) << "the caption plate's rim";
    EXPECT_GE(goldRow(290, 220, 440), 700) << "the versus panel's rim";

    // The kick-off (match state 3) through the play camera.
    const size_t kick = out.find("\nmatch_state=3\n", walkOut);
    ASSERT_NE(kick, std::string::npos) << out.substr(walkOut);
    ASSERT_TRUE(ReadPngFile(kickOff, rgba, width, height, error)) << error;
    const Census::Figures pitch = Census::Count(rgba, width, height);
    EXPECT_GE(pitch.green, 45);
    EXPECT_GE(pitch.white, 0.2);
    EXPECT_LT(pitch.black, 1);
    EXPECT_EQ(Value(out.substr(kick), "stadium"), std::to_string(StadiumRules::PlannedMeshCount(std::stoi(Value(out, "stadium")))));
    // The footballers in that frame wear their sides' kits: the share of each side's outlines in its kit
    // colour, in light or shade (a side drawn without its kit texture reads near 0).
    for (const char* key : {"worn0", "worn1"}) {
        const std::string worn = Value(out.substr(kick), key);
        ASSERT_FALSE(worn.empty() || worn == "-") << key << " at the kick-off: " << out.substr(kick);
        EXPECT_GE(std::stod(worn), 8.0) << key << " at the kick-off, kits " << Value(out, "kit0") << " / "
                                        << Value(out, "kit1");
    }

    // The first kick-off's whistle and "And we are under way.", then the pause's sound, last.
    const size_t call = out.find("\nvoice 4889\n", walkOut);
    EXPECT_NE(call, std::string::npos) << out.substr(walkOut);
    EXPECT_NE(out.find("\nsfx 25\n", walkOut), std::string::npos) << out.substr(walkOut);
    const size_t pause = out.find("\nsfx 379\n", walkOut);
    ASSERT_NE(pause, std::string::npos) << out.substr(walkOut);
    EXPECT_GT(pause, call);
    EXPECT_EQ(out.find("\nsfx 379\n", pause + 1), std::string::npos) << "the pause is heard once";
}

// The guided lessons chosen as a player does (play menu, game modes, training's team choice, the
// training chooser's first item) load their match with the lesson's panel over it: its dark box with
// the step's instruction, which the panel's fold button (its touch region 8) takes off the screen.
TEST(MenuScriptTool, ALessonChosenThroughThePlayMenuShowsItsPanel) {
    TempDir dir("menu-script-lesson");
    const std::string shown = dir / "shown.png", folded = dir / "folded.png";
    Write(dir / "lesson.txt", "tap 200 100\nframes 40\ntap 250 200\nframes 40\ntap 256 382\nframes 10\nkey up\nkey ok\n"
                              "frames 10\nkey down\nkey ok\nframes 10\nwait match 900\nframes 20\nscreenshot " + shown +
                              "\ntap 795 116\nframes 6\nscreenshot " + folded + "\n");
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + (dir / "data") + " " + (dir / "lesson.txt"),
                           out, err),
              0)
        << err;
    const size_t chooser = out.find("menu 16 -> 22 mode 6\n");
    ASSERT_NE(chooser, std::string::npos) << out;
    EXPECT_NE(out.find("gamestate 3\n", chooser), std::string::npos) << out;
    std::vector<uint8_t> a, b;
    int width = 0, height = 0, width2 = 0, height2 = 0;
    std::string error;
    ASSERT_TRUE(ReadPngFile(shown, a, width, height, error)) << error;
    ASSERT_TRUE(ReadPngFile(folded, b, width2, height2, error)) << error;
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(width2, width);
    ASSERT_EQ(height2, height);
    // The panel's box (screen 260-759 x 200-349, the instruction's lines): darker where it is shown.
    int changed = 0, darker = 0, count = 0;
    for (int y = 200; y < 350; ++y)
        for (int x = 260; x < 760; ++x, ++count) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            const int la = a[i] + a[i + 1] + a[i + 2], lb = b[i] + b[i + 1] + b[i + 2];
            changed += std::abs(la - lb) > 30;
            darker += la + 30 < lb;
        }
    EXPECT_GE(changed, count * 3 / 10) << "the panel's box against the folded panel";
    EXPECT_GE(darker, count / 4) << "the panel's dark box";
}

// The menus that stopped the game when entered by id, one after another from 0 to 135 (each with two
// frames drawn): the career calendar without a career (reached there through the club career's hub
// and its pressed item) named a team that is none. Entered alone, and with a club career and without.
TEST(MenuScriptTool, MenusThatFailedWhenEnteredByIdNowDraw) {
    TempDir dir("menu-script-ids");
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        {"the calendar without a career", "menu 83\nframes 2\nprint menu\n"},
        {"the calendar of a club career, then without it", "career 18 103\nframes 2\nmenu 83\nframes 2\nmenu 0\n"
                                                          "frames 2\nmenu 83\nframes 2\nprint menu\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(dir / "ids.txt", c.script);
        std::filesystem::remove_all(dir / "data");
        std::string out, err;
        EXPECT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + (dir / "data") + " " + (dir / "ids.txt"),
                               out, err),
                  0)
            << err;
        EXPECT_NE(out.find("menu=83\n"), std::string::npos) << out;
        EXPECT_EQ(err, "");
    }
}

// A command that cannot do what it says fails the run, names why, and ends the script there.
TEST(MenuScriptTool, ACommandThatCannotBeDoneFailsTheRun) {
    TempDir dir("menu-script-fail");
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"screenshot /nonexistent-folder/shot.png", "menu-script: cannot write /nonexistent-folder/shot.png\n"},
        {"print hub", "menu-script: no career hub to print\n"},
        {"career 18 65535", "menu-script: no career: "},
    };
    const std::string common = "--data-dir " + dir.path().string() + " ";
    for (const auto& c : cases) {
        Write(dir / "fail.txt", std::string(c.line) + "\nprint focus\n");
        std::string out, err;
        EXPECT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, common + (dir / "fail.txt"), out, err), 1) << c.line;
        EXPECT_NE(err.find(c.why), std::string::npos) << c.line << ": " << err;
        EXPECT_EQ(out.find("focus "), std::string::npos) << "the script stops at " << c.line;
    }
}

// Without the menus' touch table no tap reaches a menu: a script of taps would end as if it had walked its
// screens, so the run fails at once and says what is missing.
TEST(MenuScriptTool, AssetsWithoutTheTouchTableFailTheRun) {
    TempDir dir("menu-script-notouch");
    std::filesystem::create_directories(dir / "assets");
    for (const auto& entry : std::filesystem::directory_iterator(ELEVEN_ASSETS_DIR))
        if (entry.path().filename() != "touch_320_480.db")
            std::filesystem::create_symlink(entry.path(), dir / "assets" / entry.path().filename());
    Write(dir / "taps.txt", "tap 200 100\nframes 4\nprint focus\n");
    const std::string common = "--data-dir " + dir.path().string() + " " + (dir / "taps.txt");
    std::string out, err;
    EXPECT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--assets " + (dir / "assets") + " " + common, out, err), 1);
    EXPECT_NE(err.find("menu-script: the menus' touch table (touch_320_480.db) is missing or empty in"),
              std::string::npos)
        << err;
    EXPECT_EQ(out.find("focus "), std::string::npos) << "no line of the script runs";
    EXPECT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, common, out, err), 0) << "the build's assets: " << err;
}

// The game is heard: the title music and the "Play" click go through the sound engine to SDL's disk
// driver, whose file holds the mix (48000 Hz, 16-bit stereo). The driver writes in real time, so the
// script runs frames enough to last well over a second however fast the machine draws them. The
// device's place at the tap finds the click in the recording: the tenth of a second after the tap is
// at least 3 dB louder than the tenth before it, over the title music.
TEST(MenuScriptTool, TheTitleMenusAreHeardThroughSdlsAudio) {
    TempDir dir("menu-script-heard");
    Write(dir / "play.txt", "trace sound\nframes 120\nprint audio\ntap 200 100\nframes 600\n");
    const std::string recording = dir / "heard.raw";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + recording + " " + MENU_SCRIPT,
                           "--language 0 --data-dir " + dir.path().string() + " " + (dir / "play.txt"), out, err),
              0)
        << err;
    EXPECT_NE(out.find("sfx 374\n"), std::string::npos) << out;
    const std::vector<short> samples = DiskRecording::Read(recording);
    ASSERT_GT(samples.size(), 2u * DiskRecording::kRate) << "at least a second reached the device";
    EXPECT_GE(DiskRecording::Rms(samples, 0, samples.size() / 2), 0.02) << "the title music";
    const size_t nonZero = static_cast<size_t>(std::count_if(samples.begin(), samples.end(), [](short s) { return s != 0; }));
    EXPECT_GT(nonZero, samples.size() / 2) << "not digital silence";
    EXPECT_LE(DiskRecording::LongestClippedRun(samples), 8u) << "the title music and the click are not clipped";
    EXPECT_EQ(DiskRecording::Wraps(samples), 0u);
    const size_t at = out.find("audio_frames=");
    ASSERT_NE(at, std::string::npos) << out;
    const size_t tap = std::stoull(out.substr(at + 13));
    constexpr size_t kTenth = DiskRecording::kRate / 10;
    ASSERT_GE(tap, kTenth) << "a tenth of a second before the tap";
    ASSERT_GE(samples.size(), 2 * (tap + kTenth)) << "a tenth of a second after the tap";
    const double before = DiskRecording::Rms(samples, tap - kTenth, tap);
    const double after = DiskRecording::Rms(samples, tap, tap + kTenth);
    EXPECT_GE(20 * std::log10(after / std::max(before, 1e-6)), 3.0)
        << "the click: " << before << " before the tap, " << after << " after";
}

// Music, commentary and effects stepped to Off on the options screen and saved: the next start is
// digital silence through the title music and the "Play" tap, past the first tenth of a second (the
// test above records the same frames at the default volumes, well above silence).
TEST(MenuScriptTool, VolumesSavedAtZeroAreDigitalSilence) {
    TempDir dir("menu-script-silent");
    Write(dir / "off.txt", "tap 300 200\nframes 40\ntap 919 292\ntap 919 292\ntap 919 356\ntap 919 356\n"
                           "tap 919 420\ntap 919 420\ntap 940 560\nframes 20\nprint settings\n");
    Write(dir / "play.txt", "trace sound\nframes 120\ntap 200 100\nframes 240\n");
    const std::string common = "--language 0 --data-dir " + dir.path().string() + " ";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, common + (dir / "off.txt"), out, err), 0) << err;
    ASSERT_NE(out.find("music_volume=0\nvoice_volume=0\nsfx_volume=0\n"), std::string::npos) << out;
    const std::string recording = dir / "silent.raw";
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + recording + " " + MENU_SCRIPT,
                           common + (dir / "play.txt"), out, err),
              0)
        << err;
    const std::vector<short> samples = DiskRecording::Read(recording);
    const size_t first = 2 * DiskRecording::kRate / 10;
    ASSERT_GT(samples.size(), 2 * first) << "at least two tenths of a second reached the device";
    size_t loud = 0;
    for (size_t i = first; i < samples.size(); ++i)
        loud += samples[i] != 0 ? 1 : 0;
    EXPECT_EQ(loud, 0u) << "of " << samples.size() - first << " samples";
}

// The editor's line-up script twice on one data folder: the second run starts from the first run's
// exchange (the save holds it) and swaps the two footballers back.
TEST(MenuScriptTool, AnEditedLineUpIsSavedAndReadAgain) {
    TempDir dir("menu-script-lineup");
    const std::string run = "--data-dir " + dir.path().string() + "/data " + MENU_SCRIPTS_DIR + "/lineup_edit.txt";
    auto lines = [](const std::string& out) {
        std::vector<std::string> found;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("slot=3 ", 0) == 0 || line.rfind("slot=15 ", 0) == 0)
                found.push_back(line);
        return found;
    };
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, run, out, err), 0) << err;
    const std::vector<std::string> first = lines(out);
    ASSERT_EQ(first.size(), 4u) << out;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, run, out, err), 0) << err;
    const std::vector<std::string> second = lines(out);
    ASSERT_EQ(second.size(), 4u) << out;
    EXPECT_EQ(second[0], first[2]) << "slot 3 as the first run left it";
    EXPECT_EQ(second[1], first[3]);
    EXPECT_EQ(second[0].substr(second[0].find(' ')), first[1].substr(first[1].find(' '))) << "slot 3 holds slot 15's";
    EXPECT_EQ(second[2], first[0]) << "swapped back";
}

// A footballer's and a team's new names are saved with the database: a second start of the game on the
// same data folder shows them where matches read them.
TEST(MenuScriptTool, RenamesAreKeptForTheNextStart) {
    TempDir dir("menu-script-rename");
    Write(dir / "rename.txt", "set editor player_team 3\nset editor player_slot 2\nmenu 75 40\ntype odin pelk\nkey ok\n"
                              "frames 10\nset editor rename_team 3\nmenu 75 41\ntype kestrel bay\nkey ok\nframes 10\n");
    Write(dir / "print.txt", "print names 3\n");
    const std::string common = "--data-dir " + dir.path().string() + "/data ";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, common + (dir / "rename.txt"), out, err), 0) << err;
    EXPECT_NE(out.find("menu 75 -> 16 mode 48"), std::string::npos) << out;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, common + (dir / "print.txt"), out, err), 0) << err;
    EXPECT_NE(out.find("team=Kestrel Bay\n"), std::string::npos) << out;
    EXPECT_NE(out.find("slot=2 name=Odin Pelk\n"), std::string::npos) << out;
}

// The created footballer's season closed from a script, then the saved career continued by a second
// run on the same data folder: both show the hub of season 1.
TEST(MenuScriptTool, ACreatedFootballersSeasonClosesAndIsContinued) {
    TempDir dir("menu-script-hero");
    Write(dir / "close.txt", "career 19 83\ncareer-end-season\nprint hub\n");
    Write(dir / "continue.txt", "career-continue 19\nprint hub\n");
    const std::string common = "--data-dir " + dir.path().string() + "/data ";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--fresh " + common + (dir / "close.txt"), out, err), 0)
        << err;
    EXPECT_NE(out.find("menu=95\nweek=0\nday=0\nseason=1\n"), std::string::npos) << out;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, common + (dir / "continue.txt"), out, err), 0) << err;
    EXPECT_NE(out.find("menu=95\nweek=0\nday=0\nseason=1\n"), std::string::npos) << out;
}

} // namespace

namespace {

// The value of the n-th (from 0) "key=" line of a run's output; "" when there are fewer.
std::string NthValue(const std::string& out, const std::string& key, int n) {
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(key + "=", 0) == 0 && n-- == 0)
            return line.substr(key.size() + 1);
    return "";
}

} // namespace

// The created footballer's whole creation from a script: the offers seen again after the squad view are
// the ones drawn before it, the accepted club takes him, the hub's save holds him and a second run on
// the same data folder continues his career.
TEST(MenuScriptTool, ACreatedFootballerIsMadeThroughEveryScreenAndSaved) {
    TempDir dir("menu-script-creation");
    const std::string common = "--data-dir " + dir.path().string() + "/data --seed 4 ";
    std::string out, err;
    const std::string script = std::string(MENU_SCRIPTS_DIR) + "/hero_creation.walk";
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, common + script, out, err), 0) << err;
    // The script's "# expect:" lines appear in order (the menu changes, the sounds, the printed values).
    std::ifstream in(script);
    std::string line;
    size_t at = 0;
    while (std::getline(in, line)) {
        if (line.rfind("# expect: ", 0) != 0)
            continue;
        const size_t found = out.find(line.substr(10) + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing: " << line << "\n" << out;
        at = found + 1;
    }
    EXPECT_NE(NthValue(out, "growth", 0), NthValue(out, "growth", 1)) << "each entry in creation draws anew";
    EXPECT_NE(NthValue(out, "growth", 1), "");
    const std::string offers = NthValue(out, "offers", 0);
    EXPECT_NE(offers, "");
    EXPECT_EQ(offers.find("-1"), std::string::npos) << offers;
    EXPECT_EQ(NthValue(out, "offers", 1), offers) << "back from the squad view the same offers show";
    const std::string club = NthValue(out, "club", 0);
    EXPECT_EQ(club, offers.substr(0, offers.find(','))) << "offer 0 was accepted";
    EXPECT_EQ(NthValue(out, "team", 1), club) << "the squad view showed offer 0's club";
    EXPECT_NE(NthValue(out, "slot", 0), "-1");
    EXPECT_NE(NthValue(out, "row", 1), "0") << "the swipe moved the league carousel";
    Write(dir / "continue.txt", "career-continue 19\nprint hero\n");
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, common + (dir / "continue.txt"), out, err), 0) << err;
    EXPECT_EQ(NthValue(out, "name", 0), "Jr.Smith");
    EXPECT_EQ(NthValue(out, "club", 0), club);
}

// The editor's database update from the menus against the loopback service: the check offers the
// newer database, the download installs it and the team choice offers the three new teams, also at a
// second start of the game.
TEST(MenuScriptTool, TheEditorUpdatesTheTeamDatabaseFromTheService) {
    // The newer database: the one generated from the content with the first footballer of each new team
    // renamed, so that the name shown after the update can only come from the downloaded pack.
    SGeneratedDataBase update = GeneratedDataBase();
    for (int team = NewTeams::kFirst; team < NewTeams::kFirst + NewTeams::kCount; ++team)
        update.main.players[update.main.rosters[static_cast<size_t>(team)][0]].SetName("Newcomer", 8);
    const std::vector<uint8_t> updateBytes = BuildPack(DataBaseFiles(update));
    const std::string newer(updateBytes.begin(), updateBytes.end());
    TempDir dir("menu-script-dbupdate");
    CSvcServer server;
    ASSERT_TRUE(server.Start(0));
    server.SetReply("5:do2011_update_db_ver", "f|5|r|s|3123145");
    server.SetReply("5:do2011_update_res_db", "f|5|r|s|" + newer);
    Write(dir / "serverConfig.sav", "XplayerURL: http://127.0.0.1:1/svc.php\nXplayDWURL: http://127.0.0.1:" +
                                        std::to_string(server.Port()) + "/dw.php\ntype: 1\nXPPHPVerNo: 5\n");
    std::atomic<bool> stop{false};
    std::thread serving([&] {
        while (!stop)
            server.Poll(5);
    });
    std::string out, err;
    const int status = RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT,
                                    "--data-dir " + dir.path().string() + " " + JoinPath(MENU_WALKS_DIR, "/editor_update.txt"), out,
                                    err);
    stop = true;
    serving.join();
    ASSERT_EQ(status, 0) << err;
    EXPECT_NE(out.find("menu 130 -> 111 mode 35\nmenu 111 -> 117 mode 35\nmenu=117\nfocus=-1\nstate=3\nerror=0\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("menu 117 -> 118 mode 35\nmenu=118\nfocus=-1\nstate=1\n"), std::string::npos) << out;
    // Before the update the team choice offers 403 sides ending with 402; after it the three new teams
    // join the end of its last page.
    EXPECT_NE(out.find("newteams=0 teams=403 last=402 areas=403\n"), std::string::npos) << out;
    const size_t updated = out.find("version=145 newteams=3 teams=406 last=405 areas=406\n");
    EXPECT_NE(updated, std::string::npos) << out;
    const size_t renamed = out.find("team=Club Oriental Montaña\nabbr=COM\nslot=0 name=Newcomer\n");
    EXPECT_TRUE(renamed != std::string::npos && renamed > updated) << "the new database is in use after the update";
    EXPECT_LT(out.find("team=Club Oriental Montaña\nabbr=COM\nslot=0 name="), updated) << out;
    std::ifstream copyFile(dir / "res_new_db.pak", std::ios::binary);
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(copyFile)), {}) == newer);
    // A second start: the new teams stay unlocked; the version is the one every start gives.
    Write(dir / "again.txt", "print db\nprint names 405\n");
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + dir.path().string() + " " + (dir / "again.txt"),
                           out, err),
              0)
        << err;
    EXPECT_NE(out.find("version=100 newteams=3 teams=406 last=405 areas=406\n"), std::string::npos) << out;
    EXPECT_NE(out.find("abbr=COM\nslot=0 name=Newcomer\n"), std::string::npos) << out;
}
