// The deformable goal nets: hits, the relaxation of the three plane kinds, the replay record of a
// moving plane and the draw of the planes and the stay lines.
#include "present/KineticGoal.h"

#include "core/Assert.h"
#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/math/Matrix.h"
#include "engine/texture/M3DTexture2.h"
#include "match/ReplayFrame.h"
#include "present/SceneLights.h"

#include <algorithm>

namespace {

// Simulates and draws one goal's net as four grids of nodes. A hit gives one node a velocity,
// smoothing spreads it, and each frame the moving planes shift their nodes by velocity, work out a
// spring pull toward the neighbours' average and damp the result until the plane is quiet. Drawing
// turns displacements into vertices, and the roof and sides also read the back plane's nodes so
// that their rear parts follow it. Two flags gate the work: one on each plane and one on the net,
// and a hit or a restored replay record has to set both.
constexpr int kGoalLineX = 135168;
constexpr int W = GOAL_NET_SIZE_WORLD;

const uint8_t kNetColors[17][3] = {
    {255, 255, 255}, {255, 255, 255}, {154, 220, 176}, {255, 255, 255}, {90, 201, 127}, {90, 201, 127},
    {90, 201, 127},  {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {90, 201, 127},
    {90, 201, 127},  {255, 255, 255}, {90, 201, 127},  {255, 255, 255}, {255, 255, 255},
};

// The magnitude the stop tests use: a value below 1e-8 counts as negative.
float Mag(float x) { return x >= 1e-8f ? x : -x; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
float Clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Rows run along z on the roof and back and along y on the sides; columns run along x on the roof
// and sides and along y on the back. That gives 30 x 10 nodes for the roof and back and 10 x 10
// for a side.
int GridRows(CKineticGoalBase::Kind kind) {
    return kind == CKineticGoalBase::kSide ? GOAL_NET_BACK_EXT_Y
           : kind == CKineticGoalBase::kTop ? GOAL_NET_TOP_EXT_Z
                                            : GOAL_NET_BACK_EXT_Z;
}

int GridColumns(CKineticGoalBase::Kind kind) {
    return kind == CKineticGoalBase::kBack ? GOAL_NET_BACK_EXT_Y : GOAL_NET_TOP_EXT_X;
}

} // namespace

// Packs the table's bytes under an opaque alpha: stadium 2 holds 154, 220, 176 and gives
// 0xFF9ADCB0. The range test has to come before the table is indexed.
uint32_t NetColorFor(int stadium, bool shootOut) {
    if (shootOut || stadium < 0 || stadium > 16)
        return 0xFFFFFFFFu;
    const uint8_t* c = kNetColors[stadium];
    return 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
}

NetTuning NetTuning::FromVars() {
    NetTuning t;
    t.strength = SceneVar(448, t.strength);
    t.scale = SceneVar(450, t.scale);
    t.sideScale = SceneVar(451, t.sideScale);
    return t;
}

// ---- Plane ---------------------------------------------------------------------------------------

CKineticGoalBase::CKineticGoalBase(CKineticGoal* goal, Kind kind, float ox, float oy, float oz)
    : m_kind(kind), m_nRows(GridRows(kind)), m_nColumns(GridColumns(kind)), m_pGoal(goal), m_vOrigin{ox, oy, oz} {
    ELEVEN_ASSERT(m_nRows <= kMaxRows && m_nColumns <= kMaxColumns, "the net grid fits its arrays");
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nColumns; ++c) {
            // Texture coordinates are set once here, one unit a node, so each cell spans a whole
            // unit of the texture. BuildVertices later writes only x, y and z.
            M3DXVertex_XYZTf& v = m_Vertices[r * m_nColumns + c];
            v.u = static_cast<float>(r);
            v.v = static_cast<float>(c);
        }
}

// Stops the stepping but leaves the nodes as they are, so the plane keeps its last shape. The back
// also forgets its last energy, though a running UpdateBack writes a new value before it returns.
void CKineticGoalBase::EndUpdate() {
    m_bNeedUpdate = 0;
    if (m_kind == kBack)
        m_nLastEnergy = 0;
}

// Averages each interior velocity with its four neighbours, in place, so nodes visited later
// already see smoothed values. With a lone velocity of 100, the nodes above and to the left become
// 20 first, and the node itself then becomes (100 + 20 + 20) / 5 = 28. Border nodes are read but
// not changed.
void CKineticGoalBase::Smooth() {
    for (int r = 1; r < m_nRows - 1; ++r)
        for (int c = 1; c < m_nColumns - 1; ++c) {
            float& v = m_Nodes[r][c].vel;
            v = (v + m_Nodes[r - 1][c].vel + m_Nodes[r + 1][c].vel + m_Nodes[r][c - 1].vel + m_Nodes[r][c + 1].vel) / 5;
        }
}

void CKineticGoalBase::SetHitPos(int a, int b, int push) {
    const int strength = NetTuning::FromVars().strength;
    int row, column, smooths;
    float vel;
    if (m_kind == kBack) {
        // Column 1 is at a = 0, because the plane's origin lies one cell below the net's centre
        // vector.
        column = (a + W) / W;
        // The division truncates toward zero, so b from -739 to 739 shares row 15; b = -11100
        // gives row 0 and b = 10360 gives row 29.
        row = b / W + GOAL_NET_BACK_EXT_Z / 2;
        if (column < 0 || column >= m_nColumns || row < 0 || row >= m_nRows)
            return;
        push = Clamp(push, -4096, 4096);
        // Tested before the clamp below moves the hit inward, since afterwards a border hit could
        // no longer be told apart. Such a hit lands on the nearest interior node with two thirds
        // of its push: 3000 becomes 2000, and at strength 90 a velocity of 1800.
        const bool border = row == 0 || row == m_nRows - 1 || column == 0 || column == m_nColumns - 1;
        row = Clamp(row, 1, m_nRows - 2);
        column = Clamp(column, 1, m_nColumns - 2);
        if (border)
            push = 2 * push / 3;
        // This second limit still matters at the border: 4096 is cut to 2730 by the two thirds and
        // then to 2560 here.
        push = Clamp(push, -2560, 2560);
        vel = static_cast<float>(push) * static_cast<float>(strength) / 100;
        smooths = 4;
    } else {
        column = (a - kGoalLineX) / W;
        // The roof's rows are centred on z = 0, which is row 15, while a side's rows start two
        // cells down, so b = 0 is row 2. Unlike on the back, a hit on or beyond the border is
        // dropped, not moved inward.
        row = m_kind == kTop ? b / W + GOAL_NET_TOP_EXT_Z / 2 : (b + 2 * W) / W;
        if (column < 1 || column > m_nColumns - 2 || row < 1 || row > m_nRows - 2)
            return;
        push = m_kind == kTop ? Clamp(push, -512, 512) : Clamp(push, -2048, 2048);
        vel = static_cast<float>(strength * push) / 100;
        smooths = m_kind == kTop ? 2 : 3;
    }
    // Replaces the node's velocity instead of adding to it, so a second hit on the same node does
    // not build on the first.
    m_Nodes[row][column].vel = vel;
    for (int i = 0; i < smooths; ++i)
        Smooth();
    SetUpdate();
    // The plane's own flag is not enough: the net's Update returns at once while its flag is
    // clear.
    if (m_pGoal)
        m_pGoal->MarkMoving();
}

// Border nodes are left out and act as the frame the interior springs hang from.
void CKineticGoalBase::MoveInterior(float limit) {
    for (int r = 1; r < m_nRows - 1; ++r)
        for (int c = 1; c < m_nColumns - 1; ++c) {
            KGVertices& n = m_Nodes[r][c];
            n.disp = Clampf(n.disp + n.vel, -limit, limit);
        }
}

int CKineticGoalBase::Update(const NetTuning& tuning) {
    if (!NeedUpdate())
        return 0;
    switch (m_kind) {
    case kTop:
        return UpdateTop(tuning);
    case kBack:
        return UpdateBack(tuning);
    default:
        return UpdateSide(tuning);
    }
}

int CKineticGoalBase::UpdateTop(const NetTuning& tuning) {
    const int R = m_nRows, C = m_nColumns;
    const float k = static_cast<float>(tuning.scale) / 100;
    const float g = m_pGoal && m_pGoal->Side() == 1 ? -0.1f : 0.1f;
    auto d = [this](int r, int c) { return m_Nodes[r][c].disp; };
    // All interior nodes move before any acceleration is computed, so the loop below reads one
    // consistent set of displacements whatever its order.
    MoveInterior(100);
    int energy = 0;
    for (int r = 1; r < R - 1; ++r)
        for (int c = 1; c < C - 1; ++c) {
            KGVertices& n = m_Nodes[r][c];
            // The pull is toward the mean of the node and its four neighbours. At the default
            // scale a node at 50 among nodes at 0 gets 10 - 50 = -40, plus 0.1 at end 0, and from
            // rest its velocity becomes 0.75 * -39.9 = -29.925.
            n.acc = ((n.disp + d(r - 1, c) + d(r + 1, c) + d(r, c - 1) + d(r, c + 1)) / 5 - n.disp) * k + g;
            n.vel = 0.75f * (n.vel + n.acc);
            energy += static_cast<int>(n.vel);
        }
    // The last column is free to move but has no neighbour at c + 1, so its own displacement
    // counts twice to keep five terms in the mean.
    for (int r = 1; r < R - 1; ++r) {
        KGVertices& n = m_Nodes[r][C - 1];
        n.disp += n.vel;
        n.acc = ((2 * n.disp + d(r - 1, C - 1) + d(r + 1, C - 1) + d(r, C - 2)) / 5 - n.disp) * k + g;
        n.vel = 0.75f * (n.vel + n.acc);
    }
    // Rows 15, 7 and 22 of the free edge are held. Their velocity is cleared after the loop above
    // has given them one, so the next step's move adds nothing.
    for (const int pinned : {R / 2, R / 4, R / 4 + R / 2}) {
        m_Nodes[pinned][C - 1].vel = 0;
        m_Nodes[pinned][C - 1].acc = 0;
    }
    // Stopping takes two quiet steps: this sum within 2 and the previous one exactly 0. Each
    // velocity is truncated to an integer first, so nodes slower than 1 add nothing.
    if (Mag(static_cast<float>(energy)) <= 2 && m_nLastEnergy == 0)
        EndUpdate();
    m_nLastEnergy = energy;
    return NeedUpdate();
}

int CKineticGoalBase::UpdateBack(const NetTuning& tuning) {
    const int R = m_nRows, C = m_nColumns;
    const float k = static_cast<float>(tuning.scale) / 100;
    const float g = m_pGoal && m_pGoal->Side() == 1 ? -0.1f : 0.1f;
    auto d = [this](int r, int c) { return m_Nodes[r][c].disp; };
    auto noneBeyond = [this, R, C](float limit) {
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c)
                if (Mag(m_Nodes[r][c].disp) > limit)
                    return false;
        return true;
    };
    // The edge rows at both ends of z relax with three neighbours; the corners stay put.
    auto moves = [R, C](int r, int c) { return c < C - 1 && !((r == 0 || r == R - 1) && c == 0); };
    // Measured before the nodes move; the stop test below pairs it with a second measurement taken
    // after the move.
    const bool f1 = noneBeyond(15);
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
            if (moves(r, c)) {
                KGVertices& n = m_Nodes[r][c];
                n.disp = Clampf(n.disp + n.vel, -200, 200);
            }
    float sumA = 0, sumV = 0;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            if (!moves(r, c))
                continue;
            KGVertices& n = m_Nodes[r][c];
            // Column 0 between the end rows takes no branch, as it has no neighbour at c - 1. Its
            // acceleration stays as it was, and neither hits nor smoothing give it a velocity.
            if (r == 0)
                n.acc = ((d(1, c) + d(0, c - 1) + d(0, c + 1)) / 3 - n.disp) * k + g;
            else if (r == R - 1)
                n.acc = ((d(R - 2, c) + d(r, c - 1) + d(r, c + 1)) / 3 - n.disp) * k + g;
            else if (c != 0)
                n.acc = ((d(r - 1, c) + d(r + 1, c) + d(r, c - 1) + d(r, c + 1)) / 4 - n.disp) * k + g;
            n.vel = 0.96875f * (n.vel + n.acc);
            sumA += n.acc;
            sumV += n.vel;
        }
    // A signed mean over all 300 nodes times 16, so the limit of 3 used below is reached when the
    // velocities sum to 56.25.
    const float energy = Mag(16 * sumV / static_cast<float>(R * C));
    // The edge that meets the roof moves without a displacement limit. BuildVertices reads this
    // column to shift the roof's vertices.
    for (int r = 1; r < R - 1; ++r) {
        KGVertices& n = m_Nodes[r][C - 1];
        n.disp += n.vel;
        n.acc = (2 * n.disp + d(r - 1, C - 1) + d(r + 1, C - 1) + d(r, C - 2)) / 5 - n.disp + g;
        n.vel = 0.75f * (n.vel + n.acc);
    }
    // The four corners are put back to zero every step, which keeps them as fixed anchors for
    // their neighbours.
    for (const int r : {0, R - 1})
        for (const int c : {0, C - 1})
            m_Nodes[r][c] = KGVertices{};
    bool f15 = true, f20 = true;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            const float m = Mag(m_Nodes[r][c].disp);
            if (m > 15) {
                f15 = false;
                if (m > 20)
                    f20 = false;
                break;
            }
        }
    // Besides low speed, the plane must have stayed within 15 before and after the move to stop.
    // In the other case the grid is flattened but the flag stays set, so the plane steps again
    // next frame.
    if (energy < 3 && m_nLastEnergy == 0 && Mag(sumA) < 3) {
        if (f1 && f15)
            EndUpdate();
        else if (f20)
            for (int r = 0; r < R; ++r)
                for (int c = 0; c < C; ++c)
                    m_Nodes[r][c] = KGVertices{};
    }
    m_nLastEnergy = static_cast<int>(energy);
    return NeedUpdate();
}

