// The readers and writers of the three AI data files and the tables kept from them.
// Used by CDevice, tools/aidata and the fuzz target.
#include "match/AIData.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"

#include <string>

namespace AIData {

const SRun kAIRuns[] = {
    {0, 6, 1},     {6, 8, 4},     {38, 7, 1},   {45, 7, 1},   {52, 18, 4},  {124, 7, 1}, {131, 7, 1},
    {138, 5, 4},   {158, 2, 1},   {160, 6, 4},  {184, 7, 1},  {191, 12, 4}, {239, 3, 1}, {242, 2, 4},
    {250, 1, 4},   {254, 2, 1},   {256, 2, 4},  {264, 8, 4},  {296, 42, 4}, {464, 23, 4}, {556, 3, 1},
    {559, 25, 1},  {584, 15, 1},  {599, 9, 1},  {608, 3, 1},  {611, 3, 1},  {614, 8, 1},  {622, 3, 1},
    {625, 3, 1},   {628, 3, 1},   {631, 3, 1},
};
const int kAIRunCount = static_cast<int>(sizeof kAIRuns / sizeof kAIRuns[0]);

int ValueWidthAt(int offset) {
    for (const SRun& r : kAIRuns)
        if (offset >= r.offset && offset < r.offset + r.count * r.width)
            return (offset - r.offset) % r.width == 0 ? r.width : 0;
    return 0;
}

} // namespace AIData

namespace {

constexpr int kFormHeader = 20;
constexpr int kBlockBytes = _TeamFormation::kOutfield * 6;

void LogRefused(const char* name, int length, int expected) {
    appDebugLog("MATCH", (std::string(name ? name : "AI data") + " refused: " + std::to_string(length) +
                          " bytes where " + std::to_string(expected) + " were expected; its tables stay empty")
                             .c_str());
}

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
    const int8_t v[6] = {r.gx, r.gz, r.back, r.forward, r.left, r.right};
    for (int k = 0; k < 6; ++k)
        out[k] = static_cast<uint8_t>(v[k]);
}

const _TeamFormation_PlayerInfo kZeroRecord{};

} // namespace

CAIData::CAIData() {
    ClearFormations();
    for (auto& area : m_support)
        for (auto& entry : area) {
            entry[0] = kEmptySupportX;
            entry[1] = kEmptySupportZ;
        }
}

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

bool CAIData::ReadFormations(CStream& in, const char* name) {
    ClearFormations();
    const int length = in.GetLength();
    if (length != AIData::kFormSize) {
        LogRefused(name, length, AIData::kFormSize);
        return false;
    }
    in.SetPosition(0);
    in.Skip(2);
    m_rowLineCount = static_cast<int8_t>(in.ReadByte());
    m_columnLineCount = static_cast<int8_t>(in.ReadByte());
    for (int16_t& l : m_rowLines)
        l = static_cast<int16_t>(in.ReadShortLE());
    for (int16_t& l : m_columnLines)
        l = static_cast<int16_t>(in.ReadShortLE());
    for (int f = 0; f < AIData::kFormations; ++f) {
        uint8_t bytes[AIData::kFormationSize];
        in.Read(bytes, AIData::kFormationSize);
        _TeamFormation head{};
        for (int k = 0; k < 6; ++k)
            head.name[k] = static_cast<char>(bytes[k]);
        for (int s = 0; s < _TeamFormation::kOutfield; ++s)
            for (int k = 0; k < 6; ++k)
                head.slot[s][k] = static_cast<int8_t>(bytes[6 + 6 * s + k]);
        m_formations.Set(f, head);
        for (int b = 0; b < AIData::kBlocks; ++b)
            for (int s = 0; s < _TeamFormation::kOutfield; ++s)
                m_blocks[f][b][s] = RecordFrom(reinterpret_cast<const int8_t*>(bytes + 66 + kBlockBytes * b + 6 * s));
    }
    return true;
}

