// The single-player career's block in the save file: the career's settings and date, the five
// competitions, the scorer lists, the created footballer and the twenty kept seasons. Used through
// CBecomeLegend (the tournament writes the block inside competition type 19's region).
#include "career/BecomeLegend.h"

#include "core/PlatformServices.h"
#include "core/Stream.h"
#include "data/TeamGroup.h"
#include "data/rulers/ChampionRuler.h"
#include "data/rulers/CupRuler.h"
#include "data/rulers/FriendlyRuler.h"
#include "data/rulers/LeagueCupRuler.h"
#include "data/rulers/LeagueRuler.h"

#include <algorithm>
#include <cstring>
#include <string>

// Career block (offsets from its start; BE big-endian, LE little-endian):
//   0    1    league type                      22   1    time type
//   1    8    date: week, day (LE int32 each)  23   1    difficulty
//   9    8    call-up date: week, day (LE)     24   1    ball type
//   17   2    club id, BE                      25   1    auto-save flag
//   19   2    national team id, BE             26   1    club rated matches, at most 127
//   21   1    grade-B flag                     27   1    national rated matches, at most 127
//   28   296  strategy record, 74 LE int32 (176 bytes in the older layout)
//   324       league, league cup, champions' cup, national cup, friendlies blocks
// then, unless onlyHead: club and national scorer lists (BE count 0-31, 13-byte records), the hero
// (386 bytes), match count (BE), season (signed byte), 20 club and 20 national season records
// (50 bytes, team 0xFFFF unused), 20 + 20 hero figures (38 bytes, club -1 unused), 20 club and 20
// national season lists of 30 scorer records (player 0xFFFF unused), the national cup's final flag and
// the best-player index (BE).
//
// Hero block (386 bytes): 0 name (16), nation, looks 1-2, age, looks 3-4, position (LE 16), looks 5-8;
// 28 22 abilities, 22 growth values, 22 growth counters (LE int32); 160 7 skills, 7 earned, 7 new;
// 181 league choice, first offer, club id (BE 32), club slot as a byte and again as a BE int32, line-up
// position, further value (BE); 200 national id, national slot, member flag; 203 growth points, club
// season rating, club rating sum, national season rating, national rating sum (BE int32); 223 80
// reserved bytes; 303 transfer result, club starter, national starter; 306 his 71-byte record;
// 377 template flag, template team, template number (BE int32).

