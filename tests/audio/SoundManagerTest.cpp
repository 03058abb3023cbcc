// The sound manager over a recording engine and a scripted game: filters, music, streams and
// sequences, the crowd and chants, pause nesting, the relay and restarts of the engine.
#include "tests/support/BuildPaths.h"
#include "SoundFakes.h"

#include "audio/Sound.h"
#include "audio/SoundCues.h"
#include "audio/QelSoundEngine.h"
#include "audio/SoundManager.h"
#include "audio/qel/Engine.h"
#include "core/Folders.h"
#include "tests/qel/CaptureDevice.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <string>
#include <thread>

namespace {

// Gives the name under which the recording engine files a cue, for comparison with its counts. It
// indexes kcSFXFiles without a range check, so the caller must keep the id inside the table.
std::string File(int id) { return std::string(kcSFXFiles[id]) + ".ogg"; }

// Each test gets a manager wired to a recording engine and a scripted host. Tests that run through
// a table of cases call SetUp() again by hand, so every case starts with a new manager, a new
// engine and zeroed counts.
class SoundManagerTest : public ::testing::Test {
protected:
    // Wires engine, host and volume before Initialize, because the volumes stored by then are the
    // ones applied to the engine at start. On a repeated call the assignment to m_owner destroys
    // the manager of the previous case, and m_sound and m_engine are pointed at the new objects.
    void SetUp() override {
        m_host = CScriptedHost();
        m_owner = std::make_unique<CSoundManager>();
        m_sound = m_owner.get();
        auto engine = std::make_unique<CRecordingEngine>();
        // The raw pointer has to be taken before the move empties the unique_ptr. It stays usable
        // as long as the manager keeps this engine.
        m_engine = engine.get();
        m_sound->SetEngine(std::move(engine));
        m_sound->SetHost(&m_host);
        m_sound->SetVolume(66);
        m_sound->Initialize(true);
    }
    // Counts the voices of the cue that sound now, while Started counts every start so far. A cue
    // that was stopped and started again shows one in the first and two in the second.
    int Playing(int id) { return m_engine->Playing(File(id)); }
    int Started(int id) { return m_engine->Started(File(id)); }

