// The suspended-match record: the values the brief and the continue question read at their places,
// a record taken from a live match restored into a fresh one, and damaged records refused whole.
#include "MatchStandIns.h"

#include "match/LittleEndian.h"
#include "match/MatchSnapshot.h"

#include <random>
#include <vector>

extern "C" int SnapshotFuzzOne(const uint8_t* data, size_t size);

namespace {

class MatchSnapshotTest : public MatchTest {
protected:
    // A friendly between teams 3 and 7 at 63:00 in the second half, 2-1, with a booking and a
    // substitution, the ball at (-51200, 0, 20480).
    std::vector<uint8_t> TakeRecord() {
        NewMatch(AI_NORMAL);
        NewMatchInfo& info = device->GetNewMatchInfo();
        info.teamId[0] = 3;
        info.teamId[1] = 7;
        info.stadium = 9;
        info.weather = 2;
        TeamShareStatus& st = teams->Status();
        st.period = 2;
        st.clock = 63u * 12000u;
        st.matchState = MS_CORNER;
        st.ballOwner = ai.GetPlayer(1, 4);
        CTeam& home = teams->GetTeam(0);
        CTeam& away = teams->GetTeam(1);
        home.m_teamId = 3;
        away.m_teamId = 7;
        home.m_score = 2;
        away.m_score = 1;
        home.m_lastScorer = 9;
        home.m_stats[2] = 11;
        home.CountShot(9, true);
        home.CountShot(10, false);
        away.SetYellowCards(5, 1);
        teams->SetSubstitutionCount(1, 2);
        const int32_t ball[3] = {-51200, 0, 20480};
        std::vector<uint8_t> record(MatchSnapshot::kSize);
        MatchSnapshot::Take(info, *teams, ball, record.data());
        return record;
    }
};

} // namespace

TEST_F(MatchSnapshotTest, TheBriefHoldsClockTeamsAndScoreAndTheRecordItsPlaces) {
    const std::vector<uint8_t> record = TakeRecord();
    EXPECT_EQ(LE::Get16(&record[50]), 3);
    EXPECT_EQ(LE::Get16(&record[52]), 7);
    EXPECT_EQ(LE::Get32(&record[1524]), 63 * 12000);
    EXPECT_EQ(LE::Get32(&record[2684]), 2);
    EXPECT_EQ(LE::Get32(&record[4392]), 1);
    EXPECT_EQ(LE::Get32(&record[5316]), -51200);
    uint8_t bytes[MatchSnapshot::kBriefSize];
    MatchSnapshot::BriefOf(record.data(), bytes);
    MatchSnapshot::Brief brief;
    ASSERT_TRUE(MatchSnapshot::DecodeBrief(bytes, sizeof bytes, brief));
    EXPECT_EQ(brief, (MatchSnapshot::Brief{756000, {3, 7}, {2, 1}}));
    EXPECT_FALSE(MatchSnapshot::DecodeBrief(bytes, 19, brief));
}

TEST_F(MatchSnapshotTest, ARecordFromALiveMatchRestoresItsValuesIntoAFreshOne) {
    const std::vector<uint8_t> record = TakeRecord();
    NewMatch(AI_NORMAL); // a new match: counters, clock and set-up back to their starts
    teams->SetSubstitutionCount(1, 0);
    device->GetNewMatchInfo().teamId[0] = 40;
    ASSERT_EQ(teams->GetTeam(0).m_score, 0);

    MatchSnapshot::Record read;
    ASSERT_EQ(MatchSnapshot::Read(record.data(), MatchSnapshot::kSize, *teams, read), nullptr);
    MatchSnapshot::Restore(read, device->GetNewMatchInfo(), *teams);
    const TeamShareStatus& st = teams->Status();
    EXPECT_EQ(device->GetNewMatchInfo().teamId[0], 3);
    EXPECT_EQ(device->GetNewMatchInfo().stadium, 9);
    EXPECT_EQ(st.period, 2);
    EXPECT_EQ(st.clock, 63u * 12000u);
    EXPECT_EQ(st.matchState, MS_CORNER);
    EXPECT_EQ(st.ballOwner, ai.GetPlayer(1, 4)) << "references name the live match's footballers";
    EXPECT_EQ(st.owner, teams);
    EXPECT_EQ(teams->GetTeam(0).m_score, 2);
    EXPECT_EQ(teams->GetTeam(1).m_score, 1);
    EXPECT_EQ(teams->GetTeam(0).m_lastScorer, 9);
    EXPECT_EQ(teams->GetTeam(0).m_stats[2], 11);
    EXPECT_EQ(teams->GetTeam(1).GetYellowCards(5), 1);
    EXPECT_EQ(teams->GetSubstitutionCount(1), 2);
    EXPECT_EQ(read.ball[0], -51200);
    EXPECT_EQ(read.ball[2], 20480);

    // Taken again, the restored match gives the same bytes.
    std::vector<uint8_t> again(MatchSnapshot::kSize);
    MatchSnapshot::Take(device->GetNewMatchInfo(), *teams, read.ball, again.data());
    EXPECT_EQ(again, record);
    EXPECT_EQ(teams->GetTeam(0).m_stats[CTeam::kStatShots], 2);
}

