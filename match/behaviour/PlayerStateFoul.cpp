// The Foul state and the referee's judgement of a tackle's contact: the reactions, the get-up, the
// wall stances, the foul and injury tables and the report to the bound referee.
#include "match/behaviour/PlayerTackleStates.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

// Judges a tackle's contact and plays the fouled player's part in it. Start turns the order's
// reaction into a behaviour, a speed and two frame marks, and for reactions 1 to 3 asks
// GetFoulType for a verdict, which goes through Report to the bound referee and to the offender.
// The tables in FoulJudge hold no state; the counters that sharpen them sit on the offender and
// his team. Update then stops him, takes a fall on to the getting up or the injured clip, and lets
// him stand for a delay before the state completes.
IFoulReferee* g_referee = nullptr;

int Draw() { return Math::Random(100); }

// A draw of Math::Random(200c + 20000) above 9999: the referee lets a contact in the area go.
bool AreaLetGo(int c) { return Math::Random(200 * c + 20000) > 9999; }

// Bounds of a penalty area measured from the centre of the pitch and mirrored for the two ends.
// The far one lies 1279 beyond the pitch edge that the Emotion state uses (134913).
constexpr int kAreaDepthNear = 92160;
constexpr int kAreaDepthFar = 136192;
constexpr int kAreaHalfWidth = 50432;

} // namespace

// Hands back the previous referee so that the caller can restore it; binding null leaves the
// leniency to the match set-up.
IFoulReferee* FoulReferee::Bind(IFoulReferee* referee) {
    IFoulReferee* old = g_referee;
    g_referee = referee;
    return old;
}

IFoulReferee* FoulReferee::Current() { return g_referee; }

// ---- the tables ----

int FoulJudge::Angle(int tackleDir, int fouledDir) {
    // Both directions are cut to the sixteen steps of a full turn, and the sign is dropped because
    // the tables don't care from which side he came.
    const int d = CVectorHelper::DirDiff(tackleDir & 15, fouledDir & 15);
    return d < 0 ? -d : d;
}

// Pressure e lifts a yellow chance to 70 at the most, and never lowers one: 50 with pressure 30
// gives 70, 20 with pressure 10 gives 30.
int FoulJudge::YellowProbability(int a, int e) {
    if (a + e <= 70)
        return a + e;
    return a < 70 ? 70 : a;
}

int FoulJudge::SetUpLeniency(const CDevice* device) {
    if (!device)
        return 0;
    const int c = device->GetNewMatchInfo().refereeLeniency;
    // Leniency is subtracted from the tables' thresholds, so the clamp keeps it from making the
    // referee stricter than 0.
    return c < 0 ? 0 : c > kMaxLeniency ? kMaxLeniency : c;
}

// Two points for each contact judged before, so 10 contacts give 20, and the cap of 70 is reached
// at 35.
int FoulJudge::CardPressure(int count) {
    if (count <= 0)
        return 0;
    return 2 * count > 70 ? 70 : 2 * count;
}

// Only a fall carries a risk. It grows with the angle step g, and having won the ball takes it
// down for a slide: at g 4 a slide risks 10, or 5 with the ball won, and a standing tackle 2.
int FoulJudge::InjuryPossibility(int g, bool slide, int behavior, bool ballWon) {
    if (behavior != kFall)
        return 0;
    if (g <= 2)
        return slide && !ballWon ? 5 : 0;
    if (g <= 6)
        return slide ? (ballWon ? 5 : 10) : 2;
    return slide && !ballWon ? 15 : 5;
}

