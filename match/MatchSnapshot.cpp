// The suspended-match record: its fixed form written field by field, the checks a record from disk
// passes, and the copy of its plain values back into a match that is being set up again.
#include "match/MatchSnapshot.h"

#include "match/LittleEndian.h"
#include "match/MatchClock.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace MatchSnapshot {

namespace {

// Turns a suspended match into one fixed-size byte record and back. Take writes the set-up, the
// shared status, the two team blocks and the ball, and KeepOfficials may then add the officials;
// it has to run second because Take clears the whole record. Read decodes the bytes into a plain
// Record, checking as it goes, and Restore copies an accepted Record into the set-up and the team
// manager. Encoder and decoder share the offsets below, so moving one also makes records already
// kept unreadable in that field.
constexpr int kStats = 4;
constexpr int kPossessionTime = 28;
constexpr int kLastPossessionChange = 32;
constexpr int kLastScorer = 36;
constexpr int kFouls = 40;
constexpr int kFoulsJudged = 44;
constexpr int kCardField = 48;
constexpr int kCardKind = 52;
// Each squad member takes 8 bytes: a 32-bit yellow count, the red byte and three bytes left zero.
// Thirty members fill bytes 56 to 295, which is why the injured marks start at 296.
constexpr int kCards = 56;
constexpr int kInjured = 296;
constexpr int kSentOff = 326;
constexpr int kChangeCount = 448;
constexpr int kTeamYellow = 456;
constexpr int kTeamRed = 460;
constexpr int kLastCardRed = 464;
constexpr int kTactic = 468;
constexpr int kMentality = 548;
constexpr int kSubstitutions = 552;
constexpr int kRatings = 788;
static_assert(kRatings + STeamMatchBlock::kSquad * STeamMatchBlock::kScoreItems * 4 <= kTeamBlockSize);
// The second team's block must end where the ball's three 32-bit words begin, and those words must
// end the record, so a change in block size has to move the ball and the total size with it.
static_assert(kTeamOffset[1] + kTeamBlockSize == kBallOffset && kBallOffset + 12 == kSize);
// The officials' mark and values lie inside the first team's block, after the substitution count
// and before the goals, so writing them later disturbs neither field.
static_assert(kOfficialsOffset >= kTeamOffset[0] + kSubstitutions + 4 &&
              kOfficialsOffset + 1 + kOfficials <= kTeamOffset[0] + kGoalsInBlock);
constexpr uint8_t kOfficialsMark = 1;
constexpr int kOfficialsValues = 3; // looks and kit colours are 0-2
static_assert(kStatusOffset == NewMatchInfo::kSize && kTeamOffset[0] == kStatusOffset + TeamShareStatus::kSize);

// Stoppage and the hold at a period's end never run this long past it.
constexpr int32_t kPastPeriodEnd = 15 * MatchClock::kUnitsPerMinute;
constexpr int kLastMatchState = 20;
constexpr int kMaxSubstitutions = 30;

bool Flag(int8_t v) { return v == 0 || v == 1; }

// The clock's room in a period: from the end of the one before (the shoot-out follows 90 or 120
// minutes) to its own end plus stoppage.
bool ClockFitsPeriod(uint32_t clock, int period) {
    if (period < 1 || period > MatchClock::kShootOutPeriod)
        return false;
    // Period 2 runs from 540000 (45 minutes) to 1080000 plus the 180000 allowance, so 1260000 is
    // its last accepted clock. The shoot-out accepts 1080000 to 1620000, since it may follow
    // either normal time or extra time.
    const int64_t start = period == 1 ? 0 : period == 5 ? MatchClock::PeriodEnd(2) : MatchClock::PeriodEnd(period - 1);
    const int64_t end = (period == 5 ? MatchClock::PeriodEnd(4) : MatchClock::PeriodEnd(period)) + kPastPeriodEnd;
    // The bounds are 64-bit so that an unsigned clock above the int32_t range is compared at its
    // true value and refused, rather than turning negative.
    return clock >= start && clock <= end;
}

// Returns null for an acceptable set-up, otherwise a fixed text naming the first problem found.
// Only a friendly without a history challenge passes.
const char* CheckSetUp(const NewMatchInfo& s) {
    for (int side = 0; side < 2; ++side) {
        if (s.teamId[side] < 0 || s.teamId[side] > NewMatchInfo::kTeamIdMax)
            return "a team id outside 0-405";
        if (s.formation[side] < 0 || s.formation[side] > NewMatchInfo::kFormationMax)
            return "a formation outside 0-23";
        for (int i = 0; i < NewMatchInfo::kSquadSize; ++i) {
            const NewMatchInfo::SquadEntry& e = s.squad[side][i];
            if (e.index < 0 || e.index >= NewMatchInfo::kSquadSize)
                return "a squad index outside 0-29";
            // Condition 6 is accepted beside 0-4, while 5 is refused, so this cannot be folded
            // into one range check.
            if ((e.condition < 0 || e.condition > 4) && e.condition != 6)
                return "a squad condition outside 0-4 and 6";
            if (!Flag(s.records[side][i].sentOff) || !Flag(s.injured[side][i]))
                return "a sent-off or injured flag other than 0 or 1";
        }
    }
    if (s.kind != 0)
        return "a match kind other than a friendly";
    if (s.stadium < 0 || s.stadium > 16)
        return "a stadium outside 0-16";
    if (s.weather < 0 || s.weather > 2)
        return "a weather outside 0-2";
    if (s.difficulty < 0 || s.difficulty > 5 || s.timeType < 0 || s.timeType > 4)
        return "a difficulty or time type out of range";
    if (s.challenge != NewMatchInfo::kNoChallenge)
        return "a history challenge";
    return nullptr;
}

// Checks one decoded team block against the team id of the already checked set-up, so the blocks
// cannot be swapped or belong to another match. It returns null when the block is acceptable. The
// last scorer and the booked player may be -1 as well as a squad index.
const char* CheckTeam(const STeamMatchBlock& b, int expectedId) {
    if (b.teamId != expectedId)
        return "a team block of another team than the set-up's";
    if (b.score < 0 || b.score > kMaxGoals)
        return "goals outside 0-99";
    if (b.lastScorer < -1 || b.lastScorer >= STeamMatchBlock::kSquad)
        return "a last scorer outside the squad";
    if (b.cardField < -1 || b.cardField >= STeamMatchBlock::kSquad)
        return "a booked player outside the squad";
    for (int m = 0; m < STeamMatchBlock::kSquad; ++m)
        if (b.yellow[m] < 0 || b.yellow[m] > 2 || !Flag(b.red[m]) || !Flag(b.injured[m]) || !Flag(b.sentOff[m]))
            return "a card, injured or sent-off mark out of range";
    if (b.substitutions < 0 || b.substitutions > kMaxSubstitutions || b.changeCount < 0 ||
        b.changeCount > kMaxSubstitutions)
        return "a substitution count out of range";
    if (b.teamYellow < 0 || b.teamRed < 0 || b.teamYellow > 60 || b.teamRed > 30)
        return "a card count out of range";
    if (b.mentality < 0 || b.mentality > 4)
        return "a mentality outside 0-4";
    return nullptr;
}

} // namespace

