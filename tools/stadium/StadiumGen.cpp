// The stadium generator's geometry, lightmap baking and procedural textures. Everything is computed from
// the description and fixed seeds, so the same sources give the same bytes.
#include "tools/stadium/StadiumGen.h"

#include "core/QuotedName.h"
#include "engine/math/FixedPoint.h"
#include "engine/model/M3DXFile.h"
#include "menus/StadiumPictures.h"
#include "tools/cli/ToolInput.h"
#include "tools/image/ImageConvert.h"
#include "tools/stadium/SourceLines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace StadiumGen {
namespace {

namespace W = M3DXWriter;
using Bytes = std::vector<uint8_t>;

// Display units: 160 to the metre; the pitch's goal lines at x = +-8448, touchlines at z = +-5376.
constexpr float kM = 160;
constexpr float kHalfLength = 8448, kHalfWidth = 5376;
// Grass beyond the lines, then the track, then the stands' front walls.
constexpr float kRunOffX = 7 * kM, kRunOffZ = 6 * kM, kTrack = 3 * kM;
constexpr float kGroundX = kHalfLength + kRunOffX, kGroundZ = kHalfWidth + kRunOffZ;
constexpr float kStandX = kGroundX + kTrack, kStandZ = kGroundZ + kTrack;
// The grass tile repeats every two mown stripes: twenty stripes along the pitch.
constexpr float kStripePeriod = 2 * kHalfLength * 2 / 20;
constexpr float kPi = 3.14159265358979f;

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Norm(V3 a) {
    const float l = std::sqrt(Dot(a, a));
    return l > 0 ? a * (1 / l) : a;
}

// ---- Pictures ---------------------------------------------------------------------------------------

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Picture(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 255) {}
    uint8_t* At(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    void Set(int x, int y, float r, float g, float b, float a = 255) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        uint8_t* p = At(x, y);
        const float c[4] = {r, g, b, a};
        for (int k = 0; k < 4; ++k)
            p[k] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 255.0f) + 0.5f);
    }
    void Fill(int x0, int y0, int x1, int y1, float r, float g, float b, float a = 255) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Set(x, y, r, g, b, a);
    }
};

// A fixed hash of integer coordinates into [0, 1).
float StadiumGenHash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

// Smooth value noise that wraps every period cells.
float Noise(float x, float y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto h = [&](int i, int j) {
        return StadiumGenHash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float a = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * sx;
    const float b = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

float Fractal(float x, float y, int period, int seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise(x, y, period, seed + o) * amp;
        norm += amp;
        x *= 2;
        y *= 2;
        period *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

bool Encode(const Picture& p, ImageFormat format, const std::string& name, std::vector<File>& files, std::string& error) {
    File f;
    f.name = name;
    if (!ConvertImage(p.px, p.w, p.h, format, RowOrder::TopDown, f.bytes, error)) {
        error = name + ": " + error;
        return false;
    }
    files.push_back(std::move(f));
    return true;
}

// A 5 x 7 capital font for the advert words: each row's five bits, high bit at the left.
const uint8_t kGlyphs[26][7] = {
    {14, 17, 17, 31, 17, 17, 17}, {30, 17, 17, 30, 17, 17, 30}, {14, 17, 16, 16, 16, 17, 14},
    {30, 17, 17, 17, 17, 17, 30}, {31, 16, 16, 30, 16, 16, 31}, {31, 16, 16, 30, 16, 16, 16},
    {14, 17, 16, 23, 17, 17, 15}, {17, 17, 17, 31, 17, 17, 17}, {14, 4, 4, 4, 4, 4, 14},
    {7, 2, 2, 2, 2, 18, 12},      {17, 18, 20, 24, 20, 18, 17}, {16, 16, 16, 16, 16, 16, 31},
    {17, 27, 21, 21, 17, 17, 17}, {17, 25, 21, 19, 17, 17, 17}, {14, 17, 17, 17, 17, 17, 14},
    {30, 17, 17, 30, 16, 16, 16}, {14, 17, 17, 17, 21, 18, 13}, {30, 17, 17, 30, 20, 18, 17},
    {15, 16, 16, 14, 1, 1, 30},   {31, 4, 4, 4, 4, 4, 4},       {17, 17, 17, 17, 17, 17, 14},
    {17, 17, 17, 17, 17, 10, 4},  {17, 17, 17, 21, 21, 21, 10}, {17, 17, 10, 4, 10, 17, 17},
    {17, 17, 10, 4, 4, 4, 4},     {31, 1, 2, 4, 8, 16, 31},
};

// Draws a word of capitals centred in the box, each font pixel scale x scale.
void DrawWord(Picture& p, const std::string& word, int cx, int cy, int scale, std::array<float, 3> c) {
    const int width = static_cast<int>(word.size()) * 6 * scale - scale;
    const int x0 = cx - width / 2, y0 = cy - 7 * scale / 2;
    for (size_t i = 0; i < word.size(); ++i) {
        const char ch = word[i];
        if (ch < 'A' || ch > 'Z')
            continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (kGlyphs[ch - 'A'][row] & (16 >> col))
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            p.Set(x0 + static_cast<int>(i) * 6 * scale + col * scale + sx, y0 + row * scale + sy,
                                  c[0], c[1], c[2]);
    }
}

// ---- Meshes -------------------------------------------------------------------------------------------

struct Vertex {
    V3 p;
    float u, v;   // base texture
    float lu, lv; // lightmap
};

struct Range {
    std::string texture;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

struct Mesh {
    // References to ranges stay valid while a mesh is built: no mesh has more than a few.
    static constexpr size_t kMaxRanges = 16;
    Mesh() { ranges.reserve(kMaxRanges); }
    std::vector<Range> ranges;
    Range& R(const std::string& texture) {
        for (Range& r : ranges)
            if (r.texture == texture)
                return r;
        if (ranges.size() == kMaxRanges) {
            std::fprintf(stderr, "stadium: a mesh with more than %zu textures\n", kMaxRanges);
            std::exit(1);
        }
        ranges.push_back({texture, {}, {}});
        return ranges.back();
    }
    bool Empty() const {
        for (const Range& r : ranges)
            if (!r.indices.empty())
                return false;
        return true;
    }
};

// The mesh file: format 258 (position, coordinates), one range a texture; lightmap coordinates in place of
// the base ones when lightmap is set (the "_LM" companion).
Bytes WriteMesh(const Mesh& m, const std::string& name, bool lightmap) {
    uint32_t vertices = 0, faces = 0;
    float radius = 0;
    for (const Range& r : m.ranges) {
        vertices += static_cast<uint32_t>(r.vertices.size());
        faces += static_cast<uint32_t>(r.indices.size() / 3);
        for (const Vertex& v : r.vertices)
            radius = std::max(radius, std::sqrt(Dot(v.p, v.p)));
    }
    if (vertices > 65536) {
        std::fprintf(stderr, "stadium: mesh %s has more than 65536 vertices\n", name.c_str());
        std::exit(1);
    }
    Bytes out;
    W::Header(out, radius / 4096, {0, 0, 0}, 0);
    W::Int(out, 0);
    W::MeshHeader(out, name, static_cast<uint32_t>(m.ranges.size()), faces, vertices, 0, 258);
    uint32_t face = 0, vertex = 0;
    for (size_t i = 0; i < m.ranges.size(); ++i) {
        const Range& r = m.ranges[i];
        const auto f = static_cast<uint32_t>(r.indices.size() / 3), v = static_cast<uint32_t>(r.vertices.size());
        W::Range(out, r.texture, static_cast<uint32_t>(i), face, f, vertex, v);
        face += f;
        vertex += v;
    }
    for (const Range& r : m.ranges)
        for (const Vertex& v : r.vertices) {
            W::Float(out, v.p.x);
            W::Float(out, v.p.y);
            W::Float(out, v.p.z);
            W::Float(out, lightmap ? v.lu : v.u);
            W::Float(out, lightmap ? v.lv : v.v);
        }
    // The file counts every index from the mesh's first vertex.
    uint32_t base = 0;
    for (const Range& r : m.ranges) {
        for (uint16_t i : r.indices)
            W::Short(out, static_cast<uint16_t>(base + i));
        base += static_cast<uint32_t>(r.vertices.size());
    }
    return out;
}

// An unlit quad: its four corners with their coordinates, both windings.
void RawQuad(Range& r, const V3 p[4], const float uv[8]) {
    const auto base = static_cast<uint16_t>(r.vertices.size());
    for (int k = 0; k < 4; ++k)
        r.vertices.push_back({p[k], uv[2 * k], uv[2 * k + 1], 0, 0});
    for (int k : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2})
        r.indices.push_back(static_cast<uint16_t>(base + k));
}

// ---- Lightmap atlas and baking --------------------------------------------------------------------------

enum Condition { kDay, kCloud, kNight };

struct Box {
    V3 lo, hi;
};

// A lit quad: its corners and the atlas rectangle its texels cover.
struct Chart {
    V3 c[4];
    int x0, y0, size;
    bool ground;
};

class Atlas {
public:
    static constexpr int kSide = 512;
    static constexpr int kGroundSide = 256;
    static constexpr int kCell = 16;

    // The cell of the next quad; false when the atlas is full.
    bool Take(int& x, int& y) {
        // Cells fill the atlas beside and below the ground's square, row by row.
        while (m_next < kSide / kCell * kSide / kCell) {
            const int cx = m_next % (kSide / kCell) * kCell, cy = m_next / (kSide / kCell) * kCell;
            ++m_next;
            if (cx < kGroundSide && cy < kGroundSide)
                continue;
            x = cx;
            y = cy;
            return true;
        }
        return false;
    }
    std::vector<Chart> charts;

private:
    int m_next = 0;
};

struct Scene {
    const Description* d = nullptr;
    Atlas atlas;
    std::vector<Box> solids; // stands as solid blocks: what shades the ground
    std::vector<Box> roofs;  // roof slabs: what shades the stands
    std::vector<V3> pylons;
    // Each tier's seat deck by side, corners in quad order: where the crowd cards lie.
    std::vector<std::array<V3, 4>> decks[4];
    bool full = false;
};

// Adds a quad (corners in order around it) to a range, with base coordinates per corner, and a lightmap cell.
void Quad(Scene& s, Range& r, V3 a, V3 b, V3 c, V3 d, const float uv[8], bool ground = false) {
    int lx = 0, ly = 0, size = Atlas::kCell;
    if (ground) {
        size = Atlas::kGroundSide;
    } else if (!s.atlas.Take(lx, ly)) {
        s.full = true;
        return;
    }
    s.atlas.charts.push_back({{a, b, c, d}, lx, ly, size, ground});
    // Lightmap coordinates half a texel inside the cell's border, so that neighbours never bleed in.
    const float inset = ground ? 1.5f : 3.0f;
    const float l0 = (lx + inset) / Atlas::kSide, l1 = (lx + size - inset) / Atlas::kSide;
    const float t0 = (ly + inset) / Atlas::kSide, t1 = (ly + size - inset) / Atlas::kSide;
    const float lm[8] = {l0, t0, l1, t0, l1, t1, l0, t1};
    const V3 p[4] = {a, b, c, d};
    const auto base = static_cast<uint16_t>(r.vertices.size());
    for (int k = 0; k < 4; ++k)
        r.vertices.push_back({p[k], uv[2 * k], uv[2 * k + 1], lm[2 * k], lm[2 * k + 1]});
    // Both windings: the passes draw the stands with and without back-face culling.
    for (int i : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2})
        r.indices.push_back(static_cast<uint16_t>(base + i));
}

// A texture rectangle in 256ths, repeated rx times along the quad's first edge and ry along the second.
void Rect(float out[8], float u0, float v0, float u1, float v1, float rx = 1, float ry = 1) {
    u0 /= 256;
    v0 /= 256;
    u1 = u0 + (u1 / 256 - u0) * rx;
    v1 = v0 + (v1 / 256 - v0) * ry;
    const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    std::copy(uv, uv + 8, out);
}

bool RayHitsBox(V3 o, V3 dir, const Box& b) {
    float t0 = 0, t1 = 1e9f;
    const float oo[3] = {o.x, o.y, o.z}, dd[3] = {dir.x, dir.y, dir.z};
    const float lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(dd[k]) < 1e-6f) {
            if (oo[k] < lo[k] || oo[k] > hi[k])
                return false;
            continue;
        }
        float a = (lo[k] - oo[k]) / dd[k], c = (hi[k] - oo[k]) / dd[k];
        if (a > c)
            std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1)
            return false;
    }
    return true;
}

