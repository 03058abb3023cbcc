// One side of a match: its eleven footballers, its pools, its formation and line-up, its squad
// records and working abilities, its match counters, and the pitch geometry every part of the match
// uses (the team frame, the 3.2-metre cell grid, the zone tests and the two grids of cell marks).
#pragma once

#include "match/Player.h"
#include "match/PositionFlags.h"
#include "match/TeamData.h"
#include "match/TeamPools.h"

#include "data/DataBaseRecords.h"

#include <cstdint>
#include <memory>

class CAIData;
class CCoach;
class CDevice;
class CFormationPool;
class CGoForBallPool;
class CMarkPool;
class CPressPool;
class CInputManager;
class CSupportPool;
class CTeamManager;
struct TeamShareStatus;

// Where the formation area of the team AI puts a band of the pitch (InArea).
enum FIELD_AREA_TYPE : int {
    FIELD_AREA_ATTACK_WING = 0,
    FIELD_AREA_MIDDLE_WING = 1,
    FIELD_AREA_ATTACK_CENTRE = 2,
    FIELD_AREA_MIDDLE_CENTRE = 3,
    FIELD_AREA_DEFENCE_MIDDLE = 4,
    FIELD_AREA_DEFENCE = 5,
    FIELD_AREA_DEFENCE_DEEP = 6,
};

// The six signed bytes at the head of the AI parameters that cut the pitch into areas: t0, w0, t1,
// w1, t2, t3 (InFieldArea), and the cross-receiving zone: hi, lo, w (IsReceiveCrossZone).
struct STeamAreaParams {
    int8_t t0 = 9, w0 = 6, t1 = 3, w1 = 6, t2 = -9, t3 = -3;
    int8_t crossHi = 15, crossLo = 11, crossWidth = 5;
};

// A line-up slot's formation data, kept by the team per slot 0-10.
struct STeamSlotFormation {
    // base cell gx, base cell gz, active-zone extents back, forward, left, right (cells)
    int8_t record[6] = {};
    int32_t line = 0; // 0 goalkeeper, 1 defence, 2 midfield, 3 attack
    int32_t role = 0; // 1-9 (GetRolePlayer); the goalkeeper's is not set
    int32_t coverPartner = -1;
    int32_t swapSlot = 0;
    int32_t strategyOffset[2] = {}; // cells along x and z, kept within -33..33
};

// A line-up slot's cells: the formation target (team frame), its world point, and the player's
// current cell (CalGridCoordinates).
struct STeamSlotCell {
    int8_t targetGx = 0, targetGz = 0;
    int32_t targetX = 0, targetZ = 0;
    int8_t gx = 0, gz = 0;
};

// One entry of the line-up table.
struct STeamLineUpEntry {
    uint8_t mark = 0;    // chosen during the automatic choice; came on during a match
    uint8_t current = 0; // the squad member in this place
    uint8_t wanted = 0;  // the squad member wanted here (equal to current when nothing is pending)
};

struct STeamMatchBlock;

class CTeam {
public:
    static constexpr int kPlayers = 11;
    static constexpr int kSquad = kRosterSlots;
    static constexpr int kStatWords = 6;
    static constexpr int kTactics = 20;
    static constexpr int kScoreItems = 7;
    // Rating items: running, balls won, passes received, assists, shots, goals, keeper's saves.
    static constexpr int kItemRunning = 0;
    static constexpr int kItemBallsWon = 1;
    static constexpr int kItemPassesReceived = 2;
    static constexpr int kItemAssists = 3;
    static constexpr int kItemShots = 4;
    static constexpr int kItemGoals = 5;
    static constexpr int kItemSaves = 6;
    // Statistics words: corners and penalties awarded, offsides called against the side, free kicks
    // awarded (after an offside or a foul), shots whose path crossed the goal mouth, and all shots
    // (the side's own figure, so that it travels with the others to a joining device, which counts no
    // footballer's shots of its own).
    static constexpr int kStatCorners = 0;
    static constexpr int kStatPenalties = 1;
    static constexpr int kStatOffsides = 2;
    static constexpr int kStatFreeKicks = 3;
    static constexpr int kStatShotsOnTarget = 4;
    static constexpr int kStatShots = 5;

