// The kit sources' parsers and the drawing of kits, skins, hair, boots, bench cloths and the number
// sheets. Used by the kits command and its tests.
#include "tools/kits/KitDraw.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace KitDraw {

// Turns the kit sources into values and paints them as pictures. The parsers share one line reader
// and stop at the first bad line; ParseKits fills the colour names and number colours that
// ParseTeams looks up, so it has to run first. The drawing functions place everything by the
// layout's named islands, which CheckLayout confirms are there before they are fetched with at().
// Pixels are written through Put, which clips at the picture's edges, and DrawOfficialFace builds
// its sheet by layering the pictures of other drawing functions.
void Picture::Put(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = static_cast<uint8_t>(rgb >> 16);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb);
    p[3] = 255;
}

// Sets all four bytes to zero, so the pixel loses its colour as well as its alpha. Like Put, it
// ignores positions outside the picture.
void Picture::Clear(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    std::fill_n(&rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4], 4, 0);
}

// Gives the colour as 0xRRGGBB, the form Put takes, without the alpha. There is no range check as
// in Put: x and y must lie inside the picture.
uint32_t Picture::Rgb(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

// The same precondition as Rgb: the position must lie inside the picture.
int Picture::Alpha(int x, int y) const {
    return rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3];
}

namespace {

using Words = std::vector<std::string>;

// Splits text into lines of words, "#" starting a comment; calls each(line number, words).
template <typename Each>
bool ForLines(const std::string& text, const std::string& name, std::string& error, Each each) {
    // The callback gets a line's words and a string for its reason. The first refusal ends the
    // reading, and whatever earlier lines stored stays stored, so a caller should not use the
    // result after false.
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the one an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        // Without a "#", find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        Words w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty())
            continue;
        std::string why;
        if (!each(w, why)) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

// Accepts a decimal number from lo to hi, both included, and leaves out alone on failure. A number
// too large for long comes back as the largest or smallest long, which the range test then
// refuses.
bool Int(const std::string& s, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // *end is non-zero when characters are left after the digits, so "12x" is refused.
    if (s.empty() || *end || v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Six hex digits and nothing else: no sign, no "0x" (strtoul alone takes "-00001" as 0xFFFFFFFF).
bool Hex(const std::string& s, uint32_t& out) {
    if (s.size() != 6 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return false;
    // Six checked digits fit in 24 bits, so the conversion cannot overflow or stop early.
    out = static_cast<uint32_t>(std::strtoul(s.c_str(), nullptr, 16));
    return true;
}

// Looks the word up among the colours read so far, so a "colour" line has to stand above the lines
// that use its name.
bool Colour(const Sources& s, const std::string& word, uint32_t& out, std::string& why) {
    const auto it = s.colours.find(word);
    if (it == s.colours.end()) {
        why = "unknown colour \"" + word + "\"";
        return false;
    }
    out = it->second;
    return true;
}

// Scales each channel by f, holds it within 0 to 255 and drops the fraction: a channel of 101 at
// 0.5 gives 50. A factor above 1 brightens until the channel is full.
uint32_t Shade(uint32_t rgb, float f) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const float c = static_cast<float>((rgb >> shift) & 0xFF) * f;
        out |= static_cast<uint32_t>(std::clamp(c, 0.0f, 255.0f)) << shift;
    }
    return out;
}

// Blends from a (f = 0) to b (f = 1) channel by channel, rounding to the nearest value: 100 and
// 200 at 0.35 give 135. There is no clamp, so f must stay within 0 to 1.
uint32_t Mix(uint32_t a, uint32_t b, float f) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const float c = static_cast<float>((a >> shift) & 0xFF) * (1 - f) + static_cast<float>((b >> shift) & 0xFF) * f;
        out |= static_cast<uint32_t>(std::lround(c)) << shift;
    }
    return out;
}

// The pattern's colour at (x, y) of an island w wide and h high; every pattern keeps the main colour
// where the kit colour is sampled (see layout.txt's kit_sample) and on the island's bottom rows.
uint32_t PatternAt(const Kit& k, int x, int y, int w, int h) {
    // Bands 20 pixels wide: x from 0 to 19 gives 7, which is odd and takes the second colour, and
    // 20 to 39 gives 8 and the shirt's.
    if (k.pattern == "stripes")
        return ((x + 10 + 200 - 70) / 20) % 2 ? k.second : k.shirt;
    // Bands 16 rows high, shifted by half a band: rows 0 to 7 keep the shirt's colour and rows 8
    // to 23 take the second.
    if (k.pattern == "hoops")
        return ((y + 8) / 16) % 2 ? k.second : k.shirt;
    if (k.pattern == "halves")
        return x < w / 2 ? k.second : k.shirt;
    if (k.pattern == "sash") {
        // The height at this x of the diagonal from the top left to the bottom right corner. On an
        // island 80 by 96, x = 40 gives 48, and rows 31 to 65 take the second colour.
        const float line = static_cast<float>(x) * static_cast<float>(h) / static_cast<float>(w);
        return std::fabs(static_cast<float>(y) - line) < 18 ? k.second : k.shirt;
    }
    // "plain" ends here, and so does a kit whose pattern matches none of the names above.
    return k.shirt;
}

// Islands are half-open: u1 and v1 are the first column and row outside. ox and oy are the sheet
// position of the picture's own corner, subtracted so that a picture covering part of the sheet
// can be filled from sheet coordinates.
void Fill(Picture& p, const Island& i, uint32_t rgb, int ox = 0, int oy = 0) {
    for (int y = i.v0; y < i.v1; ++y)
        for (int x = i.u0; x < i.u1; ++x)
            p.Put(x - ox, y - oy, rgb);
}

// A horizontal slice of an island, with rows counted from its top and "to" left out. The end is
// held to the island's last row; a slice that ends before it starts is empty and draws nothing.
Island Rows(const Island& i, int from, int to) { return {i.u0, i.v0 + from, i.u1, std::min(i.v0 + to, i.v1)}; }

} // namespace