    // Declared before m_owner, so it is destroyed after the manager that was given its address.
    CScriptedHost m_host;
    std::unique_ptr<CSoundManager> m_owner;
    CSoundManager* m_sound = nullptr;
    CRecordingEngine* m_engine = nullptr;
};

TEST_F(SoundManagerTest, PlaySfxFiltersByIdTrainingAndEffectsVolume) {
    // When running is false the match is not run and trainingState is not passed to the host. The
    // last case uses this: the commentary that training 5 drops in a running match plays when the
    // match is not running.
    struct SCase {
        const char* what;
        int id, training, trainingState, sfxVolume;
        bool running, plays;
    };
    const SCase cases[] = {
        {"id above the table", 5049, 0, 0, 66, false, false},
        {"negative id", -1, 0, 0, 66, false, false},
        {"ordinary effect", 49, 0, 0, 66, false, true},
        {"menu browse at effects volume 0", 373, 0, 0, 0, false, false},
        {"menu resume at effects volume 0", 375, 0, 0, 0, false, false},
        {"level-up at effects volume 0", 376, 0, 0, 0, false, true},
        {"training: commentary dropped", 4878, 5, 0, 66, true, false},
        {"training: ball effect plays", 8, 5, 0, 66, true, true},
        {"training: menu effect plays", 379, 5, 0, 66, true, true},
        {"training 7, state 10: commentary plays", 4878, 7, 10, 66, true, true},
        {"training 7, state 3: commentary dropped", 4878, 7, 3, 66, true, false},
        {"training, match paused: plays", 4878, 5, 0, 66, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a new engine, a start counted in an earlier case could pass for one in this
        // case.
        SetUp();
        m_host.m_training = c.training;
        if (c.running) {
            m_host.RunMatch();
            m_host.m_match.trainingState = c.trainingState;
        }
        m_sound->SetSfxVolume(static_cast<unsigned>(c.sfxVolume));
        m_sound->PlaySFX(c.id, 0, 0);
        // The ids -1 and 5049 must not reach File, which would read outside the table, so for them
        // the count is taken under an empty name instead.
        EXPECT_EQ(m_engine->Started(c.id >= 0 && c.id <= kLastSoundCue ? File(c.id) : "") > 0, c.plays);
    }
}

// Links the group number stored on an emitter with the mask under which the gain is set. The mask
// is 1 shifted by the group: music is group 1 and mask 2, effects are group 2 and mask 4, voices
// are group 3 and mask 8.
TEST_F(SoundManagerTest, GroupsMasksAndGains) {
    EXPECT_FLOAT_EQ(m_engine->m_groupGain[2], 0.66f) << "stored volumes applied at start";
    m_sound->SetVolume(66);
    m_sound->PlaySFX(3, 0, 0);
    m_sound->PlaySFX(20, 0, 0);
    m_sound->PlaySFX(376, 0, 0);
    m_sound->PlaySFX(4878, 0, 0);
    // The recording engine files its emitters from 100 upwards in the order of the plays, so these
    // four lines hold only if none of the four cues above was filtered out.
    EXPECT_EQ(m_engine->m_emitters[100].group, 1);
    EXPECT_EQ(m_engine->m_emitters[101].group, 2);
    EXPECT_EQ(m_engine->m_emitters[102].group, 2);
    EXPECT_EQ(m_engine->m_emitters[103].group, 3);
    m_sound->SetMusicVolume(50, -1);
    m_sound->SetSfxVolume(25);
    // Asks for more than the limit: 150 is capped at 99, which arrives at the engine as 0.99.
    m_sound->SetVoiceVolume(150);
    EXPECT_FLOAT_EQ(m_engine->m_groupGain[2], 0.50f);
    EXPECT_FLOAT_EQ(m_engine->m_groupGain[4], 0.25f);
    EXPECT_FLOAT_EQ(m_engine->m_groupGain[8], 0.99f);
    // None of the three group setters touches the master gain, which still comes from
    // SetVolume(66).
    EXPECT_FLOAT_EQ(m_engine->m_masterGain, 0.66f);
}

TEST_F(SoundManagerTest, SetVolumeCapsAndIsIgnoredWhilePaused) {
    m_sound->SetVolume(150);
    EXPECT_EQ(m_sound->m_musicVolume, 99u);
    EXPECT_EQ(m_sound->m_sfxVolume, 99u);
    EXPECT_EQ(m_sound->m_voiceVolume, 99u);
    // The change to 10 is made between Pause and Resume and must leave the 99 in place. Muting is
    // a matter of the music volume being 0, so a paused manager with volume 99 does not count as
    // muted.
    m_sound->Pause(0);
    m_sound->SetVolume(10);
    EXPECT_EQ(m_sound->m_musicVolume, 99u);
    EXPECT_FALSE(m_sound->IsMusicMuted());
    m_sound->Resume(0);
    m_sound->SetMusicVolume(0, -1);
    EXPECT_TRUE(m_sound->IsMusicMuted());
}

// Cues 5 and 6 stand for two victory tunes. With 5 current, a request for 6 changes nothing, while
// cue 2 takes over and stops 5.
TEST_F(SoundManagerTest, VictoryTuneIsNotReplacedByAnother) {
    m_sound->PlayMusic(5, true);
    m_sound->PlayMusic(6, true);
    EXPECT_EQ(m_sound->m_currentMusic, 5);
    EXPECT_EQ(Started(6), 0);
    m_sound->PlayMusic(2, true);
    EXPECT_EQ(m_sound->m_currentMusic, 2);
    EXPECT_EQ(Playing(5), 0);
    EXPECT_EQ(Playing(2), 1);
    // Cue 8 is turned away while 2 is current, although 2 itself replaced 5 a moment ago. The
    // outcome depends on which cue is current and which is asked for, not just on whether music
    // plays.
    m_sound->PlayMusic(8, true);
    EXPECT_EQ(m_sound->m_currentMusic, 2);
}

// The development tools' observer sees what passes the filters, music marked as such.
TEST_F(SoundManagerTest, RequestTraceSeesOnlyWhatPassesTheFilters) {
    std::vector<std::pair<bool, int>> seen;
    // The lambda captures nothing, so that it can be passed as a plain function pointer. The
    // vector reaches it through the context argument and is cast back inside.
    CSoundManager::SetRequestTrace(
        [](void* context, bool music, int id) {
            static_cast<std::vector<std::pair<bool, int>>*>(context)->emplace_back(music, id);
        },
        &seen);
    m_sound->PlaySFX(49, 0, 0);
    m_sound->PlaySFX(5049, 0, 0);
    m_sound->PlayMusic(5, true);
    m_sound->PlayMusic(6, true);
    m_sound->SetSfxVolume(0);
    m_sound->PlaySFX(373, 0, 0);
    m_sound->PlaySFX(376, 0, 0);
    // The observer is set on the class and not on one manager, so it would outlive this test and
    // write into a vector that no longer exists. Cue 50, played afterwards, must leave no entry.
    CSoundManager::SetRequestTrace(nullptr, nullptr);
    m_sound->PlaySFX(50, 0, 0);
    // Of six requests three are left. Cue 5049 is outside the table, tune 6 gives way to the
    // current tune 5, and 373 is a menu sound dropped at effects volume 0, where 376 still plays.
    const std::vector<std::pair<bool, int>> expected = {{false, 49}, {true, 5}, {false, 376}};
    EXPECT_EQ(seen, expected);
}

TEST_F(SoundManagerTest, MusicGroupStopsOnlyWhileMusicAboveZeroPlays) {
    m_sound->PlayMusic(0, false);
    // Started through PlaySFX, the cue sounds without becoming the current music. It serves as a
    // probe: its count falls to 0 as soon as the whole music group is stopped.
    m_sound->PlaySFX(1, 0, 0); // another music cue, not the current one
    m_sound->PlayMusic(3, false);
    EXPECT_EQ(Playing(1), 1) << "music 0 is current: nothing stops";
    // Ends cue 3 in the engine, so the next PlayMusic finds that the current music no longer
    // plays.
    m_engine->Finish(File(3));
    m_sound->PlayMusic(4, false);
    EXPECT_EQ(Playing(1), 1) << "music 3 has ended: nothing stops";
    // Now the current music is 4, which is above zero and still playing, so the whole group stops:
    // the probe cue 1 goes together with 4.
    m_sound->PlayMusic(2, false);
    EXPECT_EQ(Playing(1), 0);
    EXPECT_EQ(Playing(4), 0);
}

// Walks up the ranks of the clips. Ordinary clip 4800 keeps out 4801 but yields to goal call 4854,
// which keeps out goal call 4855 but yields to the first-goal clip 4830.
TEST_F(SoundManagerTest, StreamsProtectFirstGoalAndGoalCalls) {
    m_sound->PlayStream(4800);
    m_sound->PlayStream(4801);
    EXPECT_EQ(m_sound->m_currentStream, 4800) << "an ordinary clip is dropped while another plays";
    m_sound->PlayStream(4854);
    EXPECT_EQ(m_sound->m_currentStream, 4854);
    EXPECT_EQ(Playing(4800), 0);
    m_sound->PlayStream(4855);
    EXPECT_EQ(m_sound->m_currentStream, 4854) << "a goal call does not stop another";
    m_sound->PlayStream(4830);
    EXPECT_EQ(m_sound->m_currentStream, 4830);
    EXPECT_EQ(Playing(4854), 0);
    // Ids below and above the table are ignored and leave the current stream as it was.
    m_sound->PlayStream(-3);
    m_sound->PlayStream(6000);
    EXPECT_EQ(m_sound->m_currentStream, 4830);
}

// Drives the sequence by hand: a clip ends when the test finishes it in the engine, and time
// passes by calls of Update.
TEST_F(SoundManagerTest, SequenceWaitsTwentyOneFramesBetweenClipsThenEnds) {
    const std::vector<int> clips = {4790, 4791, 4792};
    m_sound->PlayConcat(clips, false);
    EXPECT_EQ(Started(4790), 1);
    for (size_t i = 1; i < clips.size(); ++i) {
        // An Update during the previous clip must not move the sequence on, however many clips are
        // waiting.
        m_sound->Update(0);
        EXPECT_EQ(Started(clips[i]), 0) << "the previous clip still plays";
        m_engine->Finish(File(clips[i - 1]));
        int frames = 0;
        // The gap is counted in calls of Update after the clip has ended. The limit of 100 makes a
        // sequence that is stuck fail the checks below instead of hanging the test.
        while (Started(clips[i]) == 0 && frames < 100) {
            m_sound->Update(0);
            ++frames;
        }
        EXPECT_GE(frames, 21);
        EXPECT_EQ(Started(clips[i]), 1);
    }
    // After the last clip the sequence needs further frames before it counts as over. The 30
    // updates are more than the gap of 21 frames between two clips.
    m_engine->Finish(File(4792));
    for (int f = 0; f < 30; ++f)
        m_sound->Update(0);
    EXPECT_FALSE(m_sound->IsSequenceActive());
}

TEST_F(SoundManagerTest, PlayConcatRefusesEmptyAndShortLoopingLists) {
    m_sound->PlayConcat({}, false);
    EXPECT_FALSE(m_sound->IsSequenceActive());
    // The first clip of a looping list may depend on the random source, so the lists of one and of
    // two clips are tried with 19 seeds. Whatever the draw, exactly one clip starts.
    for (unsigned seed = 1; seed < 20; ++seed) {
        SetUp();
        m_sound->SeedRandom(seed);
        m_sound->PlayConcat({3}, true);
        EXPECT_EQ(Started(3), 1);
        SetUp();
        m_sound->SeedRandom(seed);
        m_sound->PlayConcat({2, 4}, true);
        // Either clip may be the one that starts, so the sum is checked and not a particular id.
        EXPECT_EQ(Started(2) + Started(4), 1);
    }
    // A running sequence only gives way to one that starts with the first goal.
    SetUp();
    m_sound->PlayConcat({4790, 4791}, false);
    m_sound->PlayConcat({4800}, false);
    EXPECT_EQ(Started(4800), 0);
    // Clip 4800 was refused on its own, yet the same clip is accepted in a list headed by 4830:
    // the first entry decides.
    m_sound->PlayConcat({4830, 4800}, false);
    EXPECT_EQ(Started(4830), 1);
}

// One 32-bit value carries two cue ids, the earlier one in the low 16 bits and the later one in
// the high 16 bits. For 20 and 4878 this gives 0x130E0014. A half of 0xFFFF means that there was
// no cue for it.
TEST_F(SoundManagerTest, RelayPacksTwoIdsAndChecksWhatArrives) {
    EXPECT_EQ(m_sound->GetCurrnetSound(), 0xFFFFFFFFu) << "no multiplayer game";
    m_host.m_role = ISoundHost::kMultiplayerHost;
    m_host.RunMatch();
    EXPECT_EQ(m_sound->GetCurrnetSound(), 0xFFFFFFFFu) << "empty queue: two 0xFFFF halves";
    // Three cues are queued and each read takes up to two of them. The first read returns 20 and
    // 4878, the second returns 14 with an empty upper half.
    m_sound->PlaySFX(20, 0, 0);
    m_sound->PlaySFX(4878, 0, 0);
    m_sound->PlaySFX(14, 0, 0);
    EXPECT_EQ(m_sound->GetCurrnetSound(), 20u | (4878u << 16));
    EXPECT_EQ(m_sound->GetCurrnetSound(), 14u | (0xFFFFu << 16));
    m_host.m_match.matchState = 3;
    // The reads above have emptied the queue, so the empty answer shows that this cue was not
    // queued in match state 3.
    m_sound->PlaySFX(20, 0, 0);
    EXPECT_EQ(m_sound->GetCurrnetSound(), 0xFFFFFFFFu) << "only open play is relayed";

    // The receiving side is a second manager with its own engine and no host. The packed values
    // are handed to it directly, with no network in between.
    CSoundManager guest;
    auto engine = std::make_unique<CRecordingEngine>();
    CRecordingEngine* guestEngine = engine.get();
    guest.SetEngine(std::move(engine));
    guest.Initialize(false);
    guest.PlaySoundForClient(20u | (4878u << 16));
    EXPECT_EQ(guestEngine->Started(File(20)), 1);
    EXPECT_EQ(guestEngine->Started(File(4878)), 1);
    guest.PlaySoundForClient(20u | (0xFFFFu << 16));
    EXPECT_EQ(guestEngine->Started(File(20)), 1) << "a cue still playing is not started again";
    // 0x7000 is 28672, far above the table, and 5049 lies just past the last cue. The number of
    // loads stays at the two made for 20 and 4878, so neither half got as far as the engine.
    guest.PlaySoundForClient(0x7000u | (5049u << 16));
    EXPECT_EQ(guestEngine->m_loads.size(), 2u) << "halves outside the cue ids are dropped";
}

// Uses the chant timer as a probe: an Update that passes all gates adds one to it, and an Update
// stopped at a gate leaves it alone.
TEST_F(SoundManagerTest, CrowdGatesStopAtTheFirstFailingOne) {
    struct SCase {
        const char* what;
        // Each case changes one thing in the host or in the manager, through a lambda that
        // captures nothing and so fits a plain function pointer.
        void (*set)(CScriptedHost&, CSoundManager&);
        bool runs;
    };
    const SCase cases[] = {
        {"open play", [](CScriptedHost&, CSoundManager&) {}, true},
        {"not in a match", [](CScriptedHost& h, CSoundManager&) { h.m_inMatch = false; }, false},
        {"guest in open play", [](CScriptedHost& h, CSoundManager&) { h.m_role = ISoundHost::kMultiplayerGuest; }, false},
        {"stop request", [](CScriptedHost&, CSoundManager& s) { s.StopBankSound(1); }, false},
        {"menu state", [](CScriptedHost& h, CSoundManager&) { h.m_state = 2; }, false},
        {"match paused", [](CScriptedHost& h, CSoundManager&) { h.m_phase = 2; }, false},
        {"ordinary replay", [](CScriptedHost& h, CSoundManager&) { h.m_match.replay = true; }, false},
        {"highlight replay", [](CScriptedHost& h, CSoundManager&) { h.m_match.replay = h.m_match.highlight = true; }, true},
        {"match state 13", [](CScriptedHost& h, CSoundManager&) { h.m_match.matchState = 13; }, false},
        {"match state 10", [](CScriptedHost& h, CSoundManager&) { h.m_match.matchState = 10; }, false},
        {"crowd closed", [](CScriptedHost&, CSoundManager& s) { s.CloseBGM(); }, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        m_host.RunMatch();
        m_sound->StartBankBGM();
        // Applied after StartBankBGM, so that StopBankSound and CloseBGM act on a crowd that is
        // already running.
        c.set(m_host, *m_sound);
        const int before = m_sound->GetChantTimer();
        m_sound->Update(0);
        EXPECT_EQ(m_sound->GetChantTimer() - before, c.runs ? 1 : 0);
    }
}

// The crowd plays on through a period's end and a change of music: its loop is replaced there too (its
// tail playing out under the next one), the track it hands over to fades out instead of stopping at
// once, and at full time the crowd fades under the music.
TEST_F(SoundManagerTest, TheCrowdAndTheMusicHandOverWithoutAGap) {
    m_host.RunMatch();
    m_sound->StartBankBGM();
    ASSERT_EQ(Started(SoundCue::kBusyLoop), 1);
    // With a length of 6.0 seconds and the cursor at 5.6, the loop has 0.4 seconds left, near
    // enough to its end for the next Update to start the following crowd cue. Match state 10 is
    // one of those in which the chant timer stands still.
    m_engine->m_duration = 6.0f;
    m_host.m_match.matchState = 10;
    m_engine->SetCursor(File(SoundCue::kBusyLoop), 5.6f);
    m_sound->Update(0);
    // Adds up the starts of all four crowd cues, because the test does not care which one follows.
    // One start from StartBankBGM and one from the handover make two.
    const auto crowdStarts = [this] {
        return Started(SoundCue::kBusyLoop) + Started(SoundCue::kBusyToCalm) + Started(SoundCue::kCalmLoop) +
               Started(SoundCue::kCalmToBusy);
    };
    EXPECT_EQ(crowdStarts(), 2) << "the next crowd cue at the period's end";
    EXPECT_TRUE(m_sound->isPlaying(m_sound->GetBankCue()));
    m_sound->PlayMusic(3, false);
    // Forgets the fades recorded so far, so that the comparison sees just those caused by the
    // change from cue 3 to cue 6.
    m_engine->m_fades.clear();
    m_sound->PlayMusic(6, false);
    EXPECT_EQ(m_engine->m_fades, std::vector<float>{0.5f}) << "the half-time track fades out under the victory tune";
    m_engine->m_fades.clear();
    m_sound->CloseBGM();
    // Must stop the test here if nothing faded, since the loop below would pass on an empty list
    // without checking anything.
    ASSERT_FALSE(m_engine->m_fades.empty());
    for (float fade : m_engine->m_fades)
        EXPECT_EQ(fade, 0.5f) << "the crowd fades out";
}

// Four cues form a cycle: 49 is the busy loop, 78 the quiet loop, 29 leads from busy to calm and
// 81 from calm to busy. A change of mood goes through a transition, so a calm crowd that should be
// busy gets 81 and not 49. After 29 the crowd counts as calm, after 81 as busy.
TEST_F(SoundManagerTest, DecideNoiseFollowsTheMatchAndItsTransitions) {
    struct SCase {
        const char* what;
        // prev is the crowd cue before the decision, and a request of -1 means that nothing is
        // queued.
        int prev, state, period, clock, ballX, request, expected;
    };
    // The sign of ballX changes its meaning with the period. In period 1 a ball at 5 excites the
    // crowd (78 becomes 81), in period 2 it calms it (49 becomes 29). Kick-off and entrance give
    // 49 directly, without the transition. At clock 1032000 the crowd turns busy even against a
    // queued 29.
    const SCase cases[] = {
        {"kick-off", 78, 3, 1, 0, 100, -1, 49},
        {"entrance", 78, 15, 1, 0, 100, -1, 49},
        {"late, from calm", 78, 1, 2, 1032000, 100, 29, 81},
        {"late, from busy", 49, 1, 2, 1032000, 100, -1, 49},
        {"queued calm after busy", 49, 1, 1, 0, 100, 78, 29},
        {"queued busy after calm", 78, 1, 1, 0, 100, 49, 81},
        {"shoot-out", 49, 1, 5, 0, -100, -1, 49},
        {"penalty", 49, 9, 1, 0, -100, -1, 49},
        {"first half, own half", 78, 1, 1, 0, -5, -1, 78},
        {"first half, far half after calm", 78, 1, 1, 0, 5, -1, 81},
        {"second half, own half after busy", 49, 1, 2, 0, -5, -1, 49},
        {"second half, far half after busy", 49, 1, 2, 0, 5, -1, 29},
        {"after a transition to calm, busy", 29, 1, 2, 0, -5, -1, 81},
        {"after a transition to busy, calm", 81, 1, 1, 0, -5, -1, 29},
        {"no period", 78, 1, 0, 0, 5, -1, 78},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        m_host.RunMatch();
        m_host.m_match.matchState = c.state;
        m_host.m_match.period = c.period;
        m_host.m_match.clock = c.clock;
        m_host.m_match.ballX = c.ballX;
        // The decision starts from the previous cue, so this has to be set before DecideNoise, as
        // do the host values and the request.
        m_sound->SetCrowdNoise(c.prev);
        if (c.request >= 0)
            m_sound->pushNoise(c.request);
        m_sound->DecideNoise();
        EXPECT_EQ(m_sound->GetCrowdNoise(), c.expected);
    }
    // Late in the match the queue is emptied.
    SetUp();
    m_host.RunMatch();
    m_host.m_match.clock = 1032000;
    m_sound->SetCrowdNoise(78);
    // This request for calm is queued when the clock already says late, so the first decision goes
    // to busy and has to throw the request away.
    m_sound->pushNoise(78);
    m_sound->DecideNoise();
    m_host.m_match.clock = 0;
    m_host.m_match.ballX = 5;
    // Puts the previous cue back to 78, which the first decision has changed. A request still in
    // the queue would now hold the crowd at calm, so the 81 proves that the queue is empty.
    m_sound->SetCrowdNoise(78);
    m_sound->DecideNoise();
    EXPECT_EQ(m_sound->GetCrowdNoise(), 81) << "ball in the far half, the late request gone";
}

// The first kick-off silences the walk-out: its music and voices stop, but the crowd loop that plays goes
// on (stopped, it would be silent until a new loop reached the mixer); with no crowd playing all stops.
TEST_F(SoundManagerTest, TheKickOffsSilenceKeepsThePlayingCrowd) {
    for (const bool crowd : {true, false}) {
        SCOPED_TRACE(crowd ? "a crowd plays" : "no crowd");
        SetUp();
        m_host.RunMatch();
        if (crowd)
            m_sound->StartBankBGM();
        m_sound->PlayMusic(3, false);
        m_sound->PlaySFX(4878, 0, 0);
        // Confirms that the cues really sound before the silence. Without this the zeros expected
        // afterwards could come from cues that had not started.
        ASSERT_EQ(Playing(SoundCue::kBusyLoop), crowd ? 1 : 0);
        ASSERT_EQ(Playing(3), 1);
        m_sound->StopAllButCrowd();
        EXPECT_EQ(Playing(SoundCue::kBusyLoop), crowd ? 1 : 0) << "the crowd goes on";
        // A loop that was stopped and started again would also show one playing voice. The start
        // count tells the two apart.
        EXPECT_EQ(Started(SoundCue::kBusyLoop), crowd ? 1 : 0) << "and is not started again";
        EXPECT_EQ(Playing(3), 0) << "the music";
        EXPECT_EQ(Playing(4878), 0) << "a voice";
        m_sound->Update(0);
        EXPECT_EQ(Started(SoundCue::kBusyLoop), crowd ? 1 : 0) << "the next frame's crowd keeps the loop";
    }
}

// PlayBankSound either lets the old cue play on under the new one or stops it first. In both
// outcomes the new cue becomes the bank cue.
TEST_F(SoundManagerTest, BankSoundStopsOnlyWhatDoesNotJoin) {
    struct SCase {
        int current, next;
        bool stops;
    };
    // The crowd cues 49, 29, 78 and 81 overlap in the pairs tried here. Cue 70 does not join the
    // busy loop in either order, but the quiet loop plays on when 70 follows it.
    const SCase cases[] = {{49, 29, false}, {29, 78, false}, {81, 49, false}, {78, 29, false},
                           {78, 70, false}, {49, 70, true},  {70, 49, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " then " + std::to_string(c.next));
        SetUp();
        m_sound->PlayBankSound(c.current);
        m_sound->PlayBankSound(c.next);
        EXPECT_EQ(Playing(c.current), c.stops ? 0 : 1);
        EXPECT_EQ(m_sound->GetBankCue(), c.next);
    }
    SetUp();
    m_sound->PlayBankSound(49);
    m_sound->PlayBankSound(49);
    EXPECT_EQ(Started(49), 1) << "the same cue is not started twice";
}

TEST_F(SoundManagerTest, ChantsWithAFixedSeed) {
    struct SCase {
        int homeTeam;
        unsigned seed;
    };
    m_host.RunMatch();
    // The manager draws from its own source: the match's random sequence (rand()) is left as it was.
    std::srand(11);
    // Remembers the first number after seeding with 11. After the same seed and ten chant
    // decisions, rand() must still return that number, which it would not if a decision had drawn
    // from it.
    const int next = std::rand();
    std::srand(11);
    for (int i = 0; i < 10; ++i)
        m_sound->DecideChants();
    EXPECT_EQ(std::rand(), next);
    // Every draw lands on one of the side's chants or a generic one, and the seed repeats it.
    for (int team : {84, 86, 323, 1, 3, 11, 55, 52, 50, 84 + 1, 400}) {
        SCOPED_TRACE(team);
        m_host.m_match.homeTeamId = team;
        for (unsigned seed = 1; seed < 40; ++seed) {
            // Seeding before each of the two draws puts the manager's random source in the same
            // state, so both must give the same chant.
            m_sound->SeedRandom(seed);
            const int chant = m_sound->DecideChants();
            m_sound->SeedRandom(seed);
            EXPECT_EQ(m_sound->DecideChants(), chant);
            EXPECT_TRUE((chant >= 30 && chant <= 47) || (chant >= 50 && chant <= 68) || chant == 74 || chant == 75)
                << chant;
        }
    }
    // The side chants of a few teams, seen over many draws.
    struct SSide {
        int team, low, high;
    };
    for (const SSide& s : {SSide{84, 59, 60}, SSide{86, 54, 54}, SSide{3, 33, 33}, SSide{11, 34, 36},
                           SSide{55, 31, 32}, SSide{52, 30, 30}, SSide{50, 44, 45}}) {
        m_host.m_match.homeTeamId = s.team;
        // A fixed seed makes the 200 draws the same in every run, so the test cannot fail by
        // chance.
        m_sound->SeedRandom(7);
        bool sawSide = false;
        for (int i = 0; i < 200; ++i) {
            const int chant = m_sound->DecideChants();
            // 74 and 75 are the generic chants any side can get. They are passed over here, and
            // sawSide makes sure that the draws were not all generic.
            if (chant != 74 && chant != 75) {
                EXPECT_GE(chant, s.low) << s.team;
                EXPECT_LE(chant, s.high) << s.team;
                sawSide = true;
            }
        }
        EXPECT_TRUE(sawSide) << s.team;
    }
    // In these trainings there is no chant to choose, and the answer is -1 although the home team
    // set above has chants of its own.
    for (int training : {5, 7, 8}) {
        m_host.m_training = training;
        EXPECT_EQ(m_sound->DecideChants(), -1);
    }
    EXPECT_TRUE(CSoundManager::isSouthAmericanTeam(49));
    EXPECT_FALSE(CSoundManager::isSouthAmericanTeam(52));
}

TEST_F(SoundManagerTest, ChantTimerCountsFramesAndPlaysAfterFourHundred) {
    std::srand(3);
    m_host.RunMatch();
    m_host.m_match.homeTeamId = 86;
    m_sound->StartBankBGM();
    // Four hundred updates bring the timer to its limit without a chant. The next one plays it and
    // sets the timer back to 0.
    for (int f = 0; f < 400; ++f)
        m_sound->Update(0);
    EXPECT_EQ(m_sound->GetLastChant(), -1);
    m_sound->Update(0);
    EXPECT_NE(m_sound->GetLastChant(), -1);
    EXPECT_EQ(m_sound->GetChantTimer(), 0);
}

TEST_F(SoundManagerTest, NothingInAMatchWithoutAGameSide) {
    // A separate manager, given neither an engine nor a host; the one from the fixture is not
    // used. The calls must get through without a host to ask.
    CSoundManager sound;
    sound.Initialize(false);
    sound.StartBankBGM();
    sound.ResumeBankBGM();
    sound.DecideNoise();
    sound.Update(0);
    sound.Pause(0);
    sound.Resume(0);
    EXPECT_EQ(sound.DecideChants(), -1);
    EXPECT_FALSE(sound.IsPaused());
}

// The depth goes 1, 2, 1, 0, and the sound comes back only with the Resume that reaches 0.
TEST_F(SoundManagerTest, PauseNestsAndStopsAtZero) {
    m_sound->PlaySFX(20, 0, 0);
    m_sound->Pause(0);
    m_sound->Pause(0);
    EXPECT_EQ(Playing(20), 0);
    m_sound->Resume(0);
    EXPECT_TRUE(m_sound->IsPaused());
    m_sound->Resume(0);
    EXPECT_FALSE(m_sound->IsPaused());
    EXPECT_EQ(Playing(20), 1);
    // One Resume too many must leave the depth at 0. If it went to -1, the next Pause would only
    // bring it back to 0 and the game would go on sounding.
    m_sound->Resume(0);
    EXPECT_EQ(m_sound->GetPauseDepth(), 0);
    m_sound->Pause(0);
    EXPECT_TRUE(m_sound->IsPaused()) << "an extra Resume does not swallow the next Pause";
}

TEST_F(SoundManagerTest, ResumeInAMatchRestartsTheCrowd) {
    m_host.RunMatch();
    m_sound->StartBankBGM();
    // The crowd is closed before the pause, so the crowd found playing afterwards was started by
    // Resume and did not simply survive.
    m_sound->CloseBGM();
    m_sound->Pause(0);
    m_sound->Resume(0);
    EXPECT_TRUE(m_sound->IsCrowdActive());
    EXPECT_EQ(Playing(49), 1);
    m_host.m_match.matchState = 15;
    m_host.m_match.entranceStep = 3;
    m_sound->Pause(0);
    m_sound->Resume(0);
    EXPECT_EQ(m_sound->GetBusyHint(), 49) << "StartBankBGM sets the busy hint after the entrance step";
}

// m_engine may still be read after each Initialize because the manager keeps the engine it was
// given. m_liveData tells whether the cues loaded through the old wrapper were given back.
TEST_F(SoundManagerTest, InitializeAgainReplacesTheWrapperAndKeepsOneEngine) {
    m_sound->PlaySFX(20, 0, 0);
    m_sound->PlaySFX(49, 0, 0);
    EXPECT_EQ(m_engine->m_liveData, 2);
    m_sound->Initialize(true);
    EXPECT_EQ(m_engine->m_liveData, 0) << "the old wrapper released its cues";
    m_sound->Initialize(true);
    m_sound->PlaySFX(20, 0, 0);
    // Just the cue played since the last start is loaded; the two from the first start must not
    // come back.
    EXPECT_EQ(m_engine->m_liveData, 1);
    EXPECT_FLOAT_EQ(m_engine->m_groupGain[2], 0.66f) << "stored volumes applied again";
}

namespace {
// The silent stand-in, counting the loads of each cue by name.
class CCountingSilentEngine : public CSilentSoundEngine {
public:
    // Keeps a reference to the caller's map, so that the counts can be read while the manager owns
    // the engine. The map must outlive the engine.
    explicit CCountingSilentEngine(std::map<std::string, int>& loads) : m_loads(loads) {}
    int64_t LoadDataSource(const char* name, int decoder) override {
        // Counts first and then hands the call on, so the answers are those of the silent engine.
        ++m_loads[name];
        return CSilentSoundEngine::LoadDataSource(name, decoder);
    }

private:
    std::map<std::string, int>& m_loads;
};
} // namespace

// Without a sound engine nothing plays, each cue asked for again and again is loaded once, and nothing
// is reported missing (the game has no sound, not a damaged pack).
TEST(SilentSound, PlaysNothingAndLoadsEachCueOnce) {
    // Declared before the manager, and so destroyed after it and the engine that refers to this
    // map.
    std::map<std::string, int> loads;
    CSoundManager sound;
    sound.SetEngine(std::make_unique<CCountingSilentEngine>(loads));
    LogCapture log;
    sound.SetVolume(66);
    sound.Initialize(true);
    EXPECT_TRUE(sound.HasEngine());
    for (int i = 0; i < 3; ++i) {
        sound.PlayMusic(2, true);
        sound.PlaySFX(20, 0, 0);
        sound.Update(0);
    }
    EXPECT_FALSE(sound.isPlaying(20));
    // The manager notes the current music even though nothing sounds.
    EXPECT_EQ(sound.m_currentMusic, 2);
    // strnlen stops at the width of a table entry, so the name is read correctly even if it fills
    // the entry without a closing zero.
    EXPECT_EQ(loads[std::string(kcSFXFiles[20], strnlen(kcSFXFiles[20], kSoundCueNameBytes)) + ".ogg"], 1);
    EXPECT_GE(loads.size(), 2u) << "the music's cue too";
    for (const auto& [name, count] : loads)
        EXPECT_EQ(count, 1) << name;
    EXPECT_EQ(log.Count("stays silent"), 0) << log.Text();
    // Switching off, on again and updating is checked by nothing more than getting through it on
    // the silent engine.
    sound.Initialize(false);
    sound.Initialize(true);
    sound.Update(0);
}

namespace {
// A working engine that finds no sound pack.
class CPacklessEngine : public CRecordingEngine {
public:
    bool SetArchive(const char*) override { return false; }
};

// Starts the sound twice on the engine given, playing a cue in between.
void StartTwice(std::unique_ptr<ISoundEngine> engine) {
    CSoundManager sound;
    sound.SetEngine(std::move(engine));
    sound.Initialize(true);
    sound.PlaySFX(20, 0, 0);
    sound.Initialize(false);
}

// The sound started twice on a working engine, on the silent one and on two without the pack; then
// the process ends with its error output flushed.
[[noreturn]] void StartEveryKindTwiceAndExit() {
    std::map<std::string, int> loads;
    StartTwice(std::make_unique<CRecordingEngine>());
    StartTwice(std::make_unique<CCountingSilentEngine>(loads));
    StartTwice(std::make_unique<CPacklessEngine>());
    StartTwice(std::make_unique<CPacklessEngine>());
    // _Exit ends the process without flushing streams or running exit handlers, so the output has
    // to be pushed out here.
    std::fflush(stderr);
    std::_Exit(0);
}
} // namespace

// A build without its sound pack tells the player why the game is silent: one line on standard error
// for the whole run, however often the sound starts; with the pack, or with no sound device at all,
// nothing. Run in a fresh process, as the line is told once a run.
TEST(SoundPackMissingDeathTest, IsToldOnceOnStandardError) {
    // In this style the test program is started anew for the child, so a line printed by an
    // earlier test cannot have used up the single message.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is anchored at both ends and its free parts cannot cross a line break, so a
    // second line of output makes it fail.
    EXPECT_EXIT(StartEveryKindTwiceAndExit(), ::testing::ExitedWithCode(0),
                "^eleven: no sound pack at [^\n]*sound\\.pack: the game plays without sound [^\n]*\n$");
}

// The real engine behind the manager: a second Initialize keeps one engine, and when the manager
// goes, the engine's threads and every block it allocated go with it.
TEST(QelSound, InitializeAgainKeepsOneEngineAndTheEndLeavesNothing) {
    // Linux lists one entry per thread of the process in this folder, so counting the entries
    // counts the threads.
    const auto threads = [] {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
            ++n;
        return n;
    };
    // The process may already have threads of its own, so the checks compare with this number and
    // not with a fixed one.
    const int threadsBefore = threads();
    {
        CSoundManager sound;
        sound.SetVolume(66);
        // No engine was handed over here, and after this call the real one exists.
        sound.Initialize(true);
        qel::QelEngine* engine = qel::QelEngine::Peek();
        ASSERT_NE(engine, nullptr);
        EXPECT_TRUE(engine->HasThreads());
        EXPECT_EQ(threads(), threadsBefore + 2) << "the emitter and the source threads";
        sound.PlaySFX(20, 0, 0);
        sound.Initialize(true);
        EXPECT_EQ(qel::QelEngine::Peek(), engine) << "one engine for the manager's life";
        sound.PlaySFX(20, 0, 0);
        EXPECT_FLOAT_EQ(engine->GetGroupGain(2), 0.66f) << "stored volumes applied again";
    }
    // These checks stand outside the block because the manager has to be destroyed first.
    EXPECT_EQ(qel::QelEngine::Peek(), nullptr);
    EXPECT_EQ(qel::QelLiveBytes(), 0);
    EXPECT_EQ(threads(), threadsBefore);
}

// The first tap is heard: the click's cue loads at once on its first play and reaches an emitter.
TEST(QelSound, TheFirstClickReachesAnEmitter) {
    // The assets folder is global state. It is remembered here and put back at the end, so that
    // later tests find it unchanged.
    const std::string assets = Folders::Assets();
    Folders::SetAssets(ELEVEN_ASSETS_DIR);
    qeltest::CaptureDevice device;
    // Set before the manager starts its engine, so the sound goes to the capture device and not to
    // real hardware.
    qel::QelSetOutputDevice(&device);
    {
        auto owned = std::make_unique<CQelSoundEngine>();
        CQelSoundEngine* engine = owned.get();
        CSoundManager sound;
        sound.SetEngine(std::move(owned));
        sound.SetVolume(66);
        sound.Initialize(true);
        constexpr int kPlayClick = 374; // what the title menu's Play item asks for
        sound.PlaySFX(kPlayClick, 0, 0);
        // Checked straight after PlaySFX with no Update in between, so a load put off to a later
        // frame would fail.
        EXPECT_EQ(engine->PlaysStarted(), 1);
    }
    // The device is a local object, so it is taken away before it goes out of scope, and after the
    // block has ended the manager that used it.
    qel::QelSetOutputDevice(nullptr);
    Folders::SetAssets(assets);
}

// A cue asked for again and again (a cheer each frame) plays in at most three voices at once, each
// request past them stopping the cue's oldest; another cue has voices of its own.
TEST(QelSound, OneCueOverlapsItselfInAtMostThreeVoices) {
    const std::string assets = Folders::Assets();
    Folders::SetAssets(ELEVEN_ASSETS_DIR);
    qeltest::CaptureDevice device;
    qel::QelSetOutputDevice(&device);
    {
        CSoundManager sound;
        sound.SetEngine(std::make_unique<CQelSoundEngine>());
        sound.SetVolume(66);
        sound.Initialize(true);
        qel::QelEngine* engine = qel::QelEngine::Peek();
        ASSERT_NE(engine, nullptr);
        // Counts the emitters that sound, over all cues. The 64 handles leave ample room for the
        // ten plays requested below.
        const auto playing = [engine] {
            qel::EmitterHandle handles[64];
            const int n = engine->GetAllEmitters(handles, 64);
            int count = 0;
            for (int i = 0; i < n; ++i)
                count += engine->IsPlaying(handles[i]) ? 1 : 0;
            return count;
        };
        // A voice that gave way stops at the emitter thread's next tick: wait for that (the cheers last
        // several seconds, so none of the kept ones ends meanwhile).
        const auto settled = [&playing](int most) {
            for (int tries = 0; tries < 5000 && playing() > most; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return playing();
        };
        constexpr int kCheer = 69, kOtherCheer = 70;
        for (int i = 0; i < 8; ++i)
            sound.PlaySFX(kCheer, 0, 0);
        // Eight requests leave three voices, the other five having given way.
        EXPECT_EQ(settled(CQelSoundEngine::kMostVoicesOfOneCue), CQelSoundEngine::kMostVoicesOfOneCue);
        for (int i = 0; i < 2; ++i)
            sound.PlaySFX(kOtherCheer, 0, 0);
        // Two voices of the other cue are added to the three kept, which makes five. A limit
        // shared between cues would have stopped some of them.
        EXPECT_EQ(settled(CQelSoundEngine::kMostVoicesOfOneCue + 2), CQelSoundEngine::kMostVoicesOfOneCue + 2);
    }
    qel::QelSetOutputDevice(nullptr);
    Folders::SetAssets(assets);
}

} // namespace
