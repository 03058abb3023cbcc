// The single-player career across seasons: random and copied abilities, the first offers, special
// skills and the call-up, transfers and the grades that decide them, the season's close and its kept
// records, the best eleven, the promising players and the honours.
#include "tests/career/CareerTestSupport.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "data/DataBase.h"
#include "data/TeamGroup.h"
#include "data/rulers/LeagueRuler.h"
#include "engine/math/Random.h"
#include "match/TeamData.h"
#include "tests/support/LogCapture.h"
#include "tools/competition/HeroRun.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

constexpr unsigned short kBecomeLegendSeasonClub = 83;
constexpr int kBecomeLegendSeasonNation = 5;
constexpr MatchDate kLastDay{51, MATCH_DAY_SECOND};

// A career whose date and season a test can place.
class CTestableHero : public CBecomeLegend {
public:
    void SetDate(MatchDate d) {
        m_week = d.week;
        m_matchDay = d.matchDay;
    }
    void SetSeason(int s) { m_year = s; }
};

class BecomeLegendSeasonTest : public CareerTest {
protected:
    void TearDown() override {
        m_t.ExitTournament();
        RulerRegistry::Set(18, nullptr);
        RulerRegistry::Set(19, nullptr);
        CareerTest::TearDown();
    }
    // A career through the tournament, as the creation screens start it, whose date the test places.
    CTestableHero* Start(int club = kBecomeLegendSeasonClub, int nation = kBecomeLegendSeasonNation) {
        RulerRegistry::Set(19, []() -> IMatchRuler* { return new CTestableHero(); });
        std::string why;
        CompetitionRun::Status status;
        auto* c = static_cast<CTestableHero*>(HeroRun::Start(m_t, 4, club, nation, why, status, false));
        EXPECT_NE(c, nullptr) << why;
        return c;
    }
    // The season's last day reached (its hero match, if any, booked), then closed.
    static void CloseSeason(CTestableHero& c) {
        c.SetDate(kLastDay);
        if (!c.SeasonOver())
            HeroRun::PlayDay(c);
        ASSERT_TRUE(c.SeasonOver());
        c.InitNextYear();
    }
    static std::set<uint16_t> LeagueClubs(CBecomeLegend& c) {
        std::vector<uint16_t> ids = Ids(c.GetTypeRuler(CCalendar::MATCH_LEAGUE)->GetTeamSorted());
        return {ids.begin(), ids.end()};
    }
};

} // namespace

// Random abilities stay inside their position row's ranges, for every row and several seeds.
TEST_F(BecomeLegendSeasonTest, RandomAbilitiesStayInTheirRowsRanges) {
    const int positions[13] = {1, 2, 4, 16, 32, 64, 128, 256, 512, 4096, 1024, 2048, 8192};
    for (int row = 0; row < 13; ++row) {
        ASSERT_EQ(CBecomeLegendPlayer::ConvertPosInDifferentTable(positions[row]), row);
        for (unsigned seed : {1u, 2u, 3u, 40u}) {
            srand(seed);
            CBecomeLegendPlayer hero;
            hero.RegistPlayerOtherInfo(180, 75, 1, 1, static_cast<uint16_t>(positions[row]), 1, 1, 0, 1);
            hero.BaLPlayerGenRandAbility();
            for (int k = 0; k < CBecomeLegendPlayer::kAbilities; ++k) {
                const auto range = CBecomeLegendPlayer::kRandomAbility[row][k];
                const int v = hero.GrowthValues()[static_cast<size_t>(k)];
                EXPECT_GE(v, range.min) << row << " " << k;
                EXPECT_LE(v, range.max) << row << " " << k;
                EXPECT_EQ(hero.Abilities()[static_cast<size_t>(CBecomeLegendPlayer::AbilityOfSlot(k))], v);
                EXPECT_EQ(hero.GrowthCounters()[static_cast<size_t>(k)], 0);
            }
        }
    }
    // Spot checks of the table against the values it was written from.
    EXPECT_EQ(+CBecomeLegendPlayer::kRandomAbility[0][0].min, 45);
    EXPECT_EQ(+CBecomeLegendPlayer::kRandomAbility[5][14].max, 75);
    EXPECT_EQ(+CBecomeLegendPlayer::kRandomAbility[10][19].min, 15);
    EXPECT_EQ(+CBecomeLegendPlayer::kRandomAbility[12][21].max, 40);
}

