// The result state of a two-device match: its two messages, the host's statistics and ratings, the
// joining device's copy of them, and the statistics and rematch hand-shakes.
#include "multiplayer/MPM3StateResult.h"

#include "core/PlatformServices.h"
#include "core/Stream.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "multiplayer/MPM3StateKickOff.h"
#include "multiplayer/MPM3StateStoppages.h"
#include "multiplayer/MPMessages.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "match/MatchGoals.h"

#include <algorithm>

namespace ResultWire {

using ByteOrder::PutShortLE;

namespace {

// Offsets of the two 24-byte statistics blocks: side 0 fills 4-27 and side 1 fills 28-51, so the
// goal entry can start at 52.
constexpr int kStatsAt[2] = {4, 28};
constexpr int kMaxRatingByte = 100;
constexpr int kNoScorerWord = 0x7FFF; // scorer ids go up to 0x7FFE

// PutShortLE writes 16 bits at a time, so the possession time goes out as two halves, low half
// first. A time of 70000 (0x11170) becomes 0x1170 at 20 and 1 at 22.
void PutStatsBytes(uint8_t* out, const SStats& s) {
    for (int k = 0; k < 9; ++k)
        PutShortLE(out + 2 * k, s.counters[k]);
    // Nothing reads these two bytes back; writing zero keeps leftovers of the caller's buffer out
    // of the message.
    PutShortLE(out + 18, 0);
    PutShortLE(out + 20, static_cast<int>(s.possession & 0xFFFF));
    PutShortLE(out + 22, static_cast<int>(s.possession >> 16));
}

SStats ReadStatsBytes(const uint8_t* in) {
    SStats s;
    for (int k = 0; k < 9; ++k)
        s.counters[k] = static_cast<uint16_t>(ByteOrder::UShortLE(in + 2 * k));
    // The high half is widened to unsigned 32 bits before the shift, since a half of 0x8000 or
    // more would otherwise be shifted into an int's sign bit.
    s.possession = ByteOrder::UShortLE(in + 20) | static_cast<uint32_t>(ByteOrder::UShortLE(in + 22)) << 16;
    return s;
}

// Sets outOfRange but does not clear it, so one bool can gather the faults of a whole message.
uint8_t Flag(int value, bool& outOfRange) {
    if (value <= 1)
        return static_cast<uint8_t>(value);
    outOfRange = true;
    return 0;
}

} // namespace

// MatchCounters numbers its counters from 1 while the array starts at 0, hence k + 1. Values are
// clamped to what the message's fields can hold: a count of -3 is taken as 0 and one of 70000 as
// 65535.
SStats TakeStats(const CTeam& team) {
    SStats s;
    for (int k = 0; k < MatchCounters::kCount; ++k)
        s.counters[k] = static_cast<uint16_t>(std::clamp(MatchCounters::Get(team, k + 1), 0, 0xFFFF));
    s.possession = static_cast<uint32_t>(std::max(team.m_possessionTime, 0));
    return s;
}

void PutStats(const SStats& s, CTeam& team) {
    for (int k = 0; k < MatchCounters::kCount; ++k)
        MatchCounters::Set(team, k + 1, s.counters[k]);
    // The team's time is signed, so the cap keeps a received value above 0x7FFFFFFF from turning
    // negative.
    team.m_possessionTime = static_cast<int32_t>(std::min<uint32_t>(s.possession, 0x7FFFFFFF));
}

// Adding 5 before the division rounds to the nearest ten: 754 gives 75, 755 gives 76 and 1000
// gives 100.
uint8_t RatingByte(int rating) { return static_cast<uint8_t>(std::clamp((rating + 5) / 10, 0, 255)); }

std::string MatchLine(CAIManager& ai) {
    CTeamManager* tm = ai.GetTeamManager();
    const CFootBall* ball = ai.GetBall();
    // The match's goals, and a shoot-out's apart: its kicks are no scorers' goals.
    std::string line = "result " + std::to_string(MatchGoals::OfMatch(*tm, 0)) + " " + std::to_string(MatchGoals::OfMatch(*tm, 1));
    // With both shoot-out counts at zero, the shootout= and kicks= parts are left out of the line
    // altogether.
    const bool shootOut = MatchGoals::OfShootOut(*tm, 0) > 0 || MatchGoals::OfShootOut(*tm, 1) > 0;
    if (shootOut)
        line += " shootout=" + std::to_string(MatchGoals::OfShootOut(*tm, 0)) + "-" + std::to_string(MatchGoals::OfShootOut(*tm, 1));
    // Each list: side:minute:scorer, the match's goals and then the shoot-out's scored kicks.
    for (const bool kicks : {false, true}) {
        if (kicks && !shootOut)
            break;
        line += kicks ? " kicks=" : " goals=";
        bool any = false;
        for (int side = 0; side < 2; ++side) {
            // The ball keeps one list per side, with the match's goals before the shoot-out's.
            // With 3 records of which 2 are match goals, the first pass writes places 0-1 and the
            // second pass place 2.
            const int from = kicks ? MatchGoals::MatchGoalCount(*ball, side) : 0;
            const int to = kicks ? ball->GetGoalCount(side) : MatchGoals::MatchGoalCount(*ball, side);
            // The second limit keeps the place inside the list's capacity whatever the count says.
            for (int i = from; i < to && i < CFootBall::kMaxGoals; ++i) {
                const GoalRecord& goal = ball->GetGoalRecord(side, i);
                line += any ? "," : "";
                line += std::to_string(side) + ":" +
                        std::to_string(goal.clock / CTeamManager::kClockPerMinute) + ":" + std::to_string(goal.scorer);
                any = true;
            }
        }
        if (!any)
            line += "-";
    }
    line += " stats=";
    for (int side = 0; side < 2; ++side) {
        const SStats stats = TakeStats(tm->GetTeam(side));
        line += side ? "-" : "";
        for (uint16_t counter : stats.counters)
            line += std::to_string(counter) + "/";
        line += std::to_string(stats.possession);
    }
    line += " ratings=";
    for (int side = 0; side < 2; ++side)
        for (int e = 0; e < kRated; ++e) {
            // A comma parts the entries within a side, a dash comes before side 1's first rating
            // and nothing before side 0's.
            line += e ? "," : side ? "-" : "";
            line += std::to_string(RatingByte(tm->GetTeam(side).GetPlyTotalScoreInOneMatch(e)));
        }
    return line;
}

// Halving the counter gives each entry two updates, and the remainder wraps round the two lists
// laid end to end. With goals {2, 1}, counters 0-1 give side 0 place 0, 2-3 side 0 place 1, 4-5
// side 1 place 0, and 6 starts again.
SGoalEntry GoalEntryAt(unsigned counter, const CFootBall& ball, const int16_t goals[2]) {
    int count[2];
    for (int side = 0; side < 2; ++side)
        count[side] = std::clamp<int>(goals[side], 0, KickOffWire::kMaxGoalCount);
    SGoalEntry entry;
    // Returning here also keeps the remainder below from dividing by zero.
    if (count[0] + count[1] == 0)
        return entry;
    const int k = static_cast<int>(counter / 2 % static_cast<unsigned>(count[0] + count[1]));
    entry.side = static_cast<int8_t>(k < count[0] ? 0 : 1);
    entry.place = static_cast<uint8_t>(k < count[0] ? k : k - count[0]);
    const GoalRecord& goal = ball.GetGoalRecord(entry.side, entry.place);
    entry.scorer = goal.scorer;
    entry.minute = static_cast<uint8_t>(std::clamp(goal.clock / CTeamManager::kClockPerMinute, 0, 255));
    return entry;
}

int WriteHost(uint8_t* out, const SHost& m) {
    PutShortLE(out, kMessageId);
    const bool entry = m.goal.side == 0 || m.goal.side == 1;
    // The id travels as id + 1 so that 0 can mean no scorer. An id outside 0-0x7FFE is sent as
    // none, while the entry's side, place and minute still go out.
    PutShortLE(out + 2, entry && m.goal.scorer >= 0 && m.goal.scorer < kNoScorerWord ? m.goal.scorer + 1 : 0);
    for (int side = 0; side < 2; ++side)
        PutStatsBytes(out + kStatsAt[side], m.stats[side]);
    // Side 1, place 2, minute 67 gives the high byte 0x80 | 3 = 0x83 and the word 0x8343. Because
    // the place is sent plus one, the high byte of a real entry is not zero even for side 0, place
    // 0.
    PutShortLE(out + 52, entry ? m.goal.minute | (m.goal.side << 7 | (m.goal.place + 1)) << 8 : 0);
    PutShortLE(out + 54, m.commentary);
    // A count of -1 is masked to 255, which ReadHost turns back into -1 because it lies above the
    // list's capacity.
    PutShortLE(out + 56, (m.goals[0] & 0xFF) | (m.goals[1] & 0xFF) << 8);
    out[58] = m.seen[0];
    out[59] = m.seen[1];
    out[60] = m.rematch[0];
    out[61] = m.rematch[1];
    for (int side = 0; side < 2; ++side)
        for (int e = 0; e < kRated; ++e)
            out[62 + side * kRated + e] = m.ratings[side][e];
    out[114] = m.ready;
    out[115] = static_cast<uint8_t>(m.period >= 0 && m.period <= 5 ? m.period + 1 : 0);
    return kHostSize;
}

// Only a missing buffer, a short length or a foreign id rejects the message. A bad field is
// replaced by a neutral value and reported through outOfRange, so the rest of the message can
// still be used.
bool ReadHost(const void* data, int length, SHost& out, bool& outOfRange) {
    outOfRange = false;
    if (!data || length < kHostSize || MPMessage::ReadId(data, length) != kMessageId)
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    for (int side = 0; side < 2; ++side)
        out.stats[side] = ReadStatsBytes(in + kStatsAt[side]);
    out.commentary = static_cast<int16_t>(ByteOrder::ShortLE(in + 54));
    const int goals = ByteOrder::UShortLE(in + 56);
    for (int side = 0; side < 2; ++side) {
        const int n = (goals >> (8 * side)) & 0xFF;
        out.goals[side] = static_cast<int16_t>(n <= KickOffWire::kMaxGoalCount ? n : -1);
        outOfRange = outOfRange || n > KickOffWire::kMaxGoalCount;
    }
    for (int aid = 0; aid < 2; ++aid) {
        out.seen[aid] = Flag(in[58 + aid], outOfRange);
        out.rematch[aid] = Flag(in[60 + aid], outOfRange);
    }
    for (int side = 0; side < 2; ++side)
        for (int e = 0; e < kRated; ++e) {
            const int r = in[62 + side * kRated + e];
            out.ratings[side][e] = static_cast<uint8_t>(r <= kMaxRatingByte ? r : kNoRating);
            outOfRange = outOfRange || r > kMaxRatingByte;
        }
    out.ready = in[114] != 0 ? 1 : 0;
    out.goal = SGoalEntry{};
    const int entry = ByteOrder::UShortLE(in + 52);
    const int scorer = ByteOrder::UShortLE(in + 2);
    // The whole high byte decides whether an entry is present. A value of 0x80 has the side bit
    // but no place, gives place -1 below and counts as out of range.
    if (entry >> 8 != 0) {
        const int place = (entry >> 8 & 0x7F) - 1;
        if (place < 0 || place >= KickOffWire::kMaxGoalCount || scorer >= kNoScorerWord + 1) {
            outOfRange = true;
        } else {
            out.goal.side = static_cast<int8_t>(entry >> 15);
            out.goal.place = static_cast<uint8_t>(place);
            out.goal.scorer = static_cast<int16_t>(scorer - 1);
            out.goal.minute = static_cast<uint8_t>(entry & 0xFF);
        }
    }
    // A zero byte leaves the period at -1 without a fault, whereas 7 or more leaves it at -1 and
    // sets outOfRange.
    out.period = -1;
    if (in[115] > 6)
        outOfRange = true;
    else if (in[115] != 0)
        out.period = static_cast<int8_t>(in[115] - 1);
    return true;
}

int WriteGuest(uint8_t* out, const SGuest& m) {
    PutShortLE(out, kMessageId);
    out[2] = m.seen;
    out[3] = m.rematch;
    return kGuestSize;
}

bool ReadGuest(const void* data, int length, SGuest& out) {
    if (!data || length != kGuestSize || MPMessage::ReadId(data, length) != kMessageId)
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    // A flag other than 0 or 1 rejects this whole message, unlike ReadHost, which reads such a
    // flag as 0 and carries on.
    if (in[2] > 1 || in[3] > 1)
        return false;
    out.seen = in[2];
    out.rematch = in[3];
    return true;
}

} // namespace ResultWire

