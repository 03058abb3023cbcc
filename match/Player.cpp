// The footballer's record and lifecycle, and the layering of commands and states with the per-tick
// entry. Behaviours and the clip clock are in PlayerBehavior.cpp, movement in PlayerMovement.cpp.
#include "match/Player.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/KeyFrameInfo.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include "core/PlatformServices.h"
#include "data/DataBaseRecords.h"

#include <cmath>
#include <cstdio>

namespace {
// SetInputHandle tests the same period with a literal 5, so a change of this value has to be made
// there too.
constexpr int kPlayerShootOutPeriod = 5;

// The first letter of what picks the printed range: 'c' gives the command count, anything else the
// state count. So what must be a non-empty string.
void LogBadId(const char* what, int id) {
    char text[80];
    snprintf(text, sizeof(text), "player %s id %d is outside 1-%d; ignored", what, id, what[0] == 'c' ? static_cast<int>(PC_COUNT) : static_cast<int>(PS_COUNT));
    appDebugLog("MATCH", text);
}
} // namespace

CPlayer::CPlayer() = default;

// Both pointers only alias objects owned by the two tables. They are cleared here because the
// tables are destroyed after this body has run.
CPlayer::~CPlayer() {
    m_pCurCommand = nullptr;
    m_pCurState = nullptr;
}

void CPlayer::Bind(CTeam* team, CTeam* opTeam, int slot) {
    m_pTeam = team;
    m_pOpTeam = opTeam;
    m_nSlot = static_cast<int16_t>(slot);
}

// The status and scene are stored first, because the commands and states created below are handed
// this player and can ask him about the match.
void CPlayer::Initialize(TeamShareStatus* status, IMatchScene* scene) {
    m_pShareStatus = status;
    m_pAnimManager = scene;
    m_nBlendCount = 0;
    m_pAnimSet = nullptr;
    m_nCoverPartner = -1;
    SetCurrentAction(0, 0, 0, 1);
    InitAllPlayerCmd();
    InitAllPlayerState();
    m_fSceneValue = 32767.0f;
}

// The current pointer goes first, since it aims into the table being emptied. Only the object is
// dropped: m_nCommand, m_nPrevCommand and m_nCommandLock keep their values. Entry 0 stays empty
// because ids start at 1.
void CPlayer::InitAllPlayerCmd() {
    m_pCurCommand = nullptr;
    for (auto& c : m_apCommand)
        c.reset();
    for (int id = 1; id <= PC_COUNT; ++id)
        m_apCommand[id] = CreatePlayerCommand(id);
    // A second pass, so that every command object exists before the first Initialize runs. The
    // factory may leave an entry null, and SetCommand copes with that.
    for (int id = 1; id <= PC_COUNT; ++id)
        if (m_apCommand[id])
            m_apCommand[id]->Initialize(this);
}

void CPlayer::InitAllPlayerState() {
    m_pCurState = nullptr;
    for (auto& s : m_apState)
        s.reset();
    for (int id = 1; id <= PS_COUNT; ++id)
        m_apState[id] = CreatePlayerState(id);
    for (int id = 1; id <= PS_COUNT; ++id)
        if (m_apState[id])
            m_apState[id]->Initialize(this);
}

void CPlayer::BindRecords(const _PlayerDataBase* db, uint8_t* ability, PlayerMatchStat* stat) {
    m_pDataBase = db;
    m_pAbility = ability;
    m_pMatchStat = stat;
}

int CPlayer::GetTeamID() const { return m_pTeam ? m_pTeam->m_index : m_teamId; }

// A full turn is 65536, split into 16 sectors of 4096, and the sector is rounded down. Angle 8191
// gives direction 1, 16384 gives 4, and -4096 wraps to facing 61440 and direction 15.
void CPlayer::SetRotation(int angle) {
    m_nFacing = static_cast<uint16_t>(angle);
    m_nDir = static_cast<int16_t>((angle >> 12) & 15);
}

