// The computer sides' line-up changes in a two-device match: the host sends a computer-played side's
// line-up in its team-sheet message whenever it changes, and the joining device carries the change out.
#pragma once

#include <cstdint>

class CMultiPlayerManager3;

// The host's match makes the computer's changes at a restart as a one-device match does. The new
// line-up then travels as a paused match's team sheets do, in the host's sheets message (both sides'
// sheets, their places holding the members on each place now), sent in kRepeats updates in a row so
// that a lost datagram does not lose it, and once a change has been made again every kResendUpdates
// updates, so that a device that lost a whole burst (one that fell behind) catches up; each copy
// costs 272 bytes. The joining device takes such a message in the in-match
// states for each side no user of either device plays, and carries out at once what differs from its
// own line-up, as the host carried out its computer's change: the same places, bench marks and
// change counts on both.
class CComputerLineUps {
public:
    static constexpr int kRepeats = 6;
    static constexpr int kResendUpdates = 25;
    static constexpr int kPlaces = 30;

    // Whether no user of either device plays side (0 or 1) by the player records.
    static bool IsComputerSide(const CMultiPlayerManager3& manager, int side);

    // Host, once per update of an in-match state: writes the sheets message into out (at least
    // PreMatchWire::kSheetsHostSize bytes) in the kRepeats updates after a computer side's line-up
    // changed and then every kResendUpdates updates, and returns its size; 0 when there is nothing to
    // send. The first update of a match takes the line-ups as they stand. Allocates nothing.
    int HostUpdate(CMultiPlayerManager3& manager, uint8_t* out);
    // Joining device, in an in-match state: a sheets message from the host. A malformed one is noted
    // and changes nothing.
    void Apply(CMultiPlayerManager3& manager, const void* data, int len);
    // A new match: the next HostUpdate takes the line-ups afresh.
    void Reset() {
        m_bKnown = false;
        m_bChanged = false;
        m_iRepeats = 0;
        m_iQuietUpdates = 0;
    }

private:
    uint8_t m_sent[2][kPlaces] = {};
    bool m_bKnown = false;
    bool m_bChanged = false; // a change was made in this match
    int m_iRepeats = 0;
    int m_iQuietUpdates = 0;
};
