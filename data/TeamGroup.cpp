// The group tables of the team ids and the display orders of the flag pages. Used through the static
// functions of CTeamGroup and TeamPages.
#include "data/TeamGroup.h"

namespace {

// A run of team ids as both group tables store it. The first id is counted from 1, so the
// accessors subtract 1: {84, 20} becomes start 83 and covers ids 83-102.
struct Range {
    int first; // counted from 1
    int count;
};

// First divisions only for groups 5-9: group 5 is 83-102, and the ids 103-126 that follow belong
// to no group here.
constexpr Range kGradeAGroups[ITeamGroup::kGroupCount] = {
    {1, 36},   {37, 12},  {49, 14},  {63, 12},  {75, 9},   {84, 20},  {128, 20}, {170, 20},
    {212, 20}, {252, 18}, {288, 16}, {304, 20}, {324, 20}, {344, 16}, {360, 18}, {378, 29},
};
// Groups 5-9 take in both divisions, so {84, 44} is 83-126. With that the sixteen runs join
// without gaps from 0 to 405. The other groups equal those of kGradeAGroups.
constexpr Range kMLFlagIndexGroupsDB[ITeamGroup::kGroupCount] = {
    {1, 36},   {37, 12},  {49, 14},  {63, 12},  {75, 9},   {84, 44},  {128, 42}, {170, 42},
    {212, 40}, {252, 36}, {288, 16}, {304, 20}, {324, 20}, {344, 16}, {360, 18}, {378, 29},
};
// First group and number of groups for each type 0-19. Types 6-15 map to group type - 1, the
// reverse of kGroup2LeagueType; type 16 does not go back to group 15 but to the nations, groups
// 0-3.
constexpr int kCLType2Group[20][2] = {{0, 4}, {5, 6}, {0, 1},  {1, 1},  {2, 1},  {3, 1},  {5, 1},
                                      {6, 1}, {7, 1}, {8, 1},  {9, 1},  {10, 1}, {11, 1}, {12, 1},
                                      {13, 1}, {14, 1}, {0, 4}, {5, 8}, {5, 8},  {0, 14}};
constexpr int kGroup2LeagueType[ITeamGroup::kGroupCount] = {-1, -1, -1, -1, -1, 6,  7,  8,
                                                             9,  10, 11, 12, 13, 14, 15, 16};
// First and last id, both included and counted from 0, unlike Range. Row 0 is type 6.
constexpr uint16_t kGradeATeamSet[10][2] = {{83, 102},  {127, 146}, {169, 188}, {211, 230}, {251, 268},
                                            {287, 302}, {303, 322}, {323, 342}, {343, 358}, {359, 376}};
constexpr uint16_t kGradeBTeamSet[5][2] = {{103, 126}, {147, 168}, {189, 210}, {231, 250}, {269, 286}};

// First ids here count from 0. The pages follow each other without gaps, 0 to 405; pages 6-15
// alternate first and second divisions, which is why the even ones have a display order.
constexpr TeamPages::Page kTeamGroupDetails[TeamPages::kPageCount] = {
    {0, 21, 1347},   {21, 15, 1348},  {36, 12, 1349},  {48, 14, 1350},  {62, 12, 1351},  {74, 9, 1352},
    {83, 20, 1353},  {103, 24, 1354}, {127, 20, 1355}, {147, 22, 1356}, {169, 20, 1359}, {189, 22, 1360},
    {211, 20, 1357}, {231, 20, 1358}, {251, 18, 1361}, {269, 18, 1362}, {287, 16, 1363}, {303, 20, 1364},
    {323, 20, 1365}, {343, 16, 1366}, {359, 18, 1367}, {377, 19, 1368}, {396, 10, 1369},
};

// The two rows together hold each id 0-35 once, but not split at 21: row 0 has 27 and 32, row 1
// has 1 and 13. Moving an id between rows must keep the lengths of 21 and 15 that the page table
// gives.
constexpr uint16_t kEuroGroupMap[2][21] = {
    {12, 2, 6, 5, 0, 7, 10, 4, 15, 11, 9, 32, 27, 14, 20, 16, 17, 18, 8, 3, 19},
    {22, 31, 23, 24, 25, 13, 21, 30, 29, 28, 26, 1, 35, 33, 34, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
};

// Fills up the columns of divisions with fewer than 20 clubs; the fill loop stops at the first
// one.
constexpr uint16_t X = 0xFFFF;
// One column per first division: groups 6, 8, 10, 12, 14, 16.
constexpr uint16_t EURO_A_DISPLAY_ORDER[6][20] = {
    {85, 83, 86, 90, 92, 88, 84, 87, 99, 96, 94, 89, 97, 95, 98, 93, 91, 100, 101, 102},
    {127, 132, 129, 138, 134, 137, 128, 142, 131, 143, 130, 136, 139, 135, 133, 140, 141, 144, 145, 146},
    {169, 170, 174, 171, 177, 184, 173, 181, 172, 175, 178, 183, 179, 185, 182, 180, 176, 186, 187, 188},
    {212, 213, 218, 215, 227, 211, 220, 221, 217, 222, 226, 224, 216, 214, 219, 223, 225, 228, 229, 230},
    {252, 257, 259, 258, 255, 253, 254, 251, 265, 262, 256, 263, 261, 264, 260, 266, 267, 268, X, X},
    {289, 291, 287, 288, 295, 294, 290, 299, 296, 302, 293, 298, 301, 300, 297, 292, X, X, X, X},
};

bool ValidGroup(int g) { return g >= 0 && g < ITeamGroup::kGroupCount; }

// Both ends are included. The counter is an int, so the loop would end even for a last id of
// 0xFFFF.
std::set<uint16_t> Span(uint16_t first, uint16_t last) {
    std::set<uint16_t> out;
    for (int id = first; id <= last; ++id)
        out.insert(static_cast<uint16_t>(id));
    return out;
}

} // namespace

int ITeamGroup::GetGradeAGroupStart(int g) { return ValidGroup(g) ? kGradeAGroups[g].first - 1 : 0; }
int ITeamGroup::GetGradeAGroupCount(int g) { return ValidGroup(g) ? kGradeAGroups[g].count : 0; }
int ITeamGroup::GetGroupMLStart(int g) { return ValidGroup(g) ? kMLFlagIndexGroupsDB[g].first - 1 : 0; }
int ITeamGroup::GetGroupMLCount(int g) { return ValidGroup(g) ? kMLFlagIndexGroupsDB[g].count : 0; }
int ITeamGroup::GetCLTypeTeamPageStart(int type) { return type >= 0 && type < 20 ? kCLType2Group[type][0] : 0; }
int ITeamGroup::GetCLTypeTeamPageCount(int type) { return type >= 0 && type < 20 ? kCLType2Group[type][1] : 0; }
int ITeamGroup::TeamGroup2LeagueType(int g) { return ValidGroup(g) ? kGroup2LeagueType[g] : -1; }
std::set<uint16_t> ITeamGroup::GetChampionEuroSet() { return Span(377, 395); }

// Starts at group 5 because the groups before it have no league type. Id 150 falls in group 6
// (127-168) and gives type 7.
int CTeamGroup::GetLeagueTypeFromeId(int id) {
    for (int g = 5; g <= 14; ++g) {
        int start = GetGroupMLStart(g);
        if (id >= start && id < start + GetGroupMLCount(g))
            return kGroup2LeagueType[g];
    }
    return 16;
}

// Works from the Is... tests instead of the table. Their order is the order of the types: 300
// passes the sixth test, k = 5, and gives 11. The ranges equal those of the ML table, so a change
// to one needs the same change in the other.
int CTeamGroup::GetOriginLeagueTypeFromeId(int id) {
    bool (*const tests[])(int) = {IsEnglish, IsItaly,     IsSpanish, IsFrench, IsGerman,
                                  IsPortugal, IsArgentina, IsBrazil,  IsUSA,    IsJapan};
    for (int k = 0; k < 10; ++k)
        if (tests[k](id))
            return 6 + k;
    return 16;
}

std::set<uint16_t> CTeamGroup::GetCLTypeGradeATeamSet(int type) {
    if (type < 6 || type > 15)
        return {};
    return Span(kGradeATeamSet[type - 6][0], kGradeATeamSet[type - 6][1]);
}

// Types 11-15 have no row, so the upper limit here is 10 and not 15.
std::set<uint16_t> CTeamGroup::GetCLTypeGradeBTeamSet(int type) {
    if (type < 6 || type > 10)
        return {};
    return Span(kGradeBTeamSet[type - 6][0], kGradeBTeamSet[type - 6][1]);
}

// Each list borrows from the other two countries, so a league never meets its own clubs twice:
// type 12 gets four clubs of 343-358 and eight of 323-342, type 13 the same four and eight of
// 303-322, type 14 the two eights.
std::vector<uint16_t> CTeamGroup::GetCareerGradeBTeamList(int type) {
    switch (type) {
    case 12:
        return {357, 345, 353, 352, 323, 336, 340, 328, 327, 324, 325, 326};
    case 13:
        return {357, 345, 353, 352, 315, 307, 308, 321, 303, 313, 314, 310};
    case 14:
        return {315, 307, 308, 321, 303, 313, 314, 310, 323, 336, 340, 328, 327, 324, 325, 326};
    default:
        return {};
    }
}

int NewTeams::Unlocked(int stored) { return stored < 0 ? 0 : stored > kCount ? kCount : stored; }

// With one team unlocked, 403 is open while 404 and 405 are locked; with all three the lower bound
// reaches 406 and nothing is locked.
bool NewTeams::IsLocked(int team, int stored) { return team >= kFirst + Unlocked(stored) && team < kFirst + kCount; }

int TeamPages::ShownCount(int group, int unlocked) {
    if (group < 0 || group >= kPageCount)
        return 0;
    const int count = kTeamGroupDetails[group].count;
    // Page 22 has 10 teams, so one unlocked gives 10 - 3 + 1 = 8, ids 396-403. Cutting the count
    // is enough because the new teams stand last on the page.
    return group == NewTeams::kPage ? count - NewTeams::kCount + NewTeams::Unlocked(unlocked) : count;
}

const TeamPages::Page& TeamPages::GetPage(int group) {
    return kTeamGroupDetails[group >= 0 && group < kPageCount ? group : 0];
}

void TeamPages::BuildEuroTeamFlagPage(std::vector<uint16_t>& row, int n) {
    if (n < 0 || n > 1)
        return;
    // The row is never resized, and cells past its end or past the marker keep their values. The
    // test of i against 21 must come before the table is read.
    for (size_t i = 0; i < 21 && i < row.size() && kEuroGroupMap[n][i] != 0xFFFF; ++i)
        row[i] = kEuroGroupMap[n][i];
}

void TeamPages::BuildEuroFirstLeagueFlagPage(std::vector<uint16_t>& row, int group) {
    if (group < 6 || group > 16 || group % 2)
        return;
    // Even groups 6-16 become columns 0-5; group 12 reads column 3.
    const uint16_t* column = EURO_A_DISPLAY_ORDER[(group - 6) / 2];
    for (size_t i = 0; i < 20 && i < row.size() && column[i] != 0xFFFF; ++i)
        row[i] = column[i];
}
