// The ability arithmetic, the history-challenge team maps and the two team-data sources.
// Used by CTeam and the menus that show abilities.
#include "match/TeamData.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "data/DataBase.h"
#include "data/DataBasePackFiles.h"
#include "data/Tournament.h"

#include <cstring>
#include <string>

namespace TeamAbility {

// Turns a player record's eight skills, body data and positions into derived ability numbers, and
// serves team and player records from two sources behind one interface. The working array is
// filled in two steps: CopyBaseSkills writes bytes 0-7 and CalculateExtraAbility reads those bytes
// back, so it has to run second. The database source keeps no data of its own and asks the current
// tournament, answering with blanks when there is none. The pack source holds one loaded set in
// m_db, which Load replaces or empties as a whole.
const int kWorkingFromSkill[kSkills] = {0, 3, 4, 5, 6, 1, 2, 7};
// Entry i names the derived ability stored in working byte 9 + i: byte 9 takes A4 and byte 22
// takes A19.
const int kWorkingDerived[14] = {4, 6, 3, 8, 11, 5, 14, 15, 16, 17, 18, 20, 21, 19};

int ClampPlyStat(int v, int lo, int hi) {
    if (lo == hi || v < lo)
        return lo;
    return v > hi ? hi : v;
}

// Each term is truncated before the sum, so two skills of 99 give 59 + 39 = 98, not 99.
int CalculateGoalHandlingStat(int a, int b) { return static_cast<int>(static_cast<float>((3 * a) / 5 + (2 * b) / 5)); }

namespace {
// x + 0.5 truncated towards zero.
int Rnd(float x) { return static_cast<int>(x + 0.5f); }
int Clamp099(int v) { return v < 0 ? 0 : v > 99 ? 99 : v; }
} // namespace

void CalculatePlayerAllAbility(const _PlayerDataBase& p, int out[kDerived], int specials[kSpecials]) {
    float s[kSkills];
    for (int k = 0; k < kSkills; ++k)
        s[k] = static_cast<float>(p.ability[k]);
    const float h = static_cast<float>(p.height);
    const float w = static_cast<float>(p.weight);
    const float y = static_cast<float>(p.age);
    const float d = h - 150.0f;
    // The better of skills 0 and 1, used by A4 and A6.
    const float m = p.ability[1] > p.ability[0] ? s[1] : s[0];
    const bool gk = (p.positions & 1) != 0;

    int a[kDerived];
    a[0] = p.ability[0];
    a[1] = p.ability[1];
    a[2] = p.ability[5];
    a[3] = Rnd(0.25f * s[0] + 0.5f * s[5] + 0.25f * s[6]);
    a[4] = Rnd((m + 3.0f * s[5]) * 0.25f);
    a[5] = Rnd((2.0f * s[5] + 3.0f * s[0] + s[3]) / 6.0f);
    // Height 180 gives d = 30 and a body term of 66; with m = 70 and skill 3 at 74 the result is
    // 210 / 3 = 70. Below 150 the body term turns negative and pulls the value down.
    a[6] = Rnd((d * 220.0f / 100.0f + m + s[3]) / 3.0f);
    a[7] = p.ability[4];
    a[8] = Rnd((s[4] + 150.0f - w + s[6]) / 3.0f);
    a[9] = p.ability[6];
    a[10] = p.ability[3];
    a[11] = Rnd((h + 3.0f * s[3] - w - 20.0f) * 0.25f);
    a[12] = p.ability[2];
    a[13] = p.ability[7];
    a[14] = Rnd((2.0f * s[3] + s[4]) / 3.0f);
    // Half a point per year of age: skill 7 at 70 gives 56 + 15 = 71 at age 30, but 66 at age 20.
    a[15] = Rnd(4.0f * s[7] / 5.0f + 0.5f * y);
    // Any of the positions in the mask adds a flat 10 points.
    a[16] = (p.positions & 0x0DB6) ? Rnd(6.0f * s[5] / 7.0f + 10.0f) : Rnd(6.0f * s[5] / 7.0f);
    const float a17 = 0.5f * s[1] + s[4] / 3.0f + s[6] / 6.0f;
    const float a18 = s[4] / 3.0f + 2.0f * s[1] / 3.0f;
    const float a20 = 0.5f * s[1] + s[6] / 3.0f + d / 6.0f;
    const float a21 = 0.25f * s[4] + 0.75f * s[1];
    // Bit 0 of positions decides which abilities count in full: a record with it has A17 and A18
    // halved, one without it has A19 to A21 halved.
    a[17] = gk ? Rnd(a17 * 0.5f) : Rnd(a17);
    a[18] = gk ? Rnd(a18 * 0.5f) : Rnd(a18);
    a[19] = gk ? CalculateGoalHandlingStat(p.ability[1], p.ability[6])
               : Rnd((3.0f * s[1] / 5.0f + 2.0f * s[6] / 5.0f) * 0.5f);
    a[20] = gk ? Rnd(a20) : Rnd(a20 * 0.5f);
    a[21] = gk ? Rnd(a21) : Rnd(a21 * 0.5f);
    // No formula reads another's result, so a single clamp at the end is enough to keep the
    // out-of-range ones within 0-99.
    for (int k = 0; k < kDerived; ++k)
        out[k] = Clamp099(a[k]);
    if (specials)
        for (int k = 0; k < kSpecials; ++k)
            specials[k] = Clamp099(p.special[k]);
}

void CopyBaseSkills(const _PlayerDataBase& p, uint8_t working[kWorkingBytes]) {
    for (int i = 0; i < kSkills; ++i)
        working[i] = p.ability[kWorkingFromSkill[i]];
}

void CalculateExtraAbility(const _PlayerDataBase& p, uint8_t working[kWorkingBytes]) {
    // The skills come from the working bytes and the rest from p, so skills changed in working
    // since CopyBaseSkills count in the derived values. kWorkingFromSkill is a permutation, so all
    // eight skills of the copy are overwritten.
    _PlayerDataBase scratch = p;
    for (int i = 0; i < kSkills; ++i)
        scratch.ability[kWorkingFromSkill[i]] = working[i];
    int a[kDerived];
    CalculatePlayerAllAbility(scratch, a);
    // The floor is 1 here, although CalculatePlayerAllAbility itself can return 0.
    for (int i = 0; i < 14; ++i)
        working[9 + i] = static_cast<uint8_t>(ClampPlyStat(a[kWorkingDerived[i]], 1, 99));
}

} // namespace TeamAbility

