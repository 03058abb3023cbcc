// Open-play positioning of the officials: the assistants level with the offside lines, the chief in
// his diagonal zone behind the ball with a clear view of it. Ticked by CTeamManager in state 1.
#include "match/officials/RefereePools.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/officials/Referee.h"

#include "engine/math/AngleTest.h"
#include "engine/math/VectorHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ChiefZone {

namespace {

// Works out where the officials should be in open play and keeps their run commands pointed there.
// Update asks GetRefereeDestPos for each point: an assistant takes an offside line as his x and
// keeps his own z, while the chief's point is searched for on a circle round the ball and along
// the edges of a fixed zone, made of a diagonal, two short edges and two end edges.
// GetChiefRefereeDestPos has to fill m_vBall and m_vChief and call GatherBlockers before it
// searches, because Acceptable and CanSeeBall read them. The point found is then corrected for the
// ball, the penalty areas and the zone's limits.
const M3DXVector3 kL0{kL0x, 0, kEdgeZ};
const M3DXVector3 kL1{kL1x, 0, kEdgeZ};
const M3DXVector3 kR1{kR1x, 0, -kEdgeZ};
const M3DXVector3 kR0{kR0x, 0, -kEdgeZ};
constexpr int kTouchLine = 86016;

int64_t Dist2(const M3DXVector3& a, const M3DXVector3& b) { return CVectorHelper::GroundDist2(a, b); }

bool Same(const M3DXVector3& a, const M3DXVector3& b) { return a.x == b.x && a.z == b.z; }

M3DXVector3 Round(double x, double z) {
    return M3DXVector3{static_cast<int>(std::lround(x)), 0, static_cast<int>(std::lround(z))};
}

// Whether p lies on segment a-b within a unit (the walk's points are rounded).
// Compared in squares: the walk asks this for each of its points, so no root is taken.
bool OnSegment(const M3DXVector3& p, const M3DXVector3& a, const M3DXVector3& b) {
    const double ax = b.x - a.x, az = b.z - a.z, px = p.x - a.x, pz = p.z - a.z;
    const double len2 = ax * ax + az * az;
    if (len2 == 0)
        return Same(p, a);
    // Both products carry a factor len, so their squares are held against the squared tolerance
    // times len2. For a segment from (0,0) to (100,0), the point (101,1) has cross -100 and beyond
    // 100; both squares are 10000, under the limit of 22500, so it counts as on the segment. The
    // point (102,0) has beyond 200, and 40000 is too much.
    const double dot = px * ax + pz * az;   // along x len
    const double cross = px * az - pz * ax; // across x len
    constexpr double kTol2 = 1.5 * 1.5;
    if (cross * cross > kTol2 * len2)
        return false;
    if (dot < 0)
        return dot * dot <= kTol2 * len2;
    const double beyond = dot - len2; // (along - len) x len
    return beyond <= 0 || beyond * beyond <= kTol2 * len2;
}

} // namespace

bool Contains(const M3DXVector3& p) {
    // The zone is the union of a square round the centre spot, a band at each end on opposite
    // sides of the pitch, and two opposite sectors by angle. The square is tested first, so the
    // angle is never asked for at the centre spot itself, where it has no meaning.
    const int ax = std::abs(p.x), az = std::abs(p.z);
    if (ax < 22785 && az < 22785)
        return true;
    if (az >= kEdgeZ && az <= kEndZ && ax <= kR0x && (p.x == 0 || (p.x < 0) != (p.z < 0)))
        return true;
    const int c = CVectorHelper::DegreeFromCoordinate(p.x, p.z);
    return c <= kDiagonalAngle || (c >= 0x8000 && c <= kDiagonalAngle + 0x8000);
}

bool InPenaltyArea(const M3DXVector3& p) {
    return CTeamManager::bInForbiddenZone(true, p.x, p.z) || CTeamManager::bInForbiddenZone(false, p.x, p.z);
}

