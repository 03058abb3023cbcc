// Sprites: the ".bsprite" reader and writer, frame and module drawing with flip flags, animation
// slots, and bad, short and missing files and bad indices.
#include "RecordingGraphics.h"

#include "core/MemoryStream.h"
#include "engine/font/GlyphMetrics.h"
#include "engine/image/Image.h"
#include "engine/sprite/Sprite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drawn regions need an image to reach the recording context; its pixels are never read.
CImage g_image;

// Appends the low byte first, then the next one up. The casts drop anything above 16 bits, so
// 0x430 goes in as 30 04.
void Put16(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Modules 0 (10x20 at 1,2) and 1 (0 wide); frame 0 = module 0 at (3, 4); frame 1 = frame 0 mirrored in
// x at (5, 0) then module 0; one animation of frames 0, 1, 0 with times 2, 2, 2 and offsets.
SpriteLayout SmallLayout() {
    SpriteLayout l;
    l.moduleX = {1, 7};
    l.moduleY = {2, 7};
    l.moduleWidth = {10, 0};
    l.moduleHeight = {20, 5};
    // The arguments are index, x, y, flip flags and whether the index names a frame rather than a
    // module. Calls append records in order, so the counts and first indices below must match this
    // sequence: record 0 belongs to frame 0, records 1 and 2 to frame 1.
    l.AddFrameModule(0, 3, 4, 0, false);
    l.AddFrameModule(0, 5, 0, 1, true);
    l.AddFrameModule(0, 0, 0, 0, false);
    l.frameModuleCount = {1, 2};
    l.frameFirstModule = {0, 1};
    // Four values per frame: x, y, width, height. Frame 0 is its single 10x20 module at (3, 4).
    l.frameRects = {3, 4, 10, 20, 0, 0, 15, 24};
    // These are edges, not sizes: the accessor test reads frame 1's bottom as 4, the fourth number
    // itself, where a height of 4 from -2 would give 2.
    l.frameCollision = {0, 0, 0, 0, -1, -2, 3, 4};
    l.flags |= SpriteLayout::kFrameCollision;
    // Five values per record: frame, time, x, y, flip flags. The middle record shows frame 1 at
    // (6, -7), and the last shows frame 0 with flag 2, a vertical mirror.
    l.animFrames = {0, 2, 0, 0, 0, 1, 2, 6, -7, 0, 0, 2, 0, 0, 2};
    l.animFrameCount = {3};
    l.animFirstFrame = {0};
    return l;
}

} // namespace

TEST(SpriteFile, WriteThenParseGivesTheSameLayout) {
    SpriteLayout l = SmallLayout();
    std::vector<uint8_t> bytes = SpriteFile::Write(l);
    SpriteLayout back;
    ASSERT_TRUE(SpriteFile::Parse(bytes.data(), static_cast<int>(bytes.size()), 0, back, "test"));
    // All the frame rectangle values here fit in a byte, so the writer picks the compact version
    // by itself.
    EXPECT_EQ(back.version, SpriteLayout::kVersionCompact);
    EXPECT_EQ(back.moduleX, l.moduleX);
    EXPECT_EQ(back.moduleHeight, l.moduleHeight);
    EXPECT_EQ(back.frameModules, l.frameModules);
    EXPECT_EQ(back.frameFirstModule, l.frameFirstModule);
    EXPECT_EQ(back.frameRects, l.frameRects);
    EXPECT_EQ(back.frameCollision, l.frameCollision);
    EXPECT_EQ(back.animFrames, l.animFrames);
    EXPECT_EQ(back.animFrameCount, l.animFrameCount);

    // A frame rectangle beyond a byte takes the wide version, with the zero byte before each module.
    l.frameRects[2] = 300;
    // 256 is stored low byte first as 00 01, so the module's own data begins with a zero. It reads
    // back correctly only if the reader skips the one padding byte and leaves this one.
    l.moduleX[0] = 256;
    bytes = SpriteFile::Write(l);
    // Parsing into the layout already filled above also checks that old contents are replaced, not
    // appended to.
    ASSERT_TRUE(SpriteFile::Parse(bytes.data(), static_cast<int>(bytes.size()), 0, back, "test"));
    EXPECT_EQ(back.version, SpriteLayout::kVersionWide);
    EXPECT_EQ(back.frameRects, l.frameRects);
    EXPECT_EQ(back.moduleX, l.moduleX);
}

