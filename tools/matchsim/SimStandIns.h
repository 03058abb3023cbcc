// The headless runner's stand-ins for the set pieces and officials' pools the game does not build yet:
// each walks its restart through the set-piece steps on timers and takes it with one short pass (a
// shot at a penalty), so that a whole match plays. Registered through the pools' seams by CRun only.
#pragma once

#include <string>

namespace MatchSim {

enum StandIn : unsigned {
    kStandInWalkout = 1u << 0,
    kStandInKickoff = 1u << 1,
    kStandInThrowin = 1u << 2,
    kStandInGoalkick = 1u << 3,
    kStandInCorner = 1u << 4,
    kStandInFreekick = 1u << 5,
    kStandInPenalty = 1u << 6,
    kStandInCard = 1u << 7,
    kStandInHalftime = 1u << 8,
    kStandInReaction = 1u << 9,
    kStandInOfficials = 1u << 10,
};

// Registers every stand-in whose slot the game does not build; the set of those that acted is cleared.
void RegisterStandIns();
// Removes them all again.
void UnregisterStandIns();
// Notes that a stand-in acted.
void NoteStandIn(unsigned which);
// The names of those that acted since RegisterStandIns, comma-separated in a fixed order, or "none".
std::string StandInsUsed();

} // namespace MatchSim
