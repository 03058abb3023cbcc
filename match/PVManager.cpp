// The production-value cut-scene chooser: flags to conditions, the lists drawn without repeats and the
// stoppage's choice. Used by the match's stoppages and the states that stage a cut-scene of their own.
#include "match/PVManager.h"

#include "core/Assert.h"
#include "engine/math/Random.h"

#include <cstddef>
#include <initializer_list>

namespace {

// The types each listed condition shows, in refill order.
constexpr int kShotMissed[] = {25, 26, 27, 28, 29, 30, 31};
// Refill passes the length of these four lists as a literal, so adding or removing a type here
// means changing the number there too.
constexpr int kPassOut[] = {3, 4, 5, 6, 7};
constexpr int kInArea3[] = {1};
constexpr int kGoal[] = {35, 36};

// The restarts' fixed sets, drawn with repetition.
constexpr int kPVManagerThrowIn[] = {10, 13, 14, 17, 18, 19};
constexpr int kPVManagerCorner[] = {13, 14, 15, 16, 17, 18, 19, 20, 22, 24};
// With a single entry the draw always gives type 8.
constexpr int kFreeKick[] = {8};
constexpr int kFoulFreeKick[] = {2, 9, 13, 14, 15, 16, 17, 18, 19, 21, 33};
constexpr int kPenalty[] = {13, 14};
constexpr int kCard[] = {11};

// The array's length comes from its type, so these sets can grow without another change. Nothing
// is removed, and the same type may come up twice running.
template <std::size_t N> int Draw(const int (&set)[N]) { return set[Math::Random(0, static_cast<int>(N) - 1)]; }

} // namespace

// The range is tested again after the assert, so a bad flag is still refused where the assert does
// not stop the program.
bool CPVManager::FlagOk(int flag) {
    ELEVEN_ASSERT(flag >= 0 && flag < kFoundCount, "a cut-scene flag is 0-17");
    return flag >= 0 && flag < kFoundCount;
}

bool CPVManager::CondOk(int cond) {
    ELEVEN_ASSERT(cond >= 0 && cond < kConditionCount, "a cut-scene condition is 0-15");
    return cond >= 0 && cond < kConditionCount;
}

// Resets the flags, the enables and the lists with their finished marks. The m_bCutScenes setting
// is not touched.
void CPVManager::NewMatch() {
    for (bool& f : m_bFoundCondition)
        f = false;
    for (_PVConditionInfo& c : m_Condition)
        c = _PVConditionInfo{};
}

void CPVManager::AddPV(int cond, int type) {
    if (!CondOk(cond))
        return;
    _PVConditionInfo& c = m_Condition[cond];
    // Looked for before the size check, so adding a type already in a full list is a quiet no-op
    // and not an assert.
    for (int i = 0; i < c.m_nCount; ++i)
        if (c.m_aPVList[i] == type)
            return;
    ELEVEN_ASSERT(c.m_nCount < kListSize, "a cut-scene list holds at most 20 types");
    if (c.m_nCount >= kListSize)
        return;
    c.m_aPVList[c.m_nCount++] = type;
}

// Removing 4 from {3, 4, 5} leaves {3, 5}: later types move down, their order is kept and the
// freed slot is zeroed. AddPV admits no duplicates, so the first match is the only one. The
// finished mark is left to SelectPV.
void CPVManager::DeletePV(int cond, int type) {
    if (!CondOk(cond))
        return;
    _PVConditionInfo& c = m_Condition[cond];
    for (int i = 0; i < c.m_nCount; ++i) {
        if (c.m_aPVList[i] != type)
            continue;
        for (int k = i; k + 1 < c.m_nCount; ++k)
            c.m_aPVList[k] = c.m_aPVList[k + 1];
        c.m_aPVList[--c.m_nCount] = 0;
        return;
    }
}

// Lasts only until FoundConditionToCond next runs, which rewrites every enable from the flags.
void CPVManager::SetPVConditionEnable(int cond, bool on) {
    if (CondOk(cond))
        m_Condition[cond].m_bEnabled = on;
}

