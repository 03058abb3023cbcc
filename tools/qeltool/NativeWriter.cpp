// The native music file writer (description to bytes, in the layout of audio/qel/NativeFile.h) and the
// dump of a parsed file. Segments are tones of ours or WAV files read through the engine's WAV decoder.
#include "tools/qeltool/NativeWriter.h"

#include "audio/qel/DecoderWav.h"
#include "audio/qel/NativeFile.h"
#include "audio/qel/Streams.h"
#include "audio/qel/TrackReader.h"
#include "tools/cli/ToolInput.h"
#include "tools/qeltool/WavWriter.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Builds a native music file in memory from description text, and prints a parsed one as text.
// Build cuts the text into lines, Item checks one line and appends a fixed-size binary record to
// the list of its kind, and Segment also appends sample data to a shared buffer. Names become list
// indexes as soon as a line is read, so a line can refer only to items above it. After the last
// line the record lists are wrapped as chunks and joined with the samples. The first bad line
// stops the build, and the caller's output is then left untouched.
void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, so the bytes are little-endian on whatever machine this runs:
// 0x11223344 is written as 44 33 22 11. Negative ints arrive here cast to uint32_t, so -1 becomes
// four FF bytes.
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
// Copies the bit pattern through memcpy, since reading a float through an integer pointer is
// undefined in C++. 1.0f has the bits 0x3F800000 and is written as 00 00 80 3F.
void PutF(std::string& s, float f) {
    uint32_t bits;
    memcpy(&bits, &f, 4);
    Put32(s, bits);
}

// One description line after splitting. words[0] is the item's kind, so the size checks in Item
// count it too: "segment NAME" has two words. An option given twice keeps its last value.
struct SLine {
    int number = 0;
    std::vector<std::string> words;             // positional
    std::map<std::string, std::string> options; // key=value
};

// Serves one description, as nothing resets the lists. A name list and its record list grow
// together, so a position found in the names is also the record's index in the file, and that
// index is what other records store.
class CBuilder {
public:
    explicit CBuilder(std::string baseDir) : m_baseDir(std::move(baseDir)) {}
    bool Build(const std::string& description, std::string& out, std::string& error);

private:
    // Returns false so that a caller can report and leave in one expression. Item also tests
    // whether m_error is still empty to learn if an option parser has already reported.
    bool Fail(const SLine& line, const std::string& why) {
        m_error = "line " + std::to_string(line.number) + ": " + why;
        return false;
    }
    bool Int(const SLine& l, const char* key, int fallback, int& out);
    bool Float(const SLine& l, const char* key, float& out);
    bool Item(const SLine& l);
    bool Segment(const SLine& l);
    // Searches from the back, so a repeated name means its latest item: with A, B, A the name A
    // gives 2. An empty list or an unknown name gives -1.
    int Find(const std::vector<std::string>& names, const std::string& name) const {
        for (size_t i = names.size(); i-- > 0;)
            if (names[i] == name)
                return static_cast<int>(i);
        return -1;
    }
    std::string Counted(const char* id, const std::vector<std::string>& records) const;

    std::string m_baseDir;
    std::string m_error;
    bool m_ima = false;
    // These hold the current format. A block align of 0 means that Item has to derive it from the
    // format and the channel count.
    int m_rate = 22050, m_channels = 1, m_blockAlign = 0;
    std::vector<std::string> m_segmentNames, m_segmentRecords, m_cueRecords, m_ruleNames, m_ruleRecords;
    std::vector<std::string> m_stateNames, m_stateRecords, m_transitionRecords, m_playlistNames, m_playlistRecords;
    std::vector<std::string> m_groupNames, m_groupRecords, m_elementRecords; // groups named PLAYLIST.NAME
    // The number the next element of a playlist will get, by playlist index. It needs one entry
    // for each playlist record.
    std::vector<int> m_elementsInPlaylist;
    std::vector<std::pair<std::string, std::string>> m_unknown; // after which chunk, the chunk
    // Encoded data of the segments end to end. The offsets in the segment records count from the
    // start of this buffer, not from the start of the file.
    std::string m_samples;
};

