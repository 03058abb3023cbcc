// The result state (15) of a two-device match, entered at the end of every period: the host sends the
// statistics, score, ratings, period and its goal list, both devices tell each other when their
// statistics screen is done and whether they want a rematch. Created by CreateMPM3State.
#pragma once

#include "multiplayer/MPM3State.h"

#include <cstdint>
#include <string>

class CAIManager;
class CFootBall;
class CMultiPlayerManager3;
class CTeam;
class CTeamManager;

// The result's messages, little-endian like every message of the game.
//
// Host -> joining device, 116 bytes:
//   0   u16  id 22
//   2   u16  the scorer id + 1 of the goal-list entry of bytes 52-53, 0 none
//   4   24   side 0's statistics: counters 1-8 (u16 each), counter 9 (u16), 2 bytes carrying
//            nothing, the possession time (u32)
//   28  24   side 1's statistics alike
//   52  u16  one entry of the host's goal list, the entries taking turns (each two updates in a row):
//            low byte its minute (up to 255); high byte its side << 7 | its place in that side's list
//            + 1 (1-49); 0 carries no entry (no goal yet, or an older host)
//   54  s16  the comment the host's HUD shows next, -1 none
//   56  u16  goal count of side 0 | goal count of side 1 << 8
//   58  u8   aid 0's "statistics seen" flag, 59 u8 aid 1's
//   60  u8   aid 0's rematch flag, 61 u8 aid 1's
//   62  52   the ratings: 26 bytes for side 0's squad entries 0-25, then side 1's; each the rating / 10
//   114 u8   1: the result is ready
//   115 u8   the host's period + 1 (1-6); 0 from an older host, which carries no goal list either
// Joining device -> host, 4 bytes: id 22, its "statistics seen" flag, its rematch flag.
namespace ResultWire {
constexpr uint16_t kMessageId = 22;
constexpr int kHostSize = 116;
constexpr int kGuestSize = 4;
constexpr int kRated = 26; // squad entries with a rating in the message
constexpr int kNoRating = 0;

struct SStats {
    uint16_t counters[9] = {};
    uint32_t possession = 0;
};
// One entry of a side's goal list as the message carries it.
struct SGoalEntry {
    int8_t side = -1; // -1: no entry carried
    uint8_t place = 0; // in that side's list, 0-48
    int16_t scorer = -1; // the scorer's id, -1 none
    uint8_t minute = 0;
};
struct SHost {
    SStats stats[2];
    SGoalEntry goal;
    int8_t period = -1; // -1: not carried
    int16_t commentary = -1;
    int16_t goals[2] = {0, 0}; // -1: out of range, not carried
    uint8_t seen[2] = {0, 0};
    uint8_t rematch[2] = {0, 0};
    uint8_t ratings[2][kRated] = {}; // kNoRating: out of range or none
    uint8_t ready = 0;
};
struct SGuest {
    uint8_t seen = 0;
    uint8_t rematch = 0;
};

// The goal-list entry the host sends at its update number counter (0 up): the entries of side 0 then
// side 1, up to goals[side] each, in turn, each for two updates in a row so that losing every second
// or later message still lets each of them through. No entry without a goal.
SGoalEntry GoalEntryAt(unsigned counter, const CFootBall& ball, const int16_t goals[2]);

// A side's statistics block from its team, and back into it.
SStats TakeStats(const CTeam& team);
void PutStats(const SStats& stats, CTeam& team);
// A rating (550-1000) as the message's byte: (rating + 5) / 10, within 0-255.
uint8_t RatingByte(int rating);

int WriteHost(uint8_t* out, const SHost& message);
// False for another id or fewer than kHostSize bytes. A goal count above the goal list's capacity
// reads as -1, a flag above 1 as 0, a rating above 100 (a rating of 1000) as kNoRating, a goal entry's
// place above 48 as no entry and a period above 5 as not carried; each sets outOfRange.
bool ReadHost(const void* data, int length, SHost& out, bool& outOfRange);
int WriteGuest(uint8_t* out, const SGuest& message);
// False unless exactly kGuestSize bytes with the id and both flags 0 or 1.
bool ReadGuest(const void* data, int length, SGuest& out);

// A device's match as one line, to compare the two devices' ends:
//   result G0 G1 goals=T:MIN:SCORER,... stats=C1/../C9/POSS-C1/../C9/POSS ratings=R,..-R,..
// (each side's goal list, '-' for none; both sides' statistics and ratings as the result carries them).
std::string MatchLine(CAIManager& ai);
} // namespace ResultWire

class CMPM3State_Result : public CMPM3State {
public:
    // The host takes its ratings now; the joining device enters the match's end.
    CMPM3State_Result(CMultiPlayerManager3* manager, int aid, int a, int b, int c);
    int GetState() const override { return 15; }
    void UpdateMPMState() override;
    void ApplyPendingMessage() override;
    void OnReceivedData(int aid, const void* data, int len) override;
    // Does nothing: the hand-shakes go through the flags below.
    void SetConfirmed() {}

    // This device's statistics screen is done; whether both devices' are (the host's copy, or on the
    // joining device the copy the host echoes).
    void SetStatisticsSeen() { m_bOwnSeen = 1; }
    bool BothSeen() const;
    // This device's user asks for a rematch; whether both devices' users have.
    void SetRematchWanted() { m_bOwnRematch = 1; }
    bool BothWantRematch() const;
    // The host's result has arrived (always on the host): on the joining device, with every entry of
    // the host's goal list, when the host sends its list.
    bool ResultArrived() const;
    // The rating of a squad entry (0-25) in tenths as the host reports it; 0 none.
    int GetRating(int side, int entry) const;

    // A received message is applied at the next update; received and applied counts for tests.
    int m_iApplied = 0;

private:
    void ApplyReceived();

    CTeamManager* m_pTeamManager = nullptr;
    ResultWire::SHost m_received{};
    uint8_t m_ratings[2][ResultWire::kRated] = {};
    uint8_t m_bResultsReady = 0;
    uint8_t m_bRematch[2] = {0, 0};
    uint8_t m_bOwnRematch = 0;
    uint8_t m_bSeen[2] = {0, 0};
    uint8_t m_bOwnSeen = 0;
    int m_iLastComment = -1;
    unsigned m_uSendCounter = 0;
    // The joining device: whether the host sends its goal list, the counts of its latest message and
    // the places of each side's list received in this state.
    bool m_bListCarried = false;
    int m_iListCount[2] = {0, 0};
    uint64_t m_uPlacesTaken[2] = {0, 0};
    bool m_bRangeLogged = false;
    uint8_t m_buffer[ResultWire::kHostSize] = {};
};

// The rematch hand-shake, every frame while a two-device rematch waits: this device's wish is set in
// the result state; the host, once both want one, sends the restart and restarts its own match. True
// when the host has just done so. Nothing (false) without a manager or outside the result state.
bool TakeMultiplayerRematch(CMultiPlayerManager3* manager);
// The statistics screen's hand-shake: this device's screen is done; whether both are. False outside
// the result state.
bool TakeMultiplayerStatisticsSeen(CMultiPlayerManager3* manager);
// Whether the host's result has arrived (true on the host); false outside the result state.
bool MultiplayerResultArrived(CMultiPlayerManager3* manager);
