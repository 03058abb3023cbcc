// The single-player career's save block: its layout in the first season, the round trip through the
// save file's region, the older layout's hero id, the settings-only block and the refusal of damaged
// and cut blocks.
#include "tests/career/CareerTestSupport.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "data/DataBase.h"
#include "data/SaveFileLayout.h"
#include "tests/support/LogCapture.h"
#include "tools/competition/HeroRun.h"

#include <algorithm>
#include <string>

namespace {

constexpr unsigned short kClub = 83;
constexpr int kNation = 5;
constexpr size_t kHeroBlock = 386;
constexpr size_t kRecordBytes = 50, kFiguresBytes = 38, kScorerBytes = 13;

// The index of the first byte where the blocks differ (their common length when one is a prefix).
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return static_cast<size_t>(std::mismatch(a.begin(), a.begin() + static_cast<long>(std::min(a.size(), b.size())),
                                             b.begin())
                                   .first -
                               a.begin());
}

// The competitions in the order of their blocks.
constexpr int kBlockOrder[5] = {CCalendar::MATCH_LEAGUE, CCalendar::MATCH_LEAGUE_CUP, CCalendar::MATCH_CHAMPIONS_CUP,
                                CCalendar::MATCH_NATIONAL_CUP, CCalendar::MATCH_FRIENDLY};

// Where the parts of a full block begin: the scorer lists, the hero, the season records, the hero's
// figures and the season lists.
struct BlockLayout {
    size_t head, clubScorers, nationalScorers, hero, records, figures, lists, end;
};

BlockLayout LayoutOf(CBecomeLegend& c) {
    BlockLayout l{};
    l.head = 28 + 296;
    for (int type : kBlockOrder)
        l.head += CareerBlock(*c.GetTypeRuler(type)).size();
    l.clubScorers = l.head;
    l.nationalScorers = l.clubScorers + 4 + kScorerBytes * c.GetClubPlayers().size();
    l.hero = l.nationalScorers + 4 + kScorerBytes * c.GetNationalPlayers().size();
    l.records = l.hero + kHeroBlock + 4 + 1;
    l.figures = l.records + 2 * 20 * kRecordBytes;
    l.lists = l.figures + 2 * 20 * kFiguresBytes;
    l.end = l.lists + 2 * 20 * 30 * kScorerBytes + 1 + 4;
    return l;
}

class BecomeLegendSaveTest : public CareerTest {
protected:
    void TearDown() override {
        m_t.ExitTournament();
        RulerRegistry::Set(18, nullptr);
        RulerRegistry::Set(19, nullptr);
        CareerTest::TearDown();
    }
    // A career through the tournament, as the creation screens start it.
    CBecomeLegend* Start(unsigned seed = 4) {
        std::string why;
        CompetitionRun::Status status;
        CBecomeLegend* c = HeroRun::Start(m_t, seed, kClub, kNation, why, status);
        EXPECT_NE(c, nullptr) << why;
        return c;
    }
};

} // namespace

