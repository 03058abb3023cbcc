// The match commentary and the ball's effects: which clips a kick, a receipt, an interception, a ball
// out of play or a goal plays, and the marks that carry a kicker's line over to its receiver.
#include "match/Commentary.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerKickStates.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <cstdlib>
#include <initializer_list>

namespace Commentary {

// A missing player or an unknown surname gives -1, which makes the CLine it is put into stay
// silent. Otherwise the intonation is added to the surname's offset, so offset 30 with intonation
// 2 gives kNameClipBase + 32.
int NameClip(const IMatchSound& s, const CPlayer* p, int intonation) {
    if (!p)
        return -1;
    const int offset = s.FindNameClip(p->GetSurname());
    return offset < 0 ? -1 : kNameClipBase + offset + intonation;
}

// Works like NameClip, with -1 for a team that has no row for this variant. Callers may put the
// result into a CLine unchecked, because the line tests it.
int TeamClip(const IMatchSound& s, const CTeam& t, int variant) {
    const int row = s.FindTeamClip(t.m_teamId, variant);
    return row < 0 ? -1 : kTeamClipBase + row;
}

namespace {

// The four kinds of marks a kick leaves for its receiver.
enum Mark { kLongBall = 0, kStartAttack = 1, kWing = 2, kOwnArea = 3 };

// Effects.
constexpr int kSfxHead = 14;
constexpr int kSfxPassHigh = 17;
constexpr int kSfxPassLow = 18;
constexpr int kSfxShootHigh = 20;
constexpr int kSfxBooLarge = 48;
constexpr int kSfxCheerA = 69, kSfxCheerB = 70, kSfxCheerC = 71;
constexpr int kSfxExcitementA = 72, kSfxExcitementB = 73;
constexpr int kSfxNegativeA = 76, kSfxNegativeB = 77;
constexpr int kSfxScoreA = 79, kSfxScoreB = 80;
constexpr int kSfxScoreOwnTeam = 82;

// Commentary clips.
constexpr int kBallReceive = 4762;
constexpr int kBenefitCorner1 = 4765, kBenefitCorner2 = 4766;
constexpr int kBlockedShot = 4756;
constexpr int kBrushPost = 4769;
constexpr int kBuildOn = 4770;
constexpr int kCounterAttack = 4777;
constexpr int kDefenderBallBack = 4781;
constexpr int kDefenderPresence = 4787;
constexpr int kDribblerPressed = 4790;
constexpr int kFightInAir = 4829;
constexpr int kFirstGoal1 = 4830, kFirstGoal2 = 4831;
constexpr int kFirstTimeVolley = 4833;
constexpr int kFreeKickWall = 4853;
constexpr int kGoalCall = 4854;
constexpr int kGoalCallPlain = 4855;
constexpr int kOwnGoal = 4947;
constexpr int kKeeperStop1 = 4864, kKeeperStop2 = 4865, kKeeperStop3 = 4866;
constexpr int kGoalKickSeekOut = 4870;
constexpr int kGoodPass = 4873;
constexpr int kGoodThroughPass = 4875;
constexpr int kGreatDefending = 4876;
constexpr int kHeader = 4879;
constexpr int kHeaderIntercept = 4880;
constexpr int kInterception = 4886, kInterception2 = 4887;
constexpr int kLongPassEnd1 = 4896, kLongPassEnd2 = 4897;
constexpr int kMissedTarget = 4904;
constexpr int kNearlyTied = 4906;
constexpr int kNiceInterception = 4910;
constexpr int kOffTarget = 4920;
constexpr int kOneTwoMiss = 4922;
constexpr int kPoorPass = 4932;
constexpr int kPowerfulHeader = 4933;
constexpr int kReceivePass1 = 4937, kReceivePass2 = 4938;
constexpr int kReceivePass3a = 4939, kReceivePass3b = 4940;
constexpr int kNearGoal1a = 4989, kNearGoal1b = 4990, kNearGoal2 = 4991;
constexpr int kShotStop1 = 5005, kShotStop2 = 5006;
constexpr int kStartAttackClip = 5011;
constexpr int kTeamAheadScore = 5022;

// Compared with the absolute z, so it serves both touchlines. A pass from inside it to a target
// beyond it is a wing pass, and it also bounds the opposing area in ReceiptLine.
constexpr int kWingZ = 50432;
// An x in the team's own frame: compare it with a value from ConvertPos, not with a raw position.
constexpr int kPenaltyAreaX = 92160;
// Clock units in one match minute: a clock of 540000 gives minute 45.
constexpr int kClockPerMinute = 12000;

int Draw100() { return Math::Random(100); }

// Goal tests a narrower set of behaviours, without 97 to 99, and the duel check in BallOut adds
// 31, so a change here does not reach either of them.
bool IsHeading(int b) { return (b >= 93 && b <= 99) || b == 125; }

bool In(int v, std::initializer_list<int> set) {
    for (int x : set)
        if (v == x)
            return true;
    return false;
}

// A line of up to kMaxLine clips; a missing clip (-1) spoils the line.
class CLine {
public:
    // The test for a missing clip comes before the length test, so a -1 past kMaxLine still spoils
    // the line, while valid clips past the limit are dropped without a word.
    CLine(std::initializer_list<int> clips) {
        for (int c : clips) {
            if (c < 0)
                m_ok = false;
            if (m_count < kMaxLine)
                m_clips[m_count++] = c;
        }
    }
    // A line built from no clips counts as unplayable too.
    bool Ok() const { return m_ok && m_count > 0; }
    // Plays the line when every clip exists; true when it played.
    bool Say(IMatchSound& s) const {
        // Nothing is sent to the sound unless the whole line can be spoken, so callers can try a
        // line and fall back to another when this returns false.
        if (!Ok())
            return false;
        s.PlayConcat(m_clips, m_count);
        return true;
    }

private:
    int m_clips[kMaxLine] = {};
    int m_count = 0;
    bool m_ok = true;
};

// Null when the ball has no AI manager; the callers test for it and then do nothing.
IMatchSound* SoundOf(const CFootBall& ball) { return ball.m_pAIManager ? ball.m_pAIManager->Services().sound : nullptr; }

// A mark belongs to one side at a time: setting it for one clears it for the other. Only the
// lowest bit of the team number is used, so the index stays 0 or 1.
void SetMark(TeamShareStatus& st, int kind, int team) {
    st.commentaryMarks[kind][team & 1] = 1;
    st.commentaryMarks[kind][(team & 1) ^ 1] = 0;
}

void ClearMark(TeamShareStatus& st, int kind) { st.commentaryMarks[kind][0] = st.commentaryMarks[kind][1] = 0; }

// The 4 is the number of kinds in Mark and has to grow with that list, or a new kind would outlive
// the clearing.
void ClearAllMarks(TeamShareStatus& st) {
    for (int k = 0; k < 4; ++k)
        ClearMark(st, k);
}

// Slots whose control is off are passed over when near players, aerial duels and defenders back
// are looked for.
bool Active(const CPlayer& p) { return p.GetControl() != CPlayer::kControlOff; }

// The first player of team in slots 1-10 within 16384 of (x, z).
CPlayer* FirstNear(CTeam& team, int x, int z) {
    // Starts at 1, so the keeper is never the answer. The result is the lowest slot in range, not
    // the closest player.
    for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
        CPlayer* q = team.GetPlayer(slot);
        if (!q || !Active(*q))
            continue;
        // Squared in 64 bits because a gap of 50,000 units squares to 2.5 billion, more than a
        // 32-bit int can hold.
        const long long dx = q->m_vPos.x - x, dz = q->m_vPos.z - z;
        if (dx * dx + dz * dz <= 16384LL * 16384LL)
            return q;
    }
    return nullptr;
}

// The plain sound of the boot on the ball; none while an outfield player holds it.
void KickEffect(const CFootBall& ball, IMatchSound& s, int state, int tx, int tz) {
    // A keeper holding the ball, slot 0, does not silence the kick.
    const CPlayer* holder = ball.GetCapture();
    if (holder && holder->GetSlot() != 0)
        return;
    if (state == FBS_PASS || state == 10 || state == FBS_THROUGHPASS) {
        // Compares squared distances, so no root is needed: a target up to 35000 units away gets
        // the first sound, a farther one the second.
        const long long dx = tx - ball.m_vPos.x, dz = tz - ball.m_vPos.z;
        s.PlaySFX(dx * dx + dz * dz <= 35000LL * 35000LL ? kSfxHead : kSfxPassLow);
    } else if (state == FBS_LONGPASS || state == FBS_LONGTHROUGHPASS || state == FBS_CROSS) {
        s.PlaySFX(kSfxShootHigh);
    }
}

// What a receipt's or interception's line reads of the match.
struct SLineFacts {
    // Borrowed pointers for the length of one call. They may be read without null checks only
    // after Gather has returned true.
    IMatchSound* sound = nullptr;
    CFootBall* ball = nullptr;
    CTeam* team = nullptr;
    TeamShareStatus* status = nullptr;
};

// False when the match has no sound, ball, team manager or team for p.
bool Gather(CPlayer& p, SLineFacts& f) {
    // The fields are filled before they are tested, so after a false return some may be set while
    // status is still null.
    f.sound = p.GetSound();
    f.ball = p.GetBall();
    f.team = p.GetTeam();
    if (!f.sound || !f.ball || !f.ball->m_pTeamManager || !f.team)
        return false;
    f.status = &f.ball->m_pTeamManager->Status();
    return true;
}

// Both this and OtherTeam are false when either player is null, so one is not the negation of the
// other. Callers rely on that to test a passer who may be missing.
bool SameTeam(const CPlayer* a, const CPlayer* b) { return a && b && a->GetTeam() == b->GetTeam(); }
bool OtherTeam(const CPlayer* a, const CPlayer* b) { return a && b && a->GetTeam() != b->GetTeam(); }

} // namespace

