// The match history file: start-up check, reading a place and storing a new record in front.
#include "data/MatchHistorySave.h"

#include "core/PlatformServices.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

// Keeps the newest match records in one file, a used-place mask followed by fixed-size places.
// Reading checks the mask before it seeks; saving shifts the older records back one place and puts
// the new one in front. Places fill from 0 upward, so the number of set bits is also the number of
// records to shift.
static constexpr uint32_t kPlaceBits = (1u << CMatchHistorySave::kPlaces) - 1;

bool CMatchHistorySave::IsFileExist(const char* name) {
    CFileStream probe;
    return probe.Open(name, kFileRead);
}

bool CMatchHistorySave::SaveStartUpCheck() {
    if (!IsFileExist(m_name)) {
        CFileStream s;
        if (!s.Open(m_name, kFileWrite))
            return false;
        s.WriteIntLE(0);
        return s.CloseAndCheck();
    }
    uint32_t mask = GetSaveMap() & kPlaceBits;
    if (mask == 0)
        return true;
    // Mask 0x7 has 29 leading zeros, so the highest place is 2 and the file needs 4 + 72 * 3 = 220
    // bytes.
    int highest = 31 - std::countl_zero(mask);
    CFileStream s;
    if (!s.Open(m_name, kFileRead))
        return false;
    bool ok = s.GetLength() >= 4 + static_cast<int>(kRecordSize) * (highest + 1);
    if (!ok)
        appDebugLog("HISTORY", ("match history shorter than its place " + std::to_string(highest)).c_str());
    return ok;
}

uint32_t CMatchHistorySave::GetSaveMap() {
    CFileStream s;
    if (!s.Open(m_name, kFileRead))
        return 0;
    return s.ReadUIntLE();
}

int CMatchHistorySave::GetMatchHistoryCount() { return std::popcount(GetSaveMap() & kPlaceBits); }

int CMatchHistorySave::GetMatchHistory(int place, void* out, unsigned n) {
    // The range test precedes the shift, which is undefined for a negative place or one of 32 or
    // more.
    if (!out || place < 0 || place >= kPlaces || !(GetSaveMap() >> place & 1))
        return 0;
    if (!m_stream.Open(m_name, kFileRead))
        return 0;
    m_stream.SetPosition(4 + static_cast<int>(kRecordSize) * place);
    m_stream.Read(out, static_cast<int>(std::min(n, kRecordSize)));
    m_stream.Close();
    return 1;
}

int CMatchHistorySave::SaveMatchHistory(const void* data, unsigned n) {
    int count = GetMatchHistoryCount();
    uint32_t mask = GetSaveMap();
    if (!m_stream.Open(m_name, kFileUpdate))
        return 0;
    if (count > 0) {
        // With 20 records stored only 19 move, and the oldest is overwritten.
        int moved = std::min(count, kPlaces - 1);
        // Source and target overlap by all but one record, so everything is read before anything
        // is written.
        std::string older(static_cast<size_t>(moved) * kRecordSize, '\0');
        m_stream.SetPosition(4);
        m_stream.Read(older.data(), static_cast<int>(older.size()));
        m_stream.SetPosition(4 + static_cast<int>(kRecordSize));
        m_stream.Write(older.data(), static_cast<int>(older.size()));
    }
    // Three records turn 0x7 into 0xF; when full, bit 19 is already set.
    mask |= 1u << std::min(count, kPlaces - 1);
    m_stream.SetPosition(0);
    m_stream.WriteIntLE(static_cast<int>(mask));
    uint8_t record[kRecordSize] = {};
    if (data)
        std::memcpy(record, data, std::min(n, kRecordSize));
    // The mask's four bytes leave the position at 4, the start of place 0, so no seek is needed.
    m_stream.Write(record, sizeof(record));
    m_stream.Close();
    return 0;
}