// Island edges may be 256 because the far edge is exclusive, while points name a pixel and stop at
// 255. A name given twice keeps its last value.
bool ParseLayout(const std::string& text, const std::string& name, Layout& layout, std::string& error) {
    return ForLines(text, name, error, [&](const Words& w, std::string& why) {
        Island i;
        if (w[0] == "island" && w.size() == 6 && Int(w[2], 0, 256, i.u0) && Int(w[3], 0, 256, i.v0) &&
            Int(w[4], 0, 256, i.u1) && Int(w[5], 0, 256, i.v1) && i.u0 < i.u1 && i.v0 < i.v1) {
            layout.islands[w[1]] = i;
            return true;
        }
        int x = 0, y = 0;
        if (w[0] == "point" && w.size() == 4 && Int(w[2], 0, 255, x) && Int(w[3], 0, 255, y)) {
            layout.points[w[1]] = {x, y};
            return true;
        }
        why = "expected \"island NAME U0 V0 U1 V1\" or \"point NAME X Y\" within 0-256";
        return false;
    });
}

// Run this after ParseLayout and before drawing: the drawing functions fetch islands with at(),
// which throws when a name is absent.
bool CheckLayout(const Layout& layout, std::string& error) {
    for (const char* island : {"shirt_front", "shirt_back", "sleeve", "shorts", "socks", "thigh", "boots", "face",
                               "hair", "skin", "hands", "flag", "flag_stick"})
        if (!layout.islands.count(island)) {
            error = std::string("layout: no island ") + island;
            return false;
        }
    for (const char* point : {"name", "number", "small_number", "kit_sample"})
        if (!layout.points.count(point)) {
            error = std::string("layout: no point ") + point;
            return false;
        }
    // The sample must fall on a pixel of the shirt's front, hence the far edges are refused as
    // well.
    const auto& s = layout.points.at("kit_sample");
    const Island& front = layout.islands.at("shirt_front");
    if (s[0] < front.u0 || s[0] >= front.u1 || s[1] < front.v0 || s[1] >= front.v1) {
        error = "layout: the kit sample lies outside the shirt's front";
        return false;
    }
    return true;
}

