// Out of play and goals: throw-in, goal kick and corner decisions, the goal history, the goal records
// and the hand-over of each restart to the match state machine. Called from the ball's tick.
#include "match/Ball.h"

#include "match/AIManager.h"
#include "match/Commentary.h"
#include "match/Device.h"
#include "match/GoalRating.h"
#include "match/PVManager.h"
#include "match/TeamManager.h"
#include "match/placements/ScenePlacements.h"

#include "data/MyAchievement.h"
#include "data/Tournament.h"
#include "engine/math/VectorHelper.h"

namespace {

constexpr int kShootOutPeriod = 5;
constexpr int kHeroPlayerId = 9999;
// The side the user controls in a single-device match.
constexpr int kUserSide = 0;

int BallGoalIabs(int v) { return v < 0 ? -v : v; }

enum Restart { kThrowIn, kGoalKick, kCorner };

// What the stoppage leaves for the cut-scenes to choose from: how the ball went out (kick state), a
// player of the side that lost it (L) caught in the middle of the pitch, and the restart itself; a
// corner also notes whether the side taking it (T) is the user's.
void FindRestartCutScenes(int restart, int kickState, const TeamShareStatus& s, CPlayer* kicker, const CTeam& T,
                          const CTeam& L) {
    CPVManager& pv = CPlacementReposition::PV();
    if (restart != kCorner) {
        CPlayer* loser = s.lastBallLoser;
        CPlayer* c = loser && loser->GetTeam() == &L ? loser : (kicker && kicker->GetTeam() == &L ? kicker : loser);
        if (c && c->GetTeam() && c->GetTeam()->InFieldArea(c) == FIELD_AREA_MIDDLE_CENTRE)
            pv.SetPVFoundCondition(PV_FOUND_PLAYER_IN_AREA_3, true);
    }
    if (restart == kGoalKick)
        pv.SetPVFoundCondition(PV_FOUND_GOALKICK, true);
    pv.SetPVFoundConditionByBallState(kickState);
    if (restart == kThrowIn) {
        pv.SetPVFoundCondition(PV_FOUND_THROWIN, true);
    } else if (restart == kCorner) {
        pv.SetPVFoundCondition(PV_FOUND_CORNER, true);
        pv.SetPVFoundCondition(PV_FOUND_USER_CORNER, T.GetTeamIndex() == (CTRL_TEAM_GAMEPLAY() & 1));
    }
}

} // namespace

void CFootBall::UpdateMatchStateByBall() {
    if (MatchState() != MS_PLAY || !m_pTeamManager)
        return;
    CTeam* T = GetKickTeam();
    if (!T)
        return;
    const int kind = AIType();
    const bool training = kind == AI_TRAINING || kind == AI_TRAINING_7 || kind == AI_TRAINING_8;
    // The touch-pad lessons restart themselves through their own drill; the ball leaves them alone.
    if (kind == AI_TRAINING && m_pAIManager) {
        const int ts = m_pAIManager->Actors().TrainingState();
        if (ts >= 26 && ts <= 41)
            return;
    }
    if (training)
        T = &m_pTeamManager->GetTeam(0);
    CTeam* L = &m_pTeamManager->GetTeam(T->m_index ^ 1);
    const int x = m_vPos.x, y = m_vPos.y, z = m_vPos.z;
    const int ax = BallGoalIabs(x), az = BallGoalIabs(z);
    const bool inBand = ax <= 135424 || (y > 512 && ax <= 136448) || (ax <= 142848 && az <= 10496 && y <= 6400);
    bool overGoalLine = !inBand;
    if (inBand) {
        if (az > 86528) {
            RestartDecision(kThrowIn, T, L, x, z > 0 ? kTouchLineZ : -kTouchLineZ);
            return;
        }
        if (ax >= 135424 && ax <= 142848 && az <= 10496 && y >= 6400 && y <= 6911 && m_vSpeed.Length() <= 99) {
            overGoalLine = true;
        }
    }
    if (!overGoalLine)
        return;
    const bool f = training ? false : L->m_attackDirection != 0;
    if (f ? x < 0 : x > 0)
        RestartDecision(kCorner, T, L, f ? -134656 : 134656, z > 0 ? 85504 : -85504);
    else
        RestartDecision(kGoalKick, T, L, f ? 120064 : -120064, z);
}

