// The name lookups over the generated tables, and the tables against the content rules: sorted keys,
// the permutation, the fixed cue ids other code plays by number.
#include "tests/support/BuildPaths.h"
#include "audio/SoundCues.h"
#include "audio/SoundManager.h"
#include "tools/soundpak/SoundSources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The order checks let neighbouring rows be equal, because one key fills several rows in a row.
TEST(SoundTables, KeysSortedIndexIsAPermutationAndFixedCuesAreWhereCallersLook) {
    for (int r = 1; r < kTeamNameRows; ++r)
        EXPECT_LE(std::strcmp(kcTeamNameList[r - 1], kcTeamNameList[r]), 0) << r;
    for (int r = 1; r < kNameRows; ++r)
        EXPECT_LE(std::strcmp(kcNameList[r - 1], kcNameList[r]), 0) << r;
    // The set drops duplicates, so a full size means that all values differ. With the smallest 0
    // and the largest kNameRows - 1, each row number must then occur exactly once.
    std::set<int> seen(kcNameIndexList, kcNameIndexList + kNameRows);
    EXPECT_EQ(seen.size(), static_cast<size_t>(kNameRows));
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), kNameRows - 1);
    struct SCue {
        int id;
        const char* name;
    };
    // Samples from many parts of the table. A cue inserted or removed further up would shift the
    // ids after it, and the names here would no longer match.
    for (const SCue& c : {SCue{0, "m_intro_rock"}, SCue{49, "sfx_crowd_busy_loop"}, SCue{78, "sfx_crowd_quiet_loop"},
                          SCue{372, "sfx_menu_back"}, SCue{379, "sfx_menu_pause"}, SCue{380, "vfx_match_score_0_hi"},
                          SCue{461, "vfx_match_score_40_low"}, SCue{85, "vfx_current_time_100th"},
                          SCue{325, "vfx_current_time_last"}, SCue{4796, "vfx_end"}, SCue{4830, "vfx_first_goal_01"},
                          SCue{4832, "vfx_first_goal_03"}, SCue{4854, "vfx_goal1"}, SCue{4857, "vfx_goal4"},
                          SCue{4878, "vfx_half_time"}, SCue{4882, "vfx_here_go_again"},
                          SCue{4756, "vfx_attack_blocked"}, SCue{4867, "vfx_goalmouth_keeper_throws"},
                          SCue{4906, "vfx_long_ball_nearly_tied"}, SCue{4884, "vfx_kick_off_02_visitors_lead"},
                          SCue{4931, "vfx_near_miss_19_what_a_goal"},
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
        // For an empty name the index falls back to 0, which reads the closing zero instead of the
        // byte before the entry.
        EXPECT_NE(kcSFXFiles[id][length > 0 ? length - 1 : 0], '_') << id << " " << kcSFXFiles[id];
    }
    // Commentary names rise strictly from 4749 on, so two lines cannot share a name. The loop
    // starts at 4750 because each id is compared with the one before it.
    for (int id = 4750; id <= 5048; ++id)
        EXPECT_LT(std::strcmp(kcSFXFiles[id - 1], kcSFXFiles[id]), 0) << id;
}

