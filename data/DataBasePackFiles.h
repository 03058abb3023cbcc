// The database files of the database pack, read by the game and written by the database generator:
// "db_team.bin", "TeamRank.bin", "db_player.bin", "db_name.bin" and the three challenge files.
// Used by CTournament (loading from the pack), the generator tool, the tests and the fuzz target.
#pragma once

#include "data/DataBaseTables.h"

#include <string>

class CStream;

// "db_team.bin", big-endian:
//   0     int32   ignored (the generator writes the file's layout version, 1)
//   4     int32   N, the count of the ignored words that follow (the generator writes 15)
//   8     N int32 ignored (the generator writes zeros)
//   8+4N  406 team records of 12 bytes (bytes 0-11 of STeamExDatabase), team ids 0-405 in order
//   then  406 roster blocks of 124 bytes, one per team id:
//           int16 player count; 30 int16 player ids; int16 ignored (0); 30 int16 shirt numbers
//         With N = 15 the roster blocks start at 4940, where the two-machine match reads them.
// "TeamRank.bin": 4 bytes ignored (the generator writes "RANK"), then one ability byte per team id.
// "db_player.bin": the footballers' 30-byte records (bytes 0-29 of SPlayerExDatabase) back to back;
//   the player count is the length / 30. Bytes 0-3 and 27 place the name in "db_name.bin".
// "db_name.bin": the names' bytes back to back, UTF-8, no terminators.
// "db_team_challenge.bin": 44 team records of 12 bytes from the first byte.
// "db_player_challenge.bin": 484 records of 30 bytes. "db_name_challenge.bin": their names.
namespace DataBasePackFiles {

constexpr int kTeamHeaderWords = 15;
constexpr int kRosterBlockSize = 124;
constexpr int kRankHeaderSize = 4;

extern const char* const kTeamFile;
extern const char* const kRankFile;
extern const char* const kPlayerFile;
extern const char* const kNameFile;
extern const char* const kChallengeTeamFile;
extern const char* const kChallengePlayerFile;
extern const char* const kChallengeNameFile;

// The count of footballers a "db_player.bin" of this length holds, at most 9999.
int PlayerCountOfLength(int length);

// Builds the main database from the four files. Every size and count is checked against the file
// that holds it before use: a short file, a roster count above 30, a listed id beyond the footballers
// or a name outside "db_name.bin" fails with the file and the problem in `problem`, and `out` is then
// left as it was. Market values and team membership are computed; the free-player list is emptied.
bool LoadMain(CStream& team, CStream& rank, CStream& player, CStream& name, SDataBase& out, std::string& problem);
// Builds the challenge database (results all -1) from its three files, checked likewise.
bool LoadChallenge(CStream& team, CStream& player, CStream& name, SChallengeDataBase& out, std::string& problem);

// Writes the four files of a database whose teams carry their pack bytes 0-11 and their ability at
// byte 4, and whose footballers carry their pack bytes and their stored names (bytes 0-3 and 27 are
// filled from the names as they are written). False when a stream does not take every byte.
bool WriteMain(const SDataBase& db, CStream& team, CStream& rank, CStream& player, CStream& name);
bool WriteChallenge(const SChallengeDataBase& db, CStream& team, CStream& player, CStream& name);

} // namespace DataBasePackFiles