int CPlayer::GetAbility(int k) const {
    if (k < 0 || k >= kStatCount)
        return 0;
    if (m_pAbility)
        return m_pAbility[k];
    // Without a bound record the line-up slot is first translated to the squad member standing in
    // it, because the team's working bytes are kept per member, not per slot.
    if (m_pTeam && m_nSlot >= 0 && m_nSlot < CTeam::kPlayers)
        return m_pTeam->GetWorkingAbility(m_pTeam->GetSlotMember(m_nSlot))[k];
    return 0;
}

void CPlayer::SetupPlayerDataBaseAndStatistic(int member) {
    if (!m_pTeam)
        return;
    // The member number is passed on without a range check here, so the caller must give a valid
    // squad index.
    m_pDataBase = &m_pTeam->GetSquadRecord(member);
    m_pAbility = m_pTeam->WorkingAbility(member);
    m_pMatchStat = m_pTeam->MatchStat(member);
    // A team outside a match has no status: its matches have not started.
    const TeamShareStatus* status = m_pTeam->GetShareStatus();
    const int period = status ? status->period : 0;
    // In other periods the items are left alone, so re-pointing a player during play, say in
    // period 2, does not wipe what the member has earned.
    if (period == 0 || period == kPlayerShootOutPeriod)
        for (int item = 0; item < PlayerMatchStat::kItems; ++item)
            m_pTeam->ResetPlyScoreInOneMatch(member, item);
}

// The controller's own association, cache and gauge belong to the match input; the player the
// controller steered is found among the 22.
// The training drill's second state drives no gauge.
static bool TrainingStateIs2(const CTeamManager* tm) {
    return tm && tm->m_pAIManager && tm->m_pAIManager->Actors().TrainingState() == 2;
}

// Keeps the link between player and controller consistent in both directions. The old controller's
// back pointer is cleared only while it still names this player; if it has already moved on to
// another, that newer link survives.
void CPlayer::SetInputRaw(CInput* input) {
    if (m_pInput && m_pInput != input && m_pInput->GetAssociatePlayer() == this)
        m_pInput->SetAssociatePlayer(nullptr);
    m_pInput = input;
    if (input)
        input->SetAssociatePlayer(this);
}

void CPlayer::SetInputHandle(CInput* input) {
    // A player off the pitch stays in mode 0; falling through would turn him into a computer
    // player.
    if (m_nControl == kControlOff) {
        SetInputRaw(nullptr);
        return;
    }
    const CPlayer* owner = m_pShareStatus ? m_pShareStatus->ballOwner : nullptr;
    // Slot 0 of either side counts, but the keeper who holds the ball himself may still be given a
    // controller.
    const bool keeperHolds = owner && owner != this && owner->m_nSlot == 0;
    const bool shootOut = m_pShareStatus && m_pShareStatus->period == 5 && m_pShareStatus->matchState == MS_PLAY;
    if (!input || keeperHolds || shootOut) {
        m_nControl = kControlCpu;
        SetInputRaw(nullptr);
        return;
    }
    // One controller steers one player, so any other of the 22 still holding it is released. The
    // nested call passes null and returns in one of the early branches, so it never reaches this
    // loop again.
    for (CTeam* team : {m_pTeam, m_pOpTeam})
        if (team)
            for (CPlayer& p : team->m_players)
                if (&p != this && p.m_pInput == input)
                    p.SetInputHandle(nullptr);
    SetInputRaw(input);
    m_nControl = kControlHuman;
}

// The player's own setting where he has one, else his team's; value 11 (his swap slot) is always his.
int CPlayer::GetPlayerTactic(int i) const {
    if (i < 0 || i > 11)
        return 0;
    // Returned raw, without the offset of one that the other entries carry.
    if (i == 11)
        return m_aTactic[11];
    // An override of 0 leaves the player on his team's value.
    if (m_aTactic[i] != 0)
        return m_aTactic[i] - 1;
    return m_pTeam ? m_pTeam->GetTeamTactic(i) : 0;
}