// Reads one record per line, chosen by its first word and word count. A number out of range fails
// the record's condition and falls through to the message at the end, while an unknown colour
// gives its own reason. Apart from the need to name colours first, a repeated record overwrites
// the earlier one.
bool ParseKits(const std::string& text, const std::string& name, Sources& s, std::string& error) {
    return ForLines(text, name, error, [&](const Words& w, std::string& why) {
        const std::string& k = w[0];
        int n = 0;
        if (k == "colour" && w.size() == 3) {
            uint32_t rgb = 0;
            if (!Hex(w[2], rgb)) {
                why = "a colour is RRGGBB";
                return false;
            }
            s.colours[w[1]] = rgb;
            return true;
        }
        // The style's number is the index; the first colour is the one ParseTeams matches a team's
        // number against, and ColourSheet paints it as the fill, with the second as the outline.
        if (k == "number" && w.size() == 4 && Int(w[1], 0, 15, n))
            return Colour(s, w[2], s.numberColours[static_cast<size_t>(n)][0], why) &&
                   Colour(s, w[3], s.numberColours[static_cast<size_t>(n)][1], why);
        // The letter itself is the key. A goalkeeper line carries no pattern.
        if (k == "goalkeeper" && w.size() == 7 && w[1].size() == 1 && w[1][0] >= 'A' && w[1][0] <= 'I') {
            Kit& kit = s.goalkeepers[w[1][0]];
            return Colour(s, w[2], kit.shirt, why) && Colour(s, w[3], kit.second, why) &&
                   Colour(s, w[4], kit.shorts, why) && Colour(s, w[5], kit.socks, why) && Colour(s, w[6], kit.gloves, why);
        }
        // Skins are numbered 1 to 5 and stored from index 0, while hair is numbered 0 to 4 and
        // used as it stands.
        if ((k == "skin" || k == "hair") && w.size() == 3 && Int(w[1], k == "skin" ? 1 : 0, k == "skin" ? 5 : 4, n)) {
            uint32_t& out = k == "skin" ? s.skins[static_cast<size_t>(n - 1)] : s.hair[static_cast<size_t>(n)];
            if (!Hex(w[2], out)) {
                why = "a colour is RRGGBB";
                return false;
            }
            return true;
        }
        // Numbers 1 to 6 go to indices 0 to 5.
        if (k == "bootcolour" && w.size() == 4 && Int(w[1], 1, 6, n))
            return Colour(s, w[2], s.bootColours[static_cast<size_t>(n - 1)][0], why) &&
                   Colour(s, w[3], s.bootColours[static_cast<size_t>(n - 1)][1], why);
        // Numbers 5 to 8 go to indices 0 to 3.
        if (k == "plainboot" && w.size() == 3 && Int(w[1], 5, 8, n))
            return Colour(s, w[2], s.plainBoots[static_cast<size_t>(n - 5)], why);
        if (k == "official" && w.size() == 6 && (w[1] == "Black" || w[1] == "Blue" || w[1] == "Yellow")) {
            Kit& kit = s.officials[w[1]];
            kit.numberStyle = 0;
            return Colour(s, w[2], kit.shirt, why) && Colour(s, w[3], kit.second, why) &&
                   Colour(s, w[4], kit.shorts, why) && Colour(s, w[5], kit.socks, why);
        }
        if (k == "bench" && w.size() == 4 && Int(w[1], 1, 4, n))
            return Colour(s, w[2], s.benchCloths[static_cast<size_t>(n - 1)][0], why) &&
                   Colour(s, w[3], s.benchCloths[static_cast<size_t>(n - 1)][1], why);
        why = "unknown or malformed line \"" + k + "\"";
        return false;
    });
}

