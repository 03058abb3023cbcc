// The pak command: builds, lists and unpacks packs with the game's own pack reader and writer.
// Used by the content build (content/CMakeLists.txt) and by anyone looking into a pack.
#include "core/FileStream.h"
#include "core/QuotedName.h"
#include "core/ResFile.h"
#include "core/ResFileWriter.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Packs a folder into one file, and lists or extracts the records of an existing pack. main picks
// the command by its name and exact argument count. Create gathers and sorts the files, hands them
// to a CResFileWriter and writes the result beside the target before renaming it into place; List
// and Get both open their pack through OpenPack. Records and listings go to standard output and
// problems to standard error, so the output of get can be redirected into a file.
static const char kUsage[] =
    "usage: pak create OUT.pak METHOD DIR   pack every file under DIR (METHOD 0 stored, 1 zlib, 2 LZMA)\n"
    "       pak list PACK                   one line a record: hash, offset, stored size, unpacked size\n"
    "       pak get PACK NAME               write the unpacked record NAME to standard output\n"
    "       pak --help | --version\n"
    "create reads every file under DIR whole, each at most 256 MiB (the most a record unpacks to); list and\n"
    "get read PACK with the game's pack reader, which takes a regular file only.\n";

static FILE* const s_out = stdout;

// Returns the exit status 1, so a caller can report and leave in one statement.
static int Fail(const std::string& text) {
    fprintf(stderr, "pak: %s\n", text.c_str());
    return 1;
}

// Builds the pack in full under a temporary name, so a failure at any step before the rename
// leaves an existing OUT.pak as it was.
static int Create(const std::string& out, const std::string& methodText, const std::string& dir) {
    if (methodText != "0" && methodText != "1" && methodText != "2")
        return Fail("METHOD must be 0, 1 or 2, not " + QuotedName(methodText));
    std::error_code error;
    if (!fs::is_directory(dir, error))
        return Fail(QuotedName(dir) + ": not a folder");

    std::vector<fs::path> files;
    // The error code forms do not throw. A folder that cannot be read ends the walk, and the check
    // after it refuses the whole job instead of packing part of the tree.
    for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error))
            files.push_back(it->path());
    }
    if (error)
        return Fail(QuotedName(dir) + ": " + error.message());
    // A directory walk has no fixed order; sorting makes the same tree add its records in the same
    // order each time.
    std::sort(files.begin(), files.end());

    // The check at the top left only "0", "1" or "2", so the one character gives the method
    // number.
    CResFileWriter writer(methodText[0] - '0');
    for (const fs::path& file : files) {
        // Names are relative to DIR and use backslashes: with DIR art, the file art/ui/logo.png is
        // added as ui\logo.png.
        std::string name = file.lexically_relative(dir).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        std::vector<uint8_t> bytes;
        std::string refusal;
        if (!ToolInput::ReadBounded(file.string(), CResFile::kMaxUnpackedSize, bytes, refusal))
            return Fail(refusal);
        std::string problem;
        if (!writer.Add(name, std::move(bytes), problem))
            return Fail(problem);
    }

    // The part file lies in the same folder as the target, so the rename stays within one file
    // system and replaces the old pack in one step.
    std::string part = out + ".part";
    CFileStream stream;
    if (!stream.OpenPath(part.c_str(), kFileWrite))
        return Fail(QuotedName(part) + ": " + strerror(errno));
    std::string problem;
    bool written = writer.Write(stream, problem);
    // The close stands on the left of the && so that it runs even when Write failed. Both must
    // succeed, since buffered data may fail to reach the disk only at the close.
    written = stream.CloseAndCheck() && written;
    if (!written) {
        remove(part.c_str());
        // A failure found only by the close leaves problem empty, hence the general text.
        return Fail(QuotedName(out) + ": " + (problem.empty() ? "the pack could not be written whole" : problem));
    }
    if (rename(part.c_str(), out.c_str()) != 0) {
        remove(part.c_str());
        return Fail(QuotedName(out) + ": " + strerror(errno));
    }
    return 0;
}