// For entries 0-10 the stored number is the wanted tactic plus one: storing 3 makes
// GetPlayerTactic answer 2, and storing 0 returns him to the team's value. Entry 11 is stored as
// it is. Other indexes are ignored.
void CPlayer::SetPlayerTactic(int i, int value) {
    if (i >= 0 && i <= 11)
        m_aTactic[i] = value;
}

// The goalkeeper is skipped, which leaves 0 free to mean that nobody is near. Control mode is not
// looked at, so players off the pitch are measured as well.
int CPlayer::bHaveNearOpPlayer(int maxDist) const {
    if (!m_pOpTeam)
        return 0;
    int best = 0;
    float bestDist = 0;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        const M3DXVector3& q = m_pOpTeam->m_players[s].m_vPos;
        const float dx = static_cast<float>(q.x - m_vPos.x), dy = static_cast<float>(q.y - m_vPos.y),
                    dz = static_cast<float>(q.z - m_vPos.z);
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The distance is cut to a whole number for the limit only: with maxDist 100, 99.9 counts
        // and 100.5 does not. While best is 0, bestDist holds nothing usable and is not compared.
        // On a tie the lower slot stays.
        if (static_cast<int>(d) < maxDist && (best == 0 || d < bestDist)) {
            best = s;
            bestDist = d;
        }
    }
    return best;
}

// Without a database record he counts as right-footed.
bool CPlayer::IsPreferFootRight() const { return !m_pDataBase || m_pDataBase->value2 == 0; }

// ---- neighbours ----

CTeamManager* CPlayer::Manager() const { return m_pShareStatus ? m_pShareStatus->owner : nullptr; }

CDevice* CPlayer::Device() const {
    const CTeamManager* tm = Manager();
    return tm ? tm->m_pDevice : nullptr;
}

const PlayerKeyFrameTable* CPlayer::KeyFrames() const {
    const CTeamManager* tm = Manager();
    return tm && tm->m_pAIManager ? tm->m_pAIManager->GetKeyFrameTable() : nullptr;
}

int CPlayer::MatchState() const { return m_pShareStatus ? m_pShareStatus->matchState : 0; }

int CPlayer::FrameMs() const {
    const CTeamManager* tm = Manager();
    return MatchFrameMs(tm && tm->m_pAIManager ? tm->m_pAIManager->Services().core : nullptr);
}

bool CPlayer::HoldsBall() const { return m_pShareStatus && m_pShareStatus->ballOwner == this; }

// True for the keeper of either side, this player included; OpposingKeeperHoldsBall narrows it to
// the other team.
bool CPlayer::AnyKeeperHoldsBall() const {
    const CPlayer* owner = m_pShareStatus ? m_pShareStatus->ballOwner : nullptr;
    return owner && owner->m_nSlot == 0;
}

bool CPlayer::OpposingKeeperHoldsBall() const {
    const CPlayer* owner = m_pShareStatus ? m_pShareStatus->ballOwner : nullptr;
    return owner && owner->m_nSlot == 0 && owner->m_pTeam != m_pTeam;
}

int CPlayer::BallState() const {
    const CFootBall* ball = m_pShareStatus ? m_pShareStatus->ball : nullptr;
    return ball ? ball->GetBallState() : 0;
}

M3DXVector3 CPlayer::BallPosition() const {
    const CFootBall* ball = m_pShareStatus ? m_pShareStatus->ball : nullptr;
    return ball ? ball->GetPosition() : M3DXVector3{};
}

int CPlayer::TeamPossession() const { return m_pTeam ? m_pTeam->m_possessionState : -1; }

int CPlayer::AttackDirection() const { return m_pTeam ? m_pTeam->m_attackDirection : 1; }

int CPlayer::GetHeightCm() const {
    return m_pDataBase && m_pDataBase->height > 0 ? m_pDataBase->height : kNoHeightCm;
}

// ---- layering ----