// Each number has two neighbouring clips, the hi reading first: 3 gives kScoreClipBase + 6 when hi
// is set and + 7 when it is not. A number out of range gives -1 and so spoils the line it is used
// in.
int ScoreClip(int n, bool hi) {
    if (n < 0 || n > kMaxScoreCount)
        return -1;
    return kScoreClipBase + 2 * n + (hi ? 0 : 1);
}

// A first red card may be told as the team's loss, when the team has a clip and a second draw is
// above 50; otherwise the player is named. Later red cards are passed over in silence when the
// first draw is below 26. The result tells whether a line was really played.
bool RedCardLine(IMatchSound& s, const CTeam& carded, const CPlayer* booked, bool firstRed) {
    constexpr int kSideSentOff = 4750, kPlayerSentOff = 4995;
    const int r = Draw100();
    if (firstRed) {
        const int side = TeamClip(s, carded, 0);
        if (side >= 0 && Draw100() > 50)
            return CLine{side, kSideSentOff}.Say(s);
    } else if (r < 26) {
        return false;
    }
    return CLine{NameClip(s, booked, kFlat), kPlayerSentOff}.Say(s);
}

// Minutes are held between 0 and 119 before the lookup, so minute 125 is read as 119. The lookup
// itself may still find nothing, and its answer is handed on as it is.
int MinuteClip(const IMatchSound& sound, int m) {
    if (m < 0)
        m = 0;
    if (m > 119)
        m = 119;
    return sound.FindMinuteClip(m);
}

