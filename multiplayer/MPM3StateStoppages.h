// The penalty (13), period-end (14) and card (16) states of a two-device match: the host sends its
// scene and the stoppage's progress every update, the joining device shows them and answers with its
// keys. Created by CreateMPM3State.
#pragma once

#include "match/ReplayFrame.h"
#include "multiplayer/MPM3BreakState.h"

#include <cstdint>

class CFootBall;
class CTeam;
class CTeamManager;

// A side's nine statistics counters as the period-end and result messages carry them: 1-4 corners,
// penalties, offsides and free kicks awarded, 5 shots on target, 6 all shots (5 and 6 are words the
// messages leave free), 7 fouls, 8 yellow cards, 9 red cards; and its possession time.
namespace MatchCounters {
constexpr int kCount = 9;
// Counter k (1-9) of a side; 0 for another k.
int Get(const CTeam& team, int k);
// Sets counter k (1-9); nothing for another k.
void Set(CTeam& team, int k, int value);
// Side 0's share of the possession time in per cent; 50 when neither side has any.
int PossessionPercent(const CTeam& side0, const CTeam& side1);
} // namespace MatchCounters

// The newest goal of one side, which the penalty and period-end messages carry so that the joining
// device's goal list keeps the host's scorers when the messages that first told it of a goal were
// lost (a shoot-out kick's open play, a whole last kick). The host names one side an update, in an
// order with no period (SideOfUpdate), so that a link losing every k-th message still carries both
// sides. The word: bits 0-14 the scorer's id + 1, 0 carrying nothing (an older host sends 0 there, a
// goal without a known scorer is not carried); bit 15 the side whose goal list holds the goal.
namespace NewestGoal {
// The side named by the host's update number n: the parity of n's set bits. Along any arithmetic
// progression of updates both sides come up, unlike turn by turn, where losing every second or
// fourth message can lose one side for good.
inline int SideOfUpdate(unsigned n) { return __builtin_popcount(n) & 1; }
// The word for a side's newest goal; 0 when the side has none or its scorer is unknown or has an id
// above 0x7FFE.
uint16_t Word(const CFootBall& ball, int side);
// That goal's count << 8 | its minute, as the period end carries it for the word's side; 0 without a
// goal.
uint16_t CountWord(const CFootBall& ball, int side);
// Joining device: the newest goal of the word's side takes the scorer when that side's goal count is
// hostCount (the host's, so the same goal); the scorer's side is that of the squad holding his id. A
// count word (not 0) of the same count also sets the goal's minute, and a record never filled (period
// 0) takes the current period. Returns false when nothing was carried or the counts differ;
// outOfRange is set for an id no squad of the match holds, which is ignored.
bool Take(uint16_t word, int hostCount, uint16_t countWord, CFootBall& ball, const CTeamManager& teams,
          bool& outOfRange);
// The side whose squad holds a footballer of this id; -1 when neither does.
int SquadSideOf(const CTeamManager& teams, int id);
} // namespace NewestGoal

// The penalty's messages, little-endian like every message of the game.
//
// Host -> joining device, 964 bytes:
//   0   u16  id 20
//   2   u16  the newest goal of one side (NewestGoal), 0 none
//   4   948  the host's scene; while the penalty is at step 3 the ball's x, y, z are the live ball / 16
//   952 s16  the set piece's step
//   954 u16  low byte the ball holder's slot, high byte the taker's slot (255 nobody)
//   956 u16  goal count of side 0 | goal count of side 1 << 8
//   958 u16  shoot-out results 0-4, two bits each from bit 0 up, each the result + 1 (0 not taken,
//            1 missed, 2 scored)
//   960 u16  shoot-out results 5-9 alike
//   962 u16  the penalty aim of controller 0 + 128 | that of controller 1 + 128 << 8
// Joining device -> host, 10 bytes: id 20, the key mask's low and high 16 bits, this device's shot
// power and direction (0 and -1: penalties are taken and saved through the key mask).
namespace PenaltyWire {
constexpr uint16_t kMessageId = 20;
constexpr int kHostSize = 964;
constexpr int kGuestSize = 10;
constexpr int kResults = 10;
// A shoot-out result the message did not carry (a two-bit value of 3).
constexpr int8_t kNotCarried = -2;

struct SHost {
    _ReplayInfo_Remote scene{};
    int16_t placement = 0;
    uint8_t holder = 255;
    uint8_t taker = 255;
    int16_t goals[2] = {0, 0};          // -1: out of range, not carried
    int8_t results[kResults] = {};      // -1 not taken, 0 missed, 1 scored, kNotCarried
    int16_t aims[2] = {0, 0};           // -128..127
    uint16_t newestGoal = 0;            // NewestGoal's word
};
struct SGuest {
    unsigned mask = 0;
    int16_t power = 0;
    int16_t direction = -1;
};

int WriteHost(uint8_t* out, const SHost& message);
// False for another id or fewer than kHostSize bytes. Slots outside 0-21 (255 aside) read as nobody,
// a goal count above the goal list's capacity as -1 and a result of 3 as kNotCarried; each sets
// outOfRange.
bool ReadHost(const void* data, int length, SHost& out, bool& outOfRange);
int WriteGuest(uint8_t* out, const SGuest& message);
// False unless exactly kGuestSize bytes with the id.
bool ReadGuest(const void* data, int length, SGuest& out);
} // namespace PenaltyWire

