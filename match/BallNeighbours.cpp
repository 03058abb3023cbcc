// CPlayerBallFacts: the ball's view of a footballer, read from CPlayer.
// Used by the ball unless a test or tool gives it other facts.
#include "match/BallNeighbours.h"

#include "match/KeyFrameInfo.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/Team.h"
#include "data/DataBaseRecords.h"
#include "tuning/BodyScale.h"

#include "engine/math/Matrix.h"
#include "engine/math/VectorHelper.h"

int CPlayerBallFacts::DatabaseId(const CPlayer* p) const {
    const CTeam* t = p ? p->GetTeam() : nullptr;
    const int slot = p ? p->GetSlot() : -1;
    if (!t || slot < 0 || slot >= CTeam::kPlayers)
        return -1;
    return t->GetSquadRecord(t->GetSlotMember(slot) % CTeam::kSquad).playerId;
}

// Goals and assists are rating items of the scorer's and passer's squad members.
void CPlayerBallFacts::AddMatchScore(CPlayer* p, int item) {
    if (CTeam* t = p ? p->GetTeam() : nullptr)
        t->IncOnFieldPlyScoreInfo(p->GetSlot(), item);
}

int CPlayerBallFacts::Ability(const CPlayer* p, int k) const { return p ? p->GetAbility(k) : 0; }
int CPlayerBallFacts::Behavior(const CPlayer* p) const { return p ? static_cast<int>(p->GetBehavior()) : -1; }
bool CPlayerBallFacts::HasInput(const CPlayer* p) const { return p && p->GetInput(); }
void CPlayerBallFacts::ReleaseInput(CPlayer* p) {
    if (p)
        p->SetInputRaw(nullptr);
}
M3DXVector3 CPlayerBallFacts::Position(const CPlayer* p) const { return p ? p->GetPosition() : M3DXVector3{0, 0, 0}; }
int CPlayerBallFacts::Facing(const CPlayer* p) const { return p ? p->GetFacing() : 0; }
int CPlayerBallFacts::BodyDir(const CPlayer* p) const { return p ? p->GetDir() : 0; }
int CPlayerBallFacts::FastSpeed(const CPlayer* p) const { return p ? p->GetFastSpeed() : 0; }
float CPlayerBallFacts::Speed(const CPlayer* p) const { return p ? p->GetCurrentSpeed() : 0.0f; }
int CPlayerBallFacts::ShootSide(const CPlayer* p) const { return p ? p->GetShootSide() : 0; }
bool CPlayerBallFacts::IsBallControlled(const CPlayer* p) const { return !p || p->IsBallControlled(); }
int CPlayerBallFacts::HeightCm(const CPlayer* p) const { return p ? p->GetHeightCm() : CPlayer::kNoHeightCm; }

namespace {

// A thrower holds the ball in both hands: behind his head through the wind-up (behaviour 174, clip 107),
// then along the throw's swing (behaviour 175, clip 108), drawn back at the step and swung forward over
// his head, until it leaves his hands above and in front of it. The ball's centre, ahead of his feet and
// above the ground in world units, at frames of the throw clip (a frame is half of kClipTimePerFrame of his animation time): a
// ball and a half's radius beyond the midpoint of his wrists along his forearms (in his palms), where
// the two clips put the wrists on the footballer's model (as the key-frame tool poses them; the model's
// forward is its -z). After frame 7, the release pose, it stays there.
struct HandsAt {
    int frame, ahead, up;
};
constexpr HandsAt kWindUpHands{0, -1339, 3698};
constexpr HandsAt kThrowHands[] = {{0, -1339, 3698}, {3, -1595, 3056}, {4, -1289, 3829},
                                   {5, -561, 4415},  {6, 424, 4573},   {7, 1379, 4213}};
constexpr int kClipFrame = kClipTimePerFrame / 2;
constexpr int kBallRadius = 320;

// The thrower's hands at clip time t of behaviour b (174 or 175).
HandsAt ThrowerHands(int b, int t) {
    if (b != 175)
        return kWindUpHands;
    constexpr int n = static_cast<int>(sizeof(kThrowHands) / sizeof(kThrowHands[0]));
    if (t <= 0)
        return kThrowHands[0];
    for (int i = 1; i < n; ++i) {
        const HandsAt& a = kThrowHands[i - 1];
        const HandsAt& c = kThrowHands[i];
        const int to = c.frame * kClipFrame;
        if (t > to)
            continue;
        const int from = a.frame * kClipFrame, span = to - from;
        return {t / kClipFrame, a.ahead + (c.ahead - a.ahead) * (t - from) / span, a.up + (c.up - a.up) * (t - from) / span};
    }
    return kThrowHands[n - 1];
}

} // namespace

// The keeper holds the ball at his chest, 700 ahead at 3000; a thrower between his hands. The offset
// is the one the ball turns by his facing (a Y rotation by (65535 - facing) / 10430.3783491 radians)
// to land there; the ball's update lowers it by 256, and lifts it by 384 again in the wind-up.
bool CPlayerBallFacts::GKHandOffset(const CPlayer* p, M3DXVector3& offset) const {
    if (!p)
        return false;
    int ahead = 700, up = 3000;
    const int b = p->GetBehavior();
    if (b == 174 || b == 175) {
        const HandsAt hands = ThrowerHands(b, p->GetAnimTime());
        // The table is the model's; his figure is drawn scaled by his height about his feet, and so
        // are his hands.
        const float scale = GetPlayerScaleFromHeight(p->GetHeightCm());
        ahead = static_cast<int>(static_cast<float>(hands.ahead) * scale);
        // The ball's position is its lowest point.
        up = static_cast<int>(static_cast<float>(hands.up) * scale) - kBallRadius + 256 - (b == 174 ? 384 : 0);
    } else if (p->GetSlot() != 0) {
        return false;
    }
    const int facing = p->GetFacing();
    const M3DXVector3 world = CVectorHelper::Vec3FromDegreeAndLen(ahead, facing);
    M3DXMatrix back;
    back.DefRotateY(-static_cast<float>(65535 - facing) / 10430.3783491f);
    const M3DXVector3 flat(world.x, 0, world.z);
    back.TransformVector(&flat, &offset);
    offset.y = up;
    return true;
}

void CSceneBallPresentation::SetNetHitPos(int end, int face, int a, int b, int c) {
    if (m_services.scene)
        m_services.scene->SetNetHitPos(end, face, a, b, c);
}

CMyAchievement* CSceneBallPresentation::Achievements() {
    return m_services.core ? m_services.core->GetAchievements() : nullptr;
}