// Picks a row by tackle kind, angle step g (up to 2, up to 6, above), ball won and fall or
// stagger. Z is the offender's own area, c the leniency and e the card pressure. Changing the
// number or order of draws changes every later result from the same random sequence.
int FoulJudge::Table(bool slide, int g, bool won, int b, bool Z, int c, int e) {
    const bool fall = b == kFall;
    if (!fall && b != kStagger && b != kFastStagger)
        return FOUL_NONE;
    const auto Y = [e](int a) { return YellowProbability(a, e); };
    if (slide) {
        // One draw serves several tests of a slide, so the thresholds cut it into bands and must
        // be tested from the gravest result down.
        const int h = Draw();
        if (g <= 2) {
            if (won)
                return FOUL_NONE;
            // With e 20 and c 10 outside the area, a draw under 20 is a yellow, 20 to 90 a plain
            // foul and anything higher nothing; in the area the plain band ends at 40.
            if (!fall)
                return h < e ? FOUL_YELLOW : (h <= (Z ? 50 - c : 100 - c) ? FOUL_PLAIN : FOUL_NONE);
            if (Z && AreaLetGo(c))
                return FOUL_NONE;
            return h <= Y(30 - c) ? FOUL_YELLOW : FOUL_PLAIN;
        }
        if (g <= 6) {
            if (won) {
                if (!fall)
                    return FOUL_NONE;
                if (Z && AreaLetGo(c))
                    return FOUL_NONE;
                return h < e ? FOUL_YELLOW : (h <= 50 - c ? FOUL_PLAIN : FOUL_NONE);
            }
            if (!fall) {
                // The same draw decides whether there is a foul and whether it is a yellow, so
                // under high pressure every foul given here becomes a yellow.
                if (Z)
                    return h > 60 - c ? FOUL_NONE : (h <= Y(20 - c) ? FOUL_YELLOW : FOUL_PLAIN);
                if (h > 100 - c)
                    return FOUL_NONE;
                return Draw() <= Y(20 - c) ? FOUL_YELLOW : FOUL_PLAIN;
            }
            if (Z && h > 85 - c)
                return FOUL_NONE;
            // A fresh draw, because in the area h has already been limited by the test above and
            // would favour the cards.
            const int r = Draw();
            // With c and e both 0, up to 15 is a red, 16 to 50 a yellow and the rest plain.
            return r <= 15 - c ? FOUL_RED : (r <= Y(50 - c) ? FOUL_YELLOW : FOUL_PLAIN);
        }
        if (won) {
            if (!fall)
                return h < e ? FOUL_YELLOW : (h <= 60 - c ? FOUL_PLAIN : FOUL_NONE);
            return h <= Y(70 - c) ? FOUL_YELLOW : FOUL_PLAIN;
        }
        if (!fall)
            return h <= 20 - c ? FOUL_RED : (h <= Y(60 - c) ? FOUL_YELLOW : FOUL_PLAIN);
        // The worst case for a slide always brings a card: with c 10, a red up to 70 and a yellow
        // above.
        return h <= 80 - c ? FOUL_RED : FOUL_YELLOW;
    }

    // A standing tackle or another contact: a contact in the area is mostly let go; then every test
    // makes a draw of its own.
    if (Z && Draw() <= 89)
        return FOUL_NONE;
    // From here on the card pressure plays no part and no branch gives a red.
    if (g <= 2) {
        if (won)
            return FOUL_NONE;
        if (!fall)
            return Draw() <= (Z ? 50 - c : 100 - c) ? FOUL_PLAIN : FOUL_NONE;
        if (Z && AreaLetGo(c))
            return FOUL_NONE;
        return Draw() <= 30 - c ? FOUL_YELLOW : FOUL_PLAIN;
    }
    if (g <= 6) {
        if (won) {
            if (!fall)
                return FOUL_NONE;
            if (Z && AreaLetGo(c))
                return FOUL_NONE;
            return Draw() <= 50 - c ? FOUL_PLAIN : FOUL_NONE;
        }
        if (!fall) {
            if (Draw() > (Z ? 60 - c : 100 - c))
                return FOUL_NONE;
            return Draw() <= 20 - c ? FOUL_YELLOW : FOUL_PLAIN;
        }
        if (Z && Draw() > 85 - c)
            return FOUL_NONE;
        return Draw() <= 50 - c ? FOUL_YELLOW : FOUL_PLAIN;
    }
    if (won) {
        if (!fall)
            return Draw() <= 60 - c ? FOUL_PLAIN : FOUL_NONE;
        return Draw() <= 70 - c ? FOUL_YELLOW : FOUL_PLAIN;
    }
    if (!fall)
        return Draw() <= 60 - c ? FOUL_YELLOW : FOUL_PLAIN;
    return FOUL_YELLOW;
}

// ---- the state ----

int CPlayerState_Foul::BehaviorOfReaction(int r) {
    // Some reactions share a behaviour, 10 and 12 for instance, yet end differently, so Start goes
    // by the reaction number for speed and frames.
    switch (r) {
    case 1: return FoulJudge::kFall;
    case 2:
    case 7: return FoulJudge::kStagger;
    case 3:
    case 6: return FoulJudge::kFastStagger;
    case 4: return 211;
    case 8: return 0;
    case 9: return kSlowDown;
    case 10:
    case 12: return 191;
    case 11:
    case 13: return 192;
    case 14: return 193;
    case 15: return 194;
    default: return 136;
    }
}

