// Crash-safe writing of the save file: blocks rewritten in place through a journal, whole files replaced
// by a synced copy and a rename. Used by CTournament for every write of the save file.
#pragma once

#include "data/SaveFileLayout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A save rewrites blocks at fixed offsets of a file of up to 17 MB. Its cost follows what is written:
//   1. the blocks and their offsets go to the journal (the save's path + ".jnl"), which is synced
//      together with its folder;
//   2. the blocks are written in place and the save file is synced;
//   3. the journal is removed and the folder synced.
// A crash before the journal is complete leaves the old state (a torn journal is dropped at the next
// start); a crash after it leaves a complete journal, which Recover applies again (the writes are
// idempotent). Either way the file holds the old or the new state, never a mixture.
// Every file written here (journal, copies, sidecar) is readable by its owner only, and a save file
// that was not becomes so at its next write: it holds the player's settings and online user name.
//
// Journal layout, big-endian:
//   0  4  magic "ZQJ1"
//   4  4  entry count E
//   8  4  total bytes of the entries' data
//   12    E entries: int32 offset, int32 length, then the length bytes
//   end 4 CRC-32 (zlib) of every byte before it
// A journal that also carries the save's block checksums (SaveChecksums.h) has the magic "ZQJ2" and,
// after the entries, int32 length S and the S bytes of the whole new sidecar; applying it writes the
// blocks, syncs the save file and then replaces the sidecar as ReplaceWhole does, so the checksums
// change with the blocks they describe.
class CSaveJournal {
public:
    // No entry reaches past the save file's layout: a journal naming a farther byte is damaged and
    // dropped, and Commit refuses such an entry.
    static constexpr uint32_t kMaxFileSize = SaveLayout::kDeclaredSize;

    explicit CSaveJournal(std::string path) : m_path(std::move(path)) {}

    // Queues bytes to write at offset; entries are applied in the order added.
    void Add(int offset, const void* data, int size);
    void Add(int offset, std::vector<uint8_t>&& data);
    // The sidecar's new bytes, replaced together with the entries.
    void SetSidecar(std::vector<uint8_t>&& bytes) { m_sidecar = std::move(bytes); }
    bool Empty() const { return m_entries.empty(); }
    size_t QueuedBytes() const { return m_queuedBytes; }

    // Writes the queued entries as above and empties the queue. False, with a log line, when any
    // step fails; the file then holds the old state, or the new one once Recover completes it. The
    // save file must exist.
    bool Commit();

    enum class Recovery { kNothing, kApplied, kDropped, kFailed };
    // Completes or drops a journal left by an interrupted save; removes a stale temporary copy.
    static Recovery Recover(const std::string& path);

    // Replaces (or creates) the whole file: the bytes go to path + ".tmp", are synced, and the copy is
    // renamed over path, the folder synced. False, with a log line, when a step fails; the old file
    // then stays as it was.
    // check, when given, looks at the synced temporary copy (by its path) first: false refuses it,
    // which is then removed.
    static bool ReplaceWhole(const std::string& path, const void* data, size_t size,
                             const std::function<bool(const std::string&)>& check = {});
    // Renames path to a free name beside it (path + ".damaged", then ".damaged-2", ..., each after the
    // newest kept), never overwriting; returns the new name, empty when that failed. Only the newest two
    // such files stay (a folder kept aside is never removed).
    static std::string KeepAside(const std::string& path);
    // Copies path to a free name beside it, by the same rule, leaving path in place; returns the
    // copy's name, empty when that failed.
    static std::string KeepCopyAside(const std::string& path);

    static std::string JournalPath(const std::string& path) { return path + ".jnl"; }

private:
    struct Entry {
        int offset;
        std::vector<uint8_t> data;
    };
    static bool Apply(const std::string& path, const std::vector<Entry>& entries,
                      const std::vector<uint8_t>& sidecar);
    static bool Parse(const std::vector<uint8_t>& journal, std::vector<Entry>& entries,
                      std::vector<uint8_t>& sidecar);

    std::string m_path;
    std::vector<Entry> m_entries;
    std::vector<uint8_t> m_sidecar;
    size_t m_queuedBytes = 0;
};