float Light(const Scene& s, V3 p, V3 n, bool ground, Condition cond) {
    const Description& d = *s.d;
    if (n.y < 0)
        n = n * -1;
    if (cond == kCloud)
        return ground ? 0.9f
                      : 0.55f + 0.25f * std::fabs(n.y) +
                            0.1f * StadiumGenHash(static_cast<int>(p.x), static_cast<int>(p.z), 5);
    if (cond == kDay) {
        const float el = d.sunElevation * kPi / 180, az = d.sunAzimuth * kPi / 180;
        const V3 sun = Norm({std::cos(el) * std::sin(az), std::sin(el), -std::cos(el) * std::cos(az)});
        float direct = std::max(0.0f, Dot(n, sun));
        if (direct < 0.05f)
            direct = std::max(0.0f, Dot(n * -1, sun)) * 0.3f; // the quads are two-sided: light the lit side
        const V3 o = p + n * 8 + sun * 8;
        for (const Box& b : ground ? s.solids : s.roofs)
            if (RayHitsBox(o, sun, b)) {
                direct = 0;
                break;
            }
        return 0.5f + 0.55f * direct;
    }
    // Night: a dim sky, and the floodlights, strongest on the pitch and falling off towards the stands.
    float sum = ground ? 0.15f : 0.18f;
    for (const V3& l : s.pylons) {
        const V3 to = l - p;
        const float dist2 = Dot(to, to);
        const float facing = std::fabs(Dot(n, Norm(to)));
        sum += 0.55f * facing / (1 + dist2 / (12000.0f * 12000.0f));
    }
    return sum;
}

Picture BakeLightmap(const Scene& s, Condition cond) {
    Picture lm(Atlas::kSide, Atlas::kSide);
    lm.Fill(0, 0, lm.w, lm.h, 200, 200, 200);
    // Daylight is warm, floodlight a little cold.
    const float tint[3][3] = {{1.0f, 0.98f, 0.92f}, {0.96f, 0.97f, 1.0f}, {0.93f, 0.96f, 1.0f}};
    for (const Chart& c : s.atlas.charts) {
        const V3 n = Norm(Cross(c.c[1] - c.c[0], c.c[3] - c.c[0]));
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                const float fs = (x + 0.5f) / c.size, ft = (y + 0.5f) / c.size;
                const V3 top = c.c[0] + (c.c[1] - c.c[0]) * fs, bottom = c.c[3] + (c.c[2] - c.c[3]) * fs;
                const V3 p = top + (bottom - top) * ft;
                const float l = std::min(1.0f, Light(s, p, n, c.ground, cond)) * 255;
                lm.Set(c.x0 + x, c.y0 + y, l * tint[cond][0], l * tint[cond][1], l * tint[cond][2]);
            }
    }
    return lm;
}

// ---- Stadium geometry ------------------------------------------------------------------------------------

// The stand texture's regions (256 x 256): seats with the crowd 0-127, concrete 128-159, roof 160-191,
// fascia 192-223, white goal frame 224-255 (left half), pylon steel (right half).
constexpr float kSeatV0 = 0, kSeatV1 = 128, kConcreteV0 = 128, kConcreteV1 = 160, kRoofV0 = 160, kRoofV1 = 192,
                kFasciaV0 = 192, kFasciaV1 = 224, kWhiteV0 = 224, kWhiteV1 = 256;

Picture StandTexture(const Description& d, float shade) {
    Picture p(256, 256);
    auto c = [shade](const std::array<uint8_t, 3>& col, float f) {
        return std::array<float, 3>{col[0] * f * shade, col[1] * f * shade, col[2] * f * shade};
    };
    // Seat rows: eight rows of seats, each a lit seat back over a dark step, with spectators here and there.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            const int row = y / 16, in = y % 16;
            const bool accent = ((x / 64) + row / 4) % 3 == 2;
            std::array<float, 3> col = c(accent ? d.accent : d.seat, in < 9 ? 1.0f : 0.55f);
            if (in >= 13)
                col = c(d.concrete, 0.7f);
            const float h = StadiumGenHash(x / 4, row, d.number);
            if (in < 11 && h < 0.55f) { // a spectator: shirt, then head
                const int kind = static_cast<int>(StadiumGenHash(x / 4, row, d.number + 7) * 6);
                static const float shirts[6][3] = {{200, 30, 30}, {30, 60, 170}, {230, 230, 230},
                                                   {240, 200, 40}, {40, 40, 40}, {30, 140, 60}};
                if (in >= 4)
                    col = {shirts[kind][0] * shade, shirts[kind][1] * shade, shirts[kind][2] * shade};
                else if (x % 4 >= 1 && x % 4 <= 2)
                    col = {205 * shade, 160 * shade, 130 * shade};
            }
            p.Set(x, y, col[0], col[1], col[2]);
        }
    for (int y = 128; y < 160; ++y)
        for (int x = 0; x < 256; ++x) {
            const float n = 0.85f + 0.15f * Fractal(x / 16.0f, y / 16.0f, 16, 3, 3);
            const auto col = c(d.concrete, n * ((x % 64 == 0) ? 0.7f : 1.0f));
            p.Set(x, y, col[0], col[1], col[2]);
        }
    for (int y = 160; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            const auto col = c(d.roof, (x % 32 < 2 ? 0.75f : 1.0f) * (0.92f + 0.08f * StadiumGenHash(x, y, 9)));
            p.Set(x, y, col[0], col[1], col[2]);
        }
    for (int y = 192; y < 224; ++y)
        for (int x = 0; x < 256; ++x) {
            const auto col = y < 198 || y >= 218 ? c(d.accent, 1.0f) : c(d.seat, 0.8f);
            p.Set(x, y, col[0], col[1], col[2]);
        }
    p.Fill(0, 224, 128, 256, 250 * shade, 250 * shade, 250 * shade);
    for (int y = 224; y < 256; ++y)
        for (int x = 128; x < 256; ++x)
            p.Set(x, y, (110 + 30 * ((x / 4 + y / 4) % 2)) * shade, 115 * shade, 120 * shade);
    return p;
}

