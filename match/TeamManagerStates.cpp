// The match state machine: SetMatchState, its possession clock, entry effects, reactions of camera,
// placement, HUD, sound, officials and teams, and the state message a multiplayer host sends its peer.
#include "match/TeamManager.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Commentary.h"
#include "match/Device.h"
#include "match/PVManager.h"
#include "match/officials/Coach.h"
#include "match/placements/ScenePlacements.h"

#include "core/PlatformServices.h"
#include "data/Tournament.h"
#include "engine/math/Random.h"

#include <cstdlib>
#include <string>

namespace {

// HUD comment ids.
enum {
    // These values go into m_status.hudComment, except the two card comments, which
    // SendMultiplayerState puts into its card message.
    kHudHalfTime = 0,
    kHudExtraTime = 1,
    kHudPenaltiesFollow = 2,
    kHudFullTime = 4,
    kHudPenalty = 5,
    kHudFreeKick = 6,
    kHudDecidedFreeKick = 7,
    kHudCorner = 8,
    kHudThrowIn = 9,
    kHudGoalKick = 15,
    kHudInjury = 19,
    kHudKickOff = 16,
    kHudShootOut = 20,
    kHudWalkOut = 24,
    kCardCommentYellow = 10,
    kCardCommentRed = 12,
};

// Multiplayer message ids.
enum { kMpEntrance = 9, kMpKickOff = 11, kMpPlacement = 12, kMpPenalty = 13, kMpHalfEnd = 14, kMpResult = 15, kMpCard = 16, kMpPlaying = 17 };

// Periods 1 to 4 are halves of normal and extra time; several tests below treat this one apart, as
// it has no possession clock and no goal, goal kick or corner states.
constexpr int kManagerShootOutPeriod = 5;
constexpr int kManagerGoalLineX = 135168;
// Bounds a restart's z, and also tells whether a thrower already stands outside the pitch.
constexpr int kTouchLineZ = 86016;
constexpr int kGoldenGoalMatchType = 2;
// Played for corners as well as throw-ins.
constexpr int kStreamThrowIn = 4761;
constexpr int kSfxWhistle = 25;
constexpr int kSfxHalfTime = 27;
constexpr int kSfxFullTime = 24;
constexpr int kSfxRestart = 28;
constexpr int kSfxCard = 26;
// The joining device's presentation of the host's phases.
constexpr int kClientReplayCamera = 11;
constexpr int kThrowInCamera = 5;
constexpr int kClientCelebrationCommentTick = 56;
constexpr int kClientPeriodEndTick = 90;
// The tick of a restart's set-up step at which the joining device announces a change from the bench.
constexpr int kClientSubstitutionCallTick = 70;
constexpr int kStreamSubstitution = 5014; // and 5015
constexpr int kHudClientCelebration = 3;
constexpr int kHudClientPenaltyAwarded = 17;
constexpr int kHudClientShootOutKick = 18;
constexpr int kHudClientShootOutRunning = 21;
constexpr int kEntranceSpreadStep = 33;
constexpr int kSfxEntranceSpread = 69;
constexpr int kEntranceCoachesStep = 32;
constexpr int kCoachWalkOutCommand = 20;
constexpr int kSfxClientFreeKick = 26;
// The host's walk-out step from which the joining device's crowd calms.
constexpr int kEntranceCalmStep = 3;
// The penalty's view from the side of the ball: from the left of the pitch's middle, or the right.
constexpr int kPenaltyViewLeft = 0xC000;
constexpr int kPenaltyViewRight = 0x4000;
// The tick of the taker's step at the ball from which the joining device films its user's set piece.
constexpr int kClientPlacementViewTick = 4;

// Match kinds for which OnMatchStateForSoundChange stays silent.
bool ManagerIsTrainingKind(int kind) { return kind == 5 || kind == 7 || kind == 8; }

// The coach of the side a human steers (team 0 when nobody does).
CCoach* UserCoach(CTeam* teams) {
    // Team 0 is searched first, so with human players on both sides its coach is the one returned.
    for (int t = 0; t < 2; ++t)
        for (int slot = 0; slot < CTeam::kPlayers; ++slot)
            if (teams[t].GetPlayer(slot)->GetControl() == CPlayer::kControlHuman)
                return teams[t].GetCoach();
    return teams[0].GetCoach();
}

} // namespace

// A percent of 25 is met by the draws 0 to 24; 0 is never met.
bool CTeamManager::Chance(int percent) const { return Math::Random(99) < percent; }

int CTeamManager::TeamIndexOrMinus(const CTeam* team) const { return team ? TeamIndex(team) : -1; }

