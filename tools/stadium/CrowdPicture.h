// The stands crowd's indexed picture "Audience_Palette.gtx": seated and standing spectators drawn by rule
// in palette entries, shirts, scarves and flags in the ramp 225-254 that the game fills with a kit colour.
// Used by the stadium generator and its tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace CrowdPicture {

// The picture is square; four bands of kSide / 4 rows. Bands 0-2 are the three frames of the low tiers'
// spectators (seated, rising, standing with arms up), stacked so that a texture offset of a quarter
// moves to the next frame. Band 3 holds the upper tiers' crowd: seated in its left half, standing in its
// right half (a texture offset of a half). Every band is a row of kCell-wide figures, one spectator each;
// the same column is the same spectator in every frame.
constexpr int kSide = 256;
constexpr int kBand = kSide / 4;
constexpr int kCell = 16;
// Palette entries: 0 transparent; the team ramp (lightest 226, the colour itself 239, darkest 254).
constexpr int kRampFirst = 225, kRampColour = 239, kRampLast = 254;

// The crowd's own colours, read from content/stadiums/crowd.txt.
struct Colours {
    std::vector<std::array<uint8_t, 3>> skin, hair, clothes;
};

// Reads the colour file ("skin|hair|clothes R G B" lines, '#' comments); false with the reason (file and
// line) in error. Each kind needs one colour at least and at most 16.
bool ReadColours(const std::string& path, Colours& colours, std::string& error);

// The whole ".gtx" file: GL_PALETTE8_R5_G6_B5_OES, one palette, kSide x kSide indices, top row first.
std::vector<uint8_t> Build(const Colours& colours);

} // namespace CrowdPicture
