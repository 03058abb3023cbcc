// The kick-off state of a two-device match: its two messages, the host's fill from its match and the
// joining device's application of them; the footballer slots every in-match message uses.
#include "multiplayer/MPM3StateKickOff.h"

#include "core/PlatformServices.h"
#include "core/Stream.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "multiplayer/MPM3StateStoppages.h"
#include "multiplayer/MPMessages.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "multiplayer/PlayingSnapshot.h"


namespace MatchSlots {

// Numbers both line-ups in one range: slot 4 of team 1 gives 1 * 11 + 4 = 15. A footballer
// FindPlayer does not find gives 255, which no real slot can reach.
int SlotOf(const CTeamManager* teams, const CPlayer* player) {
    int team = 0, slot = 0;
    if (!teams || !player || !teams->FindPlayer(player, team, slot))
        return kNobody;
    return team * 11 + slot;
}

// The inverse of SlotOf: 15 / 11 = 1 and 15 % 11 = 4 give team 1, slot 4. The range test also
// catches 255, so callers can pass kNobody straight in.
CPlayer* PlayerOf(CTeamManager* teams, int slot) {
    if (!teams || slot < 0 || slot > 21)
        return nullptr;
    return teams->PlayerAt(slot / 11, slot % 11);
}

// Slot 15 standing offside gives 15 | 1 << 8 = 271. Without a receiver the word is 255 with a
// clear high byte, because the offside list is not asked about null.
uint16_t PassTargetWord(const CTeamManager* teams) {
    CPlayer* target = teams ? teams->GetPotentialReceiver() : nullptr;
    const int offside = target && teams->IsInOffsidePlayerList(target) ? 1 : 0;
    return static_cast<uint16_t>(SlotOf(teams, target) | offside << 8);
}

// Both results are set to "nobody" before the test, so a caller that carries on after false holds
// no stale slot. Low bytes 22 to 254 are refused, and a high byte other than zero counts as
// offside.
bool ReadPassTarget(uint16_t word, uint8_t& slot, uint8_t& offside) {
    slot = kNobody;
    offside = 0;
    if ((word & 0xFF) > 21 && (word & 0xFF) != kNobody)
        return false;
    slot = static_cast<uint8_t>(word & 0xFF);
    offside = (word >> 8) != 0 ? 1 : 0;
    return true;
}

uint16_t GaugeWordOf(const CPlayer* player) {
    const CInput* input = player ? player->GetInput() : nullptr;
    if (!input)
        return 0;
    // The controller keeps its gauge's power, action code, charging and result flags where the HUD
    // reads them.
    return PlayingWire::GaugeWord(static_cast<float>(input->m_iGaugePower), input->m_iGaugeAction,
                                  input->m_bGaugeCharging != 0, input->m_bGaugeResult != 0);
}

void TakeGaugeCopy(CTeamManager* teams, const PlayerInfo* mine, const CPlayer* holder, uint16_t word,
                   unsigned codeMask) {
    // The copy belongs to this device's user alone, so another footballer's gauge must not replace
    // it. The largest slot is 21, so a holder outside both line-ups (255) cannot match.
    if (!teams || !mine || !holder || mine->m_iTeam < 0 || mine->m_iTeam > 1 || mine->m_iNumber > 10 ||
        SlotOf(teams, holder) != mine->m_iTeam * 11 + mine->m_iNumber)
        return;
    // Clears the action code bits the message uses for something else and leaves the rest of the
    // word alone. With codeMask 7, ~7 << 8 & 0x3F00 is 0x3800, so bits 11-13 go and bits 8-10
    // stay; with 0x3F nothing is cleared.
    PlayingWire::SGauge g = PlayingWire::ReadGaugeWord(static_cast<uint16_t>(word & ~(~codeMask << 8 & 0x3F00u)));
    ClientGauge& copy = teams->Status().clientGauge;
    copy.actionCode = g.actionCode;
    copy.power = g.power;
    copy.keyHeld = g.keyHeld ? 1 : 0;
    copy.resultReady = g.resultReady ? 1 : 0;
}

// A slot of 255 clears the target and drops the offside mark with it, so no mark is left without a
// footballer.
void TakePassTarget(CTeamManager* teams, int slot, bool offside) {
    if (teams)
        teams->SetClientPassTarget(PlayerOf(teams, slot), offside && slot != kNobody);
}

// lastSent belongs to the caller and must live as long as the state does. With 5 sent last, a
// comment of 5 gives -1 and a 7 gives 7. A return to -1 is remembered too, so the same comment
// shown again later is sent again.
int16_t TakeNewComment(const CTeamManager* teams, int& lastSent) {
    if (!teams || teams->Status().hudComment == lastSent)
        return -1;
    lastSent = teams->Status().hudComment;
    return static_cast<int16_t>(lastSent);
}

} // namespace MatchSlots

