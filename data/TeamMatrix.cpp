// The team-choice grid: which flag pages a competition type shows and the cursor over them.
#include "data/TeamMatrix.h"

#include "data/CreatedPlayer.h"
#include "data/MatchRuler.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"

#include <numeric>

// Builds the rows of team ids a team choice offers and moves a wrapping cursor over them. One
// shared grid exists at a time: it is made from a type or from ready rows, and Destory must run
// before a different one can be made. Both constructors fill three parallel vectors, with a row's
// ids, title and group at the same index. The cursor functions change only the row and column, and
// the lookups read the ids through them with bounds checks.
CTeamMatrix* CTeamMatrix::s_singletonMatrix = nullptr;

// An existing grid is kept even when the type differs, so a caller that wants another type has to
// call Destory first.
void CTeamMatrix::Initialize(int type, bool) {
    if (!s_singletonMatrix)
        s_singletonMatrix = new CTeamMatrix(type);
}

void CTeamMatrix::InitWithTeamFlags(const std::vector<std::vector<uint16_t>>& rows) {
    if (!s_singletonMatrix)
        s_singletonMatrix = new CTeamMatrix(rows);
}

void CTeamMatrix::Destory() {
    delete s_singletonMatrix;
    // Without the null the next Initialize would keep the deleted grid.
    s_singletonMatrix = nullptr;
}

static std::vector<int> Groups(int first, int last) {
    // Both ends count: Groups(6, 22) has 17 entries. The last must not be below the first, or the
    // size would wrap to a huge number.
    std::vector<int> g(static_cast<size_t>(last - first + 1));
    std::iota(g.begin(), g.end(), first);
    return g;
}

// The career's league-choice page of the southern and American clubs: the one of the created
// player's club country, else the Argentine clubs.
static int CareerAmericanPage() {
    // The cast gives null both when no competition runs and when its ruler has no created player;
    // either way the Argentine page 17 is used.
    auto* career = dynamic_cast<ICreatedPlayer*>(CTournament::GetCurTournament());
    if (!career)
        return 17;
    int league = CTeamGroup::GetLeagueTypeFromeId(career->GetCreatedPlayerRecord().CurrentTeam());
    // Type 13 is shown on page 18 and type 14 on page 19; a club of any other league, 12 included,
    // leads to 17.
    return league == 13 ? 18 : league == 14 ? 19 : 17;
}

CTeamMatrix::CTeamMatrix(int type) {
    // Stays empty for a type without a branch below, which gives a grid with no rows. Types 6-10
    // take the first-division page, 6 + 2 * (type - 6), so type 8 shows page 10; types 11-15 take
    // type + 5, so 13 shows page 18.
    std::vector<int> groups;
    if (type == -1)
        groups = Groups(0, 22);
    else if (type == 0 || type == 16)
        groups = Groups(0, 4);
    else if (type == 1)
        groups = {6, 8, 10, 12, 14, 16, 21};
    else if (type == 2)
        groups = {0, 1};
    else if (type >= 3 && type <= 5)
        groups = {type - 1};
    else if (type >= 6 && type <= 10)
        groups = {6 + 2 * (type - 6)};
    else if (type >= 11 && type <= 15)
        groups = {type + 5};
    else if (type == 17)
        groups = Groups(6, 22);
    else if (type == 18)
        groups = Groups(6, 20);
    else if (type == 19)
        groups = {6, 8, 10, 12, 14, 16, 17, 18, 19, 20};
    else if (type == 28) {
        groups = {6, 8, 10, 12, 14, 16, CareerAmericanPage(), 20};
    }
    BuildTeamFlagPage(groups);
    // Type 3 shows page 2, ids 36-47, without its last team: 47 is dropped and 11 remain.
    if (type == 3 && !m_rows.empty())
        m_rows[0].pop_back();
}

CTeamMatrix::CTeamMatrix(const std::vector<std::vector<uint16_t>>& rows) : m_rows(rows) {
    for (const std::vector<uint16_t>& row : m_rows) {
        // The first id decides for the whole row, so a ready row should hold clubs of one league.
        // The empty test keeps row[0] from being read where there is none.
        int group = row.empty() ? 16 : CTeamGroup::GetLeagueTypeFromeId(row[0]);
        m_rowGroups.push_back(static_cast<uint8_t>(group));
        m_rowTitles.push_back(TeamPages::GetPage(group).title);
    }
}

