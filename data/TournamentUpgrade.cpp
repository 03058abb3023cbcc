// Conversion of a save file of version 0x02000001 into the current layout. The converted file replaces
// the save in one step (synced copy renamed over it) and carries the current version.
#include "data/Tournament.h"

#include "core/FileStream.h"
#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "data/MatchRuler.h"
#include "data/SaveJournal.h"

#include <memory>

// Builds the new file wholly in memory from the old one's bytes and hands it over in a single call
// at the end. The fixed blocks are parsed first, and damage there ends the conversion. Each
// competition flagged as saved is then loaded by its ruler from the old place and saved at the new
// one; if its ruler, database or state fails, its flag is cleared and the others go on. The header
// is written after that loop because the loop may clear flags in it.
static void LogUpgrade(const std::string& text) { appDebugLog("SAVE", text.c_str()); }

// Copies count bytes from old[from] to out[to].
static void Move(const uint8_t* old, int from, uint8_t* out, int to, int count) {
    // No bounds are checked here: the caller keeps both ranges inside their buffers, and they must
    // not overlap.
    memcpy(out + to, old + from, static_cast<size_t>(count));
}

// The 5104-byte snapshot of the old layout in the 5328-byte layout; bytes no old byte supplies stay 0.
static void ConvertSnapshot(const uint8_t* old, uint8_t* out) {
    memset(out, 0, SaveLayout::kSnapshotSize);
    Move(old, 0, out, 0, 748);
    // From here on the data sits 224 bytes higher, the difference between 5328 and 5104, so new
    // bytes 748 to 971 stay 0.
    Move(old, 748, out, 972, 928);
    Move(old, 1676, out, 1900, 1702);
    // These are the last two of the 1702 bytes just copied to 1900-3601, reduced to 0 or 1. Old
    // bytes 3378 and 3379 are not carried over. The block at 3608 below repeats the pattern.
    out[3600] = out[3600] ? 1 : 0;
    out[3601] = out[3601] ? 1 : 0;
    Move(old, 3380, out, 3604, 4);
    Move(old, 3384, out, 3608, 1702);
    out[5308] = out[5308] ? 1 : 0;
    out[5309] = out[5309] ? 1 : 0;
    Move(old, 5088, out, 5312, 4);
    Move(old, 5092, out, 5316, 12);
}

// A stream over file at offset, growing the file (with zeros) as needed; valid until the file grows again.
static CMemoryStream* StreamAt(std::vector<uint8_t>& file, int offset, int size) {
    if (file.size() < static_cast<size_t>(offset + size))
        file.resize(static_cast<size_t>(offset + size));
    // The pointer is taken after the resize, which may move the buffer. The caller owns the stream
    // object, while the bytes stay with the vector.
    return new CMemoryStream(file.data() + offset, size);
}

