// Substitutions and position changes: the line-up changes the menus or the computer want are checked
// against the sent-off rules and the set-up's limit, then logged and committed slot by slot.
#include "match/TeamManager.h"

#include "match/AIManager.h"
#include "match/CareerHero.h"
#include "match/Device.h"
#include "match/Input.h"

#include "core/PlatformServices.h"

#include <string>

namespace {

// Added to the stoppage base once for each logged substitution, and only while CheckExtraTime()
// holds.
constexpr int kSubstitutionStoppage = 6000;
// Stands in for the match set-up's own limit when there is no device to ask.
constexpr int kSubstitutionChangeLimit = 3;

void LogUndone(int team, int entry, const char* why) {
    appDebugLog("MATCH", ("line-up change of team " + std::to_string(team) + " entry " + std::to_string(entry) +
                          " undone: " + why)
                             .c_str());
}

// The reported player count is clamped to 0..kSquad, so the loops below can use it as a bound for
// line-up entries.
int Count(const CTeam& t) {
    const int n = t.GetPlayerCount();
    return n < 0 ? 0 : n > CTeam::kSquad ? CTeam::kSquad : n;
}

// An entry is pending while wanted differs from current. Undoing sets wanted back to current;
// committing sets current to wanted.
bool Changed(const STeamLineUpEntry& e) { return e.current != e.wanted; }

} // namespace

// Searches the pitch slots by current, not wanted, so pending changes do not affect the answer. A
// member on the bench or outside the line-up gives -1.
int CTeamManager::FindPlayerByTeamIDAndStIndex(int team, int member) const {
    const CTeam& t = m_teams[team & 1];
    for (int slot = 0; slot < CTeam::kPlayers; ++slot)
        if (t.GetLineUpEntry(slot).current == member)
            return slot;
    return -1;
}

// Works only on wanted, never on current, so each undo simply drops a pending change. The range
// checks come first, so the later passes compare only members that exist.
void CTeamManager::SanitizeLineUp(int team) {
    CTeam& t = m_teams[team & 1];
    const int count = Count(t);
    // An entry beyond the squad is never changed; one naming nobody of the squad is undone.
    for (int k = count; k < CTeam::kSquad; ++k)
        if (Changed(t.GetLineUpEntry(k))) {
            t.LineUpEntry(k).wanted = t.GetLineUpEntry(k).current;
            LogUndone(team, k, "entry beyond the squad");
        }
    for (int k = 0; k < count; ++k)
        if (t.GetLineUpEntry(k).wanted >= count) {
            t.LineUpEntry(k).wanted = t.GetLineUpEntry(k).current;
            LogUndone(team, k, "member beyond the squad");
        }
    // A member wanted twice: the later changed entry goes back. Undoing can only clash with an
    // unchanged entry, which is never touched again, so the passes end.
    for (bool again = true; again;) {
        // Each undo turns a changed entry into an unchanged one, and the scan then restarts from
        // entry 0 because the restored member may now clash with an entry already passed. There
        // can be no more undos than changed entries.
        again = false;
        for (int k = 0; k < count && !again; ++k) {
            if (!Changed(t.GetLineUpEntry(k)))
                continue;
            for (int e = 0; e < count; ++e)
                if (e != k && t.GetLineUpEntry(e).wanted == t.GetLineUpEntry(k).wanted) {
                    t.LineUpEntry(k).wanted = t.GetLineUpEntry(k).current;
                    LogUndone(team, k, "member wanted twice");
                    again = true;
                    break;
                }
        }
    }
    // Members coming on from the bench beyond the set-up's limit: the last such slots go back, with
    // the bench entries that wanted their players.
    const int limit = m_pDevice ? static_cast<uint16_t>(m_pDevice->GetNewMatchInfo().substitutions)
                                : kSubstitutionChangeLimit;
    // Starts from the substitutions already logged for this team. With a limit of 3 and 2 used,
    // the first slot bringing on a bench member makes 3 and stays; the next makes 4 and is undone.
    int used = m_subCount[team & 1];
    for (int j = 0; j < CTeam::kPlayers && j < count; ++j) {
        const STeamLineUpEntry& e = t.GetLineUpEntry(j);
        // A wanted member who already stands in a pitch slot is only a position swap and uses up
        // nothing.
        if (!Changed(e) || FindPlayerByTeamIDAndStIndex(team, e.wanted) >= 0)
            continue;
        if (++used <= limit)
            continue;
        // The slot is about to keep its player, so a bench entry still wanting him would leave one
        // member wanted twice.
        for (int k = CTeam::kPlayers; k < count; ++k)
            if (t.GetLineUpEntry(k).wanted == e.current)
                t.LineUpEntry(k).wanted = t.GetLineUpEntry(k).current;
        t.LineUpEntry(j).wanted = e.current;
        LogUndone(team, j, "beyond the substitution limit");
    }
}

