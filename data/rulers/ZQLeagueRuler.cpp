// The online ladder: cycle draw, ladder points, round queries within the cycle and its save tail.
// Used through CZQLeagueRuler (made for competition type 17 by the built-in ruler table).
#include "data/rulers/ZQLeagueRuler.h"

#include "core/PlatformServices.h"
#include "core/Stream.h"
#include "data/DataBase.h"
#include "data/PickRandom.h"
#include "engine/math/Random.h"
#include "data/ResultGoals.h"

#include <algorithm>
#include <cstring>
#include <string>

// Runs the ladder in cycles of 323 rounds with one fixture each, the user's club against the club
// drawn for that round. A draw fills the opponent list and turns it into rounds; a result then
// goes into the current round, earns points and becomes the last match kept for statistics. The
// round number keeps growing while rounds are found by its remainder modulo 323, so a result must
// be stored before the round is advanced. Saving appends a fixed tail to the base block, and
// loading reads it back in the same order and checks it.
static void LogLadder(const std::string& text) { appDebugLog("RULER", text.c_str()); }

// Stands in where a reference must be returned but no round exists. Callers can write to the
// shared list, so it is emptied on each call.
static std::vector<MatchResult>& NoRound() {
    static std::vector<MatchResult> s_none;
    s_none.clear();
    return s_none;
}

CZQLeagueRuler::CZQLeagueRuler() {
    m_difficult = 4;
    m_ballType = 0;
    m_autoSave = true;
}

bool CZQLeagueRuler::TeamAbilityComp(unsigned short a, unsigned short b) { return CDataBase::TeamAbilityComp(a, b); }

// ---------------------------------------------------------------------------------------------------
// Cycles

void CZQLeagueRuler::InitTeams(unsigned short userTeam, int type) {
    InitFormationStrategySingleRule();
    m_clType = type;
    // The club must be set before the draw, which swaps it out of the opponents and makes it the
    // home side of the fixtures.
    m_myTeamId = userTeam;
    DrawCycle();
}

void CZQLeagueRuler::DrawCycle() {
    // Strongest first; the abilities are read once, which orders exactly as TeamAbilityComp does.
    std::vector<int> ability(kLastClub + 1, 0);
    std::vector<unsigned short> clubs;
    for (unsigned short id = kFirstClub; id <= kLastClub; ++id) {
        clubs.push_back(id);
        ability[id] = CDataBase::GetTeamAbility(id);
    }
    std::sort(clubs.begin(), clubs.end(), [&](unsigned short a, unsigned short b) { return ability[a] > ability[b]; });
    // Splits the 323 clubs into the first 64 and the other 259. As sets they allow drawing without
    // repeats.
    std::set<unsigned short> strong(clubs.begin(), clubs.begin() + kStrongClubs);
    std::set<unsigned short> weak(clubs.begin() + kStrongClubs, clubs.end());
    m_opponents.clear();
    auto take = [&](std::set<unsigned short>& from) {
        unsigned short id = PickARandomElementOfSet(from);
        from.erase(id);
        m_opponents.push_back(id);
    };
    // Puts the strong clubs at rounds 4, 9 and so on up to 319, and uses up 256 of the 259 weaker
    // ones.
    for (size_t block = 0; block < kStrongClubs; ++block) {
        for (int k = 0; k < 4; ++k)
            take(weak);
        take(strong);
    }
    // The 3 weaker clubs left over fill rounds 320-322, in id order because a set is walked
    // sorted.
    m_opponents.insert(m_opponents.end(), weak.begin(), weak.end());
    // The user's own club would meet itself: its place goes to another club of the same strength.
    for (size_t i = 0; i < m_opponents.size(); ++i) {
        if (m_opponents[i] != m_myTeamId)
            continue;
        // The position alone tells the strength: 9 % 5 is 4, a strong club's place, while 7 % 5 is
        // 2, a weaker one's.
        const bool isStrong = i % 5 == 4 && i < kStrongClubs * 5;
        std::vector<unsigned short> band(isStrong ? clubs.begin() : clubs.begin() + kStrongClubs,
                                         isStrong ? clubs.begin() + kStrongClubs : clubs.end());
        band.erase(std::remove(band.begin(), band.end(), m_myTeamId), band.end());
        // The substitute keeps its own place too, so the user meets that club twice and the cycle
        // keeps its 323 rounds.
        m_opponents[i] = band[static_cast<size_t>(Math::Random(0, static_cast<int>(band.size()) - 1))];
    }
    InitMatchRecords(m_opponents);
    RandomMoraleEnergy();
}

