// The footballer's animation clip names, in the order of the clips the content builds. The test
// viewer loads them from "act\"; the tuning editor shows them without their ".anim" ending.
#pragma once

// Clip file names.
extern const char* const szActName[];
// The player action each name of szActName plays (the warm-up clips' names carry no action number).
extern const int kActNameAction[];
// The number of names in szActName.
extern const int kActNameCount;