// Names the part of the zone's edge that a walk in sense dir follows from p: 1 the diagonal, 2 a
// short edge, 3 an end edge, 0 none. A corner belongs to two parts, so corners are tested first
// and dir picks the part the walk goes into. At kL0, for example, true leads up the end edge and
// false along the short edge towards kL1.
int PartOf(const M3DXVector3& p, bool dir) {
    if (Same(p, kL0))
        return dir ? 3 : 2;
    if (Same(p, kR0))
        return dir ? 2 : 3;
    if (Same(p, kL1))
        return dir ? 2 : 1;
    if (Same(p, kR1))
        return dir ? 1 : 2;
    if (OnSegment(p, kL1, kR1))
        return 1;
    if (OnSegment(p, kL0, kL1) || OnSegment(p, kR1, kR0))
        return 2;
    const int az = std::abs(p.z);
    if (std::abs(p.x) == kR0x && az > kEdgeZ && az < kTouchLine)
        return 3;
    return 0;
}

// Moves one step along the edge; true leads from the right end over the diagonal to the left end,
// false the other way. Returns false when p is on no edge or the walk runs out at the touch line,
// and out is then not a point to use.
bool NextPoint(const M3DXVector3& p, bool dir, int step, M3DXVector3& out) {
    const bool left = p.x < 0;
    switch (PartOf(p, dir)) {
    case 1: {
        const double dx = kR1x - kL1x, dz = -2.0 * kEdgeZ, len = std::sqrt(dx * dx + dz * dz);
        const double s = dir ? -step : step;
        out = Round(p.x + s * dx / len, p.z + s * dz / len);
        // A step past the end of a part is cut to the exact corner. PartOf knows corners by
        // equality, so the next call can change to the neighbouring part.
        if (!OnSegment(out, kL1, kR1))
            out = out.x < 0 ? kL1 : kR1;
        return true;
    }
    case 2: {
        out = M3DXVector3{p.x + (dir ? -step : step), 0, p.z};
        const int ax = std::abs(out.x);
        if (ax >= kR0x)
            out = out.x < 0 ? kL0 : kR0;
        else if (ax <= kR1x)
            out = out.x < 0 ? kL1 : kR1;
        return true;
    }
    case 3: {
        // Along the end edge away from the short edge in the walk's sense: up +z on the left end,
        // down -z on the right end (the two ends mirror each other through the centre spot).
        const int sz = left ? (dir ? step : -step) : (dir ? step : -step);
        out = M3DXVector3{p.x, 0, p.z + sz};
        const int az = std::abs(out.z);
        // The walk ends here: from z 85600 a step of 800 outwards gives 86400, which is over
        // 86015.
        if (az > kTouchLine - 1)
            return false;
        if (az <= kEdgeZ)
            out = left ? kL0 : kR0;
        return true;
    }
    default:
        out = p;
        return false;
    }
}

// Finds where the line through p at the given angle meets the diagonal or, failing that, the short
// edge on p's side. With behind set, crossings at negative t, in the opposite direction, count
// too. On a miss out is p itself, and one caller uses it without testing the result.
bool RayHit(const M3DXVector3& p, int angle, bool behind, M3DXVector3& out) {
    const M3DXVector3 u = CVectorHelper::Vec3FromDegreeAndLen(4096, angle & 0xFFFF);
    const double ux = u.x, uz = u.z;
    // Against the diagonal's line.
    const double dx = kR1x - kL1x, dz = -2.0 * kEdgeZ;
    // den is the cross product of the ray and the diagonal; 0 means they are parallel and have no
    // single crossing. Since the ray vector is 4096 long, t counts in units of that length, and
    // only its sign and its product with the vector are used.
    const double den = ux * dz - uz * dx;
    if (den != 0) {
        const double t = ((kL1x - p.x) * dz - (kEdgeZ - p.z) * dx) / den;
        const double hx = p.x + t * ux, hz = p.z + t * uz;
        if (hx >= kL1x && hx <= kR1x && (t >= 0 || behind)) {
            out = Round(hx, hz);
            return true;
        }
    }
    if (uz != 0) {
        const double line = p.x <= 0 ? kEdgeZ : -kEdgeZ;
        const double t = (line - p.z) / uz;
        const double hx = p.x + t * ux;
        const bool inside = p.x <= 0 ? (hx >= kL0x && hx <= kL1x) : (hx >= kR1x && hx <= kR0x);
        if (inside && (t >= 0 || behind)) {
            out = Round(hx, line);
            return true;
        }
    }
    out = M3DXVector3{p.x, 0, p.z};
    return false;
}