// The first season's block: every part where the layout puts it, one real record and 19 empty ones in
// each record array, 30 entries in every season list padded with player 0xFFFF rated 550; the
// settings-only block ends after the five competitions, the club slot is written twice.
TEST_F(BecomeLegendSaveTest, TheFirstSeasonsBlockFollowsItsLayout) {
    CBecomeLegend* c = Start();
    ASSERT_NE(c, nullptr);
    const std::vector<uint8_t> block = CareerBlock(*c);
    const BlockLayout l = LayoutOf(*c);
    ASSERT_EQ(block.size(), l.end);
    EXPECT_LE(block.size(), static_cast<size_t>(SaveLayout::kRulerRegions[19].room));

    // The settings-only block: 28 bytes of settings, the strategy record, then the five competitions'
    // settings blocks in the order league, league cup, champions' cup, national cup, friendlies.
    size_t head = 28 + 296;
    for (int type : kBlockOrder)
        head += CareerBlock(*c->GetTypeRuler(type), true).size();
    EXPECT_EQ(CareerBlock(*c, true).size(), head);
    std::vector<uint8_t> settings = CareerBlock(*c, true);
    settings.resize(28 + 296);
    EXPECT_EQ(FirstDifference(settings, block), settings.size());
    EXPECT_EQ(block[0], 6);
    EXPECT_EQ((block[17] << 8) | block[18], kClub);
    EXPECT_EQ((block[19] << 8) | block[20], kNation);

    // The hero: name first, the club id big-endian at 183, his slot as a byte and as a 32-bit value.
    const uint8_t* hero = block.data() + l.hero;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(hero)), c->GetHero().GetName());
    EXPECT_EQ((hero[183] << 24) | (hero[184] << 16) | (hero[185] << 8) | hero[186], kClub);
    const int slot = c->GetHero().GetSquadSlot(false);
    EXPECT_EQ(hero[187], slot);
    EXPECT_EQ((hero[188] << 24) | (hero[189] << 16) | (hero[190] << 8) | hero[191], slot);
    EXPECT_EQ(block[l.records - 1], 0); // season 0

    const std::vector<uint8_t> emptyRecord = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              0,    0,    0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<uint8_t> emptyFigures(kFiguresBytes, 0);
    std::fill(emptyFigures.begin(), emptyFigures.begin() + 8, 0xFF);
    const std::vector<uint8_t> emptyScorer = {0xFF, 0xFF, 0, 0, 0, 0, 0x26, 0x02, 0, 0, 0, 0, 0};
    auto bytesAt = [&](size_t at, size_t n) {
        return std::vector<uint8_t>(block.begin() + static_cast<long>(at), block.begin() + static_cast<long>(at + n));
    };
    for (size_t array = 0; array < 2; ++array) {
        const size_t records = l.records + array * 20 * kRecordBytes;
        EXPECT_EQ(block[records] | block[records + 1] << 8, array == 0 ? kClub : kNation);
        for (size_t i = 1; i < 20; ++i)
            EXPECT_EQ(bytesAt(records + i * kRecordBytes, kRecordBytes), emptyRecord) << array << " " << i;
        const size_t figures = l.figures + array * 20 * kFiguresBytes;
        EXPECT_EQ(block[figures], kClub);
        for (size_t i = 1; i < 20; ++i)
            EXPECT_EQ(bytesAt(figures + i * kFiguresBytes, kFiguresBytes), emptyFigures) << array << " " << i;
    }
    // Season list 0 holds the season's players, then padding; lists 1-19 are all padding.
    for (size_t array = 0; array < 2; ++array) {
        const size_t players = array == 0 ? c->GetClubPlayers().size() : c->GetNationalPlayers().size();
        for (size_t k = 0; k < 20; ++k)
            for (size_t i = 0; i < 30; ++i) {
                const size_t at = l.lists + ((array * 20 + k) * 30 + i) * kScorerBytes;
                if (k == 0 && i < players)
                    EXPECT_NE(block[at] | block[at + 1] << 8, 0xFFFF) << array << " " << i;
                else
                    EXPECT_EQ(bytesAt(at, kScorerBytes), emptyScorer) << array << " " << k << " " << i;
            }
    }

    // Read back: one record of each kind, and season lists of 30 entries.
    CBecomeLegend loaded;
    ASSERT_TRUE(LoadCareerBlock(loaded, block));
    EXPECT_EQ(loaded.GetAllHeroRecrodsClub().size(), 1u);
    EXPECT_EQ(loaded.GetAllHeroRecrodsNational().size(), 1u);
    EXPECT_EQ(+loaded.GetYearRecrods(0).row.teamId, kClub);
    EXPECT_EQ(+loaded.GetYearRecrods(1).row.teamId, kNoTeam);
    EXPECT_EQ(loaded.GetHero().GetSquadSlot(false), slot);
}