// A hero copied from a squad member: 80 per cent (rounded down) of the abilities computed from the
// model's, age 16, the model's name, nation, looks and skills; the model leaves his national squad.
TEST_F(BecomeLegendSeasonTest, ACopiedHeroTakesFourFifthsOfHisModel) {
    CTestableHero* c = Start();
    ASSERT_NE(c, nullptr);
    // A model who plays for his nation.
    int slot = -1, nation = -1;
    _PlayerDataBase model{};
    for (int n = 0; n < 30 && slot < 0; ++n) {
        const int id = CBecomeLegend::TemplatePlayerIndex(kBecomeLegendSeasonClub, n);
        if (id == kNobodyId)
            continue;
        CDataBase::LoadPlayerDataBase(id, &model, kBecomeLegendSeasonClub);
        std::vector<uint16_t> squad;
        CDataBase::GetTeamPlayIDs(model.nationality, squad);
        if (model.nationality < 74 && Has(squad, static_cast<uint16_t>(id))) {
            slot = n;
            nation = model.nationality;
        }
    }
    ASSERT_GE(slot, 0);
    const uint16_t modelId = static_cast<uint16_t>(CBecomeLegend::TemplatePlayerIndex(kBecomeLegendSeasonClub, slot));
    ASSERT_TRUE(c->CreateTemplateHero(kBecomeLegendSeasonClub, slot));
    CBecomeLegendPlayer& hero = c->GetHero();
    EXPECT_EQ(std::string(hero.GetName()), std::string(model.name).substr(0, 15));
    EXPECT_EQ(hero.GetNation(), nation);
    EXPECT_EQ(hero.GetAge(), 16);
    EXPECT_EQ(hero.GetPosition(), model.positions);
    EXPECT_EQ(hero.GetLook(1), model.height);
    EXPECT_TRUE(hero.IsTemplate());
    EXPECT_EQ(hero.GetTemplateTeam(), kBecomeLegendSeasonClub);
    EXPECT_EQ(hero.GetTemplateNumber(), slot);

    _PlayerDataBase base{};
    base.height = model.height;
    base.weight = model.weight;
    base.age = model.age;
    std::copy(model.ability, model.ability + 8, base.ability);
    int derived[TeamAbility::kDerived];
    TeamAbility::CalculatePlayerAllAbility(base, derived);
    for (int k = 0; k < CBecomeLegendPlayer::kAbilities; ++k)
        EXPECT_EQ(hero.GrowthValues()[static_cast<size_t>(k)], 4 * derived[CBecomeLegendPlayer::AbilityOfSlot(k)] / 5)
            << k;
    for (int k = 0; k < CBecomeLegendPlayer::kSkills; ++k)
        EXPECT_EQ(hero.EarnedSkills()[static_cast<size_t>(k)], model.special[k < 3 ? k : k + 1] ? 1 : 0) << k;
    std::vector<uint16_t> squad;
    CDataBase::GetTeamPlayIDs(nation, squad);
    EXPECT_FALSE(Has(squad, modelId));

    // The player index: the roster's id at the slot; nobody beyond the squad (which would read its last
    // footballer again) and for a challenge team, whose footballers are none of the database's teams'.
    struct Case {
        int team, n;
    };
    const int count = CDataBase::GetTeamPlayerCount(kBecomeLegendSeasonClub);
    for (const Case& k : {Case{406, 3}, Case{449, 0}, Case{kBecomeLegendSeasonClub, count},
                          Case{kBecomeLegendSeasonClub, 30}, Case{kBecomeLegendSeasonClub, -1}})
        EXPECT_EQ(CBecomeLegend::TemplatePlayerIndex(k.team, k.n), kNobodyId) << k.team << " " << k.n;
    EXPECT_FALSE(c->CreateTemplateHero(kBecomeLegendSeasonClub, count));
    EXPECT_EQ(CBecomeLegend::TemplatePlayerIndex(kBecomeLegendSeasonClub, slot), modelId);
}

