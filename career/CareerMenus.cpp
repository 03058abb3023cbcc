// Registration of the career screens with the menu factory, and a new career for a club.
#include "career/CareerMenus.h"

#include "career/BecomeLegend.h"
#include "career/CareerCheatMenu.h"
#include "career/CareerHubMenu.h"
#include "career/CareerRecords.h"
#include "career/CareerRulers.h"
#include "career/CareerScreens.h"
#include "career/HeroCreateMenus.h"
#include "career/HeroGrowthMenus.h"
#include "career/HeroStart.h"
#include "career/MasterLeague.h"
#include "career/SeasonEndMenus.h"
#include "career/TransferMenus.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"
#include "menus/MenuFactory.h"

// Fills the menu factory's maker table with the career screens and sets up a running career for a
// given club. Registration ties a menu number to a maker, and two further calls add the created
// footballer's screens. Starting a career follows a fixed order: check the type and the league,
// register the rulers, enter the tournament, create the ruler, then set up the career on it. A
// failure after entering exits the tournament again before false is returned.
void RegisterCareerMenus() {
    MenuMakers::Set(81, MakeMenu<CMasterLeagueMenu>);
    MenuMakers::Set(83, MakeMenu<CMasterLeagueCalendarMenu>);
    MenuMakers::Set(86, MakeMenu<CMasterLeagueRulesMenu>);
    MenuMakers::Set(95, MakeMenu<CBecomeLegendMenu>);
    MenuMakers::Set(80, MakeMenu<CMasterLeagueMyTeamInfoMenu>);
    MenuMakers::Set(116, MakeMenu<CMasterLeagueTeamInfoMenu>);
    MenuMakers::Set(120, MakeMenu<CMLCheatMenu>);
    MenuMakers::Set(85, MakeMenu<CMasterLeagueReleaseMenu>);
    MenuMakers::Set(102, MakeMenu<CMasterLeagueTeamValueMenu>);
    // Menus 103 and 104 share one class and differ only in the flag given to its constructor, so
    // each needs a maker of its own.
    MenuMakers::Set(103, [](CMenuFactory* f) -> std::unique_ptr<CMenu> {
        return std::make_unique<CMasterLeaguePagedTransferMenu>(f, false);
    });
    MenuMakers::Set(104, [](CMenuFactory* f) -> std::unique_ptr<CMenu> {
        return std::make_unique<CMasterLeaguePagedTransferMenu>(f, true);
    });
    MenuMakers::Set(115, MakeMenu<CSeasonResultMenu>);
    MenuMakers::Set(119, MakeMenu<CFinalSeasonResultMenu>);
    MenuMakers::Set(121, MakeMenu<CUpDownGradeMenu>);
    MenuMakers::Set(123, MakeMenu<CGameSeasonResultsMenu>);
    RegisterHeroCreateMenus();
    RegisterHeroSeasonMenus();
}

bool StartCareerForClub(CTournament& t, int type, int club, std::string& reason) {
    if (type != CMasterLeague::kType && type != CBecomeLegend::kType) {
        reason = "type " + std::to_string(type) + " is no career (18 or 19)";
        return false;
    }
    // The range check comes before the lookup, and a club outside the range gets -1, which the
    // next test refuses just as it refuses league types 5 and 16.
    const int leagueType = club >= 0 && club < kTeamCount ? CTeamGroup::GetLeagueTypeFromeId(club) : -1;
    if (leagueType < 6 || leagueType > 15) {
        reason = "club " + std::to_string(club) + " plays in no league a career can run (league types 6 to 15)";
        return false;
    }
    RegisterCareerRulers();
    t.EnterTournament(type);
    if (!t.NewTournament()) {
        reason = "the career has no ruler";
        t.ExitTournament();
        return false;
    }
    const unsigned short team = static_cast<unsigned short>(club);
    bool ok = false;
    if (type == CMasterLeague::kType) {
        CMasterLeague* career = GetMasterLeague();
        ok = career && career->Init(leagueType, team);
    } else if (CBecomeLegend* career = GetBecomeLegend()) {
        // A hero as the creation screens would leave him: a centre forward of nation 0.
        constexpr uint16_t kCentreForward = 8192;
        career->RegistPlayerName("Oren Valdasko");
        career->RegistPlayerNation(0);
        career->RegistPlayerOtherInfo(180, 75, 2, 1, kCentreForward, 3, 1, 0, 2);
        // The league choice is passed one lower than the league type, so type 6 goes in as 5.
        career->ChooseLeague(leagueType - 1);
        if (!HeroStart::JoinOfferedClub(t, *career, club, reason)) {
            t.ExitTournament();
            return false;
        }
        ok = true;
    }
    // ok is still false here when the current ruler is not the expected career or when Init
    // refuses the club.
    if (!ok) {
        reason = "the career of club " + std::to_string(club) + " cannot be set up";
        t.ExitTournament();
        return false;
    }
    return true;
}