TEST(SpriteFile, CompactAndOtherVersionsReadModulesAsTheyLie) {
    // Version 991, flags 0x30 | 0x400: 8-byte modules, byte frame rectangles.
    std::vector<uint8_t> b;
    Put16(b, 991);
    Put16(b, 0x430);
    Put16(b, 0);
    // One module follows, stored as four 16-bit words: x 4, y 5, width 6, height 7.
    Put16(b, 1);
    for (int v : {4, 5, 6, 7})
        Put16(b, v);
    Put16(b, 0); // frame-modules
    Put16(b, 1); // frames
    // Four bytes for the single frame's record, then its rectangle as four more bytes. The width
    // 200 has its top bit set, so reading it as a signed byte would give -56.
    b.insert(b.end(), {0, 0, 0, 0});
    b.insert(b.end(), {1, 2, 200, 4});
    Put16(b, 0);
    Put16(b, 0);
    SpriteLayout l;
    ASSERT_TRUE(SpriteFile::Parse(b.data(), static_cast<int>(b.size()), 0, l, "test"));
    EXPECT_EQ(l.moduleX[0], 4);
    EXPECT_EQ(l.moduleHeight[0], 7);
    EXPECT_EQ(l.frameRects, (std::vector<int16_t>{1, 2, 200, 4}));

    // Another version skips a zero byte before a module, not a non-zero one; parsing from an offset.
    std::vector<uint8_t> c = {0xEE, 0xEE};
    // The two 0xEE bytes before this are filler. The parse call passes offset 2, so the header is
    // expected to start here.
    Put16(c, 5);
    Put16(c, 0x410);
    Put16(c, 0);
    Put16(c, 2);
    // Padding byte for the first module. The module records here hold just width and height: 9 by
    // 8 after the padding, then 3 by 2 with none. Skipping a byte unconditionally would misread
    // the second.
    c.push_back(0);
    Put16(c, 9);
    Put16(c, 8);
    Put16(c, 3); // first byte 3: read as the width
    Put16(c, 2);
    Put16(c, 0);
    Put16(c, 0);
    Put16(c, 0);
    Put16(c, 0);
    ASSERT_TRUE(SpriteFile::Parse(c.data(), static_cast<int>(c.size()), 2, l, "test"));
    EXPECT_EQ(l.moduleWidth, (std::vector<uint16_t>{9, 3}));
    EXPECT_EQ(l.moduleHeight, (std::vector<uint16_t>{8, 2}));
}

TEST(SpriteFile, EveryTruncationIsRefusedWithoutReadingPastTheEnd) {
    std::vector<uint8_t> bytes = SpriteFile::Write(SmallLayout());
    for (size_t n = 0; n < bytes.size(); ++n) {
        // Copying the prefix into its own vector gives a buffer of exactly n bytes, so a read past
        // the cut leaves the allocation instead of quietly landing on the rest of the file.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        SpriteLayout l;
        EXPECT_FALSE(SpriteFile::Parse(cut.data(), static_cast<int>(cut.size()), 0, l, "cut")) << n;
        ASprite sprite;
        // The refused layout is used anyway: whatever Parse left in it must still be drawable
        // without a crash, for frames on both sides of the valid range and for an animation that
        // may not exist.
        sprite.SetLayout(l);
        sprite.SetDrawImage(&g_image);
        RecordingGraphics g;
        for (int f = -1; f < 4; ++f)
            sprite.PaintFrame(&g, f, 0, 0, 0, 0, 0);
        sprite.SetCurrentAnimation(0, true);
        sprite.PaintAndUpdateCurrentAnimation(&g, 0, 0, 0, 0, 0);
    }
    // Four-byte frame-module records are kept out.
    std::vector<uint8_t> narrow = bytes;
    // Byte 3 is the high byte of the flags word, so clearing 0x04 there clears flag 0x400. The
    // data keeps its full length, so the refusal comes from the flag and not from a short file.
    narrow[3] = static_cast<uint8_t>(narrow[3] & ~0x04);
    SpriteLayout l;
    EXPECT_FALSE(SpriteFile::Parse(narrow.data(), static_cast<int>(narrow.size()), 0, l, "narrow"));
    // Refusal must also leave no frame-modules behind, since other code reads them as six-byte
    // records.
    EXPECT_EQ(l.FrameModuleCount(), 0);
}

