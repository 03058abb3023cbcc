// The editor's squad edits, shirt numbers, the substitute search, releases and transfers on the
// database's rosters, with the careers' line-up order and squad lists kept in step, and the created
// footballer's places.
#include "data/SquadOperations.h"

#include "core/PlatformServices.h"
#include "data/CareerSeason.h"
#include "data/CreatedPlayer.h"
#include "data/MatchRuler.h"
#include "data/PositionGroups.h"
#include "data/Tournament.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

// Edits the database's fixed-length rosters and shirt lists in place. A footballer who joins is
// written at the index equal to the player count, the count is raised, and CalcuatePlayerNumber
// then settles the shirt in that last slot. One who leaves goes through
// TeamReleasePlayerWithSwitchOrder, which asks TransferFindSub for a replacement if he was a
// starter, and RemoveSlot closes the gap so the used slots stay contiguous. Slots 0-10 are the
// starters. The careers' morale and card lists are indexed by roster slot, so a move in the roster
// has to be repeated in them.
static const int kConvertPos[14] = {0, 2, 3, 1, 4, 5, 6, 7, 8, 9, 11, 12, 10, 13};

// Position masks tried in order for a leaving starter's position row.
static const int kTransferSubFindup[14][4] = {
    {1, 1, 1, 1},           {8, 4, 2, 64},          {2, 8, 16, 2},          {4, 8, 32, 4},
    {16, 2, 128, 16},       {32, 4, 256, 32},       {64, 8, 512, 64},       {128, 16, 1024, 128},
    {256, 32, 2048, 256},   {512, 64, 4096, 512},   {4096, 8192, 512, 4096}, {1024, 8192, 128, 1024},
    {2048, 8192, 256, 2048}, {8192, 2048, 1024, 4096},
};

// Word offsets into the career's strategy record: the line-up order starts at word 44, and word 1
// holds the chosen formation, where -1 means none and the team's own formation is used.
static constexpr int kLineupWord = 44;
static constexpr int kFormationWord = 1;

static void LogSquad(const std::string& text) { appDebugLog("SQUAD", text.c_str()); }

// The index of a one-bit position flag (its lowest set bit); 0 for none.
static int BitIndex(unsigned flag) { return flag ? std::countr_zero(flag) : 0; }

// The career and the created player are attached only when this is the global tournament and a
// competition is running. Otherwise ruler is null, both dynamic_casts give null, and the edits
// touch the database alone. A ruler that lacks one of the two interfaces also leaves that pointer
// null.
CSquadOperations CSquadOperations::ForTournament(CTournament& tournament, const IFormationPositions* formations) {
    CSquadOperations ops(tournament.GetDataBase(), formations);
    IMatchRuler* ruler = &tournament == CTournament::GetTournament() && tournament.IsInTournament()
                             ? CTournament::GetCurTournament()
                             : nullptr;
    ops.SetCareer(dynamic_cast<ICareerSeason*>(ruler));
    ops.SetCreatedPlayer(dynamic_cast<ICreatedPlayerPlaces*>(ruler));
    ops.SetSaveRoom(&tournament);
    return ops;
}

// Without a save room attached every newcomer is accepted. On refusal m_refusal holds the reason
// that HasRoomForSignings wrote, and it is cleared first so that an old reason can't survive a
// success.
bool CSquadOperations::RoomForNewcomer(int team) {
    m_refusal.clear();
    if (!m_saveRoom || m_saveRoom->HasRoomForSignings(team, 1, m_refusal))
        return true;
    LogSquad("signing for team " + std::to_string(team) + " refused: " + m_refusal);
    return false;
}

// Only ruler types 18 and 19 count as a career here; with any other type the line-up order and the
// squad lists are left alone.
bool CSquadOperations::InCareer() const {
    return m_career && (m_career->GetCLType() == 18 || m_career->GetCLType() == 19);
}

bool CSquadOperations::IsCareerUserTeam(int team) const { return InCareer() && team == m_career->GetMyTeamId(); }

// Points into the career's own record, not at a copy, so writing through it changes the saved
// line-up. Null outside a career or when the ruler has no record; callers then fall back to plain
// roster order.
int32_t* CSquadOperations::LineupOrder() const {
    int32_t* record = InCareer() ? m_career->GetStrateygItemForComposeRule() : nullptr;
    return record ? record + kLineupWord : nullptr;
}

// The roster slot at a line-up position; an entry outside 0-29 (-1: squad order) names the slot of the
// same number.
static int LineupSlot(const int32_t* order, int place) {
    // For example order[5] = 17 gives slot 17, while order[5] = -1 gives slot 5.
    int w = order[place];
    return w >= 0 && w < kRosterSlots ? w : place;
}

// Position `place` leaves the line-up order, whose entries above the removed roster slot drop by one.
static void RemoveFromOrder(int32_t* order, int place, int slot) {
    // Closes the gap in the order first; the entries still hold slot numbers from before the
    // removal.
    for (int q = place; q + 1 < kRosterSlots; ++q)
        order[q] = order[q + 1];
    // The roster slots above the removed one are about to move down, so the entries follow: with
    // slot 20 removed, 25 becomes 24 and 5 stays. Entries of -1 are never above a slot and stay as
    // they are.
    for (int q = 0; q < kRosterSlots; ++q)
        if (order[q] > slot && order[q] < kRosterSlots)
            --order[q];
    // After the decrement no entry names the last slot any more, so the freed last place takes it.
    order[kRosterSlots - 1] = kRosterSlots - 1;
}

