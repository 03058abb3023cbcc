// The training drills' state machine and the touch-pad tutorial's lessons.
#include "match/Training.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "core/PlatformServices.h"
#include "engine/math/VectorHelper.h"

#include <cstdio>

namespace {
// Slots within a team: learner and partner belong to team 0, the opponent to team 1, so the two
// tens name different players.
constexpr int kLearner = 10;
constexpr int kPartner = 9;
constexpr int kOpponent = 10;
constexpr int kKeeperX = 135168;

// State 25 is left out: its scene takes learner, partner and opponent off the pitch, and
// UpdateTPTraining has nothing to do there.
bool TutorialState(int s) { return s >= 26 && s <= 41; }

void Place(CPlayer& p, int x, int z) {
    const M3DXVector3 at(x, 0, z);
    p.SetPosition(&at);
    // The previous position is moved too, so the jump does not remain as a difference between the
    // two.
    p.m_vPrevPos = at;
}
} // namespace

// Returns the match kind to use from here on: 7, 8 and 9 become 5, the kind that the kick and ball
// handlers below require. The done flag starts set, so the waiting and counting calls return false
// until a state is entered. Kind 9 leaves the current state as it was.
int CTrainingDrill::InitTrainingState(int kind, bool firstMatchTraining) {
    m_counter = 0;
    m_next = 0;
    m_done = 1;
    switch (kind) {
    case 8:
        m_current = 11;
        return 5;
    case 9:
        return 5;
    case 7:
        m_current = firstMatchTraining ? 2 : 3;
        return 5;
    default:
        m_current = 1;
        return kind;
    }
}

// Enters a state at once and drops a queued one. Clearing the done flag is what lets the counting
// calls work again.
void CTrainingDrill::SetTrainingState(int s) {
    m_current = s;
    m_counter = 0;
    m_next = 0;
    m_waited = 0;
    m_done = 0;
}

// Only queues the state: m_current stays until SwitchNextTrainingState, and the set done flag
// stops further counting in between.
void CTrainingDrill::SetNextTrainingState(int s) {
    m_next = s;
    m_counter = 0;
    m_waited = 0;
    m_done = 1;
}

// Must follow SetNextTrainingState, which has already zeroed the counter. With nothing queued, the
// current state becomes 0.
void CTrainingDrill::SwitchNextTrainingState() {
    m_current = m_next;
    m_next = 0;
    m_done = 0;
    m_waited = 0;
}

// First half of a two-step check: records that the awaited action has begun in state s and counts
// it. In another state or after completion it changes nothing, so callers can try several states
// in a row.
bool CTrainingDrill::WaitTrainingStateComplete(int s) {
    if (m_current != s || m_done)
        return false;
    m_waited = s;
    ++m_counter;
    return true;
}

// Second half: succeeds once, because it sets the done flag. A pass in state 5 sets m_waited to 5
// and the counter to 1, and the reception then passes with n = 1.
bool CTrainingDrill::IsWaitingStateComplete(int s, unsigned n) {
    if (m_current != s || m_waited != s || m_done || m_counter < n)
        return false;
    m_done = 1;
    return true;
}

// Counts its own calls instead of waiting for an action. With n = 3 it returns false three times
// and true on the fourth call.
bool CTrainingDrill::IsTrainingStateComplete(int s, unsigned n) {
    if (m_current != s || m_done)
        return false;
    if (m_counter < n) {
        ++m_counter;
        return false;
    }
    m_done = 1;
    return true;
}

// The kind is tested together with the state range, and the first match wins. Under kind 5 the
// range alone decides: state 14 leads to 11, state 30 to 25, and states outside the ranges, such
// as 20, to 1.
int CTrainingDrill::FirstStateOf(int s, int kind) {
    if (kind == 8 || (s >= 11 && s <= 18))
        return 11;
    if (kind == 9 || (s >= 25 && s <= 41))
        return 25;
    if (kind == 7 || (s >= 2 && s <= 10))
        return 3;
    return 1;
}

void CTrainingDrill::RestoreTrainingState(int s, int kind) {
    if (s < 0 || s > kLastState) {
        // The restart point comes from the state still current, not from the invalid number: with
        // 30 current, a request for a state that does not exist leads to 25.
        const int first = FirstStateOf(m_current, kind);
        char text[96];
        std::snprintf(text, sizeof text, "training state %d does not exist; the drill restarts at %d", s, first);
        appDebugLog("MATCH", text);
        SetTrainingState(first);
        return;
    }
    SetTrainingState(s);
}

