// The set-piece state (12) of a two-device match: throw-ins, goal kicks, corners, free kicks, a
// referee's decision and substitutions. The host sends its scene and the set piece's progress every
// update, the joining device shows them and answers with its keys. Created by CreateMPM3State, anew
// for every set piece.
#pragma once

#include "match/ReplayFrame.h"
#include "multiplayer/MPM3BreakState.h"

#include <cstdint>

class CTeamManager;

// The set piece's messages, little-endian like every message of the game.
//
// Host -> joining device, 968 bytes:
//   0   u16  id 19
//   2   u16  a free kick's wall size 0-5 (the joining device draws the distance circle with a wall),
//            0 for other set pieces; a host that sends nothing here sends 0
//   4   948  the host's scene (_ReplayInfo_Remote); while the set piece is at step 3 the ball's x, y, z
//            are the live ball's position / 16
//   952 s16  the set piece's step (PLACEMENT_STATE)
//   954 s16  the comment the host's HUD shows next, -1 none
//   956 u16  low byte the taker's slot, high byte the second player's slot (255 none)
//   958 s16  the taker's aim direction while he stands at the ball (0 before)
//   960 u16  before step 3 the ball holder's slot, from step 3 the holder's power gauge word (0 for a
//            holder no controller plays; the joining device reads its action code from bits 8-10);
//            for a foul's free kick bits 11-13 carry its kind (the host's free-kick taker mode)
//   962 u16  the pass target: low byte its slot (255 none), high byte 1 when it stands offside
//   964 s16  a referee's decision (match state 18): its restart point's x / 128, else 0
//   966 s16  that point's z / 128, else 0
// Joining device -> host, 8 bytes: id 19, the key mask's low and high 16 bits, 0.
namespace PlacementWire {
constexpr uint16_t kMessageId = 19;
constexpr int kHostSize = 968;
constexpr int kGuestSize = 8;

struct SHost {
    _ReplayInfo_Remote scene{};
    int16_t placement = 0;
    int16_t commentary = -1;
    uint8_t taker = 255;
    uint8_t partner = 255;
    int16_t aim = 0;
    uint16_t holderOrGauge = 255; // without bits 11-13
    uint8_t foulKind = 0;          // 0-7
    uint8_t passTarget = 255;
    uint8_t offside = 0;
    int16_t decisionPoint[2] = {0, 0}; // x / 128, z / 128
    uint8_t wallSize = 0;              // 0-5
};

int WriteHost(uint8_t* out, const SHost& message);
// False for another id or fewer than kHostSize bytes. Slots outside 0-21 (255 aside) read as nobody
// and a wall over 5 as none; either sets outOfRange.
bool ReadHost(const void* data, int length, SHost& out, bool& outOfRange);
int WriteGuest(uint8_t* out, unsigned mask);
// False unless exactly kGuestSize bytes with the id.
bool ReadGuest(const void* data, int length, unsigned& mask);
} // namespace PlacementWire

class CMPM3State_Placement : public CMPM3BreakState {
public:
    // a: the match state (4-8, 18 or 20); b: the side awarded the set piece (-1 none); c: the state's
    // extra word (a free kick's offside position / 16; for a decision, 18, the decided restart's
    // match state | its side << 8, 255 none). The joining device enters that match state; for a
    // decision it keeps the decided restart, whose point the host's messages bring.
    CMPM3State_Placement(CMultiPlayerManager3* manager, int aid, int a, int b, int c);
    int GetState() const override { return 12; }

    int GetMatchState() const { return m_iMatchState; }

private:
    void SendHostMessage() override;
    void SendKeys() override;
    bool ReadKeys(const void* data, int len, unsigned& mask) override;
    bool ReadHostMessage(const void* data, int len) override;
    void ApplyReceived() override;

    int m_iMatchState = 0;
    PlacementWire::SHost m_received{};
    uint8_t m_buffer[PlacementWire::kHostSize] = {};
};
