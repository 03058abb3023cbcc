// The fixed layout of the save file "zqbsav": every block's offset and size, current and old version.
// Used by the save file's reader and writer, its upgrade, the tests and the fuzz target.
#pragma once

#include "data/DataBaseRecords.h"
#include "data/TournamentSettings.h"

// Every count and the two header numbers are 32-bit big-endian; records are stored as their own byte
// layouts (DataBaseRecords.h, TournamentSettings.h), whose integers are little-endian.
//
// Offset      Size      Content (version 0x02000102)
// 0           4         version
// 4           4         size of the complete file, 16,895,740
// 8           4         new-teams flag, int32 little-endian
// 12          55        settings (MainSetting)
// 67          278       achievement block
// 345         144       trophies: count 28, then 28 records of 5 bytes
// 489         24        saved flags: count 20, then one byte per competition type
// 513         116       control positions: count 7, then 7 records of 16 bytes
// 629         1         suspended-match flag
// 630         5328      suspended-match snapshot
// 5958        20        brief of the suspended match
// 5978        36326     challenge database: count 44, 44 team records, 484 footballer records,
//                       22 challenge results (int8, -1 none) at 42282
// 42304       787591    main database block
// 829895 + 787591 t     787591  database copy of competition type t (0-19; type 17 keeps none)
// 16581715    314025    ruler states, one region per type (SaveLayout::kRulerRegions)
//
// Database block (787591 bytes):
// 0           4         team count (406)
// 4           17864     406 team records
// 17868       709929    9999 footballer records: the real ones, then blank records
// 727797      4         roster count (406)
// 727801      25984     per team: count (30), then 30 uint16 player ids
// 753785      4         shirt-list count (406)
// 753789      13804     per team: count (30), then 30 bytes
// 767593      19998     free players: 9999 uint16 ids, 0xFFFF in every unused entry
//
// Version 0x02000001 differs: the snapshot is 5104 bytes (challenge database at 5754, main database at
// 42080), a database block holds exactly 9152 footballer and 9152 free-player entries (725760 bytes,
// the created player's id being 9152), and the ruler states sit 1,298,675 bytes before their
// current offsets.
namespace SaveLayout {

constexpr int kVersion = 0x02000102;
constexpr int kOldVersion = 0x02000001;
// The version the original conversion wrote into its temporary file.
constexpr int kConvertedVersion = 0x02000002;
constexpr int kDeclaredSize = 16895740;

constexpr int kAchievementSize = 278;
constexpr int kSnapshotSize = 5328;
constexpr int kBriefSize = 20;

constexpr int kVersionOffset = 0;
constexpr int kSizeOffset = 4;
constexpr int kNewTeamOffset = 8;
constexpr int kSettingsOffset = 12;
constexpr int kAchievementOffset = kSettingsOffset + MainSetting::kSize;
constexpr int kTrophyOffset = kAchievementOffset + kAchievementSize;
constexpr int kSavedFlagOffset = kTrophyOffset + 4 + kTrophyCount * STrophyInfo::kSize;
constexpr int kControlOffset = kSavedFlagOffset + 4 + kCompetitionTypeCount;
constexpr int kHeaderEnd = kControlOffset + 4 + kHudItemCount * SCustomInterfacePosition::kSize;
constexpr int kMatchFlagOffset = kHeaderEnd;
constexpr int kSnapshotOffset = kMatchFlagOffset + 1;
constexpr int kBriefOffset = kSnapshotOffset + kSnapshotSize;
constexpr int kChallengeOffset = kBriefOffset + kBriefSize;
constexpr int kChallengeResultsRel =
    4 + kChallengeTeamCount * STeamExDatabase::kSize + kChallengePlayerCount * SPlayerExDatabase::kSize;
constexpr int kChallengeResultsOffset = kChallengeOffset + kChallengeResultsRel;
constexpr int kChallengeSize = kChallengeResultsRel + kChallengeCount;
constexpr int kMainDataBaseOffset = kChallengeOffset + kChallengeSize;

// Inside a database block.
constexpr int kDbTeamsRel = 4;
constexpr int kDbPlayersRel = kDbTeamsRel + kTeamCount * STeamExDatabase::kSize;
constexpr int kDbRostersRel = kDbPlayersRel + kMaxPlayers * SPlayerExDatabase::kSize;
constexpr int kRosterEntrySize = 4 + kRosterSlots * 2;
constexpr int kDbShirtsRel = kDbRostersRel + 4 + kTeamCount * kRosterEntrySize;
constexpr int kShirtEntrySize = 4 + kRosterSlots;
constexpr int kDbFreeRel = kDbShirtsRel + 4 + kTeamCount * kShirtEntrySize;
constexpr int kDataBaseSize = kDbFreeRel + kMaxPlayers * 2;

constexpr int kFreshFileSize = kMainDataBaseOffset + kDataBaseSize;
constexpr int kCopyOffset = kFreshFileSize;
constexpr int CopyOffset(int type) { return kCopyOffset + kDataBaseSize * type; }
constexpr int kRulerAreaOffset = CopyOffset(kCompetitionTypeCount);
constexpr int kRulerAreaSize = 314025;

struct RulerRegion {
    int offset;
    int room;
};
// Types 8 and 9 lie in that order: type 9's region comes before type 8's.
constexpr RulerRegion kRulerRegions[kCompetitionTypeCount] = {
    {16581715, 13975}, {16595690, 14495}, {16610185, 7155},  {16617340, 3671},  {16621011, 3671},
    {16624682, 3671},  {16628353, 13166}, {16641519, 12866}, {16667251, 12866}, {16654385, 12866},
    {16680117, 12866}, {16692983, 12866}, {16705849, 12866}, {16718715, 12866}, {16731581, 12866},
    {16744447, 12866}, {16757313, 11715}, {16769028, 4947},  {16773975, 43515}, {16817490, 78250},
};

// The type that keeps a ruler state but no database copy.
constexpr int kLadderType = 17;

// Version 0x02000001.
constexpr int kOldSnapshotSize = 5104;
constexpr int kOldPlayers = 9152;
constexpr int kOldChallengeOffset = kSnapshotOffset + kOldSnapshotSize + kBriefSize;
constexpr int kOldMainDataBaseOffset = kOldChallengeOffset + kChallengeSize;
constexpr int kOldDbPlayersRel = kDbPlayersRel;
constexpr int kOldDbRostersRel = kOldDbPlayersRel + kOldPlayers * SPlayerExDatabase::kSize;
constexpr int kOldDbShirtsRel = kOldDbRostersRel + 4 + kTeamCount * kRosterEntrySize;
constexpr int kOldDbFreeRel = kOldDbShirtsRel + 4 + kTeamCount * kShirtEntrySize;
constexpr int kOldDataBaseSize = kOldDbFreeRel + kOldPlayers * 2;
constexpr int kOldCopyOffset = kOldMainDataBaseOffset + kOldDataBaseSize;
constexpr int kOldRulerShift = 1298675;

static_assert(kAchievementOffset == 67 && kTrophyOffset == 345 && kSavedFlagOffset == 489);
static_assert(kControlOffset == 513 && kHeaderEnd == 629 && kBriefOffset == 5958);
static_assert(kChallengeOffset == 5978 && kChallengeResultsOffset == 42282 && kChallengeSize == 36326);
static_assert(kMainDataBaseOffset == 42304 && kDataBaseSize == 787591 && kFreshFileSize == 829895);
static_assert(kDbPlayersRel == 17868 && kDbRostersRel == 727797 && kDbShirtsRel == 753785);
static_assert(kDbFreeRel == 767593);
static_assert(kRulerAreaOffset == 16581715 && kRulerAreaOffset + kRulerAreaSize == kDeclaredSize);
static_assert(kOldChallengeOffset == 5754 && kOldMainDataBaseOffset == 42080 && kOldDataBaseSize == 725760);
static_assert(kOldCopyOffset + kCompetitionTypeCount * kOldDataBaseSize == kRulerAreaOffset - kOldRulerShift);

} // namespace SaveLayout