// Every commentary line the game plays, by the code that plays it (ids chosen at random are all
// listed: the goal calls 4854-4857, the goalless verdicts 4807-4810, the 2-2 verdicts 4813-4814).
struct SPlayedLines {
    const char* where;
    std::vector<int> ids;
};
const SPlayedLines kPlayedLines[] = {
    {"match/Commentary.cpp: kicks, receipts, interceptions, balls out of play, goals",
     {4756, 4762, 4765, 4766, 4769, 4770, 4777, 4781, 4787, 4790, 4829, 4830, 4831, 4833, 4853, 4854, 4855, 4856,
      4857, 4864, 4865, 4866, 4870, 4873, 4875, 4876, 4879, 4880, 4886, 4887, 4896, 4897, 4904, 4906, 4910, 4920,
      4922, 4932, 4933, 4937, 4938, 4939, 4940, 4947, 4989, 4990, 4991, 5005, 5006, 5011, 5022}},
    {"passes, crosses and clearances (PlayerStateShortPass, PlayerStateLongPass)",
     {4754, 4755, 4771, 4772, 4773, 4778, 4779, 4782, 4874, 4895, 4898, 4921, 4923, 4924, 4926, 4928, 5010, 5047}},
    {"shots (PlayerStateShoot)", {4753, 4792, 4909, 4911, 4934, 5002, 5046}},
    {"tackles, dribbles and control (PlayerTackleStates, PlayerStateSpecialDribble, PlayerStateTrap)",
     {4763, 4780, 4788, 4789, 4795, 4883, 4900, 4912, 5019, 5041, 5042, 5045}},
    {"keepers (PlayerKeeperSave, PlayerKeeperDistribution, PlayerKeeper)",
     {4858, 4859, 4860, 4861, 4863, 4867, 4872, 4877, 4906, 5003, 5004, 5007, 5008, 5009, 5043}},
    {"fouls, offside, cards and the woodwork (PlayerTackles, officials, BallCollision)",
     {4834, 4841, 4842, 4844, 4871, 4918, 4919, 4992, 4993, 4996, 5013, 5044, 5048}},
    {"restarts, the goal celebration, a goal that does not count, substitutions (placements, TeamManagerStates, "
     "BallGoal)",
     {4761, 4791, 4868, 4882, 4884, 4889, 4905, 4931, 5014, 5015, 5016, 5017}},
    {"the clock's remarks and added time (CommentaryRules, MatchHudRules)",
     {4749, 4901, 4902, 4903, 4913, 5012, 4826, 4827, 4828}},
    {"the end-of-period verdicts (CommentaryRules::ResultRemark)",
     {4796, 4799, 4800, 4801, 4802, 4803, 4804, 4805, 4806, 4807, 4808, 4809, 4810, 4811, 4812, 4813, 4814, 4815,
      4816, 4817, 4818, 4819, 4820, 4821, 4823, 4824, 4825}},
    {"the big captions' voices (CommentaryRules::CaptionSounds)", {4767, 4768, 4775, 4776, 4797, 4798, 4846, 4878, 5039}},
};

// Reads the content sources afresh and compares them with the table compiled into the program, so
// a table that has fallen behind its sources is found as well.
TEST(SoundTables, EveryCommentaryLineTheGamePlaysHasWordsOfItsOwn) {
    std::string error;
    SDbSources db;
    SSoundTables tables;
    ASSERT_TRUE(db.Load(JoinPath(ELEVEN_SOURCE_DIR, "/content/db"), error)) << error;
    // Needs the database loaded above, which it takes as an argument. Both loads are asserts
    // because everything below indexes the result.
    ASSERT_TRUE(LoadSoundTables(JoinPath(ELEVEN_SOURCE_DIR, "/content/sound"), db, tables, error)) << error;
    // From here on the cue id is used as the index into tables.cues, which requires one entry per
    // id.
    ASSERT_EQ(tables.cues.size(), static_cast<size_t>(kSoundCueCount));
    // How many commentary lines speak each text: a block's shared phrase is spoken by all of them.
    std::map<std::string, int> speakers;
    for (int id = 4749; id <= 5048; ++id)
        ++speakers[tables.cues[static_cast<size_t>(id)].words];
    for (const SPlayedLines& row : kPlayedLines) {
        SCOPED_TRACE(row.where);
        for (int id : row.ids) {
            // Stops before an id outside the commentary block is used, since speakers was filled
            // from 4749 to 5048 only.
            ASSERT_TRUE(id >= 4749 && id <= 5048) << id;
            const SSoundCue& c = tables.cues[static_cast<size_t>(id)];
            EXPECT_EQ(c.kind, "speech") << id;
            EXPECT_FALSE(c.words.empty()) << id;
            // The count includes the line itself, so 1 means that nobody else speaks the text and
            // 2 or more that it is shared.
            EXPECT_EQ(speakers[c.words], 1) << id << " " << c.name << " speaks \"" << c.words
                                            << "\", which other lines speak too";
            // The table the game was built with names the same file.
            EXPECT_STREQ(kcSFXFiles[id], c.name.c_str()) << id;
        }
    }
}