// The period end's messages.
//
// Host -> joining device, 964 bytes:
//   0-951    id 21 and the host's scene; bytes 2-3 the newest goal of one side (NewestGoal), 0 none
//   952 s16  the set piece's step
//   954 s16  the comment the host's HUD shows next, -1 none
//   956 u16  the page, 0-5: each page goes out six updates in a row, the six repeat every 36
//   958 u16  the page's first value, 960 u16 its second value:
//            page 0 (side 0) and 3 (side 1): counters 1 | 2 << 8, counters 3 | 4 << 8
//            page 1 and 4: counters 5 | 6 << 8, counters 7 | 8 << 8 (each counter its low byte)
//            page 2: side 0's counter 9, side 0's possession in per cent
//            page 5: side 1's counter 9, 100 - side 0's possession in per cent
//   962 u16  the goal count of the side of bytes 2-3 << 8 | the minute of its newest goal; 0 none
// Joining device -> host, 6 bytes: id 21 and the key mask.
namespace HalfEndWire {
constexpr uint16_t kMessageId = 21;
constexpr int kHostSize = 964;
constexpr int kPages = 6;
constexpr int kUpdatesPerPage = 6;

struct SHost {
    _ReplayInfo_Remote scene{};
    int16_t placement = 0;
    int16_t commentary = -1;
    int16_t page = 0; // -1: out of range
    uint16_t first = 0;
    uint16_t second = 0;
    uint16_t newestGoal = 0;  // NewestGoal's word
    uint16_t newestCount = 0; // NewestGoal's count word; a count above 49 reads as 0
};

// The page the host sends at its update number counter (0 up).
int PageAt(unsigned counter);
// The match clock at the end of a period (0-5); 0 for another period.
uint32_t PeriodEndClock(int period);
// The page's two values from both sides' counters.
void FillPage(int page, const CTeam& side0, const CTeam& side1, uint16_t& first, uint16_t& second);
// A received page into both sides: counters, and for pages 2 and 5 the percentage as the side's
// possession time. Nothing for a page outside 0-5.
void ApplyPage(int page, uint16_t first, uint16_t second, CTeam& side0, CTeam& side1);
int WriteHost(uint8_t* out, const SHost& message);
// False for another id or fewer than kHostSize bytes; a page outside 0-5 reads as -1 and a goal count
// above the goal list's capacity as 0, each setting outOfRange.
bool ReadHost(const void* data, int length, SHost& out, bool& outOfRange);
} // namespace HalfEndWire

