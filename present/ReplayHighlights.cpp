// The in-half highlights' slot rules and the highlight record's name fields.
#include "present/ReplayHighlights.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

static_assert(std::endian::native == std::endian::little,
              "the ring block is stored as its memory image: a little-endian machine");

// The buffers come from calloc, so they must go back through free; the default delete[] would not
// match.
void CReplayHighlights::FreeBytes::operator()(uint8_t* bytes) const { std::free(bytes); }

CReplayHighlights::CReplayHighlights() {
    // Already zero, so no Reset(): writing 2.3 MB of zeros here took the start-up's page faults.
    for (auto& b : m_buffers) {
        b.reset(static_cast<uint8_t*>(std::calloc(HighlightLayout::kSize, 1)));
        if (!b)
            throw std::bad_alloc();
    }
}

void CReplayHighlights::Reset() {
    // Runs through index kSlots as well, which is the live copy. The flags belong to buffers, not
    // slots, so the slot order does not matter here.
    for (int b = 0; b <= kSlots; ++b) {
        if (m_bHandedOut[b])
            std::memset(m_buffers[b].get(), 0, HighlightLayout::kSize);
        m_bHandedOut[b] = false;
    }
    for (int i = 0; i < kSlots; ++i)
        m_order[i] = i;
    m_nKept = m_nOthers = 0;
    m_nCurrent = -1;
    m_bLiveSaved = false;
}

// Only buffer numbers move in m_order; the highlights' bytes stay where they are. A recycled slot
// still holds its old highlight until the caller fills it.
int CReplayHighlights::Reserve(bool goal) {
    const int k = m_nKept, n = m_nOthers;
    if (!goal && k == kSlots)
        return -1;
    int slot;
    if (goal && k == kSlots) {
        const int buffer = m_order[0];
        for (int i = 0; i < kSlots - 1; ++i)
            m_order[i] = m_order[i + 1];
        m_order[kSlots - 1] = buffer;
        slot = kSlots - 1;
    } else if (goal && k + n == kSlots) {
        // The oldest other highlight is overwritten where it stands.
        slot = k;
        --m_nOthers;
    } else if (goal) {
        // The free buffer after the last highlight moves in behind the goals. With K = 2 and N =
        // 2, the buffer of slot 4 goes to slot 2 and the others shift to 3 and 4.
        const int buffer = m_order[k + n];
        for (int i = k + n; i > k; --i)
            m_order[i] = m_order[i - 1];
        m_order[k] = buffer;
        slot = k;
    } else if (k + n == kSlots) {
        // The oldest other goes to the end for reuse, and both counts stay as they are.
        const int buffer = m_order[k];
        for (int i = k; i < kSlots - 1; ++i)
            m_order[i] = m_order[i + 1];
        m_order[kSlots - 1] = buffer;
        slot = kSlots - 1;
    } else {
        slot = k + n;
        ++m_nOthers;
    }
    // Recycling among six goals adds none, so the count stops at kSlots.
    if (goal && m_nKept < kSlots)
        ++m_nKept;
    m_nCurrent = slot;
    return slot;
}

int CReplayHighlights::Next() {
    const int count = Count();
    m_nCurrent = count == 0 ? -1 : (m_nCurrent + 1) % count;
    return m_nCurrent;
}

void HighlightBytes::PutName(uint8_t* p, const char* name) {
    std::memset(p, 0, HighlightLayout::kNameBytes);
    if (!name)
        return;
    // Copying stops at 15 characters, so the last byte keeps the zero from the memset.
    for (int i = 0; i < HighlightLayout::kNameBytes - 1 && name[i]; ++i)
        p[i] = static_cast<uint8_t>(name[i]);
}