int CKineticGoalBase::UpdateSide(const NetTuning& tuning) {
    const int R = m_nRows, C = m_nColumns;
    const float k = static_cast<float>(tuning.sideScale) / 100;
    auto d = [this](int r, int c) { return m_Nodes[r][c].disp; };
    auto flat = [this, R, C]() {
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c)
                if (Mag(m_Nodes[r][c].disp) > 2)
                    return false;
        return true;
    };
    const bool f1 = flat();
    MoveInterior(200);
    int energy = 0;
    for (int r = 1; r < R - 1; ++r)
        for (int c = 1; c < C - 1; ++c) {
            KGVertices& n = m_Nodes[r][c];
            // The sides have no constant pull, only the spring. At the default side scale of 240 a
            // node at 50 among nodes at 0 gets (10 - 50) * 2.4 = -96, and from rest a velocity of
            // -93.
            n.acc = ((n.disp + d(r - 1, c) + d(r + 1, c) + d(r, c - 1) + d(r, c + 1)) / 5 - n.disp) * k;
            n.vel = 0.96875f * (n.vel + n.acc);
            // Magnitudes are summed here, so nodes swinging in opposite directions do not cancel
            // out as they can on the roof.
            energy += static_cast<int>(Mag(n.vel));
        }
    const bool f2 = flat();
    // If the plane is quiet but was still bent by more than 2, it is flattened and keeps its flag.
    // The following steps then find it flat and stop it, one step later if this step's energy was
    // 1 or 2.
    if (energy <= 2 && m_nLastEnergy == 0) {
        if (f1 && f2)
            EndUpdate();
        else
            for (int r = 0; r < R; ++r)
                for (int c = 0; c < C; ++c)
                    m_Nodes[r][c] = KGVertices{};
    }
    m_nLastEnergy = energy;
    return NeedUpdate();
}