// Runs when the ball is sent towards (tx, tz). It works down from special cues through the
// receiver's marks to shots, duels and the plain kick sound. A successful line usually ends it at
// once, so marks handled further down then keep their earlier values. Each mark is set before its
// line is tried, because the receiver needs it whether or not the kicker's line plays.
void BallOut(CFootBall& ball, int state, int tx, int tz) {
    IMatchSound* sp = SoundOf(ball);
    if (!sp || !ball.m_pTeamManager)
        return;
    IMatchSound& s = *sp;
    TeamShareStatus& st = ball.m_pTeamManager->Status();
    // Once the ball is released there may be no owner, and the last player to lose it is then
    // taken as the kicker.
    CPlayer* K = st.ballOwner ? st.ballOwner : st.lastBallLoser;
    if (!K || !K->GetTeam()) {
        // With no kicker nobody can be named and old marks would be read to the wrong receiver, so
        // they are wiped and only the kick sound is left.
        st.goalKickLineMark = 0;
        ClearAllMarks(st);
        KickEffect(ball, s, state, tx, tz);
        return;
    }
    CTeam& team = *K->GetTeam();
    const int t = K->GetTeamID() & 1;
    const bool heading = IsHeading(ball.Facts().Behavior(K));
    const M3DXVector3 b = ball.m_vPos;
    // The direction of flight is turned into the kicking team's frame, so the ranges tested below
    // hold for both sides.
    const int d = team.ConvertDir(CVectorHelper::DirFromCoordinate(tx - b.x, tz - b.z));
    const int matchState = ball.m_pTeamManager->GetMatchState();

    // 2, 3: the header's thud; the counter-attack's runner kicks it on.
    if (heading)
        s.PlaySFX(kSfxHead);
    // The runner is forgotten once the clip has been started, so one counter-attack gets it once.
    // A kick that stays in his own half leaves him noted for a later one.
    if (st.counterAttackPlayer == K && team.ConvertPos(tx) > 0 && (state == FBS_PASS || state == FBS_LONGPASS)) {
        s.PlayStream(kCounterAttack);
        st.counterAttackPlayer = nullptr;
    }
    // 4: the keeper's goal kick seeks out a team-mate under pressure.
    bool goalKickLine = false;
    if (K->GetSlot() == 0 && state == FBS_LONGPASS && matchState == MS_GOALKICK && team.GetOpponent()) {
        CPlayer* mate = FirstNear(team, tx, tz);
        CPlayer* opp = FirstNear(*team.GetOpponent(), tx, tz);
        // Both a team-mate and an opponent must be near the target. The mark is set even if a name
        // clip is missing; the function then carries on and the flag keeps the mark from being
        // cleared just below.
        if (mate && opp) {
            goalKickLine = true;
            st.goalKickLineMark = 1;
            if (CLine{NameClip(s, K, kRising), kGoalKickSeekOut, NameClip(s, mate, kFalling)}.Say(s))
                return;
        }
    }
    if (!goalKickLine)
        st.goalKickLineMark = 0;
    // 5: a long ball from the own half into the attacking half.
    if (state == FBS_LONGPASS && team.ConvertPos(b.x) < 0 && team.ConvertPos(tx) >= 1) {
        SetMark(st, kLongBall, t);
        // The receiver is read from the long-pass state only while the kicker is in it. From
        // another state the long-ball mark is still set, but no line is spoken here.
        if (K->GetStateId() == PS_LONG_PASS) {
            const auto* lp = static_cast<const CPlayerState_LongPass*>(K->GetPlayerState(PS_LONG_PASS));
            CPlayer* R = lp ? lp->GetReceiver() : nullptr;
            if (R && CLine{NameClip(s, K, kFalling), kLongPassEnd1, NameClip(s, R, kFalling)}.Say(s))
                return;
        }
    } else {
        ClearMark(st, kLongBall);
    }
    // 6: a defender starts the attack from the back.
    const bool pass = state >= FBS_PASS && state <= FBS_THROUGHPASS;
    // The pass test is a range over the ball states, so it depends on their order in the enum. The
    // draw below decides only on the spoken line: the mark is set either way.
    if (team.SlotFormation(K->GetSlot()).line == 1 && team.InFormationArea(K, true) == 3 && d >= 2 && d <= 6 &&
        pass) {
        SetMark(st, kStartAttack, t);
        if (Draw100() < 50 && CLine{NameClip(s, K, kFalling), kStartAttackClip}.Say(s))
            return;
    } else {
        ClearMark(st, kStartAttack);
    }
    // 7, 8: passes out to the wing and out of the own penalty area.
    if (d >= 1 && d <= 7 && std::abs(tz) > kWingZ && std::abs(b.z) < kWingZ && pass)
        SetMark(st, kWing, t);
    else
        ClearMark(st, kWing);
    // Only short and through passes count here; with another kind of kick the mark is cleared.
    if (K->IsInForbiddenZone(1) && (state == FBS_PASS || state == FBS_THROUGHPASS))
        SetMark(st, kOwnArea, t);
    else
        ClearMark(st, kOwnArea);
    // 9: shots.
    if (state == FBS_SHOOT || state == FBS_LOBSHOOT || state == 17) {
        // A foot shot is called a volley only with the ball above 400, a behaviour other than 124
        // and a draw above 40. When no line plays, the shot goes on to the duel check below.
        if (!heading) {
            if (b.y > 400 && ball.Facts().Behavior(K) != 124 && Draw100() > 40 &&
                CLine{kFirstTimeVolley, NameClip(s, K, kFalling)}.Say(s))
                return;
        } else if (CLine{kHeader, NameClip(s, K, kFalling)}.Say(s)) {
            return;
        }
    }
    // 10: an aerial duel, a header that cuts out the other side's ball, else the boot on the ball.
    if (CTeam* op = team.GetOpponent()) {
        // The first active opponent outside goal who is in a jumping or heading behaviour settles
        // it. The function ends there even when the draw or a missing name leaves the duel
        // unspoken, so no kick sound follows.
        for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
            CPlayer* o = op->GetPlayer(slot);
            if (!o || !Active(*o))
                continue;
            const int ob = ball.Facts().Behavior(o);
            if (ob != 31 && !(ob >= 93 && ob <= 99) && ob != 125)
                continue;
            if (Draw100() >= 51)
                CLine{NameClip(s, K, kRising), kFightInAir, NameClip(s, o, kFalling)}.Say(s);
            return;
        }
    }
    if (heading) {
        // If the kicker was himself taken from lastBallLoser, the two are the same player and
        // nothing is said. The header's thud was played near the top, so the kick sound is skipped
        // in each case.
        CPlayer* loser = st.lastBallLoser;
        if (loser && loser != K && OtherTeam(loser, K))
            CLine{kHeaderIntercept, NameClip(s, K, kFalling)}.Say(s);
        return;
    }
    KickEffect(ball, s, state, tx, tz);
}

