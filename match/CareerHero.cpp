// The career hero's changes and the human's input that follows him. Reads the teams through their
// public records only. Used through CareerHero.h.
#include "match/CareerHero.h"

#include "match/Device.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include "data/PositionGroups.h"
#include "data/Tournament.h"

#include <algorithm>

namespace {

constexpr int kHeroComesOn = 62;
constexpr int kHeroGoesOff = 65;
constexpr int kSecondHalf = 2;
// The career status: the hero plays, or he watches from off the pitch.
constexpr int kHeroOnPitch = 1;
constexpr int kHeroOffPitch = 2;

IMatchCareerHero* g_career = nullptr;

int SquadCount(const CTeam& t) { return std::clamp(t.GetPlayerCount(), 0, static_cast<int>(CTeam::kSquad)); }

// The member of a bench entry may come on: not used yet, in the squad, not sent off or on a second
// yellow, not injured.
bool CanComeOn(const CTeam& t, int entry) {
    const STeamLineUpEntry& e = t.GetLineUpEntry(entry);
    const int m = e.current;
    return !e.mark && m < SquadCount(t) && t.IsMemberPresent(m) && !t.HasRedCard(m) && !t.IsSentOff(m) &&
           t.GetYellowCards(m) <= 1 && !t.IsInjured(m);
}

} // namespace

namespace CareerHero {

void SetCareer(IMatchCareerHero* career) { g_career = career; }
IMatchCareerHero* Career() { return g_career; }

int FindHeroMember(const CTeam& team) {
    for (int m = 0; m < SquadCount(team); ++m)
        if (team.IsMemberPresent(m) && team.GetSquadRecord(m).playerId == kHeroPlayerId)
            return m;
    return -1;
}

// Nobody found is -1, never a line-up entry: an answer of 1 would name the starter in pitch slot 1,
// and the hero would go off for a team-mate already on the pitch. The first bench entry of his group
// is taken even when it was used already: the computer's changes then skip the pair, and he stays on.
int BaLFindSubHeroDownPlayerUp(const CTeam& team) {
    const int hero = FindHeroMember(team);
    if (hero < 0)
        return -1;
    const int group = PositionGroups::BaseFromDetail(team.GetSquadRecord(hero).positions);
    for (int e = CTeam::kPlayers; e < SquadCount(team); ++e) {
        const int m = team.GetLineUpEntry(e).current;
        // An entry naming nobody of the squad has no record to read.
        if (m >= SquadCount(team) || !team.IsMemberPresent(m))
            continue;
        if ((PositionGroups::BaseFromDetail(team.GetSquadRecord(m).positions) & group) != 0)
            return e;
    }
    return -1;
}

Change HeroChange(const CTeam& team, bool late) {
    const TeamShareStatus* status = team.GetShareStatus();
    if (!g_career || !status || status->period != kSecondHalf || g_career->HeroSubstitutionsStopped())
        return {};
    const int hero = FindHeroMember(team);
    if (hero < 0 || team.IsInjured(hero) || team.IsSentOff(hero) || team.HasRedCard(hero))
        return {};
    int slot = -1, entry = -1;
    for (int e = 0; e < SquadCount(team); ++e) {
        const STeamLineUpEntry& le = team.GetLineUpEntry(e);
        if (le.current == hero && le.wanted == hero)
            (e < CTeam::kPlayers ? slot : entry) = e;
    }
    const int standing = g_career->HeroStanding();
    if (standing < kHeroComesOn) {
        const int up = g_career->HeroUpSlot();
        if (entry >= 0 && CanComeOn(team, entry) && up >= 1 && up < CTeam::kPlayers &&
            team.GetLineUpEntry(up).current == team.GetLineUpEntry(up).wanted &&
            team.GetPlayer(up)->GetControl() != CPlayer::kControlOff)
            return {up, entry};
    } else if (standing < kHeroGoesOff && late && slot >= 1) {
        const int on = BaLFindSubHeroDownPlayerUp(team);
        if (on >= 0)
            return {slot, on};
    }
    return {};
}

void FollowHero(CTeamManager& tm) {
    CDevice* device = tm.m_pDevice;
    if (!device || device->GetCareerStatus() == 0)
        return;
    NewMatchInfo& info = device->GetNewMatchInfo();
    for (int side = 0; side < 2; ++side) {
        CTeam& t = tm.GetTeam(side);
        const int hero = FindHeroMember(t);
        if (hero < 0)
            continue;
        const int slot = tm.FindPlayerByTeamIDAndStIndex(side, hero);
        if (slot == info.heroMatchIndex && (slot >= 0) == (info.careerStatus == kHeroOnPitch))
            return;
        // The human's input goes with the hero: off the pitch he watches, on it he plays him again.
        CInput* input = nullptr;
        for (int k = 0; k < CTeam::kPlayers && !input; ++k)
            if (CInput* in = t.GetPlayer(k)->GetInput()) {
                input = in;
                t.GetPlayer(k)->SetInputRaw(nullptr);
            }
        CInputManager* inputs = tm.m_pInputManager;
        if (!input && inputs && inputs->GetInputCount() > 0)
            input = inputs->GetInput(0);
        if (slot >= 0 && info.careerStatus != kHeroOnPitch && g_career)
            g_career->CountHeroAppearance();
        info.careerStatus = slot >= 0 ? kHeroOnPitch : kHeroOffPitch;
        info.heroMatchIndex = static_cast<int16_t>(slot);
        if (slot >= 0 && input)
            t.GetPlayer(slot)->SetInputHandle(input);
        return;
    }
}

void StartMatch(NewMatchInfo& info) {
    if (!g_career)
        return;
    const int member = g_career->HeroSquadMember();
    // His place in the user's line-up as the start-match screen left it (a banned starter went to the
    // bench there).
    const int side = CTRL_TEAM_GAMEPLAY() & 1;
    int slot = -1;
    for (int i = 0; i < NewMatchInfo::kStarters && member >= 0; ++i)
        if (info.squad[side][i].index == member)
            slot = i;
    const bool starts = g_career->HeroStarts() && slot >= 0;
    info.heroDbIndex = static_cast<int16_t>(member);
    info.careerStatus = starts ? kHeroOnPitch : kHeroOffPitch;
    info.heroMatchIndex = static_cast<int16_t>(starts ? slot : -1);
    g_career->BeginHeroMatch(starts);
}

} // namespace CareerHero
