// The menu factory's match set-up helpers: a new friendly's set-up, the teams of a competition
// match, cleared formation offsets and the ball mesh names.
#include "data/DataBase.h"
#include "data/Tournament.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/MenuFactory.h"
#include "menus/MenuFlags.h"
#include "menus/MenuHost.h"
#include "engine/math/Random.h"
#include "present/BallNames.h"

#include <cstdio>

void CMenuFactory::ResetMatchSetting() {
    // A new friendly: the team selection's choice of a match before is forgotten.
    m_pHost->SetSelectedTeams(0, 0);
    m_pHost->SetPenaltyShootOut(false);
    CAIManager* ai = m_pHost->GetAIManager();
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    if (!device)
        return;
    NewMatchInfo& info = device->GetNewMatchInfo();
    int timeType = 0, difficulty = 0;
    m_pHost->GetMatchOptions(&timeType, &difficulty);
    info.timeType = timeType;
    info.difficulty = difficulty;
    // The teams read each member's morale from this set-up once it is bound to them.
    for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
        for (int side = 0; side < 2; ++side)
            info.squad[side][i].condition = static_cast<int8_t>(Math::Random(0, 4));
    CTournament* t = CTournament::GetTournament();
    const int dayNight = t ? t->GetDayNightType() : 0;
    info.dayNight = dayNight == 2 ? Math::Random(1) : dayNight;
    info.weather = 0;
    if (t)
        t->SetWeatherType(0);
    info.ballType = 13;
    // The fields a new set-up starts at 0 (the match type after the day or night choice, the two
    // flag bytes) and the substitutions at 3.
    info.matchType = 0;
    info.kindZeroFlag[0] = info.kindZeroFlag[1] = 0;
    info.substitutions = 3;
    if (CTeamManager* tm = ai->GetTeamManager())
        tm->Status().straightToPenalties = 0;
}

void CMenuFactory::SetCompetitionVenue(int home, int away, int weather, int dayNight, int ballType) {
    CAIManager* ai = m_pHost->GetAIManager();
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    if (!device)
        return;
    NewMatchInfo& info = device->GetNewMatchInfo();
    info.teamId[0] = static_cast<int16_t>(home);
    info.teamId[1] = static_cast<int16_t>(away);
    info.stadium = static_cast<int16_t>(CDataBase::GetTeamHomeStadium(home));
    info.weather = weather;
    info.dayNight = dayNight;
    info.ballType = static_cast<int16_t>(ballType);
}

void CMenuFactory::SetMatchInfo(int home, int away) {
    m_pHost->SetSelectedTeams(home + 1, away + 1);
    m_pHost->SetPenaltyShootOut(false);
    CAIManager* ai = m_pHost->GetAIManager();
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
    if (!device || !tm)
        return;
    NewMatchInfo& info = device->GetNewMatchInfo();
    const int teams[2] = {home, away};
    for (int side = 0; side < 2; ++side) {
        STeamInfoRecord& rec = m_teamInfo[side];
        MenuFlags::GetAreaIndexByTeamID(teams[side], rec.area, rec.index);
        rec.team = teams[side];
        CTeam& team = tm->GetTeam(side);
        team.LoadTeamAndPlayerStatisticInfo(teams[side]);
        info.teamId[side] = static_cast<int16_t>(teams[side]);
        info.formation[side] = team.GetTeamInfo().formation;
    }
    // The user's side plays the user's tactics, the other its formation's; a side the user edited
    // in the database keeps its own five.
    const int user = CTRL_TEAM_GAMEPLAY();
    for (int side = 0; side < 2; ++side) {
        CTeam& team = tm->GetTeam(side);
        if (side == user)
            CDevice::InitTeamTacticForUser(&team);
        else
            device->LoadDefaultTeamTactic(&team, info.formation[side]);
    }
    for (int side = 0; side < 2; ++side) {
        const STeamExDatabase* record = teams[side] >= 0 && teams[side] < kTeamCount
                                            ? CDataBase::GetTeamInfo(static_cast<unsigned short>(teams[side]))
                                            : nullptr;
        if (record && record->StrategyEdited())
            CDevice::ApplyOwnTeamTactic(&tm->GetTeam(side), record->EditedStrategy());
    }
}

void CMenuFactory::ClearPlayerFormationOffset() {
    CAIManager* ai = m_pHost->GetAIManager();
    if (CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr)
        for (int side = 0; side < 2; ++side)
            for (int slot = 1; slot <= 10; ++slot)
                for (int32_t& o : tm->GetTeam(side).SlotFormation(slot).strategyOffset)
                    o = 0;
    // The strategy record keeps each slot's offset pair from word 22 on (as the teams read it).
    constexpr int kOffsetWord = 22;
    CTournament* t = CTournament::GetTournament();
    if (t && t->IsInTournament())
        if (int32_t* item = GetCurrentStrategyItem())
            for (int slot = 1; slot <= 10; ++slot)
                item[kOffsetWord + 2 * slot] = item[kOffsetWord + 2 * slot + 1] = 0;
}

int CMenuFactory::GetBallNameByIndex(char* buffer, int ballType, int high) {
    const char* name = BallNames::MeshName(ballType, high != 0);
    if (!name || !buffer)
        return 0;
    std::snprintf(buffer, 32, "%s", name);
    return 1;
}