CMPM3State_Result::CMPM3State_Result(CMultiPlayerManager3* manager, int aid, int a, int b, int c)
    : CMPM3State(manager, aid) {
    m_iArgs[0] = a;
    m_iArgs[1] = b;
    m_iArgs[2] = c;
    m_pTeamManager = manager ? manager->GetMatchTeamManager() : nullptr;
    // Without a team manager the results stay not ready, on the host too.
    if (!m_pTeamManager)
        return;
    if (IsParent()) {
        // The host's ratings are read once here and then resent unchanged, while UpdateMPMState
        // reads the statistics and score afresh for each message.
        m_bResultsReady = 1;
        for (int side = 0; side < 2; ++side) {
            const CTeam& team = m_pTeamManager->GetTeam(side);
            for (int e = 0; e < ResultWire::kRated; ++e)
                m_ratings[side][e] = ResultWire::RatingByte(team.GetPlyTotalScoreInOneMatch(e));
        }
        return;
    }
    m_pTeamManager->SetMatchStateForClient(MS_PERIODOVER, nullptr, 0, 0);
}

void CMPM3State_Result::UpdateMPMState() {
    if (!m_pManager)
        return;
    if (IsParent()) {
        // Outside network mode 3 the host's own flags fill slot 0 here. In mode 3 slot 0 keeps
        // what OnReceivedData stored for aid 0.
        if (CGameNetwork::m_iNetworkMode != 3) {
            m_bSeen[0] = m_bOwnSeen;
            m_bRematch[0] = m_bOwnRematch;
        }
        ResultWire::SHost m;
        if (CTeamManager* tm = m_pTeamManager) {
            for (int side = 0; side < 2; ++side) {
                m.stats[side] = ResultWire::TakeStats(tm->GetTeam(side));
                m.goals[side] = static_cast<int16_t>(std::clamp(tm->GetTeam(side).m_score, 0, 255));
            }
            m.commentary = MatchSlots::TakeNewComment(tm, m_iLastComment);
        }
        for (int aid = 0; aid < 2; ++aid) {
            m.seen[aid] = m_bSeen[aid];
            m.rematch[aid] = m_bRematch[aid];
        }
        if (CTeamManager* tm = m_pTeamManager) {
            m.period = static_cast<int8_t>(std::clamp(tm->Status().period, 0, 5));
            // GoalEntryAt needs the goal counts filled in above and the send counter before it is
            // raised, so this must stay between the two.
            if (const CFootBall* ball = m_pManager->m_pAIManager ? m_pManager->m_pAIManager->GetBall() : nullptr)
                m.goal = ResultWire::GoalEntryAt(m_uSendCounter, *ball, m.goals);
        }
        ++m_uSendCounter;
        // The elements are single bytes, so sizeof is also the number of elements to copy.
        std::copy(&m_ratings[0][0], &m_ratings[0][0] + sizeof m_ratings, &m.ratings[0][0]);
        m.ready = m_bResultsReady;
        SendData(m_buffer, static_cast<uint16_t>(ResultWire::WriteHost(m_buffer, m)));
        return;
    }
    // The joining device sends its own flags, not the echoed ones in m_bSeen and m_bRematch; those
    // change only when a host message is applied.
    uint8_t keys[ResultWire::kGuestSize];
    SendData(keys, static_cast<uint16_t>(ResultWire::WriteGuest(keys, {m_bOwnSeen, m_bOwnRematch})));
    ApplyPendingMessage();
}

