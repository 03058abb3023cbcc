// The pitch marks' bookkeeping: slide furrows kept and faded by match ticks, the furrow length, the
// free-kick circle's counter and the player arrow's turning.
#include "present/PitchMarks.h"

namespace {

// Only what identifies a slide is compared. The visible flag is left out because the kept copy has
// it cleared on saving, so it may differ from the live mark's.
bool SameSlide(const SSlideTrace& a, const SSlideTrace& b) {
    return a.position[0] == b.position[0] && a.position[1] == b.position[1] && a.position[2] == b.position[2] &&
           a.animTime == b.animTime && a.facing == b.facing;
}

} // namespace

void CSlideTraces::Clear() {
    for (SSlideTrace& l : m_Live)
        l = SSlideTrace{};
    for (SSlideTraceKeeper& k : m_Kept)
        k = SSlideTraceKeeper{};
}

void CSlideTraces::SaveKeepSlideTraceInfo(int key, int t, const SSlideTrace& live) {
    SSlideTraceKeeper* slot = nullptr;
    // The saved animation step plus the ticks since then estimates how far that slide has got;
    // beyond step 22, which is animTime 11264, it is a new one. Saved at animTime 2048 (step 4) on
    // tick 100, it is still the same slide on tick 118 but not on 119.
    for (SSlideTraceKeeper& k : m_Kept)
        if (k.key == key && (k.trace.animTime >> 9) + t - k.stamp <= 22) {
            slot = &k;
            break;
        }
    for (int i = 0; i < kMarks && !slot; ++i)
        if (m_Kept[i].key == -1)
            slot = &m_Kept[i];
    // With no free slot, the visible mark with the oldest stamp gives way. Hidden ones belong to
    // slides still tracked as live and are left alone; if all are hidden, nothing is saved.
    for (int i = 0; i < kMarks && !slot; ++i)
        if (m_Kept[i].trace.visible)
            for (int j = i; j < kMarks; ++j)
                if (m_Kept[j].trace.visible && (!slot || m_Kept[j].stamp < slot->stamp))
                    slot = &m_Kept[j];
    if (!slot)
        return;
    slot->key = key;
    slot->stamp = t;
    slot->age = 0;
    slot->trace = live;
    // Hidden while the live mark stands for the same slide, so it is not shown twice; Update
    // reveals it once the live one is gone.
    slot->trace.visible = 0;
}

void CSlideTraces::Update(int t, const SlidingPlayer* players, int count) {
    for (SSlideTrace& l : m_Live)
        l.animTime = 0, l.visible = 0;
    int live = 0;
    for (int i = 0; i < count && i < 22; ++i) {
        const SlidingPlayer& p = players[i];
        // Only this stretch of the two actions leaves a mark. Its lower bound also means a live
        // mark's animTime is never 0, which LiveCount relies on.
        if ((p.action != 87 && p.action != 88) || p.animTime < 2048 || p.animTime > 11264)
            continue;
        if (live == kMarks)
            break;
        SSlideTrace& l = m_Live[live++];
        l.visible = p.visible;
        for (int k = 0; k < 3; ++k)
            l.projected[k] = p.projected[k], l.position[k] = p.position[k];
        l.position[1] = 16;
        l.clipFlags = p.clipFlags;
        l.animTime = p.animTime;
        l.facing = p.facing;
        l.action = p.action;
        // The key holds the side above bit 16 and the player below: index 14 gives side 1, player
        // 3.
        SaveKeepSlideTraceInfo((i / 11) << 16 | (i % 11), t, l);
    }
    for (SSlideTraceKeeper& k : m_Kept) {
        if (k.key == -1)
            continue;
        if (!k.trace.visible) {
            bool found = false;
            for (int i = 0; i < live && !found; ++i)
                found = SameSlide(m_Live[i], k.trace);
            // A slide in progress was saved again this tick and so matches its live mark exactly;
            // no match means it has ended.
            if (!found) {
                k.trace.visible = 1;
                k.trace.clipFlags = 0;
                k.age += 1;
            }
        } else if (k.stamp + 350 < t) {
            // With stamp 1000 the age grows up to tick 1200, stays at 200 until 1350, and the slot
            // is freed at 1351. DrawnCount leaves out ages of 200 and up.
            k = SSlideTraceKeeper{};
        } else if (k.stamp + 200 < t) {
            k.age = 200;
        } else {
            // A tick earlier than the stamp gives age 200, so the mark is not counted as drawn.
            k.age = t - k.stamp < 0 ? 200 : t - k.stamp;
        }
    }
}

int CSlideTraces::LiveCount() const {
    int n = 0;
    for (const SSlideTrace& l : m_Live)
        n += l.animTime != 0 ? 1 : 0;
    return n;
}

int CSlideTraces::KeptCount() const {
    int n = 0;
    for (const SSlideTraceKeeper& k : m_Kept)
        n += k.key != -1 ? 1 : 0;
    return n;
}

int CSlideTraces::DrawnCount() const {
    int n = 0;
    for (int i = 0; i < kMarks; ++i) {
        n += m_Live[i].visible ? 1 : 0;
        n += m_Kept[i].trace.visible && m_Kept[i].age <= 199 ? 1 : 0;
    }
    return n;
}

// These are -1152 and -500 in 65536ths, the unit FurrowFrontZ divides by.
float FurrowBackZ(int action) { return action == 87 ? -0.017578125f : -0.0076293945f; }

float FurrowFrontZ(int animTime) {
    // One step per 512 of animTime from 2048 on, held at 10 after 7679: animTime 5000 gives step
    // 5, or 2160 / 65536, about 0.033.
    const int k = animTime < 2048 ? 0 : animTime > 7679 ? 10 : (animTime >> 9) - 4;
    return static_cast<float>(k * 432) / 65536;
}

int CFreeKickCircle::Segments() const {
    // Counter 64 or more gives 1 segment, 60 gives 5, and 33 or less gives the full 32.
    const int n = 65 - m_nCounter;
    return n < 1 ? 1 : n > 32 ? 32 : n;
}

int CFreeKickCircle::Alpha() const {
    if (m_nCounter >= 22)
        return 0x10000;
    // Rises from 0 at counter 0 to 0x10000 at 21, meeting the constant above without a jump;
    // counter 10 gives 31208.
    return 0x10000 - (21 - m_nCounter) * 0x10000 / 21;
}

int ArrowHeldDirection(uint32_t held) {
    static constexpr uint32_t kMasks[8] = {64, 512, 256, 128, 16, 2, 4, 8};
    // The lowest index wins when several bits are held, so the order of the table is also a
    // priority.
    for (int d = 0; d < 8; ++d)
        if (held & kMasks[d])
            return d;
    return -1;
}

int UpdatePlayerArrowCurrentDirection(int current, int d8) {
    if (d8 < 0 || d8 > 7)
        return current;
    // The arrow has 16 positions and the input 8, so targets are the even ones.
    const int target = 2 * d8;
    if (current < 0 || current > 15)
        return target;
    const int diff = (target - current + 16) % 16;
    // A turn of 7 to 9 positions, nearly a reversal, jumps straight to the target; others move one
    // position per call along the shorter way. From 2 towards 14 the difference is 12, so it steps
    // down to 1.
    if (diff - 8 >= -1 && diff - 8 <= 1)
        return target;
    if (diff > 8)
        return (current + 15) % 16;
    if (diff == 0)
        return current;
    return (current + 1) % 16;
}