// A missing key gives the fallback, but a key with nothing after '=' or with trailing text such as
// "12x" is an error. On an error, out keeps its old value.
bool CBuilder::Int(const SLine& l, const char* key, int fallback, int& out) {
    const auto it = l.options.find(key);
    if (it == l.options.end()) {
        out = fallback;
        return true;
    }
    char* end = nullptr;
    const long v = strtol(it->second.c_str(), &end, 10);
    if (it->second.empty() || *end != 0 || v < INT32_MIN || v > INT32_MAX)
        return Fail(l, std::string(key) + " takes a whole number");
    out = static_cast<int>(v);
    return true;
}

// A missing key gives 0. strtof also reads "inf" and "nan", so the finite test is needed to keep
// them out of the file. Negative times pass.
bool CBuilder::Float(const SLine& l, const char* key, float& out) {
    const auto it = l.options.find(key);
    out = 0;
    if (it == l.options.end())
        return true;
    char* end = nullptr;
    out = strtof(it->second.c_str(), &end);
    return (!it->second.empty() && *end == 0 && std::isfinite(out)) || Fail(l, std::string(key) + " takes seconds");
}

// Gets PCM from one of three sources, tested in the order wav, level, tone, then encodes it and
// adds the record and the cues. The record is stored before the cues are checked; that does no
// harm, because a bad cue fails the whole build and nothing is written.
bool CBuilder::Segment(const SLine& l) {
    if (l.words.size() != 2)
        return Fail(l, "a segment takes a name");
    std::vector<short> pcm;
    if (l.options.count("wav")) {
        std::string path = l.options.at("wav");
        if (!path.empty() && path[0] != '/')
            path = m_baseDir + "/" + path;
        // A segment's WAV file: as large as a native music file may be, and a RIFF file.
        std::string bytes, error;
        if (!ToolInput::ReadBounded(path, 32u << 20, ToolInput::Expect{"a WAV file", "RIFF"}, bytes, error))
            return Fail(l, error);
        qel::StreamMemoryBufferParams params{bytes.data(), static_cast<int>(bytes.size()), 1, 0};
        qel::QelPtr<qel::StreamInterface> stream(qel::StreamMemoryBufferFactory(&params));
        qel::StreamCursorInterface* cursor = stream ? stream->CreateNewCursor() : nullptr;
        qel::DecoderMSWav decoder;
        qel::DecoderCursorInterface* wav = cursor ? decoder.CreateNewCursor(cursor) : nullptr;
        // A file that could not be opened or decoded leaves default TrackParams here. The single
        // test below then covers both that case and a wrong format, which relies on the defaults
        // not matching a real format, as the decode dereferences wav.
        const qel::TrackParams t = wav ? wav->GetTrackParams() : qel::TrackParams();
        const bool fits = t.numChannels == m_channels && t.samplingRate == m_rate && t.bitsPerSample == 16;
        if (fits)
            qel::QelDecodeAll(*wav, pcm, t.numSamples);
        // The decoder's cursor goes before the stream cursor it was created on. Both are released
        // ahead of the format error, so that return leaks neither.
        decoder.DestroyCursor(wav);
        if (stream)
            stream->DestroyCursor(cursor);
        if (!fits)
            return Fail(l, path + " is not a 16-bit WAV file of the format's channels and rate");
    } else if (l.options.count("level")) {
        // A constant level: the engine's mixing tests check gains and sums on it exactly.
        int level = 0, frames = 0;
        if (!Int(l, "level", 0, level) || !Int(l, "frames", 0, frames))
            return false;
        // The frame limit cannot overflow an int: at the highest rate, 96000 Hz, ten minutes are
        // 57,600,000 frames.
        if (level < -32768 || level > 32767 || frames <= 0 || frames > 10 * 60 * m_rate)
            return Fail(l, "a level segment takes level=-32768..32767 and frames=N (up to 10 minutes)");
        pcm.assign(static_cast<size_t>(frames) * static_cast<size_t>(m_channels), static_cast<short>(level));
    } else {
        float seconds = 0;
        int hz = 0, frames = 0;
        if (!Int(l, "tone", 0, hz) || !Float(l, "seconds", seconds) || !Int(l, "frames", 0, frames))
            return false;
        // A positive seconds value overrides frames. At 22050 Hz, seconds=0.5 gives 11025 frames.
        if (seconds > 0)
            frames = static_cast<int>(std::lround(seconds * m_rate));
        if (hz <= 0 || frames <= 0 || frames > 10 * 60 * m_rate)
            return Fail(l, "a segment takes tone=HZ and seconds=S or frames=N (up to 10 minutes), or wav=PATH");
        pcm = FixtureTone(m_channels, m_rate, frames, hz);
        // A short fade at both ends, as a musician would cut a loop.
        const int fade = std::min(frames / 4, m_rate / 100);
        // The fade lasts 10 ms, or a quarter of a short tone, so the two fades cannot overlap. At
        // 22050 Hz that is 220 frames, but a tone of 400 frames gets 100. Under four frames the
        // length is 0, and the loop is skipped before it could divide by it.
        for (int f = 0; f < fade; ++f)
            for (int c = 0; c < m_channels; ++c) {
                pcm[static_cast<size_t>(f) * m_channels + c] = static_cast<short>(pcm[static_cast<size_t>(f) * m_channels + c] * f / fade);
                // The mirrored frame gets the same gain: step 0 silences both the first and the
                // last frame, and the gain rises towards the middle.
                const size_t back = static_cast<size_t>(frames - 1 - f) * m_channels + c;
                pcm[back] = static_cast<short>(pcm[back] * f / fade);
            }
    }
    // Counted from the PCM, so it holds for the three sources alike and does not depend on how
    // many bytes the encoder returns. The cue check below uses it as its limit.
    const int frames = static_cast<int>(pcm.size() / static_cast<size_t>(m_channels));
    std::string data;
    if (m_ima) {
        data = EncodeImaAdpcm(pcm, m_channels, m_blockAlign);
    } else {
        for (short s : pcm)
            Put16(data, static_cast<unsigned>(s) & 0xFFFF);
    }
    std::string record;
    // The offset has to be taken before this segment's data is appended. A first segment of 100
    // mono PCM frames takes 200 bytes, so the second one starts at 200.
    Put32(record, static_cast<uint32_t>(m_samples.size()));
    Put32(record, static_cast<uint32_t>(data.size()));
    Put32(record, static_cast<uint32_t>(frames));
    // Three fields fill 12 bytes; zeros pad the record to its fixed 24.
    record.resize(24, '\0');
    const int index = static_cast<int>(m_segmentNames.size());
    m_segmentNames.push_back(l.words[1]);
    m_segmentRecords.push_back(record);
    m_samples += data;
    if (l.options.count("cues")) {
        std::stringstream list(l.options.at("cues"));
        // Cues keep the order given. An empty entry, as in "10,,20", is refused, while a comma at
        // the very end adds no entry, because getline then finds nothing left to read.
        for (std::string cue; std::getline(list, cue, ',');) {
            char* end = nullptr;
            const long frame = strtol(cue.c_str(), &end, 10);
            if (cue.empty() || *end != 0 || frame < 0 || frame >= frames)
                return Fail(l, "a cue is a frame inside the segment");
            std::string c;
            Put32(c, 0);
            Put32(c, static_cast<uint32_t>(index));
            Put32(c, static_cast<uint32_t>(frame));
            m_cueRecords.push_back(c);
        }
    }
    return true;
}

