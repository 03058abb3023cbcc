// CTeam's assignments while the other side has the ball or nobody has it: who marks whom, who presses
// the carrier, who covers a central defender, and who goes for a loose or travelling ball.
#include "match/Team.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/DefencePools.h"
#include "match/Device.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

namespace {

// Hands out the defensive jobs of one side by moving player slots between the mark, press and
// go-for-ball pools. AssignDefencPlayerEX sorts the threatening opponents by zone, pairs markers
// with them, and then runs the pressing, cover and offside-trap steps in that order, because
// pressing rewrites marks and cover skips men who are already pressing. AssignGetBallPlayerEX
// separately picks who goes for a ball his side does not have. Players are referred to by slot,
// with slot 0 left out of marking, pressing and covering. Men who already hold a job get a
// distance bonus, so that small movements do not swap assignments back and forth.
constexpr int kThreatDistanceOffset = 468;
constexpr int kPressPercentOffset = 628;
constexpr int kBestShootDepthOffset = 516;
constexpr int kBestShootWidthOffset = 520;
constexpr int kDeepInOwnHalf = -67584;
constexpr int kOffsideReach = 16384;
constexpr int kDefenceSixthTurn = 10923;
constexpr int kZones = 5;
constexpr int kBucket = 10;
constexpr int kNewAutoSwitchVar = 70;
constexpr int kDefenceTeamatesGetBallVar = 79;

int DefenceAbs(int v) { return v < 0 ? -v : v; }

int DefenceGround(const M3DXVector3& a, const M3DXVector3& b) { return CVectorHelper::Distance(b.x - a.x, b.z - a.z); }
// Falls back to the table's default while the variables manager is not initialised.
int DefenceTuningValue(int i) { return VarsManager::isInited() ? VarsManager::m_Vars[i].value : kVarTable[i].def; }
bool OnPitch(const CPlayer& p) { return p.GetControl() != CPlayer::kControlOff; }
bool DefenceHuman(const CPlayer& p) { return p.GetInput() && p.GetControl() != CPlayer::kControlCpu; }

// A list of up to 10 slots kept sorted by key; an equal key goes behind, a full list drops its last.
struct SSortedSlots {
    int slot[kBucket];
    int key[kBucket];
    int n = 0;
    // descending: largest key first.
    void Insert(int s, int k, bool descending) {
        // Finds the first entry that the new key beats strictly. In ascending order, 9 put into 5,
        // 9, 12 lands at index 2, behind the equal 9.
        int at = n;
        for (int i = 0; i < n; ++i)
            if (descending ? k > key[i] : k < key[i]) {
                at = i;
                break;
            }
        // The list is full and the new key beats none of its entries, so it is dropped.
        if (at >= kBucket)
            return;
        // With 10 entries the shift starts at index 9 and overwrites the worst one; with fewer it
        // starts at the free place n.
        const int last = n < kBucket ? n : kBucket - 1;
        for (int i = last; i > at; --i) {
            slot[i] = slot[i - 1];
            key[i] = key[i - 1];
        }
        slot[at] = s;
        key[at] = k;
        if (n < kBucket)
            ++n;
    }
};

} // namespace

CMarkPool* CTeam::GetMarkPool() const { return static_cast<CMarkPool*>(m_pools[POOL_MARK].get()); }
CPressPool* CTeam::GetPressPool() const { return static_cast<CPressPool*>(m_pools[POOL_PRESS].get()); }
CGoForBallPool* CTeam::GetGoForBallPool() const { return static_cast<CGoForBallPool*>(m_pools[POOL_GO_FOR_BALL].get()); }

bool CTeam::IsInActiveZoom(int slot, int x, int z) const {
    const STeamSlotFormation& f = SlotFormation(slot);
    const STeamSlotCell& c = SlotCell(slot);
    const int x0 = GridToPos(c.targetGx - f.record[2]), x1 = GridToPos(c.targetGx + f.record[3]);
    const int z0 = GridToPos(c.targetGz - f.record[4]), z1 = GridToPos(c.targetGz + f.record[5]);
    // The corners are put in order so that the test holds whichever way GridToPos runs along the
    // axis.
    const int xl = x0 < x1 ? x0 : x1, xh = x0 < x1 ? x1 : x0;
    const int zl = z0 < z1 ? z0 : z1, zh = z0 < z1 ? z1 : z0;
    return x >= xl && x <= xh && z >= zl && z <= zh;
}

bool CTeam::isPlayerInActiveZone(int slot) const {
    const CPlayer* p = GetPlayer(slot);
    return IsInActiveZoom(slot, p->m_vPos.x, p->m_vPos.z);
}

