// The cards, suspensions, injuries and morale of CMatchRuler: the user's squad lists, the match report,
// the simulated cards and the squad changes after a transfer. Used by every ruler.
#include "data/MatchRulerBase.h"

#include "data/DataBase.h"
#include "data/RandomSubsets.h"
#include "engine/math/Random.h"

#include <algorithm>

// Keeps the user's squad state and the wider card records in step with matches and transfers. The
// user's players sit in two parallel lists, m_myMoraleEnergy and m_myCardsInjury, where one index
// means one player in both; m_playerList holds the cards and bans of the competition's players. A
// match report feeds both, CalcYellowCards turns collected yellows into bans, and
// ClearLastRedYellowCards lifts bans again. Simulated cards are booked on players and on team rows
// by separate methods. Lookups through FindPlayer need m_playerList in id order.
static MoraleEnergy NewMorale(uint16_t id) {
    MoraleEnergy e;
    e.playerId = id;
    return e;
}

static PlayerCardsInjuryInfo NewCards(uint16_t id) {
    PlayerCardsInjuryInfo e;
    e.playerId = id;
    return e;
}

// Fills both lists in roster order, pushing to them in pairs so their indexes agree. Players
// beyond kSquadSlots are left out.
void CMatchRuler::InitMyTeamEnergy() {
    m_myMoraleEnergy.clear();
    m_myCardsInjury.clear();
    std::vector<uint16_t> roster = Roster(m_myTeamId);
    for (uint16_t id : roster) {
        if (m_myMoraleEnergy.size() >= kSquadSlots)
            break;
        m_myMoraleEnergy.push_back(NewMorale(id));
        m_myCardsInjury.push_back(NewCards(id));
    }
    // Pads both lists to the full slot count, so code may index any slot. The random morale below
    // is given to the padding as well.
    m_myMoraleEnergy.resize(kSquadSlots);
    m_myCardsInjury.resize(kSquadSlots);
    for (MoraleEnergy& e : m_myMoraleEnergy)
        e.morale = static_cast<uint8_t>(Math::Random(0, 4));
}

// One draw d of 0-99 against the result's pair (a, b): d < a lowers the morale a step, d >= 100 - b
// raises it, anything between keeps it. A win lowers 30 and raises 40 times in 100, a draw the other
// way round, a defeat 30 each; an unknown result keeps it. A step past either end turns back inward.
int CMatchRuler::GetMorale(int morale, MATCH_RESULT r) {
    int a = 0, b = 0;
    if (r == MATCH_WON)
        a = 30, b = 40;
    else if (r == MATCH_DRAWN)
        a = 40, b = 30;
    else if (r == MATCH_LOST)
        a = 30, b = 30;
    int d = Math::Random(99);
    // Clamping first keeps the result within 0-4 for odd input: a morale of 9 counts as 4, and a
    // raise then gives 3.
    int m = std::clamp(morale, 0, 4);
    if (d < a)
        return m == 0 ? 1 : m - 1;
    if (d >= 100 - b)
        return m == 4 ? 3 : m + 1;
    return m;
}

// Keeps the entries of players who stayed, drops those who left and appends newcomers with fresh
// cards and random morale. Survivors keep their cards, injuries and morale.
void CMatchRuler::ResetForTransfer() {
    std::vector<uint16_t> roster = Roster(m_myTeamId);
    for (size_t i = 0; i < m_myMoraleEnergy.size();) {
        uint16_t id = m_myMoraleEnergy[i].playerId;
        auto it = std::find(roster.begin(), roster.end(), id);
        if (id != kNoPlayer && it != roster.end()) {
            // Striking matched ids from this copy of the roster leaves just the newcomers in it
            // for the second loop.
            roster.erase(it);
            ++i;
            continue;
        }
        // Erasing moves the next entry into place i, so i does not advance here. The same index
        // goes from the card list to keep the pairs together; padding entries without a player go
        // too.
        m_myMoraleEnergy.erase(m_myMoraleEnergy.begin() + static_cast<long>(i));
        if (i < m_myCardsInjury.size())
            m_myCardsInjury.erase(m_myCardsInjury.begin() + static_cast<long>(i));
    }
    m_myCardsInjury.resize(m_myMoraleEnergy.size());
    SortPlayerList();
    for (uint16_t id : roster) {
        if (m_myMoraleEnergy.size() >= kSquadSlots)
            break;
        MoraleEnergy e = NewMorale(id);
        e.morale = static_cast<uint8_t>(Math::Random(0, 4));
        m_myMoraleEnergy.push_back(e);
        m_myCardsInjury.push_back(NewCards(id));
        if (!FindPlayer(id)) {
            AddPlayer(id);
            // AddPlayer appends at the end, so the list must be sorted again before the next
            // newcomer is looked up.
            SortPlayerList();
        }
    }
    m_myMoraleEnergy.resize(kSquadSlots);
    m_myCardsInjury.resize(kSquadSlots);
}

