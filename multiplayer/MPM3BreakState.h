// CMPM3BreakState: what the kick-off and set-piece states of a two-device match share: the host's
// scene, step, comment and pass target each update, the keys coming back, the received copy applied.
#pragma once

#include "match/ReplayFrame.h"
#include "multiplayer/MPM3State.h"

#include <cstdint>

class CTeamManager;

// The head every break state's host message opens with, little-endian: 0 u16 the id, 2 u16 carrying
// nothing, 4 the host's scene (_ReplayInfo_Remote), 952 s16 the set piece's step, 954 s16 the comment
// the host's HUD shows next (-1 none); the state's own fields follow from byte 956.
namespace BreakWire {
void WriteHead(uint8_t* out, uint16_t id, const _ReplayInfo_Remote& scene, int16_t placement, int16_t commentary);
// False for a message of another id or shorter than size.
bool ReadHead(const void* data, int length, uint16_t id, int size, _ReplayInfo_Remote& scene, int16_t& placement,
              int16_t& commentary);
} // namespace BreakWire

// The host sends its message every update and replays the other device's keys; the joining device
// sends its keys every update and applies each newly received message once. A derived state reads and
// writes its own message and fills or applies the fields beyond the shared ones.
class CMPM3BreakState : public CMPM3State {
public:
    CMPM3BreakState(CMultiPlayerManager3* manager, int aid);
    void UpdateMPMState() final;
    // Host: a key message of the other device becomes its mask. Joining device: a whole message of
    // the state becomes the received copy; a short one is dropped and counted.
    void OnReceivedData(int aid, const void* data, int len) final;
    void ApplyPendingMessage() final;

    unsigned m_uRemoteKeyMask[2] = {0, 0};

protected:
    // Host: fills and sends the state's message.
    virtual void SendHostMessage() = 0;
    // Joining device: sends this device's keys.
    virtual void SendKeys() = 0;
    virtual bool ReadKeys(const void* data, int len, unsigned& mask) = 0;
    // Joining device: reads a message of the state into the received copy; false when it is not one
    // (TakeRead tells a short one of the state's id).
    virtual bool ReadHostMessage(const void* data, int len) = 0;
    virtual void ApplyReceived() = 0;

    // The shared fields as the host fills them: its last captured scene, the set piece's step, the HUD
    // comment not sent yet and the pass target.
    void FillShared(_ReplayInfo_Remote& scene, int16_t& placement, int16_t& commentary, uint8_t& passTarget,
                    uint8_t& offside);
    // The shared fields as the joining device takes them; the set piece's step, the comment and the
    // pass target only with a match to take them.
    void ApplyShared(const _ReplayInfo_Remote& scene, int16_t placement, int16_t commentary, uint8_t passTarget,
                     uint8_t offside);
    // After a reader's run: true when it read the message; a message of the state's id that it could not
    // read is counted as malformed, and fields it ignored as out of range are logged once a state.
    // A goal's scorer id that no squad of the match holds was ignored: logged once a state.
    void NoteUnknownScorer(bool unknown);
    bool TakeRead(bool read, bool outOfRange, const void* data, int len, uint16_t id, const char* tooShort,
                  const char* ignored);
    // Host: sends a written message, then replays the other device's keys.
    void SendAndReplayKeys(const uint8_t* message, int size);

    CTeamManager* m_pTeamManager = nullptr;
    int m_iLastComment = -1;
    bool m_bRangeLogged = false;
};
