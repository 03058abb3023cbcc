// Fuzz target: arbitrary bytes read as the match description and as the share status. Nothing may
// crash or read outside its buffer; a validated description validates again without change, and a
// decoded record encodes to bytes that decode and encode to themselves.
#include "match/NewMatchInfo.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Input: byte 0 even, the rest is a match description; odd, a share status.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t* in = data + 1;
    const int length = static_cast<int>(size - 1);
    if ((data[0] & 1) == 0) {
        NewMatchInfo info;
        if (!NewMatchInfoCodec::Decode(in, length, info))
            return 0;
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
    if (!ShareStatusCodec::Decode(in, length, *manager, status))
        return 0;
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
