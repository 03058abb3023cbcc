// Offside: the players standing offside when a team-mate kicks the ball forward, the free kick called
// when one of them then takes it, the pass target; the holder and pass target a joining device takes.
#include "match/TeamManager.h"

#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/PlayerIds.h"

namespace {
// Farthest x from the middle at which an offside free kick is placed, on either side: 140000
// becomes 135168 and -140000 becomes -135168.
constexpr int kRestartXLimit = 135168;
} // namespace

// The holder if there is one, else whoever lost the ball last; null when neither is known, which
// both offside searches test for.
CPlayer* CTeamManager::GetLastBallPlayer() const {
    return m_status.ballOwner ? m_status.ballOwner : m_status.lastBallLoser;
}

// Measures everybody through the attacker's own ConvertPos, so a larger x is nearer the goal he
// attacks whichever way his side plays. With record set, an offside answer also stores the line
// for later use.
bool CTeamManager::IsPlayerOffside(const CPlayer* p, bool record) {
    const int state = m_status.matchState;
    if (!p || !p->GetTeam() || state == MS_CORNER || state == MS_THROWIN)
        return false;
    const CPlayer* ref = GetLastBallPlayer();
    if (!ref)
        return false;
    const CTeam& own = *p->GetTeam();
    const CTeam* opp = own.GetOpponent();
    if (!opp)
        return false;
    const int x = own.ConvertPos(p->GetPosition().x);
    // A man behind the ball player is onside; one exactly level with him still goes on to the
    // defenders' test.
    if (x < own.ConvertPos(ref->GetPosition().x))
        return false;
    // The deepest outfield defender on the pitch, never behind the halfway line; the keeper never counts.
    int line = 0;
    for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
        const CPlayer* d = opp->GetPlayer(slot);
        if (d->GetControl() == CPlayer::kControlOff)
            continue;
        // Converted with the attackers' team, not the defender's, so that it compares directly
        // with x. Defenders at -5000, 20000 and 30000 give a line of 30000.
        const int dx = own.ConvertPos(d->GetPosition().x);
        if (dx > line)
            line = dx;
    }
    if (x <= line + kOffsideTolerance)
        return false;
    // The line was measured in the attackers' direction; the second ConvertPos turns it back into
    // a pitch coordinate.
    if (record)
        m_offsidePosition = own.ConvertPos(line);
    return true;
}

void CTeamManager::ClearPotentialOffsidePlayerList() {
    for (CPlayer*& p : m_offsideList)
        p = nullptr;
}

bool CTeamManager::IsInOffsidePlayerList(const CPlayer* p) const {
    // Empty entries of the list are null, so a null player would otherwise match one.
    if (!p)
        return false;
    for (const CPlayer* q : m_offsideList)
        if (q == p)
            return true;
    return false;
}

// Rebuilds the list from nothing. The clearing comes before the tests, so a kick that cannot give
// offside still drops the previous kick's suspects.
void CTeamManager::FindAllOffsidePlayer(CTeam* team) {
    ClearPotentialOffsidePlayerList();
    const CPlayer* last = GetLastBallPlayer();
    if (!team || !m_pDevice || m_pDevice->GetAIType() != AI_NORMAL || m_status.matchState != MS_PLAY || !last)
        return;
    const int seen = m_status.matchStateAtPlacement;
    if (seen == MS_THROWIN || seen == MS_GOALKICK || seen == MS_CORNER)
        return;
    bool any = false;
    for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
        CPlayer* p = team->GetPlayer(slot);
        if (p->GetControl() != CPlayer::kControlOff && p != last && IsPlayerOffside(p, true)) {
            // Entries sit at their team slot; slot 0 stays null because the loop starts at 1.
            m_offsideList[slot] = p;
            any = true;
        }
    }
    m_offsideReplayFrame = any && m_pScene ? m_pScene->ReplayWriteSlot() : -1;
}

void CTeamManager::SetPotentialPlayer() {
    CPlayer* const old = m_potentialReceiver;
    m_potentialReceiver = nullptr;
    const int state = m_status.matchState;
    if (state != MS_PLAY && state != MS_GOAL && state != MS_KICKOFF)
        return;
    CPlayer* passer = m_status.ballOwner;
    if (!passer) {
        const CTeam* t = m_status.lastToucher ? m_status.lastToucher->GetTeam() : nullptr;
        // With nobody on the ball, the man expected to receive it is taken as the next passer; the
        // mask keeps the index at 0 or 1.
        passer = t ? m_status.expectedReceiver[t->GetTeamIndex() & 1] : nullptr;
    }
    CTeam* team = passer ? passer->GetTeam() : nullptr;
    if (!team)
        return;
    // While the pass is being played the earlier target stays, so it cannot change under the kick.
    if (passer->GetStateId() == PS_SHORT_PASS || passer->GetStateId() == PS_LONG_PASS) {
        m_potentialReceiver = old;
        return;
    }
    if (state != MS_PLAY) {
        m_potentialReceiver = team->GetPlayerByOffset(team->GetAttackDirection() ? 10 : 9);
        return;
    }
    // A pad's held direction, else its last one; a passer without a pad (or a pad never pushed) passes
    // the way he faces.
    const CInput* input = passer->GetInput();
    int dir = input ? input->GetHoldDirection() : -1;
    if (dir < 0 && input)
        dir = input->GetDirectionCache();
    M3DXVector3 point;
    CPlayer* receiver = nullptr;
    // When no pass point is found the target stays null, as cleared at the top.
    if (passer->SelectPassPoint(dir, CPlayer::kPassShortToo, 100, &point, &receiver))
        m_potentialReceiver = receiver;
}

void CTeamManager::SetClientBallOwner(CPlayer* holder) {
    if (m_status.ballOwner && m_status.ballOwner != holder)
        m_status.previousBallOwner = m_status.ballOwner;
    m_status.ballOwner = holder;
}

void CTeamManager::SetClientPassTarget(CPlayer* target, bool offside) {
    m_potentialReceiver = target;
    m_status.offsideDisplay = offside ? 1 : 0;
}

// Any reception uses up the list, offside or not. True means the match state has been asked to
// change.
bool CTeamManager::CallOffsideOnReceive(CPlayer* p) {
    // The list test rejects null, so it must stay ahead of p->GetTeam().
    if (!IsInOffsidePlayerList(p) || m_status.matchState != MS_PLAY || !p->GetTeam()) {
        ClearPotentialOffsidePlayerList();
        return false;
    }
    ClearPotentialOffsidePlayerList();
    CTeam& own = *p->GetTeam();
    CTeam* other = own.GetOpponent();
    m_status.offsidePlayer = p;
    ++own.m_stats[CTeam::kStatOffsides];
    int x = p->GetPosition().x;
    x = x < -kRestartXLimit ? -kRestartXLimit : x > kRestartXLimit ? kRestartXLimit : x;
    const int z = p->GetPosition().z;
    const IMatchGameCore* core = m_pAIManager ? m_pAIManager->Services().core : nullptr;
    const bool interaction = m_pDevice && m_pDevice->GetNewMatchInfo().coach[3] != 0 && core &&
                             core->GetCoachInteractionOption() != 0;
    if (interaction) {
        // Filled before SetMatchState, whose camera and sound reactions read m_decision.state; the
        // point waits here while the decision itself gets 0, 0.
        m_decision.state = MS_FREEKICK;
        m_decision.team = other;
        m_decision.a = x;
        m_decision.b = z;
        m_decision.word = 0;
        SetMatchState(MS_DECISION, other, 0, 0);
    } else {
        SetMatchState(MS_FREEKICK, other, x, z);
    }
    return true;
}
