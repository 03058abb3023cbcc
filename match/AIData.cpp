// The readers and writers of the three AI data files and the tables kept from them.
// Used by CDevice, tools/aidata and the fuzz target.
#include "match/AIData.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"

#include <cstdio>
#include <string>

namespace AIData {

// Turns three binary files into the tables of CAIData and turns the tables back into bytes. Each
// reader empties its own tables, compares the stream's length with the fixed size and runs the
// content through a CRangeCheck, so a refused file leaves zeros behind. The form and tactic
// readers check raw bytes before storing, while ReadAI decodes into m_ai first and wipes it on a
// fault. kAIRuns is the one layout behind ReadAI, WriteAI, CheckAI and SetValue. The setters and
// writers check no value ranges, so a bad edit shows up only when the file is read again.
const SRun kAIRuns[] = {
    {0, 6, 1},     {6, 8, 4},     {38, 7, 1},   {45, 7, 1},   {52, 18, 4},  {124, 7, 1}, {131, 7, 1},
    {138, 5, 4},   {158, 2, 1},   {160, 6, 4},  {184, 7, 1},  {191, 12, 4}, {239, 3, 1}, {242, 2, 4},
    {250, 1, 4},   {254, 2, 1},   {256, 2, 4},  {264, 8, 4},  {296, 42, 4}, {464, 23, 4}, {556, 3, 1},
    {559, 25, 1},  {584, 15, 1},  {599, 9, 1},  {608, 3, 1},  {611, 3, 1},  {614, 8, 1},  {622, 3, 1},
    {625, 3, 1},   {628, 3, 1},   {631, 3, 1},
};
// The header declares the array without a size, so code outside this file needs the count to walk
// it.
const int kAIRunCount = static_cast<int>(sizeof kAIRuns / sizeof kAIRuns[0]);

// Finds the run that holds the offset and tests whether the distance from its start is a multiple
// of the width. In the run {6, 8, 4}, offset 10 gives (10 - 6) % 4 = 0 and so 4, while offset 11
// leaves 1 and gives 0.
int ValueWidthAt(int offset) {
    for (const SRun& r : kAIRuns)
        if (offset >= r.offset && offset < r.offset + r.count * r.width)
            return (offset - r.offset) % r.width == 0 ? r.width : 0;
    return 0;
}

} // namespace AIData