    // Pitch constants in world units.
    static constexpr int kPlayfieldHalfLength = 135424;
    static constexpr int kPlayfieldHalfWidth = 86528;
    static constexpr int kGoalCentreX = 133120;
    static constexpr int kPenaltyAreaDepth = 92160;
    static constexpr int kPenaltyAreaHalfWidth = 50432;
    static constexpr int kCell = 8192;
    // The cell grid: gx -16..16, gz -10..10 (33 by 21).
    static constexpr int kGridColumns = 33;
    static constexpr int kGridRows = 21;
    static constexpr int kEmptyDefendLine = 147456;
    static constexpr int kTeamIdRandomAbove = 408;

    // Zeroed records, card field -1, and the 21 pools made and bound in their creation order.
    CTeam();
    ~CTeam();
    CTeam(const CTeam&) = delete;
    CTeam& operator=(const CTeam&) = delete;

    // --- binding to the match ---
    // Attack direction 1 - index for index 0 or 1, 0 for any other; team index, share status, the
    // opponent (the owner's other team), every slot's player bound to this team and the opponent; the
    // input manager of the owner.
    void SetupStatusAndInfo(TeamShareStatus* status, int index);
    // The formation table LoadFormationInfo reads (the AI data's); null until bound.
    void SetFormationTable(const CFormationTable* table) { m_pFormations = table; }
    const CFormationTable* GetFormationTable() const { return m_pFormations; }
    // The source of team and squad records; the game database until set (null restores it).
    void SetDataSource(ITeamDataSource* source);
    // The pitch-area parameters of the AI data; the defaults until set.
    void SetAreaParams(const STeamAreaParams& params) { m_area = params; }
    // The automatic-line-up flag of this side (the match set-up's byte 58 + index); tests and menus
    // set it. SetStartingLineUp takes the automatic path only while it is set.
    void SetAutoLineUp(bool on);
    bool IsAutoLineUp() const;

    // --- formation and who is on the pitch ---
    // Takes formation n (0-23) of the table into the slots' lines and roles; an index outside 0-23 or
    // a formation missing from the table is logged and changes nothing.
    void LoadFormationInfo(int formation);
    int GetFormationId() const { return m_formationId; }
    // Decides who is on the pitch for the match kind and binds the human inputs (none when client).
    void SetupPlayersAvailableStatus(int type, signed char client);
    // Every slot available (on) or off; a sent-off member's slot is always off; commands reset.
    void EnableAllPlayersStatus(signed char on);
    // Slots 1-10 get state 1 (Wait).
    void SetPlayerDefaultState();

    // --- players ---
    // The player of a slot 0-10 (checked; slot 0 for any other in Release).
    CPlayer* GetPlayer(int slot);
    const CPlayer* GetPlayer(int slot) const;
    // The first slot with the role, else -1.
    int GetRolePlayer(int role) const;
    // The first available player from slot downwards to 0, then upwards to 10; slot's own player
    // when none is available.
    CPlayer* GetPlayerNear(int slot);
    // Counting available players from slot 10 down, the (11 - n)-th; null when there are fewer.
    CPlayer* GetPlayerByOffset(int n);
    STeamSlotFormation& SlotFormation(int slot) { return m_formation[Slot(slot)]; }
    const STeamSlotFormation& SlotFormation(int slot) const { return m_formation[Slot(slot)]; }
    STeamSlotCell& SlotCell(int slot) { return m_cell[Slot(slot)]; }
    const STeamSlotCell& SlotCell(int slot) const { return m_cell[Slot(slot)]; }
    int GetTeamIndex() const { return m_index; }
    int GetAttackDirection() const { return m_attackDirection; }
    void SetAttackDirection(int flag) { m_attackDirection = static_cast<unsigned char>(flag ? 1 : 0); }
    CTeam* GetOpponent() const { return m_pOpponent; }
    TeamShareStatus* GetShareStatus() const { return m_pStatus; }
    CAIPool* GetPool(int slot) const { return slot >= 0 && slot < POOL_COUNT ? m_pools[slot].get() : nullptr; }
    // The side's bench coach, made with the team and bound (seated) at every SetupStatusAndInfo.
    CCoach* GetCoach() const { return m_pCoach.get(); }

    // --- tactics ---
    int GetTeamTactic(int i) const { return i >= 0 && i < kTactics ? m_tactic[i] : 0; }
    void SetTeamTactic(int i, int v) {
        if (i >= 0 && i < kTactics)
            m_tactic[i] = v;
    }
    int GetTeamMentality() const { return m_mentality; }
    // Stores the mentality and tactic value 0.
    void SetTeamMentality(int m) {
        m_mentality = m;
        m_tactic[0] = m;
    }

