// The stadium generator: reads the stadium descriptions of content/stadiums and writes every file the
// match's stadium scene loads (meshes, lightmaps, grass tiles, skies, lines, adverts). Used by the tool and its tests.
#pragma once

#include "tools/stadium/CrowdPicture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace StadiumGen {

// One stand along a side of the pitch.
struct Stand {
    int tiers = 0;          // 0: no stand on this side
    float depth = 20;       // metres from the front wall to the back of the top tier
    float rake = 30;        // degrees
    bool roof = false;
};

// A stadium as its description gives it. Sides: 0 north (far touchline, -z), 1 south, 2 west (-x), 3 east.
struct Description {
    int number = 0;
    bool old = false;       // drawn as one mesh in plain, Dark and Night forms
    std::array<uint8_t, 3> seat{170, 30, 40}, accent{235, 235, 235}, concrete{150, 148, 142}, roof{210, 212, 216},
        track{150, 70, 50};
    Stand stands[4];
    float pylonHeight = 45;  // metres; 0 for no floodlight pylons
    float sunElevation = 40, sunAzimuth = -30;  // degrees
    std::string advert[2] = {"KESTRA", "MOVANO"};
    // The 16 fixed cameras of the walk-out, half-time and celebration shots: eye x, y, z, target x, y, z in
    // display units (160 to the metre). Filled by rule from the stands; "camera C EX EY EZ TX TY TZ" lines
    // (metres) replace one.
    std::array<std::array<int16_t, 6>, 16> cameras{};
};

// The fixed cameras a stadium gets by rule: the tunnel under the north stand, the line-up at halfway, the
// goal mouths, the main stand's high view, and camera 5 aimed at the north stand's upper rows.
void RuleCameras(Description& d);

// A stand's seat decks as its mesh lays them, lowest tier first: four corners each (x, y, z in display
// units), the front edge (0, 1), then the back edge (2, 3). Empty for a side (0-3) without a stand.
using Deck = std::array<std::array<float, 3>, 4>;
std::vector<Deck> StandDecks(const Description& d, int side);

// Reads one description; false with the reason in error.
bool ReadDescription(const std::string& path, Description& d, std::string& error);

// A file to write: its record name below the output folder ("stadium/stadium_00_A.mesh") and its bytes.
struct File {
    std::string name;
    std::vector<uint8_t> bytes;
};

// "CameraLayout_Entrance.bin": 16 records of 192 bytes (stadium 0-15), each 16 cameras of six
// little-endian int16 values.
File BuildCameraLayout(const std::vector<Description>& stadiums);
// Every file of one stadium: parts, lightmap UV companions, lightmaps, textures (or the old-style forms).
bool BuildStadium(const Description& d, std::vector<File>& files, std::string& error);
// The pitch-side figures' colours (content/stadiums/pitchside.txt): cells of the 8 x 8 swatch picture and
// the substitutes' tracksuit colours, one for each bench picture.
struct PitchSideColours {
    std::array<std::array<uint8_t, 3>, 64> cells{};
    std::vector<std::array<uint8_t, 3>> tracksuits;
};
// Reads "cell COLUMN ROW R G B" and "tracksuit R G B" lines; false with the reason (file and line) in error.
bool ReadPitchSideColours(const std::string& path, PitchSideColours& colours, std::string& error);
// "PitchSide.gtx" and "benchplayer_n1.gtx" on (one a tracksuit colour).
bool BuildPitchSide(const PitchSideColours& colours, std::vector<File>& files, std::string& error);

// The files every stadium shares: grass tiles 1-21, sky box and skies, pitch lines and their textures,
// the goal cage, the advert boards' textures, the weather textures, the crowd picture.
bool BuildShared(const std::vector<std::string>& advertWords, const CrowdPicture::Colours& crowd, std::vector<File>& files,
                 std::string& error);

// The stadium choice's three picture sheets ("Stadium.gtx", "Stadium_01.gtx", "Stadium_02.gtx"): each
// offered stadium's picture, and the random stadium's, at its place.
bool BuildStadiumPictures(const std::vector<Description>& stadiums, std::vector<File>& files, std::string& error);

} // namespace StadiumGen
