// The shell's start with a recording application: the intro videos before the loop, in their own
// event loops, and scripted touches arriving at their main-loop frames.
#include "VideoTestSupport.h"

#include "core/Folders.h"
#include "platform/GLGame.h"
#include "platform/IApplication.h"

#include <SDL2/SDL.h>

using namespace videotest;

namespace {

// Runs the shell against an application that only records what reaches it, so the tests can
// compare touches, update counts and shutdown with what a script or a video should cause. The
// shell is a single shared instance, so each test that runs it resets it first, then calls init()
// and after that start() or playIntroVideo(). Scripted touches and the close request both arrive
// through the event queue, which the video loops read as well as the main loop. A touch is stored
// with the number of the update it precedes, and whole lists are compared at once.
struct Touch {
    int frame; // the update the touch came before, counted from 1
    ScriptedTouch::Kind kind;
    int x, y;
    bool operator==(const Touch&) const = default;
};

class RecordingApp : public IApplication {
public:
    void onAppInit(int, int) override {}
    void onAppUpdate() override { ++m_updates; }
    void onAppPause() override {}
    void onAppResume() override {}
    void onAppDestroy() override { m_destroyed = true; }
    void onTouchPress(int id, int x, int y) override { record(id, ScriptedTouch::Press, x, y); }
    void onTouchRelease(int id, int x, int y) override { record(id, ScriptedTouch::Release, x, y); }
    void onTouchMove(int id, int x, int y) override { record(id, ScriptedTouch::Move, x, y); }
    void onAccelerometer(double, double, double) override {}
    float GetFrameBudgetMs() override { return 0.0f; }

    int m_updates = 0;
    bool m_destroyed = false;
    std::vector<Touch> m_touches;

private:
    // A touch arrives before its frame's update is counted, hence the + 1: after one finished
    // update, the next touch belongs to frame 2.
    void record(int id, ScriptedTouch::Kind kind, int x, int y) {
        EXPECT_EQ(id, 0);
        m_touches.push_back(Touch{m_updates + 1, kind, x, y});
    }
};

// The shell set up for one run: no intro, no script, no limit.
GLGame& FreshShell() {
    // Settings left by an earlier test would still be in the shared instance, so each one is put
    // back here. Parsing an empty script removes the earlier touches.
    GLGame& game = GLGame::instance();
    game.m_frameLimit = 0;
    game.m_skipIntro = true;
    game.m_screenshotPath.clear();
    std::string error;
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function must return
    // the shell.
    EXPECT_TRUE(game.m_inputScript.parse("", &error));
    return game;
}

// Leaves a release waiting in the event queue for the next loop that polls it. It uses a script of
// its own, so the shell's script stays empty.
void QueueRelease() {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("1 release 100 100\n", &error));
    script.feed(1);
}

} // namespace

