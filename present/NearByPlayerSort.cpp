// The receiver chooser: scoring candidates against a facing and the stable ranking that names the best.
// Allocates nothing.
#include "present/NearByPlayerSort.h"

#include <cmath>

#include "core/PlatformServices.h"

CNearByPlayerSort::CNearByPlayerSort() { Reset(); }

void CNearByPlayerSort::Reset() {
    m_count = 0;
    for (Entry& e : m_entries)
        e = Entry{-4096, 0};
}

void CNearByPlayerSort::BeginNewSort_ForClientPlacement(const M3DXVector3& point, int angle) {
    const double r = -static_cast<double>(angle) * 2.0 * 3.14159265358979323846 / 65536.0;
    // (0, 0, -4096) turned about the vertical by r.
    M3DXVector3 f{static_cast<int>(std::lround(-4096.0 * std::sin(r))), 0,
                  static_cast<int>(std::lround(-4096.0 * std::cos(r)))};
    f.Normalize();
    m_facing = f;
    m_origin = M3DXVector3(point.x >> 4, 0, point.z >> 4);
    Reset();
}

void CNearByPlayerSort::AddPlayerPositionToSort(const M3DXVector3& position, int id) {
    if (m_count >= kEntries) {
        appDebugLog("CAMERA", "receiver sort already holds ten candidates; the next is ignored");
        return;
    }
    M3DXVector3 d{position.x - m_origin.x, position.y - m_origin.y, position.z - m_origin.z};
    d.Normalize();
    const double dot = static_cast<double>(d.x) * m_facing.x + static_cast<double>(d.y) * m_facing.y +
                       static_cast<double>(d.z) * m_facing.z;
    m_entries[m_count] = Entry{static_cast<int>(dot / 4096.0), id};
    ++m_count;
}

int CNearByPlayerSort::GetNearByPlayerIndex() {
    // A bubble sort that swaps only on a strictly lower first score keeps equal scores in their order.
    for (int k = kEntries - 1; k >= 1; --k)
        for (int i = 0; i < k; ++i)
            if (m_entries[i].score < m_entries[i + 1].score) {
                const Entry t = m_entries[i];
                m_entries[i] = m_entries[i + 1];
                m_entries[i + 1] = t;
            }
    return m_entries[0].id;
}
