// The game's profile object: settings, trophies, control positions, the team and footballer database,
// the competition in progress and the save file that keeps all of it. Used by the game object, the
// menus, the match, the rulers and the careers; reached through CTournament::GetTournament().
#pragma once

#include "data/DataBase.h"
#include "data/DataBaseTables.h"
#include "data/SaveChecksums.h"
#include "data/SaveFileBlocks.h"

#include <functional>
#include <string>
#include <vector>

class CStream;
class IMatchRuler;

// The player count of the database pack ("db_player.bin" length / 30), set by the start-up check.
extern int g_db_player_number;

// The game's version as one number: (100 a + 10 b + c) * 256 + (v - 'A') for version "a.b.c" and
// fourth character v.
int GetGameVersion();

// The user's strategy record (74 words) of the competition in progress: a career's season record for
// types 18 and 19, else the single competition's; null outside a competition or without a ruler.
int32_t* GetCurrentStrategyItem();

// Whether the user controls side 0 (the home side) or 1 in the current match.
int CTRL_TEAM_GAMEPLAY();
int CPU_TEAM_GAMEPLAY();
// Per history challenge: 0 when the user plays the home side.
extern const int kHumanHomeAway[kChallengeCount];

class CComposeMatchRuler;
class CZQLeagueRuler;

class CTournament : public IDataBase {
public:
    // Start-up check results.
    enum { kSaveLoaded = 0, kSaveCreated = 1, kSaveUnavailable = 3 };
    static constexpr const char* kSaveName = "zqbsav";

    CTournament();
    ~CTournament() override;
    CTournament(const CTournament&) = delete;
    CTournament& operator=(const CTournament&) = delete;

    // The most recently constructed tournament (the game's); null when none exists.
    static CTournament* GetTournament() { return s_pTournament; }
    // The current ruler; null when none.
    static IMatchRuler* GetCurTournament();
    // The current ruler as a career season or as the online ladder; null when it is not one.
    static CComposeMatchRuler* GetComposeRuler();
    static CZQLeagueRuler* GetZQLeague();

    // The game object's history-challenge flag and challenge index, read by LoadTeamInfo,
    // LoadPlayerDataBase and the match sides. Unbound, no challenge is being played.
    void BindGameModes(const bool* historyChallenge, const int* challengeIndex);
    bool InHistoryChallenge() const { return m_pHistoryChallenge && *m_pHistoryChallenge; }
    // The side the user plays in the current history challenge (kHumanHomeAway).
    int HumanSideInChallenge() const;
    // Called by the upgrade to renew the database pack (drop it, copy "res_db.pak" to the working copy,
    // reopen and register it); the game object binds it. Unbound, the pack stays as it is.
    void SetDataBasePackRenewer(std::function<void()> renew) { m_renewDataBasePack = std::move(renew); }

    // --- competition in progress ---
    void EnterTournament(int type);
    bool IsInTournament() const { return m_bInTournament != 0; }
    int GetCurTourType() const { return m_curType; }
    // A new ruler of the type's class as the current ruler (none above 19 or when the type's ruler is
    // not registered); the caller has deleted the previous one.
    void CreateTypeTournament(int type);
    void InitTournament(unsigned short userTeam);
    void InitTournament(std::vector<unsigned short>& teams, unsigned short userTeam);
    // Start: a new ruler, the main database reloaded from the save, auto-save on. False without a ruler.
    bool NewTournament();
    // Resume: a new ruler, the type's database copy (not for type 17) and its ruler state. A copy or
    // state that cannot be read ends the saved competition (its flag cleared) and returns false.
    bool LoadTournament();
    void ExitTournament();
    // The type's database copy (first time, and every time for the careers), flag and ruler state.
    bool SaveTournament();
    // Saves the competition and the settings while the ruler's auto-save is on. False, with a log
    // line, when either could not be written; the file then keeps the previous save.
    bool AutoSaveTournament();
    // Whether the running competition's state still fits its room in the save file once `newcomers`
    // more footballers join the team (each may add a record to the competition's footballer list).
    // True outside a competition and for a team that does not take part; else false with the reason.
    bool HasRoomForSignings(int team, int newcomers, std::string& reason);
    void ClearSaved(int type);
    bool HasSaved(int type) const;
    bool HasSaved() const { return HasSaved(m_curType); }
    int GetBallType() const;
    bool IsWin() const { return false; }
    bool IsCup() const { return static_cast<unsigned>(m_curType) <= 5; }
    bool IsLeague() const { return static_cast<unsigned>(m_curType - 6) <= 10; }
    // The save-file offset of the current type's ruler state; 0 outside 0-19.
    int GetMatcherBegin() const;
    // Writes / reads the current ruler's block at its region; onlyHead for the competition settings
    // being set up. The write is refused (false, a log line) when the block exceeds the region's room.
    bool SaveMatchRuler(bool onlyHead);
    bool LoadMatchRuler(bool onlyHead);