// Offers stay in their three ranges; a league of full clubs ends the draw after its bound and offers
// each range's first club with room, or none.
TEST_F(BecomeLegendSeasonTest, OffersStayInTheirRangesAndTheDrawEnds) {
    for (int draw = 0; draw < 300; ++draw) {
        int a, b, c;
        CBecomeLegend::GenFirstOffer(a, b, c);
        EXPECT_TRUE(a >= 5 && a <= 7 && b >= 8 && b <= 10 && c >= 11 && c <= 12) << a << b << c;
    }
    int a, b, c;
    CBecomeLegend::GenFirstOfferClubs(5, a, b, c);
    EXPECT_TRUE(a >= 88 && a <= 90 && b >= 91 && b <= 93 && c >= 94 && c <= 95) << a << " " << b << " " << c;

    // Every club of choice 5 (83-102) full but 92 and 94.
    SDataBase& db = m_t.GetDataBase();
    for (int team = 83; team < 103; ++team)
        db.teams[static_cast<size_t>(team)].SetPlayerCount(team == 92 || team == 94 ? 20 : 30);
    CBecomeLegend::GenFirstOfferClubs(5, a, b, c);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, 92);
    EXPECT_EQ(c, 94);
}

// The special skills and the national standard: a value exactly at the standard passes, one below
// fails; a skill already earned is not reported again; a member is never called up again.
TEST_F(BecomeLegendSeasonTest, SkillsAndTheCallUpFollowTheirStandards) {
    CTestableHero* c = Start();
    ASSERT_NE(c, nullptr);
    CBecomeLegendPlayer& hero = c->GetHero();
    auto& growth = hero.GrowthValues();
    // Skill 4 asks 75 85 85 in slots 0, 2, 3 and 75 in slots 7, 8, 9.
    growth.fill(50);
    for (int k : {0, 7, 8, 9})
        growth[static_cast<size_t>(k)] = 75;
    growth[2] = growth[3] = 85;
    growth[3] = 84;
    EXPECT_FALSE(c->GetNewSPTest());
    growth[3] = 85;
    EXPECT_TRUE(c->GetNewSPTest());
    EXPECT_EQ(hero.EarnedSkills()[4], 1);
    EXPECT_EQ(hero.NewSkills()[4], 1);
    EXPECT_EQ(std::count(hero.EarnedSkills().begin(), hero.EarnedSkills().end(), 1), 1);
    EXPECT_FALSE(c->GetNewSPTest());

    // The centre forward (8192, row 12): 80 75 70 70 80 75 75 75 75 75 in slots 0 and 2-10, 70 in 12
    // and 14.
    const uint8_t row12[22] = {80, 0, 75, 70, 70, 80, 75, 75, 75, 75, 75, 0, 70, 0, 70, 0, 0, 0, 0, 0, 0, 0};
    std::copy(row12, row12 + 22, growth.begin());
    growth[14] = 69;
    c->SetDate(MatchDate{12, MATCH_DAY_SECOND});
    EXPECT_FALSE(c->JoinNationalTeamTest());
    growth[14] = 70;
    EXPECT_TRUE(c->JoinNationalTeamTest());
    EXPECT_EQ(c->GetCallUpDate().week, 12);
    EXPECT_EQ(c->GetCallUpDate().matchDay, MATCH_DAY_SECOND);
    hero.JoinNationalTeam();
    EXPECT_FALSE(c->JoinNationalTeamTest());

    // A position with no bit among 0-14 (a database footballer's 32768 alone) is judged by row 0.
    CTestableHero other;
    HeroRun::RegisterHero(other, kBecomeLegendSeasonNation);
    other.GetHero().RegistPlayerOtherInfo(180, 75, 1, 1, 32768, 1, 1, 0, 1);
    const uint8_t row0[22] = {0, 75, 0, 0, 0, 0, 75, 0, 65, 70, 0, 80, 70, 70, 75, 0, 0, 75, 75, 0, 0, 0};
    std::copy(row0, row0 + 22, other.GetHero().GrowthValues().begin());
    EXPECT_TRUE(other.JoinNationalTeamTest());
    other.GetHero().GrowthValues()[18] = 74;
    EXPECT_FALSE(other.JoinNationalTeamTest());
}