    // --- geometry (team frame: as if attacking +x) ---
    int ConvertPos(int p) const { return m_attackDirection ? p : -p; }
    int ConvertDir(int d) const { return m_attackDirection ? d : (d + 8) & 15; }
    // (a + 0x8000) % 0x10000 with the dividend's sign for flag 0.
    int ConvertDegree(int a) const {
        return m_attackDirection ? a : static_cast<int>((static_cast<int64_t>(a) + 0x8000) % 0x10000);
    }
    int PosToGrid(int p) const { return ((ConvertPos(p) >> 8) + 16) >> 5; }
    int GridToPos(int g) const { return ConvertPos(g * kCell); }
    // A random point of cell g (Math::Random), always inside the cell.
    int GridToPosRandom(int g) const;
    // Every slot's current cell from its player's position; allocates nothing.
    void CalGridCoordinates();
    // The threat of point p for a side attacking +x (attacksPositive) or -x: with d its distance to
    // that goal line's centre in 256-unit steps, 1200 - d for step 1, else 888 - step x (d / step);
    // never below 0.
    static int GetThreatenFromPoint(bool attacksPositive, const M3DXVector3& p, int step);
    // How close the player of a slot is to the goal his team attacks (step 4).
    int GetPlayerThreaten(int slot) const;
    // The angle from p to the centre of the goal the team attacks.
    int DegreeToGoal(const M3DXVector3& p) const;
    static bool IsInPlayfield(int x, int z) {
        return x >= -kPlayfieldHalfLength && x <= kPlayfieldHalfLength && z >= -kPlayfieldHalfWidth &&
               z <= kPlayfieldHalfWidth;
    }
    // The own penalty area, strictly inside its width, no goal-line bound (the team manager's
    // bInForbiddenZone differs at the edges on purpose).
    bool IsPointInMyFBZ(int x, int z) const {
        const bool depth = m_attackDirection ? x < -kPenaltyAreaDepth : x > kPenaltyAreaDepth;
        return depth && z > -kPenaltyAreaHalfWidth && z < kPenaltyAreaHalfWidth;
    }
    bool IsInOpForbidden(const CPlayer* p) const;
    bool IsInOpCorner(const CPlayer* p) const;
    bool IsPlayerInAttackArea(const CPlayer* p) const;
    bool IsPlayerInDefenceSide(const CPlayer* p) const;
    bool IsReceiveCrossZone(const CPlayer* p) const;
    int InFieldArea(int gx, int gz) const;
    int InFieldArea(const CPlayer* p) const;
    static int InArea(int area, int formationArea);

    // --- corridor and sector tests (TeamCorridor.cpp) ---
    // 0-5: 5 when the corridor of decision type t from `from` to `to` is clear, a smaller value for an
    // opponent (and for types 3 and 6 an own player) in a nearer ring. dir is the carrier's frame dir16
    // for type 0, else unused.
    int HaveEnemyBlock(int t, const M3DXVector3& from, const M3DXVector3& to, int dir) const;
    // Whether p lies strictly inside the sector of centre a and half-width half (16-bit angles) within
    // range, seen from the ball (byBall) or from point (p's own position when null).
    bool IsPlayerInSector(int a, int half, int range, const CPlayer* p, int* angle, int* dist, signed char byBall,
                          const M3DXVector3* point) const;
    // The nearest opponent in the sector beyond 2400 units (slot, -1); count gets every one inside.
    int GetBlockPlayerInSectorByDis(int a, int half, int range, int* count, signed char byBall,
                                    const M3DXVector3* point) const;
    // The opponent in the (possibly widened) sector whose angle is nearest a, within maxDiff (slot, -1).
    int GetBlockPlayerInSector(int a, int half, int range, int maxDiff, signed char byBall,
                               const M3DXVector3* point) const;
    // A free dribbling dir16 for p (the attack direction unless he runs GetBall), -1 when none is free.
    int GetPlayerBestDirection(const CPlayer* p) const;

    // --- cell marks ---
    // Occupancy grid in world cells: column c = gx + 16 (0-32), row r = gz + 10 (0-20). Calls outside
    // the grid do nothing.
    void SetMyPosGrid(int c, int r);
    void DelMyPosGrid(int c, int r);
    void SetOpPosGrid(int c, int r, signed char strong);
    void ClearOccupancy();
    int Occupancy(int c, int r) const;
    // Position grid: 0 free, else the reserving team's index + 1; the cell of (gx, gz), null outside
    // gx -16..16, gz -10..10.
    int8_t* PositionGridCell(int gx, int gz) {
        return gx >= -16 && gx <= 16 && gz >= -10 && gz <= 10 ? &m_posGrid[gx + 16][gz + 10] : nullptr;
    }