// A record an older game kept, before a side's shots had a word of their own (0 there, the shots only
// in the footballers' rating items), restores the side's shots from its footballers'.
TEST_F(MatchSnapshotTest, AnOlderRecordsShotsComeFromItsFootballers) {
    NewMatch(AI_NORMAL);
    CTeam& home = teams->GetTeam(0);
    home.m_teamId = 3;
    teams->GetTeam(1).m_teamId = 7;
    device->GetNewMatchInfo().teamId[0] = 3;
    device->GetNewMatchInfo().teamId[1] = 7;
    teams->Status().period = 1;
    teams->Status().clock = 20u * 12000u;
    home.CountShot(9, true);
    home.CountShot(10, false);
    home.CountShot(9, false);
    home.m_stats[CTeam::kStatShots] = 0;
    const int32_t ball[3] = {};
    std::vector<uint8_t> record(MatchSnapshot::kSize);
    MatchSnapshot::Take(device->GetNewMatchInfo(), *teams, ball, record.data());
    NewMatch(AI_NORMAL);
    MatchSnapshot::Record read;
    ASSERT_EQ(MatchSnapshot::Read(record.data(), MatchSnapshot::kSize, *teams, read), nullptr);
    MatchSnapshot::Restore(read, device->GetNewMatchInfo(), *teams);
    EXPECT_EQ(teams->GetTeam(0).m_stats[CTeam::kStatShots], 3);
    EXPECT_EQ(teams->GetTeam(1).m_stats[CTeam::kStatShots], 0);
}

// The officials kept in a record read back as kept; a record without them (an older game's, or a
// scene's values out of range) reads as none kept, and damaged bytes as damaged: both are drawn anew,
// and the record itself still continues.
TEST_F(MatchSnapshotTest, TheOfficialsKeptInARecordReadBackAsKept) {
    const std::vector<uint8_t> plain = TakeRecord();
    using Kept = MatchSnapshot::OfficialsKept;
    MatchSnapshot::Record base;
    ASSERT_EQ(MatchSnapshot::Read(plain.data(), MatchSnapshot::kSize, *teams, base), nullptr);
    EXPECT_EQ(base.officialsKept, Kept::No) << "a record taken without its officials";
    constexpr int kAt = 1900 + 556; // the officials' mark, then their five values
    struct Case {
        const char* name;
        int16_t officials[5];
        int damage; // a byte after the mark written as 7, -1 none
        Kept kept;
    } cases[] = {
        {"kept: looks 2 0 1 2, yellow", {2, 0, 1, 2, 2}, -1, Kept::Yes},
        {"kept: all black, look 0", {0, 0, 0, 0, 0}, -1, Kept::Yes},
        {"a scene's colour out of range keeps none", {1, 1, 1, 1, 3}, -1, Kept::No},
        {"a scene's negative look keeps none", {-1, 0, 0, 0, 1}, -1, Kept::No},
        {"a damaged colour byte", {1, 2, 0, 1, 1}, 5, Kept::Damaged},
        {"a damaged mark", {1, 2, 0, 1, 1}, 0, Kept::Damaged},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> record = plain;
        MatchSnapshot::KeepOfficials(c.officials, record.data());
        if (c.damage >= 0)
            record[static_cast<size_t>(kAt + c.damage)] = 7;
        MatchSnapshot::Record read;
        ASSERT_EQ(MatchSnapshot::Read(record.data(), MatchSnapshot::kSize, *teams, read), nullptr) << c.name;
        EXPECT_EQ(read.officialsKept, c.kept) << c.name;
        if (c.kept == Kept::Yes) {
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(read.officials[i], c.officials[i]) << c.name << " value " << i;
        }
        // Team 0's block, whose spare bytes hold them, reads as without them.
        EXPECT_EQ(read.teams[0], base.teams[0]) << c.name;
    }
}

