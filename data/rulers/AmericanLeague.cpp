// The American league: field, schedule, conference tables, play-off draw and its save tail.
// Used through CAmericanLeague (made for competition type 14 by the built-in ruler table).
#include "data/rulers/AmericanLeague.h"

#include "core/PlatformServices.h"
#include "core/Stream.h"
#include "data/DataBaseRecords.h"
#include "data/RandomSubsets.h"
#include "data/rulers/KnockoutRules.h"
#include "data/rulers/KnockoutTree.h"
#include "data/rulers/Standings.h"
#include "data/TeamGroup.h"

#include <algorithm>
#include <set>
#include <string>

// The regular season: per round, eight fixtures as (home, away) positions in the shuffled field. Each
// round uses every position once; pairs and home counts are deliberately not balanced.
static const uint8_t s_leagueMatrix16[CAmericanLeague::kRegularRounds][8][2] = {
    {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}},
    {{11, 0}, {5, 10}, {15, 4}, {9, 3}, {14, 6}, {13, 8}, {12, 7}, {1, 2}},
    {{2, 9}, {4, 0}, {8, 11}, {1, 10}, {3, 5}, {12, 7}, {14, 6}, {15, 13}},
    {{0, 2}, {11, 6}, {5, 12}, {15, 9}, {4, 3}, {8, 13}, {7, 10}, {1, 14}},
    {{11, 13}, {4, 6}, {8, 5}, {2, 10}, {15, 7}, {12, 0}, {14, 9}, {3, 1}},
    {{0, 14}, {2, 10}, {6, 8}, {5, 13}, {15, 11}, {9, 3}, {7, 4}, {1, 12}},
    {{11, 3}, {4, 6}, {0, 8}, {7, 5}, {1, 10}, {14, 13}, {9, 12}, {15, 2}},
    {{0, 10}, {2, 6}, {15, 5}, {9, 3}, {13, 8}, {7, 14}, {11, 1}, {4, 12}},
    {{11, 9}, {4, 6}, {3, 8}, {15, 5}, {2, 10}, {1, 13}, {7, 12}, {14, 0}},
    {{0, 2}, {11, 9}, {12, 3}, {4, 10}, {13, 6}, {7, 15}, {14, 1}, {8, 5}},
    {{11, 12}, {4, 2}, {6, 9}, {8, 0}, {5, 7}, {15, 3}, {1, 10}, {13, 14}},
    {{0, 13}, {2, 8}, {4, 9}, {5, 10}, {6, 15}, {12, 3}, {14, 1}, {11, 7}},
    {{11, 6}, {1, 8}, {15, 9}, {3, 5}, {12, 13}, {2, 7}, {0, 14}, {4, 10}},
    {{0, 3}, {2, 14}, {4, 5}, {11, 15}, {13, 9}, {7, 10}, {12, 8}, {1, 6}},
    {{0, 2}, {6, 12}, {3, 15}, {9, 10}, {4, 13}, {1, 7}, {11, 14}, {5, 8}},
    {{11, 8}, {4, 5}, {0, 15}, {6, 9}, {10, 13}, {1, 7}, {14, 12}, {2, 3}},
    {{0, 9}, {2, 7}, {4, 12}, {6, 5}, {3, 11}, {10, 14}, {8, 1}, {15, 13}},
    {{11, 6}, {8, 5}, {15, 2}, {9, 1}, {13, 4}, {0, 7}, {3, 12}, {10, 14}},
    {{0, 15}, {2, 4}, {11, 6}, {13, 3}, {9, 5}, {10, 8}, {14, 1}, {7, 12}},
    {{11, 10}, {5, 4}, {15, 14}, {9, 8}, {3, 2}, {13, 12}, {7, 6}, {1, 0}},
    {{0, 11}, {2, 1}, {4, 15}, {6, 8}, {13, 10}, {5, 12}, {14, 3}, {7, 9}},
    {{0, 4}, {11, 8}, {6, 14}, {5, 15}, {9, 2}, {3, 10}, {13, 7}, {12, 1}},
    {{2, 0}, {4, 9}, {8, 3}, {15, 10}, {7, 13}, {12, 5}, {14, 1}, {6, 11}},
    {{0, 12}, {2, 6}, {4, 5}, {8, 15}, {10, 9}, {14, 3}, {13, 11}, {7, 1}},
    {{11, 15}, {4, 7}, {8, 6}, {3, 10}, {2, 13}, {5, 9}, {12, 1}, {14, 0}},
    {{0, 6}, {2, 15}, {12, 9}, {13, 3}, {11, 4}, {7, 8}, {14, 10}, {1, 5}},
    {{11, 14}, {4, 1}, {6, 2}, {8, 5}, {15, 7}, {10, 0}, {13, 3}, {12, 9}},
    {{0, 2}, {5, 15}, {8, 9}, {11, 3}, {6, 7}, {13, 14}, {12, 1}, {10, 4}},
    {{11, 2}, {4, 3}, {6, 8}, {1, 5}, {15, 7}, {0, 13}, {10, 12}, {9, 14}},
    {{0, 8}, {2, 4}, {9, 6}, {10, 7}, {5, 12}, {11, 14}, {13, 1}, {3, 15}},
};