// Returns the last non-empty zone whose line is not beyond x, seen in this side's direction. With
// converted lines at -90, -40, empty and 10, an x of 0 gives zone 1 and an x of -100 gives zone 0.
// The early break relies on the active lines rising in that direction; the result is -1 when zones
// 0 to 4 are all empty.
int CTeam::DefendZoneOf(int x) const {
    int last = -1, first = -1;
    for (int k = 0; k < kZones; ++k) {
        if (m_defendAreaLines[k] == kEmptyDefendLine)
            continue;
        if (first < 0)
            first = k;
        if (ConvertPos(m_defendAreaLines[k]) > ConvertPos(x))
            break;
        last = k;
    }
    // A man behind the deepest line belongs to the deepest active zone.
    return last >= 0 ? last : first;
}

// Picks a marker for opp in two passes: first men whose area holds him and whom he has not beaten,
// plus anyone already marking him, then the remaining eligible men, nearest first in both. The man
// returned may still be paired with a less threatening opponent, and the pool is not changed here.
int CTeam::FindBestMarkPlayer(const CPlayer* opp, int zone) const {
    const CMarkPool* mark = GetMarkPool();
    const CGoForBallPool* chase = GetGoForBallPool();
    SSortedSlots lists[2];
    const int oppSlot = opp->GetSlot();
    for (int s = 1; s < kPlayers; ++s) {
        const CPlayer& p = m_players[s];
        // The man chasing the ball keeps that job, and slot 10 is spared while team tactic 18 is
        // 0.
        if (!OnPitch(p) || (chase && chase->GetPlayerID() == s) || (s == 10 && GetTeamTactic(18) == 0))
            continue;
        const bool marksHim = mark && mark->GetPlayerMarkID(s) == oppSlot;
        const bool inArea = p.bInOwnDefnedArea(opp);
        if (zone > p.m_nDefendBand && !inArea)
            continue;
        // The current marker counts as 4096 nearer, so a rival has to be clearly closer to replace
        // him.
        const int d = DefenceGround(p.m_vPos, opp->m_vPos) - (marksHim ? 4096 : 0);
        lists[(inArea && !p.bBreakByAttacker(opp)) || marksHim ? 0 : 1].Insert(s, d, false);
    }
    const CTeam* op = GetOpponent();
    for (const SSortedSlots& l : lists)
        for (int i = 0; i < l.n; ++i) {
            const int marked = mark ? mark->GetPlayerMarkID(l.slot[i]) : -1;
            // A man may leave his present opponent only for one with a higher threat value.
            if (marked < 0 || marked == oppSlot || (op && op->GetPlayer(marked)->m_nThreat < opp->m_nThreat))
                return l.slot[i];
        }
    return -1;
}

// Fills out with candidate pressers, best first, and returns their number. The buffer must hold
// kBucket entries, and a 0 follows the last one when there is room.
int CTeam::FindBestPressPlayer(const CPlayer* owner, int, int* out) const {
    const CPressPool* press = GetPressPool();
    const CMarkPool* mark = GetMarkPool();
    const CTeam* ot = owner->GetTeam();
    const int g = ot ? ot->DegreeToGoal(owner->m_vPos) : 0;
    const bool human = GetMyTeamInputCount() > 0;
    const int presser = press ? press->GetPressPlayerID() : -1, assist = press ? press->GetAsistPlayerID() : -1;
    const int marker = mark ? mark->ChechEnemyInMark(owner->GetSlot()) : -1;
    SSortedSlots lists[3];
    for (int s = 1; s < kPlayers; ++s) {
        const CPlayer& p = m_players[s];
        if (!OnPitch(p))
            continue;
        int d = DefenceGround(p.m_vPos, owner->m_vPos);
        const int toOwner = CVectorHelper::DegreeFromCoordinate(owner->m_vPos.x - p.m_vPos.x, owner->m_vPos.z - p.m_vPos.z);
        // The angle between the direction from this man to the carrier and the carrier's direction
        // to goal. A man standing between carrier and goal looks the opposite way, so his value is
        // near half a turn, and the larger value is the better one.
        int a = DefenceAbs(CVectorHelper::DegreeDiff(toOwner, g));
        // Men already involved with the carrier are favoured. For a side without human input the
        // angle of 65536 puts them ahead of the others in the close list.
        if (s == presser || s == assist || s == marker) {
            d -= human ? 4096 : 6144;
            a = human ? a + 910 : 65536;
        }
        // Close men are ranked by angle, the others by distance, with those the carrier has
        // already beaten in the last list.
        if (p.bInMinPressArea(owner))
            lists[0].Insert(s, a, true);
        else
            lists[p.bBreakByAttacker(owner) ? 2 : 1].Insert(s, d, false);
    }
    int n = 0;
    // If even the best close man is poorly placed (10923 or less) and unbeaten men exist further
    // away, only that one close man is kept and the other close ones are left out altogether.
    const int first = lists[0].n > 0 && lists[0].key[0] <= kDefenceSixthTurn && lists[1].n > 0 ? 1 : lists[0].n;
    for (int i = 0; i < first && n < kBucket; ++i)
        out[n++] = lists[0].slot[i];
    for (int l = 1; l < 3; ++l)
        for (int i = 0; i < lists[l].n && n < kBucket; ++i)
            out[n++] = lists[l].slot[i];
    // Slot 0 can mark the end because the search starts at slot 1.
    if (n < kBucket)
        out[n] = 0;
    return n;
}

