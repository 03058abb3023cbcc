// The fixtures, standings, round flow and save block of CMatchRuler. Used by every single-competition
// ruler; the simulated results are in MatchRulerResults.cpp, cards and morale in MatchRulerSquad.cpp.
#include "data/MatchRulerBase.h"

#include "core/PlatformServices.h"
#include "core/Stream.h"
#include "data/DataBase.h"
#include "data/Tournament.h"

#include <algorithm>
#include <cstring>
#include <string>

// Drives a competition round by round over shared state: the fixtures in m_rounds, the standings,
// and the squad lists, with m_curRound naming the round in hand. InitTeams fills that state;
// SetCurMatchRecord then completes the round's fixtures, scores and sorts them, prepares the next
// ones and deals cards, and IncRound closes the round. SetCurMatchRecord has to run before
// IncRound, because it works on the round m_curRound still names. Deriving rulers supply the draw,
// the scoring and the card rules through virtual methods. Save and Load walk the same fields in
// the same order, so a change to one needs the matching change in the other.
static void LogRuler(const std::string& text) { appDebugLog("RULER", text.c_str()); }

// Home 5 against away 9 gives 0x00090005. The away id is widened to unsigned before the shift, so
// an id of 0x8000 or more cannot run into the sign bit of an int.
static uint32_t Pack(const MatchResult& m) { return m.home | static_cast<uint32_t>(m.away) << 16; }

// True when row a belongs above row b. With equal points, goals of 12-8 (+4) rank above 9-6 (+3),
// while 12-8 and 9-5 tie at +4 and the 12 goals scored decide.
bool TeamSortItem::ValueComp(TeamSortItem a, TeamSortItem b) {
    if (a.points != b.points)
        return a.points > b.points;
    // The difference has to be signed: goals of 3-5 give -2, which must rank below 0.
    int16_t da = static_cast<int16_t>(a.goalsFor - a.goalsAgainst);
    int16_t db = static_cast<int16_t>(b.goalsFor - b.goalsAgainst);
    if (da != db)
        return da > db;
    if (a.goalsFor != b.goalsFor)
        return a.goalsFor > b.goalsFor;
    if (a.won != b.won)
        return a.won > b.won;
    if (a.drawn != b.drawn)
        return a.drawn > b.drawn;
    // The comparison is strict, so two rows equal in everything answer false both ways, as
    // std::sort requires. Their order in the table is then unspecified.
    return a.lost < b.lost;
}

std::vector<uint16_t> CMatchRuler::Roster(int team) {
    std::vector<uint16_t> ids;
    CDataBase::GetTeamPlayIDs(team, ids);
    return ids;
}

CMatchRuler::CMatchRuler() { InitFormationStrategySingleRule(); }

// Words 22-43 start at 0, words 0-21 and 44-73 at -1. Load gives words 44-73 the same -1 when an
// old state does not carry them.
void CMatchRuler::InitFormationStrategySingleRule() {
    for (int i = 0; i < kStrategyWords; ++i)
        m_strategyItem[i] = (i >= 22 && i < 44) ? 0 : -1;
}

// The type and the user's team are stored first, so the virtual InitMatchRecords and the later
// steps can read them. InitMatchRecords gets the team list by reference, so the standings follow
// whatever order it leaves. The round is zeroed last and overrides any value set on the way.
void CMatchRuler::InitTeams(std::vector<unsigned short>& teams, unsigned short myTeam, int type) {
    InitFormationStrategySingleRule();
    m_clType = type;
    m_myTeamId = myTeam;
    InitMatchRecords(teams);
    InitTeamSorted(teams);
    InitPlayerList(teams);
    InitMyTeamEnergy();
    m_curRound = 0;
}

void CMatchRuler::InitTeamSorted(std::vector<unsigned short>& teams) {
    m_teamSorted.assign(teams.size(), TeamSortItem{});
    for (size_t i = 0; i < teams.size(); ++i)
        m_teamSorted[i].teamId = teams[i];
}

