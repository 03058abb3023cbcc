// The penalty, period-end and card states of a two-device match: their messages, the host's fill
// from its match and the joining device's application of them; the statistics counters they share
// with the result state.
#include "multiplayer/MPM3StateStoppages.h"

#include "core/PlatformServices.h"
#include "core/Stream.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/MatchClock.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "multiplayer/MPM3StateKickOff.h"
#include "multiplayer/MPMessages.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "multiplayer/PlayingSnapshot.h"

#include <algorithm>

namespace MatchCounters {

// Counters 1 to kStatWords come from the team's statistics array, and 7, 8 and 9 from its fouls,
// yellow cards and red cards. A number outside these reads as 0.
int Get(const CTeam& t, int k) {
    if (k >= 1 && k <= CTeam::kStatWords)
        return t.m_stats[k - 1];
    switch (k) {
    case 7:
        return t.m_foulCount;
    case 8:
        return t.GetTeamYellowCount();
    case 9:
        return t.GetTeamRedCount();
    default:
        return 0;
    }
}

// The two card counts are stored by one call, so setting one passes the other's present value
// along. An unknown counter number is ignored.
void Set(CTeam& t, int k, int value) {
    if (k >= 1 && k <= CTeam::kStatWords)
        t.m_stats[k - 1] = value;
    else if (k == 7)
        t.m_foulCount = static_cast<uint16_t>(value);
    else if (k == 8)
        t.SetTeamCardCounts(value, t.GetTeamRedCount());
    else if (k == 9)
        t.SetTeamCardCounts(t.GetTeamYellowCount(), value);
}

// Negative times count as 0, and two zero times give an even 50. The division rounds down: times
// of 30 and 60 give 3000 / 90 = 33. The sum and product use 64 bits, so large times cannot
// overflow.
int PossessionPercent(const CTeam& side0, const CTeam& side1) {
    const int64_t a = std::max<int64_t>(side0.m_possessionTime, 0);
    const int64_t sum = a + std::max<int64_t>(side1.m_possessionTime, 0);
    return sum == 0 ? 50 : static_cast<int>(a * 100 / sum);
}

} // namespace MatchCounters

namespace NewestGoal {

namespace {
// The top bit names the side and the lower 15 hold the scorer's id + 1, which is why the largest
// id is 0x7FFE.
constexpr uint16_t kSideBit = 0x8000;
constexpr int kMaxId = 0x7FFE;
} // namespace

// Packs the scorer of the side's last goal record. Scorer 41 of side 1 gives 42 | 0x8000 = 0x802A.
// The result is 0, which Take ignores, when the side has no goal or the scorer's id does not fit.
uint16_t Word(const CFootBall& ball, int side) {
    const int count = ball.GetGoalCount(side);
    if (count <= 0)
        return 0;
    const int scorer = ball.GetGoalRecord(side, count - 1).scorer;
    if (scorer < 0 || scorer > kMaxId)
        return 0;
    return static_cast<uint16_t>((scorer + 1) | (side & 1 ? kSideBit : 0));
}

// The goal count goes into the high byte and the last goal's minute into the low byte: 3 goals
// with the last in minute 67 give 0x0343. A minute above 255 is sent as 255.
uint16_t CountWord(const CFootBall& ball, int side) {
    const int count = ball.GetGoalCount(side);
    if (count <= 0)
        return 0;
    const int minute = ball.GetGoalRecord(side, count - 1).clock / CTeamManager::kClockPerMinute;
    return static_cast<uint16_t>(count << 8 | std::clamp(minute, 0, 255));
}

// Fills in the scorer of the last goal in one side's list, and also minute and period when
// countWord carries the same count. Returns true only when a record was written. It sets
// outOfRange for an id no squad holds and does not clear it, so the caller must start it at false.
bool Take(uint16_t word, int hostCount, uint16_t countWord, CFootBall& ball, const CTeamManager& teams,
          bool& outOfRange) {
    const int side = word & kSideBit ? 1 : 0;
    const int id = (word & ~kSideBit) - 1;
    // The lists must have the same length, otherwise the last local record may be a different goal
    // from the one the host means. A word without a scorer gives id -1 and ends here too.
    if (id < 0 || hostCount <= 0 || ball.GetGoalCount(side) != hostCount)
        return false;
    const int scorerSide = SquadSideOf(teams, id);
    if (scorerSide < 0) {
        outOfRange = true;
        return false;
    }
    GoalRecord goal = ball.GetGoalRecord(side, hostCount - 1);
    goal.scorer = static_cast<int16_t>(id);
    goal.scorerSide = static_cast<uint8_t>(scorerSide);
    // A countWord of 0 cannot match, as hostCount is above 0 here; the penalty state passes 0 and
    // so updates the scorer alone.
    if (countWord >> 8 == hostCount) {
        const int32_t clock = (countWord & 0xFF) * CTeamManager::kClockPerMinute;
        // Comparing whole minutes keeps the local clock's finer value when it already lies in the
        // host's minute.
        if (goal.clock / CTeamManager::kClockPerMinute != clock / CTeamManager::kClockPerMinute)
            goal.clock = clock;
        if (goal.period == 0)
            goal.period = static_cast<uint8_t>(teams.Status().period);
    }
    ball.SetGoalRecord(side, hostCount - 1, goal);
    return true;
}

// Looks at present members only, side 0 before side 1, and returns -1 when neither squad holds the
// id. The scorer's own side can differ from the side whose list the goal is in, so callers store
// it separately.
int SquadSideOf(const CTeamManager& teams, int id) {
    for (int t = 0; t < 2; ++t) {
        const CTeam& team = teams.GetTeam(t);
        for (int m = 0; m < team.GetPlayerCount(); ++m)
            if (team.IsMemberPresent(m) && team.GetSquadRecord(m).playerId == id)
                return t;
    }
    return -1;
}

} // namespace NewestGoal

