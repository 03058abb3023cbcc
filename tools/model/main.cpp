// The model tool: M3DF files from the readable sources of content/models.
// Used by the content build (content/models/Models.cmake) and the model tests.
//
//   model smesh SKELETON OUT [--detail D]   a skinned figure: bones and body parts built of tubes
//                                         (and boxes); D 0-4 (default 4) thins the tubes' sides and rings
//   model mesh SOURCE OUT           a static mesh: boxes, spheres and turned profiles
//   model anim SKELETON CLIPS NAME OUT   clip NAME of the clip source, bound to the skeleton's bones
//
// Sources are lines of words; "#" starts a comment. Lengths are centimetres (a metre is 160 file units).
//   texture NAME                          texture name of the mesh's one range
//   bone NAME PARENT X Y Z [RZ]           offset from the parent, rest rotation about z in degrees
//   box BONE X0 Y0 Z0 X1 Y1 Z1 U0 V0 U1 V1 [blend BONE2]   a box in bind-pose space moved by BONE,
//                                         with its pixel rectangle of the 256x256 texture (or an
//                                         island's name, see layout) on each face ("box - ..." in a
//                                         mesh); with blend, its top face is shared with BONE2
//   include FILE                          the lines of FILE (relative to this source) in its place
//   sphere R SEGMENTS RINGS U0 V0 U1 V1   (meshes) a sphere about the origin
//   lathe SEGMENTS U0 V0 U1 V1 R Y R Y ...   (meshes) a turned profile: the points (radius, height) from
//                                         the bottom up turned about the y axis in SEGMENTS steps, the
//                                         ends closed where a radius is 0; lengths in model units (the
//                                         size the trophy cabinet draws at), u around the axis, v up
//                                         the profile by its length
//   uvscale F                             (meshes) every texture coordinate written times F (for a model
//                                         whose coordinates the game scales down by 1/F)
//   layout FILE                           reads the named islands ("island NAME U0 V0 U1 V1") of the kit
//                                         layout, FILE relative to this source; a UV rectangle may then
//                                         be given by its island's name
//   tube BONE|- from X Y Z to X Y Z sides N radii R0 R1 ... [places F0 F1 ...] uv RECT [back RECT] [depth D]
//        [cap|captop|capbottom] [blend BONE2] [blendend BONE3] [least D] [capleast D] [fewest N]
//                                         a tapered loft moved by BONE (- in a mesh): rings of N sides evenly from the
//                                         first point to the second (or at the places Fk, rising from 0 at the
//                                         first point to 1 at the second, one a radius), ring k of radius Rk (a radius of 0
//                                         closes the end in one point; "cap" closes both open ends with a
//                                         fan, "captop" the first, "capbottom" the last),
//                                         D times as deep as wide. Around the ring u runs across RECT (the
//                                         half facing away from +z across the back RECT when given), along
//                                         the tube v runs from the rectangle's top to its bottom. Vertices
//                                         are shared around and along the tube and their normals averaged;
//                                         with blend, the first ring is shared half and half with BONE2
//                                         and the second a quarter; with blendend, the last ring half and
//                                         half with BONE3 and the one before it a quarter (a joint whose two
//                                         tubes end in the same ring, each shared half and half, bends as one
//                                         closed skin). At a lower detail the sides and rings
//                                         are fewer (the radii and places resampled along the tube), down to 4 sides
//                                         (3 at detail 0, N with "fewest") and 2 rings; below detail
//                                         "least" the tube is left out, below "capleast" its ends are
//                                         left open.
// Clip sources:
//   pose NAME / BONE RX RY RZ ...         a pose: rotations in degrees about the bone's rest axes
//   clip FILE cycle FRAMES POSE           a looping clip over a base pose; then its motions:
//     swing BONE AXIS DEGREES PHASE       a sine swing once a cycle (phase in degrees)
//     bob BONE CM PHASE                   a vertical sine bounce twice a cycle
//   clip FILE sequence FRAMES             poses held at frames, blended between
//     at FRAME POSE
//   clip FILE mirror SOURCE               the mirrored twin of clip SOURCE (defined anywhere in the
//                                         file, not itself a mirror): every bone moves as its left/right
//                                         twin (_L_ and _R_ swapped) does in SOURCE, its rotations about
//                                         y and z reversed, so a turn or step to one side becomes the
//                                         same to the other side
//   rate FRAMES_A_SECOND                  how long a clip frame of the file lasts: 15 (the default) or
//                                         20, one 50-ms frame of play (the footballers' clips, so that
//                                         the match meets the ball when the clip shows its key frame)
// A clip of F frames is written as 2F - 1 keys, one frame 30720 / rate time units after the other: the
// game keeps the even keys (a second of play is 30720 units of clip time, twice the 15360 a second of
// animation time) and the odd keys are the in-betweens.
#include "core/QuotedName.h"
#include "engine/math/Matrix.h"
#include "engine/model/M3DXFile.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace W = M3DXWriter;
using Bytes = std::vector<uint8_t>;

constexpr float kFilePerCm = 1.6f;           // file units per centimetre
constexpr float kModelPerCm = 1.6f / 4096;   // model units per centimetre
constexpr float kDeg = 3.14159265358979f / 180;

struct Bone {
    std::string name;
    int parent = -1;
    M3DXMatrix local;    // rest transform relative to the parent, model units
    M3DXMatrix world;    // bind pose
    std::vector<int> children;
};

struct Vertex {
    float p[3], n[3], uv[2];
    float share = 0;    // the weight the part's blend bone takes (a box's top face: 0.5)
    float shareEnd = 0; // the weight the part's end blend bone takes
};