// Ground part B: the grass square around the pitch, its UVs tiling the grass tile two stripes a period.
void BuildGround(Scene& s, Mesh& m, const std::string& texture) {
    float uv[8];
    const float u0 = -kGroundX / kStripePeriod, u1 = kGroundX / kStripePeriod;
    const float v0 = -kGroundZ / kStripePeriod, v1 = kGroundZ / kStripePeriod;
    const float t[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    std::copy(t, t + 8, uv);
    Quad(s, m.R(texture), {-kGroundX, 0, -kGroundZ}, {kGroundX, 0, -kGroundZ}, {kGroundX, 0, kGroundZ},
         {-kGroundX, 0, kGroundZ}, uv, true);
}

// Part C: the track between the grass and the stands, four strips; from the concrete band when it reads
// the stand texture, else from a track texture of its own.
void BuildTrack(Scene& s, Mesh& m, const std::string& texture, bool standTexture) {
    const float v0 = standTexture ? kConcreteV0 : 0, v1 = standTexture ? kConcreteV1 : 256;
    float uv[8];
    Rect(uv, 0, v0, 256, v1, 8, 1);
    const float y = 2;
    Quad(s, m.R(texture), {-kStandX, y, -kStandZ}, {kStandX, y, -kStandZ}, {kStandX, y, -kGroundZ},
         {-kStandX, y, -kGroundZ}, uv);
    Quad(s, m.R(texture), {-kStandX, y, kGroundZ}, {kStandX, y, kGroundZ}, {kStandX, y, kStandZ},
         {-kStandX, y, kStandZ}, uv);
    Rect(uv, 0, v0, 256, v1, 1, 5);
    Quad(s, m.R(texture), {-kStandX, y, -kGroundZ}, {-kGroundX, y, -kGroundZ}, {-kGroundX, y, kGroundZ},
         {-kStandX, y, kGroundZ}, uv);
    Quad(s, m.R(texture), {kGroundX, y, -kGroundZ}, {kStandX, y, -kGroundZ}, {kStandX, y, kGroundZ},
         {kGroundX, y, kGroundZ}, uv);
}

// A side's frame: a point (along, out, up) measured along the side's length, outwards from the pitch and
// up, turned into display units.
struct SideFrame {
    int side;
    V3 P(float along, float out, float up) const {
        switch (side) {
        case 0: return {along, up, -out};
        case 1: return {-along, up, out};
        case 2: return {-out, up, -along};
        default: return {out, up, along};
        }
    }
};

// One stand: tiers of raked seating with front walls, end walls, a back wall and an optional roof.
// Returns the stand's top height. Long sides run past the corners to close the bowl.
float BuildStand(Scene& s, Mesh& stands, Mesh& roof, int side, const std::string& texture) {
    const Stand& st = s.d->stands[side];
    if (st.tiers <= 0)
        return 0;
    const bool longSide = side < 2;
    const float inner = longSide ? kStandZ : kStandX;
    const float half = longSide ? kStandX + s.d->stands[2].depth * kM * 0.6f : kStandZ;
    const SideFrame f{side};
    Range& r = stands.R(texture);
    float uv[8];
    const float depth = st.depth * kM / st.tiers;
    const float rise = depth * std::tan(st.rake * kPi / 180);
    float out = inner, base = 1.2f * kM;
    const float seatRepeat = 2 * half / (14 * kM);
    // Front wall of the lowest tier.
    Rect(uv, 0, kFasciaV0, 256, kFasciaV1, seatRepeat, 1);
    Quad(s, r, f.P(-half, out, base), f.P(half, out, base), f.P(half, out, 0), f.P(-half, out, 0), uv);
    for (int t = 0; t < st.tiers; ++t) {
        const float out1 = out + depth, top = base + rise;
        // The seat deck, its rows along the side.
        const float rows = depth / (0.8f * kM) / 8;
        Rect(uv, 0, kSeatV0, 256, kSeatV1, seatRepeat, rows);
        Quad(s, r, f.P(-half, out, base), f.P(half, out, base), f.P(half, out1, top), f.P(-half, out1, top), uv);
        s.decks[side].push_back({f.P(-half, out, base), f.P(half, out, base), f.P(half, out1, top), f.P(-half, out1, top)});
        // End walls (triangles as quads with two corners together).
        Rect(uv, 0, kConcreteV0, 64, kConcreteV1);
        for (float e : {-half, half})
            Quad(s, r, f.P(e, out, base), f.P(e, out1, top), f.P(e, out1, 0), f.P(e, out, 0), uv);
        out = out1;
        base = top;
        if (t + 1 < st.tiers) {
            // The next tier sits back and up behind a fascia over a concourse gap.
            const float gap = 2.5f * kM;
            Rect(uv, 0, kFasciaV0, 256, kFasciaV1, seatRepeat, 1);
            Quad(s, r, f.P(-half, out, base + gap), f.P(half, out, base + gap), f.P(half, out, base),
                 f.P(-half, out, base), uv);
            base += gap;
        }
    }
    // Back wall.
    Rect(uv, 0, kConcreteV0, 256, kConcreteV1, seatRepeat, 2);
    Quad(s, r, f.P(-half, out, base + 2 * kM), f.P(half, out, base + 2 * kM), f.P(half, out, 0),
         f.P(-half, out, 0), uv);
    const V3 a = f.P(-half, inner, 0), b = f.P(half, out, base);
    s.solids.push_back({{std::min(a.x, b.x), 0, std::min(a.z, b.z)}, {std::max(a.x, b.x), base, std::max(a.z, b.z)}});
    float height = base + 2 * kM;
    if (st.roof) {
        const float roofY = base + 5 * kM, front = inner + 0.15f * (out - inner);
        Range& rr = roof.R(texture);
        Rect(uv, 0, kRoofV0, 256, kRoofV1, seatRepeat, 3);
        Quad(s, rr, f.P(-half, front, roofY), f.P(half, front, roofY), f.P(half, out + kM, roofY + 1.5f * kM),
             f.P(-half, out + kM, roofY + 1.5f * kM), uv);
        Rect(uv, 0, kFasciaV0, 256, kFasciaV1, seatRepeat, 1);
        Quad(s, rr, f.P(-half, front, roofY + 1.2f * kM), f.P(half, front, roofY + 1.2f * kM),
             f.P(half, front, roofY - 0.3f * kM), f.P(-half, front, roofY - 0.3f * kM), uv);
        // Columns at the back, every twenty metres.
        Rect(uv, 128, kWhiteV0, 256, kWhiteV1);
        for (float x = -half + 4 * kM; x < half; x += 20 * kM)
            Quad(s, rr, f.P(x, out - 0.3f * kM, roofY), f.P(x + 0.6f * kM, out - 0.3f * kM, roofY),
                 f.P(x + 0.6f * kM, out - 0.3f * kM, base), f.P(x, out - 0.3f * kM, base), uv);
        const V3 c = f.P(-half, front, roofY - 0.5f * kM), e = f.P(half, out + kM, roofY + 1.5f * kM);
        s.roofs.push_back({{std::min(c.x, e.x), roofY - 0.5f * kM, std::min(c.z, e.z)},
                           {std::max(c.x, e.x), roofY + 1.5f * kM, std::max(c.z, e.z)}});
        height = roofY + 1.5f * kM;
    }
    return height;
}

// A box of six quads (the goal frame's posts and bar, the pylons' masts).
void BoxQuads(Scene& s, Range& r, V3 lo, V3 hi, const float uv[8]) {
    const V3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                     {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int f[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    for (const auto& q : f)
        Quad(s, r, c[q[0]], c[q[1]], c[q[2]], c[q[3]], uv);
}

// The goal frames at both goal lines: posts 7.32 m apart, bar 2.44 m up, and the frame of the net behind.
void BuildGoals(Scene& s, Range& r) {
    float uv[8];
    Rect(uv, 8, kWhiteV0 + 8, 120, kWhiteV1 - 8);
    const float w = 0.12f * kM / 2, halfMouth = 3.66f * kM, bar = 2.44f * kM, back = 2.0f * kM;
    for (float sign : {-1.0f, 1.0f}) {
        const float x = sign * kHalfLength;
        for (float z : {-halfMouth, halfMouth}) {
            BoxQuads(s, r, {x - w, 0, z - w}, {x + w, bar + w, z + w}, uv);
            const float bx = x + sign * back;
            BoxQuads(s, r, {std::min(x, bx) - w / 2, bar - w, z - w / 2}, {std::max(x, bx) + w / 2, bar, z + w / 2}, uv);
            BoxQuads(s, r, {bx - w / 2, 0, z - w / 2}, {bx + w / 2, bar, z + w / 2}, uv);
        }
        BoxQuads(s, r, {x - w, bar - w, -halfMouth}, {x + w, bar + w, halfMouth}, uv);
        const float bx = x + sign * back;
        BoxQuads(s, r, {bx - w / 2, bar - w, -halfMouth}, {bx + w / 2, bar, halfMouth}, uv);
    }
}

// Floodlight pylons at the four corners, leaning over the stands; their lamp heads glow in part F and
// throw cones of light in parts O (north pair) and P (south pair).
void BuildPylons(Scene& s, Range& mast, Mesh& glow, Mesh& coneO, Mesh& coneP, const std::string& glowTex,
                 const std::string& coneTex) {
    if (s.d->pylonHeight <= 0)
        return;
    const float h = s.d->pylonHeight * kM;
    float uv[8];
    for (int i = 0; i < 4; ++i) {
        const float sx = i % 2 ? 1.0f : -1.0f, sz = i / 2 ? 1.0f : -1.0f;
        const V3 foot{sx * (kStandX + 24 * kM), 0, sz * (kStandZ + 22 * kM)};
        const float m = 0.8f * kM;
        Rect(uv, 128, kWhiteV0, 256, kWhiteV1, 1, 8);
        BoxQuads(s, mast, {foot.x - m, 0, foot.z - m}, {foot.x + m, h, foot.z + m}, uv);
        // The lamp bank faces the centre spot.
        const V3 head{foot.x, h + 2 * kM, foot.z};
        const V3 toward = Norm(V3{-head.x, 0, -head.z});
        const V3 sideways{-toward.z, 0, toward.x};
        const float hw = 5 * kM, hh = 3 * kM;
        Rect(uv, 0, kRoofV0, 256, kRoofV1);
        Quad(s, mast, head - sideways * hw + V3{0, hh, 0}, head + sideways * hw + V3{0, hh, 0},
             head + sideways * hw - V3{0, hh, 0}, head - sideways * hw - V3{0, hh, 0}, uv);
        s.pylons.push_back(head + toward * kM);
        // Glow: a larger square around the lamps, slightly towards the pitch.
        const V3 g = head + toward * (0.5f * kM);
        const float gw = 9 * kM;
        float guv[8];
        Rect(guv, 0, 0, 256, 256);
        const V3 gp[4] = {g - sideways * gw + V3{0, gw, 0}, g + sideways * gw + V3{0, gw, 0},
                          g + sideways * gw - V3{0, gw, 0}, g - sideways * gw - V3{0, gw, 0}};
        RawQuad(glow.R(glowTex), gp, guv);
        // Cone: from the lamps down to a pool on the pitch.
        const V3 pool{foot.x * 0.35f, 0, foot.z * 0.35f};
        const float pw = 16 * kM;
        const V3 cp[4] = {head - sideways * hw, head + sideways * hw, pool + sideways * pw, pool - sideways * pw};
        const float cuv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        RawQuad((i / 2 ? coneP : coneO).R(coneTex), cp, cuv);
    }
}

Picture GlowTexture(bool alphaTest) {
    Picture p(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1 - r, 0.0f, 1.0f);
            const float core = a * a;
            if (alphaTest)
                p.Set(x, y, 255, 250, 230, core > 0.25f ? 255 : 0);
            else
                p.Set(x, y, 255 * core, 250 * core, 225 * core, 255 * core);
        }
    return p;
}

Picture ConeTexture() {
    Picture p(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float across = 1 - std::fabs((x - 31.5f) / 32);
            const float along = 1 - y / 64.0f;
            const float l = 60 * across * across * (0.3f + 0.7f * along);
            p.Set(x, y, l, l, l * 0.95f, l);
        }
    return p;
}

Picture TrackTexture(const Description& d) {
    Picture p(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float n = 0.85f + 0.15f * StadiumGenHash(x, y, 11);
            const bool lane = y % 16 == 0;
            p.Set(x, y, lane ? 235 : d.track[0] * n, lane ? 235 : d.track[1] * n, lane ? 235 : d.track[2] * n);
        }
    return p;
}

// The crowd cards J-N: J, K, L and M the front rows of the lowest tier of the north, south, west and east
// stands, N the back rows of every stand's top tier. Every row of seats holds upright cards of two spectators
// (a metre wide, two tall) standing on the row, a little apart so that no two cards share a corner: the game
// takes each card for one figure with its own colour and animation. J and K read the three stacked frames of
// the crowd picture's low bands, L, M and N the upper band's two frames side by side.
struct CrowdCard {
    V3 p[4];
    float uv[8];
    uint8_t shade;
};
constexpr float kCrowdRow = 0.8f * kM, kCrowdCard = 1.0f * kM, kCrowdHeight = 2.0f * kM, kCrowdGap = 6;

void CrowdRows(std::vector<CrowdCard>& cards, const std::array<V3, 4>& d, float from, float to, bool upperBand,
               int seed) {
    const V3 across = d[3] - d[0];
    const float deep = std::sqrt(across.x * across.x + across.z * across.z);
    const int rows = std::max(1, static_cast<int>((to - from) * deep / kCrowdRow));
    for (int row = 0; row < rows; ++row) {
        const float f = from + (to - from) * (row + 0.5f) / rows;
        const V3 a = d[0] + (d[3] - d[0]) * f, b = d[1] + (d[2] - d[1]) * f;
        const V3 along = b - a;
        const float length = std::sqrt(Dot(along, along));
        const V3 dir = along * (1 / length), up{0, kCrowdHeight, 0};
        const int count = static_cast<int>(length / (kCrowdCard + kCrowdGap));
        for (int i = 0; i < count; ++i) {
            const float h = StadiumGenHash(i, row, seed);
            // Now and then an empty stretch of seats.
            if (StadiumGenHash(i, row, seed + 1) < 0.06f)
                continue;
            const V3 p0 = a + dir * (i * (kCrowdCard + kCrowdGap)), p1 = p0 + dir * kCrowdCard;
            CrowdCard c{};
            c.p[0] = p0 + up;
            c.p[1] = p1 + up;
            c.p[2] = p1;
            c.p[3] = p0;
            const float u0 = upperBand ? 0.125f * static_cast<int>(h * 4) : 0.125f * static_cast<int>(h * 8);
            const float v0 = upperBand ? 0.75f : 0.0f;
            const float uv[8] = {u0, v0, u0 + 0.125f, v0, u0 + 0.125f, v0 + 0.25f, u0, v0 + 0.25f};
            std::copy(uv, uv + 8, c.uv);
            c.shade = static_cast<uint8_t>(228 + 27 * StadiumGenHash(i, row, seed + 2));
            cards.push_back(c);
        }
    }
}

// The crowd file: format 322 (position, colour, coordinates), one range, one winding (the crowd is drawn
// without culling).
Bytes WriteCrowdMesh(const std::vector<CrowdCard>& cards, const std::string& name) {
    const auto vertices = static_cast<uint32_t>(cards.size() * 4), faces = static_cast<uint32_t>(cards.size() * 2);
    if (vertices > 65536) {
        std::fprintf(stderr, "stadium: crowd %s has more than 65536 vertices\n", name.c_str());
        std::exit(1);
    }
    float radius = 0;
    for (const CrowdCard& c : cards)
        for (const V3& p : c.p)
            radius = std::max(radius, std::sqrt(Dot(p, p)));
    Bytes out;
    W::Header(out, radius / 4096, {0, 0, 0}, 0);
    W::Int(out, 0);
    W::MeshHeader(out, name, cards.empty() ? 0 : 1, faces, vertices, 0, 322);
    if (!cards.empty())
        W::Range(out, "Audience0.gtx", 0, 0, faces, 0, vertices);
    for (const CrowdCard& c : cards)
        for (int k = 0; k < 4; ++k) {
            W::Float(out, c.p[k].x);
            W::Float(out, c.p[k].y);
            W::Float(out, c.p[k].z);
            for (int ch = 0; ch < 4; ++ch)
                out.push_back(ch < 3 ? c.shade : 255);
            W::Float(out, c.uv[2 * k]);
            W::Float(out, c.uv[2 * k + 1]);
        }
    for (size_t i = 0; i < cards.size(); ++i)
        for (int k : {0, 1, 2, 0, 2, 3})
            W::Short(out, static_cast<uint16_t>(i * 4 + static_cast<size_t>(k)));
    return out;
}

void BuildCrowd(const Scene& s, std::vector<CrowdCard> crowd[5]) {
    for (int side = 0; side < 4; ++side) {
        if (s.decks[side].empty())
            continue;
        CrowdRows(crowd[side], s.decks[side].front(), 0.04f, 0.6f, side >= 2, s.d->number * 16 + side);
        CrowdRows(crowd[4], s.decks[side].back(), 0.62f, 0.96f, true, s.d->number * 16 + 8 + side);
    }
}

// ---- Shared pictures --------------------------------------------------------------------------------------

// Grass tile N: two mown stripes across u, small-scale blade noise; dry, wet (darker, with sheen) or snow.
Picture GrassTile(int n) {
    static const float kHues[8][3] = {{66, 142, 52}, {72, 150, 58}, {58, 136, 50}, {76, 146, 48},
                                      {62, 148, 62}, {70, 138, 46}, {64, 144, 56}, {80, 152, 60}};
    const bool snow = n >= 20;
    const bool wet = !snow && n % 2 == 0;
    const float* hue = kHues[((n - 1) / 2) % 8];
    Picture p(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool light = x < 128;
            // Stripe edges soften over a few texels.
            const float edge = std::min({std::fabs(x - 128.0f), static_cast<float>(x), 256.0f - x}) / 3.0f;
            const float stripe = (light ? 1.0f : 0.8f) * (edge < 1 ? 0.9f + 0.1f * edge : 1.0f);
            const float blades =
                0.86f + 0.2f * StadiumGenHash(x, y, n) + 0.08f * Fractal(x / 32.0f, y / 32.0f, 8, n, 3);
            float r = hue[0] * stripe * blades, g = hue[1] * stripe * blades, b = hue[2] * stripe * blades;
            if (wet) {
                const float sheen = 18 * Fractal(x / 16.0f, y / 16.0f, 16, n + 40, 2);
                r = r * 0.82f + sheen;
                g = g * 0.9f + sheen;
                b = b * 0.85f + sheen * 1.2f;
            }
            if (snow) {
                const float cover = Fractal(x / 32.0f, y / 32.0f, 8, n + 80, 4);
                const float white = (n == 20 ? 0.85f : 0.75f) + 0.25f * cover;
                const float s = (light ? 252 : 240) * (0.96f + 0.04f * StadiumGenHash(x, y, n + 3));
                const float k = std::clamp((white - 0.55f) * 2.5f, 0.0f, 1.0f);
                r = r + (s - r) * k;
                g = g + (s + 2 - g) * k;
                b = b + (s + 6 - b) * k;
            }
            p.Set(x, y, r, g, b);
        }
    return p;
}

// Sky: v 0 at the top of the box, 1 at its foot; a gradient with cloud noise, stars at night.
Picture SkyTexture(Condition cond) {
    Picture p(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float t = y / 255.0f;
            const float cloud = Fractal(x / 32.0f, y / 16.0f, 8, cond + 20, 5);
            float r, g, b;
            if (cond == kDay) {
                r = 70 + 130 * t;
                g = 130 + 95 * t;
                b = 215 + 35 * t;
                const float c = std::clamp((cloud - 0.52f) * 3.0f, 0.0f, 0.85f) * (1 - t * 0.3f);
                r += (245 - r) * c;
                g += (245 - g) * c;
                b += (248 - b) * c;
            } else if (cond == kCloud) {
                const float c = 0.75f + 0.35f * cloud;
                r = (120 + 60 * t) * c;
                g = (125 + 60 * t) * c;
                b = (135 + 60 * t) * c;
            } else {
                r = 4 + 14 * t;
                g = 8 + 18 * t;
                b = 26 + 34 * t;
                const float c = std::clamp((cloud - 0.6f) * 1.5f, 0.0f, 0.5f);
                r += 20 * c;
                g += 20 * c;
                b += 25 * c;
                if (t < 0.8f && StadiumGenHash(x, y, 77) > 0.994f) {
                    const float s = 150 + 100 * StadiumGenHash(x, y, 78);
                    r = g = b = s;
                }
            }
            p.Set(x, y, r, g, b);
        }
    return p;
}

// The sky box: a cylinder 350 m across with a cap, its texture twice round.
Bytes SkyBoxMesh() {
    Mesh m;
    Range& r = m.R("Stadium_Day_sky.pvr");
    const float radius = 56000, low = -6000, high = 26000;
    constexpr int kSegments = 24;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
        const V3 p0{radius * std::cos(a0), high, radius * std::sin(a0)}, p1{radius * std::cos(a1), high, radius * std::sin(a1)};
        const float u0 = 2.0f * i / kSegments, u1 = 2.0f * (i + 1) / kSegments;
        const auto base = static_cast<uint16_t>(r.vertices.size());
        const V3 ps[4] = {p0, p1, {p1.x, low, p1.z}, {p0.x, low, p0.z}};
        const float uv[8] = {u0, 0.08f, u1, 0.08f, u1, 1, u0, 1};
        for (int k = 0; k < 4; ++k)
            r.vertices.push_back({ps[k], uv[2 * k], uv[2 * k + 1], 0, 0});
        const auto top = static_cast<uint16_t>(r.vertices.size());
        r.vertices.push_back({{0, high + 8000, 0}, (u0 + u1) / 2, 0, 0, 0});
        // The wall and its cap triangle, both windings.
        for (int k : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2})
            r.indices.push_back(static_cast<uint16_t>(base + k));
        for (int k : {0, 4, 1, 1, 4, 0})
            r.indices.push_back(static_cast<uint16_t>(k == 4 ? top : base + k));
    }
    return WriteMesh(m, "SkyBox", false);
}

