// The native interactive-music file ("QelN", extension qln): its byte layout, the parsed containers and
// the bounded reader. Used by the native decoder, the qeltool qln writer and dump, and the fuzz target.
//
// All integers little-endian.
//   0   4  magic "QelN"
//   4   4  u32 header length H (always 16)
//   8   H  header block: 12 bytes not interpreted, then u32 D, the file offset of the sample data
//   8+H    chunks up to D - 8; each: 4-byte id, u32 content length S, S bytes. Unknown ids are skipped.
//   D-8 8  not read
//   D      sample data; a segment's bytes start at D + its data offset
// Counted chunks (all but "Afmt") hold u32 N, then N records of R = (S - 4) / N bytes:
//   Afmt (S = 12)  u16 format tag (1 PCM 16-bit, 17 IMA ADPCM), u16 channels, u32 rate, u16 block align,
//                  u16 bits (read as 16)
//   Segm (R >= 12) u32 data offset from D, u32 data bytes, u32 frames, 12 bytes not interpreted
//   Cues (R = 12)  i32 not interpreted, i32 segment, i32 frame of the cue
//   Rule (R >= 32) i32 type (1 same position), i32 sync, i32 start mode, i32 post-exit tail,
//                  f32 fade-in, f32 fade-in reference, f32 fade-out, f32 fade-out delay (seconds)
//   Stat (R <= 32) i32 playlist, then the name, NUL-terminated inside the record
//   Trsn (R 13-16) i32 source state, i32 destination (not read: the k-th record of a source is
//                  destination k), i32 rule (negative: none), u8 restart the destination's playlist
//   Plst (R = 8)   i32 selection mode (0 groups in turn, else interleave), i32 loops (-1 endless)
//   Grps (R >= 24) i32 playlist, i32 not interpreted, i32 kind (0 sequential), i32 no-repeat depth,
//                  i32 passes, i32 budget
//   Grpe (R >= 32) i32 playlist, i32 position, i32 group, i32 segment, i32 start mode, i32 post-exit tail,
//                  i32 play count, i32 weight
// Order: Segm before Cues, Stat before Trsn, Plst before Grps before Grpe; each chunk at most once.
#pragma once

#include "audio/qel/NativePlaylists.h"
#include "audio/qel/QelBase.h"

#include <cstdint>
#include <map>
#include <string>

namespace qel {

class StreamCursorInterface;

struct NativeChunks {
    uint32_t magic = 0;
    uint32_t headerLength = 0;
    uint8_t header[16] = {};
    uint32_t dataStart = 0; // D
    // "Afmt"
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplingRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

struct AudioSegments {
    uint32_t dataOffset = 0;
    uint32_t dataLength = 0;
    uint32_t frames = 0;
    uint8_t reserved[12] = {};
};

struct TransitionRule {
    int type = 0;
    int sync = 0;
    int startMode = 0;
    int postExit = 0;
    float fadeInDuration = 0;
    float fadeInReference = 0;
    float fadeOutDuration = 0;
    float fadeOutDelay = 0;
    int reserved = 0;
};

struct TransitionParams {
    int rule = -1;
    bool restart = false;
};

// Byte-wise order, shorter first on a common prefix, case-sensitive.
struct StringCompare {
    bool operator()(const std::string& a, const std::string& b) const { return a.compare(b) < 0; }
};

// Everything of a native file but its sample data.
struct NativeFile {
    NativeChunks chunks;
    QelVector<AudioSegments> segments;
    QelVector<QelVector<int>> cues; // per segment, completed by SetImplicitSegmentCues
    QelVector<TransitionRule> rules;
    QelVector<int> states;          // playlist of each state
    std::map<std::string, int, StringCompare, SAllocator<std::pair<const std::string, int>>> stateNames;
    QelVector<QelVector<TransitionParams>> transitions; // per source state, the k-th for destination k
    NativePlaylistsManager playlists;
    int chunkCount = 0;        // chunks walked, known or not
    int unknownChunks = 0;
};

// Reads the file behind cursor into file (which must be fresh). Every count and size is checked against
// the bytes that hold it before a record is read; a file that breaks a limit of the layout is refused
// with one log line naming the fault, and false.
bool ParseNativeFile(StreamCursorInterface* cursor, NativeFile& file);

// Completes each segment's cue list: 0 and the file's cues, then the segment's last frame L:
// none given -> 0, 0, L, L; one c -> 0, c, L, L; more -> 0, c1, c2, ..., L.
void SetImplicitSegmentCues(NativeFile& file);

// A rule's time in frames: seconds × rate in single precision, truncated toward zero (0 when outside int).
int RuleFrames(float seconds, uint32_t rate);

} // namespace qel
