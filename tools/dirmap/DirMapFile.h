// The direction map's description and file: the two numbers a person edits, and the map as the
// indexed ".gtx" the game reads. Used by the dirmap tool and the tests.
#pragma once

#include "engine/input/DirectionMap.h"

#include <string>
#include <vector>

// The description, "size N" (16 to 1024) and "centre N" (0 to size / 2) lines, '#' starting a
// comment. False, with the line and the reason in error, for anything else or a missing value.
bool ParseDirMapDescription(const std::string& text, int* size, int* centre, std::string* error);

// The map as a ".gtx" in the indexed layout: one palette of greys (value v shows as grey 28 v, no
// colour key) and one byte a pixel holding the value, rows from the top.
std::vector<uint8_t> DirectionMapFile(const DirectionMap& map);
