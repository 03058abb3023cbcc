// The desktop's keys and gamepads: the bindings table and its file, and scripted key and gamepad
// lines arriving through the shell's event pump as held match controls, pause and back requests.
#include "platform/EventHandler.h"
#include "platform/GLGame.h"
#include "platform/GamePads.h"
#include "platform/IApplication.h"
#include "platform/KeyMap.h"
#include "platform/MatchControls.h"
#include "tests/support/TempDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

KeyRole RoleOf(const KeyMap& map, SDL_Keycode key, unsigned mods = 0) {
    KeyRole role = KeyRole::Count;
    map.Find(key, mods, &role);
    return role;
}

// Records, per update, what the event pump holds for the game.
class ControlsApp : public IApplication {
public:
    ~ControlsApp() override { EventHandler::instance().m_tiltStepMs = 0; }
    void onAppInit(int, int) override {}
    void onAppUpdate() override {
        EventHandler& events = EventHandler::instance();
        m_controls.push_back(events.TakeMatchControls());
        m_pauses.push_back(events.TakePauseRequests());
        m_backs.push_back(events.TakeBackPresses());
        m_pads.push_back(events.Pads().Count());
        if (m_afterUpdate)
            m_afterUpdate(static_cast<int>(m_controls.size()));
    }
    void onAppPause() override {}
    void onAppResume() override {}
    void onAppDestroy() override {}
    void onTouchPress(int, int, int) override {}
    void onTouchRelease(int, int, int) override {}
    void onTouchMove(int, int, int) override {}
    void onAccelerometer(double x, double, double) override { m_tiltX.push_back(x); }
    float GetFrameBudgetMs() override { return 0.0f; }

    // Runs the shell for frames passes with the script; false when it would not start.
    bool Run(const std::string& script, int frames) {
        GLGame& game = GLGame::instance();
        game.m_frameLimit = frames;
        game.m_skipIntro = true;
        game.m_screenshotPath.clear();
        std::string error;
        EXPECT_TRUE(game.m_inputScript.parse(script, &error)) << error;
        if (!game.init(this))
            return false;
        EXPECT_EQ(game.start(), 0);
        return true;
    }

    // Per update, from update 1 at index 0.
    std::vector<unsigned> m_controls;
    std::vector<int> m_pauses, m_backs, m_pads;
    std::vector<double> m_tiltX;
    std::function<void(int update)> m_afterUpdate;
};

} // namespace

TEST(KeyMap, DefaultsPlayTheMatchWithoutClashes) {
    const KeyMap map;
    struct Case {
        SDL_Keycode key;
        KeyRole role;
    } cases[] = {
        {SDLK_UP, KeyRole::PadUp},          {SDLK_w, KeyRole::PadUp},
        {SDLK_a, KeyRole::PadLeft},         {SDLK_RIGHT, KeyRole::PadRight},
        {SDLK_j, KeyRole::ButtonA},         {SDLK_k, KeyRole::ButtonB},
        {SDLK_l, KeyRole::ButtonSprint},    {SDLK_u, KeyRole::ASwipeForward},
        {SDLK_m, KeyRole::ASwipeAcross},    {SDLK_i, KeyRole::BSwipeBack},
        {SDLK_COMMA, KeyRole::BSwipeAcross}, {SDLK_o, KeyRole::FreeArea},
        {SDLK_PERIOD, KeyRole::FreeSwipe},  {SDLK_f, KeyRole::TiltLeft},
        {SDLK_r, KeyRole::Shake},           {SDLK_ESCAPE, KeyRole::Back},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoleOf(map, c.key), c.role) << SDL_GetKeyName(c.key);
    // A key held with a modifier it has no binding for keeps its plain role: Shift does not stop a run.
    EXPECT_EQ(RoleOf(map, SDLK_UP, kModShift), KeyRole::PadUp);
    EXPECT_EQ(RoleOf(map, SDLK_SPACE), KeyRole::Skip);
    EXPECT_EQ(RoleOf(map, SDLK_q), KeyRole::Count);
    // No key has two roles.
    const std::vector<KeyBinding>& all = map.Bindings();
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].key == all[j].key && all[i].mods == all[j].mods) << KeyMap::KeyText(all[i]);
    // Every match control has a key, and the help names each with its keys.
    const std::string help = map.HelpText();
    for (int r = 0; r < kMatchControlCount; ++r)
        EXPECT_NE(help.find(KeyMap::RoleName(static_cast<KeyRole>(r))), std::string::npos) << r;
    EXPECT_NE(help.find("Up, W"), std::string::npos) << help;
}

