// Fuzz target: arbitrary bytes read as a suspended match from the save. Nothing may crash or read
// outside its buffer; a record the checks accept restores into a match and is taken back as a record
// the checks accept again, with the same set-up, status values and teams.
#include "match/MatchSnapshot.h"
#include "match/TeamManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#ifndef SNAPSHOT_FUZZ_ENTRY
#define SNAPSHOT_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

extern "C" int SNAPSHOT_FUZZ_ENTRY(const uint8_t* data, size_t size) {
    static CTeamManager* manager = new CTeamManager();
    MatchSnapshot::Record record;
    if (MatchSnapshot::Read(data, static_cast<int>(size), *manager, record))
        return 0;
    NewMatchInfo setUp;
    MatchSnapshot::Restore(record, setUp, *manager);
    std::vector<uint8_t> again(MatchSnapshot::kSize);
    MatchSnapshot::Take(setUp, *manager, record.ball, again.data());
    MatchSnapshot::Record back;
    if (MatchSnapshot::Read(again.data(), MatchSnapshot::kSize, *manager, back) || !(back.setUp == record.setUp) ||
        back.status.clock != record.status.clock || back.status.period != record.status.period ||
        !(back.teams[0] == record.teams[0]) || !(back.teams[1] == record.teams[1]))
        __builtin_trap();
    uint8_t brief[MatchSnapshot::kBriefSize];
    MatchSnapshot::BriefOf(again.data(), brief);
    return 0;
}
