// CSoundManager: filters, music, commentary streams and sequences, the crowd and chants, pause and
// the multiplayer relay. Name lookups are in SoundNames.cpp.
#include "audio/SoundManager.h"

#include "audio/QelSoundEngine.h"
#include "audio/Sound.h"
#include "audio/SoundCues.h"
#include "audio/SoundEngine.h"
#include "core/PlatformServices.h"
#include "core/RawFile.h"
#include "data/TeamGroup.h"

#include <cstdio>

namespace {
constexpr int kMatchState = 3;  // game state id of the match
constexpr int kRunning = 1;     // game state phase
// Counted in StepSequence calls during which the current clip is not playing. A count of 20 lets
// 20 such calls pass, and the 21st moves on to the next clip.
constexpr int kSequenceGap = 20;
// Counted in UpdateBGSFX calls, with a strict comparison: a timer that starts at 0 brings a chant
// on the 401st counted call.
constexpr int kChantPeriod = 400;
// At 12000 units a minute, minute 86 begins at 1032000, the first value that passes the strict
// comparison in DecideNoise.
constexpr int kLateClock = 1031999; // from minute 86 on
constexpr unsigned kMaxVolume = 99;
// Seconds over which a track or the crowd fades out under what takes over from it.
constexpr float kHandOverFade = 0.5f;

// The argument is unsigned, so a negative volume converted by a caller arrives as a huge number
// and comes out as 99, not 0.
unsigned ClampVolume(unsigned v) { return v > kMaxVolume ? kMaxVolume : v; }
// The two steady moods and the two transitions between them. PlayBankSound loops these cues and
// StopAllButCrowd spares them.
bool IsCrowdLoop(int id) {
    return id == SoundCue::kBusyToCalm || id == SoundCue::kBusyLoop || id == SoundCue::kCalmLoop ||
           id == SoundCue::kCalmToBusy;
}
bool IsGoalCall(int id) { return id >= SoundCue::kGoalCallFirst && id <= SoundCue::kGoalCallLast; }
// Cues that may break into a running commentary sequence, which otherwise holds back every clip
// but its own current one.
bool IsProtectedStream(int id) { return id == SoundCue::kFirstGoal || IsGoalCall(id); }
bool IsCueId(int id) { return id >= 0 && id <= kLastSoundCue; }
} // namespace

// Ring buffer: the write slot is counted from the head and wraps round. A full queue refuses the
// new id and keeps the older ones.
bool CSoundManager::CCueQueue::Push(int id) {
    if (m_count == kCapacity)
        return false;
    m_ids[(m_head + m_count) % kCapacity] = id;
    ++m_count;
    return true;
}

// Hands out the oldest id first. On an empty queue id is left as it was, so callers set it to -1
// beforehand and read -1 as "nothing waiting".
bool CSoundManager::CCueQueue::Pop(int& id) {
    if (m_count == 0)
        return false;
    id = m_ids[m_head];
    m_head = (m_head + 1) % kCapacity;
    --m_count;
    return true;
}

CSoundManager::CSoundManager() { SeedRandom(static_cast<unsigned>(OS_DeviceGetTime())); }

// Returns 0 to n with both ends included: Draw(1) gives 0 or 1, and Draw(100) has 101 outcomes. An
// n of 0 or less gives 0 but still advances the state. The state must not be 0, because each shift
// and xor would leave it 0.
int CSoundManager::Draw(int n) {
    // xorshift32: a whole period over every non-zero state.
    m_uRandom ^= m_uRandom << 13;
    m_uRandom ^= m_uRandom >> 17;
    m_uRandom ^= m_uRandom << 5;
    return n <= 0 ? 0 : static_cast<int>(m_uRandom % (static_cast<unsigned>(n) + 1u));
}

CSoundManager::~CSoundManager() {
    m_pSound.reset(); // the wrapper releases its data through the engine, so it goes first
    m_pEngine.reset();
}

// The wrapper holds a plain pointer to the old engine and uses it in its destructor, so it must go
// before the engine is replaced. Until Initialize builds a new wrapper, play and stop requests
// reach no engine.
void CSoundManager::SetEngine(std::unique_ptr<ISoundEngine> engine) {
    m_pSound.reset();
    m_pEngine = std::move(engine);
}

