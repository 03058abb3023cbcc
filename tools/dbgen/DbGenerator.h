// The database generator: makes the teams, squads and footballers of the game (and the history
// challenges) from the sources in content/db. Deterministic: the same sources and seed give the same
// bytes. Used by the dbgen tool and the tests.
#pragma once

#include "data/DataBaseTables.h"
#include "tools/dbgen/DbSources.h"

#include <string>
#include <utility>
#include <vector>

struct SGeneratedDataBase {
    // Teams with their pack bytes 0-11 and their ability at byte 4; footballers with their pack bytes
    // and names; rosters and shirt numbers; no free players.
    SDataBase main;
    SChallengeDataBase challenge;
    // Per language (kDbLanguageCodes order): game texts 500 + id (names) and 909 + id (short names).
    std::vector<std::pair<int, std::string>> texts[kDbLanguageCount];
};

// False with the reason when the sources cannot make a database the game can hold (more than 9999
// footballers, a squad beyond 30).
bool GenerateDataBase(const SDbSources& sources, SGeneratedDataBase& out, std::string& error);

// The overall rating of a footballer for his best position, 0-99: what team abilities are made of.
int FootballerRating(const SPlayerExDatabase& p);
