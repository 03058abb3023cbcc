// Reading and writing the save file's blocks as explicit byte layouts, with every count bounded by the
// room the layout reserves. Used by CTournament, the upgrade, the tests, the benchmarks and the fuzz target.
#include "data/SaveFileBlocks.h"

#include "core/Stream.h"

#include <cstring>

// Converts the save's header, challenge database and main databases between memory and a fixed
// byte layout, and repairs header values that are out of range. Each writer has a reader that
// takes the same fields in the same order and byte order, so the two must change together. Counts
// in the stream are compared with the layout's constants and never used as sizes. Readers report
// failure through a false return and a problem text, and look for a short stream once, after their
// last read. ReadHeader leaves most values as found; ResetOutOfRange is the separate step that
// corrects them.
void SSaveHeader::ResetControls() {
    for (int i = 0; i < kHudItemCount; ++i) {
        SCustomInterfacePosition& c = controls[static_cast<size_t>(i)];
        // The table holds x and y in turn, so item 3 takes entries 6 and 7. Custom positions are
        // overwritten along with the defaults.
        c.defaultX = c.customX = CustomInterfaceDefaultPos[2 * i];
        c.defaultY = c.customY = CustomInterfaceDefaultPos[2 * i + 1];
    }
}

// Repairs in place and returns the names of what was changed, separated by commas, starting with
// those from the settings; an empty string means nothing was touched.
std::string SSaveHeader::ResetOutOfRange() {
    std::string names = settings.ResetOutOfRange();
    auto name = [&](const std::string& what) { names += (names.empty() ? "" : ", ") + what; };
    for (int type = 0; type < kTrophyCount; ++type) {
        uint8_t* t = trophies[static_cast<size_t>(type)].b;
        const std::string what = "trophy " + std::to_string(type);
        // A trophy whose first byte is 0 must have zeros in the rest. Leftover bytes are cleared
        // and reported; a clean one passes silently.
        if (t[0] == 0) {
            if (t[1] || t[2] || t[3] || t[4]) {
                memset(t + 1, 0, STrophyInfo::kSize - 1);
                name(what);
            }
            continue;
        }
        // Bytes 1 and 2 form a little-endian team id, so 5 and 1 mean 261. Any nonzero first byte
        // counts as held and is normalised to 1.
        const bool wrong = t[0] != 1 || (t[1] | t[2] << 8) >= kTeamCount || t[3] > 3 || t[4] > 4;
        if (!wrong)
            continue;
        t[0] = 1;
        // Only the part out of range is replaced, and the trophy stays held. For example, 2, 0, 0,
        // 1, 9 becomes 1, 0, 0, 1, 0.
        if ((t[1] | t[2] << 8) >= kTeamCount)
            t[1] = t[2] = 0;
        if (t[3] > 3)
            t[3] = 0;
        if (t[4] > 4)
            t[4] = 0;
        name(what);
    }
    // The block's layout is MyAchievement.h's.
    uint8_t* a = achievements.data();
    // Several repairs below can hit the one block; the flag makes it appear in the names once.
    bool achievementsReset = false;
    // Clears from up to but not including to, and raises the flag only if a byte was really
    // nonzero.
    auto zero = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            if (a[i]) {
                a[i] = 0;
                achievementsReset = true;
            }
    };
    zero(6, 8);   // bits 48-63 of the normal set
    zero(14, 20); // bits 48-63 of the hard set, then four zero bytes
    zero(52, 60);
    // Stops two bytes early because the last two, 276 and 277, hold the training lessons.
    zero(68, SaveLayout::kAchievementSize - 2);
    // Covers the six int32 counters at 20 to 40: goals, win runs and clean-sheet runs of both
    // sets. The sign bit is in the fourth byte, so FF FF FF FF (-1) becomes 0.
    for (int at = 20; at < 44; at += 4)
        if (a[at + 3] & 0x80) { // a negative count, little-endian
            memset(a + at, 0, 4);
            achievementsReset = true;
        }
    if (achievementsReset)
        name("achievements");
    return names;
}