// May be called again to start sound afresh. An engine handed over through SetEngine is kept; the
// default one is made only when there is none. The old wrapper is dropped first, so its data
// sources are released before the new one loads its own.
void CSoundManager::Initialize(bool loadPackIndex) {
    m_pSound.reset();
    if (!m_pEngine)
        m_pEngine = std::make_unique<CQelSoundEngine>();
    if (loadPackIndex) {
        const bool ok = m_pEngine->SetArchive(CSound::kSoundPackPath);
        appDebugPrintf("SetArchive=%d \n", ok ? 1 : 0);
    }
    m_pSound = std::make_unique<CSound>(m_pEngine.get());
    static bool s_toldPackMissing = false;
    if (m_pSound->PackMissing() && !s_toldPackMissing) {
        // Silence with no word would look like a broken sound card: one line the player reads, once
        // a run however often the sound starts again.
        s_toldPackMissing = true;
        std::fprintf(stderr, "eleven: no sound pack at %s: the game plays without sound (the build makes it; "
                             "--assets DIR gives the folder it made)\n",
                     CRawFile::MapPath(CSound::kSoundPackPath).c_str());
    }
    // The wrapper needs its cue tables before the first play, and a new wrapper knows nothing of
    // the volumes chosen earlier, so the stored ones are sent again here.
    m_pSound->SndInit();
    m_pSound->SetMusicVolume(static_cast<int>(m_musicVolume), -1);
    m_pSound->SetVoiceVolume(static_cast<int>(m_voiceVolume));
    m_pSound->SetSfxVolume(static_cast<int>(m_sfxVolume));
    m_concatIndex = -1;
}

// --- volumes ---------------------------------------------------------------------------------

void CSoundManager::SetVolume(unsigned v) {
    // While paused the whole call is dropped: neither the stored volumes nor the gains change. The
    // setters for one group have no such check.
    if (m_bPaused)
        return;
    v = ClampVolume(v);
    m_musicVolume = m_sfxVolume = m_voiceVolume = v;
    if (m_pSound)
        m_pSound->SetVolume(static_cast<int>(v));
}

void CSoundManager::SetMusicVolume(unsigned v, int) {
    // Stored even when there is no wrapper yet, so that Initialize can apply it later.
    m_musicVolume = ClampVolume(v);
    if (m_pSound)
        m_pSound->SetMusicVolume(static_cast<int>(m_musicVolume), -1);
}

// Changes the stored value alone. The gain in use stays until the next SetMusicVolume or
// Initialize.
void CSoundManager::SetMusicVolumeNoPlay(unsigned v) { m_musicVolume = ClampVolume(v); }

void CSoundManager::SetSfxVolume(unsigned v) {
    // A stored 0 does more than mute: PlayCue then drops cues 372 to 375 before they are traced or
    // played.
    m_sfxVolume = ClampVolume(v);
    if (m_pSound)
        m_pSound->SetSfxVolume(static_cast<int>(m_sfxVolume));
}

void CSoundManager::SetVoiceVolume(unsigned v) {
    m_voiceVolume = ClampVolume(v);
    if (m_pSound)
        m_pSound->SetVoiceVolume(static_cast<int>(m_voiceVolume));
}

// The reverse of SetMusicVolumeNoPlay: the gain changes but m_musicVolume does not, so the
// player's own setting survives.
void CSoundManager::setVolumeForIpod(unsigned v) {
    if (m_pSound)
        m_pSound->SetMusicVolume(static_cast<int>(ClampVolume(v)), -1);
}

// --- situation -------------------------------------------------------------------------------

bool CSoundManager::ReadMatch(SSoundMatch& match) { return m_pHost && m_pHost->GetMatch(match); }

bool CSoundManager::MatchRunning() { return GameStateId() == kMatchState && GameStatePhase() == kRunning; }

// --- playing ---------------------------------------------------------------------------------

namespace {
// Shared by all managers in the process, not kept per object.
CSoundManager::RequestTrace g_requestTrace = nullptr;
void* g_requestTraceContext = nullptr;
} // namespace

// A null trace turns tracing off. The context is handed back untouched on each call, so it must
// stay valid for as long as the trace is set.
void CSoundManager::SetRequestTrace(RequestTrace trace, void* context) {
    g_requestTrace = trace;
    g_requestTraceContext = context;
}