void CPlayerState_Foul::Initialize(CPlayer* player) {
    CPlayerState::Initialize(player);
    const int n = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(GetPlayerActionFromBehavior(kGetUp)) : 0;
    // The getting up ends five frames before its clip does.
    m_iGetUpLen = n - 5;
}

bool CPlayerState_Foul::IsBallInMyForbiddenZone() const {
    if (!m_pBall || !m_pPlayer)
        return false;
    const M3DXVector3& b = m_pBall->GetPosition();
    if (b.z < -kAreaHalfWidth || b.z >= kAreaHalfWidth)
        return false;
    // The area that counts is the one the offenders defend. If they attack in direction 1 it lies
    // at negative x, so a ball at x -100000, z 0 is inside and one at x 100000 is not.
    const CTeam* offenders = m_pPlayer->GetOpTeam();
    if (offenders && offenders->GetAttackDirection() == 1)
        return b.x >= -kAreaDepthFar && b.x < -kAreaDepthNear;
    return b.x >= kAreaDepthNear && b.x < kAreaDepthFar;
}

int CPlayerState_Foul::GetFoulType(unsigned short tackleDir, signed char slide, PLAYER_BEHAVIOR b, signed char ballWon) {
    CPlayer* off = m_pOffender;
    if (!off)
        return FOUL_NONE;
    // Nine in ten or so contacts by the player in slot 0 are dropped here, before they are
    // counted.
    if (off->GetSlot() == 0 && Draw() <= 89)
        return FOUL_NONE;
    // The offender's current state is read, so the verdict must be asked for while he is still in
    // his tackle.
    if (off->GetStateId() != PS_SLIDE_TACKLE && off->GetStateId() != PS_TACKLE)
        return FOUL_NONE;
    CTeam* team = off->GetTeam();
    // Pressure is taken before the counters rise, so a contact never weighs on its own verdict:
    // the team's third is judged with pressure 4. It counts even when the verdict is no foul.
    const int e = FoulJudge::CardPressure(team ? team->m_foulJudgeCount : 0);
    ++off->m_nFoulJudgeCount;
    if (team)
        ++team->m_foulJudgeCount;
    const IFoulReferee* ref = FoulReferee::Current();
    // A bound referee's leniency comes before the one from the match set-up.
    const int c = ref ? ref->RefereeLeniency() : FoulJudge::SetUpLeniency(team ? team->GetDevice() : nullptr);
    const int g = FoulJudge::Angle(tackleDir, m_pPlayer->GetDir());
    return FoulJudge::Table(slide != 0, g, ballWon != 0, b, IsBallInMyForbiddenZone(), c, e);
}

int CPlayerState_Foul::GetInjuryPossibility(unsigned short tackleDir, signed char slide, PLAYER_BEHAVIOR b,
                                            signed char ballWon) const {
    return FoulJudge::InjuryPossibility(FoulJudge::Angle(tackleDir, m_pPlayer->GetDir()), slide != 0, b, ballWon != 0);
}

void CPlayerState_Foul::InjuryCheck(const _State_Param_Foul& r) {
    // Every caller has a falling player, so the fall is passed as a constant.
    const int risk = GetInjuryPossibility(static_cast<unsigned short>(r.nTackleDir), r.bSlideTackle, FoulJudge::kFall,
                                          r.bBallWon);
    // The match's injury mark belongs to the match rules; the injured flag is the player's own.
    m_pPlayer->CheckInjury(risk);
}

void CPlayerState_Foul::Report(int type) {
    // A forced foul may name no tackler; the referee is still told, with a null offender, while
    // the offender's own notice is skipped.
    if (IFoulReferee* ref = FoulReferee::Current())
        ref->DoFoul(m_pOffender, type, m_pPlayer);
    if (m_pOffender)
        m_pOffender->DoFoul(type, m_pPlayer);
}

