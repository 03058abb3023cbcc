// The team manager's clock: the per-tick clock, the end of a period, whether the match is over and
// what follows a period end. The rules themselves are MatchClock's pure functions.
#include "match/TeamManager.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/MatchClock.h"

#include "core/PlatformServices.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

namespace {
// The ball within 22.8 m of the halfway line ends a period whose time is up.
constexpr int kHalfwayBand = 58368;
// Compared with a strict greater-than, so 3000 ms ends the wait: at 33 ms a tick, 90 ticks give
// 2970 and the 91st, 3003, passes.
constexpr int kOwnerWaitMs = 2999;
// On the scale of the halfway band, where 58368 is 22.8 m, this is 16 m of ball travel.
constexpr int kThreatTravel = 40960;
} // namespace

bool CTeamManager::CheckExtraTime() const {
    return MatchClock::CheckExtraTime(m_status.period, static_cast<int32_t>(m_status.clock));
}

// Runs each tick but counts only in normal play outside the shoot-out. MatchClock::Advance works
// out the new clock and stoppage, which are stored before the time-up test. Once time is up, every
// further tick in play calls EnterHalfTime until it finds a moment to stop.
void CTeamManager::UpdateMatchTime() {
    if (m_status.matchState != MS_PLAY || m_status.period == MatchClock::kShootOutPeriod || !m_pDevice ||
        m_pDevice->GetAIType() != AI_NORMAL)
        return;
    const IMatchGameCore* core = m_pAIManager ? m_pAIManager->Services().core : nullptr;
    // Without a core service a tick counts as 33 ms, the same length the held time is scaled by.
    const int tickMs = core ? static_cast<int>(core->GetTickTimeOffset()) : 33;
    const int factor = m_pDevice->GetClockFactor();
    const bool force = VarsManager::currentValue(VAR_CAM_FORCE_END) != 0;
    const MatchClock::Step step = MatchClock::Advance(static_cast<int32_t>(m_status.clock), m_status.stoppageBase,
                                                      m_status.period, factor, tickMs, force);
    m_status.clock = static_cast<uint32_t>(step.clock);
    m_status.stoppageBase = step.stoppage;
    if (!step.timeUp)
        return;
    // The clock stands still while the period waits for a quiet moment; the wait is counted apart.
    m_halfEnd.heldUnits += (factor * tickMs) / 33;
    EnterHalfTime();
}

// Decides whether a period whose time is up may stop now. The ball near halfway is enough; failing
// that, an owner who stands waiting, enough travel away from danger, or the hold limit ends it.
// The counts live in m_halfEnd across ticks.
void CTeamManager::EnterHalfTime() {
    const IMatchGameCore* core = m_pAIManager ? m_pAIManager->Services().core : nullptr;
    const int tickMs = core ? static_cast<int>(core->GetTickTimeOffset()) : 33;
    // With no ball the origin stands in, which lies inside the halfway band, so a period in play
    // ends at once.
    const M3DXVector3 ball = m_pBall ? m_pBall->GetPosition() : M3DXVector3{0, 0, 0};
    bool end = m_status.matchState == MS_PLAY && ball.x >= -kHalfwayBand && ball.x <= kHalfwayBand;
    if (!end) {
        // A loose ball neither adds to the idle time nor clears it; only an owner in another state
        // resets it.
        if (CPlayer* owner = m_status.ballOwner) {
            if (owner->GetStateId() == PS_WAIT)
                m_halfEnd.ownerIdleMs += tickMs;
            else
                m_halfEnd.ownerIdleMs = 0;
        }
        // Takes the side not marked as defending: team 0 unless its possession state is -1.
        const CTeam& team = m_teams[m_teams[0].m_possessionState != -1 ? 0 : 1];
        const int threat = team.GetThreatenFromPoint(team.m_attackDirection != 0, ball, 1);
        // Only ticks in which the threat falls add their distance, and a rise does not take any
        // back. The total is therefore a sum of steps, not a straight line.
        if (threat < m_halfEnd.lastThreat)
            m_halfEnd.travel += M3DXVector3(ball.x - m_halfEnd.lastBall.x, ball.y - m_halfEnd.lastBall.y,
                                            ball.z - m_halfEnd.lastBall.z)
                                    .Length();
        m_halfEnd.lastThreat = threat;
        end = m_halfEnd.ownerIdleMs > kOwnerWaitMs || m_halfEnd.travel >= kThreatTravel;
    }
    // Saved whether or not the threat fell, so the next step measures one call's movement only.
    m_halfEnd.lastBall = ball;
    if (!end && m_halfEnd.heldUnits >= MatchClock::kHoldLimit) {
        // Play that never calms down must not keep a match going for ever.
        if (!m_halfEndForced)
            appDebugLog("MATCH", "the period ends three minutes after its time: play never left the attacking thirds");
        // Set after the log test so the message is not repeated; the reset below leaves this flag
        // alone.
        m_halfEndForced = true;
        end = true;
    }
    if (!end)
        return;
    SetMatchState(MS_PERIODEND, &m_teams[0], -1, -1);
    // Clears held time, idle time and travel together, or the next period would start with this
    // one's counts and stop too early.
    m_halfEnd = HalfEndTrackers();
}