// The pitch markings as flat strips 15 cm wide at height y, every corner with the coordinates uv.
void AddPitchLines(Range& r, Range& dots, float y, const float uv[8]) {
    const float w = 12;
    auto seg = [&](Range& rr, float x0, float z0, float x1, float z1) {
        const V3 a{x0, y, z0}, b{x1, y, z1};
        const V3 d = Norm(b - a);
        const V3 left{-d.z * w, 0, d.x * w};
        const V3 ps[4] = {a + left - d * w, b + left + d * w, b - left + d * w, a - left - d * w};
        RawQuad(rr, ps, uv);
    };
    const float L = kHalfLength, Wd = kHalfWidth;
    seg(r, -L, -Wd, L, -Wd);
    seg(r, -L, Wd, L, Wd);
    seg(r, -L, -Wd, -L, Wd);
    seg(r, L, -Wd, L, Wd);
    seg(r, 0, -Wd, 0, Wd);
    for (float s : {-1.0f, 1.0f}) {
        const float boxes[2][2] = {{5760, 3152}, {7504, 1424}};
        for (const auto& b : boxes) {
            seg(r, s * L, -b[1], s * b[0], -b[1]);
            seg(r, s * L, b[1], s * b[0], b[1]);
            seg(r, s * b[0], -b[1], s * b[0], b[1]);
        }
        // Penalty arc: the part of the circle round the spot that lies outside the area, the spot where
        // the game's outline of the arc puts it.
        const float spot = static_cast<float>(5760 + FX_SinIdx(5472) * 1500 / 4096);
        const float start = std::acos((spot - 5760) / 1500);
        constexpr int kSteps = 16;
        for (int i = 0; i < kSteps; ++i) {
            const float a0 = -start + 2 * start * i / kSteps, a1 = -start + 2 * start * (i + 1) / kSteps;
            seg(r, s * (spot - 1500 * std::cos(a0)), 1500 * std::sin(a0), s * (spot - 1500 * std::cos(a1)),
                1500 * std::sin(a1));
        }
        // Corner arcs, 1 m.
        for (float t : {-1.0f, 1.0f})
            for (int i = 0; i < 4; ++i) {
                const float a0 = kPi / 2 * i / 4, a1 = kPi / 2 * (i + 1) / 4;
                seg(r, s * (L - kM * std::sin(a0)), t * (Wd - kM * std::cos(a0)), s * (L - kM * std::sin(a1)),
                    t * (Wd - kM * std::cos(a1)));
            }
        // Penalty spot.
        seg(dots, s * spot - 18, 0, s * spot + 18, 0);
    }
    constexpr int kCircle = 48;
    for (int i = 0; i < kCircle; ++i) {
        const float a0 = 2 * kPi * i / kCircle, a1 = 2 * kPi * (i + 1) / kCircle;
        seg(r, 1500 * std::sin(a0), 1500 * std::cos(a0), 1500 * std::sin(a1), 1500 * std::cos(a1));
    }
    seg(dots, -18, 0, 18, 0);
}

// The textured pitch-line mesh, a little above the grass (the pass draws it without depth test).
Bytes PitchLinesMesh() {
    Mesh m;
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    AddPitchLines(m.R("Lign_NM.gtx"), m.R("Lign_DOT_NM.gtx"), 1, uv);
    return WriteMesh(m, "PGLines", false);
}

// The old stadiums' goal cage: goal line at x = 0, the net's frame towards +x, scaled down by the 1.098
// the pass draws it with.
Bytes CageMesh() {
    Scene s;
    Description d;
    s.d = &d;
    Mesh m;
    Range& r = m.R("Cage.pvr");
    const float k = 1 / 1.098f, w = 0.12f * kM / 2 * k, half = 3.66f * kM * k, bar = 2.44f * kM * k, back = 2 * kM * k;
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (float z : {-half, half}) {
        BoxQuads(s, r, {-w, 0, z - w}, {w, bar + w, z + w}, uv);
        BoxQuads(s, r, {0, bar - w, z - w / 2}, {back, bar, z + w / 2}, uv);
        BoxQuads(s, r, {back - w / 2, 0, z - w / 2}, {back + w / 2, bar, z + w / 2}, uv);
    }
    BoxQuads(s, r, {-w, bar - w, -half}, {w, bar + w, half}, uv);
    BoxQuads(s, r, {back - w / 2, bar - w, -half}, {back + w / 2, bar, half}, uv);
    return WriteMesh(m, "Cage", false);
}

// The advert boards along both touchlines and behind both goals, 1 m high; their texture shows the
// first panel (the upper 9/16) and scrolls to the second.
Bytes AdvertMesh() {
    Mesh m;
    Range& r = m.R("Adv01_noe.pvr");
    const float h = kM, zOff = kHalfWidth + 4 * kM, xOff = kHalfLength + 4.5f * kM;
    auto board = [&](V3 a, V3 b, float length) {
        const float reps = length / (12 * kM);
        const float uv[8] = {0, 0, reps, 0, reps, 9.0f / 16, 0, 9.0f / 16};
        const V3 ps[4] = {a + V3{0, h, 0}, b + V3{0, h, 0}, b, a};
        RawQuad(r, ps, uv);
    };
    const float len = 2 * kHalfLength - 12 * kM;
    board({-len / 2, 0, -zOff}, {len / 2, 0, -zOff}, len);
    board({len / 2, 0, zOff}, {-len / 2, 0, zOff}, len);
    for (float sx : {-1.0f, 1.0f}) {
        board({sx * xOff, 0, sx * 6 * kM}, {sx * xOff, 0, sx * 26 * kM}, 20 * kM);
        board({sx * xOff, 0, -sx * 26 * kM}, {sx * xOff, 0, -sx * 6 * kM}, 20 * kM);
    }
    return WriteMesh(m, "Adverts", false);
}