TEST(InputScript, ReadsTouchesAndRefusesAnythingElse) {
    InputScript script;
    std::string error;
    // The lines are out of frame order on purpose, with a comment, a blank line and a Windows line
    // ending among them. Sorting by frame must keep the written order within a frame, giving press
    // and move for frame 1, then release and move for frame 3.
    ASSERT_TRUE(script.parse("# start\n\n3 release 5 6\n1 press 0 0\r\n3 move 1023 599\n1 move 7 8\n", &error))
        << error;
    const std::vector<ScriptedTouch>& t = script.touches();
    ASSERT_EQ(t.size(), 4u);
    // In frame order; a frame's touches in the order written.
    EXPECT_EQ(t[0].frame, 1);
    EXPECT_EQ(t[0].kind, ScriptedTouch::Press);
    EXPECT_EQ(t[1].kind, ScriptedTouch::Move);
    EXPECT_EQ(t[1].x, 7);
    EXPECT_EQ(t[2].kind, ScriptedTouch::Release);
    EXPECT_EQ(t[3].kind, ScriptedTouch::Move);
    EXPECT_EQ(t[3].x, 1023);
    EXPECT_EQ(t[3].y, 599);

    // Coordinates run from 0 to 1023 and 0 to 599, so 1024 and 600 are the first values refused.
    // The others break the frame number, the action, the number of fields or the integer format.
    const char* bad[] = {"0 press 1 1", "1 tap 1 1",     "1 press 1024 0", "1 press 0 600", "1 press -1 0",
                         "1 press 1",   "1 press 1 1 1", "x press 1 1",    "1 press 1.5 1", "99999999999 press 1 1"};
    for (const char* line : bad) {
        InputScript other;
        // A valid line comes first, so the error has to count lines and name the second one.
        EXPECT_FALSE(other.parse(std::string("1 press 1 1\n") + line + "\n", &error)) << line;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << line << " -> " << error;
    }
    TempDir dir;
    EXPECT_FALSE(script.load(dir / "missing.txt", &error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos);
    // One byte over the limit. The text would otherwise be a single comment line, so its size is
    // the only reason to refuse it.
    WriteText(dir / "huge.txt", std::string(InputScript::kMaxBytes + 1, '#'));
    EXPECT_FALSE(script.load(dir / "huge.txt", &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    WriteText(dir / "bad.txt", "1 press 1 1\n1 press\n");
    EXPECT_FALSE(script.load(dir / "bad.txt", &error));
    // An error from load() names the file as well as the line.
    EXPECT_NE(error.find("bad.txt: line 2"), std::string::npos) << error;
}

TEST(IntroStart, ScriptedTouchesArriveAsTouchZeroAtTheirFrames) {
    RecordingApp app;
    GLGame& game = FreshShell();
    // Six updates take in every touch up to frame 5 and end the run before frame 9, so the last
    // scripted press must not arrive.
    game.m_frameLimit = 6;
    std::string error;
    ASSERT_TRUE(game.m_inputScript.parse("2 press 100 200\n3 move 110 210\n3 move 120 220\n5 release 1023 599\n"
                                         "9 press 1 1\n",
                                         &error));
    ASSERT_TRUE(game.init(&app));
    EXPECT_EQ(game.start(), 0);
    EXPECT_EQ(app.m_updates, 6);
    EXPECT_TRUE(app.m_destroyed);
    const std::vector<Touch> expected = {{2, ScriptedTouch::Press, 100, 200},
                                         {3, ScriptedTouch::Move, 110, 210},
                                         {3, ScriptedTouch::Move, 120, 220},
                                         {5, ScriptedTouch::Release, 1023, 599}};
    EXPECT_EQ(app.m_touches, expected);
}

TEST(IntroStart, EachVideoRunsItsOwnLoopAndOnlyTheSecondIsSkippable) {
    TempDir dir;
    MakeClip(dir / "short.mov", PlainClip(4, 0, 80, 0));
    // Long enough that a return after at most one frame can only mean the video was cut short.
    MakeClip(dir / "long.mov", PlainClip(90, 0, 0, 80));
    RecordingApp app;
    GLGame& game = FreshShell();
    ASSERT_TRUE(game.init(&app));

    // A video that cannot be opened gives -1, which differs from any count of frames shown.
    EXPECT_EQ(game.playIntroVideo(dir / "missing.mov", false), -1);
    QueueRelease();
    // All four frames play despite the release. The video's loop also takes the release off the
    // queue, so it cannot skip the next video or reach the game.
    EXPECT_EQ(game.playIntroVideo(dir / "short.mov", false), 4); // the release is dropped
    QueueRelease();
    EXPECT_LE(game.playIntroVideo(dir / "long.mov", true), 1); // ended by the first poll
    EXPECT_EQ(game.m_videoPlayer, nullptr);
    EXPECT_TRUE(app.m_touches.empty()); // nothing reached the game

    // The close button ends the process even during the first video.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // How many frames appear before the close request is read is left open; the check only rules
    // out the -1 of a failed start.
    EXPECT_GE(game.playIntroVideo(dir / "long.mov", false), 0);
    EXPECT_TRUE(app.m_destroyed);
    // The request outlasts the video: start() returns normally without running a single update.
    EXPECT_EQ(game.start(), 0);
    EXPECT_EQ(app.m_updates, 0);
}

TEST(IntroStart, BothVideosComeFromTheAssetsFolderBeforeTheLoop) {
    TempDir dir;
    MakeClip(dir / "logo.mov", PlainClip(3, 0, 80, 0));
    MakeClip(dir / "DO2011.mov", PlainClip(3, 80, 0, 0));
    Folders::SetAssets(dir.path());
    RecordingApp app;
    GLGame& game = FreshShell();
    // FreshShell() turns the intro off, so it has to be turned on again before start().
    game.m_skipIntro = false;
    game.m_frameLimit = 2;
    ASSERT_TRUE(game.init(&app));
    // The trace on standard output is the only sign here of which files played and in what order,
    // so it is captured around start() alone.
    testing::internal::CaptureStdout();
    EXPECT_EQ(game.start(), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(app.m_updates, 2);
    const size_t logo = log.find("Video: playing " + (dir / "logo.mov"));
    const size_t title = log.find("Video: playing " + (dir / "DO2011.mov"));
    // Both must be found before they are compared: npos is the largest size_t, so a missing title
    // would still pass as coming after the logo.
    ASSERT_NE(logo, std::string::npos) << log;
    ASSERT_NE(title, std::string::npos) << log;
    EXPECT_LT(logo, title);
}
