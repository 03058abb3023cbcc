// Writes the match-information fuzz target's seeds into a folder: match descriptions filled as the
// set-ups of the game's kinds of match fill them, and share statuses of the match's periods, each
// record after the kind byte the target reads first (even: description, odd: share status).
#include "match/NewMatchInfo.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Puts the kind byte ahead of the record and replaces any earlier file of that name. If the open
// fails, the stream stays in its failed state, both writes do nothing and the result is false.
bool Write(const std::string& path, uint8_t kind, const std::vector<uint8_t>& record) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.put(static_cast<char>(kind));
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make-matchinfo-seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Setup {
        const char* name;
        // The values are plain ints here and are cast when copied below, so a new row must fit the
        // narrower fields: 405 fits the int16_t team id but would not fit a byte.
        int kind, matchType, home, away, formationHome, formationAway, weather, dayNight, timeType, difficulty,
            stadium, challenge;
    } setups[] = {
        {"friendly", 1, 0, 12, 40, 0, 3, 0, 0, 1, 1, 2, NewMatchInfo::kNoChallenge},
        {"cup-night-rain", 2, 1, 101, 7, 5, 11, 1, 1, 2, 2, 5, NewMatchInfo::kNoChallenge},
        {"league-away", 3, 2, 230, 405, 23, 17, 2, 0, 0, 3, 1, NewMatchInfo::kNoChallenge},
        {"challenge", 4, 0, 1, 2, 8, 8, 0, 1, 1, 0, 0, 3},
    };
    bool ok = true;
    for (const Setup& s : setups) {
        NewMatchInfo info;
        info.kind = s.kind;
        info.matchType = s.matchType;
        info.teamId[0] = static_cast<int16_t>(s.home);
        info.teamId[1] = static_cast<int16_t>(s.away);
        info.formation[0] = static_cast<int16_t>(s.formationHome);
        info.formation[1] = static_cast<int16_t>(s.formationAway);
        info.weather = s.weather;
        info.dayNight = s.dayNight;
        info.timeType = s.timeType;
        info.difficulty = s.difficulty;
        info.stadium = static_cast<int16_t>(s.stadium);
        info.challenge = static_cast<uint8_t>(s.challenge);
        // Both sides get the same run of indices, 0 to kSquadSize - 1, so no index repeats within
        // a squad.
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
                info.squad[side][i].index = static_cast<int8_t>(i);
        ValidateNewMatchInfo(info, "seed");
        // Encode is handed only a pointer and no length, so the buffer must already have its full
        // kSize bytes.
        std::vector<uint8_t> record(NewMatchInfo::kSize);
        NewMatchInfoCodec::Encode(info, record.data());
        // Write stands to the left of && so that it still runs after an earlier failure; the other
        // way round, the first failure would skip all later files.
        ok = Write(folder + "/setup-" + s.name, 0, record) && ok;
    }
    auto manager = std::make_unique<CTeamManager>();
    for (int period = 1; period <= 5; ++period) {
        // This is a reference into the one manager shared by all five passes, so what a pass does
        // not set carries over from the pass before.
        TeamShareStatus& status = manager->Status();
        status.period = period;
        // Each period starts 45 * 12000 = 540000 after the last, and the clock stands 84000 into
        // it: period 1 gives 84000, period 3 gives 1164000.
        status.clock = static_cast<uint32_t>((period - 1) * 45 * 12000 + 7 * 12000);
        status.matchState = period == 5 ? 9 : 2;
        std::vector<uint8_t> record(TeamShareStatus::kSize);
        ShareStatusCodec::Encode(status, *manager, record.data());
        ok = Write(folder + "/status-period-" + std::to_string(period), 1, record) && ok;
    }
    // A failed write is reported only after every file was tried, with status 1; a wrong argument
    // count gives 2.
    if (!ok) {
        fprintf(stderr, "make-matchinfo-seeds: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