    // --- team AI cycle (TeamAI.cpp) ---
    // The per-tick entry: human control switching, pool assignment, every pool's Update, the focus timer.
    void UpdateTeamAI();
    // Moves the outfield players between pools for this tick (in play only).
    void AssignPlayerToPool();
    // Update of every pool, slots 0 to 20.
    void UpdateAIPools();
    // Cleans every pool of the team (a new match).
    void CleanPools();
    // The value of tuning variable var that applies to this team (a human team reads fixed values).
    int getDifficultySetting(int var) const;
    // Ranking of a possible supporter of owner: 0, 2, 4 or 6, lower ranks higher; 0 for a null owner.
    int GetSupporterPriority(const CPlayer* supporter, const CPlayer* owner) const;
    // The human controllers of this team: those playing for it, and any other bound to one of its players.
    int GetMyTeamInputCount() const;

    // --- human control switching (TeamInputSwitch.cpp) ---
    // Who each of the team's controllers steers: the automatic switch (always without the game's switch
    // option, else only in possession), then the manual switches pressed this tick.
    void SetupPlayerInputHandle();
    void SetupPlayerInputHandle_Auto();
    void SetupPlayerInputHandle_Manuel();
    // Slots 1-10 into out[0..9] by falling effective distance to target; out[9] is the best candidate.
    // manual: the shadow measure (falling back to plain distances); plain: distances only.
    void GetNearInputPlayer(const M3DXVector3& target, int* out, bool manual, bool plain);
    // Gives controller `input` (the manager's index) the player p; true when it switched.
    bool ChangeFocusPlayerTo(CPlayer* p, int input, bool manual);
    // A switch pressed by the designated receiver's controller hands the reception to the nearest free mate.
    void CheckToSwitchBallReceiver();
    CPlayer* FindNearestUnfocusPlayerToPosition(const M3DXVector3& target, const CPlayer* excluded);
    // Bit i: controller i of this team pressed switch this tick, or his footballer was taken off or moved
    // by a substitution; SetupPlayerInputHandle hands those controls on and clears it.
    uint32_t m_switchMask = 0;
    // The ball owner last seen by the automatic switch, and whether it changed this tick.
    CPlayer* m_pRememberedOwner = nullptr;
    int8_t m_bNewOwner = 0;
    // The formation pool (slot 0).
    CFormationPool* GetFormationPool() const;
    // --- support assignment (TeamSupport.cpp) ---
    // While the team attacks: the tick's occupancy grid, then who runs into space and who comes close
    // to the ball owner, into the support pool; out of attack the pool is emptied.
    void AssignSupportPlayerEX();
    // The occupancy grid of the tick: beyond the offside line taken, each player's cell marked.
    void MarkOccupancyForSupport();
    // The support pool (slot 7); null while the slot holds another pool.
    CSupportPool* GetSupportPool() const;
    // The device's AI data and the device; null before the team is wired to a match.
    const CAIData* GetAIData() const;
    CDevice* GetDevice() const;
    int GetMatchState() const;

    // --- defence and get-ball assignments (TeamDefence.cpp) ---
    CMarkPool* GetMarkPool() const;
    CPressPool* GetPressPool() const;
    CGoForBallPool* GetGoForBallPool() const;
    // While the other side has the ball: threatening attackers marked zone by zone, the carrier pressed
    // or marked, cover for central defenders drawn out, then the offside trap.
    void AssignDefencPlayerEX();
    // The player who goes for a loose or travelling ball into the go-for-ball pool, or, while an
    // opponent has it, the team's get-ball choice in the share status.
    void AssignGetBallPlayerEX();
    // The slot that should mark opp in defend zone `zone`, -1 none.
    int FindBestMarkPlayer(const CPlayer* opp, int zone) const;
    // The press candidates in order into out (10 slots, 0 ends a shorter list); returns their number.
    int FindBestPressPlayer(const CPlayer* owner, int zone, int* out) const;
    // -1 leave him, 1 press, 2 mark the carrier instead, 3 press at once.
    int CheckInPressArea(const CPlayer* cand, const CPlayer* owner, int zone) const;
    // Whether world point (x, z) / the slot's player lies inside the slot's active zone.
    bool IsInActiveZoom(int slot, int x, int z) const;
    bool isPlayerInActiveZone(int slot) const;
    // The defend zone 0-4 of world x (the last active zone before the first active line beyond x; the
    // deepest active zone behind every line), -1 when no zone is active.
    int DefendZoneOf(int x) const;

