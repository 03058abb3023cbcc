// Each competition's ruler state must fit its fixed room in the save file. The state grows with the
// squads (one 13-byte record for every footballer of every team taking part), so the generated
// database is measured against every room with the largest squads a field can hold.
#include "tests/support/DataFixture.h"

#include "data/SaveFileLayout.h"

#include <algorithm>
#include <numeric>

namespace {

struct Competition {
    int type;
    const char* name;
    std::vector<int> candidates; // teams the field is drawn from
    int fieldSize;
    std::vector<int> fixturesPerRound;
    int extra; // bytes the ruler writes besides the base block
    bool standings = true;
    bool players = true;
};

std::vector<int> Range(int a, int b) {
    std::vector<int> v(static_cast<size_t>(b - a + 1));
    std::iota(v.begin(), v.end(), a);
    return v;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A double round robin of n teams.
std::vector<int> League(int n) { return std::vector<int>(static_cast<size_t>(2 * (n - 1)), n / 2); }

// The base block: head (307), rounds, standings, player records, the two 150-byte squad images.
int BlockSize(const Competition& c, int footballers) {
    int size = c.extra + 307 + 4;
    for (int f : c.fixturesPerRound)
        size += 4 + 8 * f;
    size += 4 + (c.standings ? 20 * c.fieldSize : 0);
    size += 4 + (c.players ? 13 * footballers : 0);
    return size + 150 + 150;
}

} // namespace

TEST(CompetitionRoom, EveryCompetitionOfTheGeneratedDataBaseFitsItsRoom) {
    const SGeneratedDataBase& db = GeneratedDataBase();
    const std::vector<int> groupCup32 = {16, 16, 16, 8, 4, 2, 1};
    const std::vector<Competition> competitions = {
        {0, "world cup", Range(0, 73), 32, groupCup32, 0},
        {1,
         "champions' cup",
         Join(Range(83, 302), Range(377, 395)),
         32,
         {16, 16, 16, 16, 16, 16, 8, 8, 4, 4, 2, 2, 1},
         0},
        {2, "European cup", Range(0, 35), 16, {8, 8, 8, 4, 2, 1}, 0},
        {3, "Asian cup", Range(36, 46), 8, {4, 2, 1}, 0},
        {4, "American cup", Range(48, 61), 8, {4, 2, 1}, 0},
        {5, "African cup", Range(62, 73), 8, {4, 2, 1}, 0},
        {6, "English first division", Range(83, 102), 20, League(20), 3},
        {6, "English second division", Range(103, 126), 24, League(24), 3},
        {7, "Italian first division", Range(127, 146), 20, League(20), 3},
        {7, "Italian second division", Range(147, 168), 22, League(22), 3},
        {8, "Spanish first division", Range(169, 188), 20, League(20), 3},
        {8, "Spanish second division", Range(189, 210), 22, League(22), 3},
        {9, "French first division", Range(211, 230), 20, League(20), 3},
        {9, "French second division", Range(231, 250), 20, League(20), 3},
        {10, "German first division", Range(251, 268), 18, League(18), 3},
        {10, "German second division", Range(269, 286), 18, League(18), 3},
        {11, "Portuguese league", Range(287, 302), 16, League(16), 3},
        {12, "Argentine league", Range(303, 322), 20, League(20), 3},
        {13, "Brazilian league", Range(323, 342), 20, League(20), 3},
        {14, "American league", Range(343, 358), 16, Join(std::vector<int>(30, 8), {4, 2, 1}), 2 * 160},
        {15, "Japanese league", Range(359, 376), 18, League(18), 3},
        {16, "league of nations", Range(0, 73), 20, League(20), 3},
        // The ladder keeps one fixture per club, no standings and no player records, and its tail.
        {17, "online ladder", Range(83, 405), 0, std::vector<int>(323, 1), 448, false, false},
    };
    for (const Competition& c : competitions) {
        std::vector<int> squads;
        for (int t : c.candidates)
            squads.push_back(db.main.teams[static_cast<size_t>(t)].PlayerCount());
        std::sort(squads.rbegin(), squads.rend());
        int footballers =
            std::accumulate(squads.begin(), squads.begin() + std::min<size_t>(squads.size(), c.fieldSize), 0);
        int size = BlockSize(c, footballers);
        int room = SaveLayout::kRulerRegions[c.type].room;
        EXPECT_LE(size, room) << c.name << ": " << size << " bytes for " << footballers << " footballers";
        RecordProperty(c.name, std::to_string(size) + "/" + std::to_string(room));
    }
    // The club-management career: its head, its three competitions (a grade-A league of 20, the league
    // cup of both divisions' 32 clubs, a champions' cup of 32) with the user's squad at 30 and every other
    // club at the largest squad of the database, then its squad records, queue, 20 year records and
    // 20 seasons of 30 player records.
    {
        int largest = 0;
        for (int t = 83; t <= 405; ++t)
            largest = std::max(largest, db.main.teams[static_cast<size_t>(t)].PlayerCount());
        const Competition league{18, "", {}, 20, League(20), 3};
        const Competition leagueCup{18, "", {}, 32, {16, 8, 4, 2, 1}, 0};
        const Competition champions{18, "", {}, 32, {16, 16, 16, 16, 16, 16, 8, 8, 4, 4, 2, 2, 1}, 0};
        int size = 26 + 296;
        size += BlockSize(league, 30 + 19 * largest);
        size += BlockSize(leagueCup, 30 + 31 * largest);
        size += BlockSize(champions, 30 + 31 * largest);
        size += 4 + 13 * 30 + 20 + 20 * 50 + 20 * 30 * 13;
        EXPECT_LE(size, SaveLayout::kRulerRegions[18].room) << "club-management career, largest squad " << largest;
        RecordProperty("club-management career", std::to_string(size) + "/" + std::to_string(SaveLayout::kRulerRegions[18].room));
    }
    // The tightest room: a 24-club division cannot take a 24th footballer in every club.
    Competition english2 = competitions[7];
    EXPECT_GT(BlockSize(english2, 24 * 24), SaveLayout::kRulerRegions[6].room);
    EXPECT_LE(BlockSize(english2, 24 * 23), SaveLayout::kRulerRegions[6].room);
}
