// The single-player career from one season to the next: the season's close (records kept, the next
// season's five competitions), the best eleven and best player, the promising young players and the
// season's honours. Used through CBecomeLegend by the season screens and the competition tool.
#include "career/BecomeLegend.h"

#include "core/PlatformServices.h"
#include "data/DataBase.h"
#include "data/MatchRulerBase.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"
#include "data/rulers/ChampionRuler.h"
#include "data/rulers/CupRuler.h"
#include "data/rulers/FriendlyRuler.h"
#include "data/rulers/LeagueCupRuler.h"
#include "data/rulers/LeagueRuler.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <string>

namespace {

void BecomeLegendYearLogCareer(const std::string& text) { appDebugLog("CAREER", text.c_str()); }

constexpr int kBecomeLegendYearLeagueCupType = 27;
constexpr int kChampionsCupKind = 1;
// Players older than this are not promising; their age is counted from this fixed year.
constexpr int kPromisingAge = 22;
constexpr int kReferenceYear = 49;

// The bounds are inclusive, so ten league types count as playable; the -1 that LeagueOf gives for
// a club outside the table fails here too.
bool ValidLeague(int type) { return type >= 6 && type <= 15; }

// The range test comes first so that CTeamGroup is only asked about ids inside the club table.
int LeagueOf(int club) { return club >= 0 && club < kTeamCount ? CTeamGroup::GetLeagueTypeFromeId(club) : -1; }

// Keeps the order of the rows: ids taken from a sorted table come out in finishing order.
std::vector<unsigned short> TableIds(const std::vector<TeamSortItem>& rows) {
    std::vector<unsigned short> ids;
    for (const TeamSortItem& r : rows)
        ids.push_back(r.teamId);
    return ids;
}

// The best eleven's position groups in the order they are tried: mask, first slot, places.
struct Best11Group {
    // A player fits a group when his position bits share at least one bit with this mask.
    uint16_t mask;
    int first;
    int places;
};
// The four masks share no bit, and the places 3 + 3 + 4 + 1 fill slots 8-10, 5-7, 1-4 and 0
// without a gap or overlap. A change to one group has to keep both facts, because GenBest11
// computes slots from them without a further check.
constexpr Best11Group kBest11Groups[4] = {{0xBC00, 8, 3}, {0x03C0, 5, 3}, {0x403E, 1, 4}, {0x0001, 0, 1}};

// The best-player draw when the hero is not in the eleven: the first index whose bound reaches r.
constexpr int kBestPlayerBounds[CBecomeLegend::kBest11Places] = {2, 9, 16, 23, 30, 40, 50, 60, 73, 86, 99};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Season end

bool CBecomeLegend::SeasonOver() {
    // Both conditions are needed: the calendar must stand in its last week and on that week's
    // second match day.
    if (m_week < CCalendar::kWeeks - 1 || m_matchDay < MATCH_DAY_SECOND)
        return false;
    // On the last day the season still stays open while the user's own fixture has no result. The
    // two match tests come first, so the ruler is asked for a result only when there is such a
    // fixture.
    if (HasMatch() && HasMyMatch() && CareerCommon::Unplayed(GetCurTypeRuler()->GetMyMatchResult(GetCurRound())))
        return false;
    return true;
}

// Works in three stages: refuse or draw the new clubs, write the ended season's figures, then
// refill the competitions and open the new season. The early returns all lie in the first stage,
// so a refused close keeps the running season intact. The later stages depend on their order,
// because the rulers, m_year and m_clubTeamId change meaning part of the way through.
void CBecomeLegend::InitNextYear() {
    if (!SeasonOver()) {
        BecomeLegendYearLogCareer("season " + std::to_string(m_year) + " is not over (week " + std::to_string(m_week) +
                                  " day " + std::to_string(m_matchDay) + "); it is not closed");
        return;
    }
    if (m_year >= kLastSeason) {
        BecomeLegendYearLogCareer("season " + std::to_string(m_year) + " is the last a save can hold; no next season");
        return;
    }
    const int s = m_year;
    // From here w is the club whose season ended and c the club the hero plays for next; they
    // differ after a move.
    const uint16_t w = m_clubTeamId;
    int c = m_hero.GetClubTeamId();
    // A hero whose club lies outside the playable leagues goes on with the ended club.
    if (!ValidLeague(LeagueOf(c)))
        c = w;
    const int h = LeagueOf(c), o = LeagueOf(w);

    // The draws for a new league come first: a league that cannot be drawn leaves the season as it is.
    std::vector<unsigned short> league, cup;
    const uint16_t ended = m_clubTeamId;
    // A move to another league needs new clubs, while a move within the league does not.
    if (o != h) {
        std::vector<unsigned short> b;
        // The draw is made with the new club already in place. If it fails, the old id is put
        // back, so the return leaves no trace in the career.
        m_clubTeamId = static_cast<uint16_t>(c);
        if (!GetGradeABTeamsAtOnce(h - 1, league, b)) {
            m_clubTeamId = ended;
            BecomeLegendYearLogCareer("league type " + std::to_string(h) + " has too few clubs; season " +
                                      std::to_string(s) + " is not closed");
            return;
        }
        // The cup takes both drawn grades, the league only the first.
        cup = league;
        cup.insert(cup.end(), b.begin(), b.end());
    } else {
        // In an unchanged league the same clubs go on, copied from the tables before InitTeams
        // replaces them.
        league = TableIds(m_pLeague->GetTeamSorted());
        cup = TableIds(m_pLeagueCup->GetTeamSorted());
    }

    m_clubRated = m_nationalRated = 0;
    m_clubTeamId = static_cast<uint16_t>(c);
    // The ended season's record takes the ended club's final places.
    TeamSortItemEx& closing = ClubRecord();
    // The ranks are asked for w, since m_clubTeamId already names the new club. This has to happen
    // while the rulers still hold the ended season, and before KeepNewest changes the record list
    // that the reference may point into.
    closing.leagueRank = static_cast<uint8_t>(m_pLeague->GetRankingRound(w));
    closing.leagueCupRound = static_cast<uint8_t>(m_pLeagueCup->GetRankingRound(w));
    closing.championsCupRound = static_cast<uint8_t>(m_pChampions->GetRankingRound(w));
    const int first = FirstKeptSeason();
    // The cast makes a negative offset a huge number, so this one comparison refuses seasons
    // before the kept window as well as those past its end.
    if (static_cast<size_t>(s - first) < m_seasonClubPlayers.size())
        m_seasonClubPlayers[static_cast<size_t>(s - first)] = SeasonSlotList(m_clubPlayers);
    if (static_cast<size_t>(s - first) < m_seasonNationalPlayers.size())
        m_seasonNationalPlayers[static_cast<size_t>(s - first)] = SeasonSlotList(m_nationalPlayers);

    TeamSortItemEx clubNext = TeamSortItemEx::Fresh(static_cast<uint16_t>(c));
    TeamSortItemEx nationalNext = TeamSortItemEx::Fresh(m_nationalTeamId);
    clubNext.gradeB = nationalNext.gradeB = m_gradeB ? 1 : 0;
    clubNext.leagueType = nationalNext.leagueType = h;
    CareerCommon::KeepNewest(m_clubRecords, clubNext);
    CareerCommon::KeepNewest(m_nationalRecords, nationalNext);
    BaLHeroStatistic hero;
    hero.clubId = c;
    hero.nationalId = m_nationalTeamId;
    CareerCommon::KeepNewest(m_heroClub, hero);
    CareerCommon::KeepNewest(m_heroNational, hero);
    // A season beyond the twentieth: the oldest season's lists make way.
    if (s + 1 > kKeptSeasons - 1) {
        // Dropping the front and adding an empty list at the back keeps the length and moves each
        // remaining season down one slot, for example from slot 5 to slot 4.
        for (auto* lists : {&m_seasonClubPlayers, &m_seasonNationalPlayers}) {
            lists->erase(lists->begin());
            lists->emplace_back();
        }
    }

    m_clType = h;
    // The final table of the old league decides the entrants, so this must run before m_pLeague is
    // given its new clubs.
    InitChampionTeams(o, TableIds(m_pLeague->GetTeamSorted()));
    m_hero.SetLeagueChoice(h - 1);
    // Lists copied from the tables are in finishing order; the shuffle keeps last season's ranking
    // from setting the new order of clubs.
    ShuffleTeams(league);
    ShuffleTeams(cup);
    m_pLeague->InitTeams(league, static_cast<unsigned short>(c), h);
    m_gradeB = false;
    m_calendar.SetGradeA();
    m_pLeagueCup->InitTeams(cup, static_cast<unsigned short>(c), kBecomeLegendYearLeagueCupType);
    InitNationalTeams(h);

    m_week = 0;
    m_matchDay = MATCH_DAY_FIRST;
    m_year = s + 1;
    // A hero who is already an international is called up from the opening day; for others the
    // date is set to week 51, second day.
    m_callUp = m_hero.IsNationalMember() ? MatchDate{0, MATCH_DAY_FIRST} : MatchDate{51, MATCH_DAY_SECOND};
    m_clubPlayers = FreshPlayers(c);
    m_nationalPlayers = FreshPlayers(m_nationalTeamId);
    // The slot below is indexed without a check, so both lists are first brought to the full
    // window length.
    m_seasonClubPlayers.resize(kKeptSeasons);
    m_seasonNationalPlayers.resize(kKeptSeasons);
    // FirstKeptSeason is asked again, after m_year has moved, so that the index agrees with the
    // lists as shifted above.
    const size_t at = static_cast<size_t>(m_year - FirstKeptSeason());
    m_seasonClubPlayers[at] = SeasonSlotList(m_clubPlayers);
    m_seasonNationalPlayers[at] = SeasonSlotList(m_nationalPlayers);
    // With m_year advanced, this is the new season's record. Its places come from the refilled
    // competitions, so the InitTeams calls have to come first.
    TeamSortItemEx& opening = ClubRecord();
    opening.leagueRank = static_cast<uint8_t>(m_pLeague->GetRankingRound(m_clubTeamId));
    opening.leagueCupRound = static_cast<uint8_t>(m_pLeagueCup->GetRankingRound(m_clubTeamId));
    opening.championsCupRound = static_cast<uint8_t>(m_pChampions->GetRankingRound(m_clubTeamId));
    NationalRecord().leagueCupRound = static_cast<uint8_t>(m_pNationalCup->GetRankingRound(m_nationalTeamId));
    // The season ratings are the new season's: its sums start again with its counts.
    m_hero.ClearSeasonRatings();
    m_hero.AddAge();
    m_loggedDay = -1;
}

void CBecomeLegend::InitNextYearChampionTeams() {
    // Reads the club and league table as they stand now, so it gives last season's entrants only
    // while the league has not been refilled.
    InitChampionTeams(LeagueOf(m_clubTeamId), TableIds(m_pLeague->GetTeamSorted()));
}

// ---------------------------------------------------------------------------------------------------
// Awards

void CBecomeLegend::GenBest11() {
    // Goes through the league's players from the best rating down and gives each the first group
    // that fits him and has room. A player whose bits are 0x0440 fits the first two groups: he
    // takes one of slots 8-10 while one is free, and otherwise falls to slots 5-7. A player with
    // no free group is passed over.
    m_best11.resize(kBest11Places);
    int filled[4] = {0, 0, 0, 0};
    int placed = 0;
    const std::vector<PlayerGoalAssist> sorted = m_pLeague->GetPlayerSorted(SORT_RATING);
    for (const PlayerGoalAssist& p : sorted) {
        if (placed == kBest11Places)
            break;
        const SPlayerExDatabase* record = CDataBase::GetPlayer(static_cast<short>(p.playerId));
        const uint16_t positions = static_cast<uint16_t>(record->Positions());
        for (int g = 0; g < 4; ++g) {
            const Best11Group& group = kBest11Groups[g];
            if (!(positions & group.mask) || filled[g] == group.places)
                continue;
            // The count of the group is also the offset of its next free slot; raising it here
            // reserves the place.
            m_best11[static_cast<size_t>(group.first + filled[g]++)] =
                Best11Info{record->CurrentTeam(), p.playerId, positions};
            ++placed;
            break;
        }
    }
    // Only a changed eleven asks for a new best player. When m_adoptBest11 is set, the eleven is
    // accepted without a redraw, so the stored best player stays; the flag works for one call.
    if (m_best11 != m_previousBest11) {
        m_redrawBestPlayer = m_adoptBest11 ? 0 : 1;
        m_previousBest11 = m_best11;
    }
    m_adoptBest11 = 0;
}

const std::vector<Best11Info>& CBecomeLegend::GetBest11Infos() {
    // Built on first use and then kept, so repeated calls show the same eleven until it is emptied
    // or generated again.
    if (m_best11.empty())
        GenBest11();
    return m_best11;
}

std::vector<uint16_t> CBecomeLegend::GetBest11() {
    std::vector<uint16_t> ids;
    for (const Best11Info& b : GetBest11Infos())
        ids.push_back(static_cast<uint16_t>(b.playerId));
    return ids;
}

int CBecomeLegend::GetBestPlayer() {
    // The eleven must be fetched before the flag is tested, because generating it can set
    // m_redrawBestPlayer. The result is a slot in the eleven, not a player id.
    const std::vector<Best11Info>& eleven = GetBest11Infos();
    if (!m_redrawBestPlayer)
        return m_bestPlayer;
    auto hero = std::find_if(eleven.begin(), eleven.end(),
                             [](const Best11Info& b) { return b.playerId == kCreatedPlayerId; });
    if (hero != eleven.end()) {
        // The hero's own slot is the default. A first draw above 59 replaces it with a drawn slot,
        // which may happen to be his again.
        m_bestPlayer = static_cast<int32_t>(hero - eleven.begin());
        if (Math::Random(99) > 59)
            m_bestPlayer = Math::Random(9);
    } else {
        const int r = Math::Random(99);
        m_bestPlayer = 0;
        // The gaps between the bounds are the weights of the slots. A draw of 2 stays at slot 0, 3
        // gives slot 1, and 45 passes 40 but not 50 and gives slot 6. The last bound, 99, ends the
        // walk.
        while (r > kBestPlayerBounds[m_bestPlayer])
            ++m_bestPlayer;
    }
    // Clearing the flag fixes the choice, so later calls return it without drawing again.
    m_redrawBestPlayer = 0;
    return m_bestPlayer;
}

void CBecomeLegend::InitPromisingYounger() {
    m_promising.clear();
    const std::vector<PlayerGoalAssist> sorted = m_pLeague->GetPlayerSorted(SORT_RATING);
    for (const PlayerGoalAssist& p : sorted) {
        // The list is walked from the best rating down, so stopping at the limit keeps the highest
        // rated of those young enough.
        if (m_promising.size() == kPromisingPlaces)
            break;
        const SPlayerExDatabase* record = CDataBase::GetPlayer(static_cast<short>(p.playerId));
        const unsigned birth = record->BirthDate();
        // The year sits from bit 9 upwards and the month in bits 5 to 8. Year 27 and month 10 give
        // 49 - 27 + 1 = 23, which is too old; month 11 of the same year gives 22 and is kept.
        const int year = static_cast<int>(birth >> 9), month = static_cast<int>(birth >> 5 & 0xF);
        // A result of -1 becomes 255 in the unsigned byte and is therefore left out by the age
        // test.
        const uint8_t age = static_cast<uint8_t>(month <= 10 ? kReferenceYear - year + 1 : kReferenceYear - year);
        if (age > kPromisingAge)
            continue;
        m_promising.push_back(PromisingYoungerInfo{record->FirstTeam(), p.playerId, p.GetRealScore()});
    }
}

std::vector<uint16_t> CBecomeLegend::GetPromisingYounger() {
    // If no player qualified, the list is still empty and the next call searches again.
    if (m_promising.empty())
        InitPromisingYounger();
    std::vector<uint16_t> ids;
    for (const PromisingYoungerInfo& p : m_promising)
        ids.push_back(static_cast<uint16_t>(p.playerId));
    return ids;
}

std::vector<SeasonResultInfo> CBecomeLegend::GetResultInfos() {
    std::vector<SeasonResultInfo> infos;
    std::vector<IMatchRuler*> rulers = {m_pLeague.get(), m_pLeagueCup.get(), m_pChampions.get()};
    // The national cup counts only for a hero in the national team.
    if (m_hero.IsNationalMember())
        rulers.push_back(m_pNationalCup.get());
    for (IMatchRuler* r : rulers) {
        std::vector<SeasonResultInfo> own = r->GetResultInfos();
        infos.insert(infos.end(), own.begin(), own.end());
    }
    // Kinds from kWorldPlayer to kLastPersonal belong to a player, and only the hero's are kept.
    // This must precede the tests below, or another player's award could earn the hero the world
    // player title.
    std::erase_if(infos, [](const SeasonResultInfo& i) {
        return i.kind >= kWorldPlayer && i.kind <= kLastPersonal && i.playerId != kCreatedPlayerId;
    });
    auto has = [&](int kind) {
        return std::any_of(infos.begin(), infos.end(), [kind](const SeasonResultInfo& i) { return i.kind == kind; });
    };
    if (has(kChampionsCupKind) && (has(kTopScorer) || has(kTopAssist))) {
        CTournament* t = CTournament::GetTournament();
        // A trophy already won is not written again, so its first club, time and difficulty stay.
        // This makes the method more than a query: each caller can cause the trophy to be set.
        if (t && !t->GetTrophyInfo(kWorldPlayerTrophy).Won())
            t->SetTrophy(kWorldPlayerTrophy, STrophyInfo::Make(true, m_clubTeamId, m_timeType, m_difficult));
        // The honour is listed whether or not the trophy was new.
        SeasonResultInfo world;
        world.kind = kWorldPlayer;
        world.clType = kWorldPlayerTrophy;
        world.teamId = m_clubTeamId;
        world.playerId = kCreatedPlayerId;
        infos.push_back(world);
    }
    // The season is stamped last so that the added world player entry gets it too.
    for (SeasonResultInfo& i : infos)
        i.season = m_year;
    return infos;
}

bool CBecomeLegend::CheckWorldPlayer() {
    // Rebuilds the whole list, so asking this question can also set the world player trophy.
    const std::vector<SeasonResultInfo> infos = GetResultInfos();
    return std::any_of(infos.begin(), infos.end(), [](const SeasonResultInfo& i) { return i.kind == kWorldPlayer; });
}

bool CBecomeLegend::CheckGoldenGlobe() {
    const std::vector<SeasonResultInfo> infos = GetResultInfos();
    return std::any_of(infos.begin(), infos.end(),
                       [](const SeasonResultInfo& i) { return i.kind == kBestOfCompetition; });
}
