// The computer sides' line-up changes of a two-device match: the host's watch over those sides'
// places and its sheets message, and the joining device's change on receiving it.
#include "multiplayer/ComputerLineUps.h"

#include "match/Team.h"
#include "match/TeamManager.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "multiplayer/PreMatchWire.h"

#include <algorithm>

static_assert(CComputerLineUps::kPlaces >= CTeam::kSquad, "a sheet's places hold a whole squad");

namespace {

// The running match's team manager, null outside a match.
CTeamManager* Match(CMultiPlayerManager3& manager) {
    CTeamManager* teams = manager.GetMatchTeamManager();
    return teams && teams->GetMatchState() != MS_NONE ? teams : nullptr;
}

int Places(const CTeam& team) { return std::clamp(team.GetPlayerCount(), 0, CTeam::kSquad); }

// Whether the sheet's places hold the side's members as they are now.
bool SameLineUp(const CTeam& team, const PreMatchWire::STeamSheet& sheet) {
    for (int k = 0; k < Places(team); ++k) {
        const int word = static_cast<uint16_t>(sheet.word[PreMatchWire::kSquadIds + k / 2]);
        const int member = k % 2 == 0 ? word >> 8 : word & 0xFF;
        if (member != team.GetLineUpEntry(k).current)
            return false;
    }
    return true;
}

} // namespace

bool CComputerLineUps::IsComputerSide(const CMultiPlayerManager3& manager, int side) {
    for (const PlayerInfo& record : manager.m_PlayerInfo)
        if (record.m_bValid && record.m_iTeam == side)
            return false;
    return side == 0 || side == 1;
}

int CComputerLineUps::HostUpdate(CMultiPlayerManager3& manager, uint8_t* out) {
    CTeamManager* teams = Match(manager);
    if (!teams)
        return 0;
    bool changed = false;
    for (int side = 0; side < 2; ++side) {
        if (!IsComputerSide(manager, side))
            continue;
        const CTeam& team = teams->GetTeam(side);
        for (int k = 0; k < Places(team); ++k) {
            const uint8_t member = team.GetLineUpEntry(k).current;
            changed = changed || member != m_sent[side][k];
            m_sent[side][k] = member;
        }
    }
    if (!m_bKnown) {
        m_bKnown = true;
        return 0;
    }
    if (changed) {
        m_iRepeats = kRepeats;
        m_bChanged = true;
    }
    if (m_iRepeats > 0)
        --m_iRepeats;
    else if (!m_bChanged || ++m_iQuietUpdates < kResendUpdates)
        return 0;
    m_iQuietUpdates = 0;
    PreMatchWire::STeamSheet sheets[2]{};
    for (int side = 0; side < 2; ++side) {
        FillTeamSheet(manager, teams, side, sheets[side], true);
        sheets[side].word[PreMatchWire::kChangesMade] =
            static_cast<int16_t>(std::clamp(teams->GetSubstitutionCount(side), 0, 30) + 1);
    }
    return PreMatchWire::WriteSheetsHost(out, sheets, 0);
}

void CComputerLineUps::Apply(CMultiPlayerManager3& manager, const void* data, int len) {
    PreMatchWire::STeamSheet sheets[2];
    int taker = 0;
    const PreMatchWire::EResult read = PreMatchWire::ReadSheetsHost(data, len, sheets, taker);
    if (read == PreMatchWire::kMalformed)
        manager.NoteMalformedMessage("team sheets in a match");
    CTeamManager* teams = Match(manager);
    if (read != PreMatchWire::kRead || !teams)
        return;
    bool taken[2] = {false, false};  // a computer side whose sheet names members it has
    bool wanted[2] = {false, false}; // and whose line-up changes by it
    for (int side = 0; side < 2; ++side) {
        CTeam& team = teams->GetTeam(side);
        if (!IsComputerSide(manager, side))
            continue;
        if (SameLineUp(team, sheets[side])) {
            taken[side] = true;
            continue;
        }
        if (!WantSheetLineUp(&manager, team, sheets[side]))
            continue;
        manager.GetMatchSetUp().formation[side] = sheets[side].word[PreMatchWire::kFormation];
        manager.PreMatch().mentality[side] = sheets[side].word[PreMatchWire::kMentality];
        taken[side] = wanted[side] = true;
    }
    // Carried out as the host carried out its computer's change: its places are the host's, taken
    // without this device's own checks (its limit and cards may lag behind the host's).
    const int before[2] = {teams->GetSubstitutionCount(0), teams->GetSubstitutionCount(1)};
    if (wanted[0] || wanted[1])
        teams->RealDoSubstitution(true);
    for (int side = 0; side < 2; ++side) {
        if (!taken[side])
            continue;
        // The places alone undercount a device that missed a change: a place changed twice shows as
        // one change. The host's own count, where it tells one, is what both show.
        const int told = sheets[side].word[PreMatchWire::kChangesMade] - 1;
        if (told > teams->GetSubstitutionCount(side))
            teams->SetSubstitutionCount(side, told);
        teams->GetTeam(side).AddChangesMadeByHost(teams->GetSubstitutionCount(side) - before[side]);
    }
}
