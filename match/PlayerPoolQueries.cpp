// What the movement states and commands ask of the team AI, the tackle code and the controller about a
// footballer: his pool, formation type, support role and mark target come from the team's pools; the rest
// reads the share status, the ball and the device.
#include "match/Player.h"

#include "match/Input.h"

#include "match/Ball.h"
#include "match/DefencePools.h"
#include "match/Device.h"
#include "match/FormationPool.h"
#include "match/KeyFrameInfo.h"
#include "match/ShareStatus.h"
#include "match/SupportPool.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include "tuning/VarsManager.h"

// No pool reads as -1, so a caller can compare the result without testing the pointer.
int CPlayer::GetPoolType() const { return m_pAIPool ? m_pAIPool->GetType() : -1; }

// Zero covers every case without a formation type, including the pool's own kNotMember, which does
// not leak out to callers.
int CPlayer::GetFormationType() const {
    if (!m_pAIPool || m_pAIPool->GetType() != POOL_FORMATION || !m_pTeam)
        return 0;
    const CFormationPool* pool = m_pTeam->GetFormationPool();
    const int type = pool ? pool->GetFormationType(m_nSlot) : 0;
    return type == CFormationPool::kNotMember ? 0 : type;
}
int CPlayer::GetMarkTargetSlot() const {
    const CMarkPool* mark = m_pTeam ? m_pTeam->GetMarkPool() : nullptr;
    return mark ? mark->GetPlayerMarkID(m_nSlot) : -1;
}
// The type test must come first: the static_cast is valid only for a support pool.
int CPlayer::GetSupportRole() const {
    if (!m_pAIPool || m_pAIPool->GetType() != POOL_SUPPORT)
        return SUPPORT_NONE;
    return static_cast<const CSupportPool*>(m_pAIPool)->Record(m_nSlot).type;
}

int CPlayer::GetCareerStatus() const {
    const CDevice* dev = Device();
    return dev ? dev->GetCareerStatus() : 0;
}

bool CPlayer::IsCareerHeroOnPitch() const {
    const CDevice* dev = Device();
    return dev && dev->GetCareerStatus() == 1 && dev->GetNewMatchInfo().heroMatchIndex == m_nSlot;
}

int CPlayer::GetNearCarrierDistance() const {
    const CDevice* dev = Device();
    return dev ? dev->GetNearCarrierDistance256() * 256 : 0;
}

// A loose ball has no owner, so the answer is then false.
bool CPlayer::CanSlideTackle() const {
    const CPlayer* owner = GetBallOwner();
    return MatchState() == MS_PLAY && owner && owner->m_pTeam != m_pTeam;
}

// The mask keeps the team index at 0 or 1.
bool CPlayer::IsOneTwoPassPlayer() const {
    return m_pShareStatus && m_pTeam && m_pShareStatus->oneTwoPasser[GetTeamID() & 1] == this;
}

// The input cache is cleared even for a player without an input.
void CPlayer::ClearPowerGuage() {
    if (m_pInput)
        m_pInput->GetPowerGuage().ClearPowerGuage();
    ClearInputCache(1, 0);
}


_PlayerKeyFrameInfo CPlayer::GetKeyFrameInfoOf(PLAYER_BEHAVIOR b) const { return GetPlayerKeyFrameInfo(KeyFrames(), b); }

// Converts an animation frame to the frame at which it is reached at the tuned speed: frame 30 at
// 200 percent gives 15, at 50 percent 60. A coefficient of zero or less returns the frame
// unchanged, which also avoids dividing by zero.
float CPlayer::GetAnimRealFrame(PLAYER_ACTION a, int frame) const {
    int coef = 100;
    // The lower bound matters because a negative action cast to unsigned would become a huge
    // index.
    if (a >= 0 && a < VarsManager::gNbPlayerAnims && VarsManager::isInited())
        coef = VarsManager::getAnimSpeedCoef(static_cast<unsigned>(a), const_cast<CPlayer*>(this));
    if (coef <= 0)
        return static_cast<float>(frame);
    return static_cast<float>(frame) * 100.0f / static_cast<float>(coef);
}
