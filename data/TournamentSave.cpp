// The tournament object's save file: start-up check, loading, the block writes of settings, database,
// suspended match and competitions, all through the journal. Layout in SaveFileLayout.h.
#include "data/Tournament.h"

#include "core/FileStream.h"
#include "core/Folders.h"
#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "core/RawFile.h"
#include "data/DataBasePackFiles.h"
#include "data/MatchRuler.h"
#include "data/SaveJournal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

// The smallest ruler block: the head every ruler writes (type, round, team, four settings bytes and
// the 296-byte strategy record).
static constexpr int kRulerHeadSize = 1 + 4 + 2 + 4 + 296;

static void TournamentSaveLogSave(const std::string& text) { appDebugLog("SAVE", text.c_str()); }

// Runs write over a buffer of exactly size bytes and returns it.
template <class Write> static std::vector<uint8_t> Encode(int size, Write&& write) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    CMemoryStream stream(bytes.data(), size);
    write(stream);
    return bytes;
}

std::string CTournament::SavePath() const { return CRawFile::MapPath(CRawFile::FolderRulePath(kSaveName)); }

bool CTournament::ReadBytes(int offset, int size, std::vector<uint8_t>& out, bool allowShort) {
    CFileStream file;
    if (!file.OpenPath(SavePath().c_str(), kFileRead))
        return false;
    int available = file.GetLength() - offset;
    // A file cut where the last save wrote zeros still matched its checksums at load, which read the
    // missing bytes as zeros: they are read so here too, or a proven block would fail its reader.
    int proven = m_sumsKnown ? std::min(size, static_cast<int>(m_sums.fileLength) - offset) : 0;
    if (std::max(available, proven) < size && !allowShort)
        return false;
    int n = std::max(0, std::min(size, available));
    out.resize(static_cast<size_t>(n));
    file.SetPosition(offset);
    if (file.Read(out.data(), n) != n)
        return false;
    if (proven > n)
        out.resize(static_cast<size_t>(proven), 0);
    return true;
}

bool CTournament::WriteBlocks(std::vector<std::pair<int, std::vector<uint8_t>>>&& blocks) {
    if (m_unsaved) {
        TournamentSaveLogSave("nothing is written to the save file this run");
        return false;
    }
    if (!m_sumsKnown && !RenewAllSums())
        return false;
    // The checksum of every block a write touches, over its bytes as they will be: those written, the
    // file's own elsewhere.
    SaveChecksums::Sums sums = m_sums;
    for (int block = 0; block < SaveChecksums::kBlockCount; ++block) {
        SaveChecksums::Range r = SaveChecksums::BlockRange(block);
        bool touched = false, covered = false;
        for (const auto& [offset, bytes] : blocks) {
            int end = offset + static_cast<int>(bytes.size());
            touched = touched || (offset < r.offset + r.size && end > r.offset);
            covered = covered || (offset <= r.offset && end >= r.offset + r.size);
        }
        if (!touched || r.size == 0)
            continue;
        int present = 0;
        std::vector<uint8_t> region = covered ? std::vector<uint8_t>(static_cast<size_t>(r.size))
                                              : ReadRegion(block, present, static_cast<int>(sums.fileLength));
        for (const auto& [offset, bytes] : blocks) {
            int from = std::max(offset, r.offset);
            int to = std::min(offset + static_cast<int>(bytes.size()), r.offset + r.size);
            if (from < to)
                memcpy(region.data() + (from - r.offset), bytes.data() + (from - offset), static_cast<size_t>(to - from));
        }
        sums.hashes[static_cast<size_t>(block)] = SaveChecksums::Hash(region.data(), region.size());
    }
    // A competition not saved has no checksums, whatever its region holds (a cleared one, the head of
    // one being set up): a load that must guess its flag never takes those bytes for a saved one.
    for (int type = 0; type < kCompetitionTypeCount; ++type)
        if (!m_header.savedFlags[static_cast<size_t>(type)]) {
            sums.hashes[static_cast<size_t>(SaveChecksums::CopyBlock(type))] = 0;
            sums.hashes[static_cast<size_t>(SaveChecksums::RulerBlock(type))] = 0;
        }
    for (const auto& [offset, bytes] : blocks)
        sums.fileLength = std::max(sums.fileLength, static_cast<uint32_t>(offset + static_cast<int>(bytes.size())));
    CSaveJournal journal(SavePath());
    for (auto& [offset, bytes] : blocks)
        journal.Add(offset, std::move(bytes));
    journal.SetSidecar(SaveChecksums::EncodeSidecar(sums));
    if (!journal.Commit())
        return false;
    m_sums = sums;
    // Bytes something appended past the save's end are none of it (the load ignores them); they go
    // now that the checksums name the save's length.
    struct stat st;
    const std::string path = SavePath();
    if (stat(path.c_str(), &st) == 0 && st.st_size > static_cast<off_t>(sums.fileLength)) {
        if (truncate(path.c_str(), static_cast<off_t>(sums.fileLength)) == 0)
            TournamentSaveLogSave("the " + std::to_string(st.st_size - static_cast<off_t>(sums.fileLength)) +
                                  " bytes past the end of the save file are removed");
        else
            TournamentSaveLogSave("the bytes past the end of the save file cannot be removed: " +
                                  std::string(strerror(errno)));
    }
    return true;
}

std::vector<uint8_t> CTournament::ReadRegion(int block, int& present, int fileEnd) {
    SaveChecksums::Range r = SaveChecksums::BlockRange(block);
    std::vector<uint8_t> bytes;
    if (!ReadBytes(r.offset, r.size, bytes, true))
        bytes.clear();
    bytes.resize(static_cast<size_t>(std::clamp(fileEnd - r.offset, 0, static_cast<int>(bytes.size()))));
    present = static_cast<int>(bytes.size());
    bytes.resize(static_cast<size_t>(r.size), 0);
    return bytes;
}

