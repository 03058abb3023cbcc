// The instant replay's ring: capture onto the 33 ms grid, the skip rules, interpolation, the play cursor
// and its offside pause, and the mending of ring blocks that come from outside.
#include "present/ReplayRing.h"

#include "core/PlatformServices.h"

#include <cstring>
#include <string>

namespace {

// Play is resampled onto a fixed time grid and kept in a circular block, which a cursor then walks
// from the oldest frame. Record gathers frame time in m_accumulator and, when a grid step is due,
// blends the previous and newest frames into the slot at writeIndex. StartPlayback derives the
// oldest slot from writeIndex and count, and the forward and backward steps then move playCursor
// and playIndex together. The offside pause lives outside the block, so it is not stored with it.
// A block filled from outside needs Sanitise before playback, because PlayFrame indexes the array
// unchecked.
constexpr int kPlayerActions = 314;
constexpr int kOfficialActions = 36;

int Mix(int older, int newer, float t) {
    return static_cast<int>(static_cast<float>(older) * t + static_cast<float>(newer) * (1.0f - t));
}

// A clip time: interpolated unless the clip restarted between the two frames.
int32_t MixTime(int32_t older, int32_t newer, float t) {
    // With t in 0-1 the mix falls below older only when newer does: 900 and 30 at 0.5 give 465, so
    // 30 is returned, while 900 and 960 give 930, which stands.
    const int v = Mix(older, newer, t);
    return v < older ? newer : v;
}

void MixActor(ReplayActorEntry& out, const ReplayActorEntry& o, const ReplayActorEntry& n, float t, bool player) {
    out.x = static_cast<int16_t>(Mix(o.x, n.x, t));
    out.y = static_cast<int16_t>(Mix(o.y, n.y, t));
    out.z = static_cast<int16_t>(Mix(o.z, n.z, t));
    out.facing = n.facing;
    out.mirror = n.mirror;
    out.action = n.action;
    out.animTime = MixTime(o.animTime, n.animTime, t);
    // For officials the blend fields of out are left as they were, so they hold whatever the slot
    // held before.
    if (!player)
        return;
    out.blendFlag = n.blendFlag;
    out.blendTime = MixTime(o.blendTime, n.blendTime, t);
    out.blendAction = n.blendAction;
    out.blendMirror = n.blendMirror;
    out.blendValue = n.blendValue;
}

// The second addition is for negative input, where % keeps the sign: -3 gives -3, then 147, and
// 150 gives 0.
int Wrap(int i) { return ((i % CReplayRing::kFrames) + CReplayRing::kFrames) % CReplayRing::kFrames; }

} // namespace

CReplayRing::CReplayRing() : m_block(std::make_unique<ReplayRingBlock>()) { Clear(); }

void CReplayRing::Clear() {
    std::memset(m_block.get(), 0, sizeof(ReplayRingBlock));
    m_accumulator = 0.0f;
    ClearOffsidePause();
}

// The tests only read the facts and any match returns true, so their order does not change the
// answer. A frame is kept only when none of them matches.
bool CReplayRing::IsSkippedFrame(const ReplaySkipFacts& f) {
    const int s = f.matchState, p = f.placement, t = f.stepTicks;
    if (p == 11 || p == 1)
        return true;
    if (s == 2 && (p == 3 || p == 0 || p == 12) && t > 30)
        return true;
    if (s == 15)
        return true;
    if (p > 0) {
        if (s == 11 || s == 17)
            return true;
        if ((s == 7 || s == 8) && p <= 3)
            return true;
        if (s == 12 && f.previousMatchState != 11)
            return true;
    }
    if (s == 3 || s == 10 || s == 13 || s == 20 || s == 19)
        return true;
    // Time windows at placement 0: states 18 and 4 pass this test up to tick 15, state 5 from tick
    // 15 on, and state 2 not at all.
    if (p == 0 && ((s == 18 && t > 15) || (s == 5 && t <= 14) || s == 2 || (s == 4 && t > 15)))
        return true;
    if (f.cameraMode == 30 || f.cameraMode == 29 || f.cameraMode == 21 || s == 11)
        return true;
    if (p == 0 && ((s == 9 && t <= 9) || (s == 7 && t > 10)))
        return true;
    return p == 3 && s == 18 && f.queuedRestart == 7;
}

void CReplayRing::InterpolateFrames(_ReplayInfo_OneFrame& out, const _ReplayInfo_OneFrame& older,
                                    const _ReplayInfo_OneFrame& newer, float t) {
    for (int i = 0; i < _ReplayInfo_OneFrame::kPlayers; ++i)
        MixActor(out.players[i], older.players[i], newer.players[i], t, true);
    for (int i = 0; i < _ReplayInfo_OneFrame::kOfficials; ++i)
        MixActor(out.officials[i], older.officials[i], newer.officials[i], t, false);
    out.ball.x = static_cast<int16_t>(Mix(older.ball.x, newer.ball.x, t));
    out.ball.y = static_cast<int16_t>(Mix(older.ball.y, newer.ball.y, t));
    out.ball.z = static_cast<int16_t>(Mix(older.ball.z, newer.ball.z, t));
    for (int k = 0; k < 3; ++k)
        out.ball.angle[k] = static_cast<int16_t>(Mix(older.ball.angle[k], newer.ball.angle[k], t));
    out.net = newer.net;
}

