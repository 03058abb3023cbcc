// The clips' foot-pose table: its bounded reader and writer, and the rule that turns a pose into the
// leg the next action may use.
#include "match/FootPoses.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "match/KeyFrameInfo.h"

#include <cstdio>
#include <cstdlib>

namespace {

void LogText(const char* text) { appDebugLog("FOOTPOSES", text); }

// Little-endian. The bytes are widened to unsigned first, because a high byte shifted by 24 could
// overflow a signed int.
int32_t Get32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
int Get16u(const uint8_t* p) { return p[0] | p[1] << 8; }
// The step through int16_t restores the sign: FF FF reads as -1.
int Get16s(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }

// Writes the low byte first and keeps only 16 bits, so Get16s reads back values from -32768 to
// 32767.
void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The feet stand level along the body within this distance, and on the ground at or below this
// height (world units; 19 and 3 units of the body's skin).
constexpr int kLevelAlong = 19 * 16;
constexpr int kOnGround = 3 * 16;
constexpr int kHeightTolerance = 3 * 16;

} // namespace

// The data is a clip count, one 16-bit frame count per clip, then 8 bytes per frame. The table is
// emptied first and filled only after every check, so a failure leaves no clips and PoseAt answers
// false.
bool CFootPoseTable::Load(const uint8_t* bytes, size_t size) {
    m_frames.clear();
    m_first.clear();
    m_poses.clear();
    char text[160];
    if (!bytes || size < 4) {
        snprintf(text, sizeof(text), "%s: %zu bytes, too short for its clip count; no foot poses", kFileName, size);
        LogText(text);
        return false;
    }
    const int32_t clips = Get32(bytes);
    // The sign and limit are tested before the cast, since a negative count would become a huge
    // size.
    if (clips < 0 || clips > kMaxClips || size < 4 + 2 * static_cast<size_t>(clips)) {
        snprintf(text, sizeof(text), "%s: clip count %d does not fit %zu bytes; no foot poses", kFileName,
                 static_cast<int>(clips), size);
        LogText(text);
        return false;
    }
    size_t total = 0;
    for (int c = 0; c < clips; ++c) {
        const int frames = Get16u(bytes + 4 + 2 * c);
        if (frames > kMaxFrames) {
            snprintf(text, sizeof(text), "%s: clip %d announces %d frames; no foot poses", kFileName, c, frames);
            LogText(text);
            return false;
        }
        total += static_cast<size_t>(frames);
    }
    const size_t header = 4 + 2 * static_cast<size_t>(clips);
    // The size must match exactly, so surplus bytes are refused as well. Two clips of 3 and 1
    // frames need 8 + 8 * 4 = 40 bytes.
    if (size != header + 8 * total) {
        snprintf(text, sizeof(text), "%s: %zu bytes where its counts need %zu; no foot poses", kFileName, size,
                 header + 8 * total);
        LogText(text);
        return false;
    }
    m_frames.resize(static_cast<size_t>(clips));
    m_first.resize(static_cast<size_t>(clips));
    m_poses.resize(total);
    const uint8_t* p = bytes + header;
    uint32_t next = 0;
    for (int c = 0; c < clips; ++c) {
        m_frames[c] = static_cast<uint16_t>(Get16u(bytes + 4 + 2 * c));
        // All poses share one array; a clip without frames gets the next clip's start, which
        // PoseAt never uses because it stops at a count of 0.
        m_first[c] = next;
        for (int f = 0; f < m_frames[c]; ++f, p += 8) {
            FootPose& pose = m_poses[next++];
            pose.y0 = Get16s(p);
            pose.z0 = Get16s(p + 2);
            pose.y1 = Get16s(p + 4);
            pose.z1 = Get16s(p + 6);
        }
    }
    return true;
}

bool CFootPoseTable::LoadFromPacks() {
    CMemoryStream stream(kPackName);
    const int length = stream.GetLength();
    if (length <= 0) {
        m_frames.clear();
        m_first.clear();
        m_poses.clear();
        LogText("FootPoses.dat cannot be read; the leg choice takes both feet as free");
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    stream.Read(bytes.data(), length);
    return Load(bytes.data(), bytes.size());
}

// Writes the layout Load reads. Callers must keep within kMaxClips and kMaxFrames for Load to
// accept the result.
std::vector<uint8_t> CFootPoseTable::Encode(const std::vector<std::vector<FootPose>>& clips) {
    std::vector<uint8_t> out;
    const int32_t n = static_cast<int32_t>(clips.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    for (const auto& frames : clips)
        Put16(out, static_cast<int>(frames.size()));
    for (const auto& frames : clips)
        for (const FootPose& f : frames) {
            Put16(out, f.y0);
            Put16(out, f.z0);
            Put16(out, f.y1);
            Put16(out, f.z1);
        }
    return out;
}

// An unknown clip counts as having no frames, which spares callers a range check.
int CFootPoseTable::FrameCount(int clip) const {
    return clip >= 0 && clip < ClipCount() ? m_frames[static_cast<size_t>(clip)] : 0;
}

// Blends linearly between the two frames around time and holds the first or last pose outside the
// clip. When it returns false, out is untouched.
bool CFootPoseTable::PoseAt(int clip, int time, FootPose& out) const {
    const int frames = FrameCount(clip);
    if (frames == 0)
        return false;
    const FootPose* poses = m_poses.data() + m_first[static_cast<size_t>(clip)];
    if (time <= 0 || frames == 1) {
        out = poses[time <= 0 ? 0 : frames - 1];
        return true;
    }
    const int f = time / kClipTimePerFrame;
    // Stopping at the last frame guarantees that poses[f + 1] exists below.
    if (f >= frames - 1) {
        out = poses[frames - 1];
        return true;
    }
    const int w = time % kClipTimePerFrame;
    // Multiplying before dividing keeps the fraction: a quarter of the way from 10 to 30 gives 15.
    auto mix = [w](int a, int b) { return a + (b - a) * w / kClipTimePerFrame; };
    const FootPose& a = poses[f];
    const FootPose& b = poses[f + 1];
    out.y0 = mix(a.y0, b.y0);
    out.z0 = mix(a.z0, b.z0);
    out.y1 = mix(a.y1, b.y1);
    out.z1 = mix(a.z1, b.z1);
    return true;
}

namespace FootRule {

// Returns -1 for foot 0, 1 for foot 1 and 0 for either. The order matters: both feet near the
// ground come first, then height, then position along the body.
int LegOfPose(const FootPose& s) {
    // Only foot 0 is held to the ground limit; the tolerance bounds the other, so heights of 40
    // and 80 still count as both down.
    if (std::abs(s.y0 - s.y1) <= kHeightTolerance && s.y0 <= kOnGround)
        return 0;
    // With the feet about level along the body the lower one is chosen: heights of 100 and 20 give
    // 1. Equal heights fall through to the z comparison.
    if (std::abs(s.z0 - s.z1) <= kLevelAlong && s.y0 != s.y1)
        return s.y0 < s.y1 ? -1 : 1;
    if (s.z0 > s.z1)
        return -1;
    return s.z0 < s.z1 ? 1 : 0;
}

} // namespace FootRule