    // --- settings, trophies, controls, flags (memory only; the caller saves) ---
    MainSetting& GetMainSetting() { return m_header.settings; }
    const MainSetting& GetMainSetting() const { return m_header.settings; }
    void SetTimeType(int v) { m_header.settings.Set(kSetTimeType, v); }
    int GetTimeType() const { return m_header.settings.Get(kSetTimeType); }
    void SetDifficultType(int v) { m_header.settings.Set(kSetDifficulty, v); }
    int GetDifficultType() const { return m_header.settings.Get(kSetDifficulty); }
    void SetLanguage(int v) { m_header.settings.Set(kSetLanguage, v); }
    int GetLanguage() const { return m_header.settings.Get(kSetLanguage); }
    void SetSprintButton(int v) { m_header.settings.Set(kSetSprintButton, v); }
    void SetDayNightType(int v) { m_header.settings.Set(kSetDayNight, v); }
    int GetDayNightType() const { return m_header.settings.Get(kSetDayNight); }
    void SetWeatherType(int v) { m_header.settings.Set(kSetWeather, v); }
    int GetWeatherType() const { return m_header.settings.Get(kSetWeather); }
    void SetTQUserName(const char* name) { m_header.settings.SetUserName(name); }
    const char* GetTQUserName() const { return m_header.settings.GetUserName(); }

    void SetTrophy(int type, const STrophyInfo& info);
    bool HasTrophy(int type) const { return m_header.trophies[static_cast<size_t>(type)].Won(); }
    STrophyInfo GetTrophyInfo(int type) const { return m_header.trophies[static_cast<size_t>(type)]; }
    void SetHudDefaultPos(int n, int x, int y);
    void SetHudCustomPos(int n, int x, int y);
    void GetHudDefaultPos(int n, int& x, int& y) const;
    void GetHudCustomPos(int n, int& x, int& y) const;
    void SetChallengeResult(int n, int result) { m_challenge.results[n] = static_cast<int8_t>(result); }
    int GetChallengeResult(int n) const { return m_challenge.results[n]; }
    void SetChallengeFirstTimeUnlock(bool v) { m_challengeFirstUnlock = v ? 1 : 0; }
    bool GetChallengeFirstTimeUnlock() const { return m_challengeFirstUnlock != 0; }
    void SetDBVer(int v) { m_dbVersion = v; }
    int GetDBVer() const { return m_dbVersion; }
    void UnlockNewTeam(int v) { m_header.newTeams = v; }
    int IsNewTeamUnlock() const { return m_header.newTeams; }
    uint8_t* GetAchievementBlock() { return m_header.achievements.data(); }
    const SSaveHeader& GetSaveHeader() const { return m_header; }

    // --- database ---
    void GetTeamPlayIDs(int team, std::vector<uint16_t>& out) override;
    const SPlayerExDatabase* GetPlayer(short id) override;
    void LoadTeamInfo(int team, _TeamDataBase* out) override;
    void LoadPlayerDataBase(int id, _PlayerDataBase* out, int team) override;
    const SPlayerExDatabase* GetPlayerInfo(unsigned short id) override;
    const STeamExDatabase* GetTeamInfo(unsigned short team) override;
    // The tournament is saved by its own file operations, never through a stream.
    void Save(CStream&, bool) override {}
    bool Load(CStream&, bool, bool) override { return true; }

    // Reloads the main database from the pack, and the challenge database too when mainOnly is false.
    // A damaged or missing database file is logged and leaves 406 empty teams (challenge: 44 empty).
    // The free players stay, less those the pack's squads list and ids beyond its footballers.
    void LoadDBFromPak(bool mainOnly);
    // The id / shirt number at a slot; a slot at or beyond the player count reads the last used one.
    uint16_t GetTeamMemberIndex(int team, int slot) const;
    uint8_t GetTeamMemberNumber(int team, int slot) const;
    // The lowest team id whose roster holds the id, or 0xFFFF.
    uint16_t GetPlayerCurTeamID(uint16_t playerId) const;
    SDataBase& GetDataBase() { return m_db; }
    SChallengeDataBase& GetChallengeDataBase() { return m_challenge; }

