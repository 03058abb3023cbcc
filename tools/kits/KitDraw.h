// The kit tool's model: the kit sources of content/kits (layout, colours, team kits, goalkeeper kits,
// skins, hair, boots, officials, bench cloths) and the drawing of each picture the match composes a kit
// from. Used by the kits command and its tests.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace KitDraw {

// An RGBA picture, rows top first; alpha 0 where the picture leaves the layer below to show.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    // Sets one pixel (opaque), ignoring places outside the picture.
    void Put(int x, int y, uint32_t rgb);
    // Clears one pixel to transparent.
    void Clear(int x, int y);
    uint32_t Rgb(int x, int y) const;
    int Alpha(int x, int y) const;
};

// A rectangle of the 256x256 kit texture: u0, v0 inclusive, u1, v1 exclusive.
struct Island {
    int u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// content/kits/layout.txt: "island NAME U0 V0 U1 V1" and "point NAME X Y" lines.
struct Layout {
    std::map<std::string, Island> islands;
    std::map<std::string, std::array<int, 2>> points;
};

// One kit: the pattern and its colours (0xRRGGBB) and the shirt number's colour style 0-15.
struct Kit {
    std::string pattern = "plain"; // plain, stripes, hoops, halves or sash
    uint32_t shirt = 0, second = 0, shorts = 0, socks = 0;
    uint32_t gloves = 0; // goalkeepers only
    int numberStyle = 0;
};

struct TeamKits {
    Kit home, away;
};

// content/kits/kits.txt with the team kits of teams.txt.
struct Sources {
    Layout layout;
    std::map<std::string, uint32_t> colours;
    std::array<std::array<uint32_t, 2>, 16> numberColours{}; // colour and outline by style
    std::map<char, Kit> goalkeepers;                         // 'A' to 'I'
    std::array<uint32_t, 5> skins{};                         // skin 1-5 at 0-4
    std::array<uint32_t, 5> hair{};
    std::array<std::array<uint32_t, 2>, 6> bootColours{};    // styled colours 1-6 at 0-5: body, stripe
    std::array<uint32_t, 4> plainBoots{};                    // plain boots 5-8 at 0-3
    std::map<std::string, Kit> officials;                    // "Black", "Blue", "Yellow"
    std::array<std::array<uint32_t, 2>, 4> benchCloths{};    // bench cloths 1-4 at 0-3: bib, trim
    std::map<int, TeamKits> teams;                           // by database team id
};

// Each parser adds what its text holds; false with "name:line: reason" in error for an unknown line or
// colour, a wrong number of values, a value out of its range, or a team listed twice. The layout must
// hold every island and point the drawing uses (checked by CheckLayout).
bool ParseLayout(const std::string& text, const std::string& name, Layout& layout, std::string& error);
bool ParseKits(const std::string& text, const std::string& name, Sources& sources, std::string& error);
bool ParseTeams(const std::string& text, const std::string& name, Sources& sources, std::string& error);
bool CheckLayout(const Layout& layout, std::string& error);

// The team kit picture: 180 x 256, the shirt, sleeves, shorts, thighs and socks islands painted, the
// skin that shows below the sleeves and the shorts left transparent. Goalkeeper kits are 256 x 256,
// their gloves on the hands island.
Picture DrawKit(const Layout& layout, const Kit& kit, bool goalkeeper);
// A face and skin picture (76 x 187, placed at (180, 69)): the face with eyes, brows, nose and mouth,
// the bald head, the skin and the hands in the tone.
Picture DrawSkin(const Layout& layout, uint32_t tone);
// A hair picture (76 x 101, placed at (180, 69)): the hairline over the face and the hair behind.
Picture DrawHair(const Layout& layout, uint32_t colour);
// A boot picture (76 x 60, placed at (180, 0)): row 0 plain, rows 1-4 the styled patterns.
Picture DrawBoot(const Layout& layout, int row, uint32_t body, uint32_t stripe);
// The assistants' flag colours: the cloth in red and yellow quarters.
constexpr uint32_t kFlagRed = 0xD81E1E, kFlagYellow = 0xF5D21E;
// A substitute's bench cloth (256 x 256, placed at (0, 0) over his side's kit): a sleeveless training
// bib in its colour over the shirt's front and back islands, trimmed at its edges, with a scooped neck
// and open sides, so that the side's shirt shows at the collar, the flanks and the sleeves, and its
// shorts and socks below. Everything else is transparent.
Picture DrawBenchCloth(const Layout& layout, uint32_t bib, uint32_t trim);
// An official's face picture (76 x 256, placed at (180, 0)): black boots, the flag's cloth and stick,
// then the skin picture.
Picture DrawOfficialFace(const Layout& layout, uint32_t tone, uint32_t hair);

// Coverage (0-255, one byte a pixel) of a glyph row turned into one coloured row a style: each
// style's copy drawn in its colour with a one-pixel outline in its outline colour when outline is set.
Picture ColourSheet(const std::vector<uint8_t>& coverage, int width, int height,
                    const std::vector<std::array<uint32_t, 2>>& styles, bool outline);

// "PlayerNumber.bin": 3 unused bytes, then per database team id t at 3 + t the number styles, the home
// kit's in the low four bits and the away kit's in the high four.
std::vector<uint8_t> NumberStyles(const Sources& sources, int lastTeam);

} // namespace KitDraw