void CSoundManager::PlaySFX(int id, int loop, int extra) { PlayCue(id, loop, extra, false); }

// Every cue started here passes through this function: effects, streams, bank sounds and chants by
// way of PlaySFX, tracks from PlayMusic. The filters run first, then the trace, then the relay,
// and last the wrapper, so a filtered cue is neither traced nor sent to the other device.
void CSoundManager::PlayCue(int id, int loop, int extra, bool music) {
    if (!IsCueId(id))
        return;
    // Cues that are still heard during a training exercise.
    const bool drill = (id >= 8 && id <= 28) || (id >= 372 && id <= 379);
    const int training = TrainingKind();
    SSoundMatch match;
    const bool inMatch = ReadMatch(match);
    if (training != 0 && MatchRunning() && !drill) {
        // In a running exercise other cues pass only for kind 7 in training states 2, 10 and 18.
        // Without a match the state counts as 0, which refuses them.
        const int state = inMatch ? match.trainingState : 0;
        if (training != 7 || (state != 2 && state != 10 && state != 18))
            return;
    } else if (id >= 372 && id <= SoundCue::kMenuResume && m_sfxVolume == 0) {
        return;
    }
    // Placed before the wrapper check, so requests are traced even when no sound has been set up.
    if (g_requestTrace)
        g_requestTrace(g_requestTraceContext, music, id);
    if (!m_pSound)
        return;
    // The host queues what it plays in open play; GetCurrnetSound later packs the queue for the
    // guest.
    if (MultiplayerRole() == ISoundHost::kMultiplayerHost && inMatch && match.matchState == 1)
        m_relay.Push(id);
    m_pSound->SndPlay(id, SoundCueGroup(id), loop, extra);
}

void CSoundManager::PlayMusic(unsigned id, bool loop) {
    // The unsigned id also turns a caller's -1 into a large number, which is refused here.
    if (id > 7)
        return;
    // Tracks 5 to 7 do not replace one another. The test looks at the remembered track, not at
    // whether it still sounds, so the block lasts until m_currentMusic is reset or a track from 0
    // to 4 starts.
    if (id > 4 && m_currentMusic >= 5 && m_currentMusic <= 7)
        return;
    // The track that plays fades out under the new one, which takes a moment to reach the mixer.
    if (m_currentMusic > 0 && isPlaying(m_currentMusic) && m_pSound)
        m_pSound->SndStop(kSoundGroupMusic, kHandOverFade);
    m_currentMusic = static_cast<int>(id);
    PlayCue(static_cast<int>(id), loop ? 1 : 0, 0, true);
}

// Gives -1 when there is no sequence position. No valid cue id equals -1, so PlayStream's
// comparison then fails for each cue.
int CSoundManager::CurrentClip() const {
    if (m_concatIndex < 0 || m_concatIndex >= m_concatCount)
        return -1;
    return m_concatList[m_concatIndex];
}

// Plays one commentary clip at a time. A request is dropped while another clip plays, unless it
// ranks higher: goal calls replace ordinary clips, and kFirstGoal replaces whatever else is
// playing.
void CSoundManager::PlayStream(int id, signed char) {
    SSoundMatch match;
    // Commentary is skipped when a computer-only match runs at 2, 4 or 8 times speed; at ratio 1
    // it is kept.
    if (ReadMatch(match) && match.fastForward == 2 && match.cvcRatio > 1)
        return;
    if (!IsCueId(id))
        return;
    // PlayConcat and StepSequence set m_concatIndex before calling, so the sequence's own clip
    // matches CurrentClip and gets through.
    if (m_bConcat && id != CurrentClip() && !IsProtectedStream(id))
        return;
    if (m_currentStream >= 0 && isPlaying(m_currentStream)) {
        if (id == m_currentStream)
            return;
        const bool takeOver = (IsGoalCall(id) && !IsGoalCall(m_currentStream)) || id == SoundCue::kFirstGoal;
        if (!takeOver) {
            // The playing clip is not the sequence's own, for instance a goal call that broke in.
            // The sequence gives up here instead of talking over it.
            if (m_bConcat && m_currentStream != CurrentClip())
                m_bConcat = false;
            return;
        }
        StopStream();
    } else if (id == SoundCue::kEnd || id == SoundCue::kFirstGoal || IsGoalCall(id) || id == SoundCue::kHalfTime) {
        StopStream();
    }
    m_currentStream = id;
    if (m_bConcat)
        ++m_concatStarted;
    PlaySFX(id, 0, 0);
}