    // --- the save file ---
    // Completes or drops an interrupted save, then loads, upgrades or creates the file.
    int SaveStartUpCheck();
    // Resets the profile, loads the databases from the pack and writes a new file.
    bool InitSave();
    bool Load();
    bool Save();
    bool SaveSetting();
    bool ReadMatchContinueFlag();
    bool WriteMatchContinueFlag(bool saved);
    // Raw snapshot and brief of a suspended match (n at most 5328 and 20; more is refused).
    bool SaveMatch(const void* data, int n);
    bool LoadMatch(void* data, int n);
    bool SaveMatchBrief(const void* data, int n);
    bool LoadMatchBrief(void* data, int n);
    // The snapshot, its brief and the continue flag (set) in one journal commit: the save holds all
    // three or, after a failure or a crash, none of them. Sizes beyond the rooms are refused.
    bool SuspendMatch(const void* snapshot, int n, const void* brief, int briefN);
    bool SaveChallengeResults();
    bool LoadChallengeResults();
    // Converts a file of version 0x02000001 in place of the save; true when the save now holds the
    // current version.
    bool UpgradeDB(int fromVersion, int toVersion);

    // The block interface of the save file for the subsystems that write a block field by field (the
    // suspended-match snapshot, the ruler states): the writer gets a stream of `room` bytes; a block
    // that runs past it is refused with a log line naming `what`, and nothing is written. The reader
    // gets the block's bytes (fewer when the file ends inside the region) and reports consistency.
    using BlockWriter = std::function<void(CStream&)>;
    using BlockReader = std::function<bool(CStream&)>;
    bool WriteBlock(int offset, int room, const BlockWriter& write, const char* what);
    bool ReadBlock(int offset, int room, const BlockReader& read, const char* what);
    bool SaveMatchSnapshot(const BlockWriter& write) {
        return WriteBlock(SaveLayout::kSnapshotOffset, SaveLayout::kSnapshotSize, write, "the suspended match");
    }
    bool LoadMatchSnapshot(const BlockReader& read) {
        return ReadBlock(SaveLayout::kSnapshotOffset, SaveLayout::kSnapshotSize, read, "the suspended match");
    }

    // The save file's path on this machine, by the data folder's rule.
    std::string SavePath() const;
    // The blocks (SaveChecksums.h) the last load found damaged and dropped: a competition no longer in
    // progress, a database taken from the pack, a suspended match forgotten; a damaged profile is kept
    // with its values checked. Empty when the save loaded whole.
    const std::vector<int>& DroppedAtLoad() const { return m_droppedAtLoad; }
    // The blocks the last load kept without proof: their checksums were missing, damaged or not this
    // save's, and only their readers accepted them (a competition by its ruler block, the main
    // database, a suspended match).
    const std::vector<int>& UncheckedAtLoad() const { return m_uncheckedAtLoad; }
    // Whether the last load dropped a saved competition or career.
    bool LostCompetitionAtLoad() const;

    // What the player is told of the start's save: each notice once, in the order of this list.
    //   kCannotReadAccess, kCannotRead  the save is there but cannot be read (its permissions, another
    //                                   error): it is left as it is and nothing is saved this run
    //   kStartedAnew, kNotSaved         nothing of the file could be kept: it is kept aside and a new
    //                                   save made (kNotSaved: it could not even be kept aside)
    //   kLostCompetition                the competitions dropped (their ruler blocks)
    //   kReplacedPart                   the suspended match, challenge or main database dropped
    //   kProfileChecked                 the profile was damaged; values outside their ranges are reset
    //   kUnchecked                      the blocks kept without proof (UncheckedAtLoad)
    //   kFolderNotWritable              the data folder cannot be written: nothing is saved
    enum NoticeKind {
        kCannotReadAccess,
        kCannotRead,
        kStartedAnew,
        kNotSaved,
        kLostCompetition,
        kReplacedPart,
        kProfileChecked,
        kUnchecked,
        kFolderNotWritable,
    };
    struct SSaveNotice {
        NoticeKind kind;
        std::vector<int> blocks; // the blocks it names, in the order found
        bool operator==(const SSaveNotice&) const = default;
    };
    // The notices not yet taken: the first call after a start (or after a saved competition failed its
    // reader since) returns them, a second call none.
    std::vector<SSaveNotice> TakeSaveNotices();

private:
    static CTournament* s_pTournament;