std::vector<MatchResult>& CMatchRuler::GetCurRoundMatchResults() {
    if (m_rounds.empty())
        return NoFixtures();
    // After the final round m_curRound equals the number of rounds: with 3 rounds, 3 is taken as
    // index 2. The empty case has to leave earlier, since size() - 1 would wrap round.
    size_t r = std::min<size_t>(m_curRound, m_rounds.size() - 1);
    return m_rounds[r];
}

int CMatchRuler::FindMyFixture(unsigned int round) const {
    if (round >= m_rounds.size())
        return -1;
    const std::vector<MatchResult>& list = m_rounds[round];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].home == m_myTeamId || list[i].away == m_myTeamId)
            return static_cast<int>(i);
    return -1;
}

uint32_t CMatchRuler::GetMyMatch() {
    int i = FindMyFixture(PlayedRoundIndex());
    return i < 0 ? 0xFFFFFFFFu : Pack(m_rounds[PlayedRoundIndex()][static_cast<size_t>(i)]);
}

// The filler opponent differs from the user's own id: user 0 gets 1, user 1 gets 0, user 7 gets 0.
// Use HasMatch to learn whether a fixture exists, as this answer does not show it.
uint32_t CMatchRuler::GetCurMatch() {
    int i = FindMyFixture(m_curRound);
    if (i >= 0)
        return Pack(m_rounds[m_curRound][static_cast<size_t>(i)]);
    uint16_t other = m_myTeamId <= 1 ? static_cast<uint16_t>(1 - m_myTeamId) : 0;
    return m_myTeamId | static_cast<uint32_t>(other) << 16;
}

// User 7 playing away to team 3 gives 7 in the low half and 3 in the high half, the reverse of
// what GetMyMatch packs.
uint32_t CMatchRuler::GetCurHomeSwapMatch() {
    int i = FindMyFixture(PlayedRoundIndex());
    if (i < 0)
        return 0xFFFFFFFFu;
    const MatchResult& m = m_rounds[PlayedRoundIndex()][static_cast<size_t>(i)];
    uint16_t other = m.home == m_myTeamId ? m.away : m.home;
    return m_myTeamId | static_cast<uint32_t>(other) << 16;
}

std::vector<MatchResult>& CMatchRuler::GetLastRoundMatchResults() {
    // Round 0 has no predecessor and answers with itself, which also keeps the unsigned
    // subtraction from wrapping.
    size_t r = m_curRound == 0 ? 0 : m_curRound - 1;
    return r < m_rounds.size() ? m_rounds[r] : NoFixtures();
}

std::vector<MatchResult>& CMatchRuler::NoFixtures() {
    // Callers receive a list they can change, so anything added through an earlier reference is
    // removed here.
    m_noFixtures.clear();
    return m_noFixtures;
}

std::vector<MatchResult> CMatchRuler::GetMyResults() {
    std::vector<MatchResult> out;
    // Both bounds are needed, as m_curRound may stand past the last round.
    for (uint32_t r = 0; r < m_curRound && r < m_rounds.size(); ++r)
        for (const MatchResult& m : m_rounds[r])
            if (m.home == m_myTeamId || m.away == m_myTeamId)
                out.push_back(m);
    return out;
}

bool CMatchRuler::HasMatch() { return FindMyFixture(PlayedRoundIndex()) >= 0; }

// Without a fixture GetCurMatch puts the user in the low half, so the answer is then true.
bool CMatchRuler::IsHomeTeam() { return (GetCurMatch() & 0xFFFF) == m_myTeamId; }

// Counts two teams per fixture of the first round, so 8 fixtures give 16.
int CMatchRuler::GetTeamCount() { return m_rounds.empty() ? 0 : static_cast<int>(2 * m_rounds[0].size()); }