namespace SaveFileBlocks {

// Returns false so that a reader can set the text and leave in one statement.
static bool Fail(std::string& problem, const std::string& text) {
    problem = text;
    return false;
}

// A count that must be exactly what the layout reserves.
static bool ExpectCount(CStream& s, int expected, const char* what, std::string& problem) {
    int count = s.ReadIntBE();
    if (count == expected)
        return true;
    return Fail(problem,
                std::string(what) + " count " + std::to_string(count) + " instead of " + std::to_string(expected));
}

// Each array is preceded by its count, which ReadHeader compares with its own constant.
void WriteTrophiesAndFlags(CStream& s, const SSaveHeader& h) {
    s.WriteIntBE(kTrophyCount);
    for (const STrophyInfo& t : h.trophies)
        s.Write(t.b, STrophyInfo::kSize);
    s.WriteIntBE(kCompetitionTypeCount);
    s.Write(h.savedFlags.data(), kCompetitionTypeCount);
}

// Byte order is mixed: version, declared size and counts are big-endian, while newTeams and the
// control positions are little-endian.
void WriteHeader(CStream& s, const SSaveHeader& h) {
    s.WriteIntBE(h.version);
    s.WriteIntBE(SaveLayout::kDeclaredSize);
    s.WriteIntLE(h.newTeams);
    s.Write(h.settings.b, MainSetting::kSize);
    s.Write(h.achievements.data(), SaveLayout::kAchievementSize);
    WriteTrophiesAndFlags(s, h);
    s.WriteIntBE(kHudItemCount);
    for (const SCustomInterfacePosition& c : h.controls) {
        s.WriteIntLE(c.defaultX);
        s.WriteIntLE(c.defaultY);
        s.WriteIntLE(c.customX);
        s.WriteIntLE(c.customY);
    }
}

// Fills h as it reads, so after a false return h may hold a mix of old and new values.
bool ReadHeader(CStream& s, SSaveHeader& h, std::string& problem) {
    h.version = s.ReadIntBE();
    // The declared size is read only to step over it; its value is not checked.
    s.ReadIntBE();
    h.newTeams = s.ReadIntLE();
    s.Read(h.settings.b, MainSetting::kSize);
    // The user name must stay a string whatever the file holds.
    h.settings.b[MainSetting::kSize - 1] = 0;
    s.Read(h.achievements.data(), SaveLayout::kAchievementSize);
    if (!ExpectCount(s, kTrophyCount, "trophy", problem))
        return false;
    for (STrophyInfo& t : h.trophies)
        s.Read(t.b, STrophyInfo::kSize);
    if (!ExpectCount(s, kCompetitionTypeCount, "saved-flag", problem))
        return false;
    s.Read(h.savedFlags.data(), kCompetitionTypeCount);
    if (!ExpectCount(s, kHudItemCount, "control-position", problem))
        return false;
    for (SCustomInterfacePosition& c : h.controls) {
        c.defaultX = s.ReadIntLE();
        c.defaultY = s.ReadIntLE();
        c.customX = s.ReadIntLE();
        c.customY = s.ReadIntLE();
    }
    if (s.RanShort())
        return Fail(problem, "the header is cut short");
    return true;
}

// Writes count records padded with blank records up to total.
static void WritePlayers(CStream& s, const std::vector<SPlayerExDatabase>& players, int total) {
    // The blank record is built once, on first use, and shared by later calls.
    static const SPlayerExDatabase kBlank = SPlayerExDatabase::Blank();
    for (int j = 0; j < total; ++j) {
        // Padding keeps the section's length the same however many footballers there are, so what
        // follows stays at a fixed offset. Entries from total onwards are not written.
        const SPlayerExDatabase& p = j < static_cast<int>(players.size()) ? players[static_cast<size_t>(j)] : kBlank;
        s.Write(p.b, SPlayerExDatabase::kSize);
    }
}

// The players have no count in front of them; the reader relies on the padding to
// kChallengePlayerCount.
void WriteChallenge(CStream& s, const SChallengeDataBase& db) {
    s.WriteIntBE(static_cast<int>(db.teams.size()));
    for (const STeamExDatabase& t : db.teams)
        s.Write(t.b, STeamExDatabase::kSize);
    WritePlayers(s, db.players, kChallengePlayerCount);
    s.Write(db.results, kChallengeCount);
}

// Reads straight into db, so a failure can leave it partly overwritten.
bool ReadChallenge(CStream& s, SChallengeDataBase& db, std::string& problem) {
    if (!ExpectCount(s, kChallengeTeamCount, "challenge team", problem))
        return false;
    db.teams.resize(kChallengeTeamCount);
    for (STeamExDatabase& t : db.teams)
        s.Read(t.b, STeamExDatabase::kSize);
    db.players.resize(kChallengePlayerCount);
    for (SPlayerExDatabase& p : db.players)
        s.Read(p.b, SPlayerExDatabase::kSize);
    s.Read(db.results, kChallengeCount);
    // Checked before Validate, so a short stream is reported as such and its contents are not
    // judged.
    if (s.RanShort())
        return Fail(problem, "the challenge database is cut short");
    return db.Validate(problem);
}

// Order is teams, footballers, rosters, shirt lists, free players. Every roster and shirt list
// carries its own slot count, though all have kRosterSlots entries, and the reader checks each
// one.
void WriteDataBase(CStream& s, const SDataBase& db) {
    s.WriteIntBE(static_cast<int>(db.teams.size()));
    for (const STeamExDatabase& t : db.teams)
        s.Write(t.b, STeamExDatabase::kSize);
    WritePlayers(s, db.players, kMaxPlayers);
    s.WriteIntBE(static_cast<int>(db.rosters.size()));
    uint8_t bytes[kRosterSlots * 2];
    for (const Roster& r : db.rosters) {
        s.WriteIntBE(kRosterSlots);
        for (int slot = 0; slot < kRosterSlots; ++slot)
            RecordBytes::PutU16(bytes + 2 * slot, r[static_cast<size_t>(slot)]);
        s.Write(bytes, sizeof bytes);
    }
    s.WriteIntBE(static_cast<int>(db.shirts.size()));
    for (const ShirtList& list : db.shirts) {
        s.WriteIntBE(kRosterSlots);
        s.Write(list.data(), kRosterSlots);
    }
    // Starting from 0xFF bytes makes each unused entry read as 0xFFFF, the nobody id that the
    // reader skips. Ids beyond kMaxPlayers are left out.
    std::vector<uint8_t> free(kMaxPlayers * 2, 0xFF);
    for (size_t i = 0; i < db.freePlayers.size() && i < kMaxPlayers; ++i)
        RecordBytes::PutU16(free.data() + 2 * i, db.freePlayers[i]);
    s.Write(free.data(), static_cast<int>(free.size()));
}

// The body shared by both versions; players is the count of footballer and free-player entries,
// oldCreatedId the created player's id to renumber to 9999 (0xFFFF for none).
static bool ReadDataBaseBody(CStream& s, SDataBase& out, int players, uint16_t oldCreatedId, std::string& problem) {
    // Everything is built in a local database and moved to out at the very end, so a failure
    // leaves the caller's database unchanged.
    SDataBase db;
    if (!ExpectCount(s, kTeamCount, "team", problem))
        return false;
    db.teams.resize(kTeamCount);
    for (STeamExDatabase& t : db.teams)
        s.Read(t.b, STeamExDatabase::kSize);

    db.players.reserve(static_cast<size_t>(players));
    // Footballers must lie without gaps, each id equal to its position, with blanks only at the
    // end. Ids 0, 1, blank, 3 fail at record 3. This lets a footballer be found by using the id as
    // index.
    bool blankSeen = false;
    SPlayerExDatabase p;
    for (int j = 0; j < players; ++j) {
        s.Read(p.b, SPlayerExDatabase::kSize);
        if (p.IsBlank()) {
            blankSeen = true;
        } else if (blankSeen || p.Id() != j) {
            return Fail(problem, "footballer record " + std::to_string(j) + " is out of place");
        } else {
            db.players.push_back(p);
        }
    }

    if (!ExpectCount(s, kTeamCount, "roster", problem))
        return false;
    db.rosters.resize(kTeamCount);
    uint8_t bytes[kRosterSlots * 2];
    for (Roster& r : db.rosters) {
        if (!ExpectCount(s, kRosterSlots, "roster slot", problem))
            return false;
        s.Read(bytes, sizeof bytes);
        for (int slot = 0; slot < kRosterSlots; ++slot) {
            uint16_t id = RecordBytes::U16(bytes + 2 * slot);
            r[static_cast<size_t>(slot)] = id == oldCreatedId ? kCreatedPlayerId : id;
        }
    }
    if (!ExpectCount(s, kTeamCount, "shirt list", problem))
        return false;
    db.shirts.resize(kTeamCount);
    for (ShirtList& list : db.shirts) {
        if (!ExpectCount(s, kRosterSlots, "shirt", problem))
            return false;
        s.Read(list.data(), kRosterSlots);
    }
    std::vector<uint8_t> free(static_cast<size_t>(players) * 2);
    s.Read(free.data(), static_cast<int>(free.size()));
    // Nobody entries are dropped wherever they stand, and the others keep their order.
    for (int i = 0; i < players; ++i) {
        uint16_t id = RecordBytes::U16(free.data() + 2 * i);
        if (id != kNobodyId)
            db.freePlayers.push_back(id);
    }
    if (s.RanShort())
        return Fail(problem, "the database block is cut short");
    if (!db.Validate(true, problem))
        return false;
    // Runs only after validation has passed, and before the result is handed over.
    db.ClearUnusedSlots();
    out = std::move(db);
    return true;
}

bool ReadDataBase(CStream& s, SDataBase& db, std::string& problem) {
    return ReadDataBaseBody(s, db, kMaxPlayers, kNobodyId, problem);
}

// kOldPlayers serves twice: as the number of records and free entries to read, and as the created
// player's old id, the first one past the record ids 0 to kOldPlayers - 1. Roster slots with that
// id get kCreatedPlayerId.
bool ReadOldDataBase(CStream& s, SDataBase& db, std::string& problem) {
    return ReadDataBaseBody(s, db, SaveLayout::kOldPlayers, SaveLayout::kOldPlayers, problem);
}

} // namespace SaveFileBlocks