TEST(SoundNames, TeamLookups) {
    // Every key is found at its first row, whatever the spelling.
    for (int r = 0; r < kTeamNameRows; r += 5)
        EXPECT_EQ(CSoundManager::FindTeamSound(kcTeamNameList[r], 4), r + 4) << kcTeamNameList[r];
    // Row 10 starts the third block of five rows, so the plain lookup with offset 0 must return
    // 10.
    std::string key = kcTeamNameList[10];
    std::string spelled = key;
    // Respells the key: the first letter becomes a capital and three marks go in after the second
    // letter, so a key "abcd" would be looked up as "Ab -.cd". The arithmetic expects the key to
    // begin with a lower-case ASCII letter.
    spelled[0] = static_cast<char>(spelled[0] - 'a' + 'A');
    spelled.insert(2, " -.");
    EXPECT_EQ(CSoundManager::FindTeamSound(spelled.c_str(), 0), 10);
    // Two keys do not follow the rule of row plus offset. At row A offset 0 gives the row after
    // it, and at row B offset 1 gives plus 2, while offset 3 at row B is again the ordinary plus
    // 3.
    EXPECT_EQ(CSoundManager::FindTeamSound(kcTeamNameList[kTeamExceptionRowA], 0), kTeamExceptionRowA + 1);
    EXPECT_EQ(CSoundManager::FindTeamSound(kcTeamNameList[kTeamExceptionRowB], 1), kTeamExceptionRowB + 2);
    EXPECT_EQ(CSoundManager::FindTeamSound(kcTeamNameList[kTeamExceptionRowB], 3), kTeamExceptionRowB + 3);
    // None of these can be found: nothing at all, a first character that is a space, a digit or a
    // byte above ASCII, marks alone, and a long name that is not in the table.
    for (const char* bad : {"", " abc", "1abc", "\xe9t", "...", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"})
        EXPECT_EQ(CSoundManager::FindTeamSound(bad, 0), -1) << bad;
}

TEST(SoundNames, FootballerLookupsAndScoreCalls) {
    // row is the index expected from the lookup, or -1, and added the number of rows it reports
    // through its second argument.
    struct SCase {
        const char* what;
        std::string name;
        int row, added;
    };
    // A key standing alone (3 rows) and the last rows of the table.
    int lone = -1;
    // Looks for a block of three rows whose key differs from the rows before and after it. The
    // ends of the table count as different, so the first and last blocks qualify too.
    for (int r = 0; r + 3 <= kNameRows && lone < 0; r += 3)
        if ((r == 0 || std::strcmp(kcNameList[r - 1], kcNameList[r]) != 0) &&
            (r + 3 == kNameRows || std::strcmp(kcNameList[r + 3], kcNameList[r]) != 0))
            lone = r;
    ASSERT_GE(lone, 0);
    const std::string key = kcNameList[lone];
    // Walks back from the last row to the first one with the same key, as that is the row the
    // lookup must return, however many rows the key fills.
    int first = kNameRows - 1;
    while (first > 0 && std::strcmp(kcNameList[first - 1], kcNameList[kNameRows - 1]) == 0)
        --first;
    // The expected count follows the way the name was found. A match on the whole key gives three
    // rows, a match on the part after a mark gives one, and a miss gives 0. Subtracting 32 turns a
    // lower-case ASCII letter into its capital.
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
        // Set to 0 for every case, so that a count left by the previous lookup cannot show up in a
        // miss.
        int count = 0;
        EXPECT_EQ(CSoundManager::FindSoundIndex(c.name.c_str(), count), c.row);
        EXPECT_EQ(count, c.added);
    }
    // Both values fit 380 + 2 * score + the second argument: 380 + 0 + 1 is 381, and 380 + 80 + 0
    // is 460. Each score thus has two neighbouring cues, the high reading first and the low one
    // after it.
    EXPECT_EQ(CSoundManager::FindScoreSound(0, 1), 381);
    EXPECT_EQ(CSoundManager::FindScoreSound(40, 0), 460);
    // The trailing dot does not count in the comparison, so the two spellings are equal.
    EXPECT_EQ(CSoundManager::ZQ_strcmp("abc", "abc."), 0);
    EXPECT_GT(CSoundManager::ZQ_strcmp("\xe9", "z"), 0) << "bytes compare unsigned";
}

} // namespace