void EncodeTeamBlock(const STeamMatchBlock& b, uint8_t* out) {
    // Clearing first gives the bytes between fields a fixed value of 0, so equal blocks encode to
    // equal bytes. It also wipes anything placed in the block earlier, the officials included.
    std::memset(out, 0, kTeamBlockSize);
    LE::Put16(out, b.teamId);
    for (int i = 0; i < STeamMatchBlock::kStatWords; ++i)
        LE::Put32(out + kStats + 4 * i, b.stats[i]);
    LE::Put32(out + kPossessionTime, b.possessionTime);
    LE::Put32(out + kLastPossessionChange, b.lastPossessionChange);
    LE::Put32(out + kLastScorer, b.lastScorer);
    LE::Put16(out + kFouls, b.foulCount);
    LE::Put32(out + kFoulsJudged, b.foulJudgeCount);
    LE::Put32(out + kCardField, b.cardField);
    LE::Put32(out + kCardKind, b.cardKind);
    for (int m = 0; m < STeamMatchBlock::kSquad; ++m) {
        LE::Put32(out + kCards + 8 * m, b.yellow[m]);
        LE::Put8(out + kCards + 8 * m + 4, b.red[m]);
        LE::Put8(out + kInjured + m, b.injured[m]);
        LE::Put8(out + kSentOff + m, b.sentOff[m]);
        // The table is stored row by row, one row of kScoreItems words for each squad member; item
        // i of member m is word m * kScoreItems + i, and DecodeTeamBlock uses the same formula.
        for (int i = 0; i < STeamMatchBlock::kScoreItems; ++i)
            LE::Put32(out + kRatings + 4 * (m * STeamMatchBlock::kScoreItems + i), b.matchScores[m][i]);
    }
    LE::Put32(out + kChangeCount, b.changeCount);
    LE::Put16(out + kTeamYellow, b.teamYellow);
    LE::Put32(out + kTeamRed, b.teamRed);
    LE::Put32(out + kLastCardRed, b.lastCardRed);
    for (int i = 0; i < STeamMatchBlock::kTactics; ++i)
        LE::Put32(out + kTactic + 4 * i, b.tactic[i]);
    LE::Put32(out + kMentality, b.mentality);
    LE::Put32(out + kSubstitutions, b.substitutions);
    LE::Put32(out + kGoalsInBlock, b.score);
}