// Starts a commentary sequence, or a music playlist when loop is set. The ids are copied, so the
// caller's array need not outlive the call, and entries beyond kMaxSequence are left out. A
// running sequence gives way only to one that opens with kFirstGoal or a goal call.
void CSoundManager::PlayConcat(const int* ids, int count, bool loop) {
    if (!ids || count <= 0)
        return;
    if (m_bConcat && ids[0] != SoundCue::kFirstGoal && !IsGoalCall(ids[0]))
        return;
    m_concatCount = count < kMaxSequence ? count : kMaxSequence;
    for (int i = 0; i < m_concatCount; ++i)
        m_concatList[i] = ids[i];
    // The sequence state must be complete before PlayStream runs, because PlayStream checks the
    // clip against CurrentClip.
    m_bConcat = true;
    m_bConcatLoop = loop;
    m_concatIndex = 0;
    m_concatStarted = 0;
    m_gapCount = kSequenceGap;
    if (!loop) {
        PlayStream(ids[0]);
        return;
    }
    // A playlist starts on one of its first three entries; a shorter one within its length.
    const int last = m_concatCount >= 3 ? 2 : m_concatCount - 1;
    // With five entries this draws index 0 to 2, with two entries 0 or 1, and with one entry 0.
    m_concatIndex = Draw(last);
    PlayMusic(static_cast<unsigned>(m_concatList[m_concatIndex]), false);
}

// Leaves the clip that is playing alone. The loop flag and gap count stay too, since PlayConcat
// sets both anew.
void CSoundManager::EndSequence() {
    m_concatIndex = -1;
    m_bConcat = false;
    m_concatCount = 0;
    m_concatStarted = 0;
}

// Called once per Update. It waits for the current clip to end, lets the gap run down and then
// starts the next entry. A pause freezes the gap count.
void CSoundManager::StepSequence() {
    if (!m_bConcat || m_bPaused)
        return;
    const int clip = CurrentClip();
    if (clip >= 0 && isPlaying(clip))
        return;
    if (--m_gapCount >= 0)
        return;
    const int size = m_concatCount;
    if (m_bConcatLoop) {
        // Wraps at the end: with four entries, index 3 goes back to 0. The size is not 0 here,
        // because PlayConcat refuses empty lists and the resets that zero the count also clear
        // m_bConcat.
        m_concatIndex = (m_concatIndex + 1) % size;
        PlayMusic(static_cast<unsigned>(m_concatList[m_concatIndex]), false);
        // Forgetting the track lets the next step start one of tracks 5 to 7, which PlayMusic
        // refuses while another of them is remembered.
        m_currentMusic = -1;
        m_gapCount = kSequenceGap;
        return;
    }
    // Reached after the last clip and its gap, so other commentary is held back until then. An
    // index of -1, as Initialize leaves it, ends the sequence as well.
    if (m_concatIndex < 0 || m_concatIndex >= size - 1) {
        EndSequence();
        return;
    }
    // Must come before PlayStream, which refuses a clip that is not the current one.
    ++m_concatIndex;
    PlayStream(m_concatList[m_concatIndex]);
    m_gapCount = kSequenceGap;
}

// Plays one bank sound at a time and remembers it in m_currentBank. During a match it works only
// in the running phase; other game states are not restricted.
void CSoundManager::PlayBankSound(int id) {
    if (!IsCueId(id))
        return;
    if (GameStateId() == kMatchState && GameStatePhase() != kRunning)
        return;
    if (m_currentBank >= 0 && isPlaying(m_currentBank)) {
        // The same loop again only as its playing one reaches its end, which then plays out under it.
        if (id == m_currentBank && !(m_pSound && m_pSound->IsChangeCrowd(id)))
            return;
        // Between crowd loops the old one is not cut off here, so the two overlap and leave no
        // hole in the crowd noise. kCalmLoop is left to sound whatever follows it.
        const bool joins = (m_currentBank == SoundCue::kBusyToCalm || m_currentBank == SoundCue::kBusyLoop ||
                            m_currentBank == SoundCue::kCalmToBusy) &&
                           IsCrowdLoop(id);
        if (!joins && m_currentBank != SoundCue::kCalmLoop)
            StopSFX(m_currentBank);
    }
    if (IsCrowdLoop(id))
        m_bBankPlaying = true;
    // A crowd loop plays looped: each frame's update replaces it near its end, but while a frame takes
    // longer (a scene loading) the crowd goes on rather than running out.
    PlaySFX(id, IsCrowdLoop(id) ? 1 : 0, 0);
    m_currentBank = id;
}