// The grades that decide a transfer, and DoTransfer's answers.
TEST_F(BecomeLegendSeasonTest, TransfersFollowTheGrades) {
    struct Grade {
        int rating, grade;
    };
    CTestableHero* c = Start();
    ASSERT_NE(c, nullptr);
    for (const Grade& g : {Grade{59, 4}, Grade{60, 3}, Grade{61, 2}, Grade{65, 2}, Grade{66, 1}, Grade{69, 1},
                           Grade{70, 0}}) {
        c->GetHero().SetSeasonRating(false, g.rating);
        EXPECT_EQ(c->TransCheckPlayer(), g.grade) << g.rating;
    }
    // League type 6's group (83-126) counts places from 84, type 7's (127-168) from 128: d = id - that.
    for (const Grade& g : {Grade{83, 0}, Grade{89, 0}, Grade{90, 1}, Grade{99, 2}, Grade{104, 3}, Grade{105, 4},
                           Grade{126, 4}, Grade{127, 0}, Grade{134, 1}})
        EXPECT_EQ(CBecomeLegend::TransCheckTeam(g.rating), g.grade) << g.rating;

    SDataBase& db = m_t.GetDataBase();
    db.teams[110].SetPlayerCount(30);
    struct Case {
        const char* name;
        int team, rating, result, club;
    };
    const Case cases[] = {
        {"a nation", 5, 75, 0, kBecomeLegendSeasonClub},
        {"a club outside the career's leagues", 378, 75, 0, kBecomeLegendSeasonClub},
        {"a full club", 110, 75, 0, kBecomeLegendSeasonClub},
        {"his own club", kBecomeLegendSeasonClub, 50, 1, kBecomeLegendSeasonClub},
        {"a better club", 84, 65, 0, kBecomeLegendSeasonClub},
        {"a club of his grade", 100, 61, 1, 100},
    };
    for (const Case& k : cases) {
        c->GetHero().SetSeasonRating(false, k.rating);
        c->DoTransfer(k.team);
        EXPECT_EQ(c->GetTransferResult(), k.result) << k.name;
        EXPECT_EQ(c->GetHero().GetClubTeamId(), k.club) << k.name;
    }
    // The move: out of the old squad, into the new one, season ratings cleared; the career's club
    // follows at the next season.
    std::vector<uint16_t> oldSquad, newSquad;
    CDataBase::GetTeamPlayIDs(kBecomeLegendSeasonClub, oldSquad);
    CDataBase::GetTeamPlayIDs(100, newSquad);
    EXPECT_FALSE(Has(oldSquad, kCreatedPlayerId));
    EXPECT_TRUE(Has(newSquad, kCreatedPlayerId));
    EXPECT_EQ(c->GetHero().GetSeasonRating(false), 0);
    EXPECT_EQ(c->TransCheckPlayer(), 4);
    EXPECT_EQ(c->GetMyTeamId(), kBecomeLegendSeasonClub);
    EXPECT_EQ(c->GetMyClubTeamId(), 100);
    // A second move in the same window leaves the club he moved to, not the season's club.
    c->DoTransfer(120);
    ASSERT_EQ(c->GetTransferResult(), 1);
    for (int team : {int{kBecomeLegendSeasonClub}, 100, 120}) {
        std::vector<uint16_t> squad;
        CDataBase::GetTeamPlayIDs(team, squad);
        EXPECT_EQ(Has(squad, kCreatedPlayerId), team == 120) << team;
    }
}

