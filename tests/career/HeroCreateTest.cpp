// Creating a hero: the name rule, the look tables and the preview's sizes, the league carousel's swipe,
// the squad view's drags, and the two ways a created footballer's career starts (his own club, an
// offering club).
#include "tests/career/CareerTestSupport.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "career/HeroStart.h"
#include "career/HeroCreateRules.h"
#include "data/TeamGroup.h"
#include "tools/competition/HeroRun.h"

#include <cstring>
#include <string>

using namespace HeroCreateRules;

// Checks the rules behind the hero creation screens with tables of inputs and expected answers,
// then starts real careers on a tournament. The rule tests carry no state from case to case except
// within a Carousel, whose index, offset and fling flag take a swipe from its touches to rest. The
// career tests begin with NewHeroCareer and then change the hero's club or nation; where he joins
// a club, the slot stored in the career is looked up in the club's roster, so the two must agree.
TEST(HeroCreateRules, NamesFollowTheRuleAfterTheirInitialsAreRaised) {
    // The first letter is raised, and so is a letter after a space or a dot. A hyphen or an
    // apostrophe raises nothing and makes the name invalid. Capitals already typed stay as they
    // are.
    const struct {
        const char* typed;
        const char* shown;
        bool valid;
    } cases[] = {
        {"", "", false},
        {"-", "-", false},
        {"jos\xC3\xA9", "Jos\xC3\xA9", false}, // an accented letter
        {"van-dijk", "Van-dijk", false},
        {"  ", "  ", true},
        {"a.b", "A.B", true},
        {"jr.smith", "Jr.Smith", true},
        {"mc donald", "Mc Donald", true},
        {"o'neil", "O'neil", false},
        {"McLEAN", "McLEAN", true},
        {"abcdefghijklm", "Abcdefghijkl", true}, // 13 typed, 12 kept
        {"no 9", "No 9", true},
        {"tab\tname", "Tab\tname", false},
    };
    // Validity is judged on the shown form, not the typed one: 13 typed letters pass because
    // ShownName keeps 12, while the same 13 given straight to IsValidName below are refused.
    for (const auto& c : cases) {
        char shown[kNameMax + 1];
        ShownName(c.typed, shown);
        EXPECT_STREQ(shown, c.shown) << c.typed;
        EXPECT_EQ(IsValidName(shown), c.valid) << c.typed;
    }
    EXPECT_FALSE(IsValidName("abcdefghijklm")) << "13 characters are one too many";
    EXPECT_FALSE(IsValidName(nullptr));
}

TEST(HeroCreateRules, TheLookTablesWrapAndTheirCodesAreTheCareers) {
    // Both tables start in the middle and wrap. Height is 180 + index up to 210 at index 30, then
    // goes on from 150 at 31. Weight is 80 + index up to 150 at index 70, then goes on from 40 at
    // 71.
    const struct {
        int index, cm, kg;
    } sizes[] = {{0, 180, 80}, {30, 210, 110}, {31, 150, 111}, {60, 179, 140}, {70, 189, 150}, {71, 190, 40},
                 {110, 229, 79}};
    for (const auto& s : sizes) {
        // The height table ends at index 60, so the larger indexes are asked of the weight table
        // only.
        if (s.index <= 60) {
            EXPECT_EQ(HeightOfIndex(s.index), s.cm) << s.index;
        }
        EXPECT_EQ(WeightOfIndex(s.index), s.kg) << s.index;
    }
    // The first argument picks the list, and the steps wrap at its ends: list 0 has 61 entries,
    // list 8 has 28 and list 4 has 13.
    EXPECT_EQ(StepChoice(0, 0, false), 60);
    EXPECT_EQ(StepChoice(0, 60, true), 0);
    EXPECT_EQ(StepChoice(8, 27, true), 0);
    EXPECT_EQ(StepChoice(4, 0, false), 12);
    const int codes[5] = {0, 3, 1, 2, 0};
    for (int style = 0; style < 5; ++style)
        EXPECT_EQ(HairStyleCode(style), codes[style]) << style;
    // Each position choice sets one bit, its text id - 6; the centre forward is text 19.
    EXPECT_EQ(ConvPos(0), 1u << 3);
    EXPECT_EQ(ConvPos(12), 1u << 13);
    EXPECT_EQ(ConvPos(13), 0u);
    // Gathers the bits seen so far, so a position that shares a bit with an earlier one fails.
    uint16_t all = 0;
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(all & ConvPos(i), 0) << i;
        all = static_cast<uint16_t>(all | ConvPos(i));
    }
}