TEST(Sprite, FramesDrawTheirModulesWithFlipsAndOffsets) {
    ASprite sprite;
    sprite.SetLayout(SmallLayout());
    sprite.SetDrawImage(&g_image);
    // The current palette travels to the context as the last argument of the region call, which is
    // why the expected regions end in 3.
    sprite.SetCurrentPalette(3);
    RecordingGraphics g;
    sprite.PaintFrame(&g, 0, 100, 50, 0, 0, 0);
    ASSERT_EQ(g.regions.size(), 1u);
    EXPECT_EQ(g.regions[0], (DrawnRegion{&g_image, 1, 2, 10, 20, 0, 103, 54, 3}));

    g.regions.clear();
    // Frame 1: frame 0 mirrored in x placed at (5, 0), then module 0 at (0, 0).
    sprite.PaintFrame(&g, 1, 100, 50, 0, 0, 0);
    ASSERT_EQ(g.regions.size(), 2u);
    // Mirroring reflects the inner frame about its origin at x 105. The module spans 3 to 13 from
    // that origin, so it becomes -13 to -3 and its left edge lands at 92. Flip flag 1 arrives as
    // transform code 2.
    EXPECT_EQ(g.regions[0], (DrawnRegion{&g_image, 1, 2, 10, 20, 2, 105 - 3 - 10, 54, 3}));
    EXPECT_EQ(g.regions[1], (DrawnRegion{&g_image, 1, 2, 10, 20, 0, 100, 50, 3}));

    g.regions.clear();
    sprite.PaintFrame(&g, 0, 100, 50, 2, 0, 0);
    ASSERT_EQ(g.regions.size(), 1u);
    // Flag 2 mirrors vertically about y 50: the span 4 to 24 becomes -24 to -4, so the top is 26.
    // The x position is untouched.
    EXPECT_EQ(g.regions[0], (DrawnRegion{&g_image, 1, 2, 10, 20, 1, 103, 50 - 4 - 20, 3}));
}

TEST(Sprite, ModuleFlagsPickTheTransformAndEmptyModulesDrawNothing) {
    ASprite sprite;
    sprite.SetLayout(SmallLayout());
    sprite.SetDrawImage(&g_image);
    RecordingGraphics g;
    // Indexed by flip flags: 1 mirrors in x, 2 mirrors in y, 4 rotates, and they add up. The
    // context numbers its transforms differently, so flags 1 and 2 map to codes 2 and 1, and a
    // plain rotation maps to 5.
    const int expected[8] = {0, 2, 1, 3, 5, 7, 4, 6};
    for (int flags = 0; flags < 8; ++flags) {
        sprite.PaintModule(&g, 0, 0, 0, flags);
        EXPECT_EQ(g.regions.back().transform, expected[flags]);
    }
    size_t before = g.regions.size();
    sprite.PaintModule(&g, 1, 0, 0, 0);
    EXPECT_EQ(g.regions.size(), before);
}

TEST(Sprite, FrameModuleFlagsName10BitFrameIndices) {
    SpriteLayout l;
    l.moduleX = {0};
    l.moduleY = {0};
    l.moduleWidth = {4};
    l.moduleHeight = {6};
    // Frames 0-256; frame 256 is module 0 at (1, 1); frame 0 holds frame 256 (flags 0x52).
    l.frameModuleCount.assign(257, 0);
    l.frameFirstModule.assign(257, 0);
    l.frameRects.assign(257 * 4, 0);
    l.frameCollision.assign(257 * 4, 0);
    // A frame index above 255 does not fit the record's first byte. Its upper two bits go to the
    // top of the flags byte: 256 gives byte 0 and 0x40, then 0x10 marks a frame and 2 is the flip,
    // together 0x52. A reader that dropped the upper bits would see frame 0 containing itself.
    l.AddFrameModule(256, 0, 0, 2, true);
    EXPECT_EQ(l.frameModules[5], 0x52);
    l.AddFrameModule(0, 1, 1, 0, false);
    l.frameModuleCount[0] = 1;
    l.frameModuleCount[256] = 1;
    // Frame 256 starts at record 1, the module added second. Frame 0 keeps the default first index
    // of 0.
    l.frameFirstModule[256] = 1;
    ASprite sprite;
    sprite.SetLayout(l);
    sprite.SetDrawImage(&g_image);
    RecordingGraphics g;
    sprite.PaintFrame(&g, 0, 10, 10, 0, 0, 0);
    ASSERT_EQ(g.regions.size(), 1u);
    EXPECT_EQ(g.regions[0].transform, 1); // mirrored vertically
    // The vertical mirror turns the module's span 1 to 7 into -7 to -1, so from y 10 its top is 3.
    EXPECT_EQ(g.regions[0].y, 10 - 1 - 6);
}

