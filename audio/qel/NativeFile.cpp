// The native file reader: the header, the chunk area read once into a buffer of ours, and each chunk's
// records, every one checked against the bytes that hold it first. Used by the native decoder and tools.
#include "audio/qel/NativeFile.h"

#include "audio/qel/Streams.h"

#include <cmath>
#include <cstring>

namespace qel {

namespace {

// Composed lowest byte first, so it equals what U32 gives for the four bytes as they stand on
// disk. The last letter is made unsigned before its shift by 24, which could otherwise reach the
// sign bit of an int.
constexpr uint32_t kMagic = 'Q' | 'e' << 8 | 'l' << 16 | static_cast<uint32_t>('N') << 24;

// Assembles the value from single bytes, so neither the host's byte order nor the alignment of b
// matters. The caller must have checked that four bytes are there. Bytes 10 01 00 00 (hex) give
// 0x110, which is 272.
uint32_t U32(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}
// Keeps the bit pattern, so FF FF FF FF becomes -1, the value the layout uses for endless loops
// and for a transition without a rule.
int I32(const uint8_t* b) { return static_cast<int>(U32(b)); }
uint16_t U16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }
float F32(const uint8_t* b) {
    // The bits go through memcpy because reading an integer through a float pointer would break
    // the aliasing rules.
    const uint32_t bits = U32(b);
    float f;
    memcpy(&f, &bits, 4);
    return f;
}
// Taking an array of exactly five chars, four letters and the closing NUL, makes an id of the
// wrong length a compile error.
constexpr uint32_t Id(const char (&s)[5]) {
    return static_cast<uint32_t>(s[0]) | static_cast<uint32_t>(s[1]) << 8 | static_cast<uint32_t>(s[2]) << 16 |
           static_cast<uint32_t>(s[3]) << 24;
}

// The records of one counted chunk: where they start, how many, how long each.
struct Records {
    // Points into the chunk area that ParseNativeFile owns, so a Records must not outlive that
    // buffer.
    const uint8_t* first;
    uint32_t count;
    uint32_t size;
    // No range check on i: callers loop below count, and Counted has made sure that count * size
    // bytes are there. The product is taken in size_t rather than in 32 bits.
    const uint8_t* operator[](uint32_t i) const { return first + static_cast<size_t>(i) * size; }
};

// Serves one file only: the seen bits, the first failure and the collected element segments are
// never cleared, so a second Walk would take every known chunk for a repeat.
class Reader {
public:
    Reader(NativeFile& file, long long streamLength) : m_file(file), m_streamLength(streamLength) {}

    // Walks the chunk area; false with the first fault kept.
    bool Walk(const uint8_t* area, uint32_t length);
    // Null until a check has failed. The text is a string literal, so it stays valid after the
    // reader and the chunk area are gone.
    const char* Failure() const { return m_failure; }

private:
    // Returns false so that a check can refuse and leave in one statement. The first reason is
    // kept because a later one could only be a consequence of it.
    bool Fail(const char* why) {
        if (!m_failure)
            m_failure = why;
        return false;
    }
    // The counted records of a chunk of content length s at body, sized minSize to maxSize.
    bool Counted(const uint8_t* body, uint32_t s, uint32_t minSize, uint32_t maxSize, const char* what, Records& out);
    // advance comes in as the whole chunk, 8 + s, and a counted chunk replaces it with the length
    // of its head, count and whole records.
    bool Chunk(uint32_t id, const uint8_t* body, uint32_t s, uint32_t& advance);
    bool Format(const uint8_t* body, uint32_t s);
    bool Segments(const Records& r);
    bool Cues(const Records& r);
    bool Rules(const Records& r);
    bool States(const Records& r);
    bool Transitions(const Records& r);
    bool Playlists(const Records& r);
    bool Groups(const Records& r);
    bool Elements(const Records& r);
    // The cross-references that may point to chunks read later.
    bool CheckReferences();

