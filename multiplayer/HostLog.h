// The joining device's record of what arrived from the host during a match, kept as a text fixture so
// that a test can replay a real match into another joining device: which messages are kept, and the lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line a kept message: "UPDATE BYTES", UPDATE the joining device's update in which the message
// arrived, BYTES the message in two-digit hex separated by spaces, a run of zero bytes written "*N".
namespace HostLog {

constexpr int kMaxMessage = 2048;

// Which arrived messages the record keeps: the manager's messages whole (every copy of a state change);
// a break state's message (walk-out, kick-off, set piece, penalty, period end, card, result) with its
// scene blanked, unless it equals the last one kept of its id (the kick-off's step timer aside); open
// play's snapshots never, so a replay shows a joining device that lost every one of them.
class CFilter {
public:
    // True when the message is kept; out then holds its recorded bytes.
    bool Keep(const uint8_t* data, int length, std::vector<uint8_t>& out);

private:
    std::vector<uint8_t> m_last[32];
};

std::string Line(long update, const std::vector<uint8_t>& bytes);
// False for a line that is not "UPDATE BYTES" (an empty message, a byte not in hex, a zero run of 0 or
// beyond kMaxMessage, an update below 0).
bool ParseLine(const std::string& line, long& update, std::vector<uint8_t>& bytes);

} // namespace HostLog