void CMPM3State_Result::ApplyPendingMessage() {
    if (!m_pManager || IsParent() || !m_bConfirmed)
        return;
    // The flag is cleared so that one message is applied once. If several arrive between two
    // updates, only the newest is applied, as OnReceivedData overwrites m_received.
    m_bConfirmed = 0;
    ApplyReceived();
}

void CMPM3State_Result::OnReceivedData(int aid, const void* data, int len) {
    if (!m_pManager)
        return;
    if (IsParent()) {
        ResultWire::SGuest guest;
        // The aid is checked first because it indexes the two-element flag arrays.
        if (aid >= 0 && aid <= 1 && ResultWire::ReadGuest(data, len, guest)) {
            m_bSeen[aid] = guest.seen;
            m_bRematch[aid] = guest.rematch;
        } else if (MPMessage::ReadId(data, len) == ResultWire::kMessageId) {
            m_pManager->NoteMalformedMessage("a result answer of the wrong size or flags");
        }
        return;
    }
    if (aid != 0)
        return;
    // Reading into a local leaves the last good message untouched when the read fails.
    ResultWire::SHost message;
    bool outOfRange = false;
    if (!ResultWire::ReadHost(data, len, message, outOfRange)) {
        if (MPMessage::ReadId(data, len) == ResultWire::kMessageId)
            m_pManager->NoteMalformedMessage("a result message too short");
        return;
    }
    // One log line for the lifetime of the state, shared with the unknown scorer in ApplyReceived;
    // otherwise a repeated fault would be logged with each message.
    if (outOfRange && !m_bRangeLogged) {
        appDebugLog("Multiplayer", "a result message's out-of-range fields were ignored");
        m_bRangeLogged = true;
    }
    m_received = message;
    m_bConfirmed = 1;
}

