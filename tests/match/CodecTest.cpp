// The fixed forms of the match description and the share status, field by field; short and long input
// refused; the pointer slots by kind; the damaged-bytes replay of the fuzz target; the ladder report.
#include "MatchStandIns.h"

#include "match/Input.h"
#include "match/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <random>

// Checks the byte forms of NewMatchInfo and TeamShareStatus from both ends: tables of offset,
// width and value pin down what Encode writes, and Decode must restore an equal object or refuse a
// wrong size. Pointers in the share status are stored as team and slot or as an index, so its
// codec also needs the team manager to find the objects again. The replay test drives the fuzz
// entry point declared here with a leading selector byte and damaged bodies. The last test reads
// the ladder report's numbers from the same team records that the match keeps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Reads width bytes at offset as a signed little-endian number.
int At(const std::vector<uint8_t>& b, int offset, int width) {
    // Widths other than 1 and 2 read four bytes. The result is signed, so the tables expect -85
    // for a stored byte 0xAB and -16 for the clock 0xFFFFFFF0.
    return width == 1 ? LE::Get8(&b[offset]) : width == 2 ? LE::Get16(&b[offset]) : LE::Get32(&b[offset]);
}

std::vector<uint8_t> Encoded(const NewMatchInfo& m) {
    // Encode receives a bare pointer and no length, so the buffer must have its full kSize before
    // the call.
    std::vector<uint8_t> b(NewMatchInfo::kSize);
    NewMatchInfoCodec::Encode(m, b.data());
    return b;
}

} // namespace