// Tells AssignPressing what a candidate should do about the carrier: -1 leave him, 1 press if not
// otherwise tied, 2 mark him, 3 press at once.
int CTeam::CheckInPressArea(const CPlayer* cand, const CPlayer* owner, int zone) const {
    const CTeam* ot = owner->GetTeam();
    const bool ownerHuman = ot && ot->GetMyTeamInputCount() > 0;
    // Against a human side's current carrier the answer does not depend on the candidate: press
    // inside the forbidden zone, otherwise only mark.
    if (ownerHuman && m_pStatus && m_pStatus->ballOwner == owner)
        return owner->IsInForbiddenZone(0) ? 1 : 2;
    const int facing = owner->GetFacing();
    // A carrier from a side without human input may be pressed anywhere; a human one only while he
    // faces within a sixth of a turn of his goal or stands in the forbidden zone.
    const bool allowed =
        !ownerHuman ||
        (ot && CVectorHelper::DegreeDiffAbsIn(kDefenceSixthTurn, facing, ot->DegreeToGoal(owner->m_vPos))) ||
        owner->IsInForbiddenZone(0);
    if (cand->bInMinPressArea(owner) && allowed)
        return 3;
    // The carrier is in a zone beyond this man's band, and the man has already left his own area.
    if (cand->m_nDefendBand < zone && !cand->bInOwnDefnedArea())
        return -1;
    if (allowed && cand->m_nDefendBand > zone)
        return 1;
    if (DefenceAbs(owner->m_vPos.x) > DefenceAbs(m_defendAreaLines[5]))
        return -1;
    if (!allowed)
        return 2;
    // The depth is taken from the first man whose area holds the carrier, or from the candidate
    // himself when there is none.
    const CPlayer* holder = cand;
    for (int s = 1; s < kPlayers; ++s)
        if (m_players[s].bInOwnDefnedArea(owner)) {
            holder = &m_players[s];
            break;
        }
    const int band = cand->m_nDefendBand < 0 ? 0 : cand->m_nDefendBand > 5 ? 5 : cand->m_nDefendBand;
    const int L = m_defendAreaLines[band];
    const CDevice* dev = GetDevice();
    // With human input the man's own tactic 8 selects the percentage; otherwise difficulty 2 and
    // above selects the last of the three entries and lower levels the first.
    const int t = GetMyTeamInputCount() > 0 ? cand->GetPlayerTactic(8) : (dev && dev->GetDifficulty() >= 2 ? 2 : 0);
    const CAIData* ai = GetAIData();
    const int q = ai ? ai->Value(kPressPercentOffset + (t < 0 ? 0 : t > 2 ? 2 : t)) : 50;
    // Scaled by 100 so that it compares with depth times percent without dividing, and in 64 bits
    // so that the product cannot overflow. With a depth of 20000 and 50 percent, a carrier 8000
    // from the line is pressed (800000 against 1000000), while one at 12000 is only marked.
    const int64_t far = static_cast<int64_t>(DefenceAbs(owner->m_vPos.x - L)) * 100;
    // The holder's area reaches from L towards the goal the side attacks; its depth is measured to the
    // forward edge, which is the larger x for a side attacking +x and the smaller one for the other side.
    const int forwardEdge = GetAttackDirection() ? holder->m_aDefendArea[1] : holder->m_aDefendArea[0];
    const int64_t span = static_cast<int64_t>(DefenceAbs(forwardEdge - L)) * q;
    return far > span ? 2 : 1;
}

// Runs before the assignments so that they do not build on a marker, marked opponent or presser
// who is no longer on the pitch.
void CTeam::ReleaseMarksOfUnavailable() {
    CMarkPool* mark = GetMarkPool();
    CPressPool* press = GetPressPool();
    const CTeam* op = GetOpponent();
    for (int s = 1; s < kPlayers; ++s) {
        const int opp = mark ? mark->GetPlayerMarkID(s) : -1;
        if (opp >= 0 && (!OnPitch(m_players[s]) || !op || !OnPitch(*op->GetPlayer(opp))))
            mark->Remove(s);
        if (press && press->Contains(s) && !OnPitch(m_players[s]))
            press->Remove(s);
    }
}

void CTeam::MarkTheOwner(int slot, const CPlayer* owner) {
    CMarkPool* mark = GetMarkPool();
    // Both the carrier's old marker and this man's old pairing go first, which keeps the pairs one
    // to one. Both pools must exist; AssignDefencPlayerEX checks that before this can run.
    const int old = mark->ChechEnemyInMark(owner->GetSlot());
    if (old >= 0)
        mark->Remove(old);
    mark->Remove(slot);
    mark->AddPair(slot, owner->GetSlot());
}