// Reads one team per line: its id, then "home" and "away", each followed by six words, fifteen in
// all. The colours and number styles must have been read by ParseKits beforehand, and a team
// listed twice is refused instead of replaced.
bool ParseTeams(const std::string& text, const std::string& name, Sources& s, std::string& error) {
    return ForLines(text, name, error, [&](const Words& w, std::string& why) {
        int id = 0;
        if (w.size() != 15 || !Int(w[0], 0, 1023, id) || w[1] != "home" || w[8] != "away") {
            why = "expected \"ID home PATTERN SHIRT SECOND SHORTS SOCKS NUMBER away ...\"";
            return false;
        }
        if (s.teams.count(id)) {
            why = "team " + w[0] + " listed twice";
            return false;
        }
        TeamKits t;
        for (int side = 0; side < 2; ++side) {
            Kit& k = side ? t.away : t.home;
            // Index of the side's pattern word; the shirt, second, shorts, socks and number
            // colours follow it in that order.
            const size_t at = side ? 9 : 2;
            k.pattern = w[at];
            // PatternAt draws an unknown pattern as plain, so a misspelt name has to be caught
            // here.
            if (k.pattern != "plain" && k.pattern != "stripes" && k.pattern != "hoops" && k.pattern != "halves" &&
                k.pattern != "sash") {
                why = "unknown pattern \"" + k.pattern + "\"";
                return false;
            }
            if (!Colour(s, w[at + 1], k.shirt, why) || !Colour(s, w[at + 2], k.second, why) ||
                !Colour(s, w[at + 3], k.shorts, why) || !Colour(s, w[at + 4], k.socks, why))
                return false;
            uint32_t number = 0;
            if (!Colour(s, w[at + 5], number, why))
                return false;
            // The team names a colour, but the kit stores a style's index. The search compares
            // colour values, not names, and the lowest matching style wins.
            k.numberStyle = -1;
            for (int style = 0; style < 16 && k.numberStyle < 0; ++style)
                if (s.numberColours[static_cast<size_t>(style)][0] == number)
                    k.numberStyle = style;
            if (k.numberStyle < 0) {
                why = "\"" + w[at + 5] + "\" is not a number colour";
                return false;
            }
        }
        // Stored once both sides have passed, so a refused line leaves no half-filled team.
        s.teams[id] = t;
        return true;
    });
}

// An outfield kit covers the sheet's first 180 columns, a goalkeeper's all 256. The islands are
// drawn in sheet coordinates either way, and Put drops what lies beyond the narrower picture.
Picture DrawKit(const Layout& layout, const Kit& k, bool goalkeeper) {
    Picture p(goalkeeper ? 256 : 180, 256);
    const auto& is = layout.islands;
    // Shirt front and back: the pattern, a collar band and a soft darkening toward the sides.
    for (const char* side : {"shirt_front", "shirt_back"}) {
        const Island& i = is.at(side);
        const int w = i.u1 - i.u0, h = i.v1 - i.v0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // 0 in the middle and 1 at the left edge. Squaring it keeps the darkening near the
                // sides: halfway out the factor is 0.97, at the edge 0.88.
                const float edge = std::fabs(static_cast<float>(2 * x - w) / static_cast<float>(w));
                uint32_t c = PatternAt(k, x, y, w, h);
                // The collar replaces the pattern before shading, so it darkens toward the sides
                // with the rest.
                if (y < 5 && std::string(side) == "shirt_front")
                    c = k.second;
                p.Put(i.u0 + x, i.v0 + y, Shade(c, 1.0f - 0.12f * edge * edge));
            }
    }
    // Sleeves: short ones with a cuff over the upper arm, the elbow bare; long for goalkeepers.
    const Island& sleeve = is.at("sleeve");
    // On a sleeve 60 rows high a short sleeve ends at row 30: rows 0 to 25 in the shirt's colour,
    // 26 to 29 as the cuff, and the rest not drawn. A goalkeeper's runs to row 60 with its cuff in
    // the last four rows.
    const int cuff = goalkeeper ? sleeve.v1 - sleeve.v0 : (sleeve.v1 - sleeve.v0) / 2;
    Fill(p, Rows(sleeve, 0, cuff - 4), k.shirt);
    Fill(p, Rows(sleeve, cuff - 4, cuff), k.second);
    // Shorts with a side stripe each side, the shorts' legs on the thighs, socks with a trim band.
    const Island& shorts = is.at("shorts");
    Fill(p, shorts, k.shorts);
    // Four columns in the middle make one stripe; two at each end make the halves of the other,
    // which join where the island closes round the body. They go over the filled shorts, so the
    // order matters.
    const int sw = shorts.u1 - shorts.u0;
    for (int y = shorts.v0; y < shorts.v1; ++y)
        for (int x : {shorts.u0 + sw / 2 - 2, shorts.u0 + sw / 2 - 1, shorts.u0 + sw / 2, shorts.u0 + sw / 2 + 1,
                      shorts.u0, shorts.u0 + 1, shorts.u1 - 2, shorts.u1 - 1})
            p.Put(x, y, k.second);
    const Island& thigh = is.at("thigh");
    // The shorts' legs cover 11/20 of the thigh: of 40 rows, 0 to 18 in the shorts' colour and 19
    // to 21 as the hem. The rows below are not drawn.
    const int leg = (thigh.v1 - thigh.v0) * 11 / 20;
    Fill(p, Rows(thigh, 0, leg - 3), k.shorts);
    Fill(p, Rows(thigh, leg - 3, leg), k.second);
    const Island& socks = is.at("socks");
    Fill(p, socks, k.socks);
    // The two trim bands leave rows 10 and 11 in the sock's own colour between them.
    Fill(p, Rows(socks, 0, 10), k.second);
    Fill(p, Rows(socks, 12, 15), k.second);
    if (goalkeeper)
        Fill(p, is.at("hands"), k.gloves);
    return p;
}