void CKineticGoalBase::BuildVertices() {
    const float s = GOAL_NET_SIZE;
    const int side = m_pGoal ? m_pGoal->Side() : 0;
    // Draw flips the back plane's x, so a positive back displacement points toward the goal line
    // at end 0. The roof and sides need this sign to bend the same way; end 1 mirrors them whole
    // and takes the opposite sign.
    const float sigma = side == 0 ? -1.0f : 1.0f;
    const CKineticGoalBase* back = m_pGoal ? &m_pGoal->Back() : nullptr;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nColumns; ++c) {
            M3DXVertex_XYZTf& v = m_Vertices[r * m_nColumns + c];
            const float d = m_Nodes[r][c].disp;
            if (m_kind == kTop) {
                const float bd = back ? back->Node(r, GOAL_NET_BACK_EXT_Y - 1).disp : 0;
                // The shift grows with the column, from none at c = 0 to nine tenths of the back's
                // displacement at c = 9. At end 0, a displacement of 200 moves the last vertex
                // from about 0.0967 to 0.0527. The floor of 0 keeps vertices from passing the
                // plane's origin.
                v.x = std::max(0.0f, c * s + sigma * bd * c / GOAL_NET_TOP_EXT_X / 4096);
                v.y = d / 4096;
                v.z = r * s;
            } else if (m_kind == kBack) {
                v.x = d / 4096;
                v.y = c * s;
                v.z = r * s;
            } else {
                // A side touches the back at one end row, chosen by the sign of its origin's z.
                // Its own row r is a height and so matches the back's column r.
                const int edgeRow = m_vOrigin[2] < 0 ? 0 : GOAL_NET_BACK_EXT_Z - 1;
                const int b = back ? static_cast<int>(back->Node(edgeRow, r).disp) : 0;
                const int bend = (static_cast<int>(sigma) * b * c) / GOAL_NET_TOP_EXT_X;
                v.x = std::max(0.0f, c * s + static_cast<float>(bend) / 4096);
                v.y = r * s;
                v.z = static_cast<float>(static_cast<int>(d)) / 4096;
            }
        }
}