void CTrainingDrill::OnKick(int kind, int matchState, int ballState, int kickerTeam) {
    if (kind != 5)
        return;
    // States 3 and 11 move on to 4 and 12 at a kick by either team, so this test stands before the
    // checks of match state and kicker.
    if (m_current == 3 || m_current == 11) {
        SetTrainingState(m_current + 1);
        return;
    }
    if (matchState != 1 || kickerTeam != 0)
        return;
    // A kick only opens the wait for the state that asks for its type. The lesson is completed
    // later, when a team-mate receives the ball or the shot has travelled for some frames.
    switch (ballState) {
    case FBS_PASS:
        WaitTrainingStateComplete(5);
        WaitTrainingStateComplete(12);
        break;
    case FBS_THROUGHPASS:
        WaitTrainingStateComplete(6);
        WaitTrainingStateComplete(29);
        break;
    case FBS_LONGPASS:
        WaitTrainingStateComplete(7);
        break;
    case FBS_CROSS:
        WaitTrainingStateComplete(8);
        break;
    case FBS_SHOOT:
        WaitTrainingStateComplete(9);
        break;
    case FBS_LOBSHOOT:
        WaitTrainingStateComplete(17);
        break;
    default:
        break;
    }
}

void CTrainingDrill::OnGetBall(int kind, int matchState, int team, int passerTeam, CTeamManager& tm,
                               CInputManager* inputs) {
    if (kind != 5)
        return;
    if (team == 0 && matchState == 1) {
        // Only a ball from the own team counts. States 5 to 8 lead to the next number and 12 leads
        // to 13; the loop stops at the state being waited for.
        if (passerTeam == 0)
            for (int s : {5, 6, 7, 8, 12})
                if (m_waited == s) {
                    if (IsWaitingStateComplete(s, 1))
                        SetNextTrainingState(s == 12 ? 13 : s + 1);
                    break;
                }
        if (m_waited == 38 || m_waited == 41)
            SetResult(1, tm, inputs);
        return;
    }
    // Reached when the other team gets the ball or the match is not in state 1. The wait is
    // dropped, so the kick must be made again, except in the states listed here.
    for (int keep : {0, 1, 3, 9, 10, 11, 17, 18, 19, 24, 42})
        if (m_current == keep)
            return;
    m_waited = 0;
}

// A shot counts from frame 3 and a lob from frame 5, which needs no receiver. OnKick must have
// opened the wait in state 9 or 17 before, otherwise nothing is queued.
void CTrainingDrill::OnBallTick(int kind, int lastToucherTeam, int ballState, int curFrame) {
    if (kind != 5 || lastToucherTeam != 0)
        return;
    if (ballState == FBS_SHOOT && curFrame > 2 && IsWaitingStateComplete(9, 1))
        SetNextTrainingState(10);
    else if (ballState == FBS_LOBSHOOT && curFrame > 4 && IsWaitingStateComplete(17, 1))
        SetNextTrainingState(18);
}

void CTrainingDrill::Describe(char* out, int size) const {
    std::snprintf(out, static_cast<size_t>(size), "%d:%d", m_current, m_done ? 1 : 0);
}

