// Paths into this build and its source tree, for the test programs and benchmarks. They are found when the
// program runs, from its own place (<build>/bin/<program>) and <build>/source-dir.txt, which the configure
// step writes: no compiled object names the folder of its clone, so ccache serves every clone alike.
#pragma once

// "<build folder>/relative" (relative may be empty); the text lives as long as the program.
const char* BuildPath(const char* relative);
// "<source folder>/relative" (relative may be empty); the text lives as long as the program.
const char* SourcePath(const char* relative);
// "dir" followed by rest, as one text that lives as long as the program.
const char* JoinPath(const char* dir, const char* rest);