// Returns how many points the circle and the segment share, 0 to 2, in order of x. With one hit p1
// and p2 are equal; with none they are left untouched, so the caller has to look at the count
// first.
int CircleAndSegment(const M3DXVector3& m, int r, const M3DXVector3& a, const M3DXVector3& b, bool keepEnds,
                     M3DXVector3& p1, M3DXVector3& p2) {
    const double ax = b.x - a.x, az = b.z - a.z, len = std::sqrt(ax * ax + az * az);
    if (len == 0)
        return 0;
    const double ux = ax / len, uz = az / len;
    // The centre is dropped onto the line and half the chord is laid off to both sides. For centre
    // (0,3), radius 5 and the segment from (-10,0) to (10,0), along is 10, d is 3 and e is 4, so
    // the hits lie at 6 and 14 along the segment, which is x -4 and 4.
    const double along = (m.x - a.x) * ux + (m.z - a.z) * uz;
    const double sx = a.x + along * ux, sz = a.z + along * uz;
    const double d = std::hypot(sx - m.x, sz - m.z);
    if (d > r)
        return 0;
    const double e = std::sqrt(std::max(0.0, static_cast<double>(r) * r - d * d));
    M3DXVector3 found[2];
    int n = 0;
    const double ts[2] = {along - e, along + e};
    for (int i = 0; i < (e == 0 ? 1 : 2); ++i) {
        if (ts[i] < 0 || ts[i] > len)
            continue;
        const M3DXVector3 q = Round(a.x + ts[i] * ux, a.z + ts[i] * uz);
        // Neighbouring parts share a corner. Leaving end points out on one of them stops
        // CircleAndZone from counting the same corner twice.
        if (!keepEnds && (Same(q, a) || Same(q, b)))
            continue;
        found[n++] = q;
    }
    if (n == 2 && found[1].x < found[0].x)
        std::swap(found[0], found[1]);
    if (n >= 1)
        p1 = p2 = found[0];
    if (n == 2)
        p2 = found[1];
    return n;
}

// Collects where the circle cuts the zone's edge and returns 0, 1 or 2. A single hit is doubled
// into p2 and two hits come back with the smaller x in p1; with 0 both outputs are unchanged.
int CircleAndZone(const M3DXVector3& m, int r, M3DXVector3& p1, M3DXVector3& p2) {
    struct Part {
        M3DXVector3 a, b;
        bool keepEnds;
        bool diagonal;
    };
    const M3DXVector3 leftEnd{kL0x, 0, kEndZ}, rightEnd{kR0x, 0, -kEndZ};
    Part parts[5];
    int n = 0;
    // Only the edges on the ball's own side are tried besides the diagonal; at x 0 the diagonal is
    // the only one.
    if (m.x < 0) {
        parts[n++] = {kL0, kL1, false, false};
        parts[n++] = {kL0, leftEnd, true, false};
    }
    parts[n++] = {kR1, kL1, true, true};
    if (m.x > 0) {
        parts[n++] = {kR1, kR0, false, false};
        parts[n++] = {kR0, rightEnd, true, false};
    }
    int count = 0;
    for (int i = 0; i < n; ++i) {
        M3DXVector3 a{0, 0, 0}, b{0, 0, 0};
        const int k = CircleAndSegment(m, r, parts[i].a, parts[i].b, parts[i].keepEnds, a, b);
        if (k == 0)
            continue;
        if (k == 1) {
            if (count == 0) {
                p1 = a;
                count = 1;
                continue;
            }
            p2 = a;
            count = 2;
            break;
        }
        // A part with two hits normally supplies both points and replaces a single hit found
        // before. The diagonal instead keeps an earlier hit and adds whichever of its own two lies
        // farther from it.
        if (parts[i].diagonal && count == 1) {
            p2 = Dist2(a, p1) >= Dist2(b, p1) ? a : b;
        } else {
            p1 = a;
            p2 = b;
        }
        count = 2;
        break;
    }
    if (count == 1)
        p2 = p1;
    if (count == 2 && p2.x < p1.x)
        std::swap(p1, p2);
    return count;
}

