// The rules of the achievements: goals, ends of matches, competition honours, stadiums, training and
// the online ladder, and the block they keep in the save header. Used by the game object and callers.
#include "data/MyAchievement.h"

#include "core/Assert.h"
#include "core/Stream.h"
#include "data/AchievementMatch.h"
#include "data/CareerSeason.h"
#include "data/CreatedPlayer.h"
#include "data/DataBase.h"
#include "data/MatchRulerBase.h"
#include "data/Tournament.h"
#include "data/rulers/LeagueRuler.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Awards achievements separately for normal and hard play, index 0 and 1 of the paired fields, and
// this table prices them by the same index. Match events, competition results, training and ladder
// scores end in SetAchievement, which records a win once and marks it as new. Counters such as
// goals and runs live beside the wins and go into one fixed block of the save. Two sets of wins
// exist: m_won is live, m_lastSaved is what Save last committed, and SaveLastRecord writes the
// latter with the current counters.
const uint8_t CMyAchievement::kPoints[2][kAchievementCount] = {
    {5,  20, 10, 5,  10, 15, 20, 30, 40, 10, 10, 10, 5,  10, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
     20, 20, 10, 10, 15, 20, 10, 10, 10, 15, 20, 30, 40, 20, 5,  10, 10, 10, 15, 10, 10, 20, 10, 10},
    {5,  30, 20, 15, 20, 25, 30, 40, 60, 20, 20, 20, 15, 20, 40, 30, 40, 30, 30, 30, 40, 30, 40, 30,
     30, 30, 20, 20, 25, 30, 10, 10, 10, 15, 20, 30, 60, 30, 15, 20, 20, 20, 25, 20, 20, 40, 20, 20},
};

// The achievement each goal-kind bit 0-10 wins.
static const int kGoalKindAchievement[11] = {37, 46, 38, 43, 39, 40, 47, 44, 41, 42, 1};

bool CMyAchievement::GetAchievement(int id, bool hard) const {
    ELEVEN_ASSERT(id >= 0 && id < kAchievementCount, "achievement id outside the table");
    // The range test is repeated after the assert so that a bad id yields false even where asserts
    // are disabled, instead of an invalid shift.
    return id >= 0 && id < kAchievementCount && (m_won[hard] >> id & 1);
}

void CMyAchievement::SetAchievement(int id, bool hard) {
    ELEVEN_ASSERT(id >= 0 && id < kAchievementCount, "achievement id outside the table");
    // An achievement already won returns here, so it is not announced as new a second time.
    if (id < 0 || id >= kAchievementCount || GetAchievement(id, hard))
        return;
    m_won[hard] |= uint64_t{1} << id;
    m_newMarks[hard] |= uint64_t{1} << id;
    m_hasNew = 1;
}

int CMyAchievement::CalcTotalPoint(bool hard) const {
    int total = 0;
    for (int id = 0; id < kAchievementCount; ++id)
        if (GetAchievement(id, hard))
            total += kPoints[hard][id];
    return total;
}

void CMyAchievement::ResetNewAchievement() {
    m_newMarks[0] = m_newMarks[1] = 0;
    m_hasNew = 0;
}

// Clears the marks from 0 up to id and keeps the higher ones: id 3 keeps bits 4 and up. Ids from
// 63 take the 0 branch because shifting a 64-bit value by 64 is undefined. m_hasNew is not
// touched.
void CMyAchievement::ResetNewAchievement(int id, bool hard) {
    m_newMarks[hard] &= id >= 63 ? 0 : ~uint64_t{0} << (id + 1);
}

// Sets only the new marks and the view flag; m_won stays as it is, so neither the points nor the
// saved wins change.
void CMyAchievement::CheatViewTrophies() {
    uint64_t all = (uint64_t{1} << kAchievementCount) - 1;
    m_newMarks[0] = m_newMarks[1] = all;
    m_hasNew = 1;
    m_viewAll = 1;
}