// Goals of -1 mark a fixture as not played, which CalcMatchScore relies on. The old rounds are
// dropped, so references to them must not be kept across a draw.
void CZQLeagueRuler::InitMatchRecords(std::vector<unsigned short>& opponents) {
    m_rounds.clear();
    for (unsigned short id : opponents)
        m_rounds.push_back({MatchResult{m_myTeamId, id, -1, -1}});
}

void CZQLeagueRuler::RandomMoraleEnergy() {
    m_myMoraleEnergy.clear();
    for (uint16_t id : Roster(m_myTeamId)) {
        if (m_myMoraleEnergy.size() >= kSquadSlots)
            break;
        MoraleEnergy e;
        e.playerId = id;
        e.morale = static_cast<uint8_t>(Math::Random(0, 4));
        m_myMoraleEnergy.push_back(e);
    }
    // A short roster is filled up with default entries, so the list has the same length for every
    // club.
    m_myMoraleEnergy.resize(kSquadSlots);
}

void CZQLeagueRuler::SetMyTeamId(unsigned short team) {
    const unsigned short old = m_myTeamId;
    m_myTeamId = team;
    // The new club cannot meet itself later in the cycle: the club the user left takes that place.
    const bool oldTakesOwnPlace = old != team && old >= kFirstClub && old <= kLastClub;
    // When the user moves from club 100 to 200, a later fixture 100 v 200 becomes 200 v 100.
    for (size_t r = CycleRound(); r < m_rounds.size(); ++r)
        for (MatchResult& m : m_rounds[r]) {
            m.home = team;
            if (m.away == team && oldTakesOwnPlace)
                m.away = old;
        }
    // Keeps the list in step with the rounds; after a load it is empty and nothing happens here.
    for (size_t r = CycleRound(); r < m_opponents.size(); ++r)
        if (m_opponents[r] == team && oldTakesOwnPlace)
            m_opponents[r] = old;
    RandomMoraleEnergy();
}

void CZQLeagueRuler::ResetForTransfer() {
    CMatchRuler::ResetForTransfer();
    ClearPlayerList();
}

void CZQLeagueRuler::IncRound() {
    CMatchRuler::IncRound();
    // The remainder is 0 once a cycle has ended: round 322 becomes 323, and 323 % 323 is 0. The
    // draw replaces the rounds, so the ended cycle's results are gone afterwards.
    if (CycleRound() == 0)
        DrawCycle();
}

// ---------------------------------------------------------------------------------------------------
// Results and points

void CZQLeagueRuler::SetCurMatchRecord(const MatchResult& result) {
    std::vector<MatchResult>* round = Round(CycleRound());
    if (round && !round->empty())
        (*round)[0] = result;
    // Reads back the fixture stored just above, so the order matters. Each call adds points, so a
    // result must be stored once per round.
    CalcMatchScore(m_curRound);
    RandomMoraleEnergy();
    m_lastMatch = ZQLastMatch{};
    m_lastMatch.myTeam = m_myTeamId;
    if (m_report) {
        // Side 0 is taken as the user's, as in the fixtures, where the user's club is at home.
        m_lastMatch.myGoals = m_report->GetSideGoals(0);
        m_report->GetSideStatistics(0, m_lastMatch.homeStatistics);
        m_lastMatch.opponent = m_report->GetSideTeamId(1);
        m_lastMatch.opponentGoals = m_report->GetSideGoals(1);
        m_report->GetSideStatistics(1, m_lastMatch.awayStatistics);
    } else {
        m_lastMatch.myGoals = static_cast<uint16_t>(ResultGoals::Goals(result, 0));
        m_lastMatch.opponent = result.away;
        m_lastMatch.opponentGoals = static_cast<uint16_t>(ResultGoals::Goals(result, 1));
    }
}

void CZQLeagueRuler::CalcMatchScore(unsigned int) {
    std::vector<MatchResult>* round = Round(CycleRound());
    if (!round || round->empty())
        return;
    const MatchResult& m = (*round)[0];
    // A fixture without a result earns nothing: the points only grow.
    if (m.homeGoals < 0 || m.awayGoals < 0)
        return;
    // The stored figures pick the bonus and the match's own goals are added: a 2-1 win earns 5 + 2
    // = 7, a 2-2 draw 3 + 2 = 5, a 1-3 defeat 1.
    int bonus = m.homeGoals > m.awayGoals ? 5 : m.homeGoals == m.awayGoals ? 3 : 0;
    m_score += bonus + ResultGoals::Goals(m, 0);
}

// ---------------------------------------------------------------------------------------------------
// Round queries, all within the current cycle

std::vector<MatchResult>* CZQLeagueRuler::Round(uint32_t index) {
    return index < m_rounds.size() ? &m_rounds[index] : nullptr;
}

