// The screens that close a match or a competition: the end-match and after-shoot-out answers, the
// game-over footballer's size, pieces, clip clock and way on, the result sheet's scroll, leaders,
// headline and routes; and menu-script's pictures of the sheet and the game-over screen.
#include "tests/support/BuildPaths.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/menus/ScreenPicture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/DataFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "menus/EndRules.h"
#include "menus/EndScreens.h"
#include "tools/image/ImageConvert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace EndRules;

namespace {

// --- the pure rules ---

TEST(EndMatchQuestion, EveryAnswerInAndOutOfAMatchAndACompetition) {
    const struct {
        int offset, focus;
        bool fromMatch;
        Step want;
    } cases[] = {
        // In a competition, outside a match, the first item does nothing.
        {0, 0, false, {}},
        {0, 0, true, {kStateMenus, kMenuCupHub, true}},
        {0, 1, true, {-1, kMenuPause, false}},
        {0, 1, false, {-1, kMenuCupHub, false}},
        {2, 0, true, {kStateMenus, kMenuTitle, false}},
        {2, 0, false, {-1, kMenuTitle, false}},
        {2, 1, true, {-1, kMenuPause, false}},
        {2, 1, false, {kStateMatch, -1, false}},
        {2, -1, true, {}},
        {0, 2, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EndMatchAnswer(c.offset, c.focus, c.fromMatch), c.want)
            << "offset " << c.offset << " focus " << c.focus << " from match " << c.fromMatch;
}

TEST(ShootOutMenu, TheFirstConfirmOnlyArms) {
    for (int focus : {-1, 0, 1}) {
        bool armed = false;
        EXPECT_EQ(ShootOutAnswer(armed, focus), Step{}) << focus;
        EXPECT_TRUE(armed);
    }
    bool armed = true;
    EXPECT_EQ(ShootOutAnswer(armed, 0), (Step{kStateMatch, -1, false}));
    EXPECT_EQ(ShootOutAnswer(armed, 1), (Step{kStateMenus, kMenuTitle, false}));
    EXPECT_EQ(ShootOutAnswer(armed, -1), Step{});
}

TEST(GameOverRules, BodySizeFromHeight) {
    const struct {
        int height, size;
    } cases[] = {{0, 3248}, {150, 3248}, {159, 3248}, {160, 3248}, {178, 3248 + (583 * 178 - 93280) / 36},
                 {196, 3831}, {197, 3831}, {210, 3831}, {255, 3831}};
    for (const auto& c : cases)
        EXPECT_EQ(BodySize(c.height), c.size) << c.height;
    EXPECT_EQ(BodySize(150), BodySize(159));
}

TEST(GameOverRules, SkinAndHairPieces) {
    const struct {
        int skin, hair, style;
        bool skinDrawn, hairDrawn;
    } cases[] = {
        {0, 0, 0, true, true},   {4, 4, 1, true, true},    {5, 5, 0, false, false}, {255, 0, 0, false, true},
        {2, 200, 0, true, false}, {1, 3, 2, true, false},  {-1, -1, 0, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DrawsSkin(c.skin), c.skinDrawn) << c.skin;
        EXPECT_EQ(DrawsHair(c.hair, c.style), c.hairDrawn) << c.hair << " style " << c.style;
    }
}

// The gesture (60 frames) plays once from its start, then the pose (10 frames) loops by the frame
// counter: the same phase ten frames apart.
TEST(GameOverRules, GestureOnceThenThePoseLoops) {
    constexpr int kGesture = 60 * 1024, kPose = 10 * 1024;
    const int start = GameOverStartFrame(kGesture);
    EXPECT_EQ(start, -60);
    const ClipTime first = GameOverClip(start, kGesture, kPose);
    EXPECT_TRUE(first.gesture);
    EXPECT_EQ(first.time, 0);
    EXPECT_EQ(GameOverClip(start + 10, kGesture, kPose).time, 10 * 1024);
    EXPECT_TRUE(GameOverClip(-1, kGesture, kPose).gesture);
    EXPECT_EQ(GameOverClip(-1, kGesture, kPose).time, 59 * 1024);
    for (int frame : {0, 3, 27, 1000}) {
        const ClipTime a = GameOverClip(frame, kGesture, kPose), b = GameOverClip(frame + 10, kGesture, kPose);
        EXPECT_FALSE(a.gesture);
        EXPECT_EQ(a.time, b.time) << frame;
        EXPECT_LT(a.time, kPose);
    }
    EXPECT_NE(GameOverClip(3, kGesture, kPose).time, GameOverClip(8, kGesture, kPose).time);
    // A missing clip (period 0) holds its start.
    EXPECT_EQ(GameOverClip(5, kGesture, 0).time, 0);
    EXPECT_EQ(GameOverStartFrame(0), 0);
}

TEST(GameOverRules, ConfirmLeadsToTheHubOfTheCompetition) {
    EXPECT_EQ(GameOverNext(false, 3), -1);
    EXPECT_EQ(GameOverNext(false, kMasterLeague), -1);
    EXPECT_EQ(GameOverNext(true, 3), kMenuCupHub);
    EXPECT_EQ(GameOverNext(true, 11), kMenuCupHub);
    EXPECT_EQ(GameOverNext(true, kMasterLeague), kMenuMasterHub);
    EXPECT_EQ(GameOverNext(true, kLegend), kMenuLegendHub);
}

// Without a finger the sheet creeps up a unit a frame and starts again at 120 past -680; a moving finger
// inside the area drags it within [limit / scale - 100, 0]; a resting finger or one outside holds it.
TEST(ResultSheetRules, ScrollCreepsLoopsAndDragsWithinItsLimits) {
    const float vs = 1.875f;
    const int limit = SheetScrollLimit(SheetRowUnits(true, 16), 3, vs);
    EXPECT_EQ(limit, static_cast<int>((-16 * 30 - 20 - 40 - 60 + 100) * vs));
    EXPECT_EQ(SheetScroll(0, false, false, 0, limit, vs), -1);
    EXPECT_EQ(SheetScroll(-680, false, false, 0, limit, vs), 120);
    EXPECT_EQ(SheetScroll(-679, false, true, 0, limit, vs), -680);
    int scroll = 0;
    int frames = 0;
    while (scroll != 120 && frames < 1000) {
        scroll = SheetScroll(scroll, false, false, 0, limit, vs);
        ++frames;
    }
    EXPECT_EQ(frames, 681);
    const int lowest = static_cast<int>(static_cast<float>(limit) / vs) - 100;
    const struct {
        int scroll;
        bool inside;
        int dy, want;
    } drags[] = {
        {0, true, 40, 0},           // dragging down at the top stays at 0
        {-10, true, 4, -6},         // within the range it follows the finger
        {-10, true, 0, -10},        // a resting finger holds it
        {-10, false, -30, -10},     // a finger outside the area holds it
        {-400, true, -600, lowest}, // dragging up stops at the limit less 100
    };
    for (const auto& d : drags)
        EXPECT_EQ(SheetScroll(d.scroll, true, d.inside, d.dy, limit, vs), d.want) << d.scroll << " by " << d.dy;
    // Each leader kept lengthens the sheet by a line.
    EXPECT_EQ(SheetScrollLimit(0, 0, 1.0f) - SheetScrollLimit(0, 2, 1.0f), 40);
    EXPECT_EQ(SheetRowUnits(false, 5), 160);
    EXPECT_TRUE(InSheetArea(46, 114));
    EXPECT_TRUE(InSheetArea(435, 233));
    EXPECT_FALSE(InSheetArea(45, 150));
    EXPECT_FALSE(InSheetArea(200, 234));
}

TEST(ResultSheetRules, RoutesByCompetitionAndResult) {
    const struct {
        int rulerType, runningType;
        bool won;
        int want;
    } cases[] = {
        {3, 3, true, kMenuCupHub},      {3, 3, false, kMenuGameOver},   {11, 11, true, kMenuCupHub},
        {11, 11, false, kMenuGameOver}, {16, 16, false, kMenuGameOver}, {0, 0, true, kMenuCupHub},
        {6, 6, true, kMenuSeasonGrades}, {10, 10, false, kMenuSeasonGrades},
        {12, kMasterLeague, true, kMenuMasterHub}, {13, kLegend, true, kMenuLegendHub},
        {12, kMasterLeague, false, kMenuGameOver}, {17, 17, true, -1}, {27, 27, false, -1}, {-1, -1, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultSheetNext(c.rulerType, c.runningType, c.won), c.want)
            << "type " << c.rulerType << " in " << c.runningType << " won " << c.won;
}

TEST(ResultSheetRules, HeadlineAndCompetitionNames) {
    EXPECT_EQ(ChooseHeadline(true, true, 11, false), Headline::kWon);
    EXPECT_EQ(ChooseHeadline(false, true, 11, false), Headline::kPlace);
    EXPECT_EQ(ChooseHeadline(false, false, 1, true), Headline::kGroupStage);
    EXPECT_EQ(ChooseHeadline(false, false, 1, false), Headline::kRound);
    EXPECT_EQ(ChooseHeadline(false, false, 4, true), Headline::kRound);
    EXPECT_EQ(HeadlineText(Headline::kGroupStage), 2110);
    EXPECT_EQ(CompetitionNameText(0), 47);
    EXPECT_EQ(CompetitionNameText(16), 63);
    EXPECT_EQ(CompetitionNameText(20), 64);
    EXPECT_EQ(CompetitionNameText(27), 71);
    EXPECT_EQ(CompetitionNameText(28), -1);
    EXPECT_EQ(CompetitionNameText(-1), -1);
}

// --- the menus over a factory ---

// A ruler whose standings, leaders, results and answers a test sets.
class SheetRuler : public CTestRuler {
public:
    static SheetRuler* s_last;
    static IMatchRuler* Make() { return s_last = new SheetRuler(); }
    std::vector<TeamSortItem>& GetTeamSorted() override { return m_sorted; }
    std::vector<PlayerGoalAssist>& GetPlayerSorted(SORT_TYPE type) override { return m_lists[type % 3]; }
    unsigned short GetMyTeamId() const override { return m_my; }
    unsigned short GetCurRound() const override { return m_cur; }
    unsigned short GetTotalRound() const override { return m_total; }
    bool IsWin() const override { return m_win; }
    int GetCLType() const override { return m_type; }
    std::vector<MatchResult> GetMyResults() override { return m_results; }

    std::vector<TeamSortItem> m_sorted;
    std::vector<PlayerGoalAssist> m_lists[3];
    std::vector<MatchResult> m_results;
    unsigned short m_my = 0, m_cur = 0, m_total = 0;
    bool m_win = false;
};
SheetRuler* SheetRuler::s_last = nullptr;

class EndScreens : public TournamentTest {
protected:
    ScopedMakerTable m_makers;
    void SetUp() override {
        TournamentTest::SetUp();
        for (int type : {3, 11})
            RulerRegistry::Set(type, SheetRuler::Make);
        RegisterFrontEndMenus();
        while (m_factory.LoadMenus()) {
        }
    }
    void TearDown() override {
        for (int type : {3, 11})
            RulerRegistry::Set(type, nullptr);
        TournamentTest::TearDown();
    }
    SheetRuler& Start(int type, unsigned short team) {
        m_t.EnterTournament(type);
        EXPECT_TRUE(m_t.NewTournament());
        SheetRuler& r = *SheetRuler::s_last;
        r.m_my = team;
        r.m_type = type;
        return r;
    }
    template <class M>
    M& Enter(int id, int from, int mode = -1) {
        m_factory.m_currentMenu = from;
        m_factory.m_nMode = mode;
        m_factory.ChangeMenu(id, 0);
        return *static_cast<M*>(m_factory.GetCurrentMenu());
    }
    // The first squad member of a team in the database.
    static uint16_t Member(int team, size_t index = 0) {
        std::vector<uint16_t> ids;
        CDataBase::GetTeamPlayIDs(team, ids);
        return ids.size() > index ? ids[index] : kNoPlayer;
    }

    MenuTestHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
};

TEST_F(EndScreens, EndMatchQuestionInACompetitionOutsideAMatch) {
    Start(3, 20);
    auto& menu = Enter<CEndMatchMenu>(kMenuEndMatch, 19);
    EXPECT_EQ(menu.m_nTextOffset, 0);
    EXPECT_EQ(menu.m_nFocus, 1);
    EXPECT_FALSE(menu.m_bShowBack);
    menu.m_nFocus = 0;
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, kMenuEndMatch);
    EXPECT_EQ(m_host.m_requestedState, -1);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, kMenuEndMatch);
    // From a match, yes goes to the hub through the menu state and the mode word is cleared.
    auto& inMatch = Enter<CEndMatchMenu>(kMenuEndMatch, 1, kModeFromMatch);
    EXPECT_TRUE(inMatch.m_bShowBack);
    inMatch.OnItemMoveDown();
    EXPECT_EQ(inMatch.m_nFocus, 0);
    inMatch.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, kMenuCupHub);
    EXPECT_EQ(m_host.m_requestedState, kStateMenus);
    EXPECT_EQ(m_factory.m_nMode, -1);
}