// Meant to be called repeatedly with the same pair. The first call plays a; with the gap of 33 set
// by Clear2Sounds, the 33rd call after it plays b. Later calls do nothing until Clear2Sounds is
// called again.
void CSoundManager::Play2Sounds(int a, int b) {
    if (!m_bFirstPlayed) {
        m_bFirstPlayed = true;
        PlaySFX(a, 0, 0);
        return;
    }
    if (m_bSecondPlayed)
        return;
    if (--m_twoSoundGap > 0)
        return;
    m_bSecondPlayed = true;
    PlaySFX(b, 0, 0);
}

void CSoundManager::Clear2Sounds() {
    m_bFirstPlayed = m_bSecondPlayed = false;
    m_twoSoundGap = 33;
}

// --- stopping --------------------------------------------------------------------------------

void CSoundManager::StopSFX(int id) {
    if (m_pSound && IsCueId(id))
        m_pSound->SndStopEffect(id, false);
}

void CSoundManager::StopStream(signed char) {
    if (m_currentStream >= 0)
        StopSFX(m_currentStream);
    // Cleared even when nothing was playing, so the next PlayStream finds no earlier clip to give
    // way to.
    m_currentStream = -1;
}

void CSoundManager::StopBGM() {
    // Resetting the remembered track also lifts PlayMusic's block on tracks 5 to 7.
    m_currentMusic = -1;
    Stop(kSoundGroupMusic);
}

void CSoundManager::Stop(int group) {
    if (m_pSound)
        m_pSound->SndStop(group);
}

void CSoundManager::StopAll() {
    if (m_pSound)
        m_pSound->SndStopAll();
    ForgetSequences();
}

// Drops the sequence, the remembered track and the cues still waiting for the guest. It stops no
// sound itself; callers do that first.
void CSoundManager::ForgetSequences() {
    m_bConcat = m_bConcatLoop = false;
    m_concatCount = 0;
    m_concatIndex = -1;
    m_relay.Clear();
    m_currentMusic = -1;
}

void CSoundManager::StopAllButCrowd() {
    // The crowd is spared only if the last bank sound is a crowd loop and is still heard;
    // otherwise everything stops.
    const int crowd = IsCrowdLoop(m_currentBank) && isPlaying(m_currentBank) ? m_currentBank : -1;
    if (crowd < 0) {
        StopAll();
        return;
    }
    if (m_pSound)
        m_pSound->SndStopExcept(crowd);
    ForgetSequences();
}

void CSoundManager::stopExcept(int id) {
    if (m_pSound)
        m_pSound->SndStopExcept(id);
}

void CSoundManager::CloseBGM() {
    if (!m_pSound)
        return;
    // With no mood and no waiting requests, nothing of the old crowd carries over when it is
    // started again.
    m_crowdNoise = -1;
    m_noiseRequests.Clear();
    // The crowd fades out, under the music that follows it at a period's end.
    for (int id : {SoundCue::kBusyToCalm, SoundCue::kCalmToBusy, SoundCue::kBusyLoop, SoundCue::kCalmLoop})
        if (isPlaying(id))
            m_pSound->SndStopEffect(id, false, kHandOverFade);
    // UpdateBGSFX returns early while this is false, so the per-frame update does not bring the
    // crowd back by itself.
    m_bCrowdActive = false;
}

// --- queries ---------------------------------------------------------------------------------

bool CSoundManager::isPlaying(int id) { return IsCueId(id) && m_pSound && m_pSound->IsPlaying(id); }

bool CSoundManager::isPlayingCurrentStream() { return isPlaying(m_currentStream); }

// --- crowd -----------------------------------------------------------------------------------

