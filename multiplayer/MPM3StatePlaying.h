// The open-play state (17) of a two-device match: the host sends a bit-packed snapshot of its scene
// every update and replays the joining device's keys; the joining device shows the snapshots,
// smoothing over late ones, and sends its keys back. Created by CreateMPM3State.
#pragma once

#include "multiplayer/MPM3State.h"
#include "multiplayer/PlayingSnapshot.h"

#include <cstdint>
#include <memory>

class CPlayer;
class CTeamManager;

class CMPM3State_Playing : public CMPM3State {
public:
    // Both frame records zeroed; the team manager taken through the manager's hook (may be null).
    // On the joining device open play is entered; on both the shoot-out results are saved.
    CMPM3State_Playing(CMultiPlayerManager3* manager, int aid);

    int GetState() const override { return 17; }
    // Host: the first update records the start time; every later one sends a snapshot while a
    // match runs (from one fixed buffer, no allocation) and feeds aid 1's key mask into the remote
    // key pad.
    // Joining device: sends its keys (mode 2: every second update, a keep-alive between), smooths
    // and applies the shown frame once started, and applies a newly received snapshot's holder,
    // gauge or penalty word, pass target and sounds to its match's team manager.
    void UpdateMPMState() override;
    // Host: only a 6-byte key message (id 24) counts. Joining device: a snapshot of at least 266
    // bytes with id 24 becomes the received frame (the first also the shown frame); anything else is
    // dropped, a short snapshot with one log line per state.
    void OnReceivedData(int aid, const void* data, int len) override;
    // Joining device: a snapshot received since the last update: its holder, gauge or penalty word
    // (a shoot-out kick's result and goal), pass target and sounds.
    void ApplyPendingMessage() override;
    // Joining device: moves the shown frame towards the received one, applies its scene through
    // the manager and sets the match clock. Nothing while the received frame is older.
    void UpdateClientOneFrame();

    const _MPM3Message_P_Playing& ReceivedFrame() const { return *m_pReceived; }
    const _MPM3Message_P_Playing& ShownFrame() const { return *m_pShown; }
    // Fills a frame record from the host's match and scene (elapsed from now); public for the
    // benchmarks.
    void FillFrame(_MPM3Message_P_Playing& frame, uint32_t now);

    // By the sender's aid; the host fills aid 1's from the key messages.
    unsigned m_uRemoteKeyMask[2] = {0, 0};
    bool m_bStarted = false;
    uint32_t m_uStartTime = 0;
    int32_t m_savedShootOut[10] = {};
    // The joining device in a shoot-out: the kicker the penalty named.
    const CPlayer* m_pShootOutTaker = nullptr;
    unsigned m_uLastSentKeys = 0xFFFFFFFFu;
    int m_iSendCounter = 0;

private:
    void UpdateParent();
    void UpdateChild();
    void ApplyReceived();
    void ApplyPenaltyWord(uint16_t word);
    int HolderSlot() const;

    std::unique_ptr<_MPM3Message_P_Playing> m_pReceived;
    std::unique_ptr<_MPM3Message_P_Playing> m_pShown;
    CTeamManager* m_pTeamManager = nullptr;
    bool m_bShortLogged = false;
    uint8_t m_sendBuffer[PlayingWire::kSnapshotBytes] = {};
};