namespace {

// Two unread bytes, two counts and two sets of four 16-bit lines: 4 + 8 + 8. With 24 formations of
// 3066 bytes behind it, this makes the 73604 of kFormSize.
constexpr int kFormHeader = 20;
// 60 bytes for ten records of six. A formation is 6 bytes of name, one such group of base records
// and 50 blocks: 6 + 60 + 3000 = 3066.
constexpr int kBlockBytes = _TeamFormation::kOutfield * 6;

// Logs a refused file with what the match does instead, and answers the refusal alone.
std::string LogRefused(const char* name, const std::string& why) {
    // A null name is replaced here because building a std::string from a null pointer is
    // undefined. The callers keep the returned text in m_refusal.
    const std::string refusal = std::string(name ? name : "AI data") + " refused: " + why;
    appDebugLog("MATCH", (refusal + "; its tables stay empty").c_str());
    return refusal;
}

std::string SizeFault(int length, int expected) {
    return std::to_string(length) + " bytes where " + std::to_string(expected) + " were expected";
}

// The byte order here must match PutRecord and CheckRecord, or a file changes its meaning between
// reading and writing.
_TeamFormation_PlayerInfo RecordFrom(const int8_t* b) {
    _TeamFormation_PlayerInfo r;
    r.gx = b[0];
    r.gz = b[1];
    r.back = b[2];
    r.forward = b[3];
    r.left = b[4];
    r.right = b[5];
    return r;
}

void PutRecord(uint8_t* out, const _TeamFormation_PlayerInfo& r) {
    // Listed in file order. The cast to unsigned below keeps the bits, so -3 is written as 253 and
    // RecordFrom reads it back as -3.
    const int8_t v[6] = {r.gx, r.gz, r.back, r.forward, r.left, r.right};
    for (int k = 0; k < 6; ++k)
        out[k] = static_cast<uint8_t>(v[k]);
}

// Situation returns a reference, so its answer for a bad index needs an object that outlives the
// call.
const _TeamFormation_PlayerInfo kZeroRecord{};

// The ranges content/ai/ai.txt documents. Cells: gx -16..16 along, gz -10..10 across; a zone extent
// 0..16 along and 0..10 across. Grid lines in units of 256 inside the pitch's half-length (528) and
// half-width (336).
constexpr int kCellAlong = 16, kCellAcross = 10;
// The same magnitudes, negated, make the empty support pair in the header.
constexpr int kHalfLength = 528, kHalfWidth = 336;

// The first value outside its range, kept for the one log line; a file with one is refused whole.
class CRangeCheck {
public:
    // Both limits are inclusive. An empty m_fault doubles as the "no fault yet" flag, so later
    // faults never replace the first, and a caller may go on checking after a failure.
    void Check(int at, int value, int low, int high, const char* what) {
        if (!m_fault[0] && (value < low || value > high))
            snprintf(m_fault, sizeof m_fault, "%s at byte %d is %d, outside %d..%d", what, at, value, low, high);
    }
    // For faults that have no value to show, such as a short read. It obeys the same first-fault
    // rule as Check.
    void Fail(int at, const char* what) {
        if (!m_fault[0])
            snprintf(m_fault, sizeof m_fault, "%s at byte %d", what, at);
    }
    bool Passed() const { return !m_fault[0]; }
    const char* Fault() const { return m_fault; }

private:
    // Must start empty, since Passed looks only at the first character. snprintf cuts a longer
    // text to fit and still ends it with a null.
    char m_fault[160] = {};
};

void CheckRecord(CRangeCheck& check, const uint8_t* bytes, int at) {
    // Read as signed bytes so that a cell behind or left of the origin keeps its sign: 0xF0 is -16
    // and passes, 0xEF is -17 and fails.
    const int8_t* r = reinterpret_cast<const int8_t*>(bytes + at);
    check.Check(at, r[0], -kCellAlong, kCellAlong, "a cell along the pitch");
    check.Check(at + 1, r[1], -kCellAcross, kCellAcross, "a cell across the pitch");
    check.Check(at + 2, r[2], 0, kCellAlong, "a zone's extent back");
    check.Check(at + 3, r[3], 0, kCellAlong, "a zone's extent forward");
    check.Check(at + 4, r[4], 0, kCellAcross, "a zone's extent left");
    check.Check(at + 5, r[5], 0, kCellAcross, "a zone's extent right");
}

// form.bin: line counts 0..4; each set of four grid lines rising strictly inside the pitch; every
// formation named by six digits that add up to the ten outfield players; every record's cells and
// extents in range.
void CheckFormations(CRangeCheck& check, const uint8_t* bytes) {
    check.Check(2, static_cast<int8_t>(bytes[2]), 0, AIData::kGridLines, "the row-line count");
    check.Check(3, static_cast<int8_t>(bytes[3]), 0, AIData::kGridLines, "the column-line count");
    for (int set = 0; set < 2; ++set) {
        // Set 0 is the row lines at byte 4, set 1 the column lines at byte 12.
        const int first = 4 + 8 * set;
        const int limit = set == 0 ? kHalfWidth : kHalfLength;
        // One below the lowest legal value, so that the first line may lie exactly on -limit: for
        // rows, -337 + 1 allows -336.
        int previous = -limit - 1;
        for (int i = 0; i < AIData::kGridLines; ++i) {
            const int line = static_cast<int16_t>(ByteOrder::ShortLE(bytes + first + 2 * i));
            // The lower limit moves up with the previous line, which refuses equal or falling
            // lines. After a row line at -100 the next must be -99 or more. All four lines are
            // tested whatever the two counts say.
            check.Check(first + 2 * i, line, previous + 1, limit, set == 0 ? "a row grid line" : "a column grid line");
            previous = line;
        }
    }
    for (int f = 0; f < AIData::kFormations; ++f) {
        const int at = kFormHeader + AIData::kFormationSize * f;
        int players = 0;
        for (int k = 0; k < 6; ++k) {
            const int c = bytes[at + k];
            check.Check(at + k, c, '0', '9', "a formation name's digit");
            // A character that is not a digit spoils this sum, but its own fault was recorded
            // first and is the one reported.
            players += c - '0';
        }
        // Low and high are the same number, which turns the range test into a test for exactly
        // ten: the digits 4, 4, 2, 0, 0, 0 pass.
        check.Check(at, players, _TeamFormation::kOutfield, _TeamFormation::kOutfield, "the players a formation names");
        // The base records and the situation blocks lie back to back in one format, so a single
        // loop covers 10 * (1 + 50) = 510 records. The last starts at 6 + 6 * 509 = 3060 and ends
        // with the formation.
        for (int r = 0; r < _TeamFormation::kOutfield * (1 + AIData::kBlocks); ++r)
            CheckRecord(check, bytes, at + 6 + 6 * r);
    }
}

// formationtactic.bin: tactic values 0 (mentality 0..4), 11, 13, 12 (0..2), 15 (pass lanes 0..5,
// 6 none favoured), 18 (0 or 1) and 1 (0..2).
void CheckTactics(CRangeCheck& check, const uint8_t* bytes) {
    // Upper limits by column, the lower limit being 0 throughout. Byte 12 of the file is formation
    // 1, column 5, and so may be at most 1.
    static const int kHigh[AIData::kTacticBytes] = {4, 2, 2, 2, 6, 1, 2};
    for (int f = 0; f < AIData::kFormations; ++f)
        for (int k = 0; k < AIData::kTacticBytes; ++k) {
            const int at = AIData::kTacticBytes * f + k;
            check.Check(at, static_cast<int8_t>(bytes[at]), 0, kHigh[k], "a default tactic value");
        }
}

// ai.bin: the range of each value the match reads, by kind (see content/ai/ai.txt). Values the match
// does not read are not listed and take any value of their width.
constexpr int kThroughBandFrom = 480, kThroughBandTo = 484;

struct SValueRange {
    // Has to be an offset where a value starts, since the step between values comes from
    // ValueWidthAt at this place.
    int offset; // of the first value
    // May reach past one run when the next follows directly with the same width: {584, 27} covers
    // the runs of 15, 9 and 3 bytes at 584, 599 and 608.
    int count;  // values of the run's width from there
    int low, high;
    const char* what;
};
constexpr int kCells = 16, kDistance = 1280, kAngle = 65535, kPercent = 100, kScore = 1000;
// Ordered by offset, so the one fault that is logged is the lowest faulty offset in this table.
const SValueRange kValueRanges[] = {
    {0, 6, -kCells, kCells, "a field-area limit"},
    {6, 1, 0, kAngle, "a corridor angle"},
    {10, 3, 0, kDistance, "a corridor ring"},
    {22, 1, 0, kAngle, "a corridor angle"},
    {26, 3, 0, kDistance, "a corridor ring"},
    {38, 14, 0, kPercent, "a dribble rating"},
    {52, 2, 0, kDistance, "a playing-area limit"},
    {60, 2, 0, kAngle, "a dribble cone's angle"},
    {68, 2, 0, kDistance, "a free distance"},
    {76, 1, 0, kAngle, "a corridor angle"},
    {80, 1, 0, kDistance, "a corridor ring"},
    {84, 1, 0, kAngle, "a corridor angle"},
    {88, 1, 0, kDistance, "a corridor ring"},
    {92, 1, 0, kAngle, "a corridor angle"},
    {96, 2, 0, kDistance, "a corridor ring"},
    {104, 1, 0, kAngle, "a corridor angle"},
    {108, 4, 0, kDistance, "a corridor ring"},
    {124, 14, 0, kPercent, "a corridor rating"},
    {138, 5, -kScore, kScore, "a pass score"},
    {158, 2, 0, kPercent, "a lofted-pass percentage"},
    {160, 1, 0, kAngle, "a corridor angle"},
    {164, 2, 0, kDistance, "a corridor ring"},
    {172, 1, 0, kAngle, "a corridor angle"},
    {176, 2, 0, kDistance, "a corridor ring"},
    {203, 1, 0, kAngle, "a corridor angle"},
    {207, 2, 0, kDistance, "a corridor ring"},
    {215, 1, 0, kAngle, "a corridor angle"},
    {219, 2, 0, kDistance, "a corridor ring"},
    {227, 1, -kScore, kScore, "a cross score"},
    {235, 1, -kScore, kScore, "a cross score"},
    {239, 2, -kCells, kCells, "a cross-receiving zone's edge"},
    {241, 1, 0, kCells, "a cross-receiving zone's half-width"},
    {242, 1, 0, kAngle, "a corridor angle"},
    {246, 1, 0, kDistance, "a corridor test"},
    {250, 1, 0, kAngle, "a shot window's width per point"},
    {254, 2, 0, 64, "a shadow radius"},
    {256, 2, 0, kAngle, "a shot window's angle"},
    {264, 6, 0, kScore, "a dribble priority weight"},
    {288, 2, 0, kAngle, "a dribble priority angle"},
    {296, 14, 0, kScore, "a decision constant"},
    {352, 2, -kCells, kCells, "a through-pass cell window"},
    {380, 14, 0, kScore, "a decision constant"},
    {436, 2, 0, kDistance, "a goal-kick band"},
    {464, 13, 0, kDistance, "a pass distance band"},
    {516, 2, 0, 1100, "a best-shooting-area size"},
    {524, 2, 0, kDistance, "a support assignment"},
    {540, 2, 0, kDistance, "a support assignment"},
    {548, 2, 0, kDistance, "a support distance"},
    {559, 2, 0, 50, "a reaction time"},
    {562, 2, 0, 50, "a reaction time"},
    {584, 27, -kCells, kCells, "a line's cell shift"},
    {611, 11, 0, kPercent, "a width or tactic percentage"},
    {625, 3, 0, 64, "a marking distance"},
    {628, 3, 0, kPercent, "a pressing percentage"},
};

// The bands a distance must lie in (above the first value, up to the second) for the keeper to throw
// (short pass) or kick (long pass) to a team-mate: an empty or reversed band is a broken file.
struct SBand {
    // Offsets of the two limits in ai.bin, not the limits themselves.
    int from, to;
    const char* what;
};
const SBand kOrderedBands[] = {
    {464, 468, "the short-pass band's upper limit"},
    {496, 500, "the long-pass band's upper limit"},
};

// Works on decoded values indexed by byte offset, so it can run only after ReadAI has filled the
// array.
void CheckAI(CRangeCheck& check, const int32_t* values) {
    for (const SValueRange& r : kValueRanges) {
        // The width is taken once for the whole range. An offset inside a value would give 0 and
        // test the same element count times.
        const int width = AIData::ValueWidthAt(r.offset);
        for (int k = 0; k < r.count; ++k) {
            const int at = r.offset + k * width;
            check.Check(at, values[at], r.low, r.high, r.what);
        }
    }
    // The upper limit must be at least one above the lower: with 100 at 464, the value at 468 must
    // be 101 to 1280. A band that starts at 1280 can have no valid end.
    for (const SBand& b : kOrderedBands)
        check.Check(b.to, values[b.to], values[b.from] + 1, kDistance, b.what);
}

} // namespace