void CSoundManager::StartBankBGM() {
    // Set before the early return below. A start that comes too soon is thus picked up by
    // UpdateBGSFX once the match runs.
    m_bCrowdActive = true;
    m_bBankPlaying = true;
    // Without this the old loop would go on under the new one.
    if (IsCrowdLoop(m_crowdNoise) && isPlaying(m_crowdNoise))
        StopSFX(m_crowdNoise);
    m_crowdNoise = SoundCue::kBusyLoop;
    m_noiseRequests.Clear();
    // These two kinds of match may start their crowd before the running phase.
    const bool evenLoading = m_pHost && (m_pHost->IsHistoryChallenge() || m_pHost->IsResumedMatch());
    if (!MatchRunning() && !evenLoading)
        return;
    // Looped, as every crowd loop: a frame that takes long (a scene loading) does not let it run out.
    PlaySFX(SoundCue::kBusyLoop, 1, 0);
    m_currentBank = SoundCue::kBusyLoop;
    m_busyHint = SoundCue::kBusyLoop;
    ResumeBankBGM();
    // The next chant has to wait the full period, and no earlier chant holds the timer back.
    m_chantTimer = 0;
    m_lastChant = -1;
    m_bStopBank = false;
}

// Runs each frame from UpdateBGSFX, yet the mood is decided only when the current loop is near its
// end or not playing. Mood changes therefore fall on clip boundaries.
void CSoundManager::ResumeBankBGM() {
    if (!MatchRunning() && !(m_pHost && m_pHost->IsResumedMatch()))
        return;
    SSoundMatch match;
    if (!ReadMatch(match))
        return;
    m_bStopBank = false;
    m_bCrowdActive = true;
    if (m_pSound && m_pSound->IsChangeCrowd(m_crowdNoise)) {
        DecideNoise();
        PlayBankSound(m_crowdNoise);
    }
}

// Chooses the next crowd loop from the previous one and the match. Kick-off and entrance come
// first, then the late phase, then queued requests, then the period and the ball's position.
void CSoundManager::DecideNoise() {
    SSoundMatch match;
    if (!ReadMatch(match))
        return;
    const int prev = m_crowdNoise;
    int noise = prev;
    // Goes straight to the busy loop without a transition. Queued requests are kept for later.
    if (match.matchState == 3 || match.matchState == 15) {
        m_crowdNoise = SoundCue::kBusyLoop;
        return;
    }
    if (match.clock > kLateClock) {
        // Requests are thrown away so that none can calm the crowd late on. From cue 78 the next
        // decision gives 81, and the one after that gives 49, where it stays.
        m_noiseRequests.Clear();
        m_crowdNoise = (prev == SoundCue::kBusyToCalm || prev == SoundCue::kCalmLoop) ? SoundCue::kCalmToBusy
                                                                                      : SoundCue::kBusyLoop;
        return;
    }
    int request = -1;
    if (m_noiseRequests.Pop(request)) {
        noise = request;
    } else if (match.period == 5 || (m_pHost && m_pHost->IsComputerOnlyMatch()) || match.matchState == 9) {
        noise = SoundCue::kBusyLoop;
    } else if (match.period == 1 || match.period == 3) {
        // The sign of ballX changes meaning with the period: at ballX 500 the crowd is busy in
        // periods 1 and 3 and calm in periods 2 and 4.
        noise = match.ballX <= 0 ? SoundCue::kCalmLoop : SoundCue::kBusyLoop;
    } else if (match.period == 2 || match.period == 4) {
        noise = match.ballX <= 0 ? SoundCue::kBusyLoop : SoundCue::kCalmLoop;
    }
    // Moods change through their transition clips.
    const bool toCalm = noise == SoundCue::kCalmLoop || noise == SoundCue::kCalmToBusy;
    // Example: from 49 with 78 wanted, the result is 29. At the next decision the previous cue is
    // 29, so 78 is taken as it is; if 49 is wanted by then, 81 comes first.
    const bool toBusy = noise == SoundCue::kBusyLoop || noise == SoundCue::kBusyToCalm;
    if ((prev == SoundCue::kBusyLoop || prev == SoundCue::kCalmToBusy) && toCalm)
        noise = SoundCue::kBusyToCalm;
    else if ((prev == SoundCue::kCalmLoop || prev == SoundCue::kBusyToCalm) && toBusy)
        noise = SoundCue::kCalmToBusy;
    m_crowdNoise = noise;
}