// Turns a flag's bit index into its row of kTransferSubFindup, whose rows are not in bit order.
// Bit 3 gives row 1, and that row's first mask is 8, the same flag. An index outside 0-13 falls
// back to row 0.
int CSquadOperations::TransferConvertPos(int bitIndex) {
    return bitIndex >= 0 && bitIndex < 14 ? kConvertPos[bitIndex] : 0;
}

// Bit 0 wins over everything else; after it the highest set bit decides. Detailed flags give bit +
// 6 (bit 1 is 7, bit 15 is 21), coarse ones look at bits 1 and 2 only and give 4 or 5. No usable
// bit gives -1.
int CSquadOperations::GetPosTextIndex(int flag, bool detailed) {
    if (flag & 1)
        return 3;
    for (int n = detailed ? 15 : 2; n >= 1; --n)
        if (flag >> n & 1)
            return n + (detailed ? 6 : 3);
    return -1;
}

// Searches all the slots, not just those below the player count, and returns the first match or
// -1. The team must already be checked by the caller, as it indexes the rosters directly.
int CSquadOperations::SlotOf(int team, uint16_t id) const {
    const Roster& r = m_db.rosters[static_cast<size_t>(team)];
    for (int s = 0; s < kRosterSlots; ++s)
        if (r[static_cast<size_t>(s)] == id)
            return s;
    return -1;
}

// An edited formation is read from byte 38, the original one from the low seven bits of byte 2.
int CSquadOperations::Formation(int team) const {
    const STeamExDatabase& t = m_db.teams[static_cast<size_t>(team)];
    return t.FormationEdited() ? t.b[38] : t.b[2] & 0x7F;
}

// The created footballer's positions come from his own object, since he has no record in the
// players table. An id outside the table gives 0, which matches no position mask.
unsigned CSquadOperations::PositionsOf(uint16_t id) const {
    if (id == kCreatedPlayerId && m_hero)
        return m_hero->GetHeroPositionFlag();
    return id < m_db.players.size() ? m_db.players[id].Positions() : 0;
}

// Fills one position flag per starting slot. With no formation source the positions of the players
// now in slots 0-10 stand in for the formation's. The team must be valid.
void CSquadOperations::FormationSlots(int formation, int team, int out[11]) const {
    if (m_formations) {
        m_formations->GetSlotPositions(formation, out);
        return;
    }
    const Roster& r = m_db.rosters[static_cast<size_t>(team)];
    for (int j = 0; j < 11; ++j)
        out[j] = static_cast<int>(PositionsOf(r[static_cast<size_t>(j)]));
}

// Returns pointers to the rulers' own lists, so edits through them reach the career directly; use
// them at once and don't keep them. Competitions the career doesn't have are skipped, and outside
// a career the result is empty, which makes the callers' loops do nothing.
std::vector<CSquadOperations::SquadLists> CSquadOperations::CareerLists(bool national) const {
    std::vector<SquadLists> out;
    if (!InCareer())
        return out;
    static const int kClub[] = {ICareerSeason::kLeague, ICareerSeason::kLeagueCup, ICareerSeason::kChampionsCup};
    static const int kNational[] = {ICareerSeason::kFriendly, ICareerSeason::kNationalCup};
    const int* types = national ? kNational : kClub;
    int n = national ? 2 : 3;
    for (int i = 0; i < n; ++i)
        if (IMatchRuler* r = m_career->GetTypeRuler(types[i]))
            out.push_back({&r->GetMyMoraleEnergy(), &r->GetMyPlayerCardsInjurInfo()});
    return out;
}

// Entry `to` of a squad list takes entry `from`; indexes outside the list change nothing.
template <typename T> static void CopyEntry(std::vector<T>& list, int to, int from) {
    if (to >= 0 && from >= 0 && static_cast<size_t>(to) < list.size() && static_cast<size_t>(from) < list.size())
        list[static_cast<size_t>(to)] = list[static_cast<size_t>(from)];
}

// Entry `at` leaves the list and an empty entry closes it, so the list keeps its length.
template <typename T> static void RemoveEntry(std::vector<T>& list, int at) {
    if (at < 0 || static_cast<size_t>(at) >= list.size())
        return;
    // The erase shifts later entries down by one, just as RemoveSlot does for the roster, so both
    // keep the same indexes.
    list.erase(list.begin() + at);
    T empty{};
    empty.playerId = kNobodyId;
    list.push_back(empty);
}

// ---------------------------------------------------------------------------------------------------
// Editor

// Copies a name of at most n bytes, stopping at its terminator, and zero-fills the rest of the field.
static void SquadOperationsCopyName(uint8_t* field, const char* name, size_t n) {
    std::memset(field, 0, n);
    if (name)
        std::memcpy(field, name, strnlen(name, n));
}

// Writes the name field at byte 21 and raises the edited mark in byte 12. A name of kNameBytes or
// more fills the field with no terminator, so readers must limit the length themselves. A null
// name blanks the field.
void CSquadOperations::RenameTeam(int team, const char* name) {
    if (!ValidTeam(team))
        return;
    STeamExDatabase& t = m_db.teams[static_cast<size_t>(team)];
    SquadOperationsCopyName(t.b + 21, name, kNameBytes);
    t.b[12] = 1;
}

// Takes at most three bytes, at 17-19, and raises the mark in byte 13.
void CSquadOperations::RenameTeamAbbr(int team, const char* abbr) {
    if (!ValidTeam(team))
        return;
    STeamExDatabase& t = m_db.teams[static_cast<size_t>(team)];
    SquadOperationsCopyName(t.b + 17, abbr, 3);
    t.b[13] = 1;
}