// Handles one line by its first word, which Build guarantees is there. Each kind checks its words
// and options before it appends, so the name and record lists stay in step.
bool CBuilder::Item(const SLine& l) {
    const std::string& kind = l.words[0];
    if (kind == "format") {
        if (l.words.size() != 2 || (l.words[1] != "pcm" && l.words[1] != "ima"))
            return Fail(l, "format takes pcm or ima");
        // Segments already encoded would not match a later change of format. Until the first
        // segment, another format line simply replaces the one before.
        if (!m_segmentNames.empty())
            return Fail(l, "format comes before the segments");
        m_ima = l.words[1] == "ima";
        if (!Int(l, "rate", 22050, m_rate) || !Int(l, "channels", 1, m_channels) || !Int(l, "block-align", 0, m_blockAlign))
            return false;
        if (m_rate < 1000 || m_rate > 96000 || m_channels < 1 || m_channels > 8)
            return Fail(l, "a rate of 1000 to 96000 Hz and 1 to 8 channels");
        // The derived block is 256 bytes a channel for ima and one 16-bit frame for pcm: in
        // stereo, 512 and 4.
        if (m_blockAlign == 0)
            m_blockAlign = m_ima ? 256 * m_channels : 2 * m_channels;
        // For ima the encoder's helper decides which sizes work. For pcm the block has to be
        // exactly one frame.
        if (m_ima ? ImaFramesPerBlock(m_channels, m_blockAlign) == 0 : m_blockAlign != 2 * m_channels)
            return Fail(l, "the block align does not fit the format");
        return true;
    }
    if (kind == "segment")
        return Segment(l);
    if (kind == "rule") {
        int type, sync, start, tail;
        float in, at, out, delay;
        // The word count is tested first, then the options. If an option failed, its parser has
        // already stored a precise message, and the general one below must not replace it; hence
        // the m_error test, repeated in later kinds.
        if (l.words.size() != 2 || !Int(l, "type", 0, type) || !Int(l, "sync", 0, sync) || !Int(l, "start", 0, start) ||
            !Int(l, "tail", 0, tail) || !Float(l, "fade-in", in) || !Float(l, "fade-in-at", at) ||
            !Float(l, "fade-out", out) || !Float(l, "fade-out-delay", delay))
            return m_error.empty() ? Fail(l, "a rule takes a name") : false;
        std::string r;
        // The order of the values in these two loops is the order in the file: four integers, four
        // floats and a zero word, 36 bytes in all.
        for (int v : {type, sync, start, tail})
            Put32(r, static_cast<uint32_t>(v));
        for (float v : {in, at, out, delay})
            PutF(r, v);
        Put32(r, 0);
        m_ruleNames.push_back(l.words[1]);
        m_ruleRecords.push_back(r);
        return true;
    }
    if (kind == "playlist") {
        int loops;
        const std::string mode = l.options.count("mode") ? l.options.at("mode") : "turns";
        if (l.words.size() != 2 || (mode != "turns" && mode != "interleave") || !Int(l, "loops", 1, loops))
            return m_error.empty() ? Fail(l, "a playlist takes a name, mode=turns|interleave and loops=L") : false;
        std::string r;
        Put32(r, mode == "interleave" ? 1 : 0);
        Put32(r, static_cast<uint32_t>(loops));
        m_playlistNames.push_back(l.words[1]);
        m_playlistRecords.push_back(r);
        // Keeps the element counters as long as the playlist list, since they are indexed by
        // playlist number.
        m_elementsInPlaylist.push_back(0);
        return true;
    }
    if (kind == "group") {
        int depth, passes, budget;
        const std::string groupKind = l.options.count("kind") ? l.options.at("kind") : "sequential";
        if (l.words.size() != 3 || (groupKind != "sequential" && groupKind != "random") || !Int(l, "depth", 0, depth) ||
            !Int(l, "passes", 1, passes) || !Int(l, "budget", -1, budget))
            return m_error.empty() ? Fail(l, "a group takes its playlist, a name and kind=sequential|random") : false;
        const int playlist = Find(m_playlistNames, l.words[1]);
        if (playlist < 0)
            return Fail(l, "no playlist " + l.words[1]);
        std::string r;
        // Six words, 24 bytes; the second is written as 0. A budget that is not given is stored as
        // -1.
        for (int v : {playlist, 0, groupKind == "random" ? 1 : 0, depth, passes, budget})
            Put32(r, static_cast<uint32_t>(v));
        // The playlist's name is part of the key, so two playlists can each have a group of the
        // same name.
        m_groupNames.push_back(l.words[1] + "." + l.words[2]);
        m_groupRecords.push_back(r);
        return true;
    }
    if (kind == "element") {
        int start, tail, plays, weight;
        if (l.words.size() != 4 || !Int(l, "start", 0, start) || !Int(l, "tail", 0, tail) || !Int(l, "plays", 1, plays) ||
            !Int(l, "weight", 1, weight))
            return m_error.empty() ? Fail(l, "an element takes its playlist, group and segment") : false;
        const int playlist = Find(m_playlistNames, l.words[1]);
        const int segment = Find(m_segmentNames, l.words[3]);
        int group = -1, inPlaylist = 0;
        // An element stores its group's position within the playlist, not within the file. With
        // the groups A.x, B.y and A.z, the name A.z gives 1, as B.y is not counted. The dot in the
        // prefix keeps playlist A from matching AB.x, and a repeated group name gives the later
        // one.
        for (size_t i = 0; i < m_groupNames.size(); ++i)
            if (m_groupNames[i].rfind(l.words[1] + ".", 0) == 0) {
                if (m_groupNames[i] == l.words[1] + "." + l.words[2])
                    group = inPlaylist;
                ++inPlaylist;
            }
        if (playlist < 0 || group < 0 || segment < 0)
            return Fail(l, "an element names a playlist, one of its groups and a segment of the description");
        std::string r;
        // The second value numbers the elements through the whole playlist, across its groups. The
        // counter moves only here, after the checks, when the playlist index is known to be valid.
        for (int v : {playlist, m_elementsInPlaylist[static_cast<size_t>(playlist)]++, group, segment, start, tail, plays, weight})
            Put32(r, static_cast<uint32_t>(v));
        m_elementRecords.push_back(r);
        return true;
    }
    if (kind == "state") {
        const int playlist = l.words.size() == 3 ? Find(m_playlistNames, l.words[2]) : -1;
        // A wrong word count also gives playlist -1 and stops the test there, so words[1] is read
        // only when it exists. Four bytes of index and 27 of name leave at least one zero byte in
        // the 32-byte record.
        if (playlist < 0 || l.words[1].size() > 27)
            return Fail(l, "a state takes a name of up to 27 characters and a playlist");
        std::string r;
        Put32(r, static_cast<uint32_t>(playlist));
        r += l.words[1];
        r.resize(32, '\0');
        m_stateNames.push_back(l.words[1]);
        m_stateRecords.push_back(r);
        return true;
    }
    if (kind == "transition") {
        int restart;
        const int from = l.words.size() == 3 ? Find(m_stateNames, l.words[1]) : -1;
        const int to = l.words.size() == 3 ? Find(m_stateNames, l.words[2]) : -1;
        const std::string ruleName = l.options.count("rule") ? l.options.at("rule") : "none";
        const int rule = ruleName == "none" ? -1 : Find(m_ruleNames, ruleName);
        // Both "none" and an unknown rule give -1, so the name is tested as well to tell them
        // apart. "none" is stored as -1; an unknown name is an error.
        if (from < 0 || to < 0 || (rule < 0 && ruleName != "none") || !Int(l, "restart", 0, restart))
            return m_error.empty() ? Fail(l, "a transition takes two states, rule=NAME|none and restart=0|1") : false;
        std::string r;
        for (int v : {from, to, rule})
            Put32(r, static_cast<uint32_t>(v));
        // The restart flag is a single byte after three words; zeros pad the record to 16.
        r += static_cast<char>(restart ? 1 : 0);
        r.resize(16, '\0');
        m_transitionRecords.push_back(r);
        return true;
    }
    if (kind == "chunk") {
        if (l.words.size() != 3 || l.words[1].size() != 4)
            return Fail(l, "a chunk takes a four-letter id and its length");
        const int bytes = atoi(l.words[2].c_str());
        if (bytes < 0 || bytes > 65536)
            return Fail(l, "a chunk holds 0 to 65536 bytes");
        std::string c = l.words[1];
        Put32(c, static_cast<uint32_t>(bytes));
        // Fills the body with a repeating alphabet, so the content is the same on each run: 28
        // bytes hold a to z, then a and b.
        for (int i = 0; i < bytes; ++i)
            c += static_cast<char>('a' + i % 26);
        m_unknown.emplace_back(l.options.count("after") ? l.options.at("after") : "Segm", c);
        return true;
    }
    return Fail(l, "unknown item " + kind);
}

