// Fuzz target: arbitrary bytes read as the match description and as the share status. Nothing may
// crash or read outside its buffer; a validated description validates again without change, and a
// decoded record encodes to bytes that decode and encode to themselves.
#include "match/NewMatchInfo.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The input's bytes after the first, cut or padded with zeros to a record's size.
static std::vector<uint8_t> Record(const uint8_t* data, size_t size, int recordSize) {
    std::vector<uint8_t> bytes(static_cast<size_t>(recordSize), 0);
    std::memcpy(bytes.data(), data + 1, std::min(size - 1, bytes.size()));
    return bytes;
}

// Input: byte 0 even, the rest is a match description; odd, a share status. Records of the wrong size
// are refused; the rest of the input, cut or padded, is then read as a whole record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int length = static_cast<int>(size - 1);
    if ((data[0] & 1) == 0) {
        NewMatchInfo info;
        if (length != NewMatchInfo::kSize && NewMatchInfoCodec::Decode(data + 1, length, info))
            __builtin_trap();
        const std::vector<uint8_t> record = Record(data, size, NewMatchInfo::kSize);
        if (!NewMatchInfoCodec::Decode(record.data(), NewMatchInfo::kSize, info))
            __builtin_trap();
        ValidateNewMatchInfo(info, "fuzz");
        if (ValidateNewMatchInfo(info, "fuzz") != 0)
            __builtin_trap();
        std::vector<uint8_t> bytes(NewMatchInfo::kSize);
        NewMatchInfoCodec::Encode(info, bytes.data());
        NewMatchInfo again;
        if (!NewMatchInfoCodec::Decode(bytes.data(), NewMatchInfo::kSize, again) || !(again == info))
            __builtin_trap();
        return 0;
    }
    static CTeamManager* manager = new CTeamManager();
    TeamShareStatus status;
    if (length != TeamShareStatus::kSize && ShareStatusCodec::Decode(data + 1, length, *manager, status))
        __builtin_trap();
    const std::vector<uint8_t> record = Record(data, size, TeamShareStatus::kSize);
    if (!ShareStatusCodec::Decode(record.data(), TeamShareStatus::kSize, *manager, status))
        __builtin_trap();
    std::vector<uint8_t> first(TeamShareStatus::kSize), second(TeamShareStatus::kSize);
    ShareStatusCodec::Encode(status, *manager, first.data());
    TeamShareStatus again;
    if (!ShareStatusCodec::Decode(first.data(), TeamShareStatus::kSize, *manager, again))
        __builtin_trap();
    ShareStatusCodec::Encode(again, *manager, second.data());
    if (std::memcmp(first.data(), second.data(), first.size()) != 0)
        __builtin_trap();
    return 0;
}