namespace KickOffWire {

namespace {

using ByteOrder::PutShortLE;

// Serves both as the mask of the 15-bit scorer field and as its "none" mark: a scorer of -1 masked
// with it becomes 0x7FFF, which ApplyReceived turns back into -1.
constexpr uint16_t kNoScorer = 0x7FFF;

} // namespace

// The fields from byte 956 on are written at fixed offsets, so a scene record of another size must
// stop the build.
static_assert(4 + sizeof(_ReplayInfo_Remote) + 16 == kHostSize, "the kick-off message is 968 bytes");

int WriteHost(uint8_t* out, const SHost& m) {
    BreakWire::WriteHead(out, kMessageId, m.scene, m.placement, m.commentary);
    // Written after the head, so that bytes 2-3 carry this word whatever WriteHead puts there.
    PutShortLE(out + 2, m.kickingNewest);
    // Side 1, line-up slot 4 is featured 1 | 4 << 2 = 17. With scorer 300 and goal side 1 the word
    // is 0x812C11, sent as 0x2C11 and then 0x0081. The masks keep a wide value from running into
    // its neighbour.
    const uint32_t word = m.featured | static_cast<uint32_t>(m.goalScorer & kNoScorer) << 8 |
                          static_cast<uint32_t>(m.goalSide & 0x1FF) << 23;
    PutShortLE(out + 956, static_cast<int>(word & 0xFFFF));
    PutShortLE(out + 958, static_cast<int>(word >> 16));
    PutShortLE(out + 960, m.stepTimer);
    // Two goals, the newest in minute 37, give 2 << 8 | 37 = 549. Without a goal the whole word is
    // 0, whatever the minute holds.
    PutShortLE(out + 962, m.goalCount == 0 ? 0 : m.goalCount << 8 | m.goalMinute);
    PutShortLE(out + 964, m.passTarget | m.offside << 8);
    PutShortLE(out + 966, m.kickingCount);
    return kHostSize;
}

// There are two kinds of failure. False means the message cannot be used at all; outOfRange means
// that single fields were set to nothing while the rest still counts.
bool ReadHost(const void* data, int length, SHost& out, bool& outOfRange) {
    outOfRange = false;
    if (!BreakWire::ReadHead(data, length, kMessageId, kHostSize, out.scene, out.placement, out.commentary))
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    const uint32_t word = ByteOrder::UShortLE(in + 956) | static_cast<uint32_t>(ByteOrder::UShortLE(in + 958)) << 16;
    const int featured = static_cast<int>(word & 0xFF);
    out.featured = MatchSlots::kNobody;
    if (featured != MatchSlots::kNobody) {
        // Two bits could name sides 2 and 3 and six bits slots up to 63, so both parts are tested
        // before the packed value is kept. 17 passes as side 1, slot 4.
        if ((featured & 3) <= 1 && (featured >> 2) <= 10)
            out.featured = static_cast<uint8_t>(featured);
        else
            outOfRange = true;
    }
    out.goalScorer = static_cast<uint16_t>(word >> 8 & kNoScorer);
    out.stepTimer = static_cast<int16_t>(ByteOrder::ShortLE(in + 960));
    const int goals = ByteOrder::UShortLE(in + 962);
    const int side = static_cast<int>(word >> 23);
    out.goalCount = 0;
    out.goalMinute = 0;
    out.goalSide = 0;
    // Count, minute and side describe one goal, so one bad part drops all three. The scorer keeps
    // its value, but ApplyReceived reads it just when the count is above zero.
    if (goals >> 8 > kMaxGoalCount || side > 1) {
        outOfRange = true;
    } else {
        out.goalCount = static_cast<uint8_t>(goals >> 8);
        out.goalMinute = static_cast<uint8_t>(goals & 0xFF);
        out.goalSide = static_cast<uint16_t>(side);
    }
    if (!MatchSlots::ReadPassTarget(ByteOrder::UShortLE(in + 964), out.passTarget, out.offside))
        outOfRange = true;
    out.kickingNewest = ByteOrder::UShortLE(in + 2);
    out.kickingCount = ByteOrder::UShortLE(in + 966);
    // A count of 0 makes ApplyReceived skip the kicking side, so its newest-goal word needs no
    // clearing here.
    if (out.kickingCount >> 8 > kMaxGoalCount) {
        out.kickingCount = 0;
        outOfRange = true;
    }
    return true;
}

} // namespace KickOffWire