void CTeam::StartPressing(int slot, const CPlayer* owner, int ownerZone) {
    CMarkPool* mark = GetMarkPool();
    CPressPool* press = GetPressPool();
    const int marker = mark->ChechEnemyInMark(owner->GetSlot());
    // The carrier's marker keeps his mark beside the new presser only while he is still inside his
    // own area.
    if (marker >= 0 && !m_players[marker].bInOwnDefnedArea())
        mark->Remove(marker);
    const int assist = press->GetAsistPlayerID();
    if (assist >= 0) {
        const CPlayer& a = m_players[assist];
        // An assistant who is beaten, or whose band and area no longer reach the carrier, is of no
        // use to the new presser.
        if (a.bBreakByAttacker(owner) || (a.m_nDefendBand < ownerZone && !a.bInOwnDefnedArea(owner)))
            press->Remove(assist);
    }
    const int old = press->GetPressPlayerID();
    if (old >= 0 && old != slot) {
        // The old main presser leaves before the new one is added. If he is not beaten he may stay
        // as assistant, at difficulty 4 or on a side with human input, and then displaces the
        // assistant before him.
        press->Remove(old);
        const CDevice* dev = GetDevice();
        if (!m_players[old].bBreakByAttacker(owner) && ((dev && dev->GetDifficulty() == 4) || GetMyTeamInputCount() > 0)) {
            if (const int prev = press->GetAsistPlayerID(); prev >= 0)
                press->Remove(prev);
            press->AddPress(old, PRESS_ASSIST);
        }
    }
    press->AddPress(slot, PRESS_MAIN);
}

void CTeam::AssignDefencPlayerEX() {
    CMarkPool* mark = GetMarkPool();
    CPressPool* press = GetPressPool();
    CTeam* op = GetOpponent();
    const CFootBall* ball = m_pStatus ? m_pStatus->ball : nullptr;
    if (!mark || !press || !op || !ball)
        return;
    ReleaseMarksOfUnavailable();
    const CGoForBallPool* theirChase = op->GetGoForBallPool();
    const CPlayer* owner = m_pStatus->ballOwner;
    // From here on owner means an opposing carrier; with our own man or nobody on the ball it is
    // null, and AssignPressing then just resets its timers.
    if (owner && owner->GetTeam() != op)
        owner = nullptr;
    const M3DXVector3 B = ball->GetPosition();

    // Phase 1: the threatening attackers, by zone.
    SSortedSlots buckets[kZones];
    const int p = CVectorHelper::DirFromDegree(op->DegreeToGoal(B));
    const CAIData* ai = GetAIData();
    const int threatReach = 256 * (ai ? ai->Value(kThreatDistanceOffset) : 0);
    for (int s = 1; s < kPlayers; ++s) {
        const CPlayer& o = op->m_players[s];
        if (!OnPitch(o))
            continue;
        const int r = CVectorHelper::DirFromCoordinate(o.m_vPos.x - B.x, o.m_vPos.z - B.z);
        const int m = mark->ChechEnemyInMark(s);
        const int diff = DefenceAbs(CVectorHelper::DirDiff(r, p));
        // Directions are compared in steps: an opponent counts when he lies within 3 steps of the
        // line from ball to goal, or within 5 if he is also near the ball. One who is already
        // marked gets one step more, so his marker is not dropped and reassigned at the boundary.
        const bool threat = diff <= (m >= 0 ? 4 : 3) || (diff <= (m >= 0 ? 6 : 5) && o.m_nDistToBall <= threatReach) ||
                            op->InFieldArea(&o) == FIELD_AREA_ATTACK_CENTRE || &o == owner;
        if (!threat) {
            if (m >= 0)
                mark->Remove(m);
            continue;
        }
        // The opponent going for the ball gets no new marker, but an existing mark on him stays.
        if (theirChase && theirChase->GetPlayerID() == s)
            continue;
        const int zone = DefendZoneOf(o.m_vPos.x);
        if (zone >= 0)
            buckets[zone].Insert(s, o.m_nThreat, true);
    }

    // Phase 2: marking.
    int ownerZone = -1;
    // Zones are served from index 0 upwards and, within a zone, by falling threat, so the
    // opponents served first have the first choice of markers.
    for (int k = 0; k < kZones; ++k) {
        if (m_defendAreaLines[k] == kEmptyDefendLine)
            continue;
        for (int i = 0; i < buckets[k].n; ++i) {
            const CPlayer& o = op->m_players[buckets[k].slot[i]];
            const int os = o.GetSlot();
            if (&o == owner) {
                // The carrier is left to AssignPressing, which needs only his zone.
                ownerZone = k;
                continue;
            }
            int m = mark->ChechEnemyInMark(os);
            const bool deepEnough = ConvertPos(o.m_vPos.x) < kDeepInOwnHalf;
            // He is past the offside line in his attacking direction, and the line is at most
            // 16384 ahead of the ball. With the ball at 50000 and the line at 60000, a man at
            // 61000 counts; with the ball at 40000 he does not, as the gap is 20000.
            const bool offside = op->ConvertPos(o.m_vPos.x) > op->ConvertPos(op->m_offsideLine) &&
                                 op->ConvertPos(op->m_offsideLine) - op->ConvertPos(B.x) <= kOffsideReach;
            if (!deepEnough || offside) {
                if (m >= 0)
                    mark->Remove(m);
                continue;
            }
            int b = -1;
            if (m < 0) {
                b = FindBestMarkPlayer(&o, k);
            } else {
                const CPlayer& mp = m_players[m];
                // The marker can no longer reach his man by band or area, so he is released even
                // if no replacement turns up.
                if (mp.m_nDefendBand < k && !mp.bInOwnDefnedArea(&o)) {
                    mark->Remove(m);
                    b = FindBestMarkPlayer(&o, k);
                } else if (mp.bInOwnDefnedArea() && mp.bInOwnDefnedArea(&o)) {
                    continue;
                } else {
                    // A marker who is out of position is compared with the rest and stays unless
                    // someone better is found.
                    b = FindBestMarkPlayer(&o, k);
                    if (b < 0 || b == m)
                        continue;
                    mark->Remove(m);
                }
            }
            if (b < 0)
                continue;
            if (owner && mark->GetPlayerMarkID(b) >= 0 && mark->GetPlayerMarkID(b) != owner->GetSlot())
                mark->Remove(b);
            mark->AddPair(b, os);
        }
    }
    // The carrier may have been passed over in the first phase, for example as his side's ball
    // chaser, so his zone is worked out here.
    if (owner && ownerZone < 0)
        ownerZone = DefendZoneOf(owner->m_vPos.x);
    AssignPressing(owner, ownerZone);
    AssignCover();
    ProcessOffsideTrap();
}