// Looks for the present club. Rounds from before a club change name the old one, so they give null
// unless the new club was their opponent.
MatchResult* CZQLeagueRuler::MyFixture(uint32_t index) {
    std::vector<MatchResult>* round = Round(index);
    if (round)
        for (MatchResult& m : *round)
            if (m.home == m_myTeamId || m.away == m_myTeamId)
                return &m;
    return nullptr;
}

std::vector<MatchResult>& CZQLeagueRuler::GetCurRoundMatchResults() {
    std::vector<MatchResult>* round = Round(CycleRound());
    return round ? *round : NoRound();
}

std::vector<MatchResult>& CZQLeagueRuler::GetLastRoundMatchResults() {
    // The test for 0 keeps the unsigned subtraction from wrapping. At m_curRound 330 the index is
    // 329 % 323 = 6.
    std::vector<MatchResult>* round = Round(m_curRound == 0 ? 0 : (m_curRound - 1) % kCycle);
    return round ? *round : NoRound();
}

std::vector<MatchResult> CZQLeagueRuler::GetMyResults() {
    std::vector<MatchResult> out;
    for (uint32_t r = 0; r < CycleRound(); ++r)
        if (const MatchResult* m = MyFixture(r))
            out.push_back(*m);
    return out;
}

MATCH_RESULT CZQLeagueRuler::GetLastMyMatchResult() {
    if (m_curRound == 0)
        return MATCH_DRAWN;
    const MatchResult* m = MyFixture((m_curRound - 1) % kCycle);
    return m ? OutcomeFor(*m, m_myTeamId) : MATCH_DRAWN;
}

std::vector<MatchResult> CZQLeagueRuler::GetMatchResults() const {
    std::vector<MatchResult> out;
    // An empty round still adds a default entry, so entry r belongs to round r.
    for (const std::vector<MatchResult>& round : m_rounds)
        out.push_back(round.empty() ? MatchResult{} : round[0]);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Save tail (448 bytes): reserved bytes 0-32 (33 raw), reserved bytes 33-35 (3 raw), unsubmitted score
// (32-bit big-endian), last match (56 raw), 11 ranking rows (352 raw).

void CZQLeagueRuler::Save(CStream& s, bool onlyHead) {
    CMatchRuler::Save(s, onlyHead);
    if (onlyHead)
        return;
    s.Write(m_reservedBlock, 33);
    s.Write(m_reservedBlock + 33, kReservedSize - 33);
    s.WriteIntBE(m_score);
    // Goes out as raw memory, so the packed layout of the struct is the file format; the same
    // holds for the ranking rows.
    s.Write(&m_lastMatch, sizeof(m_lastMatch));
    s.Write(m_rankingRows, sizeof(m_rankingRows));
}

// Text without a zero inside its fixed field would be read past its end as a string.
static bool Terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

bool CZQLeagueRuler::Load(CStream& s, bool onlyHead, bool oldFormat) {
    if (!CMatchRuler::Load(s, onlyHead, oldFormat))
        return false;
    // Done before the early return too, so no opponents of an earlier draw stay beside loaded
    // data.
    m_opponents.clear();
    if (onlyHead)
        return true;
    // Rounds are found modulo 323, so a shorter list would leave some indexes without a round. The
    // base data has already been replaced when this refuses.
    if (m_rounds.size() != kCycle) {
        LogLadder("ladder state: " + std::to_string(m_rounds.size()) + " rounds instead of a cycle's " +
                  std::to_string(kCycle));
        return false;
    }
    s.Read(m_reservedBlock, 33);
    s.Read(m_reservedBlock + 33, kReservedSize - 33);
    m_score = s.ReadIntBE();
    s.Read(&m_lastMatch, sizeof(m_lastMatch));
    s.Read(m_rankingRows, sizeof(m_rankingRows));
    if (m_lastMatch.myTeam >= kTeamCount || m_lastMatch.opponent >= kTeamCount) {
        LogLadder("ladder state: last match of unknown teams cleared");
        m_lastMatch = ZQLastMatch{};
    }
    // The team id is signed here, so both ends are checked. A bad row is emptied alone and loading
    // goes on.
    for (stZQRankingItem& row : m_rankingRows)
        if (row.teamId < 0 || row.teamId >= kTeamCount || !Terminated(row.name, sizeof(row.name)) ||
            !Terminated(row.country, sizeof(row.country))) {
            // Rank 0 already means an empty row, so emptying it is not logged.
            if (row.rank != 0)
                LogLadder("ladder state: ranking row of rank " + std::to_string(row.rank) + " unreadable, emptied");
            row = stZQRankingItem{};
        }
    return !s.RanShort();
}
