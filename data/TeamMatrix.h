// CTeamMatrix, the team-choice grid: one row of team ids per flag page chosen for a competition type,
// and a cursor. Used by the team-choice menus, which create it on entry and destroy it on exit.
#pragma once

#include <cstdint>
#include <vector>

class CTeamMatrix {
public:
    // Creates the grid for a type (-1 none, 0-19, 28 the single-player career's league choice) unless
    // one exists.
    static void Initialize(int type, bool);
    // Creates the grid from ready rows unless one exists.
    static void InitWithTeamFlags(const std::vector<std::vector<uint16_t>>& rows);
    static void Destory();
    static CTeamMatrix* GetInstance() { return s_singletonMatrix; }

    explicit CTeamMatrix(int type);
    explicit CTeamMatrix(const std::vector<std::vector<uint16_t>>& rows);

    uint8_t GetRowCount() const { return static_cast<uint8_t>(m_rows.size()); }
    uint8_t GetColCount() const;
    // The cursor counted from 1.
    int GetCurRow() const { return m_curRow + 1; }
    int GetCurCol() const { return m_curCol + 1; }
    // The 0-based index of the row n rows from the cursor, wrapping.
    int GetCurRow(int n) const;
    void SetCurRow(int r) { m_curRow = r; }
    void SetCurCol(int c) { m_curCol = c; }
    void IncRow();
    void DecRow();
    void IncCol();
    void DecCol();
    // 0xFFFF for a cell outside the grid.
    uint16_t GetCurTeam() const { return GetTeam(m_curRow, m_curCol); }
    uint16_t GetTeam(int row, int col) const;
    uint16_t GetCurIndex(int n) const;
    int GetRowId() const;
    int GetRowTitle(int n) const;
    std::vector<uint16_t> GetRowData(int r) const;
    std::vector<uint16_t> GetCurRowData(int n) const { return GetRowData(GetCurRow(n)); }

private:
    void BuildTeamFlagPage(const std::vector<int>& groups);
    static int Wrap(int i, int n) { return n > 0 ? ((i % n) + n) % n : 0; }

    int32_t m_curRow = 0;
    int32_t m_curCol = 0;
    std::vector<std::vector<uint16_t>> m_rows;
    std::vector<int32_t> m_rowTitles;
    std::vector<uint8_t> m_rowGroups;
    static CTeamMatrix* s_singletonMatrix;
};