TEST(KeyMap, TheBindingsFileChangesKeysAndNamesEachBadLineOnce) {
    KeyMap map;
    std::vector<std::string> problems;
    map.Apply("# my keys\n"
              "\n"
              "a Space\n"                // line 3: A moves from J to Space
              "sprint shift+j\n"         // line 4: a key with a modifier
              "  b   Left Shift  \r\n"   // line 5: a name with a space, padded
              "kick X\n"                 // line 6: no such action
              "b NoSuchKey\n"            // line 7: no such key
              "sprint Space\n"           // line 8: Space already bound on line 3
              "up\n",                    // line 9: no key
              &problems);
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_EQ(problems[0], "line 3: Space leaves skip for a") << "the key another action had is said first";
    const char* lines[] = {"line 6: ", "line 7: ", "line 8: ", "line 9: "};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(problems[i + 1].rfind(lines[i], 0), 0u) << problems[i + 1];
        EXPECT_NE(problems[i + 1].find("ignored"), std::string::npos) << problems[i + 1];
    }
    EXPECT_NE(problems[3].find("line 3"), std::string::npos) << problems[3];
    EXPECT_EQ(RoleOf(map, SDLK_SPACE), KeyRole::ButtonA);
    EXPECT_EQ(RoleOf(map, SDLK_j), KeyRole::Count) << "a named action loses its default keys";
    EXPECT_EQ(RoleOf(map, SDLK_j, kModShift), KeyRole::ButtonSprint);
    EXPECT_EQ(RoleOf(map, SDLK_l), KeyRole::Count);
    EXPECT_EQ(RoleOf(map, SDLK_LSHIFT), KeyRole::ButtonB);
    EXPECT_EQ(RoleOf(map, SDLK_k), KeyRole::Count);
    EXPECT_EQ(RoleOf(map, SDLK_UP), KeyRole::PadUp) << "the bad up line left up alone";

    // A key the file gives another action leaves its default one.
    KeyMap moved;
    problems.clear();
    moved.Apply("shake W\n", &problems);
    EXPECT_EQ(problems, std::vector<std::string>{"line 1: W leaves up for shake"});
    EXPECT_EQ(RoleOf(moved, SDLK_w), KeyRole::Shake);
    EXPECT_EQ(RoleOf(moved, SDLK_UP), KeyRole::PadUp);
    EXPECT_EQ(RoleOf(moved, SDLK_r), KeyRole::Count);
}