    // --- phase changes and set-piece takers (placements/TeamPhases.cpp) ---
    // The team's pools follow a new match state / set-piece step (from the team manager's reactions).
    void OnMatchStateChange();
    void OnPlacementStateChange();
    // Every player on the pitch (slot 0 only withKeeper) into the pool of slot pool: a player in no pool
    // always, one in another pool only when respectCover is false or the target can cover his pool.
    void AssignAllPlayerToPool(int pool, bool withKeeper, bool respectCover);
    // The throw-in taker (never the keeper), the corner takers and guards, the free-kick takers and
    // the wall, each into its set-piece pool.
    void AssignThrownInPlayer();
    void AssignCornerPlayer();
    void AssignFreeKickPlayer();
    // The best free-kick taker of slots 1-10 on the pitch other than notSlot (skill, then the specialist
    // flags); -1 when none.
    int BestFreeKickTaker(int notSlot) const;
    // A direct free kick may have two takers only for a person's side in a match on one device, outside
    // a career hero's match.
    bool MayTakeWithTwo() const;
    // The slot of the nearest player on the pitch to point, not of slot notSlot, in no pool of type
    // notInPool, within maxDist and the sector of halfWidth around angle dir; -1 when none.
    int GetPlayerByDis(const M3DXVector3& point, int notInPool, int notSlot, int maxDist, int dir, int halfWidth);
    // A kick-off x for a formation cell: further forward for the current match-state team.
    int GetPlayerInitalPosX(int column, int row, bool free) const;

    // --- default positions and offside (TeamFormation.cpp) ---
    // Places the formation for the world point (x, z) in 256-unit steps: every outfield player's target
    // cell, target position (in play) and active-zone extents.
    void SetDefaultPosition(int x, int z);
    // The offside line (world x): the deepest outfield opponent, the ball or the centre line, whichever
    // is farthest forward in this team's frame; the goal line in training.
    void ComputeOffsidePos();
    // The defending team's offside trap against the ball owner's team.
    void ProcessOffsideTrap();
    // Crowding ahead of p: 0 or 1 opponents, else 2 or 3 (see TeamFormation.cpp).
    int InFormationArea(const CPlayer* p, bool toGoal) const;

    // --- cell reservation ---
    // Position grid cleared / mark ORed into every cell within radius of (gx, gz), clipped to the grid.
    void ClearPositionGrid();
    void MarkPositionGrid(int gx, int gz, int radius, int mark) { SetGridValue(gx, gz, radius, mark, -1, false); }
    // The position grid's cells in a box about (gx, gz) ORed with value, or cleared when value is 0.
    // dir8 -1: the square of radius cells each way. dir8 0-7, the steps (0,-1) (1,-1) (1,0) (1,1)
    // (0,1) (-1,1) (-1,0) (-1,-1) in (x, z): stretch grows the square to radius + 1 cells along the
    // step; without stretch only the square's half toward the step is kept. Clipped to the grid.
    void SetGridValue(int gx, int gz, int radius, int value, int dir8, bool stretch);

    // --- team data and abilities ---
    // Loads the team record and squad of a team id and prepares the working skills and the eleven
    // players. Ids above 408 and negative ids other than -1 load a random team 0-405 (logged); so do
    // 406-408, which have no players in the database.
    void LoadTeamAndPlayerStatisticInfo(int team);
    // Takes count (at most 30, more logged and cut) squad records as they stand, the player count set
    // to count, then the working abilities; menus and tests that build a squad use it.
    void SetSquad(const _PlayerDataBase* records, int count);
    int GetTeamDbId() const { return m_teamDbId; }
    const _TeamDataBase& GetTeamInfo() const { return m_teamInfo; }
    _TeamDataBase& TeamInfo() { return m_teamInfo; }
    // The fatigue state the match set-up lists for a squad member (its 30 pairs of this side); 2
    // when he is not listed or no set-up is bound.
    int GetNewMatchFatigueStateByPlayerIndexInDB(int player) const;
    int GetPlayerCount() const;
    const _PlayerDataBase& GetSquadRecord(int member) const { return m_squad[Member(member)]; }
    bool IsMemberPresent(int member) const { return m_present[Member(member)]; }
    _PlayerDataBase& SquadRecord(int member) { return m_squad[Member(member)]; }
    const uint8_t* GetWorkingAbility(int member) const { return m_ability[Member(member)]; }
    uint8_t* WorkingAbility(int member) { return m_ability[Member(member)]; }
    // The squad member playing in a slot (line-up byte 1).
    int GetSlotMember(int slot) const { return m_lineUp[Slot(slot)].current; }
    // Slot's footballer takes a squad member; entry time noted for members above 11.
    void LoadOnePlayerData(int slot, int member);
    void UpdatePlayerStatisticBySubstitutions();
    void BackupPlayerAbility();
    void RestorePlayerAbility(int slot);
    void CalculatePlayerExtraAbility(int member);
    void PositionReducePlayerAbility(int slot);
    void IncPlayerAbility(int slot, int n);
    void SetInjuryPlayerAbility(int slot);
    // The sum of working bytes 0-7 of a member.
    int GetPlayerAbilityValue(int member) const;

