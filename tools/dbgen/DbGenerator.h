// The database generator: makes the teams, squads and footballers of the game (and the history
// challenges) from the sources in content/db. Deterministic: the same sources and seed give the same
// bytes. Used by the dbgen tool and the tests.
#pragma once

#include "data/DataBaseTables.h"
#include "tools/dbgen/DbSources.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct SGeneratedDataBase {
    // Teams with their pack bytes 0-11, their ability at byte 4 and their seven ratings (bytes 5-11)
    // made from their eleven's skills; footballers with their pack bytes and names; rosters and shirt
    // numbers; no free players.
    SDataBase main;
    SChallengeDataBase challenge;
    // Per language (kDbLanguageCodes order): game texts 500 + id (names) and 909 + id (short names).
    std::vector<std::pair<int, std::string>> texts[kDbLanguageCount];
};

// False with the reason when the sources cannot make a database the game can hold (more than 9999
// footballers, a squad beyond 30).
bool GenerateDataBase(const SDbSources& sources, SGeneratedDataBase& out, std::string& error);

// The longest name the generator makes: "F. Surname" in 15 bytes.
constexpr size_t kLongestMadeName = 15;

// A surname of the syllables: head, middle (may be empty) and tail, a letter doubled across a join
// written once ("Ald" + "dale" is "Aldale").
std::string JoinSurname(const std::string& head, const std::string& middle, const std::string& tail);

// Makes the surnames of every style from its syllables, styles in name order: style.surnames
// distinct surnames each, none shared with another style's, no two vowels meeting where syllables
// join, each short enough that "F. Surname"
// fits kLongestMadeName bytes with any of the style's initials. The draws come from their own
// generator seeded by sources.seed and the style's name, so no other draw of the database depends on
// them. False with the reason when a style's syllables cannot make that many surnames.
bool MakeSurnamePools(const SDbSources& sources, std::map<std::string, std::vector<std::string>>& pools,
                      std::string& error);

// The overall rating of a footballer for his best position, 0-99: what team abilities are made of.
int FootballerRating(const SPlayerExDatabase& p);