// The card's messages.
//
// Host -> joining device, 960 bytes:
//   0-951    id 23 and the host's scene
//   952 s16  the set piece's step
//   954 s16  the comment the host's HUD shows next, -1 none; for an injury (comment 19) 19 | the
//            injured footballer's slot << 8
//   956 u16  the ball holder's slot (255 nobody)
//   958 u16  the kind of the last card of the booked side: 0 yellow, 1 red
// Joining device -> host, 6 bytes: id 23 and the key mask.
namespace CardWire {
constexpr uint16_t kMessageId = 23;
constexpr int kHostSize = 960;
constexpr int kInjuryComment = 19;

struct SHost {
    _ReplayInfo_Remote scene{};
    int16_t placement = 0;
    int16_t commentary = -1;
    uint8_t injured = 255; // with commentary 19: the injured slot, 255 none
    uint8_t holder = 255;
    int16_t cardKind = 0; // -1: out of range
};

int WriteHost(uint8_t* out, const SHost& message);
// False for another id or fewer than kHostSize bytes. An injured or holder slot outside 0-21 reads
// as 255 and a card kind other than 0 and 1 as -1; each sets outOfRange.
bool ReadHost(const void* data, int length, SHost& out, bool& outOfRange);
} // namespace CardWire

class CMPM3State_Penalty : public CMPM3BreakState {
public:
    // a: the kicker's aid as a byte (255 none) | the foul's description << 8 (not used here); b: the
    // keeper's aid; c: the period | the shoot-out's kick count << 8. The joining device enters the
    // penalty with the kicking side: the kicker's side, else the side no user plays on, else the side
    // of the first taker the host names.
    CMPM3State_Penalty(CMultiPlayerManager3* manager, int aid, int a, int b, int c);
    int GetState() const override { return 13; }

    int GetKickerAID() const { return m_iKicker; }
    int GetKeeperAID() const { return m_iKeeper; }
    // Joining device: the penalty aims last received, by controller.
    int GetPenaltyAim(int input) const { return m_iAims[input & 1]; }
    // 0 made, 1 the first message applied, 2 the shoot-out's comment given.
    int16_t m_nCommentFlag = 0;
    // The power and direction each device reports (kept; the shots go through the key masks).
    int16_t m_nPower[2] = {0, 0};
    int16_t m_nDirection[2] = {-1, -1};

private:
    void SendHostMessage() override;
    void SendKeys() override;
    bool ReadKeys(const void* data, int len, unsigned& mask) override;
    bool ReadHostMessage(const void* data, int len) override;
    void ApplyReceived() override;

    int m_iKicker = -1;
    int m_iKeeper = -1;
    int m_iAims[2] = {0, 0};
    bool m_bSideKnown = false;
    unsigned m_uSendCounter = 0;
    PenaltyWire::SHost m_received{};
    uint8_t m_buffer[PenaltyWire::kHostSize] = {};
};

class CMPM3State_HalfEnd : public CMPM3BreakState {
public:
    // a: side 0's goals | side 1's << 8; b: the period that ended. The joining device takes the goals,
    // the period and the period's clock and enters the period end.
    CMPM3State_HalfEnd(CMultiPlayerManager3* manager, int aid, int a, int b, int c);
    int GetState() const override { return 14; }
    unsigned m_uSendCounter = 0;

private:
    void SendHostMessage() override;
    void SendKeys() override;
    bool ReadKeys(const void* data, int len, unsigned& mask) override;
    bool ReadHostMessage(const void* data, int len) override;
    void ApplyReceived() override;

    HalfEndWire::SHost m_received{};
    uint8_t m_buffer[HalfEndWire::kHostSize] = {};
};

class CMPM3State_Card : public CMPM3BreakState {
public:
    // a: the side awarded the free kick; b: the card's comment (10, 11 yellow; 12, 13 red); c: the
    // booked footballer's line-up slot in the other side. The joining device books him and enters
    // the card.
    CMPM3State_Card(CMultiPlayerManager3* manager, int aid, int a, int b, int c);
    int GetState() const override { return 16; }
    int GetSide() const { return m_iSide; }
    int GetBookedSlot() const { return m_iBooked; }

private:
    void SendHostMessage() override;
    void SendKeys() override;
    bool ReadKeys(const void* data, int len, unsigned& mask) override;
    bool ReadHostMessage(const void* data, int len) override;
    void ApplyReceived() override;
    CTeam* OtherSide() const;

    int m_iSide = -1;
    int m_iBooked = -1;
    CardWire::SHost m_received{};
    uint8_t m_buffer[CardWire::kHostSize] = {};
};

// The joining device in the penalty state: true once, when the host's first message of the kick has
// been applied (the comment flag goes from 1 to 2); false on the host and in other states.
bool TakeMultiplayerShootOutComment(CMultiPlayerManager3* manager);
