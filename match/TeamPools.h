// The pools through which a team's players get their orders: the pool types, the pool interface the
// team holds, and the one factory that makes each team's 21 pools. Used by CTeam.
#pragma once

#include <memory>

class CPlayer;
class CTeam;

// Pool slot of a team; also the type a pool reports, except half time (8) and entrance (15).
enum AI_POOL_TYPE : int {
    POOL_FORMATION = 0,
    POOL_DRIBBLE = 1,
    POOL_TACTIC = 2,
    POOL_SPEECH_CONTROL = 3,
    POOL_MARK = 4,
    POOL_PRESS = 5,
    POOL_GO_FOR_BALL = 6,
    POOL_SUPPORT = 7,
    POOL_EMOTION = 8,
    POOL_KICK_OFF = 9,
    POOL_GOAL_KICK = 10,
    POOL_CORNER_KICK = 11,
    POOL_THROW_IN = 12,
    POOL_CARD = 13,
    POOL_INTERACTION = 14,
    POOL_FREE_KICK = 15,
    POOL_PENALTY = 16,
    POOL_HALF_TIME = 17,
    POOL_ENTRANCE = 18,
    POOL_REPOSITION = 19,
    POOL_SUBSTITUTION = 20,
    POOL_COUNT = 21,
};

// The base of every group of players one piece of team AI drives: membership (a player is in at most
// one pool, mirrored in his current and previous pool fields), a level for precedence between pools,
// an action timer for the placements, player reset and the choice of free cells on the team's position
// grid. A team makes one pool of each type into its slots and calls InitializePool once.
class CAIPool {
public:
    static constexpr int kCapacity = 11;

    CAIPool() = default;
    virtual ~CAIPool() = default;
    CAIPool(const CAIPool&) = delete;
    CAIPool& operator=(const CAIPool&) = delete;

    virtual void OnInitializeAction() {}
    virtual void Skip() {}
    // The pool's phase is over (the emotion pool's scene ends with the restart's set-up).
    virtual void OnExit() {}
    // A set-piece step began while the pool's restart runs (the free kick and the penalty act on it).
    virtual void OnPlacementStateChange() {}
    // Precedence between pools: a pool may take a player from a pool of lower level.
    virtual int GetLevel() const { return 0; }
    // Adds the team's player of slot 0-10: 0 (nothing changed) for a full pool, a slot outside 0-10 or
    // a player already here; else he leaves his old pool (recorded as his previous one) and 1.
    virtual int Add(int slot);
    // Removes the first member of that slot: his former place in the list, or -1 when he is not here.
    virtual int Remove(int slot);
    // Empties the pool; every player of the team whose pool reports this pool's type is detached from
    // it, and also removed from that pool's list so that membership and his pool field agree.
    virtual void Clean();
    virtual void Update() {}
    // Binds the pool to its team and cleans it; called once, right after the pool is made.
    virtual void InitializePool(CTeam* team);
    virtual int GetType() const = 0;

    CTeam* GetTeam() const { return m_pTeam; }
    int GetCount() const { return m_count; }
    // Member i (0 .. count-1); null outside.
    CPlayer* GetMember(int i) const { return i >= 0 && i < m_count ? m_members[i] : nullptr; }
    bool Contains(int slot) const;

    // Action timer 0, then OnInitializeAction.
    void InitializeAction();
    float GetActionTimer() const { return m_fActionTimer; }
    // True when this pool's level is above level.
    bool CanCover(int level) const { return GetLevel() > level; }
    // The match difficulty the device holds (0 without one).
    int GetDifficult() const;
    void SetPlacementState(int state);
    // The team's human control switching; the player is not used.
    void SetPlayerInputHandle(CPlayer* player);
    // Behaviour 0, command and state Wait (the running state completed first), standing still.
    static void ResetPlayer(CPlayer* p);
    // Clears the team's position grid and reserves the stored cells of the available outfield players
    // that sit in pools of another type.
    void InitializePositionGrid();
    // Reserves the free cell nearest p (his own when free; a ring search up to 8 cells in play, 16
    // otherwise) and, with place set, puts him in it.
    void SelectPosition(CPlayer* p, signed char place);

protected:
    // The reservation radius of the grid operations.
    int ReservationRadius(bool decision) const;
    int MatchState() const;

    float m_fActionTimer = 0;
    int m_count = 0;
    int m_capacity = kCapacity;
    CPlayer* m_members[kCapacity] = {};
    CTeam* m_pTeam = nullptr;
};

namespace TeamPools {

// The order in which a team makes its pools (each right into its slot).
extern const AI_POOL_TYPE kCreationOrder[POOL_COUNT];
// The type and level the pool of a slot reports; slot must be 0-20.
int TypeOfSlot(int slot);
int LevelOfSlot(int slot);
// Makes the pool of a slot 0-20 (null for any other slot). The one place where pools are made.
std::unique_ptr<CAIPool> Create(int slot);

} // namespace TeamPools
