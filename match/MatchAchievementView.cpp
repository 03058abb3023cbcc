// CMatchAchievementView: the achievements' reading of the AI manager's match.
// Used by the game object and the match tests.
#include "match/MatchAchievementView.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/MatchServices.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "data/Tournament.h"

namespace {
// The play mode in which no input is bound to either side.
constexpr int kComputerPlaysBoth = 2;
} // namespace

// The result is always 0 or 1, so the callers below can pass it as a team index unchecked. An own
// team other than 0 or 1, including the -1 used without a multiplayer match, falls back to the low
// bit of the controlled side.
int CMatchAchievementView::UserSide() const {
    const IMatchMultiplayer* mp = m_ai.Services().multiplayer;
    const int own = mp && mp->Exists() ? mp->GetOwnTeam() : -1;
    return own == 0 || own == 1 ? own : CTRL_TEAM_GAMEPLAY() & 1;
}

// A missing device counts as having a person's side; only the computer-plays-both mode goes on to
// the competition check.
bool CMatchAchievementView::HasPersonsSide() const {
    const CDevice* d = m_ai.GetDevice();
    if (!d || d->GetCareerStatus() != kComputerPlaysBoth)
        return true;
    // In that mode a career still answers true, and a missing core answers false.
    const IMatchGameCore* core = m_ai.Services().core;
    return core && core->GetCompetitionType() == IMatchGameCore::kCareerCompetition;
}

int CMatchAchievementView::GetDifficulty() const {
    const CDevice* d = m_ai.GetDevice();
    return d ? d->GetDifficulty() : 0;
}

int CMatchAchievementView::GetAIType() const {
    const CDevice* d = m_ai.GetDevice();
    return d ? d->GetAIType() : 0;
}

// All three conditions must hold, so a match over a direct link gives false.
bool CMatchAchievementView::IsNetworkMatch() const {
    const IMatchMultiplayer* mp = m_ai.Services().multiplayer;
    return mp && mp->Exists() && mp->IsThroughRelay();
}

int CMatchAchievementView::GetSpecialMatchKind() const {
    const IMatchGameCore* core = m_ai.Services().core;
    return core ? core->GetGameMatchKind() : 0;
}

int CMatchAchievementView::GetStadium() const {
    const CDevice* d = m_ai.GetDevice();
    return d ? d->GetNewMatchInfo().stadium : 0;
}

// Gives -1 without a team manager, unlike the counts below, which give 0.
int CMatchAchievementView::GetUserTeamId() const {
    const CTeamManager* tm = m_ai.GetTeamManager();
    return tm ? tm->GetTeam(UserSide()).m_teamId : -1;
}

// The rule is read from the set-up's matchType field.
int CMatchAchievementView::GetExtraTimeRule() const {
    const CDevice* d = m_ai.GetDevice();
    return d ? d->GetNewMatchInfo().matchType : 0;
}

int CMatchAchievementView::GetPeriod() const {
    const CTeamManager* tm = m_ai.GetTeamManager();
    return tm ? tm->GetPeriod() : 0;
}

int CMatchAchievementView::GetShootOutCount() const {
    const CTeamManager* tm = m_ai.GetTeamManager();
    return tm ? tm->Status().shootoutKicks : 0;
}

int CMatchAchievementView::GetUserPossession() const {
    const CTeamManager* tm = m_ai.GetTeamManager();
    return tm ? tm->GetTeam(UserSide()).m_possessionTime : 0;
}

// Adds both teams' times, so it does not depend on the user's side. It can be 0, which a caller
// working out a possession share must check before dividing.
int CMatchAchievementView::GetTotalPossession() const {
    const CTeamManager* tm = m_ai.GetTeamManager();
    return tm ? tm->GetTeam(0).m_possessionTime + tm->GetTeam(1).m_possessionTime : 0;
}

int CMatchAchievementView::GetUserGoalCount() const {
    const CTeamManager* tm = m_ai.GetTeamManager();
    return tm ? tm->GetTeam(UserSide()).m_score : 0;
}

// Read from the ball, not from the team manager as the score above is. The -1 stays distinct from
// 0, which is a real score when a goalless match goes to a shoot-out.
int CMatchAchievementView::GetUserGoalCountAfter() const {
    const CFootBall* ball = m_ai.GetBall();
    return ball ? ball->GetFirstShootoutGoal(UserSide()) : -1;
}