void CPVManager::SetPVFoundCondition(int flag, bool on) {
    if (!FlagOk(flag))
        return;
    // The range test relies on the order of the flag enumerators; one inserted between these two
    // becomes a set piece as well.
    const bool setPiece = (flag >= PV_FOUND_CORNER && flag <= PV_FOUND_ATTACKING_FREEKICK) ||
                          flag == PV_FOUND_KEEPER_CATCH;
    // With cut-scenes off, a set-piece flag is stored as false even when on is true. Switching a
    // flag off works either way.
    m_bFoundCondition[flag] = on && (m_bCutScenes || !setPiece);
}

void CPVManager::SetPVFoundConditionByBallState(int s) {
    // All three are cleared first, so at most one is set afterwards; a state not listed, such as 1
    // or 12, leaves none.
    m_bFoundCondition[PV_FOUND_OUT_FROM_SHOT] = false;
    m_bFoundCondition[PV_FOUND_OUT_FROM_PASS] = false;
    m_bFoundCondition[PV_FOUND_OUT_FROM_LONG_BALL] = false;
    if (s == 2 || s == 3)
        m_bFoundCondition[PV_FOUND_OUT_FROM_SHOT] = true;
    else if (s == 5 || s == 7 || s == 9)
        m_bFoundCondition[PV_FOUND_OUT_FROM_LONG_BALL] = true;
    else if (s == 4 || s == 6 || s == 8 || s == 10 || s == 11)
        m_bFoundCondition[PV_FOUND_OUT_FROM_PASS] = true;
}

void CPVManager::FoundConditionToCond() {
    const bool* f = m_bFoundCondition;
    // Conditions without a line below end up disabled, whatever they were before. The numbers
    // index the flags, so reordering the flag enumerators would change these rules.
    for (_PVConditionInfo& c : m_Condition)
        c.m_bEnabled = false;
    m_Condition[PV_COND_SHOT_MISSED].m_bEnabled = f[2] && !f[6];
    // Needs one flag from each pair: f[3] with f[8] enables it, f[3] with f[4] does not.
    m_Condition[PV_COND_PASS_OUT].m_bEnabled = (f[3] || f[4]) && (f[7] || f[8]);
    m_Condition[PV_COND_PLAYER_IN_AREA_3].m_bEnabled = f[5] && !f[6];
    m_Condition[PV_COND_GOAL].m_bEnabled = f[0];
    m_Condition[PV_COND_USER_CORNER].m_bEnabled = f[9] && f[17];
    m_Condition[PV_COND_GOALKICK].m_bEnabled = f[10];
    m_Condition[PV_COND_THROWIN].m_bEnabled = f[11];
    m_Condition[PV_COND_PERIOD_KICKOFF].m_bEnabled = f[12];
    m_Condition[PV_COND_ATTACKING_FREEKICK].m_bEnabled = f[13];
    m_Condition[PV_COND_FREEKICK_TAKER].m_bEnabled = f[13];
    m_Condition[PV_COND_DEBUG].m_bEnabled = f[14];
    m_Condition[PV_COND_KEEPER_CATCH].m_bEnabled = f[15];
    m_Condition[PV_COND_KEEPER_PARRY_CORNER].m_bEnabled = f[16] && f[9];
}

bool CPVManager::IsPVConditionUsed(int cond) const { return CondOk(cond) && m_Condition[cond].m_bEnabled; }

// An out-of-range condition reports finished, in line with the count of 0 that GetPVCount gives
// for it.
bool CPVManager::IsPVConditionFinish(int cond) const { return !CondOk(cond) || m_Condition[cond].m_bFinished; }

bool CPVManager::IsPVFoundCondition(int flag) const { return FlagOk(flag) && m_bFoundCondition[flag]; }

int CPVManager::GetPVCount(int cond) const { return CondOk(cond) ? m_Condition[cond].m_nCount : 0; }

// Clears the flags alone. The lists keep what is left of them, which is how repeats are avoided
// from one stoppage to the next.
void CPVManager::CleanFoundConditon() {
    for (bool& f : m_bFoundCondition)
        f = false;
}