void CSoundManager::UpdateBGSFX(unsigned) {
    SSoundMatch match;
    if (!ReadMatch(match))
        return; // not in a match
    // In open play the guest's crowd comes from the host through PlaySoundForClient, so it must
    // not run one of its own as well.
    if (MultiplayerRole() == ISoundHost::kMultiplayerGuest && match.matchState == 1)
        return;
    if (m_bStopBank || !MatchRunning() || QuietReplay(match) || match.matchState == 13 || match.matchState == 14 ||
        !m_bCrowdActive)
        return;
    // At a period's end the crowd goes on until the music takes over; it does not chant.
    ResumeBankBGM();
    if (match.matchState == 10)
        return;
    // The timer stands still while the last chant is heard, so the period is counted from its end.
    if (m_lastChant < 0 || !isPlaying(m_lastChant))
        ++m_chantTimer;
    if (m_chantTimer > kChantPeriod && TrainingKind() == 0) {
        const int chant = DecideChants();
        if (chant != -1) {
            PlaySFX(chant, 0, 90);
            m_lastChant = chant;
        }
        // Reset even when no chant was chosen, so the next try comes a full period later.
        m_chantTimer = 0;
    }
}

// Picks a chant for the home team, or -1 in training kinds 5, 7 and 8. A chant of the club's own
// is looked up first; the wider groups are tried only if there is none.
int CSoundManager::DecideChants() {
    const int training = TrainingKind();
    if (training == 5 || training == 7 || training == 8)
        return -1;
    SSoundMatch match;
    if (!ReadMatch(match))
        return -1;
    const int team = match.homeTeamId;
    int side = -1;
    struct SClubChant {
        int team, chant;
    };
    static const SClubChant kClubChants[] = {{86, 54},  {107, 58}, {128, 55}, {133, 66}, {170, 51}, {171, 65},
                                             {214, 57}, {217, 63}, {224, 67}, {227, 56}, {288, 62}, {289, 68},
                                             {290, 52}, {323, 50}, {384, 53}, {388, 61}, {392, 64}};
    if (team == 84)
        side = 59 + Draw(1);
    for (const SClubChant& c : kClubChants)
        if (c.team == team)
            side = c.chant;
    if (side == -1) {
        // The tests below count teams from 0 while the table above uses the database id. Team 7
        // becomes 6 and gets chant 42. The first match wins, so the order of the branches matters.
        const int t = team - 1;
        if (t == 2 || t == 75 || CTeamGroup::IsEnglish(t))
            side = 33;
        else if (t == 10 || t == 74 || CTeamGroup::IsFrench(t))
            side = 34 + Draw(2);
        else if (t == 0 || t == 76 || CTeamGroup::IsGerman(t))
            side = 37;
        else if (t == 6)
            side = 42;
        else if (t == 15)
            side = 38;
        else if (t == 54 || t == 80 || CTeamGroup::IsBrazil(t))
            side = 31 + Draw(1);
        else if (t == 51 || t == 79 || CTeamGroup::IsArgentina(t))
            side = 30;
        else if (t == 7 || t == 77 || CTeamGroup::IsItaly(t))
            side = 39;
        else if (t == 52)
            side = 40;
        else if (t == 5 || t == 78)
            side = 41;
        else if (t == 23)
            side = 43;
        else if (t == 12 || CTeamGroup::IsSpanish(t))
            side = 46;
        else if (t == 11)
            side = 47;
        else if (isSouthAmericanTeam(t))
            side = 44 + Draw(1);
    }
    // Of the 101 values, 80 to 100 give kGenericChant2 and 60 to 79 give kGenericChant1. The
    // remaining 60 give the team's chant, or one of the two generic ones if it has none.
    const int d = Draw(100);
    int chant;
    if (d >= 80)
        chant = SoundCue::kGenericChant2;
    else if (d >= 60)
        chant = SoundCue::kGenericChant1;
    else
        chant = side != -1 ? side : SoundCue::kGenericChant1 + Draw(1);
    m_decidedChant = chant;
    return chant;
}

// DecideNoise takes one request per decision, so several are worked off over successive loops.
// When the queue is full the new request is lost.
void CSoundManager::pushNoise(int id) {
    if (IsCueId(id))
        m_noiseRequests.Push(id);
}