namespace {

using ByteOrder::PutShortLE;

constexpr int kStoppagesTakerStep = 3; // the set piece's step from which the taker holds the ball
constexpr int kMaxGoals = KickOffWire::kMaxGoalCount;

// Slots number both teams in one row, 0-10 for side 0 and 11-21 for side 1. The nobody value
// passes through without a fault, and anything else becomes nobody and sets outOfRange.
uint8_t ReadSlot(int value, bool& outOfRange) {
    if (value <= 21 || value == MatchSlots::kNobody)
        return static_cast<uint8_t>(value);
    outOfRange = true;
    return MatchSlots::kNobody;
}

// While the taker places the ball the live ball is sent, not the last captured one.
void PutLiveBall(CMultiPlayerManager3* manager, const CTeamManager* tm, _ReplayInfo_Remote& scene) {
    const CFootBall* ball = manager->m_pAIManager ? manager->m_pAIManager->GetBall() : nullptr;
    if (!ball || !tm || tm->Status().placementState != kStoppagesTakerStep)
        return;
    const M3DXVector3& p = ball->GetPosition();
    // The shift drops the low four bits, so the scene holds the position in steps of 16 units:
    // 1000 becomes 62.
    scene.ball.x = static_cast<int16_t>(p.x >> 4);
    scene.ball.y = static_cast<int16_t>(p.y >> 4);
    scene.ball.z = static_cast<int16_t>(p.z >> 4);
}

// A side's score as the host device reports it: the team's and the goal list's count.
void TakeScore(CMultiPlayerManager3* manager, CTeamManager* tm, int side, int goals) {
    tm->GetTeam(side).m_score = goals;
    // The goal list's count follows the score because NewestGoal::Take compares the host's count
    // with it before it touches a record.
    if (CFootBall* ball = manager->m_pAIManager ? manager->m_pAIManager->GetBall() : nullptr)
        ball->SetGoalCount(side, goals);
}

// The score has one byte in the message; without the clamp a larger value would wrap when masked.
int ClampGoals(int goals) { return std::clamp(goals, 0, 255); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Wire

namespace PenaltyWire {

// The offsets 956 to 962 used below are fixed numbers, so a change to the size of the scene must
// fail here rather than shift the fields silently.
static_assert(4 + sizeof(_ReplayInfo_Remote) + 12 == kHostSize, "the penalty message is 964 bytes");

// The last word of the head carries two slots, the holder in the low byte and the taker in the
// high byte: holder 5 and taker 13 give 0x0D05.
int WriteHost(uint8_t* out, const SHost& m) {
    BreakWire::WriteHead(out, kMessageId, m.scene, m.placement, static_cast<int16_t>(m.holder | m.taker << 8));
    PutShortLE(out + 956, (m.goals[0] & 0xFF) | (m.goals[1] & 0xFF) << 8);
    for (int half = 0; half < 2; ++half) {
        int word = 0;
        for (int k = 0; k < 5; ++k) {
            const int r = m.results[half * 5 + k];
            // Each result takes two bits as result + 1, so -1, 0 and 1 become 0, 1 and 2; anything
            // else is sent as -1. The results 1, -1, 0, -1, -1 give 2 + 0 + 16 = 18.
            word |= (r >= -1 && r <= 1 ? r + 1 : 0) << (2 * k);
        }
        PutShortLE(out + 958 + 2 * half, word);
    }
    // Adding 128 moves the range -128 to 127 into an unsigned byte, so an aim of 0 is sent as 128.
    // ReadHost subtracts it again.
    PutShortLE(out + 962, ((m.aims[0] + 128) & 0xFF) | ((m.aims[1] + 128) & 0xFF) << 8);
    PutShortLE(out + 2, m.newestGoal);
    return kHostSize;
}

// Fails only when the head cannot be read. Bad fields turn into nobody, -1 or kNotCarried, the
// values that ApplyReceived treats as nothing to take.
bool ReadHost(const void* data, int length, SHost& out, bool& outOfRange) {
    outOfRange = false;
    int16_t players = 0;
    if (!BreakWire::ReadHead(data, length, kMessageId, kHostSize, out.scene, out.placement, players))
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    // The head gives the two slots as one signed word, so the high byte is masked again after the
    // shift to drop copies of the sign bit.
    out.holder = ReadSlot(players & 0xFF, outOfRange);
    out.taker = ReadSlot((players >> 8) & 0xFF, outOfRange);
    const int goals = ByteOrder::UShortLE(in + 956);
    for (int side = 0; side < 2; ++side) {
        const int n = (goals >> (8 * side)) & 0xFF;
        out.goals[side] = static_cast<int16_t>(n <= kMaxGoals ? n : -1);
        outOfRange = outOfRange || n > kMaxGoals;
    }
    for (int half = 0; half < 2; ++half) {
        const int word = ByteOrder::UShortLE(in + 958 + 2 * half);
        for (int k = 0; k < 5; ++k) {
            const int v = (word >> (2 * k)) & 3;
            // The two-bit value 3 is not produced by WriteHost, so it is read as a result that was
            // not carried.
            out.results[half * 5 + k] = static_cast<int8_t>(v == 3 ? kNotCarried : v - 1);
            outOfRange = outOfRange || v == 3;
        }
    }
    const int aims = ByteOrder::UShortLE(in + 962);
    out.aims[0] = static_cast<int16_t>((aims & 0xFF) - 128);
    out.aims[1] = static_cast<int16_t>((aims >> 8) - 128);
    out.newestGoal = static_cast<uint16_t>(ByteOrder::UShortLE(in + 2));
    return true;
}

int WriteGuest(uint8_t* out, const SGuest& m) {
    PutShortLE(out, kMessageId);
    // The 32-bit key mask is sent as two 16-bit halves, low half first, because PutShortLE writes
    // 16 bits.
    PutShortLE(out + 2, static_cast<int>(m.mask & 0xFFFF));
    PutShortLE(out + 4, static_cast<int>(m.mask >> 16));
    PutShortLE(out + 6, m.power);
    PutShortLE(out + 8, m.direction);
    return kGuestSize;
}

// The length must match exactly, and out is left untouched on failure.
bool ReadGuest(const void* data, int length, SGuest& out) {
    if (!data || length != kGuestSize || MPMessage::ReadId(data, length) != kMessageId)
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    out.mask = ByteOrder::UShortLE(in + 2) | static_cast<unsigned>(ByteOrder::UShortLE(in + 4)) << 16;
    out.power = static_cast<int16_t>(ByteOrder::ShortLE(in + 6));
    out.direction = static_cast<int16_t>(ByteOrder::ShortLE(in + 8));
    return true;
}

} // namespace PenaltyWire

namespace HalfEndWire {

static_assert(4 + sizeof(_ReplayInfo_Remote) + 12 == kHostSize, "the period-end message is 964 bytes");

// Each page is sent for kUpdatesPerPage updates in a row before the next, and the pages start over
// after the last one, so a page that was lost comes round again.
int PageAt(unsigned counter) { return static_cast<int>(counter / kUpdatesPerPage % kPages); }

// Pages 0-2 carry side 0 and the later ones side 1, in the same order: counters 1-4, counters 5-8,
// then counter 9 with the possession share. An invalid page leaves both words 0.
void FillPage(int page, const CTeam& side0, const CTeam& side1, uint16_t& first, uint16_t& second) {
    first = second = 0;
    if (page < 0 || page >= kPages)
        return;
    const CTeam& t = page < 3 ? side0 : side1;
    auto pair = [&t](int k) {
        // Two counters share a word with eight bits each: counter k in the low byte, k + 1 in the
        // high byte. Values 7 and 2 give 0x0207.
        return static_cast<uint16_t>((MatchCounters::Get(t, k) & 0xFF) | (MatchCounters::Get(t, k + 1) & 0xFF) << 8);
    };
    const int percent = MatchCounters::PossessionPercent(side0, side1);
    switch (page % 3) {
    case 0:
        first = pair(1);
        second = pair(3);
        break;
    case 1:
        first = pair(5);
        second = pair(7);
        break;
    default:
        first = static_cast<uint16_t>(MatchCounters::Get(t, 9) & 0xFFFF);
        // Side 1's share is what is left of side 0's, so rounding cannot spoil the total: 33
        // against 67.
        second = static_cast<uint16_t>(page == 2 ? percent : 100 - percent);
        break;
    }
}

// The reverse of FillPage. An invalid page, such as the -1 ReadHost puts in for one out of range,
// changes nothing.
void ApplyPage(int page, uint16_t first, uint16_t second, CTeam& side0, CTeam& side1) {
    if (page < 0 || page >= kPages)
        return;
    CTeam& t = page < 3 ? side0 : side1;
    if (page % 3 == 2) {
        MatchCounters::Set(t, 9, first);
        // The possession field receives a percentage here, not a time. Once both sides' pages are
        // in, PossessionPercent still gives the right share, as 33 and 67 give 3300 / 100 = 33.
        // The result state later replaces both with real times.
        t.m_possessionTime = std::min<int>(second, 100);
        return;
    }
    // Page 0 of a side starts at counter 1 and page 1 at counter 5, each covering four counters.
    const int base = page % 3 == 0 ? 1 : 5;
    MatchCounters::Set(t, base, first & 0xFF);
    MatchCounters::Set(t, base + 1, first >> 8);
    MatchCounters::Set(t, base + 2, second & 0xFF);
    MatchCounters::Set(t, base + 3, second >> 8);
}

int WriteHost(uint8_t* out, const SHost& m) {
    BreakWire::WriteHead(out, kMessageId, m.scene, m.placement, m.commentary);
    PutShortLE(out + 956, m.page);
    PutShortLE(out + 958, m.first);
    PutShortLE(out + 960, m.second);
    PutShortLE(out + 962, m.newestCount);
    PutShortLE(out + 2, m.newestGoal);
    return kHostSize;
}

bool ReadHost(const void* data, int length, SHost& out, bool& outOfRange) {
    outOfRange = false;
    if (!BreakWire::ReadHead(data, length, kMessageId, kHostSize, out.scene, out.placement, out.commentary))
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    const int page = ByteOrder::UShortLE(in + 956);
    // This assigns the flag rather than adding to it, which is sound only while it remains the
    // first range check of the function.
    outOfRange = page >= kPages;
    out.page = static_cast<int16_t>(outOfRange ? -1 : page);
    out.first = static_cast<uint16_t>(ByteOrder::UShortLE(in + 958));
    out.second = static_cast<uint16_t>(ByteOrder::UShortLE(in + 960));
    out.newestGoal = static_cast<uint16_t>(ByteOrder::UShortLE(in + 2));
    out.newestCount = static_cast<uint16_t>(ByteOrder::UShortLE(in + 962));
    // With the whole word cleared the host's count reads as 0, so NewestGoal::Take does nothing
    // with this message.
    if (out.newestCount >> 8 > kMaxGoals) {
        out.newestCount = 0;
        outOfRange = true;
    }
    return true;
}

} // namespace HalfEndWire

namespace CardWire {

// The tail is 8 bytes here rather than 12, and the fixed offsets 956 and 958 rely on that size.
static_assert(4 + sizeof(_ReplayInfo_Remote) + 8 == kHostSize, "the card message is 960 bytes");

int WriteHost(uint8_t* out, const SHost& m) {
    const int16_t comment = m.commentary == kInjuryComment && m.injured != MatchSlots::kNobody
                                ? static_cast<int16_t>(kInjuryComment | m.injured << 8)
                                : m.commentary;
    BreakWire::WriteHead(out, kMessageId, m.scene, m.placement, comment);
    PutShortLE(out + 956, m.holder);
    PutShortLE(out + 958, m.cardKind);
    return kHostSize;
}

bool ReadHost(const void* data, int length, SHost& out, bool& outOfRange) {
    outOfRange = false;
    int16_t comment = -1;
    if (!BreakWire::ReadHead(data, length, kMessageId, kHostSize, out.scene, out.placement, comment))
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    out.commentary = comment;
    out.injured = MatchSlots::kNobody;
    // The low byte is the comment and a nonzero high byte a slot. The slot is taken off so that
    // ApplyReceived can compare the comment with kInjuryComment directly.
    if ((comment & 0xFF) == kInjuryComment && comment != kInjuryComment) {
        out.commentary = kInjuryComment;
        out.injured = ReadSlot((comment >> 8) & 0xFF, outOfRange);
    }
    const int holder = ByteOrder::UShortLE(in + 956);
    // The holder has a whole word, so a value above a byte is refused before ReadSlot. Merely
    // masking it would turn 0x0105 into slot 5.
    out.holder = holder > 0xFF ? (outOfRange = true, MatchSlots::kNobody) : ReadSlot(holder, outOfRange);
    const int kind = ByteOrder::UShortLE(in + 958);
    // A kind other than 0 or 1 becomes -1, which ApplyReceived takes as no change.
    out.cardKind = static_cast<int16_t>(kind <= 1 ? kind : -1);
    outOfRange = outOfRange || kind > 1;
    return true;
}

} // namespace CardWire

// ---------------------------------------------------------------------------------------------
// Penalty

CMPM3State_Penalty::CMPM3State_Penalty(CMultiPlayerManager3* manager, int aid, int a, int b, int c)
    : CMPM3BreakState(manager, aid) {
    m_iArgs[0] = a;
    m_iArgs[1] = b;
    m_iArgs[2] = c;
    // The kicker's aid is the low byte of a. The signed cast turns 255 into -1, no user kicking,
    // and the next line maps any other value outside 0-1 to -1 as well.
    m_iKicker = static_cast<int8_t>(a & 0xFF);
    m_iKicker = m_iKicker >= 0 && m_iKicker <= 1 ? m_iKicker : -1;
    m_iKeeper = b >= 0 && b <= 1 ? b : -1;
    // The host stops after storing its arguments; the rest puts the joining device's match into
    // the penalty.
    if (!m_pTeamManager || IsParent())
        return;
    TeamShareStatus& s = m_pTeamManager->Status();
    // c packs two values: the period in the low byte and the number of shoot-out kicks in the
    // next. 0x0305 means period 5 and 3 kicks. A period above 5 is logged and the present one
    // kept.
    const int period = c & 0xFF;
    if (period <= 5) {
        s.period = period;
    } else {
        appDebugLog("Multiplayer", "a penalty's period out of range was ignored");
        m_bRangeLogged = true;
    }
    // Our shoot-out keeps its results in a ring of ten, so a kick count above ten is a kick of the
    // sudden death, not a fault.
    s.shootoutKicks = (c >> 8) & 0xFF;
    // The kicking side: the kicker's; with no user kicking, the side no user plays on.
    int side = -1;
    if (const PlayerInfo* kicker = m_iKicker >= 0 ? GetPlayerInfoByAID(m_iKicker) : nullptr)
        side = kicker->m_iTeam;
    if (m_iKicker < 0) {
        // Exactly one side must have had a user for the other to be the kicking one. With users on
        // both sides or on neither the side stays -1.
        const bool used[2] = {HadPlayerInTeam(0), HadPlayerInTeam(1)};
        side = used[0] != used[1] ? (used[0] ? 1 : 0) : -1;
    }
    // An unknown side is entered as a null team; ApplyReceived fills it in later from the first
    // message that names a taker.
    m_bSideKnown = side == 0 || side == 1;
    m_pTeamManager->SetMatchStateForClient(MS_PENALTY, m_bSideKnown ? &m_pTeamManager->GetTeam(side) : nullptr, 0, 0);
}

void CMPM3State_Penalty::SendKeys() {
    PenaltyWire::SGuest keys;
    keys.mask = m_pManager->GetLocalKeyMask();
    // The mask keeps the index inside the two-element arrays.
    const int self = GetAIDForAI() & 1;
    keys.power = m_nPower[self];
    keys.direction = m_nDirection[self];
    SendData(m_buffer, static_cast<uint16_t>(PenaltyWire::WriteGuest(m_buffer, keys)));
}

// Sets mask only when the message is valid, so the caller's value survives a bad one.
bool CMPM3State_Penalty::ReadKeys(const void* data, int len, unsigned& mask) {
    PenaltyWire::SGuest keys;
    if (!PenaltyWire::ReadGuest(data, len, keys))
        return false;
    mask = keys.mask;
    // The other device's power and direction are kept for the record: nothing fills them, so the
    // shots of both devices go through their key masks.
    m_nPower[1] = keys.power;
    m_nDirection[1] = keys.direction;
    return true;
}

void CMPM3State_Penalty::SendHostMessage() {
    PenaltyWire::SHost m;
    int16_t unusedComment = -1;
    uint8_t unusedTarget = 0, unusedOffside = 0;
    // The penalty message has no room for the comment, target and offside values, so they land in
    // locals and are dropped.
    FillShared(m.scene, m.placement, unusedComment, unusedTarget, unusedOffside);
    if (CTeamManager* tm = m_pTeamManager) {
        // Must come after FillShared, because it overwrites the ball position that FillShared put
        // into the scene.
        PutLiveBall(m_pManager, tm, m.scene);
        const TeamShareStatus& s = tm->Status();
        m.holder = static_cast<uint8_t>(MatchSlots::SlotOf(tm, s.ballOwner));
        m.taker = static_cast<uint8_t>(MatchSlots::SlotOf(tm, tm->Roles().taker));
        for (int side = 0; side < 2; ++side)
            m.goals[side] = static_cast<int16_t>(ClampGoals(tm->GetTeam(side).m_score));
        for (int k = 0; k < PenaltyWire::kResults; ++k)
            m.results[k] = static_cast<int8_t>(std::clamp(s.shootoutResults[k], -1, 1));
        // The penalty aims of the controllers are not shared by this match's power gauge: 0.
    }
    // SideOfUpdate picks the side from the send counter, so a single word serves both sides over
    // successive updates. The counter is raised afterwards, even when there is no ball.
    if (const CFootBall* ball = m_pManager->m_pAIManager ? m_pManager->m_pAIManager->GetBall() : nullptr)
        m.newestGoal = NewestGoal::Word(*ball, NewestGoal::SideOfUpdate(m_uSendCounter));
    ++m_uSendCounter;
    SendAndReplayKeys(m_buffer, PenaltyWire::WriteHost(m_buffer, m));
}

void CMPM3State_Penalty::ApplyReceived() {
    const PenaltyWire::SHost& m = m_received;
    // The scene, the aims and the comment flag are taken even without a team manager; everything
    // after the check needs one.
    m_pManager->ApplyRemoteScene(m.scene);
    CTeamManager* tm = m_pTeamManager;
    m_iAims[0] = m.aims[0];
    m_iAims[1] = m.aims[1];
    // The flag goes from 0 to 1 with the first applied message, and TakeMultiplayerShootOutComment
    // moves it on to 2. Testing for 0 keeps later messages from raising it again.
    if (m_nCommentFlag == 0)
        m_nCommentFlag = 1;
    if (!tm)
        return;
    TeamShareStatus& s = tm->Status();
    s.placementState = m.placement;
    tm->SetClientBallOwner(MatchSlots::PlayerOf(tm, m.holder));
    // A message that names no taker leaves the known one in place, whereas the ball's holder above
    // is set from each message.
    if (m.taker != MatchSlots::kNobody) {
        CPlayer* taker = MatchSlots::PlayerOf(tm, m.taker);
        tm->Roles().taker = taker;
        // The kicking side not known at the start: the taker's.
        if (!m_bSideKnown && taker) {
            // Eleven slots per side: taker slot 13 gives 13 / 11 = 1, side 1.
            s.stateTeam = &tm->GetTeam(m.taker / 11);
            m_bSideKnown = true;
        }
    }
    // A shoot-out goal whose open-play messages were all lost still takes its place in the goal list,
    // with no scorer known.
    CFootBall* ball = m_pManager->m_pAIManager ? m_pManager->m_pAIManager->GetBall() : nullptr;
    for (int side = 0; side < 2; ++side) {
        if (m.goals[side] < 0)
            continue;
        // This has to run before TakeScore. TakeScore sets the ball's count to the host's, after
        // which the places still lacking a record could no longer be told. With 3 goals here and 5
        // on the host, places 3 and 4 are filled.
        if (ball && s.period == MatchClock::kShootOutPeriod)
            for (int n = ball->GetGoalCount(side); n < m.goals[side] && n < CFootBall::kMaxGoals; ++n) {
                GoalRecord goal;
                goal.period = static_cast<uint8_t>(s.period);
                goal.clock = static_cast<int32_t>(s.clock);
                goal.scorerSide = static_cast<uint8_t>(side);
                ball->SetGoalRecord(side, n, goal);
            }
        TakeScore(m_pManager, tm, side, m.goals[side]);
    }
    // The host's scorer of its newest goal of one side, the scorer such a goal lacks.
    const int named = m.newestGoal & 0x8000 ? 1 : 0;
    bool unknownScorer = false;
    // Runs after the loop because Take needs the ball's count to equal the host's, which TakeScore
    // has just ensured. The 0 passed as count word means that no minute is taken.
    if (ball && m.goals[named] >= 0)
        NewestGoal::Take(m.newestGoal, m.goals[named], 0, *ball, *tm, unknownScorer);
    NoteUnknownScorer(unknownScorer);
    // A result that was not carried leaves the local one as it is.
    for (int k = 0; k < PenaltyWire::kResults; ++k)
        if (m.results[k] != PenaltyWire::kNotCarried)
            s.shootoutResults[k] = m.results[k];
}

// The message is read into a local and replaces m_received only when TakeRead accepts it, so a bad
// message cannot damage the last good one.
bool CMPM3State_Penalty::ReadHostMessage(const void* data, int len) {
    PenaltyWire::SHost message;
    bool outOfRange = false;
    const bool read = PenaltyWire::ReadHost(data, len, message, outOfRange);
    if (!TakeRead(read, outOfRange, data, len, PenaltyWire::kMessageId, "a penalty message too short",
                  "a penalty message's out-of-range fields were ignored"))
        return false;
    m_received = message;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Period end

namespace {

// The match clock at the end of each period (0-5), in minutes.
constexpr int kPeriodEndMinutes[6] = {0, 45, 90, 105, 120, 120};

} // namespace

// Gives the nominal end without added time: period 2 yields 90 minutes in clock units. A period
// outside 0-5 yields 0.
uint32_t HalfEndWire::PeriodEndClock(int period) {
    if (period < 0 || period > 5)
        return 0;
    return static_cast<uint32_t>(kPeriodEndMinutes[period] * CTeamManager::kClockPerMinute);
}

CMPM3State_HalfEnd::CMPM3State_HalfEnd(CMultiPlayerManager3* manager, int aid, int a, int b, int c)
    : CMPM3BreakState(manager, aid) {
    // The arguments carry what the joining device needs to enter the state: a has side 0's goals
    // in its low byte and side 1's in the next, b the period. a = 0x0102 means 2 goals against 1.
    m_iArgs[0] = a;
    m_iArgs[1] = b;
    m_iArgs[2] = c;
    if (!m_pTeamManager || IsParent())
        return;
    bool outOfRange = false;
    for (int side = 0; side < 2; ++side) {
        const int goals = (a >> (8 * side)) & 0xFF;
        // Each side is judged alone, so one bad count does not stop the other from being taken.
        if (goals <= kMaxGoals)
            TakeScore(m_pManager, m_pTeamManager, side, goals);
        else
            outOfRange = true;
    }
    TeamShareStatus& s = m_pTeamManager->Status();
    // Period and clock change together, so the clock shows the end of the period that the host
    // reported.
    if (b >= 0 && b <= 5) {
        s.period = b;
        s.clock = HalfEndWire::PeriodEndClock(b);
    } else {
        outOfRange = true;
    }
    if (outOfRange) {
        appDebugLog("Multiplayer", "a period end's goal count or period out of range was ignored");
        m_bRangeLogged = true;
    }
    m_pTeamManager->SetMatchStateForClient(MS_PERIODEND, &m_pTeamManager->GetTeam(0), 0, 0);
}

// The same key message layout serves the card state too; the id passed here tells the two apart.
void CMPM3State_HalfEnd::SendKeys() {
    SendData(m_buffer, static_cast<uint16_t>(PlayingWire::WriteKeyMessage(m_pManager->GetLocalKeyMask(), m_buffer,
                                                                          HalfEndWire::kMessageId)));
}

bool CMPM3State_HalfEnd::ReadKeys(const void* data, int len, unsigned& mask) {
    return PlayingWire::ReadKeyMessage(data, len, mask, HalfEndWire::kMessageId);
}

void CMPM3State_HalfEnd::SendHostMessage() {
    HalfEndWire::SHost m;
    uint8_t unusedTarget = 0, unusedOffside = 0;
    FillShared(m.scene, m.placement, m.commentary, unusedTarget, unusedOffside);
    if (const CFootBall* ball = m_pManager->m_pAIManager ? m_pManager->m_pAIManager->GetBall() : nullptr) {
        // Both words must describe the same side, as Take reads the side from the first and the
        // count and minute from the second. The side is therefore picked once, before the counter
        // is raised below.
        const int side = NewestGoal::SideOfUpdate(m_uSendCounter);
        m.newestGoal = NewestGoal::Word(*ball, side);
        m.newestCount = NewestGoal::CountWord(*ball, side);
    }
    // The one increment per update drives both the page order and the side of the newest goal;
    // raising the counter twice would upset both rotations.
    m.page = static_cast<int16_t>(HalfEndWire::PageAt(m_uSendCounter++));
    if (CTeamManager* tm = m_pTeamManager)
        HalfEndWire::FillPage(m.page, tm->GetTeam(0), tm->GetTeam(1), m.first, m.second);
    SendAndReplayKeys(m_buffer, HalfEndWire::WriteHost(m_buffer, m));
}

void CMPM3State_HalfEnd::ApplyReceived() {
    const HalfEndWire::SHost& m = m_received;
    m_pManager->ApplyRemoteScene(m.scene);
    CTeamManager* tm = m_pTeamManager;
    if (!tm)
        return;
    TeamShareStatus& s = tm->Status();
    // Zero and the -1 for no comment leave the HUD comment as it is.
    if (m.commentary > 0)
        s.hudComment = m.commentary;
    s.placementState = m.placement;
    // Each message brings one page, so the statistics here fill up over several updates.
    HalfEndWire::ApplyPage(m.page, m.first, m.second, tm->GetTeam(0), tm->GetTeam(1));
    // A goal whose kick-off or penalty messages were all lost (the shoot-out's last kick) has its
    // place from the period end's count; the host's newest goal of one side gives it scorer and minute.
    bool unknownScorer = false;
    // The host's count is the high byte of the same word, so the count test inside Take holds and
    // the minute is taken along with the scorer. A cleared word gives count 0 and changes nothing.
    if (CFootBall* ball = m_pManager->m_pAIManager ? m_pManager->m_pAIManager->GetBall() : nullptr)
        NewestGoal::Take(m.newestGoal, m.newestCount >> 8, m.newestCount, *ball, *tm, unknownScorer);
    NoteUnknownScorer(unknownScorer);
}

bool CMPM3State_HalfEnd::ReadHostMessage(const void* data, int len) {
    HalfEndWire::SHost message;
    bool outOfRange = false;
    const bool read = HalfEndWire::ReadHost(data, len, message, outOfRange);
    if (!TakeRead(read, outOfRange, data, len, HalfEndWire::kMessageId, "a period-end message too short",
                  "a period-end message's page out of range was ignored"))
        return false;
    m_received = message;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Card

namespace {

// There are two comment numbers for each colour and either one marks the card; the constructor
// tells yellow from red by them alone.
constexpr int kYellowComments[2] = {10, 11};
constexpr int kRedComments[2] = {12, 13};

} // namespace

CMPM3State_Card::CMPM3State_Card(CMultiPlayerManager3* manager, int aid, int a, int b, int c)
    : CMPM3BreakState(manager, aid) {
    m_iArgs[0] = a;
    m_iArgs[1] = b;
    m_iArgs[2] = c;
    m_iSide = a == 0 || a == 1 ? a : -1;
    // c is the booked footballer's field slot, not his squad entry; GetSlotMember translates it
    // below.
    m_iBooked = c >= 0 && c < CTeam::kPlayers ? c : -1;
    if (!m_pTeamManager || IsParent())
        return;
    // A c of -1 is the regular way to say that nobody is booked, so it is not logged; any other
    // value outside the slots is.
    if (m_iSide < 0 || (c != -1 && m_iBooked < 0)) {
        appDebugLog("Multiplayer", "a card's side or booked footballer out of range was ignored");
        m_bRangeLogged = true;
    }
    // The card goes to the side opposite m_iSide, the side that the match state is entered for.
    CTeam* other = OtherSide();
    if (other && m_iBooked >= 0) {
        other->m_cardField = m_iBooked;
        const int member = other->GetSlotMember(m_iBooked);
        if (b == kYellowComments[0] || b == kYellowComments[1]) {
            // Counted, so that a second yellow sends the footballer off here as on the host.
            other->SetYellowCards(member, std::min(other->GetYellowCards(member) + 1, 2));
            other->m_cardKind = 0;
        } else if (b == kRedComments[0] || b == kRedComments[1]) {
            // The red card mark and the sending-off are separate facts about the member, and both
            // are needed for a red card.
            other->SetRedCardMark(member, true);
            other->SetSentOff(member, true);
            other->m_cardKind = 1;
        }
    }
    m_pTeamManager->SetMatchStateForClient(MS_CARD, m_iSide >= 0 ? &m_pTeamManager->GetTeam(m_iSide) : nullptr, 0, 0);
    // The comment is taken as given, even when the side or the slot was out of range.
    m_pTeamManager->Status().hudComment = b;
}

// Null without a team manager or with an unknown side, so callers must test the result.
CTeam* CMPM3State_Card::OtherSide() const {
    return m_pTeamManager && m_iSide >= 0 ? &m_pTeamManager->GetTeam(m_iSide == 0 ? 1 : 0) : nullptr;
}

void CMPM3State_Card::SendKeys() {
    SendData(m_buffer, static_cast<uint16_t>(PlayingWire::WriteKeyMessage(m_pManager->GetLocalKeyMask(), m_buffer,
                                                                          CardWire::kMessageId)));
}

bool CMPM3State_Card::ReadKeys(const void* data, int len, unsigned& mask) {
    return PlayingWire::ReadKeyMessage(data, len, mask, CardWire::kMessageId);
}

void CMPM3State_Card::SendHostMessage() {
    CardWire::SHost m;
    uint8_t unusedTarget = 0, unusedOffside = 0;
    FillShared(m.scene, m.placement, m.commentary, unusedTarget, unusedOffside);
    if (CTeamManager* tm = m_pTeamManager) {
        const TeamShareStatus& s = tm->Status();
        // The footballer the injury stops the match for is the one fouled.
        if (m.commentary == CardWire::kInjuryComment)
            m.injured = static_cast<uint8_t>(MatchSlots::SlotOf(tm, s.fouled));
        // Slots stand in for the pointers, which mean nothing on the other device; PlayerOf turns
        // a slot back into a footballer there.
        m.holder = static_cast<uint8_t>(MatchSlots::SlotOf(tm, s.ballOwner));
        if (const CTeam* other = OtherSide())
            m.cardKind = static_cast<int16_t>(other->m_cardKind != 0 ? 1 : 0);
    }
    SendAndReplayKeys(m_buffer, CardWire::WriteHost(m_buffer, m));
}

void CMPM3State_Card::ApplyReceived() {
    const CardWire::SHost& m = m_received;
    m_pManager->ApplyRemoteScene(m.scene);
    CTeamManager* tm = m_pTeamManager;
    if (!tm)
        return;
    TeamShareStatus& s = tm->Status();
    s.placementState = m.placement;
    // The injury is announced once: entering the injury sets the comment that marks it done.
    if (m.commentary == CardWire::kInjuryComment && m.injured != MatchSlots::kNobody &&
        s.hudComment != CardWire::kInjuryComment) {
        // Splits the slot into side and place: 13 gives side 1, slot 2.
        const int side = m.injured / 11, slot = m.injured % 11;
        tm->SetMatchStateForClient(MS_INJURY, m_iSide >= 0 ? &tm->GetTeam(m_iSide) : nullptr, 0, 0);
        // The host repeats the injury in message after message. With this comment set, the test
        // above fails from the next one on and the state is not entered again.
        s.hudComment = CardWire::kInjuryComment;
        CTeam& team = tm->GetTeam(side);
        team.SetInjured(team.GetSlotMember(slot), true);
    }
    tm->SetClientBallOwner(MatchSlots::PlayerOf(tm, m.holder));
    // A kind of -1 was out of range and keeps the kind set by the constructor or an earlier
    // message.
    if (CTeam* other = OtherSide(); other && m.cardKind >= 0)
        other->m_cardKind = m.cardKind;
}

// As in the other break states, m_received changes only after TakeRead has accepted the message.
bool CMPM3State_Card::ReadHostMessage(const void* data, int len) {
    CardWire::SHost message;
    bool outOfRange = false;
    const bool read = CardWire::ReadHost(data, len, message, outOfRange);
    if (!TakeRead(read, outOfRange, data, len, CardWire::kMessageId, "a card message too short",
                  "a card message's out-of-range fields were ignored"))
        return false;
    m_received = message;
    return true;
}

bool TakeMultiplayerShootOutComment(CMultiPlayerManager3* manager) {
    // The dynamic cast gives null when another state is current, so no separate state check is
    // needed.
    auto* state = manager ? dynamic_cast<CMPM3State_Penalty*>(manager->GetCurrentState()) : nullptr;
    // True once per penalty state, on the joining device only: the flag must be exactly 1, meaning
    // a host message has been applied and the comment not yet taken.
    if (!state || manager->m_bParent || state->m_nCommentFlag != 1)
        return false;
    state->m_nCommentFlag = 2;
    return true;
}
