// The walk-out state of a two-device match: its two messages and what each device does with them.
#include "multiplayer/MPM3StateEntrance.h"

#include "match/TeamManager.h"
#include "match/officials/RefereePool.h"
#include "multiplayer/MPMessages.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <cstring>

namespace EntranceWire {

namespace {

void PutU16(uint8_t* out, int value) {
    out[0] = static_cast<uint8_t>(value & 0xFF);
    out[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int GetS16(const uint8_t* in) { return static_cast<int16_t>(static_cast<uint16_t>(in[0] | (in[1] << 8))); }

bool HasId(const void* data, int length, int size) {
    const auto* in = static_cast<const uint8_t*>(data);
    return data && length >= size && (in[0] | (in[1] << 8)) == kMessageId;
}

} // namespace

static_assert(kSceneOffset + sizeof(_ReplayInfo_Remote) + 4 == kHostSize, "the walk-out message is 956 bytes");

int WriteHost(uint8_t* out, const SHost& message) {
    PutU16(out, kMessageId);
    PutU16(out + 2, 0);
    std::memcpy(out + kSceneOffset, &message.scene, sizeof message.scene);
    PutU16(out + 952, message.entranceStep);
    PutU16(out + 954, message.commentary);
    return kHostSize;
}

int WriteGuest(uint8_t* out, bool touchBegins) {
    PutU16(out, kMessageId);
    PutU16(out + 2, 0);
    PutU16(out + 4, touchBegins ? kTouchBegins : 0);
    return kGuestSize;
}

bool ReadHost(const void* data, int length, SHost& out) {
    if (!HasId(data, length, kHostSize))
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    std::memcpy(&out.scene, in + kSceneOffset, sizeof out.scene);
    out.entranceStep = static_cast<int16_t>(GetS16(in + 952));
    out.commentary = static_cast<int16_t>(GetS16(in + 954));
    return true;
}

bool ReadGuest(const void* data, int length, bool& touchBegins) {
    if (!HasId(data, length, kGuestSize))
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    touchBegins = (in[4] | (in[5] << 8)) == kTouchBegins;
    return true;
}

} // namespace EntranceWire

CMPM3State_Entrance::CMPM3State_Entrance(CMultiPlayerManager3* manager, int aid) : CMPM3State(manager, aid) {
    if (m_pManager)
        m_pManager->m_iDisconnectTimeout = CMultiPlayerManager3::kIdleLimitMs;
}

void CMPM3State_Entrance::UpdateMPMState() {
    if (!m_pManager)
        return;
    if (IsParent()) {
        EntranceWire::SHost message;
        if (const _ReplayInfo_OneFrame* scene = m_pManager->GetSceneFrame())
            CopyRemoteScene(*scene, message.scene);
        const CTeamManager* teams = m_pManager->GetMatchTeamManager();
        const CRefereePool* pool = teams ? teams->GetRefereePool(RP_ENTRANCE) : nullptr;
        message.entranceStep = static_cast<int16_t>(pool ? pool->GetEntranceStep() : 0);
        SendData(m_buffer, static_cast<uint16_t>(EntranceWire::WriteHost(m_buffer, message)));
        return;
    }
    SendData(m_buffer, static_cast<uint16_t>(EntranceWire::WriteGuest(m_buffer, m_pManager->TouchBegan())));
    if (!m_bConfirmed)
        return;
    m_bConfirmed = 0;
    m_pManager->ApplyRemoteScene(m_received.scene);
}

void CMPM3State_Entrance::OnReceivedData(int aid, const void* data, int len) {
    if (!m_pManager || IsParent() || aid != 0)
        return;
    EntranceWire::SHost message;
    if (!EntranceWire::ReadHost(data, len, message)) {
        // A keep-alive or the state change is no walk-out message; only a short one with its id is.
        if (MPMessage::ReadId(data, len) == EntranceWire::kMessageId)
            m_pManager->NoteMalformedMessage("a walk-out message too short");
        return;
    }
    m_received = message;
    m_bHeard = true;
    m_bConfirmed = 1;
}