// Pulls a point outside the limits back along the line from the chief's position, so the direction
// of his run is kept where a crossing exists. The x limit comes first and is applied only if the
// crossing lies within kEndZ; the z limit then works on the result.
M3DXVector3 OntoEdges(const M3DXVector3& from, M3DXVector3 to) {
    if (std::abs(to.x) > kR0x) {
        const int edge = to.x < 0 ? -kR0x : kR0x;
        // A run along the edge's direction has no crossing (the helper's parallel answer): the point stays.
        const int z =
            to.x == from.x ? to.z : CVectorHelper::CalculateIntersectYByLine(from.x, from.z, to.x, to.z, edge);
        if (z != CVectorHelper::kNoCrossing && std::abs(z) <= kEndZ)
            to = M3DXVector3{edge, 0, z};
    }
    if (std::abs(to.z) > kEndZ && std::abs(to.x) < 135169) {
        const int edge = to.z < 0 ? -kEndZ : kEndZ;
        const int x =
            to.z == from.z ? to.x : CVectorHelper::CalculateIntersectXByLine(from.x, from.z, to.x, to.z, edge);
        to = M3DXVector3{x != CVectorHelper::kNoCrossing ? x : to.x, 0, edge};
    }
    return to;
}

} // namespace ChiefZone

namespace {

// Gives the point at distance r from centre in the direction of toward. If the two coincide there
// is no direction, and the centre itself is returned.
M3DXVector3 OnCircle(const M3DXVector3& centre, const M3DXVector3& toward, int r) {
    const int dx = toward.x - centre.x, dz = toward.z - centre.z;
    if (dx == 0 && dz == 0)
        return M3DXVector3{centre.x, 0, centre.z};
    const M3DXVector3 u = CVectorHelper::Vec3FromCoordinateAndLen(r, dx, dz);
    return M3DXVector3{centre.x + u.x, 0, centre.z + u.z};
}

// The area's edge on the chief's side: its -z edge line itself counts as inside the area.
int OutsideArea(int chiefZ) { return chiefZ >= 0 ? ChiefZone::kEdgeZ : -ChiefZone::kEdgeZ - 1; }

constexpr int kAssistantZ = 88064;
// Angles here have 0x10000 to the full turn, so this is 45 degrees to each side.
constexpr int kViewHalf = 8192;
// About 2 degrees between two tested points.
constexpr int kCircleStep = 364;
constexpr int kEdgeStep = 800;
// Bounds the edge walk: at 800 units a step it covers less than 160000 units.
constexpr int kEdgePoints = 200;

} // namespace

void CRefereePoolNormal::OnInitializeAction() {
    if (CReferee* chief = Referee(REFEREE_MAIN))
        chief->m_bSignalPending = false;
    for (int t = 0; t < CReferee::kCount; ++t)
        if (CReferee* r = Referee(t))
            r->StopAndWait(false);
}

void CRefereePoolNormal::Update() {
    if (!m_pManager || m_pManager->GetMatchState() != MS_PLAY)
        return;
    for (int type = REFEREE_MAIN; type <= REFEREE_ASSISTANT_2; ++type) {
        CReferee* r = Referee(type);
        if (!r || !r->IsEnabled())
            continue;
        const M3DXVector3 dest = GetRefereeDestPos(type);
        // Inside kStillRadius he is left alone, so small shifts of the target do not set off a new
        // command.
        if (CVectorHelper::GroundDist2(dest, r->m_vPos) <= int64_t{kStillRadius} * kStillRadius)
            continue;
        // A run in progress only gets the new point. Both command and state have to be running,
        // since ModifyDestination passes the point straight to the run state; in any other case
        // the old command is cancelled and a fresh one given.
        if (r->GetCommand() == RA_RUNTO && !r->IsCommandFinished() && r->GetState() == RA_RUNTO &&
            !r->IsStateFinished()) {
            r->m_cmdRunTo.ModifyDestination(dest);
        } else {
            r->CancelCurrentCommand();
            RefereeRunToParam p;
            p.unused[1] = p.unused[2] = 1;
            p.dest = dest;
            r->SetCommand(RA_RUNTO, &p);
        }
    }
}

