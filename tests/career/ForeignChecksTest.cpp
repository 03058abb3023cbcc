// A save holding a cup and both careers beside a checks file that is not its own (another player's, or
// its own from an earlier or a later time): every competition still loads, the start names those it
// could not check, nothing of the file is cut, and the next start finds checks that are the save's own.
#include "tests/career/CareerTestSupport.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "data/SaveChecksums.h"
#include "tools/competition/CareerRun.h"
#include "tools/competition/CompetitionRun.h"
#include "tools/competition/HeroRun.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace C = SaveChecksums;
using Notices = std::vector<CTournament::SSaveNotice>;

constexpr int kCup = 0, kLeague = 6, kClubCareer = 18, kHeroCareer = 19;
constexpr unsigned short kHeroClub = 83;

// The save file and its checks file as they lie in the data folder.
struct Files {
    std::vector<uint8_t> save, sums;
};

class ForeignChecks : public CareerTest {
protected:
    void TearDown() override {
        m_t.ExitTournament();
        RulerRegistry::Set(kClubCareer, nullptr);
        RulerRegistry::Set(kHeroCareer, nullptr);
        CareerTest::TearDown();
    }
    Files Take() const { return {ReadFileBytes(SaveFile()), ReadFileBytes(m_folder / "zqbsav.sum")}; }
    // Puts the files in place and starts again from them, as the game's next start does.
    int Restart(const Files& files, const std::function<void(std::vector<uint8_t>&)>& damage = {}) {
        m_t.ExitTournament();
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        std::vector<uint8_t> save = files.save;
        if (damage)
            damage(save);
        WriteFileBytes(SaveFile(), save);
        WriteFileBytes(m_folder / "zqbsav.sum", files.sums);
        testing::internal::CaptureStderr();
        const int result = m_t.SaveStartUpCheck();
        m_told = testing::internal::GetCapturedStderr();
        return result;
    }
    // A competition of a single type (a cup, a league) set up as the game does and saved.
    void StartCompetition(int type) {
        m_t.EnterTournament(type);
        ASSERT_TRUE(m_t.NewTournament());
        m_t.InitTournament(CompetitionRun::UserTeam(type));
        ASSERT_TRUE(m_t.SaveTournament());
        m_t.ExitTournament();
    }
    void StartClubCareer() {
        m_t.EnterTournament(kClubCareer);
        ASSERT_TRUE(m_t.NewTournament());
        m_t.InitTournament(kHeroClub);
        ASSERT_TRUE(m_t.SaveTournament());
        m_t.ExitTournament();
    }
    void StartHeroCareer() {
        std::string why;
        CompetitionRun::Status status;
        ASSERT_NE(HeroRun::Start(m_t, 4, kHeroClub, 5, why, status), nullptr) << why;
        ASSERT_TRUE(m_t.SaveTournament());
        m_t.ExitTournament();
    }
    // Both careers a match day further, each saved.
    void PlayCareersOn() {
        m_t.EnterTournament(kClubCareer);
        ASSERT_TRUE(m_t.LoadTournament());
        ASSERT_NE(GetMasterLeague(), nullptr);
        ASSERT_TRUE(CareerRun::PlayDay(*GetMasterLeague()));
        ASSERT_TRUE(m_t.SaveTournament());
        m_t.EnterTournament(kHeroCareer);
        ASSERT_TRUE(m_t.LoadTournament());
        ASSERT_NE(GetBecomeLegend(), nullptr);
        ASSERT_TRUE(HeroRun::PlayDay(*GetBecomeLegend()));
        ASSERT_TRUE(m_t.SaveTournament());
        m_t.ExitTournament();
    }
    // Every competition of the save loads.
    void ExpectEveryCompetitionLoads() {
        for (int type : {kCup, kClubCareer, kHeroCareer}) {
            SCOPED_TRACE(type);
            EXPECT_TRUE(m_t.HasSaved(type));
            m_t.EnterTournament(type);
            EXPECT_TRUE(m_t.LoadTournament());
            m_t.ExitTournament();
        }
    }

    std::string m_told;
};

} // namespace