// InitNextYear closes a season once: not before its last day, not twice, not past season 127; it keeps
// the hero's club, nation and skills and a league of the same twenty; a transfer into another league
// gives that league's first division.
TEST_F(BecomeLegendSeasonTest, TheSeasonClosesOnceIntoTheNextSeason) {
    CTestableHero* c = Start();
    ASSERT_NE(c, nullptr);
    c->GetHero().EarnedSkills()[2] = 1;
    const std::set<uint16_t> league = LeagueClubs(*c);
    const int age = c->GetHero().GetAge();
    c->InitNextYear();
    EXPECT_EQ(c->GetSeason(), 0) << "closed before its last day";
    CloseSeason(*c);
    ASSERT_EQ(c->GetSeason(), 1);
    EXPECT_EQ(c->GetCurDate().week, 0);
    c->InitNextYear();
    EXPECT_EQ(c->GetSeason(), 1) << "closed twice";
    EXPECT_EQ(c->GetMyClubTeamId(), kBecomeLegendSeasonClub);
    EXPECT_EQ(c->GetMyNationalTeamId(), kBecomeLegendSeasonNation);
    EXPECT_EQ(c->GetHero().EarnedSkills()[2], 1);
    EXPECT_EQ(c->GetHero().GetAge(), age + 1);
    EXPECT_EQ(LeagueClubs(*c), league);
    EXPECT_EQ(c->GetAllHeroRecrodsClub().size(), 2u);
    EXPECT_EQ(+c->GetYearRecrods(1).row.teamId, kBecomeLegendSeasonClub);
    EXPECT_EQ(c->GetPlayerYearRecordClub(0).size(), c->GetClubPlayers().size());
    EXPECT_EQ(c->GetCallUpDate().week, 51);

    // A move into league type 7 (group 127-146): the next league is that first division.
    c->GetHero().SetSeasonRating(false, 75);
    c->DoTransfer(127);
    ASSERT_EQ(c->GetTransferResult(), 1);
    CloseSeason(*c);
    ASSERT_EQ(c->GetSeason(), 2);
    EXPECT_EQ(c->GetMyClubTeamId(), 127);
    EXPECT_EQ(c->GetLeagueType(), 7);
    EXPECT_EQ(c->GetHero().GetLeagueChoice(), 6);
    const std::set<uint16_t> next = LeagueClubs(*c);
    EXPECT_EQ(next.size(), 20u);
    for (uint16_t id : next)
        EXPECT_TRUE(id >= 127 && id < 147) << id;
    EXPECT_EQ(+c->GetYearRecrods(2).leagueType, 7);

    // The season is one signed byte: season 127 is the last.
    c->SetSeason(127);
    c->SetDate(kLastDay);
    if (!c->SeasonOver())
        HeroRun::PlayDay(*c);
    c->InitNextYear();
    EXPECT_EQ(c->GetSeason(), 127);
}

// Twenty-two seasons: the oldest make way, season k stays at position k - f with f = max(0, s - 19),
// and the block still reads back.
TEST_F(BecomeLegendSeasonTest, TwentyTwoSeasonsKeepTheNewestTwenty) {
    CTestableHero* c = Start();
    ASSERT_NE(c, nullptr);
    for (int s = 0; s < 22; ++s) {
        c->CurrentHeroRecord(false).goals = 100 + s;
        CloseSeason(*c);
        ASSERT_EQ(c->GetSeason(), s + 1);
    }
    c->CurrentHeroRecord(false).goals = 122;
    EXPECT_EQ(c->FirstKeptSeason(), 3);
    EXPECT_EQ(c->GetAllHeroRecrodsClub().size(), 20u);
    for (int k = 0; k <= 22; ++k) {
        const BaLHeroStatistic& figures = c->GetYearHeroRecrodsClub(k);
        EXPECT_EQ(+figures.goals, k >= 3 ? 100 + k : 0) << k;
        EXPECT_EQ(+c->GetYearRecrods(k).row.teamId, k >= 3 ? kBecomeLegendSeasonClub : kNoTeam) << k;
        EXPECT_EQ(c->GetPlayerYearRecordClub(k).empty(), k < 3) << k;
    }
    const std::vector<uint8_t> block = CareerBlock(*c);
    CBecomeLegend loaded;
    ASSERT_TRUE(LoadCareerBlock(loaded, block));
    EXPECT_EQ(CareerBlock(loaded), block);
    EXPECT_EQ(+loaded.GetYearHeroRecrodsClub(10).goals, 110);
}

namespace {

// Gives a footballer of the database the position flags and packed birth date (year, month).
void ShapePlayer(SDataBase& db, uint16_t id, unsigned positions, unsigned year = 20, unsigned month = 1) {
    RecordBytes::PutU16(db.players[id].b + 11, positions);
    RecordBytes::PutU16(db.players[id].b + 8, year << 9 | month << 5 | 1);
}

// Makes the league's rating list the given players, best first.
void RateLeague(CBecomeLegend& c, const std::vector<uint16_t>& ids) {
    std::vector<PlayerGoalAssist>& list = c.GetTypeRuler(CCalendar::MATCH_LEAGUE)->GetPlayerSorted(SORT_RATING);
    list.clear();
    for (size_t i = 0; i < ids.size(); ++i) {
        PlayerGoalAssist p;
        p.playerId = ids[i];
        p.rating = static_cast<uint16_t>(900 - 10 * i);
        list.push_back(p);
    }
}

} // namespace