    // --- cards and injuries (the line-up reads them) ---
    bool IsInjured(int member) const { return m_injured[Member(member)] != 0; }
    bool IsSentOff(int member) const { return m_sentOff[Member(member)] != 0; }
    int GetYellowCards(int member) const { return m_cards[Member(member)].yellow; }
    bool HasRedCard(int member) const { return m_cards[Member(member)].red != 0; }
    void SetInjured(int member, bool on) { m_injured[Member(member)] = on ? 1 : 0; }
    void SetSentOff(int member, bool on) { m_sentOff[Member(member)] = on ? 1 : 0; }
    void SetYellowCards(int member, int n) { m_cards[Member(member)].yellow = n; }
    void SetRedCardMark(int member, bool on) { m_cards[Member(member)].red = on ? 1 : 0; }
    // The side's card counts as another device reports them (a joining device does not book).
    void SetTeamCardCounts(int yellow, int red) {
        m_teamYellow = static_cast<int16_t>(yellow);
        m_teamRed = red;
    }
    // A member's match rating as the host device reports it (550-1000; 0 forgets it): while set it
    // stands in for the rating worked out here, which a joining device cannot count.
    void SetReportedRating(int member, int rating) { m_reportedRating[Member(member)] = static_cast<int16_t>(rating); }
    // A member out of the match for good: a red card, a second yellow or the sent-off mark.
    bool IsMemberSentOff(int member) const {
        const int m = Member(member);
        return m_cards[m].red != 0 || m_cards[m].yellow > 1 || m_sentOff[m] != 0;
    }