TEST(Sprite, AnimationSlotsStepByPaintCalls) {
    ASprite sprite;
    sprite.SetLayout(SmallLayout());
    sprite.SetDrawImage(&g_image);
    RecordingGraphics g;
    // Slot 2 plays animation 0 without looping. The overloads without a slot argument are
    // exercised further down.
    sprite.SetCurrentAnimation(2, 0, false);
    std::vector<int> steps;
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(sprite.IsAnimationDone(2)) << i;
        steps.push_back(sprite.PaintAndUpdateCurrentAnimation(&g, 2, 0, 0, 0, 0, 0));
    }
    // The returned index is the one after the step. With a time of 2 per frame, the second paint
    // moves on to 1, the fourth to 2, and the sixth ends the animation, which holds its last
    // index. The done flag is checked before each paint, so it must stay false until after the
    // sixth.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 1, 2, 2, 2}));
    EXPECT_TRUE(sprite.IsAnimationDone(2));
    sprite.PaintAndUpdateCurrentAnimation(&g, 2, 0, 0, 0, 0, 0);
    EXPECT_TRUE(sprite.IsAnimationDone(2));
    EXPECT_EQ(sprite.GetCurrentAnimationFrame(2), 0);

    sprite.SetCurrentAnimation(0, true);
    steps.clear();
    for (int i = 0; i < 6; ++i)
        steps.push_back(sprite.PaintAndUpdateCurrentAnimation(&g, 0, 0, 0, 0, 0));
    // Same timing when looping, except that the sixth paint wraps to 0 and the animation does not
    // report itself done.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 1, 2, 2, 0}));
    EXPECT_FALSE(sprite.IsAnimationDone());
}

TEST(Sprite, AnimationFramesLandAtTheirOffsets) {
    ASprite sprite;
    sprite.SetLayout(SmallLayout());
    sprite.SetDrawImage(&g_image);
    RecordingGraphics g;
    // Animation frame 1 shows frame 1 at (6, -7): frame 1's module 0 lands there.
    sprite.PaintAFrame(&g, 0, 1, 100, 100, 0, 0, 0);
    ASSERT_EQ(g.regions.size(), 2u);
    EXPECT_EQ(g.regions[1].x, 106);
    EXPECT_EQ(g.regions[1].y, 93);
    g.regions.clear();
    sprite.PaintAFrame(&g, 0, 1, 100, 100, 1, 0, 0);
    // The mirror also applies to the animation offset: 100 - 6 is 94, and the 10-wide module then
    // extends to the left of that.
    EXPECT_EQ(g.regions[1].x, 94 - 10);
}