// Returns true when a goal kick or a recognised touch of a pass was dealt with. The kick-off's
// crowd sound does not count: after it the function goes on to the ordinary test of the touch.
bool TouchEffect(CPlayer& p) {
    IMatchSound* sp = p.GetSound();
    CFootBall* ball = p.GetBall();
    if (!sp || !ball || !ball->m_pTeamManager)
        return false;
    IMatchSound& s = *sp;
    const CTeamManager& tm = *ball->m_pTeamManager;
    const bool taker = tm.Roles().taker == &p;
    if (tm.GetMatchState() == MS_KICKOFF && taker && p.GetStateId() == PS_SHORT_PASS) {
        if (tm.Status().period == 2)
            s.PlaySFX(Math::Random(2) == 0 ? kSfxCheerA : (Math::Random(1) == 0 ? kSfxScoreB : kSfxScoreA));
        else
            s.PlaySFX(Math::Random(1) == 0 ? kSfxScoreB : kSfxScoreA);
    }
    if (tm.GetMatchState() == MS_GOALKICK && taker) {
        if (p.GetStateId() == PS_SHORT_PASS)
            s.PlaySFX(kSfxPassLow);
        else if (p.GetStateId() == PS_LONG_PASS)
            s.PlaySFX(kSfxPassHigh);
        // The taker's goal kick ends here whatever his state, so it never also gets a receiving
        // sound.
        return true;
    }
    const int bs = ball->GetBallState();
    if (In(bs, {FBS_PASS, FBS_LONGPASS, FBS_THROUGHPASS, FBS_CROSS}) &&
        In(p.GetStateId(), {1, 2, 3, 4, 5, 7, 8, 9, 14, 17})) {
        // The receiver's behaviour chooses between two runs of effects, and the draw picks one
        // within the run.
        if (In(p.GetBehavior(), {30, 31, 35, 41, 42, 67, 68, 69, 70, 77}))
            s.PlaySFX(8 + Math::Random(2));
        else
            s.PlaySFX(11 + Math::Random(1));
        return true;
    }
    return false;
}