TEST_F(EndScreens, AfterTheShootOutTheSecondConfirmActsAndBackReturnsToTheStatistics) {
    auto& menu = Enter<CPenaltyMenu>(kMenuShootOut, 26);
    EXPECT_EQ(menu.m_nFocus, -1);
    menu.m_nFocus = 0;
    menu.GoNext();
    EXPECT_EQ(m_host.m_requestedState, -1);
    EXPECT_EQ(m_factory.m_currentMenu, kMenuShootOut);
    EXPECT_EQ(m_factory.m_previousMenu, kMenuShootOut);
    menu.GoNext();
    EXPECT_EQ(m_host.m_requestedState, kStateMatch);
    auto& again = Enter<CPenaltyMenu>(kMenuShootOut, 26);
    EXPECT_FALSE(again.m_bArmed);
    again.m_nFocus = 1;
    again.GoNext();
    again.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, kMenuTitle);
    auto& back = Enter<CPenaltyMenu>(kMenuShootOut, 26);
    back.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, kMenuStatistics);
}

TEST_F(EndScreens, GameOverConfirmsOnlyInACompetitionAndToItsHub) {
    auto& outside = Enter<CGameOverMenu>(kMenuGameOver, 122);
    outside.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, kMenuGameOver);
    Start(11, 294);
    auto& inside = Enter<CGameOverMenu>(kMenuGameOver, 122);
    inside.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, kMenuCupHub);
}

