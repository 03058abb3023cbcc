// The open-play state: the host's snapshot send and key replay, the joining device's key send,
// snapshot receipt, smoothing and application to its match.
#include "multiplayer/MPM3StatePlaying.h"

#include "core/PlatformServices.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "multiplayer/MPM3StateKickOff.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <cstring>

namespace {

// GetPeriod value at which a frame's gauge field holds a penalty word instead of the ball holder's
// power gauge. FillFrame picks the form and ApplyReceived the reader by this same test, so both
// devices have to be in the same period for the word to mean the same thing.
constexpr int kShootOutPeriod = 5;

} // namespace

CMPM3State_Playing::CMPM3State_Playing(CMultiPlayerManager3* manager, int aid)
    : CMPM3State(manager, aid), m_pReceived(std::make_unique<_MPM3Message_P_Playing>()),
      m_pShown(std::make_unique<_MPM3Message_P_Playing>()) {
    memset(m_pReceived.get(), 0, sizeof *m_pReceived);
    memset(m_pShown.get(), 0, sizeof *m_pShown);
    m_pTeamManager = manager ? manager->GetMatchTeamManager() : nullptr;
    if (m_pTeamManager) {
        // The shoot-out's kicker, named by the penalty before, scores any goal of this kick.
        m_pShootOutTaker = m_pTeamManager->Roles().taker;
        if (!IsParent())
            m_pTeamManager->SetMatchStateForClient(MS_PLAY, nullptr, 0, 0);
        // The results as they stood before this kick, which FillFrame hands to PenaltyWord beside
        // the live ones. They have to be copied here, before the kick can change them.
        memcpy(m_savedShootOut, m_pTeamManager->Status().shootoutResults, sizeof m_savedShootOut);
    }
}

void CMPM3State_Playing::UpdateMPMState() {
    if (IsParent())
        UpdateParent();
    else
        UpdateChild();
}

int CMPM3State_Playing::HolderSlot() const {
    return m_pTeamManager ? MatchSlots::SlotOf(m_pTeamManager, m_pTeamManager->GetBallOwner()) : PlayingWire::kNoSlot;
}

void CMPM3State_Playing::FillFrame(_MPM3Message_P_Playing& f, uint32_t now) {
    f.id = PlayingWire::kMessageId;
    // Unsigned: right across the wrap of the millisecond clock.
    f.elapsedMs = now - m_uStartTime;
    f.hostFps = static_cast<uint32_t>(m_pManager ? m_pManager->GetMeasuredFrameRate() : 0);
    if (const _ReplayInfo_OneFrame* scene = m_pManager ? m_pManager->GetSceneFrame() : nullptr)
        CopyRemoteScene(*scene, f.scene);
    f.holder = static_cast<uint16_t>(HolderSlot());
    uint32_t clock = m_pTeamManager ? m_pTeamManager->Status().clock : 0;
    f.SetClock(clock > PlayingWire::kMaxClock ? PlayingWire::kMaxClock : clock);
    f.sound = m_pManager ? m_pManager->TakeClientSounds() : 0xFFFFFFFFu;
    if (m_pTeamManager && m_pTeamManager->GetPeriod() == kShootOutPeriod)
        f.gauge = PlayingWire::PenaltyWord(m_pTeamManager->Status().shootoutResults, m_savedShootOut);
    else
        f.gauge = MatchSlots::GaugeWordOf(m_pTeamManager ? m_pTeamManager->GetBallOwner() : nullptr);
    // The receiver the holder would pass to now, marked when he stands offside at this moment.
    f.passTarget = PlayingWire::kNoSlot;
    if (CPlayer* target = m_pTeamManager ? m_pTeamManager->GetPotentialReceiver() : nullptr) {
        const int slot = MatchSlots::SlotOf(m_pTeamManager, target);
        // Bit 8 carries the offside mark above the slot: slot 9 offside goes out as 0x109, and
        // ApplyReceived splits it into 9 and true.
        if (slot != MatchSlots::kNobody)
            f.passTarget = static_cast<uint16_t>(slot | (m_pTeamManager->IsPlayerOffside(target, false) ? 0x100 : 0));
    }
}

