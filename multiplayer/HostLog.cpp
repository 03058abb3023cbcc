// The host-log record of a joining device: the messages it keeps (scenes blanked, repeats dropped) and
// the text lines they are kept in.
#include "multiplayer/HostLog.h"

#include "multiplayer/MPM3StateEntrance.h"
#include "multiplayer/MPM3StateKickOff.h"
#include "multiplayer/MPM3StateResult.h"
#include "multiplayer/MPM3StateStoppages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace HostLog {

namespace {

// Reduces the host's messages to what a replay needs and turns each into a line of text and back.
// CFilter::Keep decides on a message and yields the bytes to record, Line writes them after the
// update number, and ParseLine recovers both. Keep compares with the last kept message of the same
// id, so its answers depend on the order in which messages are fed to it.
constexpr int kSceneEnd = EntranceWire::kSceneOffset + 948;
constexpr int kKickOffTimer = 960;

// CFilter indexes its 32-entry m_last by an id admitted here, so each of these ids must stay below
// 32.
bool IsBreakStateMessage(int id) {
    return id == EntranceWire::kMessageId || (id >= KickOffWire::kMessageId && id <= CardWire::kMessageId);
}

} // namespace

bool CFilter::Keep(const uint8_t* data, int length, std::vector<uint8_t>& out) {
    if (!data || length < 2 || length > kMaxMessage)
        return false;
    const int id = data[0] | data[1] << 8;
    out.assign(data, data + length);
    if (id >= 1 && id <= 6)
        return true;
    if (!IsBreakStateMessage(id))
        return false;
    // Blanking comes before the comparison, so two messages that differ only in their scene count
    // as repeats.
    if (id != ResultWire::kMessageId && length >= kSceneEnd)
        std::fill(out.begin() + EntranceWire::kSceneOffset, out.begin() + kSceneEnd, 0);
    std::vector<uint8_t>& last = m_last[id];
    bool same = last.size() == out.size();
    // A kick-off that differs only in bytes 960 and 961 is dropped, and m_last keeps the earlier
    // copy.
    for (size_t k = 0; same && k < out.size(); ++k)
        same = last[k] == out[k] || (id == KickOffWire::kMessageId && (k == kKickOffTimer || k == kKickOffTimer + 1));
    if (same)
        return false;
    last = out;
    return true;
}

std::string Line(long update, const std::vector<uint8_t>& bytes) {
    std::string line = std::to_string(update);
    char hex[4];
    for (size_t k = 0; k < bytes.size();) {
        size_t zeros = 0;
        while (k + zeros < bytes.size() && bytes[k + zeros] == 0)
            ++zeros;
        // Runs of one or two zeros stay as 00: bytes 0b 00 00 00 05 at update 12 become "12 0b *3
        // 05".
        if (zeros >= 3) {
            line += " *" + std::to_string(zeros);
            k += zeros;
            continue;
        }
        snprintf(hex, sizeof hex, " %02x", bytes[k]);
        line += hex;
        ++k;
    }
    return line;
}

// After false, update and bytes may already hold part of the line.
bool ParseLine(const std::string& line, long& update, std::vector<uint8_t>& bytes) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    update = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || update < 0)
        return false;
    bytes.clear();
    while (in >> word) {
        if (word[0] == '*') {
            // A bare * parses as 0 and is refused below, before anything is inserted.
            const long zeros = std::strtol(word.c_str() + 1, &end, 10);
            if (*end != '\0' || zeros <= 0 || zeros > kMaxMessage ||
                bytes.size() + static_cast<size_t>(zeros) > kMaxMessage)
                return false;
            bytes.insert(bytes.end(), static_cast<size_t>(zeros), 0);
            continue;
        }
        const long value = std::strtol(word.c_str(), &end, 16);
        if (word.size() != 2 || *end != '\0' || value < 0 || bytes.size() >= kMaxMessage)
            return false;
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return !bytes.empty();
}

} // namespace HostLog