// Keeps the speed between m_nRunLowSpeed and m_nWalkSpeed, the latter being the upper bound here;
// even a player at rest gets the lower one and is carried along.
int CPlayerState_Foul::ClampedSpeed() const {
    const CPlayer& p = *m_pPlayer;
    if (p.m_nSpeed >= p.m_nWalkSpeed)
        return p.m_nWalkSpeed;
    if (p.m_nSpeed <= p.m_nRunLowSpeed)
        return p.m_nRunLowSpeed;
    return p.m_nSpeed;
}

bool CPlayerState_Foul::MultiplayerMatch() const {
    const CAIManager* ai = m_pBall ? m_pBall->m_pAIManager : nullptr;
    const IMatchMultiplayer* mp = ai ? ai->Services().multiplayer : nullptr;
    return mp && mp->Exists();
}

void CPlayerState_Foul::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const _State_Param_Foul* r = Orders::StateParam<PS_FOUL>(param);
    m_bStanding = 0;
    m_iWaitTimer = 0;
    if (!r) {
        // No record, no reaction: nothing to play.
        m_pOffender = nullptr;
        SetComplete(true);
        return;
    }
    m_pOffender = r->pTackler;
    // Any number outside 1 to 15 plays as reaction 5, which takes the default behaviour, speed and
    // frames.
    int reaction = r->iReaction;
    if (reaction < 1 || reaction > 15)
        reaction = 5;
    m_iReaction = reaction;
    const unsigned short dir = static_cast<unsigned short>(r->nTackleDir);

    if (r->bForcedFoul) {
        if (!p.IsInjured() && reaction == 1)
            InjuryCheck(*r);
        if (!r->bNoFoul)
            Report(FOUL_RED);
    }
    const int b = BehaviorOfReaction(reaction);
    p.SetBehavior(b, 1);
    if (reaction == 1) {
        // The verdict is drawn even under bNoFoul, so the contact still raises the counters; only
        // its consequences are held back.
        const int t = GetFoulType(dir, r->bSlideTackle, FoulJudge::kFall, r->bBallWon);
        if (t != FOUL_NONE && !r->bNoFoul) {
            // In a multiplayer match a plain foul brings no injury check, while a card does.
            if (!p.IsInjured() && (t == FOUL_YELLOW || t == FOUL_RED || !MultiplayerMatch()))
                InjuryCheck(*r);
            Report(t);
        }
    } else if (reaction == 2 && !r->bForcedFoul) {
        const int t = GetFoulType(dir, r->bSlideTackle, FoulJudge::kStagger, r->bBallWon);
        if (t != FOUL_NONE && !r->bNoFoul)
            Report(t);
    } else if (reaction == 3) {
        const int t = GetFoulType(dir, r->bSlideTackle, FoulJudge::kFastStagger, r->bBallWon);
        if (t != FOUL_NONE && !r->bNoFoul)
            Report(t);
    } else if (reaction == 10 || reaction == 11) {
        // Starts the clip at one of sixteen offsets, 512 apart, so that players in the same stance
        // don't move in step: a draw of 40000 gives 9 * 512 = 4608.
        p.m_nAnimTime = (Math::Random(65536) >> 12) * 512;
    }

    // Speed and direction.
    int speed = 0;
    switch (reaction) {
    case 4:
        // A tackle direction of -1 (none given) is no push.
        speed = r->nTackleDir == -1 ? 0 : dir / 6;
        break;
    case 6:
        // Written to m_nSpeed first because ClampedSpeed reads it from there.
        p.m_nSpeed = p.m_nRunSpeed * 7 / 10;
        speed = ClampedSpeed();
        break;
    case 8:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15: speed = 0; break;
    case 9: speed = p.m_nWalkSpeed; break;
    default: speed = ClampedSpeed(); break;
    }
    if (reaction == 6 || reaction == 7) {
        // One step of sixteen to the struggle side; the mask wraps 15 + 1 to 0 and 0 - 1 to 15. It
        // has to come before the velocity, which is built from m_nDir.
        const int d = (p.m_nDir + (p.m_bStruggleSide ? 1 : -1)) & 15;
        p.SetRotation(CVectorHelper::DegreeFromDir(d));
    }
    p.m_nSpeed = speed;
    p.m_vVelocity = speed ? CVectorHelper::Vec3FromDirAndLen(speed, p.m_nDir & 15) : M3DXVector3(0, 0, 0);
    m_vStartVelocity = p.m_vVelocity;

    // Frames.
    const int n = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(GetPlayerActionFromBehavior(b)) : 0;
    // Ability 4 shortens the slow-down: 100 gives 10 frames, 60 gives 30, 0 gives 60.
    const int slow = (100 - p.GetAbility(4)) / 2 + 10;
    // Set for every reaction that ends by itself, not just falls. Reactions 10 and 11 clear it,
    // and Update then leaves them in their stance.
    m_bFall = 1;
    switch (reaction) {
    case 8: m_iStopFrame = m_iEndFrame = slow; break;
    case 9:
        m_iStopFrame = n - 1;
        m_iEndFrame = slow;
        break;
    case 10:
    case 11:
        m_iStopFrame = m_iEndFrame = n - 1;
        m_bFall = 0;
        break;
    case 12:
    case 13: m_iStopFrame = m_iEndFrame = 18; break;
    default: m_iStopFrame = m_iEndFrame = n - 1; break;
    }
    m_iCurFrame = 0;
    m_iElapsed = 0;
    m_iPrevFrame = 0;
}