// Hands a restart to the match state machine: at once outside a normal match, else through the
// pending decision and the pause state.
void CFootBall::RestartDecision(int restart, CTeam* T, CTeam* L, int x, int z) {
    TeamShareStatus& s = m_pTeamManager->Status();
    const bool afterShot = m_eState == FBS_SHOOT || m_eState == FBS_LOBSHOOT || m_eState == 17;
    int32_t& result = s.shootoutResults[s.shootoutKicks % 10 < 0 ? 0 : s.shootoutKicks % 10];
    if (restart == kGoalKick && afterShot) {
        m_pPresentation->BallEvent(20);
        if (s.period != kShootOutPeriod || result != -1)
            Commentary::GoalKickCrowd(*this, *T);
    }
    if (s.period == kShootOutPeriod) {
        // A kick already scored stays scored when the ball leaves the net over the line.
        if (restart != kCorner && result != 1)
            result = -1;
        return;
    }
    const int kind = AIType();
    if (kind != AI_NORMAL) {
        if (restart == kThrowIn) {
            m_pTeamManager->SetMatchState(MS_THROWIN, T, x, z);
            CPlacementReposition::PV().SetPVFoundConditionByBallState(m_eState);
        } else if (restart == kCorner)
            m_pTeamManager->SetMatchState(MS_CORNER, T, x, z);
        else
            m_pTeamManager->SetMatchState(MS_CORNER, T, 134656, m_vPos.z > 0 ? 85504 : -85504);
        return;
    }
    m_pPresentation->BallEvent(restart == kCorner ? 21 : (restart == kGoalKick && afterShot ? 22 : 23));
    const bool roof = BallGoalIabs(m_vPos.x) >= 135424 && BallGoalIabs(m_vPos.x) <= 142848 &&
                      BallGoalIabs(m_vPos.z) <= 10496 && m_vPos.y >= 6400 && m_vPos.y <= 6911;
    Commentary::OutOfPlay(*this, restart, *T, *L, m_eState, roof);
    PendingDecision& d = m_pTeamManager->Decision();
    d.state = restart == kThrowIn ? MS_THROWIN : (restart == kGoalKick ? MS_GOALKICK : MS_CORNER);
    d.team = T;
    d.a = x;
    d.b = z;
    d.word = 0;
    m_pTeamManager->SetMatchState(MS_DECISION, nullptr, 0, 0);
    if (restart == kThrowIn)
        FindGoalPlayer(MS_THROWIN, T->m_index);
    else if (restart == kGoalKick)
        FindGoalPlayer(MS_GOALKICK, L->m_index);
    else
        FindGoalPlayer(MS_CORNER, T->m_index);
    FindRestartCutScenes(restart, m_eState, s, m_pKicker, *T, *L);
}

void CFootBall::UpdateGoalInfo() {
    const int ax = BallGoalIabs(m_vPos.x), az = BallGoalIabs(m_vPos.z), y = m_vPos.y;
    const int pax = BallGoalIabs(m_vPrevPos.x), paz = BallGoalIabs(m_vPrevPos.z), py = m_vPrevPos.y;
    bool inGoal = ax >= 135425 && ax <= 142847 && az <= 10139 && y < 6400;
    if (inGoal && pax <= 135423) {
        if (py > 6400) {
            const int xi = CVectorHelper::CalculateIntersectXByLine(pax, py, ax, y, 6400);
            if (xi != 0x7FFFFFFF && xi > 135423)
                m_bEnteredIllegally = true;
        }
        if (paz > 10140) {
            const int xi = CVectorHelper::CalculateIntersectXByLine(pax, paz, ax, az, 10496);
            if (xi != 0x7FFFFFFF && xi > 135423)
                m_bEnteredIllegally = true;
        }
    }
    // A ball that came in over the bar or through the side net stays out of the count until it has
    // left the goal again.
    if (!inGoal)
        m_bEnteredIllegally = false;
    else if (m_bEnteredIllegally)
        inGoal = false;
    m_iGoalFrameFlags = static_cast<int>((static_cast<unsigned>(m_iGoalFrameFlags) << 1) | (inGoal ? 1u : 0u));
    if ((m_iGoalFrameFlags & 0x1F) != 0x0F)
        return;
    // A shoot-out kick scores once: the ball bouncing in and out of the net does not count again.
    const TeamShareStatus* st = m_pTeamManager ? &m_pTeamManager->Status() : nullptr;
    const bool kickScored = st && st->period == kShootOutPeriod && m_iShootOutKickScored == st->shootoutKicks;
    if (MatchState() == MS_PLAY && !kickScored) {
        Goal();
    } else {
        IMatchSound* sound = m_pAIManager ? m_pAIManager->Services().sound : nullptr;
        if (sound)
            sound->PlayStream(4791);
    }
}

