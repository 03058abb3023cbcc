// CMatchHistorySave: a file of the last 20 match records of 72 bytes, newest first, with a mask of the
// used places. Nothing in the game calls it yet; tests use it.
#pragma once

#include "core/FileStream.h"

#include <cstdint>

// The file lives where the folder rule places its name (a bare name in the writable data folder, as the save).
// File layout: 0 used-place mask (uint32 little-endian, bit i = place i holds a record, bits 0-19);
// 4 + 72 * i the record of place i, place 0 the newest.
class CMatchHistorySave {
public:
    static constexpr int kPlaces = 20;
    static constexpr unsigned kRecordSize = 72;

    explicit CMatchHistorySave(const char* name) : m_name(name) {}
    void Initialize() {}

    // An existing file must hold every place its mask names; a missing one is created empty.
    bool SaveStartUpCheck();
    uint32_t GetSaveMap();
    int GetMatchHistoryCount();
    // Reads min(n, 72) bytes of a used place into out: 1; 0 for an unused place or null out.
    int GetMatchHistory(int place, void* out, unsigned n);
    // Stores a record of min(n, 72) bytes (zero-padded to 72) at place 0, the others one place on.
    int SaveMatchHistory(const void* data, unsigned n);
    bool IsFileExist(const char* name);

private:
    CFileStream m_stream;
    const char* m_name;
};
