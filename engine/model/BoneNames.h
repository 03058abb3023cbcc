// The footballers' 24-bone skeleton: the bone names by fixed id and the name-to-id map that the
// animation sets' pose cache reads. The match state fills the map; the model tool names its bones here.
#pragma once

#include <map>
#include <string>

constexpr int kBoneCount = 24;
constexpr int kBonePelvis = 12;

extern const char* const g_szBoneName[kBoneCount];
// Transparent comparison: lookups by a C string allocate nothing.
extern std::map<std::string, int, std::less<>> bonename_id_map;

// Maps every entry of g_szBoneName to its index.
void FillBoneNameIdMap();
// The pose-cache slot of a bone: its id from the map; a name the map lacks (or holds as 0) takes 0 when it
// is "Bip01" and 23 otherwise.
int GetBoneSlot(const char* name);
