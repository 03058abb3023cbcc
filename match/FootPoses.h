// The footballer clips' foot poses ("FootPoses.dat"): both feet's height and forward place at every
// clip frame, measured by tools/keyframes on the posed body, and the leg rule the action choice reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Both feet of one pose, in world units of the unscaled body: left foot (patch 0) and right foot
// (patch 1), each its height above the ground and its place along the body's facing.
struct FootPose {
    int y0 = 0, z0 = 0, y1 = 0, z1 = 0;
};

// Every clip's feet, frame by frame (one frame every kClipTimePerFrame of clip time).
class CFootPoseTable {
public:
    // "FootPoses.dat", little-endian, no magic:
    //   offset 0    int32  clip count C (clips 0..C-1, C at most kMaxClips)
    //   offset 4    C x uint16 frame counts (0 for a clip not built; at most kMaxFrames)
    //   then        for each clip, for each of its frames: int16 y0, z0, y1, z1
    static constexpr const char* kFileName = "FootPoses.dat";
    static constexpr const char* kPackName = "act\\FootPoses.dat";
    static constexpr int kMaxClips = 512;
    static constexpr int kMaxFrames = 255;

    // Reads the file's bytes; anything but a whole file of the layout above is refused (false, the
    // table left empty, one log line). Never reads outside [bytes, bytes+size).
    bool Load(const uint8_t* bytes, size_t size);
    // Reads the file from the asset packs; false when it is missing or refused. Loading time only.
    bool LoadFromPacks();
    // The bytes of a table (the tool's writer, the inverse of Load).
    static std::vector<uint8_t> Encode(const std::vector<std::vector<FootPose>>& clips);

    bool Empty() const { return m_frames.empty(); }
    int ClipCount() const { return static_cast<int>(m_frames.size()); }
    int FrameCount(int clip) const;
    // The feet of clip at clip time t (linear between its frames; the first frame before it, the last
    // after it). False for a clip the table does not have.
    bool PoseAt(int clip, int time, FootPose& out) const;

private:
    std::vector<uint16_t> m_frames; // per clip
    std::vector<uint32_t> m_first;  // per clip, index of its first frame in m_poses
    std::vector<FootPose> m_poses;
};

namespace FootRule {
// The leg sign of a pose, from the feet of the body as scaled for the footballer's height: 0 with both
// feet on the ground; else, when the feet stand level along the body, -1 with the left foot the lower
// and +1 with the right; otherwise -1 with the left foot further forward, +1 with the right, 0 level.
// The signs are those the behaviour tables give a clip's first pose.
int LegOfPose(const FootPose& scaled);
} // namespace FootRule