// Gathers what MatchClock needs to judge a period's end, read afresh on each call so the score and
// period are current.
MatchClock::EndFacts CTeamManager::EndFacts() const {
    MatchClock::EndFacts f;
    f.period = m_status.period;
    f.matchType = m_pDevice ? m_pDevice->GetNewMatchInfo().matchType : 0;
    f.straightToPenalties = m_status.straightToPenalties != 0;
    const CTournament* tournament = CTournament::GetTournament();
    f.inTournament = tournament && tournament->IsInTournament();
    MatchResult r;
    r.homeGoals = static_cast<int16_t>(m_teams[0].m_score);
    r.awayGoals = static_cast<int16_t>(m_teams[1].m_score);
    r.home = m_teams[0].m_teamId;
    r.away = m_teams[1].m_teamId;
    IMatchRuler* ruler = f.inTournament && m_pAIManager && m_pAIManager->Services().core
                             ? m_pAIManager->Services().core->GetCompetitionRuler()
                             : nullptr;
    // In a tournament the competition's ruler, if there is one, decides what a draw is; otherwise
    // equal goals do, so 1-1 is drawn and 2-1 is not.
    f.drawn = ruler ? ruler->IsDraw(r) : r.homeGoals == r.awayGoals;
    return f;
}

bool CTeamManager::CanEndMatch() const {
    const IMatchGameCore* core = m_pAIManager ? m_pAIManager->Services().core : nullptr;
    // A lost history challenge ends the match whatever the period or score, before the usual rules
    // are asked.
    if (core && core->IsHistoryChallenge() && IsHistoryChallengeLose())
        return true;
    return MatchClock::CanEnd(EndFacts());
}

// False without a multiplayer service or a session, so a single-device match takes the same path
// as a host.
bool CTeamManager::IsMultiplayerClient() const {
    const IMatchMultiplayer* mp = m_pAIManager ? m_pAIManager->Services().multiplayer : nullptr;
    return mp && mp->Exists() && !mp->IsHost();
}

// Ending is tested first, then the shoot-out, then a further period. A client changes no match
// state in any branch.
void CTeamManager::ContinueMatch() {
    if (CanEndMatch()) {
        if (!IsMultiplayerClient())
            EndMatch();
        return;
    }
    const IMatchMultiplayer* mp = m_pAIManager ? m_pAIManager->Services().multiplayer : nullptr;
    if (MatchClock::WhatFollows(EndFacts()) == MatchClock::After::ShootOut) {
        // Set on the client too. This period value also makes UpdateMatchTime return early, so the
        // clock stands still during the kicks.
        m_status.period = MatchClock::kShootOutPeriod;
        m_status.shootoutKicks = 0;
        if (IMatchSound* sound = m_pAIManager ? m_pAIManager->Services().sound : nullptr)
            sound->StopBGM();
        if (!IsMultiplayerClient())
            SetMatchState(MS_PENALTY, &m_teams[0], -1, -1);
        return;
    }
    // The joining device's statistics come with the host's state.
    if (IsMultiplayerClient())
        return;
    if (!(mp && mp->Exists()))
        SetMatchState(MS_HIGHLIGHTS, nullptr, -1, -1);
    SetMatchState(MS_PERIODOVER, nullptr, -1, -1);
}

// A two-device match and the stand-alone penalty shoot-out game (the way of starting an exhibition
// match that ends straight at the period's end) skip the highlights.
void CTeamManager::EndMatch() {
    const IMatchMultiplayer* mp = m_pAIManager ? m_pAIManager->Services().multiplayer : nullptr;
    const IMatchGameCore* core = m_pAIManager ? m_pAIManager->Services().core : nullptr;
    const bool straightToEnd = (mp && mp->Exists()) || (core && core->IsPenaltyShootOutGame());
    SetMatchState(straightToEnd ? MS_PERIODOVER : MS_HIGHLIGHTS, nullptr, -1, -1);
}
