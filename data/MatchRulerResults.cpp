// The simulated results, player statistics, rankings and honours of CMatchRuler, and the draw helpers
// every ruler shares. Used by the rulers; every draw goes through Math::Random, shuffles through rand().
#include "data/MatchRulerBase.h"

#include "data/DataBase.h"
#include "data/PositionGroups.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <cstdlib>

// Simulates fixtures a ruler does not play out and keeps the player statistics built on them. A
// result is drawn from the gap in team ability, then SetCurMatchStatisticsInfo credits its goals
// to starters drawn by position, and the honours read the leaders from the same list. That list,
// m_playerList, is shared state with two orders: FindPlayer needs it sorted by player id, while
// GetPlayerSorted reorders it in place by goals, assists or rating. Code that looks players up
// after a ranking must therefore call SortPlayerList first.
bool RandomSuccess(unsigned short percent) { return Math::Random(0, 100) <= percent; }

// Shuffles in place by swapping each element k with one at 0 to k, so a later element can land
// anywhere before it. Lists of fewer than two teams are left alone.
void ShuffleTeams(std::vector<unsigned short>& teams) {
    if (teams.size() < 2)
        return;
    for (size_t k = 1; k < teams.size(); ++k) {
        size_t r = static_cast<size_t>(rand() & 0x7FFF);
        std::swap(teams[k], teams[r % (k + 1)]);
    }
}

// The two shares are percentages and snow takes what is left: with fine 60 and rain 30, draws 0-59
// are fine, 60-89 rain and 90-99 snow.
int GetWeatherRandom(unsigned char fine, unsigned char rain) {
    int r = Math::Random(99);
    if (r < fine)
        return WEATHER_FINE;
    return r - fine < rain ? WEATHER_RAIN : WEATHER_SNOW;
}

// Returns 0 for draws below the threshold and 1 from it upwards, so a threshold of 70 gives 0
// seventy times in 100.
int GetDayNightRandom(unsigned char threshold) { return Math::Random(99) >= threshold ? 1 : 0; }

// ---------------------------------------------------------------------------------------------------
// Result model

int CMatchRuler::GetWinByDiff(signed char d) {
    int f = Math::Random(79);
    if (d > 16)
        return 0;
    if (d < -16)
        return 2;
    int homeWin = 3 * d + 30, draw = 3 * d + 50;
    // From 11 up the draw limit is at least 83, past the highest f of 79, so the away side can no
    // longer win. At d = 11, 63 of the 80 draws are home wins and 17 are level.
    if (d >= 11)
        return f < homeWin ? 0 : 1;
    // The mirror case: homeWin is negative here, so only the draw limit matters. At d = -11 it is
    // 17, leaving 63 draws for the away side.
    if (d <= -11)
        return f < draw ? 1 : 2;
    return f < homeWin ? 0 : f < draw ? 1 : 2;
}

// Goals of the losing side, or of both sides in a draw. Of 175 equal chances 80 give 0, 80 give 1,
// 10 give 2, 4 give 3 and 1 gives 4.
int CMatchRuler::GetLoseGoal() {
    int r = Math::Random(174);
    return r < 80 ? 0 : r < 160 ? 1 : r < 170 ? 2 : r < 174 ? 3 : 4;
}

// The winner's margin, never below 1, so a decided match cannot end level. Of 200 chances, 80 each
// give 1 and 2, then 20, 10, 4, 3, 2 and 1 give 3 to 8.
int CMatchRuler::GetAdditionScore() {
    int r = Math::Random(199);
    if (r < 80)
        return 1;
    if (r < 160)
        return 2;
    if (r < 180)
        return 3;
    if (r < 190)
        return 4;
    if (r < 194)
        return 5;
    if (r < 197)
        return 6;
    return r < 199 ? 7 : 8;
}