void CMPM3State_Result::ApplyReceived() {
    const ResultWire::SHost& m = m_received;
    ++m_iApplied;
    for (int aid = 0; aid < 2; ++aid) {
        m_bSeen[aid] = m.seen[aid];
        m_bRematch[aid] = m.rematch[aid];
    }
    std::copy(&m.ratings[0][0], &m.ratings[0][0] + sizeof m.ratings, &m_ratings[0][0]);
    m_bResultsReady = m.ready;
    CTeamManager* tm = m_pTeamManager;
    if (!tm)
        return;
    for (int side = 0; side < 2; ++side) {
        CTeam& team = tm->GetTeam(side);
        // A count of -1 was out of range, so the score already held is kept. The ball's count is
        // set with the team's so that the score and the goal list agree.
        if (m.goals[side] >= 0) {
            team.m_score = m.goals[side];
            if (CFootBall* ball = m_pManager->m_pAIManager ? m_pManager->m_pAIManager->GetBall() : nullptr)
                ball->SetGoalCount(side, m.goals[side]);
        }
        ResultWire::PutStats(m.stats[side], team);
        // The ratings the statistics screen shows are the host's.
        if (m.ready)
            for (int e = 0; e < ResultWire::kRated; ++e)
                team.SetReportedRating(e, m.ratings[side][e] * 10);
    }
    if (m.commentary > 0)
        tm->Status().hudComment = m.commentary;
    // The host's period and goal list: a period end or a kick-off after a goal whose messages were all
    // lost leaves neither period nor scorer wrong at the statistics.
    if (m.period < 0)
        return;
    // Reached only when the message carries a period. From then on ResultArrived also waits for
    // the goal list.
    m_bListCarried = true;
    TeamShareStatus& s = tm->Status();
    // The clock is set to the period's nominal end only when the period itself was wrong; a
    // matching period keeps the clock it has.
    if (s.period != m.period) {
        s.period = m.period;
        s.clock = HalfEndWire::PeriodEndClock(m.period);
    }
    for (int side = 0; side < 2; ++side)
        if (m.goals[side] >= 0)
            m_iListCount[side] = m.goals[side];
    CFootBall* ball = m_pManager->m_pAIManager ? m_pManager->m_pAIManager->GetBall() : nullptr;
    const ResultWire::SGoalEntry& e = m.goal;
    // The side is tested before it is used as an index, and an entry beyond the latest known count
    // is dropped.
    if (!ball || e.side < 0 || e.place >= m_iListCount[e.side])
        return;
    // Changing a copy of the record keeps the fields that the message does not carry.
    GoalRecord goal = ball->GetGoalRecord(e.side, e.place);
    if (e.scorer < 0) {
        goal.scorer = -1;
    } else if (const int scorerSide = NewestGoal::SquadSideOf(*tm, e.scorer); scorerSide >= 0) {
        goal.scorer = e.scorer;
        goal.scorerSide = static_cast<uint8_t>(scorerSide);
    } else if (!m_bRangeLogged) {
        // The entry is still stored below with its minute, and its place still counts as taken, so
        // an unknown scorer cannot hold ResultArrived back.
        appDebugLog("Multiplayer", "a goal's scorer no squad holds was ignored");
        m_bRangeLogged = true;
    }
    // Only whole minutes are compared, so a local clock within the right minute keeps its finer
    // value.
    if (goal.clock / CTeamManager::kClockPerMinute != e.minute)
        goal.clock = e.minute * CTeamManager::kClockPerMinute;
    if (goal.period == 0)
        goal.period = static_cast<uint8_t>(s.period);
    ball->SetGoalRecord(e.side, e.place, goal);
    // One bit per place. The 64-bit one is needed because places go up to 48, past the width of an
    // int.
    m_uPlacesTaken[e.side] |= uint64_t{1} << e.place;
}

