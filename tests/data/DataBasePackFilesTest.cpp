// The database files of the pack: what the loader builds from them, and damaged files refused whole.
#include "tests/support/DataFixture.h"

#include "core/MemoryStream.h"
#include "data/DataBasePackFiles.h"

namespace F = DataBasePackFiles;

namespace {

// Writable copies of the generated files, in the order DataBaseFiles gives them: 0 team, 1 rank, 2
// player and 3 name for the main database, then 4 team, 5 player and 6 name for the challenges.
// The tests pick a file to damage by this index.
struct Files {
    std::vector<std::vector<uint8_t>> bytes;
    explicit Files(const SGeneratedDataBase& db) {
        for (auto& [name, data] : DataBaseFiles(db))
            bytes.push_back(data);
    }
    // The streams are built on each call from the vectors' current data and size, so the loader
    // reads whatever a test edited or resized beforehand.
    bool LoadMain(SDataBase& out, std::string& problem) {
        CMemoryStream team(bytes[0].data(), static_cast<int>(bytes[0].size()));
        CMemoryStream rank(bytes[1].data(), static_cast<int>(bytes[1].size()));
        CMemoryStream player(bytes[2].data(), static_cast<int>(bytes[2].size()));
        CMemoryStream name(bytes[3].data(), static_cast<int>(bytes[3].size()));
        return F::LoadMain(team, rank, player, name, out, problem);
    }
    bool LoadChallenge(SChallengeDataBase& out, std::string& problem) {
        CMemoryStream team(bytes[4].data(), static_cast<int>(bytes[4].size()));
        CMemoryStream player(bytes[5].data(), static_cast<int>(bytes[5].size()));
        CMemoryStream name(bytes[6].data(), static_cast<int>(bytes[6].size()));
        return F::LoadChallenge(team, player, name, out, problem);
    }
};

// Offset of team t's roster block in "db_team.bin" as written (15 header words).
int RosterBlock(int t) { return 8 + 4 * F::kTeamHeaderWords + kTeamCount * 12 + F::kRosterBlockSize * t; }

} // namespace

TEST(DataBasePackFiles, LoadGivesBackWhatTheGeneratorMade) {
    const SGeneratedDataBase& db = GeneratedDataBase();
    Files files(db);
    SDataBase loaded;
    std::string problem;
    ASSERT_TRUE(files.LoadMain(loaded, problem)) << problem;
    ASSERT_EQ(loaded.PlayerCount(), db.main.PlayerCount());
    // The player file's length alone settles how many footballers there are, at 30 bytes a record.
    EXPECT_EQ(loaded.PlayerCount(), F::PlayerCountOfLength(static_cast<int>(files.bytes[2].size())));
    for (int t = 0; t < kTeamCount; ++t) {
        EXPECT_EQ(0, memcmp(loaded.teams[t].b, db.main.teams[t].b, 12)) << t;
        EXPECT_EQ(loaded.teams[t].PlayerCount(), db.main.teams[t].PlayerCount());
        EXPECT_EQ(loaded.teams[t].b[38], 0xFF);
        EXPECT_EQ(loaded.rosters[t], db.main.rosters[t]);
        EXPECT_EQ(loaded.shirts[t], db.main.shirts[t]);
    }
    for (int j = 0; j < loaded.PlayerCount(); ++j) {
        const SPlayerExDatabase& a = loaded.players[j];
        const SPlayerExDatabase& b = db.main.players[j];
        // Bytes 4 to 26 are compared as a block; the name, the id and the teams are checked
        // through their accessors.
        ASSERT_EQ(0, memcmp(a.b + 4, b.b + 4, 23)) << j;
        ASSERT_STREQ(a.Name(), b.Name());
        ASSERT_EQ(a.Id(), j);
        ASSERT_EQ(a.MarketValue(), ComputeMarketValue(a));
        ASSERT_EQ(a.FirstTeam(), b.FirstTeam());
        ASSERT_EQ(a.CurrentTeam(), b.CurrentTeam());
    }
    // Each generated footballer is on some roster, so a fresh load has nobody left over as a free
    // player.
    EXPECT_TRUE(loaded.freePlayers.empty());
    EXPECT_TRUE(loaded.Validate(false, problem)) << problem;

    SChallengeDataBase challenge;
    ASSERT_TRUE(files.LoadChallenge(challenge, problem)) << problem;
    ASSERT_EQ(challenge.players.size(), 484u);
    // 44 teams of 11 lie one after another, so footballer 25 belongs to team 25 / 11 = 2.
    for (int j = 0; j < 484; ++j) {
        EXPECT_EQ(challenge.players[j].Id(), j);
        EXPECT_EQ(challenge.players[j].FirstTeam(), j / 11);
        EXPECT_EQ(challenge.players[j].MarketValue(), 0u);
    }
    for (const STeamExDatabase& t : challenge.teams)
        EXPECT_EQ(t.PlayerCount(), 11);
    for (int8_t r : challenge.results)
        EXPECT_EQ(r, -1);
}