CPlayerCommand* CPlayer::GetPlayerCommand(int id) const {
    return id >= 1 && id <= PC_COUNT ? m_apCommand[id].get() : nullptr;
}

CPlayerState* CPlayer::GetPlayerState(int id) const { return id >= 1 && id <= PS_COUNT ? m_apState[id].get() : nullptr; }

// While the lock is 0 or more every command but Wait is refused and counts the lock down. Id 0 ("no
// command") drops the current command object, which callers use to reset a player; any other id outside
// 1-20 is logged and ignored; an empty table entry leaves the current command in place.
void CPlayer::SetCommand(int id, void* param) {
    // Checked before the lock, so a bad id does not use up one of the lock's refusals.
    if (id < 0 || id > PC_COUNT) {
        LogBadId("command", id);
        return;
    }
    // A lock of 2 refuses three commands (2, 1, 0) and lets the fourth through at -1. Wait passes
    // without counting, while id 0 is refused like the rest.
    if (id != PC_WAIT && m_nCommandLock >= 0) {
        --m_nCommandLock;
        return;
    }
    // Only the object is dropped; m_nCommand still names the last command.
    if (id == PC_NONE) {
        m_pCurCommand = nullptr;
        return;
    }
    CPlayerCommand* cmd = m_apCommand[id].get();
    if (!cmd)
        return;
    m_pCurCommand = cmd;
    // The ids are set before OnCommand so that it sees itself as current. Issuing the same command
    // again makes both ids equal, which UpdateState relies on to spot a repeated TurnOn.
    m_nPrevCommand = m_nCommand;
    m_nCommand = id;
    cmd->OnCommand(param);
}

// The cancelled object stays current; UpdateCommand replaces it once it reports itself complete.
void CPlayer::CancelCurrentCommand() {
    if (m_pCurCommand && !m_pCurCommand->IsComplete())
        m_pCurCommand->OnCancel();
}

bool CPlayer::IsCommandFinished() const { return !m_pCurCommand || m_pCurCommand->IsComplete(); }

bool CPlayer::IsStateFinished() const { return !m_pCurState || m_pCurState->IsComplete(); }

// Refused: TurnOn during a struggle behaviour (7-10), anything while an unfinished SlideTackle runs.
// A bad id is logged and ignored.
void CPlayer::SetState(int id, void* param) {
    if (id < 1 || id > PS_COUNT) {
        LogBadId("state", id);
        return;
    }
    if (id == PS_TURN_ON && m_nBehavior >= 7 && m_nBehavior <= 10)
        return;
    // This also refuses a second SlideTackle and a Foul, so whoever needs to interrupt the slide
    // has to get it completed first.
    if (m_nState == PS_SLIDE_TACKLE && m_pCurState && !m_pCurState->IsComplete())
        return;
    CPlayerState* state = m_apState[id].get();
    if (!state)
        return;
    // Wait clears the dribble counters but keeps the struggle time and a stored gesture. The run
    // with the ball, the special dribble and inertia keep everything, so a dribble can continue
    // across them. Any other state clears it all and starts a cooldown of 5 after TurnOnWithBall,
    // else 32.
    if (id == PS_WAIT) {
        m_nSpecialDribbleCount = 0;
        m_nSpecialDribbleCooldown = 0;
    } else if (id != PS_RUN_TO_WITH_BALL && id != PS_SPECIAL_DRIBBLE && id != PS_INERTIA) {
        m_fStruggleTime = 0.0f;
        ClearSpecialDribble();
        m_nSpecialDribbleCount = 0;
        m_nSpecialDribbleCooldown = id == PS_TURN_ON_WITH_BALL ? 5 : 32;
    }
    // Set before Start, so the new state can already read which state it follows.
    m_nPrevState = m_nState;
    m_nState = id;
    m_pCurState = state;
    state->Start(param);
}

