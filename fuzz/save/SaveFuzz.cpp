// Fuzz target: arbitrary bytes read as the save file's blocks and as the database files of the pack.
// Nothing may crash, read outside its buffers, or accept a table that breaks its own bounds.
#include "core/MemoryStream.h"
#include "data/DataBasePackFiles.h"
#include "data/SaveFileBlocks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Input: byte 0 chooses the reading.
//   0: the rest is a save file: its header, challenge database and main database are read at their
//      offsets (short files read what they hold).
//   1: the rest is one stream read as header, challenge database, database and old database in turn.
//   2: the rest holds "db_team.bin", "TeamRank.bin", "db_player.bin" and "db_name.bin": three uint32
//      little-endian lengths, then the files back to back (the last takes what remains).
//   3: the same with the three challenge files (two lengths).
static void CheckDataBase(const SDataBase& db) {
    std::string problem;
    if (!db.Validate(true, problem))
        __builtin_trap();
}

static void ReadSaveFile(std::vector<uint8_t>& bytes) {
    int length = static_cast<int>(bytes.size());
    CMemoryStream s(bytes.data(), length);
    SSaveHeader header;
    SChallengeDataBase challenge;
    SDataBase db;
    std::string problem;
    SaveFileBlocks::ReadHeader(s, header, problem);
    s.SetPosition(SaveLayout::kChallengeOffset);
    SaveFileBlocks::ReadChallenge(s, challenge, problem);
    s.SetPosition(SaveLayout::kMainDataBaseOffset);
    if (SaveFileBlocks::ReadDataBase(s, db, problem))
        CheckDataBase(db);
}

static void ReadBlocksInTurn(std::vector<uint8_t>& bytes) {
    CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
    SSaveHeader header;
    SChallengeDataBase challenge;
    SDataBase db, old;
    std::string problem;
    SaveFileBlocks::ReadHeader(s, header, problem);
    if (header.settings.GetUserName()[MainSetting::kUserNameMax] != 0)
        __builtin_trap();
    if (SaveFileBlocks::ReadChallenge(s, challenge, problem) && challenge.players.size() != kChallengePlayerCount)
        __builtin_trap();
    if (SaveFileBlocks::ReadDataBase(s, db, problem))
        CheckDataBase(db);
    s.SetPosition(0);
    if (SaveFileBlocks::ReadOldDataBase(s, old, problem))
        CheckDataBase(old);
}

// Splits bytes into count streams by the leading lengths.
static std::vector<std::vector<uint8_t>> Split(const uint8_t* data, size_t size, int count) {
    std::vector<std::vector<uint8_t>> parts;
    size_t at = 4 * static_cast<size_t>(count - 1);
    if (size < at)
        return parts;
    for (int i = 0; i < count; ++i) {
        size_t n = size - at;
        if (i < count - 1) {
            const uint8_t* l = data + 4 * i;
            n = std::min<size_t>(n, l[0] | l[1] << 8 | l[2] << 16 | static_cast<size_t>(l[3]) << 24);
        }
        parts.emplace_back(data + at, data + at + n);
        at += n;
    }
    return parts;
}

static void ReadPackFiles(const uint8_t* data, size_t size, bool challenge) {
    std::vector<std::vector<uint8_t>> parts = Split(data, size, challenge ? 3 : 4);
    if (parts.empty())
        return;
    std::vector<CMemoryStream*> streams;
    for (auto& p : parts)
        streams.push_back(new CMemoryStream(p.data(), static_cast<int>(p.size())));
    std::string problem;
    if (challenge) {
        SChallengeDataBase db;
        if (DataBasePackFiles::LoadChallenge(*streams[0], *streams[1], *streams[2], db, problem) &&
            !db.Validate(problem))
            __builtin_trap();
    } else {
        SDataBase db;
        if (DataBasePackFiles::LoadMain(*streams[0], *streams[1], *streams[2], *streams[3], db, problem)) {
            CheckDataBase(db);
            for (const SPlayerExDatabase& p : db.players)
                if (p.FirstTeam() != kNobodyId && p.FirstTeam() >= kTeamCount)
                    __builtin_trap();
        }
    }
    for (CMemoryStream* s : streams)
        delete s;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (32u << 20))
        return 0;
    std::vector<uint8_t> rest(data + 1, data + size);
    switch (data[0] % 4) {
    case 0:
        ReadSaveFile(rest);
        break;
    case 1:
        ReadBlocksInTurn(rest);
        break;
    case 2:
        ReadPackFiles(data + 1, size - 1, false);
        break;
    default:
        ReadPackFiles(data + 1, size - 1, true);
        break;
    }
    return 0;
}