// In a competition the footballer is the user's team's eleventh squad member; his kit is composed on
// entry, and a frame of the screen (its update and the clip clock) allocates nothing, so nothing is
// composed again.
TEST_F(EndScreens, GameOverShowsTheEleventhSquadMemberAndComposesOncePerEntry) {
    Start(11, 294);
    auto& menu = Enter<CGameOverMenu>(kMenuGameOver, 122);
    ASSERT_TRUE(menu.m_bHasPlayer);
    EXPECT_EQ(menu.m_PlayerRecord.playerId, Member(294, 10));
    ASSERT_TRUE(menu.m_pPixels);
    AllocationCounter::Arm();
    for (int i = 0; i < 30; ++i) {
        menu.Update();
        menu.StepClip();
    }
    EXPECT_EQ(AllocationCounter::Disarm(), 0u);
    // A user team outside the database shows no footballer.
    SheetRuler::s_last->m_my = 4000;
    auto& bad = Enter<CGameOverMenu>(kMenuGameOver, 122);
    EXPECT_FALSE(bad.m_bHasPlayer);
}

// The leaders: a leader from another team gives no line; the user's own are kept. A cup shows the
// user's matches with valid teams only.
TEST_F(EndScreens, ResultSheetKeepsOnlyTheUsersLeaders) {
    SheetRuler& r = Start(11, 294);
    for (uint16_t team : {295, 294, 296})
        r.m_sorted.push_back(TeamSortItem{team});
    r.m_lists[SORT_GOALS].push_back(PlayerGoalAssist{Member(295)});
    r.m_lists[SORT_ASSISTS].push_back(PlayerGoalAssist{Member(294, 3)});
    r.m_lists[SORT_RATING].push_back(PlayerGoalAssist{60000});
    auto& sheet = Enter<CGameResultsMenu>(kMenuResultSheet, 49);
    EXPECT_EQ(sheet.m_nTopScorer, 0);
    EXPECT_EQ(sheet.m_nTopAssist, Member(294, 3));
    EXPECT_EQ(sheet.m_nTopRated, 0);
    EXPECT_EQ(sheet.LeaderCount(), 1);
    const int withOne = sheet.m_nScrollLimit;
    r.m_lists[SORT_ASSISTS].clear();
    auto& none = Enter<CGameResultsMenu>(kMenuResultSheet, 49);
    EXPECT_EQ(none.LeaderCount(), 0);
    // With none of the three the sheet is a line shorter than with one.
    EXPECT_GT(none.m_nScrollLimit, withOne);
    // Not on top at the last round: not won, and the sheet leads to the game-over screen.
    r.m_cur = r.m_total = 30;
    EXPECT_FALSE(none.IsWin());
    none.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, kMenuGameOver);
    std::swap(r.m_sorted[0], r.m_sorted[1]);
    auto& won = Enter<CGameResultsMenu>(kMenuResultSheet, 49);
    EXPECT_TRUE(won.m_bWon);
    won.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, kMenuCupHub);
}