// Callers pass 0, 4 or 8. 8 and 4 make their state current; any other id keeps the current object.
void CPlayer::ResumeState(int id) {
    // Unlike SetState, this calls the state's ResumeState instead of Start and applies none of the
    // refusals. Continuing the run with the ball keeps the struggle time; other ids reset it.
    if (id == PS_RUN_TO_WITH_BALL) {
        m_pCurState = m_apState[PS_RUN_TO_WITH_BALL].get();
    } else {
        m_fStruggleTime = 0.0f;
        if (id == PS_RUN_TO)
            m_pCurState = m_apState[PS_RUN_TO].get();
    }
    m_nPrevState = m_nState;
    // The id is stored even when the object was kept: after ResumeState(0) the id reads 0 while
    // m_pCurState is still the earlier state.
    m_nState = id;
    if (m_pCurState)
        m_pCurState->ResumeState();
}

void CPlayer::SwitchToDefaultCommand() {
    const int ms = MatchState();
    if (ms == MS_WALKOUT || ms == MS_SUBSTITUTION || m_nSlot < 0)
        return;
    // An injured player in Emotion gets no new command, as that could start another state over it.
    // His behaviour 212 is moved on to 213, and others are left running.
    if (m_bInjured && m_nState == PS_EMOTION) {
        if (m_nBehavior == 212)
            SetBehavior(213, 1);
        return;
    }
    if (m_nSlot == 0) {
        const int placement = m_pShareStatus ? m_pShareStatus->placementState : 0;
        if (ms != MS_PLAY && placement <= 2) {
            if (m_pCurCommand) {
                if (m_nCommand != PC_WAIT && m_pCurCommand->IsComplete())
                    SetCommand(PC_WAIT, nullptr);
                else
                    m_pCurCommand->UpdateCommand();
            }
        } else if (ms == MS_PENALTY && placement > 2) {
            if (m_nCommand == PC_GK_WAIT && m_pCurCommand)
                m_pCurCommand->UpdateCommand();
            else
                SetCommand(PC_GK_WAIT, nullptr);
        }
        // The placement branches above do not return, so this is reached after them too. A keeper
        // with the ball in his possession, or under the computer, waits as keeper; otherwise his
        // controller drives him.
        SetCommand(HoldsBall() || m_nControl == kControlCpu ? PC_GK_WAIT : PC_INPUT_HANDLE, nullptr);
        return;
    }
    if (m_nControl == kControlCpu) {
        SetCommand(PC_WAIT, nullptr);
        return;
    }
    // Not under the computer and without a controller: no command is issued, and the current one
    // stays.
    if (!m_pInput)
        return;
    // While the other side's keeper holds the ball, a steered player waits instead of acting on
    // his keys.
    SetCommand(OpposingKeeperHoldsBall() ? PC_WAIT : PC_INPUT_HANDLE, nullptr);
}

void CPlayer::UpdateCommand() {
    if (!m_pCurCommand || m_pCurCommand->GetType() == 0) {
        SwitchToDefaultCommand();
        return;
    }
    if (m_pCurCommand->IsComplete()) {
        // A default command that reports itself complete is still updated rather than issued again
        // each tick: the keeper's wait, or an outfield player's Wait while he has no controller.
        // An outfield player who has one leaves Wait here and goes back to his input.
        const bool keep = m_nSlot == 0 ? m_nCommand == PC_GK_WAIT : (m_nCommand == PC_WAIT && !m_pInput);
        if (!keep) {
            SwitchToDefaultCommand();
            return;
        }
    }
    // Unbinding a controller does not touch the command, so an input command left without its
    // controller is replaced before its update runs.
    if (m_nCommand == PC_INPUT_HANDLE && !m_pInput) {
        SwitchToDefaultCommand();
        return;
    }
    m_pCurCommand->UpdateCommand();
}