// The tactic and ai.bin tables are zeroed by their initialisers in the header. The support table
// is the exception to zero and starts with the empty pair.
CAIData::CAIData() {
    ClearFormations();
    for (auto& area : m_support)
        for (auto& entry : area) {
            entry[0] = kEmptySupportX;
            entry[1] = kEmptySupportZ;
        }
}

// Run by the constructor and at the start of ReadFormations, so a refused file cannot leave an
// earlier file's formations in place.
void CAIData::ClearFormations() {
    m_rowLineCount = m_columnLineCount = 0;
    for (int i = 0; i < AIData::kGridLines; ++i)
        m_rowLines[i] = m_columnLines[i] = 0;
    m_formations.Clear();
    for (auto& f : m_blocks)
        for (auto& b : f)
            for (auto& r : b)
                r = {};
}

// Reads the file into a buffer, checks it there and only then touches the tables, so no half-read
// formation is ever stored.
bool CAIData::ReadFormations(CStream& in, const char* name) {
    ClearFormations();
    const int length = in.GetLength();
    if (length != AIData::kFormSize) {
        // m_refusal is not cleared by a later success. Callers should look at the returned bool
        // first and use Refusal only for the reason.
        m_refusal = LogRefused(name, SizeFault(length, AIData::kFormSize));
        return false;
    }
    in.SetPosition(0);
    std::vector<uint8_t> file(AIData::kFormSize, 0);
    CRangeCheck check;
    if (in.Read(file.data(), AIData::kFormSize) != AIData::kFormSize)
        check.Fail(0, "a short read");
    else
        CheckFormations(check, file.data());
    if (!check.Passed()) {
        m_refusal = LogRefused(name, check.Fault());
        return false;
    }
    // From here on the bytes have passed CheckFormations, so the counts are 0 to 4 and can index
    // the line arrays as limits.
    m_rowLineCount = static_cast<int8_t>(file[2]);
    m_columnLineCount = static_cast<int8_t>(file[3]);
    for (int i = 0; i < AIData::kGridLines; ++i) {
        m_rowLines[i] = static_cast<int16_t>(ByteOrder::ShortLE(&file[4 + 2 * i]));
        m_columnLines[i] = static_cast<int16_t>(ByteOrder::ShortLE(&file[12 + 2 * i]));
    }
    for (int f = 0; f < AIData::kFormations; ++f) {
        // The start of formation f. The offsets below count from here: name at 0, base records at
        // 6, blocks at 66.
        const uint8_t* bytes = &file[kFormHeader + AIData::kFormationSize * f];
        _TeamFormation head{};
        for (int k = 0; k < 6; ++k)
            head.name[k] = static_cast<char>(bytes[k]);
        for (int s = 0; s < _TeamFormation::kOutfield; ++s)
            for (int k = 0; k < 6; ++k)
                head.slot[s][k] = static_cast<int8_t>(bytes[6 + 6 * s + k]);
        // The head holds the name and base records only; the situation blocks go to m_blocks under
        // the same index f.
        m_formations.Set(f, head);
        // Slots are stored from 0 but asked for from 1. Situation(1, 3, 2) returns the record read
        // from byte 20 + 3066 + 66 + 60 * 3 + 6 * 1 = 3338.
        for (int b = 0; b < AIData::kBlocks; ++b)
            for (int s = 0; s < _TeamFormation::kOutfield; ++s)
                m_blocks[f][b][s] = RecordFrom(reinterpret_cast<const int8_t*>(bytes + 66 + kBlockBytes * b + 6 * s));
    }
    return true;
}

