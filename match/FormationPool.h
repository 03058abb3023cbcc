// The formation pool: the outfield players with no other task, kept in their formation places by RunTo
// and TurnOn orders, out of crowded cells, turned to the ball or drifting round their spot when idle.
// Made by the pool factory into each team's slot 0; the team's default positions read its positions.
#pragma once

#include "match/AIData.h"
#include "match/TeamPools.h"

#include "engine/math/Vector.h"

class CPlayer;

class CTeam;

// Whether the player of slot stands in the zone of formation record info, moved by his strategy
// offsets (half of each, in cells): -1 inside (the edges, half a cell beyond the outer cells, included),
// else his distance from the record's point in 256ths of a cell (0 or more). For the pool's arrival
// test: the narrow radius only for a player on that point, the arrival kept only at distance 1.
int IsPlayerInNextActiveZone(const CTeam& team, int slot, const _TeamFormation_PlayerInfo& info);

class CFormationPool final : public CAIPool {
public:
    // Arrival states of a member.
    static constexpr int kRunning = 0;
    static constexpr int kAboutToTurn = 1;
    static constexpr int kSettled = 2;
    // What GetFormationType answers for a slot that is not a member.
    static constexpr int kNotMember = -1;

    CFormationPool();
    int GetLevel() const override { return 5; }
    int GetType() const override { return 0; }
    // The base Add; on success the slot's update timer restarts.
    int Add(int slot) override;
    // The base Remove; the member's cell marks on the occupancy grid go with him.
    int Remove(int slot) override;
    // The base Clean; the members' cell marks go first.
    void Clean() override;
    void InitializePool(CTeam* team) override;
    // Walks the members on their staggered cadence (see the .cpp). Allocates nothing.
    void Update() override;
    void UpdateOnePlayer(CPlayer* p, int member, const M3DXVector3& ref);

    // What the formation positions of one reference point share: the column and row bands it stands
    // in with its percentage across each, the situation block, and whether (and which) attacking
    // midfielder drops back while the team has the ball. The same for every player of the team.
    struct SReference {
        M3DXVector3 ref{0, 0, 0};
        int colBand = 4;
        int colPct = 100;
        int rowBand = 4;
        int rowPct = 100;
        int situation = 0;
        bool moveBack = false;
        const CPlayer* attMid = nullptr;
    };
    SReference ReferenceFor(const M3DXVector3& ref) const;

    // The formation position (world x, z) of p for the reference point, and the band and the
    // situation-block record it used.
    const _TeamFormation_PlayerInfo& GetMyPosition(CPlayer* p, int* x, int* z, const M3DXVector3& ref, int* col,
                                                   int* row);
    // The same from the reference's shared part.
    const _TeamFormation_PlayerInfo& GetMyPosition(CPlayer* p, int* x, int* z, const SReference& r);
    // The record p takes in the reference's block; who receives the footballer whose place he takes
    // (his stand-in, else himself).
    const _TeamFormation_PlayerInfo& RecordFor(CPlayer* p, const SReference& r, CPlayer** who) const;
    // The position of who (the footballer whose place is taken) from the record, before the formation
    // shift: x in the team's frame within the pitch, the offside line and the box, z final (see the .cpp).
    int PlaceUnshifted(const CPlayer* who, int* z, const _TeamFormation_PlayerInfo& info, const SReference& r);
    // The world x of a team-frame x from PlaceUnshifted once the formation shift is added (and the
    // sweeper's line applied).
    int ShiftedX(const CPlayer* who, int fx) const;
    // The situation-block record p uses in block col + 5 row + 25 situation.
    const _TeamFormation_PlayerInfo& GetPlayerInfo(const CPlayer* p, int col, int row, int situation) const;
    // mid: the highest slot 1-10 with role 8, hold: with role 5 (0 when none).
    void SetupMidAndDefCenterInformation(int& mid, int& hold) const;
    bool IsThePlayerThatNeedMoveBack(int mid, int hold, const CPlayer* p) const;
    // The arrival state of the member of that slot; kNotMember for any other slot.
    int GetFormationType(int slot) const;
    // Called when the ball changes team; nothing reads what it would change.
    void ForceRefresh() {}

    void SetReference(const M3DXVector3& ref) { m_vReference = ref; }
    const M3DXVector3& GetReference() const { return m_vReference; }
    void SetFormationShift(int shift) { m_nFormationShift = shift; }
    int GetFormationShift() const { return m_nFormationShift; }
    // Slot s's update timer (ticks since its last update).
    float GetUpdateTimer(int slot) const { return slot >= 0 && slot < kCapacity ? m_fUpdateTimer[slot] : 0.0f; }

private:
    // The slot whose formation record p takes: the cover partner, else the swap slot, else the other
    // wide midfielder under tactic type 2, else his own; -1 for his own.
    int StandInSlot(const CPlayer* p) const;
    void IssueRunTo(CPlayer* p, int kind, int speed, int faceRun, const M3DXVector3& dest);
    // TurnOn towards the ball: the best direction to turn to, or the direction to it.
    void TurnToBall(CPlayer* p, bool best);
    void Idle(CPlayer* p, int member, const M3DXVector3& target);
    void MoveOutOfCrowd(CPlayer* p, int& tx, int& tz);
    void ModifyDestination(CPlayer* p, const M3DXVector3& dest);

    int m_arrival[kCapacity] = {};
    float m_fUpdateTimer[kCapacity] = {};
    M3DXVector3 m_vDrift[kCapacity] = {};
    float m_fIdleTimer[kCapacity] = {};
    int m_nFormationShift = 0;
    // The occupancy cell (column, row) each slot's target marks; -1 for none.
    int m_marked[kCapacity][2] = {};
    M3DXVector3 m_vReference{0, 0, 0};
};
