// The database pack's working copy in the data folder: its checks at start, keeping a damaged copy
// aside, the synced replacement and the fallback to the assets' pack.
#include "app/DatabaseCopy.h"

#include "core/FileStream.h"
#include "core/Folders.h"
#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "core/ResFile.h"
#include "data/DataBasePackFiles.h"
#include "data/SaveJournal.h"

#include <cstdio>
#include <vector>

namespace DatabaseCopy {

// Keeps a writable copy of the database pack usable and opens the best pack there is. IsSound is
// the test the other steps share: CheckAtStart uses it to decide whether to rebuild the copy,
// Install to vet a download, and Open to choose between the copy and the assets' pack. Writes to
// the copy go through CSaveJournal::ReplaceWhole, from MakeCopy or Install. Failures are told by a
// false result, a problem text or a log line.
static void Log(const std::string& text) { appDebugLog("DBCOPY", text.c_str()); }

std::string AssetsPath() { return Folders::Assets() + "/" + kAssetsName; }

std::string CopyPath() { return Folders::Data() + "/" + kCopyName; }

// Unpacks each record in turn, so the cost grows with the whole pack. On success problem is left
// untouched, which Install relies on.
bool IsSound(const std::string& path, std::string& problem) {
    CResFile pack;
    if (!pack.OpenPath(path.c_str())) {
        // A plain open tells a file that is there but has a bad index from one that cannot be
        // opened at all.
        CFileStream probe;
        problem = probe.OpenPath(path.c_str(), kFileRead) ? "its index is damaged" : "it is missing";
        return false;
    }
    if (pack.GetRecordCount() == 0) {
        problem = "it holds no records";
        return false;
    }
    std::vector<uint8_t> bytes;
    for (int i = 0; i < pack.GetRecordCount(); ++i) {
        void* record = pack.GetRecord(i);
        unsigned size = pack.GetRecordSize(record);
        bytes.resize(size > 0 ? size : 1);
        // An empty record counts as damaged, as does any non-zero result from ReadRecord.
        if (size == 0 || pack.ReadRecord(record, bytes.data(), size) != 0) {
            problem = "record " + std::to_string(i) + " is damaged (" + pack.GetLastProblem() + ")";
            return false;
        }
    }
    return true;
}

// The whole assets' pack, when it passes the checks; false with the reason otherwise.
static bool ReadAssetsPack(std::vector<uint8_t>& bytes, std::string& problem) {
    std::string path = AssetsPath();
    if (!IsSound(path, problem)) {
        problem = path + ": " + problem;
        return false;
    }
    // Read as a plain file rather than through CResFile, so that the copy is the same byte for
    // byte.
    CFileStream source;
    if (!source.OpenPath(path.c_str(), kFileRead)) {
        problem = path + " cannot be opened";
        return false;
    }
    bytes.resize(static_cast<size_t>(source.GetLength()));
    if (source.Read(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size())) {
        problem = path + " cannot be read whole";
        return false;
    }
    return true;
}

// Writes the assets' pack over the copy: synced, renamed into place, the folder synced.
static bool MakeCopy() {
    std::vector<uint8_t> bytes;
    std::string problem;
    // Nothing is written until the source has passed its checks and been read whole, so a bad
    // assets pack cannot replace a working copy.
    if (!ReadAssetsPack(bytes, problem)) {
        Log("the database copy is not made: the shipped pack " + problem);
        return false;
    }
    if (!CSaveJournal::ReplaceWhole(CopyPath(), bytes.data(), bytes.size())) {
        Log("the database copy " + CopyPath() + " cannot be written (the cause is logged above)");
        return false;
    }
    return true;
}

void CheckAtStart() {
    std::string path = CopyPath();
    std::string problem;
    // A sound copy is kept even if it differs from the assets' pack, as an installed download
    // does; replacing it regardless is left to Renew.
    if (IsSound(path, problem))
        return;
    CFileStream probe;
    // A file that opens here is a damaged copy; one that does not is treated as missing, with
    // nothing to keep aside.
    if (probe.OpenPath(path.c_str(), kFileRead)) {
        probe.Close();
        std::string aside = CSaveJournal::KeepAside(path);
        // An empty name means the damaged file could not be moved. Going on to MakeCopy would
        // overwrite it, so the start leaves it in place and Open falls back to the assets' pack.
        if (aside.empty()) {
            Log("the database copy " + path + " is damaged (" + problem + ") and cannot be kept aside");
            return;
        }
        Log("the database copy " + path + " is damaged (" + problem + "); it is kept as " + aside);
        fprintf(stderr, "eleven: the database copy %s was damaged (%s); it is kept as %s and made anew\n",
                path.c_str(), problem.c_str(), aside.c_str());
    }
    MakeCopy();
}

bool Renew() { return MakeCopy(); }

bool Install(const void* data, size_t length, std::string& problem) {
    namespace F = DataBasePackFiles;
    // Cleared because an empty problem after a failed replacement has a meaning below.
    problem.clear();
    if (!data || length == 0) {
        problem = "the download is empty";
        return false;
    }
    // Runs on the temporary file, before it takes the copy's place; returning false abandons the
    // replacement.
    auto check = [&problem](const std::string& temp) {
        if (!IsSound(temp, problem))
            return false;
        CResFile pack;
        if (!pack.OpenPath(temp.c_str())) {
            problem = "it does not open";
            return false;
        }
        // The four files must make a database, as the game will load them from it: a pack whose
        // files are there but cut short or inconsistent would otherwise replace the teams with none.
        const char* const names[4] = {F::kTeamFile, F::kRankFile, F::kPlayerFile, F::kNameFile};
        std::vector<uint8_t> files[4];
        for (int i = 0; i < 4; ++i) {
            void* record = pack.FindRecord(names[i]);
            if (!record) {
                problem = std::string("it has no ") + names[i];
                return false;
            }
            files[i].resize(pack.GetRecordSize(record));
            // ReadRecord gives 0 on success, so a non-zero result joins the empty record as a
            // failure.
            if (files[i].empty() || pack.ReadRecord(record, files[i].data(), static_cast<unsigned>(files[i].size()))) {
                problem = std::string("its ") + names[i] + " does not unpack";
                return false;
            }
        }
        CMemoryStream team(files[0].data(), static_cast<int>(files[0].size()));
        CMemoryStream rank(files[1].data(), static_cast<int>(files[1].size()));
        CMemoryStream player(files[2].data(), static_cast<int>(files[2].size()));
        CMemoryStream name(files[3].data(), static_cast<int>(files[3].size()));
        // Loaded into a scratch database, so the one the game is using is not touched by a trial
        // that fails.
        SDataBase scratch;
        std::string loadProblem;
        if (!F::LoadMain(team, rank, player, name, scratch, loadProblem)) {
            problem = "its database does not load (" + loadProblem + ")";
            return false;
        }
        return true;
    };
    if (!CSaveJournal::ReplaceWhole(CopyPath(), data, length, check)) {
        // The check sets problem each time it refuses a file, so an empty text here means that the
        // writing itself failed.
        if (problem.empty())
            problem = CopyPath() + " cannot be written (the cause is logged above)";
        Log("the downloaded database is not installed: " + problem);
        return false;
    }
    return true;
}

bool Open(CResFile& pack) {
    std::string copy = CopyPath();
    std::string problem;
    // Tested again although the start already checked it: the copy may have been replaced since,
    // or the start may have failed to make it.
    if (IsSound(copy, problem) && pack.OpenPath(copy.c_str()))
        return true;
    std::string assets = AssetsPath();
    std::string assetsProblem;
    // The fallback repairs nothing; the copy stays as it is, and the next Open tries it first
    // again.
    if (IsSound(assets, assetsProblem) && pack.OpenPath(assets.c_str())) {
        Log("the database is read from " + assets + ": the working copy " + copy + " is unusable (" + problem + ")");
        return true;
    }
    Log("no database pack: the working copy " + copy + " is unusable (" + problem + ") and the shipped " + assets +
        " too (" + assetsProblem + ")");
    return false;
}

} // namespace DatabaseCopy
