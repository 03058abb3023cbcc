// The debug menu's twenty actions: faked matches, calendar jumps, season ends and career values, and its
// grid of boxes.
#include "career/CareerCheatMenu.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "career/MasterLeague.h"
#include "data/MatchRulerBase.h"
#include "data/MyAchievement.h"
#include "data/Tournament.h"
#include "data/rulers/ComposeMatchRuler.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/math/Random.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

namespace {

// More days than a season holds: a walk that stops moving (a fault of the ruler) ends here instead of
// hanging the game.
constexpr int kDayLimit = 2 * CCalendar::kWeeks * CCalendar::kDays;

// Compares for equality, so a walk that steps over the date does not stop there and runs on to the
// season's end or the day limit.
bool AtDate(const CComposeMatchRuler& c, int week, int day) {
    const MatchDate d = c.GetCurDate();
    return d.week == week && d.matchDay == day;
}

} // namespace

// A title's index is the item number in RunAction. Items 18 and 19 have no case there, so they
// only lead back to the hub.
const char* const CMLCheatMenu::kCheatTitle[kItems] = {
    "ML Season End",   "BAL Season End",  "Win Group Match", "Win to Final",   "Bal to Week6",
    "Bal to Week8",    "Win one Match",   "Lose one Match",  "Draw one Match", "Bal +1000 points",
    "Bal grow fast",   "Unlock trophy",   "Goto Week 22",    "Goto League Cup", "Lose Euro Cup",
    "BaLGoalAssistKing", "Lose to Group", "show me the money", "",              "Exit",
};

CMLCheatMenu::CMLCheatMenu(CMenuFactory* factory) : CMenu(factory) {}

void CMLCheatMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowNext = m_bShowBack = false;
    m_nFocus = -1;
    m_nItemCount = kItems;
    EndClickEffect();
    m_nPressedCommand = kCommandNone;
    // Read on each entry, because the running competition may have changed since the last visit.
    // With no tournament the type is -1, which turns the career actions off.
    m_pRuler = CTournament::GetCurTournament();
    CTournament* t = CTournament::GetTournament();
    m_type = t ? t->GetCurTourType() : -1;
}

void CMLCheatMenu::GoBack() {
    m_pFactory->ChangeMenu(m_type == 18 ? 81 : m_type == 19 ? 95 : 19, 0);
}

void CMLCheatMenu::GoNext() {
    const int item = m_nFocus;
    // The focus is cleared before the action, since DrawItems starts an action whenever it finds
    // one set.
    m_nFocus = -1;
    RunAction(item);
    GoBack();
}

void CMLCheatMenu::FakeMatch(IMatchRuler& ruler, Outcome outcome) {
    // Each side scores four unless it is the loser: a win gives 4 and 0, a loss 0 and 4, a draw 4
    // and 4.
    const int mine = outcome == kLose ? 0 : 4;
    const int theirs = outcome == kWin ? 0 : 4;
    const uint32_t pair = ruler.GetCurMatch();
    // The fixture packs the home club in the low 16 bits and the away club in the high 16:
    // 0x00070003 is club 3 at home to club 7.
    MatchResult result{static_cast<uint16_t>(pair & 0xFFFF), static_cast<uint16_t>(pair >> 16), 0, 0};
    const bool userHome = ruler.IsHomeTeam();
    result.homeGoals = static_cast<int16_t>(userHome ? mine : theirs);
    result.awayGoals = static_cast<int16_t>(userHome ? theirs : mine);

    std::vector<PlayerCardsInjuryInfo> cards(2 * kSquadSlots);
    // Only the user's side gets cards. The two slots are drawn separately, so both cards may fall
    // on one player.
    if (userHome) {
        cards[static_cast<size_t>(Math::Random(1, 11))].yellow = 1;
        cards[static_cast<size_t>(Math::Random(1, 11))].red = 1;
    } else {
        cards[static_cast<size_t>(Math::Random(31, 41))].yellow = 1;
        cards[static_cast<size_t>(Math::Random(30, 41))].red = 1;
    }
    // Both squads share one list, home first. Everyone starts at 550, then the user's half is
    // drawn again between 550 and 999.
    std::vector<unsigned short> ratings(2 * kSquadSlots, 550);
    for (int i = 0; i < kSquadSlots; ++i)
        ratings[static_cast<size_t>((userHome ? 0 : kSquadSlots) + i)] =
            static_cast<unsigned short>(Math::Random(550, 999));
    // Goals go to starters of each side, so the scorer lists name real footballers.
    MatchStatisticsInfo info;
    const uint16_t teams[2] = {result.home, result.away};
    const int goals[2] = {result.homeGoals, result.awayGoals};
    // One scorer and one assist are picked for each goal, so the records always add up to the
    // score; a 4-4 draw gives each side four entries.
    for (int side = 0; side < 2; ++side)
        for (int g = 0; g < goals[side]; ++g)
            info.goals[side].push_back(
                {CMatchRuler::GetGoalPlayer(teams[side]), CMatchRuler::GetAssistPlayer(teams[side])});
    // The setters all act on the current fixture, so the round is closed only after the last of
    // them.
    ruler.SetCurPlayerCardsInjurInfo(cards);
    ruler.SetCurMatchRecord(result);
    ruler.SetCurMatchStatisticsInfo(info);
    ruler.SetPlayerScore(ratings, false);
    ruler.IncRound();
}

