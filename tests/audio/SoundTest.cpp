// The cue wrapper over a recording engine: loading once, the play calls in order, crowd tails,
// stops by group and the cues that never load.
#include "SoundFakes.h"

#include "audio/Sound.h"
#include "audio/SoundCues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string SfxFile(int id) { return std::string(kcSFXFiles[id]) + ".ogg"; }

class SoundTest : public ::testing::Test {
protected:
    SoundTest() : m_sound(&m_engine) { m_sound.SndInit(); }
    CRecordingEngine m_engine;
    CSound m_sound;
};

TEST_F(SoundTest, CueLoadsOnceAtFirstPlayWithTheCallsInOrder) {
    EXPECT_TRUE(m_engine.m_loads.empty());
    m_engine.m_calls.clear();
    m_sound.SndPlay(49, 2, 0, 90);
    m_sound.SndPlay(49, 2, 1, 0);
    ASSERT_EQ(m_engine.m_loads, std::vector<std::string>{"sfx_crowd_busy_loop.ogg"});
    const std::vector<std::string> once = {"CreateEmitter", "AutoKill on", "Param 2 1000000", "SetGroup 2",
                                           "Play once", "Release"};
    ASSERT_EQ(m_engine.m_calls.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(m_engine.m_calls.begin(), m_engine.m_calls.begin() + 6), once);
    EXPECT_EQ(m_engine.m_calls[10], "Play loop");
    EXPECT_EQ(m_engine.Playing("sfx_crowd_busy_loop.ogg"), 2) << "two overlapping emitters";
    EXPECT_TRUE(m_sound.IsPlaying(49));
    m_engine.m_emitters[100].playing = false;
    EXPECT_TRUE(m_sound.IsPlaying(49));
    m_engine.Finish("sfx_crowd_busy_loop.ogg");
    EXPECT_FALSE(m_sound.IsPlaying(49));
}

TEST_F(SoundTest, CuesThatNeverPlay) {
    m_sound.SndPlay(-1, 2, 0, 0);
    m_sound.SndPlay(5049, 2, 0, 0);
    m_sound.SetDecoderType(20, 1);
    m_sound.SndPlay(20, 2, 0, 0);
    EXPECT_TRUE(m_engine.m_loads.empty()) << "out of range or another decoder type: never loaded";
    m_engine.m_notReady[SfxFile(21)] = 1;
    m_sound.SndPlay(21, 2, 0, 0);
    m_sound.SndPlay(21, 2, 0, 0);
    EXPECT_EQ(m_engine.m_loads.size(), 1u) << "a cue that is not ready is loaded once";
    EXPECT_EQ(m_engine.Started(SfxFile(21)), 0);
    EXPECT_FALSE(m_sound.IsPlaying(5049));
    EXPECT_FALSE(m_sound.IsChangeCrowd(-2));
}

// The crowd loop is replaced within half a second of its end, and the old one fades out over what is
// left of it and half a second more (it plays on into its next pass): stopped at once or at the end of
// its pass, it left the crowd silent until the new loop's first block was mixed.
TEST_F(SoundTest, CrowdLoopIsReplacedWithinHalfASecondOfItsEndAndFadesOut) {
    m_engine.m_duration = 6.0f;
    EXPECT_FALSE(m_sound.IsChangeCrowd(49)) << "not loaded";
    m_sound.SndPlay(49, 2, 0, 0);
    m_engine.SetCursor(SfxFile(49), 5.4f);
    EXPECT_FALSE(m_sound.IsChangeCrowd(49));
    EXPECT_TRUE(m_sound.IsPlaying(49));
    EXPECT_TRUE(m_engine.m_fades.empty());
    m_engine.SetCursor(SfxFile(49), 5.6f);
    EXPECT_TRUE(m_sound.IsChangeCrowd(49));
    ASSERT_EQ(m_engine.m_fades.size(), 1u);
    EXPECT_NEAR(m_engine.m_fades[0], 0.9f, 1e-4) << "faded over the rest of its pass and half a second";
    m_sound.SndPlay(49, 2, 0, 0);
    EXPECT_FALSE(m_sound.IsChangeCrowd(49)) << "the new loop has its whole length to go";
    m_sound.SndStopEffect(49, false);
    EXPECT_TRUE(m_sound.IsChangeCrowd(49)) << "nothing playing";
}

TEST_F(SoundTest, StopsByGroupAndExcept) {
    m_sound.SndPlay(2, 1, 0, 0);
    m_sound.SndPlay(20, 2, 0, 0);
    m_sound.SndPlay(4878, 3, 0, 0);
    m_sound.SndStop(40);
    EXPECT_TRUE(m_sound.IsPlaying(2));
    m_sound.SndStop(1);
    EXPECT_FALSE(m_sound.IsPlaying(2));
    EXPECT_TRUE(m_sound.IsPlaying(20));
    m_sound.SndStopExcept(20);
    EXPECT_TRUE(m_sound.IsPlaying(20));
    EXPECT_FALSE(m_sound.IsPlaying(4878));
    m_sound.SndStopExcept(5049);
    EXPECT_FALSE(m_sound.IsPlaying(20));
}

TEST_F(SoundTest, PauseAndResume) {
    m_sound.SndPlay(20, 2, 0, 0);
    m_sound.Pause();
    EXPECT_FALSE(m_sound.IsPlaying(20));
    m_sound.Resume();
    EXPECT_TRUE(m_sound.IsPlaying(20));
}

} // namespace
