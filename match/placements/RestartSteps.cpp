// The restart steps: the steps (PLACEMENT_STATE) of a restart or stoppage scene within one match
// state, their camera, replay, HUD and commentary reactions, and the per-tick waits, touches and
// shoot-out. Members of CTeamManager; the teams' and the officials' pools move the steps on.
#include "match/TeamManager.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/CareerHero.h"
#include "match/Device.h"
#include "match/KeyBits.h"
#include "match/PVManager.h"
#include "match/officials/Coach.h"
#include "match/officials/CoachInteraction.h"
#include "match/placements/Placements.h"
#include "match/placements/ScenePlacements.h"
#include "match/placements/StoppagePlacements.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

enum {
    kHudCelebration = 3,
    kHudPenaltyAwarded = 17,
    kHudShootOutKick = 18,
    kRestartStepsHudInjury = 19,
    kHudShootOutRunning = 21,
    kHudKickOffWhistle = 25,
    kHudSceneDone = 26,
    kHudCutScene = 28,
    kHudPenaltyGoal = 34,
};

constexpr int kShootOutWait = 60;
constexpr int kInjuryWait = 180;
constexpr int kInjuryClearance = 4000;
constexpr unsigned kInjurySkipKeys = KEY_UP_LEFT | KEY_DOWN_LEFT;
constexpr unsigned kWalkOutSkipKey = 0x8000000u;
constexpr int kRestartStepsSfxWhistle = 25;
// The coach command that stands the user's coach after his moment.
constexpr int kRestartStepsCoachStand = 15;
constexpr int kSfxFreeKickSetUp = 76;

} // namespace

bool CTeamManager::IsNewTouch() const {
    const IMatchPads* pads = m_pAIManager ? m_pAIManager->Services().pads : nullptr;
    int x = 0, y = 0;
    bool isNew = false;
    return pads && pads->GetTouch(x, y, isNew) && isNew;
}

// A new touch on the coach's window while it shows opens the gesture screen: the decision waits in
// step 7 for the gesture (or the screen's time-out).
bool CTeamManager::OpenCoachInteractionOnTouch() {
    const IMatchPads* pads = m_pAIManager ? m_pAIManager->Services().pads : nullptr;
    if (!pads || !m_pCoachInteraction || !m_pCoachInteraction->IsNeedShowPIP())
        return false;
    int a = 0, b = 0, u = 0, v = 0;
    bool isNew = false;
    if (!pads->GetTouch(a, b, isNew) || !isNew)
        return false;
    TouchToLandscape(a, b, u, v);
    if (!CCoachInteractionManager::InWindow(u, v))
        return false;
    m_pCoachInteraction->OpenOperation();
    SetPlacementState(7);
    return true;
}

bool CTeamManager::StartRefereeReaction() {
    const int next = m_decision.state;
    CTeam* team = m_decision.team;
    if (!team || (next != MS_CARD && next != MS_PENALTY && next != MS_FOULFREEKICK))
        return false;
    CTeam* offending = team->GetOpponent();
    if (next == MS_CARD && offending && FoulType() <= 1)
        offending->RescindLastCard(offending->m_cardField);
    SetMatchState(MS_COACHINTERACTION, team, m_decision.a, m_decision.b);
    return true;
}

int CTeamManager::FoulType() const { return m_pDevice ? m_pDevice->GetNewMatchInfo().lastFoulCard : 1; }

int CTeamManager::StepAfterTheCard() {
    const int outrage = m_pDevice ? m_pDevice->GetNewMatchInfo().coach[NewMatchInfo::kRefereeOutrageByte] : 0;
    if (!m_bCoachBookable || outrage < NewMatchInfo::kRefereeOutrageMax)
        return 1;
    m_bCoachBookable = false;
    return 9;
}

