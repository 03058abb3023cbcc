// The intro-video player: a clock that stops while paused, one decoded frame held until its time.
#include "platform/VideoPlayer.h"

#include "core/PlatformServices.h"
#include "platform/Screen.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {
// Plays a movie by holding one decoded picture until the clock reaches its time. play opens the
// decoder and starts the clock; each update decodes a picture if none is pending, then either
// sleeps briefly or shows it. The clock is a saved position plus the time since the last resume,
// so pausing needs no correction of frame times. A skip makes isPlaying false, while stop also
// closes the decoder.
constexpr int kFrameBytes = VideoDecoder::kWidth * VideoDecoder::kHeight * 4;
constexpr int kRowBytes = VideoDecoder::kWidth * 4;
// The longest wait inside one update, so events are polled at least this often.
constexpr int kMaxWaitMs = 5;
constexpr int kPausedWaitMs = 100;
} // namespace

VideoPlayer::VideoPlayer(bool skippable) : m_skippable(skippable) {}

VideoPlayer::~VideoPlayer() { stop(); }

bool VideoPlayer::play(const std::string& path) {
    std::string error;
    if (!m_decoder.open(path, &error)) {
        fprintf(stderr, "eleven: video %s skipped: %s\n", path.c_str(), error.c_str());
        return false;
    }
    appDebugPrintf("Video: playing %s (%dx%d)\n", path.c_str(), m_decoder.sourceWidth(), m_decoder.sourceHeight());
    m_path = path;
    m_picture.assign(kFrameBytes, 0);
    m_playing = true;
    m_paused = false;
    m_havePending = false;
    m_framesShown = 0;
    m_positionAtResumeMs = 0;
    m_resumedAt = Clock::now();
    return true;
}

bool VideoPlayer::isPlaying() const { return m_playing && !m_skip; }

int VideoPlayer::positionMs() const {
    if (m_paused || !m_playing)
        return m_positionAtResumeMs;
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_resumedAt).count();
    return m_positionAtResumeMs + static_cast<int>(elapsed);
}

void VideoPlayer::update() {
    if (!isPlaying())
        return;
    if (m_paused) {
        usleep(kPausedWaitMs * 1000);
        return;
    }
    if (!m_havePending) {
        // The last row in memory is the picture's top: offset 599 * 4096, with a negative stride
        // walking back to the start.
        unsigned char* top = m_picture.data() + static_cast<ptrdiff_t>(VideoDecoder::kHeight - 1) * kRowBytes;
        if (!m_decoder.nextFrame(top, -kRowBytes, &m_pendingMs)) {
            if (m_framesShown == 0)
                fprintf(stderr, "eleven: video %s skipped: no frame could be decoded\n", m_path.c_str());
            stop();
            return;
        }
        m_havePending = true;
    }
    // A late picture gives a wait of zero or less and is shown at once; no frames are dropped to
    // catch up.
    int wait = m_pendingMs - positionMs();
    if (wait > 0) {
        usleep(static_cast<useconds_t>(std::min(wait, kMaxWaitMs)) * 1000);
        return;
    }
    Screen::instance().putFrame(m_picture.data());
    Screen::instance().present();
    m_havePending = false;
    ++m_framesShown;
}

void VideoPlayer::stop() {
    // Read before m_playing is cleared, since positionMs stops counting once it is false.
    if (m_playing)
        m_positionAtResumeMs = positionMs();
    m_playing = false;
    m_havePending = false;
    m_decoder.close();
}

void VideoPlayer::pause() {
    if (!m_playing || m_paused)
        return;
    // Must come before m_paused is set, or positionMs would return the old saved value.
    m_positionAtResumeMs = positionMs();
    m_paused = true;
}

void VideoPlayer::resume() {
    if (!m_paused)
        return;
    m_paused = false;
    m_resumedAt = Clock::now();
}

void VideoPlayer::onExit() {
    m_exit = true;
    stop();
}

void VideoPlayer::onTouchRelease(int, int, int) {
    if (m_skippable)
        m_skip = true;
}
