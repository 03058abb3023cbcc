// The key-frame file reader and encoder and the fixed behaviour tables.
// Used by the player, the game's global tables, matchsim and tools/keyframes.
#include "match/KeyFrameInfo.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Behaviour to clip for behaviours 0-251, as runs: first behaviour, last behaviour, clip.
struct ClipRun {
    // Both bounds are inclusive, so {7, 8, 5} gives behaviours 7 and 8 clip 5.
    int16_t first, last, clip;
};
// The runs follow one another from 0 to 251 with no gap or overlap; a behaviour left out would
// silently read clip 0. Different behaviours may share a clip (2 and 4 both use clip 2), so a clip
// number cannot be turned back into one behaviour.
constexpr ClipRun kClipRuns[] = {
    {0, 0, 0},       {1, 1, 1},       {2, 2, 2},       {3, 3, 3},       {4, 4, 2},       {5, 5, 3},
    {6, 6, 4},       {7, 8, 5},       {9, 10, 6},      {11, 12, 7},     {13, 13, 8},     {14, 14, 9},
    {15, 15, 10},    {16, 16, 11},    {17, 17, 12},    {18, 19, 13},    {20, 21, 14},    {22, 23, 15},
    {24, 25, 16},    {26, 27, 17},    {28, 28, 18},    {29, 29, 19},    {30, 30, 20},    {31, 31, 23},
    {32, 33, 21},    {34, 34, 22},    {35, 35, 23},    {36, 36, 24},    {37, 37, 25},    {38, 38, 26},
    {39, 39, 25},    {40, 40, 26},    {41, 42, 27},    {43, 43, 28},    {44, 45, 30},    {46, 46, 28},
    {47, 47, 29},    {48, 48, 31},    {49, 50, 32},    {51, 51, 34},    {52, 52, 33},    {53, 54, 35},
    {55, 56, 36},    {57, 58, 37},    {59, 60, 38},    {61, 62, 39},    {63, 64, 40},    {65, 66, 41},
    {67, 68, 42},    {69, 70, 43},    {71, 71, 44},    {72, 72, 45},    {73, 73, 46},    {74, 74, 44},
    {75, 75, 45},    {76, 76, 46},    {77, 77, 47},    {78, 79, 48},    {80, 81, 49},    {82, 83, 50},
    {84, 85, 51},    {86, 87, 52},    {88, 88, 53},    {89, 90, 54},    {91, 92, 55},    {93, 93, 56},
    {94, 95, 57},    {96, 96, 58},    {97, 98, 59},    {99, 99, 60},    {100, 100, 61},  {101, 101, 62},
    {102, 103, 63},  {104, 105, 64},  {106, 107, 65},  {108, 109, 66},  {110, 111, 67},  {112, 113, 68},
    {114, 115, 69},  {116, 117, 70},  {118, 119, 71},  {120, 121, 72},  {122, 123, 73},  {124, 124, 74},
    {125, 125, 75},  {126, 127, 76},  {128, 128, 50},  {129, 129, 87},  {130, 131, 88},  {132, 133, 51},
    {134, 134, 77},  {135, 135, 78},  {136, 136, 79},  {137, 137, 80},  {138, 138, 81},  {139, 139, 106},
    {140, 140, 82},  {141, 142, 83},  {143, 144, 84},  {145, 145, 85},  {146, 146, 86},  {147, 147, 87},
    {148, 149, 88},  {150, 150, 89},  {151, 152, 90},  {153, 153, 91},  {154, 154, 92},  {155, 156, 93},
    {157, 158, 94},  {159, 160, 95},  {161, 161, 96},  {162, 162, 97},  {163, 163, 98},  {164, 164, 99},
    {165, 165, 100}, {166, 166, 101}, {167, 168, 102}, {169, 170, 103}, {171, 172, 104}, {173, 173, 105},
    {174, 174, 107}, {175, 175, 108}, {176, 177, 119}, {178, 179, 120}, {180, 181, 121}, {182, 183, 122},
    {184, 185, 123}, {186, 187, 90},  {188, 189, 95},  {190, 190, 0},   {191, 192, 111}, {193, 194, 112},
    {195, 195, 110}, {196, 196, 109}, {197, 197, 113}, {198, 198, 114}, {199, 199, 115}, {200, 200, 25},
    {201, 201, 26},  {202, 202, 25},  {203, 203, 26},  {204, 205, 116}, {206, 206, 117}, {207, 207, 45},
    {208, 208, 46},  {209, 209, 124}, {210, 210, 125}, {211, 211, 126}, {212, 212, 118}, {213, 213, 0},
    {214, 215, 127}, {216, 217, 0},   {218, 219, 53},  {220, 220, 86},  {221, 221, 53},  {222, 222, 25},
    {223, 223, 26},  {224, 224, 25},  {225, 225, 26},  {226, 226, 34},  {227, 227, 33},  {228, 228, 29},
    {229, 229, 31},  {230, 231, 21},  {232, 232, 22},  {233, 234, 63},  {235, 235, 18},  {236, 236, 19},
    {237, 237, 61},  {238, 238, 62},  {239, 239, 129}, {240, 240, 130}, {241, 241, 131}, {242, 242, 132},
    {243, 243, 133}, {244, 244, 134}, {245, 245, 135}, {246, 246, 136}, {247, 247, 139}, {248, 248, 140},
    {249, 249, 141}, {250, 250, 142}, {251, 251, 143},
};