// The referee's reaction to the user's coach: he walks to the offender (steps 0 and 2, or 10 after a
// protest made here), shows him the card when the foul still carries one (8), books the coach at the
// bench when his patience is gone (9), then the restart (1, 5): the decision's penalty, else the foul's
// free kick or penalty by its spot. A touch cuts the card and the booking short.
void CTeamManager::UpdateRefereeReaction(int step) {
    if (step != m_reactionStep) {
        m_reactionStep = step;
        m_reactionTicks = 0;
        m_bReactionGestureGiven = false;
    }
    ++m_reactionTicks;
    const bool walked = m_approach.curFrame > m_approach.walkFrames;
    switch (step) {
    case 0:
    case 2:
        if (OpenCoachInteractionOnTouch())
            break;
        if (walked)
            SetPlacementState(FoulType() > 1 ? 8 : StepAfterTheCard());
        break;
    case 10:
        if (walked || IsNewTouch())
            SetPlacementState(8);
        break;
    case 7: {
        CCoachInteractionManager* im = m_pCoachInteraction;
        CCoach* coach = CoachOfUserSide();
        if (!im) {
            SetPlacementState(FoulType() > 1 ? 10 : StepAfterTheCard());
            break;
        }
        if (im->GetCoachGesture() >= 0 && !m_bReactionGestureGiven) {
            m_bReactionGestureGiven = true;
            CoachGesture::PlayGesture(coach, im->GetCoachGesture());
        }
        if (im->IsInteractionUIMode(INTERACTION_TYPE_NONE) && im->IsWaitingOperationTimeOut()) {
            if (coach)
                coach->SetCommand(kRestartStepsCoachStand);
            SetPlacementState(FoulType() > 1 ? 10 : StepAfterTheCard());
        }
        break;
    }
    case 8:
        if (m_reactionTicks > kCardTicks || IsNewTouch())
            SetPlacementState(StepAfterTheCard());
        break;
    case 9:
        if (m_reactionTicks > kBenchTicks || IsNewTouch())
            SetPlacementState(1);
        break;
    case 1:
        SetPlacementState(5);
        break;
    case 5: {
        m_status.setPieceFlag = 0;
        CTeam* team = m_status.stateTeam;
        if (m_decision.state == MS_PENALTY) {
            SetMatchState(MS_PENALTY, team, m_decision.a, m_decision.b);
        } else {
            // The card was shown here: the restart is the foul's own, no longer a decision's.
            if (m_decision.state == MS_CARD)
                m_decision.state = 0;
            RestartAfterFoul(team, m_status.argA, m_status.argB);
        }
        if (team)
            if (CAIPool* emotion = team->GetPool(POOL_EMOTION))
                emotion->Skip();
        break;
    }
    default:
        break;
    }
}

void CTeamManager::SetPlacementState(int state) {
    m_status.prevPlacementState = m_status.placementState;
    m_status.placementState = state;
    if (state == 3)
        m_status.stepTimer = 0;
    OnPlacementStateChange();
}

// A reaction that changes the match state has run that state's own reactions: the rest of this step's
// reactions belong to a state that is over and are not run.
void CTeamManager::OnPlacementStateChange() {
    const int state = m_status.matchState;
    const int step = m_status.placementState;
    if (!(step == 6 && state != MS_WALKOUT))
        RefereeOnPlacementStateChange();
    if (m_status.matchState != state || m_status.placementState != step)
        return;
    for (CTeam& team : m_teams)
        team.OnPlacementStateChange();
    OnPlacementVoiceChange();
    if (step == 1)
        m_status.hudComment = kHudSceneDone;
    PlacementCameraEffects(state, step);
}

