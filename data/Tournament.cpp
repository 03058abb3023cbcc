// The tournament object's profile, database lookups and competition life cycle.
// Its save-file operations are in TournamentSave.cpp and the upgrade in TournamentUpgrade.cpp.
#include "data/Tournament.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "core/Version.h"
#include "data/CreatedPlayer.h"
#include "data/DataBasePackFiles.h"
#include "data/MatchRuler.h"
#include "data/PickRandom.h"
#include "data/rulers/ComposeMatchRuler.h"
#include "data/rulers/ZQLeagueRuler.h"

#include <algorithm>
#include <memory>
#include <set>

// Runs the competition in progress and answers lookups in the team and player database.
// EnterTournament sets the type, NewTournament or LoadTournament then makes its ruler, and for a
// new one InitTournament hands over the teams. The object owns the ruler, and the static functions
// reach it through s_pTournament. Loading may put a competition's own copy in place of the main
// database, so leaving or a failed load reads the main one again. Team and player records asked
// for with an unknown id come back blank, not null.
int g_db_player_number = 0;
CTournament* CTournament::s_pTournament = nullptr;

// The user's side in each challenge, 0 home and 1 away, with the same meaning as the answer of
// CTRL_TEAM_GAMEPLAY.
const int kHumanHomeAway[kChallengeCount] = {1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};

// Default balls of competition types 0-19.
static const int kDefaultBall[kCompetitionTypeCount] = {14, 15, 12, 14, 14, 15, 7,  6,  13, 9,
                                                        10, 2,  15, 5,  15, 4,  13, 15, 6,  14};

static void LogTournament(const std::string& text) { appDebugLog("TOURNAMENT", text.c_str()); }

// One shared record made on first use; it lives until the program ends, so lookups can hand out
// its address.
static const SPlayerExDatabase& BlankPlayer() {
    static const SPlayerExDatabase s_blank = SPlayerExDatabase::Blank();
    return s_blank;
}

static const STeamExDatabase& BlankTeam() {
    static const STeamExDatabase s_blank = [] {
        STeamExDatabase t;
        // There is no ready blank for a team, so one is read from a pack record of zero bytes.
        static const uint8_t kNoBytes[STeamExDatabase::kPackBytes] = {};
        t.InitFromPack(kNoBytes);
        return t;
    }();
    return s_blank;
}

CTournament::CTournament() {
    ResetProfile();
    // The object made last becomes the one the static functions use.
    s_pTournament = this;
}

CTournament::~CTournament() {
    DeleteRuler();
    // Cleared only if it still points here, so that destroying an older object does not cut off a
    // newer one.
    if (s_pTournament == this)
        s_pTournament = nullptr;
}

// Null without a tournament object and also while it has no ruler, so callers test the answer.
IMatchRuler* CTournament::GetCurTournament() { return s_pTournament ? s_pTournament->m_pRuler : nullptr; }

// Checked casts: a caller that is wrong about the current type gets null rather than a bad pointer.
CComposeMatchRuler* CTournament::GetComposeRuler() { return dynamic_cast<CComposeMatchRuler*>(GetCurTournament()); }

CZQLeagueRuler* CTournament::GetZQLeague() { return dynamic_cast<CZQLeagueRuler*>(GetCurTournament()); }

void CTournament::BindGameModes(const bool* historyChallenge, const int* challengeIndex) {
    // The addresses are kept, not the values: later changes are seen here, and both variables must
    // outlive their use by this object.
    m_pHistoryChallenge = historyChallenge;
    m_pChallengeIndex = challengeIndex;
}

// Resets the header, the controls, the database version and the free players. Teams, rosters and
// shirt numbers in m_db are left alone.
void CTournament::ResetProfile() {
    m_header = SSaveHeader();
    m_header.ResetControls();
    m_dbVersion = 100;
    m_db.freePlayers.clear();
}