    // --- cards, injuries and match ratings (TeamCards.cpp) ---
    // The booking of the player in a line-up slot: his and the team's count, the set-up's last-card
    // value (2 yellow, 3 red) and the kind of the last card. A slot outside 0-10, a member beyond the
    // player count or one already sent off is refused with a log line (false).
    bool SetYellowCard(int slot);
    bool SetRedCard(int slot);
    // The referee takes back the last card shown to the slot's member (its booking, the team's count and
    // a red card's sending-off); the set-up's last foul reads 1 (no card). False (nothing changed) for a
    // slot outside 0-10 or a member without that card.
    bool RescindLastCard(int slot);
    // The slot's member's yellow count, red flag and injury flag (0 for a slot outside 0-10).
    int GetYellowCard(int slot) const;
    int GetRedCard(int slot) const;
    int GetInjury(int slot) const;
    // Marks the slot's member injured; refused like a card.
    bool SetInjury(int slot);
    int GetTeamYellowCount() const { return m_teamYellow; }
    int GetTeamRedCount() const { return m_teamRed; }
    bool IsLastCardRed() const { return m_lastCardRed != 0; }
    // Whether the team's booked player (m_cardField) must leave: two yellows or a red; the argument
    // plays no part.
    bool IsPlayerNeedLeave(int unused) const;
    // After a card in a normal match: a player who must leave goes off the pitch (a human's control is
    // handed on), the booked player is forgotten, and a side left with six or fewer on the pitch
    // forfeits 0-3.
    void PunishPlayer(int slot);
    // Takes a footballer off: unavailable, beside the halfway line's touch line (and drawn there).
    static void TakeOffPitch(CPlayer& p);
    // The time factor of the ratings for a match time type: 20, 30, 40, 4 for types 1-4, else 10.
    static int RatingTimeFactor(int timeType);
    // A member's rating points from one item (weights 20, 5, 3, 20, 5, 20, 10), and his match rating:
    // 550 + the items, +20 in a win, -20 in a defeat, within 550-1000.
    int GetPlyScoreInOneMatch(int member, int item) const;
    int GetPlyTotalScoreInOneMatch(int member) const;
    void ResetPlyScoreInOneMatch(int member, int item);
    // A member's raw item value (0 the running counter, 3 assists, 5 goals, 6 the keeper's saves); 0
    // outside 0-6.
    int GetMatchScoreItem(int member, int item) const {
        return item >= 0 && item < kScoreItems ? m_matchStats[Member(member)].items[item] : 0;
    }
    // Squad member 0-29's per-match record (a member outside 0-29 wraps into the squad).
    PlayerMatchStat* MatchStat(int member) { return &m_matchStats[Member(member)]; }
    const PlayerMatchStat& GetMatchStat(int member) const { return m_matchStats[Member(member)]; }
    // A new match's form and fatigue of every member: form the condition the match set-up gives him
    // (conditions[k] for member k), fatigue nothing. The rating items are left to the match counters.
    void StartMatchRecords(const int (&conditions)[kSquad]);
    // The raw item value of the member in a line-up slot.
    int GetOnFieldPlyScoreInfo(int slot, int item) const;
    // Items 1-6 of the slot's member add 1, item 0 adds his footballer's speed / 100; the new value (0
    // for a slot or item out of range, which changes nothing).
    int IncOnFieldPlyScoreInfo(int slot, int item);
    // A shot by the footballer in a line-up slot: his rating item and his side's figures.
    void CountShot(int slot, bool onTarget);
    // --- line-up ---
    // With the automatic-line-up flag set: the best eleven for the formation, written to the line-up
    // table and the set-up's squad list, and the mentality from the two teams' abilities. Without it,
    // only the eleven players' statistics are applied.
    void SetStartingLineUp();
    // One pass of the choice over the slots in order: strict takes only members whose positions
    // match the slot's; the lenient pass fills what is left. A keeper plays only slot 0.
    void SelectPlayerForFormation(const int flags[11], const int order[11], int chosen[11], bool strict);
    // The keeper, then the outfield slots grouped by position, deepest-priority first.
    static void SortFormationPos(const int flags[11], int order[11]);
    // --- the computer's own changes (TeamCpuTactic.cpp) ---
    // At a restart, for a side no human plays: replaces injured players (from minute 61 also a tired
    // or a booked one), changes formation when behind or ahead late on, and sets the mentality. The
    // flag marks the career hero's side, whose changes in the second half follow the hero's standing
    // (CareerHero::HeroChange).
    void UpdateCPUTeamTactic(bool heroSide);
    // The group offsets by formation group (formation id / 3): behind taking off a defender, behind
    // taking off a midfielder, ahead bringing on a defender, ahead bringing on a midfielder.
    static constexpr int16_t kFormationChangeMatrix[8][4] = {
        {3, 1, 0, 0}, {5, 1, 4, -1}, {0, 0, 2, -1}, {0, 3, -3, 4}, {-2, 0, 0, 1}, {-4, -1, 0, 0}, {0, 0, -5, -3}, {0, -4, 0, 0}};
    // The mentality 0-4 of a side for the minute, the goal difference and both abilities.
    static int CpuMentality(int minute, int diff, int ability, int opponentAbility);
    // Swaps byte 2 of entries a and b; counts the change (capped by the set-up's change limit).
    void ChangeCPUPlayer(int a, int b);
    // The bench entry to bring on for a kind (0 keeper by S1, 1 outfield S1, 2 outfield S5, 3+ S0);
    // -1 with 11 members or fewer or when none qualifies.
    int GetBestSubRolePlayer(int kind) const;
    // Every place k takes member k (current and wanted), marks cleared: the table of a fresh team.
    void ResetLineUp();
    // Every entry's current member becomes the wanted one (what the match set-up does with the list
    // SetStartingLineUp writes).
    void CommitLineUp();
    const STeamLineUpEntry& GetLineUpEntry(int k) const { return m_lineUp[Member(k)]; }
    STeamLineUpEntry& LineUpEntry(int k) { return m_lineUp[Member(k)]; }
    int GetChangeCount() const { return m_changeCount; }
    // The joining device of a two-device match counts the changes the host's computer made for this
    // side as it carries them out.
    void AddChangesMadeByHost(int n) { m_changeCount += n > 0 ? n : 0; }