void CTeamManager::PlacementCameraEffects(int state, int step) {
    IMatchCamera* cam = m_pAIManager ? m_pAIManager->Services().camera : nullptr;
    const auto replay = [&](int mode) {
        if (cam)
            cam->PopCameraMode();
        if (m_pAIManager)
            m_pAIManager->StartReplay(1);
        if (cam)
            cam->SetReplayCameraMode(mode);
    };
    switch (state) {
    case MS_GOAL:
        if (step == 3 && cam) {
            cam->ResetStatus();
            cam->ResetCameraModeStack(1);
            cam->PushCameraMode(3);
        } else if (step == 11) {
            SetMatchState(MS_REPOSITION, m_decision.team, m_decision.a, m_decision.b);
            return;
        } else if (step == 1) {
            if (cam)
                cam->PopCameraMode();
            if (m_pAIManager)
                m_pAIManager->StartReplay(1);
        } else if (step == 0) {
            if (m_status.prevMatchState == MS_REPOSITION) {
                SetPlacementState(1);
                return;
            }
            if (!m_status.penaltyMarker) {
                m_status.hudComment = kHudCelebration;
                // The celebration begins: the coach of the side that last lost the ball reacts.
                if (CPlayer* loser = m_status.lastBallLoser; loser && loser->GetTeam())
                    loser->GetTeam()->GetCoach()->SetCommand(11);
                if (cam)
                    cam->SetCeleberateMode(0);
                // The close-up fans wear the home side's colours: they cheer its goal and boo the other's.
                if (m_status.scene && m_status.stateTeam)
                    m_status.scene->CloseUpCrowdGoal(m_status.stateTeam->GetTeamIndex() == 1);
            } else {
                m_status.hudComment = kHudPenaltyGoal;
            }
        } else if (step == 12 && cam) {
            // The next stage of the scorers' celebration: its shot follows the stage they reached.
            const CTeam* scorers = m_status.stateTeam ? m_status.stateTeam->GetOpponent() : nullptr;
            const CAIPool* emotion = scorers ? scorers->GetPool(POOL_EMOTION) : nullptr;
            const int stage = emotion ? static_cast<const CPlacementEmotion*>(emotion)->GetCelebrationStep()
                                      : CPlacementEmotion::kNoCelebration;
            if (stage >= 0 && stage < CPlacementEmotion::kNoCelebration)
                cam->SetCeleberateMode(stage);
        }
        m_status.penaltyMarker = 0;
        break;
    case MS_KICKOFF:
        if (!cam)
            break;
        if (step == 11 && cam->GetCameraMode() != 25) {
            cam->ResetStatus();
            cam->PushCameraMode(25);
        } else if (step == 3 && cam->GetCameraMode() == 25) {
            cam->PopCameraMode();
            cam->ResetStatus();
        }
        break;
    case MS_THROWIN:
    case MS_GOALKICK:
    case MS_CORNER:
    case MS_FREEKICK:
    case MS_FOULFREEKICK: {
        static constexpr int kCutSceneCamera[5] = {24, 28, 26, 27, 27};
        if (step == 11 && cam) {
            if (state != MS_GOALKICK)
                cam->ResetStatus();
            cam->PushCameraMode(kCutSceneCamera[state - MS_THROWIN]);
        } else if (step == 5 && cam) {
            if (state == MS_CORNER && m_status.prevPlacementState != 5)
                cam->PopCameraMode();
            if (state == MS_FREEKICK) {
                cam->PopCameraMode();
                cam->ResetStatus();
            } else if (state == MS_FOULFREEKICK) {
                cam->PopCameraMode();
            }
        } else if (step == 1 && state != MS_THROWIN && state != MS_FOULFREEKICK) {
            if (m_pAIManager)
                m_pAIManager->StartReplay(1);
            if (cam && state == MS_FREEKICK)
                cam->SetReplayCameraMode(16);
        }
        break;
    }
    case MS_PENALTY:
        m_status.hudComment = m_status.period == MatchClock::kShootOutPeriod ? kHudShootOutKick
                              : m_status.prevMatchState != MS_INJURY    ? kHudPenaltyAwarded
                                                                        : m_status.hudComment;
        m_status.penaltyMarker = 1;
        break;
    case MS_PERIODEND:
        if (step == 5) {
            if (!CanEndMatch() && cam)
                cam->PopCameraMode();
            ContinueMatch();
        } else if (step == 3 && cam && m_pDevice && m_pDevice->GetAIType() == AI_NORMAL) {
            if (CanEndMatch())
                cam->SetEndMatchMode(0);
            else
                cam->SetHalfMatchMode(0);
        }
        break;
    case MS_CARD:
    case MS_INJURY:
        if (step == 2) {
            if (state == MS_INJURY) {
                InjuryScene();
            } else {
                if (cam)
                    cam->ResetStatus();
                m_status.hudComment = kHudCutScene;
            }
        } else if (step == 1) {
            replay(19);
        }
        break;
    case MS_WALKOUT:
        if (step == 0 && cam)
            cam->SetEntranceMode(m_refereePools[RP_ENTRANCE]->GetEntranceStep());
        else if (step == 5) {
            SetMatchState(MS_KICKOFF, &m_teams[0], 0, 0);
            m_status.hudComment = kHudKickOffWhistle;
        }
        break;
    case MS_COACHINTERACTION:
    case MS_DECISION:
        if (!cam)
            break;
        if (state == MS_COACHINTERACTION && step == 2) {
            cam->ResetStatus();
            cam->SetCoachPrepareMode();
        } else if (step == 7) {
            cam->PopCameraMode();
            cam->ResetStatus();
            cam->SetCoachInteractionMode();
        } else if (state == MS_COACHINTERACTION && step >= 8 && step <= 10) {
            cam->PopCameraMode();
            cam->ResetStatus();
            if (step == 8) {
                cam->SetRefereeRaiseCardMode();
                m_status.hudComment = kHudCutScene;
            } else if (step == 9) {
                cam->SetOutPitchMode();
            } else {
                cam->SetInterRaiseCardMode();
            }
        } else if (state == MS_COACHINTERACTION && step == 1) {
            replay(19);
        }
        break;
    case MS_REPOSITION:
        // With its picture-in-picture up the scene is closed at once, whatever the step.
        if (CPlacementReposition::IsDrawPIP()) {
            CPlacementReposition::SetDrawPIP(false);
            SetPlacementState(5);
            return;
        }
        if (step == 11 && cam) {
            cam->SaveStatus();
            cam->PopCameraMode();
            cam->ResetStatus();
            cam->SetRepositionMode();
        } else if (step == 5) {
            if (m_status.prevMatchState == MS_GOAL) {
                SetMatchState(MS_GOAL, m_decision.team, m_decision.a, m_decision.b);
            } else if (cam) {
                cam->PopCameraMode();
                cam->ResumeStatus();
                cam->ResetCameraModeStack(1);
            }
        }
        break;
    case MS_SUBSTITUTION:
        if (step == 4) {
            m_status.substitutionRequested = 1;
            m_status.stepTimer = 20;
        }
        if ((step == 2 || step == 4) && cam) {
            cam->PopCameraMode();
            cam->ResetStatus();
            cam->SetSubstitutionMode();
        } else if (step == 5) {
            if (cam) {
                cam->PopCameraMode();
                cam->ResetStatus();
                cam->ResetCameraModeStack(1);
            }
            m_status.substitutionWaiting = 0;
            m_status.substitutionRequested = 0;
            // A change asked for during a goal's scene goes back to the goal for its kick-off: the goal's
            // decision ended when its scene began, and nothing else would ever move the match on.
            if (m_status.prevMatchState == MS_GOAL)
                SetMatchState(MS_GOAL, m_decision.team, m_decision.a, m_decision.b);
            else if (m_decision.state == MS_CARD || m_decision.state == MS_INJURY)
                RestartAfterFoul(m_decision.team, m_status.argA, m_status.argB);
            else if (m_decision.state != 0)
                SetMatchState(m_decision.state, m_decision.team, m_decision.a, m_decision.b);
        }
        break;
    default:
        break;
    }
}