// Mirrored behaviours (all within 7-238), as runs.
constexpr int16_t kFlipRuns[][2] = {
    {7, 7},     {10, 11},   {19, 20},   {23, 23},   {25, 25},   {27, 27},   {42, 44},   {47, 49},
    {53, 53},   {56, 56},   {58, 58},   {60, 61},   {63, 63},   {65, 65},   {67, 67},   {69, 69},
    {78, 78},   {81, 82},   {85, 85},   {87, 87},   {89, 89},   {91, 91},   {95, 95},   {97, 97},
    {105, 105}, {107, 107}, {109, 110}, {112, 112}, {114, 114}, {117, 117}, {119, 119}, {121, 121},
    {123, 123}, {127, 127}, {131, 131}, {133, 133}, {142, 142}, {144, 144}, {149, 149}, {151, 151},
    {155, 155}, {157, 157}, {159, 159}, {168, 169}, {171, 171}, {177, 178}, {180, 180}, {182, 182},
    {184, 184}, {192, 192}, {194, 194}, {204, 204}, {211, 211}, {214, 214}, {218, 218}, {220, 227},
    {230, 238},
};

// The runs above expanded into flat arrays, so that a lookup is one index instead of a search.
struct Tables {
    // Holds behaviours 0-251 only. A run ending above 251 would make the constructor write past
    // the array, so a longer run list needs a larger array and a wider bound in
    // GetPlayerActionFromBehavior.
    int16_t clip[252];
    bool flip[kBehaviorCount];
    // The empty initialisers zero both arrays first; a behaviour in no flip run therefore stays
    // false.
    Tables() : clip(), flip() {
        for (const ClipRun& r : kClipRuns)
            for (int b = r.first; b <= r.last; ++b)
                clip[b] = r.clip;
        // The bounds are inclusive here too: {10, 11} marks 10 and 11, while {7, 7} marks 7 alone.
        for (const auto& r : kFlipRuns)
            for (int b = r[0]; b <= r[1]; ++b)
                flip[b] = true;
    }
};
// Built once during static initialisation and only read afterwards. The lookups below depend on
// it, so they should not be called from another file's static constructors, which may run earlier.
const Tables kTables;

void KeyFrameInfoLogText(const char* text) { appDebugLog("KEYFRAMES", text); }

} // namespace

namespace KeyFrameFile {

// Works in two stages: the header checks come first and leave the table untouched on failure, then
// the record count is cut to what both the table and the buffer can hold.
bool Load(const uint8_t* bytes, size_t size, PlayerKeyFrameTable& table) {
    char text[128];
    // The count takes four bytes, and the subtraction of 4 from the unsigned size further down
    // relies on this check to not wrap round.
    if (!bytes || size < 4) {
        snprintf(text, sizeof(text), "%s: %zu bytes, too short for its record count; not loaded", kFileName, size);
        KeyFrameInfoLogText(text);
        return false;
    }
    // Put together byte by byte, so neither the host's byte order nor the buffer's alignment
    // matters. The bytes 5A 01 00 00 give 0x15A, which is 346. Each byte is widened to unsigned
    // before its shift, so a high top byte does not shift into an int's sign.
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    // Must come before the conversion to size_t, where -1 would become a huge count and pass as a
    // merely oversized one.
    if (n < 0) {
        snprintf(text, sizeof(text), "%s: negative record count %d; not loaded", kFileName, static_cast<int>(n));
        KeyFrameInfoLogText(text);
        return false;
    }
    // Only whole records count: a 37-byte file has 33 bytes after the header, hence 3 records, and
    // the last 3 bytes are ignored.
    const size_t stored = (size - 4) / kRecordSize;
    size_t count = static_cast<size_t>(n);
    // Keeps the writes inside the table; the next cut keeps the reads inside the buffer.
    if (count > static_cast<size_t>(kBehaviorCount))
        count = kBehaviorCount;
    if (count > stored)
        count = stored;
    // A shortened read is logged but still succeeds. Records stored beyond the announced count are
    // left unread without a log line.
    if (count < static_cast<size_t>(n)) {
        snprintf(text, sizeof(text), "%s: %d records announced, %zu stored; %zu read", kFileName, static_cast<int>(n),
                 stored, count);
        KeyFrameInfoLogText(text);
    }
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* r = bytes + 4 + k * kRecordSize;
        // Goes through int8_t to keep the sign: a stored 0xFF reads as -1, not 255.
        auto s8 = [r](int i) { return static_cast<int16_t>(static_cast<int8_t>(r[i])); };
        _PlayerKeyFrameInfo& info = table.records[k];
        info.keyFrame = s8(0);
        info.endFrame = s8(1);
        // A signed byte times 100 lies between -12800 and 12700, so the scaled fields fit int16_t.
        info.reach = static_cast<int16_t>(s8(2) * 100);
        info.side = static_cast<int16_t>(s8(3) * 100);
        info.maxMove = static_cast<int16_t>(s8(4) * 100);
        info.minHeight = static_cast<int16_t>(s8(5) * 100);
        info.maxHeight = static_cast<int16_t>(s8(6) * 100);
        // The one unsigned field, 0 to 255, and so read without s8.
        info.startFrame = r[7];
        info.direction = s8(8);
        info.extraFrame = s8(9);
        // Behaviour and action are not in the file; both follow from the record's position, so the
        // order of records in the file is what assigns them.
        info.behavior = static_cast<int32_t>(k);
        info.action = static_cast<int16_t>(GetPlayerActionFromBehavior(static_cast<int>(k)));
    }
    return true;
}