bool CMLCheatMenu::PlayDay(CComposeMatchRuler& career, OutcomeRule rule) {
    // The rule is consulted only on a day with a fixture of the user. A day with other fixtures
    // alone is closed by GotoNextRound, and a day without any just passes.
    if (career.HasMatch()) {
        if (career.HasMyMatch())
            FakeMatch(career, rule(career.GetCurMatchType(), career.GetMatchRound(career.GetCurDate())));
        else
            career.GotoNextRound();
    }
    return career.GoToNextMatchDay();
}

void CMLCheatMenu::RunAction(int item) {
    CComposeMatchRuler* career = CTournament::GetComposeRuler();
    // Calendar actions need both a composed ruler and one of the two career types; otherwise they
    // do nothing.
    const bool isCareer = career && (m_type == 18 || m_type == 19);
    // OutcomeRule is a plain function pointer, so the rules must not capture anything.
    const OutcomeRule win = [](int, int) { return kWin; };
    const OutcomeRule lose = [](int, int) { return kLose; };
    switch (item) {
    case 0:
    case 1:
        // Item 0 needs type 18 and item 1 type 19, so each season end works only in its own
        // career.
        if (isCareer && m_type == 18 + item) {
            // The Master League loses its champions' cup games of calendar rounds 6 and 7, the created
            // footballer's career that of round 12.
            const OutcomeRule rule = item == 0 ? OutcomeRule([](int type, int round) {
                return type == CCalendar::MATCH_CHAMPIONS_CUP && (round == 6 || round == 7) ? kLose : kWin;
            })
                                               : OutcomeRule([](int type, int round) {
                                                     return type == CCalendar::MATCH_CHAMPIONS_CUP && round == 12 ? kLose
                                                                                                                 : kWin;
                                                 });
            // The loop does its work in the condition: PlayDay plays a day and returns false once
            // the calendar has no next one.
            for (int i = 0; i < kDayLimit && PlayDay(*career, rule); ++i) {
            }
        }
        break;
    case 2: {
        CTournament* t = CTournament::GetTournament();
        // Wins are added until the cup leaves its group stage or ends. Competitions that are not
        // cups are left alone.
        if (m_pRuler && t && t->IsCup())
            for (int i = 0; i < kDayLimit && !m_pRuler->IsElimination() && !m_pRuler->IsGameOver(); ++i)
                FakeMatch(*m_pRuler, kWin);
        break;
    }
    case 3:
        if (m_pRuler) {
            // Stops short of the last round so that it can still be played: with 7 rounds and the
            // current one at 2, four wins lead to round 6, the final one counted from 0.
            const int left = m_pRuler->GetTotalRound() - 1 - m_pRuler->GetCurRound();
            for (int i = 0; i < left && !m_pRuler->IsGameOver(); ++i)
                FakeMatch(*m_pRuler, kWin);
        }
        break;
    case 4:
        // Weeks count from 0, so the sixth week is index 5. A calendar already there or beyond is
        // not moved.
        if (isCareer)
            for (int i = 0; i < kDayLimit && career->GetCurDate().week < 5 && PlayDay(*career, win); ++i) {
            }
        break;
    case 5:
        // Wins its way to week index 7, day 1, the eighth week; the date is tested before each day
        // is played.
        if (isCareer)
            for (int i = 0; i < kDayLimit && !AtDate(*career, 7, 1) && PlayDay(*career, win); ++i) {
            }
        break;
    case 6:
    case 7:
    case 8:
        // Single results are for stand-alone competitions. The type is tested as well because
        // isCareer is also false for a career type without a composed ruler.
        if (!isCareer && m_pRuler && m_type != 18 && m_type != 19)
            FakeMatch(*m_pRuler, item == 6 ? kWin : item == 7 ? kLose : kDraw);
        break;
    case 9:
        if (CBecomeLegend* bal = m_type == 19 ? GetBecomeLegend() : nullptr)
            bal->SetGrowthPoints(bal->GetGrowthPoints() + 1000);
        break;
    case 10:
        if (CBecomeLegend* bal = m_type == 19 ? GetBecomeLegend() : nullptr)
            bal->SetFastGrowth(true);
        break;
    case 11:
        if (m_type == 19)
            if (CMyAchievement* a = m_pHost->GetMyAchievement()) {
                // 120 is this menu, so leaving the trophy view leads back here.
                a->SetReturnMenu(120);
                a->CheatViewTrophies();
                m_pHost->SetGameState(13);
            }
        break;
    case 12:
        // Loses each fixture of the user on the way to week index 48, day 0.
        if (isCareer)
            for (int i = 0; i < kDayLimit && !AtDate(*career, 48, 0) && PlayDay(*career, lose); ++i) {
            }
        break;
    case 13:
        if (isCareer)
            for (int i = 0; i < kDayLimit; ++i) {
                // The calendar moves before the type is tested, so a start on a league cup day
                // goes on to the next one. The walk stops with that day's fixture still to be
                // played.
                if (!career->GoToNextMatchDay() || career->GetCurMatchType() == CCalendar::MATCH_LEAGUE_CUP)
                    break;
                if (career->HasMatch()) {
                    if (career->HasMyMatch())
                        FakeMatch(*career, kWin);
                    else
                        career->GotoNextRound();
                }
            }
        break;
    case 14:
        if (isCareer) {
            // Loses the champions' cup fixtures and wins the rest, to the end of the season.
            const OutcomeRule rule = [](int type, int) {
                return type == CCalendar::MATCH_CHAMPIONS_CUP ? kLose : kWin;
            };
            for (int i = 0; i < kDayLimit && PlayDay(*career, rule); ++i) {
            }
        }
        break;
    case 15:
        if (CBecomeLegend* bal = m_type == 19 ? GetBecomeLegend() : nullptr)
            bal->SetGoalAssistKing(true);
        break;
    case 16:
        // Written for a career's calendar; a stand-alone cup returns doing nothing.
        if (isCareer)
            for (int i = 0; i < kDayLimit; ++i) {
                if (career->HasMatch()) {
                    if (career->HasMyMatch()) {
                        // Read before the match is faked, because closing the round may change
                        // what counts as the current match. The walk ends after the user's first
                        // champions' cup fixture, without leaving that day.
                        const bool champions = career->GetCurMatchType() == CCalendar::MATCH_CHAMPIONS_CUP;
                        FakeMatch(*career, kWin);
                        if (champions)
                            break;
                    } else {
                        career->GotoNextRound();
                    }
                }
                if (!career->GoToNextMatchDay())
                    break;
            }
        break;
    case 17:
        if (CMasterLeague* ml = m_type == 18 ? GetMasterLeague() : nullptr)
            ml->AddMoney(1000);
        break;
    default:
        break;
    }
}

