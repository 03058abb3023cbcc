// The record decoding of the database: ages, birth dates, market values, star ratings and the
// working records the match reads.
#include "data/DataBase.h"
#include "data/DataBaseRecords.h"

#include <gtest/gtest.h>

// A blank record except for the birth date, packed into the two bytes at 8; the day is fixed at
// 14.
static SPlayerExDatabase PlayerBornIn(int year, int month) {
    SPlayerExDatabase p = SPlayerExDatabase::Blank();
    RecordBytes::PutU16(p.b + 8, PackBirthDate(year, month, 14));
    return p;
}

// Age is 2010 less the birth year, and one less again for a month after September: 1985/11 gives
// 25 - 1 = 24, while 1985/9 stays 25. A birth year after 2010 wraps in the byte, so 2023 gives
// -13, stored as 243.
TEST(PlayerRecord, AgeCountsAgainst2010AndBirthdaysAfterSeptember) {
    struct Case {
        int year, month, age;
    } cases[] = {{1985, 11, 24}, {1985, 9, 25}, {1993, 1, 17}, {1975, 12, 34}, {1896, 5, 114}, {2023, 2, 243}};
    for (const Case& c : cases) {
        _PlayerDataBase out;
        DecodePlayer(PlayerBornIn(c.year, c.month), &out);
        EXPECT_EQ(out.birthYear, c.year);
        EXPECT_EQ(out.birthMonth, c.month);
        EXPECT_EQ(out.birthDay, 14);
        EXPECT_EQ(out.age, c.age & 0xFF) << c.year << "/" << c.month;
    }
}

TEST(PlayerRecord, MarketValueFromSkillsAndSpecialSkills) {
    SPlayerExDatabase p = SPlayerExDatabase::Blank();
    // Bits 0 and 2 are set, and each of these special skills adds 300.
    p.b[25] = 0x05; // special skills 1 and 3, no position
    EXPECT_EQ(ComputeMarketValue(p), 600u);

    p = SPlayerExDatabase::Blank();
    p.b[11] = 1; // a goalkeeper
    // attack 10, defence 80, speed 50, stamina 60, power 70, technique 40
    const uint8_t skills[6] = {10, 80, 50, 60, 70, 40};
    memcpy(p.b + 13, skills, 6);
    // The largest of 3*10+60+2*(40+70+50)=410, 50+60+80+120+2*(70+10)=470, 40+10+2*(70+80+50+60)=570,
    // 3*(50+80)+2*(60+70)=650 is 650; plus half: 975; plus skill 9 (400).
    p.b[26] = 1;
    EXPECT_EQ(ComputeMarketValue(p), 1375u);
    // All eight bits of this byte now count, 8 * 300 = 2400, on top of the ninth skill held in
    // byte 26.
    p.b[25] = 0xFF;
    EXPECT_EQ(ComputeMarketValue(p), 1375u + 2400u);
}

TEST(PlayerRecord, DecodeTakesSkillsInTheMatchOrderAndTheCustomName) {
    SPlayerExDatabase p = SPlayerExDatabase::Blank();
    p.SetId(77);
    // Each byte gets its own value so that the order can be traced. Byte 15 (62) moves behind
    // bytes 16 and 17, and byte 21 (68) is overwritten below because it holds hair and style, so
    // 68 is missing from the expected list.
    for (int i = 0; i < 10; ++i)
        p.b[13 + i] = static_cast<uint8_t>(60 + i);
    p.b[10] = 0x32; // value 1 = 3, foot = 2
    p.b[21] = 0x41; // hair 4, style 1
    p.b[23] = 188;
    p.b[24] = 81;
    // Bits 0 and 7 become special[0] and special[7]; special[8] comes from byte 26.
    p.b[25] = 0x81;
    p.b[26] = 1;
    p.SetName("A. Stored", 9);
    _PlayerDataBase out;
    DecodePlayer(p, &out);
    const uint8_t expected[9] = {60, 61, 63, 64, 62, 65, 66, 67, 69};
    EXPECT_EQ(0, memcmp(out.ability, expected, 9));
    EXPECT_EQ(out.value1, 3);
    EXPECT_EQ(out.value2, 2);
    EXPECT_EQ(out.value3, 4);
    EXPECT_EQ(out.value4, 1);
    EXPECT_STREQ(out.name, "A. Stored");
    EXPECT_EQ(out.special[0], 1);
    EXPECT_EQ(out.special[7], 1);
    EXPECT_EQ(out.special[8], 1);
    EXPECT_EQ(out.special[1], 0);

    // A custom name of exactly 16 bytes is shown whole.
    p.b[36] = 1;
    // 17 bytes are copied, the 16 characters and their terminator. With byte 36 set, this name is
    // shown in place of the one given to SetName.
    memcpy(p.b + 54, "Sixteen chars ok", 17);
    DecodePlayer(p, &out);
    EXPECT_STREQ(out.name, "Sixteen chars ok");
}

