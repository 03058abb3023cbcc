// The menu layout tool's source formats (text under content/menus/) and its writers of the game's
// "MenuLayout_480_*.bin" and "touch_320_480.db" files. Used by the tool and its tests.
#pragma once

#include "menus/MenuFiles.h"

#include <cstdint>
#include <string>
#include <vector>

// Layout source, one statement a line, "#" starts a comment:
//   SLOT X0 Y0 X1 Y1 ... X9 Y9     the ten points of a slot 0-136; slots not listed are all (0, 0)
// Touch source:
//   defaults                       the following boxes go first into all three lists of slots 0-135
//   slot S list L                  the following boxes go into list L (0-2) of slot S (0-140)
//   box X Y W H KIND VALUE         one box; kind 0-9, values fit int16
//   repeat N DX DY X Y W H KIND VALUE
//                                  N boxes, box i at (X + i*DX, Y + i*DY) with value VALUE + i
//                                  (255, "none", stays 255) - a row of items in one line
namespace MenuSource {

// Parses a layout source into 1370 points; false with "name:line: reason" in error.
bool ParseLayout(const std::string& text, const std::string& name, std::vector<MenuFiles::LayoutPoint>& out,
                 std::string& error);
// Parses a touch source; false with "name:line: reason", also for a list above 80 boxes.
bool ParseTouch(const std::string& text, const std::string& name, MenuFiles::TouchTable& out, std::string& error);

// Appends v as 2 little-endian bytes (its low 16 bits), or as 4.
void Put16(std::vector<uint8_t>& out, int v);
void Put32(std::vector<uint8_t>& out, int v);

// The 5480 bytes of a layout file.
std::vector<uint8_t> WriteLayout(const std::vector<MenuFiles::LayoutPoint>& points);
// The bytes of a touch file: every list as its count and its boxes.
std::vector<uint8_t> WriteTouch(const MenuFiles::TouchTable& table);

} // namespace MenuSource