// Both sides get the loser's goals and the winner adds the margin: outcome 0 with goals 1 and
// margin 2 is 3-1. The margin is drawn for a level match too, but then goes unused.
void CMatchRuler::GetRandomResult(signed char d, MatchResult& result) {
    int outcome = GetWinByDiff(d);
    int goals = GetLoseGoal();
    int margin = GetAdditionScore();
    result.homeGoals = static_cast<int16_t>(goals + (outcome == 0 ? margin : 0));
    result.awayGoals = static_cast<int16_t>(goals + (outcome == 2 ? margin : 0));
}

// Overwrites the fixture's goals in the round PlayedRoundIndex names. Neither index is checked
// here, so the caller must pass a fixture that exists.
void CMatchRuler::SetRandomMatchResult(int fixture) {
    MatchResult& m = m_rounds[PlayedRoundIndex()][static_cast<size_t>(fixture)];
    signed char d = static_cast<signed char>(CDataBase::GetTeamAbility(m.home) - CDataBase::GetTeamAbility(m.away));
    GetRandomResult(d, m);
}

// ---------------------------------------------------------------------------------------------------
// Player list

void CMatchRuler::AddPlayer(unsigned short id) {
    PlayerGoalAssist p;
    p.playerId = id;
    m_playerList.push_back(p);
}

void CMatchRuler::InitPlayerList(const std::vector<unsigned short>& teams) {
    m_playerList.clear();
    for (unsigned short team : teams)
        for (uint16_t id : Roster(team))
            AddPlayer(id);
}

void CMatchRuler::SortPlayerList() {
    std::sort(m_playerList.begin(), m_playerList.end(), PlayerGoalAssist::PlayerIdComp);
}

// Binary search by id, valid only while the list is in SortPlayerList's order. The pointer refers
// into the vector, so adding a player or sorting makes it stale. Null means the player is not
// listed.
PlayerGoalAssist* CMatchRuler::FindPlayer(unsigned short id) {
    PlayerGoalAssist key;
    key.playerId = id;
    auto it = std::lower_bound(m_playerList.begin(), m_playerList.end(), key, PlayerGoalAssist::PlayerIdComp);
    if (it == m_playerList.end() || it->playerId != id)
        return nullptr;
    return &*it;
}

// New average after one more rated event: (rating * c + value) / (c + 1), c the current round.
static uint16_t Average(uint16_t rating, unsigned round, unsigned value) {
    // With rating 600, round 2 and value 750 this is (1200 + 750) / 3 = 650. In round 0 the old
    // rating has no weight and the value replaces it.
    return static_cast<uint16_t>((rating * round + value) / (round + 1));
}

// Counts the goal and pulls the rating towards a draw of 700-800, so a rating already above the
// draw falls. Unknown ids are ignored.
void CMatchRuler::AddPlayerGoal(unsigned short id) {
    if (id == kNoPlayer)
        return;
    if (PlayerGoalAssist* p = FindPlayer(id)) {
        p->goals = static_cast<uint16_t>(p->goals + 1);
        p->rating = Average(p->rating, m_curRound, static_cast<unsigned>(Math::Random(700, 800)));
    }
}

void CMatchRuler::AddPlayerAssist(unsigned short id) {
    if (id == kNoPlayer)
        return;
    if (PlayerGoalAssist* p = FindPlayer(id)) {
        p->assists = static_cast<uint16_t>(p->assists + 1);
        p->rating = Average(p->rating, m_curRound, static_cast<unsigned>(Math::Random(600, 700)));
    }
}

// The share of a side's goals (or assists) that go to its forwards and to its midfielders, in percent;
// the rest go to its defenders. Goals: defenders score about one goal in eight, as on real pitches.
struct SGroupShares {
    int attack;
    int midfield;
};
// Shares are tested cumulatively: draws 0-54 pick forwards, 55-86 midfielders and 87-99 defenders.
constexpr SGroupShares kScorerShares = {55, 32};
constexpr SGroupShares kAssistShares = {40, 30};