// Two triangles a cell: 29 * 9 * 6 = 1566 indices for the roof or back and 486 for a side, within
// the array's 1800. The list depends on the grid size alone, so it never needs rebuilding.
void CKineticGoalBase::BuildIndices() {
    int n = 0;
    for (int c = 1; c < m_nColumns; ++c)
        for (int r = 1; r < m_nRows; ++r) {
            const auto at = [this](int rr, int cc) { return static_cast<uint16_t>(rr * m_nColumns + cc); };
            const uint16_t cell[6] = {at(r - 1, c - 1), at(r, c - 1), at(r, c), at(r - 1, c - 1), at(r, c), at(r - 1, c)};
            for (const uint16_t i : cell)
                m_Indices[n++] = i;
        }
    m_nIndexCount = n;
}

int CKineticGoalBase::Draw(CM3DDevice2*) {
    // A roof or side at rest still has to be rebuilt while the back moves, since its vertices
    // follow the back's nodes.
    const bool backMoves = m_pGoal && m_kind != kBack && m_pGoal->Back().NeedUpdate();
    // An index count of 0 marks the first draw, so this test must come before BuildIndices sets
    // the count; otherwise a net that was never hit would be drawn with all its vertices at zero.
    if (m_nIndexCount == 0 || NeedUpdate() || backMoves)
        BuildVertices();
    if (m_nIndexCount == 0)
        BuildIndices();
    if (!g_pGL)
        return 0;
    const bool end1 = m_pGoal && m_pGoal->Side() == 1;
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glPushMatrix();
    // The back has its origin negated for end 1 and its x flipped at both ends. The other planes
    // are mirrored as a whole, so there the scale must come before the translation to mirror the
    // origin too.
    if (m_kind == kBack) {
        g_pGL->glTranslatef(end1 ? -m_vOrigin[0] : m_vOrigin[0], m_vOrigin[1], m_vOrigin[2]);
        g_pGL->glScalef(-1, 1, 1);
    } else {
        if (end1)
            g_pGL->glScalef(-1, 1, 1);
        g_pGL->glTranslatef(m_vOrigin[0], m_vOrigin[1], m_vOrigin[2]);
    }
    g_pGL->glVertexPointer(3, GL_FLOAT, sizeof(M3DXVertex_XYZTf), &m_Vertices[0].x);
    g_pGL->glTexCoordPointer(2, GL_FLOAT, sizeof(M3DXVertex_XYZTf), &m_Vertices[0].u);
    g_pGL->glDrawElements(GL_TRIANGLES, m_nIndexCount, GL_UNSIGNED_SHORT, m_Indices);
    g_pGL->glPopMatrix();
    return 0;
}