namespace ChallengeTeams {

const int32_t kChallengeDBTeamMap[kChallengeTeamCount] = {
    3,  4,  5,  6,  1,  10, 0,  9,  2,  12, 14, 8,  7,  11, 15, 13, 17, 18, 19, 20, 21, 16,
    24, 25, 26, 27, 23, 30, 22, 39, 32, 34, 31, 33, 36, 37, 35, 29, 38, 40, 41, 42, 43, 28,
};
// The national team each challenge team stands for (content/db/challenges.txt), + 1.
const int32_t kChallenge2NormalTeamMap[kChallengeTeamCount] = {
    11, 6, 6, 53, 3, 1, 16, 52, 66, 13, 15, 53, 8, 38, 39, 5, 3, 52, 3, 1, 16, 8,
    53, 8, 52, 11, 8, 52, 6, 8, 65, 11, 53, 3, 4, 39, 19, 9, 11, 63, 70, 8, 22, 13,
};

static bool Known(int id) {
    if (id >= 0 && id < kChallengeTeamCount)
        return true;
    appDebugLog("MATCH", ("history-challenge team " + std::to_string(id) + " does not exist").c_str());
    return false;
}

int GetChallengeTeamIndexInDB(int id) { return Known(id) ? kChallengeDBTeamMap[id] : -1; }
// The table stores id + 1, so it is taken off here: challenge team 0 holds 11 and yields database
// team 10.
int GetChallengeTeamIndexInOldDB(int id) { return Known(id) ? kChallenge2NormalTeamMap[id] - 1 : -1; }

} // namespace ChallengeTeams

// --- the game database ---

namespace {
_PlayerDataBase BlankPlayerRecord() {
    _PlayerDataBase r{};
    // A zeroed id would read as player 0, which is a valid index, so the blank record carries the
    // nobody id instead.
    r.playerId = kNobodyId;
    return r;
}
} // namespace