// One outfield starter (line-up rows 2-11) of the group a draw of 0-99 picks by the shares, then one of
// that group's starters; kNoPlayer when the group has none.
static unsigned short DrawStarter(unsigned short team, SGroupShares shares) {
    std::vector<uint16_t> ids = CMatchRuler::Roster(team);
    int b = Math::Random(99);
    int group = b < shares.attack                     ? PositionGroups::kAttack
                : b < shares.attack + shares.midfield ? PositionGroups::kMidfield
                                                      : PositionGroups::kDefence;
    std::vector<uint16_t> candidates;
    // Starts at 1 to leave out the first line-up row and stops at index 10, so substitutes are
    // never drawn.
    for (size_t i = 1; i < ids.size() && i <= 10; ++i) {
        const SPlayerExDatabase* p = CDataBase::GetPlayerInfo(ids[i]);
        if (p && (PositionGroups::BaseFromDetail(p->Positions()) & group))
            candidates.push_back(ids[i]);
    }
    // The group is not drawn again when it has no starter: the caller gets kNoPlayer and that goal
    // or assist is credited to nobody.
    if (candidates.empty())
        return kNoPlayer;
    if (candidates.size() == 1)
        return candidates[0];
    return candidates[static_cast<size_t>(Math::Random(static_cast<int>(candidates.size()) - 1))];
}

unsigned short CMatchRuler::GetGoalPlayer(unsigned short team) { return DrawStarter(team, kScorerShares); }
unsigned short CMatchRuler::GetAssistPlayer(unsigned short team) { return DrawStarter(team, kAssistShares); }

// Credits a scorer and an assist for each goal of the played round. The sort comes first because
// the Add methods search by id.
void CMatchRuler::SetCurMatchStatisticsInfo() {
    SortPlayerList();
    if (PlayedRoundIndex() >= m_rounds.size())
        return;
    for (const MatchResult& m : m_rounds[PlayedRoundIndex()]) {
        // The user's own match is left out, since the overload below takes its real scorers from
        // the match report; drawing them here too would count those goals twice.
        if (m.home == m_myTeamId || m.away == m_myTeamId)
            continue;
        for (int g = 0; g < m.homeGoals; ++g) {
            AddPlayerGoal(GetGoalPlayer(m.home));
            AddPlayerAssist(GetAssistPlayer(m.home));
        }
        for (int g = 0; g < m.awayGoals; ++g) {
            AddPlayerGoal(GetGoalPlayer(m.away));
            AddPlayerAssist(GetAssistPlayer(m.away));
        }
    }
}

void CMatchRuler::SetCurMatchStatisticsInfo(const MatchStatisticsInfo& info) {
    SetCurMatchStatisticsInfo();
    for (const std::vector<MatchGoalEntry>& side : info.goals)
        for (const MatchGoalEntry& g : side) {
            AddPlayerGoal(g.scorer);
            AddPlayerAssist(g.assist);
        }
}

// The ratings hold two blocks of kSquadSlots, the side in the low half of the pair first. With 30
// slots, row 2 of the second side is at index 32. Ratings missing from a short vector leave the
// player unchanged.
void CMatchRuler::SetPlayerScore(const std::vector<unsigned short>& ratings, bool) {
    SortPlayerList();
    uint32_t pair = GetMyMatch();
    if (pair == 0xFFFFFFFFu)
        return;
    for (int side = 0; side < 2; ++side) {
        std::vector<uint16_t> ids = Roster(static_cast<int>(side == 0 ? pair & 0xFFFF : pair >> 16));
        for (size_t i = 0; i < ids.size() && i < kSquadSlots; ++i) {
            size_t at = static_cast<size_t>(side * kSquadSlots) + i;
            PlayerGoalAssist* p = FindPlayer(ids[i]);
            if (p && at < ratings.size())
                p->rating = Average(p->rating, m_curRound, ratings[at]);
        }
    }
}

// Sorts the shared list itself and returns a reference to it, so the result changes with the next
// sort and FindPlayer cannot be used until SortPlayerList runs.
std::vector<PlayerGoalAssist>& CMatchRuler::GetPlayerSorted(SORT_TYPE type) {
    if (type == SORT_GOALS)
        std::sort(m_playerList.begin(), m_playerList.end(), PlayerGoalAssist::GoalsComp);
    else if (type == SORT_ASSISTS)
        std::sort(m_playerList.begin(), m_playerList.end(), PlayerGoalAssist::AssistComp);
    else if (type == SORT_RATING)
        std::sort(m_playerList.begin(), m_playerList.end(), PlayerGoalAssist::ScoreComp);
    return m_playerList;
}