TEST(DataBasePackFiles, UnusedSlotsAreClearedWhateverTheFileHolds) {
    Files files(GeneratedDataBase());
    // Team 5 claims 11 footballers; its file still lists ids and numbers beyond them.
    uint8_t* block = files.bytes[0].data() + RosterBlock(5);
    // The count is two bytes, high byte first, so 0 and 11 make 11.
    block[0] = 0;
    block[1] = 11;
    SDataBase loaded;
    std::string problem;
    ASSERT_TRUE(files.LoadMain(loaded, problem)) << problem;
    EXPECT_EQ(loaded.teams[5].PlayerCount(), 11);
    // A roster has 30 slots. The generated squad is larger than 11, so the first of these slots
    // still hold real ids in the file and show that the loader goes by the count.
    for (int slot = 11; slot < 30; ++slot) {
        EXPECT_EQ(loaded.rosters[5][slot], kNobodyId);
        EXPECT_EQ(loaded.shirts[5][slot], kNoShirt);
    }
}

TEST(DataBasePackFiles, FirstTeamIsTheLowestIdAndCurrentTeamTheHighest) {
    const SGeneratedDataBase& db = GeneratedDataBase();
    int both = 0, clubOnly = 0;
    for (int j = 0; j < db.main.PlayerCount(); ++j) {
        std::vector<int> teams;
        // Teams are scanned in rising id order, so the front of the list is the lowest id and the
        // back the highest.
        for (int t = 0; t < kTeamCount; ++t)
            for (int slot = 0; slot < db.main.teams[t].PlayerCount(); ++slot)
                if (db.main.rosters[t][slot] == j)
                    teams.push_back(t);
        ASSERT_FALSE(teams.empty()) << "footballer " << j << " plays nowhere";
        EXPECT_EQ(db.main.players[j].FirstTeam(), teams.front());
        EXPECT_EQ(db.main.players[j].CurrentTeam(), teams.back());
        // Ids up to 73 are the nations and those from kFirstClubId on are clubs; a footballer
        // whose teams include an id in between counts in neither total.
        if (teams.size() == 2 && teams.front() <= 73 && teams.back() >= kFirstClubId)
            ++both;
        if (teams.size() == 1 && teams.front() >= kFirstClubId)
            ++clubOnly;
    }
    // National teams reuse club footballers; most club footballers play for no nation.
    EXPECT_GT(both, 1000);
    EXPECT_GT(clubOnly, 5000);
}

TEST(DataBasePackFiles, DamagedFilesAreRefusedWhole) {
    // Byte 4 of the team file is the high byte of its header word count: 0x7F makes the count
    // enormous and 0xFF makes it negative. A roster count has its high byte first too, so 0x80
    // there turns it negative.
    struct Case {
        const char* what;
        int file;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"team file cut short", 0, [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        {"header word count beyond the file", 0, [](std::vector<uint8_t>& b) { b[4] = 0x7F; }},
        {"negative header word count", 0, [](std::vector<uint8_t>& b) { b[4] = 0xFF; }},
        {"roster count 31", 0, [](std::vector<uint8_t>& b) { b[RosterBlock(7) + 1] = 31; }},
        {"roster count negative", 0, [](std::vector<uint8_t>& b) { b[RosterBlock(7)] = 0x80; }},
        {"roster id beyond the footballers", 0,
         [](std::vector<uint8_t>& b) {
             // 0x270F is 9999. A player file yields at most 9999 footballers, whose last id is
             // 9998, so this id is out of range whatever the size of the database.
             b[RosterBlock(100) + 2] = 0x27;
             b[RosterBlock(100) + 3] = 0x0F;
         }},
        {"rank file short", 1, [](std::vector<uint8_t>& b) { b.resize(409); }},
        {"name offset beyond the name file", 2, [](std::vector<uint8_t>& b) { b[3] = 0x10; }},
        {"name length beyond the name file", 2,
         [](std::vector<uint8_t>& b) {
             // The last 30-byte record starts here, and its byte 27 is the length of the name.
             size_t last = b.size() - 30;
             b[last + 27] = 200;
         }},
        {"empty name file", 3, [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        // Fresh copies for each case, so one case's damage cannot cause the next one's refusal.
        Files files(GeneratedDataBase());
        c.damage(files.bytes[static_cast<size_t>(c.file)]);
        SDataBase loaded;
        // The table is emptied before the mark is written, otherwise the mark would be lost. A
        // loader that filled the table before checking all four files would overwrite it.
        loaded.MakeEmpty();
        loaded.teams[3].b[4] = 99; // the table given is left as it was
        std::string problem;
        EXPECT_FALSE(files.LoadMain(loaded, problem)) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
        EXPECT_EQ(loaded.teams[3].b[4], 99) << c.what;
    }
    // No file at all: empty streams.
    CMemoryStream e1(0), e2(0), e3(0), e4(0);
    SDataBase loaded;
    std::string problem;
    EXPECT_FALSE(F::LoadMain(e1, e2, e3, e4, loaded, problem));

    Files files(GeneratedDataBase());
    // One record short of the 484 that the 44 teams need.
    files.bytes[5].resize(483 * 30);
    SChallengeDataBase challenge;
    EXPECT_FALSE(files.LoadChallenge(challenge, problem));
}

TEST(DataBasePackFiles, PlayerCountIsTheLengthOverThirtyAtMost9999) {
    EXPECT_EQ(F::PlayerCountOfLength(0), 0);
    EXPECT_EQ(F::PlayerCountOfLength(29), 0);
    // The 29 bytes left over are not a whole record and are ignored.
    EXPECT_EQ(F::PlayerCountOfLength(9152 * 30 + 29), 9152);
    EXPECT_EQ(F::PlayerCountOfLength(20000 * 30), 9999);
    EXPECT_EQ(F::PlayerCountOfLength(-5), 0);
}