// Draws the part of the sheet from the face's top left corner to (256, 256). DrawHair uses the
// same corner, so both can be laid at one offset.
Picture DrawSkin(const Layout& layout, uint32_t tone) {
    const auto& is = layout.islands;
    const Island& face = is.at("face");
    const int ox = face.u0, oy = face.v0;
    Picture p(256 - ox, 256 - oy);
    for (const char* name : {"face", "hair", "skin", "hands"})
        Fill(p, is.at(name), tone, ox, oy);
    // Paints over the plain tone the loop gave the hands, so it has to come after it.
    Fill(p, is.at("hands"), Shade(tone, 0.93f), ox, oy);
    // Features by the head's rings: eyes a little above the middle, the mouth two thirds down.
    const int w = face.u1 - face.u0, h = face.v1 - face.v0;
    // Turns fractions of the face into pixels. The face begins at the picture's own corner, so no
    // offset is needed: on a face 80 by 90, (0.36, 0.44) is pixel (28, 39).
    auto at = [&](float u, float v) { return std::array<int, 2>{static_cast<int>(u * static_cast<float>(w)), static_cast<int>(v * static_cast<float>(h))}; };
    const uint32_t dark = 0x2A1E18, brow = Shade(tone, 0.45f), lip = Mix(Shade(tone, 0.7f), 0x902830, 0.35f);
    for (float u : {0.36f, 0.64f}) {
        const auto e = at(u, 0.44f);
        // Each eye is seven pixels wide: two rows of brow, then two rows with a dark middle of
        // three pixels, the lower one with shaded skin at its ends.
        for (int dx = -3; dx <= 3; ++dx) {
            p.Put(e[0] + dx, e[1] - 4, brow);
            p.Put(e[0] + dx, e[1] - 3, brow);
            p.Put(e[0] + dx, e[1], std::abs(dx) <= 1 ? dark : 0xF0F0EC);
            p.Put(e[0] + dx, e[1] + 1, std::abs(dx) <= 1 ? dark : Shade(tone, 0.85f));
        }
    }
    const auto nose = at(0.5f, 0.56f);
    for (int dy = 0; dy < 6; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            p.Put(nose[0] + dx + (dx == 1 ? 1 : 0), nose[1] + dy, Shade(tone, dy == 5 ? 0.72f : 0.88f));
    const auto mouth = at(0.5f, 0.7f);
    // The upper row is eleven pixels wide and the lower one seven, which rounds the mouth off.
    for (int dx = -5; dx <= 5; ++dx) {
        p.Put(mouth[0] + dx, mouth[1], lip);
        if (std::abs(dx) < 4)
            p.Put(mouth[0] + dx, mouth[1] + 1, Shade(lip, 0.85f));
    }
    return p;
}

// The picture shares DrawSkin's corner and ends at the hair island's last row. Below the hairline
// nothing is drawn, so a skin laid underneath shows through there.
Picture DrawHair(const Layout& layout, uint32_t colour) {
    const auto& is = layout.islands;
    const Island& face = is.at("face");
    const Island& hair = is.at("hair");
    Picture p(256 - face.u0, hair.v1 - face.v0);
    // Over the face: the crown down to the hairline, a little lower at the temples.
    const int w = face.u1 - face.u0, h = face.v1 - face.v0;
    for (int x = 0; x < w; ++x) {
        const float side = std::fabs(static_cast<float>(2 * x - w) / static_cast<float>(w));
        // The hairline lies at 0.27 of the face's height in the middle and 0.39 at the left edge:
        // on 90 rows, 24 and 35.
        const int line = static_cast<int>(static_cast<float>(h) * (0.27f + 0.12f * side * side));
        // The remainder runs from 0 to 4, which darkens neighbouring pixels by up to a tenth in a
        // fixed pattern and suggests strands without any randomness.
        for (int y = 0; y < line; ++y)
            p.Put(x, y, Shade(colour, 1.0f - 0.1f * static_cast<float>((x * 7 + y * 3) % 5) / 4.0f));
    }
    // Behind: down to the nape.
    const int hw = hair.u1 - hair.u0, hh = hair.v1 - hair.v0;
    // Covers the upper four fifths of the island, 40 rows of 50.
    for (int y = 0; y < hh * 4 / 5; ++y)
        for (int x = 0; x < hw; ++x)
            p.Put(hair.u0 - face.u0 + x, hair.v0 - face.v0 + y, Shade(colour, 1.0f - 0.1f * static_cast<float>((x * 5 + y * 3) % 5) / 4.0f));
    return p;
}

// The picture is the boots island alone, with its own corner at (0, 0). row picks the stripe
// design, 1 to 4; any other value, such as the 0 DrawOfficialFace passes, gives a boot without a
// stripe.
Picture DrawBoot(const Layout& layout, int row, uint32_t body, uint32_t stripe) {
    const Island& b = layout.islands.at("boots");
    const int w = b.u1 - b.u0, h = b.v1 - b.v0;
    Picture p(w, h);
    // u runs round the foot from the instep (u = 0 and 1) past the outside and the sole (u = 0.5).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(w), v = static_cast<float>(y) / static_cast<float>(h);
            uint32_t c = body;
            // The order of the tests is the order of precedence: the sole hides laces and stripes,
            // and the laces hide stripes.
            if (std::fabs(u - 0.5f) < 0.12f)
                c = 0x202020; // the sole and its studs
            else if ((u < 0.06f || u > 0.94f) && v > 0.25f && v < 0.7f && y % 4 < 2)
                c = 0xEEEEEE; // laces
            else if (row == 1 && std::fabs(u - 0.3f) < 0.12f && (y / 5) % 2 == 0 && v > 0.3f && v < 0.75f)
                c = stripe;
            else if (row == 2 && std::fabs(u - 0.3f - 0.2f * v) < 0.06f)
                c = stripe;
            else if (row == 3 && v > 0.78f)
                c = stripe;
            else if (row == 4 && v < 0.22f)
                c = stripe;
            p.Put(x, y, c);
        }
    return p;
}