bool CTournament::ReadSums(SaveChecksums::Sums& sums, bool quiet) {
    std::string path = SaveChecksums::SidecarPath(SavePath());
    CFileStream file;
    if (!file.OpenPath(path.c_str(), kFileRead)) {
        if (!quiet)
            TournamentSaveLogSave("the save file has no block checksums yet; they are made now");
        return false;
    }
    int length = file.GetLength();
    std::vector<uint8_t> bytes(SaveChecksums::kSidecarSize);
    bool whole = length == static_cast<int>(bytes.size()) &&
                 file.Read(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    if (whole && SaveChecksums::ParseSidecar(bytes, sums))
        return true;
    if (!quiet)
        TournamentSaveLogSave("the save file's block checksums in " + path + " are damaged; they are made anew");
    return false;
}

bool CTournament::RenewAllSums() {
    if (m_unsaved)
        return false;
    std::vector<uint8_t> file;
    if (!ReadBytes(0, SaveLayout::kDeclaredSize, file, true))
        return false;
    m_sums = SaveChecksums::AllHashes(file.data(), file.size(), m_header.savedFlags.data());
    std::vector<uint8_t> sidecar = SaveChecksums::EncodeSidecar(m_sums);
    m_sumsKnown = CSaveJournal::ReplaceWhole(SaveChecksums::SidecarPath(SavePath()), sidecar.data(), sidecar.size());
    return m_sumsKnown;
}

bool CTournament::ReplaceSaveFile(const std::vector<uint8_t>& file) {
    if (m_unsaved)
        return false;
    std::string path = SavePath();
    std::string sidecarPath = SaveChecksums::SidecarPath(path);
    // Checksums of the old file must never describe the new one: without any, the next start makes them.
    unlink(sidecarPath.c_str());
    m_sumsKnown = false;
    if (!CSaveJournal::ReplaceWhole(path, file.data(), file.size()))
        return false;
    m_sums = SaveChecksums::AllHashes(file.data(), file.size(), m_header.savedFlags.data());
    std::vector<uint8_t> sidecar = SaveChecksums::EncodeSidecar(m_sums);
    m_sumsKnown = CSaveJournal::ReplaceWhole(sidecarPath, sidecar.data(), sidecar.size());
    return true;
}

std::vector<CTournament::SSaveNotice> CTournament::TakeSaveNotices() { return std::exchange(m_notices, {}); }

void CTournament::AddNotice(NoticeKind kind, int block) {
    auto same = std::find_if(m_notices.begin(), m_notices.end(), [&](const SSaveNotice& n) { return n.kind == kind; });
    if (same == m_notices.end()) {
        // Kept in the order of the kinds: what the player most needs to know first.
        auto after =
            std::find_if(m_notices.begin(), m_notices.end(), [&](const SSaveNotice& n) { return n.kind > kind; });
        same = m_notices.insert(after, SSaveNotice{kind, {}});
    }
    if (block >= 0 && std::find(same->blocks.begin(), same->blocks.end(), block) == same->blocks.end())
        same->blocks.push_back(block);
}

void CTournament::NoteLoadDamage() {
    namespace C = SaveChecksums;
    for (int block : m_droppedAtLoad) {
        if (block == C::kProfile)
            AddNotice(kProfileChecked);
        else if (block >= C::kCopyBlock0)
            AddNotice(kLostCompetition, block);
        else
            AddNotice(kReplacedPart, block);
    }
    for (int block : m_uncheckedAtLoad)
        AddNotice(kUnchecked, block);
}

bool CTournament::LostCompetitionAtLoad() const {
    for (int block : m_droppedAtLoad)
        if (block >= SaveChecksums::kCopyBlock0)
            return true;
    return false;
}

bool CTournament::WriteBytes(int offset, std::vector<uint8_t>&& bytes) {
    std::vector<std::pair<int, std::vector<uint8_t>>> blocks;
    blocks.emplace_back(offset, std::move(bytes));
    return WriteBlocks(std::move(blocks));
}

// Runs write over a stream of room bytes; false, with a log line, when the block runs past its room.
static bool EncodeInRoom(int room, const CTournament::BlockWriter& write, const std::string& what,
                         std::vector<uint8_t>& out) {
    out.assign(static_cast<size_t>(room), 0);
    CMemoryStream stream(out.data(), room);
    write(stream);
    if (stream.RanShort()) {
        TournamentSaveLogSave(what + " needs more than its " + std::to_string(room) +
                              " bytes in the save file; it was not saved");
        return false;
    }
    out.resize(static_cast<size_t>(stream.GetPosition()));
    return true;
}

bool CTournament::WriteBlock(int offset, int room, const BlockWriter& write, const char* what) {
    std::vector<uint8_t> bytes;
    return EncodeInRoom(room, write, what, bytes) && WriteBytes(offset, std::move(bytes));
}

bool CTournament::ReadBlock(int offset, int room, const BlockReader& read, const char* what) {
    std::vector<uint8_t> bytes;
    if (!ReadBytes(offset, room, bytes, true))
        return false;
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    bool ok = read(stream) && !stream.RanShort();
    if (!ok)
        TournamentSaveLogSave(std::string(what) + " in the save file cannot be read");
    return ok;
}

// ---------------------------------------------------------------------------------------------------
// Start-up, new file, loading

// What lies in the save's place when it is not a regular file (nor a link to one), for the log line;
// empty for a regular file or nothing at all.
static std::string NotARegularFile(const std::string& path) {
    struct stat link;
    if (lstat(path.c_str(), &link) != 0)
        return "";
    struct stat target;
    if (stat(path.c_str(), &target) != 0)
        return errno == ELOOP ? "it is a loop of symbolic links" : "it is a symbolic link to nothing";
    if (S_ISREG(target.st_mode))
        return "";
    if (S_ISDIR(target.st_mode))
        return "it is a folder";
    if (S_ISFIFO(target.st_mode))
        return "it is a named pipe";
    return "it is not a regular file";
}

int CTournament::SaveStartUpCheck() {
    m_unsaved = false;
    m_sumsKnown = false;
    m_notices.clear();
    m_droppedAtLoad.clear();
    m_uncheckedAtLoad.clear();
    const int result = CheckSaveFile();
    // Whatever the save, a folder that takes no file keeps nothing of this run: the player is told in
    // the window, not only on standard error.
    const std::string path = SavePath();
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    if (!Folders::Writable(folder)) {
        TournamentSaveLogSave("the data folder " + folder + " cannot be written: nothing is saved");
        AddNotice(kFolderNotWritable);
    }
    return result;
}

int CTournament::CheckSaveFile() {
    std::string path = SavePath();
    CSaveJournal::Recover(path);
    {
        CMemoryStream player(DataBasePackFiles::kPlayerFile);
        g_db_player_number = DataBasePackFiles::PlayerCountOfLength(player.GetLength());
    }
    // Only a regular file is read: a pipe would never answer, and whatever stands there is kept aside.
    const std::string odd = NotARegularFile(path);
    if (!odd.empty())
        return ReplaceDamaged(odd);
    CFileStream file;
    if (!file.OpenPath(path.c_str(), kFileRead)) {
        const int error = errno;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            if (InitSave())
                return kSaveCreated;
            m_unsaved = true;
            return kSaveUnavailable;
        }
        // A file that is there and will not open is not damaged: nothing it holds is known.
        return RefuseUnreadable(error);
    }
    int version = file.ReadIntBE();
    const bool shortFile = file.RanShort();
    const int length = file.GetLength();
    file.Close();

    std::string problem;
    // A save of this layout whose version field was hit reads as the old version: the sidecar tells
    // them apart, and such a save loads (its head mended) instead of going through the conversion.
    if (!shortFile && version == SaveLayout::kOldVersion && !CurrentLayoutVouched(length)) {
        if (UpgradeDB(version, SaveLayout::kVersion) && LoadFile(problem))
            return kSaveLoaded;
        if (problem.empty())
            problem = "the old save could not be converted";
    } else if (LoadFile(problem)) {
        // Also a file whose head was damaged, when its checksums vouch for its blocks.
        return kSaveLoaded;
    }
    return ReplaceDamaged(problem);
}