// The slot is resolved to an id and the name is written to the player's record, so the change
// shows in every team that lists him. Empty slots and the created footballer have no record in the
// table and are ignored.
void CSquadOperations::RenamePlayer(int team, int slot, const char* name) {
    if (!ValidTeam(team) || slot < 0 || slot >= kRosterSlots)
        return;
    uint16_t id = m_db.rosters[static_cast<size_t>(team)][static_cast<size_t>(slot)];
    if (id >= m_db.players.size())
        return;
    SPlayerExDatabase& p = m_db.players[id];
    SquadOperationsCopyName(p.b + 54, name, kNameBytes + 1);
    // Forces a terminator at byte 70, so a name that starts at byte 54 ends there whatever its
    // length.
    p.b[70] = 0;
    p.b[36] = 1;
}

// Only the mark is cleared; the typed name stays in the record's bytes. The other name resets
// below work the same way.
void CSquadOperations::ResetPlayerRename() {
    for (SPlayerExDatabase& p : m_db.players)
        p.b[36] = 0;
}

void CSquadOperations::ResetTeamRename() {
    for (STeamExDatabase& t : m_db.teams)
        t.b[12] = 0;
}

void CSquadOperations::ResetTeamAbbrRename() {
    for (STeamExDatabase& t : m_db.teams)
        t.b[13] = 0;
}

void CSquadOperations::ResetOnePlayerName(int team, int slot) {
    if (!ValidTeam(team) || slot < 0 || slot >= kRosterSlots)
        return;
    uint16_t id = m_db.rosters[static_cast<size_t>(team)][static_cast<size_t>(slot)];
    if (id < m_db.players.size())
        m_db.players[id].b[36] = 0;
}

void CSquadOperations::ResetOneTeamName(int team) {
    if (ValidTeam(team))
        m_db.teams[static_cast<size_t>(team)].b[12] = 0;
}

void CSquadOperations::ResetOneTeamAbbr(int team) {
    if (ValidTeam(team))
        m_db.teams[static_cast<size_t>(team)].b[13] = 0;
}

// The formation is kept as one byte, and byte 15 marks it as edited. Reset clears the mark and not
// the value.
void CSquadOperations::EditTeamFormation(int team, int formation) {
    if (!ValidTeam(team))
        return;
    STeamExDatabase& t = m_db.teams[static_cast<size_t>(team)];
    t.b[38] = static_cast<uint8_t>(formation);
    t.b[15] = 1;
}

// Stores the five values in bytes 39-43 with their own mark in byte 16, apart from the
// formation's. Each is cut to its low eight bits, so 300 would be stored as 44.
void CSquadOperations::EditTeamStrategy(int team, int s0, int s1, int s2, int s3, int s4) {
    if (!ValidTeam(team))
        return;
    STeamExDatabase& t = m_db.teams[static_cast<size_t>(team)];
    const int values[5] = {s0, s1, s2, s3, s4};
    for (int i = 0; i < 5; ++i)
        t.b[39 + i] = static_cast<uint8_t>(values[i]);
    t.b[16] = 1;
}

void CSquadOperations::ResetTeamFormation() {
    for (STeamExDatabase& t : m_db.teams)
        t.b[15] = t.b[16] = 0;
}

// Rewrites the order and shirts of a whole squad: entry i becomes roster slot i. The list must be
// a permutation of the team's current players, and everything is checked before the first write,
// so a refusal leaves roster and shirts untouched.
bool CSquadOperations::EditTeamLineup(int team, const int* ids, const int* numbers, int n) {
    const std::string what = "line-up of team " + std::to_string(team);
    if (!ValidTeam(team) || !ids || !numbers) {
        LogSquad(what + " not written: no such team");
        return false;
    }
    const int count = std::min(m_db.teams[static_cast<size_t>(team)].PlayerCount(), kRosterSlots);
    // A shorter or longer list would drop a footballer or leave a stale one behind, so the length
    // must match the player count exactly.
    if (n != count || n <= 0) {
        LogSquad(what + " not written: " + std::to_string(n) + " entries for " + std::to_string(count) + " players");
        return false;
    }
    const Roster& roster = m_db.rosters[static_cast<size_t>(team)];
    // Each entry must name one of the team's own slots not named before: nobody lost, nobody twice.
    bool taken[kRosterSlots] = {};
    for (int i = 0; i < n; ++i) {
        int slot = -1;
        // Slots already claimed are skipped, so an id given twice finds no second slot and the
        // list is refused.
        for (int s = 0; s < count && slot < 0; ++s)
            if (!taken[s] && roster[static_cast<size_t>(s)] == ids[i] && ids[i] != kNobodyId)
                slot = s;
        if (slot < 0 || numbers[i] < 0 || numbers[i] > 255) {
            LogSquad(what + " not written: entry " + std::to_string(i) + " (id " + std::to_string(ids[i]) +
                     ") is not one of its own players, or is named twice");
            return false;
        }
        taken[slot] = true;
    }
    // Slots from the player count upwards are not touched.
    for (int i = 0; i < n; ++i) {
        m_db.rosters[static_cast<size_t>(team)][static_cast<size_t>(i)] = static_cast<uint16_t>(ids[i]);
        m_db.shirts[static_cast<size_t>(team)][static_cast<size_t>(i)] = static_cast<uint8_t>(numbers[i]);
    }
    return true;
}