// Hard means a difficulty above 2 with an AI type other than 5. Without a match this is false.
bool CMyAchievement::MatchIsHard() const { return m_pMatch && m_pMatch->GetDifficulty() > 2 && m_pMatch->GetAIType() != 5; }
// With no match this gives 0, Network gives false and PersonPlays true, so the gates in Goal and
// EndMatch stay open.
int CMyAchievement::AIType() const { return m_pMatch ? m_pMatch->GetAIType() : 0; }
bool CMyAchievement::Network() const { return m_pMatch && m_pMatch->IsNetworkMatch(); }
bool CMyAchievement::PersonPlays() const { return !m_pMatch || m_pMatch->HasPersonsSide(); }

// The mark waits for EndMatch, which awards it only if the match is won and then clears it.
void CMyAchievement::SetComeback() {
    if (PersonPlays())
        m_comeback = 1;
}

// One goal of the set: totals, the hat-trick counter of the slot (none outside 0-29) and the kinds.
void CMyAchievement::CountGoal(int slot, unsigned kinds, bool hard, bool firstGoalByCount) {
    ++m_goals[hard];
    // The exact test for 1 works because the counter has just moved. The scorer-id overload of
    // Goal passes false, having made its own first-goal check.
    if (firstGoalByCount) {
        if (m_goals[1] == 1)
            SetAchievement(0, true);
        if (m_goals[0] == 1)
            SetAchievement(0, false);
    }
    // The entries map to achievements 3 to 8 in order: the 100th goal matches k = 2 and wins 5.
    // Equality is enough because a goal adds one to a counter.
    static const int kThresholds[] = {10, 50, 100, 250, 500, 1000};
    for (int k = 0; k < 6; ++k) {
        if (m_goals[0] == kThresholds[k]) {
            SetAchievement(3 + k, false);
            break;
        }
        if (m_goals[1] == kThresholds[k]) {
            SetAchievement(3 + k, true);
            break;
        }
    }
    // The slot is checked before the increment, so an unknown scorer neither writes outside the
    // array nor gets a hat-trick. The award comes on exactly the third goal.
    if (slot >= 0 && slot < kSquadSlots && ++m_matchGoals[static_cast<size_t>(slot)] == 3)
        SetAchievement(2, hard);
    // Several kinds can apply to one goal: kinds 5 has bits 0 and 2 set and wins achievements 37
    // and 38.
    for (int bit = 0; bit <= 10; ++bit)
        if (kinds >> bit & 1)
            SetAchievement(kGoalKindAchievement[bit], hard);
}

// Entry for a scorer known by player id. It finds his squad slot, then leaves the counting to
// CountGoal. Unlike the slot overload it also accepts matches whose AI type is not 0.
void CMyAchievement::Goal(unsigned short scorerId, unsigned kinds) {
    if (Network() || !PersonPlays())
        return;
    bool hard = MatchIsHard();
    int slot = -1;
    // Without a match or a database the slot stays -1: the goal and its kinds still count, but not
    // towards a hat-trick.
    if (m_pMatch && CDataBase::GetCurrentDataBase()) {
        m_roster.clear();
        CDataBase::GetTeamPlayIDs(m_pMatch->GetUserTeamId(), m_roster);
        for (size_t i = 0; i < m_roster.size() && i < kSquadSlots && slot < 0; ++i)
            if (m_roster[i] == scorerId)
                slot = static_cast<int>(i);
    }
    // Counts this goal for a moment so the first-goal check sees it, then takes it back below,
    // because CountGoal adds it itself. Without the step back it would count twice.
    ++m_goals[hard];
    if (AIType() != 5) {
        if (m_goals[1] != 0)
            SetAchievement(0, true);
        if (m_goals[0] != 0)
            SetAchievement(0, false);
    }
    --m_goals[hard];
    CountGoal(slot, kinds, hard, false);
}