// ---- Giant screen -----------------------------------------------------------------------------------------

// The screen picture, 256 x 256: the lit panel in rows 0-127 (the clock's colon and the score's dash
// fixed in it, the flags' and names' places left dark for the match to fill), the digit strip 0-9 in
// rows 136-163 (digit d from x 20d + 7, 19 wide; the strip's eleventh cell, from x 207, is blank) and the
// housing's grey below. Each digit quad's place on the panel is where the mesh puts it.
namespace Screen {
constexpr int kPanelRows = 128;
constexpr float kWidth = 18 * kM, kHeight = 9 * kM;  // the panel in display units at scale 1
// Digit cells 0-8 on the panel: their left texel x and top texel y (19 x 28 texels each). Cells 0, 8, 7,
// then 6, 5 read as the clock "MMM:SS"; cells 1, 2 and 3, 4 as the two scores.
constexpr int kCellX[9] = {72, 84, 104, 133, 153, 165, 145, 112, 92};
constexpr int kCellY[9] = {14, 68, 68, 68, 68, 14, 14, 14, 14};
constexpr int kDigitW = 19, kDigitH = 28, kStripY = 136, kBlankX = 207;
const uint8_t kDigits[10][7] = {
    {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},   {14, 17, 1, 2, 4, 8, 31},  {31, 2, 4, 2, 1, 17, 14},
    {2, 6, 10, 18, 31, 2, 2},     {31, 16, 30, 1, 1, 17, 14}, {6, 8, 16, 30, 17, 17, 14}, {31, 1, 2, 4, 8, 8, 8},
    {14, 17, 17, 14, 17, 17, 14}, {14, 17, 17, 15, 1, 2, 12},
};
} // namespace Screen

Picture GiantScreenPicture() {
    using namespace Screen;
    Picture p(256, 256);
    const float bg[3] = {10, 16, 34};
    // The panel's ground with a faint scan-line grain on its even rows; the digit strip (rows 136-163,
    // even too) carries the same, so a digit cell sits on the panel without a seam.
    auto ground = [&](int y0, int y1) {
        p.Fill(0, y0, 256, y1, bg[0], bg[1], bg[2]);
        for (int y = y0; y < y1; y += 2)
            p.Fill(0, y, 256, y + 1, bg[0] + 6, bg[1] + 8, bg[2] + 14);
    };
    ground(0, kPanelRows);
    p.Fill(0, 0, 256, 3, 60, 110, 200);
    p.Fill(0, kPanelRows - 3, 256, kPanelRows, 60, 110, 200);
    p.Fill(0, 0, 3, kPanelRows, 60, 110, 200);
    p.Fill(253, 0, 256, kPanelRows, 60, 110, 200);
    // The flags' frames.
    for (int x0 : {17, 190})
        p.Fill(x0, 66, x0 + 50, 101, 200, 200, 210);
    const float amber[3] = {255, 196, 60}, white[3] = {240, 240, 240};
    // Colon between the minutes and the seconds; dash between the scores.
    p.Fill(136, 20, 140, 24, amber[0], amber[1], amber[2]);
    p.Fill(136, 34, 140, 38, amber[0], amber[1], amber[2]);
    p.Fill(125, 80, 132, 84, white[0], white[1], white[2]);
    // The digit strip on the panel's ground (the blank cell shows as ground).
    ground(kStripY, kStripY + kDigitH);
    for (int d = 0; d < 10; ++d)
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (kDigits[d][row] & (16 >> col)) {
                    const int x = 20 * d + 7 + 2 + col * 3, y = kStripY + 3 + row * 3;
                    p.Fill(x, y, x + 3, y + 3, white[0], white[1], white[2]);
                }
    // The housing: dark grey steel with lighter ribs.
    p.Fill(0, 176, 256, 256, 58, 60, 64);
    for (int y = 180; y < 256; y += 12)
        p.Fill(0, y, 256, y + 2, 84, 86, 92);
    return p;
}

// "giantscreen.mesh": quads 0-8 the digit cells (their vertices in the order the game rewrites: top
// right, bottom left, top left, bottom right; the blank cell to start with), then the panel, its housing
// box behind it and two legs. Facing +z, centred on x, standing on y = 0; display units at scale 1.
Bytes GiantScreenMesh() {
    using namespace Screen;
    Mesh m;
    Range& r = m.R("giantscreen.gtx");
    const float legs = 1.2f * kM, texel = kWidth / 256;
    auto px = [&](float tx) { return -kWidth / 2 + tx * texel; };
    auto py = [&](float ty) { return legs + kHeight - ty * (kHeight / kPanelRows); };
    auto quad = [&](const V3 ps[4], const float uv[8], bool both) {
        const auto base = static_cast<uint16_t>(r.vertices.size());
        for (int k = 0; k < 4; ++k)
            r.vertices.push_back({ps[k], uv[2 * k], uv[2 * k + 1], 0, 0});
        for (int k : {0, 2, 1, 0, 1, 3})
            r.indices.push_back(static_cast<uint16_t>(base + k));
        if (both)
            for (int k : {0, 1, 2, 0, 3, 1})
                r.indices.push_back(static_cast<uint16_t>(base + k));
    };
    const float u0 = (kBlankX + 19) / 256.0f, u1 = kBlankX / 256.0f;
    const float v0 = kStripY / 256.0f, v1 = (kStripY + kDigitH) / 256.0f;
    for (int cell = 0; cell < 9; ++cell) {
        const float x0 = px(kCellX[cell]), x1 = px(kCellX[cell] + kDigitW);
        const float y0 = py(kCellY[cell]), y1 = py(kCellY[cell] + kDigitH);
        const V3 ps[4] = {{x1, y0, 6}, {x0, y1, 6}, {x0, y0, 6}, {x1, y1, 6}};
        const float uv[8] = {u0, v0, u1, v1, u1, v0, u0, v1};
        quad(ps, uv, false);
    }
    {
        const V3 ps[4] = {{px(256), py(0), 3}, {px(0), py(kPanelRows), 3}, {px(0), py(0), 3}, {px(256), py(kPanelRows), 3}};
        const float uv[8] = {1, 0, 0, kPanelRows / 256.0f, 0, 0, 1, kPanelRows / 256.0f};
        quad(ps, uv, false);
    }
    // Housing: a box from a little outside the panel back 1.5 m, and two legs down to y = 0.
    float steel[8];
    Rect(steel, 0, 178, 256, 254);
    auto box = [&](V3 lo, V3 hi) {
        const V3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                         {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        // Each face's corners in turn round it; the quad takes them diagonal first.
        const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 2, 6, 7}};
        for (const auto& f : faces) {
            const V3 ps[4] = {c[f[0]], c[f[2]], c[f[1]], c[f[3]]};
            const float uv[8] = {steel[2], steel[1], steel[0], steel[5], steel[0], steel[1], steel[2], steel[5]};
            quad(ps, uv, true);
        }
    };
    const float rim = 0.4f * kM;
    box({px(0) - rim, legs - rim, -1.5f * kM}, {px(256) + rim, legs + kHeight + rim, 0});
    for (float x : {-kWidth / 4, kWidth / 4})
        box({x - 0.3f * kM, 0, -1.2f * kM}, {x + 0.3f * kM, legs, -0.3f * kM});
    return WriteMesh(m, "GiantScreen", false);
}

// Advert texture: two panels, the upper 9/16 and the lower 7/16, each with its brand words.
Picture AdvertTexture(const std::vector<std::string>& words, int seed) {
    Picture p(256, 256);
    static const float kColours[6][2][3] = {
        {{200, 20, 30}, {255, 255, 255}}, {{20, 50, 150}, {250, 210, 40}}, {{250, 250, 250}, {20, 90, 60}},
        {{30, 30, 30}, {240, 130, 20}},   {{250, 200, 30}, {30, 30, 120}}, {{20, 120, 190}, {255, 255, 255}},
    };
    const int panels[2][2] = {{0, 144}, {144, 256}};
    for (int panel = 0; panel < 2; ++panel) {
        for (int half = 0; half < 2; ++half) {
            const size_t wi = (static_cast<size_t>(seed) + panel * 2 + half) % std::max<size_t>(1, words.size());
            const auto& c = kColours[(seed + panel * 2 + half) % 6];
            const int x0 = half * 128, y0 = panels[panel][0], y1 = panels[panel][1];
            p.Fill(x0, y0, x0 + 128, y1, c[0][0], c[0][1], c[0][2]);
            if (!words.empty())
                DrawWord(p, words[wi], x0 + 64, (y0 + y1) / 2, words[wi].size() > 6 ? 2 : 3, {c[1][0], c[1][1], c[1][2]});
        }
    }
    return p;
}

// Pitch-line textures: plain (no alpha: the lines are drawn opaque in their colour).
Picture LineTexture(bool snow) {
    Picture p(16, 16);
    p.Fill(0, 0, 16, 16, snow ? 235 : 255, snow ? 245 : 255, 255);
    return p;
}

} // namespace

bool ReadDescription(const std::string& path, Description& d, std::string& error) {
    std::string text;
    if (!ToolInput::ReadBoundedText(path, SourceLines::kLargest, "a stadium description", text, error))
        return false;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto bad = [&](const std::string& why) {
        error = path + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    // Camera lines replace the rule's cameras once the stands are known.
    bool given[16] = {};
    std::array<std::array<int16_t, 6>, 16> cameras{};
    while (std::getline(in, line)) {
        ++lineNo;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty())
            continue;
        auto num = [&](size_t i, float lo, float hi, float& out) {
            if (i >= w.size())
                return false;
            char* end = nullptr;
            const float v = std::strtof(w[i].c_str(), &end);
            if (*end || v < lo || v > hi)
                return false;
            out = v;
            return true;
        };
        auto colour = [&](std::array<uint8_t, 3>& c) {
            float v[3];
            for (int k = 0; k < 3; ++k)
                if (!num(static_cast<size_t>(k) + 1, 0, 255, v[k]))
                    return false;
            for (int k = 0; k < 3; ++k)
                c[static_cast<size_t>(k)] = static_cast<uint8_t>(v[k]);
            return true;
        };
        const std::string& k = w[0];
        float v = 0;
        if (k == "number") {
            if (!num(1, 0, 16, v))
                return bad("number is 0-16");
            d.number = static_cast<int>(v);
        } else if (k == "old") {
            d.old = true;
        } else if (k == "seat" || k == "accent" || k == "concrete" || k == "roof" || k == "track") {
            auto& c = k == "seat" ? d.seat : k == "accent" ? d.accent : k == "concrete" ? d.concrete
                                                                      : k == "roof" ? d.roof : d.track;
            if (!colour(c))
                return bad(k + " needs three values 0-255");
        } else if (k == "stand") {
            static const char* const kSides[4] = {"north", "south", "west", "east"};
            int side = -1;
            for (int i = 0; i < 4; ++i)
                if (w.size() > 1 && w[1] == kSides[i])
                    side = i;
            Stand st;
            float tiers = 0;
            if (side < 0 || !num(2, 0, 3, tiers) || !num(3, 5, 60, st.depth) || !num(4, 5, 45, st.rake) || w.size() != 6 ||
                (w[5] != "roof" && w[5] != "open"))
                return bad("stand SIDE TIERS DEPTH RAKE roof|open");
            st.tiers = static_cast<int>(tiers);
            st.roof = w[5] == "roof";
            d.stands[side] = st;
        } else if (k == "pylons") {
            if (!num(1, 0, 80, d.pylonHeight))
                return bad("pylons HEIGHT (metres, 0-80)");
        } else if (k == "sun") {
            if (!num(1, 10, 80, d.sunElevation) || !num(2, -180, 180, d.sunAzimuth))
                return bad("sun ELEVATION AZIMUTH");
        } else if (k == "adverts") {
            if (w.size() != 3)
                return bad("adverts WORD WORD");
            for (int i = 0; i < 2; ++i) {
                for (char c : w[static_cast<size_t>(i) + 1])
                    if (c < 'A' || c > 'Z')
                        return bad("advert words are capitals A-Z");
                d.advert[i] = w[static_cast<size_t>(i) + 1];
            }
        } else if (k == "camera") {
            float c = 0, p[6];
            if (w.size() != 8 || !num(1, 0, 15, c) || c != static_cast<int>(c))
                return bad("camera C EX EY EZ TX TY TZ (C 0-15, metres within 200)");
            for (size_t i = 0; i < 6; ++i)
                if (!num(i + 2, -200, 200, p[i]))
                    return bad("camera C EX EY EZ TX TY TZ (C 0-15, metres within 200)");
            given[static_cast<int>(c)] = true;
            for (size_t i = 0; i < 6; ++i)
                cameras[static_cast<size_t>(c)][i] = static_cast<int16_t>(std::lround(p[i] * kM));
        } else {
            return bad("unknown line " + QuotedName(k));
        }
    }
    RuleCameras(d);
    for (size_t c = 0; c < 16; ++c)
        if (given[c])
            d.cameras[c] = cameras[c];
    return true;
}