void CSquadOperations::ResetTeamPlayerInfo(CTournament& tournament) {
    tournament.LoadDBFromPak(true);
    tournament.GetMainSetting().Set(kSetSquadsReset, 0);
}

// The database is loaded again before the marks are cleared, so the clearing works on the freshly
// loaded tables.
void CSquadOperations::ResetAllEdits(CTournament& tournament) {
    ResetTeamPlayerInfo(tournament);
    CSquadOperations ops = ForTournament(tournament);
    ops.ResetTeamFormation();
    ops.ResetPlayerRename();
    ops.ResetTeamRename();
    ops.ResetTeamAbbrRename();
}

// ---------------------------------------------------------------------------------------------------
// Squad changes

void CSquadOperations::CalcuatePlayerNumber(int team) {
    if (!ValidTeam(team))
        return;
    // Settles the shirt of the last used slot only, so the newcomer must already be written there
    // and the player count raised.
    int count = m_db.teams[static_cast<size_t>(team)].PlayerCount();
    if (count <= 0 || count > kRosterSlots)
        return;
    ShirtList& shirts = m_db.shirts[static_cast<size_t>(team)];
    bool used[100] = {};
    // Collects the shirts of everyone but the newcomer; values from 100 up would overrun the array
    // and are passed over.
    for (int s = 0; s < count - 1; ++s)
        if (shirts[static_cast<size_t>(s)] < 100)
            used[shirts[static_cast<size_t>(s)]] = true;
    // The newcomer keeps his shirt if it is 1-99 and free, otherwise he gets the lowest free
    // number. With 1, 2 and 4 taken and a newcomer wearing 4, he gets 3. At most 29 others can
    // hold numbers, so the search finds one.
    uint8_t& last = shirts[static_cast<size_t>(count - 1)];
    if (last >= 1 && last <= 99 && !used[last])
        return;
    for (int n = 1; n <= 99; ++n)
        if (!used[n]) {
            last = static_cast<uint8_t>(n);
            return;
        }
}

// Finds who replaces a leaver. The result is a place in the line-up order when inLineupOrder is
// set and there is an order, otherwise a roster slot; callers pass the former through LineupSlot.
// It may be the leaver's own place, an unused one or -1 for an empty team, so callers must check
// it.
int CSquadOperations::TransferFindSub(int team, uint16_t id, bool inLineupOrder) {
    if (!ValidTeam(team))
        return -1;
    const int32_t* order = inLineupOrder ? LineupOrder() : nullptr;
    const int32_t* record = order ? order - kLineupWord : nullptr;
    auto slotAt = [order](int place) { return order ? LineupSlot(order, place) : place; };
    const Roster& r = m_db.rosters[static_cast<size_t>(team)];
    int p = -1;
    for (int q = 0; q < kRosterSlots && p < 0; ++q)
        if (r[static_cast<size_t>(slotAt(q))] == id)
            p = q;
    // Only a starter has a position to fill. For anyone else it stays 0, which leads to row 0 and
    // a search for flag 1 alone.
    unsigned position = 0;
    if (p >= 0 && p <= 10) {
        // The role to fill is that of the formation slot he stands in, not the one he prefers; his
        // own positions are used only when no formation source is set.
        if (m_formations) {
            int formation = record && record[kFormationWord] != -1 ? record[kFormationWord] : Formation(team);
            int slots[11] = {};
            m_formations->GetSlotPositions(formation, slots);
            position = static_cast<unsigned>(slots[p]);
        } else {
            position = PositionsOf(id);
        }
    }
    const int* masks = kTransferSubFindup[TransferConvertPos(BitIndex(position))];
    // The masks go from best fit to worst, and the whole bench is searched for one before the next
    // is tried. A leaver at flag 256 uses row 8: 256 first, then 32, then 2048. The fourth mask
    // repeats the first and is skipped.
    for (int m = 0; m < 4; ++m) {
        if (m > 0 && masks[m] == masks[0])
            continue;
        for (int q = 11; q < kRosterSlots; ++q) {
            uint16_t bench = r[static_cast<size_t>(slotAt(q))];
            // Used slots come first, so the first empty one ends the bench.
            if (bench == kNobodyId)
                break;
            if (PositionsOf(bench) & static_cast<unsigned>(masks[m]))
                return q;
        }
    }
    // Nobody on the bench fits: the last used place is offered.
    return std::min(m_db.teams[static_cast<size_t>(team)].PlayerCount(), kRosterSlots) - 1;
}

// Closes the gap in roster and shirts together, so each shirt stays with its wearer. The player
// count is left to the caller, who must lower it.
void CSquadOperations::RemoveSlot(int team, int slot) {
    Roster& r = m_db.rosters[static_cast<size_t>(team)];
    ShirtList& shirts = m_db.shirts[static_cast<size_t>(team)];
    for (int s = slot; s + 1 < kRosterSlots; ++s) {
        r[static_cast<size_t>(s)] = r[static_cast<size_t>(s + 1)];
        shirts[static_cast<size_t>(s)] = shirts[static_cast<size_t>(s + 1)];
    }
    r[kRosterSlots - 1] = kNobodyId;
    shirts[kRosterSlots - 1] = kNoShirt;
}