void CMyAchievement::Goal(int slot, unsigned kinds) {
    if (AIType() != 0 || Network() || !PersonPlays())
        return;
    int special = m_pMatch ? m_pMatch->GetSpecialMatchKind() : 0;
    // Special kinds 5, 7, 8 and 9 still add to the goal totals but do not trigger the first-goal
    // achievement.
    bool firstGoal = special != 5 && special != 7 && special != 8 && special != 9;
    CountGoal(slot, kinds, MatchIsHard(), firstGoal);
}

// Judges one finished match. Achievements need AI type 0, no network and a person playing, but
// clearing the comeback mark and saving happen for any match.
void CMyAchievement::EndMatch(int goalsFor, int goalsAgainst) {
    if (AIType() == 0 && !Network() && PersonPlays()) {
        bool hard = MatchIsHard();
        // The total is tested first to avoid dividing by zero. The integer percentage must reach
        // 66: 131 of 200 gives 65 and fails, 132 gives 66 and passes.
        if (m_pMatch && m_pMatch->GetTotalPossession() > 0 &&
            m_pMatch->GetUserPossession() * 100 / m_pMatch->GetTotalPossession() > 65)
            SetAchievement(12, hard);
        // Five matches in a row without conceding win 10. Once the run reaches 5 it is frozen, and
        // a later goal against no longer resets it.
        if (m_cleanRun[hard] <= 4) {
            if (goalsAgainst > 0)
                m_cleanRun[hard] = 0;
            else if (++m_cleanRun[hard] == 5)
                SetAchievement(10, hard);
        }
        bool won = goalsFor > goalsAgainst;
        // The same scheme for ten wins in a row; a draw breaks the run just as a defeat does.
        if (m_winRun[hard] <= 9) {
            if (!won)
                m_winRun[hard] = 0;
            else if (++m_winRun[hard] == 10)
                SetAchievement(9, hard);
        }
        if (m_pMatch) {
            SetStadiumPlayed(m_pMatch->GetStadium(), hard);
            CheckStadiumPlayed();
        }
        if (won) {
            if (m_pMatch) {
                int rule = m_pMatch->GetExtraTimeRule(), period = m_pMatch->GetPeriod();
                if (rule >= 1 && rule <= 3 && (period == 3 || period == 4))
                    SetAchievement(13, hard);
                // The division drops the remainder, so a shoot-out count of 8 or 9 asks for a
                // difference of exactly 5.
                if (period == 5 && m_pMatch->GetUserGoalCount() - m_pMatch->GetUserGoalCountAfter() ==
                                       m_pMatch->GetShootOutCount() / 2 + 1)
                    SetAchievement(11, hard);
            }
            if (m_comeback)
                SetAchievement(45, hard);
        }
        // Comes after the other checks so that a win earned by this match can complete the set.
        CheckKingTrophy(hard);
    }
    // The mark belongs to the match that ended, won or not.
    m_comeback = 0;
    // Stores the new counters with the wins of the last Save; achievements won in this match stay
    // out of the stored record until Save is called.
    SaveLastRecord();
}

void CMyAchievement::CheckKingTrophy(bool hard) {
    if (GetAchievement(kAchievementKing, hard))
        return;
    // The king itself is not won at this point, so the count is of the others, and one short of
    // the full number means the rest are complete.
    if (std::popcount(m_won[hard] & ((uint64_t{1} << kAchievementCount) - 1)) == kAchievementCount - 1)
        SetAchievement(kAchievementKing, hard);
}

static bool NoCards(const std::vector<PlayerCardsInjuryInfo>& list) {
    for (const PlayerCardsInjuryInfo& e : list)
        if (e.red || e.yellow)
            return false;
    return true;
}

// None of the user's results in the competition is a defeat (the other side scored more).
static bool Unbeaten(IMatchRuler& ruler) {
    // Draws do not spoil the record, and an empty result list counts as unbeaten, so callers ask
    // only once a title or a finished league is known.
    unsigned short mine = ruler.GetMyTeamId();
    for (const MatchResult& m : ruler.GetMyResults()) {
        int own = m.home == mine ? m.homeGoals : m.awayGoals;
        int other = m.home == mine ? m.awayGoals : m.homeGoals;
        if (other > own)
            return false;
    }
    return true;
}