struct Part {
    int bone;       // -1 for static meshes
    int blend = -1; // the bone that shares the top face's vertices half and half
    int blendEnd = -1; // the bone that shares a tube's last ring half and half
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

struct Source {
    int detail = 4;
    std::map<std::string, std::array<float, 4>> islands;
    std::string texture = "texture.png";
    float uvScale = 1; // every written texture coordinate is multiplied by it
    std::vector<Bone> bones;
    std::vector<Part> parts;
    std::map<std::string, int> byName;
};

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "model: %s\n", what.c_str());
    std::exit(1);
}

// Every text the tool reads (a mesh, a rig, a clip list) is at most 16 MiB; a larger file, or one that
// is not text, ends the run before it is read whole.
constexpr size_t kLargestText = 16 << 20;

std::vector<std::vector<std::string>> ReadLines(const char* path) {
    std::string text, error;
    if (!ToolInput::ReadBoundedText(path, kLargestText, "a model text", text, error))
        Die(error);
    std::istringstream in(text);
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (!w.empty())
            lines.push_back(w);
    }
    return lines;
}

// Word i of a source line; a line cut short ends the run with its name.
const std::string& Word(const std::vector<std::string>& w, size_t i) {
    if (i >= w.size())
        Die("missing word in \"" + w[0] + "\" line");
    return w[i];
}

float Num(const std::vector<std::string>& w, size_t i) {
    if (i >= w.size())
        Die("missing number in \"" + w[0] + "\" line");
    char* end = nullptr;
    const float v = std::strtof(w[i].c_str(), &end);
    if (end == w[i].c_str() || !std::isfinite(v))
        Die(QuotedName(w[i]) + " in \"" + w[0] + "\" line is not a number");
    return v;
}

void AddBox(Part& part, const float a[3], const float b[3], const float uv[4]) {
    static const int kFaces[6][4][3] = {
        {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}},
        {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}},
        {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
    };
    static const float kNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    static const float kCorners[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int f = 0; f < 6; ++f) {
        const auto base = static_cast<uint16_t>(part.vertices.size());
        for (int c = 0; c < 4; ++c) {
            Vertex v;
            for (int k = 0; k < 3; ++k) {
                v.p[k] = (kFaces[f][c][k] ? b[k] : a[k]) * kFilePerCm;
                v.n[k] = kNormals[f][k];
            }
            v.share = kFaces[f][c][1] != 0 ? 0.5f : 0.0f;
            v.uv[0] = (uv[0] + (uv[2] - uv[0]) * kCorners[c][0]) / 256.0f;
            v.uv[1] = (uv[1] + (uv[3] - uv[1]) * kCorners[c][1]) / 256.0f;
            part.vertices.push_back(v);
        }
        for (int i : {0, 2, 1, 0, 3, 2})
            part.indices.push_back(static_cast<uint16_t>(base + i));
    }
}

void AddSphere(Part& part, float r, int segments, int rings, const float uv[4]) {
    for (int i = 0; i <= rings; ++i) {
        const float phi = 3.14159265f * i / rings;
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2 * 3.14159265f * j / segments;
            Vertex v;
            v.n[0] = std::sin(phi) * std::cos(theta);
            v.n[1] = std::cos(phi);
            v.n[2] = std::sin(phi) * std::sin(theta);
            for (int k = 0; k < 3; ++k)
                v.p[k] = v.n[k] * r * kFilePerCm;
            v.uv[0] = (uv[0] + (uv[2] - uv[0]) * j / segments) / 256.0f;
            v.uv[1] = (uv[1] + (uv[3] - uv[1]) * i / rings) / 256.0f;
            part.vertices.push_back(v);
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int a = i * (segments + 1) + j, b = a + segments + 1;
            for (int k : {a, a + 1, b, a + 1, b + 1, b})
                part.indices.push_back(static_cast<uint16_t>(k));
        }
}


// A profile of (radius, height) points turned about the y axis. Each profile point is one ring of
// segments + 1 vertices (the seam doubled for the texture); a vertex's normal is the average of the
// two profile segments' outward normals beside it.
void AddLathe(Part& part, int segments, const std::vector<std::array<float, 2>>& profile, const float uv[4]) {
    const size_t n = profile.size();
    std::vector<float> along(n, 0.0f);
    for (size_t k = 1; k < n; ++k)
        along[k] = along[k - 1] + std::hypot(profile[k][0] - profile[k - 1][0], profile[k][1] - profile[k - 1][1]);
    const float length = along[n - 1] > 0 ? along[n - 1] : 1.0f;
    const auto base = static_cast<uint16_t>(part.vertices.size());
    for (size_t k = 0; k < n; ++k) {
        // The outward normal in the profile's plane: the segments' (dy, -dr) turned outwards, averaged.
        float nr = 0, ny = 0;
        for (size_t s = (k > 0 ? k - 1 : 0); s < std::min(k + 1, n - 1); ++s) {
            const float dr = profile[s + 1][0] - profile[s][0], dy = profile[s + 1][1] - profile[s][1];
            const float l = std::hypot(dr, dy);
            if (l > 0) {
                nr += dy / l;
                ny += -dr / l;
            }
        }
        const float nl = std::hypot(nr, ny);
        if (nl > 0) {
            nr /= nl;
            ny /= nl;
        }
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2 * 3.14159265f * j / segments;
            Vertex v;
            v.p[0] = profile[k][0] * std::cos(theta) * 4096.0f;
            v.p[1] = profile[k][1] * 4096.0f;
            v.p[2] = profile[k][0] * std::sin(theta) * 4096.0f;
            v.n[0] = nr * std::cos(theta);
            v.n[1] = ny;
            v.n[2] = nr * std::sin(theta);
            v.uv[0] = (uv[0] + (uv[2] - uv[0]) * j / segments) / 256.0f;
            v.uv[1] = (uv[1] + (uv[3] - uv[1]) * (1.0f - along[k] / length)) / 256.0f;
            part.vertices.push_back(v);
        }
    }
    for (size_t k = 0; k + 1 < n; ++k)
        for (int j = 0; j < segments; ++j) {
            const int a = static_cast<int>(k) * (segments + 1) + j, b = a + segments + 1;
            for (int i : {a, b, a + 1, a + 1, b, b + 1})
                part.indices.push_back(static_cast<uint16_t>(base + i));
        }
}