// Takes a footballer out of a roster and, if he was a starter, puts a substitute in his slot so
// the other starters don't shift. An unknown id changes nothing. The line-up order is consulted
// only for a release to the free list from the career user's team; otherwise roster order decides
// who starts.
void CSquadOperations::TeamReleasePlayerWithSwitchOrder(int team, uint16_t id, bool toFreeList) {
    if (!ValidTeam(team))
        return;
    int s = SlotOf(team, id);
    if (s < 0)
        return;
    Roster& r = m_db.rosters[static_cast<size_t>(team)];
    ShirtList& shirts = m_db.shirts[static_cast<size_t>(team)];
    STeamExDatabase& t = m_db.teams[static_cast<size_t>(team)];
    bool user = IsCareerUserTeam(team);
    // The line-up order describes the user's team alone.
    int32_t* order = toFreeList && user ? LineupOrder() : nullptr;
    // His place in the line-up order, or -1 when there is no order to follow.
    int f = -1;
    for (int q = 0; order && q < kRosterSlots && f < 0; ++q)
        if (LineupSlot(order, q) == s)
            f = q;
    int sub = -1; // the roster slot of the substitute; -1 when the slot is simply removed
    if (f >= 11) {
        RemoveFromOrder(order, f, s);
    } else if (f >= 0) {
        // The substitute is found by line-up place, but the roster is indexed by slot, so g is
        // converted to sg before use.
        int g = TransferFindSub(team, id, true);
        int sg = g >= 0 ? LineupSlot(order, g) : s;
        if (sg != s && r[static_cast<size_t>(sg)] != kNobodyId) {
            // The substitute takes the leaver's slot and shirt number; his own place leaves the order.
            r[static_cast<size_t>(s)] = r[static_cast<size_t>(sg)];
            // The leaver's place still names slot s, where the substitute now stands, so he
            // inherits the starting place. With s = 20 and sg = 5, closing slot 5 moves him to 19,
            // and the decrement turns the entry 20 into 19 as well.
            RemoveFromOrder(order, g, sg);
            sub = sg;
        } else {
            RemoveFromOrder(order, f, s);
        }
    } else if (s <= 10) {
        // Without an order the substitute brings his own shirt along. With the leaver in slot 3
        // and the substitute in 14, slot 14 is copied to 3 and then closed, so the man in 15 moves
        // to 14.
        int b = TransferFindSub(team, id, false);
        if (b >= 0 && b != s && r[static_cast<size_t>(b)] != kNobodyId) {
            r[static_cast<size_t>(s)] = r[static_cast<size_t>(b)];
            shirts[static_cast<size_t>(s)] = shirts[static_cast<size_t>(b)];
            sub = b;
        }
    }
    // After a substitution the substitute stands in two slots; removing the old one leaves him
    // once and the leaver gone.
    RemoveSlot(team, sub >= 0 ? sub : s);
    t.SetPlayerCount(std::max(0, t.PlayerCount() - 1));
    if (!user)
        return;
    // Repeats the roster's steps in the club lists. The copy has to come before the removal, which
    // shifts the indexes that s and sub refer to.
    for (SquadLists& l : CareerLists(false)) {
        if (sub >= 0) {
            CopyEntry(*l.morale, s, sub);
            CopyEntry(*l.cards, s, sub);
        }
        RemoveEntry(*l.morale, sub >= 0 ? sub : s);
        RemoveEntry(*l.cards, sub >= 0 ? sub : s);
    }
}

int CSquadOperations::TransferPlayerByIndex(int from, int to, int slot) {
    if (!ValidTeam(from) || !ValidTeam(to) || slot < 0 || slot >= kRosterSlots)
        return 0;
    uint16_t id = m_db.rosters[static_cast<size_t>(from)][static_cast<size_t>(slot)];
    if (id == kNobodyId)
        return 0;
    return TransferPlayerByID(from, to, id);
}

// Moves a footballer between two teams and returns 1, or 0 with nothing changed. The seller must
// keep at least kMinSquad players and the buyer must have a free slot; those two refusals leave
// m_refusal empty, unlike the later ones.
int CSquadOperations::TransferPlayerByID(int from, int to, uint16_t id) {
    if (!ValidTeam(from) || !ValidTeam(to) || from == to)
        return 0;
    STeamExDatabase& src = m_db.teams[static_cast<size_t>(from)];
    STeamExDatabase& dst = m_db.teams[static_cast<size_t>(to)];
    m_refusal.clear();
    if (src.PlayerCount() <= kMinSquad || dst.PlayerCount() >= kRosterSlots)
        return 0;
    // A footballer is in one roster at a time: he must be in the seller's and not yet in the buyer's.
    const int s = SlotOf(from, id);
    if (s < 0 || SlotOf(to, id) >= 0) {
        m_refusal = "player " + std::to_string(id) + (s < 0 ? " is not in team " + std::to_string(from)
                                                            : " is in team " + std::to_string(to) + " already");
        LogSquad("transfer refused: " + m_refusal);
        return 0;
    }
    if (!RoomForNewcomer(to))
        return 0;
    // Read before the release, which shifts the seller's slots and shirts.
    uint8_t shirt = m_db.shirts[static_cast<size_t>(from)][static_cast<size_t>(s)];
    int last = dst.PlayerCount();
    m_db.rosters[static_cast<size_t>(to)][static_cast<size_t>(last)] = id;
    m_db.shirts[static_cast<size_t>(to)][static_cast<size_t>(last)] = shirt;
    dst.SetPlayerCount(last + 1);
    TeamReleasePlayerWithSwitchOrder(from, id, false);
    if (id < m_db.players.size())
        m_db.players[id].SetCurrentTeam(static_cast<unsigned>(to));
    // Must follow the raised count: the newcomer brought his old shirt, which someone in the new
    // team may already wear.
    CalcuatePlayerNumber(to);
    // Adds fresh entries for career type 18 only, at the newcomer's roster slot. Lists too short
    // for that slot are left as they are.
    if (IsCareerUserTeam(to) && m_career->GetCLType() == 18) {
        // The newcomer's place in the league's and the league cup's squad lists.
        for (int type : {ICareerSeason::kLeague, ICareerSeason::kLeagueCup}) {
            IMatchRuler* r = m_career->GetTypeRuler(type);
            if (!r)
                continue;
            std::vector<MoraleEnergy>& morale = r->GetMyMoraleEnergy();
            std::vector<PlayerCardsInjuryInfo>& cards = r->GetMyPlayerCardsInjurInfo();
            // Drawn separately for each competition, so his starting morale may differ between
            // them.
            uint8_t m = static_cast<uint8_t>(Math::Random(0, 4));
            if (static_cast<size_t>(last) < morale.size())
                morale[static_cast<size_t>(last)] = MoraleEnergy{id, m, 0, 0};
            if (static_cast<size_t>(last) < cards.size())
                cards[static_cast<size_t>(last)] = PlayerCardsInjuryInfo{id, 0, 0, 0};
        }
    }
    return 1;
}