// One draw, kept in r, serves several of the tests below, so their chances are not independent: an
// r of 15 passes both the test for below 20 and the one for up to 24. True is also returned when a
// mark was used up without a clip.
bool ReceiptLine(CPlayer& p) {
    SLineFacts f;
    if (!Gather(p, f))
        return false;
    IMatchSound& s = *f.sound;
    CFootBall* ball = f.ball;
    CTeam* team = f.team;
    TeamShareStatus& st = *f.status;
    const int r = Draw100();
    // Above 40 the receipt passes unnoticed: marks are not used up and no name call is started.
    if (r > 40)
        return false;
    const int t = p.GetTeamID() & 1;
    const bool own = team->m_possessionState == 1;
    const int bs = ball->GetBallState();
    CPlayer* passer = st.lastBallLoser;
    // 1, 2: a pass kept within the side.
    if (p.IsInForbiddenZone(1) && own && (bs == FBS_PASS || bs == FBS_THROUGHPASS) && Draw100() <= 24 &&
        CLine{kReceivePass2, NameClip(s, &p, kFlat)}.Say(s))
        return true;
    if (own) {
        if ((bs == FBS_PASS || bs == FBS_THROUGHPASS) && r < 20 && CLine{kReceivePass1, NameClip(s, &p, kFlat)}.Say(s))
            return true;
        if (bs == FBS_LONGPASS && r <= 24 && passer && passer != &p && SameTeam(passer, &p) &&
            CLine{kReceivePass3a, NameClip(s, passer, kRising), kReceivePass3b, NameClip(s, &p, kFalling)}.Say(s))
            return true;
        if (bs >= FBS_PASS && bs <= FBS_THROUGHPASS && SameTeam(passer, &p) && r < 20)
            CLine{kBallReceive, NameClip(s, &p, kFalling)}.Say(s);
    }
    // 3: taken from the other side: he waits for his name call.
    if (OtherTeam(passer, &p)) {
        // The wait starts from zero with each new player, so ticks counted for an earlier one do
        // not carry over.
        st.nameCallPlayer = &p;
        st.nameCallTicks = 0;
    }
    // 4: the kicker's mark is read out.
    const auto& m = st.commentaryMarks;
    // Marks are read in a fixed order and the first match clears the four kinds for both sides, so
    // one kick is commented on once at most. The long ball comes first and uses a single clip
    // without a name.
    if (m[kLongBall][t]) {
        s.PlayStream(kLongPassEnd2);
        ClearAllMarks(st);
        return true;
    }
    // These two marks are used up without a clip, since any words were spoken at the kick. The
    // receipt still counts as handled.
    if (m[kStartAttack][t] || m[kWing][t]) {
        ClearAllMarks(st);
        return true;
    }
    if (m[kOwnArea][t] && r <= 59) {
        if (Math::Random(2) >= 1)
            CLine{kNearGoal2, NameClip(s, &p, kFalling)}.Say(s);
        else
            CLine{kNearGoal1a, NameClip(s, &p, kRising), kNearGoal1b}.Say(s);
        ClearAllMarks(st);
        return true;
    }
    // 5: no mark.
    if (st.oneTwoPasser[t ^ 1] && bs == FBS_THROUGHPASS) {
        // The one-two belonged to the other side, hence the index t ^ 1: its through ball ended
        // with this player instead.
        s.PlayStream(kOneTwoMiss);
        return true;
    }
    if (p.m_fCountdown > 0)
        p.m_fCountdown = 0;
    const int bx = team->ConvertPos(ball->m_vPos.x);
    // Measured in the receiving team's frame. A ball at converted x 100000 and z 20000 is inside,
    // and the pass lines below are then left out.
    const bool inOpposingArea = bx >= kPenaltyAreaX && bx < 136192 && std::abs(ball->m_vPos.z) < kWingZ;
    if (st.expectedReceiver[t] == &p && passer && passer != &p && SameTeam(passer, &p) && p.GetSlot() != 0 &&
        passer->GetSlot() != 0 && st.possessionTicks > 40 && !inOpposingArea) {
        // The answer is used as a slot of the other team. Values of 0 or less name no outfield
        // opponent, so the line about pressure is skipped.
        const int near = p.bHaveNearOpPlayer(12288);
        CPlayer* opp = near > 0 && p.GetOpTeam() ? p.GetOpTeam()->GetPlayer(near) : nullptr;
        if (opp && In(bs, {FBS_PASS, FBS_LONGPASS, FBS_THROUGHPASS, FBS_CROSS}) &&
            CLine{NameClip(s, &p, kFalling), kDribblerPressed, NameClip(s, opp, kFalling)}.Say(s))
            return true;
        if (bs == FBS_PASS && r < 10) {
            s.PlayStream(kGoodPass);
            return true;
        }
        if (bs == FBS_THROUGHPASS && r < 10) {
            s.PlayStream(kGoodThroughPass);
            return true;
        }
    }
    return false;
}

