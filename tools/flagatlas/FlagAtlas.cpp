// Flag descriptions, the flag painter and the atlas layout.
#include "tools/flagatlas/FlagAtlas.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace FlagAtlas {

namespace {

// Parses flag descriptions into layers, paints them as small pictures and lays these out in two
// RGBA atlases. ParseFlags checks each layer's kind and counts against Kinds, and the painter
// relies on those checks. BuildAtlases clears both pictures, asks CellOf for each team's place and
// calls DrawFlag, which tests sample points against the layers through Covers. HalfAtlas makes a
// half-size copy of a finished atlas.
const std::map<std::string, uint32_t>& Colours() {
    static const std::map<std::string, uint32_t> colours = {
        {"white", 0xFFFFFF},  {"black", 0x101010}, {"red", 0xD0202A},    {"darkred", 0x8E1520},
        {"maroon", 0x7A1E30}, {"orange", 0xF08020}, {"gold", 0xF6C800},  {"yellow", 0xFFE030},
        {"green", 0x14905A},  {"darkgreen", 0x0B6B3A}, {"olive", 0x7A7A30}, {"sky", 0x74ACDF},
        {"blue", 0x1F4FB0},   {"navy", 0x1A2A60},  {"purple", 0x6A3A9A}, {"gray", 0x808890},
        {"brown", 0x7A4A20},  {"teal", 0x1A8A8A},  {"pink", 0xE080A0},   {"silver", 0xC0C4CC},
    };
    return colours;
}

// Number of colours and numbers (minimum, maximum) of each layer kind.
struct SKind {
    int coloursMin, coloursMax, numbersMin, numbersMax;
};
// A kind listed here also needs a branch in Covers; without one its layer parses but covers
// nothing. The entry for "disc" reads: exactly one colour, one to three numbers.
const std::map<std::string, SKind>& Kinds() {
    static const std::map<std::string, SKind> kinds = {
        {"fill", {1, 1, 0, 0}},    {"hbands", {2, 16, 0, 0}},  {"vbands", {2, 16, 0, 0}},  {"hoist", {1, 1, 1, 1}},
        {"canton", {1, 1, 2, 2}},  {"border", {1, 1, 1, 1}},   {"cross", {1, 1, 1, 1}},    {"nordic", {1, 1, 1, 1}},
        {"saltire", {1, 1, 1, 1}}, {"diagonal", {1, 1, 1, 1}}, {"triangle", {1, 1, 1, 1}}, {"diamond", {1, 1, 0, 0}},
        {"disc", {1, 1, 1, 3}},    {"star", {1, 1, 1, 3}},
    };
    return kinds;
}

bool ParseColour(const std::string& word, uint32_t& out) {
    // Both letter cases are accepted for the digits, while colour names must match exactly. The
    // result is written only on success.
    if (word.size() == 7 && word[0] == '#') {
        uint32_t v = 0;
        for (size_t i = 1; i < 7; ++i) {
            const char c = word[i];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                return false;
            v = v * 16 + static_cast<uint32_t>(d);
        }
        out = v;
        return true;
    }
    auto it = Colours().find(word);
    if (it == Colours().end())
        return false;
    out = it->second;
    return true;
}

bool ParseNumber(const std::string& word, float& out) {
    std::istringstream in(word);
    float v = 0;
    // The eof test demands that the whole word was used, so "0.5x" is refused. The range is
    // written as a negated "inside" test so that a NaN fails as well.
    if (!(in >> v) || !in.eof() || !(v >= 0.0f && v <= 1.0f))
        return false;
    out = v;
    return true;
}

// Whether the point (u, v) of the flag (u across 0-1.45, v down 0-1, in units of the height) is
// covered by the layer; the layer's colour index in colourIndex.
bool Covers(const SLayer& l, float u, float v, float aspect, int& colourIndex) {
    colourIndex = 0;
    const std::string& k = l.kind;
    // Two scales are in use: x is a fraction of the width and stretches with the flag, while u and
    // v are both in flag heights, so a length has the same size across and down.
    const float x = u / aspect; // 0-1 across
    // Gives the default for a number left out. In layers from ParseFlags only the centre of a disc
    // or star can be missing.
    auto num = [&](size_t i, float fallback) { return i < l.numbers.size() ? l.numbers[i] : fallback; };
    if (k == "fill" || k == "diamond") {
        if (k == "fill")
            return true;
        // The tips lie at 5% and 95% of the width and at 8% and 92% of the height.
        return std::fabs(x - 0.5f) / 0.45f + std::fabs(v - 0.5f) / 0.42f <= 1.0f;
    }
    if (k == "hbands") {
        const int n = static_cast<int>(l.colours.size());
        // With three bands v = 0.5 gives 1.5, so index 1, the middle one. The min keeps v = 1 in
        // the last band.
        colourIndex = std::min(n - 1, static_cast<int>(v * static_cast<float>(n)));
        return true;
    }
    if (k == "vbands") {
        const int n = static_cast<int>(l.colours.size());
        colourIndex = std::min(n - 1, static_cast<int>(x * static_cast<float>(n)));
        return true;
    }
    if (k == "hoist")
        return x < num(0, 0.25f);
    if (k == "canton")
        return x < num(0, 0.4f) && v < num(1, 0.5f);
    if (k == "border") {
        const float t = num(0, 0.05f);
        // Measured in u, not x, so that the side strips are as thick as the top and bottom ones.
        return u < t || v < t || v > 1.0f - t || u > aspect - t;
    }
    if (k == "cross" || k == "nordic") {
        // The number is the full thickness of a bar, and the distance from its middle line is
        // compared with half of it.
        const float t = num(0, 0.2f) / 2.0f;
        const float cx = k == "cross" ? aspect / 2.0f : aspect * 0.36f;
        return std::fabs(v - 0.5f) < t || std::fabs(u - cx) < t;
    }
    if (k == "saltire") {
        const float t = num(0, 0.15f) / 2.0f;
        // Distance from each diagonal, taken in the square of x and v. The factor 1.2 makes these
        // bars thinner than a "diagonal" with the same number.
        const float d1 = std::fabs(v - x) / std::sqrt(2.0f) * 1.2f;
        const float d2 = std::fabs(v - (1.0f - x)) / std::sqrt(2.0f) * 1.2f;
        return d1 < t || d2 < t;
    }
    if (k == "diagonal") {
        const float t = num(0, 0.2f) / 2.0f;
        // The band runs from the bottom left corner to the top right one.
        return std::fabs(v - (1.0f - x)) / std::sqrt(2.0f) < t;
    }
    if (k == "triangle") {
        const float w = num(0, 0.4f);
        // The base is the whole left edge and the tip lies at x = w, half way down. With w = 0.4
        // the edge at v = 0.25 is at x = 0.2.
        return x < w * (1.0f - std::fabs(v - 0.5f) * 2.0f);
    }
    if (k == "disc" || k == "star") {
        const float r = num(0, 0.2f);
        // The centre is given as fractions of width and height. Scaling cx to u, with the radius
        // in flag heights, keeps the disc round.
        const float cx = num(1, 0.5f) * aspect, cy = num(2, 0.5f);
        const float dx = u - cx, dy = v - cy;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (k == "disc")
            return d <= r;
        // A five-pointed star: the radius swings between r and 0.4 r over the points.
        const float a = std::atan2(dx, -dy);
        // The angle is 0 straight up and grows clockwise, so one point of the star looks upwards.
        // A sector is a fifth of the circle.
        const float sector = 2.0f * 3.14159265f / 5.0f;
        // Ten whole sectors are added because fmod keeps the sign of its argument and atan2 can be
        // negative.
        float f = std::fmod(a + 10.0f * sector, sector) / sector; // 0-1 inside a point's sector
        f = std::fabs(f - 0.5f) * 2.0f;                           // 1 at a point, 0 between two
        // Straight up gives f = 1 and an edge of r; half a sector on gives f = 0 and 0.4 r.
        // Squaring makes the points slim: f = 0.5 gives only 0.55 r.
        const float edge = 0.4f * r + 0.6f * r * f * f;
        return d <= edge;
    }
    return false;
}

} // namespace