// The step is stored first, so it holds even where a branch returns early. Reset and demonstration
// take the input handle from the learner, and the user's turn gives it back.
void CTrainingDrill::SetTPStep(int step, CTeamManager& tm, CInputManager* inputs) {
    m_tpStep = step;
    CPlayer& learner = tm.GetTeam(0).m_players[kLearner];
    CPlayer& opponent = tm.GetTeam(1).m_players[kOpponent];
    if (step == kStepReset || step == kStepDemonstration)
        learner.SetInputHandle(nullptr);
    if (step == kStepUserTurn) {
        // In these four states the learner gets neither the input handle nor the input command at
        // this step.
        if (m_current == 26 || m_current == 27 || m_current == 36 || m_current == 39)
            return;
        learner.SetInputHandle(inputs ? inputs->GetInput(0) : nullptr);
        Orders::SetCommand<PC_INPUT_HANDLE>(learner);
        return;
    }
    if (step == kStepDemonstration) {
        const M3DXVector3 at = learner.GetPosition();
        // The learner dribbles 38000 along +x, with run type 0 in state 27 and 1 in the others.
        // From the start at 7680 in state 26 that leads to 45680. State 38 has no demonstration
        // order.
        if (m_current == 26 || m_current == 27 || (m_current >= 28 && m_current <= 37)) {
            _Cmd_Param_Dribble d{};
            d.iRunType = m_current == 27 ? 0 : 1;
            d.vDest = M3DXVector3(at.x + 38000, at.y, at.z);
            Orders::SetCommand<PC_DRIBBLE>(learner, d);
        } else if (m_current == 39) {
            _Cmd_Param_RunTo r{};
            r.bFaceRun = 1;
            r.vDest = M3DXVector3(at.x + 20000, at.y, at.z);
            Orders::SetCommand<PC_RUN_TO>(learner, r);
        } else if (m_current == 40 || m_current == 41) {
            // Here the opponent is the one who moves, 30000 towards -x: in state 41 from -84480 to
            // -114480.
            const M3DXVector3 from = opponent.GetPosition();
            _Cmd_Param_Dribble d{};
            d.iRunType = 1;
            d.vDest = M3DXVector3(from.x - 30000, from.y, from.z);
            Orders::SetCommand<PC_DRIBBLE>(opponent, d);
        }
        return;
    }
    if (step == kStepReset) {
        m_counter = 0;
        learner.CancelCurrentCommand();
        opponent.CancelCurrentCommand();
    }
}

void CTrainingDrill::SetResult(signed char r, CTeamManager& tm, CInputManager* inputs) {
    // A result that nobody awaits is stored as 0, but the lesson still goes to its finished step.
    m_result = m_resultAwaited ? r : 0;
    SetTPStep(kStepFinished, tm, inputs);
}

void CTrainingDrill::UpdateTPTraining(CTeamManager& tm, CInputManager* inputs) {
    if (!TutorialState(m_current))
        return;
    if (m_tpStep == kStepDemonstration)
        SetNextTPStep(tm, inputs);
    CPlayer& opponent = tm.GetTeam(1).m_players[kOpponent];
    // The opponent acts only after his demonstration dribble has ended and while he owns the ball.
    // The target lies on the x of the home goalkeeper's place.
    if (m_current == 41 && m_tpStep == kStepUserTurn && opponent.GetCommandId() != PC_DRIBBLE &&
        tm.Status().ballOwner == &opponent) {
        M3DXVector3 goal(-kKeeperX, 0, 9728);
        opponent.TestActionAvailable(4, 50, nullptr, &goal, 0);
    }
    const CFootBall* ball = tm.Status().ball;
    if (!ball)
        return;
    // Turns waiting players of both teams towards the ball. Those in a turning or running state
    // are skipped, so this does not interfere with a movement under way.
    for (int t = 0; t < 2; ++t)
        for (CPlayer& p : tm.GetTeam(t).m_players) {
            if (p.GetControl() == CPlayer::kControlOff || p.GetCommandId() != PC_WAIT)
                continue;
            const int state = p.GetStateId();
            if (state == PS_TURN_ON || state == PS_RUN_TO || state == PS_RUN_TO_WITH_BALL)
                continue;
            const M3DXVector3 d = ball->GetPosition() - p.GetPosition();
            const int angle = CVectorHelper::DegreeFromCoordinate(d.x, d.z);
            if (angle != p.GetFacing())
                p.SetRotation(angle);
        }
}