// The one full transition: refusals first, then the old set piece is closed, the new state's
// fields are written, camera, sound, officials and teams react, the peer is told and the entry
// effects run. The steps read fields written by earlier ones, so their order matters. An a or b of
// -1 or kNoPoint means no restart point.
void CTeamManager::SetMatchState(int s, CTeam* team, int a, int b) {
    if (!IsValidState(s)) {
        appDebugLog("MATCH", ("match state " + std::to_string(s) + " does not exist; ignored").c_str());
        return;
    }
    // A pending decision cannot be overtaken by play. This comes before the timer reset, so the
    // decision's own timer runs on undisturbed.
    if (m_status.matchState == MS_DECISION && s == MS_PLAY)
        return;
    // Reset even when the state is already the current one: asking for the same state again
    // restarts its timer and does nothing else.
    m_status.stepTimer = 0;
    if (s == m_status.matchState)
        return;
    // In the shoot-out the ball going in or out is not a restart, so the request is dropped and
    // the state stays as it was.
    if (m_status.period == kManagerShootOutPeriod && (s == MS_GOAL || s == MS_GOALKICK || s == MS_CORNER))
        return;
    const CDevice* device = m_pDevice;
    // In a golden goal match a goal after period 2 ends the period instead. The nested call asks
    // for MS_PERIODEND, so it cannot come back through this branch.
    if (s == MS_GOAL && device && device->GetNewMatchInfo().matchType == kGoldenGoalMatchType &&
        m_status.period > 2) {
        SetMatchState(MS_PERIODEND, &m_teams[0], -1, -1);
        return;
    }
    // The lost challenge shows its information and the goal state is not entered.
    if (s == MS_GOAL && IsHistoryChallengeLose()) {
        m_pAIManager->Services().core->ShowHistoryChallengeInfo();
        return;
    }
    // Placed after the refusals so that a dropped request books no possession time. It gets the
    // new state as an argument because m_status still holds the old one.
    UpdatePossessionClock(s);
    // A restart point off the pitch (from a peer or a stand-in) is taken on the nearest line.
    if (s >= MS_THROWIN && s <= MS_PENALTY && a != -1 && a != kNoPoint && b != -1 && b != kNoPoint) {
        // For example a = 140000, b = -90000 becomes 135168, -86016. If either value is a no-point
        // mark, neither is touched.
        a = a < -kManagerGoalLineX ? -kManagerGoalLineX : (a > kManagerGoalLineX ? kManagerGoalLineX : a);
        b = b < -kTouchLineZ ? -kTouchLineZ : (b > kTouchLineZ ? kTouchLineZ : b);
    }

    // The running set piece closes.
    m_status.prevPlacementState = m_status.placementState;
    m_status.placementState = 6;
    OnPlacementStateChange();
    m_status.placementState = 0;

    // A set piece's taker belongs to it alone.
    Roles().taker = nullptr;
    // Saved before the overwrite: the entry code below asks where the match came from, for
    // instance whether a free kick follows a card.
    m_status.prevMatchState = m_status.matchState;
    m_status.stateCleared = nullptr;
    m_status.matchState = s;
    m_status.stateTeam = team;
    m_status.argA = a;
    m_status.argB = b;

    // May move the placement step on from 0, as a kick-off does to step 3, so it has to follow the
    // reset above.
    OnMatchStateChange();
    OnMatchStateForSoundChange(b);

    const MatchServices* sv = m_pAIManager ? &m_pAIManager->Services() : nullptr;
    if (sv && sv->core && sv->camera) {
        // A negative mode means no choice, and the camera keeps the one it has.
        const int mode = sv->core->GetCameraPlayMode();
        if (mode >= 0)
            sv->camera->SetCameraPlayMode(mode);
    }
    if (s == MS_WALKOUT)
        for (CTeam& t : m_teams)
            t.ResetMatchCounters();
    // Only a host sends. The joining device follows through SetMatchStateForClient, which sends
    // nothing back.
    if (sv && sv->multiplayer && sv->multiplayer->Exists() && sv->multiplayer->IsHost())
        SendMultiplayerState(s, b);
    EnterEffects(s, b);
    // A pending restart is spent once it has begun: its entry effects above were the decision's, and
    // a later restart of the same kind is a new one (counted, announced) again.
    if (s >= MS_THROWIN && s <= MS_PENALTY && s == m_decision.state)
        m_decision.state = 0;
    // Play resumes after another state: the cut-scene conditions gathered during the stoppage are
    // dropped so they cannot start a scene in the next one.
    if (s == MS_PLAY && m_status.prevMatchState != MS_PLAY) {
        CPlacementReposition::PV().CleanFoundConditon();
        m_status.resumeCleared = 0;
    }
}

