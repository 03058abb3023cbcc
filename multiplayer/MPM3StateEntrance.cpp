// The walk-out state of a two-device match: its two messages and what each device does with them.
#include "multiplayer/MPM3StateEntrance.h"

#include "core/Stream.h"
#include "match/TeamManager.h"
#include "match/officials/RefereePool.h"
#include "multiplayer/MPMessages.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <cstring>

namespace EntranceWire {

namespace {

using ByteOrder::PutShortLE;

// The null and length tests run first, so the id is never read from a missing or too short buffer.
// A longer message passes, since the readers use just the bytes they know.
bool HasId(const void* data, int length, int size) {
    return data && length >= size && ByteOrder::UShortLE(static_cast<const uint8_t*>(data)) == kMessageId;
}

} // namespace

// WriteHost and ReadHost reach the last two words through the fixed offsets 952 and 954. If the
// scene record changes size, the build stops here (4 + 948 + 4 = 956) before those offsets can cut
// into it.
static_assert(kSceneOffset + sizeof(_ReplayInfo_Remote) + 4 == kHostSize, "the walk-out message is 956 bytes");

int WriteHost(uint8_t* out, const SHost& message) {
    PutShortLE(out, kMessageId);
    PutShortLE(out + 2, 0);
    // The scene travels as the record's raw bytes, so both devices must share the layout of
    // _ReplayInfo_Remote.
    std::memcpy(out + kSceneOffset, &message.scene, sizeof message.scene);
    PutShortLE(out + 952, message.entranceStep);
    PutShortLE(out + 954, message.commentary);
    return kHostSize;
}

int WriteGuest(uint8_t* out, bool touchBegins) {
    PutShortLE(out, kMessageId);
    PutShortLE(out + 2, 0);
    PutShortLE(out + 4, touchBegins ? kTouchBegins : 0);
    return kGuestSize;
}

bool ReadHost(const void* data, int length, SHost& out) {
    if (!HasId(data, length, kHostSize))
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    std::memcpy(&out.scene, in + kSceneOffset, sizeof out.scene);
    out.entranceStep = static_cast<int16_t>(ByteOrder::ShortLE(in + 952));
    out.commentary = static_cast<int16_t>(ByteOrder::ShortLE(in + 954));
    return true;
}

// touchBegins is left as it was when the message is refused. The flag word must equal kTouchBegins
// exactly; another value reads as no touch.
bool ReadGuest(const void* data, int length, bool& touchBegins) {
    if (!HasId(data, length, kGuestSize))
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    touchBegins = ByteOrder::UShortLE(in + 4) == kTouchBegins;
    return true;
}

} // namespace EntranceWire

CMPM3State_Entrance::CMPM3State_Entrance(CMultiPlayerManager3* manager, int aid) : CMPM3State(manager, aid) {
    if (!m_pManager)
        return;
    m_pManager->m_iDisconnectTimeout = CMultiPlayerManager3::kIdleLimitMs;
    // For the host teams is deliberately null, so its own match state is left alone and just the
    // joining device is put into the walk-out.
    if (CTeamManager* teams = IsParent() ? nullptr : m_pManager->GetMatchTeamManager())
        teams->SetMatchStateForClient(MS_WALKOUT, nullptr, 0, 0);
}

void CMPM3State_Entrance::UpdateMPMState() {
    if (!m_pManager)
        return;
    if (IsParent()) {
        EntranceWire::SHost message;
        // Without a captured frame the zero-initialised scene is sent. The commentary is not
        // filled in this state and goes out as -1, none.
        if (const _ReplayInfo_OneFrame* scene = m_pManager->GetSceneFrame())
            CopyRemoteScene(*scene, message.scene);
        const CTeamManager* teams = m_pManager->GetMatchTeamManager();
        const CRefereePool* pool = teams ? teams->GetRefereePool(RP_ENTRANCE) : nullptr;
        message.entranceStep = static_cast<int16_t>(pool ? pool->GetEntranceStep() : 0);
        SendData(m_buffer, static_cast<uint16_t>(EntranceWire::WriteHost(m_buffer, message)));
        return;
    }
    // The answer goes out before the check for a new scene, so the host hears from this device in
    // each update even when nothing arrived.
    SendData(m_buffer, static_cast<uint16_t>(EntranceWire::WriteGuest(m_buffer, m_pManager->TouchBegan())));
    if (!m_bConfirmed)
        return;
    // Clearing the flag applies a scene once. If several arrive between two updates, the last one
    // has replaced the others in m_received.
    m_bConfirmed = 0;
    m_pManager->ApplyRemoteScene(m_received.scene);
}

void CMPM3State_Entrance::OnReceivedData(int aid, const void* data, int len) {
    if (!m_pManager || IsParent() || aid != 0)
        return;
    // Decoding into a local keeps the last good scene and step when this message is refused.
    EntranceWire::SHost message;
    if (!EntranceWire::ReadHost(data, len, message)) {
        // A keep-alive or the state change is no walk-out message; only a short one with its id is.
        if (MPMessage::ReadId(data, len) == EntranceWire::kMessageId)
            m_pManager->NoteMalformedMessage("a walk-out message too short");
        return;
    }
    m_received = message;
    // This flag stays set, while m_bConfirmed falls with each applied scene, so the last step can
    // still be asked for between messages.
    m_bHeard = true;
    m_bConfirmed = 1;
}

// The cast gives null in another state or without one. The -1 keeps "nothing heard" apart from a
// real step 0.
int MultiplayerHostEntranceStep(CMultiPlayerManager3* manager) {
    const auto* state = manager ? dynamic_cast<const CMPM3State_Entrance*>(manager->GetCurrentState()) : nullptr;
    return state && !manager->m_bParent && state->HasReceived() ? state->GetEntranceStep() : -1;
}