namespace {

void BecomeLegendSaveLogCareer(const std::string& text) { appDebugLog("CAREER", text.c_str()); }

// The hero's player id in saves of the older layout.
constexpr uint16_t kOldHeroId = 9152;
constexpr int kOldStrategyWords = 44;
constexpr int kMaxScorers = kSquadSlots + 1;
constexpr int kLastLook = 15; // looks 3-6 keep four bits
constexpr int kLastSkin = 4;
constexpr int kLastShoes = 27;
// The national squad slot of a hero outside his national squad.
constexpr int kNoNationalSlot = 255;
// The competitions in the order of their blocks.
constexpr int kSavedRulers[5] = {CCalendar::MATCH_LEAGUE, CCalendar::MATCH_LEAGUE_CUP, CCalendar::MATCH_CHAMPIONS_CUP,
                                 CCalendar::MATCH_NATIONAL_CUP, CCalendar::MATCH_FRIENDLY};

void WriteLooks(CStream& s, std::initializer_list<uint8_t> looks) {
    for (uint8_t b : looks)
        s.WriteByte(b);
}

void WriteScorers(CStream& s, const std::vector<PlayerGoalAssist>& list) {
    const size_t n = std::min<size_t>(list.size(), kMaxScorers);
    s.WriteIntBE(static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
        CareerCommon::WriteRecord(s, list[i]);
}

bool ReadScorers(CStream& s, std::vector<PlayerGoalAssist>& list, const char* what, std::string& fault) {
    const int n = s.ReadIntBE();
    if (n < 0 || n > kMaxScorers) {
        fault = std::string(what) + " scorer list of " + std::to_string(n) + " entries";
        return false;
    }
    list.assign(static_cast<size_t>(n), PlayerGoalAssist{});
    for (PlayerGoalAssist& p : list)
        CareerCommon::ReadInto(s, p);
    return true;
}

void RenameOldHero(std::vector<PlayerGoalAssist>& list) {
    for (PlayerGoalAssist& p : list)
        if (p.playerId == kOldHeroId)
            p.playerId = kCreatedPlayerId;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The hero

void CBecomeLegendPlayer::Save(CStream& s, bool) {
    s.Write(m_name, kNameBytes);
    WriteLooks(s, {m_nation, m_look1, m_look2, m_age, m_look3, m_look4});
    s.WriteShortLE(m_position);
    WriteLooks(s, {m_look5, m_look6, m_look7, m_look8});
    s.Write(m_abilities.data(), kAbilities);
    s.Write(m_growth.data(), kAbilities);
    for (int32_t c : m_growthCounters)
        s.WriteIntLE(c);
    s.Write(m_skills.data(), kSkills);
    s.Write(m_earnedSkills.data(), kSkills);
    s.Write(m_newSkills.data(), kSkills);
    s.WriteByte(m_leagueChoice);
    s.WriteByte(m_firstOffer);
    s.WriteIntBE(m_clubTeamId);
    s.WriteByte(m_clubSquadSlot);
    s.WriteIntBE(m_clubSquadSlot);
    s.WriteIntBE(m_lineupPosition);
    s.WriteIntBE(m_furtherValue);
    WriteLooks(s, {m_nationalTeamId, m_nationalSquadSlot, m_nationalMember});
    for (int32_t v : {m_growthPoints, m_clubSeasonRating, m_clubRatingSum, m_nationalSeasonRating, m_nationalRatingSum})
        s.WriteIntBE(v);
    s.Write(m_reserved.data(), kReservedBytes);
    WriteLooks(s, {m_transferResult, m_clubStarter, m_nationalStarter});
    s.Write(m_record.b, SPlayerExDatabase::kSize);
    s.WriteByte(m_templateFlag);
    s.WriteIntBE(m_templateTeam);
    s.WriteIntBE(m_templateNumber);
}

bool CBecomeLegendPlayer::Load(CStream& s, bool, bool oldFormat) {
    s.Read(m_name, kNameBytes);
    m_name[kNameBytes - 1] = 0;
    for (uint8_t* b : {&m_nation, &m_look1, &m_look2, &m_age, &m_look3, &m_look4})
        *b = static_cast<uint8_t>(s.ReadUByte());
    m_position = static_cast<uint16_t>(s.ReadUShortLE());
    for (uint8_t* b : {&m_look5, &m_look6, &m_look7, &m_look8})
        *b = static_cast<uint8_t>(s.ReadUByte());
    s.Read(m_abilities.data(), kAbilities);
    s.Read(m_growth.data(), kAbilities);
    for (int32_t& c : m_growthCounters)
        c = s.ReadIntLE();
    s.Read(m_skills.data(), kSkills);
    s.Read(m_earnedSkills.data(), kSkills);
    s.Read(m_newSkills.data(), kSkills);
    m_leagueChoice = static_cast<uint8_t>(s.ReadUByte());
    m_firstOffer = static_cast<uint8_t>(s.ReadUByte());
    m_clubTeamId = s.ReadIntBE();
    s.ReadUByte(); // the slot's byte copy; the 32-bit value below is the one kept
    const int clubSlot = s.ReadIntBE();
    m_lineupPosition = s.ReadIntBE();
    m_furtherValue = s.ReadIntBE();
    m_nationalTeamId = static_cast<uint8_t>(s.ReadUByte());
    m_nationalSquadSlot = static_cast<uint8_t>(s.ReadUByte());
    m_nationalMember = s.ReadUByte() != 0 ? 1 : 0;
    for (int32_t* v :
         {&m_growthPoints, &m_clubSeasonRating, &m_clubRatingSum, &m_nationalSeasonRating, &m_nationalRatingSum})
        *v = s.ReadIntBE();
    s.Read(m_reserved.data(), kReservedBytes);
    m_transferResult = s.ReadUByte() != 0 ? 1 : 0;
    m_clubStarter = s.ReadUByte() != 0 ? 1 : 0;
    m_nationalStarter = s.ReadUByte() != 0 ? 1 : 0;
    s.Read(m_record.b, SPlayerExDatabase::kSize);
    m_templateFlag = static_cast<int8_t>(s.ReadByte());
    m_templateTeam = s.ReadIntBE();
    m_templateNumber = s.ReadIntBE();
    if (oldFormat)
        m_record.SetId(kCreatedPlayerId);

    std::string fault;
    if (m_nation >= kNations || m_nationalTeamId >= kNations)
        fault = "nation " + std::to_string(m_nation) + " / " + std::to_string(m_nationalTeamId);
    else if (m_look3 > kLastLook || m_look4 > kLastLook || m_look5 > kLastLook || m_look6 > kLastLook ||
             m_look7 > kLastSkin || m_look8 > kLastShoes)
        fault = "looks out of range";
    else if (m_position == 0)
        fault = "no position";
    else if (m_clubTeamId < -1 || m_clubTeamId >= kTeamCount)
        fault = "club " + std::to_string(m_clubTeamId);
    else if (clubSlot < 0 || clubSlot >= kRosterSlots ||
             (m_nationalSquadSlot >= kRosterSlots && m_nationalSquadSlot != kNoNationalSlot))
        fault = "squad slot " + std::to_string(clubSlot) + " / " + std::to_string(m_nationalSquadSlot);
    else if (m_templateFlag != 0 && (m_templateTeam < 0 || m_templateNumber < 0))
        fault = "model footballer " + std::to_string(m_templateTeam) + " / " + std::to_string(m_templateNumber);
    if (!fault.empty()) {
        BecomeLegendSaveLogCareer("created footballer's block refused: " + fault);
        return false;
    }
    m_clubSquadSlot = static_cast<uint8_t>(clubSlot);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The career

void CBecomeLegend::Save(CStream& s, bool onlyHead) {
    s.WriteByte(m_clType);
    for (int32_t v : {m_week, m_matchDay, m_callUp.week, m_callUp.matchDay})
        s.WriteIntLE(v);
    s.WriteShortBE(m_clubTeamId);
    s.WriteShortBE(m_nationalTeamId);
    s.WriteByte(m_gradeB ? 1 : 0);
    s.WriteByte(m_timeType);
    s.WriteByte(m_difficult);
    s.WriteByte(m_ballType);
    s.WriteByte(m_autoSave ? 1 : 0);
    s.WriteByte(std::min<int>(m_clubRated, 127));
    s.WriteByte(std::min<int>(m_nationalRated, 127));
    for (int32_t word : m_strategyItem)
        s.WriteIntLE(word);
    for (int k : kSavedRulers)
        Ruler(k)->Save(s, onlyHead);
    if (onlyHead)
        return;

    WriteScorers(s, m_clubPlayers);
    WriteScorers(s, m_nationalPlayers);
    m_hero.Save(s, false);
    s.WriteIntBE(m_matchCount);
    s.WriteByte(m_year);
    const TeamSortItemEx noTeam = TeamSortItemEx::Fresh(kNoTeam);
    CareerCommon::SaveVectorWithMaxLength<kKeptSeasons>(s, m_clubRecords, noTeam);
    CareerCommon::SaveVectorWithMaxLength<kKeptSeasons>(s, m_nationalRecords, noTeam);
    CareerCommon::SaveVectorWithMaxLength<kKeptSeasons>(s, m_heroClub, BaLHeroStatistic{});
    CareerCommon::SaveVectorWithMaxLength<kKeptSeasons>(s, m_heroNational, BaLHeroStatistic{});
    const std::vector<PlayerGoalAssist> none;
    for (const auto* lists : {&m_seasonClubPlayers, &m_seasonNationalPlayers})
        for (size_t k = 0; k < kKeptSeasons; ++k)
            CareerCommon::SaveVectorWithMaxLength<kSquadSlots>(s, k < lists->size() ? (*lists)[k] : none,
                                                               PlayerGoalAssist{});
    s.WriteByte(m_pNationalCup->InFinal() ? 1 : 0);
    s.WriteIntBE(m_bestPlayer);
}

bool CBecomeLegend::Load(CStream& s, bool onlyHead, bool oldFormat) {
    const int leagueType = s.ReadByte();
    int32_t dates[4];
    for (int32_t& v : dates)
        v = s.ReadIntLE();
    const int club = s.ReadUShortBE();
    const int nation = s.ReadUShortBE();
    const bool gradeB = s.ReadUByte() != 0;
    const int timeType = s.ReadByte();
    const int difficulty = s.ReadByte();
    const int ball = s.ReadByte();
    const bool autoSave = s.ReadUByte() != 0;
    const int clubRated = s.ReadUByte();
    const int nationalRated = s.ReadUByte();
    auto inSeason = [](int week, int day) { return week >= 0 && week < CCalendar::kWeeks && day >= 0 && day < CCalendar::kDays; };
    const int clubLeague = club < kTeamCount ? CTeamGroup::GetLeagueTypeFromeId(club) : -1;
    if (leagueType < 6 || leagueType > 15 || clubLeague < 6 || clubLeague > 15 || nation >= kNationCount ||
        !inSeason(dates[0], dates[1]) || !inSeason(dates[2], dates[3])) {
        BecomeLegendSaveLogCareer("single-player career refused: league type " + std::to_string(leagueType) +
                                  ", club " + std::to_string(club) + ", nation " + std::to_string(nation) +
                                  " or a date out of range");
        return false;
    }
    m_clType = leagueType;
    m_week = dates[0];
    m_matchDay = dates[1];
    m_callUp = MatchDate{dates[2], dates[3]};
    m_clubTeamId = static_cast<uint16_t>(club);
    m_nationalTeamId = static_cast<uint16_t>(nation);
    m_gradeB = gradeB;
    m_calendar.SetGradeA();
    m_timeType = timeType;
    m_difficult = difficulty;
    m_ballType = static_cast<int8_t>(ball);
    m_autoSave = autoSave;
    m_clubRated = static_cast<uint16_t>(clubRated);
    m_nationalRated = static_cast<uint16_t>(nationalRated);
    const int words = oldFormat ? kOldStrategyWords : kStrategyWords;
    for (int i = 0; i < kStrategyWords; ++i)
        m_strategyItem[i] = i < words ? s.ReadIntLE() : -1;
    for (int k : kSavedRulers)
        if (!Ruler(k)->Load(s, onlyHead, oldFormat)) {
            BecomeLegendSaveLogCareer("single-player career refused: a competition's block is damaged");
            return false;
        }
    if (onlyHead) {
        if (s.RanShort())
            BecomeLegendSaveLogCareer("single-player career refused: the settings end early");
        return !s.RanShort();
    }

    std::string fault;
    if (!ReadScorers(s, m_clubPlayers, "club", fault) || !ReadScorers(s, m_nationalPlayers, "national", fault)) {
        BecomeLegendSaveLogCareer("single-player career refused: " + fault);
        return false;
    }
    if (!m_hero.Load(s, false, oldFormat))
        return false;
    m_matchCount = s.ReadIntBE();
    m_year = s.ReadByte();
    CareerCommon::LoadVectorWithMaxLength<kKeptSeasons>(s, m_clubRecords,
                                                        [](const TeamSortItemEx& r) { return r.row.teamId != kNoTeam; });
    CareerCommon::LoadVectorWithMaxLength<kKeptSeasons>(s, m_nationalRecords,
                                                        [](const TeamSortItemEx& r) { return r.row.teamId != kNoTeam; });
    auto heroUsed = [](const BaLHeroStatistic& r) { return r.clubId != -1; };
    CareerCommon::LoadVectorWithMaxLength<kKeptSeasons>(s, m_heroClub, heroUsed);
    CareerCommon::LoadVectorWithMaxLength<kKeptSeasons>(s, m_heroNational, heroUsed);
    for (auto* lists : {&m_seasonClubPlayers, &m_seasonNationalPlayers}) {
        lists->assign(kKeptSeasons, {});
        for (std::vector<PlayerGoalAssist>& list : *lists)
            CareerCommon::LoadVectorWithMaxLength<kSquadSlots>(s, list, [](const PlayerGoalAssist&) { return true; });
    }
    s.ReadUByte(); // the national cup's final flag, which its own block already tells
    m_bestPlayer = s.ReadIntBE();
    if (s.RanShort())
        fault = "the block ends early";
    else if (m_year < 0)
        fault = "season " + std::to_string(m_year);
    else if (m_bestPlayer < 0 || m_bestPlayer >= kBest11Places)
        fault = "best player " + std::to_string(m_bestPlayer);
    else if (m_matchCount < 0)
        fault = "match count " + std::to_string(m_matchCount);
    if (!fault.empty()) {
        BecomeLegendSaveLogCareer("single-player career refused: " + fault);
        return false;
    }

    if (oldFormat) {
        RenameOldHero(m_clubPlayers);
        RenameOldHero(m_nationalPlayers);
        for (auto* records : {&m_clubRecords, &m_nationalRecords})
            for (TeamSortItemEx& r : *records)
                std::replace(std::begin(r.unused), std::end(r.unused), kOldHeroId, kCreatedPlayerId);
        for (auto* lists : {&m_seasonClubPlayers, &m_seasonNationalPlayers})
            for (std::vector<PlayerGoalAssist>& list : *lists)
                RenameOldHero(list);
    }
    // The best eleven is not in the block: the next one made from the league is taken as the saved
    // best player's.
    m_best11.clear();
    m_previousBest11.clear();
    m_redrawBestPlayer = 0;
    m_adoptBest11 = 1;
    m_promising.clear();
    m_comment = MatchCommentData{};
    m_manOfMatch = 0;
    m_loggedDay = -1;
    return true;
}
