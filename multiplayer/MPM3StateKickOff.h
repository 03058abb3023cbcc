// The kick-off state (11) of a two-device match: the host sends its scene and the kick-off's progress
// every update, the joining device shows them and answers with its keys. Created by CreateMPM3State.
#pragma once

#include "match/ReplayFrame.h"
#include "multiplayer/MPM3BreakState.h"

#include <cstdint>

class CPlayer;
class CTeamManager;
struct PlayerInfo;

// A footballer as the in-match messages carry him: team * 11 + line-up slot, 0-21; 255 nobody.
namespace MatchSlots {
constexpr int kNobody = 255;
// The slot of a footballer of this match; 255 for none or a footballer of no side.
int SlotOf(const CTeamManager* teams, const CPlayer* player);
// The footballer of a slot; null for 255 and for values outside 0-21.
CPlayer* PlayerOf(CTeamManager* teams, int slot);
// The pass target's word of the set-piece messages: the receiver's slot (255 none) | 1 << 8 when he
// stands offside.
uint16_t PassTargetWord(const CTeamManager* teams);
// Reads that word: false (slot 255, no offside) for a slot outside 0-21 other than 255.
bool ReadPassTarget(uint16_t word, uint8_t& slot, uint8_t& offside);
// The power gauge word of a footballer's controller (PlayingWire::GaugeWord of its power, action code,
// key held and result ready); 0 for nobody or a footballer no controller plays.
uint16_t GaugeWordOf(const CPlayer* player);
// The joining device: when holder is the footballer this device's user plays (mine: side and line-up
// number), the team manager's gauge copy takes word, its action code read from the bits codeMask keeps
// of bits 8-13 (3 restored as the special code).
void TakeGaugeCopy(CTeamManager* teams, const PlayerInfo* mine, const CPlayer* holder, uint16_t word,
                   unsigned codeMask);
// The joining device takes a pass target of slot (255 none) and its offside mark.
void TakePassTarget(CTeamManager* teams, int slot, bool offside);
// The host's HUD comment when it changed since lastSent (which then takes it), else -1: each comment
// goes to the other device once.
int16_t TakeNewComment(const CTeamManager* teams, int& lastSent);
} // namespace MatchSlots

// The kick-off's messages, little-endian like every message of the game.
//
// Host -> joining device, 968 bytes:
//   0   u16  id 18
//   2   u16  the newest goal of the kicking side (NewestGoal's word), 0 none or from an older host
//   4   948  the host's scene (_ReplayInfo_Remote)
//   952 s16  the set piece's step (PLACEMENT_STATE)
//   954 s16  the comment the host's HUD shows next, -1 none
//   956 u32  bits 0-7 the featured player (bits 0-1 side, 2-7 line-up slot; 255 none); bits 8-22 the
//            scorer id of the newest goal of the side that does not kick off; bits 23-31 its side
//   960 s16  the step timer
//   962 u16  that side's goal count << 8 | the minute of its newest goal; 0 without a goal
//   964 u16  the pass target: low byte its slot (255 none), high byte 1 when it stands offside
//   966 u16  the kicking side's goal count << 8 | the minute of its newest goal (NewestGoal's count
//            word); 0 without a goal or from an older host (the goal celebration's step is not shared)
// Bytes 2-3 and 966-967 are ones the kick-off leaves empty: with them every kick-off carries both
// sides' newest goals, so that a goal whose own kick-off messages were all lost gets its count, scorer
// and minute at the next kick-off instead of the period's end.
// Joining device -> host, 6 bytes: id 18, the key mask's low and high 16 bits.
namespace KickOffWire {
constexpr uint16_t kMessageId = 18;
constexpr int kHostSize = 968;
constexpr int kGuestSize = 6;
// The goal list's capacity: a count above it is no count of this match.
constexpr int kMaxGoalCount = 49;
// The commentary's goal calls: the one clip the kick-off's sound word makes the joining device play.
constexpr int kGoalCallFirst = 4854;
constexpr int kGoalCallLast = 4857;
constexpr bool IsGoalCall(int stream) { return stream >= kGoalCallFirst && stream <= kGoalCallLast; }

struct SHost {
    _ReplayInfo_Remote scene{};
    int16_t placement = 0;
    int16_t commentary = -1;
    uint8_t featured = MatchSlots::kNobody; // side | slot << 2, 255 none
    uint16_t goalScorer = 0;                // 15 bits
    uint16_t goalSide = 0;                  // 0 or 1 (9 bits on the wire)
    int16_t stepTimer = 0;
    uint8_t goalCount = 0;
    uint8_t goalMinute = 0;
    uint8_t passTarget = MatchSlots::kNobody;
    uint8_t offside = 0;
    uint16_t kickingNewest = 0; // NewestGoal's word of the kicking side
    uint16_t kickingCount = 0;  // its count word; a count above kMaxGoalCount reads as 0
};

// Writes the message into out (at least kHostSize bytes); the size written.
int WriteHost(uint8_t* out, const SHost& message);
// False for a message of another id or shorter than kHostSize. Fields out of range (a featured
// player outside side 0-1 and slots 0-10, a goal side other than 0 and 1, a goal count above the
// list's capacity, either of them, a pass target outside 0-21) read as nothing and set outOfRange.
bool ReadHost(const void* data, int length, SHost& out, bool& outOfRange);
} // namespace KickOffWire

class CMPM3State_MatchKickOff : public CMPM3BreakState {
public:
    // a: the kicking side << 8, + 1 for the kick-off of a period, + 0 after a goal; b: the commentary
    // clip the host plays (-1 none). The joining device plays that clip when it is a goal call and its
    // own commentary is on none, then enters the kick-off's match state.
    CMPM3State_MatchKickOff(CMultiPlayerManager3* manager, int aid, int a, int b, int c);
    int GetState() const override { return 11; }

    // The kicking side (0, 1; -1 for none) and whether the kick-off follows a goal.
    int GetKickingSide() const { return m_iSide; }
    bool AfterGoal() const { return m_bAfterGoal; }
    // Joining device: the featured player last received (slot, 255 none).
    int GetFeaturedSlot() const { return m_iFeatured; }
    const KickOffWire::SHost& Received() const { return m_received; }

private:
    void SendHostMessage() override;
    void SendKeys() override;
    bool ReadKeys(const void* data, int len, unsigned& mask) override;
    bool ReadHostMessage(const void* data, int len) override;
    void ApplyReceived() override;

    int m_iSide = -1;
    bool m_bAfterGoal = false;
    int m_iFeatured = MatchSlots::kNobody;
    KickOffWire::SHost m_received{};
    uint8_t m_buffer[KickOffWire::kHostSize] = {};
};
