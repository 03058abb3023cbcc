// The match talking back, rule by rule: the clock-and-score remarks, the end-of-period verdict, the
// captions' frames, flight and voices, the goal-rating panel, the substitution board and the speed
// control's text, the training panel's texts and paging, and the coach's swipe and protest.
#include "app/states/CoachGestureRules.h"
#include "app/states/CommentaryRules.h"
#include "app/states/OverlayRules.h"
#include "app/states/TrainingRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using MatchTalk::Draws;
using MatchTalk::SoundPlan;

// Draws that answer a fixed value (held within 0..n).
struct Fixed {
    int value;
    Draws Make() {
        return Draws{[](void* c, int n) {
                         const int v = static_cast<Fixed*>(c)->value;
                         return v < n ? v : n;
                     },
                     this};
    }
};

// Draws that answer a script in turn (the last value once it runs out).
struct Script {
    std::vector<int> values;
    size_t next = 0;
    Draws Make() {
        return Draws{[](void* c, int n) {
                         auto* s = static_cast<Script*>(c);
                         const int v = s->values[s->next < s->values.size() ? s->next++ : s->values.size() - 1];
                         return v < n ? v : n;
                     },
                     this};
    }
};

std::vector<int> Ids(const SoundPlan& plan) {
    int ids[32];
    const int n = plan.Flatten(ids, 32);
    return std::vector<int>(ids, ids + n);
}

// ---- Clock and score remarks ------------------------------------------------------------------

// Each remark fires once in its minutes: minute 47 reads the score whatever it is, minute 71 speaks only
// at 0-0, a clamped clock of period 1 runs none of the early rules.
TEST(MatchTalkRules, EachClockRemarkFiresOnceWhenItsScoreAllows) {
    struct Case {
        const char* name;
        int minute, period, home, away;
        int remark;
        std::vector<int> ids;
    } cases[] = {
        {"goalless at 22", 22, 1, 0, 0, 0, {4901}},
        {"not goalless at 22", 22, 1, 1, 0, -1, {}},
        {"level at 26", 26, 1, 1, 1, 1, {160}},
        {"before the break", 43, 1, 2, 0, 2, {4749}},
        {"the restart reads 0-0", 47, 2, 0, 0, 3, {5012, 380, 381}},
        {"the restart reads 3-2", 47, 2, 3, 2, 3, {5012, 386, 385}},
        {"above 40 goals no reading", 47, 2, 41, 0, 3, {5012}},
        {"late and goalless", 71, 2, 0, 0, 5, {4913}},
        {"late at 1-0 nothing", 71, 2, 1, 0, -1, {}},
        {"period 1 held at 45: nothing", 50, 1, 0, 0, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool spoken[7] = {};
        Fixed low{0};
        MatchTalk::TimeFacts f;
        f.clock = c.minute * 12000;
        f.period = c.period;
        f.home = c.home;
        f.away = c.away;
        SoundPlan plan;
        EXPECT_EQ(MatchTalk::TimeRemark(f, spoken, low.Make(), plan), c.remark);
        EXPECT_EQ(Ids(plan), c.ids);
        // The same minute again says nothing more.
        SoundPlan again;
        EXPECT_EQ(MatchTalk::TimeRemark(f, spoken, low.Make(), again), -1);
        EXPECT_EQ(again.count, 0);
    }
}

// Minute 26 with a leader: a high draw names him; without his club's name clip the sequence stays silent
// while the flag is still spent.
TEST(MatchTalkRules, TheLeadersRemarkNeedsHisNameClip) {
    MatchTalk::TimeFacts f;
    f.clock = 26 * 12000;
    f.home = 2;
    f.leaderClip = 2925;
    Fixed high{100};
    bool spoken[7] = {};
    SoundPlan named;
    EXPECT_EQ(MatchTalk::TimeRemark(f, spoken, high.Make(), named), 1);
    EXPECT_EQ(Ids(named), (std::vector<int>{4902, 160, 4903, 2925}));
    f.leaderClip = -1;
    bool fresh[7] = {};
    SoundPlan silent;
    EXPECT_EQ(MatchTalk::TimeRemark(f, fresh, high.Make(), silent), 1);
    EXPECT_EQ(silent.count, 0);
    EXPECT_TRUE(fresh[1]);
}

// ---- The verdict ------------------------------------------------------------------------------

// Over every draw: a 3-0 never says the one-goal line 4821, a 1-0 says 4819 or 4821, the draws and away
// wins their own lines; a missing home name keeps the first id as the result but plays nothing.
TEST(MatchTalkRules, TheVerdictFitsTheScoreForEveryDraw) {
    struct Case {
        const char* name;
        int home, away;
        std::vector<int> allowed;
    } cases[] = {
        {"1-0", 1, 0, {4819, 4821}},
        {"3-0", 3, 0, {4819, 4823, 4820, 4824}},
        {"2-0", 2, 0, {4819, 4810, 4815, 4817}},
        {"0-0", 0, 0, {4812, 4807, 4808, 4809, 4810}},
        {"2-2", 2, 2, {4813, 4814}},
        {"1-1", 1, 1, {4796}},
        {"1-2", 1, 2, {4806, 4799, 4800, 4802}},
        {"0-4", 0, 4, {4805, 4803}},
        {"0-2", 0, 2, {4805, 4804}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int v = 0; v <= 100; ++v) {
            Fixed d{v};
            SoundPlan plan;
            const int first = MatchTalk::ResultRemark(c.home, c.away, 3000, 3001, d.Make(), plan);
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), first), c.allowed.end()) << "draw " << v << " gave " << first;
            ASSERT_GE(plan.count, 1);
            EXPECT_EQ(plan.steps[0].ids[0], first);
        }
    }
    Fixed pick{100};
    SoundPlan silent;
    EXPECT_EQ(MatchTalk::ResultRemark(2, 0, -1, -1, pick.Make(), silent), 4817);
    EXPECT_EQ(silent.count, 0) << "the name sequence stays silent without the club's clip";
}