void CTeam::AssignPressing(const CPlayer* owner, int ownerZone) {
    CMarkPool* mark = GetMarkPool();
    CPressPool* press = GetPressPool();
    TeamShareStatus& st = *m_pStatus;
    if (!owner) {
        // The timers describe one spell of opposing possession and start from zero after it.
        st.pressTimers[0] = st.pressTimers[1] = st.pressTimers[2] = 0;
        return;
    }
    const CTeam* ot = owner->GetTeam();
    const int line = ot ? ot->SlotFormation(owner->GetSlot()).line : 1;
    // Both limits depend on the formation line of the carrier: P is for standing and D for moving
    // forward.
    const int P = getDifficultySetting(line == 2 ? 377 : line == 3 ? 378 : 376);
    const int D = getDifficultySetting(line == 2 ? 374 : line == 3 ? 375 : 373);
    const CTeamManager* tm = st.owner;
    const IMatchGameCore* core = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().core : nullptr;
    const float inc = getTimeBasedInc(MatchFrameMs(core));
    const int d = ot ? ot->ConvertDir(owner->m_nDir & 15) : 0;
    // Of the 16 direction steps, 1 to 7 in the carrier's own attacking frame count as forward.
    const bool forward = d >= 1 && d <= 7;
    float& standing = st.pressTimers[0];
    float& approach = st.pressTimers[1];
    float& running = st.pressTimers[2];
    // Holds the forward timer just short of its limit while the carrier is not going forward. With
    // D = 300, a value of 450 drops to 299, so it cannot trigger now but does so soon after he
    // turns forward again.
    auto holdApproach = [&] {
        if (approach >= static_cast<float>(D))
            approach = static_cast<float>(D - 1);
    };
    if (owner->GetStateId() == PS_WAIT) {
        if (forward) {
            approach += inc;
            standing = running = 0;
        } else {
            standing += inc;
            holdApproach();
            running = 0;
        }
    } else {
        if (forward) {
            approach += inc;
            running = 0;
        } else {
            running += inc;
            holdApproach();
        }
        standing = 0;
    }
    const bool human = GetMyTeamInputCount() > 0;
    // Time limits apply only to a side without human input. With P = 40, standing triggers above
    // 120.
    const bool timers = !human && (standing > static_cast<float>(3 * P) || approach >= static_cast<float>(D));
    const CFootBall* ball = st.ball;
    // The timers above have already been advanced, so they also run while the ball is captured or
    // play is stopped.
    if (st.matchState != MS_PLAY || !ball || ball->GetCapture() || ball->m_bCaptured)
        return;
    // An assistant is not kept without a main presser.
    if (press->GetAsistPlayerID() >= 0 && press->GetPressPlayerID() < 0)
        press->Remove(press->GetAsistPlayerID());
    int list[kBucket] = {};
    const int n = FindBestPressPlayer(owner, ownerZone, list);
    const CDevice* dev = GetDevice();
    // Outside career mode a side with human input gets no automatic presser unless the carrier is
    // in the forbidden zone.
    if (human && (!dev || dev->GetCareerStatus() == 0) && !owner->IsInForbiddenZone(0))
        return;
    const bool opponentHuman = ot && ot->GetMyTeamInputCount() > 0;
    const CAIData* ai = GetAIData();
    const bool ownerShooting = owner->bInBestShootArea(ai ? ai->Value(kBestShootDepthOffset) : 0,
                                                       ai ? ai->Value(kBestShootWidthOffset) : 0);
    const int ownerSlot = owner->GetSlot();
    // Walks the candidates from best to worst and stops at the first who takes or keeps the job,
    // so at most one new man is committed per call.
    for (int i = 0; i < n; ++i) {
        const int c = list[i];
        const CPlayer& cand = m_players[c];
        // A man steered by the user ends the search; lesser candidates are not sent in his place.
        if (DefenceHuman(cand))
            return;
        const int presser = press->GetPressPlayerID();
        const int marker = mark->ChechEnemyInMark(ownerSlot);
        int v = CheckInPressArea(&cand, owner, ownerZone);
        if (c == presser) {
            // The present presser stays while his position allows it or a timer has run out.
            // Otherwise he drops to marking the carrier, or leaves him altogether on -1.
            if (v == 1 || v == 3 || timers)
                return;
            press->Remove(c);
            if (v == -1)
                continue;
            MarkTheOwner(c, owner);
            return;
        }
        // Once a timer has run out, even a man who would stay away or only mark is sent to press.
        if (timers && (v == -1 || v == 2))
            v = 1;
        if (c != marker) {
            if (v == 3) {
                StartPressing(c, owner, ownerZone);
                return;
            }
            if (v == -1)
                continue;
            const int his = mark->GetPlayerMarkID(c);
            // Reasons to stay with his own man: that man is the greater threat and the carrier is
            // not in a shooting position, or somebody is already pressing.
            const bool busy = (ot && his >= 0 && ot->GetPlayer(his)->m_nThreat > owner->m_nThreat && !ownerShooting) ||
                              presser >= 0 || press->GetAsistPlayerID() >= 0;
            // Only a man who marks somebody can be held back; a free one goes on to mark or press.
            if (his >= 0 && busy && !cand.bMakeOffside(owner) && !opponentHuman)
                continue;
            if (v == 2)
                MarkTheOwner(c, owner);
            else
                StartPressing(c, owner, ownerZone);
            return;
        }
        // The carrier's own marker steps up, giving up the mark so that he does not hold both
        // jobs.
        if (v == 1 || v == 3) {
            mark->Remove(c);
            StartPressing(c, owner, ownerZone);
            return;
        }
        if (v == 2)
            return;
        // The marker has been left behind, so the mark is dropped and the next candidate is tried.
        mark->Remove(c);
    }
}

