// The PVRTC decoder against colours that follow from the format's definition, its word order and level
// padding, and the encoder's pictures decoding close to their sources.
#include "engine/image/Pvrtc.h"
#include "tests/image/ImageTestSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace imagetest;

namespace {

// Colour words. Colour A in bits 1-15 (opaque: R5 G5 B4), colour B in bits 16-31 (opaque: R5 G5 B5).
constexpr uint32_t kOpaqueA = 0x8000, kOpaqueB = 0x80000000u;
uint32_t OpaqueA(int r5, int g5, int b4) { return kOpaqueA | r5 << 10 | g5 << 5 | b4 << 1; }
uint32_t OpaqueB(int r5, int g5, int b5) { return kOpaqueB | static_cast<uint32_t>(r5 << 10 | g5 << 5 | b5) << 16; }
// Translucent colour A: A3 R4 G4 B3; translucent colour B: A3 R4 G4 B4.
uint32_t ClearA(int a3, int r4, int g4, int b3) {
    return static_cast<uint32_t>(a3 << 12 | r4 << 8 | g4 << 4 | b3 << 1);
}
uint32_t ClearB(int a3, int r4, int g4, int b4) {
    return static_cast<uint32_t>(a3 << 12 | r4 << 8 | g4 << 4 | b4) << 16;
}

// Every 2-bit modulation value of a 4 bpp word set to v.
uint32_t AllFour(int v) {
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= static_cast<uint32_t>(v) << (2 * i);
    return bits;
}

void PutWord(Bytes& data, size_t index, uint32_t modulation, uint32_t colour) {
    for (int k = 0; k < 4; ++k) {
        data[index * 8 + k] = static_cast<uint8_t>(modulation >> (8 * k));
        data[index * 8 + 4 + k] = static_cast<uint8_t>(colour >> (8 * k));
    }
}

Bytes Words(size_t count, uint32_t modulation, uint32_t colour) {
    Bytes data(count * 8);
    for (size_t i = 0; i < count; ++i)
        PutWord(data, i, modulation, colour);
    return data;
}

Bytes Decode(const Bytes& data, int width, int height, bool twoBit) {
    Bytes rgba(static_cast<size_t>(width) * height * 4, 0xCD);
    EXPECT_TRUE(PVRTCDecompress(data.data(), data.size(), twoBit, width, height, rgba.data()));
    return rgba;
}

Bytes Pixel(const Bytes& rgba, int width, int x, int y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Bytes(p, p + 4);
}

double Psnr(const Bytes& a, const Bytes& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3)
            continue;
        double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    double mse = sum / (a.size() / 4 * 3);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace

TEST(Pvrtc, UniformWordsDecodeToTheBaseColoursAndTheirBlends) {
    const uint32_t colours = OpaqueA(31, 0, 0) | OpaqueB(0, 31, 31); // red and cyan
    const struct {
        uint32_t mode;
        int value;
        Bytes expected;
    } cases[] = {
        {0, 0, {255, 0, 0, 255}},     // weight 0: colour A
        {0, 3, {0, 255, 255, 255}},   // weight 8: colour B
        {0, 1, {159, 95, 95, 255}},   // weight 3: (A x 5 + B x 3) / 8
        {0, 2, {95, 159, 159, 255}},  // weight 5
        {1, 0, {255, 0, 0, 255}},     // punch-through mode: 0 is still A
        {1, 1, {127, 127, 127, 255}}, // weight 4
        {1, 2, {127, 127, 127, 0}},   // weight 4, alpha 0
        {1, 3, {0, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        Bytes rgba = Decode(Words(4, AllFour(c.value), colours | c.mode), 8, 8, false);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(Pixel(rgba, 8, x, y), c.expected) << "mode " << c.mode << " value " << c.value;
        }
    }
}

TEST(Pvrtc, TranslucentColoursWidenTheirFieldsAndAlpha) {
    // A: alpha 3 -> 4-bit 6 -> 102; red 15 -> 255; green 0; blue 7 -> 255.
    // B: alpha 7 -> 4-bit 14 -> 238; red 8 -> 5-bit 17 -> 140; green 15 -> 255; blue 1 -> 5-bit 2 -> 16.
    const uint32_t colours = ClearA(3, 15, 0, 7) | ClearB(7, 8, 15, 1);
    EXPECT_EQ(Pixel(Decode(Words(4, AllFour(0), colours), 8, 8, false), 8, 5, 3), (Bytes{255, 0, 255, 102}));
    EXPECT_EQ(Pixel(Decode(Words(4, AllFour(3), colours), 8, 8, false), 8, 5, 3), (Bytes{140, 255, 16, 238}));
}

TEST(Pvrtc, ColoursInterpolateBetweenBlockCentresAndWrapAtTheEdges) {
    // 8 x 8 at 4 bpp: 2 x 2 words in Morton order (0,0), (0,1), (1,0), (1,1). Only word (0,0) is black.
    Bytes data = Words(4, AllFour(0), OpaqueA(31, 31, 15));
    PutWord(data, 0, AllFour(0), OpaqueA(0, 0, 0));
    Bytes rgba = Decode(data, 8, 8, false);
    EXPECT_EQ(Pixel(rgba, 8, 2, 2)[0], 0);   // the black word's centre
    EXPECT_EQ(Pixel(rgba, 8, 6, 2)[0], 255); // the next word's centre
    EXPECT_EQ(Pixel(rgba, 8, 4, 2)[0], 127); // half way: (31 x 2 x 4) / 2 + (...) / 64
    EXPECT_EQ(Pixel(rgba, 8, 0, 2)[0], 127); // half way to the other side's word, wrapped
    EXPECT_EQ(Pixel(rgba, 8, 3, 3)[0], 111); // a quarter of the way both ways: 31 x 7 = 217 / 2 + 217 / 64
}

TEST(Pvrtc, WordsLieInReflectedMortonOrder) {
    // 64 x 16 at 4 bpp: 16 x 4 words; the word of block column 13, row 2 is word 54.
    Bytes data = Words(64, AllFour(0), OpaqueA(0, 0, 0));
    PutWord(data, 54, AllFour(3), OpaqueA(0, 0, 0) | OpaqueB(31, 31, 31));
    Bytes rgba = Decode(data, 64, 16, false);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            bool inBlock = x / 4 == 13 && y / 4 == 2;
            // Weight 8 takes colour B, which is white only at that word's own centre.
            if (x == 13 * 4 + 2 && y == 2 * 4 + 2) {
                EXPECT_EQ(Pixel(rgba, 64, x, y)[0], 255);
            } else if (!inBlock) {
                ASSERT_EQ(Pixel(rgba, 64, x, y)[0], 0) << x << "," << y;
            }
        }
    }
}

