// The save file's journal and whole-file replacement over POSIX files, with every step synced to disk.
// Used by CTournament.
#include "data/SaveJournal.h"

#include "core/PlatformServices.h"
#include "data/SaveChecksums.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

// Makes changes to the save file survive a crash. A commit turns the queued blocks into one
// checksummed journal, syncs it, then writes the blocks in place and removes the journal, so the
// synced journal is the point from which the save can be finished. Recovery reads such a journal
// back through the parser and the same apply step, and a commit runs it first, before its own
// journal takes that path. Whole files go another way, through a synced temporary copy and a
// rename, which the apply step also uses for the sidecar. Damaged saves are moved or copied to
// numbered names beside the original.
static const uint8_t kMagic[4] = {'Z', 'Q', 'J', '1'};
static const uint8_t kMagicWithSidecar[4] = {'Z', 'Q', 'J', '2'};

static void LogSave(const std::string& text) { appDebugLog("SAVE", text.c_str()); }

// The reason comes from errno as it stands at this call, so a library call placed between the
// failure and this one can change the text that is logged.
static std::string Describe(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + strerror(errno);
}

// pwrite may take fewer bytes than asked, so the loop moves on by what was written: if 4 of 10
// bytes go out, the next round writes 6 bytes at offset + 4. An interrupted call is repeated. A
// return of 0 counts as failure, or the loop could run forever.
static bool WriteAll(int fd, const uint8_t* data, size_t size, off_t offset) {
    while (size > 0) {
        ssize_t n = pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// "saves/a" gives "saves", "/a" gives "/" and a bare "a" gives ".", so the result can be opened as
// a folder in each case.
static std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a creation, rename or removal inside the folder durable.
static bool SyncFolder(const std::string& path) {
    int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// The save holds the player's settings, the online user name among them: only its owner reads it.
static constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

// Creates or truncates path (owner-only), writes the bytes and syncs them. Only a regular file is
// written: a pipe in its place would hold the game until a reader came.
static bool WriteSyncedFile(const std::string& path, const uint8_t* data, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, kOwnerOnly);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fd = -1;
        // Set after close, which may change errno itself; the log line below reads it.
        errno = EINVAL;
    }
    if (fd < 0) {
        LogSave(Describe("cannot create", path));
        return false;
    }
    // The sync is part of success: callers go on to rename the file or apply the journal, which
    // relies on the bytes being on disk.
    bool ok = WriteAll(fd, data, size, 0) && fsync(fd) == 0;
    if (!ok)
        LogSave(Describe("cannot write", path));
    close(fd);
    return ok;
}

// Reads a regular file whole; anything else (a pipe would block the start) is refused, errno EINVAL.
static bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // The limit of 1 GiB bounds the allocation below, whatever size a file in this place has. An
    // empty file passes and gives an empty vector, which Parse then refuses as too short.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && st.st_size < (1 << 30);
    if (!ok) {
        close(fd);
        errno = EINVAL;
        return false;
    }
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (ok && done < out.size()) {
            ssize_t n = pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            // A return of 0 before the expected size means the file became shorter after fstat;
            // that is a failure, so a caller does not take a partly filled buffer for the whole
            // file.
            ok = n > 0;
            if (ok)
                done += static_cast<size_t>(n);
        }
    }
    close(fd);
    return ok;
}

// Appends the highest byte first: 0x02000102 becomes 02 00 01 02. GetBE is the inverse, and Commit
// and Parse must use the pair for the same fields in the same order.
static void PutBE(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The first byte is widened to unsigned before the shift, because a value of 128 or more shifted
// by 24 would not fit a signed int.
static uint32_t GetBE(const uint8_t* b) { return static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]; }

// Copies the bytes, so the caller's buffer may change before Commit. A size of zero or less queues
// an entry without data, which still makes the queue non-empty.
void CSaveJournal::Add(int offset, const void* data, int size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    Add(offset, std::vector<uint8_t>(bytes, bytes + (size > 0 ? size : 0)));
}

// The size is counted before the move empties the vector. The range is not checked here but in
// Commit, which refuses the whole batch if one entry does not fit.
void CSaveJournal::Add(int offset, std::vector<uint8_t>&& data) {
    m_queuedBytes += data.size();
    m_entries.push_back({offset, std::move(data)});
}