// The injured player lies where the foul was, the referee looks at him, the fouler stands aside and
// everybody else keeps a little away.
void CTeamManager::InjuryScene() {
    m_injuryCounter = 0;
    m_status.hudComment = kRestartStepsHudInjury;
    if (IMatchCamera* cam = m_pAIManager ? m_pAIManager->Services().camera : nullptr) {
        cam->ResetStatus();
        cam->SetInjuryMode();
    }
    CReferee& ref = m_referees[REFEREE_MAIN];
    const M3DXVector3 r = ref.GetPosition();
    const M3DXVector3 p{m_decision.a, 0, m_decision.b};
    int dx = p.x - r.x, dz = p.z - r.z;
    if (dx == 0 && dz == 0)
        dx = 1;
    ref.SetRotation(CVectorHelper::DegreeFromCoordinate(dx, dz));
    ref.SetPosition(r);
    if (CPlayer* fouler = m_status.fouler) {
        // One unit aside from the point, across the referee's line of sight.
        const int sx = dx != 0 ? dz : -dz;
        const int sz = dx != 0 ? -dx : 0;
        const M3DXVector3 aside{p.x + (sx > 0) - (sx < 0), 0, p.z + (sz > 0) - (sz < 0)};
        fouler->SetCommand(1, nullptr);
        fouler->SetPosition(&aside);
    }
    if (CPlayer* fouled = m_status.fouled) {
        const M3DXVector3 at{p.x + dx, 0, p.z + dz};
        fouled->SetPosition(&at);
        fouled->SetRotation((ref.GetFacing() + 0x7FFF) & 0xFFFF);
    }
    for (CTeam& team : m_teams)
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            CPlayer* q = team.GetPlayer(s);
            if (q == m_status.fouled || q == m_status.fouler || q->GetControl() == CPlayer::kControlOff)
                continue;
            const int ox = q->m_vPos.x - p.x, oz = q->m_vPos.z - p.z;
            if (static_cast<int64_t>(ox) * ox + static_cast<int64_t>(oz) * oz >=
                static_cast<int64_t>(kInjuryClearance) * kInjuryClearance)
                continue;
            // A player standing on the point itself steps off along +x.
            const int mx = ox == 0 && oz == 0 ? 1 : (ox > 0) - (ox < 0);
            const int mz = ox == 0 && oz == 0 ? 0 : (oz > 0) - (oz < 0);
            const M3DXVector3 away{q->m_vPos.x + mx, 0, q->m_vPos.z + mz};
            q->SetPosition(&away);
        }
}