void CMyAchievement::UpdateAchievementInCupMode() {
    if (IMatchRuler* ruler = CTournament::GetCurTournament())
        UpdateAchievementInCupMode(*ruler);
}

// Type 16 wins achievement 18 and other types 17, with 20 added for an unbeaten run. The
// second-division test covers types up to 10, and only rulers that really are leagues.
void CMyAchievement::CheckChampionTrophyInLeagueMode(IMatchRuler& ruler, bool hard) {
    int type = ruler.GetCLType();
    auto* league = dynamic_cast<CLeagueRuler*>(&ruler);
    // A second division's title earns nothing here.
    if (type <= 10 && league && league->IsGradeB())
        return;
    SetAchievement(type == 16 ? 18 : 17, hard);
    if (Unbeaten(ruler))
        SetAchievement(20, hard);
}

// Maps a won competition to its achievement by type: 0 gives 14, 1 gives 16, 2-5 give 15, and 6-16
// go through the league check. Career types 18 and 19 are handled whether or not IsWin holds, as
// their honours come from the season's result list.
void CMyAchievement::UpdateAchievementInCupMode(IMatchRuler& ruler) {
    bool hard = ruler.GetDifficult() > 2;
    int type = ruler.GetCLType();
    if (ruler.IsWin()) {
        if (type == 0)
            SetAchievement(14, hard);
        else if (type == 1)
            SetAchievement(16, hard);
        else if (type >= 2 && type <= 5)
            SetAchievement(15, hard);
        else if (type >= 6 && type <= 16)
            CheckChampionTrophyInLeagueMode(ruler, hard);
        // Only the cup types can win this one, and a single red or yellow left in the user's card
        // list denies it.
        if (type >= 0 && type <= 5 && !GetAchievement(21, hard) && NoCards(ruler.GetMyPlayerCardsInjurInfo()))
            SetAchievement(21, hard);
    }
    if (type == 18 || type == 19)
        if (auto* season = dynamic_cast<ICareerSeason*>(&ruler))
            UpdateCareerSeason(ruler, *season, hard);
}

// The careers' honours, once their league has reached its last round (or is played out).
void CMyAchievement::UpdateCareerSeason(IMatchRuler& ruler, ICareerSeason& season, bool hard) {
    IMatchRuler* league = season.GetTypeRuler(ICareerSeason::kLeague);
    // With 38 rounds in total, current round 36 returns and 37 or 38 goes on. A total of 0 also
    // returns, as it would otherwise pass the comparison.
    if (!league || league->GetTotalRound() == 0 || league->GetCurRound() + 1 < league->GetTotalRound())
        return;
    bool master = ruler.GetCLType() == 18;
    for (const SeasonResultInfo& r : season.GetResultInfos()) {
        int kind = r.kind;
        if (kind == 1) {
            SetAchievement(16, hard);
        } else if (kind >= 6 && kind <= 15) {
            SetAchievement(17, hard);
            if (master && Unbeaten(*league))
                SetAchievement(20, hard);
        } else if (kind == 27) {
            SetAchievement(19, hard);
        } else if (!master) {
            // Pairs of result kind and achievement. Kinds 21 to 23 are those
            // CMatchRuler::GetResultInfos gives for the leaders in goals, assists and rating.
            static const int kCareerKinds[][2] = {{0, 14}, {20, 22}, {21, 23}, {22, 24}, {23, 25}};
            for (const auto& k : kCareerKinds)
                if (kind == k[0])
                    SetAchievement(k[1], hard);
        }
    }
    if (master) {
        IMatchRuler* cup = season.GetTypeRuler(ICareerSeason::kLeagueCup);
        // Runs after the loop so that a cup recorded there already counts. It asks whether 16 or
        // 19 is held, then looks for cards in the league cup's list.
        if (cup && !GetAchievement(21, hard) && (GetAchievement(16, hard) || GetAchievement(19, hard)) &&
            NoCards(cup->GetMyPlayerCardsInjurInfo()))
            SetAchievement(21, hard);
        return;
    }
    // The honours interface is separate from IMatchRuler, so this cast gives null for a ruler that
    // does not implement it, and the player awards are skipped.
    auto* honours = dynamic_cast<ICreatedPlayerHonours*>(&ruler);
    if (!honours)
        return;
    if (honours->CheckManOfMatch())
        SetAchievement(26, hard);
    std::vector<uint16_t> best = honours->GetBest11();
    if (std::find(best.begin(), best.end(), kCreatedPlayerId) != best.end())
        SetAchievement(27, hard);
    int bestPlayer = honours->GetBestPlayer();
    // bestPlayer is a position in the best eleven, not a player id, so it is checked against both
    // ends of the list before use.
    if (bestPlayer >= 0 && static_cast<size_t>(bestPlayer) < best.size() &&
        best[static_cast<size_t>(bestPlayer)] == kCreatedPlayerId)
        SetAchievement(28, hard);
    std::vector<uint16_t> young = honours->GetPromisingYounger();
    if (!young.empty() && young[0] == kCreatedPlayerId)
        SetAchievement(29, hard);
}