// Follows the same order as ReadFormations: clear, test the length, read into a buffer, check,
// store.
bool CAIData::ReadTactics(CStream& in, const char* name) {
    for (auto& row : m_tactic)
        for (int8_t& b : row)
            b = 0;
    const int length = in.GetLength();
    if (length != AIData::kTacticSize) {
        m_refusal = LogRefused(name, SizeFault(length, AIData::kTacticSize));
        return false;
    }
    in.SetPosition(0);
    uint8_t file[AIData::kTacticSize] = {};
    CRangeCheck check;
    if (in.Read(file, AIData::kTacticSize) != AIData::kTacticSize)
        check.Fail(0, "a short read");
    else
        CheckTactics(check, file);
    if (!check.Passed()) {
        m_refusal = LogRefused(name, check.Fault());
        return false;
    }
    // Walks the file row by row, which matches the index 7 * f + k that CheckTactics uses.
    int at = 0;
    for (auto& row : m_tactic)
        for (int8_t& b : row)
            b = static_cast<int8_t>(file[at++]);
    return true;
}

// Fills m_ai, which has one element for each byte of the file. A value sits at its byte offset,
// and the elements that fall inside a four-byte value stay 0.
bool CAIData::ReadAI(CStream& in, const char* name) {
    for (int32_t& v : m_ai)
        v = 0;
    const int length = in.GetLength();
    if (length != AIData::kAISize) {
        m_refusal = LogRefused(name, SizeFault(length, AIData::kAISize));
        return false;
    }
    in.SetPosition(0);
    // The values are read in sequence without seeking, so the runs must stay in rising order and
    // without gaps. A run left out or given a wrong count would shift what follows it.
    for (const AIData::SRun& r : AIData::kAIRuns)
        for (int k = 0; k < r.count; ++k)
            m_ai[r.offset + k * r.width] = r.width == 1 ? in.ReadByte() : in.ReadIntBE();
    CRangeCheck check;
    CheckAI(check, m_ai);
    if (!check.Passed()) {
        // The values were decoded straight into the live table, so a refusal has to wipe them
        // again.
        for (int32_t& v : m_ai)
            v = 0;
        m_refusal = LogRefused(name, check.Fault());
        return false;
    }
    // Puts the support table back to the empty pair of the constructor; none of its entries come
    // from the file.
    for (auto& area : m_support)
        for (auto& entry : area) {
            entry[0] = kEmptySupportX;
            entry[1] = kEmptySupportZ;
        }
    // The through pass divides by its band's width; an empty band means no through passes.
    if (m_ai[kThroughBandTo] == m_ai[kThroughBandFrom])
        appDebugLog("MATCH", (std::string(name ? name : "AI data") +
                              ": the through-pass band (480, 484) is empty; the computer plays no through passes")
                                 .c_str());
    return true;
}