// Expects m_current to be set already, since it selects the scene. Both goalkeepers are put in
// place for each state, even one without a scene.
void CTrainingDrill::InitializeTouchPadTraining(int step, CTeamManager& tm) {
    m_tpStep = step;
    m_counter = 0;
    m_resultAwaited = 0;
    CTeam& home = tm.GetTeam(0);
    CTeam& away = tm.GetTeam(1);
    home.m_players[0].SetAvailable(1);
    away.m_players[0].SetAvailable(1);
    Place(home.m_players[0], -kKeeperX, 0);
    Place(away.m_players[0], kKeeperX, 0);
    CPlayer& learner = home.m_players[kLearner];
    CPlayer& partner = home.m_players[kPartner];
    CPlayer& opponent = away.m_players[kOpponent];
    for (CPlayer* p : {&learner, &partner}) {
        p->ClearInputCache(0, 0);
        p->ClearPowerGuage();
    }
    CFootBall* ball = tm.Status().ball;
    // The lesson's scene: who is on the pitch, where, facing which way, and who has the ball.
    struct SScene {
        int learnerX, learnerZ, learnerFacing;
        int partnerX, partnerZ, partnerFacing; // partnerX 1: off
        int opponentX, opponentZ, opponentFacing; // opponentX 1: off
        int ballOffset;                            // from the owner's x
        bool opponentOwns;
    };
    // Marks a player as off through his x, so 1 cannot serve as a real x position in the scenes.
    constexpr int kOff = 1;
    SScene scene{};
    bool hasScene = true;
    const int s = m_current;
    // States without a scene move no outfield player and leave the ball where it is; state 25 also
    // makes the three unavailable.
    if (s == 25) {
        learner.SetAvailable(0);
        partner.SetAvailable(0);
        opponent.SetAvailable(0);
        hasScene = false;
    } else if (s == 26 || s == 27) {
        scene = {7680, 3840, 4, kOff, 0, 0, kOff, 0, 0, 700, false};
    } else if (s == 28 || s == 29) {
        scene = {7680, 3840, 4, 46080, 7680, 12, kOff, 0, 0, 700, false};
    } else if (s == 30) {
        scene = {-7680, 2560, 4, 46080, 20480, 12, kOff, 0, 0, 700, false};
    } else if (s == 31 || s == 34 || s == 35 || s == 36) {
        scene = {11520, 2560, 4, 40960, 15360, 12, kOff, 0, 0, 700, false};
    } else if (s == 32 || s == 33 || s == 37) {
        scene = {84480, 5120, 4, kOff, 0, 0, kOff, 0, 0, 700, false};
    } else if (s == 38) {
        scene = {-46080, 2560, 12, kOff, 0, 0, -33280, 2560, 4, -700, true};
    } else if (s == 39) {
        scene = {-51200, 2560, 12, kOff, 0, 0, -28160, 2560, 4, -700, true};
    } else if (s == 40) {
        scene = {-64000, 20480, -1, -92160, 5120, -1, -71680, 5120, -1, -1000, true};
    } else if (s == 41) {
        scene = {-64000, 20480, -1, kOff, 0, 0, -84480, 5120, -1, -1000, true};
    } else {
        hasScene = false;
    }
    if (hasScene) {
        learner.SetAvailable(1);
        Place(learner, scene.learnerX, scene.learnerZ);
        // A facing of -1 leaves the rotation as it is. Other values are sixteenths of a turn: 4
        // gives 16384 and 12 gives 49152.
        if (scene.learnerFacing >= 0)
            learner.SetRotation(scene.learnerFacing * 4096);
        partner.SetAvailable(scene.partnerX != kOff ? 1 : 0);
        if (scene.partnerX != kOff) {
            Place(partner, scene.partnerX, scene.partnerZ);
            if (scene.partnerFacing >= 0)
                partner.SetRotation(scene.partnerFacing * 4096);
        }
        opponent.SetAvailable(scene.opponentX != kOff ? 1 : 0);
        if (scene.opponentX != kOff) {
            Place(opponent, scene.opponentX, scene.opponentZ);
            if (scene.opponentFacing >= 0)
                opponent.SetRotation(scene.opponentFacing * 4096);
        }
        // The ball is put down beside the owner before he takes it, so he must already stand in
        // his place. In state 38 it lies at -33280 - 700 = -33980.
        CPlayer& owner = scene.opponentOwns ? opponent : learner;
        if (ball) {
            const M3DXVector3 at = owner.GetPosition();
            ball->PutDownFootball(at.x + scene.ballOffset, at.z);
            owner.TakeBall(false);
        }
    }
    if (s == 41)
        Place(home.m_players[0], -kKeeperX, 0);
    // Comes last because it needs the final ball position. When there is a ball, this replaces the
    // learner's facing from the scene.
    if (ball) {
        const M3DXVector3 d = ball->GetPosition() - learner.GetPosition();
        learner.SetRotation(CVectorHelper::DegreeFromCoordinate(d.x, d.z));
    }
}