// Shared by Commit and Recover, so an interrupted save is finished by the same steps that began
// it. The save is opened without O_CREAT: a missing file is a failure, not a new file holding a
// few blocks. On false, both callers leave the journal in place, so that the writes can be
// repeated.
bool CSaveJournal::Apply(const std::string& path, const std::vector<Entry>& entries,
                         const std::vector<uint8_t>& sidecar) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fd = -1;
        errno = EINVAL;
    }
    if (fd < 0) {
        LogSave(Describe("cannot open", path));
        return false;
    }
    // A save made before files were owner-only becomes so at its next write.
    if ((st.st_mode & 077) != 0)
        fchmod(fd, kOwnerOnly);
    bool ok = true;
    // Entries go out in queue order, so where two overlap the later one wins. After the first
    // failure nothing more is written.
    for (const Entry& e : entries)
        ok = ok && WriteAll(fd, e.data.data(), e.data.size(), e.offset);
    ok = ok && fsync(fd) == 0;
    if (!ok)
        LogSave(Describe("cannot write", path));
    close(fd);
    // The sidecar follows only after the blocks are synced. A crash between the two leaves new
    // blocks beside old checksums, but the journal still exists and Recover applies both again.
    if (ok && !sidecar.empty())
        ok = ReplaceWhole(SaveChecksums::SidecarPath(path), sidecar.data(), sidecar.size());
    return ok;
}

// The queue is moved out before anything can fail, so it is empty on every return. After a false
// result, calling Commit again does not retry the same blocks; they must be queued anew. A sidecar
// queued without entries is discarded.
bool CSaveJournal::Commit() {
    std::vector<Entry> entries = std::move(m_entries);
    std::vector<uint8_t> sidecar = std::move(m_sidecar);
    m_entries.clear();
    m_sidecar.clear();
    m_queuedBytes = 0;
    if (entries.empty())
        return true;
    // All entries are checked before the first write, against the same limit Parse applies, so a
    // journal written here is not refused there for its ranges. With the limit at 16895740, 4
    // bytes at 16895736 just fit and 4 bytes at 16895737 are refused. The sum is taken in 64 bits
    // so that it cannot wrap.
    for (const Entry& e : entries)
        if (e.offset < 0 || static_cast<uint64_t>(e.offset) + e.data.size() > kMaxFileSize) {
            LogSave("a block of " + std::to_string(e.data.size()) + " bytes at " + std::to_string(e.offset) +
                    " reaches past the save file's layout; nothing was written");
            return false;
        }
    // Checked before a journal exists, so that a missing or read-only save does not leave one
    // behind that cannot be applied.
    if (access(m_path.c_str(), W_OK) != 0) {
        LogSave(Describe("cannot write", m_path));
        return false;
    }
    // A journal left by an earlier failed save is completed first, so that the order of saves holds.
    if (Recover(m_path) == Recovery::kFailed)
        return false;

    const uint8_t* magic = sidecar.empty() ? kMagic : kMagicWithSidecar;
    std::vector<uint8_t> journal(magic, magic + 4);
    size_t total = 0;
    for (const Entry& e : entries)
        total += e.data.size();
    // The 16 bytes are the magic, the count, the total and the CRC, and each entry adds 8 for its
    // offset and length. One entry of 5 bytes makes 16 + 8 + 5 = 29. A sidecar comes on top, and
    // the vector grows for it.
    journal.reserve(16 + 8 * entries.size() + total);
    PutBE(journal, static_cast<uint32_t>(entries.size()));
    PutBE(journal, static_cast<uint32_t>(total));
    for (const Entry& e : entries) {
        PutBE(journal, static_cast<uint32_t>(e.offset));
        PutBE(journal, static_cast<uint32_t>(e.data.size()));
        journal.insert(journal.end(), e.data.begin(), e.data.end());
    }
    if (!sidecar.empty()) {
        PutBE(journal, static_cast<uint32_t>(sidecar.size()));
        journal.insert(journal.end(), sidecar.begin(), sidecar.end());
    }
    // The checksum is computed before PutBE appends it, so it covers everything up to its own
    // position, the sidecar included.
    PutBE(journal, static_cast<uint32_t>(crc32(0, journal.data(), static_cast<uInt>(journal.size()))));

    std::string journalPath = JournalPath(m_path);
    // Both the journal's bytes and its name in the folder must be durable before the save is
    // touched. If either sync fails, the save is still unchanged and the journal is removed, so
    // this commit is given up as a whole.
    if (!WriteSyncedFile(journalPath, journal.data(), journal.size()) || !SyncFolder(journalPath)) {
        unlink(journalPath.c_str());
        return false;
    }
    // The save may now be partly written, so the journal stays: the next Commit or Recover
    // finishes from it.
    if (!Apply(m_path, entries, sidecar))
        return false;
    // The blocks are already in place here. False reports the journal left behind; applying it
    // again writes the same bytes.
    if (unlink(journalPath.c_str()) != 0) {
        LogSave(Describe("cannot remove", journalPath));
        return false;
    }
    SyncFolder(journalPath);
    return true;
}