void RuleCameras(Description& d) {
    // The sides line up at halfway facing the main stand, this far toward it from the centre spot.
    constexpr float kLineUpZ = -1792;
    // The tunnel mouth in the north stand's front wall, where the two files come out.
    constexpr float kTunnelZ = -5900;
    // A point among the upper rows of a stand (a missing stand: the wall behind the track), for the shots
    // that show the crowd while the sides are still out of sight. Sides as in Description::stands.
    struct Spot {
        float x, y, z;
    };
    auto upperRows = [&d](int side) {
        const Stand& st = d.stands[side];
        const float depth = st.tiers > 0 ? st.depth * kM : 0;
        const float rake = st.tiers > 0 ? st.rake : 30;
        const float y = depth * 0.6f * std::tan(rake * kPi / 180) + 2 * kM;
        const float out = (side < 2 ? kStandZ : kStandX) + depth * 0.6f;
        const float sign = side == 0 || side == 2 ? -1.0f : 1.0f;
        return side < 2 ? Spot{0, y, sign * out} : Spot{sign * out, y, 0};
    };
    const Spot south = upperRows(1), west = upperRows(2), east = upperRows(3);
    struct Point {
        float ex, ey, ez, tx, ty, tz;
    };
    // Each camera's walk-out steps, with the way the shot drifts, are noted; the ones before the sides
    // come out look at the crowd, the others keep the sides in the picture from the start to the end of
    // the drift.
    const Point rule[16] = {
        // 0: steps 36-37 (a crane over the south touchline sweeping east and down onto the spread sides)
        {-4600, 4300, 5200, 0, 0, -3000},
        // 1: step 38 (a wide turn from the north-east over the spread sides)
        {3800, 900, -5000, -1200, 0, 300},
        // 2: step 39 (coming down from high over the south-west corner toward the west goal, looking along
        // the pitch), 40
        {-6500, 3700, 4500, 0, 0, -1500},
        // 3: steps 11-13: the south stand's crowd
        {1200, 1300, 1200, south.x, south.y, south.z},
        // 4: steps 14-15: the east end's crowd
        {4000, 900, -2500, east.x, east.y, east.z},
        // 5: step 16, the celebration's step 18, the half's end step 2: a few fans at the lens on the track
        // before the north stand, the stand's crowd behind them (the fans stand 192 below the target)
        {3400, 400, -kStandZ + 1150, 3400, 225, -kStandZ + 220},
        // 6: steps 17-18: the files coming out, low from the east
        {1500, 260, -4300, 0, 170, kTunnelZ},
        // 7: steps 19-21: the files from the pitch, raised
        {-700, 1000, -2900, 0, 150, kTunnelZ},
        // 8: steps 22-23: the files, low from the west
        {-1800, 240, -4500, 0, 170, kTunnelZ + 100},
        // 9: steps 24-26: close before the files' heads
        {-500, 300, -3700, 100, 170, kTunnelZ + 200},
        // 10: step 27: at grass level, looking up at the tunnel
        {1100, 80, -3400, -200, 260, kTunnelZ - 300},
        // 11: steps 28-30: before the line-up looking through it (28 tracks along it, 30 looks back from
        // behind it)
        {1500, 420, -4400, 1500, 150, 1000},
        // 12: step 31: the line-up from its west end
        {-2200, 350, -4600, -300, 150, kLineUpZ},
        // 13: the west goal mouth
        {-9400, 300, -1400, -7000, 150, 0},
        // 14: step 33 without a featured player: the main stand's high view
        {0, 2400, kStandZ + 1200, 0, 0, 0},
        // 15: steps 34-35: the west end's crowd
        {-3500, 700, 1800, west.x, west.y, west.z},
    };
    for (size_t c = 0; c < 16; ++c) {
        const Point& p = rule[c];
        const float v[6] = {p.ex, p.ey, p.ez, p.tx, p.ty, p.tz};
        for (size_t i = 0; i < 6; ++i)
            d.cameras[c][i] = static_cast<int16_t>(std::lround(std::clamp(v[i], -32768.0f, 32767.0f)));
    }
}

File BuildCameraLayout(const std::vector<Description>& stadiums) {
    File f{"CameraLayout_Entrance.bin", std::vector<uint8_t>(16 * 192, 0)};
    for (size_t s = 0; s < stadiums.size() && s < 16; ++s)
        for (size_t c = 0; c < 16; ++c)
            for (size_t i = 0; i < 6; ++i) {
                const auto v = static_cast<uint16_t>(stadiums[s].cameras[c][i]);
                const size_t at = s * 192 + c * 12 + i * 2;
                f.bytes[at] = static_cast<uint8_t>(v & 0xFF);
                f.bytes[at + 1] = static_cast<uint8_t>(v >> 8);
            }
    return f;
}

std::vector<Deck> StandDecks(const Description& d, int side) {
    std::vector<Deck> decks;
    if (side < 0 || side > 3)
        return decks;
    Scene s;
    s.d = &d;
    Mesh stands, roof;
    BuildStand(s, stands, roof, side, "stand");
    for (const auto& q : s.decks[side]) {
        Deck deck{};
        for (size_t k = 0; k < 4; ++k)
            deck[k] = {q[k].x, q[k].y, q[k].z};
        decks.push_back(deck);
    }
    return decks;
}

bool BuildStadium(const Description& d, std::vector<File>& files, std::string& error) {
    char name[64];
    auto add = [&](const std::string& n, Bytes bytes) { files.push_back({n, std::move(bytes)}); };
    Scene s;
    s.d = &d;
    if (d.old) {
        // One mesh: ground and stands, lighting painted into the textures of each form.
        static const char* const kForms[3][2] = {{"", ""}, {"_Dark", "_Dark"}, {"_Night", "_night"}};
        static const float kShade[3] = {1.0f, 0.72f, 0.55f};
        for (int form = 0; form < 3; ++form) {
            Scene fs;
            fs.d = &d;
            Mesh m, roof;
            char tex[2][40];
            std::snprintf(tex[0], sizeof tex[0], "stadium_%02dA%s.pvr", d.number, kForms[form][1]);
            std::snprintf(tex[1], sizeof tex[1], "stadium_%02dB%s.pvr", d.number, kForms[form][1]);
            BuildGround(fs, m, tex[1]);
            BuildTrack(fs, m, tex[0], true);
            for (int side = 0; side < 4; ++side)
                BuildStand(fs, m, m, side, tex[0]);
            BuildGoals(fs, m.R(tex[0]));
            // The old stadiums' ground is drawn after the markings, so it carries them itself, in the
            // white of the stand texture.
            float white[8];
            Rect(white, 8, kWhiteV0 + 8, 120, kWhiteV1 - 8);
            AddPitchLines(m.R(tex[0]), m.R(tex[0]), 3, white);
            std::snprintf(name, sizeof name, "stadium/Stadium_%02d%s.mesh", d.number, kForms[form][0]);
            add(name, WriteMesh(m, "Stadium", false));
            Picture stand = StandTexture(d, kShade[form]);
            if (!Encode(stand, ImageFormat::Pvrtc4, std::string("pvr/") + tex[0], files, error))
                return false;
            Picture grass = GrassTile(form == 0 ? 13 : 14);
            for (size_t i = 0; i < grass.px.size(); ++i)
                if (i % 4 != 3)
                    grass.px[i] = static_cast<uint8_t>(grass.px[i] * (form == 2 ? 0.8f : kShade[form]));
            if (!Encode(grass, ImageFormat::Pvrtc4, std::string("pvr/") + tex[1], files, error))
                return false;
        }
        return true;
    }
    char texA[40], texB[40], texC[40], texF[40], texK[40];
    std::snprintf(texA, sizeof texA, "Stadium_%02dA.pvr", d.number);
    std::snprintf(texB, sizeof texB, "Stadium_%02dB.pvr", d.number);
    std::snprintf(texC, sizeof texC, d.number == 4 ? "Stadium_%02dc.pvr" : "Stadium_%02dC_noe.pvr", d.number);
    std::snprintf(texF, sizeof texF, "Stadium_%02dF.pvr", d.number);
    std::snprintf(texK, sizeof texK, "Stadium_%02dK.pvr", d.number);
    // Stadium 16 is drawn from two textures only: its track reads the stand texture, its glow the
    // alpha-tested D texture.
    const bool plain = d.number == 16;
    if (plain)
        std::snprintf(texF, sizeof texF, "Stadium_16D.pvr");
    Mesh a, b, c, dRoof, eRoof, f, o, p;
    BuildGround(s, b, texB);
    BuildTrack(s, c, plain ? texA : texC, plain);
    for (int side = 0; side < 4; ++side)
        BuildStand(s, a, side < 2 ? dRoof : eRoof, side, texA);
    BuildGoals(s, a.R(texA));
    BuildPylons(s, a.R(texA), f, o, p, texF, texK);
    if (s.full) {
        error = "stadium " + std::to_string(d.number) + ": more quads than the lightmap atlas holds";
        return false;
    }
    std::vector<CrowdCard> crowd[5];
    BuildCrowd(s, crowd);
    for (int slot = 0; slot < 5; ++slot) {
        std::snprintf(name, sizeof name, "stadium/stadium_%02d_%c.mesh", d.number, "JKLMN"[slot]);
        add(name, WriteCrowdMesh(crowd[slot], std::string(1, "JKLMN"[slot])));
    }
    const std::pair<char, const Mesh*> parts[] = {{'A', &a}, {'B', &b}, {'C', &c}, {'D', &dRoof},
                                                  {'E', &eRoof}, {'F', &f}, {'O', &o}, {'P', &p}};
    for (const auto& [letter, mesh] : parts) {
        std::snprintf(name, sizeof name, "stadium/stadium_%02d_%c.mesh", d.number, letter);
        add(name, WriteMesh(*mesh, std::string(1, letter), false));
        if (letter <= 'E') { // the lit parts
            std::snprintf(name, sizeof name, "stadium/stadium_%02d_%c_LM.mesh", d.number, letter);
            add(name, WriteMesh(*mesh, std::string(1, letter), true));
        }
    }
    static const char* const kWords[3] = {"Day", "Cloud", "Night"};
    for (int cond = 0; cond < 3; ++cond) {
        std::snprintf(name, sizeof name, "pvr/Stadium_%02d_LM_%s.pvr", d.number, kWords[cond]);
        if (!Encode(BakeLightmap(s, static_cast<Condition>(cond)), ImageFormat::Pvrtc4, name, files, error))
            return false;
    }
    if (!Encode(StandTexture(d, 1.0f), ImageFormat::Pvrtc4, std::string("pvr/") + texA, files, error))
        return false;
    if (plain)
        return Encode(GlowTexture(true), ImageFormat::Pvrtc4, std::string("pvr/") + texF, files, error);
    Picture tinyGrass(32, 32);
    tinyGrass.Fill(0, 0, 32, 32, 66, 140, 52);
    return Encode(tinyGrass, ImageFormat::Pvrtc4, std::string("pvr/") + texB, files, error) &&
           Encode(TrackTexture(d), ImageFormat::Pvrtc4, std::string("pvr/") + texC, files, error) &&
           Encode(GlowTexture(false), ImageFormat::Pvrtc4, std::string("pvr/") + texF, files, error) &&
           Encode(ConeTexture(), ImageFormat::Pvrtc4, std::string("pvr/") + texK, files, error);
}