void CMatchRuler::GetPlayerSorted(std::vector<_OnePlayerScore>& out, SORT_TYPE type) {
    // Works on a copy and appends at most the first 100 rows to out, which is not cleared.
    std::vector<PlayerGoalAssist> sorted = GetPlayerSorted(type);
    size_t n = std::min<size_t>(sorted.size(), 100);
    for (size_t i = 0; i < n; ++i) {
        const PlayerGoalAssist& p = sorted[i];
        int value = type == SORT_GOALS ? p.goals : type == SORT_ASSISTS ? p.assists : p.GetRealScore();
        out.push_back(_OnePlayerScore{p.playerId, static_cast<uint16_t>(value)});
    }
}

std::vector<PlayerGoalAssist> CMatchRuler::GetTeamPlayerInfo(unsigned short team) {
    SortPlayerList();
    std::vector<PlayerGoalAssist> out;
    for (uint16_t id : Roster(team))
        if (const PlayerGoalAssist* p = FindPlayer(id))
            out.push_back(*p);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Honours

// The first of the leading run of equal values that plays for the user's team.
static unsigned short LeaderOfMyTeam(const std::vector<PlayerGoalAssist>& sorted, unsigned short myTeam,
                                     int (*value)(const PlayerGoalAssist&)) {
    if (sorted.empty())
        return kNoPlayer;
    std::vector<uint16_t> roster = CMatchRuler::Roster(myTeam);
    int best = value(sorted[0]);
    for (const PlayerGoalAssist& p : sorted) {
        // Joint leaders count: with 12, 12 and 9 goals, a user's player in second place still
        // wins, but the one on 9 does not.
        if (value(p) != best)
            break;
        uint16_t id = p.playerId;
        if (std::find(roster.begin(), roster.end(), id) != roster.end())
            return id;
    }
    return kNoPlayer;
}

unsigned short CMatchRuler::GetGoldenBootPlayer() {
    return LeaderOfMyTeam(GetPlayerSorted(SORT_GOALS), m_myTeamId, [](const PlayerGoalAssist& p) -> int { return p.goals; });
}

unsigned short CMatchRuler::GetAssistLeaderPlayer() {
    return LeaderOfMyTeam(GetPlayerSorted(SORT_ASSISTS), m_myTeamId,
                          [](const PlayerGoalAssist& p) -> int { return p.assists; });
}

unsigned short CMatchRuler::GetMVPPlayer() {
    return LeaderOfMyTeam(GetPlayerSorted(SORT_RATING), m_myTeamId, [](const PlayerGoalAssist& p) -> int { return p.rating; });
}

bool CMatchRuler::HasWinTrophy() {
    return IsWin() || GetGoldenBootPlayer() != kNoPlayer || GetAssistLeaderPlayer() != kNoPlayer ||
           GetMVPPlayer() != kNoPlayer;
}

std::vector<SeasonResultInfo> CMatchRuler::GetResultInfos() {
    std::vector<SeasonResultInfo> out;
    auto add = [&](int kind, unsigned short player) {
        out.push_back(SeasonResultInfo{0, kind, m_clType, m_myTeamId, player});
    };
    // A title is listed as soon as IsWin holds, with the competition type as its kind. The player
    // awards, kinds 21 to 23, wait until the rounds are played out.
    if (IsWin())
        add(m_clType, kNoPlayer);
    if (m_curRound < m_rounds.size())
        return out;
    if (unsigned short p = GetGoldenBootPlayer(); p != kNoPlayer)
        add(21, p);
    if (unsigned short p = GetAssistLeaderPlayer(); p != kNoPlayer)
        add(22, p);
    if (unsigned short p = GetMVPPlayer(); p != kNoPlayer)
        add(23, p);
    return out;
}