M3DXVector3 CRefereePoolNormal::GetRefereeDestPos(int type) {
    CReferee* r = Referee(type);
    if (!r)
        return M3DXVector3{0, 0, 0};
    // During a turn, or with behaviour 7, the destination already set stays in force.
    if ((r->GetState() == RA_TURNON && !r->IsStateFinished()) || r->m_eBehavior == 7)
        return r->m_vDest;
    switch (type) {
    case REFEREE_ASSISTANT_1: return GetLineTopRefereeDestPos();
    case REFEREE_ASSISTANT_2: return GetLineBottomRefereeDestPos();
    case REFEREE_MAIN: return GetChiefRefereeDestPos();
    default: return r->m_vPos;
    }
}

M3DXVector3 CRefereePoolNormal::GetLineTopRefereeDestPos() const {
    const CReferee* r = Referee(REFEREE_ASSISTANT_1);
    const CTeam& t0 = m_pManager->GetTeam(0);
    const CTeam& t1 = m_pManager->GetTeam(1);
    // This picks the line of the team whose attack direction is false, while the other assistant's
    // choice picks the one whose direction is true. With the teams attacking opposite ways, the
    // two assistants cover both lines.
    const int x = t0.GetAttackDirection() ? t1.m_offsideLine : t0.m_offsideLine;
    return M3DXVector3{x, r ? r->m_vPos.y : 0, r ? r->m_vPos.z : -kAssistantZ};
}

M3DXVector3 CRefereePoolNormal::GetLineBottomRefereeDestPos() const {
    const CReferee* r = Referee(REFEREE_ASSISTANT_2);
    const CTeam& t0 = m_pManager->GetTeam(0);
    const CTeam& t1 = m_pManager->GetTeam(1);
    const int x = t1.GetAttackDirection() ? t1.m_offsideLine : t0.m_offsideLine;
    return M3DXVector3{x, r ? r->m_vPos.y : 0, r ? r->m_vPos.z : kAssistantZ};
}

// Once a search: what each player hides of the ball does not depend on the point tested.
void CRefereePoolNormal::GatherBlockers() {
    m_nBlockers = 0;
    const CPlayer* holder = m_pManager->Status().ballOwner;
    const M3DXVector3& b = m_vBall;
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < CTeam::kPlayers; ++s) {
            const CPlayer* p = m_pManager->GetTeam(t).GetPlayer(s);
            if (!p || p == holder)
                continue;
            // Two points 800 units to either side of the player, about a quarter turn off his line
            // to the ball, give his width. Their angles as seen from the ball bound the arc he
            // hides. The ball owner is left out, or he would block the view from one side.
            const M3DXVector3 w = CVectorHelper::Vec3FromDegreeAndLen(800, (p->m_nAngleToBall + 0x3FFF) & 0xFFFF);
            const M3DXVector3& q = p->m_vPos;
            m_blockers[m_nBlockers++] = {q, p->m_nDistToBall,
                                         CVectorHelper::DegreeFromCoordinate(q.x + w.x - b.x, q.z + w.z - b.z),
                                         CVectorHelper::DegreeFromCoordinate(q.x - w.x - b.x, q.z - w.z - b.z)};
        }
}

// Looks from the ball outwards: p is hidden if its angle falls into the arc of a player who is no
// farther from the ball than p and stands inside the box spanned by the two. For a ball at (0,0)
// and p at (8000,6000), a player at (4000,3000) with distance 5000 passes both tests and blocks
// the view, while one at (4000,-10) is outside the box and is skipped.
bool CRefereePoolNormal::CanSeeBall(const M3DXVector3& p) const {
    const M3DXVector3& b = m_vBall;
    const int64_t l2 = CVectorHelper::GroundDist2(p, b);
    const int loX = std::min(p.x, b.x), hiX = std::max(p.x, b.x);
    const int loZ = std::min(p.z, b.z), hiZ = std::max(p.z, b.z);
    // The angle the ball is seen at, taken once the first player stands between.
    int seen = -1;
    for (int i = 0; i < m_nBlockers; ++i) {
        const Blocker& k = m_blockers[i];
        if (int64_t{k.distToBall} * k.distToBall > l2)
            continue;
        if (k.pos.x < loX || k.pos.x > hiX || k.pos.z < loZ || k.pos.z > hiZ)
            continue;
        if (seen < 0)
            seen = CVectorHelper::DegreeFromCoordinate(p.x - b.x, p.z - b.z);
        if (CVectorHelper::DegreeBetween(seen, k.arcFrom, k.arcTo, true))
            return false;
    }
    return true;
}