void CTeamManager::RestartAfterFoul(CTeam* team, int a, int b) {
    CTeam* opponent = team ? team->GetOpponent() : nullptr;
    // The booked offender who must leave goes before the restart; a side left with six forfeits.
    if (opponent && opponent->m_cardField >= 0) {
        opponent->PunishPlayer(opponent->m_cardField);
        if (m_status.matchState == MS_PERIODEND)
            return;
    }
    SetMatchState(opponent && opponent->IsPointInMyFBZ(a, b) ? MS_PENALTY : MS_FOULFREEKICK, team, a, b);
}

void CTeamManager::UpdateShootOut() {
    m_status.hudComment = kHudShootOutRunning;
    const int k = m_status.shootoutKicks;
    const int s0 = m_teams[0].m_score, s1 = m_teams[1].m_score;
    int winner = -1;
    if (k <= 9) {
        const int r = (9 - k) / 2;
        if (k % 2 != 0) {
            if (s0 + r < s1)
                winner = 1;
            else if (s1 + r < s0)
                winner = 0;
        } else if (s1 + r + 1 < s0) {
            winner = 0;
        } else if (s0 + r < s1) {
            winner = 1;
        }
    } else if (k % 2 != 0 && s0 != s1) {
        winner = s0 > s1 ? 0 : 1;
    }
    int32_t& result = m_status.shootoutResults[((k % 10) + 10) % 10];
    if (result != 1)
        result = -1;
    if (winner >= 0) {
        SetMatchState(MS_PERIODEND, &m_teams[0], -1, -1);
        return;
    }
    m_status.shootoutKicks = k + 1;
    m_status.shootoutResults[(((k + 1) % 10) + 10) % 10] = 0;
    SetMatchState(MS_PENALTY, &m_teams[k % 2 != 0 ? 0 : 1], -1, -1);
}