// Central defenders drawn out of their zone get a team-mate to cover the space behind them.
void CTeam::AssignCover() {
    const CFootBall* ball = m_pStatus ? m_pStatus->ball : nullptr;
    if (!ball)
        return;
    const M3DXVector3 B = ball->GetPosition();
    const int G = ConvertPos(-135168);
    // A1 and A2 are the directions from the ball to two points 86016 either side of centre at the
    // own goal's x. They bound the wedge in which an abandoned position matters.
    const int A1 = CVectorHelper::DegreeFromCoordinate(G - B.x, -86016 - B.z);
    const int A2 = CVectorHelper::DegreeFromCoordinate(G - B.x, 86016 - B.z);
    // Where play will be in 20 frames: the carrier's velocity carried forward, or the ball's own
    // prediction when nobody has it.
    M3DXVector3 Q = B;
    if (const CPlayer* owner = m_pStatus->ballOwner)
        Q = B + M3DXVector3{owner->m_vVelocity.x * 20, 0, owner->m_vVelocity.z * 20};
    else
        ball->GetFutureFramePos(20, &Q);
    // A point level with the own goal, pulled half way towards the ball's side: a ball at z =
    // 40000 gives z = 20000. Positions near it are covered first.
    const M3DXVector3 W{ConvertPos(-135168), 0, B.z / 2};
    struct SEntry {
        int slot;
        int dist;
        int cover; // slot of the coverer, -1 needs cover, 0 none
    } e[kPlayers - 1];
    auto busy = [&](int s) {
        const int t = m_players[s].GetPoolType();
        return t == POOL_PRESS || t == POOL_GO_FOR_BALL || t == POOL_TACTIC;
    };
    for (int k = 1; k < kPlayers; ++k) {
        const STeamSlotCell& c = SlotCell(k);
        const M3DXVector3 T{c.targetX, 0, c.targetZ};
        SEntry& en = e[k - 1];
        en = SEntry{k, DefenceGround(T, W), 0};
        // Only men with role 2 who have no other job are covered; the others stay in the list as
        // possible coverers.
        if (SlotFormation(k).role != 2 || busy(k) || !OnPitch(m_players[k]))
            continue;
        const bool inZone = isPlayerInActiveZone(k);
        const int dk = DefenceGround(m_players[k].m_vPos, T);
        for (int l = 1; l < kPlayers; ++l) {
            if (m_players[l].m_nCoverPartner != k)
                continue;
            // An existing coverer is kept while the defender is out of his zone, the coverer is
            // inside it, and the defender is more than 32768 further from his post than the
            // coverer. Otherwise he is released.
            if (!inZone && IsInActiveZoom(k, m_players[l].m_vPos.x, m_players[l].m_vPos.z) &&
                dk > DefenceGround(m_players[l].m_vPos, T) + 32768)
                en.cover = l;
            else
                m_players[l].m_nCoverPartner = -1;
        }
        const bool goalSide = ConvertPos(T.x) < ConvertPos(B.x);
        const int aT = CVectorHelper::DegreeFromCoordinate(T.x - B.x, T.z - B.z);
        // Cover is needed when the empty post lies goal side of the ball and either falls inside
        // the wedge or has play heading into its zone.
        const bool needs = goalSide && !inZone &&
                           (CVectorHelper::DegreeBetween(A1, A2, aT, true) || IsInActiveZoom(k, Q.x, Q.z));
        if (needs && en.cover == 0)
            en.cover = -1;
        else if (!needs && en.cover > 0) {
            m_players[en.cover].m_nCoverPartner = -1;
            en.cover = 0;
        }
    }
    // Nearest to the goal-side point first (insertion sort, stable).
    for (int i = 1; i < kPlayers - 1; ++i)
        for (int j = i; j > 0 && e[j].dist < e[j - 1].dist; --j) {
            const SEntry t = e[j];
            e[j] = e[j - 1];
            e[j - 1] = t;
        }
    for (int i = 0; i < kPlayers - 1; ++i) {
        const int k = e[i].slot;
        if (e[i].cover > 0) {
            bool earlier = false;
            for (int j = 0; j < i; ++j)
                earlier = earlier || e[j].slot == e[i].cover;
            // A coverer must come later in the order than the man he covers, so that a more urgent
            // post is not emptied for a lesser one. If slot 4 sorts ahead of slot 3 and covers
            // him, he is freed and a new search starts.
            if (!earlier)
                continue;
            m_players[e[i].cover].m_nCoverPartner = -1;
            e[i].cover = -1;
        }
        if (e[i].cover != -1)
            continue;
        const STeamSlotCell& c = SlotCell(k);
        const M3DXVector3 T{c.targetX, 0, c.targetZ};
        int best = -1, bestD = 0;
        for (int j = i + 1; j < kPlayers - 1; ++j) {
            const int l = e[j].slot;
            const CPlayer& pl = m_players[l];
            // Coverers come from the same or a higher formation line, and men with user input or
            // another job are passed over.
            if (SlotFormation(l).line < SlotFormation(k).line || pl.GetInput() || busy(l) || !OnPitch(pl))
                continue;
            // Whoever already covers this man is taken at once, without comparing distances.
            if (pl.m_nCoverPartner == k) {
                best = l;
                break;
            }
            // A man covers only one team-mate at a time.
            if (pl.m_nCoverPartner >= 0)
                continue;
            const int d = DefenceGround(pl.m_vPos, T);
            if (best < 0 || d < bestD) {
                best = l;
                bestD = d;
            }
        }
        if (best >= 0) {
            // The link is written to both the player and his formation record, which have to
            // agree.
            m_players[best].m_nCoverPartner = k;
            m_formation[best].coverPartner = k;
        }
    }
}

