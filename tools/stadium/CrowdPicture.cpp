// The crowd picture: its colour file and the spectators drawn figure by figure into palette indices.
// Fixed hashes of the column choose each spectator, so the same sources give the same bytes.
#include "tools/stadium/CrowdPicture.h"

#include "core/QuotedName.h"
#include "tools/stadium/SourceLines.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cstdlib>

namespace CrowdPicture {
namespace {

// Fixed palette entries after the crowd's own colours (skin 1-16, hair 17-32, clothes 33-48).
constexpr int kSkin = 1, kHair = 17, kClothes = 33, kEyes = 49, kWhite = 50;
constexpr int kMaxKind = 16;

float Hash(int a, int b) {
    uint32_t h = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u + 0x9E3779B9u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

uint16_t Rgb565(int r, int g, int b) { return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }

struct Canvas {
    std::vector<uint8_t> px = std::vector<uint8_t>(static_cast<size_t>(kSide) * kSide, 0);
    int x0 = 0, y0 = 0; // the cell drawn into
    void Set(int x, int y, int index) {
        if (x < 0 || y < 0 || x >= kCell || y >= kBand)
            return;
        px[static_cast<size_t>(y0 + y) * kSide + x0 + x] = static_cast<uint8_t>(index);
    }
    void Fill(int xa, int ya, int xb, int yb, int index) {
        for (int y = ya; y < yb; ++y)
            for (int x = xa; x < xb; ++x)
                Set(x, y, index);
    }
};

// One spectator, the same in every pose.
struct Spectator {
    bool present = true;
    int skin = 0, hair = 0, trousers = 0, jacket = 0;
    int style = 0;    // 0 shirt in the ramp, 1 jacket with a scarf in the ramp, 2 striped shirt in the ramp
    bool flag = false; // waves a flag instead of raising both arms
    bool bald = false;
    int shift = 0;    // a pixel left or right of the cell's middle
};

Spectator Choose(int column, int band, const Colours& c) {
    const int seed = column + 100 * band;
    Spectator s;
    s.present = Hash(seed, 1) < 0.93f;
    s.skin = kSkin + static_cast<int>(Hash(seed, 2) * c.skin.size());
    s.hair = kHair + static_cast<int>(Hash(seed, 3) * c.hair.size());
    s.trousers = kClothes + static_cast<int>(Hash(seed, 4) * c.clothes.size());
    s.jacket = kClothes + static_cast<int>(Hash(seed, 5) * c.clothes.size());
    const float style = Hash(seed, 6);
    s.style = style < 0.6f ? 0 : style < 0.75f ? 1 : 2;
    s.flag = Hash(seed, 7) < 0.35f;
    s.bald = Hash(seed, 8) < 0.1f;
    s.shift = static_cast<int>(Hash(seed, 9) * 3) - 1;
    return s;
}

// The ramp entry of a shirt texel: lit on the left, shaded on the right and at the bottom, stripes light.
int ShirtIndex(const Spectator& s, int x, int y, int left, int right, int bottom) {
    if (s.style == 2 && (y / 2) % 2 == 1)
        return x < left + 2 ? 226 : 229;
    if (x == left)
        return 236;
    if (x == right - 1)
        return 243;
    if (y == bottom - 1)
        return 242;
    return kRampColour;
}

// Head with face and hair, centred at (cx, top + 3).
void Head(Canvas& cv, const Spectator& s, int cx, int top) {
    for (int y = 0; y < 7; ++y)
        for (int x = -3; x <= 3; ++x) {
            const int dx = 2 * x, dy = 2 * y - 6;
            if (dx * dx + dy * dy > 40)
                continue;
            const bool hair = !s.bald && (y < 2 || (y < 4 && (x == -3 || x == 3)));
            cv.Set(cx + x, top + y, hair ? s.hair : s.skin);
        }
    cv.Set(cx - 1, top + 3, kEyes);
    cv.Set(cx + 1, top + 3, kEyes);
}

// Torso from shoulder row top to bottom (exclusive), arms down at its sides unless raised.
void Torso(Canvas& cv, const Spectator& s, int cx, int top, int bottom, bool armsDown) {
    const int left = cx - 6, right = cx + 6;
    for (int y = top; y < bottom; ++y)
        for (int x = left + (y == top ? 1 : 0); x < right - (y == top ? 1 : 0); ++x)
            cv.Set(x, y, s.style == 1 ? s.jacket : ShirtIndex(s, x, y, left, right, bottom));
    if (s.style == 1) // the scarf round the neck, hanging down the front
        for (int y = top; y < std::min(bottom, top + 9); ++y)
            for (int x = cx - 1; x <= cx; ++x)
                cv.Set(x, y, (y / 2) % 2 ? kRampColour : kWhite);
    if (armsDown)
        for (int y = top + 1; y < bottom; ++y) {
            const int sleeve = s.style == 1 ? s.jacket : 246;
            cv.Set(left - 1, y, y >= bottom - 2 ? s.skin : sleeve);
            cv.Set(right, y, y >= bottom - 2 ? s.skin : sleeve);
        }
}

// Arms raised from the shoulders at row top to row 4, with a flag or a scarf held between the hands.
void ArmsUp(Canvas& cv, const Spectator& s, int cx, int top) {
    const int sleeve = s.style == 1 ? s.jacket : 246;
    for (int y = 4; y <= top; ++y) {
        cv.Set(cx - 6, y, y < 7 ? s.skin : sleeve);
        cv.Set(cx + 5, y, y < 7 ? s.skin : sleeve);
    }
    if (s.flag) { // a flag on a pole from the right hand: the ramp with a light band
        for (int y = 0; y < 14; ++y)
            cv.Set(cx + 6, y, kEyes);
        for (int y = 0; y < 9; ++y)
            for (int x = cx + 7; x < kCell + 2; ++x)
                cv.Set(x, y, y >= 3 && y < 6 ? kWhite : kRampColour);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < cx - 6; ++x)
                cv.Set(x, y, y >= 3 && y < 6 ? kWhite : 244);
    } else if (s.style != 0) { // the scarf stretched overhead
        for (int x = cx - 5; x < cx + 5; ++x)
            for (int y = 4; y < 7; ++y)
                cv.Set(x, y, (x / 2) % 2 ? kRampColour : kWhite);
    }
}

void Legs(Canvas& cv, const Spectator& s, int cx, int top, int bottom, bool apart) {
    for (int y = top; y < bottom; ++y)
        for (int x = cx - 4; x < cx + 4; ++x)
            if (!apart || x < cx - 1 || x > cx)
                cv.Set(x, y, s.trousers);
}

// Pose 0 seated, 1 rising, 2 standing with arms up.
void Figure(Canvas& cv, const Spectator& s, int pose) {
    if (!s.present)
        return;
    const int cx = 8 + s.shift;
    if (pose == 0) {
        Head(cv, s, cx, 28);
        Torso(cv, s, cx, 35, 48, true);
        Legs(cv, s, cx, 48, 56, false);
    } else if (pose == 1) {
        Head(cv, s, cx, 20);
        Torso(cv, s, cx, 27, 41, true);
        Legs(cv, s, cx, 41, 58, true);
    } else {
        Head(cv, s, cx, 12);
        Torso(cv, s, cx, 19, 37, false);
        ArmsUp(cv, s, cx, 19);
        Legs(cv, s, cx, 37, 62, true);
    }
}

} // namespace

bool ReadColours(const std::string& path, Colours& colours, std::string& error) {
    colours = Colours{};
    auto line = [&colours](const std::vector<std::string>& w, std::string& why) {
        auto* kind = w[0] == "skin" ? &colours.skin : w[0] == "hair" ? &colours.hair : w[0] == "clothes" ? &colours.clothes : nullptr;
        if (!kind) {
            why = "unknown word " + QuotedName(w[0]);
            return false;
        }
        why = w[0] + " needs three values 0-255";
        if (w.size() != 4)
            return false;
        std::array<uint8_t, 3> c{};
        for (int k = 0; k < 3; ++k) {
            char* end = nullptr;
            const long v = std::strtol(w[static_cast<size_t>(k) + 1].c_str(), &end, 10);
            if (*end || v < 0 || v > 255)
                return false;
            c[static_cast<size_t>(k)] = static_cast<uint8_t>(v);
        }
        if (kind->size() == kMaxKind) {
            why = "more than 16 " + w[0] + " colours";
            return false;
        }
        kind->push_back(c);
        return true;
    };
    if (!SourceLines::Read(path, line, error))
        return false;
    if (colours.skin.empty() || colours.hair.empty() || colours.clothes.empty()) {
        error = path + ": needs a skin, a hair and a clothes colour at least";
        return false;
    }
    return true;
}

std::vector<uint8_t> Build(const Colours& colours) {
    Canvas cv;
    for (int band = 0; band < 4; ++band)
        for (int column = 0; column < kSide / kCell; ++column) {
            cv.x0 = column * kCell;
            cv.y0 = band * kBand;
            if (band < 3) {
                Figure(cv, Choose(column, 0, colours), band);
            } else {
                // The upper tiers: the same spectator seated in the left half and standing in the right.
                const int who = column % (kSide / kCell / 2);
                Figure(cv, Choose(who, 1, colours), column < kSide / kCell / 2 ? 0 : 2);
            }
        }
    uint16_t palette[256] = {};
    auto put = [&](int first, const std::vector<std::array<uint8_t, 3>>& list) {
        for (size_t i = 0; i < list.size(); ++i)
            palette[first + static_cast<int>(i)] = Rgb565(list[i][0], list[i][1], list[i][2]);
    };
    put(kSkin, colours.skin);
    put(kHair, colours.hair);
    put(kClothes, colours.clothes);
    palette[kEyes] = Rgb565(28, 22, 20);
    palette[kWhite] = Rgb565(240, 240, 236);
    // The ramp as the picture shows it outside the game: grey, light to dark.
    for (int i = kRampFirst; i <= kRampLast; ++i) {
        const int v = 250 - (i - kRampFirst) * 7;
        palette[i] = Rgb565(v, v, v);
    }
    palette[255] = Rgb565(16, 16, 18);
    std::vector<uint8_t> file;
    auto u16 = [&file](unsigned v) {
        file.push_back(static_cast<uint8_t>(v & 0xFF));
        file.push_back(static_cast<uint8_t>(v >> 8));
    };
    u16(GL_PALETTE8_R5_G6_B5_OES);
    u16(0);
    u16(kSide);
    u16(kSide);
    u16(1);
    u16(0);
    for (uint16_t entry : palette)
        u16(entry);
    file.insert(file.end(), cv.px.begin(), cv.px.end());
    return file;
}

} // namespace CrowdPicture
