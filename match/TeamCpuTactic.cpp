// The computer side's own decisions at a restart: which injured, tired or booked players to replace,
// a formation change when behind or ahead late in the game, and the mentality. The restarts call it.
#include "match/Team.h"

#include "match/CareerHero.h"
#include "match/Device.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include "engine/math/Random.h"

namespace {

constexpr int kLateMinute = 61;
constexpr int kTiredFatigue = 17;
// At most four are gathered below: injured, tired, booked and the formation change.
constexpr int kMaxPairs = 5;
constexpr int kAbilityMargin = 5;
constexpr int kDefaultChangeLimit = 3;

using Pair = CareerHero::Change;

} // namespace

// Gives a mentality from 0 to 4, rising with the lead and moved one step by a clear gap in
// ability. At 0-0 with ability 80 against 70 it is 2 + 1 = 3; a gap of exactly 5 changes nothing.
int CTeam::CpuMentality(int minute, int diff, int ability, int opponentAbility) {
    int m;
    bool first = false;
    if (diff >= 2 && minute >= 76) {
        m = 4;
        first = true;
    } else if (diff >= 1) {
        m = 3;
    } else if (diff == 0) {
        m = 2;
    } else if (minute < 75) {
        m = 1;
    } else {
        m = diff == -1 ? 1 : 0;
    }
    // The flag stops a 4 from rising to 5, and the test for m > 0 stops a 0 from falling below the
    // range.
    if (opponentAbility + kAbilityMargin < ability && !first)
        ++m;
    else if (ability + kAbilityMargin < opponentAbility && m > 0)
        --m;
    return m;
}

// Picks candidates first, then a possible formation change, then makes the substitutions in order
// of priority, and sets the mentality last, even when nobody is replaced.
void CTeam::UpdateCPUTeamTactic(bool heroSide) {
    CDevice* device = GetDevice();
    if (!m_pStatus || !m_pOpponent)
        return;
    const NewMatchInfo* info = device ? &device->GetNewMatchInfo() : nullptr;
    // The career hero sent off ends the career side's own decisions.
    if (info && info->careerStatus != 0 && m_pStatus->clearedPerCompetition != 0)
        return;
    const int minute = static_cast<int>(m_pStatus->clock / CTeamManager::kClockPerMinute);
    const int diff = m_score - m_pOpponent->m_score;
    // The match set-up gives the limit on substitutions; without a device it is three.
    const int limit = info ? static_cast<uint16_t>(info->substitutions) : kDefaultChangeLimit;
    const int left = limit - m_changeCount;
    const bool late = minute >= kLateMinute;

    int injured = -1, tired = -1, booked = -1, bestW = 0;
    int lines[4] = {};
    // Starts at 1, so slot 0 is never a candidate here.
    for (int slot = 1; slot < kPlayers; ++slot) {
        const CPlayer& p = m_players[slot];
        if (p.GetControl() == CPlayer::kControlOff)
            continue;
        const int m = GetSlotMember(slot) % kSquad;
        // Injuries count at any minute, though a draw of 0 passes one over this time. With several
        // injured, the highest slot remains.
        if (m_injured[m] && Math::Random(9) != 0)
            injured = slot;
        if (!late)
            continue;
        const int w = p.GetCurrentFatigue();
        bool takenTired = false;
        // Keeps the most tired of those whose draw succeeds; the draw is made only for a player
        // who would take the lead.
        if (w > kTiredFatigue && w > bestW && Math::Random(9) >= 5) {
            tired = slot;
            bestW = w;
            takenTired = true;
        }
        // A slot just chosen as tired is not also taken as booked, which would list him twice.
        if (m_cards[m].yellow == 1 && !takenTired && Math::Random(9) == 0)
            booked = slot;
        const int line = m_formation[slot].line;
        if (line >= 1 && line <= 3)
            ++lines[line];
    }

    // The formation change: a player of one line off, one of another on.
    Pair change;
    int newFormation = -1;
    if (late && left > 0 && Math::Random(9) >= 5 && diff != 0 && (diff < 0 || lines[3] >= 2)) {
        // Formations come in threes: id 7 belongs to group 7 / 3 = 2.
        const int group = (m_formationId / 3) & 7;
        int g = Math::Random(1, 2);
        const int base = diff < 0 ? 0 : 2;
        // Columns 0 and 1 serve a side behind, 2 and 3 a side ahead. An offset of 0 means no
        // change, so the other column is tried and g follows it.
        int offset = kFormationChangeMatrix[group][base + g - 1];
        if (offset == 0) {
            offset = kFormationChangeMatrix[group][base + 2 - g];
            g = 3 - g;
        }
        if (offset != 0) {
            // A random player of the line: each is taken with one chance in those still to come.
            const int offLine = diff < 0 ? g : 3;
            int remaining = 0;
            for (int slot = 1; slot < kPlayers; ++slot)
                remaining += m_players[slot].GetControl() != CPlayer::kControlOff && m_formation[slot].line == offLine;
            for (int slot = 1; slot < kPlayers && change.off < 0; ++slot) {
                if (m_players[slot].GetControl() == CPlayer::kControlOff || m_formation[slot].line != offLine)
                    continue;
                // With three in the line the chances are 1/3, 1/2 and 1, so each has one third and
                // the last is certain to be taken if reached.
                if (Math::Random(remaining - 1) == 0)
                    change.off = slot;
                --remaining;
            }
            change.on = GetBestSubRolePlayer(diff < 0 ? 3 : g);
            // Group 2 with offset 1 gives a base id of 9, plus the random variant; the range is
            // checked before loading.
            newFormation = (group + offset) * 3 + Math::Random(2);
        }
    }

    Pair pairs[kMaxPairs];
    int n = 0;
    auto add = [&](int off) {
        if (off >= 0 && n < kMaxPairs)
            pairs[n++] = Pair{off, GetBestSubRolePlayer(m_formation[off].line)};
    };
    // For the hero's side, CareerHero's choice replaces the injured and tired candidates.
    if (!heroSide) {
        add(injured);
        add(tired);
    } else if (const Pair hero = CareerHero::HeroChange(*this, late); hero.off >= 0 && hero.on >= 0) {
        pairs[n++] = hero;
    }
    // Looks up the booked player's line, so it comes before the new formation is loaded.
    add(booked);
    if (change.off >= 0 && change.on >= 0 && newFormation >= 0 && newFormation < CFormationTable::kCount) {
        if (n < kMaxPairs)
            pairs[n++] = change;
        if (info && (m_index == 0 || m_index == 1))
            device->GetNewMatchInfo().formation[m_index] = static_cast<int16_t>(newFormation);
        LoadFormationInfo(newFormation);
    }

    if (n > 0 && pairs[0].off >= 0 && pairs[0].on >= 0 && left > 0) {
        bool used[kSquad] = {};
        // Earlier pairs go first when few changes are left. A skipped pair still uses up a turn,
        // so the limit is never passed.
        for (int i = 0; i < n && i < left; ++i) {
            const Pair& p = pairs[i];
            // The first pair without a substitute ends the list, and later pairs are dropped.
            if (p.off < 0 || p.on < 0)
                break;
            // A bench member comes on once: not one already used this match, nor twice in this list.
            if (GetLineUpEntry(p.on).mark || used[p.on])
                continue;
            used[p.on] = true;
            ChangeCPUPlayer(p.off, p.on);
        }
    }

    const int ability = m_teamInfo.ability, opponent = m_pOpponent->m_teamInfo.ability;
    SetTeamMentality(CpuMentality(minute, diff, ability, opponent));
}