// ---- Net -----------------------------------------------------------------------------------------

namespace {

constexpr float kHalfDepth = (GOAL_NET_TOP_EXT_X - 1) * GOAL_NET_SIZE / 2;
constexpr float kHalfWidth = (GOAL_NET_TOP_EXT_Z - 1) * GOAL_NET_SIZE / 2;

} // namespace

// The planes' origins make the grids meet: the back starts one cell below the centre vector, so
// its column 9 lies eight cells above it, at the roof's height. The planes keep a pointer to this
// net and m_pPlanes points at its own members, so a net must not be copied or moved. A side other
// than 1 counts as 0.
CKineticGoal::CKineticGoal(int side, const float p[3], uint32_t colour)
    : m_Top(this, CKineticGoalBase::kTop, p[0] - kHalfDepth, p[1] + (GOAL_NET_BACK_EXT_Y - 2) * GOAL_NET_SIZE,
            p[2] - kHalfWidth),
      m_Back(this, CKineticGoalBase::kBack, p[0] + kHalfDepth, p[1] - GOAL_NET_SIZE, p[2] - kHalfWidth),
      m_Left(this, CKineticGoalBase::kSide, p[0] - kHalfDepth, p[1] - GOAL_NET_SIZE, p[2] - kHalfWidth),
      m_Right(this, CKineticGoalBase::kSide, p[0] - kHalfDepth, p[1] - GOAL_NET_SIZE, p[2] + kHalfWidth),
      m_pPlanes{&m_Top, &m_Back, &m_Left, &m_Right}, m_nSide(static_cast<int8_t>(side == 1 ? 1 : 0)),
      m_bNeedUpdate(1), m_nNetColor(colour) {}