// Names from the file reach the terminal and the window printable and bounded: every byte outside
// printable ASCII as \xHH, at most 24 characters of a name; an action the file leaves with no key is
// said; a file of many bad lines prints five of them and a count of the rest.
TEST(KeyMap, ProblemsArePrintableBoundedAndSayAnActionLeftWithoutAKey) {
    const struct {
        std::string name, shown;
    } names[] = {
        {"Space", "Space"},
        {std::string("\x1b[2J\x07", 5), "\\x1B[2J\\x07"},
        {"caf\xc3\xa9", "caf\\xC3\\xA9"},
        {"say \"hi\" \\", "say \\\"hi\\\" \\\\"},
        {std::string(30, 'x'), std::string(24, 'x') + "..."},
        {std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& n : names)
        EXPECT_EQ(KeyMap::Printable(n.name), n.shown);

    KeyMap map;
    std::vector<std::string> problems;
    map.Apply("a \x1b[31mRED\n\xff\xfe J\nshake Up\nshake W\n", &problems);
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_EQ(problems[0].rfind("up has no key left", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1], "line 3: Up leaves up for shake");
    EXPECT_EQ(problems[2], "line 4: W leaves up for shake");
    EXPECT_EQ(problems[3], "line 1: unknown key \"\\x1B[31mRED\" for a (ignored)");
    EXPECT_EQ(problems[4].rfind("line 2: unknown action \"\\xFF\\xFE\"", 0), 0u) << problems[4];
    for (const std::string& p : problems)
        for (const char c : p)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << p;

    TempDir dir;
    {
        std::ofstream file(dir / "keys.txt");
        for (int i = 0; i < 12; ++i)
            file << "kick" << i << " X\n";
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(map.Load(dir / "keys.txt"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 6) << said;
    EXPECT_NE(said.find("7 more like these"), std::string::npos) << said;
    EXPECT_EQ(map.Problems().size(), 12u) << "all kept for the window";
}

// What matters is said first, whatever the file's order: an action left with no key, then the keys moved
// from another action, then the lines not understood; so the five lines on standard error (and the first
// screen's few) are never all bad lines while a pass key is gone. The help lists the action left
// without its keys, naming where they went, and the key moved to its new action.
TEST(KeyMap, AnActionLeftWithNoKeyAndAMovedKeyComeBeforeBadLinesAndTheHelpNamesThem) {
    TempDir dir;
    {
        std::ofstream file(dir / "keys.txt");
        for (int i = 0; i < 8; ++i)
            file << "kick" << i << " X\n";
        file << "sprint K\n"; // line 9: K leaves b, which has no other key
    }
    KeyMap map;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(map.Load(dir / "keys.txt"));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::vector<std::string>& problems = map.Problems();
    ASSERT_EQ(problems.size(), 10u);
    EXPECT_EQ(problems[0].rfind("b has no key left", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1], "line 9: K leaves b for sprint");
    for (size_t i = 2; i < problems.size(); ++i)
        EXPECT_EQ(problems[i].rfind("line " + std::to_string(i - 1) + ": unknown action", 0), 0u) << problems[i];
    const size_t cut = said.find("more like these");
    ASSERT_NE(cut, std::string::npos) << said;
    EXPECT_LT(said.find("b has no key left"), cut) << said;
    EXPECT_LT(said.find("K leaves b for sprint"), cut) << said;

    const std::string help = map.HelpText();
    auto line = [&help](const char* role) {
        const size_t at = help.find(std::string("  ") + role + " ");
        return at == std::string::npos ? std::string() : help.substr(at, help.find('\n', at) - at);
    };
    EXPECT_NE(line("b").find("(no key)"), std::string::npos) << help;
    EXPECT_NE(line("b").find("K went to sprint"), std::string::npos) << line("b");
    EXPECT_NE(line("sprint").find("K (from b)"), std::string::npos) << line("sprint");
    EXPECT_EQ(line("sprint").find("L"), std::string::npos) << "the action named loses its default key: " << line("sprint");
    // Without a bindings file nothing is said to have moved, and no action is without a key.
    const std::string plain = KeyMap().HelpText();
    EXPECT_EQ(plain.find("(from "), std::string::npos) << plain;
    EXPECT_EQ(plain.find("(no key)"), std::string::npos) << plain;
}

TEST(KeyMap, AFileThatCannotBeReadKeepsTheDefaults) {
    TempDir dir;
    KeyMap map;
    EXPECT_TRUE(map.Load(dir / "missing.txt"));
    EXPECT_TRUE(map.Load(""));
    EXPECT_FALSE(map.Load(dir.path().string())) << "a folder is no file";
    EXPECT_EQ(RoleOf(map, SDLK_j), KeyRole::ButtonA);
    { std::ofstream(dir / "keys.txt") << "a X\nnonsense\n"; }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(map.Load(dir / "keys.txt"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(RoleOf(map, SDLK_x), KeyRole::ButtonA);
    EXPECT_NE(said.find("keys.txt line 2: "), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
}

TEST(GamePads, TheStickGivesEightDirectionsOutsideItsDeadZone) {
    struct Case {
        int x, y;
        unsigned bits;
    } cases[] = {
        {0, 0, 0},
        {GamePads::kDeadZone - 1, 0, 0},
        {5000, 5000, 0},
        {GamePads::kDeadZone, 0, kControlRight},
        {-32768, 0, kControlLeft},
        {0, -32768, kControlUp},
        {0, 32767, kControlDown},
        {30000, 10000, kControlRight},                  // 18 degrees off the axis
        {30000, 14000, kControlRight | kControlDown},   // 25 degrees
        {23000, -23000, kControlRight | kControlUp},
        {-23000, 23000, kControlLeft | kControlDown},
        {-10000, -30000, kControlUp},
        {-14000, -30000, kControlUp | kControlLeft},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GamePads::StickDirections(c.x, c.y), c.bits) << c.x << "," << c.y;
}

TEST(DesktopInput, KeysHoldTheMatchControlsAndNoPressIsLost) {
    ControlsApp app;
    // The tilt moves on a fixed step a pass, whatever the machine's speed.
    EventHandler::instance().m_tiltStepMs = 28;
    // Frame 6: the window loses the keyboard while Left is held; the key's release never arrives.
    app.m_afterUpdate = [](int update) {
        if (update != 5)
            return;
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&lost);
    };
    ASSERT_TRUE(app.Run("1 keydown Up\n"
                        "2 keydown D\n"
                        "3 keyup Up\n"
                        "4 keyup D\n4 keydown J\n4 keyup J\n"  // a press let go within one pass
                        "5 keydown Left\n"
                        "7 keydown Escape\n7 keyup Escape\n"
                        "8 keydown Left Shift\n8 keydown K\n"  // B, whatever the modifier
                        "9 keyup Left Shift\n"
                        "10 keyup K\n"
                        "11 keydown F\n",                        // tilt left: no match control
                        12));
    const std::vector<unsigned> expected = {kControlUp, kControlUp | kControlRight, kControlRight, kControlA,
                                            kControlLeft, 0, 0, kControlB, kControlB, 0, 0, 0};
    EXPECT_EQ(app.m_controls, expected);
    EXPECT_EQ(app.m_backs[6], 1);
    ASSERT_EQ(app.m_tiltX.size(), 12u);
    EXPECT_NE(app.m_tiltX[11], app.m_tiltX[10]) << "the tilt key tilts";
}

TEST(DesktopInput, AGamepadHoldsTheControlsAndItsPullingOutPausesOnce) {
    ControlsApp app;
    // A gamepad's A is also a tap on the screen: it skips the walk-out.
    const unsigned kControlA = ::kControlA | kControlSkip;
    // Frame 1 plugs the script's pad in; the pump opens it as it arrives.
    ASSERT_TRUE(app.Run("2 axis leftx 30000\n"
                        "3 axis lefty -30000\n"
                        "4 axis leftx 0\n4 axis lefty 3000\n"
                        "5 pad a down\n"
                        "6 pad dpdown down\n"
                        "7 axis righttrigger 32767\n"
                        "8 pad start down\n"
                        "9 pad start up\n9 pad back down\n"
                        "10 pad unplug\n"    // A, down and the trigger held
                        "12 pad plug\n"
                        "14 pad b down\n",
                        15));
    const unsigned heldAtPull = kControlA | kControlDown | kControlASwipeAcross;
    const std::vector<unsigned> expected = {0,
                                            kControlRight,
                                            kControlRight | kControlUp,
                                            0,
                                            kControlA,
                                            kControlA | kControlDown,
                                            heldAtPull,
                                            heldAtPull,
                                            heldAtPull,
                                            0,
                                            0,
                                            0,
                                            0,
                                            kControlB,
                                            kControlB};
    EXPECT_EQ(app.m_controls, expected);
    EXPECT_EQ(app.m_pads[0], 1);
    EXPECT_EQ(app.m_pads[10], 0);
    EXPECT_EQ(app.m_pads[13], 1);
    int pauses = 0;
    for (int p : app.m_pauses)
        pauses += p;
    EXPECT_EQ(app.m_pauses[7], 1) << "start";
    EXPECT_EQ(app.m_pauses[9], 1) << "the pad in use pulled out";
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(app.m_backs[8], 1);
}

TEST(DesktopInput, TwoGamepadsBothPlayAndOnlyThePadInUsePausesWhenPulled) {
    ControlsApp app;
    const unsigned kControlA = ::kControlA | kControlSkip;
    SDL_Joystick* second = nullptr;
    app.m_afterUpdate = [&second](int update) {
        if (update == 2) {
            const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                        SDL_CONTROLLER_BUTTON_MAX, 0);
            ASSERT_GE(index, 0) << SDL_GetError();
            second = SDL_JoystickOpen(index);
            ASSERT_NE(second, nullptr);
        } else if (update == 4) {
            SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_B, 1);
        } else if (update == 6) {
            // The second pad, whose button the first pad's later press made no longer the pad in use,
            // is pulled out; then the first.
            const int id = SDL_JoystickInstanceID(second);
            SDL_JoystickClose(second);
            second = nullptr;
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                if (SDL_JoystickGetDeviceInstanceID(i) == id)
                    SDL_JoystickDetachVirtual(i);
        }
    };
    ASSERT_TRUE(app.Run("6 pad a down\n8 pad unplug\n", 9));
    // The test pulls the second pad out after update 6; the script pulls its own at frame 8.
    EXPECT_EQ(app.m_pads[3], 2);
    EXPECT_EQ(app.m_controls[4], kControlB);
    EXPECT_EQ(app.m_controls[5], kControlA | kControlB);
    EXPECT_EQ(app.m_controls[6], kControlA) << "the pulled pad's B is let go";
    EXPECT_EQ(app.m_controls[7], 0u);
    EXPECT_EQ(app.m_pauses[6], 0) << "the pulled pad was not in use";
    EXPECT_EQ(app.m_pauses[7], 1);
}
