// The main loop: events, update and draw while active, present, then sleep out the frame budget.
// After the exit event the game is torn down and start() returns, ending the process cleanly.
#include "platform/GLGame.h"

#include "core/DebugLogFile.h"
#include "core/Folders.h"
#include "core/PlatformServices.h"
#include "platform/EventHandler.h"
#include "platform/FramePacing.h"
#include "platform/IApplication.h"
#include "platform/Screen.h"
#include "platform/VideoPlayer.h"

#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {
// The shell brings up the screen, the event pump and the application in that order, plays the
// intro videos, then loops over script input, events, update, present and sleep. The event pump
// has one listener at a time: the video player during a video, the shell during the main loop. An
// exit runs destroy from inside event handling, so start tests m_destroyed after each stage that
// handles events.
IApplication* s_app = nullptr;
// The sink is a plain function pointer and carries no object, so the application is reached
// through s_app.
void ForwardAccelerometer(double x, double y, double z) {
    if (s_app)
        s_app->onAccelerometer(x, y, z);
}
} // namespace

long long LoopTimeMs() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<long long>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

GLGame& GLGame::instance() {
    static GLGame s_game;
    return s_game;
}

bool GLGame::init(IApplication* app) {
    m_app = app;
    s_app = app;
    m_active = true;
    m_quitgame = false;
    m_destroyed = false;
    m_status = 0;
    // Without a screen neither the event pump nor the application is started.
    if (!Screen::instance().init())
        return false;
    EventHandler::instance().init();
    EventHandler::instance().m_accelerometerSink = ForwardAccelerometer;
    m_app->onAppInit(1024, 600);
    return true;
}

int GLGame::start() {
    // The intro videos live in the assets folder, where "/app/native/Data/" names map.
    if (!m_skipIntro) {
        playIntroVideo((std::filesystem::path(Folders::Assets()) / "logo.mov").string(), false);
        if (!m_destroyed)
            playIntroVideo((std::filesystem::path(Folders::Assets()) / "DO2011.mov").string(), true);
    }
    if (m_destroyed)
        return m_status;
    // Back presses made while a video played were meant for the video, not for the game.
    EventHandler::instance().m_backPresses = 0;
    // playIntroVideo leaves the listener null, and events are dropped until this is set.
    EventHandler::instance().m_listener = this;

    int passes = 0;
    while (!m_destroyed) {
        long long t0 = LoopTimeMs();
        // The script gets the number of the pass about to run, counted from 1. Only active passes
        // are counted, so a minimised window holds up both the script and the frame limit.
        if (m_active)
            m_inputScript.feed(passes + 1);
        EventHandler::instance().handleEvents();
        if (m_destroyed)
            break;
        if (m_active) {
            m_app->onAppUpdate();
            ++passes;
            // The frame is saved before it is presented, and a failed save turns the process
            // status to 1.
            if (m_frameLimit > 0 && passes >= m_frameLimit) {
                if (!m_screenshotPath.empty() && !Screen::instance().saveFrame(m_screenshotPath))
                    m_status = 1;
                Screen::instance().present();
                onExit();
                break;
            }
            Screen::instance().present();
        } else {
            // While inactive the loop still looks for events about ten times a second, so that a
            // restored window can wake it.
            usleep(100000);
        }
        DebugLogFile::Flush();
        if (m_quitgame)
            continue;
        long long t1 = LoopTimeMs();
        // A pass of 5 ms against the menu budget of 16.67 ms sleeps 11 ms.
        int sleep = FramePacing::SleepMs(m_app->GetFrameBudgetMs(), static_cast<int>(t1 - t0));
        if (sleep > 0)
            usleep(static_cast<useconds_t>(sleep) * 1000);
    }
    return m_status;
}

int GLGame::playIntroVideo(const std::string& path, bool skippable) {
    Screen::instance().cleanScreenForVideo();
    VideoPlayer player(skippable);
    m_videoPlayer = &player;
    EventHandler::instance().m_listener = &player;
    int shown = -1;
    if (player.play(path)) {
        while (player.isPlaying()) {
            EventHandler::instance().handleEvents();
            player.update();
            DebugLogFile::Flush();
        }
        shown = player.framesShown();
    }
    player.stop();
    // The player lives on this function's stack, so both pointers to it must be cleared before it
    // returns.
    EventHandler::instance().m_listener = nullptr;
    m_videoPlayer = nullptr;
    // The exit waits until the player is stopped and unhooked, because onExit takes the screen
    // down.
    if (player.exitRequested())
        onExit();
    return shown;
}

void GLGame::destroy() {
    if (m_destroyed)
        return;
    EventHandler::instance().m_listener = nullptr;
    m_inputScript.release();
    EventHandler::instance().destroy();
    // The application is torn down while the screen still exists.
    m_app->onAppDestroy();
    Screen::instance().destroy();
    m_destroyed = true;
}

void GLGame::onFullScreen() {
    m_active = true;
    m_app->onAppResume();
}

void GLGame::onMinimizedOrInvisible() {
    m_active = false;
    m_app->onAppPause();
}

void GLGame::onContextLost() {
    if (m_app)
        m_app->onContextLost();
}

void GLGame::onScreenRotationChanged(int) {
    // A desktop window does not rotate.
}

void GLGame::onExit() {
    m_active = false;
    m_quitgame = true;
    destroy();
}

void GLGame::onTouchPress(int id, int x, int y) { m_app->onTouchPress(id, x, y); }
void GLGame::onTouchRelease(int id, int x, int y) { m_app->onTouchRelease(id, x, y); }
void GLGame::onTouchMove(int id, int x, int y) { m_app->onTouchMove(id, x, y); }