// Applies the report of the user's match, laid out as two blocks of kSquadSlots with the low half
// of the pair first. Reds and injuries overwrite the last state, while yellows add up. Without a
// match nothing changes.
void CMatchRuler::SetCurPlayerCardsInjurInfo(std::vector<PlayerCardsInjuryInfo>& report) {
    TeamSortItem& row = GetMyTeamItem();
    SortPlayerList();
    uint32_t pair = GetMyMatch();
    if (pair == 0xFFFFFFFFu)
        return;
    for (int side = 0; side < 2; ++side) {
        uint16_t team = static_cast<uint16_t>(side == 0 ? pair & 0xFFFF : pair >> 16);
        std::vector<uint16_t> ids = Roster(team);
        for (size_t i = 0; i < ids.size() && i < kSquadSlots; ++i) {
            size_t at = static_cast<size_t>(side * kSquadSlots) + i;
            if (at >= report.size())
                break;
            const PlayerCardsInjuryInfo& r = report[at];
            PlayerGoalAssist* p = FindPlayer(ids[i]);
            if (p) {
                p->suspended = r.red;
                p->redCards = static_cast<uint8_t>(p->redCards + r.red);
                p->curYellowCards = static_cast<uint8_t>(p->curYellowCards + r.yellow);
                p->yellowCards = static_cast<uint8_t>(p->yellowCards + r.yellow);
                p->injury = r.injury;
            }
            // The opponents' cards stop at the player list; the squad list and the table row
            // belong to the user's team alone.
            if (team != m_myTeamId || i >= m_myCardsInjury.size())
                continue;
            PlayerCardsInjuryInfo& mine = m_myCardsInjury[i];
            mine.red = r.red;
            if (r.red)
                row.redCards = static_cast<uint16_t>(row.redCards + 1);
            mine.yellow = static_cast<uint8_t>(mine.yellow + r.yellow);
            // Reaching the limit swaps the yellows for a ban: with a limit of 3, two held and one
            // new reset yellow to 0 and set red to 1. That red marks the ban and is not counted in
            // the row's red cards. The player's curYellowCards stays until CalcYellowCards runs.
            if (mine.yellow >= m_yellowCardsForBan) {
                mine.yellow = 0;
                mine.red = 1;
                if (p)
                    p->suspended = 1;
            }
            row.yellowCards = static_cast<uint16_t>(row.yellowCards + r.yellow);
            mine.injury = r.injury;
        }
    }
}

// Resets the running count that led to the ban; the total in yellowCards is kept for statistics.
void CMatchRuler::CalcYellowCards() {
    for (PlayerGoalAssist& p : m_playerList)
        if (p.curYellowCards >= m_yellowCardsForBan) {
            p.curYellowCards = 0;
            p.suspended = 1;
        }
}

// With all set, both bans and running yellows are wiped, while the card totals remain. Otherwise
// only bans are lifted, and players found for the user's match keep theirs.
void CMatchRuler::ClearLastRedYellowCards(bool all) {
    if (all) {
        for (PlayerGoalAssist& p : m_playerList) {
            p.suspended = 0;
            p.curYellowCards = 0;
        }
        return;
    }
    std::vector<uint16_t> exempt;
    uint32_t pair = GetMyMatch();
    // Without a user match the exempt list stays empty, so each ban is lifted.
    if (pair != 0xFFFFFFFFu) {
        CDataBase::GetTeamPlayIDs(static_cast<int>(pair & 0xFFFF), exempt);
        CDataBase::GetTeamPlayIDs(static_cast<int>(pair >> 16), exempt);
    }
    for (PlayerGoalAssist& p : m_playerList) {
        uint16_t id = p.playerId;
        if (std::find(exempt.begin(), exempt.end(), id) == exempt.end())
            p.suspended = 0;
    }
}