void CMPM3State_Playing::UpdateParent() {
    const uint32_t now = m_pManager ? m_pManager->GetClockMs() : 0;
    // The first update fixes the zero point of elapsedMs and sends nothing, so snapshots start
    // with the second update at the earliest.
    if (!m_bStarted) {
        m_uStartTime = now;
        m_bStarted = true;
        return;
    }
    // Without a running match there is no scene to send.
    if (m_pManager && m_pManager->MatchRuns()) {
        // The host receives no snapshots, so its m_pReceived serves as the record to fill before
        // packing.
        FillFrame(*m_pReceived, now);
        _MPM3Message_P_Playing_X message;
        message.FromFrame(*m_pReceived);
        const int bytes = message.Pack(m_sendBuffer);
        SendData(m_sendBuffer, static_cast<uint16_t>(bytes));
    }
    // Runs whether or not a key message came since the last update: the last mask stays pressed
    // until the next valid message replaces it.
    if (m_pManager)
        m_pManager->UpdateRemoteKeypad(1, m_uRemoteKeyMask[1]);
}

void CMPM3State_Playing::UpdateChild() {
    if (!m_bStarted && m_uStartTime == 0 && m_pManager)
        m_uStartTime = m_pManager->GetClockMs();
    ++m_iSendCounter;
    // In mode 2 the counter goes 1 (keep-alive), 2 (keys, back to 0), so keys leave on every
    // second update; in other modes the test fails and they leave on each one.
    if (CGameNetwork::m_iNetworkMode == 2 && m_iSendCounter <= 1) {
        const uint8_t keepAlive[PlayingWire::kKeepAliveBytes] = {0, 0};
        SendData(keepAlive, sizeof keepAlive);
    } else {
        const unsigned mask = m_pManager ? m_pManager->GetLocalKeyMask() : 0;
        uint8_t keys[PlayingWire::kKeyMessageBytes];
        SendData(keys, static_cast<uint16_t>(PlayingWire::WriteKeyMessage(mask, keys)));
        m_uLastSentKeys = mask;
        m_iSendCounter = 0;
    }
    if (m_bStarted)
        UpdateClientOneFrame();
    ApplyPendingMessage();
}

void CMPM3State_Playing::ApplyPendingMessage() {
    // m_bConfirmed means here that a snapshot waits. It is cleared before the work so that one
    // snapshot's holder, sounds and penalty goal are taken once; of several that arrive between
    // two updates the last one is left, since OnReceivedData overwrites the record.
    if (IsParent() || !m_bConfirmed)
        return;
    m_bConfirmed = 0;
    ApplyReceived();
}

void CMPM3State_Playing::UpdateClientOneFrame() {
    const int fps = m_pManager ? m_pManager->GetFrameRate() : CMultiPlayerManager3::kDefaultFrameRate;
    const int frameMs = 1000 / (fps > 0 ? fps : 1);
    // Read before StepShownFrame, which may move the shown frame and its clock; the half-way clock
    // below is measured from the match's own clock.
    const uint32_t before = m_pTeamManager ? m_pTeamManager->Status().clock : m_pShown->Clock();
    const PlayingWire::EShownStep step = PlayingWire::StepShownFrame(*m_pShown, *m_pReceived, frameMs);
    if (step == PlayingWire::kOlder)
        return;
    if (step == PlayingWire::kHalfway) {
        // The clock only runs forwards half-way; a clock behind the match's is taken as it is.
        const uint32_t received = m_pReceived->Clock();
        // With the match at 1000 and the snapshot at 1040 the shown clock becomes 1020.
        if (received > before)
            m_pShown->SetClock(before + (received - before) / 2);
    }
    if (m_pManager)
        m_pManager->ApplyRemoteScene(m_pShown->scene);
    if (m_pTeamManager)
        m_pTeamManager->Status().clock = m_pShown->Clock();
}