// At 25 fps a frame lasts 40 ms; with 40 ms gathered the grid point lies 7 ms before the newest
// frame, so the older one weighs 7 / 40 = 0.175.
float CReplayRing::GridWeight(float overMs, float frameMs) {
    float t = frameMs > 0.0f ? overMs / frameMs : 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    if (t < 1e-7f)
        t = 0.0f;
    return t;
}

bool CReplayRing::Record(const _ReplayInfo_OneFrame& previous, const _ReplayInfo_OneFrame& newest, int fps,
                         const uint8_t (&lineUps)[2][ReplayRingBlock::kLineUpSlots]) {
    if (fps < 1)
        fps = 1;
    const float frameMs = 1000.0f / static_cast<float>(fps);
    m_accumulator += frameMs;
    // At 60 fps one call gathers 16.7 ms and returns; the second reaches 33.3 and writes a frame.
    if (static_cast<int>(m_accumulator) <= kGridMs - 1)
        return false;
    ReplayRingBlock& b = *m_block;
    const int slot = Wrap(b.writeIndex);
    // An empty ring takes newest as it is, and previous is not read.
    if (b.count == 0) {
        b.frames[slot] = newest;
    } else {
        m_accumulator -= static_cast<float>(kGridMs);
        InterpolateFrames(b.frames[slot], previous, newest, GridWeight(m_accumulator, frameMs));
    }
    std::memcpy(b.lineUps[slot], lineUps, sizeof(b.lineUps[slot]));
    // The rate is kept as a byte: capped before it is narrowed.
    const int rate = fps > kMaxFps ? kMaxFps : fps;
    // At 30 fps or below every call fills a slot, so the remainder is dropped; at 25 fps it would
    // otherwise grow by 7 ms a call. Above 30 fps it carries over to keep the grid's pace.
    if (fps <= kMaxFps)
        m_accumulator = 0.0f;
    b.fps[slot] = static_cast<uint8_t>(rate);
    b.writeIndex = Wrap(slot + 1);
    // Once count stays at 150, each write replaces the oldest frame, and OldestIndex then equals
    // writeIndex.
    b.count = b.count >= kFrames ? kFrames : b.count + 1;
    return true;
}

int CReplayRing::OldestIndex() const { return Wrap(m_block->writeIndex - m_block->count); }

void CReplayRing::StartPlayback() {
    m_block->playIndex = OldestIndex();
    m_block->playCursor = 0;
    ClearOffsidePause();
}

void CReplayRing::Forward() {
    if (IsAtEnd())
        return;
    ++m_block->playCursor;
    m_block->playIndex = Wrap(m_block->playIndex + 1);
}

void CReplayRing::Backward() {
    if (m_block->playCursor <= 0)
        return;
    --m_block->playCursor;
    m_block->playIndex = Wrap(m_block->playIndex - 1);
}

bool CReplayRing::ForwardWithOffsidePause(int offsideSlot) {
    if (IsAtEnd())
        return false;
    if (!m_bOffsidePause) {
        // Forward still runs on the call that starts the pause. That takes playIndex past
        // offsideSlot, so the same slot cannot start the pause again once it ends.
        if (offsideSlot >= 0 && m_block->playIndex == offsideSlot) {
            m_bOffsidePause = 1;
            m_offsideCounter = 0;
        }
        Forward();
        return false;
    }
    ++m_offsideCounter;
    // Counts 1-4 divide to 0 and draw the line, 5-9 divide to 1 and hide it; from 10 on it stays
    // drawn.
    if (m_offsideCounter <= kOffsideBlinkEnd)
        return (m_offsideCounter / 5) % 2 == 0;
    // Call 51 ends the pause but still draws the line; playback moves again on the next call.
    if (m_offsideCounter > kOffsidePauseEnd)
        ClearOffsidePause();
    return true;
}

int CReplayRing::Sanitise() {
    ReplayRingBlock& b = *m_block;
    int mended = 0;
    auto fix = [&mended](int32_t& v, int lo, int hi) {
        if (v < lo || v > hi) {
            v = v < lo ? lo : hi;
            ++mended;
        }
    };
    fix(b.writeIndex, 0, kFrames - 1);
    fix(b.count, 0, kFrames);
    fix(b.playIndex, 0, kFrames - 1);
    // count has to be mended before this line, as it sets the cursor's upper limit.
    fix(b.playCursor, 0, b.count > 0 ? b.count - 1 : 0);
    // All the frames are checked whatever count says, so any slot playIndex can name has been
    // covered.
    for (_ReplayInfo_OneFrame& f : b.frames) {
        for (ReplayActorEntry& p : f.players) {
            if (p.action < 0 || p.action >= kPlayerActions) {
                p.action = 0;
                ++mended;
            }
            if (p.blendAction < 0 || p.blendAction >= kPlayerActions) {
                p.blendAction = 0;
                ++mended;
            }
        }
        for (ReplayActorEntry& o : f.officials)
            if (o.action < 0 || o.action >= kOfficialActions) {
                o.action = 0;
                ++mended;
            }
    }
    if (mended)
        appDebugLog("REPLAY", ("a replay ring with " + std::to_string(mended) + " values out of range was mended").c_str());
    return mended;
}
