// The shell: start-up order, the paced main loop, window-state callbacks and shut-down.
// main() creates it; it drives the game through IApplication.
#pragma once

#include "platform/IEventsListener.h"
#include "platform/InputScript.h"

#include <string>

class IApplication;
class VideoPlayer;

class GLGame : public IEventsListener {
public:
    static GLGame& instance();

    // Options from the command line: stop after this many loop passes (0: never), and
    // where to save the last drawn frame before the display goes.
    int m_frameLimit = 0;
    std::string m_screenshotPath;
    // Start straight with the main loop, without the two intro videos.
    bool m_skipIntro = false;
    // Touches fed in as touch 0 at chosen main-loop frames.
    InputScript m_inputScript;

    // Opens the display and runs the application's initialisation. False when no display.
    // A shell that has been destroyed may be initialised and started again.
    bool init(IApplication* app);
    // Runs the main loop until the exit event has been handled; returns the process status.
    int start();
    void destroy();
    // Plays one intro video in an event loop of its own. The player is the listener throughout, so
    // the window's close button ends the process even during the first video; only a skippable
    // video ends on a touch release. Returns the frames shown, or -1 when the video could not be
    // played (it is skipped with a log line).
    int playIntroVideo(const std::string& path, bool skippable);

    void onFullScreen() override;
    void onMinimizedOrInvisible() override;
    void onContextLost() override;
    void onScreenRotationChanged(int angle) override;
    void onExit() override;
    void onTouchPress(int id, int x, int y) override;
    void onTouchRelease(int id, int x, int y) override;
    void onTouchMove(int id, int x, int y) override;

    bool m_active = true;
    bool m_quitgame = false;
    // Set only while an intro video plays.
    VideoPlayer* m_videoPlayer = nullptr;

private:
    GLGame() = default;
    IApplication* m_app = nullptr;
    bool m_destroyed = false;
    int m_status = 0;
};

// Milliseconds of the wall clock, as the loop's pacing measures them.
long long LoopTimeMs();
