// The flag-atlas tool's model: the flag descriptions of content/flags (layers of bands, crosses,
// discs and stars in named colours), drawing one flag, and laying the teams' flags out in the two
// atlases the menus read. Used by the flagatlas command and its tests.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace FlagAtlas {

constexpr int kCellWidth = 98;
constexpr int kCellHeight = 68;
constexpr int kFlagWidth = 96;
constexpr int kFlagHeight = 66;
constexpr int kLastTeam = 406;

// One drawing step of a flag. Sizes and positions are fractions of the flag's height (sizes) and of
// its width and height (positions).
struct SLayer {
    std::string kind;
    std::vector<uint32_t> colours; // 0xRRGGBB
    std::vector<float> numbers;
};

// Flag descriptions by team id. A source line: "ID LAYER ; LAYER ; ...", a layer "KIND ARGS":
//   fill C | hbands C C... | vbands C C... | hoist C W | canton C W H | border C T
//   cross C T | nordic C T | saltire C T | diagonal C T | triangle C W | diamond C
//   disc C R [X Y] | star C R [X Y]
// C a colour name (see ColourNames) or #RRGGBB; numbers are fractions as above. A '#' alone or
// followed by a blank starts a comment.
using FlagTable = std::map<int, std::vector<SLayer>>;

// The colour names a description may use.
std::vector<std::string> ColourNames();

// Adds the flags of one source text; false with "name:line: reason" in error for an unknown layer
// or colour, a wrong number of values, a value outside 0-1, an id outside 0-406 or listed twice.
bool ParseFlags(const std::string& text, const std::string& name, FlagTable& table, std::string& error);

// Draws one flag into rgba (rows top first) of width w at (x, y), 96 x 66 pixels.
void DrawFlag(const std::vector<SLayer>& layers, std::vector<uint8_t>& rgba, int w, int x, int y);

// Where a team's flag goes: atlas 0 (teams 0-127, 9 a row, cell t, t + 7 from team 83) or 1 (the
// others, 10 a row, cell t - 128, team 406 one cell further).
void CellOf(int team, int& atlas, int& column, int& row);
// The atlases' sizes in pixels: 9 x 15 and 10 x 28 cells.
void AtlasSize(int atlas, int& width, int& height);

// Both atlases (RGBA, rows top first) from the table; false with the first team in teams that has no
// flag named in error.
bool BuildAtlases(const FlagTable& table, const std::vector<int>& teams, std::array<std::vector<uint8_t>, 2>& atlases,
                  std::string& error);

// The small atlas the match scene cuts its flags from ("flag_all.gtx", "cup_all.gtx"): the big one at half
// size, each 2 x 2 block of pixels averaged (cells 49 x 34, the flag from (0, 0) of its cell, 48 x 33).
std::vector<uint8_t> HalfAtlas(const std::vector<uint8_t>& rgba, int width, int height);

} // namespace FlagAtlas