TEST(NewMatchInfoCodec, EveryFieldAtItsOffset) {
    // Offsets of repeated entries follow from their stride. Squad entries take two bytes from 60,
    // condition then index, so home 29's index is at 60 + 2 * 29 + 1 = 119 and the away squad
    // starts at 120. Records take eight bytes from 192, so away record 29 is at 192 + 59 * 8 =
    // 664.
    struct Case {
        const char* name;
        int offset, width, value;
        // The setters capture nothing, so they convert to plain function pointers; each narrows
        // the int to its field's own type.
        void (*set)(NewMatchInfo&, int);
    } cases[] = {
        {"referee leniency", 0, 2, 9, [](NewMatchInfo& m, int v) { m.refereeLeniency = int16_t(v); }},
        {"weather", 4, 4, 2, [](NewMatchInfo& m, int v) { m.weather = v; }},
        {"day or night", 8, 4, 1, [](NewMatchInfo& m, int v) { m.dayNight = v; }},
        {"match type", 12, 4, 2, [](NewMatchInfo& m, int v) { m.matchType = v; }},
        {"kind", 16, 4, 4, [](NewMatchInfo& m, int v) { m.kind = v; }},
        {"career status", 20, 4, 2, [](NewMatchInfo& m, int v) { m.careerStatus = v; }},
        {"hero db index", 24, 2, 3001, [](NewMatchInfo& m, int v) { m.heroDbIndex = int16_t(v); }},
        {"hero match index", 26, 2, -1, [](NewMatchInfo& m, int v) { m.heroMatchIndex = int16_t(v); }},
        {"first-match training", 28, 1, 1, [](NewMatchInfo& m, int v) { m.firstMatchTraining = int8_t(v); }},
        {"difficulty", 32, 4, 5, [](NewMatchInfo& m, int v) { m.difficulty = v; }},
        {"time type", 36, 4, 3, [](NewMatchInfo& m, int v) { m.timeType = v; }},
        {"stadium", 40, 2, 16, [](NewMatchInfo& m, int v) { m.stadium = int16_t(v); }},
        {"ball type", 42, 2, 7, [](NewMatchInfo& m, int v) { m.ballType = int16_t(v); }},
        {"home kit choice", 44, 2, 2, [](NewMatchInfo& m, int v) { m.kitChoice[0] = int16_t(v); }},
        {"away kit choice", 46, 2, 1, [](NewMatchInfo& m, int v) { m.kitChoice[1] = int16_t(v); }},
        {"substitutions", 48, 2, 5, [](NewMatchInfo& m, int v) { m.substitutions = int16_t(v); }},
        {"home id", 50, 2, 405, [](NewMatchInfo& m, int v) { m.teamId[0] = int16_t(v); }},
        {"away id", 52, 2, 300, [](NewMatchInfo& m, int v) { m.teamId[1] = int16_t(v); }},
        {"home formation", 54, 2, 23, [](NewMatchInfo& m, int v) { m.formation[0] = int16_t(v); }},
        {"away formation", 56, 2, 11, [](NewMatchInfo& m, int v) { m.formation[1] = int16_t(v); }},
        {"flag 58", 58, 1, 1, [](NewMatchInfo& m, int v) { m.kindZeroFlag[0] = int8_t(v); }},
        {"flag 59", 59, 1, 1, [](NewMatchInfo& m, int v) { m.kindZeroFlag[1] = int8_t(v); }},
        {"home squad 0 condition", 60, 1, 6, [](NewMatchInfo& m, int v) { m.squad[0][0].condition = int8_t(v); }},
        {"home squad 29 index", 119, 1, 17, [](NewMatchInfo& m, int v) { m.squad[0][29].index = int8_t(v); }},
        {"away squad 1 condition", 122, 1, 4, [](NewMatchInfo& m, int v) { m.squad[1][1].condition = int8_t(v); }},
        {"home kit", 180, 2, 3, [](NewMatchInfo& m, int v) { m.kit[0] = int16_t(v); }},
        {"away kit", 182, 2, 4, [](NewMatchInfo& m, int v) { m.kit[1] = int16_t(v); }},
        {"reserved 188", 188, 4, 7, [](NewMatchInfo& m, int v) { m.reserved184[1] = v; }},
        {"home record 0 value", 192, 4, -70000, [](NewMatchInfo& m, int v) { m.records[0][0].value = v; }},
        {"home record 1 sent off", 204, 1, 1, [](NewMatchInfo& m, int v) { m.records[0][1].sentOff = int8_t(v); }},
        {"away record 29 value", 424 + 240, 4, 12, [](NewMatchInfo& m, int v) { m.records[1][29].value = v; }},
        {"home injured 3", 675, 1, 1, [](NewMatchInfo& m, int v) { m.injured[0][3] = int8_t(v); }},
        {"away injured 0", 702, 1, 1, [](NewMatchInfo& m, int v) { m.injured[1][0] = int8_t(v); }},
        {"last foul card", 736, 4, 2, [](NewMatchInfo& m, int v) { m.lastFoulCard = v; }},
        {"coach drawn", 740, 1, 49, [](NewMatchInfo& m, int v) { m.coach[0] = int8_t(v); }},
        {"coach option", 743, 1, 1, [](NewMatchInfo& m, int v) { m.coach[3] = int8_t(v); }},
        {"challenge", 744, 1, 21, [](NewMatchInfo& m, int v) { m.challenge = uint8_t(v); }},
        {"user formation", 748, 4, 9, [](NewMatchInfo& m, int v) { m.userFormation = v; }},
        {"user tactic 1 of player 10", 796, 4, 33, [](NewMatchInfo& m, int v) { m.userTactic1[10] = v; }},
        {"user tactic 2 of player 0", 844, 4, -2, [](NewMatchInfo& m, int v) { m.userTactic2[0] = v; }},
        {"mentality", 932, 4, 3, [](NewMatchInfo& m, int v) { m.userTeamTactic[0] = v; }},
        {"tactic 11", 940, 4, 4, [](NewMatchInfo& m, int v) { m.userTeamTactic[1] = v; }},
        {"tactic 18", 964, 4, 5, [](NewMatchInfo& m, int v) { m.userTeamTactic[4] = v; }},
    };
    // The encoded defaults are the yardstick: after one field is set, only that field's bytes may
    // differ from them.
    const std::vector<uint8_t> base = Encoded(NewMatchInfo());
    for (const Case& c : cases) {
        NewMatchInfo m;
        c.set(m, c.value);
        std::vector<uint8_t> b = Encoded(m);
        EXPECT_EQ(At(b, c.offset, c.width), c.value) << c.name;
        // Nothing else moved.
        for (int i = 0; i < NewMatchInfo::kSize; ++i) {
            // Catches a field written too wide or at a second place, which the value check above
            // would miss.
            if (i < c.offset || i >= c.offset + c.width) {
                ASSERT_EQ(b[i], base[i]) << c.name << " byte " << i;
            }
        }
        NewMatchInfo back;
        ASSERT_TRUE(NewMatchInfoCodec::Decode(b.data(), NewMatchInfo::kSize, back));
        // A field that Encode writes but Decode skips would pass the byte checks and fail here.
        EXPECT_EQ(back, m) << c.name;
    }
}

