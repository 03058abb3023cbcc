// The footballer's animation clip names, in the order of the clips the content builds. The test
// viewer loads them from "act\"; the tuning editor shows them without their ".anim" ending.
#pragma once

// Clip file names; the number that starts a name is the player action the clip plays.
extern const char* const szActName[];
// The number of names in szActName.
extern const int kActNameCount;
