// The creation screens over a created footballer's career of the generated database: the ways back that
// never strand the player, the nation grid with the new teams unlocked, the position marker moved only
// by dragging it, and the squad view's lifts feeding the hidden sequence with its notice once a visit.
#include "tests/menus/MenuTestHost.h"
#include "tests/support/DataFixture.h"

#include "career/BecomeLegend.h"
#include "career/CareerMenus.h"
#include "career/CareerRulers.h"
#include "career/HeroCreateMenus.h"
#include "career/HeroCreateRules.h"
#include "career/HeroLookMenus.h"
#include "career/HeroOfferMenus.h"
#include "engine/display/DisplayGlobals.h"
#include "menus/MenuFactory.h"
#include "tools/competition/HeroRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kLeague = 5; // the first league of the carousel's fifth country: clubs 83-102

class HeroCreateScreens : public TournamentTest {
protected:
    ScopedMakerTable m_makers;
    void SetUp() override {
        TournamentTest::SetUp();
        RegisterFrontEndMenus();
        RegisterCareerMenus();
        while (m_factory.LoadMenus()) {
        }
        RegisterCareerRulers();
        m_t.EnterTournament(CBecomeLegend::kType);
        ASSERT_TRUE(m_t.NewTournament());
        m_career = GetBecomeLegend();
        ASSERT_NE(m_career, nullptr);
        HeroRun::RegisterHero(*m_career, 5);
        m_career->ChooseLeague(kLeague);
    }
    template <class Menu> Menu& Enter(int id, int from, int mode) {
        m_factory.m_currentMenu = from;
        m_factory.m_nMode = mode;
        m_factory.ChangeMenu(id, 0);
        return *static_cast<Menu*>(m_factory.GetCurrentMenu());
    }
    // The pointer at a point of the 480x320 menu space, pressed or lifted.
    void Touch(int x, int y, bool down) {
        m_host.m_wasDown = m_host.m_down;
        m_host.m_down = down;
        if (g_screenAngle == 270) {
            m_host.m_y = 480 - x;
            m_host.m_x = y;
        } else {
            m_host.m_y = x;
            m_host.m_x = 320 - y;
        }
    }
    MenuTestHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
    CBecomeLegend* m_career = nullptr;
};

} // namespace