// One tube as ReadSource parses it; lengths in centimetres.
struct TubeSpec {
    float from[3] = {}, to[3] = {};
    int sides = 8;
    std::vector<float> radii;
    std::vector<float> places; // each ring's place from the first point (0) to the second (1); empty: even
    std::array<float, 4> uv{}, back{};
    bool hasBack = false;
    bool cap[2] = {false, false}; // close the first and the last ring with a fan
    float depth = 1;
    int least = 0;    // the lowest detail the tube is built at
    int capLeast = 0; // the lowest detail its ends are closed at
    int fewest = 0;   // the fewest sides at a lower detail (0: the tool's own floor)
};

// The tube's sides and rings at a detail level: 4 keeps the source's, each level below fewer. Detail 0
// is the body of far footballers and of those the frame's face budget moves down: its
// limbs are three-sided prisms, which keep a limb's outline at that size.
void TubeDetail(const TubeSpec& t, int detail, int& sides, std::vector<float>& radii, std::vector<float>& places) {
    static const float kSides[5] = {0.3f, 0.53f, 0.62f, 0.8f, 1.0f};
    static const float kRings[5] = {0.0f, 0.5f, 0.65f, 0.8f, 1.0f};
    sides = static_cast<int>(std::lround(t.sides * kSides[detail]));
    if (t.hasBack)
        sides += sides & 1;
    sides = std::max(sides, t.fewest > 0 ? std::min(t.fewest, t.sides) : detail == 0 ? 3 : 4);
    const int source = static_cast<int>(t.radii.size());
    int rings = detail == 4 ? source : static_cast<int>(std::lround(source * kRings[detail]));
    // Closed ends need a ring between them.
    const bool closed = t.radii.front() == 0 || t.radii.back() == 0;
    rings = std::clamp(rings, closed ? 3 : 2, source);
    radii.clear();
    places.clear();
    for (int k = 0; k < rings; ++k) {
        const float at = static_cast<float>(k) * static_cast<float>(source - 1) / static_cast<float>(rings - 1);
        const int i = std::min(static_cast<int>(at), source - 2);
        const float f = at - static_cast<float>(i);
        const auto lerp = [&](const std::vector<float>& v) {
            return v[static_cast<size_t>(i)] * (1 - f) + v[static_cast<size_t>(i) + 1] * f;
        };
        radii.push_back(lerp(t.radii));
        places.push_back(t.places.empty() ? at / static_cast<float>(source - 1) : lerp(t.places));
    }
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
void Normalise(float v[3]) {
    const float l = std::sqrt(Dot(v, v));
    if (l > 0)
        for (int k = 0; k < 3; ++k)
            v[k] /= l;
}

// A UV rectangle a pixel and a half inside its island, so that filtering never reaches the next
// island (or, across the texture's edge, the far side of the picture).
std::array<float, 4> Inset(const std::array<float, 4>& r) {
    const float dx = r[2] > r[0] ? 1.5f : -1.5f, dy = r[3] > r[1] ? 1.5f : -1.5f;
    return {r[0] + dx, r[1] + dy, r[2] - dx, r[3] - dy};
}

// A tapered loft of rings (see the "tube" line). A ring of radius 0 is one vertex. Faces wind as the
// boxes' do; every vertex's normal is the average of the faces around its place, the seams' twins
// included, so the tube shades smoothly all round.
void AddTube(Part& part, const TubeSpec& t, int detail) {
    int sides = 0;
    std::vector<float> radii, places;
    TubeDetail(t, detail, sides, radii, places);
    const int rings = static_cast<int>(radii.size());
    float axis[3] = {t.to[0] - t.from[0], t.to[1] - t.from[1], t.to[2] - t.from[2]};
    Normalise(axis);
    float ref[3] = {0, 1, 0};
    if (std::fabs(axis[1]) > 0.7f)
        ref[0] = 1, ref[1] = 0;
    float e1[3], e2[3];
    const float along = Dot(ref, axis);
    for (int k = 0; k < 3; ++k)
        e1[k] = ref[k] - axis[k] * along;
    Normalise(e1);
    Cross(axis, e1, e2);
    // Around a ring: one column a side plus the seam's twin, and with a back rectangle the twin at the
    // half-way side too. Each column knows its place around the ring (side) and its u.
    struct Column {
        int side;
        float u;
        bool back;
    };
    std::vector<Column> columns;
    const int half = sides / 2;
    for (int j = 0; j <= sides; ++j) {
        if (!t.hasBack) {
            columns.push_back({j % sides, static_cast<float>(j) / static_cast<float>(sides), false});
        } else {
            if (j <= half)
                columns.push_back({j, static_cast<float>(j) / static_cast<float>(half), false});
            if (j >= half)
                columns.push_back({j % sides, static_cast<float>(j - half) / static_cast<float>(half), true});
        }
    }
    const int width = static_cast<int>(columns.size());
    const auto base = static_cast<uint16_t>(part.vertices.size());
    std::vector<int> ringStart(static_cast<size_t>(rings));
    // Place keys for averaging normals: ring * sides + side (a closed end: ring * sides).
    std::vector<int> placeOf;
    for (int r = 0; r < rings; ++r) {
        ringStart[static_cast<size_t>(r)] = static_cast<int>(part.vertices.size()) - base;
        const float f = places[static_cast<size_t>(r)];
        float c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = t.from[k] + (t.to[k] - t.from[k]) * f;
        const float share = r == 0 ? 0.5f : (r == 1 && rings > 3 ? 0.25f : 0.0f);
        const float shareEnd = r == rings - 1 ? 0.5f : (r == rings - 2 && rings > 3 ? 0.25f : 0.0f);
        const bool point = radii[static_cast<size_t>(r)] == 0;
        for (int j = 0; j < (point ? 1 : width); ++j) {
            const Column& col = point ? Column{0, 0.5f, false} : columns[static_cast<size_t>(j)];
            const float theta = 2 * 3.14159265f * static_cast<float>(col.side) / static_cast<float>(sides);
            const float rad = radii[static_cast<size_t>(r)];
            Vertex v;
            for (int k = 0; k < 3; ++k)
                v.p[k] = (c[k] + rad * (std::cos(theta) * e1[k] + t.depth * std::sin(theta) * e2[k])) * kFilePerCm;
            const auto& rect = Inset(col.back ? t.back : t.uv);
            // u falls as the angle from +x grows, so that the picture seen from outside, in front (or
            // behind, on the back rectangle), reads left to right, not mirrored.
            v.uv[0] = (rect[0] + (rect[2] - rect[0]) * (1.0f - col.u)) / 256.0f;
            v.uv[1] = (rect[1] + (rect[3] - rect[1]) * f) / 256.0f;
            v.n[0] = v.n[1] = v.n[2] = 0;
            v.share = share;
            v.shareEnd = shareEnd;
            part.vertices.push_back(v);
            placeOf.push_back(r * sides + (point ? 0 : col.side));
        }
    }
    std::vector<uint16_t> tris;
    auto index = [&](int r, int j) {
        return static_cast<uint16_t>(base + ringStart[static_cast<size_t>(r)] + (radii[static_cast<size_t>(r)] == 0 ? 0 : j));
    };
    // A triangle wound as the boxes' faces: (b - a) x (c - a) points into the tube.
    auto triangle = [&](uint16_t a, uint16_t b, uint16_t c, const float outward[3]) {
        const Vertex &va = part.vertices[a], &vb = part.vertices[b], &vc = part.vertices[c];
        float ab[3], ac[3], n[3];
        for (int k = 0; k < 3; ++k)
            ab[k] = vb.p[k] - va.p[k], ac[k] = vc.p[k] - va.p[k];
        Cross(ab, ac, n);
        if (Dot(n, n) < 1e-12f)
            return;
        if (Dot(n, outward) > 0)
            std::swap(b, c);
        tris.insert(tris.end(), {a, b, c});
    };
    for (int r = 0; r + 1 < rings; ++r)
        for (int j = 0; j + 1 < width; ++j) {
            if (columns[static_cast<size_t>(j)].side == columns[static_cast<size_t>(j) + 1].side)
                continue; // the twin pair at the back seam
            const Vertex& a = part.vertices[index(r, j)];
            const Vertex& d = part.vertices[index(r + 1, j + 1)];
            float mid[3], out[3];
            for (int k = 0; k < 3; ++k)
                mid[k] = (a.p[k] + d.p[k]) / 2;
            const float f = (places[static_cast<size_t>(r)] + places[static_cast<size_t>(r) + 1]) / 2;
            for (int k = 0; k < 3; ++k)
                out[k] = mid[k] - (t.from[k] + (t.to[k] - t.from[k]) * f) * kFilePerCm;
            triangle(index(r, j), index(r, j + 1), index(r + 1, j + 1), out);
            triangle(index(r, j), index(r + 1, j + 1), index(r + 1, j), out);
        }
    // Open ends closed by a fan about a centre vertex when asked.
    for (int end : {0, rings - 1}) {
        if (!t.cap[end == 0 ? 0 : 1] || radii[static_cast<size_t>(end)] == 0 || detail < t.capLeast)
            continue;
        Vertex centre;
        const float* at = end == 0 ? t.from : t.to;
        for (int k = 0; k < 3; ++k)
            centre.p[k] = at[k] * kFilePerCm;
        const auto rect = Inset(t.uv);
        centre.uv[0] = (rect[0] + rect[2]) / 512.0f;
        centre.uv[1] = (end == 0 ? rect[1] : rect[3]) / 256.0f;
        centre.share = end == 0 ? 0.5f : 0.0f;
        centre.shareEnd = end == 0 ? 0.0f : 0.5f;
        centre.n[0] = centre.n[1] = centre.n[2] = 0;
        const auto c = static_cast<uint16_t>(part.vertices.size());
        part.vertices.push_back(centre);
        placeOf.push_back(-1 - end);
        float out[3];
        for (int k = 0; k < 3; ++k)
            out[k] = end == 0 ? -axis[k] : axis[k];
        for (int j = 0; j + 1 < width; ++j)
            if (columns[static_cast<size_t>(j)].side != columns[static_cast<size_t>(j) + 1].side)
                triangle(c, index(end, j), index(end, j + 1), out);
    }
    // Normals: each face's normal added to the places of its corners, then spread back to every vertex.
    std::map<int, std::array<float, 3>> sums;
    for (size_t i = 0; i < tris.size(); i += 3) {
        const Vertex &va = part.vertices[tris[i]], &vb = part.vertices[tris[i + 1]], &vc = part.vertices[tris[i + 2]];
        float ab[3], ac[3], n[3];
        for (int k = 0; k < 3; ++k)
            ab[k] = vb.p[k] - va.p[k], ac[k] = vc.p[k] - va.p[k];
        Cross(ac, ab, n); // outward, as the winding points inward
        for (int c = 0; c < 3; ++c) {
            auto& sum = sums[placeOf[tris[i + static_cast<size_t>(c)] - base]];
            for (int k = 0; k < 3; ++k)
                sum[static_cast<size_t>(k)] += n[k];
        }
    }
    for (size_t v = base; v < part.vertices.size(); ++v) {
        auto sum = sums[placeOf[v - base]];
        Normalise(sum.data());
        for (int k = 0; k < 3; ++k)
            part.vertices[v].n[k] = sum[static_cast<size_t>(k)];
    }
    part.indices.insert(part.indices.end(), tris.begin(), tris.end());
}

// The kit layout's islands: "island NAME U0 V0 U1 V1" lines (other lines are for the kit tool).
void ReadLayout(Source& s, const std::string& path);

// A UV rectangle at word i: four numbers or an island's name; i moves past it.
std::array<float, 4> Rect(const Source& s, const std::vector<std::string>& w, size_t& i) {
    if (i >= w.size())
        Die("missing rectangle in \"" + w[0] + "\" line");
    const auto island = s.islands.find(w[i]);
    if (island != s.islands.end()) {
        ++i;
        return island->second;
    }
    std::array<float, 4> r{Num(w, i), Num(w, i + 1), Num(w, i + 2), Num(w, i + 3)};
    i += 4;
    return r;
}

// A source line with the folder of the file it came from, so that an included file's names stay
// relative to itself.
struct SourceLine {
    std::string dir;
    std::vector<std::string> words;
};

// The lines of path with every "include FILE" replaced by FILE's lines (FILE relative to path).
void ExpandLines(const std::string& path, int depth, std::vector<SourceLine>& out) {
    if (depth > 4)
        Die("includes nested deeper than 4 at " + QuotedName(path));
    const std::string dir = path.substr(0, path.find_last_of('/') + 1);
    for (auto& w : ReadLines(path.c_str())) {
        if (w[0] == "include" && w.size() == 2)
            ExpandLines(dir + w[1], depth + 1, out);
        else
            out.push_back({dir, std::move(w)});
    }
}

Source ReadSource(const char* path, int detail = 4) {
    Source s;
    s.detail = detail;
    std::vector<SourceLine> lines;
    ExpandLines(path, 0, lines);
    for (const SourceLine& line : lines) {
        const std::vector<std::string>& w = line.words;
        if (w[0] == "layout" && w.size() == 2) {
            ReadLayout(s, line.dir + Word(w, 1));
        } else if (w[0] == "tube") {
            Part part;
            part.bone = -1;
            if (Word(w, 1) != "-") {
                const auto it = s.byName.find(Word(w, 1));
                if (it == s.byName.end())
                    Die("tube on unknown bone " + Word(w, 1));
                part.bone = it->second;
            }
            TubeSpec t;
            bool hasUv = false;
            for (size_t i = 2; i < w.size();) {
                const std::string& key = w[i++];
                if (key == "from" || key == "to") {
                    float* p = key == "from" ? t.from : t.to;
                    for (int k = 0; k < 3; ++k)
                        p[k] = Num(w, i++);
                } else if (key == "sides") {
                    t.sides = static_cast<int>(Num(w, i++));
                } else if (key == "radii" || key == "places") {
                    std::vector<float>& list = key == "radii" ? t.radii : t.places;
                    while (i < w.size() && (std::isdigit(static_cast<unsigned char>(w[i][0])) || w[i][0] == '.'))
                        list.push_back(Num(w, i++));
                } else if (key == "uv") {
                    t.uv = Rect(s, w, i);
                    hasUv = true;
                } else if (key == "back") {
                    t.back = Rect(s, w, i);
                    t.hasBack = true;
                } else if (key == "depth") {
                    t.depth = Num(w, i++);
                } else if (key == "cap" || key == "captop" || key == "capbottom") {
                    t.cap[0] = key != "capbottom";
                    t.cap[1] = key != "captop";
                } else if (key == "least") {
                    t.least = static_cast<int>(Num(w, i++));
                } else if (key == "capleast") {
                    t.capLeast = static_cast<int>(Num(w, i++));
                } else if (key == "fewest") {
                    t.fewest = static_cast<int>(Num(w, i++));
                } else if (key == "blend") {
                    const auto blend = s.byName.find(Word(w, i++));
                    if (blend == s.byName.end() || part.bone < 0)
                        Die("blend with unknown bone " + w[i - 1]);
                    part.blend = blend->second;
                } else if (key == "blendend") {
                    const auto blend = s.byName.find(Word(w, i++));
                    if (blend == s.byName.end() || part.bone < 0 || blend->second == part.bone)
                        Die("blendend needs a known bone besides the tube's own, not " + w[i - 1]);
                    part.blendEnd = blend->second;
                } else {
                    Die("tube on " + Word(w, 1) + ": unknown word " + QuotedName(key));
                }
            }
            if (t.radii.size() < 2 || t.sides < 3 || !hasUv || (t.radii.front() == 0 && t.radii.back() == 0 && t.radii.size() < 3))
                Die("tube on " + Word(w, 1) + ": needs sides of 3 or more, two radii or more and a uv rectangle");
            if (!t.places.empty()) {
                bool rising = t.places.size() == t.radii.size() && t.places.front() == 0 && t.places.back() == 1;
                for (size_t k = 1; rising && k < t.places.size(); ++k)
                    rising = t.places[k] > t.places[k - 1];
                if (!rising)
                    Die("tube on " + Word(w, 1) + ": places rise from 0 to 1, one a radius");
            }
            if (part.blendEnd >= 0 && part.blendEnd == part.blend)
                Die("tube on " + Word(w, 1) + ": blend and blendend name the same bone");
            if (s.detail >= t.least) {
                AddTube(part, t, s.detail);
                s.parts.push_back(part);
            }
        } else if (w[0] == "texture" && w.size() == 2) {
            s.texture = Word(w, 1);
        } else if (w[0] == "uvscale" && w.size() == 2) {
            s.uvScale = Num(w, 1);
            if (!(s.uvScale > 0))
                Die("uvscale needs a factor above 0");
        } else if (w[0] == "lathe") {
            const int segments = static_cast<int>(Num(w, 1));
            if (w.size() < 10 || (w.size() - 6) % 2 != 0 || segments < 3 || segments > 64)
                Die("lathe needs SEGMENTS (3-64), a uv rectangle and two or more radius and height pairs");
            const float uv[4] = {Num(w, 2), Num(w, 3), Num(w, 4), Num(w, 5)};
            std::vector<std::array<float, 2>> profile;
            for (size_t i = 6; i + 1 < w.size(); i += 2) {
                profile.push_back({Num(w, i), Num(w, i + 1)});
                if (profile.back()[0] < 0)
                    Die("lathe: a radius below 0");
            }
            Part part;
            part.bone = -1;
            AddLathe(part, segments, profile, uv);
            s.parts.push_back(part);
        } else if (w[0] == "bone") {
            Bone b;
            b.name = Word(w, 1);
            if (Word(w, 2) != "-") {
                const auto it = s.byName.find(Word(w, 2));
                if (it == s.byName.end())
                    Die("bone " + b.name + ": unknown parent " + Word(w, 2));
                b.parent = it->second;
            }
            b.local.DefRotateZ(w.size() > 6 ? Num(w, 6) * kDeg : 0);
            b.local.m[12] = Num(w, 3) * kModelPerCm;
            b.local.m[13] = Num(w, 4) * kModelPerCm;
            b.local.m[14] = Num(w, 5) * kModelPerCm;
            if (b.parent >= 0) {
                b.world.GetProduct(&s.bones[b.parent].world, &b.local);
                s.bones[b.parent].children.push_back(static_cast<int>(s.bones.size()));
            } else {
                b.world = b.local;
            }
            s.byName[b.name] = static_cast<int>(s.bones.size());
            s.bones.push_back(b);
        } else if (w[0] == "box" || w[0] == "sphere") {
            Part part;
            part.bone = -1;
            if (w[0] == "box") {
                if (Word(w, 1) != "-") {
                    const auto it = s.byName.find(Word(w, 1));
                    if (it == s.byName.end())
                        Die("box on unknown bone " + Word(w, 1));
                    part.bone = it->second;
                }
                const float a[3] = {Num(w, 2), Num(w, 3), Num(w, 4)}, b[3] = {Num(w, 5), Num(w, 6), Num(w, 7)};
                size_t i = 8;
                const std::array<float, 4> uv = Rect(s, w, i);
                AddBox(part, a, b, uv.data());
                if (w.size() == i + 2 && Word(w, i) == "blend") {
                    const auto blend = s.byName.find(Word(w, i + 1));
                    if (blend == s.byName.end() || part.bone < 0)
                        Die("blend with unknown bone " + Word(w, i + 1));
                    part.blend = blend->second;
                }
            } else {
                const float uv[4] = {Num(w, 4), Num(w, 5), Num(w, 6), Num(w, 7)};
                AddSphere(part, Num(w, 1), static_cast<int>(Num(w, 2)), static_cast<int>(Num(w, 3)), uv);
            }
            s.parts.push_back(part);
        } else {
            Die("unknown line " + QuotedName(w[0]) + " in " + QuotedName(path));
        }
    }
    return s;
}

void ReadLayout(Source& s, const std::string& path) {
    for (const auto& w : ReadLines(path.c_str()))
        if (w[0] == "island" && w.size() == 6)
            s.islands[Word(w, 1)] = {Num(w, 2), Num(w, 3), Num(w, 4), Num(w, 5)};
}

// All parts as one range of format 274 (position, normal, coordinates).
void WriteBody(Bytes& out, const Source& s, uint32_t bones) {
    uint32_t vertices = 0, faces = 0;
    for (const Part& p : s.parts) {
        vertices += static_cast<uint32_t>(p.vertices.size());
        faces += static_cast<uint32_t>(p.indices.size() / 3);
    }
    if (vertices > 4096)
        Die("more than 4096 vertices");
    W::MeshHeader(out, "body", 1, faces, vertices, bones, 274);
    W::Range(out, s.texture, 0, 0, faces, 0, vertices);
    for (const Part& p : s.parts)
        for (const Vertex& v : p.vertices) {
            for (float f : v.p)
                W::Float(out, f);
            for (float f : v.n)
                W::Float(out, f);
            W::Float(out, v.uv[0] * s.uvScale);
            W::Float(out, v.uv[1] * s.uvScale);
        }
    uint16_t base = 0;
    for (const Part& p : s.parts) {
        for (uint16_t i : p.indices)
            W::Short(out, static_cast<uint16_t>(base + i));
        base = static_cast<uint16_t>(base + p.vertices.size());
    }
}

float Radius(const Source& s) {
    float r = 0;
    for (const Part& p : s.parts)
        for (const Vertex& v : p.vertices)
            r = std::fmax(r, std::sqrt(v.p[0] * v.p[0] + v.p[1] * v.p[1] + v.p[2] * v.p[2]));
    return r;
}

void WriteFrame(Bytes& out, const Source& s, int bone, bool withMesh) {
    const Bone& b = s.bones[bone];
    M3DXMatrix identity;
    identity.LoadIdentity();
    W::Int(out, 0);
    W::FrameRecord(out, b.name, b.local, identity, static_cast<uint32_t>(b.children.size()), withMesh ? 1 : 0);
    if (withMesh) {
        W::Int(out, 0);
        // Each bone lists the vertices it moves: its parts' vertices at weight 1, except the joint ends of
        // a blended part, shared with the blend bones so that the joint bends smoothly and stays closed.
        std::vector<std::vector<std::pair<uint32_t, float>>> weights(s.bones.size());
        uint32_t first = 0;
        for (const Part& p : s.parts) {
            for (uint32_t v = 0; v < p.vertices.size(); ++v) {
                const float share = p.blend >= 0 ? p.vertices[v].share : 0.0f;
                const float shareEnd = p.blendEnd >= 0 ? p.vertices[v].shareEnd : 0.0f;
                weights[static_cast<size_t>(p.bone)].emplace_back(first + v, 1.0f - share - shareEnd);
                if (share > 0)
                    weights[static_cast<size_t>(p.blend)].emplace_back(first + v, share);
                if (shareEnd > 0)
                    weights[static_cast<size_t>(p.blendEnd)].emplace_back(first + v, shareEnd);
            }
            first += static_cast<uint32_t>(p.vertices.size());
        }
        uint32_t used = 0;
        for (const auto& list : weights)
            used += list.empty() ? 0 : 1;
        WriteBody(out, s, used);
        for (size_t i = 0; i < s.bones.size(); ++i) {
            if (weights[i].empty())
                continue;
            M3DXMatrix offset;
            M3DXMatrix::Inverse(&s.bones[i].world, &offset);
            W::BoneRecord(out, s.bones[i].name, static_cast<uint32_t>(weights[i].size()), offset);
            for (auto [vertex, weight] : weights[i]) {
                W::Int(out, vertex);
                W::Float(out, weight);
            }
        }
    }
    for (int c : b.children)
        WriteFrame(out, s, c, false);
}

void WriteFile(const char* path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Die("cannot write " + QuotedName(path));
}

int SkinnedMesh(const char* source, const char* output, int detail) {
    const Source s = ReadSource(source, detail);
    if (s.bones.empty() || s.bones[0].parent != -1)
        Die("a figure needs its root bone first");
    Bytes out;
    W::Header(out, Radius(s), {0, 0, 0}, 1);
    WriteFrame(out, s, 0, true);
    WriteFile(output, out);
    return 0;
}

int StaticMesh(const char* source, const char* output) {
    const Source s = ReadSource(source);
    if (s.parts.empty())
        Die(std::string("no part to build in ") + source);
    Bytes out;
    W::Header(out, Radius(s), {0, 0, 0}, 0);
    W::Int(out, 0);
    WriteBody(out, s, 0);
    WriteFile(output, out);
    return 0;
}

// A pose's bones: rotations in degrees about the rest axes, then a lift in centimetres (0 unless given).
using Pose = std::map<std::string, std::array<float, 4>>;

struct Motion {
    std::string kind, bone;
    int axis = 0;
    float amount = 0, phase = 0;
};

struct Clip {
    std::string kind, base;
    int frames = 0;
    std::vector<Motion> motions;
    std::vector<std::pair<int, std::string>> keys;
};

std::array<float, 4> PoseKey(const std::map<std::string, Pose>& poses, const std::string& pose, const std::string& bone) {
    const auto p = poses.find(pose);
    if (p == poses.end())
        Die("unknown pose " + pose);
    const auto b = p->second.find(bone);
    return b == p->second.end() ? std::array<float, 4>{0, 0, 0, 0} : b->second;
}

std::array<float, 3> PoseAngles(const std::map<std::string, Pose>& poses, const std::string& pose, const std::string& bone) {
    const std::array<float, 4> k = PoseKey(poses, pose, bone);
    return {k[0], k[1], k[2]};
}

// The bone's local matrix for rotations (degrees) about its rest axes and a lift in centimetres.
M3DXMatrix BoneKey(const Bone& b, const std::array<float, 3>& deg, float liftCm) {
    M3DXMatrix r, m;
    r.DefRotateZ(deg[2] * kDeg);
    r.RotateY(deg[1] * kDeg);
    r.RotateX(deg[0] * kDeg);
    m.GetProduct(&b.local, &r);
    m.m[13] += liftCm * kModelPerCm;
    return m;
}

// The bone's left/right twin: "_L_" and "_R_" swapped (the bone itself when it has neither).
std::string TwinBone(const std::string& bone) {
    std::string twin = bone;
    if (const size_t l = twin.find("_L_"); l != std::string::npos)
        twin[l + 1] = 'R';
    else if (const size_t r = twin.find("_R_"); r != std::string::npos)
        twin[r + 1] = 'L';
    return twin;
}

// Bone `bone`'s rotations (degrees) and lift (centimetres) at played frame `frame` of clip c.
void SampleClip(const std::map<std::string, Pose>& poses, const Clip& c, const std::string& bone, float frame,
                std::array<float, 3>& deg, float& lift) {
    deg = {0, 0, 0};
    lift = 0;
    if (c.kind == "cycle") {
        deg = PoseAngles(poses, c.base, bone);
        const float t = 2 * 3.14159265f * frame / (c.frames - 1 > 0 ? c.frames - 1 : 1);
        for (const Motion& m : c.motions) {
            if (m.bone != bone)
                continue;
            if (m.kind == "swing")
                deg[m.axis] += m.amount * std::sin(t + m.phase * kDeg);
            else
                lift += m.amount * std::sin(2 * t + m.phase * kDeg);
        }
        return;
    }
    if (c.keys.empty())
        Die("a sequence needs \"at\" lines");
    size_t i = 0;
    while (i + 1 < c.keys.size() && c.keys[i + 1].first <= frame)
        ++i;
    const auto& [f0, p0] = c.keys[i];
    std::array<float, 4> k = PoseKey(poses, p0, bone);
    if (i + 1 < c.keys.size() && frame > f0) {
        const auto& [f1, p1] = c.keys[i + 1];
        const float u = (frame - f0) / static_cast<float>(f1 - f0);
        const auto k1 = PoseKey(poses, p1, bone);
        for (int a = 0; a < 4; ++a)
            k[a] += (k1[a] - k[a]) * u;
    }
    deg = {k[0], k[1], k[2]};
    lift = k[3];
}

int Animation(const char* skeleton, const char* clips, const char* name, const char* output) {
    const Source s = ReadSource(skeleton);
    std::map<std::string, Pose> poses;
    std::map<std::string, Clip> all;
    Pose* pose = nullptr;
    Clip* clip = nullptr;
    int rate = 15;
    for (const auto& w : ReadLines(clips)) {
        if (w[0] == "rate" && w.size() == 2) {
            const float r = Num(w, 1);
            if (r != 15 && r != 20)
                Die(std::string("rate ") + w[1] + " in " + clips + ": 15 or 20 frames a second");
            rate = static_cast<int>(r);
        } else if (w[0] == "pose") {
            pose = &poses[Word(w, 1)];
            clip = nullptr;
        } else if (w[0] == "clip") {
            clip = &all[Word(w, 1)];
            pose = nullptr;
            clip->kind = Word(w, 2);
            if (clip->kind == "mirror") {
                clip->base = Word(w, 3);
            } else {
                clip->frames = static_cast<int>(Num(w, 3));
                if (clip->kind == "cycle")
                    clip->base = Word(w, 4);
            }
        } else if (clip && (w[0] == "swing" || w[0] == "bob")) {
            Motion m;
            m.kind = w[0];
            m.bone = Word(w, 1);
            if (m.kind == "swing") {
                m.axis = Word(w, 2) == "x" ? 0 : Word(w, 2) == "y" ? 1 : 2;
                m.amount = Num(w, 3);
                m.phase = Num(w, 4);
            } else {
                m.amount = Num(w, 2);
                m.phase = Num(w, 3);
            }
            clip->motions.push_back(m);
        } else if (clip && w[0] == "at") {
            clip->keys.emplace_back(static_cast<int>(Num(w, 1)), Word(w, 2));
        } else if (pose && (w.size() == 4 || w.size() == 5)) {
            (*pose)[w[0]] = {Num(w, 1), Num(w, 2), Num(w, 3), w.size() == 5 ? Num(w, 4) : 0.0f};
        } else {
            Die("unknown line \"" + w[0] + "\" in " + clips);
        }
    }
    auto it = all.find(name);
    if (it == all.end())
        Die(std::string("no clip ") + name);
    const bool mirror = it->second.kind == "mirror";
    if (mirror) {
        const auto source = all.find(it->second.base);
        if (source == all.end() || source->second.kind == "mirror")
            Die(std::string("clip ") + name + ": no clip " + it->second.base + " to mirror");
        it = source;
    }
    const Clip& c = it->second;
    if (c.frames < 1)
        Die("a clip needs frames");
    const int keys = 2 * c.frames - 1;
    const int step = 15360 / rate; // between a frame and its in-between
    Bytes out;
    W::Header(out, 0, {0, 0, 0}, 1);
    W::Int(out, 2);
    W::Name(out, name);
    W::Int(out, static_cast<uint32_t>(s.bones.size()));
    for (const Bone& b : s.bones) {
        W::AnimationRecord(out, b.name, static_cast<uint32_t>(keys));
        for (int k = 0; k < keys; ++k) {
            const float frame = k / 2.0f;  // played frames
            std::array<float, 3> deg;
            float lift = 0;
            SampleClip(poses, c, mirror ? TwinBone(b.name) : b.name, frame, deg, lift);
            if (mirror) {
                deg[1] = -deg[1];
                deg[2] = -deg[2];
            }
            W::MatrixKey(out, BoneKey(b, deg, lift), step * k);
        }
    }
    WriteFile(output, out);
    return 0;
}

} // namespace