void CTournament::DeleteRuler() {
    delete m_pRuler;
    // The null lets a second call do nothing, and tells the rest of the class that no ruler
    // exists.
    m_pRuler = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Competition in progress

void CTournament::EnterTournament(int type) {
    // Only notes the type; the ruler is made later by NewTournament or LoadTournament, which read
    // it from here.
    m_curType = type;
    m_bInTournament = 1;
}

void CTournament::CreateTypeTournament(int type) {
    // No competition entered (-1) makes no ruler; the registry is asked only for its own types.
    bool known = type >= 0 && type < kCompetitionTypeCount;
    // Overwrites the pointer without deleting the old ruler, so DeleteRuler has to run first. Type
    // -1 gives none silently; a known type the registry cannot make is logged.
    m_pRuler = known ? RulerRegistry::Make(type) : nullptr;
    if (!m_pRuler && known)
        LogTournament("no ruler exists for competition type " + std::to_string(type));
}

void CTournament::InitTournament(unsigned short userTeam) {
    if (!m_pRuler)
        return;
    if (m_curType == 16) {
        // The league of nations: the user's nation and 19 others drawn from the 74.
        std::vector<unsigned short> teams{userTeam};
        std::set<unsigned short> candidates;
        // The user's nation is left out because it is already first in the field, and it must not
        // be drawn a second time.
        for (unsigned short id = 0; id <= 73; ++id)
            if (id != userTeam)
                candidates.insert(id);
        // Nineteen draws from the 73 other nations. Erasing each one drawn keeps the field free of
        // duplicates, and the empty test ends the loop should the candidates run out.
        while (teams.size() < 20 && !candidates.empty()) {
            unsigned short id = PickARandomElementOfSet(candidates);
            teams.push_back(id);
            candidates.erase(id);
        }
        m_pRuler->InitTeams(teams, userTeam, 16);
        return;
    }
    // League types, the American league and the cups choose their own fields.
    m_pRuler->InitTeams(userTeam, m_curType);
}

// For callers that have chosen the field themselves: the teams go to the ruler as given, with no
// draw even for type 16.
void CTournament::InitTournament(std::vector<unsigned short>& teams, unsigned short userTeam) {
    if (m_pRuler)
        m_pRuler->InitTeams(teams, userTeam, m_curType);
}

bool CTournament::NewTournament() {
    DeleteRuler();
    CreateTypeTournament(m_curType);
    // The database may still hold an earlier competition's copy. It is read again even if no ruler
    // was made, so a failure also leaves the main squads in memory.
    ReadMainDataBase();
    if (!m_pRuler)
        return false;
    // AutoSaveTournament writes nothing while this is off.
    m_pRuler->SetAutoSave(true);
    return true;
}

bool CTournament::LoadTournament() {
    DeleteRuler();
    CreateTypeTournament(m_curType);
    if (!m_pRuler)
        return false;
    // Decides below whether a failure is reported: a type that had nothing saved fails without a
    // notice.
    const bool saved = HasSaved(m_curType);
    // The ladder type skips the database copy. For the others the copy comes first, and if it
    // fails the ruler is not read at all.
    bool ok = (m_curType == SaveLayout::kLadderType || LoadDataBaseCopy(m_curType)) && LoadMatchRuler(false);
    if (!ok) {
        LogTournament("the saved competition of type " + std::to_string(m_curType) + " cannot be read; it is dropped");
        if (saved) {
            // It passed the load's checks and still failed its reader: reported as the load reports a
            // dropped block, with a notice at the title menu.
            const int block = SaveChecksums::RulerBlock(m_curType);
            ReportDropped({block});
            m_droppedAtLoad.push_back(block);
            AddNotice(kLostCompetition, block);
        }
        // The unreadable save is given up so the next attempt does not meet it again. The ruler
        // may be half read and the database already replaced by the copy, so both are undone.
        ClearSaved(m_curType);
        DeleteRuler();
        ReadMainDataBase();
    }
    return ok;
}

void CTournament::ExitTournament() {
    // With -1 the type tables are no longer consulted: GetBallType falls back to 13 and
    // GetMatcherBegin to 0.
    m_curType = -1;
    m_bInTournament = 0;
    DeleteRuler();
    ReadMainDataBase();
}

bool CTournament::AutoSaveTournament() {
    // Having nothing to save counts as success, so callers may call this at any time.
    if (!m_pRuler || !m_pRuler->GetAutoSave())
        return true;
    // Both saves run before either result is looked at, so a competition that cannot be written
    // does not keep the settings from being written.
    bool competition = SaveTournament();
    bool settings = SaveSetting();
    if (!competition)
        LogTournament("the competition of type " + std::to_string(m_curType) +
                      " could not be saved; the save keeps its previous state");
    if (!settings)
        LogTournament("the settings could not be saved; the save keeps the previous ones");
    return competition && settings;
}

bool CTournament::HasSaved(int type) const {
    // The range test comes first, so -1 for no competition is simply not saved.
    return type >= 0 && type < kCompetitionTypeCount && m_header.savedFlags[static_cast<size_t>(type)] != 0;
}

int CTournament::GetBallType() const {
    // The ruler's own ball wins unless it answers -1. Then the type's default applies, ball 7 for
    // type 6, and 13 outside the competitions.
    if (m_pRuler && m_pRuler->GetBallType() != -1)
        return m_pRuler->GetBallType();
    if (m_curType < 0 || m_curType >= kCompetitionTypeCount)
        return 13;
    return kDefaultBall[m_curType];
}

int CTournament::GetMatcherBegin() const {
    if (m_curType < 0 || m_curType >= kCompetitionTypeCount)
        return 0;
    return SaveLayout::kRulerRegions[m_curType].offset;
}

int GetGameVersion() {
    // Reads the digits at places 0, 2 and 4, so each part of the version must be a single digit.
    // "1.2.3" with the letter B gives 123 * 256 + 1 = 31489; the letter sits in the low byte and
    // orders versions with equal digits.
    int number = 100 * (g_szVersion[0] - '0') + 10 * (g_szVersion[2] - '0') + (g_szVersion[4] - '0');
    return number * 256 + (g_c4thVersionNumber - 'A');
}

int32_t* GetCurrentStrategyItem() {
    CTournament* t = CTournament::GetTournament();
    IMatchRuler* ruler = CTournament::GetCurTournament();
    if (!t || !t->IsInTournament() || !ruler)
        return nullptr;
    int type = t->GetCurTourType();
    // The two careers keep their strategy in the composing ruler, the other types in the ruler
    // itself. Null means that there is no competition, no ruler or no career behind the type.
    if (type == 18 || type == 19) {
        CComposeMatchRuler* career = CTournament::GetComposeRuler();
        return career ? career->GetStrateygItemForComposeRule() : nullptr;
    }
    return ruler->GetStrateygItemForSingleRule();
}

// The user's side, 0 home and 1 away. A running competition asks its ruler, a history challenge
// its table; without either, or with no ruler yet, the user is at home.
int CTRL_TEAM_GAMEPLAY() {
    CTournament* t = CTournament::GetTournament();
    if (!t)
        return 0;
    if (t->IsInTournament())
        return CTournament::GetCurTournament() && !CTournament::GetCurTournament()->IsHomeTeam() ? 1 : 0;
    return t->InHistoryChallenge() ? t->HumanSideInChallenge() : 0;
}

int CPU_TEAM_GAMEPLAY() { return 1 - CTRL_TEAM_GAMEPLAY(); }

int CTournament::HumanSideInChallenge() const {
    // Unbound, the index counts as 0, the first challenge. Challenge 6 gives 1, away, and an index
    // outside the table gives 0.
    int index = m_pChallengeIndex ? *m_pChallengeIndex : 0;
    return index >= 0 && index < kChallengeCount ? kHumanHomeAway[index] : 0;
}

// ---------------------------------------------------------------------------------------------------
// Trophies and control positions

void CTournament::SetTrophy(int type, const STrophyInfo& info) {
    STrophyInfo& t = m_header.trophies[static_cast<size_t>(type)];
    t = info;
    // Set after the copy, so the first byte is 1 whatever info held there.
    t.b[0] = 1;
}

void CTournament::SetHudDefaultPos(int n, int x, int y) {
    // The default position is stored apart from the custom one, so neither setter disturbs the
    // other. The index is used as given and must name an existing control.
    m_header.controls[static_cast<size_t>(n)].defaultX = x;
    m_header.controls[static_cast<size_t>(n)].defaultY = y;
}

void CTournament::SetHudCustomPos(int n, int x, int y) {
    m_header.controls[static_cast<size_t>(n)].customX = x;
    m_header.controls[static_cast<size_t>(n)].customY = y;
}

void CTournament::GetHudDefaultPos(int n, int& x, int& y) const {
    x = m_header.controls[static_cast<size_t>(n)].defaultX;
    y = m_header.controls[static_cast<size_t>(n)].defaultY;
}

void CTournament::GetHudCustomPos(int n, int& x, int& y) const {
    x = m_header.controls[static_cast<size_t>(n)].customX;
    y = m_header.controls[static_cast<size_t>(n)].customY;
}

// ---------------------------------------------------------------------------------------------------
// Database

void CTournament::LoadDBFromPak(bool mainOnly) {
    namespace F = DataBasePackFiles;
    std::string problem;
    // Taken out before the load writes into m_db; the list comes back below, once the new squads
    // are known.
    std::vector<uint16_t> free = std::move(m_db.freePlayers);
    {
        // The inner block ends the life of these streams before the challenge files are opened.
        CMemoryStream team(F::kTeamFile), rank(F::kRankFile), player(F::kPlayerFile), name(F::kNameFile);
        if (!F::LoadMain(team, rank, player, name, m_db, problem)) {
            LogTournament("the database pack is damaged (" + problem + "); the game runs without teams");
            // The load may have stopped halfway, and an empty database is better than a partly
            // filled one.
            m_db.MakeEmpty();
        }
    }
    // The free players stay free, except those the pack's squads hold again (a footballer is never
    // both signed and free) and ids the pack's table no longer has.
    std::vector<bool> signed_(m_db.players.size(), false);
    // Marks each footballer some team holds. An id without a record in the table is passed over,
    // since it has no place in the marks.
    for (const Roster& roster : m_db.rosters)
        for (uint16_t id : roster)
            if (id < signed_.size())
                signed_[id] = true;
    // With 5 and 9 free and 9 found in a roster, only 5 stays. The order of those that remain does
    // not change.
    std::erase_if(free, [&](uint16_t id) { return id >= signed_.size() || signed_[id]; });
    m_db.freePlayers = std::move(free);
    // The challenge database is left as it was.
    if (mainOnly)
        return;
    CMemoryStream team(F::kChallengeTeamFile), player(F::kChallengePlayerFile), name(F::kChallengeNameFile);
    if (!F::LoadChallenge(team, player, name, m_challenge, problem)) {
        LogTournament("the challenge database is damaged (" + problem + "); the challenges have no teams");
        // Starts afresh, since the failed load may have filled part of it, and then gives both
        // tables their full size so that ids still find a record.
        m_challenge = SChallengeDataBase();
        m_challenge.teams.assign(kChallengeTeamCount, BlankTeam());
        m_challenge.players.assign(kChallengePlayerCount, BlankPlayer());
    }
}

const STeamExDatabase* CTournament::GetTeamInfo(unsigned short team) {
    // Points into the table itself, so the answer should not be kept across a reload of the
    // database.
    return team < m_db.teams.size() ? &m_db.teams[team] : &BlankTeam();
}

const SPlayerExDatabase* CTournament::GetPlayerInfo(unsigned short id) {
    // The created footballer's record lives in the career's ruler, not in the table, so his id is
    // caught before the table is asked. Outside such a career he is blank.
    if (id == kCreatedPlayerId) {
        if (auto* career = dynamic_cast<ICreatedPlayer*>(m_pRuler))
            return &career->GetCreatedPlayerRecord();
        return &BlankPlayer();
    }
    return id < m_db.players.size() ? &m_db.players[id] : &BlankPlayer();
}

// The cast restores ids that turned negative as a short: -1 is looked up as 65535, not as an index
// below zero.
const SPlayerExDatabase* CTournament::GetPlayer(short id) { return GetPlayerInfo(static_cast<unsigned short>(id)); }

// Appends to what out already holds, skipping empty slots; a caller that wants this team alone
// passes an empty vector.
void CTournament::GetTeamPlayIDs(int team, std::vector<uint16_t>& out) {
    if (team < 0 || team >= static_cast<int>(m_db.rosters.size()))
        return;
    for (uint16_t id : m_db.rosters[static_cast<size_t>(team)])
        if (id != kNobodyId)
            out.push_back(id);
}

void CTournament::LoadTeamInfo(int team, _TeamDataBase* out) {
    DecodeTeam(*GetTeamInfo(static_cast<unsigned short>(team)), team, InHistoryChallenge(), out);
}

void CTournament::LoadPlayerDataBase(int id, _PlayerDataBase* out, int team) {
    // Challenge ids index the challenge's own table. The team argument plays no part here, and the
    // roster search for the shirt number is not reached.
    if (InHistoryChallenge()) {
        const SPlayerExDatabase& p = id >= 0 && id < static_cast<int>(m_challenge.players.size())
                                         ? m_challenge.players[static_cast<size_t>(id)]
                                         : BlankPlayer();
        DecodePlayer(p, out);
        out->teamId = p.FirstTeam();
        return;
    }
    const SPlayerExDatabase& p = *GetPlayerInfo(static_cast<unsigned short>(id));
    DecodePlayer(p, out);
    // A team of 0 or more is taken as given, -2 asks for the footballer's current team, and any
    // other negative value for his first team.
    if (team >= 0)
        out->teamId = static_cast<uint16_t>(team);
    else
        out->teamId = team == -2 ? p.CurrentTeam() : p.FirstTeam();
    int shirtTeam = team >= 0 ? team : out->teamId;
    int slot = 0;
    // Slots past the player count repeat the last used one, which has already been compared by
    // then, so running through all the slots brings no false match.
    for (int s = 0; s < kRosterSlots; ++s) {
        if (GetTeamMemberIndex(shirtTeam, s) == id) {
            slot = s;
            break;
        }
    }
    out->shirtNumber = GetTeamMemberNumber(shirtTeam, slot);
}

// The slot a lookup reads: slots at or beyond the player count read the last used one; -1 when the
// team has no player or is no team.
static int UsedSlot(const SDataBase& db, int team, int slot) {
    if (team < 0 || team >= static_cast<int>(db.teams.size()))
        return -1;
    // The limit keeps a player count from the record from leading past the end of the roster
    // arrays.
    int count = std::min(db.teams[static_cast<size_t>(team)].PlayerCount(), kRosterSlots);
    if (count == 0)
        return -1;
    // With 18 players slot 25 reads slot 17, and a negative slot reads slot 0.
    return std::clamp(slot, 0, count - 1);
}

uint16_t CTournament::GetTeamMemberIndex(int team, int slot) const {
    int s = UsedSlot(m_db, team, slot);
    return s < 0 ? kNobodyId : m_db.rosters[static_cast<size_t>(team)][static_cast<size_t>(s)];
}

// Uses the same slot rule as GetTeamMemberIndex, so asking both for one slot gives a footballer
// and his own number.
uint8_t CTournament::GetTeamMemberNumber(int team, int slot) const {
    int s = UsedSlot(m_db, team, slot);
    return s < 0 ? kNoShirt : m_db.shirts[static_cast<size_t>(team)][static_cast<size_t>(s)];
}

uint16_t CTournament::GetPlayerCurTeamID(uint16_t playerId) const {
    // Searches the rosters from team 0 upwards and stops at the first hit, so for an id in two
    // rosters the lower team wins: a nation before a club. The cost grows with the number of
    // teams, as there is no index by footballer.
    for (size_t team = 0; team < m_db.rosters.size(); ++team)
        for (uint16_t id : m_db.rosters[team])
            if (id == playerId)
                return static_cast<uint16_t>(team);
    return kNobodyId;
}