// Checks and announces the pending changes but leaves current alone; RealDoSubstitution commits
// them. The waiting flag is not reset here, so the result can be true because of an earlier call
// that has not been carried out yet.
bool CTeamManager::DoSubstitution(bool rebuild) {
    (void)rebuild; // the kits are rebuilt by the scene when it draws the new members
    // In a career-hero match, with no change waiting yet, each side no person plays makes its own changes
    // first: the hero's side by the hero's standing, the other as at a restart.
    if (CareerHero::Career() && m_pDevice && m_pDevice->GetCareerStatus() != 0 && !m_status.substitutionWaiting)
        for (CTeam& t : m_teams)
            if (t.GetMyTeamInputCount() == 0)
                t.UpdateCPUTeamTactic(CareerHero::FindHeroMember(t) >= 0);
    m_changedTeams = 0;
    m_benchSubstitution = false;
    bool humanMoved = false;
    for (int team = 0; team < 2; ++team) {
        // Must run before the loop, which relies on wanted members being in range and not wanted
        // twice.
        SanitizeLineUp(team);
        CTeam& t = m_teams[team];
        const int count = Count(t);
        for (int j = 0; j < count; ++j) {
            STeamLineUpEntry& e = t.LineUpEntry(j);
            if (!Changed(e))
                continue;
            // h is the member leaving this entry, l the one coming in. g is the pitch slot where l
            // stands now, or -1 if he comes from elsewhere.
            const int h = e.current, l = e.wanted;
            const int g = FindPlayerByTeamIDAndStIndex(team, l);
            const bool hOff = t.IsMemberSentOff(h), lOff = t.IsMemberSentOff(l);
            const bool pitch = j < CTeam::kPlayers;
            bool acceptPitch = pitch;
            if (hOff || lOff) {
                // d is the other side of the change: the entry that wants h if h is sent off,
                // otherwise the entry that holds l now.
                int d = -1;
                for (int k = 0; k < count && d < 0; ++k)
                    if (hOff ? (k != j && t.GetLineUpEntry(k).wanted == h) : t.GetLineUpEntry(k).current == l)
                        d = k;
                const bool dPitch = d >= 0 && d < CTeam::kPlayers;
                // Nobody goes in goal by a swap with a sent-off member, whichever way round.
                const bool keeper = (lOff && j == 0) || (hOff && (d == 0 || j == 0));
                // A sent-off member may trade places within the pitch or within the bench, but not
                // across. If slot 3 holds a sent-off player and bench entry 14 wants him, d is 14,
                // dPitch is false and both entries go back.
                const bool undo = (pitch && !dPitch) || (!pitch && dPitch) || (pitch && dPitch && keeper);
                if (undo) {
                    e.wanted = static_cast<uint8_t>(h);
                    if (d >= 0)
                        t.LineUpEntry(d).wanted = t.GetLineUpEntry(d).current;
                    LogUndone(team, j, "a sent-off member cannot come back or keep goal");
                    continue;
                }
                // The undo above has ruled out a pitch entry without a pitch partner, so d is a
                // valid slot here. It is the slot the sent-off member leaves, and it becomes
                // playable again.
                if (pitch && lOff && !hOff)
                    t.GetPlayer(d)->SetAvailable(1);
            } else if (!pitch) {
                // Finds the pitch slot that takes this bench member. With several substitutions,
                // the last one found is what remains recorded.
                for (int k = 0; k < CTeam::kPlayers; ++k)
                    if (t.GetLineUpEntry(k).wanted == h) {
                        m_benchSubstitution = true;
                        m_subDownSlot = k;
                        m_subUpMember = l;
                        break;
                    }
            }
            if (acceptPitch) {
                CPlayer& p = *t.GetPlayer(j);
                // The gap left by a sending-off travels with the member: the slot receiving him is
                // taken off the pitch, any other slot is made available.
                if (lOff)
                    CTeam::TakeOffPitch(p);
                else
                    p.SetAvailable(1);
                if (p.GetInput()) {
                    const int input = m_pInputManager ? m_pInputManager->IndexOf(p.GetInput()) : -1;
                    if (input >= 0)
                        t.m_switchMask |= 1u << input;
                    humanMoved = true;
                }
                if (g < 0)
                    m_benchSubstitution = true;
                else if (!hOff)
                    t.GetPlayer(g)->SetAvailable(1);
            }
            m_status.substitutionWaiting = 1;
            // One bit per team: 1 for team 0, 2 for team 1, 3 for both.
            m_changedTeams |= 1 << team;
        }
    }
    if (m_status.substitutionWaiting && humanMoved)
        for (CTeam& t : m_teams)
            if (t.m_switchMask) {
                // In a career match the input handles are not set up again here, but the mask is
                // still cleared so it cannot carry over.
                if (!m_pDevice || m_pDevice->GetCareerStatus() == 0)
                    t.SetupPlayerInputHandle();
                t.m_switchMask = 0;
            }
    return m_status.substitutionWaiting != 0;
}