std::vector<std::string> ColourNames() {
    std::vector<std::string> names;
    for (const auto& [name, value] : Colours())
        names.push_back(name);
    return names;
}

// Adds to the table it is given; on false the teams of the earlier lines stay in it. The name
// serves only the error text.
bool ParseFlags(const std::string& text, const std::string& name, FlagTable& table, std::string& error) {
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // A comment is a '#' alone or followed by a blank; "#RRGGBB" is a colour.
        for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
            // In "fill #D0202A # note" the first '#' is kept and the second cuts the line.
            if (at + 1 >= line.size() || line[at + 1] == ' ' || line[at + 1] == '\t') {
                line.resize(at);
                break;
            }
        }
        std::istringstream words(line);
        std::string first;
        if (!(words >> first))
            continue;
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(n) + ": " + why;
            return false;
        };
        int id = -1;
        try {
            size_t used = 0;
            // stoi throws for a word without a leading number or one too large, and accepts "12a"
            // with two characters used. Both cases end as -1 and get the same error.
            id = std::stoi(first, &used);
            if (used != first.size())
                id = -1;
        } catch (...) {
            id = -1;
        }
        if (id < 0 || id > kLastTeam)
            return fail("a team id 0-406 first, not \"" + first + "\"");
        if (table.count(id))
            return fail("team " + std::to_string(id) + " is listed twice");
        std::string rest;
        std::getline(words, rest);
        std::vector<SLayer> layers;
        std::istringstream parts(rest);
        // A ';' as the very last character adds no layer, but one followed by a blank or by
        // another ';' gives an empty layer and is refused.
        for (std::string part; std::getline(parts, part, ';');) {
            std::istringstream lw(part);
            SLayer layer;
            if (!(lw >> layer.kind))
                return fail("an empty layer");
            auto kind = Kinds().find(layer.kind);
            if (kind == Kinds().end())
                return fail("unknown layer \"" + layer.kind + "\"");
            for (std::string w; lw >> w;) {
                uint32_t c = 0;
                float v = 0;
                // Colours come before numbers: once a number is read, colours are no longer tried,
                // so "star gold 0.3" passes and "star 0.3 gold" does not.
                if (layer.numbers.empty() && ParseColour(w, c))
                    layer.colours.push_back(c);
                else if (ParseNumber(w, v))
                    layer.numbers.push_back(v);
                else
                    return fail("\"" + w + "\" is neither a colour nor a number from 0 to 1");
            }
            const SKind& k = kind->second;
            const int nc = static_cast<int>(layer.colours.size()), nn = static_cast<int>(layer.numbers.size());
            // These counts keep the colour index from Covers inside the layer's colours. Two
            // numbers for a disc or star would give a centre without its height, so it is one or
            // three.
            if (nc < k.coloursMin || nc > k.coloursMax || nn < k.numbersMin || nn > k.numbersMax ||
                (nn == 2 && (layer.kind == "disc" || layer.kind == "star")))
                return fail("wrong number of colours or numbers for \"" + layer.kind + "\"");
            layers.push_back(layer);
        }
        if (layers.empty())
            return fail("team " + std::to_string(id) + " has no layer");
        table[id] = layers;
    }
    return true;
}