void CMLCheatMenu::DrawItems(CGraphics* g) {
    // A touched box is handled here, during drawing. The action ends by changing the menu, so
    // nothing of this one is drawn afterwards.
    if (m_nFocus >= 0) {
        OnItemPressed();
        return;
    }
    if (!g)
        return;
    CFont* font = m_pFonts[1];
    const int ox = SX(48), oy = SY(30);
    for (int i = 0; i < kItems; ++i) {
        // Three boxes to a row, in unscaled units: item 7 is in column 1 of row 2, at x = 150 and
        // y = 90. SX and SY are applied only when drawing.
        const int x = (i % 3) * 140 + 10, y = (i / 3) * 30 + 30;
        g->m_color = i == m_nFocus ? 0xC0FF0000u : 0xC0FFFF00u;
        g->FillRect(ox + SX(x), oy + SY(y), SX(120), SY(21));
        g->m_color = 0xFF000000u;
        g->DrawRect(ox + SX(x), oy + SY(y), SX(120), SY(21));
        if (font) {
            // Dark titles: white ones could not be read on the yellow boxes.
            font->SetFontColor(1);
            font->DrawString(g, kCheatTitle[i], ox + SX(x + 60), oy + SY(y + 6), 1);
        }
    }
    // Back to opaque white, so that later drawing does not inherit the black of the frames.
    g->m_color = 0xFFFFFFFFu;
}
