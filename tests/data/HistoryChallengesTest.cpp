// The history challenges' table compiled into the game: every record can be played as its challenge,
// its teams are paired as the match set-up expects, and the source refuses a situation that cannot be.
#include "tests/support/BuildPaths.h"
#include "tests/support/DataFixture.h"

#include "data/HistoryChallenges.h"
#include "data/Tournament.h"
#include "match/TeamData.h"
#include "tools/dbgen/ChallengeTable.h"
#include "tests/support/ToolRun.h"

#include <fstream>
#include <sstream>

namespace {

int Signed(uint8_t b) { return static_cast<int8_t>(b); }

} // namespace

TEST(HistoryChallenges, EveryRecordStartsAPlayableChallenge) {
    int lastDifficulty = 0;
    for (int c = 0; c < kChallengeCount; ++c) {
        const uint8_t* r = HistoryChallengeMatchInfos[c];
        SCOPED_TRACE("challenge " + std::to_string(c));
        EXPECT_EQ(r[0], 0);
        for (int row : {r[1], r[2]})
            EXPECT_TRUE(row == 0 || (row >= 2 && row <= 11)) << row; // never the goalkeeper's row
        EXPECT_LE(r[3], 1);
        EXPECT_LE(r[4], 1);
        EXPECT_LE(r[6], 1);
        int end = r[3] ? 120 : 90;
        EXPECT_LT(r[5], end);
        EXPECT_TRUE(r[9] == 5 || r[9] == 10 || r[9] == 15 || r[9] == 20) << int(r[9]);
        EXPECT_GE(r[10], 1);
        EXPECT_LE(r[10], 6); // difficulty levels 0-5
        int human = r[7], other = r[8], exceed = Signed(r[11]), lose = Signed(r[12]);
        // Not lost at the first tick: the other side is below the losing score (or there is none).
        EXPECT_TRUE(lose <= 0 || other < lose) << other << " " << lose;
        // Not won at the first tick: the user's side still has to score.
        EXPECT_GE(exceed, human);
        // A story to turn around: the user's side is not ahead.
        EXPECT_LE(human, other);
        if (r[4]) {
            EXPECT_EQ(human, other);
            EXPECT_EQ(r[3], 1);
        }
        EXPECT_LE(r[13], 2);
        // The difficulty rises with the index, never by more than one level a challenge.
        EXPECT_GE(r[10], lastDifficulty);
        EXPECT_LE(r[10], lastDifficulty + 1 + (c == 0));
        lastDifficulty = r[10];
    }
    EXPECT_EQ(HistoryChallengeMatchInfos[0][10], 1);
    EXPECT_EQ(HistoryChallengeMatchInfos[kChallengeCount - 1][10], 6);
}

TEST(HistoryChallenges, TeamCAndTeamCPlus22PlayChallengeC) {
    SDbSources sources;
    std::string error;
    ASSERT_TRUE(sources.Load(ELEVEN_DB_SOURCES, error)) << error;
    ASSERT_EQ(sources.situations.size(), static_cast<size_t>(kChallengeCount));
    for (int c = 0; c < kChallengeCount; ++c) {
        const SChallengeSource& human = sources.challenges[static_cast<size_t>(c)];
        const SChallengeSource& other = sources.challenges[static_cast<size_t>(c + kChallengeCount)];
        const SChallengeSituation& s = sources.situations[static_cast<size_t>(c)];
        EXPECT_EQ(human.year, s.year) << c;
        EXPECT_EQ(other.year, s.year) << c;
        EXPECT_NE(human.team, other.team) << c;
        EXPECT_EQ(sources.nations[static_cast<size_t>(human.team)].code, s.human) << c;
        EXPECT_EQ(sources.nations[static_cast<size_t>(other.team)].code, s.other) << c;
        // Names, flags and kits of a challenge team are its nation's.
        EXPECT_EQ(ChallengeTeams::GetChallengeTeamIndexInOldDB(c), human.team) << c;
        EXPECT_EQ(ChallengeTeams::GetChallengeTeamIndexInOldDB(c + kChallengeCount), other.team) << c;
        // The compiled table is the source's.
        ChallengeRecord r = s.Record();
        EXPECT_TRUE(std::equal(r.begin(), r.end(), HistoryChallengeMatchInfos[c])) << c;
    }
    // The generated challenge teams: eleven each, the first 22 the users' sides.
    const SGeneratedDataBase& db = GeneratedDataBase();
    ASSERT_EQ(db.challenge.teams.size(), static_cast<size_t>(kChallengeTeamCount));
    for (int t = 0; t < kChallengeTeamCount; ++t)
        EXPECT_EQ(db.challenge.teams[static_cast<size_t>(t)].PlayerCount(), kChallengeTeamSize) << t;
    // A challenge that asks for one footballer's goal names a row of the user's own eleven (as the
    // match loads it: the challenge team's players in the challenge data), never the goalkeeper.
    for (int c = 0; c < kChallengeCount; ++c) {
        const int row = kChallengeScorerRow[c];
        EXPECT_EQ(row, sources.situations[static_cast<size_t>(c)].scorer) << c;
        EXPECT_TRUE(row == 0 || (row >= 2 && row <= kChallengeTeamSize)) << c;
    }
    EXPECT_EQ(kChallengeScorerRow[1], 11);
    EXPECT_EQ(kChallengeScorerRow[5], 8);
}