// Mirrors EncodeTeamBlock field for field and checks nothing itself; Read passes the result to
// CheckTeam before accepting it. A field added to one of the two must be added to the other at the
// same offset and width.
void DecodeTeamBlock(const uint8_t* in, STeamMatchBlock& b) {
    // The cast keeps the id within 0-65535, so a stored value with its top bit set does not come
    // back negative.
    b.teamId = static_cast<uint16_t>(LE::Get16(in));
    for (int i = 0; i < STeamMatchBlock::kStatWords; ++i)
        b.stats[i] = LE::Get32(in + kStats + 4 * i);
    b.possessionTime = LE::Get32(in + kPossessionTime);
    b.lastPossessionChange = LE::Get32(in + kLastPossessionChange);
    b.lastScorer = LE::Get32(in + kLastScorer);
    b.foulCount = static_cast<uint16_t>(LE::Get16(in + kFouls));
    b.foulJudgeCount = LE::Get32(in + kFoulsJudged);
    b.cardField = LE::Get32(in + kCardField);
    b.cardKind = LE::Get32(in + kCardKind);
    for (int m = 0; m < STeamMatchBlock::kSquad; ++m) {
        b.yellow[m] = LE::Get32(in + kCards + 8 * m);
        b.red[m] = LE::Get8(in + kCards + 8 * m + 4);
        b.injured[m] = LE::Get8(in + kInjured + m);
        b.sentOff[m] = LE::Get8(in + kSentOff + m);
        for (int i = 0; i < STeamMatchBlock::kScoreItems; ++i)
            b.matchScores[m][i] = LE::Get32(in + kRatings + 4 * (m * STeamMatchBlock::kScoreItems + i));
    }
    b.changeCount = LE::Get32(in + kChangeCount);
    b.teamYellow = LE::Get16(in + kTeamYellow);
    b.teamRed = LE::Get32(in + kTeamRed);
    b.lastCardRed = LE::Get32(in + kLastCardRed);
    for (int i = 0; i < STeamMatchBlock::kTactics; ++i)
        b.tactic[i] = LE::Get32(in + kTactic + 4 * i);
    b.mentality = LE::Get32(in + kMentality);
    b.substitutions = LE::Get32(in + kSubstitutions);
    b.score = LE::Get32(in + kGoalsInBlock);
}

void Take(const NewMatchInfo& setUp, const CTeamManager& tm, const int32_t ball[3], uint8_t* out) {
    std::memset(out, 0, kSize);
    NewMatchInfoCodec::Encode(setUp, out + kSetUpOffset);
    ShareStatusCodec::Encode(tm.Status(), tm, out + kStatusOffset);
    for (int t = 0; t < 2; ++t) {
        STeamMatchBlock block;
        tm.GetTeam(t).TakeMatchBlock(block);
        // The substitution count belongs to the team manager, not the team, so TakeMatchBlock
        // leaves it at its default and it is filled in here before encoding. Restore hands it back
        // the same way.
        block.substitutions = tm.GetSubstitutionCount(t);
        EncodeTeamBlock(block, out + kTeamOffset[t]);
    }
    for (int i = 0; i < 3; ++i)
        LE::Put32(out + kBallOffset + 4 * i, ball[i]);
}