// Fixtures of the three play-off rounds; each round's winners fill the next. The same counts
// create the rounds and later check their shape.
static constexpr size_t kPlayOffFixtures[3] = {4, 2, 1};

static void LogLeague(const std::string& text) { appDebugLog("RULER", text.c_str()); }

// ---------------------------------------------------------------------------------------------------
// Bounded table image: maxLength rows of 20 bytes, raw (little-endian TeamSortItem layout).

static TeamSortItem FillerRow() {
    // The id kNoTeam marks the row as empty, and the loader lets it pass without comparing it with
    // kTeamCount.
    TeamSortItem row;
    row.teamId = kNoTeam;
    return row;
}

// Writes the same number of bytes whatever the table holds, so the data behind it keeps its place:
// six rows with a maximum of eight give six rows and two fillers, 160 bytes.
void SaveVectorWithMaxLength(CStream& s, const std::vector<TeamSortItem>& rows, size_t maxLength) {
    if (rows.size() > maxLength)
        LogLeague("conference table of " + std::to_string(rows.size()) + " rows saved as its first " +
                  std::to_string(maxLength));
    std::vector<TeamSortItem> image(maxLength, FillerRow());
    std::copy_n(rows.begin(), std::min(rows.size(), maxLength), image.begin());
    s.Write(image.data(), static_cast<int>(image.size() * sizeof(TeamSortItem)));
}

void LoadVectorWithMaxLength(CStream& s, std::vector<TeamSortItem>& rows, size_t maxLength) {
    // The table comes back with maxLength rows, fillers included, not with the number it had when
    // saved. Code that walks it therefore has to expect kNoTeam.
    rows.assign(maxLength, TeamSortItem{});
    s.Read(rows.data(), static_cast<int>(maxLength * sizeof(TeamSortItem)));
    for (TeamSortItem& row : rows)
        if (row.teamId != kNoTeam && row.teamId >= kTeamCount) {
            LogLeague("conference row of unknown team " + std::to_string(row.teamId) + " left empty");
            // The whole row is replaced, not just the id, so no figures remain under an empty
            // team.
            row = FillerRow();
        }
}

// ---------------------------------------------------------------------------------------------------
// Set-up

void CAmericanLeague::InitTeams(unsigned short userTeam, int type) {
    InitFormationStrategySingleRule();
    m_clType = type;
    m_myTeamId = userTeam;
    // The user's team enters first and is then taken out of the candidates, so the random fill
    // cannot pick it a second time.
    std::vector<unsigned short> field{userTeam};
    std::set<uint16_t> candidates = CTeamGroup::GetCLTypeGradeATeamSet(type);
    candidates.erase(userTeam);
    AppendRandomElesFromSet(static_cast<size_t>(kClubs), field, candidates);
    // The shuffle comes before the schedule because the matrix refers to positions in the field:
    // the order reached here decides which club plays which fixtures.
    ShuffleTeams(field);
    InitMatchRecords(field);
    InitTeamSorted(field);
    InitPlayerList(field);
    InitMyTeamEnergy();
    m_curRound = 0;
}

void CAmericanLeague::InitTeams(std::vector<unsigned short>& teams, unsigned short myTeam, int type) {
    // This overload uses the field as given, with no draw or shuffle of its own, and builds the
    // conference tables from the same teams after the base class's set-up.
    CMatchRuler::InitTeams(teams, myTeam, type);
    InitTeamSorted(teams);
}

void CAmericanLeague::InitMatchRecords(std::vector<unsigned short>& teams) {
    m_rounds.clear();
    // A field of another size gets no regular rounds, because the matrix indexes positions 0 to
    // 15. The play-off rounds are still added, and SetNextMatchList then refuses the draw since
    // the number of rounds is wrong.
    if (teams.size() == kClubs)
        for (const auto& row : s_leagueMatrix16) {
            std::vector<MatchResult> round;
            for (const auto& pair : row)
                round.push_back(MatchResult{teams[pair[0]], teams[pair[1]], -1, -1});
            m_rounds.push_back(std::move(round));
        }
    // The play-off rounds exist from the start with empty fixtures, so the number of rounds stays
    // fixed and IsGameOver can compare the current round with it.
    for (size_t n : kPlayOffFixtures)
        m_rounds.emplace_back(n, MatchResult{kNoTeam, kNoTeam, -1, -1});
}

