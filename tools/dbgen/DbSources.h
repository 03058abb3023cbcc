// The editable sources of the team and footballer database (content/db): nations, clubs, name pools,
// history-challenge teams and the generator's settings. Used by the database generator and its tests.
#pragma once

#include "tools/dbgen/ChallengeTable.h"

#include <array>
#include <map>
#include <string>
#include <vector>

constexpr int kDbLanguageCount = 7;
// Text languages in file order: en, br, fr, de, it, sp, cn.
extern const char* const kDbLanguageCodes[kDbLanguageCount];

// A pool of names and looks of one kind of footballer (names/<style>.txt). Surnames are not listed:
// the generator makes `surnames` of them from the syllables (MakeSurnamePools).
struct SNameStyle {
    std::string name;
    std::vector<std::string> first;
    int surnames = 0;
    std::vector<std::string> heads, middles, tails;
    std::array<int, 5> skin{};
    std::array<int, 5> hair{};
};

// A national, legend or studio team (ids 0-82).
struct SNationSource {
    int id = 0;
    int strength = 0;
    std::string style; // a name style, "legend:<region>" or "studio"
    std::string code;
    std::array<std::string, kDbLanguageCount> names;
};

struct SClubSource {
    int id = 0;
    int strength = 0;
    int country = 0; // team id of the nation of its footballers
    std::string code;
    std::string name;
};

struct SChallengeSource {
    int index = 0;
    int team = 0;
    int strength = 0;
    int year = 0;
};

struct SDbSources {
    uint64_t seed = 0;
    int clubSquadMin = 22, clubSquadMax = 23;
    int nationSquad = 23;
    int legendSquad = 22;
    std::vector<SNationSource> nations; // ids 0-82 in order
    std::vector<SClubSource> clubs;     // ids 83-405 in order
    std::map<std::string, SNameStyle> styles;
    std::vector<SChallengeSource> challenges; // 44 in order
    std::vector<SChallengeSituation> situations; // the 22 challenges' matches

    // Reads every source under folder. False with "file:line: reason" in error for a missing file,
    // a malformed line, an id out of order, an unknown style or country, a name or syllable that is not Latin-1
    // (footballers' names are drawn by the 8-bit fonts), a setting out of range, or a challenge match
    // that cannot be played or whose nations or year differ from its two challenge teams'.
    bool Load(const std::string& folder, std::string& error);
    // Every file Load reads, for the build's dependencies.
    static std::vector<std::string> Files(const std::string& folder);
};
