// The footballer's movement step, run speeds and acceleration, fatigue, the abilities' recomputation
// and injuries. Called every tick by the device after the player's AI (UpdateFatigue, UpdatePosition).
#include "match/Player.h"

#include "match/AIManager.h"
#include "match/Device.h"
#include "match/PlayerVars.h"
#include "match/PositionFlags.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include "data/DataBaseRecords.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

// Working skill bytes read here.
constexpr int kSkillSpeed = 2;
constexpr int kSkillStamina = 6;
constexpr int kSkillAcceleration = 12;
constexpr int kDifficultyCpuSpeed = 379;

// Stamina 60, 70, ... 100 to the running total that makes the running part reach 25.
constexpr int kStaminaTotal[5] = {30000, 38500, 47000, 55500, 64000};

// The team's difficulty setting n: the current value of tuning variable n (the device writes the
// difficulty into them); a team with a bound controller reads 100 for its speed.
int TeamDifficultySetting(const CTeam* team, int n) {
    // One bound controller gives the whole team 100, and 100 percent leaves the sprint speeds as
    // they are.
    if (n == kDifficultyCpuSpeed && team)
        for (const CPlayer& p : team->m_players)
            if (p.GetInput())
                return 100;
    return PlayerVars::Get(n);
}

// The never-tiring special skill (the eighth flag).
bool NeverTires(const _PlayerDataBase* db) { return db && db->special[7] != 0; }

} // namespace

// Derives six speeds from the speed ability by placing it between the tuned minimum and 100. With
// a minimum of 40, an ability of 70 gives x = 30 / 60 = 0.5, so a range of 200 to 300 yields 250.
// Abilities below the minimum get the low end.
void CPlayer::UpdateRunSpeeds() {
    if (!VarsManager::isInited()) {
        m_nRunSpeed = m_nFastSpeed = m_nFastBallSpeed = m_nRunLowSpeed = m_nWalkSpeed = m_nStepSpeed = 0;
        return;
    }
    const int s = GetAbility(kSkillSpeed);
    const int m = PlayerVars::Get(PlayerVars::STAT_SPD_MIN);
    const int above = s - m > 0 ? s - m : 0;
    // A minimum of 100 or more would divide by zero or turn the scale round, so the low end is
    // used for everybody.
    const float x = m < 100 ? static_cast<float>(above) / static_cast<float>(100 - m) : 0.0f;
    // The order is tied to the tuning variables, which lie in minimum and maximum pairs from
    // RUN_SPD_MIN on. Reordering either side would give a speed the wrong range.
    uint16_t* classes[6] = {&m_nRunSpeed, &m_nFastSpeed, &m_nFastBallSpeed, &m_nRunLowSpeed, &m_nWalkSpeed, &m_nStepSpeed};
    for (int i = 0; i < 6; ++i) {
        const int lo = PlayerVars::Get(PlayerVars::RUN_SPD_MIN + 2 * i);
        const int hi = PlayerVars::Get(PlayerVars::RUN_SPD_MIN + 2 * i + 1);
        *classes[i] = static_cast<uint16_t>(static_cast<int>(static_cast<float>(lo) + static_cast<float>(hi - lo) * x));
    }
    // Runs after the six speeds have been rebuilt, so the percentage applies to fresh values here.
    UpdatePlayerRunSpeeds();
}

// Scales in place: it runs again at the start of every UpdatePlayerAI, so an outfielder's sprint speeds
// are scaled once in his movement step and twice in his AI step. Kept so: the tuned speeds rely on it.
void CPlayer::UpdatePlayerRunSpeeds() {
    // The keeper in slot 0 keeps his speeds unscaled.
    if (m_nSlot == 0)
        return;
    // Whole-number arithmetic that drops the fraction: a speed of 255 at 90 percent becomes 229.
    const int pct = TeamDifficultySetting(m_pTeam, kDifficultyCpuSpeed);
    m_nFastSpeed = static_cast<uint16_t>(m_nFastSpeed * pct / 100);
    m_nFastBallSpeed = static_cast<uint16_t>(m_nFastBallSpeed * pct / 100);
}