TEST(HeroCreateRules, ThePreviewsScalesAndTheirClamps) {
    // The two scales clamp at different heights: look still changes between 154 and 160 cm, where
    // show is already at its lowest. The 180 cm entry depends on integer division: 11660 / 36 is
    // 323, then 3571 * 17 / 4096 is about 14.82.
    const struct {
        int cm;
        float look, show;
    } cases[] = {
        {150, 22.203125f, 883456.0f / 65536.0f}, {154, 22.203125f, 883456.0f / 65536.0f},
        {160, 23.2626953125f, 883456.0f / 65536.0f}, {180, 27.5078125f, ((180 * 583 - 93280) / 36 + 3248) * 17 / 4096.0f},
        {196, 30.8984375f, 1042032.0f / 65536.0f}, {205, 32.8125f, 1042032.0f / 65536.0f},
        {210, 32.8125f, 1042032.0f / 65536.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(LookHeightScale(c.cm), c.look, 1e-4) << c.cm;
        EXPECT_NEAR(ShowHeightScale(c.cm), c.show, 1e-4) << c.cm;
    }
    // The factor moves in steps: 49 kg still gives 0.8 and 50 gives 0.9, while 110 and 129 share
    // 1.2.
    const struct {
        int kg;
        float factor;
    } widths[] = {{40, 0.8f}, {49, 0.8f}, {50, 0.9f}, {70, 1.0f}, {90, 1.1f}, {110, 1.2f}, {129, 1.2f}, {150, 1.3f}};
    for (const auto& w : widths)
        EXPECT_FLOAT_EQ(LookWidthFactor(w.kg), w.factor) << w.kg;
    int angle = 0;
    for (int i = 0; i < 10; ++i)
        angle = TurnRight(angle);
    EXPECT_EQ(angle, 2000);
    // A turn is 200 units. A step outwards from 4000 or -4000 starts again at 0.
    EXPECT_EQ(TurnRight(4000), 0);
    EXPECT_EQ(TurnLeft(-4000), 0);
    EXPECT_EQ(TurnLeft(0), -200);
}

TEST(HeroCreateRules, ThePositionMarkerIsFoundOnlyInsideItsCell) {
    for (int i = 0; i < 13; ++i) {
        const Marker m = PositionMarker(i);
        EXPECT_EQ(PositionAt(m.x + 306, m.y + 59), i) << i;
        // The cell includes both edges, 0 to 32 units from the marker. At 33 the point may already
        // lie in a neighbour's cell, so the next check only rules out this index.
        EXPECT_EQ(PositionAt(m.x + 306 + 32, m.y + 59 + 32), i) << i;
        EXPECT_NE(PositionAt(m.x + 306 + 33, m.y + 59), i) << i;
    }
    EXPECT_EQ(PositionAt(0, 0), -1);
}

TEST(HeroCreateRules, GrowthValuesTakeTheirColourBands) {
    // Each band starts at its lower value: 70, 80, 90 and 95 already take the new colour.
    const struct {
        int value;
        uint32_t colour;
    } cases[] = {{69, 0xFFFFFFFFu}, {70, 0xFF00A000u}, {79, 0xFF00A000u}, {80, 0xFFE76B11u},
                 {90, 0xFFEB3434u}, {94, 0xFFEB3434u}, {95, 0xFFB10000u}};
    for (const auto& c : cases)
        EXPECT_EQ(ValueColour(c.value), c.colour) << c.value;
    EXPECT_EQ(MaxListScroll(0), 6);
    EXPECT_EQ(MaxListScroll(3), 9);
}

namespace {

// Swipes the carousel by dx over frames frames and lets it come to rest; the leagues it moved (+ on).
int Swipe(Carousel& c, int dx, int frames, int restFrames = 200) {
    int moved = 0;
    TrackSwipe(c, true, true, 240, 60);
    for (int i = 1; i <= frames; ++i) {
        // The finger moves evenly, in whole units: -60 over 4 frames is 15 a frame, 50 over 20
        // frames is 2 or 3.
        TrackSwipe(c, true, true, 240 + dx * i / frames, 60);
        moved += StepStrip(c);
    }
    TrackSwipe(c, false, true, 240 + dx, 60);
    // Rest means no fling and no offset left. The frame limit ends a strip that does not settle,
    // and the callers' checks of offset then show it.
    for (int i = 0; i < restFrames && (c.flinging || c.offset != 0); ++i) {
        StepFling(c);
        moved += StepStrip(c);
    }
    return moved;
}

} // namespace

TEST(HeroCreateRules, TheCarouselFlingsPastALeagueSnapsBackAfterADragAndWraps) {
    {
        Carousel c;
        const int moved = Swipe(c, -60, 4);
        EXPECT_GE(moved, 1) << "a quick swipe to the left passes at least one more league";
        EXPECT_FALSE(c.flinging);
        EXPECT_EQ(c.offset, 0);
        // The index starts at 0 and wraps, so a fling past more than kLeagues leagues still
        // matches its count.
        EXPECT_EQ(c.index, moved % kLeagues);
    }
    {
        Carousel c;
        EXPECT_EQ(Swipe(c, 50, 20), -1) << "a slow drag of 50 units moves one league back";
        EXPECT_EQ(c.offset, 0);
        EXPECT_EQ(c.index, 9) << "back from the first country is the tenth";
    }
    {
        Carousel c;
        EXPECT_EQ(Swipe(c, 30, 20), 0) << "a slow drag of 30 units snaps back";
        EXPECT_EQ(c.index, 0);
    }
    {
        // A finger leaving the carousel's band ends the swipe without a fling.
        Carousel c;
        TrackSwipe(c, true, true, 240, 60);
        TrackSwipe(c, true, true, 220, 120);
        EXPECT_FALSE(c.tracking);
    }
}

TEST(HeroCreateRules, SquadDragsNeedTheirDistances) {
    // A list drag acts from 14 units up or down, and a card drag from 36 units to the side. A card
    // ignores the vertical drag of 30.
    const struct {
        int x, y;
        bool card;
        DragAction action;
    } cases[] = {
        {100, 113, false, DragAction::None},      {100, 114, false, DragAction::CursorDown},
        {100, 86, false, DragAction::CursorUp},   {335, 100, true, DragAction::None},
        {336, 100, true, DragAction::PageRight},  {264, 100, true, DragAction::PageLeft},
        {336, 100, false, DragAction::None},      {300, 130, true, DragAction::None},
    };
    // The drag starts at 300,100 for a card or a point right of 260, otherwise at 100,100. The
    // case 336,100 without a card is thus 36 units sideways, which only a card answers.
    for (const auto& c : cases)
        EXPECT_EQ(SquadDrag(c.x > 260 || c.card ? 300 : 100, 100, c.x, c.y, c.card), c.action)
            << c.x << "," << c.y << " card " << c.card;
}

namespace {

constexpr int kOwnClub = 83;

// A new career with its hero registered as the creation screens leave him.
CBecomeLegend* NewHeroCareer(CTournament& t) {
    // The rulers must be registered first, because the tournament makes its career through that
    // registry. A null result means that no career was made, so callers assert on it.
    RegisterCareerRulers();
    t.EnterTournament(CBecomeLegend::kType);
    if (!t.NewTournament())
        return nullptr;
    CBecomeLegend* career = GetBecomeLegend();
    if (career)
        HeroRun::RegisterHero(*career, 5);
    return career;
}

} // namespace

// A copied substitute takes his own roster slot; a copied starter's substitute moves up and the hero
// takes the substitute's slot. Either way the hero is player 9999 of the club and the career is saved.
TEST_F(CareerTest, ACopiedFootballerStartsInHisOwnClubsSlot) {
    const struct {
        int club, index;
    } cases[] = {{kOwnClub, 14}, {kOwnClub + 1, 3}};
    CTournament& t = m_t;
    for (const auto& [club, index] : cases) {
        CBecomeLegend* career = NewHeroCareer(t);
        ASSERT_NE(career, nullptr);
        // Read before the start, which rewrites the roster; afterwards this slot no longer holds
        // the copied footballer.
        const uint16_t modelId = t.GetTeamMemberIndex(club, index);
        ASSERT_TRUE(career->CreateTemplateHero(club, index));
        std::string reason;
        ASSERT_TRUE(HeroStart::StartInOwnClub(t, *career, club, index, reason)) << reason;
        const int slot = career->GetHero().GetSquadSlot(false);
        EXPECT_EQ(t.GetTeamMemberIndex(club, slot), kCreatedPlayerId) << index;
        // Slots 0 to 10 are the starters, so index 14 takes the first branch and index 3 the
        // second.
        if (index > 10) {
            EXPECT_EQ(slot, index);
        } else {
            EXPECT_GT(slot, 10) << "a starter's place goes to his substitute";
            EXPECT_NE(t.GetTeamMemberIndex(club, index), modelId);
            EXPECT_NE(t.GetTeamMemberIndex(club, index), kCreatedPlayerId);
        }
        EXPECT_EQ(career->GetMyClubTeamId(), club);
        EXPECT_EQ(career->GetHero().Record().Id(), kCreatedPlayerId);
        EXPECT_EQ(career->GetHero().GetLeagueChoice(), CTeamGroup::GetLeagueTypeFromeId(club) - 1);
        EXPECT_TRUE(t.HasSaved()) << "the career is saved at once";
        t.ExitTournament();
    }
}

TEST_F(CareerTest, AnOfferedClubTakesTheHeroAtTheEndOfItsRosterAndAFullOneRefuses) {
    CBecomeLegend* career = NewHeroCareer(m_t);
    ASSERT_NE(career, nullptr);
    career->ChooseLeague(5);
    // No club is -1, so an offer left unfilled fails the range check below.
    int a = -1, b = -1, c = -1;
    CBecomeLegend::GenFirstOfferClubs(5, a, b, c);
    for (int club : {a, b, c}) {
        EXPECT_GE(club, ITeamGroup::GetGradeAGroupStart(5)) << club;
        EXPECT_LT(club, ITeamGroup::GetGradeAGroupStart(5) + ITeamGroup::GetGradeAGroupCount(5)) << club;
    }
    std::string reason;
    ASSERT_TRUE(HeroStart::JoinOfferedClub(m_t, *career, a, reason)) << reason;
    EXPECT_EQ(career->GetMyClubTeamId(), a);
    EXPECT_EQ(m_t.GetTeamMemberIndex(a, career->GetHero().GetSquadSlot(false)), kCreatedPlayerId);
    EXPECT_FALSE(HeroStart::JoinOfferedClub(m_t, *career, 9999, reason));
    EXPECT_NE(reason.find("9999"), std::string::npos) << reason;
}

// The nation grid's choice reaches the career only as a national team (0-73, stored in 8 bits): he
// then stands outside the national squad; anything else leaves the nation he had.
TEST_F(CareerTest, OnlyANationalTeamBecomesTheHerosNation) {
    CBecomeLegend* career = NewHeroCareer(m_t);
    ASSERT_NE(career, nullptr);
    // 0 and 73 are the ends of the range. 259 would become 3 if it were cut to 8 bits before the
    // check, so it must be refused at full width.
    const struct {
        int team;
        bool taken;
    } cases[] = {{0, true}, {73, true}, {-1, false}, {74, false}, {255, false}, {256 + 3, false}, {kOwnClub, false}};
    // Follows the last nation taken: after 73, each refused choice must still leave 73.
    int nation = career->GetHero().GetNationalTeamId();
    for (const auto& c : cases) {
        EXPECT_EQ(career->ChooseHeroNation(c.team), c.taken) << c.team;
        if (c.taken)
            nation = c.team;
        EXPECT_EQ(career->GetHero().GetNationalTeamId(), nation) << c.team;
        EXPECT_EQ(career->GetHero().GetSquadSlot(true), 255) << c.team;
    }
}
