// The two ways a created footballer's career starts: in the club of the footballer he copies, or in a
// club that offered him his first contract.
#include "career/HeroStart.h"

#include "career/BecomeLegend.h"
#include "core/PlatformServices.h"
#include "data/SquadOperations.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"

namespace {

// The league type 6-15 of a club a career can run in; -1 for any other club.
int CareerLeagueType(int club) {
    // The range test comes before the lookup, so an id outside the team table is never passed on.
    const int type = club >= 0 && club < kTeamCount ? CTeamGroup::GetLeagueTypeFromeId(club) : -1;
    return type >= 6 && type <= 15 ? type : -1;
}

} // namespace

// The club is checked before anything changes; the hero then enters the squad, gets his club and
// slot on record, and only after that is the career set up around him.
bool HeroStart::StartInOwnClub(CTournament& t, CBecomeLegend& career, int team, int index, std::string& reason) {
    const int leagueType = CareerLeagueType(team);
    if (leagueType < 0) {
        reason = "club " + std::to_string(team) + " plays in no league a career can run";
        return false;
    }
    // ChooseLeague takes the league type less one, so type 6 is passed as 5, while Init below
    // takes the type itself.
    career.ChooseLeague(leagueType - 1);
    CSquadOperations ops = CSquadOperations::ForTournament(t);
    const int slot = ops.InsertTemplateHeroToOriginalTeam(team, index);
    if (slot < 0) {
        reason = "club " + std::to_string(team) + " has no squad member " + std::to_string(index);
        return false;
    }
    career.GetHero().JoinClub(team);
    career.GetHero().SetSquadSlot(false, slot);
    if (!career.Init(leagueType, static_cast<unsigned short>(team))) {
        reason = "the career of club " + std::to_string(team) + " cannot be set up";
        return false;
    }
    // A failed save is only logged and the start still counts as done, since the career is already
    // set up in memory.
    if (!t.SaveTournament())
        appDebugLog("Career", "the new career could not be saved at once; the hub saves it again");
    return true;
}

// The steps follow StartInOwnClub, but this route neither calls ChooseLeague nor saves.
bool HeroStart::JoinOfferedClub(CTournament& t, CBecomeLegend& career, int club, std::string& reason) {
    const int leagueType = CareerLeagueType(club);
    if (leagueType < 0) {
        reason = "club " + std::to_string(club) + " plays in no league a career can run";
        return false;
    }
    CSquadOperations ops = CSquadOperations::ForTournament(t);
    const int slot = ops.InsertBaLHeroToTeam(club, false, false);
    // A full squad has its own result value besides the negative ones, so both must be ruled out
    // before the result is used as a slot.
    if (slot < 0 || slot == CSquadOperations::kTeamFull) {
        reason = "club " + std::to_string(club) + " has no room for the hero";
        return false;
    }
    career.GetHero().JoinClub(club);
    career.GetHero().SetSquadSlot(false, slot);
    if (!career.Init(leagueType, static_cast<unsigned short>(club))) {
        reason = "the career of club " + std::to_string(club) + " cannot be set up";
        return false;
    }
    return true;
}