TEST(Pvrtc, TwoBitDirectModulationPicksAOrBPerPixel) {
    const uint32_t colours = OpaqueA(0, 0, 0) | OpaqueB(31, 31, 31);
    Bytes rgba = Decode(Words(4, 0xAAAAAAAAu, colours), 16, 8, true); // odd pixels of each row take B
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(Pixel(rgba, 16, x, 5)[0], x % 2 ? 255 : 0) << x;
}

TEST(Pvrtc, TwoBitPunchThroughFillsUnstoredPixelsFromTheirNeighbours) {
    const uint32_t colours = OpaqueA(0, 0, 0) | OpaqueB(31, 31, 31) | 1;
    // Block (0,0) stores value 3 (weight 8) everywhere but at pixel (0,0), whose single bit (bit 1) is
    // clear; bit 0 and bit 20 choose how the pixels between are filled. The other blocks store 3 everywhere.
    const struct {
        uint32_t modulation;
        int right, below; // red of pixels (1,0) and (0,1)
    } cases[] = {
        {0xFFFFFFFCu, 191, 191}, // mean of four neighbours: (0 + 8 + 8 + 8 + 2) / 4 = 6, so 6/8 of white
        {0xFFFFFFFDu, 255, 127}, // bit 20 set: vertical neighbours; (1,0) from (1,7) wrapped and (1,1)
        {0xFFEFFFFDu, 127, 255}, // bit 20 clear: horizontal; (0,1) from (15,1) wrapped and (1,1)
    };
    for (const auto& c : cases) {
        Bytes data = Words(4, 0xFFFFFFFEu, colours);
        PutWord(data, 0, c.modulation, colours);
        Bytes rgba = Decode(data, 16, 8, true);
        EXPECT_EQ(Pixel(rgba, 16, 0, 0)[0], 0) << std::hex << c.modulation;
        EXPECT_EQ(Pixel(rgba, 16, 2, 0)[0], 255) << std::hex << c.modulation;
        EXPECT_EQ(Pixel(rgba, 16, 1, 0)[0], c.right) << std::hex << c.modulation;
        EXPECT_EQ(Pixel(rgba, 16, 0, 1)[0], c.below) << std::hex << c.modulation;
    }
    // A stored value of 2 is punch-through: half way, alpha 0.
    Bytes data = Words(4, 0xFFFFFFFEu, colours);
    PutWord(data, 0, (0xFFFFFFFEu & ~(3u << 2)) | (2u << 2), colours); // pixel (2,0): bits 2-3 = 0b10
    EXPECT_EQ(Pixel(Decode(data, 16, 8, true), 16, 2, 0), (Bytes{127, 127, 127, 0}));
}

