// The game's version as the text table, the online services, the game and its tools know it.
// Used by StringInGame (the version text), the command lines of the game and the tools, and later the online code.
#pragma once

// The project's version, "MAJOR.MINOR.PATCH" with one digit each: characters 0, 2 and 4 are the
// three version digits. The build sets it from the top CMakeLists.txt.
extern const char g_szVersion[];
// The fourth version character; a blank.
extern const char g_c4thVersionNumber;
