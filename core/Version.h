// The game's version as the text table, the online services and the save know it.
// Used by StringInGame (the version text) and later by the online and save code.
#pragma once

// "1.0.8": characters 0, 2 and 4 are the three version digits.
extern const char g_szVersion[];
// The fourth version character; a blank.
extern const char g_c4thVersionNumber;
