// The officials' pools: one object per kind of officials' behaviour (walk-out, decision, each
// restart, half end, open play, the coach interaction ...) and the factory that makes them. Owned by
// CTeamManager, which picks and ticks one.
#pragma once

#include <memory>

class CTeamManager;
class CReferee;

enum REFEREE_POOL_TYPE : int {
    RP_NONE = -1,
    RP_ENTRANCE = 0,
    RP_DECISION = 1,
    RP_KICKOFF = 2,
    RP_GOALKICK = 3,
    RP_CORNER = 4,
    RP_THROWIN = 5,
    RP_CARD = 6,
    RP_FREEKICK = 7,
    RP_PENALTY = 8,
    RP_HALFEND = 9,
    RP_INTERACTION = 10,
    RP_REPOSITION = 11,
    RP_SUBSTITUTION = 12,
    RP_NORMAL = 13,
    RP_COUNT = 14,
};

class CRefereePool {
public:
    virtual ~CRefereePool() = default;
    CRefereePool() = default;
    CRefereePool(const CRefereePool&) = delete;
    CRefereePool& operator=(const CRefereePool&) = delete;

    // Binds the pool to the manager; called once, right after the pool is made.
    void InitializePool(CTeamManager* manager) { m_pManager = manager; }
    // A new phase for this pool: its counter 0, then its own start.
    void InitializeAction() {
        m_nCounter = 0;
        ++m_nStarts;
        OnInitializeAction();
    }
    // How many phases the pool has started since it was made.
    int GetStartCount() const { return m_nStarts; }
    // Each official's running command is cancelled and he gets the idle command.
    void Clean();
    // Forwards to the team manager's set-piece step.
    void SetPlacementState(int step);
    // The official of a type 0-3 (null before the pool is bound).
    CReferee* Referee(int type) const;
    virtual void Update() {}
    // The entrance pool's start and walk-out steps; nothing for the others.
    virtual void Start() {}
    virtual void OnPlacementStateChange() {}
    virtual int GetEntranceStep() const { return 0; }
    virtual int GetType() const = 0;
    // The pool's answer to a request to skip its phase; only the half-end pool has one.
    virtual void Skip() {}
    // The user's request to skip the scene (the walk-out's); nothing for the others.
    virtual void SkipByUser() {}

protected:
    virtual void OnInitializeAction() {}
    CTeamManager* m_pManager = nullptr;
    int m_nCounter = 0;

private:
    int m_nStarts = 0;
};

namespace RefereePools {

// Makes the pool of a type 0-13 (null for any other).
std::unique_ptr<CRefereePool> Create(int type);

} // namespace RefereePools