// First notes a possible counter-attack, then tries lines from the most particular to the
// plainest. True means the interception was commented on.
bool InterceptionLine(CPlayer& p) {
    SLineFacts f;
    if (!Gather(p, f))
        return false;
    IMatchSound& s = *f.sound;
    CFootBall* ball = f.ball;
    CTeam* team = f.team;
    TeamShareStatus& st = *f.status;
    const int t = p.GetTeamID() & 1;
    const int bs = ball->GetBallState();
    CPlayer* passer = st.lastBallLoser;
    // 1: few opponents back: a counter-attack begins with him.
    if (CTeam* op = team->GetOpponent()) {
        // Counts active outfield opponents on their defending side. With 4 back a counter-attack
        // can begin, with 5 it cannot.
        int back = 0;
        for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
            const CPlayer* o = op->GetPlayer(slot);
            if (o && Active(*o) && op->IsPlayerInDefenceSide(o))
                ++back;
        }
        if (back < 5 && p.GetSlot() != 0 && team->ConvertPos(p.m_vPos.x) < -67584) {
            // Done before the draw below, because BallOut needs the runner even when this
            // interception goes without a comment. The player must be an outfielder deep in his
            // own half.
            st.counterAttackPlayer = &p;
            st.counterAttackTicks = 0;
        }
    }
    // From 71 up no line is tried, but the counter-attack noted above stands.
    if (Draw100() >= 71)
        return false;
    // 2: the keeper cuts out a pass meant for an attacker.
    CPlayer* receiver = st.expectedReceiver[t ^ 1];
    if (p.GetSlot() == 0 && In(bs, {FBS_PASS, FBS_LONGPASS, FBS_THROUGHPASS, FBS_CROSS}) && OtherTeam(passer, &p) &&
        receiver && Draw100() <= 79 &&
        CLine{NameClip(s, passer, kRising), kKeeperStop1, NameClip(s, receiver, kFalling), kKeeperStop2, NameClip(s, &p, kFlat),
              kKeeperStop3}
            .Say(s))
        return true;
    // 3: a pass read.
    const bool moving = In(p.GetStateId(), {3, 4, 5, 7, 8, 9});
    // One draw decides whether to speak and a second one what to say: below 40 the pass is blamed,
    // from 40 to 79 the interception is praised, and from 80 the plain clip plays.
    if (moving && bs == FBS_PASS && Draw100() > 40) {
        const int r = Draw100();
        s.PlayStream(r < 40 ? kPoorPass : (r < 80 ? kNiceInterception : kInterception));
        return true;
    }
    if (moving && bs == FBS_THROUGHPASS && Draw100() > 50) {
        if (Draw100() < 50)
            CLine{kInterception2, TeamClip(s, *team, 0)}.Say(s);
        else
            CLine{kGreatDefending, NameClip(s, &p, kFalling)}.Say(s);
        return true;
    }
    // 4: a defender there late in a half, once a match.
    int minute = static_cast<int>(st.clock / kClockPerMinute);
    // From the third period on, 90 is taken off before the window is tested. In the second half a
    // clock of 1000000 is minute 83, which lies in the window from 81 to 89.
    if (st.period >= 3)
        minute -= 90;
    const bool late = (minute >= 36 && minute <= 44) || (minute >= 81 && minute <= 89);
    if (late && Draw100() > 90 && !st.lateDefenderLine && In(bs, {FBS_PASS, FBS_LONGPASS, FBS_THROUGHPASS}) &&
        team->m_possessionState != 1 && moving && CLine{NameClip(s, &p, kFlat), kDefenderPresence}.Say(s)) {
        // Set only once the line has really played, so a missing name clip does not use up the
        // match's single chance.
        st.lateDefenderLine = 1;
        return true;
    }
    // 5: a tackle wins the ball back from an attacker deep in his half.
    if ((p.GetStateId() == PS_SLIDE_TACKLE || p.GetStateId() == PS_TACKLE) && OtherTeam(passer, &p) &&
        passer->GetTeam() && passer->GetTeam()->ConvertPos(passer->m_vPos.x) > 45568) {
        // OtherTeam has already ruled out a null passer before his position is read. That position
        // is taken in his own team's frame, so a large positive value means he was far upfield.
        s.PlayStream(kDefenderBallBack);
        return true;
    }
    return false;
}

