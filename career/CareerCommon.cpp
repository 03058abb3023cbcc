// The season steps both careers share: the match-day walk, the scorer lists and the season records'
// bytes in the save blocks. The kept-season window is in the header.
#include "career/CareerCommon.h"

#include "core/Stream.h"

#include "data/rulers/Calendar.h"

#include <algorithm>

namespace CareerCommon {

// Two match days make a week: week 3 goes from its first day to its second, then to the first day
// of week 4. There is no upper limit here; the caller has to stop at the season's end.
void StepMatchDay(int32_t& week, int32_t& matchDay) {
    if (matchDay == MATCH_DAY_FIRST) {
        matchDay = MATCH_DAY_SECOND;
    } else {
        matchDay = MATCH_DAY_FIRST;
        ++week;
    }
}

// Adds to the list without clearing it. The input must already be sorted by the same key, since
// only its first entries are taken; a count above its size takes them all.
void AppendPlayerScores(std::vector<_OnePlayerScore>& out, const std::vector<PlayerGoalAssist>& sorted,
                        SORT_TYPE sort, size_t count) {
    const size_t n = std::min(sorted.size(), count);
    for (size_t i = 0; i < n; ++i) {
        const PlayerGoalAssist& p = sorted[i];
        // Any sort other than goals or assists reports the real score.
        const int value = sort == SORT_GOALS ? p.goals : sort == SORT_ASSISTS ? p.assists : p.GetRealScore();
        out.push_back(_OnePlayerScore{p.playerId, static_cast<uint16_t>(value)});
    }
}

// Fields are written one at a time in little-endian order, so the saved form does not depend on
// the padding of the struct. The order and widths must match ReadInto for the same type. Unused
// fields are written too, because dropping one would shift everything behind it.
void WriteRecord(CStream& s, const TeamSortItemEx& r) {
    s.WriteShortLE(r.row.teamId);
    s.WriteShortLE(r.row.unused0);
    s.WriteIntLE(r.row.points);
    s.WriteByte(r.row.won);
    s.WriteByte(r.row.drawn);
    s.WriteByte(r.row.lost);
    s.WriteByte(r.row.unused1);
    s.WriteShortLE(r.row.goalsFor);
    s.WriteShortLE(r.row.goalsAgainst);
    s.WriteShortLE(r.row.yellowCards);
    s.WriteShortLE(r.row.redCards);
    s.WriteByte(r.gradeB);
    s.WriteIntLE(r.leagueType);
    s.WriteByte(r.leagueRank);
    s.WriteIntLE(r.winRatio);
    s.WriteByte(r.leagueCupRound);
    s.WriteByte(r.championsCupRound);
    for (uint16_t id : r.unused)
        s.WriteShortLE(id);
}

// Four 16-bit values, then five single bytes: 13 bytes for each player.
void WriteRecord(CStream& s, const PlayerGoalAssist& r) {
    s.WriteShortLE(r.playerId);
    s.WriteShortLE(r.goals);
    s.WriteShortLE(r.assists);
    s.WriteShortLE(r.rating);
    s.WriteByte(r.yellowCards);
    s.WriteByte(r.redCards);
    s.WriteByte(r.curYellowCards);
    s.WriteByte(r.suspended);
    s.WriteByte(r.injury);
}

void WriteRecord(CStream& s, const BaLHeroStatistic& r) {
    s.WriteIntLE(r.clubId);
    s.WriteIntLE(r.nationalId);
    s.WriteByte(r.zero0);
    // The order in this list is the saved order, red cards before yellow, and must stay the same
    // as in ReadInto.
    for (int32_t v : {r.redCards, r.yellowCards, r.goals, r.assists, r.appearances, r.rating, r.manOfMatch})
        s.WriteIntLE(v);
    s.WriteByte(r.zero1);
}

namespace {

// The unsigned reads and casts keep large values positive: a stored 40000 stays 40000 in a 16-bit
// field.
uint16_t U16(CStream& s) { return static_cast<uint16_t>(s.ReadUShortLE()); }
uint8_t U8(CStream& s) { return static_cast<uint8_t>(s.ReadUByte()); }

} // namespace

// Mirrors WriteRecord field by field. The stream carries no field names, so one read out of place
// would give wrong values to all that follow.
void ReadInto(CStream& s, TeamSortItemEx& r) {
    r.row.teamId = U16(s);
    r.row.unused0 = U16(s);
    r.row.points = s.ReadIntLE();
    r.row.won = U8(s);
    r.row.drawn = U8(s);
    r.row.lost = U8(s);
    r.row.unused1 = U8(s);
    r.row.goalsFor = U16(s);
    r.row.goalsAgainst = U16(s);
    r.row.yellowCards = U16(s);
    r.row.redCards = U16(s);
    r.gradeB = U8(s);
    r.leagueType = s.ReadIntLE();
    r.leagueRank = U8(s);
    r.winRatio = s.ReadIntLE();
    r.leagueCupRound = U8(s);
    r.championsCupRound = U8(s);
    // The reference is needed to fill the record itself; a copy would use up the bytes and lose
    // the ids.
    for (uint16_t& id : r.unused)
        id = U16(s);
}

void ReadInto(CStream& s, PlayerGoalAssist& r) {
    r.playerId = U16(s);
    r.goals = U16(s);
    r.assists = U16(s);
    r.rating = U16(s);
    r.yellowCards = U8(s);
    r.redCards = U8(s);
    r.curYellowCards = U8(s);
    r.suspended = U8(s);
    r.injury = U8(s);
}

// The seven counters are read in separate statements, which fixes their order in the stream.
void ReadInto(CStream& s, BaLHeroStatistic& r) {
    r.clubId = s.ReadIntLE();
    r.nationalId = s.ReadIntLE();
    r.zero0 = U8(s);
    r.redCards = s.ReadIntLE();
    r.yellowCards = s.ReadIntLE();
    r.goals = s.ReadIntLE();
    r.assists = s.ReadIntLE();
    r.appearances = s.ReadIntLE();
    r.rating = s.ReadIntLE();
    r.manOfMatch = s.ReadIntLE();
    r.zero1 = U8(s);
}

} // namespace CareerCommon
