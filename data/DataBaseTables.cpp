// Consistency of the database tables: team membership, unused roster slots and the checks a loaded
// database must pass. Used by CTournament, the save file and the tools.
#include "data/DataBaseTables.h"

// Builds the empty main database and keeps its parallel tables in step. A team id indexes teams,
// rosters and shirts alike, and a roster entry is an index into players, which is why record ids
// must equal their positions. AssignTeams derives each footballer's teams from the rosters and
// must run again after a roster changes. The Validate methods change no table and stop at the
// first problem.
void SDataBase::MakeEmpty() {
    static const uint8_t kNoPackBytes[STeamExDatabase::kPackBytes] = {};
    teams.assign(kTeamCount, STeamExDatabase{});
    for (STeamExDatabase& t : teams)
        t.InitFromPack(kNoPackBytes);
    players.clear();
    Roster empty;
    empty.fill(kNobodyId);
    ShirtList noShirts;
    noShirts.fill(kNoShirt);
    rosters.assign(kTeamCount, empty);
    shirts.assign(kTeamCount, noShirts);
    freePlayers.clear();
}

void SDataBase::AssignTeams() {
    // Clearing both teams first drops old membership, and the first-team test below relies on it.
    for (SPlayerExDatabase& p : players) {
        p.SetFirstTeam(kNobodyId);
        p.SetCurrentTeam(kNobodyId);
    }
    for (size_t team = 0; team < rosters.size(); ++team) {
        // All 30 slots are scanned whatever the player count, so leftover ids past the count still
        // assign a team unless ClearUnusedSlots has run before.
        for (uint16_t id : rosters[team]) {
            // The created footballer's id 9999 is skipped here too, as a table of at most 9999
            // records ends at index 9998.
            if (id == kNobodyId || id >= players.size())
                continue;
            SPlayerExDatabase& p = players[id];
            // Teams come in rising order, so the first write stays and the current team is
            // overwritten each time. A footballer listed by teams 5 and 120 ends with 5 and 120;
            // one listed only by 83 gets 83 twice.
            if (p.FirstTeam() == kNobodyId)
                p.SetFirstTeam(static_cast<unsigned>(team));
            p.SetCurrentTeam(static_cast<unsigned>(team));
        }
    }
}

void SDataBase::ClearUnusedSlots() {
    for (size_t team = 0; team < teams.size() && team < rosters.size() && team < shirts.size(); ++team) {
        // A count of 23 clears slots 23 to 29; a count of 30 or more clears none.
        for (int slot = teams[team].PlayerCount(); slot < kRosterSlots; ++slot) {
            rosters[team][static_cast<size_t>(slot)] = kNobodyId;
            shirts[team][static_cast<size_t>(slot)] = kNoShirt;
        }
    }
}

bool SDataBase::Validate(bool allowCreated, std::string& problem) const {
    // Comes first because the loops below index the tables by team without checking their sizes.
    if (teams.size() != kTeamCount || rosters.size() != kTeamCount || shirts.size() != kTeamCount) {
        problem = "the team tables do not hold 406 teams";
        return false;
    }
    if (players.size() > kMaxPlayers) {
        problem = "more than 9999 footballers";
        return false;
    }
    for (size_t j = 0; j < players.size(); ++j) {
        if (players[j].Id() != j) {
            problem = "footballer " + std::to_string(j) + " carries another id";
            return false;
        }
        if (!players[j].NamesTerminated()) {
            problem = "the name of footballer " + std::to_string(j) + " is not terminated";
            return false;
        }
    }
    for (size_t team = 0; team < kTeamCount; ++team) {
        int count = teams[team].PlayerCount();
        // The count is a byte and can reach 255, so it is checked before it bounds the roster
        // loop.
        if (count > kRosterSlots) {
            problem = "team " + std::to_string(team) + " lists more than 30 footballers";
            return false;
        }
        for (int slot = 0; slot < count; ++slot) {
            uint16_t id = rosters[team][static_cast<size_t>(slot)];
            // An empty slot's 0xFFFF inside the count fails here, so the used slots must be filled
            // without gaps.
            bool known = id < players.size() || (allowCreated && id == kCreatedPlayerId);
            if (!known) {
                problem = "team " + std::to_string(team) + " lists an unknown footballer " + std::to_string(id);
                return false;
            }
        }
    }
    if (freePlayers.size() > kMaxPlayers) {
        problem = "more than 9999 free players";
        return false;
    }
    for (uint16_t id : freePlayers) {
        // The created id 9999 is refused here even when allowCreated is set.
        if (id >= players.size()) {
            problem = "an unknown free player " + std::to_string(id);
            return false;
        }
    }
    return true;
}

void SChallengeDataBase::ClearResults() {
    for (int8_t& r : results)
        r = -1;
}

bool SChallengeDataBase::Validate(std::string& problem) const {
    if (teams.size() != kChallengeTeamCount || players.size() != kChallengePlayerCount) {
        problem = "the challenge database does not hold 44 teams and 484 footballers";
        return false;
    }
    for (const SPlayerExDatabase& p : players) {
        if (!p.NamesTerminated()) {
            problem = "a challenge footballer's name is not terminated";
            return false;
        }
    }
    return true;
}
