// The support pool: the ball owner's team-mates who run to offer themselves while the team attacks (a
// straight run forward, a close-support point beside the owner, a run into free space, a fixed point),
// wait there facing the ball and go back to the formation. Filled each tick by CTeam::AssignSupportPlayerEX.
#pragma once

#include "match/TeamPools.h"

#include "engine/math/Vector.h"

#include <cstdint>

class CPlayer;

enum _SupportType : int {
    SUPPORT_NONE = 0,
    SUPPORT_FORWARD_RUN = 1,
    SUPPORT_CLOSE = 2,
    SUPPORT_SEEK_SPACE = 3,
    SUPPORT_SPECIAL_AREA = 4,
    SUPPORT_ARRIVED = 5,
};

class CSupportPool final : public CAIPool {
public:
    // What a member's step does with his record.
    struct SRecord {
        int32_t type = SUPPORT_NONE;
        // The last type other than "arrived" Add gave him; the assignment reads it.
        int32_t lastType = SUPPORT_NONE;
        M3DXVector3 target{0, 0, 0};
        // Ticks left to wait.
        float waitTimer = 0;
        // 0 choose the target and start the run, 1 running.
        int32_t phase = 0;
        int32_t specialSlot = 0;
        int32_t specialArea = 0;
    };
    // A straight run forward goes this far ahead of the runner.
    static constexpr int kForwardRunLength = 30000;
    // The arrived member waits this many ticks facing the ball, the forward runner this many.
    static constexpr float kArrivedWait = 30.0f;
    static constexpr float kForwardRunWait = 10.0f;

    int GetType() const override { return POOL_SUPPORT; }
    int Add(int slot) override { return CAIPool::Add(slot); }
    // Makes the player of slot a member of type t (a forward run deep in the opposing half becomes a
    // run into space). 0 when refused (a running support of a central defender or holding player, or
    // of the last central midfielder of a side without one, or the base refuses), else 1.
    int Add(int slot, _SupportType t);
    int Add(int slot, _SupportType t, _SupportType last);
    void SetSpecialArea(int slot, int a, int b);
    // Empties the pool while a player holds the ball in his hands, else one step of every member.
    void Update() override;
    void InitializePool(CTeam* team) override;

    void UpdateOneSupporter(int slot);
    // The member's target for his type, kept on the pitch and behind the offside line.
    void GetSupportPostion(int slot);
    // The lanes (entries 1 -z, 2 centre, 3 +z) a running supporter p of o may take: true when any.
    static bool GetSeekDir(const CTeam& team, const CPlayer& p, const CPlayer& o, signed char lanes[8]);
    // The eight team-frame dir8 around the reference player left open by opponents and distance.
    bool GetSupportDir(int slot, bool open[8]) const;
    void GetBestScoopPositionEX(int slot, M3DXVector3* out);
    int GetBestSeekPositionEX(int slot, M3DXVector3* out);
    bool HavePlayerForSeekingSpace() const;

    const SRecord& Record(int slot) const { return m_records[slot >= 0 && slot < kCapacity ? slot : 0]; }
    SRecord& RecordOf(int slot) { return m_records[slot >= 0 && slot < kCapacity ? slot : 0]; }
    // The ball owner, else the team's expected receiver; null without either.
    const CPlayer* ReferencePlayer() const;

private:
    float TickIncrement() const;
    // RunTo to the record's target: a new command unless a RunTo is running, whose destination moves.
    void RunToTarget(CPlayer& p, const SRecord& r, int kind, int speed, int faceRun);
    void MarkSeekPattern(int cx, int cz, bool set);

    SRecord m_records[kCapacity];
};