int CPVManager::SelectPV(int cond) {
    if (!CondOk(cond))
        return kNoType;
    _PVConditionInfo& c = m_Condition[cond];
    // An empty list is marked finished, so the next ChooseStoppage that reaches this condition
    // refills it.
    if (c.m_nCount <= 0) {
        c.m_bFinished = true;
        return kNoType;
    }
    const int type = c.m_aPVList[Math::Random(0, c.m_nCount - 1)];
    DeletePV(cond, type);
    // From {35, 36}, drawing 36 leaves {35} unfinished; drawing 35 next empties the list and marks
    // it finished.
    c.m_bFinished = c.m_nCount == 0;
    return type;
}

// Adds the full set again; conditions without a set get nothing. The finished mark stays up until
// SelectPV sets it anew, so a draw should follow.
void CPVManager::Refill(int cond) {
    const auto add = [&](const int* types, int n) {
        for (int i = 0; i < n; ++i)
            AddPV(cond, types[i]);
    };
    switch (cond) {
    case PV_COND_GOAL: add(kGoal, 2); break;
    case PV_COND_PASS_OUT: add(kPassOut, 5); break;
    case PV_COND_PLAYER_IN_AREA_3: add(kInArea3, 1); break;
    case PV_COND_SHOT_MISSED: add(kShotMissed, 7); break;
    default: break;
    }
}

int CPVManager::ChooseStoppage(int restart) {
    // Written directly, without the m_bCutScenes test of SetPVFoundCondition, and cleared for
    // other restarts. The remaining flags must already be set by the caller.
    m_bFoundCondition[PV_FOUND_RESTART_KICKOFF] = restart == 2;
    m_bFoundCondition[PV_FOUND_RESTART_THROWIN] = restart == 4;
    m_bFoundCondition[PV_FOUND_RESTART_GOALKICK] = restart == 5;
    FoundConditionToCond();
    // The order is the priority: with a goal and a missed shot both enabled, the goal decides and
    // the shot's list is not drawn from. The first enabled condition returns even when its draw
    // gives kNoType.
    for (int cond : {PV_COND_GOAL, PV_COND_PASS_OUT, PV_COND_PLAYER_IN_AREA_3, PV_COND_SHOT_MISSED}) {
        if (!m_Condition[cond].m_bEnabled)
            continue;
        // Refilled only once used up, so a type returns after the whole list has been shown,
        // though the last of one round can open the next.
        if (m_Condition[cond].m_bFinished)
            Refill(cond);
        return SelectPV(cond);
    }
    // Reached when none of the four listed conditions is enabled. Restarts 2 and 5 have no set and
    // give kNoType.
    switch (restart) {
    case 4:
        return Draw(kPVManagerThrowIn);
    case 6:
        return Draw(kPVManagerCorner);
    case 7: return Draw(kFreeKick);
    case 8: return Draw(kFoulFreeKick);
    case 9: return Draw(kPenalty);
    case 11: return Draw(kCard);
    default: return kNoType;
    }
}

bool CPVManager::OpensSetPieceCutScene(int restart) {
    int cond = -1;
    switch (restart) {
    case 4: cond = PV_COND_RESERVED_6; break;
    case 5: cond = PV_COND_RESERVED_5; break;
    case 6: cond = PV_COND_RESERVED_4; break;
    case 7:
    case 8: cond = PV_COND_ATTACKING_FREEKICK; break;
    default: return false;
    }
    // Rebuilt here so the answer follows the flags as they stand now, not those of an earlier
    // stoppage.
    FoundConditionToCond();
    return IsPVConditionUsed(cond);
}

bool CPVManager::IsAttackingFreeKick(bool userSide, bool attacksPositive, int a, int b) {
    constexpr int kDeep = 90112;
    // The limit itself does not count: attacking the positive way, 90113 passes and 90112 does
    // not; the other way, -90113 passes.
    return userSide && b != -1 && b != 0 && (attacksPositive ? a > kDeep : a < -kDeep);
}