// The joining device's counterpart of SetMatchState. It copies the state and gives its own HUD,
// sound and camera entry, but runs neither the possession clock nor EnterEffects, so it counts no
// corners, free kicks or penalties. Asking for the current state changes nothing, not even the
// timer.
void CTeamManager::SetMatchStateForClient(int s, CTeam* team, int a, int b) {
    if (!IsValidState(s) || s == m_status.matchState)
        return;
    m_status.prevMatchState = m_status.matchState;
    m_status.matchState = s;
    m_status.stateTeam = team;
    m_status.stateCleared = nullptr;
    m_status.argA = a;
    m_status.argB = b;
    // No step equals -1, so the new state does not appear to follow a step of the old one.
    m_status.prevPlacementState = -1;
    m_status.placementState = 0;
    m_status.stepTimer = 0;
    Roles().taker = nullptr;
    // A team manager outside a match (no AI manager) only keeps the fields.
    if (!m_pAIManager)
        return;
    OnMatchStateForSoundChange(b);
    IMatchCamera* camera = m_pAIManager->Services().camera;
    switch (s) {
    case MS_PLAY:
        // The stack is reset only if another view is on, so an ordinary view that is already
        // running is not restarted.
        if (camera && camera->GetCameraMode() != 1)
            camera->ResetCameraModeStack(1);
        break;
    case MS_KICKOFF:
        if (camera) {
            camera->ResetStatus();
            camera->ResetCameraModeStack(1);
            camera->PushCameraMode(3);
        }
        // The last period's sounds end with it; the first kick-off silences everything.
        if (IMatchSound* sound = m_pAIManager->Services().sound)
            SilenceForKickOff(*sound);
        m_status.hudComment = kHudKickOff;
        // What the clock ran past the mark is dropped: a period 2 kick-off at 553000 starts from
        // 540000. A clock below the mark is left alone. EnterEffects does the same on the host,
        // and the two must stay alike or the devices' clocks part.
        if (m_status.period == 2 && m_status.clock > 540000u)
            m_status.clock = 540000u;
        else if (m_status.period == 3 && m_status.clock > 1080000u)
            m_status.clock = 1080000u;
        m_status.stoppageBase = 0;
        break;
    case MS_CORNER:
        m_status.hudComment = kHudCorner;
        break;
    case MS_FREEKICK:
        m_status.hudComment = kHudFreeKick;
        break;
    case MS_FOULFREEKICK:
        // After a card the card's own comment stays on the screen.
        if (m_status.prevMatchState != MS_CARD)
            m_status.hudComment = kHudDecidedFreeKick;
        break;
    case MS_PENALTY:
        // The first shoot-out kick fixes the attack directions as EnterPenalty does on the host.
        // Later kicks change neither directions nor comment.
        if (m_status.period == kManagerShootOutPeriod && m_status.shootoutKicks == 0) {
            m_teams[0].m_attackDirection = 1;
            m_teams[1].m_attackDirection = 0;
            m_status.hudComment = kHudShootOut;
        } else if (m_status.period != kManagerShootOutPeriod && m_status.prevMatchState != MS_CARD) {
            m_status.hudComment = kHudPenalty;
        }
        break;
    case MS_PERIODEND:
        EnterPeriodEnd();
        break;
    case MS_INJURY:
        m_status.hudComment = kHudInjury;
        if (camera) {
            camera->ResetStatus();
            camera->SetInjuryMode();
        }
        break;
    case MS_WALKOUT:
        if (camera) {
            camera->ResetStatus();
            camera->ResetCameraModeStack(1);
            camera->SetEntranceMode(0);
        }
        m_status.hudComment = kHudWalkOut;
        // Below any real step, so even the host's step 0 counts as new in ClientPhaseReactions.
        m_clientEntranceStep = -1;
        break;
    case MS_DECISION:
        if (m_decision.state == MS_THROWIN)
            m_status.hudComment = kHudThrowIn;
        break;
    default:
        break;
    }
}

// The multiplayer state the joining device must have reached before it reacts to a match state; -1
// means it need not wait. The pairs have to agree with what SendMultiplayerState sends for the
// same states.
int CTeamManager::ClientWaitState(int matchState) {
    switch (matchState) {
    case MS_GOAL:
        return kMpKickOff;
    case MS_THROWIN:
    case MS_GOALKICK:
    case MS_CORNER:
    case MS_FREEKICK:
    case MS_FOULFREEKICK:
        return kMpPlacement;
    case MS_PENALTY:
        return kMpPenalty;
    case MS_PERIODEND:
        return kMpHalfEnd;
    case MS_CARD:
        return kMpCard;
    case MS_PERIODOVER:
        return kMpResult;
    case MS_WALKOUT:
        return kMpEntrance;
    default:
        return -1;
    }
}

// Runs once per tick on the joining device. It finds out whether state or step changed, keeps the
// timers, waits for the multiplayer state and then runs the substitutions and reactions. True
// means the reactions ran this tick.
bool CTeamManager::UpdatePlacementForClient() {
    const IMatchMultiplayer* mp = m_pAIManager ? m_pAIManager->Services().multiplayer : nullptr;
    if (!mp || !mp->Exists() || mp->IsHost())
        return false;
    RefreshBallBearings();
    const int state = m_status.matchState, step = m_status.placementState;
    const bool changed = state != m_clientLastState || step != m_clientLastStep;
    // Zeroed here and raised below, so the first tick of a step is 1. SetMatchStateForClient does
    // the zeroing when the state changes but the step number does not.
    if (step != m_clientLastStep)
        m_status.stepTimer = 0;
    if (changed)
        m_clientTicksSinceChange = 0;
    ++m_status.stepTimer;
    ++m_clientTicksSinceChange;
    const int wait = ClientWaitState(state);
    // Leaving before the last state and step are stored keeps the change unseen, so the reactions
    // for it still run on the first tick after the wait.
    if (wait >= 0 && mp->GetCurrentMPState() != wait)
        return false;
    ClientSubstitutions(state, step);
    ClientPhaseReactions(state, step, changed);
    m_clientLastState = state;
    m_clientLastStep = step;
    return true;
}

// The line-up changes either device asked for (its own menus, or the other's sheet in a pause) are
// checked and carried out at a restart's set-up step, as the host does at its stoppage; a change from
// the bench is called at the step's 70th tick. The period end drops what is asked for.
void CTeamManager::ClientSubstitutions(int state, int step) {
    // The range leans on the order of the MS_ values: a state added between MS_THROWIN and
    // MS_PERIODEND would count as a restart here.
    const bool restart = state == MS_GOAL || (state >= MS_THROWIN && state <= MS_PERIODEND);
    const bool normal = m_pDevice && m_pDevice->GetAIType() == AI_NORMAL;
    // Periods 1 to 4 only, so nobody is changed during a shoot-out.
    if (!normal || !restart || step != 3 || m_status.period < 1 || m_status.period > 4)
        return;
    if (m_status.stepTimer == 1)
        DoSubstitution(true);
    if (state == MS_PERIODEND) {
        m_benchSubstitution = false;
        m_clientSubstitutionCall = false;
        m_status.substitutionRequested = 0;
        return;
    }
    if (m_status.substitutionWaiting) {
        // The bench mark moves into the call mark before the change is carried out, so one bench
        // change gives one announcement later in the step, and changes asked for elsewhere give
        // none.
        m_clientSubstitutionCall = m_benchSubstitution;
        m_benchSubstitution = false;
        RealDoSubstitution(true);
    }
    if (m_status.stepTimer == kClientSubstitutionCallTick && m_clientSubstitutionCall) {
        m_clientSubstitutionCall = false;
        if (IMatchSound* sound = m_pAIManager->Services().sound)
            sound->PlayStream(kStreamSubstitution + Math::Random(1));
    }
}