MatchResult CMatchRuler::GetMyMatchResult(int round) {
    int i = round < 0 ? -1 : FindMyFixture(static_cast<unsigned>(round));
    if (i < 0)
        return MatchResult{0xFFFF, 0xFFFF, -1, -1};
    return m_rounds[static_cast<size_t>(round)][static_cast<size_t>(i)];
}

// Adds to the set without emptying it first. The user's fixture is skipped whole, so the user's
// opponent is left out too.
void CMatchRuler::GetCPUTeams(std::set<unsigned short>& out) {
    if (PlayedRoundIndex() >= m_rounds.size())
        return;
    for (const MatchResult& m : m_rounds[PlayedRoundIndex()])
        if (m.home != m_myTeamId && m.away != m_myTeamId) {
            out.insert(m.home);
            out.insert(m.away);
        }
}

// The reference points into the standings, so a later sort can put another team's row behind it.
// Without a row the caller gets a spare one, reset on each call so that earlier writes to it do
// not show.
TeamSortItem& CMatchRuler::GetMyTeamItem() {
    for (TeamSortItem& row : m_teamSorted)
        if (row.teamId == m_myTeamId)
            return row;
    m_emptyTeamItem = TeamSortItem{};
    return m_emptyTeamItem;
}

void CMatchRuler::SortTeamScore() {
    std::sort(m_teamSorted.begin(), m_teamSorted.end(), TeamSortItem::ValueComp);
}

// Sorting happens in place, so the call also reorders the list that GetTeamSorted hands out.
int CMatchRuler::GetTeamRanking(unsigned short team) {
    SortTeamScore();
    for (size_t i = 0; i < m_teamSorted.size(); ++i)
        if (m_teamSorted[i].teamId == team)
            return static_cast<int>(i);
    return -1;
}

int CMatchRuler::GetTablePlace(unsigned short team) {
    int place = GetTeamRanking(team);
    // The missing row is tested apart, or -1 would turn into place 0.
    return place < 0 ? -1 : place + 1;
}

MATCH_RESULT CMatchRuler::GetLastMyMatchResult() {
    // Guards the unsigned m_curRound - 1 below. A round without a fixture of the user's team
    // counts as drawn as well.
    if (m_curRound == 0)
        return MATCH_DRAWN;
    int i = FindMyFixture(m_curRound - 1);
    if (i < 0)
        return MATCH_DRAWN;
    return OutcomeFor(m_rounds[m_curRound - 1][static_cast<size_t>(i)], m_myTeamId);
}

// The team must be one of the two sides, since any other id reads as lost once there is a winner.
// An unplayed fixture at -1 to -1 reads as drawn.
MATCH_RESULT CMatchRuler::OutcomeFor(const MatchResult& m, uint16_t team) {
    if (m.homeGoals == m.awayGoals)
        return MATCH_DRAWN;
    uint16_t winner = m.homeGoals > m.awayGoals ? m.home : m.away;
    return winner == team ? MATCH_WON : MATCH_LOST;
}

// The whole record is replaced, team ids included, so the result must name the same home and away
// sides as the fixture.
void CMatchRuler::SetCurMatchRecord(const MatchResult& result) {
    if (m_curRound < m_rounds.size())
        for (MatchResult& m : m_rounds[m_curRound])
            if (m.home == m_myTeamId || m.away == m_myTeamId)
                m = result;
    SetCurMatchRecord();
}

void CMatchRuler::SetCurMatchRecord() {
    if (PlayedRoundIndex() < m_rounds.size()) {
        std::vector<MatchResult>& list = m_rounds[PlayedRoundIndex()];
        for (size_t i = 0; i < list.size(); ++i) {
            bool mine = list[i].home == m_myTeamId || list[i].away == m_myTeamId;
            // The user's fixture keeps its goals once both are set; at -1 it is simulated like the
            // rest. The other fixtures are simulated whatever they hold, so a second call for the
            // same round would draw them again.
            if (!mine || list[i].homeGoals == -1 || list[i].awayGoals == -1)
                SetRandomMatchResult(static_cast<int>(i));
        }
    }
    // Scoring needs the goals of the whole round, and SetNextMatchList comes after the sort so
    // that a ruler can pair teams from the updated table.
    CalcMatchScore(m_curRound);
    SortTeamScore();
    SetNextMatchList();
    // Old cards are cleared before new ones are dealt; the other way round, the clearing could
    // reach this round's cards.
    ClearLastRedYellowCards(false);
    SetRedYellowCards();
}

