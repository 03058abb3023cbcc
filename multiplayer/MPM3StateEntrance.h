// The walk-out state (9) of a two-device match: the host sends its scene and the walk-out's step every
// update, the joining device shows them and answers with its touch. Created by CreateMPM3State.
#pragma once

#include "match/ReplayFrame.h"
#include "multiplayer/MPM3State.h"

#include <cstdint>

// The walk-out's messages, little-endian like every message of the game.
//
// Host -> joining device, 956 bytes:
//   0   u16  id 16
//   2   u16  carries nothing (0)
//   4   948  the host's scene (_ReplayInfo_Remote: 22 players, the ball, 4 officials, as its record's bytes)
//   952 s16  the walk-out officials' entrance step
//   954 s16  the comment the host's HUD shows next, -1 none
// Joining device -> host, 6 bytes:
//   0   u16  id 16
//   2   u16  0
//   4   u16  0x0800 in the update in which a touch begins, else 0 (bit 27 of a key mask)
namespace EntranceWire {
constexpr uint16_t kMessageId = 16;
constexpr int kHostSize = 956;
constexpr int kGuestSize = 6;
constexpr int kSceneOffset = 4;
constexpr uint16_t kTouchBegins = 0x0800;

struct SHost {
    _ReplayInfo_Remote scene{};
    int16_t entranceStep = 0;
    int16_t commentary = -1;
};

// Write the message into out (at least the message's size); the size written.
int WriteHost(uint8_t* out, const SHost& message);
int WriteGuest(uint8_t* out, bool touchBegins);
// False for a message of another id or shorter than the message's size.
bool ReadHost(const void* data, int length, SHost& out);
bool ReadGuest(const void* data, int length, bool& touchBegins);
} // namespace EntranceWire

class CMPM3State_Entrance : public CMPM3State {
public:
    // Both roles: the link's usual idle limit (the loading limit ends here).
    CMPM3State_Entrance(CMultiPlayerManager3* manager, int aid);
    int GetState() const override { return 9; }
    // Host: sends its scene and the walk-out's step. Joining device: sends its touch message, then
    // applies a newly received scene through the manager and keeps the walk-out's step.
    void UpdateMPMState() override;
    // Host: the joining device's touch is not read (its touch does not shorten the walk-out).
    // Joining device: a whole message of the walk-out becomes the received copy; others are dropped.
    void OnReceivedData(int aid, const void* data, int len) override;

    // Joining device: the walk-out step last received (the host's entrance step), 0 before any.
    int GetEntranceStep() const { return m_received.entranceStep; }
    bool HasReceived() const { return m_bHeard; }

private:
    EntranceWire::SHost m_received{};
    bool m_bHeard = false;
    uint8_t m_buffer[EntranceWire::kHostSize] = {};
};

// The joining device in the walk-out's state: the host's walk-out step last received; -1 on the host,
// before any message or in another state.
int MultiplayerHostEntranceStep(CMultiPlayerManager3* manager);