// The team and slot that GetOwnPlayer fills in are checked before they index m_teams, so the order
// of the tests matters. False while no taker is known.
bool CTeamManager::IsClientUsersTaker(const IMatchMultiplayer* mp) const {
    int team = -1, slot = -1;
    const CPlayer* taker = Roles().taker;
    return taker && mp && mp->GetOwnPlayer(team, slot) && team >= 0 && team <= 1 && slot >= 0 &&
           slot < CTeam::kPlayers && m_teams[team].GetPlayer(slot) == taker;
}

// Reactions come in two sorts: those under changed run once as a step begins, those under a tick
// test run at a set moment within it. m_pAIManager must exist, which UpdatePlacementForClient has
// checked by then.
void CTeamManager::ClientPhaseReactions(int state, int step, bool changed) {
    const MatchServices& sv = m_pAIManager->Services();
    IMatchCamera* camera = sv.camera;
    IMatchSound* sound = sv.sound;
    const bool normal = m_pDevice && m_pDevice->GetAIType() == AI_NORMAL;
    const int tick = m_status.stepTimer;
    // Each new step's whistle and crowd, as the host's step change has them.
    if (changed)
        OnPlacementVoiceChange();
    switch (state) {
    case MS_PLAY:
        if (changed && camera && camera->GetCameraMode() != 1)
            camera->ResetCameraModeStack(1);
        break;
    case MS_GOAL:
        // The replay opens with one of several views, drawn from 7 to 15.
        if (changed && step == 1 && normal && camera) {
            camera->ResetStatus();
            camera->PushCameraMode(kClientReplayCamera);
            camera->SetReplayCameraMode(Math::Random(7, 15));
        } else if (changed && step == 3) {
            // The kick-off's taker holds the ball for the restart.
            CTeam* kicking = m_status.stateTeam;
            // Without a kicking team or a taker the ball's owner stays as it was, but the kick-off
            // camera is still pushed.
            if (CPlayer* taker = kicking ? kicking->GetPlayerByOffset(10) : nullptr) {
                m_status.ballOwner = taker;
                Roles().taker = taker;
            }
            if (camera)
                camera->PushCameraMode(3);
        } else if (step == 0 && tick == kClientCelebrationCommentTick) {
            m_status.hudComment = kHudClientCelebration;
        }
        break;
    case MS_THROWIN:
        if (!camera || !changed)
            break;
        // Filmed specially only if the thrower is already outside: a z of 87000 or -87000
        // qualifies, 86016 does not.
        if (step == 3) {
            CPlayer* thrower = Roles().taker;
            if (thrower && camera->GetCameraMode() != kThrowInCamera &&
                std::abs(thrower->GetPosition().z) > kTouchLineZ)
                camera->SetThrowInMode(thrower);
        } else if (step == 5 && camera->GetCameraMode() == kThrowInCamera) {
            camera->PopCameraMode();
        }
        break;
    case MS_GOALKICK:
    case MS_CORNER:
    case MS_FREEKICK:
    case MS_FOULFREEKICK:
        // Each new step arms the view again.
        if (changed)
            m_clientPlacementViewSet = false;
        // The user's own kick seen from behind the ball, turning with the host's aim, from the
        // taker's fourth tick at the ball.
        if (step == 3 && tick >= kClientPlacementViewTick && !m_clientPlacementViewSet && camera && m_status.ball &&
            IsClientUsersTaker(sv.multiplayer)) {
            m_clientPlacementViewSet = true;
            const int variant = state == MS_CORNER ? 1 : 0;
            // The camera is handed the address of the aim, not its value, so this field has to
            // stay the one that is updated.
            camera->SetPlacementMode(m_status.ball->GetPosition(), &m_clientPlacementAim, variant);
        }
        if (!changed)
            break;
        if (step == 0) {
            if (camera)
                camera->ResetCameraModeStack(1);
            if (sound)
                sound->PlaySFX(state == MS_FREEKICK ? kSfxClientFreeKick : kSfxRestart);
        } else if (step == 1 && camera && (state == MS_FREEKICK || state == MS_GOALKICK)) {
            // A free kick shows replay view 16, a goal kick a drawn one. Corners and foul free
            // kicks have no replay.
            camera->PushCameraMode(kClientReplayCamera);
            camera->SetReplayCameraMode(state == MS_FREEKICK ? 16 : Math::Random(7, 15));
        } else if (step == 3) {
            // A footballer sent off at the card before this free kick leaves the pitch here too.
            if (m_status.prevMatchState == MS_CARD)
                for (CTeam& team : m_teams)
                    for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
                        CPlayer& p = *team.GetPlayer(slot);
                        // Those already off are skipped, so each man sent off is taken away once.
                        if (p.GetControl() != CPlayer::kControlOff && team.IsMemberSentOff(team.GetSlotMember(slot)))
                            CTeam::TakeOffPitch(p);
                    }
            if (state == MS_FOULFREEKICK && m_status.scene && m_status.ball) {
                const M3DXVector3& ball = m_status.ball->GetPosition();
                // The scene's units are a sixteenth of the match's: a ball at x 1600 has its
                // circle at 100, at height 0.
                m_status.scene->EnableFreeKickCircle(M3DXVector3{ball.x / 16, 0, ball.z / 16});
            }
        }
        break;
    case MS_PENALTY:
        if (!changed)
            break;
        if (step == 0) {
            if (camera)
                camera->ResetStatus();
            // The multiplayer service is asked for the comment in the shoot-out alone, because the
            // period is tested first.
            if (m_status.period == kManagerShootOutPeriod && sv.multiplayer && sv.multiplayer->TakeShootOutComment())
                m_status.hudComment = kHudClientShootOutRunning;
        } else if (step == 3) {
            m_status.hudComment =
                m_status.period == kManagerShootOutPeriod ? kHudClientShootOutKick : kHudClientPenaltyAwarded;
            // The kick seen from the side of the spot, once the host names the taker.
            if (camera && Roles().taker && m_status.ball) {
                const M3DXVector3& spot = m_status.ball->GetPosition();
                // A spot at x 0 counts as left. As with the set pieces, the camera is given the
                // field's address, so the value lives in a member and not in a local.
                m_clientPenaltyView = spot.x < 1 ? kPenaltyViewLeft : kPenaltyViewRight;
                camera->SetPlacementMode(spot, &m_clientPenaltyView, 0);
            }
        }
        break;
    case MS_PERIODEND:
        if (changed && step == 0 && camera)
            camera->ResetStatus();
        if (tick == kClientPeriodEndTick) {
            if (sound) {
                // The final whistle's music, one of 5 to 7, replaces what is playing; the
                // interval's music 3 waits its turn and starts only in silence.
                if (CanEndMatch()) {
                    sound->CloseBGM();
                    sound->PlayBGM(5 + Math::Random(2), false);
                } else if (!sound->IsBGMPlaying()) {
                    sound->PlayBGM(3, false);
                }
            }
            if (camera && normal) {
                if (CanEndMatch())
                    camera->SetEndMatchMode(0);
                else
                    camera->SetHalfMatchMode(0);
            }
            // What follows the period (a shoot-out readies its period and silences the music); the
            // states themselves come from the host.
            ContinueMatch();
        }
        break;
    case MS_CARD:
        if (!changed)
            break;
        // The card is told over several steps: the sound at 0, the replay at 1, the referee's
        // raised card at 2 and the spoken line at 5.
        if (step == 0 && sound)
            sound->PlaySFX(kSfxCard);
        else if (step == 1 && camera) {
            camera->PushCameraMode(kClientReplayCamera);
            camera->SetReplayCameraMode(19);
        } else if (step == 2 && camera) {
            camera->ResetStatus();
            camera->SetRefereeRaiseCardMode();
        } else if (step == 5) {
            SayRedCard();
        }
        break;
    case MS_WALKOUT: {
        if (tick == 3 && step == 0 && sound)
            sound->StartBankBGM();
        // The walk-out's shots follow the host's steps.
        const int entrance = sv.multiplayer ? sv.multiplayer->GetHostEntranceStep() : -1;
        // Each step of the host is handled once, however many ticks it lasts; a negative step
        // means none is known yet.
        if (entrance >= 0 && entrance != m_clientEntranceStep) {
            // The crowd calms once, as the host's walk-out reaches its third step.
            if (entrance >= kEntranceCalmStep && m_clientEntranceStep < kEntranceCalmStep && sound)
                sound->SetBusyNoiseFlag(false);
            m_clientEntranceStep = entrance;
            if (camera)
                camera->SetEntranceMode(entrance);
            // Draws one of the sounds 69 to 71.
            if (entrance == kEntranceSpreadStep && sound)
                sound->PlaySFX(kSfxEntranceSpread + Math::Random(2));
            if (entrance == kEntranceCoachesStep)
                for (CTeam& team : m_teams)
                    if (CCoach* coach = team.GetCoach())
                        coach->SetCommand(kCoachWalkOutCommand);
        }
        break;
    }
    case MS_PERIODOVER:
        // The statistics: nobody stays on the pitch behind them.
        if (changed)
            for (CTeam& team : m_teams)
                for (int slot = 0; slot < CTeam::kPlayers; ++slot)
                    team.GetPlayer(slot)->SetAvailable(0);
        break;
    default:
        break;
    }
}