bool CAIData::LoadAll() {
    CMemoryStream form(AIData::kFormName);
    CMemoryStream tactic(AIData::kTacticName);
    CMemoryStream ai(AIData::kAIName);
    // The results go into separate variables first. Chaining the calls with && would skip the
    // remaining files after one refusal and leave their tables as they were.
    const bool a = ReadFormations(form, AIData::kFormName);
    const bool b = ReadTactics(tactic, AIData::kTacticName);
    const bool c = ReadAI(ai, AIData::kAIName);
    return a && b && c;
}

// Mirrors the offsets of ReadFormations. The two leading bytes that the reader ignores are written
// as 0, whatever the source file held.
std::vector<uint8_t> CAIData::WriteFormations() const {
    std::vector<uint8_t> out(AIData::kFormSize, 0);
    out[2] = static_cast<uint8_t>(m_rowLineCount);
    out[3] = static_cast<uint8_t>(m_columnLineCount);
    for (int i = 0; i < AIData::kGridLines; ++i) {
        ByteOrder::PutShortLE(&out[4 + 2 * i], m_rowLines[i]);
        ByteOrder::PutShortLE(&out[12 + 2 * i], m_columnLines[i]);
    }
    for (int f = 0; f < AIData::kFormations; ++f) {
        uint8_t* p = &out[kFormHeader + AIData::kFormationSize * f];
        // Without a head the 66 bytes of name and base records stay 0. CheckFormations refuses
        // such a file, since a zero byte is not a digit.
        if (const _TeamFormation* head = m_formations.Get(f)) {
            for (int k = 0; k < 6; ++k)
                p[k] = static_cast<uint8_t>(head->name[k]);
            for (int s = 0; s < _TeamFormation::kOutfield; ++s)
                for (int k = 0; k < 6; ++k)
                    p[6 + 6 * s + k] = static_cast<uint8_t>(head->slot[s][k]);
        }
        for (int b = 0; b < AIData::kBlocks; ++b)
            for (int s = 0; s < _TeamFormation::kOutfield; ++s)
                PutRecord(p + 66 + kBlockBytes * b + 6 * s, m_blocks[f][b][s]);
    }
    return out;
}