// The whole flag rectangle at (x0, y0) must lie inside rgba, whose rows are w pixels long.
void DrawFlag(const std::vector<SLayer>& layers, std::vector<uint8_t>& rgba, int w, int x0, int y0) {
    const float aspect = static_cast<float>(kFlagWidth) / static_cast<float>(kFlagHeight);
    constexpr int kSamples = 3; // 3 x 3 samples a pixel smooth the edges
    for (int py = 0; py < kFlagHeight; ++py) {
        for (int px = 0; px < kFlagWidth; ++px) {
            float sum[3] = {};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The samples sit at 1/6, 1/2 and 5/6 of the pixel. Both coordinates are
                    // divided by the height, as Covers expects.
                    const float v = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / kFlagHeight;
                    const float u = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) / kFlagHeight;
                    uint32_t colour = 0x808080;
                    // Layers are painted in order, so the last one that covers the point wins. A
                    // point that none covers stays mid grey.
                    for (const SLayer& l : layers) {
                        int index = 0;
                        if (Covers(l, u, v, aspect, index))
                            colour = l.colours[static_cast<size_t>(index)];
                    }
                    sum[0] += static_cast<float>((colour >> 16) & 0xFF);
                    sum[1] += static_cast<float>((colour >> 8) & 0xFF);
                    sum[2] += static_cast<float>(colour & 0xFF);
                }
            }
            uint8_t* p = &rgba[(static_cast<size_t>(y0 + py) * static_cast<size_t>(w) + static_cast<size_t>(x0 + px)) * 4];
            // The mean of the nine samples, rounded: five at 255 and four at 0 give 141.67, stored
            // as 142.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(sum[c] / (kSamples * kSamples) + 0.5f);
            p[3] = 255;
        }
    }
}