// Speaks for a red card only. It does nothing without sound or a state team, or when the card
// fields of the booked side name no red card or no valid slot.
void CTeamManager::SayRedCard() {
    IMatchSound* sound = m_pAIManager ? m_pAIManager->Services().sound : nullptr;
    if (!sound || !m_status.stateTeam)
        return;
    // The booked side is the one the card's free kick goes against.
    CTeam& carded = m_teams[m_status.stateTeam == &m_teams[0] ? 1 : 0];
    // m_cardField is used as a team slot below, so it is held to 0..kPlayers - 1 first.
    if (carded.m_cardKind != 1 || carded.m_cardField < 0 || carded.m_cardField >= CTeam::kPlayers)
        return;
    // Reds of both sides are counted together. The last argument of the line is true for a total
    // of 0 or 1 and false from 2 on.
    int reds = 0;
    for (const CTeam& team : m_teams)
        for (int m = 0; m < team.GetPlayerCount(); ++m)
            reds += team.HasRedCard(m) ? 1 : 0;
    Commentary::RedCardLine(*sound, carded, carded.GetPlayer(carded.m_cardField), reds <= 1);
}

// Books the time since the last mark to the side on the ball. Team 0 has it when its possession
// state is 1; anything else counts for team 1.
void CTeamManager::UpdatePossessionClock(int s) {
    const int p = m_teams[0].m_possessionState == 1 ? 0 : 1;
    const int32_t clock = static_cast<int32_t>(m_status.clock);
    if (s == MS_PLAY) {
        // Play starts a new stretch, so the time the ball was dead is credited to nobody.
        m_teams[p].m_lastPossessionChange = clock;
        return;
    }
    // With the mark at 1000 and the clock at 4000 the side gains 3000. Both marks then move to
    // 4000, so a second stoppage at the same clock adds 0. The test against MS_INJURY depends on
    // the order of the MS_ values.
    if (s <= MS_INJURY && m_status.period < kManagerShootOutPeriod) {
        m_teams[p].m_possessionTime += clock - m_teams[p].m_lastPossessionChange;
        m_teams[0].m_lastPossessionChange = clock;
        m_teams[1].m_lastPossessionChange = clock;
    }
}

