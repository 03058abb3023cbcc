// The tournament object's database lookups, names, competition helpers and the match's working records.
#include "tests/support/DataFixture.h"

#include "core/LangFile.h"
#include "core/StringInGame.h"
#include "data/RulerRecords.h"

#include <algorithm>
#include <set>

namespace {

class Tournament : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_EQ(m_t.SaveStartUpCheck(), CTournament::kSaveCreated);
    }
    CTournament m_t;
};

} // namespace

TEST_F(Tournament, RosterLookupsClampToTheLastUsedSlot) {
    const SDataBase& db = m_t.GetDataBase();
    int team = 90;
    int count = db.teams[team].PlayerCount();
    EXPECT_EQ(m_t.GetTeamMemberIndex(team, 40), db.rosters[team][count - 1]);
    EXPECT_EQ(m_t.GetTeamMemberNumber(team, 40), db.shirts[team][count - 1]);
    EXPECT_EQ(m_t.GetTeamMemberIndex(team, 0), db.rosters[team][0]);
    std::vector<uint16_t> ids = {1234};
    m_t.GetTeamPlayIDs(team, ids);
    EXPECT_EQ(ids.size(), static_cast<size_t>(count + 1)); // appended, not cleared
    EXPECT_EQ(ids[1], db.rosters[team][0]);
    EXPECT_EQ(m_t.GetPlayerCurTeamID(db.rosters[team][3]), db.players[db.rosters[team][3]].FirstTeam());
    EXPECT_EQ(m_t.GetPlayerCurTeamID(kCreatedPlayerId), kNobodyId);
    // Ids outside the tables answer blank records instead of reading elsewhere.
    EXPECT_TRUE(m_t.GetPlayerInfo(9998)->IsBlank());
    EXPECT_TRUE(m_t.GetPlayerInfo(kCreatedPlayerId)->IsBlank());
    EXPECT_EQ(m_t.GetTeamInfo(406)->PlayerCount(), 0);
    EXPECT_EQ(m_t.GetTeamMemberIndex(500, 0), kNobodyId);
}

TEST_F(Tournament, PlayerRecordsForTheirTeams) {
    const SDataBase& db = m_t.GetDataBase();
    // A footballer of a nation and a club: nation first, club current.
    uint16_t id = kNobodyId;
    for (const SPlayerExDatabase& p : db.players)
        if (p.FirstTeam() <= 73 && p.CurrentTeam() >= kFirstClubId) {
            id = p.Id();
            break;
        }
    ASSERT_NE(id, kNobodyId);
    const SPlayerExDatabase& p = db.players[id];
    _PlayerDataBase out;
    m_t.LoadPlayerDataBase(id, &out, -1);
    EXPECT_EQ(out.teamId, p.FirstTeam());
    m_t.LoadPlayerDataBase(id, &out, -2);
    EXPECT_EQ(out.teamId, p.CurrentTeam());
    int clubSlot = 0;
    while (db.rosters[p.CurrentTeam()][clubSlot] != id)
        ++clubSlot;
    EXPECT_EQ(out.shirtNumber, db.shirts[p.CurrentTeam()][clubSlot]);
    m_t.LoadPlayerDataBase(id, &out, 7);
    EXPECT_EQ(out.teamId, 7);
    EXPECT_STREQ(out.name, p.Name());

    // In a history challenge the records come from the challenge database, eleven a team.
    bool challenge = true;
    int index = 4;
    m_t.BindGameModes(&challenge, &index);
    m_t.LoadPlayerDataBase(25, &out, -1);
    EXPECT_EQ(out.teamId, 2);
    EXPECT_STREQ(out.name, m_t.GetChallengeDataBase().players[25].Name());
    _TeamDataBase team;
    m_t.LoadTeamInfo(100, &team);
    EXPECT_EQ(team.playerCount, 11);
    EXPECT_EQ(CTRL_TEAM_GAMEPLAY(), kHumanHomeAway[4]);
    EXPECT_EQ(CPU_TEAM_GAMEPLAY(), 1 - kHumanHomeAway[4]);
    challenge = false;
    m_t.LoadTeamInfo(100, &team);
    EXPECT_EQ(team.playerCount, db.teams[100].PlayerCount());
    EXPECT_EQ(CTRL_TEAM_GAMEPLAY(), 0);
}

TEST_F(Tournament, NamesComeFromTheTextTableUnlessRenamed) {
    // The team names of the generated fragment in a text table of the pack.
    std::vector<std::string> texts(StringInGame::kTextCount);
    for (const auto& [id, text] : GeneratedDataBase().texts[0])
        texts[static_cast<size_t>(id)] = text;
    auto files = DataBaseFiles(GeneratedDataBase());
    files.emplace_back("text/iPhone_euro_en.lang", LangFile::Build8(texts));
    m_pack.reset();
    m_pack = std::make_unique<CInstalledPack>(BuildPack(files));
    StringInGame::Load(0);
    EXPECT_STREQ(CDataBase::GetTeamName(7), "Germany");
    EXPECT_STREQ(CDataBase::GetTeamAbbrName(7), "GER");
    EXPECT_STREQ(CDataBase::GetTeamName(83), texts[583].c_str());

    STeamExDatabase& team = m_t.GetDataBase().teams[7];
    team.b[12] = 1;
    memcpy(team.b + 21, "Sixteen letters!", 16);
    team.b[37] = 'X'; // a reserved byte that is not zero cannot lengthen the name
    team.b[13] = 1;
    memcpy(team.b + 17, "ABC", 3);
    EXPECT_STREQ(CDataBase::GetTeamName(7), "Sixteen letters!");
    EXPECT_STREQ(CDataBase::GetTeamAbbrName(7), "ABC");
    // No team (a career page before its club is known, a damaged record): an empty name, never a
    // text past the names' part of the table.
    for (int none : {-1, static_cast<int>(kNoTeam), kTeamCount, 2272, 1 << 20}) {
        EXPECT_STREQ(CDataBase::GetTeamName(none), "") << none;
        EXPECT_STREQ(CDataBase::GetTeamAbbrName(none), "") << none;
    }
    EXPECT_STREQ(CDataBase::GetTeamName(kTeamCount - 1), texts[500 + kTeamCount - 1].c_str());
    StringInGame::Free();

    SPlayerExDatabase& p = m_t.GetDataBase().players[10];
    EXPECT_STREQ(CDataBase::GetPlayerName(10), p.Name());
    p.b[36] = 1;
    strcpy(reinterpret_cast<char*>(p.b + 54), "Renamed");
    EXPECT_STREQ(CDataBase::GetPlayerName(10), "Renamed");
}