// Logging has to come before the commit, because it recognises a substitution by current and
// wanted still differing. Without apply the changes are logged but stay pending.
void CTeamManager::RealDoSubstitution(bool apply) {
    for (auto& team : m_subLog)
        for (SubstitutionPair& pair : team)
            pair = SubstitutionPair{};
    int logged[2] = {};
    for (int team = 0; team < 2; ++team) {
        CTeam& t = m_teams[team];
        const int count = Count(t);
        // Without a bench there is nothing to log, yet position swaps are still committed further
        // down.
        if (count <= CTeam::kPlayers)
            continue;
        for (int j = 0; j < CTeam::kPlayers; ++j) {
            const STeamLineUpEntry& e = t.GetLineUpEntry(j);
            if (!Changed(e))
                continue;
            // A substitution needs a bench entry that wants the player of this slot. A swap
            // between two pitch slots finds none and is not logged.
            int k = CTeam::kPlayers;
            while (k < count && t.GetLineUpEntry(k).wanted != e.current)
                ++k;
            if (k >= count)
                continue;
            const int on = t.GetLineUpEntry(k).current;
            m_subLog[team][j] = SubstitutionPair{e.current, on};
            t.LineUpEntry(k).mark = 1;
            m_lastSub[0] = team;
            m_lastSub[1] = on;
            m_lastSub[2] = e.current;
            ++m_subCount[team];
            ++logged[team];
            if (CheckExtraTime())
                m_status.stoppageBase += kSubstitutionStoppage;
        }
    }
    if (logged[0] + logged[1] > 0)
        m_status.substitutionBoard = 1;
    // 1 when both teams substituted, 2 when one team made several, 3 for a single one, 0 for none.
    // One each gives 1; two against none gives 2.
    m_subSummary = logged[0] && logged[1] ? 1 : logged[0] + logged[1] >= 2 ? 2 : logged[0] + logged[1] == 1 ? 3 : 0;
    if (apply)
        for (CTeam& t : m_teams) {
            const int count = Count(t);
            for (int j = 0; j < count; ++j) {
                const STeamLineUpEntry& e = t.GetLineUpEntry(j);
                // Only changed pitch slots need new player data. This must be tested before
                // current is overwritten below, after which the entry no longer counts as changed.
                if (j < CTeam::kPlayers && Changed(e)) {
                    t.GetPlayer(j)->SetInjuredFlag(t.IsInjured(e.wanted));
                    t.LoadOnePlayerData(j, e.wanted);
                }
                t.LineUpEntry(j).current = t.GetLineUpEntry(j).wanted;
            }
        }
    if (apply)
        CareerHero::FollowHero(*this);
    m_status.substitutionWaiting = 0;
}
