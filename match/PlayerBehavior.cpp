// The footballer's behaviours and clips: SetBehavior with its clip and mirror mapping and body anchor,
// SetCurrentAction with blending, and the per-frame clip clock AdvanceFrame.
#include "match/Player.h"

#include "match/Ball.h"
#include "match/FootPoses.h"
#include "match/KeyFrameInfo.h"
#include "match/MatchServices.h"
#include "match/PlayerVars.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include "data/DataBaseRecords.h"
#include "engine/math/Matrix.h"
#include "engine/math/Random.h"

namespace {

// Added to the facing when the body stays in place, for behaviours 314-342.
constexpr int kCutSceneRotation[29] = {4096, 57344, 0,     0,     8192,  32768, 49152, 16384, 0,     0,
                                       4096, 61440, 0,     0,     0,     28672, 49152, 24576, 0,     61440,
                                       24576, 0,    24576, 24576, 24576, 36864, 0,     24576, 32768};

// The scene's full-presentation twin clips are not part of this game: the flag stays clear.
constexpr bool kFullPresentation = false;

// The three walk styles (emotions 15-17: the walk-out's walks to the tunnel and to the line-up spots)
// are one stride each, walked for as long as the walk lasts; held on their last frame the footballer
// would slide along the grass.
constexpr int kWalkStyleFirst = 249, kWalkStyleLast = 251;

bool IsLoopingBehavior(int b) {
    return (b >= 0 && b <= 5) || (b >= 11 && b <= 16) || b == 72 || b == 73 || b == 78 || b == 79 || b == 139 ||
           b == 150 || (b >= 161 && b <= 163) || b == 174 || b == 191 || b == 192 || b == 195 ||
           (b >= 197 && b <= 199) || (b >= kWalkStyleFirst && b <= kWalkStyleLast) || b == 252 || b == 253;
}

bool IsStruggleBehavior(int b) { return b >= 7 && b <= 10; }

bool IsContinuousBehavior(int b) { return b == 2 || b == 3 || IsStruggleBehavior(b) || b == 72 || b == 73; }

bool IsRestartException(int b) {
    return b == 1 || b == 2 || b == 3 || (b >= 7 && b <= 15) || b == 72 || b == 73 || b == 252 || b == 253;
}

// A previous behaviour after which a run starts in the second half of its cycle.
bool IsRunPhaseBehavior(int b) {
    switch (b) {
    case 19: case 23: case 37: case 38: case 39: case 40: case 55: case 58: case 60: case 62: case 64: case 66:
    case 68: case 70: case 228:
        return true;
    default:
        return false;
    }
}

// v turned about the vertical axis by the 16-bit angle a, as the Y-rotation matrix of
// (65535 - a) / (65536 / 2 pi) radians does it.
M3DXVector3 RotateGround(const M3DXVector3& v, int a) {
    M3DXMatrix m;
    m.DefRotateY(static_cast<float>(65535 - (a & 0xFFFF)) / 10430.3783491f);
    M3DXVector3 out;
    m.TransformVector(&v, &out);
    return out;
}

const _PlayerKeyFrameInfo kBehaviorZeroRecord = {};

} // namespace

bool CPlayer::IsStandAction(PLAYER_ACTION a) {
    return a == 0 || a == 2 || a == 3 || a == 7 || a == 8 || a == 9 || a == 10 || a == 91 || a == 105;
}

bool CPlayer::IsCrouchAction(PLAYER_ACTION a) {
    return a == 7 || a == 82 || a == 89 || a == 90 || (a >= 92 && a <= 95) || (a >= 100 && a <= 102) || a == 119 ||
           a == 122 || a == 123;
}

bool CPlayer::IsAirAction(PLAYER_BEHAVIOR b) { return (b >= 91 && b <= 99) || (b >= 124 && b <= 127); }

void CPlayer::GetCurrentAction(PLAYER_ACTION* action, signed char* mirror) const {
    if (action)
        *action = m_nAction;
    if (mirror)
        *mirror = m_bMirror;
}

const _PlayerKeyFrameInfo* CPlayer::GetKeyFrameInfo() const { return m_pKeyFrame ? m_pKeyFrame : &kBehaviorZeroRecord; }

int CPlayer::GetTickTimeOffset(bool bySpeed, bool) const {
    unsigned t = static_cast<unsigned>(FrameMs());
    if (bySpeed && m_nAction >= 0 && m_nAction < VarsManager::gNbPlayerAnims) {
        const unsigned c =
            static_cast<unsigned>(VarsManager::getAnimSpeedCoef(static_cast<unsigned>(m_nAction), const_cast<CPlayer*>(this)));
        t = t * c / 100u;
    }
    return t == 0 ? 1 : static_cast<int>(t);
}

bool CPlayer::IsCanEnterKeyFrame(int t, int key, int tol) const {
    int low = key - tol / 2;
    const int high = key + 3 * tol / 2;
    const bool receiver = m_pShareStatus && m_pTeam && m_pShareStatus->expectedReceiver[GetTeamID() & 1] == this;
    if (m_nState == PS_TRAP || (m_nState == PS_TURN_ON_WITH_BALL && receiver))
        low = key - 3 * tol / 2;
    else if (BallState() == 5 || BallState() == 8)
        low = key - tol;
    return t >= low && t <= high;
}