TEST_F(EndScreens, ACupWithNoUserMatchShowsNoStaleLeaders) {
    SheetRuler& r = Start(3, 20);
    r.m_lists[SORT_GOALS].push_back(PlayerGoalAssist{Member(20)});
    r.m_results.push_back(MatchResult{20, 21, 1, 2});
    r.m_results.push_back(MatchResult{20, 9000, 1, 2});
    auto& sheet = Enter<CGameResultsMenu>(kMenuResultSheet, 49);
    EXPECT_EQ(sheet.m_nTopScorer, Member(20));
    EXPECT_EQ(sheet.m_MyResults.size(), 1u);
    r.m_lists[SORT_GOALS].clear();
    r.m_results.clear();
    auto& empty = Enter<CGameResultsMenu>(kMenuResultSheet, 49);
    EXPECT_EQ(empty.LeaderCount(), 0);
    EXPECT_TRUE(empty.m_MyResults.empty());
    // Coming back from the news keeps the sheet as it was.
    empty.m_nScroll = -50;
    Enter<CGameResultsMenu>(kMenuResultSheet, 110);
    EXPECT_EQ(empty.m_nScroll, -50);
}

// --- the pictures ---

using Picture = ScreenPicture;

Picture Read(const std::string& path) { return ReadScreenPicture(path); }