CMPM3State_MatchKickOff::CMPM3State_MatchKickOff(CMultiPlayerManager3* manager, int aid, int a, int b, int c)
    : CMPM3BreakState(manager, aid) {
    m_iArgs[0] = a;
    m_iArgs[1] = b;
    m_iArgs[2] = c;
    // a = 0x0101 is side 1 starting a period, and a = 0x0100 is side 1 kicking off after a goal. A
    // side byte above 1 becomes -1, which later steps take as no kicking side.
    const int side = (a >> 8) & 0xFF;
    m_iSide = side <= 1 ? side : -1;
    m_bAfterGoal = (a & 0xFF) == 0;
    if (IsParent())
        return;
    // A goal call already running on this device is not started again by the host's.
    if (m_pManager && KickOffWire::IsGoalCall(b) && !KickOffWire::IsGoalCall(m_pManager->GetCurrentStream()))
        m_pManager->PlayStream(b);
    if (!m_pTeamManager)
        return;
    CTeam* team = m_iSide >= 0 ? &m_pTeamManager->GetTeam(m_iSide) : nullptr;
    // The choice matters later: ApplyReceived takes the scoring side's goal just while the match
    // state is MS_GOAL.
    if (m_bAfterGoal) {
        m_pTeamManager->SetMatchStateForClient(MS_GOAL, team, 0, 0);
    } else {
        m_pTeamManager->SetMatchStateForClient(MS_KICKOFF, team, 0, 0);
        m_pTeamManager->EnableAllReferee(true);
    }
}

// The keys share the layout of open play's key message and differ by the id. m_buffer can serve
// both messages because a device plays one role, and the 968 bytes are ample for the 6 sent here.
void CMPM3State_MatchKickOff::SendKeys() {
    SendData(m_buffer, static_cast<uint16_t>(PlayingWire::WriteKeyMessage(m_pManager->GetLocalKeyMask(), m_buffer,
                                                                          KickOffWire::kMessageId)));
}

bool CMPM3State_MatchKickOff::ReadKeys(const void* data, int len, unsigned& mask) {
    return PlayingWire::ReadKeyMessage(data, len, mask, KickOffWire::kMessageId);
}

void CMPM3State_MatchKickOff::SendHostMessage() {
    KickOffWire::SHost m;
    FillShared(m.scene, m.placement, m.commentary, m.passTarget, m.offside);
    if (CTeamManager* tm = m_pTeamManager) {
        m.stepTimer = static_cast<int16_t>(tm->Status().stepTimer);
        // The newest goal of the side that does not kick off: after a goal, the scorers'.
        const int other = m_iSide == 0 ? 1 : 0;
        const CFootBall* ball = m_pManager->m_pAIManager ? m_pManager->m_pAIManager->GetBall() : nullptr;
        // Without a kicking side, other falls to 0. A joining device whose own side is also -1
        // returns from ApplyReceived before it uses that goal.
        const int count = ball ? ball->GetGoalCount(other) : 0;
        // The newest record is at count - 1, so zero must not get through. A count above the
        // list's capacity would be refused by the reader and is sent as no goal.
        if (count > 0 && count <= KickOffWire::kMaxGoalCount) {
            const GoalRecord& goal = ball->GetGoalRecord(other, count - 1);
            m.goalCount = static_cast<uint8_t>(count);
            // Whole minutes travel, so the receiver's clock is the start of the goal's minute and
            // not its exact moment.
            m.goalMinute = static_cast<uint8_t>(goal.clock / CTeamManager::kClockPerMinute);
            m.goalScorer = static_cast<uint16_t>(goal.scorer);
            m.goalSide = goal.scorerSide <= 1 ? goal.scorerSide : 0;
        }
        // Without a kicking side both words stay 0, which the reader takes as no goal.
        if (ball && m_iSide >= 0) {
            m.kickingNewest = NewestGoal::Word(*ball, m_iSide);
            m.kickingCount = NewestGoal::CountWord(*ball, m_iSide);
        }
    }
    // WriteHost fills m_buffer while the arguments are worked out, so the message is complete when
    // SendAndReplayKeys starts.
    SendAndReplayKeys(m_buffer, KickOffWire::WriteHost(m_buffer, m));
}