// Save, load and save again give the same bytes, mid-season and after seasons were closed; the block
// written through the save file's journal into type 19's region reads back into a new career.
TEST_F(BecomeLegendSaveTest, SaveLoadSaveGivesTheSameBytes) {
    CBecomeLegend* c = Start(9);
    ASSERT_NE(c, nullptr);
    c->GetHero().JoinNationalTeam();
    for (int step = 0; step < 3; ++step) {
        // A third of a season, then (after the third step) the season played out and closed.
        for (int day = 0; day < 35; ++day)
            HeroRun::PlayDay(*c);
        if (step == 2) {
            ASSERT_TRUE(HeroRun::PlaySeason(*c));
            HeroRun::CloseSeason(*c);
            c->InitNextYear();
            ASSERT_EQ(c->GetSeason(), 1);
        }
        const int best = c->GetBestPlayer();
        const std::vector<uint8_t> block = CareerBlock(*c);
        CBecomeLegend loaded;
        ASSERT_TRUE(LoadCareerBlock(loaded, block)) << step;
        const std::vector<uint8_t> again = CareerBlock(loaded);
        EXPECT_EQ(again.size(), block.size()) << step;
        EXPECT_EQ(FirstDifference(again, block), block.size()) << step;
        EXPECT_EQ(loaded.GetSeason(), c->GetSeason());
        EXPECT_EQ(loaded.GetCurDate().week, c->GetCurDate().week);
        // The saved best player stands for the eleven made again from the league.
        EXPECT_EQ(loaded.GetBestPlayer(), best);
    }

    // Through the save file: the region takes the block and the tournament reads it back.
    const std::vector<uint8_t> block = CareerBlock(*c);
    ASSERT_TRUE(m_t.SaveTournament());
    ASSERT_TRUE(m_t.LoadTournament());
    CBecomeLegend* resumed = GetBecomeLegend();
    ASSERT_NE(resumed, nullptr);
    // The load replaced the career (c is gone): what it read back is compared byte for byte.
    EXPECT_EQ(FirstDifference(CareerBlock(*resumed), block), block.size());
    EXPECT_TRUE(resumed->GetAutoSave());
}

// A damaged or cut block is refused with one line of the career's log: values outside their ranges in
// the settings, the scorer counts, the hero and the tail, and cuts anywhere.
TEST_F(BecomeLegendSaveTest, ADamagedOrCutBlockIsRefused) {
    CBecomeLegend* c = Start();
    ASSERT_NE(c, nullptr);
    const std::vector<uint8_t> block = CareerBlock(*c);
    const BlockLayout l = LayoutOf(*c);
    ASSERT_EQ(block.size(), l.end);
    struct Case {
        const char* name;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"league type 5", 0, {5}},
        {"league type 16", 0, {16}},
        {"week 52", 1, {52, 0, 0, 0}},
        {"call-up day 2", 13, {2, 0, 0, 0}},
        {"club 406", 17, {0x01, 0x96}},
        {"a nation for a club", 17, {0, 5}},
        {"nation 74", 19, {0, 74}},
        {"32 club scorers", l.clubScorers, {0, 0, 0, 32}},
        {"negative national scorers", l.nationalScorers, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"hero nation 74", l.hero + 16, {74}},
        {"hair 16", l.hero + 20, {16}},
        {"skin 5", l.hero + 26, {5}},
        {"shoes 28", l.hero + 27, {28}},
        {"no position", l.hero + 22, {0, 0}},
        {"hero club 406", l.hero + 183, {0, 0, 0x01, 0x96}},
        {"club slot 30", l.hero + 188, {0, 0, 0, 30}},
        {"negative season", l.records - 1, {0x80}},
        {"best player 11", l.end - 4, {0, 0, 0, 11}},
        {"best player -1", l.end - 4, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& k : cases) {
        std::vector<uint8_t> bad = block;
        std::copy(k.bytes.begin(), k.bytes.end(), bad.begin() + static_cast<long>(k.offset));
        LogCapture log;
        CBecomeLegend loaded;
        EXPECT_FALSE(LoadCareerBlock(loaded, bad)) << k.name;
        EXPECT_EQ(log.Count("CAREER -->"), 1) << k.name << ":\n" << log.Text();
    }
    for (size_t cut : {size_t{10}, size_t{400}, l.head - 1, l.hero + 5, l.records + 100, l.end - 1}) {
        LogCapture log;
        CBecomeLegend loaded;
        EXPECT_FALSE(LoadCareerBlock(loaded, std::vector<uint8_t>(block.begin(), block.begin() + static_cast<long>(cut))))
            << cut;
        EXPECT_EQ(log.Count("CAREER -->"), 1) << cut << ":\n" << log.Text();
    }
    // The undamaged block reads without a word.
    LogCapture log;
    CBecomeLegend loaded;
    EXPECT_TRUE(LoadCareerBlock(loaded, block));
    EXPECT_EQ(log.Text(), "");
}