    NativeFile& m_file;
    long long m_streamLength;
    const char* m_failure = nullptr;
    unsigned m_seen = 0; // one bit a known chunk
    // Segment numbers of the elements, held back until the walk is over because "Segm" may come
    // after "Grpe".
    QelVector<int> m_elementSegments;
};

bool Reader::Counted(const uint8_t* body, uint32_t s, uint32_t minSize, uint32_t maxSize, const char* what, Records& out) {
    // Without this, s - 4 below would wrap to a huge length.
    if (s < 4)
        return Fail(what);
    out.count = U32(body);
    // Also guards the division that follows.
    if (out.count == 0)
        return Fail("a counted chunk holds no record");
    // The division rounds down, so count * size never exceeds s - 4 and every record lies inside
    // the body. With s = 42 and count = 3, 38 / 3 gives 12-byte records and 2 bytes left over. A
    // count larger than the bytes present gives size 0, which the lower limits refuse.
    out.size = (s - 4) / out.count;
    if (out.size < minSize || out.size > maxSize)
        return Fail(what);
    out.first = body + 4;
    return true;
}

bool Reader::Walk(const uint8_t* area, uint32_t length) {
    uint32_t at = 0;
    while (at < length) {
        // at is below length here, so the subtraction cannot wrap.
        if (length - at < 8)
            return Fail("a chunk head is cut short");
        const uint32_t id = U32(area + at);
        const uint32_t s = U32(area + at + 4);
        // Compared by subtraction because at + 8 + s could wrap in 32 bits and let an oversized
        // chunk through.
        if (s > length - at - 8)
            return Fail("a chunk runs past the chunk area");
        uint32_t advance = 8 + s;
        if (!Chunk(id, area + at + 8, s, advance))
            return false;
        ++m_file.chunkCount;
        // Chunk can only shorten the step, never lengthen it, so at cannot pass length, and at
        // least 8 bytes are consumed each time.
        at += advance;
    }
    return CheckReferences();
}

bool Reader::Chunk(uint32_t id, const uint8_t* body, uint32_t s, uint32_t& advance) {
    // The place in this table is also the bit in m_seen, the row in kLimits and the case in the
    // switch below. A new id has to be added to all of them, and to the loop bound.
    static const uint32_t kKnown[] = {Id("Afmt"), Id("Segm"), Id("Cues"), Id("Rule"), Id("Stat"),
                                      Id("Trsn"), Id("Plst"), Id("Grps"), Id("Grpe")};
    int index = -1;
    for (int i = 0; i < 9; ++i)
        if (kKnown[i] == id)
            index = i;
    // advance is left at 8 + s, so the chunk is stepped over whole. Unknown ids may repeat, as
    // they have no bit in m_seen.
    if (index < 0) {
        ++m_file.unknownChunks;
        return true;
    }
    if (m_seen & (1u << index))
        return Fail("a chunk appears twice");
    m_seen |= 1u << index;
    // "Afmt" has no record count, so it must leave before Counted would take its first bytes for
    // one. That is why row 0 of the limits is empty.
    if (index == 0)
        return Format(body, s);
    struct Limit {
        uint32_t min, max;
        const char* what;
    } static const kLimits[] = {
        {},
        {12, 0xFFFFFFFFu, "\"Segm\" records are shorter than 12 bytes"},
        {12, 12, "\"Cues\" records are not 12 bytes"},
        {32, 0xFFFFFFFFu, "\"Rule\" records are shorter than 32 bytes"},
        {5, 32, "\"Stat\" records are not 5 to 32 bytes"},
        {13, 16, "\"Trsn\" records are not 13 to 16 bytes"},
        {8, 8, "\"Plst\" records are not 8 bytes"},
        {24, 0xFFFFFFFFu, "\"Grps\" records are shorter than 24 bytes"},
        {32, 0xFFFFFFFFu, "\"Grpe\" records are shorter than 32 bytes"},
    };
    Records r{};
    // With s = 42 and three records of 12 bytes, the step becomes 12 + 36 = 48, where the declared
    // length would give 50.
    if (!Counted(body, s, kLimits[index].min, kLimits[index].max, kLimits[index].what, r))
        return false;
    // Counted chunks end after their whole records, as the format has always been read.
    advance = static_cast<uint32_t>(12 + static_cast<unsigned long long>(r.count) * r.size);
    // The masks test the bits of earlier chunks: 2 is "Segm", 16 "Stat", 64 "Plst" and 128 "Grps".
    // A failed chunk ends the walk, so a bit found set here means that chunk was read in full and
    // its containers can be indexed.
    switch (index) {
    case 1:
        return Segments(r);
    case 2:
        return (m_seen & 2u) ? Cues(r) : Fail("\"Cues\" comes before \"Segm\"");
    case 3:
        return Rules(r);
    case 4:
        return States(r);
    case 5:
        return (m_seen & 16u) ? Transitions(r) : Fail("\"Trsn\" comes before \"Stat\"");
    case 6:
        return Playlists(r);
    case 7:
        return (m_seen & 64u) ? Groups(r) : Fail("\"Grps\" comes before \"Plst\"");
    default:
        return (m_seen & 128u) ? Elements(r) : Fail("\"Grpe\" comes before \"Grps\"");
    }
}

bool Reader::Format(const uint8_t* b, uint32_t s) {
    // The exact length covers the fixed offsets read below.
    if (s != 12)
        return Fail("\"Afmt\" is not 12 bytes long");
    NativeChunks& c = m_file.chunks;
    c.formatTag = U16(b);
    c.channels = U16(b + 2);
    c.samplingRate = U32(b + 4);
    c.blockAlign = U16(b + 8);
    c.bitsPerSample = 16; // the output is always 16-bit
    return true;
}

bool Reader::Segments(const Records& r) {
    // The count is bounded by the bytes of the chunk, at 12 or more a record, so a false count
    // cannot ask for a huge array. The cue lists are sized alongside so that both share one index.
    m_file.segments.resize(r.count);
    m_file.cues.resize(r.count);
    for (uint32_t i = 0; i < r.count; ++i) {
        AudioSegments& s = m_file.segments[i];
        s.dataOffset = U32(r[i]);
        s.dataLength = U32(r[i] + 4);
        s.frames = U32(r[i] + 8);
        // Shorter records leave the field at its zeros.
        if (r.size >= 24)
            memcpy(s.reserved, r[i] + 12, sizeof s.reserved);
        // SetImplicitSegmentCues stores frames - 1 as an int: 0 would give -1, and more than 2^31
        // - 1 would not fit.
        if (s.frames == 0 || s.frames > 0x7FFFFFFFu)
            return Fail("a segment has no frames or more than 2^31 - 1");
        // Summed in 64 bits, since three 32-bit values can wrap: an offset of 0xFFFFFFF0 and a
        // length of 32 would come out as 16.
        const long long end = static_cast<long long>(m_file.chunks.dataStart) + s.dataOffset + s.dataLength;
        if (end > m_streamLength)
            return Fail("a segment's samples lie past the end of the file");
        // Each list opens with frame 0, and the cues of the file follow it.
        m_file.cues[i].push_back(0);
    }
    return true;
}

bool Reader::Cues(const Records& r) {
    for (uint32_t i = 0; i < r.count; ++i) {
        const int segment = I32(r[i] + 4);
        const int frame = I32(r[i] + 8);
        if (segment < 0 || segment >= static_cast<int>(m_file.segments.size()))
            return Fail("a cue names a segment the file does not have");
        // The sign is tested first, so the cast is harmless. In a segment of 1000 frames, 999 is
        // the last cue accepted.
        if (frame < 0 || static_cast<uint32_t>(frame) >= m_file.segments[static_cast<size_t>(segment)].frames)
            return Fail("a cue lies outside its segment");
        // Cues are kept in file order, neither sorted nor freed of duplicates.
        m_file.cues[static_cast<size_t>(segment)].push_back(frame);
    }
    return true;
}

bool Reader::Rules(const Records& r) {
    m_file.rules.resize(r.count);
    for (uint32_t i = 0; i < r.count; ++i) {
        TransitionRule& t = m_file.rules[i];
        t.type = I32(r[i]);
        t.sync = I32(r[i] + 4);
        t.startMode = I32(r[i] + 8);
        t.postExit = I32(r[i] + 12);
        t.fadeInDuration = F32(r[i] + 16);
        t.fadeInReference = F32(r[i] + 20);
        t.fadeOutDuration = F32(r[i] + 24);
        t.fadeOutDelay = F32(r[i] + 28);
        // The ninth field exists only in records of 36 bytes or more.
        t.reserved = r.size >= 36 ? I32(r[i] + 32) : 0;
    }
    return true;
}

bool Reader::States(const Records& r) {
    m_file.states.resize(r.count);
    for (uint32_t i = 0; i < r.count; ++i) {
        const char* name = reinterpret_cast<const char*>(r[i] + 4);
        // The search stops at the end of the record, so making a string of the name below cannot
        // run into the next one. The minimum of 5 bytes leaves at least one byte to search.
        if (!memchr(name, 0, r.size - 4))
            return Fail("a state name has no end inside its record");
        m_file.states[i] = I32(r[i]);
        m_file.stateNames[name] = static_cast<int>(i); // a later state of the same name wins
    }
    // One list for each state, empty until "Trsn" fills it, so that a source state can index it
    // directly.
    m_file.transitions.resize(r.count);
    return true;
}

bool Reader::Transitions(const Records& r) {
    const size_t states = m_file.states.size();
    for (uint32_t i = 0; i < r.count; ++i) {
        const int source = I32(r[i]);
        if (source < 0 || static_cast<size_t>(source) >= states)
            return Fail("a transition leaves a state the file does not have");
        auto& list = m_file.transitions[static_cast<size_t>(source)];
        // The place in the list is the destination state, so it may not grow past the number of
        // states. With 3 states, a fourth record from the same source is refused.
        if (list.size() >= states)
            return Fail("a state has more transitions than there are states");
        // Byte 12 exists because records have at least 13 bytes, and only the value 1 means
        // restart. The rule number is checked after the walk, as "Rule" may come later.
        list.push_back({I32(r[i] + 8), r[i][12] == 1});
    }
    return true;
}

bool Reader::Playlists(const Records& r) {
    m_file.playlists.Init(static_cast<int>(r.count > 0x7FFFFFFFu ? 0 : r.count));
    for (uint32_t i = 0; i < r.count; ++i)
        m_file.playlists.AddPlaylist(static_cast<int>(i), {I32(r[i]), I32(r[i] + 4)});
    // AddPlaylist returns nothing, so a failed allocation shows only in the manager's flag, looked
    // at once after the loop.
    return m_file.playlists.IsValid() || Fail("the playlists cannot be allocated");
}

bool Reader::Groups(const Records& r) {
    for (uint32_t i = 0; i < r.count; ++i) {
        const GroupInfos g{I32(r[i]), I32(r[i] + 4), I32(r[i] + 8), I32(r[i] + 12), I32(r[i] + 16), I32(r[i] + 20)};
        // Groups are appended to their playlist in file order, and that order gives the group
        // numbers that "Grpe" refers to, counted within each playlist.
        if (!m_file.playlists.AddGroup(g))
            return Fail("a group names a playlist the file does not have");
    }
    return m_file.playlists.IsValid() || Fail("the groups cannot be allocated");
}

bool Reader::Elements(const Records& r) {
    for (uint32_t i = 0; i < r.count; ++i) {
        PlaylistElementInfos e;
        e.playlist = I32(r[i]);
        // Carried along only: the playlist numbers its elements by the order in which they are
        // added.
        e.position = I32(r[i] + 4);
        e.group = I32(r[i] + 8);
        e.segment = I32(r[i] + 12);
        e.startMode = I32(r[i] + 16);
        e.postExit = I32(r[i] + 20);
        e.playCount = I32(r[i] + 24);
        e.weight = I32(r[i] + 28);
        if (!m_file.playlists.AddPlaylistElement(e))
            return Fail("an element names a playlist or group the file does not have");
        m_elementSegments.push_back(e.segment);
    }
    return m_file.playlists.IsValid() || Fail("the elements cannot be allocated");
}

// Runs once the whole area has been walked, because the order rules leave "Segm", "Rule" and
// "Plst" free to follow the chunks that refer to them.
bool Reader::CheckReferences() {
    const int segments = static_cast<int>(m_file.segments.size());
    for (int s : m_elementSegments)
        if (s < 0 || s >= segments)
            return Fail("an element names a segment the file does not have");
    for (int p : m_file.states)
        if (p < 0 || p >= m_file.playlists.GetNbPlaylists() || !m_file.playlists.GetPlaylist(p))
            return Fail("a state names a playlist the file does not have");
    // Only the upper bound is tested, since a negative rule means none.
    for (const auto& list : m_file.transitions)
        for (const TransitionParams& t : list)
            if (t.rule >= static_cast<int>(m_file.rules.size()))
                return Fail("a transition names a rule the file does not have");
    return true;
}

} // namespace