void CTeamManager::UpdatePlacementTail(int state, int step) {
    IMatchSound* sound = m_pAIManager ? m_pAIManager->Services().sound : nullptr;
    const bool coachOption = m_pDevice && m_pDevice->GetNewMatchInfo().coach[3] != 0;
    if (state == MS_FREEKICK && step == 3 && m_status.stepTimer == 1 && sound)
        sound->PlaySFX(kSfxFreeKickSetUp);
    if (!coachOption && state == MS_FREEKICK && step == 0) {
        if (m_status.stepTimer == 50 && sound)
            sound->PlayStream(Math::Random(100) <= 50 ? 4919 : 4834);
        return;
    }
    // The restart's players take their places, after the set piece's own cut-scene when it has one.
    if (step == 1)
        SetPlacementState(CPlacementReposition::PV().OpensSetPieceCutScene(state) ? 11 : 3);
}

void CTeamManager::UpdateFreeKickSwitch() {
    CPlacementFreekick* fk = nullptr;
    if (m_status.matchState == MS_FOULFREEKICK && m_status.placementState != 11 && m_status.stateTeam)
        if (auto* pool = static_cast<CPlacementFreekick*>(m_status.stateTeam->GetPool(POOL_FREE_KICK));
            pool && pool->GetCount() > 0 && pool->GetSecondKicker())
            fk = pool;
    if (!fk) {
        m_nFreeKickSwitchState = 0;
        m_nFreeKickSwitchRequest = 0;
        m_status.freeKickSwitch = 0;
        return;
    }
    m_nFreeKickSwitchState = 1;
    if (m_nFreeKickSwitchRequest) {
        fk->RequestTakerSwitch(); // carried out by the free kick's update later in this tick
        m_nFreeKickSwitchRequest = 0;
    }
    m_status.freeKickSwitch = fk->SecondTakerAtBall() ? 1 : 0;
}