// Takes the path of a played match without a result handed in. Statistics come before IncRound,
// while the round index still names the round just simulated.
void CMatchRuler::GotoNextRound() {
    SetCurMatchRecord();
    SetCurMatchStatisticsInfo();
    IncRound();
}

void CMatchRuler::IncRound() {
    CalcYellowCards();
    // This test has to see the round being closed, so it stands before the increment. The base
    // GroupEndRound answers -1, which no normal round number matches, and the branch is then
    // skipped.
    if (static_cast<int>(m_curRound) == GroupEndRound()) {
        ClearLastRedYellowCards(true);
        ClearMyCardsInjuryInfos();
    }
    MATCH_RESULT r = GetLastMyMatchResult();
    for (MoraleEnergy& e : m_myMoraleEnergy)
        e.morale = static_cast<uint8_t>(GetMorale(e.morale, r));
    ++m_curRound;
}

// ---------------------------------------------------------------------------------------------------
// Save block: type (1), round (4 BE), user's team (2 BE), time type, difficulty, ball type, auto-save
// (1 each), strategy record (296 raw); then rounds (count, per round count + 8-byte fixtures), standings
// (count + 20-byte rows), players (count + 13-byte records), morale and card images (150 bytes each).

template <typename T> static void WriteRaw(CStream& s, const std::vector<T>& list) {
    // Records go out as they lie in memory, so the field order and size of these structs are part
    // of the save format.
    if (!list.empty())
        s.Write(list.data(), static_cast<int>(list.size() * sizeof(T)));
}

// Writes exactly kSquadSlots entries, so Load needs no count: a shorter list is padded with
// entries of kNoPlayer, and entries past the last slot are not saved.
template <typename T> static void WriteSquadImage(CStream& s, const std::vector<T>& list) {
    uint8_t image[kSquadSlots * sizeof(T)];
    for (int i = 0; i < kSquadSlots; ++i) {
        T entry{};
        entry.playerId = kNoPlayer;
        if (static_cast<size_t>(i) < list.size())
            entry = list[static_cast<size_t>(i)];
        std::memcpy(image + i * sizeof(T), &entry, sizeof(T));
    }
    s.Write(image, sizeof(image));
}

void CMatchRuler::Save(CStream& s, bool onlyHead) {
    // The head takes 1 + 4 + 2 + 4 + 296 = 307 bytes, the sum in kHeadSize. A field added here
    // must be added there and in Load.
    s.WriteByte(m_clType);
    s.WriteIntBE(static_cast<int>(m_curRound));
    s.WriteShortBE(m_myTeamId);
    s.WriteByte(m_timeType);
    s.WriteByte(m_difficult);
    s.WriteByte(m_ballType);
    s.WriteByte(m_autoSave ? 1 : 0);
    uint8_t strategy[kStrategyWords * 4];
    // The strategy words keep the machine's byte order, unlike the big-endian counts and round
    // number.
    std::memcpy(strategy, m_strategyItem, sizeof(strategy));
    s.Write(strategy, sizeof(strategy));
    if (onlyHead)
        return;
    s.WriteIntBE(static_cast<int>(m_rounds.size()));
    for (const std::vector<MatchResult>& round : m_rounds) {
        s.WriteIntBE(static_cast<int>(round.size()));
        WriteRaw(s, round);
    }
    s.WriteIntBE(static_cast<int>(m_teamSorted.size()));
    WriteRaw(s, m_teamSorted);
    s.WriteIntBE(static_cast<int>(m_playerList.size()));
    WriteRaw(s, m_playerList);
    WriteSquadImage(s, m_myMoraleEnergy);
    WriteSquadImage(s, m_myCardsInjury);
}