// Pixels of a region not within 24 levels of grey 0x88.
int NotGrey(const Picture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            if (std::abs(c[0] - 0x88) > 24 || std::abs(c[1] - 0x88) > 24 || std::abs(c[2] - 0x88) > 24)
                ++n;
        }
    return n;
}

// Pixels of a region that differ by more than 16 in a channel between two pictures.
int Changed(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int k = 0; k < 3; ++k)
                if (std::abs(a.At(x, y)[k] - b.At(x, y)[k]) > 16) {
                    ++n;
                    break;
                }
    return n;
}

// A lost one-division league to its end: the sheet's lines lie inside its frame; the game-over
// footballer stands in the middle, moves while his outburst plays and repeats his pose a loop (21
// frames) later. Then a lost cup's sheet, whose match rows carry the pairing's badge.
TEST(EndScreenPictures, TheSheetAndTheBeatenFootballer) {
    TempDir dir("end-screens");
    const std::string d = dir.path().string();
    std::ofstream(dir / "end.txt") << "start 11 294\nfinish lost\nkey ok\nframes 15\n"
                                      "texts off\nframes 1\nscreenshot " + d + "/sheet-bare.png\n"
                                      "texts on\nframes 1\nscreenshot " + d + "/sheet.png\n"
                                      "key ok\nframes 12\nscreenshot " + d + "/angry1.png\n"
                                      "frames 10\nscreenshot " + d + "/angry2.png\n"
                                      "frames 60\nscreenshot " + d + "/pose1.png\n"
                                      "frames 21\nscreenshot " + d + "/pose2.png\n"
                                      "start 0 3\nfinish lost\nkey ok\nframes 15\n"
                                      "texts off\nframes 1\nscreenshot " + d + "/cup-bare.png\n";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + d + "/data " + d + "/end.txt", out, err),
              0)
        << err;
    EXPECT_NE(out.find("menu 122 -> 32"), std::string::npos) << out;

    // The sheet's texts: every text pixel of the middle band lies inside the sheet's window (layout
    // 54-469 x 90-270 at 1024x600 is 115-1000 x 168-506), and there are many of them.
    const Picture sheet = Read(d + "/sheet.png"), bare = Read(d + "/sheet-bare.png");
    ASSERT_EQ(sheet.width, 1024);
    int inside = 0, outside = 0;
    for (int y = 168; y < 520; ++y)
        for (int x = 0; x < 1024; ++x) {
            bool differs = false;
            for (int k = 0; k < 3; ++k)
                differs = differs || std::abs(sheet.At(x, y)[k] - bare.At(x, y)[k]) > 48;
            if (!differs)
                continue;
            (x >= 115 && x < 1000 && y < 506 ? inside : outside)++;
        }
    EXPECT_GT(inside, 2000);
    EXPECT_EQ(outside, 0);

    // A cup's sheet lists the user's matches, each pairing's badge between its two scores: gold rims
    // in the column of the scores (layout x 238, 507 at 1024 wide).
    const Picture cup = Read(d + "/cup-bare.png");
    ASSERT_EQ(cup.width, 1024);
    long gold = 0, goldX = 0;
    for (int y = 168; y < 506; ++y)
        for (int x = 507 - 24; x <= 507 + 24; ++x) {
            const uint8_t* c = cup.At(x, y);
            if (!(c[0] > 140 && c[1] > 90 && c[1] < 200 && c[2] < 70 && c[0] - c[2] > 90))
                continue;
            ++gold;
            goldX += x;
        }
    EXPECT_GE(gold, 200) << "no pairing's badge between the scores";
    if (gold > 0) {
        EXPECT_LE(std::abs(goldX / gold - 507), 4) << "the badges are not centred between the scores";
    }

    // The footballer: something stands in the middle third, the screen's sides are the plain grey.
    const Picture a1 = Read(d + "/angry1.png"), a2 = Read(d + "/angry2.png");
    const Picture p1 = Read(d + "/pose1.png"), p2 = Read(d + "/pose2.png");
    EXPECT_GT(NotGrey(p1, 400, 100, 624, 440), 20000);
    EXPECT_EQ(NotGrey(p1, 0, 100, 300, 440), 0);
    EXPECT_EQ(NotGrey(p1, 724, 100, 1024, 440), 0);
    // The outburst moves him; the pose's loop repeats itself 21 frames on.
    EXPECT_GT(Changed(a1, a2, 300, 60, 724, 450), 500);
    EXPECT_EQ(Changed(p1, p2, 300, 60, 724, 450), 0);
}

} // namespace