void CAmericanLeague::InitTeamSorted(std::vector<unsigned short>& teams) {
    CMatchRuler::InitTeamSorted(teams);
    // Cleared first so that a repeated set-up does not double the rows. The sizes follow from the
    // field: nine eastern clubs leave seven rows for the West.
    m_teamSortedEast.clear();
    m_teamSortedWest.clear();
    for (unsigned short id : teams) {
        TeamSortItem row;
        row.teamId = id;
        (IsEastTeam(id) ? m_teamSortedEast : m_teamSortedWest).push_back(row);
    }
}

// ---------------------------------------------------------------------------------------------------
// Round flow

void CAmericanLeague::SetRandomMatchResult(int fixture) {
    CMatchRuler::SetRandomMatchResult(fixture);
    MatchResult& m = m_rounds[m_curRound][static_cast<size_t>(fixture)];
    // A play-off match needs a winner to go through, so a drawn random score gets one more home
    // goal: 1-1 becomes 2-1. Draws in the regular season stand.
    if (m_curRound >= kFirstPlayOffRound && m.homeGoals == m.awayGoals)
        ++m.homeGoals;
}

// Adds one round to the overall table and then refills both conference tables from it. A round
// number past the end adds nothing, but the refill still happens. Rows are placed by order, not
// matched by id: an overall order of W1, E1, E2, W2 gives E1, E2 in the East and W1, W2 in the
// West.
void CAmericanLeague::CalcMatchScore(unsigned int round) {
    if (round < m_rounds.size())
        AddRoundToStandings(m_rounds[round], m_teamSorted);
    // The conference tables take the overall rows in the overall table's order.
    size_t east = 0;
    size_t west = 0;
    for (const TeamSortItem& row : m_teamSorted) {
        if (IsEastTeam(row.teamId)) {
            // The table keeps the length it got at set-up or on loading; eastern rows beyond that
            // length are left out.
            if (east < m_teamSortedEast.size())
                m_teamSortedEast[east++] = row;
        } else if (west < m_teamSortedWest.size()) {
            m_teamSortedWest[west++] = row;
        }
    }
}

// Sorts the three tables by one order, so two clubs of a conference compare the same way in it as
// in the overall table. CalcMatchScore copies rows in the order before this sort, so a new round's
// points show in the places only after this call.
void CAmericanLeague::SortTeamScore() {
    const TableOrder order = LeagueTableOrder(m_rounds, m_curRound);
    std::sort(m_teamSorted.begin(), m_teamSorted.end(), order);
    std::sort(m_teamSortedEast.begin(), m_teamSortedEast.end(), order);
    std::sort(m_teamSortedWest.begin(), m_teamSortedWest.end(), order);
}

void CAmericanLeague::SetNextMatchList() {
    // Every step writes into the play-off rounds; a block that lost their shape gets no draw.
    if (m_rounds.size() != kRegularRounds + 3)
        return;
    // With the sizes 4, 2 and 1 confirmed, the indices 2 * j and 2 * j + 1 used below stay inside
    // the played round.
    for (size_t k = 0; k < 3; ++k)
        if (m_rounds[kFirstPlayOffRound + k].size() != kPlayOffFixtures[k])
            return;
    // The current round must still be the one just played when this runs. The last regular round
    // leads to the draw and the first two play-off rounds fill their successor; after earlier
    // regular rounds or the final there is nothing to do.
    if (m_curRound == kRegularRounds - 1) {
        DrawPlayOffField();
    } else if (m_curRound == kFirstPlayOffRound || m_curRound == kFirstPlayOffRound + 1) {
        const std::vector<MatchResult>& played = m_rounds[m_curRound];
        std::vector<MatchResult>& next = m_rounds[m_curRound + 1];
        for (size_t j = 0; j < next.size(); ++j) {
            // Neighbouring fixtures feed one match: the winners of 0 and 1 meet in fixture 0 of
            // the next round, those of 2 and 3 in fixture 1.
            next[j].home = PlayOffWinner(played[2 * j]);
            next[j].away = PlayOffWinner(played[2 * j + 1]);
        }
    }
}