bool CPlayer::CanDoBikeBehavior() const {
    const int v = PlayerVars::Get(PlayerVars::CPU_BIKE_MAX_DIST_M);
    const int limit = 135168 - static_cast<int>(static_cast<float>(v) * 2560.0f);
    return m_vPos.x > limit || m_vPos.x < -limit;
}

// The foot poses give each foot's height and place along the facing: the midpoint lies on the body's
// centre line, ahead of the origin by the feet's mean forward place.
M3DXVector3 CPlayer::FeetMidpoint() const {
    FootPose feet;
    if (!ShownFeet(feet))
        return M3DXVector3{};
    return M3DXVector3(0, (feet.y0 + feet.y1) / 2, -(feet.z0 + feet.z1) / 2);
}

void CPlayer::SetCurrentAction(PLAYER_ACTION a, signed char mirror, int start, signed char scaleStart) {
    if (VarsManager::isInited() && VarsManager::getCurrentPlayer() == this)
        VarsManager::pushAnimInHistory(a, this);
    const int old = m_nAction;
    const int blendFrames = PlayerVars::Get(PlayerVars::BLENDING_NB_FRAMES);
    const bool inRange = (old >= 4 && old <= 128) || (a >= 4 && a <= 128);
    const bool crouchSwap = (IsCrouchAction(old) && IsStandAction(a)) || (IsStandAction(old) && IsCrouchAction(a));
    if (m_pAnimSet && m_nBlendCount == 0 && blendFrames != 0 && inRange && old != 38 && !crouchSwap &&
        !(a >= 146 && a <= 197)) {
        m_nBlendCount = blendFrames;
        m_nBlendFromTime = m_nAnimTime;
        m_nBlendFromAction = old;
        m_bBlendFromMirror = m_bMirror;
        const int from = m_bMirror && m_pAnimManager ? m_pAnimManager->GetActionMirror(old) : old;
        m_nBlendFromAngle = -(m_pAnimManager ? m_pAnimManager->GetActionRotAngle(from) : 0);
    }
    m_nAction = a;
    m_bMirror = mirror;
    const int twin = m_pAnimManager ? m_pAnimManager->GetActionMirror(a) : a;
    const int clip = kFullPresentation && mirror ? twin : a;
    const int period = m_pAnimManager ? m_pAnimManager->GetActionPeriod(clip) : 0;
    m_nAnimTime = scaleStart ? 3 * start / 4 : start;
    m_nAnimLength = period >> 1;
    if (!kFullPresentation || (mirror && twin == a))
        m_nBlendCount = 0;
    m_nAnimLoop = 0;
    m_pAnimSet = period > 0 ? m_pAnimManager : nullptr;
}

void CPlayer::StartClipOfBehavior(PLAYER_BEHAVIOR b) {
    const _PlayerKeyFrameInfo& rec = *GetKeyFrameInfo();
    const int clip = GetPlayerActionFromBehavior(b);
    const signed char flip = IsFlipBehavior(b) ? 1 : 0;
    switch (b) {
    case 0:
        SetCurrentAction(0, 0, Math::Random(65536) >> 12 << 10, 1);
        return;
    case 1:
        SetCurrentAction(1, 0, m_nState == PS_EMOTION ? Math::Random(65536) : 0, 1);
        return;
    case 2:
    case 4: {
        int start;
        if (MatchState() == MS_PLAY) {
            start = IsRunPhaseBehavior(m_nPrevBehavior) ? 5120 : 0;
        } else {
            const int foot = m_pDataBase ? m_pDataBase->value2 : 0;
            const int ballZ = BallPosition().z;
            start = foot == 0 || (foot == 2 && ballZ < 0) ? 0 : 5120;
        }
        SetCurrentAction(2, 0, start, 1);
        return;
    }
    case 3:
    case 5:
        SetCurrentAction(3, 0, IsRunPhaseBehavior(m_nPrevBehavior) ? 4096 : 0, 1);
        return;
    case 22: case 23: case 26: case 27: case 32: case 186: case 187: case 188: case 189: case 200: case 201:
    case 202: case 203: case 218: case 219: case 230: {
        int c = clip;
        signed char m = flip;
        if (b == 186 || b == 188) {
            c = b == 186 ? 90 : 95;
            m = 1;
        } else if (b == 187 || b == 189) {
            c = b == 187 ? 90 : 95;
            m = 0;
        }
        SetCurrentAction(c, m, rec.startFrame * 1024, 1);
        return;
    }
    case 120: case 121: case 122: case 123: case 207: case 208:
        // Entered at the record's start frame like every clip: its frames are frames of play, the ones
        // the kick's own clock counts from the start.
        SetCurrentAction(clip, flip, rec.startFrame * 1024, 1);
        return;
    case 47:
        SetCurrentAction(29, 1, 3072, 0);
        return;
    case 48:
        SetCurrentAction(31, 1, 3072, 0);
        return;
    case 228:
        SetCurrentAction(29, 0, 3072, 0);
        return;
    case 229:
        SetCurrentAction(31, 0, 3072, 0);
        return;
    case 164:
        SetCurrentAction(99, 0, m_nPrevBehavior == 154 ? 5120 : 0, 1);
        return;
    case 213:
        SetCurrentAction(145, 0, 0, 1);
        return;
    case 190: case 216: case 217:
        return;
    default:
        break;
    }
    if (b >= 298 && b <= 305)
        return;
    if (b == 252 || b == 253)
        SetCurrentAction(144, b == 252 ? 1 : 0, 0, 1);
    else if (b >= 254 && b <= 297)
        SetCurrentAction(b - 108, 0, 0, 1);
    else if (b >= 306 && b <= 344)
        SetCurrentAction(b - 116, 0, 0, 1);
    else if (b == 345)
        SetCurrentAction(229, 0, 0, 1);
    else
        SetCurrentAction(clip, flip, 0, 1);
}