// A point must be behind, in the chief's field of view and in sight of the ball. The sight test
// comes last because it loops over the blockers.
bool CRefereePoolNormal::Acceptable(const M3DXVector3& p) const {
    if (!Behind(p))
        return false;
    // Within the view either side of angle 0 (the arc from 0x10000 - kViewHalf up to kViewHalf).
    static const SHalfAngle kView(kViewHalf);
    static const SAngleAxis kAhead(0);
    return CAngleTest(p.x - m_vChief.x, p.z - m_vChief.z, kAhead).Within(kView) && CanSeeBall(p);
}

// Steps round the ball from start towards end, upwards or downwards as their values compare, and
// takes the first acceptable point. The end itself is not tested. From 0x8000 to 0xFFFF the limit
// is 32760, but the half-turn bound of 32404 stops it first, after 90 points with the last offset
// at 32396.
bool CRefereePoolNormal::SearchOnCircle(int start, int end, int step, M3DXVector3& out) const {
    const int s = start <= end ? step : -step;
    const int limit = std::abs(end - start) / step * step;
    for (int k = 0;; k += s) {
        const int ak = std::abs(k);
        if (ak >= 0x8000 - step || ak >= limit)
            return false;
        const M3DXVector3 v = CVectorHelper::Vec3FromDegreeAndLen(ChiefZone::kBallCircle, (start + k) & 0xFFFF);
        const M3DXVector3 c{m_vBall.x + v.x, 0, m_vBall.z + v.z};
        // A point beyond the touch line ends the whole search; it is not skipped.
        if (std::abs(c.z) > 86016)
            return false;
        if (Acceptable(c)) {
            out = c;
            return true;
        }
    }
}

bool CRefereePoolNormal::SearchOnEdge(const M3DXVector3& start, bool dir, M3DXVector3& out) const {
    M3DXVector3 p = start;
    const bool startBehind = start.x < m_vBall.x;
    for (int i = 0; i < kEdgePoints; ++i) {
        if (Acceptable(p)) {
            out = p;
            return true;
        }
        // True walks towards smaller x, so dir equal to startBehind means moving away from the
        // ball in x, and a point not behind ends the walk. Otherwise the walk is heading for the
        // ball's x and goes on. With the ball at x 0, a start at 5000 and dir true, it continues.
        if (!Behind(p) && dir == startBehind)
            return false;
        M3DXVector3 next{0, 0, 0};
        if (!ChiefZone::NextPoint(p, dir, kEdgeStep, next))
            return false;
        p = next;
    }
    return false;
}