    void ResetProfile();
    void DeleteRuler();
    bool SaveDataBaseCopy(int type);
    bool LoadDataBaseCopy(int type);
    bool ReadMainDataBase();
    bool WriteBytes(int offset, std::vector<uint8_t>&& bytes);
    // Raw bytes of a block of fixed room; more than the room is refused with a log line.
    bool SaveRaw(int offset, int room, const void* data, int n, const char* what);
    bool LoadRaw(int offset, int room, void* data, int n);
    bool WriteBlocks(std::vector<std::pair<int, std::vector<uint8_t>>>&& blocks);
    bool ReadBytes(int offset, int size, std::vector<uint8_t>& out, bool allowShort);
    // Loads the whole file's current-version blocks; false with the problem when it is damaged.
    bool LoadFile(std::string& problem);
    // The start-up check without the data folder's notice.
    int CheckSaveFile();
    // Keeps a damaged file aside and writes a fresh one.
    int ReplaceDamaged(const std::string& problem);
    // A save that is there but cannot be read (errno `error`): it is left as it is, the game plays on a
    // fresh profile and writes nothing this run.
    int RefuseUnreadable(int error);
    // Whether the sidecar vouches for a current-layout file: its databases match their checksums.
    bool CurrentLayoutVouched(int length);
    // The notices of a load: its dropped and unchecked blocks.
    void NoteLoadDamage();
    void AddNotice(NoticeKind kind, int block = -1);
    void BuildFreshFile(std::vector<uint8_t>& file);
    // Replaces the whole save file and its checksums (a first start, a conversion).
    bool ReplaceSaveFile(const std::vector<uint8_t>& file);
    // A block's bytes, zeros past the end of the file or past fileEnd; `present` is how many the file
    // holds before those.
    std::vector<uint8_t> ReadRegion(int block, int& present, int fileEnd = SaveLayout::kDeclaredSize);
    // The checksums of the file on disk, from its sidecar; false when it has none or a damaged one
    // (logged unless quiet).
    bool ReadSums(SaveChecksums::Sums& sums, bool quiet = false);
    // Reads the whole file and renews every checksum and the sidecar.
    bool RenewAllSums();
    // Whether the checksums vouch for the databases behind a head that does not read: then the file
    // is this game's, its head damaged, not a layout of another.
    bool BlocksVouchedFor(const SaveChecksums::Sums& sums, int length);
    // The head of such a file: what of the damaged one reads (`read`, null when its lists do not), the
    // rest a new profile's, the saved competitions those the checksums know and those the head's flag
    // list names where it still reads.
    SSaveHeader RebuildHeader(const std::vector<uint8_t>& profile, const SSaveHeader* read,
                              const SaveChecksums::Sums& sums);
    // What mending the head from `head` to `mended` (which the checksums prove) would cost the save: ""
    // when nothing, else why not (the checksums describe another length, a block differs from them, or a
    // flag it clears names a competition its readers accept).
    std::string MendCost(const std::vector<uint8_t>& head, const std::vector<uint8_t>& mended,
                         const SaveChecksums::Sums& sums, int length);
    // Whether a saved competition's database copy and state pass their readers; why when not.
    bool ReadersAccept(int type, std::string& why);
    // Whether the main database block's bytes are those a new save writes from the pack.
    bool IsThePacksDataBase(const std::vector<uint8_t>& block);
    // Keeps a copy of a file whose damaged blocks were dropped, says so and writes what replaces them.
    void ReportDropped(const std::vector<int>& dropped);
    // Says which blocks were kept without proof.
    void ReportUnchecked(const std::vector<int>& unchecked);

    int m_curType = -1;
    uint8_t m_bInTournament = 0;
    IMatchRuler* m_pRuler = nullptr;
    SSaveHeader m_header;
    int m_dbVersion = 100;
    SDataBase m_db;
    SChallengeDataBase m_challenge;
    uint8_t m_challengeFirstUnlock = 0;
    // The checksum of every block as the file on disk holds it, once known.
    SaveChecksums::Sums m_sums{};
    bool m_sumsKnown = false;
    std::vector<int> m_droppedAtLoad;
    std::vector<int> m_uncheckedAtLoad;
    std::vector<SSaveNotice> m_notices;
    // Nothing is written to the save file this run: it cannot be read, or could not be replaced.
    bool m_unsaved = false;

    const bool* m_pHistoryChallenge = nullptr;
    const int* m_pChallengeIndex = nullptr;
    std::function<void()> m_renewDataBasePack;
};