TEST(PlayerRecord, NamesAreCutAtSixteenBytes) {
    SPlayerExDatabase p = SPlayerExDatabase::Blank();
    p.SetName("A name far longer than sixteen", 30);
    EXPECT_STREQ(p.Name(), "A name far longe");
    EXPECT_TRUE(p.NamesTerminated());
}

TEST(TeamRecord, EditedFormationAndStrategyReplaceThePackValues) {
    // The first four bytes each carry two values: 0x12 gives value1 = 1 and value3 = 2, and 0x85
    // gives the team flag in its top bit and formation 5 in the rest. The fifth byte is the
    // ability.
    uint8_t pack[12] = {0x12, 0x34, 0x85, 0x67, 70, 1, 2, 3, 4, 5, 6, 7};
    STeamExDatabase t;
    t.InitFromPack(pack);
    EXPECT_EQ(t.b[38], 0xFF);
    t.SetPlayerCount(18);
    _TeamDataBase out{};
    DecodeTeam(t, 100, false, &out);
    // Decoded team numbers count from 1, so index 100 becomes 101.
    EXPECT_EQ(out.teamNumber, 101);
    EXPECT_EQ(out.value1, 1);
    EXPECT_EQ(out.value3, 2);
    EXPECT_EQ(out.value2, 3);
    EXPECT_EQ(out.value4, 4);
    EXPECT_EQ(out.teamFlag, 1);
    EXPECT_EQ(out.formation, 5);
    EXPECT_EQ(out.value12, 6);
    EXPECT_EQ(out.value13, 7);
    EXPECT_EQ(out.ability, 70);
    EXPECT_EQ(out.playerCount, 18);

    // The edited formation is in byte 38 and the edited strategy in bytes 39 to 43; bytes 15 and
    // 16 are set along with them.
    t.b[15] = 1;
    t.b[38] = 9;
    t.b[16] = 1;
    const uint8_t strategy[5] = {11, 12, 13, 14, 15};
    memcpy(t.b + 39, strategy, 5);
    DecodeTeam(t, 100, true, &out);
    EXPECT_EQ(out.formation, 9);
    EXPECT_EQ(0, memcmp(out.strategy, strategy, 5));
    EXPECT_EQ(out.playerCount, 11); // a history challenge plays eleven
}

TEST(StarRating, NationalAndClubThresholds) {
    // Ids up to 82 use the national thresholds and those from 83 the club ones, which are lower:
    // ability 72 earns 4 stars for team 82 but 5 for team 83. Most other rows sit on a threshold
    // or just under one.
    struct Case {
        int team, ability, stars;
    } cases[] = {{82, 72, 4},  {83, 72, 5},  {0, 73, 5},   {0, 70, 4},   {0, 67, 3},  {0, 65, 2},   {0, 64, 1},
                 {405, 69, 4}, {405, 66, 3}, {405, 63, 2}, {405, 62, 1}, {200, 0, 1}, {200, 255, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(TeamStarRange(c.team, c.ability), c.stars) << c.team << " " << c.ability;
}

TEST(HomeStadiums, KnownRows) {
    EXPECT_EQ(HOME_STADIUMS[0], 2);
    EXPECT_EQ(HOME_STADIUMS[1], 2);
    EXPECT_EQ(HOME_STADIUMS[4], 0);
    EXPECT_EQ(HOME_STADIUMS[9], 11);
    EXPECT_EQ(HOME_STADIUMS[83], 1);
    EXPECT_EQ(HOME_STADIUMS[405], 5);
    for (uint8_t s : HOME_STADIUMS)
        EXPECT_LE(s, 15);
}