void CTeamMatrix::BuildTeamFlagPage(const std::vector<int>& groups) {
    m_rows.clear();
    m_rowTitles.clear();
    m_rowGroups.clear();
    const CTournament* t = CTournament::GetTournament();
    // Without a tournament object no new team counts as unlocked, and page 22 ends at 402.
    const int unlocked = t ? t->IsNewTeamUnlock() : 0;
    for (int g : groups) {
        const TeamPages::Page& page = TeamPages::GetPage(g);
        // The row gets its full size first, because the fill functions write only into cells that
        // exist.
        std::vector<uint16_t> row(static_cast<size_t>(TeamPages::ShownCount(g, unlocked)));
        // Pages 0 and 1 and the even pages 6-16 have a display order of their own; the rest simply
        // count up from the page's first id.
        if (g == 0 || g == 1)
            TeamPages::BuildEuroTeamFlagPage(row, g);
        else if (g >= 6 && g <= 16 && g % 2 == 0)
            TeamPages::BuildEuroFirstLeagueFlagPage(row, g);
        else
            std::iota(row.begin(), row.end(), page.first);
        m_rows.push_back(std::move(row));
        m_rowTitles.push_back(page.title);
        m_rowGroups.push_back(static_cast<uint8_t>(g));
    }
}

uint8_t CTeamMatrix::GetColCount() const {
    // SetCurRow takes any value, so the cursor may stand outside the rows. A count of 0 then makes
    // Wrap answer column 0.
    if (m_curRow < 0 || m_curRow >= static_cast<int>(m_rows.size()))
        return 0;
    return static_cast<uint8_t>(m_rows[static_cast<size_t>(m_curRow)].size());
}

// With five rows and the cursor on the first, n = -1 gives 4, the last row.
int CTeamMatrix::GetCurRow(int n) const { return Wrap(m_curRow + n, static_cast<int>(m_rows.size())); }

void CTeamMatrix::IncRow() {
    m_curRow = Wrap(m_curRow + 1, static_cast<int>(m_rows.size()));
    // Rows differ in length, so the old column might not exist in the new row.
    m_curCol = 0;
}

void CTeamMatrix::DecRow() {
    m_curRow = Wrap(m_curRow - 1, static_cast<int>(m_rows.size()));
    m_curCol = 0;
}

void CTeamMatrix::IncCol() { m_curCol = Wrap(m_curCol + 1, GetColCount()); }
void CTeamMatrix::DecCol() { m_curCol = Wrap(m_curCol - 1, GetColCount()); }

uint16_t CTeamMatrix::GetTeam(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return 0xFFFF;
    const std::vector<uint16_t>& r = m_rows[static_cast<size_t>(row)];
    if (col < 0 || col >= static_cast<int>(r.size()))
        return 0xFFFF;
    return r[static_cast<size_t>(col)];
}

// Moves along the current row only: in a row of 20 with the cursor at 19, n = 2 reads column 1.
uint16_t CTeamMatrix::GetCurIndex(int n) const { return GetTeam(m_curRow, Wrap(m_curCol + n, GetColCount())); }

// Answers the text id of the current row's title, or -1 outside the rows; the group number comes
// from GetRowTitle.
int CTeamMatrix::GetRowId() const {
    return m_curRow >= 0 && m_curRow < static_cast<int>(m_rowTitles.size()) ? m_rowTitles[static_cast<size_t>(m_curRow)]
                                                                              : -1;
}

int CTeamMatrix::GetRowTitle(int n) const {
    // GetCurRow answers 0 for an empty grid, so the empty test has to come before the index is
    // used.
    return m_rowGroups.empty() ? -1 : m_rowGroups[static_cast<size_t>(GetCurRow(n))];
}

std::vector<uint16_t> CTeamMatrix::GetRowData(int r) const {
    if (r < 0 || r >= static_cast<int>(m_rows.size()))
        return {};
    return m_rows[static_cast<size_t>(r)];
}
