// The WarmUp state: the warm-up clips in a loop, the partners in slots 9 and 10 never on the same clip.
// Used by the entrance placement through the player's state table.
#include "match/behaviour/PlayerStates.h"

#include "match/KeyFrameInfo.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/Team.h"

#include "engine/math/Random.h"

namespace {
// Draws are independent; this many cannot all miss the four or more clips left free.
constexpr int kMaxDraws = 256;
} // namespace

int CPlayerState_WarmUp::Draw(bool avoidOwn) const {
    const CPlayer& p = *m_pPlayer;
    int b = kFirstBehavior + Math::Random(kClips - 1);
    const int slot = p.GetSlot();
    if ((slot != 9 && slot != 10) || !p.GetTeam())
        return b;
    const CPlayer& partner = p.GetTeam()->m_players[slot == 9 ? 10 : 9];
    PLAYER_ACTION partnerClip = 0, ownClip = 0;
    signed char mirror = 0;
    partner.GetCurrentAction(&partnerClip, &mirror);
    p.GetCurrentAction(&ownClip, &mirror);
    for (int i = 0; i < kMaxDraws; ++i) {
        const PLAYER_ACTION clip = GetPlayerActionFromBehavior(b);
        if (clip != partnerClip && !(avoidOwn && clip == ownClip))
            break;
        b = kFirstBehavior + Math::Random(kClips - 1);
    }
    return b;
}

void CPlayerState_WarmUp::Start(void* param) {
    CPlayerState::Start(param);
    m_pPlayer->SetBehavior(Draw(false), 1);
    m_iCount = 0;
}

void CPlayerState_WarmUp::Update() {
    ++m_iCount;
    PLAYER_ACTION clip = 0;
    signed char mirror = 0;
    m_pPlayer->GetCurrentAction(&clip, &mirror);
    const int frames = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(clip) : 0;
    m_iClipLen = (3 * frames + 15) / 2;
    if (m_iCount < m_iClipLen)
        return;
    m_pPlayer->SetBehavior(Draw(true), 1);
    m_iCount = 0;
}