// Reached from the decision with decided true and from the throw-in itself with false. If a
// decision came first, m_decision.state is still set at the throw-in, so the clip is not offered
// twice; the comment is shown both times.
void CTeamManager::EnterThrowIn(bool decided) {
    const MatchServices& sv = m_pAIManager->Services();
    if ((decided || m_decision.state == 0) && sv.sound && Chance(25))
        sv.sound->PlayStream(kStreamThrowIn);
    m_status.hudComment = kHudThrowIn;
}

void CTeamManager::EnterPenalty(bool decided) {
    // A penalty that went through a decision was handled there, and the pending state is cleared
    // only after this runs. Without this return the same penalty would be counted twice.
    if (!decided && m_decision.state != 0)
        return;
    if (m_status.period == kManagerShootOutPeriod) {
        // Only before the first kick, so the directions are not written again during the
        // shoot-out.
        if (m_status.shootoutKicks == 0) {
            m_teams[0].m_attackDirection = 1;
            m_teams[1].m_attackDirection = 0;
            m_status.hudComment = kHudShootOut;
        }
        return;
    }
    m_status.hudComment = kHudPenalty;
    if (CTeam* t = m_status.stateTeam)
        ++t->m_stats[CTeam::kStatPenalties];
}

// Picks the comment from what comes next, and serves host and joining device alike. A match that
// can end shows full time, whatever its period.
void CTeamManager::EnterPeriodEnd() {
    if (CanEndMatch()) {
        m_status.hudComment = kHudFullTime;
        return;
    }
    const IMatchGameCore* core = m_pAIManager->Services().core;
    const bool competition = core && core->GetCompetitionRuler();
    const int matchType = m_pDevice ? m_pDevice->GetNewMatchInfo().matchType : 0;
    switch (m_status.period) {
    case 1:
    case 3:
        m_status.hudComment = kHudHalfTime;
        break;
    case 2:
        // After normal time, penalties are announced only for match type 0 with
        // straightToPenalties set and no competition ruler; each other case announces extra time.
        m_status.hudComment =
            matchType == 0 && m_status.straightToPenalties && !competition ? kHudPenaltiesFollow : kHudExtraTime;
        break;
    case 4:
        m_status.hudComment = kHudPenaltiesFollow;
        break;
    default:
        break;
    }
}

// A free kick of the user's side deep in the opponents' half may open with the taker's cut-scene.
void CTeamManager::FindAttackingFreeKick(int b) {
    const CTeam* t = m_status.stateTeam;
    // Compares the kicking side with the user's and passes the point already held to the pitch. It
    // only marks the condition as found and starts no scene itself.
    if (t && CPVManager::IsAttackingFreeKick(TeamIndex(t) == (CTRL_TEAM_GAMEPLAY() & 1), t->GetAttackDirection() != 0,
                                             m_status.argA, b))
        CPlacementReposition::PV().SetPVFoundCondition(PV_FOUND_ATTACKING_FREEKICK, true);
}

// The host's effects on entering a state: comments, statistics, clock and sounds. It runs after
// OnMatchStateChange, so a comment set here replaces one set there, and before SetMatchState
// clears a spent m_decision.state, which the throw-in and penalty branches rely on.
void CTeamManager::EnterEffects(int s, int b) {
    const MatchServices& sv = m_pAIManager->Services();
    switch (s) {
    case MS_KICKOFF:
        if (m_status.period == 2 && m_status.clock > 540000u)
            m_status.clock = 540000u;
        else if (m_status.period == 3 && m_status.clock > 1080000u)
            m_status.clock = 1080000u;
        m_status.stoppageBase = 0;
        break;
    case MS_THROWIN:
        EnterThrowIn(false);
        break;
    case MS_GOALKICK:
        m_status.hudComment = kHudGoalKick;
        break;
    case MS_CORNER:
        if (sv.sound && Chance(25))
            sv.sound->PlayStream(kStreamThrowIn);
        m_status.hudComment = kHudCorner;
        // Counted at the corner itself and not at its decision, so a corner is counted once either
        // way.
        if (CTeam* t = m_status.stateTeam)
            ++t->m_stats[CTeam::kStatCorners];
        break;
    case MS_FREEKICK:
        FindAttackingFreeKick(b);
        if (CTeam* t = m_status.stateTeam)
            ++t->m_stats[CTeam::kStatFreeKicks];
        m_status.hudComment = kHudFreeKick;
        // With coach[3] set the whistle is left to the decision, where OnMatchStateForSoundChange
        // plays it.
        if (sv.sound && m_pDevice && m_pDevice->GetNewMatchInfo().coach[3] == 0)
            sv.sound->PlaySFX(kSfxWhistle);
        break;
    case MS_FOULFREEKICK:
        FindAttackingFreeKick(b);
        // Counts the kick but sets no comment; the decision before it has done so, unless the kick
        // followed a card.
        if (CTeam* t = m_status.stateTeam)
            ++t->m_stats[CTeam::kStatFreeKicks];
        break;
    case MS_PENALTY:
        EnterPenalty(false);
        break;
    case MS_PERIODEND:
        EnterPeriodEnd();
        break;
    case MS_DECISION:
        // The user's coach stands up to watch the decision.
        UserCoach(m_teams)->SetCommand(19);
        // The decision's state tells which restart is coming, and its announcement is made now
        // rather than when the restart begins.
        if (m_decision.state == MS_THROWIN)
            EnterThrowIn(true);
        else if (m_decision.state == MS_FOULFREEKICK && m_status.matchStateAtPlacement != MS_CARD)
            m_status.hudComment = kHudDecidedFreeKick;
        else if (m_decision.state == MS_PENALTY)
            EnterPenalty(true);
        break;
    default:
        break;
    }
}