// Only the bib's pixels are written. The surroundings are left as the new picture has them, so
// that the shirt beneath can show.
Picture DrawBenchCloth(const Layout& layout, uint32_t bib, uint32_t trim) {
    Picture p(256, 256);
    for (const char* side : {"shirt_front", "shirt_back"}) {
        const Island& i = layout.islands.at(side);
        const bool front = std::string(side) == "shirt_front";
        const int w = i.u1 - i.u0, h = i.v1 - i.v0;
        // Open sides (the island's edges are the flanks), the shirt's collar and hem left showing, and a
        // scoop at the neck: deep in front, shallow behind.
        const int left = w * 3 / 20, right = w - w * 3 / 20, top = front ? 7 : 3, bottom = h - std::max(4, h / 16);
        // Half-axes of an ellipse centred on the middle of the island's top edge. Points within it
        // belong to the neck's opening, so the front's larger neckY cuts deeper.
        const float neckX = static_cast<float>(w) * 0.2f, neckY = static_cast<float>(h) * (front ? 0.17f : 0.07f);
        // Takes coordinates relative to the island and also answers for positions outside it,
        // which the edge test below relies on when it looks two pixels further.
        auto inside = [&](int x, int y) {
            if (x < left || x >= right || y < top || y >= bottom)
                return false;
            const float dx = (static_cast<float>(x) - static_cast<float>(w) * 0.5f) / neckX;
            const float dy = static_cast<float>(y) / neckY;
            return dx * dx + dy * dy > 1.0f;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!inside(x, y))
                    continue;
                bool edge = false;
                // A cloth pixel with open space one or two steps away in any of the four
                // directions becomes trim, a border about two pixels thick that follows the neck
                // as well.
                for (int k = 1; k <= 2 && !edge; ++k)
                    edge = !inside(x - k, y) || !inside(x + k, y) || !inside(x, y - k) || !inside(x, y + k);
                // The bib's open mesh: a fine diagonal weave a little darker than the cloth.
                const bool weave = (x + y) % 4 == 0 || (x - y + 400) % 4 == 0;
                const float across = std::fabs(static_cast<float>(2 * x - w) / static_cast<float>(w));
                const uint32_t c = edge ? trim : Shade(bib, weave ? 0.86f : 1.0f);
                p.Put(i.u0 + x, i.v0 + y, Shade(c, 1.0f - 0.1f * across * across));
            }
    }
    return p;
}

