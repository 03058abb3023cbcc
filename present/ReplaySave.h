// The saved-replay store: up to 32 highlights, each with a rating of its own, in one file of the data
// folder ("REPLAY.REC"), and the upload file kept beside it. Every call opens the file and closes it.
#pragma once

#include <cstdint>
#include <string>

// File layout (little-endian):
//   0              uint32   used-slot map, bit n set while slot n (0-31) holds a replay
//   4 + n          uint8    rating of slot n (1-5 once rated, 0 never rated)
//   36 + n x 334449         slot n: one highlight record (present/ReplayHighlights.h)
// A new file holds only the zero map and grows as slots are written; a deleted slot keeps its bytes
// and its rating until they are written again.
class CReplaySave {
public:
    static constexpr int kSlots = 32;
    static constexpr int kHeadBytes = 36;
    static constexpr int kSlotBytes = 334449;
    // The part of a slot the replay list reads.
    static constexpr int kListBytes = 861;
    static constexpr int kMaxLevel = 5;
    static constexpr const char* kUploadName = "REPLAY_UPLOAD.REC";

    // Binds the store to a file of the data folder; opens nothing.
    explicit CReplaySave(const char* fileName) : m_fileName(fileName ? fileName : "") {}
    virtual ~CReplaySave() = default;
    CReplaySave(const CReplaySave&) = delete;
    CReplaySave& operator=(const CReplaySave&) = delete;

    void Initialize() {}
    // Creates a missing upload file and a missing replay file (each a zero uint32). For an existing
    // replay file, the map bits of slots the file does not hold whole are cleared, one log line each;
    // false when any was (or when the file's head cannot be read or written).
    bool SaveStartUpCheck();
    // The used-slot map; 0 when the file cannot be read.
    uint32_t GetSaveMap() const;
    int GetReplayCount() const;
    // A slot's rating 0-5; 0 for a slot outside 0-31 and for a stored value above 5.
    int GetReplayLevel(int slot) const;
    // Stores a rating 0-5 for a slot 0-31; false for anything else or when it cannot be written.
    bool SetReplayLevel(int slot, unsigned char level);
    // Writes len bytes (at most a slot) into slot 0-31, then marks it used. A used slot is unmarked
    // while it is rewritten, so a write cut short never leaves a marked half-written slot. Returns the
    // slot, or -1 (with one log line) when the slot, the length or the write is refused.
    int SaveReplay(int slot, const void* data, unsigned len);
    // The same into the lowest free slot; -1 when all 32 are used.
    int SaveReplay(const void* data, unsigned len);
    // Reads len bytes (at most a slot) of a used slot into buffer: 1, or 0 when the slot is free or out
    // of range, buffer is null or the file ends before them. A free slot leaves buffer untouched.
    int GetReplay(int slot, void* buffer, unsigned len) const;
    // Marks a slot free; its bytes and rating stay. False when the map cannot be written.
    bool DeleteReplay(int slot);
    // Uploading replays is not offered on this platform.
    void SaveUploadReplay(const void*, unsigned) {}
    // Whether a regular file of the data folder opens for reading; a pipe, folder or device in its
    // place is none (and is never waited on).
    static bool IsFileExist(const char* name);

    const std::string& FileName() const { return m_fileName; }
    // The replay file's path on this machine.
    std::string FilePath() const;

private:
    bool WriteMap(uint32_t map);

    std::string m_fileName;
};