bool CMPM3State_Result::ResultArrived() const {
    if (!m_bResultsReady)
        return false;
    if (IsParent() || !m_bListCarried)
        return true;
    for (int side = 0; side < 2; ++side) {
        // The mask has one bit for each expected place: 3 goals give binary 111, and 0 goals give
        // 0, which is met at once. A shift by 64 or more is undefined, hence the separate case.
        const uint64_t all = m_iListCount[side] >= 64 ? ~uint64_t{0} : (uint64_t{1} << m_iListCount[side]) - 1;
        if ((m_uPlacesTaken[side] & all) != all)
            return false;
    }
    return true;
}

// The host reads its own flag directly. The joining device uses the echoed pair, so its own flag
// counts here only after the host has received it and sent it back.
bool CMPM3State_Result::BothSeen() const {
    if (IsParent())
        return m_bOwnSeen && m_bSeen[1];
    return m_bSeen[0] && m_bSeen[1];
}

bool CMPM3State_Result::BothWantRematch() const {
    if (IsParent())
        return m_bOwnRematch && m_bRematch[1];
    return m_bRematch[0] && m_bRematch[1];
}

int CMPM3State_Result::GetRating(int side, int entry) const {
    if (side < 0 || side > 1 || entry < 0 || entry >= ResultWire::kRated)
        return 0;
    return m_ratings[side][entry];
}