void CPlayer::UpdateState() {
    if (!m_pCurState)
        return;
    // These two states are idle loops and keep updating even when they report themselves complete.
    const bool endless = m_nState == PS_WAIT || (m_nSlot == 0 && m_nState == PS_GK_GUARD_MOVE);
    if (endless || !m_pCurState->IsComplete()) {
        m_pCurState->Update();
        return;
    }
    // A finished state normally waits for the running command to choose the next one. With no
    // unfinished command nothing would do so, hence the default.
    if (!m_pCurCommand || m_pCurCommand->IsComplete()) {
        SwitchToDefaultCommand();
        return;
    }
    if (m_nSlot == 0)
        return;
    const bool inPlay = MatchState() == MS_PLAY;
    // Two cases where an outfield player's unfinished command is given up once his state has
    // ended: a computer player given TurnOn twice running, and GetBall whose player has already
    // finished a run with the ball.
    const bool idleTurn = m_nCommand == PC_TURN_ON && m_nPrevCommand == PC_TURN_ON && m_nControl == kControlCpu;
    const bool dribbledAway = m_nCommand == PC_GET_BALL && m_nState == PS_RUN_TO_WITH_BALL;
    if (inPlay && (idleTurn || dribbledAway))
        SwitchToDefaultCommand();
}

// The career hero in play: a touch held on the screen's blank area for more than 10 ticks while a
// team-mate has the ball hands him to the computer, who plays him until the touch ends (or he gets the
// ball, or is the receiver of his side's pass); a goalkeeper holding the ball always hands him over.
void CPlayer::UpdateHeroControl() {
    const CPlayer* owner = GetBallOwner();
    // Needs a bound controller, which UpdatePlayerAI checks before calling.
    const bool blank = m_pInput->IsBlankAreaTouched();
    const bool attackingReceiver = IsBallReceiver() && TeamPossession() == 1;
    if (blank && owner != this && !attackingReceiver) {
        ++m_nAutoControlTicks;
        // The count rises first, so the eleventh tick of the touch is the one that hands him over.
        if (m_nControl == kControlHuman && m_nAutoControlTicks > kHeroHandOverTicks) {
            // The mode is written directly instead of through SetInputHandle, which would unbind
            // the controller and leave no touch to read for the way back.
            m_nControl = kControlCpu;
            CancelCurrentCommand();
        }
        return;
    }
    if (!blank)
        m_nAutoControlTicks = 0;
    if (owner && owner->m_nSlot == 0) {
        if (m_nControl == kControlHuman) {
            m_nControl = kControlCpu;
            CancelCurrentCommand();
        }
    } else if (m_nControl != kControlHuman) {
        m_nControl = kControlHuman;
        CancelCurrentCommand();
        m_nAutoControlTicks = 0;
    }
}

void CPlayer::UpdatePlayerAI() {
    const int ms = MatchState();
    // During the coach's interaction players stand still, except those still in Foul or TurnOn,
    // who are updated as usual.
    if (ms == MS_COACHINTERACTION && m_nState != PS_FOUL && m_nState != PS_TURN_ON)
        return;
    UpdatePlayerRunSpeeds();
    const CDevice* device = Device();
    const int career = device ? device->GetCareerStatus() : 0;
    // Runs ahead of the steering test below, so a hand-over in either direction already counts in
    // this tick.
    if (career == 1 && m_pInput && ms == MS_PLAY && m_nControl != kControlOff)
        UpdateHeroControl();
    if (m_nControl == kControlOff)
        return;
    // The hero handed to the computer keeps his controller but is not steered by it.
    const bool steered = m_pInput && !(career == 1 && m_nControl == kControlCpu);
    if (steered) {
        m_pInput->UpdateHoldDirection(FrameMs());
        // With his side in possession (state 1) only the ball holder reads new input; the held
        // direction above is refreshed regardless.
        if (TeamPossession() != 1 || HoldsBall())
            m_pInput->UpdateInput();
    }
    // The state goes first, so a command updated afterwards sees a state that ended in this same
    // tick and can react without losing one.
    UpdateState();
    UpdateCommand();
    // The gauge follows the keys after the state and command have read this tick's result.
    if (steered && m_pInput->GetAssociatePlayer() == this && !TrainingStateIs2(Manager()) && career != 2)
        m_pInput->GetPowerGuage().Update();
}