TEST(Sprite, RectanglesInFixedPoint) {
    ASprite sprite;
    sprite.SetLayout(SmallLayout());
    sprite.SetDrawImage(&g_image);
    int r[4];
    sprite.GetFrameRect(r, 0, 0, 0, 0, 0, 0);
    // Results are left, top, right, bottom with 256 units per pixel, so the frame at x 3 and 10
    // wide runs from 768 to 3328.
    EXPECT_EQ(r[0], 3 * 256);
    EXPECT_EQ(r[2], 13 * 256);
    sprite.GetFrameRect(r, 0, 0, 0, 1, 0, 0);
    EXPECT_EQ(r[0], -13 * 256);
    sprite.GetModuleRect(r, 0, 5, 6);
    // The position passed in is already in fixed point and is added as it stands. Only the
    // module's size is scaled: 6 + 5120.
    EXPECT_EQ(r[3], 6 + 20 * 256);
    sprite.GetFModuleRect(r, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(r[0], 3 * 256);
    EXPECT_EQ(r[3], 24 * 256);
    EXPECT_EQ(sprite.GetFrameCollisionLeft(1), -1);
    EXPECT_EQ(sprite.GetFrameCollisionBottom(1), 4);
    EXPECT_EQ(sprite.GetFrameWidth(1), 15);
    // The second argument counts within the frame, so entry 1 of frame 1 is record 2, which names
    // module 0.
    EXPECT_EQ(sprite.GetFrameModuleWidth(1, 1), 10);
    // Offsets use their low 24 bits; in 24.8 fixed point that passes int's range and wraps in 32 bits.
    struct Case {
        // The offset is in whole pixels and is subtracted after scaling. For -1 the low 24 bits
        // are 0xFFFFFF, which shifted by 8 wraps to -256, so subtracting it moves the box right by
        // 256. For 0x800000 the shift gives INT32_MIN, which cancels the x of that row.
        int x, flags, dx;
        int left, right;
    } wide[] = {
        {0, 0, 0xFFFF00, 66304, 66304 + 10 * 256},
        {0, 1, 0x7FFFFFFF, -13 * 256 + 256, -3 * 256 + 256},
        {INT32_MIN, 0, 0x800000, 3 * 256, 13 * 256},
        {100, 0, -1, 100 + 4 * 256, 100 + 14 * 256},
    };
    for (const Case& c : wide) {
        sprite.GetFrameRect(r, 0, c.x, 0, c.flags, c.dx, c.dx);
        EXPECT_EQ(r[0], c.left) << c.dx;
        EXPECT_EQ(r[2], c.right) << c.dx;
    }
}

TEST(Sprite, BadIndicesAreSkippedAndLoggedOnce) {
    SpriteLayout l = SmallLayout();
    // Frame 2 contains itself; frame 3 points past the frame-module table; frame 4 names module 9.
    l.AddFrameModule(2, 0, 0, 0, true);
    l.AddFrameModule(9, 0, 0, 0, false);
    // Records 3 and 4 are the two just added. Frame 3 claims five records from 3, up to 7, while
    // the table ends at 4.
    l.frameModuleCount.insert(l.frameModuleCount.end(), {1, 5, 1});
    l.frameFirstModule.insert(l.frameFirstModule.end(), {3, 3, 4});
    // The rectangle and collision tables need four values for each of the five frames, so they
    // grow along with the counts.
    l.frameRects.resize(5 * 4);
    l.frameCollision.resize(5 * 4);
    ASprite sprite;
    sprite.SetLayout(l);
    sprite.SetDrawImage(&g_image);
    RecordingGraphics g;
    // A frame holding itself has to be cut off, or painting it would recurse without end.
    sprite.PaintFrame(&g, 2, 0, 0, 0, 0, 0);
    EXPECT_TRUE(sprite.HasLoggedBadIndex());
    sprite.PaintFrame(&g, 3, 0, 0, 0, 0, 0);
    sprite.PaintFrame(&g, 4, 0, 0, 0, 0, 0);
    sprite.PaintFrame(&g, 99, 0, 0, 0, 0, 0);
    sprite.PaintAFrame(&g, 5, 0, 0, 0, 0, 0, 0);
    sprite.PaintAFrame(&g, 0, 9, 0, 0, 0, 0, 0);
    EXPECT_TRUE(g.regions.empty());
    // A slot number out of range returns -1, which cannot be confused with an animation frame
    // index.
    EXPECT_EQ(sprite.PaintAndUpdateCurrentAnimation(&g, 40, 0, 0, 0, 0, 0), -1);
    // Frame-module indices are checked against the whole table: frame 0's module 2 is record 2.
    sprite.PaintFModule(&g, 0, 2, 0, 0, 0, 0, 0);
    // Frame 0 owns one record, yet its entry 2 still resolves to record 2, a plain module 0, and
    // is drawn.
    EXPECT_EQ(g.regions.size(), 1u);
}

// A missing file says so, in one line naming it; a file cut short still says where it ends.
TEST(SpriteFile, MissingFilesAreLoggedAsMissing) {
    const uint8_t stub[3] = {1, 2, 3};
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing. The stub bytes
        // arrive as an argument, and the missing-file cases ignore them.
        void (*load)(const uint8_t* stub);
        const char* line;
    } cases[] = {
        {"sprite file", [](const uint8_t*) { ASprite().LoadSprite("no_such_sprite", 1.0f); },
         "no_such_sprite.bsprite: the file is missing or empty"},
        {"glyph metrics file",
         [](const uint8_t*) {
             // The stream names a file that does not exist, and its length goes in with a null
             // data pointer, so Parse has to report the file before touching the data.
             CMemoryStream stream("no_such_font.bin");
             GlyphMetrics m;
             GlyphMetricsFile::Parse(nullptr, stream.GetLength(), m, "no_such_font.bin");
         },
         "no_such_font.bin: the file is missing or empty"},
        {"sprite cut in its header",
         [](const uint8_t* s) {
             SpriteLayout l;
             SpriteFile::Parse(s, 3, 0, l, "cut.bsprite");
         },
         "cut.bsprite: ends inside its header"},
        {"metrics cut in its header",
         [](const uint8_t* s) {
             GlyphMetrics m;
             GlyphMetricsFile::Parse(s, 3, m, "cut.bin");
         },
         "cut.bin: shorter than its header"},
    };
    for (const Case& c : cases) {
        // Capture must start before the load, because the log lines are checked through standard
        // output.
        testing::internal::CaptureStdout();
        c.load(stub);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.line), std::string::npos) << c.what << ": " << out;
        // Said once, and a missing file is not reported as cut short (the pack lookup may log its own steps).
        EXPECT_EQ(out.find(c.line), out.rfind(c.line)) << c.what << ": " << out;
        // True just for the sprite header case. The metrics reader words its message differently,
        // so its output must not contain this phrase either.
        const bool cut = std::string(c.line).find("ends inside") != std::string::npos;
        EXPECT_EQ(out.find("ends inside") != std::string::npos, cut) << c.what << ": " << out;
    }
}