// ---- Captions ---------------------------------------------------------------------------------

TEST(MatchTalkRules, CaptionFramesFlightAndCards) {
    const int frames[][2] = {{0, 4}, {3, 8}, {9, 5}, {13, 6}, {14, -1}, {28, -1}, {29, 12}, {30, 13},
                             {31, -1}, {34, 8}, {35, -1}, {-1, -1}, {1000, -1}};
    for (const auto& f : frames)
        EXPECT_EQ(MatchTalk::CaptionFrame(f[0]), f[1]) << "caption " << f[0];
    // Flies in from the right (past the screen at 0), rests from 35 to 65, leaves to the left by 79.
    const int w = 1024;
    const int flight[][2] = {{0, w + 20 * w / 15}, {20, w}, {34, w - 14 * w / 15}, {35, 0}, {65, 0}, {66, -w / 15}, {79, -14 * w / 15}};
    for (const auto& f : flight)
        EXPECT_EQ(MatchTalk::CaptionOffset(f[0], w), f[1]) << "frame " << f[0];
    EXPECT_EQ(MatchTalk::ResolveCardCaption(31, 11, true), 29);
    EXPECT_EQ(MatchTalk::ResolveCardCaption(31, 11, false), 30);
    EXPECT_EQ(MatchTalk::ResolveCardCaption(31, 1, true), 31);
    EXPECT_EQ(MatchTalk::ResolveCardCaption(8, 11, true), 8);
    EXPECT_EQ(MatchTalk::CaptionBoundState(9), 18);
    EXPECT_EQ(MatchTalk::CaptionBoundState(8), 6);
    EXPECT_EQ(MatchTalk::CaptionBoundState(4), 10);
    EXPECT_EQ(MatchTalk::CaptionBoundState(3), -1);
}

