// The set pieces' receiver chooser: ranks up to ten candidates by how squarely each stands ahead of a
// point along a facing, and names the best. The camera carries one, seen along its own view.
#pragma once

#include "engine/math/Vector.h"

class CNearByPlayerSort {
public:
    static constexpr int kEntries = 10;

    // Reset, origin (0, 0, 0), facing (0, 0, 4096).
    CNearByPlayerSort();
    virtual ~CNearByPlayerSort() = default;

    // Count 0, every id 0 and every score -4096.
    void Reset();
    // A client's start from the set-piece spot (world units) and its kick direction (16-bit angle):
    // facing (0, 0, -4096) turned about the vertical by minus the angle; origin on the ground.
    void BeginNewSort_ForClientPlacement(const M3DXVector3& point, int angle);
    // Scores a candidate (display units) by the cosine of its bearing from the origin against the facing,
    // times 4096. An eleventh candidate is logged and ignored.
    void AddPlayerPositionToSort(const M3DXVector3& position, int id);
    // Sorts the entries, highest score first (equal scores keep their order), and returns the first id:
    // 0 when no candidate was added.
    int GetNearByPlayerIndex();

    // The single-player start writes these directly: the camera's look-at on the ground and its view.
    void SetOrigin(const M3DXVector3& origin) { m_origin = origin; }
    void SetFacing(const M3DXVector3& facing) { m_facing = facing; }
    const M3DXVector3& GetOrigin() const { return m_origin; }
    const M3DXVector3& GetFacing() const { return m_facing; }
    int GetCount() const { return m_count; }
    int GetScore(int i) const { return i >= 0 && i < kEntries ? m_entries[i].score : -4096; }

private:
    struct Entry {
        int score;
        int id;
    };
    int m_count = 0;
    Entry m_entries[kEntries] = {};
    M3DXVector3 m_origin{0, 0, 0};
    M3DXVector3 m_facing{0, 0, 4096};
};