bool CFootBall::PathCrossesGoalMouth() const {
    constexpr int kPostZ = 10140, kBarY = 6400;
    for (int i = 1; i < m_iFrameCount; ++i) {
        const M3DXVector3& a = m_vFrames[i - 1];
        const M3DXVector3& b = m_vFrames[i];
        const int line = b.x >= 0 ? kGoalLineX : -kGoalLineX;
        if ((a.x < line) == (b.x < line) || b.x == a.x)
            continue;
        const int64_t num = static_cast<int64_t>(line) - a.x;
        const int64_t den = static_cast<int64_t>(b.x) - a.x;
        const int64_t z = a.z + (static_cast<int64_t>(b.z) - a.z) * num / den;
        const int64_t y = a.y + (static_cast<int64_t>(b.y) - a.y) * num / den;
        return z > -kPostZ && z < kPostZ && y >= 0 && y < kBarY;
    }
    return false;
}

void CFootBall::Goal() {
    if (!m_pTeamManager)
        return;
    TeamShareStatus& s = m_pTeamManager->Status();
    const int kind = AIType();
    // The goal belongs to the side whose end the ball went in at, in every kind of match: a practice
    // match's goal is its scorer's side's as much as a normal match's (only its restart differs).
    const int flag0 = m_pTeamManager->GetTeam(0).m_attackDirection;
    const int c = m_vPos.x < 0 ? (flag0 == 1 ? 0 : 1) : (flag0 == 1 ? 1 : 0);
    const int S = c ^ 1;
    const int n = m_goalCount[S];
    GoalRecord& rec = m_goalRecords[S][n];
    rec.period = static_cast<uint8_t>(s.period);
    rec.clock = static_cast<int32_t>(s.clock);

    CPlayer* scorer = s.ballOwner;
    CPlayer* loser = s.lastBallLoser;
    CPlayer* kicker = s.lastToucher;
    CPlayer* passer = s.lastPasser;
    if (!scorer) {
        scorer = loser;
        if (loser && PlayerIndex(loser) == 0 && kicker && loser != passer)
            scorer = kicker;
    }
    bool ownGoal = false;
    if (scorer) {
        rec.scorer = static_cast<int16_t>(m_pFacts->DatabaseId(scorer));
        rec.scorerSide = static_cast<uint8_t>(scorer->GetTeamID());
        ownGoal = scorer->GetTeamID() == c;
    } else {
        rec.scorer = -1;
        rec.scorerSide = static_cast<uint8_t>(S);
    }
    if (passer && scorer && passer->GetTeamID() == scorer->GetTeamID() && passer != scorer && !ownGoal) {
        rec.assistant = static_cast<int16_t>(m_pFacts->DatabaseId(passer));
        m_pFacts->AddMatchScore(passer, 3);
    } else {
        rec.assistant = -1;
    }
    const IMatchGameCore* core = m_pAIManager ? m_pAIManager->Services().core : nullptr;
    const IMatchMultiplayer* mp = m_pAIManager ? m_pAIManager->Services().multiplayer : nullptr;
    if (!ownGoal && scorer) {
        m_pFacts->AddMatchScore(scorer, 5);
        if (kind == AI_NORMAL && !(core && core->IsHistoryChallenge()) && !(mp && mp->Exists())) {
            CheckGoalRelatedAchievement(n, scorer, passer);
            CMyAchievement* achievements = m_pPresentation->Achievements();
            if (achievements && s.period != 1 && m_goalCount[kUserSide] + 2 <= m_goalCount[kUserSide ^ 1])
                achievements->SetComeback();
        }
    }
    if (s.period == kShootOutPeriod) {
        if (m_firstShootoutGoal[S] == -1)
            m_firstShootoutGoal[S] = n;
        s.shootoutResults[(s.shootoutKicks % 10 + 10) % 10] = 1;
        m_iShootOutKickScored = s.shootoutKicks;
        IMatchSound* sound = m_pAIManager ? m_pAIManager->Services().sound : nullptr;
        if (c == 0 && sound)
            sound->SetBusyNoiseFlag(true);
    }
    // Only the user's side's goals in open play are rated; an own goal or a penalty starts afresh.
    if (CGoalRatingManager* rating = CGoalRatingManager::GetInstance()) {
        const bool penalty = s.matchState == MS_PLAY && s.prevMatchState == MS_PENALTY;
        if (ownGoal || S != kUserSide || penalty) {
            rating->Reset();
            m_fLastGoalRating = -1;
        } else {
            RateGoal(*rating, S);
            m_fLastGoalRating = rating->GetTotalScore();
        }
    }
    m_goalCount[S] = n + 1 < kMaxGoals ? n + 1 : kMaxGoals - 1;
    m_pTeamManager->GetTeam(S).m_score = m_goalCount[S];

    CTeam* conceding = &m_pTeamManager->GetTeam(c);
    if (s.period == kShootOutPeriod)
        Commentary::ShootOutGoal(*this, c);
    if (s.period == kShootOutPeriod || kind != AI_NORMAL) {
        // Outside a normal match the home side, the one the practice is for, always takes the ball again.
        m_pTeamManager->SetMatchState(MS_GOAL, kind != AI_NORMAL ? &m_pTeamManager->GetTeam(0) : conceding, 0, 0);
        if (s.period != kShootOutPeriod)
            Commentary::Goal(*this, scorer, S, ownGoal);
        return;
    }
    PendingDecision& d = m_pTeamManager->Decision();
    d.state = MS_GOAL;
    d.team = conceding;
    d.a = d.b = d.word = 0;
    FindGoalPlayer(MS_GOAL, S);
    m_bScored = 1;
    m_pTeamManager->SetMatchState(MS_DECISION, conceding, 0, 0);
    m_pPresentation->BallEvent(ownGoal ? 31 : 30);
    Commentary::Goal(*this, scorer, S, ownGoal);
}

