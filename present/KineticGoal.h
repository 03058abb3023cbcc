// The deformable goal nets of the match scene: four node grids a goal (roof, back, two sides) that the
// ball's hits set moving, relaxed by damped springs each frame, drawn with the scene's net texture.
#pragma once

#include <cstdint>

struct _DoorNetReplayInfo;
class CM3DDevice2;
class CM3DTexture2;

// Node spacing (renderer units and simulation units) and the grid counts of one net.
constexpr float GOAL_NET_SIZE = 0.0107421875f;
constexpr int GOAL_NET_SIZE_WORLD = 740;
constexpr int GOAL_NET_TOP_EXT_X = 10;
constexpr int GOAL_NET_TOP_EXT_Z = 30;
constexpr int GOAL_NET_BACK_EXT_Y = 10;
constexpr int GOAL_NET_BACK_EXT_Z = 30;

// The net colour (alpha in the top byte, then red, green, blue) of a stadium 0-16; opaque white in a
// shoot-out and for a stadium outside the table.
uint32_t NetColorFor(int stadium, bool shootOut);

// The tuning the nets read: NET_STRENGTH(%), NET_ATTENUATION_SCALE(%), NET_ATTENUATION_SIDE_SCALE(%).
struct NetTuning {
    int strength = 90;
    int scale = 100;
    int sideScale = 240;
    // From the tuning table when it is loaded, else the defaults.
    static NetTuning FromVars();
};

struct KGVertices {
    float disp = 0;  // along the plane's normal, 1/4096 renderer unit
    float vel = 0;
    float acc = 0;
};

struct M3DXVertex_XYZTf {
    float x, y, z, u, v;
};

class CKineticGoal;

// One plane of a net. The grid is at most 30 x 10 nodes and lives inside the object: updates and
// draws allocate nothing.
class CKineticGoalBase {
public:
    enum Kind { kTop, kBack, kSide };
    static constexpr int kMaxRows = 30;
    static constexpr int kMaxColumns = 10;

    CKineticGoalBase(CKineticGoal* goal, Kind kind, float ox, float oy, float oz);

    // The ball hit the plane at (a, b) on its two axes (simulation units, the second end mirrored
    // into positive x by the caller) moving push along its normal.
    void SetHitPos(int a, int b, int push);
    // One relaxation step; returns whether the plane still moves.
    int Update(const NetTuning& tuning);
    void Smooth();
    bool NeedUpdate() const { return m_bNeedUpdate != 0; }
    void SetUpdate() { m_bNeedUpdate = 1; }
    void EndUpdate();
    // Rebuilds the vertices when needed, fills the triangle list once and draws the plane.
    int Draw(CM3DDevice2* device);

    Kind GetKind() const { return m_kind; }
    int Rows() const { return m_nRows; }
    int Columns() const { return m_nColumns; }
    int IndexCount() const { return m_nIndexCount; }
    int LastEnergy() const { return m_nLastEnergy; }
    const float* Origin() const { return m_vOrigin; }
    KGVertices& Node(int r, int c) { return m_Nodes[r][c]; }
    const KGVertices& Node(int r, int c) const { return m_Nodes[r][c]; }
    const M3DXVertex_XYZTf& Vertex(int r, int c) const { return m_Vertices[r * m_nColumns + c]; }
    // Rebuilds the vertex positions from the nodes (and the back plane the roof and sides follow).
    void BuildVertices();

private:
    // Interior nodes move by their velocity, held within +-limit.
    void MoveInterior(float limit);
    int UpdateTop(const NetTuning& tuning);
    int UpdateBack(const NetTuning& tuning);
    int UpdateSide(const NetTuning& tuning);
    void BuildIndices();

    Kind m_kind;
    int m_nRows;
    int m_nColumns;
    int m_nIndexCount = 0;
    CKineticGoal* m_pGoal;
    float m_vOrigin[3];
    uint8_t m_bNeedUpdate = 0;
    int m_nLastEnergy = 0;
    KGVertices m_Nodes[kMaxRows][kMaxColumns] = {};
    M3DXVertex_XYZTf m_Vertices[kMaxRows * kMaxColumns] = {};
    uint16_t m_Indices[6 * kMaxRows * kMaxColumns] = {};
};

// One net. The scene owns both nets and the net texture; the nets only borrow the texture to draw.
class CKineticGoal {
public:
    // Planes in record order: roof, back, side at negative z, side at positive z.
    enum Plane { kRoof, kBack, kLeft, kRight, kPlanes };

    // side: the goal end (0, or 1 for the mirror image in x); centre: the net's centre vector.
    CKineticGoal(int side, const float centre[3], uint32_t colour);

    // The ball hit face (0 roof, 1 back, 2 side at negative z, 3 side at positive z); other faces
    // are ignored.
    void SetHitPos(int face, int a, int b, int push);
    // Steps every moving plane; returns how many still move (0-4).
    int Update(const NetTuning& tuning);
    bool NeedUpdate() const;
    // A plane was hit: the net steps again.
    void MarkMoving() { m_bNeedUpdate = 1; }
    // Draws the four planes with the texture (none: untextured) and the two stay lines.
    int Draw(CM3DDevice2* device, const CM3DTexture2* texture, int stadium);

    // The replay record of this net's first moving plane; false when none moves.
    bool Capture(_DoorNetReplayInfo& out) const;
    // Applies a record of this net's side; a record whose plane, side, rows or columns do not fit
    // is refused (false) and changes nothing.
    bool Restore(const _DoorNetReplayInfo& in);

    int Side() const { return m_nSide; }
    uint32_t Colour() const { return m_nNetColor; }
    CKineticGoalBase& GetPlane(int p) { return *m_pPlanes[p]; }
    const CKineticGoalBase& GetPlane(int p) const { return *m_pPlanes[p]; }
    CKineticGoalBase& Back() { return *m_pPlanes[kBack]; }

private:
    void DrawPostLine(int stadium);

    CKineticGoalBase m_Top;
    CKineticGoalBase m_Back;
    CKineticGoalBase m_Left;
    CKineticGoalBase m_Right;
    CKineticGoalBase* m_pPlanes[kPlanes];
    int8_t m_nSide;
    uint8_t m_bNeedUpdate;
    uint32_t m_nNetColor;
};