static constexpr uint16_t kOldCreatedPlayerId = 9152;

static bool ValidTeam(uint16_t id) { return id < kTeamCount; }
// How many footballers a loaded state may name: those of the current database, else of the pack;
// the table's capacity when neither has any (the lookups answer blank records for unknown ids).
static int KnownPlayers() {
    CTournament* t = CTournament::GetTournament();
    if (t && !t->GetDataBase().players.empty())
        return t->GetDataBase().PlayerCount();
    return g_db_player_number > 0 ? g_db_player_number : kMaxPlayers;
}

// A player id a loaded state may hold: a known footballer or the created one (under the old layout's
// id in an old state, renamed after reading).
struct SValidPlayer {
    int known;
    bool oldFormat;
    bool operator()(uint16_t id) const {
        return id < known || id == kCreatedPlayerId || (oldFormat && id == kOldCreatedPlayerId);
    }
};

// A count that the rest of the stream can hold at size bytes a record; -1 (logged) when it cannot.
static int ReadCount(CStream& s, int recordSize, const char* what) {
    int n = s.ReadIntBE();
    int left = s.GetLength() - s.GetPosition();
    // Dividing the bytes left avoids an overflow that n * recordSize could cause. With 100 bytes
    // left and 20-byte records, 5 passes and 6 is refused, before any memory is taken for the
    // list.
    if (n < 0 || (recordSize > 0 && n > left / recordSize)) {
        LogRuler(std::string("competition state: ") + what + " count " + std::to_string(n) +
                 " runs past the block");
        return -1;
    }
    return n;
}

// A counted list of raw records; records whose id unknown(record) names (-1: none) are dropped with a
// log line. False when the count runs past the block.
template <typename T, typename Unknown>
static bool ReadList(CStream& s, std::vector<T>& list, const char* what, Unknown unknown) {
    int n = ReadCount(s, sizeof(T), what);
    if (n < 0)
        return false;
    list.assign(static_cast<size_t>(n), T{});
    s.Read(list.data(), n * static_cast<int>(sizeof(T)));
    // Records are dropped only after the full list is read, so the stream position stays right for
    // the next block.
    std::erase_if(list, [&](const T& record) {
        int id = unknown(record);
        if (id < 0)
            return false;
        LogRuler(std::string("competition state: ") + what + " " + std::to_string(id) + " unknown, dropped");
        return true;
    });
    return true;
}

template <typename T>
static void ReadSquadImage(CStream& s, std::vector<T>& list, const char* what, SValidPlayer valid) {
    list.assign(kSquadSlots, T{});
    s.Read(list.data(), static_cast<int>(kSquadSlots * sizeof(T)));
    // Unknown players are cleared in place, not erased, so the entries behind them keep their
    // slots. Free slots pass untested.
    for (T& e : list)
        if (e.playerId != kNoPlayer && !valid(e.playerId)) {
            LogRuler(std::string("competition state: ") + what + " entry of unknown player " +
                     std::to_string(e.playerId) + " cleared");
            e = T{};
        }
}

