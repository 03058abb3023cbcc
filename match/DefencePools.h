// The pools of a team without the ball: the mark pool (defender and opponent pairs, goal-side marking
// points), the press pool (presser and assistant on the carrier) and the go-for-ball pool (the one
// player sent after a loose ball). Made by TeamPools::Create; filled by the team's defence and get-ball
// assignments (TeamDefence.cpp).
#pragma once

#include "match/TeamPools.h"

#include "engine/math/Vector.h"

#include <cstdint>

// Slot 4. Pairs of a marker (line-up slot of this team) and the opponent he marks.
class CMarkPool final : public CAIPool {
public:
    int GetType() const override { return POOL_MARK; }
    int GetLevel() const override { return 0; }
    // Pairs marker slot with opponent slot opp. A computer team (or one without User Defense) only
    // takes an opponent who owns the ball or stands in this team's penalty area. 1 when the pair is
    // recorded, 0 when it is refused or cannot be recorded (pool full, marker already a member).
    int AddPair(int slot, int opp);
    int Remove(int slot) override;
    void Clean() override;
    void Update() override;

    // The marker of opponent slot opp, -1 none.
    int ChechEnemyInMark(int opp) const;
    // The in-position flag of opp's first marker; 0 when unmarked.
    int CheckEnemyBeMarked(int opp) const;
    // The opponent marked by the member of slot, -1 when he is no member.
    int GetPlayerMarkID(int slot) const;
    // The per-tick orders of member j against his opponent; deepest is the deepest team-mate's slot.
    void UpdateOnePlayer(CPlayer* m, int j, int deepest);
    // The marking point last given to the player of slot (valid once TargetSet).
    const M3DXVector3& LastTarget(int slot) const { return m_lastTarget[SlotIndex(slot)]; }
    bool TargetSet(int slot) const { return m_targetSet[SlotIndex(slot)] != 0; }

private:
    struct SEntry {
        int32_t opp = -1;
        int8_t inPosition = 0;
    };
    static int SlotIndex(int slot) { return slot >= 0 && slot < kCapacity ? slot : 0; }
    // Whether the opponent of slot opp may be marked where he stands.
    bool Markable(const CPlayer& o) const;
    CPlayer* Opponent(int opp) const;

    SEntry m_entries[kCapacity];
    M3DXVector3 m_lastTarget[kCapacity] = {};
    int8_t m_targetSet[kCapacity] = {};
};

enum _PRESS_TYPE : int {
    PRESS_NONE = -1,
    PRESS_MAIN = 0,
    PRESS_ASSIST = 1,
};

// Slot 5. Up to two players at the opposing carrier: the presser and his assistant.
class CPressPool final : public CAIPool {
public:
    int GetType() const override { return POOL_PRESS; }
    int GetLevel() const override { return 0; }
    void InitializePool(CTeam* team) override;
    int AddPress(int slot, _PRESS_TYPE type);
    int Remove(int slot) override;
    void Clean() override;
    void Update() override;
    // The main presser's slot (a computer-controlled one), -1 none.
    int GetPressPlayerID() const;
    // The assistant's slot, -1 none.
    int GetAsistPlayerID() const;
    int TypeAt(int i) const { return i >= 0 && i < 2 ? m_type[i] : PRESS_NONE; }

private:
    void UpdateOnePlayer(CPlayer* p, int i);
    int32_t m_type[2] = {PRESS_NONE, PRESS_NONE};
};

// Slot 6. The one player who runs for the loose ball.
class CGoForBallPool final : public CAIPool {
public:
    int GetType() const override { return POOL_GO_FOR_BALL; }
    int GetLevel() const override { return 0; }
    void InitializePool(CTeam* team) override;
    int Add(int slot) override;
    int Remove(int slot) override;
    void Update() override;
    // The member's slot, -1 when the pool is empty.
    int GetPlayerID() const;
    // The computer member's first-time kick: the dribble pool's forced decision, repeated each tick
    // until a kick starts.
    void DoDirect();
    bool KickStarted() const { return m_kickStarted != 0; }

private:
    int8_t m_kickStarted = 0;
    int8_t m_human = 0;
};