// An empty list gives no chunk at all instead of a chunk with count 0. The length covers the count
// word but not the id or itself: two playlist records of 8 bytes give a length of 20 and a chunk
// of 28 bytes.
std::string CBuilder::Counted(const char* id, const std::vector<std::string>& records) const {
    if (records.empty())
        return "";
    std::string body;
    Put32(body, static_cast<uint32_t>(records.size()));
    for (const std::string& r : records)
        body += r;
    std::string c(id, 4);
    Put32(c, static_cast<uint32_t>(body.size()));
    return c + body;
}

bool CBuilder::Build(const std::string& description, std::string& out, std::string& error) {
    std::istringstream in(description);
    int number = 0;
    bool formatSeen = false;
    for (std::string text; std::getline(in, text);) {
        ++number;
        // With no '#', find returns npos and the whole line stays. The cut comes before the split,
        // so a '#' inside an option's value ends the line too.
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        SLine line;
        line.number = number;
        for (std::string w; words >> w;) {
            // Splits at the first '=' only, so a value may hold more of them: wav=a=b.wav has the
            // value a=b.wav. Options may stand anywhere among the words.
            const size_t eq = w.find('=');
            if (eq == std::string::npos)
                line.words.push_back(w);
            else
                line.options[w.substr(0, eq)] = w.substr(eq + 1);
        }
        if (line.words.empty())
            continue;
        // A description may leave out its format line. Handling an implied "format pcm" here sets
        // the block align before a segment needs it; its result is ignored because the default
        // values pass the checks.
        if (line.words[0] != "format" && !formatSeen) {
            SLine format;
            format.words = {"format", "pcm"};
            Item(format);
            formatSeen = true;
        }
        formatSeen = formatSeen || line.words[0] == "format";
        if (!Item(line)) {
            error = m_error;
            return false;
        }
    }
    std::string afmt = "Afmt";
    // The length counts the five fields that follow: 2 + 2 + 4 + 2 + 2 bytes.
    Put32(afmt, 12);
    Put16(afmt, m_ima ? 17 : 1);
    Put16(afmt, static_cast<unsigned>(m_channels));
    Put32(afmt, static_cast<uint32_t>(m_rate));
    Put16(afmt, static_cast<unsigned>(m_blockAlign));
    Put16(afmt, m_ima ? 4 : 16);
    // The order of this table is the order in the file. The ids are kept beside the chunks because
    // an empty list has no bytes to compare with.
    const std::pair<const char*, std::string> chunks[] = {
        {"Afmt", afmt},
        {"Segm", Counted("Segm", m_segmentRecords)},
        {"Cues", Counted("Cues", m_cueRecords)},
        {"Rule", Counted("Rule", m_ruleRecords)},
        {"Stat", Counted("Stat", m_stateRecords)},
        {"Trsn", Counted("Trsn", m_transitionRecords)},
        {"Plst", Counted("Plst", m_playlistRecords)},
        {"Grps", Counted("Grps", m_groupRecords)},
        {"Grpe", Counted("Grpe", m_elementRecords)},
    };
    std::string area;
    for (const auto& [id, chunk] : chunks) {
        area += chunk;
        // The test uses the table's id, so an extra chunk is placed even after a list that is
        // empty. Several with the same place keep the order of the description.
        for (const auto& [after, unknown] : m_unknown)
            if (after == id)
                area += unknown;
    }
    // The position of the first sample byte: 8 bytes of id and length, 16 of header body (12 of
    // text and this number), the chunks and 8 zero bytes. With a format chunk of 20 bytes alone it
    // is 52. It must change along with anything written before the samples.
    const uint32_t d = static_cast<uint32_t>(8 + 16 + area.size() + 8);
    out = "QelN";
    Put32(out, 16);
    out += "eleven music";
    Put32(out, d);
    out += area;
    out += std::string(8, '\0');
    out += m_samples;
    return true;
}

} // namespace