void KeepOfficials(const int16_t officials[kOfficials], uint8_t* record) {
    // All values are checked before the first byte is written, so one value outside 0-2 leaves the
    // record as it was. After Take that means a mark of 0, which ReadOfficials reports as no
    // officials kept.
    for (int i = 0; i < kOfficials; ++i)
        if (officials[i] < 0 || officials[i] >= kOfficialsValues)
            return;
    LE::Put8(record + kOfficialsOffset, kOfficialsMark);
    for (int i = 0; i < kOfficials; ++i)
        LE::Put8(record + kOfficialsOffset + 1 + i, static_cast<int8_t>(officials[i]));
}

// Picks five 32-bit words out of a full record without decoding it: the clock, the two team ids
// and the two sides' goals, 20 bytes in all. Bytes 50 and 52 of the set-up hold the 16-bit team
// ids, which are widened unsigned. DecodeBrief reads the words back in the same order.
void BriefOf(const uint8_t* record, uint8_t* out) {
    LE::Put32(out, LE::Get32(record + kClockOffset));
    LE::Put32(out + 4, static_cast<uint16_t>(LE::Get16(record + kSetUpOffset + 50)));
    LE::Put32(out + 8, static_cast<uint16_t>(LE::Get16(record + kSetUpOffset + 52)));
    LE::Put32(out + 12, LE::Get32(record + kTeamOffset[0] + kGoalsInBlock));
    LE::Put32(out + 16, LE::Get32(record + kTeamOffset[1] + kGoalsInBlock));
}

bool DecodeBrief(const uint8_t* in, int size, Brief& brief) {
    if (size != kBriefSize)
        return false;
    brief.clock = LE::Get32(in);
    brief.teamId[0] = LE::Get32(in + 4);
    brief.teamId[1] = LE::Get32(in + 8);
    brief.goals[0] = LE::Get32(in + 12);
    brief.goals[1] = LE::Get32(in + 16);
    return true;
}

namespace {

// A record kept before a side's shots had a word of their own holds 0 there: its shots are its
// footballers'.
void TakeOlderShots(STeamMatchBlock& b) {
    int32_t& word = b.stats[CTeam::kStatShots];
    if (word != 0)
        return;
    // Negative counts add nothing, so items of 3, -1 and 2 give 5 shots. The 64-bit sum cannot
    // overflow over one squad, and it is capped before it goes back into the 32-bit word.
    int64_t shots = 0;
    for (const auto& items : b.matchScores)
        shots += std::max(items[CTeam::kItemShots], 0);
    word = static_cast<int32_t>(std::min<int64_t>(shots, INT32_MAX));
}

// The officials a record kept; a mark or value out of range keeps none (the match draws them anew).
void ReadOfficials(const uint8_t* in, Record& out) {
    const uint8_t mark = static_cast<uint8_t>(LE::Get8(in + kOfficialsOffset));
    // Mark 0 means none were kept, 1 means the values follow, and anything else is damage. Damage
    // here does not make Read refuse the record.
    out.officialsKept = mark == 0 ? OfficialsKept::No : mark == kOfficialsMark ? OfficialsKept::Yes : OfficialsKept::Damaged;
    for (int i = 0; i < kOfficials; ++i) {
        out.officials[i] = LE::Get8(in + kOfficialsOffset + 1 + i);
        // Mark 1 with a value of 3 ends as Damaged, but the value stays in out.officials, so check
        // officialsKept before using the values.
        if (out.officialsKept == OfficialsKept::Yes && (out.officials[i] < 0 || out.officials[i] >= kOfficialsValues))
            out.officialsKept = OfficialsKept::Damaged;
    }
}

} // namespace

// Returns null on success, otherwise a text naming the first problem. The out record is filled
// step by step, so after a failure it may hold a mixture of new and earlier values and must not be
// passed to Restore. The set-up has to come first, because the team blocks are compared with its
// team ids.
const char* Read(const uint8_t* in, int size, const IShareStatusLinks& links, Record& out) {
    if (size != kSize)
        return "a record of the wrong size";
    if (!NewMatchInfoCodec::Decode(in + kSetUpOffset, NewMatchInfo::kSize, out.setUp))
        return "an unreadable set-up";
    if (const char* problem = CheckSetUp(out.setUp))
        return problem;
    if (!ShareStatusCodec::Decode(in + kStatusOffset, TeamShareStatus::kSize, links, out.status))
        return "an unreadable match status";
    if (!ClockFitsPeriod(out.status.clock, out.status.period))
        return "a period outside 1-5 or a clock outside its period";
    if (out.status.matchState < 0 || out.status.matchState > kLastMatchState)
        return "a match state outside 0-20";
    for (int t = 0; t < 2; ++t) {
        DecodeTeamBlock(in + kTeamOffset[t], out.teams[t]);
        if (const char* problem = CheckTeam(out.teams[t], out.setUp.teamId[t]))
            return problem;
        // Runs after the block has passed its checks and changes only the side's shots word, and
        // only when that word is 0.
        TakeOlderShots(out.teams[t]);
    }
    for (int i = 0; i < 3; ++i)
        out.ball[i] = LE::Get32(in + kBallOffset + 4 * i);
    ReadOfficials(in, out);
    return nullptr;
}