void CMPM3State_Playing::ApplyReceived() {
    const _MPM3Message_P_Playing& f = *m_pReceived;
    CPlayer* holder = MatchSlots::PlayerOf(m_pTeamManager, f.holder);
    if (m_pTeamManager)
        m_pTeamManager->SetClientBallOwner(holder);
    if (m_pTeamManager && m_pTeamManager->GetPeriod() == kShootOutPeriod)
        ApplyPenaltyWord(f.gauge);
    else
        MatchSlots::TakeGaugeCopy(m_pTeamManager, GetMyPlayerInfo(), holder, f.gauge, 0x3F);
    MatchSlots::TakePassTarget(m_pTeamManager, f.passTarget & 0xFF, (f.passTarget >> 8) != 0);
    if (m_pManager)
        m_pManager->PlayClientSounds(f.sound);
}

// The word's high byte is the kick's index 0-9, its low byte the result plus one, so 0x0302 sets
// result 1 at index 3. A repeated word does not count the goal again: only a change from 0 to 1
// passes the test on the old result.
void CMPM3State_Playing::ApplyPenaltyWord(uint16_t word) {
    const int index = word >> 8;
    const int result = (word & 0xFF) - 1;
    if (!m_pTeamManager || index > 9)
        return;
    TeamShareStatus& s = m_pTeamManager->Status();
    const int old = s.shootoutResults[index];
    s.shootoutResults[index] = result;
    if (result != 1 || old != 0)
        return;
    // Sides alternate, with side 0 kicking on even kick counts.
    const int kicking = s.shootoutKicks % 2 == 0 ? 0 : 1;
    CTeam& team = m_pTeamManager->GetTeam(kicking);
    ++team.m_score;
    // The goal goes into the list as the host's does: the kicker's, at the shoot-out's clock.
    if (CFootBall* ball = m_pManager && m_pManager->m_pAIManager ? m_pManager->m_pAIManager->GetBall() : nullptr;
        ball && ball->GetGoalCount(kicking) < CFootBall::kMaxGoals) {
        int side = -1, slot = -1;
        const bool known = m_pShootOutTaker && m_pTeamManager->FindPlayer(m_pShootOutTaker, side, slot) && side == kicking;
        GoalRecord goal;
        goal.period = static_cast<uint8_t>(s.period);
        goal.clock = static_cast<int32_t>(s.clock);
        // -1 stands for a scorer who could not be found on the kicking side.
        goal.scorer = static_cast<int16_t>(known ? ball->Facts().DatabaseId(m_pShootOutTaker) : -1);
        goal.scorerSide = static_cast<uint8_t>(kicking);
        const int n = ball->GetGoalCount(kicking);
        ball->SetGoalRecord(kicking, n, goal);
        ball->SetGoalCount(kicking, n + 1);
    }
    const int myAid = GetAIDForAI();
    const int scorerAid = kicking == GetTeamID() ? myAid : (myAid + 1) % 2;
    const int number = m_pManager ? m_pManager->GetPlayerNumberByAID(scorerAid) : -1;
    if (number >= 0 && number <= 10)
        team.m_lastScorer = number;
}

void CMPM3State_Playing::OnReceivedData(int aid, const void* data, int len) {
    if (IsParent()) {
        unsigned mask = 0;
        // The aid indexes a two-entry array, hence the range test; a message that fails leaves the
        // former mask in force.
        if (aid >= 0 && aid <= 1 && PlayingWire::ReadKeyMessage(data, len, mask))
            m_uRemoteKeyMask[aid] = mask;
        return;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Another id is dropped silently; only a message that has the id and fails to unpack reaches
    // the log line.
    if (_MPM3Message_P_Playing_X::PeekId(bytes, len) != PlayingWire::kMessageId)
        return;
    _MPM3Message_P_Playing_X message;
    if (!message.Unpack(bytes, len)) {
        if (!m_bShortLogged)
            appDebugLog("Multiplayer", "short open-play snapshot dropped");
        m_bShortLogged = true;
        return;
    }
    message.ToFrame(*m_pReceived);
    m_bConfirmed = 1;
    // The first snapshot is also the shown frame, so smoothing starts from a real scene instead of
    // the zeroed record.
    if (!m_bStarted) {
        m_bStarted = true;
        *m_pShown = *m_pReceived;
    }
}