const char kUsage[] = "usage: model smesh SKELETON OUT [--detail 0-4] | mesh SOURCE OUT | anim SKELETON CLIPS NAME OUT\n"
                      "       model --help | --version\n"
                      "every text it reads is at most 16 MiB\n";

int main(int argc, char** argv) {
    if (int status = ToolCli::Start("model", kUsage, argc, argv); status >= 0)
        return status;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "smesh" && argc == 4)
        return SkinnedMesh(argv[2], argv[3], 4);
    if (mode == "smesh" && argc == 6 && std::string(argv[4]) == "--detail") {
        int detail = 0;
        if (!ToolCli::ParseInt(argv[5], 0, 4, detail))
            return ToolCli::Refuse(ToolCli::BadValue("--detail", "a level of detail from 0 to 4", argv[5]));
        return SkinnedMesh(argv[2], argv[3], detail);
    }
    if (mode == "mesh" && argc == 4)
        return StaticMesh(argv[2], argv[3]);
    if (mode == "anim" && argc == 6)
        return Animation(argv[2], argv[3], argv[4], argv[5]);
    return ToolCli::RefuseCommand(argc, argv, {{"smesh", "SKELETON OUT [--detail 0-4]"}, {"mesh", "SOURCE OUT"},
                                               {"anim", "SKELETON CLIPS NAME OUT"}});
}