TEST(NewMatchInfoCodec, DefaultsAndRefusedSizes) {
    const std::vector<uint8_t> b = Encoded(NewMatchInfo());
    EXPECT_EQ(At(b, 16, 4), 1);   // kind
    EXPECT_EQ(At(b, 42, 2), 13);  // ball
    EXPECT_EQ(At(b, 44, 2), -1);  // kit choices
    EXPECT_EQ(At(b, 46, 2), -1);
    EXPECT_EQ(At(b, 48, 2), 3);   // substitutions
    EXPECT_EQ(At(b, 52, 2), 1);   // away id
    // Squad entry 7 starts at 60 + 2 * 7 = 74: condition 2 first, then its index, which by default
    // is its own position.
    EXPECT_EQ(At(b, 60 + 2 * 7, 1), 2);
    EXPECT_EQ(At(b, 60 + 2 * 7 + 1, 1), 7);
    EXPECT_EQ(At(b, 182, 2), 1);
    EXPECT_EQ(At(b, 184, 4), 2);
    EXPECT_EQ(At(b, 742, 1), 1);
    NewMatchInfo m;
    // Kind 4 differs from the default 1 held in the bytes, so a refused Decode that had already
    // written part of its output would show up in the comparison below.
    m.kind = 4;
    const NewMatchInfo kept = m;
    // One byte short and one byte long are both refused; the size must match exactly.
    for (int size : {0, 971, 973})
        EXPECT_FALSE(NewMatchInfoCodec::Decode(b.data(), size, m)) << size;
    EXPECT_EQ(m, kept);
    // The drawn defaults stay in their ranges.
    for (int i = 0; i < 50; ++i) {
        // The leniency and the first coach number are drawn at random, so one call would prove
        // little; 50 calls test the bounds 5 to 15 and 0 to 49.
        InitializeNewMatchInfo(m, 1);
        EXPECT_GE(m.refereeLeniency, 5);
        EXPECT_LE(m.refereeLeniency, 15);
        EXPECT_GE(m.coach[0], 0);
        EXPECT_LE(m.coach[0], 49);
        EXPECT_EQ(m.coach[3], 1);
    }
}

TEST_F(MatchTest, ReceivedDescriptionIsValidatedAndAWrongSizeRefused) {
    NewMatchInfo sent;
    sent.teamId[0] = 2000;
    sent.kind = 11;
    std::vector<uint8_t> b = Encoded(sent);
    // Values out of range do not make the call fail: it returns true, and the stored description
    // has team 405 in place of 2000 and kind 0 in place of 11.
    EXPECT_TRUE(device->ReceiveNewMatchInfo(b.data(), NewMatchInfo::kSize, "the peer"));
    EXPECT_EQ(device->GetNewMatchInfo().teamId[0], 405);
    EXPECT_EQ(device->GetNewMatchInfo().kind, 0);
    // A wrong size is refused as a whole, and the description received before it stays in place.
    EXPECT_FALSE(device->ReceiveNewMatchInfo(b.data(), 100, "the peer"));
    EXPECT_EQ(device->GetNewMatchInfo().teamId[0], 405);
}

