// The name lookups over the generated tables, and the tables against the content rules: sorted keys,
// the permutation, the fixed cue ids other code plays by number.
#include "audio/SoundCues.h"
#include "audio/SoundManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(SoundTables, KeysSortedIndexIsAPermutationAndFixedCuesAreWhereCallersLook) {
    for (int r = 1; r < kTeamNameRows; ++r)
        EXPECT_LE(std::strcmp(kcTeamNameList[r - 1], kcTeamNameList[r]), 0) << r;
    for (int r = 1; r < kNameRows; ++r)
        EXPECT_LE(std::strcmp(kcNameList[r - 1], kcNameList[r]), 0) << r;
    std::set<int> seen(kcNameIndexList, kcNameIndexList + kNameRows);
    EXPECT_EQ(seen.size(), static_cast<size_t>(kNameRows));
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), kNameRows - 1);
    struct SCue {
        int id;
        const char* name;
    };
    for (const SCue& c : {SCue{0, "m_intro_rock"}, SCue{49, "sfx_crowd_busy_loop"}, SCue{78, "sfx_crowd_quiet_loop"},
                          SCue{372, "sfx_menu_back"}, SCue{379, "sfx_menu_pause"}, SCue{380, "vfx_match_score_0_hi"},
                          SCue{461, "vfx_match_score_40_low"}, SCue{85, "vfx_current_time_100th"},
                          SCue{325, "vfx_current_time_last"}, SCue{4796, "vfx_end"}, SCue{4830, "vfx_first_goal_01"},
                          SCue{4832, "vfx_first_goal_03"}, SCue{4854, "vfx_goal1"}, SCue{4857, "vfx_goal4"},
                          SCue{4878, "vfx_half_time"}, SCue{4882, "vfx_here_go_again"},
                          SCue{4756, "vfx_attack_blocked"}, SCue{4867, "vfx_goalmouth_keeper_throws"},
                          SCue{4906, "vfx_long_ball_nearly_tied"},
                          // Lines the commentary plays that have words of their own, not their block's.
                          SCue{4753, "vfx_attack_04_acrobatic_shot"}, SCue{4762, "vfx_attack_on_06_ball_comes_to"},
                          SCue{4795, "vfx_attack_on_39_goes_past"}, SCue{4864, "vfx_goalmouth_07_looks_for"},
                          SCue{4877, "vfx_goalmouth_late_10_great_save"}, SCue{4933, "vfx_nodded_powerful_header"},
                          SCue{4947, "vfx_own_goal"}})
        EXPECT_STREQ(kcSFXFiles[c.id], c.name);
    // Every cue has a whole name: a club chant whose team name gives no key is named by the team.
    for (int id = 0; id < kSoundCueCount; ++id) {
        const size_t length = std::strlen(kcSFXFiles[id]);
        EXPECT_NE(length, 0u) << id;
        EXPECT_NE(kcSFXFiles[id][length > 0 ? length - 1 : 0], '_') << id << " " << kcSFXFiles[id];
    }
    for (int id = 4750; id <= 5048; ++id)
        EXPECT_LT(std::strcmp(kcSFXFiles[id - 1], kcSFXFiles[id]), 0) << id;
}

TEST(SoundNames, TeamLookups) {
    // Every key is found at its first row, whatever the spelling.
    for (int r = 0; r < kTeamNameRows; r += 5)
        EXPECT_EQ(CSoundManager::FindTeamSound(kcTeamNameList[r], 4), r + 4) << kcTeamNameList[r];
    std::string key = kcTeamNameList[10];
    std::string spelled = key;
    spelled[0] = static_cast<char>(spelled[0] - 'a' + 'A');
    spelled.insert(2, " -.");
    EXPECT_EQ(CSoundManager::FindTeamSound(spelled.c_str(), 0), 10);
    EXPECT_EQ(CSoundManager::FindTeamSound(kcTeamNameList[kTeamExceptionRowA], 0), kTeamExceptionRowA + 1);
    EXPECT_EQ(CSoundManager::FindTeamSound(kcTeamNameList[kTeamExceptionRowB], 1), kTeamExceptionRowB + 2);
    EXPECT_EQ(CSoundManager::FindTeamSound(kcTeamNameList[kTeamExceptionRowB], 3), kTeamExceptionRowB + 3);
    for (const char* bad : {"", " abc", "1abc", "\xe9t", "...", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"})
        EXPECT_EQ(CSoundManager::FindTeamSound(bad, 0), -1) << bad;
}

TEST(SoundNames, FootballerLookupsAndScoreCalls) {
    struct SCase {
        const char* what;
        std::string name;
        int row, added;
    };
    // A key standing alone (3 rows) and the last rows of the table.
    int lone = -1;
    for (int r = 0; r + 3 <= kNameRows && lone < 0; r += 3)
        if ((r == 0 || std::strcmp(kcNameList[r - 1], kcNameList[r]) != 0) &&
            (r + 3 == kNameRows || std::strcmp(kcNameList[r + 3], kcNameList[r]) != 0))
            lone = r;
    ASSERT_GE(lone, 0);
    const std::string key = kcNameList[lone];
    int first = kNameRows - 1;
    while (first > 0 && std::strcmp(kcNameList[first - 1], kcNameList[kNameRows - 1]) == 0)
        --first;
    const SCase cases[] = {
        {"a lone key", key, lone, 3},
        {"spelled with capitals and marks", std::string(1, static_cast<char>(key[0] - 32)) + "." + key.substr(1), lone, 3},
        {"with a numbered suffix", key + "2", lone, 3},
        {"found by the part after a mark", "Q\xe9" + key, lone, 1},
        {"not in the table", "qqqqqqqqqq", -1, 0},
        {"starting with a digit", "9" + key, -1, 0},
        {"a single letter", "q", -1, 0},
        {"the table's last key", kcNameList[kNameRows - 1], first, std::min(3, kNameRows - first)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        int count = 0;
        EXPECT_EQ(CSoundManager::FindSoundIndex(c.name.c_str(), count), c.row);
        EXPECT_EQ(count, c.added);
    }
    EXPECT_EQ(CSoundManager::FindScoreSound(0, 1), 381);
    EXPECT_EQ(CSoundManager::FindScoreSound(40, 0), 460);
    EXPECT_EQ(CSoundManager::ZQ_strcmp("abc", "abc."), 0);
    EXPECT_GT(CSoundManager::ZQ_strcmp("\xe9", "z"), 0) << "bytes compare unsigned";
}

} // namespace