// Row order gives the layout ReadTactics expects, 24 * 7 = 168 bytes.
std::vector<uint8_t> CAIData::WriteTactics() const {
    std::vector<uint8_t> out;
    out.reserve(AIData::kTacticSize);
    for (const auto& row : m_tactic)
        for (int8_t b : row)
            out.push_back(static_cast<uint8_t>(b));
    return out;
}

// Walks the same runs as ReadAI, so a change to kAIRuns alters reading and writing together.
std::vector<uint8_t> CAIData::WriteAI() const {
    std::vector<uint8_t> out(AIData::kAISize, 0);
    for (const AIData::SRun& r : AIData::kAIRuns)
        for (int k = 0; k < r.count; ++k) {
            const int at = r.offset + k * r.width;
            if (r.width == 1)
                out[at] = static_cast<uint8_t>(m_ai[at]);
            else
                ByteOrder::PutIntBE(&out[at], m_ai[at]);
        }
    return out;
}

// Copies four lines of each kind whatever the counts are, so both arrays must hold four. Values
// are narrowed to the stored widths; their order is not checked until the file is read back.
void CAIData::SetGridLines(const int rows[4], const int columns[4], int rowCount, int columnCount) {
    for (int i = 0; i < AIData::kGridLines; ++i) {
        m_rowLines[i] = static_cast<int16_t>(rows[i]);
        m_columnLines[i] = static_cast<int16_t>(columns[i]);
    }
    m_rowLineCount = static_cast<int8_t>(rowCount);
    m_columnLineCount = static_cast<int8_t>(columnCount);
}