void CKineticGoal::SetHitPos(int face, int a, int b, int push) {
    if (face < 0 || face >= kPlanes)
        return;
    m_pPlanes[face]->SetHitPos(a, b, push);
}

int CKineticGoal::Update(const NetTuning& tuning) {
    if (!m_bNeedUpdate)
        return 0;
    const int moving = m_Top.Update(tuning) + m_Back.Update(tuning) + m_Right.Update(tuning) + m_Left.Update(tuning);
    if (moving == 0)
        m_bNeedUpdate = 0;
    return moving;
}

// Asks the planes themselves, because the net's own flag starts set and is cleared only by an
// Update that finds nothing moving.
bool CKineticGoal::NeedUpdate() const {
    for (const CKineticGoalBase* p : m_pPlanes)
        if (p->NeedUpdate())
            return true;
    return false;
}

// Planes are tried in record order and the first moving one is taken; out is left untouched when
// none moves. The plane number is stored from 1, and displacements lose their fraction, so 12.7 is
// kept as 12.
bool CKineticGoal::Capture(_DoorNetReplayInfo& out) const {
    for (int p = 0; p < kPlanes; ++p) {
        const CKineticGoalBase& plane = *m_pPlanes[p];
        if (!plane.NeedUpdate())
            continue;
        out = _DoorNetReplayInfo{};
        out.plane = p + 1;
        out.rows = plane.Rows();
        out.columns = plane.Columns();
        out.side = static_cast<uint8_t>(m_nSide);
        for (int r = 0; r < plane.Rows(); ++r)
            for (int c = 0; c < plane.Columns(); ++c)
                out.disp[r][c] = static_cast<int16_t>(plane.Node(r, c).disp);
        return true;
    }
    return false;
}