// Accepts a journal only if its checksum matches and its fields use up its bytes exactly. The
// outputs are filled along the way, so after false they may hold some entries and must not be
// used.
bool CSaveJournal::Parse(const std::vector<uint8_t>& journal, std::vector<Entry>& entries,
                         std::vector<uint8_t>& sidecar) {
    if (journal.size() < 16)
        return false;
    bool withSidecar = memcmp(journal.data(), kMagicWithSidecar, 4) == 0;
    if (!withSidecar && memcmp(journal.data(), kMagic, 4) != 0)
        return false;
    // The position of the trailing CRC, and the bound for everything read below. A journal of 29
    // bytes gives 25: its one entry of 5 bytes moves the position from 12 to 20 and then to 25.
    size_t end = journal.size() - 4;
    if (GetBE(journal.data() + end) != crc32(0, journal.data(), static_cast<uInt>(end)))
        return false;
    uint32_t count = GetBE(journal.data() + 4);
    size_t at = 12;
    for (uint32_t i = 0; i < count; ++i) {
        // The position never passes the end, because each length is checked before it is added.
        // The unsigned subtraction therefore cannot wrap.
        if (end - at < 8)
            return false;
        uint32_t offset = GetBE(journal.data() + at);
        uint32_t length = GetBE(journal.data() + at + 4);
        at += 8;
        // The order matters: the offset is compared first, so that the limit minus the offset
        // cannot wrap in the second test. The third keeps the data within the journal, short of
        // the CRC.
        if (offset > kMaxFileSize || length > kMaxFileSize - offset || length > end - at)
            return false;
        entries.push_back(
            {static_cast<int>(offset), std::vector<uint8_t>(journal.begin() + static_cast<long>(at),
                                                            journal.begin() + static_cast<long>(at + length))});
        at += length;
    }
    if (withSidecar) {
        if (end - at < 4)
            return false;
        uint32_t length = GetBE(journal.data() + at);
        at += 4;
        // Commit uses this magic only for a sidecar that holds bytes, so a length of zero does not
        // come from it and is refused.
        if (length == 0 || length > end - at)
            return false;
        sidecar.assign(journal.begin() + static_cast<long>(at), journal.begin() + static_cast<long>(at + length));
        at += length;
    }
    return at == end;
}

// Must run before a new journal is written, since that would overwrite an unfinished one and lose
// its save. Any result but kFailed means the journal's path has been cleared and a new save may
// start.
CSaveJournal::Recovery CSaveJournal::Recover(const std::string& path) {
    // A temporary copy still present was never renamed over the save, so the save does not depend
    // on it.
    unlink((path + ".tmp").c_str());
    std::string journalPath = JournalPath(path);
    std::vector<uint8_t> journal;
    if (!ReadWholeFile(journalPath, journal)) {
        if (errno == ENOENT)
            return Recovery::kNothing;
        // A pipe or device in the journal's place is no journal of ours; left there, it would fail
        // every save to come. A folder is the player's and stays.
        struct stat st;
        if (errno == EINVAL && lstat(journalPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) &&
            unlink(journalPath.c_str()) == 0) {
            LogSave(journalPath + " is not a journal; it is removed");
            return Recovery::kDropped;
        }
        LogSave(Describe("cannot read", journalPath));
        return Recovery::kFailed;
    }
    std::vector<Entry> entries;
    std::vector<uint8_t> sidecar;
    Recovery result = Recovery::kDropped;
    // A torn journal can be dropped without loss to the old state, because Commit touches the save
    // only after the journal is fully synced.
    if (Parse(journal, entries, sidecar)) {
        // The journal is kept on failure, so a later call can try again from the beginning.
        if (!Apply(path, entries, sidecar))
            return Recovery::kFailed;
        result = Recovery::kApplied;
        LogSave("completed the save interrupted in " + path);
    } else {
        LogSave("dropped the torn journal of an interrupted save in " + path);
    }
    if (unlink(journalPath.c_str()) != 0)
        return Recovery::kFailed;
    SyncFolder(journalPath);
    return result;
}

bool CSaveJournal::ReplaceWhole(const std::string& path, const void* data, size_t size,
                               const std::function<bool(const std::string&)>& check) {
    std::string temp = path + ".tmp";
    // A temporary copy is only ever a replacement cut short: whatever stands in its place (a pipe
    // would hold the write) goes first.
    unlink(temp.c_str());
    // The check runs only once the copy is completely written and synced. Up to here the old file
    // and its journal are untouched, so a refusal costs only the copy.
    if (!WriteSyncedFile(temp, static_cast<const uint8_t*>(data), size) || (check && !check(temp))) {
        unlink(temp.c_str());
        return false;
    }
    // A journal belongs to the file it was written for, never to its replacement: it goes first.
    if (unlink(JournalPath(path).c_str()) == 0)
        SyncFolder(path);
    // The copy lies in the same folder, so the rename stays within one file system and swaps the
    // name in a single step: a reader finds the old file or the new one.
    if (rename(temp.c_str(), path.c_str()) != 0) {
        LogSave(Describe("cannot rename", temp));
        unlink(temp.c_str());
        return false;
    }
    SyncFolder(path);
    return true;
}