void CellOf(int team, int& atlas, int& column, int& row) {
    int cell;
    // The first atlas holds teams 0 to 127. From 83 on they move up by seven cells, so cells 83 to
    // 89 stay empty and team 83 starts row 10 at cell 90.
    if (team <= 127) {
        atlas = 0;
        cell = team >= 83 ? team + 7 : team;
    } else {
        atlas = 1;
        // The last team skips one cell: 405 is in cell 277, 406 in cell 279, the final one of 28
        // rows of ten.
        cell = team - 128 + (team == kLastTeam ? 1 : 0);
    }
    const int perRow = atlas == 0 ? 9 : 10;
    column = cell % perRow;
    row = cell / perRow;
}

void AtlasSize(int atlas, int& width, int& height) {
    // The columns and rows must agree with CellOf: 9 by 15 cells hold up to cell 134, which is
    // team 127.
    width = (atlas == 0 ? 9 : 10) * kCellWidth;
    height = (atlas == 0 ? 15 : 28) * kCellHeight;
}

bool BuildAtlases(const FlagTable& table, const std::vector<int>& teams, std::array<std::vector<uint8_t>, 2>& atlases,
                  std::string& error) {
    for (int a = 0; a < 2; ++a) {
        int w = 0, h = 0;
        AtlasSize(a, w, h);
        // Zero is transparent black, which remains wherever no flag is drawn.
        atlases[a].assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    }
    for (int team : teams) {
        auto it = table.find(team);
        if (it == table.end()) {
            error = "team " + std::to_string(team) + " has no flag description";
            return false;
        }
        int atlas = 0, column = 0, row = 0;
        CellOf(team, atlas, column, row);
        int w = 0, h = 0;
        AtlasSize(atlas, w, h);
        // The flag starts at the cell's left edge but one pixel below its top, so that row stays
        // transparent.
        DrawFlag(it->second, atlases[atlas], w, column * kCellWidth, row * kCellHeight + 1);
    }
    return true;
}

std::vector<uint8_t> HalfAtlas(const std::vector<uint8_t>& rgba, int width, int height) {
    // An odd last column or row is dropped.
    const int w = width / 2, h = height / 2;
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += rgba[(static_cast<size_t>(2 * y + dy) * static_cast<size_t>(width) + 2 * x + dx) * 4 + c];
                // Adding 2 rounds the mean of four. Alpha is treated like the colours, so both
                // fade together at a flag's edge: two opaque pixels of red 200 and two empty ones
                // give red 100 and alpha 128.
                out[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return out;
}

} // namespace FlagAtlas