// A block of the older layout: 176-byte strategy records (the line-up order then unset) and the hero
// as player 9152, who becomes 9999 in the scorer lists, the season lists and his record.
TEST_F(BecomeLegendSaveTest, TheOlderLayoutsHeroBecomesPlayer9999) {
    CBecomeLegend* c = Start();
    ASSERT_NE(c, nullptr);
    c->GetStrateygItemForComposeRule()[50] = 7;
    const std::vector<uint8_t> block = CareerBlock(*c);
    const BlockLayout l = LayoutOf(*c);
    std::vector<uint8_t> old(block.begin(), block.begin() + 28 + 176);
    size_t at = 28 + 296;
    for (int type : kBlockOrder) {
        const size_t size = CareerBlock(*c->GetTypeRuler(type)).size();
        old.insert(old.end(), block.begin() + static_cast<long>(at), block.begin() + static_cast<long>(at + 11 + 176));
        old.insert(old.end(), block.begin() + static_cast<long>(at + 11 + 296), block.begin() + static_cast<long>(at + size));
        at += size;
    }
    ASSERT_EQ(at, l.head);
    old.insert(old.end(), block.begin() + static_cast<long>(at), block.end());
    const size_t shift = 6 * 120;
    auto renameAt = [&](size_t first, size_t count) {
        int renamed = 0;
        for (size_t i = 0; i < count; ++i) {
            uint8_t* id = old.data() + first - shift + i * kScorerBytes;
            if ((id[0] | id[1] << 8) == kCreatedPlayerId) {
                id[0] = 9152 & 0xFF;
                id[1] = 9152 >> 8;
                ++renamed;
            }
        }
        return renamed;
    };
    ASSERT_EQ(renameAt(l.nationalScorers + 4, c->GetNationalPlayers().size()), 1);
    ASSERT_EQ(renameAt(l.lists + 20 * 30 * kScorerBytes, 30), 1);

    CBecomeLegend loaded;
    ASSERT_TRUE(LoadCareerBlock(loaded, old, false, true));
    const std::vector<PlayerGoalAssist>& national = loaded.GetNationalPlayers();
    EXPECT_EQ(+national.back().playerId, kCreatedPlayerId);
    EXPECT_EQ(std::count_if(national.begin(), national.end(),
                            [](const PlayerGoalAssist& p) { return p.playerId == 9152; }),
              0);
    EXPECT_EQ(loaded.GetCreatedPlayerRecord().Id(), kCreatedPlayerId);
    for (int w = 44; w < 74; ++w)
        EXPECT_EQ(loaded.GetStrateygItemForComposeRule()[w], -1) << w;
    // Written again in the current layout, the season lists carry 9999 where the old block had 9152.
    const std::vector<uint8_t> again = CareerBlock(loaded);
    ASSERT_EQ(again.size(), block.size());
    const size_t list = l.lists + 20 * 30 * kScorerBytes;
    EXPECT_EQ(std::vector<uint8_t>(again.begin() + static_cast<long>(list), again.begin() + static_cast<long>(list + 390)),
              std::vector<uint8_t>(block.begin() + static_cast<long>(list), block.begin() + static_cast<long>(list + 390)));
}

// Rated-match counts beyond a byte are saved as 127, as the club-management career saves its own.
TEST_F(BecomeLegendSaveTest, RatedMatchCountsAreSavedAsAtMost127) {
    CBecomeLegend* c = Start();
    ASSERT_NE(c, nullptr);
    while (c->GetCurMatchType() != CCalendar::MATCH_LEAGUE)
        ASSERT_TRUE(HeroRun::PlayDay(*c));
    for (int n = 0; n < 130; ++n)
        c->SetPlayerScore(std::vector<unsigned short>(60, 700), false);
    ASSERT_EQ(c->GetRatedMatchCount(false), 130);
    const std::vector<uint8_t> block = CareerBlock(*c);
    EXPECT_EQ(block[26], 127);
    EXPECT_EQ(block[27], 0);
    CBecomeLegend loaded;
    ASSERT_TRUE(LoadCareerBlock(loaded, block));
    EXPECT_EQ(loaded.GetRatedMatchCount(false), 127);
}
