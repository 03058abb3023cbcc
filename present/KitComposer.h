// Composing a footballer's or an official's 256x256 kit texture in memory from the kit tool's
// pictures (kit, skin, hair, boots, number and name sheets), and the pure rules the composition
// follows. Used by the match scene's kit loading (present/AnimationManager) and its tests.
#pragma once

#include "engine/font/GlyphMetrics.h"

#include <cstdint>
#include <memory>
#include <vector>

// One picture layer: RGB565 pixels and which of them are drawn (rows top first).
struct KitLayer {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> rgb;
    std::vector<uint8_t> opaque;

    bool Loaded() const { return width > 0; }
    uint16_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

namespace KitCompose {

constexpr int kSize = 256;
// Where the layers go (content/kits/layout.txt holds the same places; a test keeps them equal).
constexpr int kSkinX = 180, kSkinY = 69;
constexpr int kBootX = 180, kBootY = 0;
constexpr int kNameX = 141, kNameY = 78;
constexpr int kNumberX = 141, kNumberY = 121;
constexpr int kSmallNumberX = 96, kSmallNumberY = 230;
constexpr int kSampleX = 70, kSampleY = 164;
// Text tints, four channel bytes where 16 is full intensity (red in the lowest byte).
constexpr uint32_t kTintPlain = 0x10101010;
constexpr uint32_t kTintDark = 0x03030303;
constexpr uint32_t kTintBlueWhite = 0x00000C10;
constexpr uint32_t kTintGold = 0x10070400;
constexpr int kNoGoalkeeperKit = 0xFFFF;

// A ".gtx" as a layer: GL_RGB 5-6-5, GL_RGBA 5-5-5-1 or GL_RGBA bytes (alpha from 128 drawn). False,
// with one log line naming the picture, for anything else, a short body or a picture over 1024 wide
// or high.
bool DecodeLayer(const uint8_t* bytes, int length, const char* name, KitLayer& out);
// The picture of that name from the packs; false (logged by DecodeLayer, or once for a missing file)
// leaves out empty.
bool LoadLayer(const char* name, KitLayer& out);

// The tone of bare skin in a skin picture, which a kit texture is filled with first so that it shows
// wherever the kit leaves arms and knees bare; mid grey for a picture that is missing or too small.
uint16_t SkinTone(const KitLayer& skin);
// Draws the layer's drawn pixels at (x, y) of the 256x256 canvas, clipped to it.
void Draw(uint16_t* canvas, const KitLayer& layer, int x, int y);
// The side's kit colour: pixel (70, 164) as 0-255 red, green and blue (5-bit red x 8, 6-bit green x 4,
// 5-bit blue x 8); a picture too small to hold it gives mid grey.
void SampleKitColour(const KitLayer& kit, int rgb[3]);

// The number-style base of a side: 793 / 893 for team 171 home / away, 1193 / 1292 for 170, 1094 for
// 13, else style x 99 with the style from "PlayerNumber.bin" (byte 3 + teamId, low nibble home, high
// away; a file too short for the team gives style 0).
int NumberBase(int teamId, int kit, const std::vector<uint8_t>& playerNumberBin);
// The number sheet's colour row of a base (base / 99, kept within the sheet's 16 rows).
int NumberStyleOf(int base);
// The goalkeeper's number base: his side's base for teams 13 and 170 and for 171 in its home kit,
// else (g mod 5) x 99.
int GoalkeeperNumberBase(int teamId, int kit, int base, int goalkeeperKit);
// The small number on the shorts is dark over a bright green-and-red or green-and-blue pixel.
bool SmallNumberDark(uint16_t pixel);
// The name's tint: dark for the goalkeeper when g mod 5 < 4, for the others when base < 396; then the
// special teams' own (171 dark at home, plain away; 13 blue-white; 170 gold away, blue-white home).
uint32_t NameTint(int teamId, int kit, int slot, int base, int goalkeeperKit);
// Goalkeeper kits of both sides: a preset value (0-8) is kept; 0xFFFF (or anything outside 0-8) is
// chosen: 6 for team 170, 7 for 171, 8 for 13, else random 0-5, side 1's differing from side 0's.
void ChooseGoalkeeperKits(const int teamId[2], int goalkeeperKit[2]);
// The drawn goalkeeper kits 0-5 and how far a keeper's shirt must stand from a side's kit colour (the
// sum of the three channels' differences) to tell him from both sides at a glance.
constexpr int kDrawnGoalkeeperKits = 6;
constexpr int kGoalkeeperApart = 150;
// A drawn goalkeeper kit (0-5) moved, when its shirt colour lies within kGoalkeeperApart of either
// side's kit colour, to the drawn kit other than taken (the other keeper's, -1 none) whose shirt
// stands farthest from the nearer of the two; a drawn kit far enough from both is kept.
int GoalkeeperKitApart(int drawn, int taken, const int shirt[kDrawnGoalkeeperKits][3], const int kit0[3],
                       const int kit1[3]);
// The colour class (1-8) of a kit colour: 1 blue, 2 red, 3 white, 4 green, 5 sky or navy, 6 black or
// dark, 7 orange or other, 8 yellow or gold.
int KitColourClass(const int rgb[3]);
// The officials' colour (0 black, 1 blue, 2 yellow) for the two sides' classes: classes 1 and 5 rule
// out blue, 6 black, 8 yellow; r (0-100) picks among what is left (r mod 2 of two, r mod 3 of three).
int RefereeColour(int class0, int class1, int r);
// An official's look 0-2 from r 0-100: 0 up to 59, 1 up to 79, 2 above.
int RefereeLook(int r);

// Draws text with the glyph sheet (row `row` of its colour rows) tinted, centred on (x, y) or, with
// rightAlign, ending at x with its top at y. Characters the sheet lacks are skipped; lower-case
// letters print as capitals.
struct GlyphSheet {
    KitLayer sheet;
    GlyphMetrics metrics;
    int rows = 1;
};
int TextWidth(const GlyphSheet& g, const char* text);
// A glyph sheet from its picture and its metrics file; false (logged) leaves out empty.
bool LoadSheet(const char* picture, const char* metrics, GlyphSheet& out);
void DrawText(uint16_t* canvas, const GlyphSheet& g, int row, const char* text, int x, int y, bool centred,
              uint32_t tint);

} // namespace KitCompose

// The shared pictures of one composition (skins, hair, boots, sheets, number styles), loaded once a
// build and freed after it; and the composition of one place's texture.
class CKitComposer {
public:
    // One footballer's place as the composer needs it.
    struct Place {
        int teamId = 0;
        int kit = 0;   // 0 home, 1 away
        int slot = 0;  // 0 the goalkeeper
        int number = 0;
        int skin = 0;  // 0-4, else no skin layer
        int hair = 0;  // 0-4, else no hair layer
        int hairStyle = 0;
        int boot = 0;  // 0-23 styled, 24-27 plain
        int goalkeeperKit = 0;
        const char* name = "";
    };

    // Loads every shared picture; the ones missing are logged and left out of the composition.
    void LoadShared();
    // Composes the place into canvas (256 x 256 RGB565) over the side's kit picture (or the
    // goalkeeper kit picture for slot 0). Numbers outside 1-99 draw no number.
    void Compose(const KitLayer& kit, const Place& place, uint16_t* canvas) const;
    // A substitute's bench texture: his skin, hair and boots under the side's kit with no number and no
    // name, the bench cloth over it at (0, 0) (left out when not loaded), and last the reference face
    // picture (skin picture 1) at (180, 69).
    void ComposeBench(const KitLayer& kit, const KitLayer& cloth, Place place, uint16_t* canvas) const;
    const std::vector<uint8_t>& PlayerNumberBin() const { return m_PlayerNumber; }

private:
    KitLayer m_Skin[5];
    KitLayer m_Hair[5];
    KitLayer m_Boot[28];
    KitCompose::GlyphSheet m_Numbers;
    KitCompose::GlyphSheet m_Letters;
    std::vector<uint8_t> m_PlayerNumber;
};
