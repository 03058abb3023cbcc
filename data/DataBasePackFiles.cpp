// Reading and writing the database files of the database pack, with every count checked against the
// file that holds it. Used by CTournament, the database generator, the tests and the fuzz target.
#include "data/DataBasePackFiles.h"

#include "core/Stream.h"

#include <algorithm>

namespace DataBasePackFiles {

// Loads and writes two sets of database files, the main one and the smaller challenge one, between
// pack streams and in-memory databases. Each loader seeks its streams itself, checks sizes and
// counts, fills a local database and moves it to the caller's only at the end, so a failed load
// leaves the caller's database as it was and puts the file and the reason in problem. The loaders
// share ReadPlayers and the writers share WritePlayers, which must agree on the record layout and
// the name offsets.
const char* const kTeamFile = "db_team.bin";
const char* const kRankFile = "TeamRank.bin";
const char* const kPlayerFile = "db_player.bin";
const char* const kNameFile = "db_name.bin";
const char* const kChallengeTeamFile = "db_team_challenge.bin";
const char* const kChallengePlayerFile = "db_player_challenge.bin";
const char* const kChallengeNameFile = "db_name_challenge.bin";

// A partial record at the end is not counted: at 30 bytes each, 100 bytes give 3 footballers.
int PlayerCountOfLength(int length) { return std::clamp(length / SPlayerExDatabase::kPackBytes, 0, kMaxPlayers); }

// Always returns false, so a loader can set the problem and leave in one statement.
static bool Fail(std::string& problem, const char* file, const std::string& text) {
    problem = std::string(file) + ": " + text;
    return false;
}

// Reads the 30-byte records and their names into players; count records are required.
static bool ReadPlayers(CStream& player, CStream& name, const char* playerFile, const char* nameFile, int count,
                        std::vector<SPlayerExDatabase>& players, std::string& problem) {
    if (player.GetLength() < count * SPlayerExDatabase::kPackBytes)
        return Fail(problem, playerFile, "holds fewer than " + std::to_string(count) + " footballers");
    int nameLength = name.GetLength();
    players.resize(static_cast<size_t>(count));
    player.SetPosition(0);
    uint8_t bytes[SPlayerExDatabase::kPackBytes];
    for (int j = 0; j < count; ++j) {
        player.Read(bytes, sizeof bytes);
        SPlayerExDatabase& p = players[static_cast<size_t>(j)];
        p.InitFromPack(bytes, static_cast<unsigned>(j));
        uint32_t offset = p.NameOffset();
        int length = p.NameLength();
        // The offset is compared unsigned first, so a huge one cannot turn negative in the cast.
        // With 100 name bytes, offset 95 and length 5 pass, length 6 fails.
        if (offset > static_cast<uint32_t>(nameLength) || length > nameLength - static_cast<int>(offset))
            return Fail(problem, nameFile, "the name of footballer " + std::to_string(j) + " lies outside the file");
        // The length is a single byte of the record, so at most 255 bytes arrive here. The text
        // has no terminator; SetName is given the length.
        char text[256];
        name.SetPosition(static_cast<int>(offset));
        name.Read(text, length);
        p.SetName(text, length);
    }
    // Short reads are looked for once, after the loop; the callers drop the half-filled database
    // on failure.
    if (player.RanShort() || name.RanShort())
        return Fail(problem, playerFile, "could not be read whole");
    return true;
}

bool LoadMain(CStream& team, CStream& rank, CStream& player, CStream& name, SDataBase& out, std::string& problem) {
    SDataBase db;
    int count = PlayerCountOfLength(player.GetLength());

    team.SetPosition(0);
    team.ReadIntBE();
    int words = team.ReadIntBE();
    int teamLength = team.GetLength();
    // Dividing the space left, rather than multiplying words by 4, keeps a huge count from
    // overflowing. A 20-byte file can announce at most (20 - 8) / 4 = 3 words.
    if (words < 0 || words > (teamLength - 8) / 4)
        return Fail(problem, kTeamFile, "announces more header words than it holds");
    int recordsStart = 8 + 4 * words;
    if (teamLength - recordsStart < kTeamCount * (STeamExDatabase::kPackBytes + kRosterBlockSize))
        return Fail(problem, kTeamFile, "is shorter than its header and 406 teams");
    if (rank.GetLength() < kRankHeaderSize + kTeamCount)
        return Fail(problem, kRankFile, "holds fewer than 406 abilities");

    rank.SetPosition(kRankHeaderSize);
    uint8_t abilities[kTeamCount];
    rank.Read(abilities, kTeamCount);

    // Skips the header words, whose contents are not used. All team records come first, then all
    // roster blocks.
    team.SetPosition(recordsStart);
    db.teams.resize(kTeamCount);
    for (int t = 0; t < kTeamCount; ++t) {
        uint8_t bytes[STeamExDatabase::kPackBytes];
        team.Read(bytes, sizeof bytes);
        db.teams[t].InitFromPack(bytes);
        // The ability from the rank file replaces whatever byte 4 of the team record held.
        db.teams[t].b[4] = abilities[t];
    }
    db.rosters.resize(kTeamCount);
    db.shirts.resize(kTeamCount);
    for (int t = 0; t < kTeamCount; ++t) {
        int n = team.ReadShortBE();
        if (n < 0 || n > kRosterSlots)
            return Fail(problem, kTeamFile,
                        "team " + std::to_string(t) + " has a player count of " + std::to_string(n));
        db.teams[t].SetPlayerCount(n);
        // All slots are read whatever n is, because every block has the same size and the next
        // team starts right after it.
        for (int slot = 0; slot < kRosterSlots; ++slot)
            db.rosters[t][slot] = static_cast<uint16_t>(team.ReadUShortBE());
        team.ReadShortBE();
        for (int slot = 0; slot < kRosterSlots; ++slot)
            db.shirts[t][slot] = static_cast<uint8_t>(team.ReadShortBE());
        // Only the first n slots must name a footballer in the player file: with a count of 100,
        // id 99 passes and id 100 fails. The slots after them are left to ClearUnusedSlots.
        for (int slot = 0; slot < n; ++slot) {
            if (db.rosters[t][slot] >= count)
                return Fail(problem, kTeamFile,
                            "team " + std::to_string(t) + " lists footballer " + std::to_string(db.rosters[t][slot]) +
                                " of " + std::to_string(count));
        }
    }
    if (team.RanShort())
        return Fail(problem, kTeamFile, "could not be read whole");
    db.ClearUnusedSlots();

    if (!ReadPlayers(player, name, kPlayerFile, kNameFile, count, db.players, problem))
        return false;
    // The market value is worked out from the loaded record and overwrites bytes 28 and 29 read
    // from the pack.
    for (SPlayerExDatabase& p : db.players)
        RecordBytes::PutU16(p.b + 28, ComputeMarketValue(p));
    // Comes last, when both the rosters and the footballers are filled.
    db.AssignTeams();
    out = std::move(db);
    return true;
}

bool LoadChallenge(CStream& team, CStream& player, CStream& name, SChallengeDataBase& out, std::string& problem) {
    SChallengeDataBase db;
    if (team.GetLength() < kChallengeTeamCount * STeamExDatabase::kPackBytes)
        return Fail(problem, kChallengeTeamFile, "holds fewer than 44 teams");
    team.SetPosition(0);
    db.teams.resize(kChallengeTeamCount);
    for (STeamExDatabase& t : db.teams) {
        uint8_t bytes[STeamExDatabase::kPackBytes];
        team.Read(bytes, sizeof bytes);
        t.InitFromPack(bytes);
        t.SetPlayerCount(kChallengeTeamSize);
    }
    if (!ReadPlayers(player, name, kChallengePlayerFile, kChallengeNameFile, kChallengePlayerCount, db.players,
                     problem))
        return false;
    // No rosters are stored here: footballers lie team after team, so the index divided by the
    // team size gives the team.
    for (size_t j = 0; j < db.players.size(); ++j)
        db.players[j].SetFirstTeam(static_cast<unsigned>(j / kChallengeTeamSize));
    db.ClearResults();
    out = std::move(db);
    return true;
}

// Writes the 30-byte records with bytes 0-3 and 27 taken from the names, and the names.
static bool WritePlayers(const std::vector<SPlayerExDatabase>& players, CStream& player, CStream& name) {
    // Offsets count from 0 while names are written back to back without terminators, so the name
    // stream must start empty. Names of 5 and 7 bytes get offsets 0 and 5, and the next one 12.
    uint32_t offset = 0;
    int written = 0, expected = 0;
    for (const SPlayerExDatabase& p : players) {
        uint8_t bytes[SPlayerExDatabase::kPackBytes];
        // The offset and length go into a copy, leaving the database unchanged.
        memcpy(bytes, p.b, sizeof bytes);
        int length = static_cast<int>(strnlen(p.Name(), kNameBytes));
        RecordBytes::PutU32(bytes, offset);
        bytes[27] = static_cast<uint8_t>(length);
        written += player.Write(bytes, sizeof bytes) + name.Write(p.Name(), length);
        expected += static_cast<int>(sizeof bytes) + length;
        offset += static_cast<uint32_t>(length);
    }
    return written == expected;
}

bool WriteMain(const SDataBase& db, CStream& team, CStream& rank, CStream& player, CStream& name) {
    // The loops below index all three lists up to kTeamCount, so any other size is refused before
    // anything is written.
    if (db.teams.size() != kTeamCount || db.rosters.size() != kTeamCount || db.shirts.size() != kTeamCount)
        return false;
    int before = team.GetPosition();
    team.WriteIntBE(1);
    // The word count must match the zero words that follow, since LoadMain uses it to find the
    // first team record.
    team.WriteIntBE(kTeamHeaderWords);
    for (int i = 0; i < kTeamHeaderWords; ++i)
        team.WriteIntBE(0);
    for (const STeamExDatabase& t : db.teams)
        team.Write(t.b, STeamExDatabase::kPackBytes);
    for (int t = 0; t < kTeamCount; ++t) {
        team.WriteShortBE(db.teams[t].PlayerCount());
        for (uint16_t id : db.rosters[t])
            team.WriteShortBE(id);
        team.WriteShortBE(0);
        for (uint8_t shirt : db.shirts[t])
            team.WriteShortBE(shirt);
    }
    // The distance moved is compared with the full size of the file, which covers all the small
    // writes above without checking each one.
    bool ok = team.GetPosition() - before ==
              8 + 4 * kTeamHeaderWords + kTeamCount * (STeamExDatabase::kPackBytes + kRosterBlockSize);

    // The header bytes after the four letters are zero; LoadMain skips the header without checking
    // it.
    uint8_t abilities[kRankHeaderSize + kTeamCount] = {'R', 'A', 'N', 'K'};
    for (int t = 0; t < kTeamCount; ++t)
        abilities[kRankHeaderSize + t] = static_cast<uint8_t>(db.teams[t].Ability());
    // The write stands before "&& ok", so it still runs after an earlier failure; the same order
    // is used for the footballers below.
    ok = rank.Write(abilities, sizeof abilities) == static_cast<int>(sizeof abilities) && ok;
    return WritePlayers(db.players, player, name) && ok;
}

bool WriteChallenge(const SChallengeDataBase& db, CStream& team, CStream& player, CStream& name) {
    if (db.teams.size() != kChallengeTeamCount || db.players.size() != kChallengePlayerCount)
        return false;
    bool ok = true;
    // Records go out as they are, with no header or roster blocks, which is the layout
    // LoadChallenge reads from position 0.
    for (const STeamExDatabase& t : db.teams)
        ok = team.Write(t.b, STeamExDatabase::kPackBytes) == STeamExDatabase::kPackBytes && ok;
    return WritePlayers(db.players, player, name) && ok;
}

} // namespace DataBasePackFiles
