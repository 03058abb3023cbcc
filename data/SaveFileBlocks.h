// The byte layouts of the save file's blocks: header, challenge database and database block (current and
// old version). Each reader bounds every count by what the layout reserves. Used by CTournament, the
// save file's upgrade, the tests, the benchmarks and the fuzz target; offsets are in SaveFileLayout.h.
#pragma once

#include "data/DataBaseTables.h"
#include "data/SaveFileLayout.h"
#include "data/TournamentSettings.h"

#include <array>
#include <string>

class CStream;

// What the header blocks hold (offsets 0-628).
struct SSaveHeader {
    int version = SaveLayout::kVersion;
    int32_t newTeams = 0;
    MainSetting settings;
    std::array<uint8_t, SaveLayout::kAchievementSize> achievements{};
    std::array<STrophyInfo, kTrophyCount> trophies{};
    std::array<uint8_t, kCompetitionTypeCount> savedFlags{};
    std::array<SCustomInterfacePosition, kHudItemCount> controls{};

    // The controls at their default positions, as a new save has them.
    void ResetControls();
    // Puts back every value outside its range, as damage leaves it: the ranged settings
    // (MainSetting::ResetOutOfRange); a trophy's won byte other than 0 or 1 (a nonzero one stays won),
    // its team beyond the database, a match length above 3 or a difficulty above 4 (each to 0), and the
    // bytes of a trophy not won (zeros); the achievements' bits beyond the 48 achievements, the bytes
    // every save keeps zero and a negative count (to 0). Returns the names of what was put back,
    // comma-separated; empty when all was in range.
    std::string ResetOutOfRange();
};

namespace SaveFileBlocks {

// Header blocks: version, declared size, new-teams flag, settings, achievements, trophies (count 28),
// saved flags (count 20), control positions (count 7); exactly 629 bytes.
void WriteHeader(CStream& s, const SSaveHeader& h);
// Reads the 629 bytes. Lists whose count differs from 28, 20 and 7 do not fit the fixed offsets:
// false with the problem. The version is read into h.version and not judged here.
bool ReadHeader(CStream& s, SSaveHeader& h, std::string& problem);
// The trophy and saved-flag lists alone (offsets 345-512).
void WriteTrophiesAndFlags(CStream& s, const SSaveHeader& h);

// Challenge database: count 44, the 44 teams, exactly 484 footballer records (blank records pad a
// shorter table), the 22 results; exactly 36326 bytes.
void WriteChallenge(CStream& s, const SChallengeDataBase& db);
bool ReadChallenge(CStream& s, SChallengeDataBase& db, std::string& problem);

// Database block, exactly 787591 bytes: footballers and free players padded to 9999.
void WriteDataBase(CStream& s, const SDataBase& db);
// Reads a block. The footballers kept are the leading records whose id is their index; every record
// after them must be blank. Counts other than 406 and 30, ids beyond the table (9999 allowed in
// rosters: the career's created player), or an inconsistent table fail with the problem.
bool ReadDataBase(CStream& s, SDataBase& db, std::string& problem);
// The version 0x02000001 block (725760 bytes): 9152 footballer and free-player entries; the created
// player's id 9152 becomes 9999.
bool ReadOldDataBase(CStream& s, SDataBase& db, std::string& problem);

} // namespace SaveFileBlocks