// The announcement of a substitution and the coach-interaction screen join with those pieces.
void CTeamManager::UpdatePlacement() {
    ++m_status.stepTimer;
    UpdateFreeKickSwitch();
    const int state = m_status.matchState;
    const int step = m_status.placementState;
    IMatchSound* sound = m_pAIManager ? m_pAIManager->Services().sound : nullptr;
    const bool normal = m_pDevice && m_pDevice->GetAIType() == AI_NORMAL;
    const bool restart = state == MS_GOAL || state == MS_PERIODEND || (state >= MS_THROWIN && state <= MS_PENALTY);
    if (normal && m_status.period >= 1 && m_status.period <= 4 && step == 3 && restart) {
        // The computer's own changes on the first tick of the set-up step, for each side no human plays
        // (in a two-device match no user of either device; the host decides, the other device is told).
        const IMatchMultiplayer* mp = m_pAIManager ? m_pAIManager->Services().multiplayer : nullptr;
        const bool linked = mp && mp->Exists();
        // The host of a two-device match checks the users' wanted changes again, as the joining device
        // does at this step: one made in a pause after the referee's decision is then carried out at
        // this restart on both devices (not here only at the next stoppage, and there now).
        if (m_status.stepTimer == 1 && linked && mp->IsHost() && state != MS_PERIODEND)
            DoSubstitution(false);
        // In a career-hero match the hero's side decides by the hero, and only with no change waiting.
        const bool career = CareerHero::Career() && m_pDevice && m_pDevice->GetCareerStatus() != 0;
        if (m_status.stepTimer == 1 && (!linked || mp->IsHost()) && !(career && m_status.substitutionWaiting))
            for (CTeam& t : m_teams)
                if (t.GetMyTeamInputCount() == 0 &&
                    !(linked && (mp->GetTeamOfPlayer(0) == t.GetTeamIndex() || mp->GetTeamOfPlayer(1) == t.GetTeamIndex())))
                    t.UpdateCPUTeamTactic(career && CareerHero::FindHeroMember(t) >= 0);
        if (state == MS_PERIODEND) {
            m_status.substitutionWaiting = m_status.substitutionRequested = 0;
        } else if (m_status.substitutionRequested) {
            // A change asked for during the set-up (the computer's own, on its first tick) has no
            // cut-scene left to show it: it is carried out now, and the taker, who waits while a change
            // is asked for, takes the restart.
            RealDoSubstitution(true);
            m_status.substitutionRequested = 0;
        } else if (m_status.substitutionWaiting) {
            RealDoSubstitution(true);
        }
    }
    m_status.matchStateAtPlacement = state;
    CTeam* team = m_status.stateTeam;
    switch (state) {
    case MS_PLAY:
        if (m_status.period == MatchClock::kShootOutPeriod && m_status.stepTimer > kShootOutWait)
            UpdateShootOut();
        break;
    case MS_GOAL:
        if (step == 1) {
            if (m_status.substitutionRequested)
                SetMatchState(MS_SUBSTITUTION, nullptr, 0, 0);
            else
                SetPlacementState(3);
        } else if ((step == 0 || step == 12) && IsNewTouch() && team && team->GetOpponent()) {
            if (CAIPool* emotion = team->GetOpponent()->GetPool(POOL_EMOTION))
                emotion->Skip();
        }
        break;
    case MS_GOALKICK:
        if (step == 0 && m_status.stepTimer == 5 && sound) {
            const int kick = m_pBall ? m_pBall->GetBallState() : 0;
            if (kick == 2 || kick == 3 || kick == 17)
                sound->PlayStream(4905);
            else if (Math::Random(99) < 25)
                sound->PlayStream(4761);
        }
        UpdatePlacementTail(state, step);
        break;
    case MS_CORNER:
    case MS_FREEKICK:
        UpdatePlacementTail(state, step);
        break;
    case MS_FOULFREEKICK:
        if (step == 5)
            m_status.setPieceFlag = 0;
        break;
    case MS_PERIODEND:
        // A touch during the walk-off skips it.
        if (step == 3 && IsNewTouch())
            if (CAIPool* walkOff = m_teams[0].GetPool(POOL_HALF_TIME); walkOff && walkOff->GetCount() > 0)
                walkOff->Skip();
        if (m_status.stepTimer == 90 && sound) {
            if (CanEndMatch()) {
                sound->CloseBGM();
                sound->PlayBGM(5 + Math::Random(1), true);
            } else if (!sound->IsBGMPlaying()) {
                sound->PlayBGM(3, true);
            }
        }
        break;
    case MS_DECISION:
        if (step == 0)
            OpenCoachInteractionOnTouch();
        break;
    case MS_COACHINTERACTION:
        UpdateRefereeReaction(step);
        break;
    case MS_CARD:
    case MS_INJURY:
        if (step == 2) {
            if (state == MS_CARD) {
                if (IsNewTouch())
                    SetPlacementState(1);
            } else if (state == MS_INJURY) {
                const IMatchPads* pads = m_pAIManager ? m_pAIManager->Services().pads : nullptr;
                const bool skip = (pads && pads->IsKeyPressed(kInjurySkipKeys)) || IsNewTouch();
                if (!skip && m_injuryCounter++ <= kInjuryWait)
                    break;
                SetPlacementState(1);
            }
        } else if (step == 1) {
            SetPlacementState(5);
        } else if (step == 5) {
            m_status.setPieceFlag = 0;
            if (state == MS_CARD)
                SayRedCard();
            if (state == MS_CARD && m_pAIManager && m_pAIManager->Services().core &&
                m_pAIManager->Services().core->GetCoachInteractionOption() != 0)
                SetMatchState(MS_REPOSITION, team, m_status.argA, m_status.argB);
            else
                RestartAfterFoul(team, m_status.argA, m_status.argB);
            if (team)
                if (CAIPool* emotion = team->GetPool(POOL_EMOTION))
                    emotion->Skip();
        }
        break;
    case MS_WALKOUT:
        if (m_status.stepTimer == 3 && sound) {
            sound->StartBankBGM();
            sound->PlayBGM(Math::Random(1), true);
        }
        if (const IMatchPads* pads = m_pAIManager ? m_pAIManager->Services().pads : nullptr)
            if (pads->IsKeyPressed(kWalkOutSkipKey) || IsNewTouch())
                m_refereePools[RP_ENTRANCE]->SkipByUser();
        break;
    case MS_REPOSITION:
        if (step == 0) {
            SetPlacementState(11);
        } else if (step == 11) {
            if (IsNewTouch())
                SetPlacementState(5);
        } else if (step == 5) {
            if (m_status.substitutionRequested)
                SetMatchState(MS_SUBSTITUTION, nullptr, 0, 0);
            else if (m_status.prevMatchState == MS_CARD || m_status.prevMatchState == MS_INJURY)
                RestartAfterFoul(m_decision.team, m_status.argA, m_status.argB);
            else
                SetMatchState(m_decision.state, m_decision.team, m_decision.a, m_decision.b);
        }
        break;
    case MS_SUBSTITUTION:
        if (step == 0) {
            SetPlacementState(2);
        } else if ((step == 2 || step == 4) && IsNewTouch()) {
            SetPlacementState(5);
            m_status.substitutionRequested = 0;
            RealDoSubstitution(true);
        }
        break;
    default:
        break;
    }
}