void CMatchRuler::ClearMyCardsInjuryInfos() {
    for (PlayerCardsInjuryInfo& e : m_myCardsInjury)
        e.red = e.yellow = e.injury = 0;
}

// Returns one flag per slot, two blocks of kSquadSlots: with 30 slots, row 4 of the second side is
// flag 34. Scanning the list instead of calling FindPlayer makes this independent of its order. A
// player at the yellow limit is flagged even before CalcYellowCards has run.
std::vector<uint8_t> CMatchRuler::GetBanInfos() {
    std::vector<uint8_t> flags(2 * kSquadSlots, 0);
    uint32_t pair = GetMyMatch();
    if (pair == 0xFFFFFFFFu)
        return flags;
    for (int side = 0; side < 2; ++side) {
        std::vector<uint16_t> ids = Roster(static_cast<int>(side == 0 ? pair & 0xFFFF : pair >> 16));
        for (size_t i = 0; i < ids.size() && i < kSquadSlots; ++i)
            for (const PlayerGoalAssist& p : m_playerList)
                if (p.playerId == ids[i] && (p.suspended || p.curYellowCards >= m_yellowCardsForBan))
                    flags[static_cast<size_t>(side * kSquadSlots) + i] = 1;
    }
    return flags;
}

void CMatchRuler::AddPlayerYellow(unsigned short id) {
    if (id == kNoPlayer)
        return;
    if (PlayerGoalAssist* p = FindPlayer(id)) {
        p->yellowCards = static_cast<uint8_t>(p->yellowCards + 1);
        p->curYellowCards = static_cast<uint8_t>(p->curYellowCards + 1);
    }
}

// A red counts in the total and adds to suspended, which other code tests only for being non-zero.
void CMatchRuler::AddPlayerRed(unsigned short id) {
    if (id == kNoPlayer)
        return;
    if (PlayerGoalAssist* p = FindPlayer(id)) {
        p->redCards = static_cast<uint8_t>(p->redCards + 1);
        p->suspended = static_cast<uint8_t>(p->suspended + 1);
    }
}

// Changes the table row only; the players are booked by ApplyCardToPlayers, so a caller that wants
// both must call both.
void CMatchRuler::AddTeamYellowCards(unsigned short team, int n) {
    for (TeamSortItem& row : m_teamSorted)
        if (row.teamId == team)
            row.yellowCards = static_cast<uint16_t>(row.yellowCards + n);
}

void CMatchRuler::AddTeamRedCards(unsigned short team, int n) {
    for (TeamSortItem& row : m_teamSorted)
        if (row.teamId == team)
            row.redCards = static_cast<uint16_t>(row.redCards + n);
}

void CMatchRuler::ApplyCardToPlayers(unsigned short team, int n, bool red) {
    std::vector<uint16_t> roster = Roster(team);
    // The min keeps the end iterator inside a roster shorter than 11.
    std::set<uint16_t> starters(roster.begin(), roster.begin() + static_cast<long>(std::min<size_t>(roster.size(), 11)));
    std::set<uint16_t> chosen;
    // The choice is a set, so one call gives a player at most one card. The booking searches by
    // id, so the player list must already be sorted.
    SelectFixedElesFromSet(n, chosen, starters);
    for (uint16_t id : chosen) {
        if (red)
            AddPlayerRed(id);
        else
            AddPlayerYellow(id);
    }
}

void CMatchRuler::ApplayYellowCardToPlayer(unsigned short team, int n) { ApplyCardToPlayers(team, n, false); }
void CMatchRuler::ApplayRedCardToPlayer(unsigned short team, int n) { ApplyCardToPlayers(team, n, true); }

void CMatchRuler::GetYelloCardCounts(int& home, int& away) {
    home = away = 0;
    // Draws 0-20 pass, so 21 in 100 matches get cards. The second draw gives the four yellows to
    // one side, home 21 times in 100 and away otherwise; the other side keeps 0.
    if (Math::Random(99) <= 20)
        (Math::Random(99) <= 20 ? home : away) = 4;
}

void CMatchRuler::GetRedCardCounts(int& home, int& away) {
    home = away = 0;
    // Here 81 draws in 100 pass, and the two reds go to the home side in 31 of 100 of those cases.
    if (Math::Random(99) <= 80)
        (Math::Random(99) <= 30 ? home : away) = 2;
}