// The walk-out step of the entrance pool and the cut-scene conditions of the kick-off join as those
// objects are built.
void CTeamManager::OnMatchStateChange() {
    IMatchCamera* camera = m_pAIManager ? m_pAIManager->Services().camera : nullptr;
    switch (m_status.matchState) {
    case MS_GOAL:
        // A goal state entered again after an interruption goes on where it belongs: at step 1
        // after a reposition, at step 3 after a substitution. From anywhere else it stays at its
        // first step.
        if (m_status.prevMatchState == MS_REPOSITION)
            SetPlacementState(1);
        else if (m_status.prevMatchState == MS_SUBSTITUTION)
            SetPlacementState(3);
        break;
    case MS_KICKOFF:
        if (camera) {
            camera->ResetStatus();
            camera->ResetCameraModeStack(1);
        }
        m_status.hudComment = kHudKickOff;
        // A kick-off has no earlier steps to show and goes straight to the set-up at step 3.
        if (m_status.placementState != 11)
            SetPlacementState(3);
        break;
    case MS_FOULFREEKICK:
        if (camera)
            camera->PopCameraMode();
        break;
    case MS_WALKOUT:
        if (camera) {
            camera->ResetStatus();
            camera->ResetCameraModeStack(1);
        }
        m_status.hudComment = kHudWalkOut;
        break;
    case MS_DECISION:
        // MS_FREEKICK is the offside's kick, as CallOffsideOnReceive sets it; fouls use
        // MS_FOULFREEKICK and so do not get this view.
        if (m_decision.state == MS_FREEKICK && camera) {
            camera->PopCameraMode();
            camera->ResetStatus();
            camera->SetOffsideMode(false);
        }
        break;
    default:
        break;
    }
    // Officials and teams come last so that they see the placement step chosen above.
    RefereeOnMatchStateChange();
    for (CTeam& team : m_teams)
        team.OnMatchStateChange();
}

// Sounds two moments: the end of a period and a decision. Other states return without a sound from
// here. Both SetMatchState and SetMatchStateForClient call it, after the state is written.
void CTeamManager::OnMatchStateForSoundChange(int) {
    const MatchServices& sv = m_pAIManager->Services();
    IMatchSound* sound = sv.sound;
    if (sv.core && ManagerIsTrainingKind(sv.core->GetGameMatchKind()))
        return;
    if (m_status.matchState == MS_PERIODEND) {
        if (!CanEndMatch()) {
            if (sound)
                sound->PlaySFX(kSfxHalfTime);
        } else {
            m_status.hudComment = kHudFullTime;
            if (sound)
                sound->PlaySFX(kSfxFullTime);
        }
        return;
    }
    if (m_status.matchState != MS_DECISION || !sound)
        return;
    switch (m_decision.state) {
    case MS_GOAL: {
        // Team 0's goal draws 82 or 77, the other side's 79 or 80. A decision without a team gives
        // -1 and so falls to the second pair.
        const bool home = TeamIndexOrMinus(m_decision.team) == 0;
        const bool first = Chance(50);
        sound->PlaySFX(home ? (first ? 82 : 77) : (first ? 79 : 80));
        sound->SetBusyNoiseFlag(true);
        break;
    }
    case MS_THROWIN:
    case MS_GOALKICK:
    case MS_CORNER:
        sound->PlaySFX(kSfxRestart);
        break;
    case MS_FREEKICK:
        sound->PlaySFX(kSfxWhistle);
        break;
    case MS_FOULFREEKICK:
        // After a card the whistle has no place, since the card's own decision has been sounded.
        if (m_status.matchStateAtPlacement != MS_CARD)
            sound->PlaySFX(kSfxWhistle);
        break;
    case MS_PENALTY:
        // A shoot-out kick gets no whistle; its first one brings the bank's music back instead.
        if (m_status.period == kManagerShootOutPeriod) {
            if (m_status.shootoutKicks == 0)
                sound->ResumeBankBGM();
        } else if (m_status.matchStateAtPlacement != MS_CARD) {
            sound->PlaySFX(kSfxWhistle);
        }
        break;
    case MS_CARD:
        sound->SetBusyNoiseFlag(false);
        sound->PlaySFX(kSfxCard);
        break;
    default:
        break;
    }
}