// Returns 0 for an open pack and 1 after reporting. Testing access first gives a missing or
// unreadable file the system's own reason, so that a later refusal by OpenPath can be reported as
// damage.
static int OpenPack(CResFile& pack, const std::string& path) {
    if (access(path.c_str(), R_OK) != 0)
        return Fail(QuotedName(path) + ": " + strerror(errno));
    if (!pack.OpenPath(path.c_str()))
        return Fail(QuotedName(path) + ": damaged pack: " + pack.GetLastProblem());
    return 0;
}

static int List(const std::string& path) {
    CResFile pack;
    if (OpenPack(pack, path))
        return 1;
    // A pack ends where its index says its records end: anything else (a file of zeros, a pack cut
    // short or with bytes after it) is not a pack to list.
    if (pack.GetIndexedEnd() != pack.GetLength())
        return Fail(QuotedName(path) + ": damaged pack: its index ends its records at byte " +
                    std::to_string(pack.GetIndexedEnd()) + " of its " + std::to_string(pack.GetLength()));
    // Sizes are collected in a first pass, where 0 means the record could not be sized. A pack
    // with such a record is refused before a single line of the listing is printed.
    std::vector<unsigned> sizes;
    for (int i = 0; i < pack.GetRecordCount(); ++i) {
        unsigned size = pack.GetRecordSize(pack.GetRecord(i));
        if (size == 0)
            return Fail(QuotedName(path) + ": damaged pack: " + pack.GetLastProblem());
        sizes.push_back(size);
    }
    for (int i = 0; i < pack.GetRecordCount(); ++i) {
        void* record = pack.GetRecord(i);
        // The record is shown by its hash, padded to eight hex digits: 0x1a2b is printed as
        // 00001a2b.
        fprintf(s_out, "%08x %d %u %u\n", CResFile::GetRecordHash(record), CResFile::GetRecordOffset(record),
                pack.GetRecordPackedSize(record), sizes[static_cast<size_t>(i)]);
    }
    return 0;
}

static int Get(const std::string& path, const std::string& name) {
    CResFile pack;
    if (OpenPack(pack, path))
        return 1;
    void* record = pack.FindRecord(name.c_str());
    if (!record)
        return Fail(QuotedName(name) + ": no such record in " + QuotedName(path));
    unsigned size = pack.GetRecordSize(record);
    std::vector<uint8_t> bytes(size);
    // The size is tested first, so a record that could not be sized is never read into the empty
    // buffer.
    if (size == 0 || pack.ReadRecord(record, bytes.data(), size) != 0)
        return Fail(QuotedName(path) + ": damaged pack: " + pack.GetLastProblem());
    // Flushing here catches a full disk or a closed pipe while the command can still fail with a
    // message.
    if (fwrite(bytes.data(), 1, bytes.size(), s_out) != bytes.size() || fflush(s_out) != 0)
        return Fail(std::string("standard output: ") + strerror(errno));
    return 0;
}

int main(int argc, char** argv) {
    if (int status = ToolCli::Start("pak", kUsage, argc, argv); status >= 0)
        return status;
    // The pack code's findings are trace (shown with --verbose); the tool reports problems itself,
    // one line on standard error.

    std::vector<std::string> args(argv + 1, argv + argc);
    int status;
    if (args.size() == 4 && args[0] == "create")
        status = Create(args[1], args[2], args[3]);
    else if (args.size() == 2 && args[0] == "list")
        status = List(args[1]);
    else if (args.size() == 3 && args[0] == "get")
        status = Get(args[1], args[2]);
    else
        return ToolCli::RefuseCommand(argc, argv, {{"create", "OUT.pak METHOD DIR"}, {"list", "PACK"}, {"get", "PACK NAME"}});
    // Lines from list may still be buffered, so a write error can surface only now. An earlier
    // failure keeps its status and gets no second message.
    if (fflush(s_out) != 0 && status == 0)
        status = Fail(std::string("standard output: ") + strerror(errno));
    return status;
}