// Moves m_fSpeed up towards the wanted m_nSpeed. A start gets a single impulse, and later ticks
// add a step scaled by time; both grow with the acceleration ability.
void CPlayer::HandleAcceleration() {
    // Each base opens a run of four variables, read below as step minimum, step maximum, impulse
    // minimum and impulse maximum. Their order must hold for both sets.
    const int base = TeamPossession() == 1 ? PlayerVars::ATT_VALUE_MIN : PlayerVars::DEF_VALUE_MIN;
    const int m = PlayerVars::Get(PlayerVars::ACCEL_STAT_MIN);
    const int above = GetAbility(kSkillAcceleration) - m > 0 ? GetAbility(kSkillAcceleration) - m : 0;
    const float g = m < 100 ? static_cast<float>(above) / static_cast<float>(100 - m) : 0.0f;
    const float stepMin = static_cast<float>(PlayerVars::Get(base));
    const float stepMax = static_cast<float>(PlayerVars::Get(base + 1));
    const float impMin = static_cast<float>(PlayerVars::Get(base + 2));
    const float impMax = static_cast<float>(PlayerVars::Get(base + 3));
    const float impulse = impMin + (impMax - impMin) * g;
    const float step = stepMin + (stepMax - stepMin) * g;
    // A full stop makes the player ready for a new impulse.
    if (impulse > 0 && m_fSpeed == 0.0f)
        m_bAccelerating = 0;
    const float t = static_cast<float>(FrameMs());
    // With the variable at 0, a player already at running speed goes straight to steady
    // acceleration and gets no impulse.
    if (PlayerVars::Get(PlayerVars::IMPULSE_IF_RUNNING) == 0 && m_fSpeed >= static_cast<float>(m_nRunSpeed)) {
        m_bAccelerating = 1;
        m_fSpeed += t * step / 33.333332f;
    } else if (m_bAccelerating) {
        // The step is meant per 33.33 ms, so a step of 10 adds 15 in a 50 ms tick.
        m_fSpeed += t * step / 33.333332f;
    } else {
        // The impulse does not depend on the tick length; the flag set next keeps it from being
        // added again on the following tick.
        m_fSpeed += impulse;
        m_bAccelerating = 1;
    }
    if (m_fSpeed > static_cast<float>(m_nSpeed))
        m_fSpeed = static_cast<float>(m_nSpeed);
}

// The game-mode flag that keeps the keeper's highlight idle is the game's; matches here run without it.
void CPlayer::UpdatePosition() {
    // A player out of play returns before anything is touched, so even his previous positions stay
    // as they were.
    if (m_nControl == kControlOff)
        return;
    const int period = m_pShareStatus ? m_pShareStatus->period : 0;
    if (m_nSlot == 0 && period != 5) {
        // A negative countdown is idle. Started at 0, it saves the replay on the 21st call and
        // then goes back to idle.
        if (m_nReplayCountdown >= 0 && ++m_nReplayCountdown > 20) {
            if (m_pAnimManager)
                m_pAnimManager->SaveReplayInfo(MatchState());
            m_nReplayCountdown = -1;
        }
    } else {
        m_nReplayCountdown = -1;
    }
    // Must be taken before the movement below, or it would equal the new position.
    m_vPrevPos = m_vPos;

    const bool running = m_nState == PS_RUN_ON || m_nState == PS_RUN_TO || m_nState == PS_RUN_TO_WITH_BALL;
    // Only speeds above the normal run are built up gradually. The velocity keeps its direction
    // and takes the length reached so far.
    if (running && m_nSpeed > m_nRunSpeed) {
        HandleAcceleration();
        m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(static_cast<int>(m_fSpeed), m_vVelocity.x, m_vVelocity.z);
    } else {
        // At or below running speed the wanted speed applies at once. A higher speed outside the
        // running states leaves the velocity as it was set elsewhere.
        if (m_nSpeed <= m_nRunSpeed) {
            m_fSpeed = static_cast<float>(m_nSpeed);
            m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(m_nSpeed, m_vVelocity.x, m_vVelocity.z);
        }
        // Cleared so that the next sprint can begin with an impulse again.
        m_bAccelerating = 0;
    }

    const int t = FrameMs();
    // A shove replaces the length of the step but not its direction or the velocity itself, and
    // the height is not moved. A ratio of 256 means no shove.
    if (m_nShoveRatio != 256 && m_nShoveSpeed != 0 && m_nSpeed != 0) {
        const M3DXVector3 v = CVectorHelper::Vec3FromCoordinateAndLen(m_nShoveSpeed, m_vVelocity.x, m_vVelocity.z);
        m_vPos.x += v.x * t / 50;
        m_vPos.z += v.z * t / 50;
    } else {
        // Velocity is the distance per 50 ms, so 300 moves 198 in a 33 ms tick.
        m_vPos.x += m_vVelocity.x * t / 50;
        m_vPos.y += m_vVelocity.y * t / 50;
        m_vPos.z += m_vVelocity.z * t / 50;
    }
    m_vPrevRenderPos = m_vRenderPos;
    // Render coordinates are a sixteenth of match coordinates, and the previous ones are saved
    // just before.
    m_vRenderPos = M3DXVector3(m_vPos.x >> 4, m_vPos.y >> 4, m_vPos.z >> 4);
    m_nRenderFacing = m_nFacing;

    if (m_nSlot >= 0 && GetTeamID() == 0 && HoldsBall() && IsNearForbiddenZone(0)) {
        const CTeamManager* tm = Manager();
        IMatchSound* sound = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().sound : nullptr;
        if (sound)
            sound->SetBusyNoiseFlag(true);
    }
}