TEST(HistoryChallenges, TheSourceRefusesUnplayableSituations) {
    const std::string good = "challenge=0 year=1970 human=ITA other=BRA minute=70 score=1-2 length=10 sent_off=0-0 "
                             "difficulty=0 exceed=1 lose=4 extra_time=1 penalties=0 goal_kick=0 weather=0 scorer=0 story=A final";
    // Each case replaces fields of the good line.
    struct Case {
        std::vector<std::pair<std::string, std::string>> changes;
        const char* reason;
    };
    const Case cases[] = {
        {{{"minute", "120"}}, "below 120"},
        {{{"minute", "90"}, {"extra_time", "0"}}, "below 90"},
        {{{"length", "7"}}, "length"},
        {{{"sent_off", "1-0"}}, "goalkeeper"},
        {{{"sent_off", "0-12"}}, "sent-off row"},
        {{{"difficulty", "6"}}, "difficulty"},
        {{{"lose", "2"}}, "losing score"},      // the other side already has 2: lost at once
        {{{"exceed", "0"}}, "goals to exceed"}, // the user already has more than 0: won at once
        {{{"penalties", "1"}}, "shoot-out"},    // from 1-2
        {{{"penalties", "1"}, {"score", "1-1"}, {"extra_time", "0"}, {"minute", "80"}}, "shoot-out"},
        {{{"weather", "3"}}, "weather"},
        {{{"scorer", "1"}}, "scorer row"}, // the goalkeeper
        {{{"scorer", "12"}}, "scorer row"},
        {{{"sent_off", "7-0"}, {"scorer", "7"}}, "already sent off"},
        {{{"score", "1:2"}}, "malformed"},
        {{{"other", "ITA"}}, "different"},
        {{{"challenge", "1"}}, "out of order"},
    };
    auto replaced = [&](const Case& k) {
        std::string line = good;
        for (const auto& [field, value] : k.changes) {
            size_t at = line.find(field + "=");
            size_t stop = line.find(' ', at);
            line = line.substr(0, at) + field + "=" + value + line.substr(stop);
        }
        return line;
    };
    TempDir dir("challenge-source");
    std::filesystem::path path = dir.path() / "challenges.txt";
    for (const Case& k : cases) {
        {
            std::ofstream out(path);
            out << replaced(k) << "\n";
        }
        std::vector<SChallengeSituation> situations;
        std::string error;
        EXPECT_FALSE(LoadChallengeSituations(path.string(), situations, error)) << replaced(k);
        EXPECT_NE(error.find(k.reason), std::string::npos) << replaced(k) << ": " << error;
    }
    // An unknown field, a missing field, and too few challenges.
    for (const std::string& line : {good + " crowd=full", good.substr(0, good.find(" weather"))}) {
        std::ofstream(path) << line << "\n";
        std::vector<SChallengeSituation> situations;
        std::string error;
        EXPECT_FALSE(LoadChallengeSituations(path.string(), situations, error)) << line;
    }
    std::ofstream(path) << good << "\n";
    std::vector<SChallengeSituation> situations;
    std::string error;
    EXPECT_FALSE(LoadChallengeSituations(path.string(), situations, error));
    EXPECT_NE(error.find("there are 22"), std::string::npos) << error;
}

// The tool writes both tables from the real source and refuses a copy whose challenge 1 names the
// goalkeeper as the required scorer, naming the line.
TEST(HistoryChallenges, TheToolRefusesAGoalkeeperAsRequiredScorer) {
    TempDir dir("challenge-tool");
    const std::string source = std::string(ELEVEN_DB_SOURCES) + "/challenge_matches.txt";
    const std::string out = (dir.path() / "table.inc").string();
    std::string output, err;
    ASSERT_EQ(RunToolSplit(CHALLENGETABLE, source + " " + out, output, err), 0) << err;
    std::ifstream made(out);
    std::stringstream text;
    text << made.rdbuf();
    EXPECT_NE(text.str().find("kChallengeScorerRow[kChallengeCount] = {0, 11, 0, 0, 0, 8, 0"), std::string::npos)
        << text.str();
    std::ifstream in(source);
    std::string all, line;
    int number = 0, challengeOneLine = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("challenge=1 ", 0) == 0) {
            challengeOneLine = number;
            line.replace(line.find("scorer=11"), 9, "scorer=1");
        }
        all += line + "\n";
    }
    ASSERT_GT(challengeOneLine, 0);
    const std::filesystem::path copy = dir.path() / "copy.txt";
    std::ofstream(copy) << all;
    const std::string refused = (dir.path() / "refused.inc").string();
    EXPECT_EQ(RunToolSplit(CHALLENGETABLE, copy.string() + " " + refused, output, err), 1);
    EXPECT_NE(err.find("copy.txt:" + std::to_string(challengeOneLine) + ": the scorer row"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(refused));
}