// Chooses the chief's point in two stages: a search for a place with a clear view, made only if he
// is already behind, and then corrections that apply to the result in either case. The order of
// the corrections matters, since each works on the point the previous one left.
M3DXVector3 CRefereePoolNormal::GetChiefRefereeDestPos() {
    CReferee* chief = Referee(REFEREE_MAIN);
    const CFootBall* ball = m_pManager->Status().ball;
    if (!chief || !ball)
        return chief ? chief->m_vPos : M3DXVector3{0, 0, 0};
    const M3DXVector3 R{chief->m_vPos.x, 0, chief->m_vPos.z};
    m_vChief = R;
    m_vBall = M3DXVector3{ball->m_vPos.x, 0, ball->m_vPos.z};
    const M3DXVector3& B = m_vBall;
    const CTeam& t0 = m_pManager->GetTeam(0);
    const int possession = t0.m_possessionState;
    // Any possession value other than 1 and -1 gives false here.
    m_bAttackPlusX = (possession == 1 && t0.GetAttackDirection()) || (possession == -1 && !t0.GetAttackDirection());

    // With the ball held by the player in slot 0 the chief is sent to the centre spot, without a
    // search.
    const CPlayer* holder = ball->GetCapture();
    if (holder && holder->GetSlot() == 0)
        return M3DXVector3{0, 0, 0};
    M3DXVector3 D = R;
    // If he is not behind, D stays at his own position, and the test for an unchanged D below
    // moves him onto the circle round the ball.
    if (Behind(R)) {
        GatherBlockers();
        M3DXVector3 p1{0, 0, 0}, p2{0, 0, 0}, Q{0, 0, 0}, E{0, 0, 0}, Z{0, 0, 0};
        bool haveQ = false, haveE = false;
        const int n = ChiefZone::CircleAndZone(B, ChiefZone::kBallCircle, p1, p2);
        // The circle meets none of the edges tried, so half of it is searched and the point found
        // must also lie in the zone. The edge walk starts where the line through the ball at angle
        // 0 meets the edge, in either direction.
        if (n == 0) {
            haveQ = SearchOnCircle(0x8000, m_bAttackPlusX ? 0xFFFF : 0, kCircleStep, Q) && ChiefZone::Contains(Q);
            if (ChiefZone::RayHit(B, 0, true, Z))
                haveE = SearchOnEdge(Z, m_bAttackPlusX, E);
        } else {
            const auto behindX = [this](const M3DXVector3& p) { return m_bAttackPlusX ? p.x <= m_vBall.x : p.x >= m_vBall.x; };
            if (behindX(p1))
                Z = p1;
            else if (behindX(p2))
                Z = p2;
            else
                ChiefZone::RayHit(B, 0, false, Z);
            // SearchOnCircle turns towards larger or smaller angles depending on end, so this
            // choice sets the way round the ball. It goes by the ball's side in x and, near the
            // edges, by its z.
            int end;
            if (B.x == 0)
                end = B.z > 0 ? 0x8000 : 0xFFFF;
            else if (B.x < 0)
                end = B.z < ChiefZone::kEdgeZ - 7999 ? 0x8000 : 0xFFFF;
            else
                end = B.z > -ChiefZone::kEdgeZ + 7999 ? 0xFFFF : 0x8000;
            haveQ = SearchOnCircle(CVectorHelper::DegreeFromCoordinate(Z.x - B.x, Z.z - B.z), end, kCircleStep, Q);
            haveE = SearchOnEdge(Z, m_bAttackPlusX, E);
        }
        // The nearer of the two to the chief wins; on equal distance the circle's point does.
        if (haveQ && haveE)
            D = CVectorHelper::GroundDist2(Q, R) <= CVectorHelper::GroundDist2(E, R) ? Q : E;
        else if (haveQ)
            D = Q;
        else if (haveE)
            D = E;
    }
    // Not more than 12 m from the ball.
    if (CVectorHelper::GroundDist2(D, B) > int64_t{ChiefZone::kBallCircle} * ChiefZone::kBallCircle) {
        // The shortened point is taken only if it is still in the zone, otherwise the farther one
        // stays.
        const M3DXVector3 near = OnCircle(B, D, ChiefZone::kBallCircle);
        if (ChiefZone::Contains(near))
            D = near;
    }
    if (D.x == R.x && D.z == R.z) {
        D = OnCircle(B, R, ChiefZone::kBallCircle);
    } else {
        // S is the ball's foot on the line of his run. If it is less than 10240 from the ball, the
        // run would pass too close, and the target moves onto the circle, towards S or towards D.
        // S equal to the ball gives no direction, so D is used then.
        const M3DXVector3 S = CVectorHelper::CalculateShadowPoint(&R, &D, &B);
        if (CVectorHelper::GroundDist2(S, B) < int64_t{10240} * 10240)
            D = CVectorHelper::CalculateShadowPointSideInfo(R, D, S) == 0 && !(S.x == B.x && S.z == B.z)
                    ? OnCircle(B, S, ChiefZone::kBallCircle)
                    : OnCircle(B, D, ChiefZone::kBallCircle);
    }
    if (ChiefZone::InPenaltyArea(D))
        D.z = OutsideArea(R.z);
    D = ChiefZone::OntoEdges(R, D);
    // Near the ends he does not change sides: with his z at 5000 and the target's at -3000, the
    // target takes 5000. A z of 0 counts as neither side.
    if ((std::abs(D.x) > ChiefZone::kR1x || std::abs(R.x) > ChiefZone::kR1x) && ((R.z < 0) != (D.z < 0)) && R.z != 0 &&
        D.z != 0)
        D.z = R.z;
    // The limits and keeping his side can put the point back into the penalty area it was pushed out
    // of (pulled back along his run, or onto his own z beside the goal): out onto its edge again, or the
    // chief would run to a point inside the area.
    if (ChiefZone::InPenaltyArea(D))
        D.z = OutsideArea(R.z);
    return M3DXVector3{D.x, 0, D.z};
}