    // The counters of a new match: statistics 0, possession time 1, last change 0, score 0, no scorer,
    // no line-up change made; cards, injuries and ratings cleared.
    void ResetMatchCounters() {
        m_changeCount = 0;
        for (int32_t& w : m_stats)
            w = 0;
        m_possessionTime = 1;
        m_lastPossessionChange = 0;
        m_score = 0;
        m_lastScorer = -1;
        ResetCardsAndRatings();
    }
    // Cards, injuries, sent-off marks and ratings of a new match; the booked player forgotten.
    void ResetCardsAndRatings();
    // The side's plain per-match values for a suspended match, and back (substitutions excepted: the
    // team manager keeps those).
    void TakeMatchBlock(STeamMatchBlock& block) const;
    void RestoreMatchBlock(const STeamMatchBlock& block);

    int m_index = 0;
    unsigned short m_teamId = 0;
    CPlayer m_players[kPlayers];
    // 1 while the team attacks +x, 0 while it attacks -x.
    unsigned char m_attackDirection = 0;
    // 1 attacking, -1 defending.
    int16_t m_possessionState = -1;
    // -1 defend, 1 attack, 2 or 3 contest.
    int16_t m_duelState = 0;
    int32_t m_offsideLine = 0;
    // World x of the lines between the five defending bands, own goal first.
    int32_t m_defendAreaLines[6] = {};
    int32_t m_stats[kStatWords] = {};
    int32_t m_possessionTime = 1;
    int32_t m_lastPossessionChange = 0;
    int32_t m_score = 0;
    int32_t m_lastScorer = -1;
    uint16_t m_foulCount = 0;
    // Contacts of the side judged by the referee this match.
    int32_t m_foulJudgeCount = 0;
    int32_t m_cardField = -1;
    // The kind of the card the booked player (m_cardField) is shown: 0 yellow, 1 red.
    int32_t m_cardKind = 0;
    int8_t m_gkRushOut = 0;
    int8_t m_forwardRun = 0;

private:
    struct SCardRecord {
        int32_t yellow = 0;
        int8_t red = 0;
    };
    static int Slot(int slot);
    static int Member(int member);
    // The squad member a slot's footballer takes, and the statistics applied to him.
    void BindSlotPlayer(int slot, int member);
    void ApplyPlayerStatistics(int slot);
    void ChangeSlotSkills(int slot, const int* bytes, int count, int delta, bool halve);
    void BindInputs(int firstSlot, int teamId);
    // The steps of the defence assignment.
    void ReleaseMarksOfUnavailable();
    void MarkTheOwner(int slot, const CPlayer* owner);
    void StartPressing(int slot, const CPlayer* owner, int ownerZone);
    void AssignPressing(const CPlayer* owner, int ownerZone);
    void AssignCover();
    void PlaceSlot(int slot, int x, int z, int facing);
    void AssignSpecialSupport(CSupportPool& pool, const CPlayer* owner);
    int TrainingState() const;

    SCardRecord m_cards[kSquad] = {};
    int16_t m_reportedRating[kSquad] = {};
    int8_t m_injured[kSquad] = {};
    int8_t m_sentOff[kSquad] = {};
    // Whether squad member k holds a footballer (not an empty roster place or a blank record).
    bool m_present[kSquad] = {};
    // Each squad member's per-match record: form, fatigue and rating items. The footballer in his slot
    // points at it.
    PlayerMatchStat m_matchStats[kSquad] = {};
    _TeamDataBase m_teamInfo = {};
    int32_t m_teamDbId = 0;
    uint8_t m_ability[kSquad][TeamAbility::kWorkingBytes] = {};
    _PlayerDataBase m_squad[kSquad] = {};
    std::unique_ptr<CAIPool> m_pools[POOL_COUNT];
    std::unique_ptr<CCoach> m_pCoach;
    int8_t m_occupancy[kGridRows][kGridColumns] = {};
    int32_t m_tactic[kTactics] = {};
    int32_t m_mentality = 2;
    STeamSlotFormation m_formation[kPlayers];
    STeamSlotCell m_cell[kPlayers];
    TeamShareStatus* m_pStatus = nullptr;
    CInputManager* m_pInputManager = nullptr;
    CTeam* m_pOpponent = nullptr;
    int8_t m_posGrid[kGridColumns][kGridRows] = {};
    STeamLineUpEntry m_lineUp[kSquad] = {};
    int32_t m_changeCount = 0;
    int32_t m_formationId = 0;
    int16_t m_teamYellow = 0;
    int32_t m_teamRed = 0;
    int32_t m_lastCardRed = 0;
    bool m_autoLineUp = false;
    const CFormationTable* m_pFormations = nullptr;
    ITeamDataSource* m_pSource = nullptr;
    STeamAreaParams m_area;
};