// The best eleven: forwards, midfielders, defenders, goalkeeper tried in that order; a forward who is
// also a midfielder takes a forward place while one is free; unfilled places keep what they held; the
// best player is drawn once per new eleven.
TEST_F(BecomeLegendSeasonTest, TheBestElevenFillsItsGroupsInOrder) {
    CTestableHero* c = Start();
    ASSERT_NE(c, nullptr);
    SDataBase& db = m_t.GetDataBase();
    const std::vector<uint16_t> ids = {1, 2, 3, 4, 5, 6};
    for (uint16_t id : {1, 2, 3, 4})
        ShapePlayer(db, id, 0x0400 | 0x0040); // forward and midfielder
    ShapePlayer(db, 5, 0x0001);               // goalkeeper
    ShapePlayer(db, 6, 0x0001);               // a second goalkeeper finds no place
    RateLeague(*c, ids);
    c->GenBest11();
    std::vector<uint16_t> eleven = c->GetBest11();
    const std::vector<uint16_t> expected = {5, 0, 0, 0, 0, 4, 0, 0, 1, 2, 3};
    EXPECT_EQ(eleven, expected);
    EXPECT_EQ(c->GetBest11Infos()[8].positions, 0x0440);
    EXPECT_EQ(c->GetBest11Infos()[8].teamId, db.players[1].CurrentTeam());
    const int best = c->GetBestPlayer();
    EXPECT_GE(best, 0);
    EXPECT_LE(best, 10);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(c->GetBestPlayer(), best);

    // A list of one defender: his place is filled, the others keep what they held, and the eleven has
    // changed, so the best player is drawn again (from a fixed seed, the same draw each run).
    ShapePlayer(db, 7, 0x0002);
    RateLeague(*c, {7});
    c->GenBest11();
    const std::vector<uint16_t> kept = {5, 7, 0, 0, 0, 4, 0, 0, 1, 2, 3};
    EXPECT_EQ(c->GetBest11(), kept);
    // The same eleven again draws nothing.
    srand(11);
    const int redrawn = c->GetBestPlayer();
    c->GenBest11();
    EXPECT_EQ(c->GetBestPlayer(), redrawn);
}

// Promising players: aged 22 or less counted from year 49 (a month after 10 makes one year less), best
// rated first, at most 11.
TEST_F(BecomeLegendSeasonTest, PromisingPlayersAreTwentyTwoOrYounger) {
    CTestableHero* c = Start();
    ASSERT_NE(c, nullptr);
    SDataBase& db = m_t.GetDataBase();
    struct Case {
        uint16_t id;
        unsigned year, month;
        bool listed;
    };
    const Case cases[] = {
        {1, 27, 11, true},  // 22
        {2, 27, 12, true},  // 22
        {3, 27, 10, false}, // 23
        {4, 28, 10, true},  // 22
        {5, 26, 12, false}, // 23
        {6, 40, 3, true},   // 10
    };
    std::vector<uint16_t> ids, listed;
    for (const Case& k : cases) {
        ShapePlayer(db, k.id, 0x0400, k.year, k.month);
        ids.push_back(k.id);
        if (k.listed)
            listed.push_back(k.id);
    }
    RateLeague(*c, ids);
    c->InitPromisingYounger();
    EXPECT_EQ(c->GetPromisingYounger(), listed);
    EXPECT_EQ(c->GetPromisingYoungerInfos()[0].rating, 90);
    EXPECT_EQ(c->GetPromisingYoungerInfos()[0].teamId, db.players[1].FirstTeam());

    // Twelve young players: eleven are listed.
    std::vector<uint16_t> many;
    for (uint16_t id = 10; id < 22; ++id) {
        ShapePlayer(db, id, 0x0400, 40, 1);
        many.push_back(id);
    }
    RateLeague(*c, many);
    c->InitPromisingYounger();
    many.pop_back();
    EXPECT_EQ(c->GetPromisingYounger(), many);
}