TEST_F(MatchSnapshotTest, DamagedOrForeignRecordsAreRefused) {
    const std::vector<uint8_t> good = TakeRecord();
    MatchSnapshot::Record read;
    ASSERT_EQ(MatchSnapshot::Read(good.data(), MatchSnapshot::kSize, *teams, read), nullptr);
    for (int size : {0, 20, MatchSnapshot::kSize - 1, MatchSnapshot::kSize + 1})
        EXPECT_NE(MatchSnapshot::Read(good.data(), size, *teams, read), nullptr) << size;

    constexpr int kHome = 1900, kAway = 3608, kStatus = 972;
    struct Case {
        const char* name;
        int offset, width, value;
    } cases[] = {
        {"home team id 406", 50, 2, 406},
        {"away team id -2", 52, 2, -2},
        {"stadium 17", 40, 2, 17},
        {"weather 3", 4, 4, 3},
        {"squad index 30", 60 + 2 * 4 + 1, 1, 30},
        {"squad condition 5", 120 + 1 * 2, 1, 5},
        {"a training match", 16, 4, 5},
        {"a history challenge", 744, 1, 3},
        {"period 0", kStatus + 544, 4, 0},
        {"period 6", kStatus + 544, 4, 6},
        {"110:00 in the second half", kStatus + 552, 4, 110 * 12000},
        {"44:00 in the second half", kStatus + 552, 4, 44 * 12000},
        {"a clock far past any end", kStatus + 552, 4, -1},
        {"match state 21", kStatus + 528, 4, 21},
        {"home goals 100", kHome + 784, 4, 100},
        {"away goals -1", kAway + 784, 4, -1},
        {"home block of another team", kHome, 2, 4},
        {"three yellows", kAway + 56 + 8 * 5, 4, 3},
        {"an injured flag of 2", kHome + 296 + 7, 1, 2},
        {"a last scorer outside the squad", kHome + 36, 4, 30},
        {"substitutions -1", kAway + 552, 4, -1},
        {"mentality 9", kHome + 548, 4, 9},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        uint8_t* p = &bad[static_cast<size_t>(c.offset)];
        c.width == 1 ? LE::Put8(p, c.value) : c.width == 2 ? LE::Put16(p, c.value) : LE::Put32(p, c.value);
        EXPECT_NE(MatchSnapshot::Read(bad.data(), MatchSnapshot::kSize, *teams, read), nullptr) << c.name;
    }
    // An all-zero record (what a save without a snapshot reads) is refused too.
    const std::vector<uint8_t> zero(MatchSnapshot::kSize, 0);
    EXPECT_NE(MatchSnapshot::Read(zero.data(), MatchSnapshot::kSize, *teams, read), nullptr);
}

TEST_F(MatchSnapshotTest, FuzzReplayOfDamagedRecords) {
    const std::vector<uint8_t> good = TakeRecord();
    std::mt19937 random(81);
    for (int round = 0; round < 60; ++round) {
        std::vector<uint8_t> input = good;
        if (round < 10)
            for (uint8_t& b : input)
                b = static_cast<uint8_t>(random());
        else
            for (int n = 0; n < 1 + round % 6; ++n)
                input[random() % input.size()] = static_cast<uint8_t>(random());
        EXPECT_EQ(SnapshotFuzzOne(input.data(), input.size()), 0);
        EXPECT_EQ(SnapshotFuzzOne(input.data(), input.size() - 1 - random() % 100), 0);
    }
}