TEST_F(ForeignChecks, ACupAndBothCareersLoadBesideChecksThatAreNotTheSavesOwn) {
    RegisterCareerRulers();
    m_t.SetLanguage(1);
    ASSERT_TRUE(m_t.SaveSetting());
    // Another player who set the same language: a new save, then one with a league under way.
    const Files fresh = Take();
    ASSERT_NO_FATAL_FAILURE(StartCompetition(kLeague));
    const Files league = Take();
    ASSERT_EQ(Restart(fresh), CTournament::kSaveLoaded);
    // This save: a cup, then both careers.
    ASSERT_NO_FATAL_FAILURE(StartCompetition(kCup));
    const Files cupOnly = Take();
    ASSERT_NO_FATAL_FAILURE(StartClubCareer());
    ASSERT_NO_FATAL_FAILURE(StartHeroCareer());
    const Files save = Take();
    // Its later states: the cup given up and the careers a day on; a league started and the careers a
    // day on.
    ASSERT_NO_FATAL_FAILURE(PlayCareersOn());
    m_t.ClearSaved(kCup);
    const Files cupGivenUp = Take();
    ASSERT_EQ(Restart(save), CTournament::kSaveLoaded);
    ASSERT_NO_FATAL_FAILURE(PlayCareersOn());
    ASSERT_NO_FATAL_FAILURE(StartCompetition(kLeague));
    const Files leagueStarted = Take();
    for (const Files* later : {&cupGivenUp, &leagueStarted})
        ASSERT_NE(later->save, save.save);

    const int cup = C::RulerBlock(kCup), club = C::RulerBlock(kClubCareer), hero = C::RulerBlock(kHeroCareer);
    const struct {
        const char* what;
        const std::vector<uint8_t>& sums;
        std::vector<int> unchecked; // the competitions the checks cannot prove
        std::function<void(std::vector<uint8_t>&)> damage = {};
    } cases[] = {
        {"another player's new save", fresh.sums, {cup, club, hero}},
        {"another player's save with a league", league.sums, {cup, club, hero}},
        {"this save before its careers", cupOnly.sums, {club, hero}},
        {"this save later, the cup given up", cupGivenUp.sums, {cup, club, hero}},
        {"this save later, a league started", leagueStarted.sums, {club, hero}},
        // The head's control list hit as well: its head is rebuilt, and keeps the flags it holds.
        {"this save before its careers, the head's control count hit",
         cupOnly.sums,
         {club, hero},
         [](std::vector<uint8_t>& f) { f[SaveLayout::kControlOffset + 3] = 6; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Restart({save.save, c.sums}, c.damage), CTournament::kSaveLoaded);
        EXPECT_EQ(m_t.GetLanguage(), 1);
        EXPECT_EQ(m_t.DroppedAtLoad(), std::vector<int>{C::kProfile});
        EXPECT_EQ(m_t.UncheckedAtLoad(), c.unchecked);
        EXPECT_EQ(m_t.TakeSaveNotices(),
                  (Notices{{CTournament::kProfileChecked, {}}, {CTournament::kUnchecked, c.unchecked}}));
        // Told on standard error too: what could not be checked, by name, and the copy kept of the file.
        for (int block : c.unchecked)
            EXPECT_NE(m_told.find(C::BlockName(block)), std::string::npos) << m_told;
        EXPECT_NE(m_told.find((m_folder / "zqbsav.damaged").string()), std::string::npos) << m_told;
        EXPECT_FALSE(m_t.LostCompetitionAtLoad());
        ASSERT_NO_FATAL_FAILURE(ExpectEveryCompetitionLoads());
        EXPECT_FALSE(m_t.HasSaved(kLeague));

        // The next save writes the head; nothing after it changes and nothing is cut. Its checks are the
        // save's own: the next start finds the file whole.
        ASSERT_TRUE(m_t.SaveSetting());
        const std::vector<uint8_t> now = ReadFileBytes(SaveFile());
        ASSERT_EQ(now.size(), save.save.size());
        EXPECT_TRUE(
            std::equal(now.begin() + SaveLayout::kHeaderEnd, now.end(), save.save.begin() + SaveLayout::kHeaderEnd));
        C::Sums sums;
        ASSERT_TRUE(C::ParseSidecar(ReadFileBytes(m_folder / "zqbsav.sum"), sums));
        EXPECT_EQ(sums.fileLength, save.save.size());
        m_t.ExitTournament();
        testing::internal::CaptureStderr();
        EXPECT_EQ(m_t.SaveStartUpCheck(), CTournament::kSaveLoaded);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(m_t.TakeSaveNotices(), Notices{});
        ASSERT_NO_FATAL_FAILURE(ExpectEveryCompetitionLoads());
    }
}