bool CTournament::UpgradeDB(int fromVersion, int toVersion) {
    if (fromVersion != SaveLayout::kOldVersion || toVersion != SaveLayout::kVersion)
        return false;
    // This optional callback has to run before LoadDBFromPak below, which takes the main database
    // from the renewed pack.
    if (m_renewDataBasePack)
        m_renewDataBasePack();

    std::vector<uint8_t> old;
    {
        // The inner block ends the stream's life before ReplaceSaveFile puts a new file at the
        // same path.
        CFileStream file;
        if (!file.OpenPath(SavePath().c_str(), kFileRead))
            return false;
        int length = file.GetLength();
        if (length < SaveLayout::kOldMainDataBaseOffset + SaveLayout::kOldDataBaseSize) {
            LogUpgrade("the old save file is shorter than its databases");
            return false;
        }
        old.resize(static_cast<size_t>(length));
        if (file.Read(old.data(), length) != length)
            return false;
    }
    const int oldLength = static_cast<int>(old.size());
    CMemoryStream in(old.data(), oldLength);
    std::string problem;
    SSaveHeader header;
    SChallengeDataBase challenge;
    SDataBase oldMain;
    bool ok = SaveFileBlocks::ReadHeader(in, header, problem);
    in.SetPosition(SaveLayout::kOldChallengeOffset);
    ok = ok && SaveFileBlocks::ReadChallenge(in, challenge, problem);
    // No SetPosition comes before this read: the old main database follows the challenge block
    // directly. It is parsed just to prove the block readable, as the pack's database takes its
    // place.
    ok = ok && SaveFileBlocks::ReadOldDataBase(in, oldMain, problem);
    if (!ok) {
        LogUpgrade("the old save file is damaged: " + problem);
        return false;
    }
    header.version = SaveLayout::kVersion;

    std::vector<uint8_t> file(static_cast<size_t>(SaveLayout::kFreshFileSize));
    file[SaveLayout::kMatchFlagOffset] = old[SaveLayout::kMatchFlagOffset] ? 1 : 0;
    ConvertSnapshot(old.data() + SaveLayout::kSnapshotOffset, file.data() + SaveLayout::kSnapshotOffset);
    // The source offset uses the old snapshot size because this block directly follows the
    // snapshot in the old file.
    Move(old.data(), SaveLayout::kSnapshotOffset + SaveLayout::kOldSnapshotSize, file.data(), SaveLayout::kBriefOffset,
         SaveLayout::kBriefSize);

    // The old main database is replaced by the renewed pack's.
    LoadDBFromPak(true);
    m_challenge = std::move(challenge);

    int fileEnd = SaveLayout::kFreshFileSize;
    for (int type = 0; type < kCompetitionTypeCount; ++type) {
        // A reference, so that clearing the flag further down changes the header that is later
        // saved.
        uint8_t& flag = header.savedFlags[static_cast<size_t>(type)];
        if (!flag)
            continue;
        std::string dropped;
        std::unique_ptr<IMatchRuler> ruler(RulerRegistry::Make(type));
        SDataBase copy;
        // Old copies lie in type order with a slot for each type, saved or not: type 3 starts
        // three database sizes after the first.
        int oldCopy = SaveLayout::kOldCopyOffset + SaveLayout::kOldDataBaseSize * type;
        if (!ruler) {
            dropped = "no ruler of its type exists";
        } else if (type != SaveLayout::kLadderType) {
            // A copy reaching past the end of the file stops the whole conversion, whereas a
            // damaged one drops just its competition.
            if (oldCopy + SaveLayout::kOldDataBaseSize > oldLength) {
                LogUpgrade("the old save file misses the database of competition " + std::to_string(type));
                return false;
            }
            in.SetPosition(oldCopy);
            if (!SaveFileBlocks::ReadOldDataBase(in, copy, problem))
                dropped = "its database is damaged (" + problem + ")";
        }
        const SaveLayout::RulerRegion& region = SaveLayout::kRulerRegions[type];
        if (dropped.empty()) {
            int from = region.offset - SaveLayout::kOldRulerShift;
            // Limited by the region's room and by what is left of the file; the outer max turns a
            // file ending before the region into 0 instead of a negative size.
            int available = std::max(0, std::min(region.room, oldLength - from));
            CMemoryStream state(old.data() + from, available);
            // The last argument selects the old format. Loading that way and then saving normally
            // is what converts the state.
            if (!ruler->Load(state, false, true) || state.RanShort()) {
                dropped = "its state cannot be read";
            } else {
                std::unique_ptr<CMemoryStream> out(StreamAt(file, region.offset, region.room));
                ruler->Save(*out, false);
                if (out->RanShort())
                    dropped = "its state does not fit its room";
                else
                    fileEnd = std::max(fileEnd, region.offset + out->GetPosition());
            }
        }
        if (!dropped.empty()) {
            LogUpgrade("the saved competition " + std::to_string(type) + " is not converted: " + dropped);
            flag = 0;
            continue;
        }
        if (type != SaveLayout::kLadderType) {
            // The database copy is written once the state has been converted, so a competition
            // dropped above gets no copy.
            std::unique_ptr<CMemoryStream> out(StreamAt(file, SaveLayout::CopyOffset(type), SaveLayout::kDataBaseSize));
            SaveFileBlocks::WriteDataBase(*out, copy);
            fileEnd = std::max(fileEnd, SaveLayout::CopyOffset(type) + SaveLayout::kDataBaseSize);
        }
    }
    // The file ends with the last block written; a dropped competition's room stays zero.
    file.resize(static_cast<size_t>(fileEnd));

    m_header = header;
    {
        // Opened after the last resize, so the pointer stays valid while the header, challenge and
        // main database are written.
        CMemoryStream out(file.data(), SaveLayout::kFreshFileSize);
        SaveFileBlocks::WriteHeader(out, m_header);
        out.SetPosition(SaveLayout::kChallengeOffset);
        SaveFileBlocks::WriteChallenge(out, m_challenge);
        SaveFileBlocks::WriteDataBase(out, m_db);
    }
    if (!ReplaceSaveFile(file))
        return false;
    LogUpgrade("the save file was converted from version 0x02000001");
    return true;
}
