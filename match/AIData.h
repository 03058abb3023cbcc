// The AI data files of the match ("form.bin", "formationtactic.bin", "ai.bin"): their byte layouts, the
// one reader and writer of each, and the tables the device keeps from them. Used by CDevice,
// tools/aidata and the fuzz target.
#pragma once

#include "match/PositionFlags.h"

#include <cstdint>
#include <string>
#include <vector>

class CStream;

// One player record of a formation: target cell gx (towards the attacked goal), gz (across), then the
// active-zone extents back, forward, left and right in cells. Six signed bytes.
struct _TeamFormation_PlayerInfo {
    int8_t gx = 0, gz = 0, back = 0, forward = 0, left = 0, right = 0;
};
static_assert(sizeof(_TeamFormation_PlayerInfo) == 6);

namespace AIData {

// "form.bin", 73604 bytes:
//   0      2 bytes, not read
//   2      int8   row-line count          3  int8  column-line count
//   4      4 x int16 LE  row grid lines (units of 256, team frame, across the pitch)
//   12     4 x int16 LE  column grid lines (units of 256, along the pitch)
//   20     24 formations of 3066 bytes:
//            0   6 ASCII digits, the name (defenders, midfielders, ... from the back)
//            6   10 x 6 bytes  base records of slots 1-10
//            66  50 situation blocks of 10 x 6 bytes, block = column band + 5 row band + 25 situation
constexpr int kFormSize = 73604;
constexpr int kFormations = 24;
constexpr int kFormationSize = 3066;
constexpr int kBlocks = 50;
constexpr int kGridLines = 4;
// "formationtactic.bin": 24 rows of 7 signed bytes.
constexpr int kTacticSize = 168;
constexpr int kTacticBytes = 7;
// "ai.bin": 634 bytes of signed bytes and big-endian int32 in the runs of kAIRuns.
constexpr int kAISize = 634;

constexpr const char* kFormName = "form.bin";
constexpr const char* kTacticName = "formationtactic.bin";
constexpr const char* kAIName = "ai.bin";

// A run of ai.bin values: count values of 1 or 4 bytes from offset.
struct SRun {
    int offset;
    int count;
    int width;
};
extern const SRun kAIRuns[];
extern const int kAIRunCount;
// Whether a value starts at offset (and its width, 1 or 4); 0 for an offset inside a value or outside.
int ValueWidthAt(int offset);

} // namespace AIData

// What the device keeps of the three files. Every table starts zeroed; a refused file leaves its
// tables zeroed.
class CAIData {
public:
    static constexpr int kSupportAreas = 9;
    static constexpr int kSupportEntries = 8;
    static constexpr int kEmptySupportX = -528;
    static constexpr int kEmptySupportZ = -336;

    CAIData();

    // Each reader takes a whole file: a stream whose length is not the file's size is refused with one
    // log line naming it, and the tables of that file become zero. name is only for the log.
    bool ReadFormations(CStream& in, const char* name);
    bool ReadTactics(CStream& in, const char* name);
    bool ReadAI(CStream& in, const char* name);
    // Why the last refused file was refused ("NAME refused: ..."), for a tool to tell its user.
    const std::string& Refusal() const { return m_refusal; }
    // Reads the three files by name through the resource manager; true when all three were accepted.
    bool LoadAll();

    // The writers of the content tool: each file's bytes from the tables.
    std::vector<uint8_t> WriteFormations() const;
    std::vector<uint8_t> WriteTactics() const;
    std::vector<uint8_t> WriteAI() const;

    // --- form.bin ---
    int GetRowGridLine(int i) const { return i >= 0 && i < AIData::kGridLines ? m_rowLines[i] : 0; }
    int GetColumnGridLine(int i) const { return i >= 0 && i < AIData::kGridLines ? m_columnLines[i] : 0; }
    void SetGridLines(const int rows[4], const int columns[4], int rowCount, int columnCount);
    int RowLineCount() const { return m_rowLineCount; }
    int ColumnLineCount() const { return m_columnLineCount; }
    // The formations' heads (name and base records): the table the teams and the squad operations read.
    const CFormationTable& Formations() const { return m_formations; }
    CFormationTable& Formations() { return m_formations; }
    // Situation block record of formation f (0-23), block b (0-49), outfield slot s (1-10); a zero
    // record outside those ranges.
    const _TeamFormation_PlayerInfo& Situation(int f, int b, int s) const;
    void SetSituation(int f, int b, int s, const _TeamFormation_PlayerInfo& r);

    // --- formationtactic.bin ---
    // Byte k (0-6) of formation f's default tactic row; 0 outside.
    int GetDefaultTactic(int f, int k) const;
    void SetDefaultTactic(int f, int k, int v);

    // --- ai.bin ---
    // The value that starts at offset (signed byte or int32 widened); 0 at any other offset.
    int Value(int offset) const { return offset >= 0 && offset < AIData::kAISize ? m_ai[offset] : 0; }
    // Stores v at a value's offset (truncated to its width when written); ignored elsewhere.
    void SetValue(int offset, int v);

    // The special support positions (area 0-8, entry 0-7): x and z; all the empty pair.
    int SupportX(int area, int entry) const;
    int SupportZ(int area, int entry) const;

private:
    void ClearFormations();

    int8_t m_rowLineCount = 0;
    int8_t m_columnLineCount = 0;
    int16_t m_rowLines[AIData::kGridLines] = {};
    int16_t m_columnLines[AIData::kGridLines] = {};
    CFormationTable m_formations;
    _TeamFormation_PlayerInfo m_blocks[AIData::kFormations][AIData::kBlocks][_TeamFormation::kOutfield];
    int8_t m_tactic[AIData::kFormations][AIData::kTacticBytes] = {};
    int32_t m_ai[AIData::kAISize] = {};
    int32_t m_support[kSupportAreas][kSupportEntries][2] = {};
    std::string m_refusal;
};