void CFootBall::RateGoal(CGoalRatingManager& rating, int side) const {
    rating.Calcuate(m_pDevice ? m_pDevice->GetDifficulty() : 0,
                    m_pTeamManager->GetTeam(side & 1).GetAttackDirection() != 0);
}

void CFootBall::CalcuateGoalRating() {
    CGoalRatingManager* rating = CGoalRatingManager::GetInstance();
    const int owner = rating ? rating->GetBallOwnerTeamID() : -1;
    if (!rating || !m_pTeamManager || (owner != 0 && owner != 1))
        return;
    RateGoal(*rating, owner);
}

void CFootBall::ForfeitGoals(int team, int goals) {
    const int t = team & 1;
    const int n = goals < 0 ? 0 : (goals >= kMaxGoals ? kMaxGoals - 1 : goals);
    const TeamShareStatus* s = m_pTeamManager ? &m_pTeamManager->Status() : nullptr;
    for (int i = m_goalCount[t]; i < n; ++i) {
        GoalRecord& rec = m_goalRecords[t][i];
        rec = GoalRecord{};
        rec.period = static_cast<uint8_t>(s ? s->period : 0);
        rec.clock = static_cast<int32_t>(s ? s->clock : 0);
        rec.scorer = -1;
        rec.scorerSide = static_cast<uint8_t>(t);
        rec.assistant = -1;
    }
    m_goalCount[t] = n;
}