// A season in which the club wins the champions' cup and the hero scores every goal: the honours hold
// the world player (kind 20) once, others' personal awards are left out, and trophy 20 is won the first
// time only.
TEST_F(BecomeLegendSeasonTest, TheWorldPlayerComesOnceAndItsTrophyOnce) {
    CTestableHero* c = Start();
    ASSERT_NE(c, nullptr);
    for (int day = 0; day < 400; ++day) {
        if (c->HasMatch() && c->HasMyMatch()) {
            const uint32_t pair = c->GetCurMatch();
            const bool home = c->IsHomeTeam();
            MatchResult m{static_cast<uint16_t>(pair & 0xFFFF), static_cast<uint16_t>(pair >> 16), 0, 0};
            (home ? m.homeGoals : m.awayGoals) = 4;
            MatchStatisticsInfo info;
            info.goals[home ? 0 : 1].assign(4, MatchGoalEntry{kCreatedPlayerId, kNoPlayer});
            c->SetCurMatchRecord(m);
            c->SetCurMatchStatisticsInfo(info);
            c->IncRound();
        } else if (c->HasMatch()) {
            c->GotoNextRound();
        }
        if (!c->GoToNextMatchDay())
            break;
    }
    ASSERT_TRUE(c->SeasonOver());
    ASSERT_TRUE(c->GetTypeRuler(CCalendar::MATCH_CHAMPIONS_CUP)->IsWin());
    ASSERT_FALSE(m_t.GetTrophyInfo(CBecomeLegend::kWorldPlayerTrophy).Won());

    const std::vector<SeasonResultInfo> infos = c->GetResultInfos();
    EXPECT_EQ(std::count_if(infos.begin(), infos.end(), [](const SeasonResultInfo& i) { return i.kind == 20; }), 1);
    for (const SeasonResultInfo& i : infos) {
        EXPECT_EQ(i.season, 0);
        if (i.kind >= 20 && i.kind <= 24) {
            EXPECT_EQ(+i.playerId, kCreatedPlayerId) << i.kind;
        }
    }
    EXPECT_TRUE(c->CheckWorldPlayer());
    ASSERT_TRUE(m_t.GetTrophyInfo(CBecomeLegend::kWorldPlayerTrophy).Won());
    // A later award leaves the trophy as first won.
    m_t.SetTrophy(CBecomeLegend::kWorldPlayerTrophy, STrophyInfo::Make(true, 7, 0, 0));
    EXPECT_TRUE(c->CheckWorldPlayer());
    EXPECT_EQ(m_t.GetTrophyInfo(CBecomeLegend::kWorldPlayerTrophy).TeamId(), 7u);
}

// A nation of 30 with the hero appended has 31 entries for a season list of 30: the hero stays, the
// last of the others makes way, with a log line.
TEST_F(BecomeLegendSeasonTest, ANationOfThirtyKeepsTheHeroInItsSeasonList) {
    CTestableHero* c = Start();
    ASSERT_NE(c, nullptr);
    SDataBase& db = m_t.GetDataBase();
    std::vector<uint16_t> donors;
    CDataBase::GetTeamPlayIDs(200, donors);
    for (size_t slot = 0; slot < kRosterSlots && !donors.empty(); ++slot)
        if (db.rosters[kBecomeLegendSeasonNation][slot] == kNobodyId) {
            db.rosters[kBecomeLegendSeasonNation][slot] = donors.back();
            donors.pop_back();
        }
    db.teams[kBecomeLegendSeasonNation].SetPlayerCount(kRosterSlots);
    LogCapture log;
    ASSERT_TRUE(c->Init(6, kBecomeLegendSeasonClub));
    const std::vector<PlayerGoalAssist> live = c->GetNationalPlayers();
    ASSERT_EQ(live.size(), 31u);
    EXPECT_EQ(log.Count("left out"), 1);
    CloseSeason(*c);
    const std::vector<PlayerGoalAssist>& kept = c->GetPlayerYearRecordNational(0);
    ASSERT_EQ(kept.size(), 30u);
    EXPECT_EQ(+kept.back().playerId, kCreatedPlayerId);
    EXPECT_EQ(+kept[28].playerId, +live[28].playerId);
    for (const PlayerGoalAssist& p : kept)
        EXPECT_NE(+p.playerId, +live[29].playerId);
}