// The picture covers the sheet from the boots' left edge to column 256 at full height, so sheet
// columns are shifted by boots.u0 while rows stay as they are.
Picture DrawOfficialFace(const Layout& layout, uint32_t tone, uint32_t hair) {
    const Island& boots = layout.islands.at("boots");
    Picture p(256 - boots.u0, 256);
    const Picture skin = DrawSkin(layout, tone), hairs = DrawHair(layout, hair), boot = DrawBoot(layout, 0, 0x141414, 0x141414);
    const Island& face = layout.islands.at("face");
    // Later layers cover earlier ones, so the hair must come after the skin. Pixels with alpha
    // below 128 are skipped, which keeps the layer beneath visible where a picture was not drawn.
    for (const Picture* layer : {&boot, &skin, &hairs}) {
        // The boot picture begins at the boots island's corner, the skin and hair pictures at the
        // face's.
        const int ox = layer == &boot ? 0 : face.u0 - boots.u0, oy = layer == &boot ? boots.v0 : face.v0;
        for (int y = 0; y < layer->height; ++y)
            for (int x = 0; x < layer->width; ++x)
                if (layer->Alpha(x, y) >= 128)
                    p.Put(ox + x, oy + y, layer->Rgb(x, y));
    }
    // The assistant's flag: red and yellow quarters on its cloth (every face of the cloth shows the
    // whole island), a black stick.
    const Island& flag = layout.islands.at("flag");
    const int fw = flag.u1 - flag.u0, fh = flag.v1 - flag.v0;
    // Each half counts 0 or 1 across and down, and an odd sum is yellow: top left 0 is red, top
    // right 1 yellow, bottom right 2 red again.
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x)
            p.Put(flag.u0 - boots.u0 + x, flag.v0 + y, ((x * 2 / fw) + (y * 2 / fh)) % 2 ? kFlagYellow : kFlagRed);
    Fill(p, layout.islands.at("flag_stick"), 0x1A1A1A, boots.u0, 0);
    return p;
}

// Stacks one copy of the coverage image per style, so with a height of 32 style 3 begins at row
// 96. coverage must hold width times height bytes.
Picture ColourSheet(const std::vector<uint8_t>& coverage, int width, int height,
                    const std::vector<std::array<uint32_t, 2>>& styles, bool outline) {
    const int rows = static_cast<int>(styles.size());
    Picture p(width, height * rows);
    // Positions outside the image count as empty, so the outline search can step over the border
    // without reading a neighbouring row's bytes.
    auto cover = [&](int x, int y) {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : coverage[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    for (int s = 0; s < rows; ++s)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int c = cover(x, y);
                // The strongest coverage among the pixel and its eight neighbours. A pixel of 40
                // beside one of 200 is too faint for the fill but gets the outline colour. Without
                // outline, ring stays 0 and such pixels are not drawn.
                int ring = 0;
                if (outline)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            ring = std::max(ring, cover(x + dx, y + dy));
                if (c >= 96)
                    p.Put(x, s * height + y, styles[static_cast<size_t>(s)][0]);
                else if (ring >= 96)
                    p.Put(x, s * height + y, styles[static_cast<size_t>(s)][1]);
            }
    return p;
}

// One byte per team id from 0 to lastTeam, after three leading bytes left at zero. Teams above
// lastTeam are passed over, and ids without a team keep zero, the same byte as style 0 for both
// kits.
std::vector<uint8_t> NumberStyles(const Sources& sources, int lastTeam) {
    std::vector<uint8_t> bytes(static_cast<size_t>(3 + lastTeam + 1), 0);
    for (const auto& [id, t] : sources.teams)
        if (id <= lastTeam)
            bytes[static_cast<size_t>(3 + id)] = static_cast<uint8_t>(t.home.numberStyle | t.away.numberStyle << 4);
    return bytes;
}

} // namespace KitDraw