bool CTournament::CurrentLayoutVouched(int length) {
    SaveChecksums::Sums sums;
    return ReadSums(sums, true) && BlocksVouchedFor(sums, length);
}

int CTournament::RefuseUnreadable(int error) {
    const std::string path = SavePath();
    const bool access = error == EACCES || error == EPERM;
    const std::string why = access ? "its permissions do not let the game read it" : strerror(error);
    TournamentSaveLogSave("the save file " + path + " cannot be read (" + why +
                          "); it is left as it is and nothing is saved");
    fprintf(stderr,
            "eleven: the save file %s cannot be read (%s); it is left as it is, and nothing will be saved this time\n",
            path.c_str(), why.c_str());
    ResetProfile();
    LoadDBFromPak(false);
    m_unsaved = true;
    AddNotice(access ? kCannotReadAccess : kCannotRead);
    return kSaveUnavailable;
}

int CTournament::ReplaceDamaged(const std::string& problem) {
    std::string path = SavePath();
    std::string aside = CSaveJournal::KeepAside(path);
    m_droppedAtLoad.clear();
    m_uncheckedAtLoad.clear();
    m_notices.clear();
    if (aside.empty()) {
        // Without a place for the old file nothing may replace it: the game runs on a fresh profile
        // that is not saved.
        TournamentSaveLogSave("the save file is damaged (" + problem +
                              ") and cannot be kept aside; progress is not saved");
        fprintf(stderr, "eleven: the save file %s is damaged (%s) and cannot be kept aside; progress will not be saved\n",
                path.c_str(), problem.c_str());
        ResetProfile();
        LoadDBFromPak(false);
        m_unsaved = true;
        AddNotice(kNotSaved);
        return kSaveUnavailable;
    }
    TournamentSaveLogSave("the save file is damaged (" + problem + "); it is kept as " + aside +
                          " and a new one is made");
    fprintf(stderr, "eleven: the save file %s was damaged (%s); it is kept as %s and a new one is made\n",
            path.c_str(), problem.c_str(), aside.c_str());
    const bool made = InitSave();
    m_unsaved = !made;
    AddNotice(made ? kStartedAnew : kNotSaved);
    return made ? kSaveCreated : kSaveUnavailable;
}

void CTournament::BuildFreshFile(std::vector<uint8_t>& file) {
    file = Encode(SaveLayout::kFreshFileSize, [&](CStream& s) {
        SaveFileBlocks::WriteHeader(s, m_header);
        s.SetPosition(SaveLayout::kChallengeOffset);
        SaveFileBlocks::WriteChallenge(s, m_challenge);
        SaveFileBlocks::WriteDataBase(s, m_db);
    });
}

bool CTournament::InitSave() {
    ResetProfile();
    m_header.achievements.fill(0);
    m_header.savedFlags.fill(0);
    LoadDBFromPak(false);
    std::vector<uint8_t> file;
    BuildFreshFile(file);
    std::string path = SavePath();
    if (!Folders::Ensure(path.substr(0, path.rfind('/') + 1))) {
        TournamentSaveLogSave("the data folder of " + path + " cannot be made");
        return false;
    }
    return ReplaceSaveFile(file);
}

bool CTournament::BlocksVouchedFor(const SaveChecksums::Sums& sums, int length) {
    namespace C = SaveChecksums;
    if (length < SaveLayout::kFreshFileSize)
        return false;
    for (int block : {C::kChallenges, C::kMainDataBase}) {
        int present = 0;
        std::vector<uint8_t> bytes = ReadRegion(block, present, length);
        if (present != C::BlockRange(block).size ||
            C::HashOf(sums.version, bytes.data(), bytes.size()) != sums.hashes[static_cast<size_t>(block)])
            return false;
    }
    return true;
}