// ---- The stadium choice's pictures -----------------------------------------------------------------

namespace Pictures {

using Rgb = std::array<float, 3>;

Rgb Mix(Rgb a, Rgb b, float t) { return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t}; }
Rgb Of(const std::array<uint8_t, 3>& c) { return {float(c[0]), float(c[1]), float(c[2])}; }
Rgb Scaled(Rgb c, float f) { return {c[0] * f, c[1] * f, c[2] * f}; }

// The view from high in the main stand across the pitch to the far stand: sky, the far stand's tiers
// full of people under its roof or open to the sky, the floodlights, the advert boards and the mown
// pitch with its lines running away from the camera. Seeded by the stadium's number so that every
// picture is its own and the same on every build.
Picture Paint(const Description& d, int w, int h) {
    Picture p(w, h);
    const int seed = 7000 + d.number * 31;
    const Stand& far = d.stands[0];
    const bool dusk = d.sunElevation < 18;
    // Sky: from the zenith to the horizon, with soft cloud.
    const Rgb zenith = dusk ? Rgb{52, 46, 96} : Rgb{58, 112, 190};
    const Rgb horizon = dusk ? Rgb{242, 150, 88} : Rgb{176, 208, 236};
    const int standTiers = far.tiers;
    const float standShare = standTiers == 0 ? 0.06f : 0.13f + 0.075f * standTiers;
    const int pitchTop = static_cast<int>(h * 0.50f);          // the far touchline
    const int boardTop = pitchTop - static_cast<int>(h * 0.035f);
    const int standTop = boardTop - static_cast<int>(h * standShare);
    const int roofTop = far.roof ? standTop - static_cast<int>(h * 0.05f) : standTop;
    for (int y = 0; y < boardTop; ++y)
        for (int x = 0; x < w; ++x) {
            const float t = std::clamp(static_cast<float>(y) / std::max(1, boardTop), 0.0f, 1.0f);
            Rgb c = Mix(zenith, horizon, t * t);
            const float cloud = Fractal(x / 90.0f, y / 30.0f, 64, seed, 4);
            if (cloud > 0.55f)
                c = Mix(c, dusk ? Rgb{250, 196, 170} : Rgb{246, 248, 252}, std::min(1.0f, (cloud - 0.55f) * 3.0f) * 0.8f);
            p.Set(x, y, c[0], c[1], c[2]);
        }
    // Sun low over the roof at dusk.
    if (dusk) {
        const int sx = static_cast<int>(w * (0.5f + d.sunAzimuth / 200.0f)), sy = roofTop - h / 14;
        for (int y = sy - 30; y < sy + 30; ++y)
            for (int x = sx - 30; x < sx + 30; ++x) {
                const float r = std::hypot(float(x - sx), float(y - sy));
                if (r < 28 && y < roofTop)
                    p.Set(x, y, 255, 226 - r * 2, 150 - r * 2);
            }
    }
    // The far stand: tier by tier, the front rows lower; each tier's fascia in the accent colour.
    const Rgb seat = Of(d.seat), accent = Of(d.accent), concrete = Of(d.concrete), roof = Of(d.roof);
    const Rgb shirts[6] = {accent, seat, {230, 230, 230}, {40, 40, 48}, {200, 60, 50}, {60, 90, 170}};
    const Rgb skins[3] = {{232, 190, 160}, {186, 136, 100}, {120, 84, 60}};
    if (standTiers > 0) {
        const int tierHeight = (boardTop - standTop) / standTiers;
        for (int tier = 0; tier < standTiers; ++tier) {
            const int top = standTop + tier * tierHeight, bottom = tier == standTiers - 1 ? boardTop : top + tierHeight;
            // The shade under a roof falls on the upper tiers.
            const float light = far.roof ? 0.62f + 0.38f * tier / std::max(1, standTiers - 1) : 1.0f;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < w; ++x) {
                    Rgb c = Scaled(seat, light * (0.86f + 0.14f * StadiumGenHash(x / 2, y / 3, seed + 1)));
                    // Rows of seats.
                    if ((y - top) % 4 == 0)
                        c = Scaled(c, 0.7f);
                    // The crowd: heads over shirts, most seats taken.
                    const int cx = x / 3, cy = (y - top) / 4;
                    if (StadiumGenHash(cx, cy + tier * 50, seed + 2) < 0.78f) {
                        const int part = (y - top) % 4;
                        const Rgb body = part == 1 ? skins[static_cast<int>(StadiumGenHash(cx, cy, seed + 3) * 3) % 3]
                                                   : shirts[static_cast<int>(StadiumGenHash(cx, cy, seed + 4) * 6) % 6];
                        if (part != 0 && x % 3 != 2)
                            c = Scaled(body, light * 0.95f);
                    }
                    p.Set(x, y, c[0], c[1], c[2]);
                }
            // The tier's front wall: concrete with an accent stripe.
            const int wall = std::max(3, tierHeight / 9);
            p.Fill(0, bottom - wall, w, bottom, concrete[0] * light, concrete[1] * light, concrete[2] * light);
            p.Fill(0, bottom - wall, w, bottom - wall + 2, accent[0], accent[1], accent[2]);
        }
        // Stairways down the tiers.
        for (int x = w / 12; x < w; x += w / 6)
            p.Fill(x, standTop, x + 3, boardTop, concrete[0] * 0.9f, concrete[1] * 0.9f, concrete[2] * 0.9f);
    } else {
        // No stand: a low wall and a line of trees behind it.
        for (int y = standTop - h / 10; y < boardTop; ++y)
            for (int x = 0; x < w; ++x)
                if (y > standTop - h / 10 + static_cast<int>(Fractal(x / 20.0f, 0, 64, seed, 3) * h / 12))
                    p.Set(x, y, 40, 86 + 30 * StadiumGenHash(x / 3, y / 3, seed), 44);
        p.Fill(0, boardTop - h / 40, w, boardTop, concrete[0], concrete[1], concrete[2]);
    }
    // The roof: a sheet over the stand, its front edge lit, with lamps along it where no pylons stand.
    if (far.roof) {
        for (int y = roofTop; y < standTop; ++y) {
            const float t = static_cast<float>(y - roofTop) / std::max(1, standTop - roofTop);
            const Rgb c = Mix(roof, Scaled(roof, 0.45f), t);
            p.Fill(0, y, w, y + 1, c[0], c[1], c[2]);
        }
        p.Fill(0, standTop - 2, w, standTop, 250, 250, 250);
        if (d.pylonHeight <= 0)
            for (int x = w / 20; x < w; x += w / 10)
                for (int y = standTop - 6; y < standTop; ++y)
                    for (int k = 0; k < 10; ++k)
                        p.Set(x + k, y, 255, 252, 220);
    }
    // Floodlight pylons at the stand's two ends: a steel mast and a bank of lamps with their glow.
    if (d.pylonHeight > 0) {
        const int mastTop = std::max(6, roofTop - static_cast<int>(h * 0.0045f * d.pylonHeight));
        for (const int mx : {w / 14, w - w / 14}) {
            p.Fill(mx - 2, mastTop, mx + 2, boardTop, 70, 74, 80);
            for (int y = mastTop; y < mastTop + 24; ++y)
                for (int x = mx - 20; x < mx + 20; ++x) {
                    const bool lamp = (x - mx + 20) % 8 < 6 && (y - mastTop) % 8 < 6;
                    if (lamp)
                        p.Set(x, y, 255, 250, 226);
                    else
                        p.Set(x, y, 60, 62, 70);
                }
            for (int y = mastTop - 24; y < mastTop + 48; ++y)
                for (int x = mx - 44; x < mx + 44; ++x) {
                    const float r = std::hypot(float(x - mx), float(y - mastTop - 12)) / 44.0f;
                    if (r < 1 && x >= 0 && y >= 0 && x < w && y < h) {
                        uint8_t* q = p.At(x, y);
                        const float a = (1 - r) * (1 - r) * 0.5f;
                        p.Set(x, y, q[0] + (255 - q[0]) * a, q[1] + (250 - q[1]) * a, q[2] + (220 - q[2]) * a);
                    }
                }
        }
    }
    // The advert boards along the far touchline, the two words in turn.
    const int panel = w / 4;
    for (int k = 0; k < 4; ++k) {
        const Rgb board = k % 2 ? Rgb{24, 40, 96} : accent;
        const Rgb ink = k % 2 ? Rgb{250, 250, 250} : Rgb{20, 20, 28};
        p.Fill(k * panel, boardTop, (k + 1) * panel, pitchTop, board[0], board[1], board[2]);
        DrawWord(p, d.advert[k % 2], k * panel + panel / 2, (boardTop + pitchTop) / 2, std::max(1, (pitchTop - boardTop) / 10),
                 ink);
    }
    // The pitch in perspective: the camera's vanishing point above the far touchline; mown bands across
    // the width, the touchline, the halfway line and the centre circle.
    const float vx = w * 0.5f, vy = pitchTop - h * 0.62f;
    const Rgb grassA = {58, 142, 62}, grassB = {46, 124, 52};
    for (int y = pitchTop; y < h; ++y) {
        const float depth = (pitchTop - vy) / (y - vy);  // 1 at the far touchline, smaller nearer
        const float metresDown = (1 - depth) * 80.0f;    // distance from the far touchline
        for (int x = 0; x < w; ++x) {
            const float along = (x - vx) * depth / (w * 0.5f) * 38.0f;  // metres from halfway
            const bool band = static_cast<int>(std::floor(along / 5.5f + 100)) % 2 == 0;
            Rgb c = band ? grassA : grassB;
            c = Scaled(c, 0.94f + 0.1f * Fractal(x / 40.0f, y / 12.0f, 64, seed + 5, 3));
            const float pixel = depth / (w * 0.5f) * 38.0f;  // metres a pixel across at this row
            const bool touchline = metresDown < 0.8f;
            const bool halfway = std::fabs(along) < std::max(0.12f, pixel * 1.2f);
            const float r = std::hypot(along, (metresDown - 34.0f) * 1.0f);
            const bool circle = std::fabs(r - 9.15f) < std::max(0.12f, pixel * 1.2f);
            const bool spot = r < std::max(0.3f, pixel * 2);
            if (touchline || halfway || circle || spot)
                c = {236, 240, 236};
            p.Set(x, y, c[0], c[1], c[2]);
        }
    }
    // A frame so that the picture stands out from the menu's ground.
    p.Fill(0, 0, w, 2, 240, 240, 240);
    p.Fill(0, h - 2, w, h, 240, 240, 240);
    p.Fill(0, 0, 2, h, 240, 240, 240);
    p.Fill(w - 2, 0, w, h, 240, 240, 240);
    return p;
}

