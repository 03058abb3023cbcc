// The sound sources of content/sound: every cue's name and recipe, with the name-clip tables made
// from the database sources. Used by the soundtable and soundpak tools and their tests.
#pragma once

#include "tools/dbgen/DbSources.h"

#include <string>
#include <vector>

// How one cue is made: kind "music", "fx", "crowd", "chant" or "speech" (empty: a cue the pack does
// not hold), its recipe words, or the words spoken.
struct SSoundCue {
    std::string name;
    std::string kind;
    std::vector<std::string> recipe;
    std::string words;
};

struct SSoundTables {
    std::vector<SSoundCue> cues;              // 5049, by id
    std::vector<std::string> teamRows;        // 1830 sorted keys
    std::vector<std::string> nameRows;        // 2412 sorted keys
    std::vector<int> nameIndex;               // 2412: row -> cue offset from 462
    std::string exceptionKeys[2];             // the team keys at rows 40 and 45
};

// Latin-1 bytes of UTF-8 text; a character beyond Latin-1 becomes '?'.
std::string Utf8ToLatin1(const std::string& text);

// Reads cues.txt of folder soundDir and builds every table over the database sources (and the
// footballers generated from them). False with "file:line: reason" or the reason in error.
bool LoadSoundTables(const std::string& soundDir, const SDbSources& db, SSoundTables& out, std::string& error);

// The C++ source of kcSFXFiles, kcTeamNameList, kcNameList and kcNameIndexList.
std::string WriteSoundTablesSource(const SSoundTables& tables);