// Team sounds (the clubs' chants) and the free-kick counts join with the sound manager's team table.
void CTeamManager::SilenceForKickOff(IMatchSound& sound) const {
    if (m_status.period == 1) {
        // The walk-out's music and voices end; the crowd goes on into the match (stopped and started
        // again, it would fall silent until the new loop reached the mixer).
        sound.StopAllButCrowd();
    } else {
        sound.Stop(1);
        sound.Stop(3);
    }
    sound.SetBusyNoiseFlag(false);
    sound.StopStream(0);
}

void CTeamManager::OnPlacementVoiceChange() {
    IMatchSound* sound = m_pAIManager ? m_pAIManager->Services().sound : nullptr;
    if (!sound || m_status.placementState != 3)
        return;
    switch (m_status.matchState) {
    case MS_GOAL:
        sound->SetBusyNoiseFlag(false);
        sound->PlaySFX(kRestartStepsSfxWhistle);
        break;
    case MS_KICKOFF: {
        // The call is drawn whether or not the whistle still sounds: how far the sound thread has
        // played never moves the match's random draws.
        const bool normal = m_status.period != 1 && m_pDevice && m_pDevice->GetAIType() == AI_NORMAL;
        const bool call = normal && Math::Random(99) < 25;
        if (sound->IsSFXPlaying(kRestartStepsSfxWhistle))
            break;
        SilenceForKickOff(*sound);
        if (!normal)
            sound->PlayStream(4889);
        else if (call)
            sound->PlayStream(4882);
        sound->PlaySFX(kRestartStepsSfxWhistle);
        break;
    }
    case MS_GOALKICK:
        sound->PlayStream(4868);
        break;
    default:
        break;
    }
}