namespace {

// The state check is what makes the downcast valid, so it has to come first.
CMPM3State_Result* ResultState(CMultiPlayerManager3* manager) {
    if (!manager || !manager->IsCurrentMPState(MPM3_RESULT))
        return nullptr;
    return static_cast<CMPM3State_Result*>(manager->GetCurrentState());
}

} // namespace

bool TakeMultiplayerRematch(CMultiPlayerManager3* manager) {
    CMPM3State_Result* result = ResultState(manager);
    if (!result)
        return false;
    result->SetRematchWanted();
    // The joining device gets false here in every case; its wish travels with its next update and
    // the host acts on it.
    if (!manager->m_bParent || !result->BothWantRematch())
        return false;
    manager->SendRestartMatchInfo();
    manager->OnMsg_RestartMatch();
    return true;
}

bool TakeMultiplayerStatisticsSeen(CMultiPlayerManager3* manager) {
    CMPM3State_Result* result = ResultState(manager);
    if (!result)
        return false;
    result->SetStatisticsSeen();
    // Calling this again is harmless, since the flag just stays set; the answer turns true once
    // the other device's flag has come in.
    return result->BothSeen();
}

bool MultiplayerResultArrived(CMultiPlayerManager3* manager) {
    CMPM3State_Result* result = ResultState(manager);
    return result && result->ResultArrived();
}