// Takes the seller from the player's own record. If that record is out of step with the rosters,
// the three-argument form refuses because he isn't found there.
int CSquadOperations::TransferPlayerByID(uint16_t id, int to) {
    if (id >= m_db.players.size())
        return 0;
    return TransferPlayerByID(m_db.players[id].CurrentTeam(), to, id);
}

// Unlike a transfer, a release has no minimum squad size. The roster check comes first so that a
// footballer who isn't in the team can't be put on the free list.
void CSquadOperations::ReleaseToNoneById(int team, uint16_t id) {
    if (!ValidTeam(team) || SlotOf(team, id) < 0) {
        LogSquad("release of player " + std::to_string(id) + " who is not in team " + std::to_string(team) + " ignored");
        return;
    }
    TeamReleasePlayerWithSwitchOrder(team, id, true);
    // Only footballers of the table are free players; the created footballer never is.
    if (id >= m_db.players.size())
        return;
    m_db.freePlayers.push_back(id);
    const SDataBase& db = m_db;
    // Sorted again after each addition to keep the list in name order; strcmp compares bytes, so
    // capitals come before small letters.
    std::sort(m_db.freePlayers.begin(), m_db.freePlayers.end(), [&db](uint16_t a, uint16_t b) {
        const char* na = a < db.players.size() ? db.players[a].Name() : "";
        const char* nb = b < db.players.size() ? db.players[b].Name() : "";
        return std::strcmp(na, nb) < 0;
    });
}

// ---------------------------------------------------------------------------------------------------
// The created footballer

int CSquadOperations::InsertTemplateHeroToOriginalTeam(int team, int slot) {
    // Puts the created footballer in place of the one in this slot and returns the slot where he
    // ends up. The player count doesn't change, and the replaced footballer leaves the roster.
    if (!ValidTeam(team) || slot < 0 || slot >= std::min(m_db.teams[static_cast<size_t>(team)].PlayerCount(), kRosterSlots))
        return -1;
    Roster& r = m_db.rosters[static_cast<size_t>(team)];
    ShirtList& shirts = m_db.shirts[static_cast<size_t>(team)];
    if (slot > 10) {
        r[static_cast<size_t>(slot)] = kCreatedPlayerId;
        return slot;
    }
    int b = TransferFindSub(team, r[static_cast<size_t>(slot)], false);
    if (b < 0 || b == slot) {
        r[static_cast<size_t>(slot)] = kCreatedPlayerId;
        return slot;
    }
    // A starter's slot goes to a substitute and the created footballer takes the bench slot
    // instead. With slot 4 and b 13, the substitute moves to 4 with his own shirt, and the created
    // footballer sits in 13 with the replaced starter's shirt.
    r[static_cast<size_t>(slot)] = r[static_cast<size_t>(b)];
    r[static_cast<size_t>(b)] = kCreatedPlayerId;
    std::swap(shirts[static_cast<size_t>(slot)], shirts[static_cast<size_t>(b)]);
    return b;
}

// The footballer he was modelled on leaves his team first, without joining the free players; then
// the created one joins the given team on the bench. If the model's slot is empty or invalid, only
// the second step happens.
int CSquadOperations::InsertTemplateHeroToOtherTeam(int team) {
    if (!m_hero)
        return -1;
    int modelTeam = m_hero->GetModelTeam(), modelSlot = m_hero->GetModelSlot();
    if (ValidTeam(modelTeam) && modelSlot >= 0 && modelSlot < kRosterSlots) {
        uint16_t model = m_db.rosters[static_cast<size_t>(modelTeam)][static_cast<size_t>(modelSlot)];
        if (model != kNobodyId)
            TeamReleasePlayerWithSwitchOrder(modelTeam, model, false);
    }
    return InsertBaLHeroToTeam(team, false, false);
}