void CMPM3State_MatchKickOff::ApplyReceived() {
    const KickOffWire::SHost& m = m_received;
    ApplyShared(m.scene, m.placement, m.commentary, m.passTarget, m.offside);
    // Turns side | slot << 2 into the common slot number: 17 becomes 1 * 11 + 4 = 15. A message
    // with nobody featured leaves the last footballer in place.
    if (m.featured != MatchSlots::kNobody)
        m_iFeatured = (m.featured & 3) * 11 + (m.featured >> 2);
    CTeamManager* tm = m_pTeamManager;
    if (!tm)
        return;
    TeamShareStatus& s = tm->Status();
    s.stepTimer = m.stepTimer;
    CFootBall* ball = m_pManager->m_pAIManager ? m_pManager->m_pAIManager->GetBall() : nullptr;
    // Both sides' goals are told apart by the kicking side, so without one neither can be
    // assigned.
    if (!ball || m_iSide < 0)
        return;
    // The kicking side's count and newest goal: one whose own kick-off never arrived is taken here.
    const int kickingCount = m.kickingCount >> 8;
    // Bit 15 of the newest-goal word is the scoring side and must agree with the kicking side. A
    // word of 0 still lets the count through.
    if (kickingCount > 0 && (m.kickingNewest == 0 || (m.kickingNewest >> 15) == m_iSide)) {
        // Repeated messages carry the same count, so the ball and the team's score are written
        // just when it changed, and always together.
        if (ball->GetGoalCount(m_iSide) != kickingCount) {
            ball->SetGoalCount(m_iSide, kickingCount);
            tm->GetTeam(m_iSide).m_score = kickingCount;
        }
        bool unknownScorer = false;
        NewestGoal::Take(m.kickingNewest, kickingCount, m.kickingCount, *ball, *tm, unknownScorer);
        NoteUnknownScorer(unknownScorer);
    }
    if (s.matchState != MS_GOAL)
        return;
    // After a goal: the scoring side's count and its newest goal.
    const int other = m_iSide == 0 ? 1 : 0;
    // The period is not in the message and comes from this device's own status. Minute 37 becomes
    // 37 * kClockPerMinute. Writing the same record again for a repeated message does no harm, as
    // its index is the count less one.
    if (m.goalCount > 0) {
        GoalRecord goal;
        goal.period = static_cast<uint8_t>(s.period);
        goal.clock = m.goalMinute * CTeamManager::kClockPerMinute;
        goal.scorer = m.goalScorer == 0x7FFF ? -1 : static_cast<int16_t>(m.goalScorer);
        goal.scorerSide = static_cast<uint8_t>(m.goalSide);
        ball->SetGoalRecord(other, m.goalCount - 1, goal);
    }
    ball->SetGoalCount(other, m.goalCount);
    // The score is read back from the ball rather than from the message, so the two cannot differ.
    tm->GetTeam(other).m_score = ball->GetGoalCount(other);
}

// Decodes into a local first; m_received changes just when TakeRead accepts the message, so
// ApplyReceived never works on half a message.
bool CMPM3State_MatchKickOff::ReadHostMessage(const void* data, int len) {
    KickOffWire::SHost message;
    bool outOfRange = false;
    const bool read = KickOffWire::ReadHost(data, len, message, outOfRange);
    if (!TakeRead(read, outOfRange, data, len, KickOffWire::kMessageId, "a kick-off message too short",
                  "a kick-off message's out-of-range fields were ignored"))
        return false;
    m_received = message;
    return true;
}