TEST(Pvrtc, SmallLevelsArePaddedToTwoByTwoWordsAndNeverReadPastThem) {
    const struct {
        int width, height;
        bool twoBit;
        size_t size;
    } cases[] = {{8, 8, false, 32}, {4, 4, false, 32}, {1, 1, false, 32}, {2, 16, false, 64}, {256, 128, false, 16384},
                 {16, 8, true, 32}, {8, 8, true, 32},  {1, 1, true, 32},  {64, 4, true, 128}};
    for (const auto& c : cases) {
        EXPECT_EQ(PvrtcLevelSize(c.width, c.height, c.twoBit), c.size) << c.width << "x" << c.height;
        // Exactly the level's bytes on the heap, so that any read past them shows.
        std::unique_ptr<uint8_t[]> data(new uint8_t[c.size]);
        Bytes words = Words(c.size / 8, AllFour(3), OpaqueA(0, 0, 0) | OpaqueB(31, 0, 0));
        std::copy(words.begin(), words.end(), data.get());
        Bytes rgba(static_cast<size_t>(c.width) * c.height * 4);
        EXPECT_TRUE(PVRTCDecompress(data.get(), c.size, c.twoBit, c.width, c.height, rgba.data()));
        EXPECT_EQ(Pixel(rgba, c.width, c.width - 1, c.height - 1), (Bytes{255, 0, 0, 255}));
        EXPECT_FALSE(PVRTCDecompress(data.get(), c.size - 1, c.twoBit, c.width, c.height, rgba.data()));
    }
    Bytes rgba(12 * 4);
    Bytes data(64);
    EXPECT_FALSE(PVRTCDecompress(data.data(), data.size(), 0, 3, 4, rgba.data())); // not a power of two
    EXPECT_FALSE(PVRTCDecompress(data.data(), data.size(), 0, 0, 4, rgba.data()));
}

