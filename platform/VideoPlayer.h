// Plays one intro video full screen through the game's frame: frames are decoded at their own times,
// put into the frame and presented. Silent. While it plays it is the event pump's listener: the window
// going away pauses it, the exit event stops it, and a touch release skips it when it is skippable.
// GLGame::playIntroVideo drives it.
#pragma once

#include "platform/IEventsListener.h"
#include "platform/VideoDecoder.h"

#include <chrono>
#include <string>
#include <vector>

class VideoPlayer : public IEventsListener {
public:
    explicit VideoPlayer(bool skippable);
    ~VideoPlayer() override;

    // Opens path and starts the clock. False, with one log line naming the file, when it cannot be
    // played (missing, not a movie, no decodable video).
    bool play(const std::string& path);
    // True while frames remain or while paused; false once it has ended, been stopped or skipped.
    bool isPlaying() const;
    // Shows the frame that is due, if any; otherwise waits a few milliseconds for it (100 while
    // paused), so that the caller's loop still polls events often without spinning.
    void update();
    // Ends playing; the video cannot be resumed afterwards.
    void stop();
    // Holds the picture and the clock until resume().
    void pause();
    void resume();

    void onFullScreen() override { resume(); }
    void onMinimizedOrInvisible() override { pause(); }
    void onScreenRotationChanged(int) override {}
    void onExit() override;
    void onTouchRelease(int id, int x, int y) override;

    // The exit event arrived while the video played.
    bool exitRequested() const { return m_exit; }
    int framesShown() const { return m_framesShown; }
    // Milliseconds of the video played so far; it does not advance while paused.
    int positionMs() const;

private:
    using Clock = std::chrono::steady_clock;

    VideoDecoder m_decoder;
    std::string m_path;
    std::vector<unsigned char> m_picture; // 1024x600 RGBA, bottom-up
    bool m_skippable;
    bool m_playing = false;
    bool m_paused = false;
    bool m_skip = false;
    bool m_exit = false;
    bool m_havePending = false; // m_picture holds a decoded frame not shown yet
    int m_pendingMs = 0;
    int m_framesShown = 0;
    int m_positionAtResumeMs = 0;
    Clock::time_point m_resumedAt;
};