void CTeam::AssignGetBallPlayerEX() {
    if (!m_pStatus || !m_pStatus->ball)
        return;
    TeamShareStatus& st = *m_pStatus;
    const CFootBall& ball = *st.ball;
    const int side = m_index & 1;
    const bool human = GetMyTeamInputCount() > 0;
    // Only the team with index 0 can have this switched off by the two tuning variables.
    if (m_index == 0 && DefenceTuningValue(kDefenceTeamatesGetBallVar) == 0 &&
        DefenceTuningValue(kNewAutoSwitchVar) != 0)
        return;
    const CPlayer* owner = st.ballOwner;
    if (owner && owner->GetTeam() == this)
        return;
    const int bs = ball.GetBallState();
    const CPlayer* expected = st.expectedReceiver[side];
    // The expected receiver of a pass is already going for the ball, so a second man is not sent.
    if (human && expected && expected->GetCommandId() == PC_GET_BALL && m_duelState != -1 && bs == FBS_PASS)
        return;
    const CPlayer* oneTwo = st.oneTwoPasser[side];
    if (oneTwo && oneTwo->GetCommandId() == PC_RUN_TO)
        return;
    const M3DXVector3 B = ball.GetPosition();
    if (!IsInPlayfield(B.x, B.z))
        return;
    M3DXVector3 ref = B;
    bool refIsBall = true;
    const bool travelling = (bs == FBS_DRIBBLE || bs == FBS_PASS || bs == FBS_LONGPASS || bs == FBS_THROUGHPASS ||
                             bs == FBS_LONGTHROUGHPASS || bs == FBS_CROSS || bs == FBS_REFLECT) &&
                            !ball.IsBallArriveTarget();
    if (travelling) {
        // For a moving ball men are measured to where it is going, not to where it is now.
        ref = ball.m_vTarget;
        if (bs == FBS_LONGPASS || bs == FBS_CROSS) {
            M3DXVector3 down;
            int frame = 0;
            // High balls are met where they can be reached at the given height; if that query
            // fails the target stays.
            if (ball.GetBallInfoByHeight(bs == FBS_CROSS ? 3800 : 3000, &down, &frame))
                ref = down;
        }
        ref.y = 0;
        refIsBall = false;
    }
    CGoForBallPool* chase = GetGoForBallPool();
    const int member = chase ? chase->GetPlayerID() : -1;
    const CPlayer* last = st.lastToucher;
    // The goalkeeper is considered only when an outfield player of his own side touched the ball
    // last.
    const bool keeperMay = last && last->GetTeam() == this && last->GetSlot() != 0;
    int f = -1, fKey = 0, fDist = 0;
    for (int s = 0; s < kPlayers; ++s) {
        const CPlayer& p = m_players[s];
        const int cmd = p.GetCommandId();
        if (!OnPitch(p) || cmd == PC_LOSE_BALL_INERTIA || cmd == PC_FOUL || (s == 0 && !keeperMay))
            continue;
        const int d = refIsBall ? p.m_nDistToBall : DefenceGround(p.m_vPos, ref);
        // The present chaser counts as 4096 nearer. fDist keeps the true distance, which the
        // comparison with the user's player needs.
        const int key = d - (s == member ? 4096 : 0);
        if (f < 0 || key < fKey) {
            f = s;
            fKey = key;
            fDist = d;
        }
    }
    if ((bs == FBS_SHOOT || bs == FBS_LOBSHOOT) && member >= 0 && human && m_duelState == -1)
        f = member;
    const CPlayer* focus = nullptr;
    for (const CPlayer& p : m_players)
        if (p.GetInput() && OnPitch(p)) {
            focus = &p;
            break;
        }
    // The user's player is preferred over the nearest man. For a loose ball he may be up to 8191
    // further away: with the nearest at 10000 he still goes at 18000, but not at 18192. Failing
    // that, he goes if he is within 4096 of the ball and on the same side of it as its
    // destination.
    if (human && focus && focus->GetSlot() != f) {
        const int hd = refIsBall ? focus->m_nDistToBall : DefenceGround(focus->m_vPos, ref);
        if (!owner) {
            if (hd <= fDist + 8191)
                f = focus->GetSlot();
            else if (!refIsBall && ref.x != B.x && ref.z != B.z && focus->m_nDistToBall <= 4096 &&
                     CVectorHelper::DirDiffAbsIn(1, CVectorHelper::DirFromCoordinate(B.x - focus->m_vPos.x, B.z - focus->m_vPos.z),
                                                 CVectorHelper::DirFromCoordinate(B.x - ref.x, B.z - ref.z)))
                f = focus->GetSlot();
        } else if (focus->m_nDistToBall < 16384) {
            f = focus->GetSlot();
        }
    }
    // A side without human input reacts late to a ball in flight: until the flight time reaches 33
    // times the setting for that kind of ball, nobody is chosen. A setting of 10 means 330.
    if (!human && ball.m_bFlyTimeOn) {
        int var = 394;
        if (bs == FBS_PASS)
            var = 389;
        else if (bs == FBS_LONGPASS)
            var = ball.m_bCornerLongPass ? 392 : 390;
        else if (bs == FBS_CROSS)
            var = 391;
        else if (bs == FBS_THROUGHPASS)
            var = 393;
        if (ball.m_iFlyTime < 33 * getDifficultySetting(var) && m_possessionState != 1)
            f = -1;
    }
    // With an opponent on the ball the pool is left alone and only a suggested player is stored.
    if (owner) {
        if (f < 1)
            return;
        // The suggestion must be more than 8192 nearer than the user's player, so with him at
        // 20000 it takes less than 11808, unless he is beaten and the other is not. This also
        // rules out suggesting the user's player himself.
        if (focus && m_players[f].m_nDistToBall >= focus->m_nDistToBall - 8192 &&
            !(focus->bBreakByAttacker(owner) && !m_players[f].bBreakByAttacker(owner)))
            return;
        st.getBallChoice[side] = &m_players[f];
        return;
    }
    if (!chase)
        return;
    // With nobody chosen, the previous chaser is called off too.
    if (f < 0) {
        if (member >= 0)
            chase->Remove(member);
        return;
    }
    // The user's own player is not sent automatically after an opposing pass, or after a rebound
    // about to reach its receiver, while he is more than 2560 from the ball; the chase is left to
    // the user.
    if (human && m_possessionState == -1 && focus && f == focus->GetSlot() && focus->m_nDistToBall > 2560) {
        const CPlayer* theirs = st.expectedReceiver[side ^ 1];
        if (bs == FBS_PASS || (bs == FBS_REFLECT && theirs && theirs->m_nDistToBall <= 2048)) {
            if (member == f)
                chase->Remove(f);
            return;
        }
    }
    if (member == f)
        return;
    chase->Add(f);
}