SSaveHeader CTournament::RebuildHeader(const std::vector<uint8_t>& profile, const SSaveHeader* read,
                                       const SaveChecksums::Sums& sums) {
    if (read) {
        // The head's lists read whole: only its first numbers were hit, and its values are kept (the
        // settings are checked for their ranges as every load does).
        SSaveHeader header = *read;
        header.version = SaveLayout::kVersion;
        return header;
    }
    // The lists do not read: a new profile, with the trophies where their list still reads, and the
    // competitions the checksums know (a competition never saved has none); their blocks are checked
    // as any saved competition's are. The settings and achievements are kept only while the version
    // before them reads right: a head wiped from its start (zeros, say) has none left to keep.
    SSaveHeader header;
    header.ResetControls();
    std::vector<uint8_t> bytes = profile;
    CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
    if (s.ReadIntBE() == SaveLayout::kVersion) {
        s.SetPosition(SaveLayout::kNewTeamOffset);
        header.newTeams = s.ReadIntLE();
        s.Read(header.settings.b, MainSetting::kSize);
        header.settings.b[MainSetting::kSize - 1] = 0;
        s.Read(header.achievements.data(), SaveLayout::kAchievementSize);
    } else {
        // Whoever made this save has played: the new settings do not offer the introduction again.
        header.settings.Set(kSetFirstMatchIntro, 0);
    }
    s.SetPosition(SaveLayout::kTrophyOffset);
    if (s.ReadIntBE() == kTrophyCount)
        for (STrophyInfo& t : header.trophies)
            s.Read(t.b, STrophyInfo::kSize);
    // A flag the head still holds stands beside those the checksums know: they may be another save's,
    // and a competition they never knew is then judged by its readers, not forgotten.
    std::array<uint8_t, kCompetitionTypeCount> held{};
    s.SetPosition(SaveLayout::kSavedFlagOffset);
    if (s.ReadIntBE() == kCompetitionTypeCount)
        s.Read(held.data(), kCompetitionTypeCount);
    for (int type = 0; type < kCompetitionTypeCount; ++type) {
        const bool known = sums.hashes[static_cast<size_t>(SaveChecksums::RulerBlock(type))] != 0;
        header.savedFlags[static_cast<size_t>(type)] = known || held[static_cast<size_t>(type)] != 0 ? 1 : 0;
    }
    return header;
}

bool CTournament::ReadersAccept(int type, std::string& why) {
    if (type != SaveLayout::kLadderType) {
        std::vector<uint8_t> bytes;
        SDataBase copy;
        why = "its database cannot be read";
        if (!ReadBytes(SaveLayout::CopyOffset(type), SaveLayout::kDataBaseSize, bytes, false))
            return false;
        CMemoryStream s(bytes.data(), SaveLayout::kDataBaseSize);
        if (!SaveFileBlocks::ReadDataBase(s, copy, why))
            return false;
    }
    std::unique_ptr<IMatchRuler> ruler(RulerRegistry::Make(type));
    why.clear();
    if (!ruler)
        return true; // no reader to ask
    const SaveLayout::RulerRegion& region = SaveLayout::kRulerRegions[type];
    if (!ReadBlock(
            region.offset, region.room, [&](CStream& s) { return ruler->Load(s, false, false); }, "a competition state")) {
        why = "its state does not read";
        return false;
    }
    why.clear();
    return true;
}

bool CTournament::IsThePacksDataBase(const std::vector<uint8_t>& block) {
    namespace F = DataBasePackFiles;
    SDataBase pack;
    std::string problem;
    CMemoryStream team(F::kTeamFile), rank(F::kRankFile), player(F::kPlayerFile), name(F::kNameFile);
    if (!F::LoadMain(team, rank, player, name, pack, problem))
        return false;
    // A new save's database has no free players (InitSave).
    pack.freePlayers.clear();
    return Encode(SaveLayout::kDataBaseSize, [&](CStream& s) { SaveFileBlocks::WriteDataBase(s, pack); }) == block;
}

