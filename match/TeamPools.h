// The pools through which a team's players get their orders: the pool types, the pool interface the
// team holds, and the one factory that makes each team's 21 pools. Used by CTeam.
#pragma once

#include <memory>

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

// What the team asks of a pool. The pools themselves (membership, decisions) are built by the AI
// issues; until then every slot holds a pool that reports its type and level and does nothing.
class CAIPool {
public:
    virtual ~CAIPool() = default;
    virtual void OnInitializeAction() {}
    virtual void Skip() {}
    // Precedence between pools: a pool may take a player from a pool of lower level.
    virtual int GetLevel() const { return 0; }
    virtual void Clean() {}
    virtual void Update() {}
    // Binds the pool to its team; called once, right after the pool is made.
    virtual void InitializePool(CTeam* team) { m_pTeam = team; }
    virtual int GetType() const = 0;
    CTeam* GetTeam() const { return m_pTeam; }

protected:
    CTeam* m_pTeam = nullptr;
};

namespace TeamPools {

// The order in which a team makes its pools (each right into its slot).
extern const AI_POOL_TYPE kCreationOrder[POOL_COUNT];
// The type and level the pool of a slot reports; slot must be 0-20.
int TypeOfSlot(int slot);
int LevelOfSlot(int slot);
// Makes the pool of a slot 0-20 (null for any other slot). The one place where pools are made: the
// AI issues swap their pools in here.
std::unique_ptr<CAIPool> Create(int slot);

} // namespace TeamPools