// The squad view leaves for the offers whenever its mode word names no offered club: outside 51-53,
// or an offer slot the draw left empty. A named offer shows its club's squad, and its card the member
// under the cursor once the view is toggled to it.
TEST_F(HeroCreateScreens, TheSquadViewWithoutAnOfferedClubGoesBackToTheOffers) {
    m_career->SetOfferedClub(0, 88);
    m_career->SetOfferedClub(1, 92);
    m_career->SetOfferedClub(2, -1);
    const struct {
        int mode;
        int team; // -1: back on 94
    } cases[] = {{51, 88}, {52, 92}, {53, -1}, {50, -1}, {54, -1}, {7, -1}, {-1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto& view = Enter<CBaLViewOfferMenu>(105, 94, c.mode);
        view.Update();
        if (c.team < 0) {
            EXPECT_EQ(m_factory.m_currentMenu, 94);
            continue;
        }
        EXPECT_EQ(m_factory.m_currentMenu, 105);
        EXPECT_EQ(view.m_team, c.team);
        EXPECT_GT(view.m_count, 15);
        // Toggled to the card, the card shows the member under the cursor.
        view.OnItemPageDown();
        for (int i = 0; i < 12; ++i)
            view.Update();
        EXPECT_FALSE(view.m_formationView);
        EXPECT_TRUE(view.m_card.HasPlayer());
        view.OnItemPageDown();
        for (int i = 0; i < 12; ++i)
            view.Update();
    }
}

// Back from the hero display: in the creation (mode 22) to his looks, from the hub's item (23) and in
// any other mode to the hub.
TEST_F(HeroCreateScreens, TheHeroDisplayAlwaysHasAWayBack) {
    const struct {
        int mode, back;
    } cases[] = {{22, 91}, {23, 95}, {21, 95}, {5, 95}, {-1, 95}, {67, 95}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto& show = Enter<CBALShowPlayerMenu>(92, c.mode == 22 ? 91 : 95, c.mode);
        show.GoBack();
        EXPECT_EQ(m_factory.m_currentMenu, c.back);
    }
}

// The footballer's first choice asks its question whatever opened it: by id, with no question set, it
// asks the first (a new footballer or a copy), its two items and the back button shown.
TEST_F(HeroCreateScreens, TheFootballerChoiceOpenedByIdAsksTheFirstQuestion) {
    const struct {
        int mode, asked;
    } cases[] = {{-1, HeroStart::kModeChooseNew}, {7, HeroStart::kModeChooseNew},
                 {HeroStart::kModeChooseNew, HeroStart::kModeChooseNew},
                 {HeroStart::kModeChooseCopy, HeroStart::kModeChooseCopy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto& choice = Enter<CBaLCreateHeroMenu>(132, 0, c.mode);
        EXPECT_EQ(m_factory.m_nMode, c.asked);
        EXPECT_EQ(choice.m_nItemCount, 2);
        EXPECT_TRUE(choice.m_bShowBack);
    }
}

// The nation grid takes the team under its cursor whatever the tournament's new-teams flag says, and
// next gives it to the career as his nation.
TEST_F(HeroCreateScreens, TheNationGridFollowsItsCursorWithTheNewTeamsUnlocked) {
    m_t.UnlockNewTeam(1);
    auto& grid = Enter<CBaLNationalityMenu>(127, 89, 20);
    const int first = grid.GetCurTeamValue().team;
    grid.OnItemMoveRight();
    const int second = grid.GetCurTeamValue().team;
    EXPECT_NE(second, first);
    grid.OnItemPageDown();
    const int third = grid.GetCurTeamValue().team;
    EXPECT_NE(third, second);
    ASSERT_GE(third, 0);
    ASSERT_LT(third, 74);
    grid.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 91);
    EXPECT_EQ(m_career->GetHero().GetNationalTeamId(), third);
}

// With the position row focused, a tap on another position's marker changes nothing; the current
// marker dragged onto another position and lifted there takes it; a drag that starts off the current
// marker moves nothing.
TEST_F(HeroCreateScreens, ThePositionMarkerMovesOnlyWhenDragged) {
    using HeroCreateRules::PositionMarker;
    auto& look = Enter<CBALPlayerStyleMenu>(91, 127, 20);
    look.m_nFocus = CBALPlayerStyleMenu::kPosition;
    auto cell = [](int i, int& x, int& y) {
        const HeroCreateRules::Marker m = PositionMarker(i);
        x = m.x + 306 + 16;
        y = m.y + 59 + 16;
    };
    auto gesture = [&](int from, int to) {
        int x = 0, y = 0;
        cell(from, x, y);
        Touch(x, y, true);
        look.UpdateTouchpad();
        cell(to, x, y);
        Touch(x, y, true);
        look.UpdateTouchpad();
        Touch(x, y, false);
        look.UpdateTouchpad();
        Touch(x, y, false);
        look.UpdateTouchpad();
    };
    ASSERT_EQ(look.m_values[CBALPlayerStyleMenu::kPosition], 0);
    gesture(1, 1);
    EXPECT_EQ(look.m_values[CBALPlayerStyleMenu::kPosition], 0) << "a tap on another marker";
    gesture(5, 1);
    EXPECT_EQ(look.m_values[CBALPlayerStyleMenu::kPosition], 0) << "a drag from a marker not chosen";
    gesture(0, 1);
    EXPECT_EQ(look.m_values[CBALPlayerStyleMenu::kPosition], 1) << "the chosen marker dragged";
    gesture(1, 5);
    EXPECT_EQ(look.m_values[CBALPlayerStyleMenu::kPosition], 5);
}

// Every lift of a drag on the squad view's list feeds the member under the cursor to the hidden
// sequence; the lift that completes it shows the notice for 200 frames, and no later lift of that
// visit shows it again or feeds more. The next visit shows it once more at its first lift.
TEST_F(HeroCreateScreens, TheSquadViewsLiftsFeedTheHiddenSequenceAndShowTheNoticeOnceAVisit) {
    m_career->SetOfferedClub(0, 88);
    m_host.m_hiddenSequence = {2, 0};
    auto& view = Enter<CBaLViewOfferMenu>(105, 94, 51);
    view.Update();
    ASSERT_EQ(m_factory.m_currentMenu, 105);
    EXPECT_EQ(view.m_cheat.Count(), -1);
    // A drag down the list by two rows of 14 units, lifted: member 2.
    auto drag = [&](int dy) {
        Touch(100, 150, true);
        view.UpdateTouchpad();
        for (int step = 1; step <= 2; ++step) {
            Touch(100, 150 + step * dy, true);
            view.UpdateTouchpad();
        }
        Touch(100, 150 + 2 * dy, false);
        view.UpdateTouchpad();
        Touch(100, 150 + 2 * dy, false);
        view.UpdateTouchpad();
    };
    Touch(300, 300, true); // a press outside the list and the card starts no drag: its lift feeds nothing
    view.UpdateTouchpad();
    Touch(300, 300, false);
    view.UpdateTouchpad();
    EXPECT_TRUE(m_host.m_hiddenFed.empty());
    drag(14);
    EXPECT_EQ(m_host.m_hiddenFed, std::vector<unsigned short>({2}));
    EXPECT_EQ(view.m_cheat.Count(), -1);
    drag(-14);
    EXPECT_EQ(m_host.m_hiddenFed, std::vector<unsigned short>({2, 0}));
    EXPECT_EQ(view.m_cheat.Count(), CCheatBanner::kFrames);
    int shown = 0;
    for (int i = 0; i < 250; ++i) {
        shown += view.m_cheat.Showing() ? 1 : 0;
        view.Update();
    }
    EXPECT_EQ(view.m_cheat.Count(), 0);
    EXPECT_EQ(shown, 100) << "it blinks: shown on half of its frames";
    drag(14);
    EXPECT_EQ(m_host.m_hiddenFed.size(), 2u) << "a complete sequence is fed no more";
    EXPECT_EQ(view.m_cheat.Count(), 0);

    view.GoBack();
    auto& again = Enter<CBaLViewOfferMenu>(105, 94, 51);
    EXPECT_EQ(again.m_cheat.Count(), -1);
    drag(14);
    EXPECT_EQ(again.m_cheat.Count(), CCheatBanner::kFrames);
}