// A two-device match's users: this device's on side 0, the other device's (id 1) on side 1.
class CTwoUsers final : public IMatchMultiplayer {
public:
    bool Exists() const override { return true; }
    bool IsHost() const override { return true; }
    void EnterMPState(int, int, int, int) override {}
    int GetValidUserCount() const override { return 2; }
    int GetOtherUserId(int index) const override { return index == 0 ? 1 : 0; }
    int GetTeamOfPlayer(int id) const override { return id == 1 ? 1 : 0; }
    int GetOwnTeam() const override { return 0; }
};

TEST_F(MatchTest, ShareStatusPointerSlotsByKind) {
    // The second controller belongs to the other device's user.
    CTwoUsers users;
    // Must come before GetInput(1) below, because the controllers are set up from these two users.
    ai.GetInputManager()->AllocInputManagerByUserCount(&users, nullptr);
    TeamShareStatus& s = teams->Status();
    CPlayer* keeper = ai.GetPlayer(1, 0);
    CPlayer* striker = ai.GetPlayer(0, 9);
    s.ballOwner = striker;
    s.expectedReceiver[1] = keeper;
    s.lastShooter = striker;
    s.oneTwoInput[1] = ai.GetInputManager()->GetInput(1);
    s.stateTeam = &teams->GetTeam(1);
    // Set to a real address on purpose: the form must hold 0 at 588 whatever the pointer was.
    s.stateCleared = &s;
    s.offsideLine = true;
    s.matchState = MS_CORNER;
    // A clock with its top bit set checks that all 32 bits are kept.
    s.clock = 0xFFFFFFF0u;
    s.possessionTicks = 12.5f;
    s.delayedTrack[20] = M3DXVector3(1, -2, 3);
    s.reflectCooldown = 29;
    // Entry 25 lies at 902 + 25 = 927, the last byte of the form.
    s.area902[25] = 0xAB;
    // The set piece's roles and the shoot-out's takers.
    s.roles.taker = ai.GetPlayer(1, 7);
    s.roles.receiver = ai.GetPlayer(1, 10);
    s.roles.wall[0] = ai.GetPlayer(0, 9);
    s.roles.wall[4] = ai.GetPlayer(0, 5);
    // The size says five although wall entries 1 to 3 are left empty, so size and entries are
    // shown to be stored independently.
    s.roles.wallSize = 5;
    s.roles.freeKickMode = 1;
    s.roles.freeKickTaker[0] = 7;
    s.shootoutTakers[3] = ai.GetPlayer(0, 8);
    s.shootoutTakers[9] = ai.GetPlayer(1, 2);
    std::vector<uint8_t> b(TeamShareStatus::kSize);
    ShareStatusCodec::Encode(s, *teams, b.data());
    // A player takes four bytes, team then slot, two bytes each, and no player reads as -1 across
    // all four. Shoot-out taker 3 is thus at 612 + 3 * 4 = 624 with its slot at 626, and wall
    // entry 4 has its slot at 712 + 4 * 4 + 2 = 730.
    struct Case {
        const char* name;
        int offset, width, value;
    } cases[] = {
        {"owner", 0, 4, 0},
        {"ball", 4, 4, 0},
        {"scene", 8, 4, 0},
        {"camera", 12, 4, 0},
        {"owner team", 136, 2, 0},
        {"owner slot", 138, 2, 9},
        {"receiver 0 none", 20, 4, -1},
        {"receiver 1 team", 24, 2, 1},
        {"receiver 1 slot", 26, 2, 0},
        {"controller 0 none", 84, 4, -1},
        {"controller 1", 88, 4, 1},
        {"state team", 584, 4, 1},
        {"cleared pointer", 588, 4, 0},
        {"offside line", 784, 4, 1},
        {"match state", 528, 4, MS_CORNER},
        {"clock", 552, 4, -16},
        {"track 20 y", 188 + 240 + 4, 4, -2},
        {"last shooter slot", 602, 2, 9},
        {"ball contact area", 927, 1, -85},
        {"forced replay camera", 16, 4, -1},
        {"reflect cooldown", 900, 2, 29},
        {"shoot-out taker 0 none", 612, 4, -1},
        {"shoot-out taker 3 team", 612 + 12, 2, 0},
        {"shoot-out taker 3 slot", 612 + 14, 2, 8},
        {"shoot-out taker 9 team", 612 + 36, 2, 1},
        {"shoot-out taker 9 slot", 612 + 38, 2, 2},
        {"set-piece taker team", 704, 2, 1},
        {"set-piece taker slot", 706, 2, 7},
        {"set-piece receiver slot", 710, 2, 10},
        {"wall 0 slot", 714, 2, 9},
        {"wall 1 none", 716, 4, -1},
        {"wall 4 slot", 730, 2, 5},
        {"wall size", 732, 1, 5},
        {"free-kick mode", 733, 1, 1},
        {"first free-kick taker", 734, 1, 7},
        {"second free-kick taker none", 735, 1, -1},
        {"roles stored", 736, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(b, c.offset, c.width), c.value) << c.name;
    // Checked apart from the table because At reads integers only; 12.5 has an exact binary form,
    // so plain equality holds.
    EXPECT_EQ(LE::GetFloat(&b[156]), 12.5f);

    TeamShareStatus back;
    // Decode takes the team manager to turn stored teams, slots and indexes back into live
    // pointers, which is why the result can be compared pointer for pointer.
    ASSERT_TRUE(ShareStatusCodec::Decode(b.data(), TeamShareStatus::kSize, *teams, back));
    TeamShareStatus expected = s;
    expected.stateCleared = nullptr; // not stored
    EXPECT_EQ(back, expected);
    for (int size : {0, 927, 929})
        EXPECT_FALSE(ShareStatusCodec::Decode(b.data(), size, *teams, back)) << size;
}

// A status written before the roles were kept has zeros where they now lie: that reads as no roles,
// not as team 0's keeper. Small numbers out of their range read as their defaults.
TEST_F(MatchTest, ShareStatusRolesOfAnOlderFormOrOutOfRangeReadAsNone) {
    TeamShareStatus s;
    s.roles.taker = ai.GetPlayer(0, 4);
    s.shootoutTakers[0] = ai.GetPlayer(0, 4);
    std::vector<uint8_t> b(TeamShareStatus::kSize);
    ShareStatusCodec::Encode(s, *teams, b.data());
    // Clears the ten shoot-out takers at 612 to 651 and then the roles at 704 to 736, including
    // the byte at 736 that says roles are stored.
    std::fill(b.begin() + 612, b.begin() + 652, 0);
    std::fill(b.begin() + 704, b.begin() + 737, 0);
    TeamShareStatus back;
    ASSERT_TRUE(ShareStatusCodec::Decode(b.data(), TeamShareStatus::kSize, *teams, back));
    EXPECT_EQ(back.roles, SetPieceRoles());
    EXPECT_EQ(back.shootoutTakers[0], nullptr);

    // With this byte at 1 the same area is read as real data, so from here on the range checks on
    // the single values are what is tested.
    b[736] = 1;
    b[732] = 6;    // wall size
    b[733] = 2;    // free-kick mode
    b[734] = 11;   // a slot beyond the line-up
    b[735] = 0x80; // -128
    // Team 1 exists but slot 11 does not, as slots run from 0 to 10; the taker must come back as
    // none.
    LE::Put16(&b[704], 1);
    LE::Put16(&b[706], 11);
    ASSERT_TRUE(ShareStatusCodec::Decode(b.data(), TeamShareStatus::kSize, *teams, back));
    EXPECT_EQ(back.roles.wallSize, 0);
    EXPECT_EQ(back.roles.freeKickMode, 0);
    EXPECT_EQ(back.roles.freeKickTaker[0], -1);
    EXPECT_EQ(back.roles.freeKickTaker[1], -1);
    EXPECT_EQ(back.roles.taker, nullptr);
    // The takers' bytes are still zero. With byte 736 set they mean team 0, slot 0, so the keeper
    // is now the right answer where null was right before.
    EXPECT_EQ(back.shootoutTakers[0], ai.GetPlayer(0, 0)) << "stored roles are read as written";
}

TEST_F(MatchTest, ShareStatusReferencesToNothingReadAsNone) {
    std::vector<uint8_t> b(TeamShareStatus::kSize);
    ShareStatusCodec::Encode(TeamShareStatus(), *teams, b.data());
    // The owner has a bad team with a good slot, and the last shooter a good team with a bad slot,
    // so each half of a reference is checked by itself.
    LE::Put16(&b[136], 2); // team 2
    LE::Put16(&b[138], 3);
    LE::Put16(&b[600], 0);
    LE::Put16(&b[602], 11); // slot 11
    LE::Put32(&b[88], 7);   // controller 7
    LE::Put32(&b[584], 5);  // team 5
    TeamShareStatus back;
    // A reference to nothing does not fail the whole status: Decode returns true and only the
    // pointer concerned becomes null.
    ASSERT_TRUE(ShareStatusCodec::Decode(b.data(), TeamShareStatus::kSize, *teams, back));
    EXPECT_EQ(back.ballOwner, nullptr);
    EXPECT_EQ(back.lastShooter, nullptr);
    EXPECT_EQ(back.oneTwoInput[1], nullptr);
    EXPECT_EQ(back.stateTeam, nullptr);
    EXPECT_EQ(back.owner, teams); // singletons come back from the manager
    EXPECT_EQ(back.ball, ai.GetBall());
}

TEST(MatchInfoFuzzReplay, DamagedDescriptionsAndStatuses) {
    // The fixed seed gives the same damaged inputs on every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (uint8_t which : {0, 1}) {
        const int size = which == 0 ? NewMatchInfo::kSize : TeamShareStatus::kSize;
        for (int round = 0; round < 40; ++round) {
            // One selector byte in front of a body of the full size; the fill below starts at 1 to
            // leave the selector alone.
            std::vector<uint8_t> input(1 + size);
            input[0] = which;
            // Rounds 0 to 19 are random throughout. Rounds 20 to 39 start as zeros and get up to
            // eight changed bytes, which stay closer to a plausible form.
            for (size_t i = 1; i < input.size(); ++i)
                input[i] = round < 20 ? static_cast<uint8_t>(random()) : 0;
            if (round >= 20)
                for (int n = 0; n < 8; ++n)
                    input[1 + random() % size] = static_cast<uint8_t>(random());
            LLVMFuzzerTestOneInput(input.data(), input.size());
            // Cuts 1 to 50 bytes off the end to reach the short-input path as well. Neither call
            // is followed by an expectation: the test passes if both return normally.
            LLVMFuzzerTestOneInput(input.data(), input.size() - 1 - random() % 50);
        }
    }
}

