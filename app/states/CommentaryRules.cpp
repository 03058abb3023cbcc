// The match screen's spoken side: clock-and-score remarks, the end-of-period verdict and the big
// captions' frames, flight and voices, as plans of sound requests.
#include "app/states/CommentaryRules.h"

#include "engine/math/Random.h"

namespace MatchTalk {

namespace {

constexpr int kClockPerMinute = 12000;
// Caption id to frame of the caption sprite.
constexpr signed char kCaptionFrame[kCaptionCount] = {4,  0,  2,  8,  9,  6,  7,  3,  1,  5,  3,  6,  3,  6,  -1, -1, -1, -1,
                                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 12, 13, -1, 12, 13, 8};

// Remarks of the clock: their flags in spoken[].
enum { kRemarkGoalless = 0, kRemarkHalfHour, kRemarkBeforeBreak, kRemarkRestart, kRemarkHour, kRemarkLate };

// Minutes 26 and 66: a level score or a low draw plays the bare line; otherwise the line wrapped in the
// leader's name.
void LeaderRemark(int line, const TimeFacts& f, const Draws& draw, SoundPlan& plan) {
    // A level score settles the test before the draw, so a number is drawn only when one side
    // leads.
    if (f.home == f.away || draw(100) <= 50) {
        plan.Stream(line);
        return;
    }
    // A negative leader clip makes Concat drop the whole line. TimeRemark has set the spoken flag
    // by then, so the remark is not tried again.
    const int ids[4] = {4902, line, 4903, f.leaderClip};
    plan.Concat(ids, 4);
}

// The crowd after a caption: boos while the home side is behind, else one of two cheers.
void CrowdReaction(const CaptionFacts& f, const Draws& draw, SoundPlan& plan) {
    plan.Sfx(f.home < f.away ? 48 : (draw(1) == 0 ? 80 : 79));
}

} // namespace

// A supplied fn replaces the random source, which lets a caller fix every choice; the order and
// number of draws then decide the plan.
int Draws::operator()(int n) const { return fn ? fn(context, n) : Math::Random(n); }

// A step beyond the plan's capacity is dropped silently, and ids beyond kMaxIds are cut off. Only
// the close-crowd step may come without ids, and then the pointer may be null.
void SoundPlan::Add(SoundStep::Kind kind, const int* ids, int n) {
    if (count >= kMaxSteps || (n <= 0 && kind != SoundStep::kCloseCrowd))
        return;
    SoundStep& s = steps[count++];
    s.kind = kind;
    s.count = n <= 0 ? 0 : n < SoundStep::kMaxIds ? n : SoundStep::kMaxIds;
    for (int i = 0; i < s.count; ++i)
        s.ids[i] = ids[i];
}

// All or nothing: one negative id, meaning no clip, drops the sentence instead of leaving a gap in
// it.
void SoundPlan::Concat(const int* ids, int n) {
    for (int i = 0; i < n; ++i)
        if (ids[i] < 0)
            return;
    Add(SoundStep::kConcat, ids, n);
}

// Ids come out in playing order, but step kinds and boundaries are lost. Output stops at max.
int SoundPlan::Flatten(int* out, int max) const {
    int n = 0;
    for (int s = 0; s < count; ++s)
        for (int i = 0; i < steps[s].count && n < max; ++i)
            out[n++] = steps[s].ids[i];
    return n;
}

int ScoreReading(int home, int away, int ids[2]) {
    if (home < 0 || away < 0 || home > kMaxScoreReading || away > kMaxScoreReading)
        return 0;
    // Home clips sit at even offsets from the base and away clips at odd ones: 2-1 gives base + 4
    // and base + 3.
    ids[0] = kClipScoreBase + 2 * home;
    ids[1] = kClipScoreBase + 1 + 2 * away;
    return 2;
}

// At most one remark is added per call, and its flag index is returned, or -1 for none. The flags
// in spoken are only ever set here, so the caller has to clear them for a new match.
int TimeRemark(const TimeFacts& f, bool spoken[7], const Draws& draw, SoundPlan& plan) {
    int m = f.clock / kClockPerMinute;
    bool clamped = false;
    // Added time is held at 45 or 90. Without this, minute 47 of a long first period would trigger
    // the remark meant for the restart.
    if (f.period == 1 && m > 45) {
        m = 45;
        clamped = true;
    } else if (f.period == 2 && m > 90) {
        m = 90;
        clamped = true;
    }
    // Testing a flag also uses it up, so fire must stay last in each condition; earlier, it would
    // spend the remark while the minute or score does not fit.
    auto fire = [&](int flag) {
        if (spoken[flag])
            return false;
        spoken[flag] = true;
        return true;
    };
    if (!clamped && m >= 21 && m <= 24 && f.home == 0 && f.away == 0 && fire(kRemarkGoalless)) {
        plan.Stream(4901);
        return kRemarkGoalless;
    }
    if (!clamped && m == 26 && fire(kRemarkHalfHour)) {
        LeaderRemark(160, f, draw, plan);
        return kRemarkHalfHour;
    }
    if (m >= 41 && m <= 44 && fire(kRemarkBeforeBreak)) {
        plan.Stream(4749);
        return kRemarkBeforeBreak;
    }
    if (m == 47 && fire(kRemarkRestart)) {
        int ids[3] = {5012};
        // ScoreReading fills the last two slots or neither, so n is 3, or 1 for a score too high
        // to read, which plays the bare line.
        const int n = 1 + ScoreReading(f.home, f.away, ids + 1);
        if (n == 1)
            plan.Stream(5012);
        else
            plan.Concat(ids, n);
        return kRemarkRestart;
    }
    if (m == 66 && fire(kRemarkHour)) {
        LeaderRemark(248, f, draw, plan);
        return kRemarkHour;
    }
    if (m == 71 && f.home == 0 && f.away == 0 && fire(kRemarkLate)) {
        plan.Stream(4913);
        return kRemarkLate;
    }
    return -1;
}

// Returns the id of the opening clip, even when a negative name clip made Concat add nothing.
// Draws happen only on the branches reached, so reordering the tests changes the results of a
// fixed draw sequence.
int ResultRemark(int h, int a, int nameV1, int nameV0, const Draws& draw, SoundPlan& plan) {
    auto single = [&](int id) {
        plan.Stream(id);
        return id;
    };
    auto wrapped = [&](int first, int name, int last) {
        const int ids[3] = {first, name, last};
        // A last id of -1 means the sentence ends with the name; it is left out of the count
        // because Concat would refuse it.
        plan.Concat(ids, last < 0 ? 2 : 3);
        return first;
    };
    if (h > a) {
        if (draw(100) <= 14)
            return single(4819);
        const int margin = h - a;
        if (margin == 1)
            return single(4821);
        const int pick = draw(2);
        if (margin == 2)
            return pick == 0 ? wrapped(4810, nameV1, 4811) : pick == 1 ? wrapped(4815, nameV1, 4816) : wrapped(4817, nameV1, 4818);
        return pick == 0 ? single(4823) : pick == 1 ? single(4820) : wrapped(4824, nameV1, 4825);
    }
    if (h == a) {
        if (h == 0)
            return draw(100) <= 50 ? single(4812) : single(4807 + draw(3));
        if (h == 2)
            return single(4813 + draw(1));
        return single(4796);
    }
    const int d = a - h;
    // A defeat falls through these tests: 1-3 gives 4806 on a low draw, else 4804; 0-4 gives 4805
    // on a low draw, else 4803. Only a one-goal defeat can reach the final pick.
    if (h > 0 && d <= 2 && draw(100) <= 49)
        return single(4806);
    if (h == 0 && draw(100) <= 39)
        return single(4805);
    if (d > 2)
        return single(4803);
    if (d == 2) {
        // The value is not used, but the call still advances the draw sequence for whatever draws
        // next.
        draw(100);
        return single(4804);
    }
    const int pick = draw(2);
    return pick == 0 ? wrapped(4799, nameV0, -1) : pick == 1 ? wrapped(4800, nameV1, 4801) : single(4802);
}

int CaptionFrame(int caption) { return caption >= 0 && caption < kCaptionCount ? kCaptionFrame[caption] : -1; }

int ResolveCardCaption(int caption, int matchState, bool opponentLastRed) {
    if (matchState != 11 || caption != kCaptionCard)
        return caption;
    // These two ids have their own entries in the frame table, 12 and 13.
    return opponentLastRed ? 29 : 30;
}

int CaptionBoundState(int caption) {
    switch (caption) {
    case 9:
        return 18;
    case 8:
        return 6;
    case 4:
        return 10;
    default:
        return -1;
    }
}

// Slides in, rests at 0, slides out the other side. With w 480: m 20 gives 480, m 34 gives 32, m
// 35 to 65 give 0, m 66 gives -32 and m 80 gives -480. Multiplying before dividing keeps the steps
// even.
int CaptionOffset(int m, int w) {
    if (m <= 34)
        return w + (20 - m) * w / 15;
    if (m <= 65)
        return 0;
    return (65 - m) * w / 15;
}

// Sounds are tied to two exact values of m, so a caller that skips one loses its sounds and one
// that repeats it adds them twice. The result is -1 except for caption 4 at the second moment,
// which returns the verdict's id.
int CaptionSounds(int c, int m, const CaptionFacts& f, const Draws& draw, SoundPlan& plan) {
    if (m == kCaptionVoiceFirst) {
        switch (c) {
        case 4:
            CrowdReaction(f, draw, plan);
            break;
        case 7:
            if (draw(100) <= 59)
                plan.Stream(4846);
            break;
        case 8:
            if (draw(100) <= 39) {
                // The second draw is made only after the first fails, so this line is rarer than
                // its own threshold suggests.
                plan.Stream(4776);
            } else if (draw(100) <= 19) {
                const int ids[2] = {f.takerClip, 4775};
                plan.Concat(ids, 2);
            }
            break;
        case 9: {
            plan.Sfx(69 + draw(2));
            if (draw(3) <= 1) {
                plan.Stream(5039);
            } else if (draw(1) == 1) {
                const int ids[2] = {4767, f.quietTeamClip[0]};
                plan.Concat(ids, 2);
            } else {
                const int ids[2] = {f.quietTeamClip[1], 4768};
                plan.Concat(ids, 2);
            }
            break;
        }
        default:
            break;
        }
        return -1;
    }
    if (m != kCaptionVoiceSecond)
        return -1;
    switch (c) {
    case 0: {
        plan.Add(SoundStep::kCloseCrowd, nullptr, 0);
        const int whistle = kSfxWhistleEnd;
        plan.Add(SoundStep::kSfxLoop, &whistle, 1);
        if (draw(100) <= 50) {
            plan.Sfx(4878);
        } else {
            int ids[3] = {4798};
            // With a score too high to read, n is 1 and the opening clip plays alone.
            const int n = 1 + ScoreReading(f.home, f.away, ids + 1);
            plan.Concat(ids, n);
        }
        CrowdReaction(f, draw, plan);
        return -1;
    }
    case 2:
        plan.Stream(4797);
        return -1;
    case 4:
        return ResultRemark(f.home, f.away, f.homeNameV1, f.homeNameV0, draw, plan);
    default:
        return -1;
    }
}

} // namespace MatchTalk