bool CAIData::ReadTactics(CStream& in, const char* name) {
    for (auto& row : m_tactic)
        for (int8_t& b : row)
            b = 0;
    const int length = in.GetLength();
    if (length != AIData::kTacticSize) {
        LogRefused(name, length, AIData::kTacticSize);
        return false;
    }
    in.SetPosition(0);
    for (auto& row : m_tactic)
        for (int8_t& b : row)
            b = static_cast<int8_t>(in.ReadByte());
    return true;
}

bool CAIData::ReadAI(CStream& in, const char* name) {
    for (int32_t& v : m_ai)
        v = 0;
    const int length = in.GetLength();
    if (length != AIData::kAISize) {
        LogRefused(name, length, AIData::kAISize);
        return false;
    }
    in.SetPosition(0);
    for (const AIData::SRun& r : AIData::kAIRuns)
        for (int k = 0; k < r.count; ++k)
            m_ai[r.offset + k * r.width] = r.width == 1 ? in.ReadByte() : in.ReadIntBE();
    for (auto& area : m_support)
        for (auto& entry : area) {
            entry[0] = kEmptySupportX;
            entry[1] = kEmptySupportZ;
        }
    return true;
}

bool CAIData::LoadAll() {
    CMemoryStream form(AIData::kFormName);
    CMemoryStream tactic(AIData::kTacticName);
    CMemoryStream ai(AIData::kAIName);
    const bool a = ReadFormations(form, AIData::kFormName);
    const bool b = ReadTactics(tactic, AIData::kTacticName);
    const bool c = ReadAI(ai, AIData::kAIName);
    return a && b && c;
}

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

std::vector<uint8_t> CAIData::WriteTactics() const {
    std::vector<uint8_t> out;
    out.reserve(AIData::kTacticSize);
    for (const auto& row : m_tactic)
        for (int8_t b : row)
            out.push_back(static_cast<uint8_t>(b));
    return out;
}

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

void CAIData::SetGridLines(const int rows[4], const int columns[4], int rowCount, int columnCount) {
    for (int i = 0; i < AIData::kGridLines; ++i) {
        m_rowLines[i] = static_cast<int16_t>(rows[i]);
        m_columnLines[i] = static_cast<int16_t>(columns[i]);
    }
    m_rowLineCount = static_cast<int8_t>(rowCount);
    m_columnLineCount = static_cast<int8_t>(columnCount);
}

const _TeamFormation_PlayerInfo& CAIData::Situation(int f, int b, int s) const {
    if (f < 0 || f >= AIData::kFormations || b < 0 || b >= AIData::kBlocks || s < 1 || s > _TeamFormation::kOutfield)
        return kZeroRecord;
    return m_blocks[f][b][s - 1];
}

void CAIData::SetSituation(int f, int b, int s, const _TeamFormation_PlayerInfo& r) {
    if (f >= 0 && f < AIData::kFormations && b >= 0 && b < AIData::kBlocks && s >= 1 && s <= _TeamFormation::kOutfield)
        m_blocks[f][b][s - 1] = r;
}

int CAIData::GetDefaultTactic(int f, int k) const {
    return f >= 0 && f < AIData::kFormations && k >= 0 && k < AIData::kTacticBytes ? m_tactic[f][k] : 0;
}

void CAIData::SetDefaultTactic(int f, int k, int v) {
    if (f >= 0 && f < AIData::kFormations && k >= 0 && k < AIData::kTacticBytes)
        m_tactic[f][k] = static_cast<int8_t>(v);
}

void CAIData::SetValue(int offset, int v) {
    const int w = AIData::ValueWidthAt(offset);
    if (w == 1)
        m_ai[offset] = static_cast<int8_t>(v);
    else if (w == 4)
        m_ai[offset] = v;
}

int CAIData::SupportX(int area, int entry) const {
    return area >= 0 && area < kSupportAreas && entry >= 0 && entry < kSupportEntries ? m_support[area][entry][0] : 0;
}

int CAIData::SupportZ(int area, int entry) const {
    return area >= 0 && area < kSupportAreas && entry >= 0 && entry < kSupportEntries ? m_support[area][entry][1] : 0;
}