void CFootBall::FindGoalPlayer(int state, int teamId) {
    m_pGoalPlayer = nullptr;
    if (!m_pTeamManager || (state != MS_GOAL && state != MS_GOALKICK && state != MS_CORNER))
        return;
    const TeamShareStatus& s = m_pTeamManager->Status();
    if (s.lastBallLoser && s.lastBallLoser->GetTeamID() == teamId)
        m_pGoalPlayer = s.lastBallLoser;
    if (s.lastToucher && s.lastToucher->GetTeamID() == teamId)
        m_pGoalPlayer = s.lastToucher;
    if (state == MS_GOAL && !m_pGoalPlayer)
        m_pGoalPlayer = s.lastBallLoser;
}

// How a goal of the user's side came about, for the achievements: its rating, a header or an acrobatic
// finish, a keeper's goal, and the free kick, corner or keeper's long kick that opened the move (the
// marks taking and losing the ball keep). In the created footballer's career only his goals count, and
// the moves he set up from a free kick or a corner.
void CFootBall::CheckGoalRelatedAchievement(int n, CPlayer* scorer, CPlayer* passer) {
    CMyAchievement* achievements = m_pPresentation->Achievements();
    if (!achievements || !scorer || !m_pTeamManager)
        return;
    const IMatchGameCore* core = m_pAIManager ? m_pAIManager->Services().core : nullptr;
    const bool career = core && core->GetCompetitionType() == IMatchGameCore::kCareerCompetition;
    const bool hero = !career || m_pFacts->DatabaseId(scorer) == kHeroPlayerId;
    const bool assist = career && passer && m_pFacts->DatabaseId(passer) == kHeroPlayerId;
    if ((!hero && !assist) || (scorer->GetTeamID() & 1) != (CTRL_TEAM_GAMEPLAY() & 1))
        return;
    TeamShareStatus& s = m_pTeamManager->Status();
    CGoalRatingManager* rating = CGoalRatingManager::GetInstance();
    if (rating)
        RateGoal(*rating, scorer->GetTeamID());
    const auto bonus = [rating](int i) { return rating ? rating->GetBonus(i) : 0.0f; };
    CPlayer* const freeKickTaker = s.freeKickReceiver;
    unsigned mask = 0;
    if (hero && rating && rating->GetTotalScore() > 9.5f)
        mask |= 0x1;
    if (hero && n == 0 && bonus(CGoalRatingManager::kPosts) > 0)
        mask |= 0x2;
    if (s.airKickLoser[0]) {
        if (hero) {
            mask |= 0x4;
            s.airKickLoser[0] = nullptr;
        }
    } else if (s.airKickLoser[1] && hero) {
        mask |= 0x10;
        s.airKickLoser[1] = nullptr;
    }
    if (!career && PlayerIndex(scorer) == 0)
        mask |= 0x20;
    if (freeKickTaker) {
        if (freeKickTaker != scorer) {
            mask |= 0x80;
            s.freeKickReceiver = nullptr;
        }
        const float carried = bonus(CGoalRatingManager::kDistanceWithBall);
        if (hero && carried > 0.4f)
            mask |= 0x100;
        else if (hero && carried > 0.3f)
            mask |= 0x200;
        if (hero && freeKickTaker == scorer && n == 0 && !(m_pDevice && m_pDevice->IsFirstMatchTraining()))
            mask |= 0x400;
    }
    if (s.cornerTaker) {
        mask |= 0x8;
        s.cornerTaker = s.firstCornerReceiver = nullptr;
    }
    if (s.longKickFlag && hero && n == 0) {
        mask |= 0x40;
        s.longKickFlag = 0;
        s.longKickReceiver = nullptr;
    }
    if (career && !hero && !(mask & (0x80 | 0x8)))
        return;
    achievements->Goal(static_cast<unsigned short>(m_pFacts->DatabaseId(scorer)), mask);
}