void CMyAchievement::SetStadiumPlayed(int stadium, bool hard) {
    // The stadium number is a bit position in 32 bits; numbers outside that range are ignored, and
    // repeated visits change nothing.
    if (stadium >= 0 && stadium < 32)
        m_stadiums[hard] |= uint32_t{1} << stadium;
}

void CMyAchievement::CheckStadiumPlayed() {
    // Only stadiums 0 to 16 count, as the mask keeps 17 bits, and fifteen different ones are
    // needed. EndMatch adds one stadium at a time and checks after each, so the exact comparison
    // catches the fifteenth.
    for (int hard = 0; hard < 2; ++hard)
        if (std::popcount(m_stadiums[hard] & 0x1FFFFu) == 15)
            SetAchievement(31, hard != 0);
}

void CMyAchievement::SetTrainingFinished(int lesson, bool finished) {
    if (lesson == 0 || lesson == 1)
        m_training[lesson] = finished ? 1 : 0;
}

// Both lessons must be finished. Training has no difficulty, so the achievement is won for normal
// and hard together.
void CMyAchievement::UpdateTraining() {
    if (m_training[0] && m_training[1]) {
        SetAchievement(30, false);
        SetAchievement(30, true);
    }
}

// Scores add up over submissions. Any submission wins 32, then totals of 50, 100 and 200 win 33,
// 34 and 35: a total of 120 gives the first three. Both difficulties are credited alike.
void CMyAchievement::SubmitZQLeagueScore(int score) {
    m_ladderScore += score;
    for (int hard = 0; hard < 2; ++hard) {
        if (m_ladderScore > 199)
            SetAchievement(35, hard != 0);
        if (m_ladderScore > 99)
            SetAchievement(34, hard != 0);
        if (m_ladderScore > 49)
            SetAchievement(33, hard != 0);
        SetAchievement(32, hard != 0);
    }
}

void CMyAchievement::SetFootballPlayed(int n) {
    if (n >= 0 && n < 32)
        m_footballs |= uint32_t{1} << n;
}

// ---------------------------------------------------------------------------------------------------
// The block

static void PutU64(uint8_t* b, uint64_t v) {
    // Low half first; U64 reads the halves back in the same order.
    ByteOrder::PutIntLE(b, static_cast<int>(v & 0xFFFFFFFFu));
    ByteOrder::PutIntLE(b + 4, static_cast<int>(v >> 32));
}

// The upper half is widened to 64 bits before the shift; shifting it as a 32-bit value would be
// undefined.
static uint64_t U64(const uint8_t* b) { return ByteOrder::UIntLE(b) | uint64_t{ByteOrder::UIntLE(b + 4)} << 32; }

