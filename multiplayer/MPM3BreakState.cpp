// CMPM3BreakState: the update and receive steps the kick-off and set-piece states share, and their
// shared fields.
#include "multiplayer/MPM3BreakState.h"

#include "core/PlatformServices.h"
#include "core/Stream.h"
#include "match/TeamManager.h"
#include "multiplayer/MPM3StateKickOff.h"
#include "multiplayer/MPMessages.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <cstring>

namespace BreakWire {

// Keeps a joining device's match in step with the host's while a break state runs. On the host,
// each update sends the state's message, and arriving keys are stored as a mask for replay. On the
// joining device, OnReceivedData only reads a message and raises m_bConfirmed; the next
// UpdateMPMState or ApplyPendingMessage applies it, once, however many arrived in between. The
// derived state supplies the message itself, with the helpers here for its shared fields.
static_assert(4 + sizeof(_ReplayInfo_Remote) + 4 == 956, "the head of a break state's message is 956 bytes");

void WriteHead(uint8_t* out, uint16_t id, const _ReplayInfo_Remote& scene, int16_t placement, int16_t commentary) {
    ByteOrder::PutShortLE(out, id);
    ByteOrder::PutShortLE(out + 2, 0);
    std::memcpy(out + 4, &scene, sizeof scene);
    ByteOrder::PutShortLE(out + 952, placement);
    ByteOrder::PutShortLE(out + 954, commentary);
}

bool ReadHead(const void* data, int length, uint16_t id, int size, _ReplayInfo_Remote& scene, int16_t& placement,
              int16_t& commentary) {
    // The 956 floor covers the reads up to byte 955 even if a caller passes a smaller size.
    if (!data || length < size || size < 956 || MPMessage::ReadId(data, length) != id)
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    // The scene is copied byte for byte, without the little-endian conversion the other fields
    // get, so both devices must lay it out alike.
    std::memcpy(&scene, in + 4, sizeof scene);
    placement = static_cast<int16_t>(ByteOrder::ShortLE(in + 952));
    commentary = static_cast<int16_t>(ByteOrder::ShortLE(in + 954));
    return true;
}

} // namespace BreakWire

CMPM3BreakState::CMPM3BreakState(CMultiPlayerManager3* manager, int aid) : CMPM3State(manager, aid) {
    m_pTeamManager = manager ? manager->GetMatchTeamManager() : nullptr;
}

void CMPM3BreakState::UpdateMPMState() {
    if (!m_pManager)
        return;
    if (IsParent()) {
        SendHostMessage();
        return;
    }
    SendKeys();
    ApplyPendingMessage();
}

void CMPM3BreakState::ApplyPendingMessage() {
    if (!m_pManager || IsParent() || !m_bConfirmed)
        return;
    // Lowering the flag first keeps a call back into this method from applying the same message
    // twice.
    m_bConfirmed = 0;
    ApplyReceived();
}

void CMPM3BreakState::OnReceivedData(int aid, const void* data, int len) {
    if (!m_pManager)
        return;
    if (IsParent()) {
        // Keys are read into a local, so a message that fails to read leaves the previous mask in
        // force.
        unsigned mask = 0;
        if (aid >= 0 && aid <= 1 && ReadKeys(data, len, mask))
            m_uRemoteKeyMask[aid] = mask;
        return;
    }
    if (aid == 0 && ReadHostMessage(data, len))
        m_bConfirmed = 1;
}

// Without a captured frame the scene stays as the caller passed it, and without a team manager so
// do the other four, so the caller must initialise them.
void CMPM3BreakState::FillShared(_ReplayInfo_Remote& scene, int16_t& placement, int16_t& commentary,
                                 uint8_t& passTarget, uint8_t& offside) {
    if (const _ReplayInfo_OneFrame* frame = m_pManager->GetSceneFrame())
        CopyRemoteScene(*frame, scene);
    CTeamManager* tm = m_pTeamManager;
    if (!tm)
        return;
    placement = static_cast<int16_t>(tm->Status().placementState);
    commentary = MatchSlots::TakeNewComment(tm, m_iLastComment);
    // The word holds the target in its low byte and the offside flag in its high byte: 0x0107
    // gives target 7, offside 1.
    const uint16_t target = MatchSlots::PassTargetWord(tm);
    passTarget = static_cast<uint8_t>(target & 0xFF);
    offside = static_cast<uint8_t>(target >> 8);
}

void CMPM3BreakState::ApplyShared(const _ReplayInfo_Remote& scene, int16_t placement, int16_t commentary,
                                  uint8_t passTarget, uint8_t offside) {
    m_pManager->ApplyRemoteScene(scene);
    if (!m_pTeamManager)
        return;
    MatchSlots::TakePassTarget(m_pTeamManager, passTarget, offside != 0);
    TeamShareStatus& s = m_pTeamManager->Status();
    // Both -1 and 0 leave the comment already on the HUD status in place.
    if (commentary > 0)
        s.hudComment = commentary;
    s.placementState = placement;
}

bool CMPM3BreakState::TakeRead(bool read, bool outOfRange, const void* data, int len, uint16_t id,
                               const char* tooShort, const char* ignored) {
    if (!read) {
        // A message of another id is refused without being counted as malformed.
        if (MPMessage::ReadId(data, len) == id)
            m_pManager->NoteMalformedMessage(tooShort);
        return false;
    }
    if (outOfRange && !m_bRangeLogged) {
        appDebugLog("Multiplayer", ignored);
        m_bRangeLogged = true;
    }
    return true;
}

// Shares m_bRangeLogged with TakeRead, so whichever logs first silences the other for this state
// object.
void CMPM3BreakState::NoteUnknownScorer(bool unknown) {
    if (unknown && !m_bRangeLogged) {
        appDebugLog("Multiplayer", "a goal's scorer no squad holds was ignored");
        m_bRangeLogged = true;
    }
}

// The send's result is not looked at: the keys are replayed even when sending fails. The mask is
// the last one received, so it repeats until a new key message replaces it.
void CMPM3BreakState::SendAndReplayKeys(const uint8_t* message, int size) {
    SendData(message, static_cast<uint16_t>(size));
    m_pManager->UpdateRemoteKeypad(1, m_uRemoteKeyMask[1]);
}