TEST(Pvrtc, EncodedPicturesDecodeCloseToTheirSources) {
    const struct {
        int width, height;
        bool twoBit;
        double minPsnr;
    } cases[] = {{64, 64, false, 30}, {128, 32, false, 30}, {64, 64, true, 27}};
    for (const auto& c : cases) {
        Bytes source = TestPicture(c.width, c.height);
        Bytes data(PvrtcLevelSize(c.width, c.height, c.twoBit));
        ASSERT_TRUE(PvrtcCompress(source.data(), c.width, c.height, c.twoBit, data.data()));
        Bytes decoded = Decode(data, c.width, c.height, c.twoBit);
        double psnr = Psnr(source, decoded);
        EXPECT_GE(psnr, c.minPsnr) << c.width << "x" << c.height << (c.twoBit ? " 2bpp" : " 4bpp");
        RecordProperty("psnr", std::to_string(psnr));
    }
}

TEST(Pvrtc, EncoderKeepsHardAlphaEdges) {
    // Left half opaque, right half fully transparent: punch-through or translucent colours carry it.
    Bytes source = TestPicture(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 16; x < 32; ++x)
            source[(static_cast<size_t>(y) * 32 + x) * 4 + 3] = 0;
    }
    Bytes data(PvrtcLevelSize(32, 32, false));
    ASSERT_TRUE(PvrtcCompress(source.data(), 32, 32, false, data.data()));
    Bytes decoded = Decode(data, 32, 32, false);
    int wrong = 0;
    for (size_t i = 3; i < decoded.size(); i += 4)
        wrong += std::abs(decoded[i] - source[i]) > 64;
    EXPECT_LE(wrong, 32 * 2) << "pixels with alpha off by more than a quarter";
}

// Every asset made from a picture by the image and stadium tools carries the encoder's exact words, so a
// change to the encoder that moves a single bit remakes (and changes) the game's textures. The hashes are
// of the words the encoder gave when the content was last made, for pictures that take each path: opaque
// and translucent colours, both modes, square and long levels, and levels padded to two words each way.
TEST(Pvrtc, EncoderGivesTheWordsTheContentWasMadeWith) {
    const struct {
        int width, height;
        bool twoBit;
        uint64_t hash; // FNV-1a of the encoded level
    } cases[] = {
        {64, 64, false, 0x580a2925f80e79feull}, {128, 32, false, 0xd052e4afe9d42224ull},
        {16, 64, false, 0xde649c812d8db2e5ull}, {4, 4, false, 0x9217f2f00cd5339dull},
        {2, 8, false, 0x5304532c01d8d0c1ull},   {64, 64, true, 0xedd4a0da532e398cull},
        {32, 128, true, 0x247d6b2efd47ea26ull}, {8, 4, true, 0x13113f9c9a161103ull},
        {4, 16, true, 0xf33cc4406addcb21ull},
    };
    for (const auto& c : cases) {
        // Integer patterns only: a smooth ramp, a wrapping ramp with hard edges, a checker, and alpha that
        // is opaque at the top, a translucent ramp below, then cut-outs.
        Bytes source(static_cast<size_t>(c.width) * c.height * 4);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                uint8_t* p = &source[(static_cast<size_t>(y) * c.width + x) * 4];
                p[0] = static_cast<uint8_t>((x * 37 + y * 11) & 255);
                p[1] = static_cast<uint8_t>(y * 255 / c.height);
                p[2] = static_cast<uint8_t>((x / 3 + y / 5) % 2 ? 200 : 30);
                const int band = y * 4 / c.height;
                p[3] = static_cast<uint8_t>(band == 0   ? 255
                                            : band == 1 ? x * 255 / c.width
                                            : band == 2 ? ((x + y) % 7 < 3 ? 0 : 255)
                                                        : 128 + (x * 5 + y) % 100);
            }
        }
        Bytes data(PvrtcLevelSize(c.width, c.height, c.twoBit));
        ASSERT_TRUE(PvrtcCompress(source.data(), c.width, c.height, c.twoBit, data.data()));
        uint64_t hash = 0xcbf29ce484222325ull;
        for (uint8_t b : data)
            hash = (hash ^ b) * 0x100000001b3ull;
        EXPECT_EQ(hash, c.hash) << c.width << "x" << c.height << (c.twoBit ? " 2bpp" : " 4bpp");
    }
}