// The voices of a caption come at frames 30 and 45 only; the whistle caption closes the crowd, loops the
// whistle and reads the score; the crowd boos a home side behind.
TEST(MatchTalkRules, CaptionVoicesAtThirtyAndFortyFive) {
    MatchTalk::CaptionFacts f;
    f.home = 0;
    f.away = 1;
    f.takerClip = 470;
    f.quietTeamClip[0] = 2950;
    f.quietTeamClip[1] = 2951;
    struct Case {
        const char* name;
        int caption, frame, draw;
        std::vector<int> ids;
    } cases[] = {
        {"whistle at 45, high draw", 0, 45, 100, {78, 4798, 380, 383, 48}},
        {"whistle at 45, low draw", 0, 45, 0, {78, 4878, 48}},
        {"whistle at 30: nothing", 0, 30, 0, {}},
        {"penalties follow at 45", 2, 45, 0, {4797}},
        {"period end at 30: boos", 4, 30, 0, {48}},
        {"decided free kick at 30", 7, 30, 0, {4846}},
        {"corner at 30, low draw", 8, 30, 0, {4776}},
        {"corner at 30, high draws", 8, 30, 100, {}},
        {"throw-in at 30, low draws", 9, 30, 0, {69, 5039}},
        {"throw-in at 30, high draws", 9, 30, 100, {71, 4767, 2950}},
        {"any caption at 31", 9, 31, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixed d{c.draw};
        SoundPlan plan;
        MatchTalk::CaptionSounds(c.caption, c.frame, f, d.Make(), plan);
        EXPECT_EQ(Ids(plan), c.ids);
    }
    Fixed low{0};
    SoundPlan whistle;
    MatchTalk::CaptionSounds(0, 45, f, low.Make(), whistle);
    ASSERT_EQ(whistle.count, 4);
    EXPECT_EQ(whistle.steps[0].kind, MatchTalk::SoundStep::kCloseCrowd);
    EXPECT_EQ(whistle.steps[1].kind, MatchTalk::SoundStep::kSfxLoop);
    // A taker without a name clip leaves the corner's name sequence silent.
    Script named{{60, 10}};
    SoundPlan called;
    MatchTalk::CaptionSounds(8, 30, f, named.Make(), called);
    EXPECT_EQ(Ids(called), (std::vector<int>{470, 4775}));
    Script nameless{{60, 10}};
    MatchTalk::CaptionFacts silent = f;
    silent.takerClip = -1;
    SoundPlan corner;
    MatchTalk::CaptionSounds(8, 30, silent, nameless.Make(), corner);
    EXPECT_EQ(corner.count, 0);
    // The period-end caption speaks the verdict at 45 and returns its first id.
    SoundPlan verdict;
    EXPECT_EQ(MatchTalk::CaptionSounds(4, 45, f, low.Make(), verdict), 4805);
}

// ---- Goal rating ------------------------------------------------------------------------------

struct Shown {
    bool shown;
    int offset, score;
    bool pulse;
};

std::vector<Shown> RunShow(int rating, bool slide, int frames) {
    MatchOverlay::RatingShow show;
    std::vector<Shown> out;
    for (int i = 0; i < frames; ++i) {
        const MatchOverlay::RatingFrame f = MatchOverlay::StepRatingShow(show, rating, true, slide, 2.0f);
        out.push_back({f.shown, f.offset, f.score, f.pulse});
    }
    return out;
}

// 4.0 shows nothing, 4.1 shows; the panel slides in over 15 frames, then counts up by 3 to exactly the
// rating, and pulses for 15 frames from the frame it arrives; with the slide off it stands and shows
// the rating at once, still pulsing.
TEST(MatchTalkRules, TheGoalRatingSlidesCountsAndPulses) {
    EXPECT_FALSE(RunShow(40, true, 1)[0].shown);
    const std::vector<Shown> s = RunShow(41, true, 60);
    EXPECT_TRUE(s[0].shown);
    EXPECT_EQ(s[0].offset, -280);
    EXPECT_EQ(s[13].offset, -20);
    EXPECT_EQ(s[14].offset, 0);
    EXPECT_EQ(s[14].score, 3) << "the count starts the frame it arrives";
    int arrived = -1;
    for (int i = 0; i < 60 && arrived < 0; ++i)
        if (s[i].score == 41)
            arrived = i;
    ASSERT_EQ(arrived, 14 + 13) << "41 in steps of 3 reaches the rating on its last, capped step";
    EXPECT_EQ(s[arrived - 1].score, 39);
    for (int i = arrived; i < arrived + 15; ++i)
        EXPECT_TRUE(s[i].pulse) << i;
    EXPECT_FALSE(s[arrived + 15].pulse);
    const std::vector<Shown> still = RunShow(73, false, 16);
    EXPECT_EQ(still[0].offset, 0);
    EXPECT_EQ(still[0].score, 73);
    EXPECT_TRUE(still[0].pulse);
    EXPECT_TRUE(still[14].pulse);
    EXPECT_FALSE(still[15].pulse);
    // A frame that does not qualify ends the show; the next one starts it from the left.
    MatchOverlay::RatingShow show;
    MatchOverlay::StepRatingShow(show, 50, true, true, 2.0f);
    EXPECT_FALSE(MatchOverlay::StepRatingShow(show, 50, false, true, 2.0f).shown);
    EXPECT_EQ(MatchOverlay::StepRatingShow(show, 50, true, true, 2.0f).offset, -280);
}

TEST(MatchTalkRules, TheRatingBarsTintAndDigits) {
    const struct {
        int shown;
        uint32_t colour;
    } tints[] = {{59, 0xFF00D0FDu}, {60, 0xFF000000u}, {65, 0xFF00687Eu}, {69, 0xFF00BBE3u},
                 {70, 0xFF00D0FDu}, {80, 0xFFFD7E00u}, {85, 0xFFFD3F00u}, {90, 0xFFFD0000u}, {120, 0xFFFD0000u}};
    for (const auto& t : tints)
        EXPECT_EQ(MatchOverlay::RatingTint(t.shown), t.colour) << t.shown;
    int h, t, u;
    MatchOverlay::RatingDigits(41, h, t, u);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(t, 4);
    EXPECT_EQ(u, 1);
    MatchOverlay::RatingDigits(105, h, t, u);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(u, 5);
    EXPECT_EQ(MatchOverlay::RatingDigitFrame(0), 180);
    EXPECT_EQ(MatchOverlay::RatingDigitFrame(4), 174);
    EXPECT_EQ(MatchOverlay::RatingTitleFrame(1), MatchOverlay::RatingTitleFrame(5));
    EXPECT_EQ(MatchOverlay::RatingTitleFrame(15), 194);
    EXPECT_EQ(MatchOverlay::RatingTitleFrame(99), 189);
}

// ---- Substitution board -----------------------------------------------------------------------

TEST(MatchTalkRules, TheBoardSwapsFadesAndCloses) {
    const MatchOverlay::BoardRows still = MatchOverlay::SubBoardRows(20, 2.0f, 2.0f);
    EXPECT_GT(still.arriving, still.departing) << "the departing row starts on top";
    const MatchOverlay::BoardRows swapped = MatchOverlay::SubBoardRows(60, 2.0f, 2.0f);
    EXPECT_EQ(swapped.arriving, still.departing);
    EXPECT_EQ(swapped.departing, still.arriving);
    const MatchOverlay::BoardRows half = MatchOverlay::SubBoardRows(50, 2.0f, 2.0f);
    EXPECT_GT(half.departing, still.departing);
    EXPECT_LT(half.departing, still.arriving);
    EXPECT_EQ(MatchOverlay::SubBoardRows(40, 2.0f, 2.0f).arriving, still.arriving);
    const struct {
        int t;
        uint32_t colour;
    } fades[] = {{60, 0xFFFFFFFFu}, {61, 0xF9FFFFFFu},
                 {104, 0x05FFFFFFu}, {105, 0}, {106, 0}};
    for (const auto& f : fades)
        EXPECT_EQ(MatchOverlay::SubBoardFade(f.t, 0xFFFFFFFFu, 255), f.colour) << f.t;
    EXPECT_EQ(MatchOverlay::SubBoardClose(105, false), 0);
    EXPECT_EQ(MatchOverlay::SubBoardClose(106, false), 1);
    EXPECT_EQ(MatchOverlay::SubBoardClose(125, true), 1);
    EXPECT_EQ(MatchOverlay::SubBoardClose(126, true), 2);
    EXPECT_TRUE(MatchOverlay::SubBoardHeld(59, true));
    EXPECT_FALSE(MatchOverlay::SubBoardHeld(60, true));
    EXPECT_FALSE(MatchOverlay::SubBoardHeld(20, false));
    EXPECT_TRUE(MatchOverlay::SubBoardBlink(4));
    EXPECT_FALSE(MatchOverlay::SubBoardBlink(6));
}

// Two boards in order: home slots before away slots, the lower slot first; the away side's slot 10 is
// found like any other; nothing is found once every record is shown.
TEST(MatchTalkRules, TheBoardsComeInRecordOrder) {
    int32_t records[2][11][2] = {};
    int side = -1, slot = -1;
    EXPECT_FALSE(MatchOverlay::FirstUnshownRecord(records, side, slot));
    records[1][10][0] = 3;
    records[1][10][1] = 14;
    records[0][7][0] = 7;
    records[0][7][1] = 12;
    ASSERT_TRUE(MatchOverlay::FirstUnshownRecord(records, side, slot));
    EXPECT_EQ(side, 0);
    EXPECT_EQ(slot, 7);
    records[0][7][0] = records[0][7][1] = 0;
    ASSERT_TRUE(MatchOverlay::FirstUnshownRecord(records, side, slot));
    EXPECT_EQ(side, 1);
    EXPECT_EQ(slot, 10);
    // A long name runs out to the left and comes back from the right; a short one stands.
    EXPECT_EQ(MatchOverlay::SubBoardMarquee(5, 100, 170), 0);
    EXPECT_EQ(MatchOverlay::SubBoardMarquee(0, 200, 170), 2);
    EXPECT_EQ(MatchOverlay::SubBoardMarquee(200, 200, 170), -170);
    EXPECT_EQ(MatchOverlay::RatioTextLift(0), 0);
    EXPECT_EQ(MatchOverlay::RatioTextLift(6), 10);
    EXPECT_EQ(MatchOverlay::RatioTextLift(16), 6);
}

// ---- Training panel ---------------------------------------------------------------------------

TEST(MatchTalkRules, TheTrainingPanelsTextsAndCounters) {
    bool done[TrainingPanel::kSteps] = {};
    // Step 10 with five of its six steps done stays open; the sixth completes the lesson.
    for (int s = 4; s <= 8; ++s)
        done[s] = true;
    EXPECT_FALSE(TrainingPanel::UpdateTaskFlag(done, 10, true)) << "the device's byte alone does not finish it";
    EXPECT_EQ(TrainingPanel::InstructionText(10, done, false, false).textId, 197);
    EXPECT_EQ(TrainingPanel::NextStep(10, done), -1);
    done[9] = true;
    EXPECT_TRUE(TrainingPanel::UpdateTaskFlag(done, 10, false));
    EXPECT_EQ(TrainingPanel::InstructionText(10, done, false, false).textId, 196);
    EXPECT_TRUE(TrainingPanel::InstructionText(10, done, true, false).startLesson2);
    const struct {
        int step;
        bool doneFlag;
        int text;
    } texts[] = {{2, true, 1924}, {3, true, 179}, {4, false, 180}, {5, true, 195}, {11, true, 187}, {13, false, 237},
                 {18, false, 197}, {-1, false, 237}, {19, false, 237}};
    for (const auto& t : texts) {
        bool flags[TrainingPanel::kSteps] = {};
        if (t.step >= 0 && t.step < TrainingPanel::kSteps)
            flags[t.step] = t.doneFlag;
        EXPECT_EQ(TrainingPanel::InstructionText(t.step, flags, false, false).textId, t.text) << t.step;
    }
    bool none[TrainingPanel::kSteps] = {};
    EXPECT_EQ(TrainingPanel::InstructionText(4, none, false, true).textId, 1861);
    char out[8];
    EXPECT_FALSE(TrainingPanel::StepCounter(6, 7, out));
    EXPECT_STREQ(out, "3/6");
    EXPECT_FALSE(TrainingPanel::StepCounter(12, 8, out));
    EXPECT_STREQ(out, "1/5");
    EXPECT_FALSE(TrainingPanel::StepCounter(10, 7, out));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(TrainingPanel::StepCounter(3, 7, out));
    EXPECT_EQ(TrainingPanel::TitleText(2), 1818);
    EXPECT_EQ(TrainingPanel::TitleText(18), 171);
    EXPECT_EQ(TrainingPanel::TitleText(6), 167);
    EXPECT_EQ(TrainingPanel::TitleText(4), 198) << "not the loading screen's hint (165)";
    EXPECT_EQ(TrainingPanel::TitleText(40), 237);
}

// The buttons page between steps: step 13 is passed over both ways and marked done; next needs the
// step done; previous does nothing at a lesson's first step.
TEST(MatchTalkRules, TheTrainingButtonsPage) {
    bool done[TrainingPanel::kSteps] = {};
    EXPECT_EQ(TrainingPanel::NextStep(5, done), -1);
    done[5] = true;
    EXPECT_EQ(TrainingPanel::NextStep(5, done), 6);
    done[12] = true;
    EXPECT_EQ(TrainingPanel::NextStep(12, done), 14);
    EXPECT_TRUE(done[13]);
    bool fresh[TrainingPanel::kSteps] = {};
    EXPECT_EQ(TrainingPanel::PreviousStep(14, fresh), 12);
    EXPECT_TRUE(fresh[13]);
    EXPECT_EQ(TrainingPanel::PreviousStep(5, fresh), 4);
    EXPECT_EQ(TrainingPanel::PreviousStep(4, fresh), -1);
    EXPECT_EQ(TrainingPanel::PreviousStep(12, fresh), -1);
    EXPECT_EQ(TrainingPanel::AdvanceStep(3), 4);
    EXPECT_EQ(TrainingPanel::AdvanceStep(10), -1);
    EXPECT_EQ(TrainingPanel::AdvanceStep(17), 18);
}

// ---- Coach gestures ---------------------------------------------------------------------------

int Swipe(int dx, int dy, int steps) {
    CoachProtest::CDrag drag;
    int g = 0;
    for (int i = 0; i <= steps; ++i)
        g |= drag.Feed(true, 200 + (steps ? dx * i / steps : 0), 150 + (steps ? dy * i / steps : 0));
    return g | drag.Feed(false, 0, 0);
}

TEST(MatchTalkRules, ASwipeNeedsThirtyPixelsAcross) {
    EXPECT_EQ(Swipe(29, 0, 3), 0);
    EXPECT_EQ(Swipe(30, 0, 3), CoachProtest::kGestureRight);
    EXPECT_EQ(Swipe(-30, 0, 3), CoachProtest::kGestureLeft);
    EXPECT_EQ(Swipe(40, 60, 3), 0) << "mostly vertical";
    EXPECT_EQ(Swipe(0, 0, 0), 0) << "a touch that never moved";
    CoachProtest::CDrag idle;
    EXPECT_EQ(idle.Feed(false, 10, 10), 0);
}

// The protest's kinds: a shout waves the foul on 1 draw in 5, a furious protest on 2; the outrage never
// passes 99; gestures 4 and 5 change nothing; the modes' masks accept their gestures.
TEST(MatchTalkRules, AProtestMovesTheRefereeWithinBounds) {
    int waved[3] = {};
    for (int kind = 1; kind <= 2; ++kind)
        for (int r = 0; r <= 4; ++r) {
            int outrage = 90;
            const int foul = CoachProtest::ReCalcFoulType(kind, r, outrage, 3);
            EXPECT_EQ(outrage, 99);
            waved[kind] += foul == CoachProtest::kFoulWaved;
        }
    EXPECT_EQ(waved[1], 1);
    EXPECT_EQ(waved[2], 2);
    int outrage = 10;
    EXPECT_EQ(CoachProtest::ReCalcFoulType(3, 0, outrage, 3), 3);
    EXPECT_EQ(outrage, 10);
    EXPECT_EQ(CoachProtest::ProtestKindOf(1), 2);
    EXPECT_EQ(CoachProtest::ProtestKindOf(2), 1);
    EXPECT_EQ(CoachProtest::ProtestKindOf(3), 0);
    EXPECT_EQ(CoachProtest::ProtestKindOf(5), 3);
}

} // namespace

// The interaction picture's frames: the highlighted item's own frame, else the item's plain frame, the
// first one for an item outside the four.
TEST(MatchTalkRules, TheInteractionPictureFrames) {
    const struct {
        bool highlight;
        int a, i, frame;
    } rows[] = {
        {false, 0, 0, 76}, {false, 1, 1, 77}, {false, 2, 2, 78}, {false, 3, 3, 104}, {true, 0, 0, 105},
        {true, 2, 2, 107},  {true, 3, 3, 108}, {true, 1, 2, 78},  {true, 4, 4, 109}, {false, 0, 4, 76},
        {false, 0, -1, 76}, {true, 2, 5, 76},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CoachProtest::GetInteractionFrameIndex(r.highlight, r.a, r.i), r.frame)
            << r.highlight << " " << r.a << " " << r.i;
}
