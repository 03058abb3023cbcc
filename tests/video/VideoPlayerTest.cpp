// The intro-video player on a real (offscreen) display: frames shown at their times into the game's
// frame, skipping, stopping on exit, pausing with the window.
#include "VideoTestSupport.h"

#include "platform/Screen.h"
#include "platform/VideoPlayer.h"

#include <GLES/gl.h>

using namespace videotest;

namespace {

// Plays short clips through VideoPlayer on an offscreen display and checks what is shown, counted
// and logged. Each test gets its own Screen, set up before the body and destroyed after it,
// because FrameMiddle reads the picture back through GLES. A test starts a clip with play, moves
// it on by calling update, and passes touch, exit and window events straight to the player.
// framesShown and positionMs then tell how far playback came.
class VideoPlayerTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no player runs without a
    // display; TearDown is still called.
    void SetUp() override { ASSERT_TRUE(Screen::instance().init()); }
    void TearDown() override { Screen::instance().destroy(); }

    // The colour at the middle of the game's frame.
    static void FrameMiddle(unsigned char rgba[4]) { glReadPixels(512, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba); }

    TempDir m_dir;
};

// Calls update without sleeping, so the pace comes from the player alone. It must not be used on a
// paused player, which keeps reporting that it is playing and would hold the loop forever.
void PlayToEnd(VideoPlayer& player) {
    while (player.isPlaying())
        player.update();
}

} // namespace

TEST_F(VideoPlayerTest, ShowsEveryFrameAtItsTimeInTheGameFrame) {
    MakeClip(m_dir / "blue.mov", PlainClip(6, 0, 0, 200));
    VideoPlayer player(false);
    ASSERT_TRUE(player.play(m_dir / "blue.mov"));
    EXPECT_TRUE(player.isPlaying());
    PlayToEnd(player);
    EXPECT_EQ(player.framesShown(), 6);
    // Not faster than the clip: the last frame is due at 5/30 s.
    EXPECT_GE(player.positionMs(), 5 * 1000 / 30);
    unsigned char rgba[4];
    // Read after playback has ended, so the last picture must still be in the frame.
    FrameMiddle(rgba);
    EXPECT_NEAR(rgba[0], 0, 2);
    EXPECT_NEAR(rgba[1], 0, 2);
    EXPECT_NEAR(rgba[2], 200, 2);
}

TEST_F(VideoPlayerTest, OnlyASkippableVideoEndsOnATouchRelease) {
    MakeClip(m_dir / "long.mov", PlainClip(60, 10, 10, 10));
    VideoPlayer skippable(true);
    // Sixty frames at 30 per second last two seconds, so the clip should not run out by itself
    // during the few calls that follow.
    ASSERT_TRUE(skippable.play(m_dir / "long.mov"));
    skippable.update();
    skippable.onTouchPress(0, 10, 10);
    skippable.onTouchMove(0, 20, 10);
    EXPECT_TRUE(skippable.isPlaying()); // press and move do nothing
    skippable.onTouchRelease(0, 20, 10);
    EXPECT_FALSE(skippable.isPlaying());
    // A skip and an exit both stop the video; only exitRequested tells them apart.
    EXPECT_FALSE(skippable.exitRequested());

    VideoPlayer first(false);
    ASSERT_TRUE(first.play(m_dir / "long.mov"));
    first.update();
    first.onTouchRelease(0, 20, 10);
    EXPECT_TRUE(first.isPlaying());
    first.onExit();
    EXPECT_FALSE(first.isPlaying());
    EXPECT_TRUE(first.exitRequested());
    // Fewer than 60 frames shows that onExit cut the clip short.
    EXPECT_LT(first.framesShown(), 60);
}

TEST_F(VideoPlayerTest, WindowAwayHoldsThePictureAndTheClock) {
    MakeClip(m_dir / "grey.mov", PlainClip(9, 90, 90, 90));
    VideoPlayer player(false);
    ASSERT_TRUE(player.play(m_dir / "grey.mov"));
    // Waiting for the third of nine frames puts the pause in the middle of the clip, with frames
    // left to show after it.
    while (player.framesShown() < 3)
        player.update();

    player.onMinimizedOrInvisible();
    // Position and count are taken after the pause begins, so they must match exactly after the
    // two updates.
    const int position = player.positionMs();
    const int shown = player.framesShown();
    player.update(); // waits while paused
    player.update();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.positionMs(), position);
    EXPECT_EQ(player.framesShown(), shown);

    player.onFullScreen();
    PlayToEnd(player);
    // All nine frames are shown, so the pause drops none, and the last is not due before 8 * 1000
    // / 30 = 266 ms.
    EXPECT_EQ(player.framesShown(), 9);
    EXPECT_GE(player.positionMs(), 8 * 1000 / 30);
}

TEST_F(VideoPlayerTest, AFileThatCannotPlayIsSkippedWithALogLine) {
    WriteText(m_dir / "fake.mov", "not a movie at all");
    for (const std::string& path : {m_dir / "missing.mov", m_dir / "fake.mov"}) {
        VideoPlayer player(true);
        // Capturing starts before play because the "skipped" line is written during that call.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(player.play(path)) << path;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("video " + path + " skipped"), std::string::npos);
        EXPECT_FALSE(player.isPlaying());
        // An update after a refused play must be harmless and show nothing.
        player.update();
        EXPECT_EQ(player.framesShown(), 0);
    }

    // A movie whose pictures cannot be decoded: it opens, then ends at its first update.
    MakeClip(m_dir / "blank.mov", PlainClip(3, 1, 2, 3));
    std::vector<unsigned char> bytes = ReadBytes(m_dir / "blank.mov");
    // The fill below starts at byte 40, so the end has to lie beyond it. The check also catches
    // the 0 that MovieDataEnd returns when it finds no "moov" tag.
    ASSERT_GT(MovieDataEnd(bytes), 40u);
    std::fill(bytes.begin() + 40, bytes.begin() + static_cast<ptrdiff_t>(MovieDataEnd(bytes)), 0xFF);
    WriteBytes(m_dir / "blank.mov", bytes);
    VideoPlayer player(false);
    ASSERT_TRUE(player.play(m_dir / "blank.mov"));
    // Here play succeeds and the message comes from the updates, so capturing starts only now.
    testing::internal::CaptureStderr();
    PlayToEnd(player);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no frame could be decoded"), std::string::npos);
    EXPECT_EQ(player.framesShown(), 0);
}