const _TeamFormation_PlayerInfo& CAIData::Situation(int f, int b, int s) const {
    // Slots count from 1, so slot 0 is outside and gets the zero record, while slot 10 is the last
    // element.
    if (f < 0 || f >= AIData::kFormations || b < 0 || b >= AIData::kBlocks || s < 1 || s > _TeamFormation::kOutfield)
        return kZeroRecord;
    return m_blocks[f][b][s - 1];
}

// An index outside the table is dropped silently, the counterpart of the zero record from
// Situation.
void CAIData::SetSituation(int f, int b, int s, const _TeamFormation_PlayerInfo& r) {
    if (f >= 0 && f < AIData::kFormations && b >= 0 && b < AIData::kBlocks && s >= 1 && s <= _TeamFormation::kOutfield)
        m_blocks[f][b][s - 1] = r;
}

int CAIData::GetDefaultTactic(int f, int k) const {
    return f >= 0 && f < AIData::kFormations && k >= 0 && k < AIData::kTacticBytes ? m_tactic[f][k] : 0;
}

// The value is narrowed to a signed byte and not compared with the limits of CheckTactics.
void CAIData::SetDefaultTactic(int f, int k, int v) {
    if (f >= 0 && f < AIData::kFormations && k >= 0 && k < AIData::kTacticBytes)
        m_tactic[f][k] = static_cast<int8_t>(v);
}

void CAIData::SetValue(int offset, int v) {
    // A width of 0 means no value starts here, and both branches are skipped: offset 7 lies inside
    // the value at 6 and is ignored.
    const int w = AIData::ValueWidthAt(offset);
    // Narrowed at once so that Value already shows what the file will hold: 300 becomes 44.
    if (w == 1)
        m_ai[offset] = static_cast<int8_t>(v);
    else if (w == 4)
        m_ai[offset] = v;
}

// An index outside the table gives 0, which differs from the -528 of an empty entry.
int CAIData::SupportX(int area, int entry) const {
    return area >= 0 && area < kSupportAreas && entry >= 0 && entry < kSupportEntries ? m_support[area][entry][0] : 0;
}

int CAIData::SupportZ(int area, int entry) const {
    return area >= 0 && area < kSupportAreas && entry >= 0 && entry < kSupportEntries ? m_support[area][entry][1] : 0;
}