void CSoundManager::SetBusyNoiseFlag(bool busy) {
    // After CloseBGM the noise is -1, which is no crowd loop, so the hint keeps its value.
    if (!IsCrowdLoop(m_crowdNoise) && m_crowdNoise != m_busyHint)
        return;
    m_busyHint = busy ? SoundCue::kBusyLoop : SoundCue::kCalmLoop;
}

// Takes the team number counted from 0. DecideChants asks this last, so 51 and 54 have already
// found their own chants there.
bool CSoundManager::isSouthAmericanTeam(int t) {
    switch (t) {
    case 49: case 50: case 51: case 54: case 55: case 56: case 57: case 59: case 60: case 61:
        return true;
    default:
        return false;
    }
}

// --- pause and frame -------------------------------------------------------------------------

void CSoundManager::Pause(int) {
    // Counts nested pauses: after two calls to Pause it takes two calls to Resume before the
    // engine plays on. Only the first one pauses the wrapper.
    ++m_pauseDepth;
    if (m_bPaused)
        return;
    m_bPaused = true;
    SSoundMatch match;
    if (MatchRunning() && ReadMatch(match) && match.matchState != 13 && match.matchState != 14 &&
        match.matchState != 15 && !QuietReplay(match) && m_lastChant >= 0 && isPlaying(m_lastChant))
        m_chantTimer = 0;
    if (m_pSound)
        m_pSound->Pause();
}

void CSoundManager::Resume(int) {
    if (m_pauseDepth > 0) {
        --m_pauseDepth;
    } else {
        static bool s_said = false;
        if (!s_said) {
            s_said = true;
            appDebugLog("SOUND", "resumed more often than paused; the pause depth stays at 0");
        }
    }
    if (m_pauseDepth == 0) {
        if (m_pSound)
            m_pSound->Resume();
        m_bPaused = false;
    }
    if (!MatchRunning())
        return;
    SSoundMatch match;
    if (!ReadMatch(match))
        return;
    // During the entrance the hint follows the step: up to 2 it is the busy loop, from 3 on the
    // calm one.
    if (match.matchState == 15)
        m_busyHint = match.entranceStep > 2 ? SoundCue::kCalmLoop : SoundCue::kBusyLoop;
    if (match.matchState == 13 || match.matchState == 14 || QuietReplay(match))
        return;
    // The crowd starts afresh from the busy loop instead of going on with the mood it had before
    // the pause.
    StartBankBGM();
    if (m_chantTimer == 0 && m_lastChant >= 0)
        PlaySFX(m_lastChant, 0, 90);
}

void CSoundManager::Update(int) {
    if (m_pSound)
        m_pSound->SndUpdate(0);
    // StepSequence checks the pause itself; UpdateBGSFX relies on the game phase instead.
    StepSequence();
    UpdateBGSFX(0);
}

// --- relay -----------------------------------------------------------------------------------

unsigned CSoundManager::GetCurrnetSound() {
    // Outside multiplayer both halves read as empty and the queue is not touched.
    if (MultiplayerRole() == ISoundHost::kNoMultiplayer)
        return 0xFFFFFFFFu;
    int low = -1, high = -1;
    // Takes up to two cues per call, the older one in the low half; further ones wait for the next
    // call. Cues 49 and 375 give 0x01770031. An empty half is 0xFFFF, which no cue id reaches, as
    // the last is 5048.
    m_relay.Pop(low);
    m_relay.Pop(high);
    const unsigned lo = low < 0 ? 0xFFFFu : static_cast<unsigned>(low);
    const unsigned hi = high < 0 ? 0xFFFFu : static_cast<unsigned>(high);
    return lo | (hi << 16);
}

void CSoundManager::PlaySoundForClient(unsigned packed) {
    // The halves come from the other device: anything but a cue id is dropped.
    for (unsigned half : {packed & 0xFFFFu, packed >> 16}) {
        const int id = static_cast<int>(half);
        // A cue still playing is not started again. The packed word carries no loop flag, so a
        // crowd loop from the host plays through once here.
        if (half != 0xFFFFu && IsCueId(id) && !isPlaying(id))
            PlaySFX(id, 0, 0);
    }
}