// Copies without checking, so the record must be one that Read accepted. The ball and the
// officials are not applied here; they stay in the record for the caller.
void Restore(const Record& record, NewMatchInfo& setUp, CTeamManager& tm) {
    setUp = record.setUp;
    tm.Status() = record.status;
    for (int t = 0; t < 2; ++t) {
        tm.GetTeam(t).RestoreMatchBlock(record.teams[t]);
        tm.SetSubstitutionCount(t, record.teams[t].substitutions);
    }
}

} // namespace MatchSnapshot

// The two team methods below loop over the squad and copy whole arrays by the size of one side
// only, so these counts must agree or a copy would run past the other array.
static_assert(CTeam::kSquad == STeamMatchBlock::kSquad && CTeam::kScoreItems == STeamMatchBlock::kScoreItems &&
              CTeam::kStatWords == STeamMatchBlock::kStatWords && CTeam::kTactics == STeamMatchBlock::kTactics);

void CTeam::TakeMatchBlock(STeamMatchBlock& b) const {
    // Starting from a default block gives a defined value to the substitution count, which this
    // method does not set.
    b = STeamMatchBlock();
    b.teamId = m_teamId;
    std::memcpy(b.stats, m_stats, sizeof b.stats);
    b.possessionTime = m_possessionTime;
    b.lastPossessionChange = m_lastPossessionChange;
    b.lastScorer = m_lastScorer;
    b.foulCount = m_foulCount;
    b.foulJudgeCount = m_foulJudgeCount;
    b.cardField = m_cardField;
    b.cardKind = m_cardKind;
    for (int m = 0; m < kSquad; ++m) {
        b.yellow[m] = m_cards[m].yellow;
        b.red[m] = m_cards[m].red;
        b.injured[m] = m_injured[m];
        b.sentOff[m] = m_sentOff[m];
        std::memcpy(b.matchScores[m], m_matchStats[m].items, sizeof b.matchScores[m]);
    }
    b.changeCount = m_changeCount;
    b.teamYellow = m_teamYellow;
    b.teamRed = m_teamRed;
    b.lastCardRed = m_lastCardRed;
    std::memcpy(b.tactic, m_tactic, sizeof b.tactic);
    b.mentality = m_mentality;
    b.score = m_score;
}

// The inverse of TakeMatchBlock: each field taken there is put back here, so a new field needs a
// line in both as well as in the encoder and decoder. The block's substitution count is left to
// the caller.
void CTeam::RestoreMatchBlock(const STeamMatchBlock& b) {
    m_teamId = b.teamId;
    std::memcpy(m_stats, b.stats, sizeof m_stats);
    m_possessionTime = b.possessionTime;
    m_lastPossessionChange = b.lastPossessionChange;
    m_lastScorer = b.lastScorer;
    m_foulCount = b.foulCount;
    m_foulJudgeCount = b.foulJudgeCount;
    m_cardField = b.cardField;
    m_cardKind = b.cardKind;
    for (int m = 0; m < kSquad; ++m) {
        m_cards[m].yellow = b.yellow[m];
        m_cards[m].red = b.red[m];
        m_injured[m] = b.injured[m];
        m_sentOff[m] = b.sentOff[m];
        std::memcpy(m_matchStats[m].items, b.matchScores[m], sizeof m_matchStats[m].items);
    }
    m_changeCount = b.changeCount;
    m_teamYellow = b.teamYellow;
    m_teamRed = b.teamRed;
    m_lastCardRed = b.lastCardRed;
    std::memcpy(m_tactic, b.tactic, sizeof m_tactic);
    m_mentality = b.mentality;
    // The score is restored as one total, in which goals from a shoot-out are included.
    m_score = b.score;
}