bool CKineticGoal::Restore(const _DoorNetReplayInfo& in) {
    if (in.plane < 1 || in.plane > kPlanes || in.side > 1 || in.side != m_nSide)
        return false;
    CKineticGoalBase& plane = *m_pPlanes[in.plane - 1];
    if (in.rows != plane.Rows() || in.columns != plane.Columns())
        return false;
    // Reached only after every check has passed, so a refused record changes nothing. All planes
    // stop first, which leaves the recorded one as the only plane moving.
    for (CKineticGoalBase* p : m_pPlanes)
        p->EndUpdate();
    for (int r = 0; r < plane.Rows(); ++r)
        for (int c = 0; c < plane.Columns(); ++c)
            plane.Node(r, c).disp = in.disp[r][c];
    // Makes the next Draw rebuild the vertices from the restored displacements. Velocities are not
    // part of the record and keep their values.
    plane.SetUpdate();
    m_bNeedUpdate = 1;
    return true;
}

int CKineticGoal::Draw(CM3DDevice2* device, const CM3DTexture2* texture, int stadium) {
    // The planes' own Draw still runs here, so vertices and indices are built even without a GL
    // context.
    if (!g_pGL || !device) {
        for (CKineticGoalBase* p : m_pPlanes)
            p->Draw(device);
        return 1;
    }
    M3DXMatrix view;
    device->GetTransform(M3DTS_VIEW, &view);
    const M3DXVector3 origin(static_cast<int32_t>((m_nSide == 1 ? -1 : 1) * m_Back.Origin()[0] * 4096),
                             static_cast<int32_t>(m_Back.Origin()[1] * 4096),
                             static_cast<int32_t>(m_Back.Origin()[2] * 4096));
    M3DXVector3 eye;
    view.TransformVector(&origin, &eye);
    const int distance = -eye.z;
    // Alpha in 16.16 fixed point: 0.7 at distance 0, 0.55 at 6336, and a constant 0.5 from 12672
    // on.
    const int alpha = distance >= 12672 ? 0x8000 : static_cast<int>((0.7f - 0.3f * distance / 12672) * 65536);
    // Shifting a byte by 8 brings it to the 16.16 scale glColor4x takes: 255 becomes 65280, just
    // under 1.0.
    const int r = static_cast<int>((m_nNetColor >> 16) & 0xFF) << 8;
    const int g = static_cast<int>((m_nNetColor >> 8) & 0xFF) << 8;
    const int b = static_cast<int>(m_nNetColor & 0xFF) << 8;
    g_pGL->glDisable(GL_NORMALIZE);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glBindTexture(GL_TEXTURE_2D, texture ? texture->GetGLTexture() : 0);
    // Every plane in the net colour: the stay lines drawn after the back plane set their own.
    const CKineticGoalBase* order[4] = {&m_Back, &m_Right, &m_Left, &m_Top};
    for (const CKineticGoalBase* p : order) {
        g_pGL->glColor4x(r, g, b, alpha);
        const_cast<CKineticGoalBase*>(p)->Draw(device);
        if (p == &m_Back && m_Back.IndexCount() != 0) {
            DrawPostLine(stadium);
            // DrawPostLine turns off texturing and the texture coordinate array; without these two
            // calls the sides and the roof would be drawn untextured.
            g_pGL->glEnable(GL_TEXTURE_2D);
            g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    return 1;
}

void CKineticGoal::DrawPostLine(int stadium) {
    const int x1 = m_nSide == 1 ? -141720 : 141720;
    int x2 = 145720;
    if (stadium != 16)
        x2 -= 500;
    // Mirrored after the stadium's adjustment, so both ends get the same length: 145220, or 145720
    // for stadium 16.
    if (m_nSide == 1)
        x2 = -x2;
    // Two segments of two points each. GL_FIXED counts in 1/65536, so 141720 is about 2.16
    // renderer units.
    const GLfixed lines[12] = {x1, 6470, 10300, x2, 8000, 12080, x1, 6470, -10300, x2, 8000, -11680};
    g_pGL->glLineWidth(1.0f);
    g_pGL->glDisable(GL_TEXTURE_2D);
    g_pGL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glPushMatrix();
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    // The array is local, which works because glDrawArrays reads it before returning. Each plane
    // sets its own vertex pointer before it draws, so the old one is not used again.
    g_pGL->glVertexPointer(3, GL_FIXED, 0, lines);
    g_pGL->glColor4x(0x10000, 0x10000, 0x10000, 0x8000);
    g_pGL->glDrawArrays(GL_LINES, 0, 4);
    g_pGL->glPopMatrix();
}