// Picks the starting slot the created footballer takes over. The result is 1-10; slot 0 is never
// given up.
int CSquadOperations::BaLFindSubHeroUpPlayerDown(unsigned positionFlag, int team) {
    if (!ValidTeam(team))
        return 10;
    int formation = Formation(team);
    int slots[11] = {};
    FormationSlots(formation, team, slots);
    int row = TransferConvertPos(BitIndex(positionFlag));
    // The mask column is the outer loop, so the first-choice masks of all ten slots are tried
    // before any second choice.
    for (int i = 0; i < 4; ++i)
        for (int j = 1; j <= 10; ++j) {
            int rj = TransferConvertPos(BitIndex(static_cast<unsigned>(slots[j])));
            if (kTransferSubFindup[rj][i] >> row & 1)
                return j;
        }
    // No slot fits: by the position's line, the last defender's, midfielder's or forward's slot.
    int defenders = 0, midfielders = 0;
    const char* name = m_formations ? m_formations->GetFormationName(formation) : nullptr;
    // The name's first two digits are used as line sizes, otherwise the slots are counted by
    // group. A name starting "442" gives slot 8 for text indexes 16-21, 4 for 12-15 and 1 for
    // 7-11.
    if (name && name[0] >= '0' && name[0] <= '9' && name[1] >= '0' && name[1] <= '9') {
        defenders = name[0] - '0';
        midfielders = name[1] - '0';
    } else {
        for (int j = 1; j <= 10; ++j) {
            defenders += (slots[j] & PositionGroups::kDefence) != 0;
            midfielders += (slots[j] & PositionGroups::kMidfield) != 0;
        }
    }
    int t = GetPosTextIndex(static_cast<int>(positionFlag), true);
    int slot = 10;
    if (t >= 16 && t <= 21)
        slot = defenders + midfielders;
    else if (t >= 12 && t <= 15)
        slot = defenders;
    else if (t >= 7 && t <= 11)
        slot = 1;
    // Keeps the result in the outfield slots: no counted defenders would give 0, and large digits
    // could pass 10.
    return std::clamp(slot, 1, 10);
}

int CSquadOperations::BaLHeroJoinMainLineup(bool national) {
    if (!m_hero)
        return -1;
    int team = national ? m_hero->GetNationalTeamId() : m_hero->GetMyClubTeamId();
    if (!ValidTeam(team) || m_db.teams[static_cast<size_t>(team)].PlayerCount() <= 0)
        return -1;
    int from = SlotOf(team, kCreatedPlayerId);
    // If his id isn't in the roster, the last used slot is taken as his.
    if (from < 0)
        from = std::min(m_db.teams[static_cast<size_t>(team)].PlayerCount(), kRosterSlots) - 1;
    int to = BaLFindSubHeroUpPlayerDown(m_hero->GetHeroPositionFlag(), team);
    Roster& r = m_db.rosters[static_cast<size_t>(team)];
    ShirtList& shirts = m_db.shirts[static_cast<size_t>(team)];
    // Player and shirt are swapped together, so both men keep their numbers and the player count
    // stays the same.
    std::swap(r[static_cast<size_t>(from)], r[static_cast<size_t>(to)]);
    std::swap(shirts[static_cast<size_t>(from)], shirts[static_cast<size_t>(to)]);
    // The squad lists follow the two players who changed places.
    if (IsCareerUserTeam(team) || national)
        for (SquadLists& l : CareerLists(national)) {
            if (static_cast<size_t>(std::max(from, to)) < l.morale->size())
                std::swap((*l.morale)[static_cast<size_t>(from)], (*l.morale)[static_cast<size_t>(to)]);
            if (static_cast<size_t>(std::max(from, to)) < l.cards->size())
                std::swap((*l.cards)[static_cast<size_t>(from)], (*l.cards)[static_cast<size_t>(to)]);
        }
    m_hero->SetInLineup(national, true);
    return to;
}

// Adds the created footballer and returns his slot, -1 without a valid team or player, or
// kTeamFull both for a full roster and for no room in the save; m_refusal has a reason only in the
// second case.
int CSquadOperations::InsertBaLHeroToTeam(int team, bool intoLineup, bool national) {
    if (!m_hero || !ValidTeam(team))
        return -1;
    STeamExDatabase& t = m_db.teams[static_cast<size_t>(team)];
    m_refusal.clear();
    if (t.PlayerCount() >= kRosterSlots || !RoomForNewcomer(team))
        return kTeamFull;
    int last = std::max(0, t.PlayerCount());
    t.SetPlayerCount(last + 1);
    Roster& r = m_db.rosters[static_cast<size_t>(team)];
    ShirtList& shirts = m_db.shirts[static_cast<size_t>(team)];
    int hero = last;
    if (intoLineup) {
        hero = BaLFindSubHeroUpPlayerDown(m_hero->GetHeroPositionFlag(), team);
        // The starter must be copied to the new last slot before his own is overwritten. The
        // created footballer takes over the shirt left in that slot.
        r[static_cast<size_t>(last)] = r[static_cast<size_t>(hero)];
        shirts[static_cast<size_t>(last)] = shirts[static_cast<size_t>(hero)];
        r[static_cast<size_t>(hero)] = kCreatedPlayerId;
    } else {
        r[static_cast<size_t>(last)] = kCreatedPlayerId;
        shirts[static_cast<size_t>(last)] = kNoShirt;
    }
    m_hero->SetInLineup(national, intoLineup);
    for (SquadLists& l : CareerLists(national)) {
        // The displaced starter's entry goes with him before the fresh one replaces it. When the
        // newcomer is on the bench, last and hero are equal and the copy changes nothing.
        CopyEntry(*l.morale, last, hero);
        CopyEntry(*l.cards, last, hero);
        uint8_t morale = static_cast<uint8_t>(Math::Random(0, 4));
        if (static_cast<size_t>(hero) < l.morale->size())
            (*l.morale)[static_cast<size_t>(hero)] = MoraleEnergy{kCreatedPlayerId, morale, 0, 0};
        if (static_cast<size_t>(hero) < l.cards->size())
            (*l.cards)[static_cast<size_t>(hero)] = PlayerCardsInjuryInfo{kCreatedPlayerId, 0, 0, 0};
    }
    // The last slot holds either the newcomer or the displaced starter. The latter still carries
    // the shirt that was just taken over, say 9, so he gets the lowest free number.
    CalcuatePlayerNumber(team);
    return hero;
}