TEST_F(Tournament, CompetitionHelpers) {
    EXPECT_EQ(m_t.GetBallType(), 13);
    struct Case {
        int type;
        bool cup, league;
    } cases[] = {{-1, false, false}, {0, true, false},   {5, true, false},   {6, false, true},  {16, false, true},
                 {17, false, false}, {18, false, false}, {19, false, false}, {27, false, false}};
    for (const Case& c : cases) {
        m_t.EnterTournament(c.type);
        EXPECT_EQ(m_t.IsCup(), c.cup) << c.type;
        EXPECT_EQ(m_t.IsLeague(), c.league) << c.type;
    }
    RulerRegistry::Set(7, CTestRuler::Make);
    m_t.EnterTournament(7);
    ASSERT_TRUE(m_t.NewTournament());
    EXPECT_EQ(m_t.GetBallType(), 6);
    static_cast<CTestRuler*>(CTournament::GetCurTournament())->m_ballType = 3;
    EXPECT_EQ(m_t.GetBallType(), 3);
    EXPECT_TRUE(CTournament::GetCurTournament()->GetAutoSave());
    EXPECT_EQ(m_t.GetMatcherBegin(), 16641519);
    m_t.ExitTournament();
    EXPECT_EQ(m_t.GetMatcherBegin(), 0);
    // The project's three version digits as one number, times 256, and the fourth character (a blank)
    // less 'A'.
    const char version[] = ELEVEN_PROJECT_VERSION;
    int digits = 100 * (version[0] - '0') + 10 * (version[2] - '0') + (version[4] - '0');
    EXPECT_EQ(GetGameVersion(), digits * 256 + (' ' - 'A'));
}

TEST_F(Tournament, LeagueOfNationsDrawsTwentyDistinctNations) {
    RulerRegistry::Set(16, CTestRuler::Make);
    m_t.EnterTournament(16);
    for (int run = 0; run < 20; ++run) {
        ASSERT_TRUE(m_t.NewTournament());
        m_t.InitTournament(static_cast<unsigned short>(run * 3));
        const auto& teams = static_cast<CTestRuler*>(CTournament::GetCurTournament())->m_teams;
        ASSERT_EQ(teams.size(), 20u);
        EXPECT_EQ(teams[0], run * 3);
        std::set<unsigned short> distinct(teams.begin(), teams.end());
        EXPECT_EQ(distinct.size(), 20u);
        EXPECT_LE(*distinct.rbegin(), 73);
    }
}

TEST_F(Tournament, TrophiesAndControls) {
    m_t.SetTrophy(2, STrophyInfo::Make(false, 12, 1, 3));
    EXPECT_TRUE(m_t.HasTrophy(2));
    EXPECT_EQ(m_t.GetTrophyInfo(2).Difficulty(), 3);
    m_t.SetHudDefaultPos(0, 1, 2);
    m_t.SetHudCustomPos(0, 3, 4);
    int x, y;
    m_t.GetHudDefaultPos(0, x, y);
    EXPECT_EQ(x * 10 + y, 12);
    m_t.GetHudCustomPos(0, x, y);
    EXPECT_EQ(x * 10 + y, 34);
}

// Reloading the squads from the pack keeps the free players who are still free: not those the pack's
// squads list again, nor ids beyond its footballers.
TEST_F(Tournament, FreePlayersSurviveAPackReload) {
    SGeneratedDataBase db = GeneratedDataBase();
    // This pack leaves team 90's last footballer out of its squad.
    STeamExDatabase& team = db.main.teams[90];
    int n = team.PlayerCount();
    uint16_t unsignedId = db.main.rosters[90][static_cast<size_t>(n - 1)];
    db.main.rosters[90][static_cast<size_t>(n - 1)] = kNobodyId;
    db.main.shirts[90][static_cast<size_t>(n - 1)] = kNoShirt;
    team.SetPlayerCount(n - 1);
    m_pack.reset();
    m_pack = std::make_unique<CInstalledPack>(BuildPack(DataBaseFiles(db)));

    CTournament& t = m_t;
    uint16_t released = t.GetDataBase().rosters[91][12];
    uint16_t beyond = static_cast<uint16_t>(t.GetDataBase().PlayerCount() + 3);
    t.GetDataBase().freePlayers = {unsignedId, released, beyond};
    t.LoadDBFromPak(true);
    for (const Roster& roster : t.GetDataBase().rosters)
        ASSERT_EQ(std::count(roster.begin(), roster.end(), unsignedId), 0);
    EXPECT_EQ(t.GetDataBase().freePlayers, std::vector<uint16_t>{unsignedId});
    // A fresh profile has none.
    ASSERT_TRUE(t.InitSave());
    EXPECT_TRUE(t.GetDataBase().freePlayers.empty());
}