// Adds effort on top of the running part, scaled by the match's time type: an amount of 10 counts
// as 5 for type 1 and 25 for type 4. The sum is a float, so small fractions add up instead of
// being lost.
void CPlayer::IncreaseFatigue(int amount) {
    const CDevice* dev = Device();
    const int kind = dev ? dev->GetAIType() : 0;
    if (kind == AI_TRAINING || kind == AI_TRAINING_7 || kind == AI_TRAINING_8 || !m_pMatchStat)
        return;
    float x = static_cast<float>(amount);
    switch (dev ? dev->GetNewMatchInfo().timeType : 0) {
    case 1: x *= 0.5f; break;
    case 2: x /= 3.0f; break;
    case 3: x *= 0.25f; break;
    case 4: x = x * 5.0f * 0.5f; break;
    default: break;
    }
    m_pMatchStat->effortFatigue += x;
}

int CPlayer::GetCurrentFatigue() const {
    if (!m_pMatchStat)
        return 0;
    // The fraction is dropped after adding: 40 from running, 3.6 from effort and -6 from rest give
    // 37.
    return static_cast<int>(static_cast<float>(m_pMatchStat->runFatigue) + m_pMatchStat->effortFatigue +
                            static_cast<float>(m_pMatchStat->restAdjust));
}

// Rebuilds the speeds first, because the running test below compares with m_nRunSpeed. Then it
// adds to the running total and works out the running part of the fatigue from it.
int CPlayer::UpdateFatigue() {
    UpdateRunSpeeds();
    if (!m_pMatchStat)
        return 0;
    // A player sent off collects no more running; his fatigue stays where it was.
    if (m_pTeam && m_nSlot >= 0 && m_nSlot < CTeam::kPlayers && m_pTeam->IsSentOff(m_pTeam->GetSlotMember(m_nSlot)))
        return GetCurrentFatigue();
    // His record is his squad member's: the team's running item of the member in his slot.
    int32_t& running = m_pMatchStat->items[PlayerMatchStat::kRunning];
    // Slow movement counts here as well, although the fatigue is only worked out anew at about
    // running speed. Speeds below 100 add nothing.
    running += m_nSpeed / 100;
    const CDevice* dev = Device();
    if (m_nSpeed < m_nRunSpeed - 100 || (dev && dev->GetAIType() != AI_NORMAL))
        return GetCurrentFatigue();
    int s = GetAbility(kSkillStamina);
    // The upper limit of 99 keeps i at 3 or less, so the entry at i + 1 stays inside the
    // five-entry table.
    s = s < 60 ? 60 : s > 99 ? 99 : s;
    const int i = (s - 60) / 10;
    const int lo = 60 + 10 * i;
    // Stamina 75 lies halfway between 38500 and 47000, so its total is 42750. A running total of
    // 21375 then gives 21375 * 25 / 42750 = 12, and time type 4 raises that to 30.
    const int total = kStaminaTotal[i] + (s - lo) * (kStaminaTotal[i + 1] - kStaminaTotal[i]) / 10;
    int part = running * 25 / total;
    switch (dev ? dev->GetNewMatchInfo().timeType : 0) {
    case 1: part /= 2; break;
    case 2: part /= 3; break;
    case 3: part /= 4; break;
    case 4: part = part * 5 / 2; break;
    default: break;
    }
    // Taken on both sides of the assignment, since the loop looks for a limit crossed by this very
    // update.
    const int before = GetCurrentFatigue();
    m_pMatchStat->runFatigue = part;
    const int after = GetCurrentFatigue();
    if (!NeverTires(m_pDataBase)) {
        // Abilities are recomputed only when a limit is crossed. A jump from 73 to 79 passes three
        // of them, yet the break leaves it at one recomputation.
        for (int edge : {81, 78, 76, 74})
            if (before <= edge && after > edge) {
                ApplyPlayerStatistics();
                break;
            }
    }
    return GetCurrentFatigue();
}