void CPlayerState_Foul::Update() {
    CPlayer& p = *m_pPlayer;
    if (!p.GetBallOwner() && (p.m_nAction == 111 || p.m_nAction == 112))
        p.CheckAndReflectBall(0, -1);
    m_iPrevFrame = m_iCurFrame;
    // Milliseconds are summed and then divided, so no remainder is lost: ticks of 33 ms give
    // frames 0, 1, 1, 2.
    m_iElapsed += p.GetTickTimeOffset(true, false);
    m_iCurFrame = m_iElapsed / 50;
    // Tests for crossing the frame, since a long tick can jump over it; the sound plays once per
    // fall.
    if (p.GetBehavior() == FoulJudge::kFall && m_iPrevFrame < kFallSoundFrame && m_iCurFrame >= kFallSoundFrame)
        if (IMatchSound* s = p.GetSound())
            s->PlaySFX(kSfxFall);
    // The setting counts frames of 50 ms, the timer milliseconds.
    const int wait = p.GetDifficultySetting(kVarFoulDelay) * 50;
    if (m_bStanding) {
        m_iWaitTimer += p.GetTickTimeOffset(false, false);
        if (m_iWaitTimer >= wait)
            SetComplete(true);
        return;
    }
    if (p.GetBehavior() == 211 && m_iCurFrame > 6) {
        const M3DXVector3 v = m_pOffender ? m_pOffender->m_vPos - p.m_vPos : M3DXVector3(0, 0, 0);
        const int angle = CVectorHelper::DegreeFromCoordinate(v.x, v.z);
        const int d = CVectorHelper::DegreeDiff(angle, p.m_nFacing);
        // He stays held while the offender is within 3500 and about 55 degrees of his facing (9999
        // of 65536). Without an offender v is zero, which would pass for close, hence the pointer
        // test.
        if (m_pOffender && (d < 0 ? -d : d) <= 9999 && CVectorHelper::Distance(v.x, v.z) < 3500) {
            p.m_nSpeed = 0;
            p.m_vVelocity = M3DXVector3(0, 0, 0);
        } else {
            // Behaviour 0 keeps this branch from running again; the end frame below then brings
            // him to standing, with the time counted here kept.
            p.SetBehavior(0, 1);
            m_iWaitTimer += p.GetTickTimeOffset(false, false);
            if (m_iWaitTimer >= wait) {
                SetComplete(true);
                p.SetState(PS_WAIT, nullptr);
            }
            return;
        }
    }
    if (!m_bFall)
        return;
    if (m_iCurFrame >= m_iStopFrame && p.m_vVelocity.Length() > 1) {
        p.m_nSpeed = 0;
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        if (p.GetBehavior() == kSlowDown)
            p.SetBehavior(0, 1);
    }
    if (m_iCurFrame >= m_iEndFrame) {
        p.m_nSpeed = 0;
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        // The next clip counts from zero; otherwise the fall's time would already have passed its
        // end.
        m_iElapsed = 0;
        if (p.GetBehavior() == FoulJudge::kFall) {
            p.SetBehavior(p.IsInjured() ? kInjured : kGetUp, 1);
            m_iCurFrame = 0;
            m_iPrevFrame = 0;
            // Reaching this new end finds a behaviour other than the fall, so the second pass goes
            // to the standing wait.
            m_iEndFrame = m_iGetUpLen;
        } else {
            m_bStanding = 1;
            p.SetBehavior(0, 1);
        }
    }
}