void CPlayer::SetBehavior(PLAYER_BEHAVIOR b, signed char anchor) {
    if (b == 13)
        b = 1;
    if (b < 0 || b >= kBehaviorCount)
        return;
    if (m_nSlot != 0 && m_nStruggleType != 0 && (b == 2 || b == 3) && IsStruggleBehavior(m_nBehavior))
        return;
    if (b == m_nBehavior && (IsRestartException(b) || (b == 0 && m_nAction == 0)))
        return;

    bool anchored = false;
    bool handsOnBall = false;
    if (m_nSlot == 0 && anchor && (b == 164 || b == 138) && IsDifferentOrigBehavior(m_nBehavior)) {
        // A keeper taking the ball in his hands (164) stands so that his hands meet it; otherwise his
        // feet stay where they are.
        const CFootBall* ball = GetBall();
        handsOnBall = b == 164 && ball && ball->GetCapture() == this;
        m_vAnchor = m_vPos + RotateGround(FeetMidpoint(), m_nFacing);
        anchored = !handsOnBall;
    } else if (m_nBehavior >= 314 && m_nBehavior <= 342) {
        m_vAnchor = m_vPos + RotateGround(FeetMidpoint(), m_nFacing + kCutSceneRotation[m_nBehavior - 314]);
        anchored = true;
    }

    if (IsContinuousBehavior(m_nBehavior) &&
        (b == 2 || b == 3 || b == 72 || b == 73 || IsStruggleBehavior(b))) {
        m_nPrevBehavior = m_nBehavior;
        m_nBehavior = b;
        m_pKeyFrame = KeyFrames() ? &KeyFrames()->records[b] : nullptr;
        SetCurrentAction(GetPlayerActionFromBehavior(b), b == 7 || b == 10 ? 1 : 0, m_nAnimTime, 0);
        return;
    }

    m_nPrevBehavior = m_nBehavior;
    m_nBehavior = b;
    m_pKeyFrame = KeyFrames() ? &KeyFrames()->records[b] : nullptr;
    StartClipOfBehavior(b);

    if (anchored) {
        m_vPos = m_vAnchor - RotateGround(FeetMidpoint(), m_nFacing);
        m_vPos.y = 0;
    } else if (handsOnBall) {
        const M3DXVector3 hands = GKHandPoint(164, m_nFacing) - m_vPos;
        m_vPos = GetBall()->GetPosition() - hands;
        m_vPos.y = 0;
    }
}

void CPlayer::AdvanceFrame() {
    m_nAnimTime += GetTickTimeOffset(true) * 512 / 33;
    if (m_nAnimTime >= m_nAnimLength) {
        const int b = m_nBehavior;
        if (m_nAnimLength <= 0) {
            // A clip without length holds its only frame; a struggle still returns to running.
            m_nAnimTime = 0;
            m_nAnimLoop = 1;
            if (IsStruggleBehavior(b))
                SetBehavior(m_nSpeed > m_nRunSpeed ? 3 : 2, 1);
        } else if (IsLoopingBehavior(b)) {
            m_nAnimTime -= m_nAnimLength;
            ++m_nAnimLoop;
        } else if (IsStruggleBehavior(b)) {
            m_nAnimTime -= m_nAnimLength;
            ++m_nAnimLoop;
            SetBehavior(m_nSpeed > m_nRunSpeed ? 3 : 2, 1);
        } else if (b == 212) {
            m_nAnimTime = m_nAnimTime - m_nAnimLength + 13312;
            ++m_nAnimLoop;
        } else if (b == 245 || b == 246) {
            m_nAnimTime = 41984;
            ++m_nAnimLoop;
        } else {
            m_nAnimTime = m_nAnimLength;
            m_nAnimLoop = 1;
        }
    }
    if (m_nBlendCount > 0)
        --m_nBlendCount;
    UpdateStrugglePullAndResist();
}