// AsideNumbers reads these names back, so a change to the pattern must be made in both.
static std::string AsideName(const std::string& path, int n) {
    std::string aside = path + ".damaged";
    if (n > 1) {
        aside += '-';
        aside += std::to_string(n);
    }
    return aside;
}

// The numbers of the copies kept beside path ("path.damaged" is 1, "path.damaged-N" is N), ascending.
static std::vector<int> AsideNumbers(const std::string& path) {
    std::vector<int> numbers;
    const size_t slash = path.rfind('/');
    // The folder listing gives bare names, so the path's folder part is cut off: "saves/a" is
    // looked for as "a.damaged".
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".damaged";
    DIR* folder = opendir(FolderOf(path).c_str());
    // An unreadable folder gives no numbers, and naming then starts at 1. The callers still
    // overwrite nothing, as they move on when a name is taken.
    if (!folder)
        return numbers;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == prefix) {
            numbers.push_back(1);
            continue;
        }
        // After the prefix come a dash and one to nine digits without a leading zero. Nine digits
        // stay below the int limit, so stoi cannot overflow, nor can the next number.
        if (name.size() < prefix.size() + 2 || name.size() > prefix.size() + 10 || name.compare(0, prefix.size(), prefix) != 0 ||
            name[prefix.size()] != '-' || name[prefix.size() + 1] == '0')
            continue;
        const std::string digits = name.substr(prefix.size() + 1);
        if (digits.find_first_not_of("0123456789") == std::string::npos)
            numbers.push_back(std::stoi(digits));
    }
    closedir(folder);
    // The folder's own order is arbitrary. The callers need the oldest number first and the newest
    // last, sorted as numbers so that 10 follows 9.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Each damaged start keeps a copy of up to 17 MB: only the newest two stay. A folder that stood in the
// save's place is the player's own and is never removed.
static void KeepNewestAside(const std::string& path) {
    constexpr size_t kKept = 2;
    std::vector<int> numbers = AsideNumbers(path);
    // Adding on the left avoids an unsigned subtraction that would wrap with fewer than two
    // copies. With 1, 2 and 5 present, only 1 is removed.
    for (size_t i = 0; i + kKept < numbers.size(); ++i) {
        const std::string old = AsideName(path, numbers[i]);
        struct stat st;
        // lstat judges a link itself and not its target. A folder is passed over but still takes
        // up a number.
        if (lstat(old.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        if (unlink(old.c_str()) == 0)
            LogSave("an older copy of a damaged save, " + old + ", is removed");
    }
    SyncFolder(path);
}

// The name after the newest copy kept, so that the numbers tell the copies' order.
static int NextAsideNumber(const std::string& path) {
    std::vector<int> numbers = AsideNumbers(path);
    // Gaps are not filled: with 2 and 5 present the next is 6, since a reused 3 would look older
    // than 5 and be removed too early.
    return numbers.empty() ? 1 : numbers.back() + 1;
}

std::string CSaveJournal::KeepCopyAside(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        LogSave(Describe("cannot read", path));
        return "";
    }
    const int first = NextAsideNumber(path);
    for (int n = first; n < first + 1000; ++n) {
        std::string aside = AsideName(path, n);
        // O_EXCL makes the test for a free name and the creation one step, so a name taken since
        // the folder was listed gives EEXIST and the next number is tried.
        int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        bool ok = WriteAll(fd, bytes.data(), bytes.size(), 0) && fsync(fd) == 0;
        close(fd);
        if (!ok) {
            LogSave(Describe("cannot write", aside));
            unlink(aside.c_str());
            return "";
        }
        SyncFolder(aside);
        // Older copies go only after the new one is synced, so a failed copy does not cost an
        // earlier one.
        KeepNewestAside(path);
        return aside;
    }
    LogSave(Describe("cannot keep a copy of", path));
    return "";
}

std::string CSaveJournal::KeepAside(const std::string& path) {
    const int first = NextAsideNumber(path);
    for (int n = first; n < first + 1000; ++n) {
        std::string aside = AsideName(path, n);
        // Neither call replaces an existing name, so nothing kept earlier is ever overwritten.
        bool moved = renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0;
        // EINVAL is what a file system without the no-replace flag returns. A hard link, which
        // also fails on an existing name, followed by removing the old name then gives the same
        // result.
        if (!moved && errno == EINVAL && link(path.c_str(), aside.c_str()) == 0)
            moved = unlink(path.c_str()) == 0;
        if (moved) {
            SyncFolder(path);
            KeepNewestAside(path);
            return aside;
        }
        // Only a taken name is worth another number; any other error would meet the next name too.
        if (errno != EEXIST)
            break;
    }
    LogSave(Describe("cannot keep aside", path));
    return "";
}