int RuleFrames(float seconds, uint32_t rate) {
    const float frames = seconds * static_cast<float>(rate);
    // The bound is the largest float below 2^31. Written as a negated range so that a NaN, which
    // fails both comparisons, also gives 0 instead of an undefined conversion.
    if (!(frames > -2147483520.0f && frames < 2147483520.0f))
        return 0;
    return static_cast<int>(frames);
}

// Meant to run once for a file, since another call would append the last frame again. The two
// tests build on each other: with 1000 frames, the list {0} becomes {0, 0}, then {0, 0, 999}, and
// the final push makes {0, 0, 999, 999}. With one cue at 400 the first test is skipped and the
// result is {0, 400, 999, 999}.
void SetImplicitSegmentCues(NativeFile& file) {
    for (size_t i = 0; i < file.segments.size() && i < file.cues.size(); ++i) {
        QelVector<int>& cues = file.cues[i];
        const int last = static_cast<int>(file.segments[i].frames) - 1;
        if (cues.size() == 1)
            cues.push_back(0);
        if (cues.size() == 2)
            cues.push_back(last);
        cues.push_back(last);
    }
}

// Every check leaves the block by break, so the buffer is freed and the refusal logged in one
// place. After a refusal, file may be partly filled and should be dropped.
bool ParseNativeFile(StreamCursorInterface* cursor, NativeFile& file) {
    const char* failure = nullptr;
    uint8_t* area = nullptr;
    do {
        if (!cursor) {
            failure = "there is no stream";
            break;
        }
        long long length = -1;
        if (cursor->Seek(-1, 2) == 0)
            length = cursor->Tell();
        if (cursor->Seek(0, 0) != 0) {
            failure = "the stream cannot be read from its start";
            break;
        }
        uint8_t head[8];
        if (length < 8 || cursor->Read(head, 8) != 8 || U32(head) != kMagic) {
            failure = "it does not start with \"QelN\"";
            break;
        }
        file.chunks.magic = U32(head);
        file.chunks.headerLength = U32(head + 4);
        // The header array holds exactly 16 bytes, so no other length can be read into it.
        if (file.chunks.headerLength != 16) {
            failure = "its header is not 16 bytes long";
            break;
        }
        if (cursor->Read(file.chunks.header, 16) != 16) {
            failure = "its header is cut short";
            break;
        }
        file.chunks.dataStart = U32(file.chunks.header + 12);
        const uint32_t d = file.chunks.dataStart;
        // The smallest offset is 32: 8 bytes of magic and length, 16 of header, and the 8 unread
        // bytes before the samples. It also keeps the subtraction below from wrapping.
        if (d < 16 + 16 || d > length) {
            failure = "its sample data offset lies outside the file";
            break;
        }
        // With D = 100 the area is 68 bytes, file offsets 24 to 91.
        const uint32_t areaLength = d - 16 - 16;
        // At least one byte is asked for, so that null can only mean a failed allocation, even
        // when the area is empty.
        area = static_cast<uint8_t*>(QelAlloc(areaLength > 0 ? areaLength : 1));
        if (!area) {
            failure = "its chunk area cannot be allocated";
            break;
        }
        if (areaLength > 0 && cursor->Read(area, static_cast<int>(areaLength)) != static_cast<int>(areaLength)) {
            failure = "its chunk area is cut short";
            break;
        }
        // dataStart must be set by now, because the segment checks add it to each data offset.
        Reader reader(file, length);
        if (!reader.Walk(area, areaLength)) {
            failure = reader.Failure();
            break;
        }
        // Has to wait for the whole walk, when the cues of the file are all in their lists.
        SetImplicitSegmentCues(file);
    } while (false);
    // Nothing in file points into the area: numbers were copied out and names became strings of
    // their own.
    QelFree(area);
    if (failure)
        QelLog(kQelRefusal, "Native file refused: %s", failure);
    return failure == nullptr;
}

} // namespace qel