// Two records of the same footballer under neighbouring ids: nationality, birth date, height, weight
// and the skill bytes 13-16 and 18-22 agree.
static bool SameFootballer(const SPlayerExDatabase& a, const SPlayerExDatabase& b) {
    auto same = [&](int from, int to) { return std::memcmp(a.b + from, b.b + from, static_cast<size_t>(to - from + 1)) == 0; };
    return same(7, 9) && same(23, 24) && same(13, 16) && same(18, 22);
}

void CSquadOperations::DelBaLHeroFromTeam(bool national) {
    if (!m_hero)
        return;
    int team = -1, slot = -1;
    unsigned leaving = m_hero->GetHeroPositionFlag();
    if (national) {
        int modelTeam = m_hero->GetModelTeam(), modelSlot = m_hero->GetModelSlot();
        uint16_t model = ValidTeam(modelTeam) && modelSlot >= 0 && modelSlot < kRosterSlots
                             ? m_db.rosters[static_cast<size_t>(modelTeam)][static_cast<size_t>(modelSlot)]
                             : kNobodyId;
        // Cleared before the searches below, so the flags go even when no footballer is found to
        // remove.
        m_hero->ClearNationalFlags();
        if (model >= m_db.players.size()) {
            LogSquad("the created player's model is no footballer; no national team to leave");
            return;
        }
        const SPlayerExDatabase& record = m_db.players[model];
        team = record.Nationality();
        leaving = record.Positions();
        if (!ValidTeam(team))
            return;
        const Roster& r = m_db.rosters[static_cast<size_t>(team)];
        // The national roster is searched for the model, not for the created footballer's id. An
        // id one above or below also counts when the records agree.
        for (int s = 0; s < kRosterSlots && slot < 0; ++s) {
            uint16_t id = r[static_cast<size_t>(s)];
            if (id == model || (id < m_db.players.size() && (id + 1 == model || id == model + 1) &&
                                SameFootballer(m_db.players[id], record)))
                slot = s;
        }
    } else {
        team = m_hero->GetMyClubTeamId();
        if (ValidTeam(team))
            slot = SlotOf(team, kCreatedPlayerId);
    }
    if (slot < 0) {
        LogSquad("the created player is not in team " + std::to_string(team) + "; nothing removed");
        return;
    }
    STeamExDatabase& t = m_db.teams[static_cast<size_t>(team)];
    // The index of the last used slot, raised to his own if he stands beyond the player count, so
    // the clearing at the end still covers him.
    int last = std::min(t.PlayerCount(), kRosterSlots) - 1;
    if (last < slot)
        last = slot;
    Roster& r = m_db.rosters[static_cast<size_t>(team)];
    ShirtList& shirts = m_db.shirts[static_cast<size_t>(team)];
    int b = -1; // the bench footballer who takes the slot; the last used one then takes his
    // A starter is replaced by the first bench player who shares a base position group with the
    // leaver, or by the last man if none does. A bench player's slot is simply filled by the last
    // man.
    if (national ? slot <= 10 : m_hero->IsInLineup(false)) {
        int base = PositionGroups::BaseFromDetail(static_cast<int>(leaving));
        for (int s = 11; s <= last && b < 0; ++s)
            if (s != slot && (PositionGroups::BaseFromDetail(static_cast<int>(PositionsOf(r[static_cast<size_t>(s)]))) & base))
                b = s;
        if (b < 0)
            b = last;
    }
    auto move = [&](int to, int from) {
        r[static_cast<size_t>(to)] = r[static_cast<size_t>(from)];
        shirts[static_cast<size_t>(to)] = shirts[static_cast<size_t>(from)];
    };
    std::vector<SquadLists> lists;
    if (national ? team == m_hero->GetNationalTeamId() : IsCareerUserTeam(team))
        lists = CareerLists(national);
    // Unlike RemoveSlot, this moves two men at most and leaves the rest in place. With slot 6, b
    // 14 and last 22, the man in 14 goes to 6, the man in 22 goes to 14, and 22 is emptied. The
    // order matters, as the second move overwrites b.
    if (b >= 0) {
        move(slot, b);
        move(b, last);
    } else {
        move(slot, last);
    }
    // The same moves in the squad lists, with the last entry blanked instead of removed so the
    // lists keep their length.
    for (SquadLists& l : lists) {
        if (b >= 0) {
            CopyEntry(*l.morale, slot, b);
            CopyEntry(*l.cards, slot, b);
        }
        CopyEntry(*l.morale, b >= 0 ? b : slot, last);
        CopyEntry(*l.cards, b >= 0 ? b : slot, last);
        if (static_cast<size_t>(last) < l.morale->size())
            (*l.morale)[static_cast<size_t>(last)] = MoraleEnergy{};
        if (static_cast<size_t>(last) < l.cards->size())
            (*l.cards)[static_cast<size_t>(last)] = PlayerCardsInjuryInfo{};
    }
    r[static_cast<size_t>(last)] = kNobodyId;
    shirts[static_cast<size_t>(last)] = kNoShirt;
    // last is an index, so using it as the count drops one player: from 23, last is 22.
    t.SetPlayerCount(last);
}