// False without a sound service or a name clip, so the caller can tell that nothing was said.
bool BlockLine(CPlayer& blocker) {
    IMatchSound* s = blocker.GetSound();
    return s && CLine{kBlockedShot, NameClip(*s, &blocker, kFalling)}.Say(*s);
}

// Settles the free-kick wall first, then chooses the receipt or interception line, then plays the
// touch effect. The wall is dealt with before the sound check because the roles must be kept up in
// a silent match too.
void Reception(CPlayer& p) {
    CFootBall* ball = p.GetBall();
    CTeamManager* tm = ball ? ball->m_pTeamManager : nullptr;
    IMatchSound* s = p.GetSound();
    if (!tm)
        return;
    TeamShareStatus& st = tm->Status();
    SetPieceRoles& roles = tm->Roles();
    bool inWall = false;
    // The bound of 5 keeps the loop from reading on if wallSize is larger than that.
    for (int i = 0; i < roles.wallSize && i < 5; ++i)
        inWall = inWall || roles.wall[i] == &p;
    const bool afterFreeKick = st.prevMatchState == MS_FOULFREEKICK && st.stepTimer <= 49;
    if (afterFreeKick && inWall && s)
        s->PlayStream(kFreeKickWall);
    // The wall is dissolved when one of its players meets the ball soon after the free kick, or
    // when no free kick is being taken or just past. If somebody else touches it within those 49
    // steps the wall stays, so a later touch by a wall player is still recognised.
    if ((afterFreeKick && inWall) || (!afterFreeKick && st.matchState != MS_FOULFREEKICK)) {
        roles.wallSize = 0;
        for (CPlayer*& w : roles.wall)
            w = nullptr;
    }
    if (!s)
        return;
    const bool openPlay = st.matchState == MS_PLAY;
    const bool own = p.GetTeam() && p.GetTeam()->m_possessionState == 1;
    // An interception needs open play and a side not in possession; otherwise the touch is treated
    // as a receipt.
    const bool played = (!openPlay || own || st.matchState == MS_FOULFREEKICK) ? ReceiptLine(p) : InterceptionLine(p);
    st.receiptLinePlayed = played ? 1 : 0;
    // Played whether or not a line was spoken; the answer is not needed here.
    TouchEffect(p);
}

void GoalKickCrowd(CFootBall& ball, const CTeam& T) {
    IMatchSound* s = SoundOf(ball);
    if (!s)
        return;
    // Only the team with index 1 can draw the negative sound, from 60 up; for the other team it is
    // one of the two excitement sounds.
    if (T.GetTeamIndex() == 1) {
        const int r = Draw100();
        s->PlaySFX(r < 30 ? kSfxExcitementA : (r <= 59 ? kSfxExcitementB : kSfxNegativeB));
    } else {
        s->PlaySFX(Math::Random(1) == 0 ? kSfxExcitementA : kSfxExcitementB);
    }
}

void OutOfPlay(CFootBall& ball, int restart, const CTeam& T, const CTeam& L, int shotState, bool roof) {
    IMatchSound* sp = SoundOf(ball);
    if (!sp || !ball.m_pTeamManager)
        return;
    IMatchSound& s = *sp;
    const M3DXVector3 b = ball.m_vPos;
    const bool afterShot = shotState == FBS_SHOOT || shotState == FBS_LOBSHOOT || shotState == 17;
    if (restart == 1 && afterShot && !roof) {
        // The side given the restart leads by exactly one, for example 2-1, and the ball went out
        // close to the goal, so the shot would have levelled the score.
        if (std::abs(b.z) <= 14592 && ball.GetGoalCount(T.GetTeamIndex()) == ball.GetGoalCount(L.GetTeamIndex()) + 1) {
            s.PlayStream(kNearlyTied);
            return;
        }
        const int r = Draw100();
        // The draw for the post is separate from r. If it fails, r still picks one of the three
        // general lines, and from 90 up nothing is said.
        if (std::abs(b.z) <= 12544 && std::abs(b.y) <= 8448 && Draw100() > 20)
            s.PlayStream(kBrushPost);
        else if (r < 30)
            s.PlayStream(kMissedTarget);
        else if (r < 60)
            s.PlayStream(kOffTarget);
        else if (r < 90)
            s.PlayStream(kBuildOn);
        return;
    }
    if (restart != 2)
        return;
    if (roof) {
        // The draws come one after another, each made only if the one before failed, so a ball off
        // the roof may pass without a line.
        if (Math::Random(1) == 0)
            CLine{TeamClip(s, T, 1), kBenefitCorner2}.Say(s);
        else if (Draw100() < 20)
            CLine{kBenefitCorner1, TeamClip(s, T, 0)}.Say(s);
        else if (Draw100() < 20)
            CLine{TeamClip(s, T, 1), kBenefitCorner2}.Say(s);
        return;
    }
    const int r = Draw100();
    if (T.GetTeamIndex() == 1) {
        s.PlaySFX(r < 50 ? kSfxNegativeA : kSfxNegativeB);
    } else if (r < 33) {
        // Below 33 two cheers are started together; above that a single one plays, changing after
        // 65.
        s.PlaySFX(kSfxCheerA);
        s.PlaySFX(kSfxCheerB);
    } else {
        s.PlaySFX(r <= 65 ? kSfxCheerB : kSfxCheerC);
    }
    const TeamShareStatus& st = ball.m_pTeamManager->Status();
    const CPlayer* loser = st.lastBallLoser;
    // With no owner and a keeper as the last to lose the ball, he is taken to have stopped the
    // shot. This ends the function, so the corner lines below are not tried as well.
    if (!st.ballOwner && loser && loser->GetSlot() == 0 && Draw100() > 60) {
        CLine{kShotStop1, NameClip(s, loser, kRising), kShotStop2}.Say(s);
        return;
    }
    if (Math::Random(3) != 0)
        CLine{TeamClip(s, T, 1), kBenefitCorner2}.Say(s);
    else
        CLine{kBenefitCorner1, TeamClip(s, T, 0)}.Say(s);
}