// Picks eight clubs: the first two of each conference, then the best others by the overall table.
// If those four are three eastern clubs and one western, the lists hold 5 and 3, and the fifth
// eastern club moves to the end of the West list. A club can thus play in the other side's
// bracket. The tables must already be sorted, as places are read straight from their order.
void CAmericanLeague::DrawPlayOffField() {
    std::vector<unsigned short> east;
    std::vector<unsigned short> west;
    for (size_t i = 0; i < 2; ++i) {
        // A loaded table may hold filler rows, which must not take a place in the draw.
        if (i < m_teamSortedEast.size() && m_teamSortedEast[i].teamId != kNoTeam)
            east.push_back(m_teamSortedEast[i].teamId);
        if (i < m_teamSortedWest.size() && m_teamSortedWest[i].teamId != kNoTeam)
            west.push_back(m_teamSortedWest[i].teamId);
    }
    // Tells whether a club already has a place, so that one qualified through its conference is
    // not added again from the overall table.
    auto drawn = [&](unsigned short id) {
        return std::find(east.begin(), east.end(), id) != east.end() ||
               std::find(west.begin(), west.end(), id) != west.end();
    };
    for (const TeamSortItem& row : m_teamSorted) {
        if (east.size() + west.size() >= 8)
            break;
        if (row.teamId != kNoTeam && !drawn(row.teamId))
            (IsEastTeam(row.teamId) ? east : west).push_back(row.teamId);
    }
    // Balance the brackets to four each: the surplus from entry 5 on moves to the other side's end.
    std::vector<unsigned short>& longer = east.size() > west.size() ? east : west;
    // The condition has to match the one above so that the two names refer to different lists.
    // Equal sizes make West the longer one, which does no harm at 4 and 4 because the loop does
    // not run.
    std::vector<unsigned short>& shorter = east.size() > west.size() ? west : east;
    while (longer.size() > 4 && shorter.size() < 4) {
        // Entry 5 is taken each time, so the surplus keeps its order: of six clubs, the fifth
        // moves first and the sixth follows it.
        shorter.push_back(longer[4]);
        longer.erase(longer.begin() + 4);
    }
    // With fewer than eight clubs to place, the first play-off round stays as it was.
    if (east.size() != 4 || west.size() != 4)
        return;
    // In each bracket the first entry meets the fourth and the second meets the third. East takes
    // fixtures 0 and 1 and West 2 and 3, so the two brackets meet only in the final.
    m_rounds[kFirstPlayOffRound] = {MatchResult{east[0], east[3], -1, -1}, MatchResult{east[1], east[2], -1, -1},
                                    MatchResult{west[0], west[3], -1, -1}, MatchResult{west[1], west[2], -1, -1}};
}

// ---------------------------------------------------------------------------------------------------
// Queries

bool CAmericanLeague::IsWin() const { return WonLastRound(m_rounds, m_curRound, m_myTeamId); }

// The competition ends for the user when the final is behind him or when the current play-off
// round has no fixture of his. That second test relies on SetNextMatchList having filled the round
// before it becomes current.
bool CAmericanLeague::IsGameOver() const {
    if (m_curRound == m_rounds.size())
        return true;
    // During the regular season a missing fixture does not count as elimination.
    if (m_curRound < kFirstPlayOffRound)
        return false;
    return FindMyFixture(m_curRound) < 0;
}

// The result is the club's place in the table, not a round number.
int CAmericanLeague::GetRankingRound(unsigned short team) { return GetTablePlace(team); }

std::vector<unsigned short> CAmericanLeague::GetEliminationTeams() const {
    // The guard covers a block with too few rounds. Before the draw, the fixtures of this round
    // still hold kNoTeam.
    return m_rounds.size() > kFirstPlayOffRound ? RoundTeams(m_rounds[kFirstPlayOffRound])
                                                : std::vector<unsigned short>{};
}

EliminationTree CAmericanLeague::GetEliminationTree() const {
    return KnockoutTree(m_rounds, kFirstPlayOffRound, m_curRound);
}

// ---------------------------------------------------------------------------------------------------
// Save tail: East table image (160 bytes), West table image (160 bytes).

void CAmericanLeague::Save(CStream& s, bool onlyHead) {
    // The base part comes first, then East, then West; Load has to read in the same order because
    // nothing in the tail marks which table is which.
    CMatchRuler::Save(s, onlyHead);
    if (onlyHead)
        return;
    SaveVectorWithMaxLength(s, m_teamSortedEast, kConferenceRows);
    SaveVectorWithMaxLength(s, m_teamSortedWest, kConferenceRows);
}

bool CAmericanLeague::Load(CStream& s, bool onlyHead, bool oldFormat) {
    if (!CMatchRuler::Load(s, onlyHead, oldFormat))
        return false;
    // With the head alone, the conference tables keep what they held before the call.
    if (onlyHead)
        return true;
    LoadVectorWithMaxLength(s, m_teamSortedEast, kConferenceRows);
    LoadVectorWithMaxLength(s, m_teamSortedWest, kConferenceRows);
    // The two table loads ignore how much was read, so this single check catches a tail that ended
    // early in either of them. The tables have been overwritten by then, so after false they
    // should not be used.
    return !s.RanShort();
}