// The random stadium's picture: a stadium in the dark behind a large white question mark.
void MarkAsRandom(Picture& p) {
    // Darkened inside its light frame.
    for (int y = 2; y < p.h - 2; ++y)
        for (int x = 2; x < p.w - 2; ++x)
            for (int k = 0; k < 3; ++k)
                p.At(x, y)[k] = static_cast<uint8_t>(p.At(x, y)[k] * 0.35f);
    const float cx = p.w * 0.5f, cy = p.h * 0.36f, radius = p.h * 0.15f, thick = p.h * 0.055f;
    const float kPi = 3.14159265f;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const float dx = x - cx, dy = y - cy;
            const float r = std::hypot(dx, dy);
            // The hook: the ring from the left round over the top to below its right side.
            float angle = std::atan2(dy, dx);
            if (angle < -kPi * 0.95f)
                angle += 2 * kPi;
            const bool hook = std::fabs(r - radius) < thick / 2 && angle > -kPi * 0.95f && angle < kPi * 0.5f;
            // The stem from the hook's end straight down, and the dot under it.
            const bool stem = std::fabs(dx) < thick / 2 && y > cy + radius - thick / 2 && y < p.h * 0.66f;
            const bool dot = std::hypot(dx, y - p.h * 0.77f) < thick * 0.65f;
            if (hook || stem || dot)
                p.Set(x, y, 250, 250, 250);
        }
}

} // namespace Pictures

bool BuildStadiumPictures(const std::vector<Description>& stadiums, std::vector<File>& files, std::string& error) {
    std::vector<Picture> sheets;
    for (int s = 0; s < StadiumPictures::kSheets; ++s) {
        sheets.emplace_back(StadiumPictures::kSheetSize, StadiumPictures::kSheetSize);
        std::fill(sheets.back().px.begin(), sheets.back().px.end(), uint8_t{0});
    }
    for (const Description& d : stadiums) {
        if (d.number < 0 || d.number > 16)
            continue;
        const StadiumPictures::Place place = StadiumPictures::Of(d.number);
        if (place.sheet < 0)
            continue;
        Picture picture = Pictures::Paint(d, place.w, place.h);
        if (d.number == 16)
            Pictures::MarkAsRandom(picture);
        Picture& sheet = sheets[static_cast<size_t>(place.sheet)];
        for (int y = 0; y < place.h; ++y)
            std::copy_n(&picture.px[static_cast<size_t>(y) * place.w * 4], static_cast<size_t>(place.w) * 4,
                        sheet.At(place.x, place.y + y));
    }
    for (int s = 0; s < StadiumPictures::kSheets; ++s) {
        File f;
        f.name = StadiumPictures::kSheetNames[s];
        if (!ConvertImage(sheets[s].px, StadiumPictures::kSheetSize, StadiumPictures::kSheetSize, ImageFormat::Rgb565,
                          RowOrder::BottomUp, f.bytes, error)) {
            error = f.name + ": " + error;
            return false;
        }
        files.push_back(std::move(f));
    }
    return true;
}

bool BuildShared(const std::vector<std::string>& advertWords, const CrowdPicture::Colours& crowd, std::vector<File>& files,
                 std::string& error) {
    char name[64];
    files.push_back({"Audience_Palette.gtx", CrowdPicture::Build(crowd)});
    for (int n = 1; n <= 21; ++n) {
        std::snprintf(name, sizeof name, "pvr/BGTile_%d.pvr", n);
        if (!Encode(GrassTile(n), ImageFormat::Pvrtc4, name, files, error))
            return false;
    }
    static const char* const kSkies[3] = {"Day", "Cloud", "Night"};
    for (int cond = 0; cond < 3; ++cond) {
        std::snprintf(name, sizeof name, "pvr/Stadium_%s_sky.pvr", kSkies[cond]);
        if (!Encode(SkyTexture(static_cast<Condition>(cond)), ImageFormat::Pvrtc4, name, files, error))
            return false;
    }
    files.push_back({"SkyBox.mesh", SkyBoxMesh()});
    files.push_back({"stadium/PGLines.mesh", PitchLinesMesh()});
    files.push_back({"Cage.mesh", CageMesh()});
    // Every stadium reads stadium 10's advert boards.
    files.push_back({"stadium/stadium_10_G.mesh", AdvertMesh()});
    files.push_back({"giantscreen.mesh", GiantScreenMesh()});
    if (!Encode(GiantScreenPicture(), ImageFormat::Rgb565, "giantscreen.gtx", files, error))
        return false;
    const std::pair<const char*, bool> lines[] = {{"Lign_NM.gtx", false}, {"Lign_DOT_NM.gtx", false},
                                                  {"Lign_SN.gtx", true}, {"Lign_DOT_SN.gtx", true}};
    for (const auto& [file, snow] : lines)
        if (!Encode(LineTexture(snow), ImageFormat::Rgb565, file, files, error))
            return false;
    // Weather: a soft flake (rain streaks stretch it), and a paper square for confetti, coloured by the caster.
    Picture flake(32, 32), paper(16, 16);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = (x - 15.5f) / 16, dy = (y - 15.5f) / 16;
            const float a = std::clamp(1.2f - std::sqrt(dx * dx + dy * dy) * 1.2f, 0.0f, 1.0f);
            flake.Set(x, y, 255, 255, 255, 255 * a);
        }
    paper.Fill(0, 0, 16, 16, 255, 255, 255, 255);
    paper.Fill(0, 0, 16, 2, 215, 215, 215, 255);
    // The goal net: one mesh cell a repeat, knotted cords along the cell's edges (which meet the next
    // repeat's), transparent between them.
    Picture net(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int ex = std::min(x, 63 - x), ey = std::min(y, 63 - y);
            const int edge = std::min(ex, ey);
            const bool knot = ex < 5 && ey < 5;
            const float a = knot ? 1.0f : edge < 2 ? 1.0f : edge < 4 ? 0.45f : 0.0f;
            net.Set(x, y, 255, 255, 255, 255 * a);
        }
    if (!Encode(net, ImageFormat::Pvrtc4, "pvr/Net.pvr", files, error))
        return false;
    // A firework spark: a white-hot core in a soft glow with four thin rays, for additive drawing.
    Picture spark(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float glow = std::clamp(1.0f - r, 0.0f, 1.0f);
            const float core = std::clamp(1.0f - r * 5.0f, 0.0f, 1.0f);
            const float ray = std::clamp(1.0f - std::min(std::fabs(dx), std::fabs(dy)) * 24.0f, 0.0f, 1.0f) *
                              std::clamp(1.0f - r, 0.0f, 1.0f);
            const float a = std::clamp(glow * glow * 0.8f + ray * 0.9f + core, 0.0f, 1.0f);
            spark.Set(x, y, 255, 255, 255, 255 * a);
        }
    if (!Encode(flake, ImageFormat::Pvrtc4, "pvr/snow.pvr", files, error) ||
        !Encode(paper, ImageFormat::Pvrtc4, "pvr/confetti.pvr", files, error) ||
        !Encode(spark, ImageFormat::Pvrtc4, "pvr/firework.pvr", files, error))
        return false;
    // The footballers' and the ball's shadows: a soft dark disc whose alpha fades to nothing at the edge,
    // so the quad around it leaves the grass as it is.
    Picture shadow(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = (x - 31.5f) / 30, dy = (y - 31.5f) / 30;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp((1.0f - r) * 3.0f, 0.0f, 1.0f);
            shadow.Set(x, y, 12, 16, 12, 170 * a);
        }
    if (!Encode(shadow, ImageFormat::Rgba, "PShadow2.gtx", files, error) ||
        !Encode(shadow, ImageFormat::Rgba, "BallShadow.gtx", files, error))
        return false;
    const std::pair<const char*, int> adverts[] = {
        {"pvr/Adv01_noe.pvr", 0}, {"pvr/Stadium_10G_RM.pvr", 2}, {"pvr/Stadium_04G_BAR.pvr", 4}};
    for (const auto& [file, seed] : adverts)
        if (!Encode(AdvertTexture(advertWords, seed), ImageFormat::Pvrtc4, file, files, error))
            return false;
    return true;
}

bool ReadPitchSideColours(const std::string& path, PitchSideColours& colours, std::string& error) {
    colours = PitchSideColours{};
    auto line = [&colours](const std::vector<std::string>& w, std::string& why) {
        std::vector<long> v;
        for (size_t i = 1; i < w.size(); ++i) {
            char* end = nullptr;
            v.push_back(std::strtol(w[i].c_str(), &end, 10));
            if (*end)
                v.back() = -1;
        }
        auto byte = [&](size_t i) { return v[i] >= 0 && v[i] <= 255; };
        auto rgb = [&](size_t i) {
            return std::array<uint8_t, 3>{static_cast<uint8_t>(v[i]), static_cast<uint8_t>(v[i + 1]), static_cast<uint8_t>(v[i + 2])};
        };
        if (w[0] == "cell" && v.size() == 5 && v[0] >= 0 && v[0] < 8 && v[1] >= 0 && v[1] < 8 && byte(2) && byte(3) && byte(4))
            colours.cells[static_cast<size_t>(v[1] * 8 + v[0])] = rgb(2);
        else if (w[0] == "tracksuit" && v.size() == 3 && byte(0) && byte(1) && byte(2) && colours.tracksuits.size() < 9)
            colours.tracksuits.push_back(rgb(0));
        else
            why = "needs cell COLUMN(0-7) ROW(0-7) R G B or tracksuit R G B (at most 9)";
        return why.empty();
    };
    if (!SourceLines::Read(path, line, error))
        return false;
    if (colours.tracksuits.empty()) {
        error = path + ": needs a tracksuit line";
        return false;
    }
    return true;
}

bool BuildPitchSide(const PitchSideColours& colours, std::vector<File>& files, std::string& error) {
    // Each cell a flat colour with a little cloth noise, so that the figures do not look painted.
    auto picture = [&](const std::array<uint8_t, 3>& tracksuit) {
        Picture p(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const size_t cell = static_cast<size_t>((y / 32) * 8 + x / 32);
                const std::array<uint8_t, 3>& c = cell == 24 ? tracksuit : colours.cells[cell];
                const float n = 0.92f + 0.08f * StadiumGenHash(x, y, 31);
                p.Set(x, y, c[0] * n, c[1] * n, c[2] * n);
            }
        return p;
    };
    if (!Encode(picture(colours.cells[24]), ImageFormat::Rgb565, "PitchSide.gtx", files, error))
        return false;
    char name[48];
    for (size_t i = 0; i < colours.tracksuits.size(); ++i) {
        std::snprintf(name, sizeof name, "benchplayer_n%d.gtx", static_cast<int>(i) + 1);
        if (!Encode(picture(colours.tracksuits[i]), ImageFormat::Rgb565, name, files, error))
            return false;
    }
    return true;
}

} // namespace StadiumGen