// Packs the foul into one number: coach[1] in the lowest two bits, the fouler's team worth 4 and
// his slot worth 8 each. A value of 2 with team 1 and slot 7 gives 2 + 4 + 56 = 62. When coach[1]
// is 1 the caller's fallback goes out instead, and with no known fouler just the low bits.
int CTeamManager::FoulWord(int fallback) const {
    const int value = m_pDevice ? m_pDevice->GetNewMatchInfo().coach[1] : 0;
    if (value == 1)
        return fallback;
    int team = -1, slot = -1;
    if (m_status.fouler && FindPlayer(m_status.fouler, team, slot))
        return (value & 3) + 8 * slot + 4 * team;
    return value & 3;
}

// A kick-off carries the commentary clip the host plays (-1 none): the joining device plays the host's goal
// call with it. The penalty's kicker and keeper are the devices (by AID) whose users play on the kicking side and in the other
// side's goal; -1 where no user plays.
void CTeamManager::SendMultiplayerState(int s, int) {
    const MatchServices& sv = m_pAIManager->Services();
    IMatchMultiplayer* mp = sv.multiplayer;
    const int team = TeamIndexOrMinus(m_status.stateTeam);
    // A missing team becomes 0 here because this copy is multiplied into a packed word, where -1
    // would spoil it; messages with a word for the team alone send the -1.
    const int teamByte = team < 0 ? 0 : team;
    switch (s) {
    case MS_GOAL:
    case MS_KICKOFF:
        // A kick-off of team 1 sends 1 * 256 + 1 = 257, a goal state of team 0 sends 0.
        mp->EnterMPState(kMpKickOff, teamByte * 256 + (s == MS_KICKOFF ? 1 : 0),
                         sv.sound ? sv.sound->GetCurrentStream() : -1, 0);
        break;
    case MS_THROWIN:
    case MS_GOALKICK:
    case MS_CORNER:
        if (sv.sound && Chance(25))
            sv.sound->PlayStream(kStreamThrowIn);
        mp->EnterMPState(kMpPlacement, s, team, -1);
        break;
    case MS_FREEKICK:
        if (sv.sound) {
            if (Chance(50))
                sv.sound->PlayStream(4834);
            sv.sound->PlayStream(4919);
        }
        mp->EnterMPState(kMpPlacement, MS_FREEKICK, team, m_status.offsideWord / 16);
        break;
    case MS_FOULFREEKICK:
        mp->EnterMPState(kMpPlacement, MS_FOULFREEKICK, team, FoulWord(-1));
        break;
    case MS_PENALTY: {
        int kicker = -1, keeper = -1;
        // Counts down, so if both users play on the kicking side device 0 is the kicker and the
        // keeper stays -1. With device 0 in team 0, device 1 in team 1 and team 1 kicking, the
        // kicker is 1 and the keeper 0.
        for (int aid = 1; aid >= 0; --aid) {
            const int side = mp->GetTeamOfPlayer(aid);
            if (side >= 0 && side == team)
                kicker = aid;
            else if (side >= 0 && team >= 0)
                keeper = aid;
        }
        // The mask turns a kicker of -1 into 255, so it stays within its byte and does not eat
        // into the foul word above it. In the last word, period 5 after 3 kicks is 5 + 768 = 773.
        mp->EnterMPState(kMpPenalty, FoulWord(0) * 256 + (kicker & 255), keeper,
                         m_status.period + 256 * (m_status.shootoutKicks & 255));
        break;
    }
    case MS_PERIODEND:
        // Both scores share one word, a byte each: 2 to 1 is sent as 2 + 256 = 258.
        mp->EnterMPState(kMpHalfEnd, (m_teams[0].m_score & 255) + 256 * (m_teams[1].m_score & 255), m_status.period,
                         0);
        break;
    case MS_CARD: {
        int fTeam = -1, fSlot = -1;
        // The fouler counts only if he is not in the side the kick goes to; otherwise the comment
        // now showing is sent, with slot -1.
        const bool found = m_status.fouler && FindPlayer(m_status.fouler, fTeam, fSlot) && fTeam != team;
        // The card's comment: 10 a yellow, 12 a red, as the booked side last showed.
        const int comment = found && m_teams[fTeam].m_cardKind != 0 ? kCardCommentRed : kCardCommentYellow;
        mp->EnterMPState(kMpCard, team, found ? comment : m_status.hudComment, found ? fSlot : -1);
        break;
    }
    case MS_INJURY:
    case MS_HIGHLIGHTS:
    case MS_WALKOUT:
        break;
    case MS_PERIODOVER:
        mp->EnterMPState(kMpResult, 0, 0, 0);
        break;
    case MS_DECISION: {
        // The message carries three 16-bit words: the decision's kind and its team, not its point.
        const int pendingTeam = TeamIndexOrMinus(m_decision.team);
        // A decision without a team sends 255 in the upper byte, which no real team index uses.
        mp->EnterMPState(kMpPlacement, MS_DECISION, team, (m_decision.state & 255) + 256 * (pendingTeam < 0 ? 255 : pendingTeam));
        break;
    }
    case MS_SUBSTITUTION:
        mp->EnterMPState(kMpPlacement, MS_SUBSTITUTION, -1, -1);
        break;
    default:
        // Play and the remaining states all reach the peer as plain playing.
        mp->EnterMPState(kMpPlaying, 0, 0, 0);
        break;
    }
}