CDataBaseTeamSource& CDataBaseTeamSource::Instance() {
    static CDataBaseTeamSource source;
    return source;
}

bool CDataBaseTeamSource::InHistoryChallenge() const {
    const CTournament* t = CTournament::GetTournament();
    return t && t->InHistoryChallenge();
}

void CDataBaseTeamSource::LoadTeamInfo(int team, _TeamDataBase* out) {
    // With no current tournament the record is zeroed and CDataBase is not called.
    if (!CTournament::GetTournament()) {
        *out = _TeamDataBase{};
        return;
    }
    CDataBase::LoadTeamInfo(team, out);
}

void CDataBaseTeamSource::LoadPlayerDataBase(int player, _PlayerDataBase* out, int team) {
    if (!CTournament::GetTournament()) {
        *out = BlankPlayerRecord();
        return;
    }
    CDataBase::LoadPlayerDataBase(player, out, team);
}

int CDataBaseTeamSource::GetTeamMemberIndex(int team, int place) {
    const CTournament* t = CTournament::GetTournament();
    return t ? t->GetTeamMemberIndex(team, place) : kNobodyId;
}

int CDataBaseTeamSource::GetTeamMemberNumber(int team, int place) {
    const CTournament* t = CTournament::GetTournament();
    return t ? t->GetTeamMemberNumber(team, place) : kNoShirt;
}

// --- the database files read directly ---

bool CPackTeamSource::Load(CStream& team, CStream& rank, CStream& player, CStream& name) {
    std::string problem;
    // Reading into a local set keeps a partly read one out of m_db.
    SDataBase db;
    if (!DataBasePackFiles::LoadMain(team, rank, player, name, db, problem)) {
        appDebugLog("MATCH", ("the two-device team data is unusable (" + problem + "); its teams stay empty").c_str());
        // A failed load also drops a set loaded earlier, so old teams cannot linger behind the
        // failure.
        m_db = SDataBase();
        return false;
    }
    m_db = std::move(db);
    return true;
}

bool CPackTeamSource::LoadFromPacks() {
    namespace F = DataBasePackFiles;
    CMemoryStream team(F::kTeamFile), rank(F::kRankFile), player(F::kPlayerFile), name(F::kNameFile);
    return Load(team, rank, player, name);
}

void CPackTeamSource::LoadTeamInfo(int team, _TeamDataBase* out) {
    // Out is not written for an unknown team, so the caller must have initialised it; the database
    // source blanks it when there is no tournament.
    if (team < 0 || team >= static_cast<int>(m_db.teams.size()))
        return;
    DecodeTeam(m_db.teams[static_cast<size_t>(team)], team, false, out);
}

void CPackTeamSource::LoadPlayerDataBase(int player, _PlayerDataBase* out, int team) {
    if (player < 0 || player >= m_db.PlayerCount()) {
        *out = BlankPlayerRecord();
        return;
    }
    const SPlayerExDatabase& p = m_db.players[static_cast<size_t>(player)];
    DecodePlayer(p, out);
    out->teamId = team >= 0 ? static_cast<uint16_t>(team) : p.FirstTeam();
    const int shirtTeam = team >= 0 ? team : out->teamId;
    int place = 0;
    // The first place that lists the player wins if the roster holds him twice.
    for (int k = 0; k < kRosterSlots; ++k)
        if (GetTeamMemberIndex(shirtTeam, k) == player) {
            place = k;
            break;
        }
    out->shirtNumber = static_cast<uint8_t>(GetTeamMemberNumber(shirtTeam, place));
}

int CPackTeamSource::GetTeamMemberIndex(int team, int place) {
    // Rosters and shirts are bounded by their own sizes, not by the team count, so a shorter table
    // still answers with "none".
    if (team < 0 || team >= static_cast<int>(m_db.rosters.size()) || place < 0 || place >= kRosterSlots)
        return kNobodyId;
    return m_db.rosters[static_cast<size_t>(team)][static_cast<size_t>(place)];
}

int CPackTeamSource::GetTeamMemberNumber(int team, int place) {
    if (team < 0 || team >= static_cast<int>(m_db.shirts.size()) || place < 0 || place >= kRosterSlots)
        return kNoShirt;
    return m_db.shirts[static_cast<size_t>(team)][static_cast<size_t>(place)];
}