namespace {
// The call of a goal nobody on the scoring side is known to have scored: an own goal is called as one
// (the goal call first, which no other line can talk over), a goal of an unknown scorer plainly. No
// draw is made, so the match's random sequence is the same as without the call.
void CallWithoutScorer(IMatchSound& s, bool ownGoal) {
    if (ownGoal) {
        s.StopStream(0);
        CLine{kGoalCallPlain, kOwnGoal}.Say(s);
    } else {
        s.PlayStream(kGoalCall);
    }
}
} // namespace

// Tries the header, the first goal, a one-goal lead and then the general call, in that order. The
// result does not tell whether something was played: the header and first-goal branches return
// false after speaking, while the last two return true.
bool Goal(CFootBall& ball, CPlayer* scorer, int S, bool ownGoal) {
    IMatchSound* sp = SoundOf(ball);
    if (!sp || !ball.m_pTeamManager)
        return false;
    IMatchSound& s = *sp;
    const TeamShareStatus& st = ball.m_pTeamManager->Status();
    // The scorer counts only if he belongs to the scoring side. For an own goal or an unknown
    // scorer this is false, and lines that name or praise him are skipped.
    const bool forS = scorer && (scorer->GetTeamID() & 1) == (S & 1);
    if (ownGoal)
        s.PlaySFX(kSfxBooLarge);
    // The previous behaviour is tested too, since the player may have left the header by the time
    // the goal is called.
    if (scorer && (In(scorer->GetBehavior(), {93, 94, 95, 96, 125}) || In(scorer->GetPrevBehavior(), {93, 94, 95, 96, 125})) &&
        Draw100() > 30) {
        s.PlayStream(kPowerfulHeader);
        return false;
    }
    const int a = ball.GetGoalCount(0), b = ball.GetGoalCount(1);
    if (a + b == 1 && !ownGoal) {
        const int minute = MinuteClip(s, static_cast<int>(st.clock / kClockPerMinute));
        // The name or the minute may be missing, which spoils the line; the general goal call then
        // follows instead. Testing forS first also means no draw is made when there is no scorer
        // to name.
        if (forS && Draw100() <= 79 && CLine{kFirstGoal1, NameClip(s, scorer, kRising), kFirstGoal2, minute}.Say(s))
            return false;
        if (forS)
            s.PlayStream(kGoalCall + Math::Random(3));
        else
            CallWithoutScorer(s, false);
        return false;
    }
    // A level score would give 1 here, but the leader is used only when the difference is exactly
    // one. At 1-2 the leader is 1, hi is 2 and lo is 1.
    const int leader = a > b ? 0 : 1;
    const int hi = a > b ? a : b, lo = a > b ? b : a;
    if (hi - lo == 1 && Draw100() < 50 && forS) {
        const int team = TeamClip(s, ball.m_pTeamManager->GetTeam(leader), 1);
        const CLine line{kGoalCall + Math::Random(3), team, kTeamAheadScore, ScoreClip(hi, true), ScoreClip(lo, false)};
        // The line is checked before the stream is stopped, so running speech is not cut off for a
        // line that cannot play.
        if (line.Ok()) {
            s.StopStream(0);
            line.Say(s);
            return true;
        }
    }
    if (forS)
        s.PlayStream(kGoalCall + Math::Random(3));
    else
        CallWithoutScorer(s, ownGoal);
    return true;
}

// Only crowd sounds: c of 0 picks from one pair and any other value from the other. No goal call
// is made here.
void ShootOutGoal(CFootBall& ball, int c) {
    IMatchSound* s = SoundOf(ball);
    if (!s)
        return;
    if (c == 0)
        s->PlaySFX(Math::Random(1) == 0 ? kSfxNegativeB : kSfxScoreOwnTeam);
    else
        s->PlaySFX(Math::Random(1) == 0 ? kSfxScoreB : kSfxScoreA);
}

} // namespace Commentary
