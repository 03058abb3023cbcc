// The saved-replay store: the file's head (map and ratings), slots addressed by arithmetic, and the
// start-up check that forgets slots the file does not hold whole.
#include "present/ReplaySave.h"

#include "core/PlatformServices.h"
#include "core/RawFile.h"

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Highlights are kept in fixed-size slots of one file, behind a used-slot map and a rating byte
// per slot. Nothing is cached between calls: each one opens the file through CFd, and the file is
// the only shared state. The map decides what exists: SaveReplay clears a used slot's bit, writes
// and syncs the data, and only then sets the bit, while GetReplay refuses a slot whose bit is
// clear. SaveStartUpCheck creates missing files and clears the bits of slots that run past the
// end. The map is read, changed and written back in separate opens, so two changes must not
// overlap.
void ReplaySaveLog(const std::string& text) { appDebugLog("ReplaySave", text.c_str()); }

std::string DataPath(const char* name) { return CRawFile::MapPath(CRawFile::FolderRulePath(name)); }

// An open file descriptor closed at the end of its scope. Only a regular file (a link to one counts) is
// kept open, and the open never waits: a named pipe in the file's place would hold the game until a
// writer came, and a folder or device is no store either.
class CFd {
public:
    CFd(const std::string& path, int flags) {
        if (path.empty())
            return;
        // The mode 0644 matters only when the flags include O_CREAT. O_NONBLOCK is what keeps the
        // open from waiting on a named pipe.
        m_fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
        struct stat st {};
        // The check is made on the open descriptor, not the path, so it judges the very object
        // that was opened.
        if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~CFd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    bool Ok() const { return m_fd >= 0; }
    // Whole reads and writes at an offset; false on a short transfer.
    bool Read(long long offset, void* out, size_t n) const {
        size_t done = 0;
        while (done < n) {
            // pread may deliver less than was asked, so the loop continues from done. It takes its
            // own offset and leaves the file position alone.
            const ssize_t got = ::pread(m_fd, static_cast<char*>(out) + done, n - done, static_cast<off_t>(offset + done));
            // 0 means the end of the file and counts as failure, like an error; out may already be
            // partly filled by then.
            if (got <= 0)
                return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }
    bool Write(long long offset, const void* data, size_t n) const {
        size_t done = 0;
        while (done < n) {
            const ssize_t put =
                ::pwrite(m_fd, static_cast<const char*>(data) + done, n - done, static_cast<off_t>(offset + done));
            if (put <= 0)
                return false;
            done += static_cast<size_t>(put);
        }
        return true;
    }
    bool Sync() const { return ::fsync(m_fd) == 0; }
    long long Size() const {
        // A failed fstat gives -1, which the callers' "too short" comparisons catch without a
        // separate test.
        struct stat st {};
        return ::fstat(m_fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    }

private:
    int m_fd = -1;
};

// The low byte goes first whatever the machine's byte order: map 0x105 is stored as 05 01 00 00.
void PutMap(uint8_t* p, uint32_t map) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(map >> (8 * i));
}

uint32_t GetMap(const uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a top byte of 128 or more shifted by
    // 24 would run into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Slot 0 starts at 36 and slot 1 at 334485. SlotOffset(slot + 1) is therefore also the end of a
// slot, which the start-up check uses.
long long SlotOffset(int slot) {
    return CReplaySave::kHeadBytes + static_cast<long long>(slot) * CReplaySave::kSlotBytes;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < CReplaySave::kSlots; }

// Creates name holding a zero uint32 when it does not exist; false when it cannot.
bool CreateEmpty(const std::string& path) {
    // O_EXCL makes the open fail when the name already exists, so an existing store is never
    // overwritten here.
    CFd file(path, O_WRONLY | O_CREAT | O_EXCL);
    if (!file.Ok())
        return false;
    const uint8_t zero[4] = {};
    return file.Write(0, zero, sizeof zero) && file.Sync();
}

// Why the name cannot be made a store: something not a regular file stands in its place.
std::string Occupied(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file is not reported, and neither is a name with
    // nothing behind it.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return "";
    return S_ISFIFO(st.st_mode)  ? " (a named pipe is in its place)"
           : S_ISDIR(st.st_mode) ? " (a folder is in its place)"
                                 : " (it is not a regular file)";
}

} // namespace

std::string CReplaySave::FilePath() const { return DataPath(m_fileName.c_str()); }

bool CReplaySave::IsFileExist(const char* name) {
    // A null name becomes an empty path, which CFd does not open, so the answer is false.
    const std::string path = name ? DataPath(name) : std::string();
    CFd file(path, O_RDONLY);
    return file.Ok();
}

bool CReplaySave::SaveStartUpCheck() {
    // A failure with the upload file is only logged; the return value speaks for the replay file
    // alone.
    if (!IsFileExist(kUploadName) && !CreateEmpty(DataPath(kUploadName)))
        ReplaySaveLog(std::string("cannot create ") + kUploadName + Occupied(DataPath(kUploadName)));
    if (!IsFileExist(m_fileName.c_str())) {
        if (!CreateEmpty(FilePath())) {
            ReplaySaveLog("cannot create " + m_fileName + Occupied(FilePath()) + "; replays cannot be saved");
            return false;
        }
        return true;
    }
    const uint32_t map = GetSaveMap();
    long long size = -1;
    {
        // The inner scope closes this descriptor before WriteMap opens the file again.
        CFd file(FilePath(), O_RDONLY);
        size = file.Ok() ? file.Size() : -1;
    }
    if (size < 4) {
        ReplaySaveLog(m_fileName + " has no readable head; it is started again empty");
        WriteMap(0);
        return false;
    }
    uint32_t kept = map;
    std::string cut;
    // A file of 668934 bytes holds slots 0 and 1 whole, while slot 2 would need 1003383; map 7 is
    // cut to 3. The test asks for the full slot size, so a shorter record in the file's last slot
    // is dropped too.
    for (int slot = 0; slot < kSlots; ++slot)
        if ((map >> slot & 1u) && size < SlotOffset(slot + 1)) {
            kept &= ~(1u << slot);
            cut += cut.empty() ? "" : " ";
            cut += std::to_string(slot);
        }
    if (kept == map)
        return true;
    ReplaySaveLog(m_fileName + " ends inside saved replay slot(s) " + cut + "; they are forgotten");
    WriteMap(kept);
    return false;
}

uint32_t CReplaySave::GetSaveMap() const {
    CFd file(FilePath(), O_RDONLY);
    uint8_t head[4] = {};
    if (!file.Ok() || !file.Read(0, head, sizeof head))
        return 0;
    return GetMap(head);
}

int CReplaySave::GetReplayCount() const { return __builtin_popcount(GetSaveMap()); }

int CReplaySave::GetReplayLevel(int slot) const {
    if (!ValidSlot(slot))
        return 0;
    CFd file(FilePath(), O_RDONLY);
    uint8_t level = 0;
    // Ratings take bytes 4 to 35. A fresh file ends after the map, so the read fails and gives 0,
    // the same as never rated.
    if (!file.Ok() || !file.Read(4 + slot, &level, 1))
        return 0;
    return level <= kMaxLevel ? level : 0;
}

bool CReplaySave::SetReplayLevel(int slot, unsigned char level) {
    // The used-slot map is not consulted, so a free slot can be rated too, and level 0 takes a
    // rating away.
    if (!ValidSlot(slot) || level > kMaxLevel)
        return false;
    CFd file(FilePath(), O_WRONLY);
    if (file.Ok() && file.Write(4 + slot, &level, 1) && file.Sync())
        return true;
    ReplaySaveLog("the rating of saved replay " + std::to_string(slot) + " could not be written");
    return false;
}

// Only the first four bytes are touched. The sync before returning is what SaveReplay's order of
// steps rests on.
bool CReplaySave::WriteMap(uint32_t map) {
    uint8_t head[4];
    PutMap(head, map);
    CFd file(FilePath(), O_WRONLY | O_CREAT);
    return file.Ok() && file.Write(0, head, sizeof head) && file.Sync();
}

int CReplaySave::SaveReplay(int slot, const void* data, unsigned len) {
    if (!ValidSlot(slot) || !data || len > static_cast<unsigned>(kSlotBytes)) {
        ReplaySaveLog("a replay for slot " + std::to_string(slot) + " of " + std::to_string(len) + " bytes is refused");
        return -1;
    }
    uint32_t map = GetSaveMap();
    const uint32_t bit = 1u << slot;
    // The assignment inside the condition also clears the bit in the local map. If this write
    // fails, no data has been touched yet and the old replay is kept.
    if ((map & bit) && !WriteMap(map &= ~bit)) {
        ReplaySaveLog("saved replay " + std::to_string(slot) + " could not be replaced; it is kept");
        return -1;
    }
    bool written = false;
    {
        CFd file(FilePath(), O_WRONLY | O_CREAT);
        // A file shorter than its head (a fresh one holds the map alone) gets zero ratings first.
        if (file.Ok() && file.Size() < kHeadBytes) {
            const uint8_t zeros[kHeadBytes - 4] = {};
            written = file.Write(4, zeros, sizeof zeros);
        } else {
            written = file.Ok();
        }
        // The data is synced before the map marks the slot. A slot beyond the end of the file may
        // be written directly; the gap before it reads as zeros.
        written = written && file.Write(SlotOffset(slot), data, len) && file.Sync();
    }
    // On failure the bit stays clear, so a replay that was being replaced is no longer listed.
    if (!written || !WriteMap(map | bit)) {
        ReplaySaveLog("the replay could not be saved (the data folder is full or cannot be written)");
        return -1;
    }
    return slot;
}

int CReplaySave::SaveReplay(const void* data, unsigned len) {
    const uint32_t map = GetSaveMap();
    for (int slot = 0; slot < kSlots; ++slot)
        if (!(map >> slot & 1u))
            return SaveReplay(slot, data, len);
    ReplaySaveLog("all saved-replay slots are used");
    return -1;
}

int CReplaySave::GetReplay(int slot, void* buffer, unsigned len) const {
    // The bit is tested because a deleted slot still holds its old bytes. A len below the slot
    // size reads just the start of the record.
    if (!ValidSlot(slot) || !buffer || len > static_cast<unsigned>(kSlotBytes) || !(GetSaveMap() >> slot & 1u))
        return 0;
    CFd file(FilePath(), O_RDONLY);
    if (!file.Ok() || !file.Read(SlotOffset(slot), buffer, len)) {
        ReplaySaveLog("saved replay " + std::to_string(slot) + " could not be read whole");
        return 0;
    }
    return 1;
}

bool CReplaySave::DeleteReplay(int slot) {
    if (!ValidSlot(slot))
        return false;
    const uint32_t map = GetSaveMap();
    // Clearing a bit that is already clear rewrites the same map and still succeeds.
    return WriteMap(map & ~(1u << slot));
}
