// The controller's power gauge: watches the pass and shoot keys of the controlled footballer, decides a
// short pass at once and charges long passes, through passes, crosses and shots until release or full.
#pragma once

#include <cstdint>

class CInput;
class CPlayer;

// A decided kick as the footballer's input actions take it.
struct _PowerGuageResult {
    // 1 long pass, 2 short pass, 4 shot, 15 and 18 the free-kick short passes, 0x8001 quick long pass,
    // 0x8002 through pass, 0xC001 cross.
    uint16_t kind = 0;
    float power = 0;
    // 1 when charging ended by releasing the key (0 for a shot with no opponent near the ball).
    int8_t quick = 0;
    // 0 normal, 1 clearance from the own third, 2 shot from the own half.
    int32_t clearance = 0;
    int8_t lob = 0;
    // The charge was broken off as a feint.
    int8_t fake = 0;
    // Updates since the result became ready.
    int16_t ticks = 0;
};

class CActionPowerGuage {
public:
    // Gauge kinds.
    static constexpr int kLongPass = 1;
    static constexpr int kShortPass = 2;
    static constexpr int kShoot = 4;
    static constexpr int kQuickLongPass = 0x8001;
    static constexpr int kThroughPass = 0x8002;
    static constexpr int kCross = 0xC001;
    // Charge-speed tuning variables (power per 50 ms).
    static constexpr int kVarShoot = 315;
    static constexpr int kVarLongPass = 316;
    static constexpr int kVarThroughPass = 317;
    static constexpr int kVarCorner = 318;
    static constexpr int kVarFreeKick = 319;
    static constexpr int kVarPenalty = 320;
    static constexpr int kVarGoalKick = 321;

    virtual ~CActionPowerGuage() = default;
    // Binds the gauge to its controller and forgets a one-two request.
    void Initialize(CInput* input);
    // Once per tick for the controller's footballer.
    void Update();
    // Copies a ready result and answers true; false (nothing copied) while none is ready.
    bool GetPowerGuageResult(_PowerGuageResult* out) const;
    // Copies the result whether ready or not.
    void GetSyncPowerGuageResult(_PowerGuageResult* out) const;
    // Idle: not charging, nothing ready, the result zeroed, the key-hold count off.
    void ClearPowerGuage();
    void DoOneTwoPass();
    // A full result of a shot of power (nothing for -1).
    void JustShoot(int power);
    // Decides a short pass (a clearance when the opposing keeper's kick lands deep in the own third).
    void DoShortPass();
    // The footballer's input actions took the ready result: nothing waits any more.
    void TakeResult();
    // A power from a peer or a replay: 0-100, 0 for anything below.
    static float ClampPower(float power);

    const _PowerGuageResult& Result() const { return m_result; }
    bool IsCharging() const;
    bool IsReady() const;
    int GetSpeed() const { return m_iSpeed; }
    // The aim direction (dir16, -1 none) the long pass and penalty read, and its reset.
    int GetAimDirection() const { return m_iAimDir; }
    void ResetAimDirection() { m_iAimDir = -1; }
    int GetKeyHoldCount() const { return m_iKeyHold; }

private:
    CPlayer* Player() const;
    void SetReady(bool ready);
    void SetCharging(bool charging);
    void SetKind(int kind);
    void SetPower(float power);
    // The charge speed of an open-play kick or of the set-piece kick under way.
    int SpeedFor(int openPlayVar) const;
    // The player's team attacks, or the ball is in a pass or a long pass.
    bool MayPass() const;
    void Decide(bool released, bool fake);
    void StartShot();

    CInput* m_pInput = nullptr;
    _PowerGuageResult m_result{};
    int8_t m_bAimStarted = 0;
    int m_iSpeed = 0;
    int m_iAimDir = -1;
    int m_iKeyHold = -1;
    // The key whose release decides the charge (0 while nothing charges).
    unsigned m_nChargeKey = 0;
};