// Fields are overwritten while reading, so after a false answer the ruler can be half filled and
// should not be used.
bool CMatchRuler::Load(CStream& s, bool onlyHead, bool oldFormat) {
    m_clType = s.ReadByte();
    m_curRound = s.ReadUIntBE();
    m_myTeamId = static_cast<uint16_t>(s.ReadUShortBE());
    m_timeType = s.ReadByte();
    m_difficult = s.ReadByte();
    // The narrowing to int8_t turns the byte 0xFF back into -1, no ball chosen.
    m_ballType = static_cast<int8_t>(s.ReadByte());
    m_autoSave = s.ReadUByte() != 0;
    // The old layout holds 44 words (176 bytes). Reading 74 from it would swallow the start of the
    // fixtures.
    int words = oldFormat ? 44 : kStrategyWords;
    uint8_t strategy[kStrategyWords * 4];
    s.Read(strategy, words * 4);
    std::memcpy(m_strategyItem, strategy, static_cast<size_t>(words) * 4);
    for (int i = words; i < kStrategyWords; ++i)
        m_strategyItem[i] = -1;
    if (m_myTeamId != kNoTeam && !ValidTeam(m_myTeamId)) {
        LogRuler("competition state: user's team " + std::to_string(m_myTeamId) + " is no team");
        return false;
    }
    if (onlyHead)
        return !s.RanShort();

    const SValidPlayer valid{KnownPlayers(), oldFormat};
    // A round takes at least the 4 bytes of its own fixture count, which bounds how many rounds
    // the block can hold.
    int rounds = ReadCount(s, 4, "round");
    if (rounds < 0)
        return false;
    m_rounds.assign(static_cast<size_t>(rounds), {});
    for (std::vector<MatchResult>& round : m_rounds) {
        int n = ReadCount(s, sizeof(MatchResult), "fixture");
        if (n < 0)
            return false;
        round.assign(static_cast<size_t>(n), MatchResult{});
        s.Read(round.data(), n * static_cast<int>(sizeof(MatchResult)));
        // An unknown team only empties its side. Dropping the fixture would shift the index of
        // those after it.
        for (MatchResult& m : round)
            for (uint16_t* id : {&m.home, &m.away})
                if (*id != kNoTeam && !ValidTeam(*id)) {
                    LogRuler("competition state: fixture of unknown team " + std::to_string(*id) + " left open");
                    *id = kNoTeam;
                }
    }
    // An index equal to the number of rounds is legal and means that all are played: with 3
    // rounds, 3 stays and 5 becomes 3.
    if (PlayedRoundIndex() > m_rounds.size()) {
        LogRuler("competition state: round " + std::to_string(m_curRound) + " beyond the fixtures");
        m_curRound = static_cast<uint32_t>(m_rounds.size());
    }
    // The standings come before the players, as in Save. Each lambda answers -1 to keep a record,
    // or the id to log when dropping it.
    if (!ReadList(s, m_teamSorted, "standings row of team",
                  [](const TeamSortItem& row) { return ValidTeam(row.teamId) ? -1 : row.teamId; }) ||
        !ReadList(s, m_playerList, "record of player",
                  [valid](const PlayerGoalAssist& p) { return valid(p.playerId) ? -1 : p.playerId; }))
        return false;
    ReadSquadImage(s, m_myMoraleEnergy, "morale", valid);
    ReadSquadImage(s, m_myCardsInjury, "card", valid);
    for (MoraleEnergy& e : m_myMoraleEnergy)
        if (e.morale > 4) {
            LogRuler("competition state: morale " + std::to_string(e.morale) + " taken as 4");
            e.morale = 4;
        }
    // The three lists here are the saved ones that hold player ids; another such list would need
    // the same renaming.
    if (oldFormat) {
        for (PlayerGoalAssist& p : m_playerList)
            if (p.playerId == kOldCreatedPlayerId)
                p.playerId = kCreatedPlayerId;
        for (MoraleEnergy& e : m_myMoraleEnergy)
            if (e.playerId == kOldCreatedPlayerId)
                e.playerId = kCreatedPlayerId;
        for (PlayerCardsInjuryInfo& e : m_myCardsInjury)
            if (e.playerId == kOldCreatedPlayerId)
                e.playerId = kCreatedPlayerId;
    }
    // The counts were checked against the block, but the fixed-size squad images were not, so a
    // block cut off inside them is noticed here.
    return !s.RanShort();
}