// A new builder for each call keeps the names and samples of one description out of the next.
bool BuildNativeFile(const std::string& description, const std::string& baseDir, std::string& out, std::string& error) {
    CBuilder builder(baseDir);
    return builder.Build(description, out, error);
}

std::string DumpNativeFile(const qel::NativeFile& f) {
    std::ostringstream o;
    const int playlists = f.playlists.GetNbPlaylists();
    o << "segments=" << f.segments.size() << " states=" << f.states.size() << " playlists=" << playlists
      << " rules=" << f.rules.size() << "\n";
    o << "format tag=" << f.chunks.formatTag << " channels=" << f.chunks.channels << " rate=" << f.chunks.samplingRate
      << " block-align=" << f.chunks.blockAlign << "\n";
    for (size_t i = 0; i < f.segments.size(); ++i) {
        o << "segment " << i << ": frames=" << f.segments[i].frames << " bytes=" << f.segments[i].dataLength << " cues=";
        // Reads the cue list at the segment's index, so the parsed file must hold one list for
        // each segment, even if it is empty.
        for (size_t c = 0; c < f.cues[i].size(); ++c)
            o << (c ? "," : "") << f.cues[i][c];
        o << "\n";
    }
    for (size_t i = 0; i < f.rules.size(); ++i) {
        const qel::TransitionRule& r = f.rules[i];
        o << "rule " << i << ": type=" << r.type << " sync=" << r.sync << " start=" << r.startMode << " tail=" << r.postExit
          << " fade-in=" << r.fadeInDuration << " fade-in-at=" << r.fadeInReference << " fade-out=" << r.fadeOutDuration
          << " fade-out-delay=" << r.fadeOutDelay << "\n";
    }
    for (size_t i = 0; i < f.states.size(); ++i) {
        o << "state " << i << ": playlist=" << f.states[i] << " transitions=";
        // A state past the end of the transition table is shown with an empty list. The
        // conditional makes a temporary, which the reference keeps alive for the rest of the loop
        // body.
        const auto& list = i < f.transitions.size() ? f.transitions[i] : qel::QelVector<qel::TransitionParams>();
        for (size_t k = 0; k < list.size(); ++k)
            o << (k ? "," : "") << k << ":" << list[k].rule << (list[k].restart ? "r" : "");
        o << "\n";
    }
    for (const auto& [name, state] : f.stateNames)
        o << "name " << name << " -> state " << state << "\n";
    for (int p = 0; p < playlists; ++p) {
        // A playlist that is not there is skipped but keeps its number, so the printed numbers may
        // have gaps.
        const qel::NativePlaylist* list = f.playlists.GetPlaylist(p);
        if (!list)
            continue;
        o << "playlist " << p << ": groups=" << list->GetGroupCount() << " elements=" << list->GetElementCount()
          << " loops=" << list->GetRemainingLoops() << " kinds=";
        // One letter a group, in group order: "r" when the select mode is not zero, "s" otherwise.
        for (int g = 0; g < list->GetGroupCount(); ++g)
            o << (list->GetGroup(g)->GetSelectMode() ? "r" : "s");
        o << "\n";
    }
    o << "chunks=" << f.chunkCount << " unknown=" << f.unknownChunks << "\n";
    return o.str();
}
