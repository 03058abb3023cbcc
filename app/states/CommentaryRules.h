// The match screen's spoken side as pure functions: the clock-and-score remarks, the end-of-period
// verdict, the big captions' frames, flight and voices. GSMatchTalk.cpp gathers the facts and plays
// the plans; the tests feed scripted draws and read the plans row by row.
#pragma once

namespace MatchTalk {

// A random draw of 0..n inclusive (the game's Math::Random(n) unless a test scripts it).
struct Draws {
    using Fn = int (*)(void* context, int n);
    Fn fn = nullptr;
    void* context = nullptr;
    int operator()(int n) const;
};

// One sound request of a plan.
struct SoundStep {
    enum Kind : unsigned char { kSfx, kSfxLoop, kStream, kConcat, kCloseCrowd };
    static constexpr int kMaxIds = 6;
    Kind kind = kSfx;
    int count = 0;
    int ids[kMaxIds] = {};
};

// What to play, in order; fixed room, nothing allocates.
struct SoundPlan {
    static constexpr int kMaxSteps = 4;
    SoundStep steps[kMaxSteps];
    int count = 0;

    void Add(SoundStep::Kind kind, const int* ids, int n);
    void Sfx(int id) { Add(SoundStep::kSfx, &id, 1); }
    void Stream(int id) { Add(SoundStep::kStream, &id, 1); }
    // A sequence; not added when one of its ids is negative (a missing name clip silences it).
    void Concat(const int* ids, int n);
    // Every id of the plan in order (a test's view), into out (room for max); the number written.
    int Flatten(int* out, int max) const;
};

// Clip ids of the remarks.
constexpr int kClipScoreBase = 380;     // score reading: 380 + 2 x home goals, 381 + 2 x away goals
constexpr int kMaxScoreReading = 40;    // goals above this have no reading clip
constexpr int kTeamClipBase = 2919;     // a team's name clip is 2919 + its row
constexpr int kSfxWhistleEnd = 78;

// The score reading of h-a into ids (room for 2); 0 (nothing) when either count is outside 0-40.
int ScoreReading(int home, int away, int ids[2]);

// ---- Clock and score remarks ------------------------------------------------------------------

struct TimeFacts {
    int clock = 0;       // match clock, 12000 units a minute
    int period = 1;
    int home = 0, away = 0;
    int leaderClip = -1; // the leading side's name clip (variant 0), -1 none
};
// Which remark fired (its flag index in spoken[7]), -1 none. Each remark fires once a match; the plan
// receives its sounds. Minute 47 reads the score, minute 71 speaks only at 0-0.
int TimeRemark(const TimeFacts& facts, bool spoken[7], const Draws& draw, SoundPlan& plan);

// The end-of-period verdict on h-a: the plan's sounds and the first id chosen (the result even when its
// sequence stays silent for want of the home side's name clips, nameV1 and nameV0: variants 1 and 0).
int ResultRemark(int home, int away, int nameV1, int nameV0, const Draws& draw, SoundPlan& plan);

// ---- Captions ---------------------------------------------------------------------------------

constexpr int kCaptionCount = 35;
constexpr int kCaptionFrames = 80;   // frames 0-79 are drawn
constexpr int kCaptionClearAfter = 100;
constexpr int kCaptionVoiceFirst = 30;
constexpr int kCaptionVoiceSecond = 45;
constexpr int kCaptionCard = 31;

// The caption sprite's frame of caption c; -1 (nothing drawn) for 14-28, 31 and outside 0-34.
int CaptionFrame(int caption);
// The card caption 31 in match state 11 becomes 29 when the carded side's opponent's last card was red,
// else 30; any other caption or state is unchanged.
int ResolveCardCaption(int caption, int matchState, bool opponentLastRed);
// The match state a caption is drawn only in (9: 18, 8: 6, 4: 10); -1 for the others.
int CaptionBoundState(int caption);
// The horizontal offset at caption frame m for a screen w wide: it flies in from the right (m 0-34),
// rests (35-65) and flies out to the left (66-79).
int CaptionOffset(int m, int w);

struct CaptionFacts {
    int home = 0, away = 0;
    int takerClip = -1;      // the set-piece taker's name clip, -1 none
    int quietTeamClip[2] = {-1, -1}; // variants 0 and 1 of the first side whose team state is -1
    int homeNameV1 = -1, homeNameV0 = -1;
};
// The sounds of caption c at its frame m (voices at 30 and 45 only). Returns the verdict's first id when
// the end-of-period caption speaks it, else -1.
int CaptionSounds(int caption, int m, const CaptionFacts& facts, const Draws& draw, SoundPlan& plan);

} // namespace MatchTalk