TEST_F(MatchTest, LadderReportFromTheMatchRecords) {
    // The ids go into the description before NewMatch starts the match; the report later gives
    // them back by side.
    device->GetNewMatchInfo().teamId[0] = 33;
    device->GetNewMatchInfo().teamId[1] = 44;
    NewMatch(AI_NORMAL);
    teams->GetTeam(0).m_score = 2;
    teams->GetTeam(1).m_score = 5;
    teams->GetTeam(1).m_stats[CTeam::kStatCorners] = 7;
    // Four different bytes make the order visible: entry 5 starts at 5 * 4 = 20, where
    // little-endian puts the low byte 4 first and the high byte 1 last, at 23.
    teams->GetTeam(1).m_stats[5] = 0x01020304;
    // Read through the interface, so the test sees just what a user of the ladder report would
    // see.
    const ILadderMatchReport& report = *teams;
    EXPECT_EQ(report.GetSideTeamId(0), 33);
    EXPECT_EQ(report.GetSideTeamId(1), 44);
    EXPECT_EQ(report.GetSideGoals(0), 2);
    EXPECT_EQ(report.GetSideGoals(1), 5);
    uint8_t stats[ILadderMatchReport::kStatisticsSize];
    report.GetSideStatistics(1, stats);
    // The corners come first in the block, as a four-byte number at offset 0.
    EXPECT_EQ(LE::Get32(stats), 7);
    EXPECT_EQ(stats[20], 4);
    EXPECT_EQ(stats[23], 1);
}