// Division by 100 drops any remainder toward zero: 250 is stored as 2 and loads as 200. Negative
// values survive, as -300 becomes -3, stored as 0xFD and read back as -300. Behaviour and action
// are not written, since Load derives them from the index.
void EncodeRecord(const _PlayerKeyFrameInfo& info, uint8_t out[kRecordSize]) {
    out[0] = static_cast<uint8_t>(info.keyFrame);
    out[1] = static_cast<uint8_t>(info.endFrame);
    out[2] = static_cast<uint8_t>(info.reach / 100);
    out[3] = static_cast<uint8_t>(info.side / 100);
    out[4] = static_cast<uint8_t>(info.maxMove / 100);
    out[5] = static_cast<uint8_t>(info.minHeight / 100);
    out[6] = static_cast<uint8_t>(info.maxHeight / 100);
    out[7] = info.startFrame;
    out[8] = static_cast<uint8_t>(info.direction);
    out[9] = static_cast<uint8_t>(info.extraFrame);
}

} // namespace KeyFrameFile

bool LoadKeyFrameInfo(PlayerKeyFrameTable& table) {
    CMemoryStream stream(KeyFrameFile::kPackName);
    const int length = stream.GetLength();
    // Covers an empty file as well as a negative length, which would turn into a huge size in the
    // vector below.
    if (length <= 0) {
        KeyFrameInfoLogText("KeyFrameInfo.dat cannot be read; every behaviour keeps a zero record");
        return false;
    }
    // The buffer lives only for this call; Load copies the values into the table and keeps no
    // pointer to it.
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    stream.Read(bytes.data(), length);
    return KeyFrameFile::Load(bytes.data(), bytes.size(), table);
}

// Returns a copy, so a caller may change the result without altering the shared table.
_PlayerKeyFrameInfo GetPlayerKeyFrameInfo(const PlayerKeyFrameTable* table, PLAYER_BEHAVIOR b) {
    if (!table || b < 0 || b >= kBehaviorCount) {
        _PlayerKeyFrameInfo zero;
        std::memset(&zero, 0, sizeof(zero));
        return zero;
    }
    return table->records[b];
}

// The result 0 does not by itself signal an unknown behaviour, because 0, 190, 213, 216 and 217
// map to clip 0 as well.
PLAYER_ACTION GetPlayerActionFromBehavior(PLAYER_BEHAVIOR b) { return b >= 0 && b <= 251 ? kTables.clip[b] : 0; }

// The range test runs first and keeps the index inside the array; it matches the span of the flip
// runs, so extending them past 238 means widening it too.
bool IsFlipBehavior(PLAYER_BEHAVIOR b) { return b >= 7 && b <= 238 && kTables.flip[b]; }

// The gaps are deliberate parts of the test: 153, 161-164 and 178-179, for example, give false.
bool IsKickSaveBehavior(PLAYER_BEHAVIOR b) {
    return b == 151 || b == 152 || (b >= 154 && b <= 160) || b == 165 || b == 166 || b == 173 || b == 176 ||
           b == 177 || (b >= 180 && b <= 189);
}

// A strict subset of IsKickSaveBehavior: every value accepted here is accepted there, while 151,
// 152, 165, 173, 176, 177, 186 and 187 pass only the other test.
bool IsDifferentOrigBehavior(PLAYER_BEHAVIOR b) {
    return (b >= 154 && b <= 160) || b == 166 || (b >= 180 && b <= 185) || b == 188 || b == 189;
}