// The wins are parameters so that GetBlock can write the live ones and SaveLastRecord the
// committed ones. Clearing the block first leaves the bytes between the fields zero.
void CMyAchievement::WriteBlock(uint64_t normal, uint64_t hard) {
    m_block.fill(0);
    uint8_t* b = m_block.data();
    PutU64(b, normal);
    PutU64(b + 8, hard);
    // The order is part of the save format and must match SetBlock. Entry i goes to offset 20 + 4
    // * i, so the stadium masks, entries 6 and 7, land at 44 and 48.
    const int32_t ints[] = {m_goals[0], m_goals[1], m_winRun[0], m_winRun[1], m_cleanRun[0], m_cleanRun[1],
                            static_cast<int32_t>(m_stadiums[0]), static_cast<int32_t>(m_stadiums[1])};
    for (int i = 0; i < 8; ++i)
        ByteOrder::PutIntLE(b + 20 + 4 * i, ints[i]);
    ByteOrder::PutIntLE(b + 60, static_cast<int>(m_footballs));
    ByteOrder::PutIntLE(b + 64, m_ladderScore);
    b[276] = m_training[0];
    b[277] = m_training[1];
}

const std::array<uint8_t, SaveLayout::kAchievementSize>& CMyAchievement::GetBlock() const {
    // The cached block is rebuilt on each call although the method is const, and the returned
    // reference sees later rewrites too.
    const_cast<CMyAchievement*>(this)->WriteBlock(m_won[0], m_won[1]);
    return m_block;
}

void CMyAchievement::SetBlock(const std::array<uint8_t, SaveLayout::kAchievementSize>& block) {
    const uint8_t* b = block.data();
    // Masking drops bits beyond the known achievements, so they cannot enter the live set or be
    // written back.
    m_won[0] = U64(b) & ((uint64_t{1} << kAchievementCount) - 1);
    m_won[1] = U64(b + 8) & ((uint64_t{1} << kAchievementCount) - 1);
    int32_t* ints[] = {&m_goals[0], &m_goals[1], &m_winRun[0], &m_winRun[1], &m_cleanRun[0], &m_cleanRun[1]};
    for (int i = 0; i < 6; ++i)
        *ints[i] = static_cast<int32_t>(ByteOrder::UIntLE(b + 20 + 4 * i));
    m_stadiums[0] = ByteOrder::UIntLE(b + 44);
    m_stadiums[1] = ByteOrder::UIntLE(b + 48);
    m_footballs = ByteOrder::UIntLE(b + 60);
    m_ladderScore = static_cast<int32_t>(ByteOrder::UIntLE(b + 64));
    m_training[0] = b[276];
    m_training[1] = b[277];
    // Loaded wins become the committed ones as well; otherwise the next SaveLastRecord would
    // overwrite the stored wins with older values.
    m_lastSaved[0] = m_won[0];
    m_lastSaved[1] = m_won[1];
    m_block = block;
}

void CMyAchievement::Load() {
    CTournament* tournament = CTournament::GetTournament();
    if (!tournament)
        return;
    std::array<uint8_t, SaveLayout::kAchievementSize> block;
    std::memcpy(block.data(), tournament->GetAchievementBlock(), block.size());
    SetBlock(block);
}

// Commits the live wins first, then writes them; this is the step that makes achievements
// permanent.
void CMyAchievement::Save() {
    m_lastSaved[0] = m_won[0];
    m_lastSaved[1] = m_won[1];
    SaveLastRecord();
}

void CMyAchievement::SaveLastRecord() {
    CTournament* tournament = CTournament::GetTournament();
    // Rebuilds m_block even when there is no tournament to receive it. With one, the block is
    // copied into its header before SaveSetting is called.
    WriteBlock(m_lastSaved[0], m_lastSaved[1]);
    if (!tournament)
        return;
    std::memcpy(tournament->GetAchievementBlock(), m_block.data(), m_block.size());
    tournament->SaveSetting();
}