int CPlayer::RecoverFatigueAfterRest(int period) {
    // Rest goes into its own item because runFatigue is derived again from the running total and
    // would overwrite the relief. Other periods give none.
    if (m_pMatchStat)
        m_pMatchStat->restAdjust -= period == 1 ? 6 : period == 2 ? 3 : period == 3 ? 2 : 0;
    return UpdateFatigue();
}

// Rebuilds the working abilities in order: restore, position, form, fatigue, then the speeds.
void CPlayer::ApplyPlayerStatistics() {
    CTeam* team = m_nSlot >= 0 && m_nSlot < CTeam::kPlayers ? m_pTeam : nullptr;
    if (team) {
        // Has to come before the relative changes below, or it would undo them.
        team->RestorePlayerAbility(m_nSlot);
        // The loss for playing out of position applies only in open play, as the formation says
        // little about where he belongs at other times.
        if (MatchState() == MS_PLAY && m_pDataBase) {
            int flags[CTeam::kPlayers];
            const CFormationTable* table = team->GetFormationTable();
            PositionFlags::GetPlyDetailPosFlagFromTeamFormation(flags, table ? table->Get(team->GetFormationId()) : nullptr);
            if (!PositionFlags::CheckPlyPositionRole(m_pDataBase->positions, flags[m_nSlot]))
                team->PositionReducePlayerAbility(m_nSlot);
        }
        // Without a record the form counts as 2, which changes nothing by itself.
        switch (m_pMatchStat ? m_pMatchStat->form : 2) {
        case 4: team->IncPlayerAbility(m_nSlot, 6); break;
        case 3: team->IncPlayerAbility(m_nSlot, 3); break;
        case 1: team->IncPlayerAbility(m_nSlot, -3); break;
        case 0: team->IncPlayerAbility(m_nSlot, -6); break;
        default:
            if (m_bInjured)
                team->SetInjuryPlayerAbility(m_nSlot);
            break;
        }
    }
    if (GetCurrentFatigue() == 75) {
        if (team && !NeverTires(m_pDataBase))
            team->IncPlayerAbility(m_nSlot, -12);
        m_nInjuryRisk = 50;
    } else if (m_nInjuryRisk > 100) {
        m_nInjuryRisk = 100;
    }
    m_nBackPercent = static_cast<uint16_t>(PlayerVars::Get(PlayerVars::BACK_PERCENT));
    // Comes last because the speeds are read from the ability changed above.
    UpdateRunSpeeds();
}

// The given risk is limited to 0 to 100 and added to the player's own: 50 and 30 make 80, so a
// draw up to 80 injures him. The training kinds clear the flag and never injure.
bool CPlayer::CheckInjury(int risk) {
    const CDevice* dev = Device();
    const int kind = dev ? dev->GetAIType() : 0;
    if (kind == AI_TRAINING_7 || kind == AI_TRAINING_8 || kind == AI_TRAINING || kind == AI_NO_TEAM_AI) {
        m_bInjured = 0;
        return false;
    }
    const int r = risk < 0 ? 0 : risk > 100 ? 100 : risk;
    const int chance = m_nInjuryRisk + r;
    m_bInjured = chance >= Math::Random(0, 100) ? 1 : 0;
    // The flag is already set at this point, since ApplyPlayerStatistics reads it.
    if (m_bInjured)
        ApplyPlayerStatistics();
    return m_bInjured != 0;
}

// Uses the record's own ability, not the working one. Within 51 to 99 the last digit is added to a
// base for the band: 73 gives 3 + 30 = 33, and 99 gives 59. Other values, or no record, give 0.
int CPlayer::GetPlayerHeartBeatMaxDes() const {
    const int s = m_pDataBase ? m_pDataBase->ability[7] : 0;
    if (s < 51 || s > 99)
        return 0;
    return s % 10 + (s <= 60 ? 10 : s <= 70 ? 20 : s <= 80 ? 30 : s <= 90 ? 40 : 50);
}