// The profile's bytes with the numbers every save writes alike put back: the version, the declared size
// and the counts of the three lists.
static void PutFixedNumbers(std::vector<uint8_t>& profile) {
    auto put = [&](int at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            profile[static_cast<size_t>(at + i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
    };
    put(SaveLayout::kVersionOffset, static_cast<uint32_t>(SaveLayout::kVersion));
    put(SaveLayout::kSizeOffset, SaveLayout::kDeclaredSize);
    put(SaveLayout::kTrophyOffset, kTrophyCount);
    put(SaveLayout::kSavedFlagOffset, kCompetitionTypeCount);
    put(SaveLayout::kControlOffset, kHudItemCount);
}

// Whether the profile's checksum proves a mended form of a damaged profile: its fixed numbers put back,
// and its saved flags as the checksums know them or with one flag set or cleared. True, with profile
// replaced by that form, when one is proved: such damage then costs nothing.
static bool MendProfile(std::vector<uint8_t>& profile, const SaveChecksums::Sums& sums) {
    namespace C = SaveChecksums;
    const uint64_t wanted = sums.hashes[C::kProfile];
    auto proves = [&](const std::vector<uint8_t>& p) { return C::HashOf(sums.version, p.data(), p.size()) == wanted; };
    constexpr size_t kFlags = SaveLayout::kSavedFlagOffset + 4;
    std::vector<uint8_t> mended = profile;
    PutFixedNumbers(mended);
    std::vector<uint8_t> byTheSums = mended;
    for (int type = 0; type < kCompetitionTypeCount; ++type)
        byTheSums[kFlags + static_cast<size_t>(type)] = sums.hashes[static_cast<size_t>(C::RulerBlock(type))] != 0;
    std::vector<std::vector<uint8_t>> candidates = {mended, byTheSums};
    for (size_t flag = kFlags; flag < kFlags + kCompetitionTypeCount; ++flag)
        for (uint8_t value : {0, 1})
            if (mended[flag] != value) {
                candidates.push_back(mended);
                candidates.back()[flag] = value;
            }
    for (std::vector<uint8_t>& candidate : candidates)
        if (proves(candidate)) {
            profile = std::move(candidate);
            return true;
        }
    return false;
}

std::string CTournament::MendCost(const std::vector<uint8_t>& head, const std::vector<uint8_t>& mended,
                                  const SaveChecksums::Sums& sums, int length) {
    namespace C = SaveChecksums;
    if (static_cast<int>(sums.fileLength) != length)
        return "they describe a file of " + std::to_string(sums.fileLength) + " bytes, and this one holds " +
               std::to_string(length);
    // Every block they know is this file's, byte for byte: then the head alone was hit. A competition
    // never saved has the hash 0, and the ladder's empty copy block none to compare.
    for (int block = C::kSuspendedMatch; block < C::kBlockCount; ++block) {
        if (sums.hashes[static_cast<size_t>(block)] == 0 || C::BlockRange(block).size == 0)
            continue;
        int present = 0;
        const std::vector<uint8_t> bytes = ReadRegion(block, present, length);
        if (C::HashOf(sums.version, bytes.data(), bytes.size()) != sums.hashes[static_cast<size_t>(block)])
            return C::BlockName(block) + " differs from them";
    }
    // A flag the mend clears must name nothing a reader takes for a competition.
    for (int type = 0; type < kCompetitionTypeCount; ++type) {
        const size_t flag = static_cast<size_t>(SaveLayout::kSavedFlagOffset + 4 + type);
        std::string why;
        if (head[flag] != 0 && mended[flag] == 0 && ReadersAccept(type, why))
            return C::BlockName(C::RulerBlock(type)) + " still reads as a saved competition";
    }
    return "";
}

bool CTournament::LoadFile(std::string& problem) {
    namespace C = SaveChecksums;
    m_droppedAtLoad.clear();
    m_uncheckedAtLoad.clear();
    m_sumsKnown = false;
    CFileStream file;
    if (!file.OpenPath(SavePath().c_str(), kFileRead)) {
        problem = "it cannot be opened";
        return false;
    }
    int length = file.GetLength();
    file.Close();
    // Without a profile nothing of the file is left to trust.
    std::vector<uint8_t> profile;
    if (length < SaveLayout::kHeaderEnd || !ReadBytes(0, SaveLayout::kHeaderEnd, profile, false)) {
        problem = "it is shorter than its profile";
        return false;
    }
    C::Sums stored;
    bool haveSums = ReadSums(stored);
    // The profile proves the sidecar is this save's: then a block its checksum does not describe is
    // damaged. A sidecar whose profile differs may be another save's: what it does not describe is
    // judged by its reader, and what the reader accepts is kept and told, never dropped for it.
    bool own = haveSums && C::HashOf(stored.version, profile.data(), profile.size()) == stored.hashes[C::kProfile];
    bool mended = false;
    if (haveSums && !own) {
        // The checksums of another save, or of this one at another time, also prove a head that differs
        // from this one's in its saved flags alone: a mend is taken only where it costs nothing.
        std::vector<uint8_t> candidate = profile;
        if (MendProfile(candidate, stored)) {
            const std::string cost = MendCost(profile, candidate, stored, length);
            if (cost.empty()) {
                profile = std::move(candidate);
                own = mended = true;
                TournamentSaveLogSave("the head of the save file was damaged in its fixed numbers or saved flags; "
                                      "its checksum proves it mended");
            } else {
                TournamentSaveLogSave("the save file's block checksums would mend its head, but " + cost +
                                      "; they are not taken as its own");
            }
        }
    }
    SSaveHeader header;
    bool headRebuilt = false;
    {
        CMemoryStream s(profile.data(), SaveLayout::kHeaderEnd);
        bool headRead = SaveFileBlocks::ReadHeader(s, header, problem);
        if (headRead && header.version != SaveLayout::kVersion) {
            char text[64];
            snprintf(text, sizeof text, "its version 0x%08X is not one this game reads",
                     static_cast<unsigned>(header.version));
            problem = text;
        }
        if (!headRead || header.version != SaveLayout::kVersion) {
            // A damaged head and a layout of another game look alike; the checksums tell them apart.
            // When they vouch for the databases behind the head, the file is this game's and only its
            // head is rebuilt.
            if (!haveSums || !BlocksVouchedFor(stored, length))
                return false;
            TournamentSaveLogSave("the head of the save file is damaged (" + problem + "); it is rebuilt");
            header = RebuildHeader(profile, headRead ? &header : nullptr, stored);
            headRebuilt = true;
        }
    }
    // Only this save's own checksums say where it ends; another's length is none of this file's.
    int end = std::min(length, own ? static_cast<int>(std::min<uint32_t>(stored.fileLength, SaveLayout::kDeclaredSize))
                                   : SaveLayout::kDeclaredSize);
    if (length > end)
        TournamentSaveLogSave("the " + std::to_string(length - end) +
                              " bytes past the end of the save file are ignored");
    std::vector<int> dropped, unchecked;
    auto matches = [&](int block, const std::vector<uint8_t>& bytes) {
        return haveSums &&
               C::HashOf(stored.version, bytes.data(), bytes.size()) == stored.hashes[static_cast<size_t>(block)];
    };
    auto drop = [&](int block, const std::string& why) {
        TournamentSaveLogSave(C::BlockName(block) + " in the save file is damaged (" + why + ")");
        dropped.push_back(block);
    };
    auto keepUnchecked = [&](int block) {
        TournamentSaveLogSave(C::BlockName(block) +
                              " in the save file cannot be checked; its reader accepts it and it is kept");
        unchecked.push_back(block);
    };
    // Saved flags the load set or cleared: the head is written again.
    bool flagsChanged = false;
    // Whether the checksums match every block but the profile: then they stay this save's (with the
    // profile's renewed at the head's next write) instead of being made anew from the whole file.
    bool restProved = haveSums && stored.version == C::kHashV2 && static_cast<int>(stored.fileLength) == length;

    // A damaged profile is still the player's: its values are checked below and kept.
    if (headRebuilt)
        drop(C::kProfile, "its head is rebuilt");
    else if (haveSums && !own)
        drop(C::kProfile, "its checksum differs");

    int present = 0;
    bool clearSuspended = false;
    {
        std::vector<uint8_t> bytes = ReadRegion(C::kSuspendedMatch, present, end);
        const bool proved = matches(C::kSuspendedMatch, bytes);
        restProved = restProved && proved;
        if (own && !proved) {
            drop(C::kSuspendedMatch, "its checksum differs");
            clearSuspended = true;
        } else if (!proved && bytes[0] != 0) {
            keepUnchecked(C::kSuspendedMatch);
        }
    }

    SChallengeDataBase challenge;
    bool challengeOk = false;
    {
        std::vector<uint8_t> bytes = ReadRegion(C::kChallenges, present, end);
        const bool proved = matches(C::kChallenges, bytes);
        restProved = restProved && proved;
        std::string why = "the file ends inside it";
        if (present == SaveLayout::kChallengeSize) {
            why = "its checksum differs";
            CMemoryStream s(bytes.data(), SaveLayout::kChallengeSize);
            challengeOk = !(own && !proved) && SaveFileBlocks::ReadChallenge(s, challenge, why);
        }
        if (!challengeOk)
            drop(C::kChallenges, why);
    }
    SDataBase db;
    bool dbOk = false;
    {
        std::vector<uint8_t> bytes = ReadRegion(C::kMainDataBase, present, end);
        const bool proved = matches(C::kMainDataBase, bytes);
        restProved = restProved && proved;
        std::string why = "the file ends inside it";
        if (present == SaveLayout::kDataBaseSize) {
            why = "its checksum differs";
            CMemoryStream s(bytes.data(), SaveLayout::kDataBaseSize);
            dbOk = !(own && !proved) && SaveFileBlocks::ReadDataBase(s, db, why);
        }
        if (!dbOk)
            drop(C::kMainDataBase, why);
        else if (!proved && !IsThePacksDataBase(bytes))
            keepUnchecked(C::kMainDataBase);
    }
    // A competition's blocks exist only once its flag is set; then they must be there and whole.
    for (int type = 0; type < kCompetitionTypeCount; ++type) {
        uint8_t& flag = header.savedFlags[static_cast<size_t>(type)];
        const int rulerBlock = C::RulerBlock(type);
        const bool copyMissing =
            type != SaveLayout::kLadderType && end < SaveLayout::CopyOffset(type) + SaveLayout::kDataBaseSize;
        const bool cut = copyMissing || end < SaveLayout::kRulerRegions[type].offset + kRulerHeadSize;
        const bool sumsKnowIt = haveSums && stored.hashes[static_cast<size_t>(rulerBlock)] != 0;
        // The ladder's copy block is empty: a write never renews its checksum, so it has none to compare.
        const bool blocksMatch = !cut && sumsKnowIt &&
                                 (type == SaveLayout::kLadderType ||
                                  matches(C::CopyBlock(type), ReadRegion(C::CopyBlock(type), present, end))) &&
                                 matches(rulerBlock, ReadRegion(rulerBlock, present, end));
        if (own) {
            // The proved profile holds the flags as they were saved.
            if (!flag)
                continue;
            const std::string why = cut ? "the file ends before it" : !blocksMatch ? "its checksum differs" : "";
            if (!why.empty()) {
                drop(rulerBlock, why);
                flag = 0;
            }
            continue;
        }
        if (!flag) {
            // Blocks the checksums vouch for are a saved competition whatever its damaged flag says.
            if (blocksMatch) {
                TournamentSaveLogSave(C::BlockName(rulerBlock) +
                                      " had its saved flag cleared by damage; its checksums keep it");
                flag = 1;
                flagsChanged = true;
            }
            continue;
        }
        if (blocksMatch)
            continue;
        restProved = false;
        std::string why;
        if (cut)
            why = "the file ends before it";
        else if (!ReadersAccept(type, why) && why.empty())
            why = "its readers refuse it";
        if (why.empty()) {
            keepUnchecked(rulerBlock);
            continue;
        }
        flag = 0;
        if (haveSums && !sumsKnowIt) {
            // Its checksums know it was never saved: damage set the flag, and nothing is lost.
            TournamentSaveLogSave(C::BlockName(rulerBlock) + " had its saved flag set by damage (" + why +
                                  "); it is cleared");
            flagsChanged = true;
            continue;
        }
        drop(rulerBlock, why);
    }

    m_header = header;
    int language = m_header.settings.Get(kSetLanguage);
    if (language < -1 || language >= kLanguageCount) {
        // A damaged byte must not leave the game without texts: the language is chosen again.
        TournamentSaveLogSave("the saved language " + std::to_string(language) + " is none of the game's; none is set");
        m_header.settings.Set(kSetLanguage, -1);
    }
    const bool olderForm = m_header.settings.UpgradeForm();
    if (olderForm)
        TournamentSaveLogSave("the saved settings are of an older form; they are brought to the current one");
    const std::string reset = m_header.ResetOutOfRange();
    if (!reset.empty())
        TournamentSaveLogSave("saved values outside their range start at their first value: " + reset);
    if (!haveSums && (reset.size() || language != m_header.settings.Get(kSetLanguage))) {
        // Nothing else vouches for the profile: a value outside its range is damage, told as such.
        TournamentSaveLogSave(C::BlockName(C::kProfile) + " in the save file is damaged (a value outside its range)");
        dropped.insert(dropped.begin(), C::kProfile);
    }
    if (!challengeOk || !dbOk) {
        LoadDBFromPak(challengeOk);
        TournamentSaveLogSave(std::string("the pack's ") +
                              (dbOk          ? "challenge database"
                               : challengeOk ? "database"
                                             : "databases") +
                              " replace the damaged one");
    }
    if (challengeOk)
        m_challenge = std::move(challenge);
    if (dbOk)
        m_db = std::move(db);
    m_dbVersion = 100;
    if ((own && stored.version == C::kHashV2) || restProved) {
        m_sums = stored;
        m_sumsKnown = true;
    } else {
        // Sums of the first kind checked the blocks by their own hash; from now on the faster one
        // describes them. Sums that were not this save's are replaced by the save's own.
        if (haveSums && stored.version == C::kHashV1)
            TournamentSaveLogSave("the save file's block checksums are of the first kind; they are made anew");
        else if (haveSums)
            TournamentSaveLogSave("the save file's block checksums do not prove its profile; they are made anew");
        if (!RenewAllSums())
            TournamentSaveLogSave("the save file's block checksums cannot be written");
    }
    bool saved = false;
    if (m_db.PlayerCount() == 0 && g_db_player_number > 0) {
        // Made while the database pack was missing: the pack's database takes the empty one's place.
        int8_t results[kChallengeCount];
        memcpy(results, m_challenge.results, sizeof results);
        LoadDBFromPak(false);
        memcpy(m_challenge.results, results, sizeof results);
        TournamentSaveLogSave("the saved database is empty; the pack's is taken");
        saved = Save();
    } else if (m_db.PlayerCount() != g_db_player_number) {
        TournamentSaveLogSave("the saved database holds " + std::to_string(m_db.PlayerCount()) +
                              " footballers, the pack " + std::to_string(g_db_player_number) +
                              "; the saved one is kept");
    }
    if (!dropped.empty()) {
        ReportDropped(dropped);
        // What replaces the dropped blocks is written, so that the next start finds the file whole.
        if (!saved)
            saved = !challengeOk || !dbOk ? Save() : SaveSetting();
        if (clearSuspended)
            WriteMatchContinueFlag(false);
        if (!saved)
            TournamentSaveLogSave("what replaces the damaged blocks could not be saved");
    }
    if (!unchecked.empty())
        ReportUnchecked(unchecked);
    if ((mended || flagsChanged) && !saved) {
        saved = SaveSetting();
        if (!saved)
            TournamentSaveLogSave("the mended head of the save file could not be written");
    }
    if (olderForm && !saved && !SaveSetting())
        TournamentSaveLogSave("the settings in their current form could not be saved");
    m_droppedAtLoad = std::move(dropped);
    m_uncheckedAtLoad = std::move(unchecked);
    NoteLoadDamage();
    return true;
}

void CTournament::ReportUnchecked(const std::vector<int>& unchecked) {
    std::string names;
    for (int block : unchecked) {
        names += names.empty() ? "" : ", ";
        names += SaveChecksums::BlockName(block);
    }
    fprintf(stderr,
            "eleven: the save file %s could not be checked in %s (its checksums were missing, damaged or "
            "another save's); they are kept as they are\n",
            SavePath().c_str(), names.c_str());
}

void CTournament::ReportDropped(const std::vector<int>& dropped) {
    std::string path = SavePath();
    std::string names;
    for (int block : dropped) {
        names += names.empty() ? "" : ", ";
        names += SaveChecksums::BlockName(block);
    }
    std::string aside = CSaveJournal::KeepCopyAside(path);
    std::string kept = aside.empty() ? "no copy of it could be kept" : "a copy is kept as " + aside;
    TournamentSaveLogSave("the save file is damaged in " + names + "; " + kept + ", and the rest is loaded");
    fprintf(stderr, "eleven: the save file %s was damaged in %s; %s, and the rest was loaded\n", path.c_str(),
            names.c_str(), kept.c_str());
}

bool CTournament::Load() {
    std::string problem;
    if (LoadFile(problem))
        return true;
    TournamentSaveLogSave("the save file cannot be read: " + problem);
    return false;
}

bool CTournament::ReadMainDataBase() {
    std::vector<uint8_t> bytes;
    std::string problem = "it cannot be read";
    if (ReadBytes(SaveLayout::kMainDataBaseOffset, SaveLayout::kDataBaseSize, bytes, false)) {
        CMemoryStream s(bytes.data(), SaveLayout::kDataBaseSize);
        if (SaveFileBlocks::ReadDataBase(s, m_db, problem))
            return true;
    }
    TournamentSaveLogSave("the saved main database is damaged (" + problem + "); the pack's is used");
    LoadDBFromPak(true);
    return false;
}

bool CTournament::LoadDataBaseCopy(int type) {
    std::vector<uint8_t> bytes;
    std::string problem = "it cannot be read";
    if (ReadBytes(SaveLayout::CopyOffset(type), SaveLayout::kDataBaseSize, bytes, false)) {
        CMemoryStream s(bytes.data(), SaveLayout::kDataBaseSize);
        if (SaveFileBlocks::ReadDataBase(s, m_db, problem))
            return true;
    }
    TournamentSaveLogSave("the database of the saved competition " + std::to_string(type) + " is damaged (" + problem +
                          ")");
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Writes

bool CTournament::Save() {
    std::vector<std::pair<int, std::vector<uint8_t>>> blocks;
    blocks.emplace_back(0,
                        Encode(SaveLayout::kHeaderEnd, [&](CStream& s) { SaveFileBlocks::WriteHeader(s, m_header); }));
    blocks.emplace_back(SaveLayout::kChallengeOffset,
                        Encode(SaveLayout::kChallengeSize + SaveLayout::kDataBaseSize, [&](CStream& s) {
                            SaveFileBlocks::WriteChallenge(s, m_challenge);
                            SaveFileBlocks::WriteDataBase(s, m_db);
                        }));
    return WriteBlocks(std::move(blocks));
}

bool CTournament::SaveSetting() {
    return WriteBytes(0, Encode(SaveLayout::kHeaderEnd, [&](CStream& s) { SaveFileBlocks::WriteHeader(s, m_header); }));
}

bool CTournament::ReadMatchContinueFlag() {
    std::vector<uint8_t> flag;
    return ReadBytes(SaveLayout::kMatchFlagOffset, 1, flag, false) && flag[0] != 0;
}

bool CTournament::WriteMatchContinueFlag(bool saved) {
    return WriteBytes(SaveLayout::kMatchFlagOffset, std::vector<uint8_t>{static_cast<uint8_t>(saved ? 1 : 0)});
}

bool CTournament::SaveRaw(int offset, int room, const void* data, int n, const char* what) {
    if (n < 0 || n > room) {
        TournamentSaveLogSave(std::string(what) + " of " + std::to_string(n) + " bytes does not fit its " +
                              std::to_string(room) + " bytes; it was not saved");
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    return WriteBytes(offset, std::vector<uint8_t>(bytes, bytes + n));
}

bool CTournament::LoadRaw(int offset, int room, void* data, int n) {
    std::vector<uint8_t> bytes;
    if (n < 0 || n > room || !ReadBytes(offset, n, bytes, false))
        return false;
    memcpy(data, bytes.data(), static_cast<size_t>(n));
    return true;
}

bool CTournament::SaveMatch(const void* data, int n) {
    return SaveRaw(SaveLayout::kSnapshotOffset, SaveLayout::kSnapshotSize, data, n, "the suspended match");
}

bool CTournament::LoadMatch(void* data, int n) {
    return LoadRaw(SaveLayout::kSnapshotOffset, SaveLayout::kSnapshotSize, data, n);
}

bool CTournament::SaveMatchBrief(const void* data, int n) {
    return SaveRaw(SaveLayout::kBriefOffset, SaveLayout::kBriefSize, data, n, "the match brief");
}

bool CTournament::LoadMatchBrief(void* data, int n) {
    return LoadRaw(SaveLayout::kBriefOffset, SaveLayout::kBriefSize, data, n);
}

bool CTournament::SuspendMatch(const void* snapshot, int n, const void* brief, int briefN) {
    if (!snapshot || !brief || n < 0 || n > SaveLayout::kSnapshotSize || briefN < 0 ||
        briefN > SaveLayout::kBriefSize) {
        TournamentSaveLogSave("the suspended match of " + std::to_string(n) + " + " + std::to_string(briefN) +
                              " bytes does not fit its rooms; it was not saved");
        return false;
    }
    const uint8_t* record = static_cast<const uint8_t*>(snapshot);
    const uint8_t* head = static_cast<const uint8_t*>(brief);
    std::vector<std::pair<int, std::vector<uint8_t>>> blocks;
    blocks.emplace_back(SaveLayout::kSnapshotOffset, std::vector<uint8_t>(record, record + n));
    blocks.emplace_back(SaveLayout::kBriefOffset, std::vector<uint8_t>(head, head + briefN));
    blocks.emplace_back(SaveLayout::kMatchFlagOffset, std::vector<uint8_t>{1});
    return WriteBlocks(std::move(blocks));
}

bool CTournament::SaveChallengeResults() {
    return SaveRaw(SaveLayout::kChallengeResultsOffset, kChallengeCount, m_challenge.results, kChallengeCount,
                   "the challenge results");
}

bool CTournament::LoadChallengeResults() {
    return LoadRaw(SaveLayout::kChallengeResultsOffset, kChallengeCount, m_challenge.results, kChallengeCount);
}

// ---------------------------------------------------------------------------------------------------
// Competitions

bool CTournament::SaveTournament() {
    if (!m_pRuler || m_curType < 0 || m_curType >= kCompetitionTypeCount)
        return false;
    const SaveLayout::RulerRegion& region = SaveLayout::kRulerRegions[m_curType];
    std::vector<uint8_t> ruler;
    if (!EncodeInRoom(
            region.room, [&](CStream& s) { m_pRuler->Save(s, false); },
            "the state of competition " + std::to_string(m_curType), ruler))
        return false;
    // The copy, the flag and the ruler state change together or not at all.
    std::vector<std::pair<int, std::vector<uint8_t>>> blocks;
    uint8_t& flag = m_header.savedFlags[static_cast<size_t>(m_curType)];
    bool careers = m_curType == 18 || m_curType == 19;
    bool writeCopy = m_curType != SaveLayout::kLadderType && (!flag || careers);
    if (writeCopy)
        blocks.emplace_back(SaveLayout::CopyOffset(m_curType), Encode(SaveLayout::kDataBaseSize, [&](CStream& s) {
                                SaveFileBlocks::WriteDataBase(s, m_db);
                            }));
    uint8_t wasSet = flag;
    if (!flag) {
        flag = 1;
        blocks.emplace_back(SaveLayout::kSavedFlagOffset, Encode(4 + kCompetitionTypeCount, [&](CStream& s) {
                                s.WriteIntBE(kCompetitionTypeCount);
                                s.Write(m_header.savedFlags.data(), kCompetitionTypeCount);
                            }));
    }
    blocks.emplace_back(region.offset, std::move(ruler));
    if (WriteBlocks(std::move(blocks)))
        return true;
    flag = wasSet;
    return false;
}

bool CTournament::HasRoomForSignings(int team, int newcomers, std::string& reason) {
    reason.clear();
    if (!m_pRuler || !m_bInTournament || m_curType < 0 || m_curType >= kCompetitionTypeCount || newcomers <= 0)
        return true;
    auto id = static_cast<unsigned short>(team);
    if (m_pRuler->GetTeamRanking(id) < 0 && m_pRuler->GetTeamPlayerInfo(id).empty())
        return true;
    const SaveLayout::RulerRegion& region = SaveLayout::kRulerRegions[m_curType];
    std::vector<uint8_t> scratch(static_cast<size_t>(region.room));
    CMemoryStream stream(scratch.data(), region.room);
    m_pRuler->Save(stream, false);
    int used = stream.RanShort() ? region.room + 1 : stream.GetPosition();
    int needed = used + newcomers * static_cast<int>(sizeof(PlayerGoalAssist));
    if (needed <= region.room)
        return true;
    reason = "the competition's save room is full: its state would need " + std::to_string(needed) + " of its " +
             std::to_string(region.room) + " bytes with " + std::to_string(newcomers) + " more footballer" +
             (newcomers == 1 ? "" : "s") + " in team " + std::to_string(team);
    return false;
}

void CTournament::ClearSaved(int type) {
    if (type < 0 || type >= kCompetitionTypeCount)
        return;
    m_header.savedFlags[static_cast<size_t>(type)] = 0;
    WriteBytes(SaveLayout::kTrophyOffset,
               Encode(SaveLayout::kControlOffset - SaveLayout::kTrophyOffset,
                      [&](CStream& s) { SaveFileBlocks::WriteTrophiesAndFlags(s, m_header); }));
}

bool CTournament::SaveMatchRuler(bool onlyHead) {
    if (!m_pRuler || m_curType < 0 || m_curType >= kCompetitionTypeCount)
        return false;
    const SaveLayout::RulerRegion& region = SaveLayout::kRulerRegions[m_curType];
    return WriteBlock(
        region.offset, region.room, [&](CStream& s) { m_pRuler->Save(s, onlyHead); }, "the competition state");
}

bool CTournament::LoadMatchRuler(bool onlyHead) {
    if (!m_pRuler || m_curType < 0 || m_curType >= kCompetitionTypeCount)
        return false;
    const SaveLayout::RulerRegion& region = SaveLayout::kRulerRegions[m_curType];
    bool ok = ReadBlock(
        region.offset, region.room, [&](CStream& s) { return m_pRuler->Load(s, onlyHead, false); },
        "the competition state");
    // A type never saved starts with its auto-save on, also when its empty region does not read as a
    // block (the created footballer's career refuses one).
    if (!HasSaved(m_curType))
        m_pRuler->SetAutoSave(true);
    return ok;
}
