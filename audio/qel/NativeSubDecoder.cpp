// The native sub-decoder's sequencer (which segment plays, when a requested state takes over, the fades)
// and its decode-time half: switches inside a request, mixing up to three slots, end of play, snapshots.
#include "audio/qel/NativeSubDecoder.h"

#include "audio/qel/Decoders.h"
#include "audio/qel/QelThread.h"

#include <algorithm>
#include <cstring>

namespace qel {

namespace {

// One accumulator per sample of the largest request so far, shared by every native sub-decoder. The
// mutex makes native decoding of two cursors on two threads take turns instead of sharing it.
int32_t* s_mixingBuffer = nullptr;
int s_mixingSamples = 0;
Mutex& MixingMutex() {
    static Mutex mutex;
    return mutex;
}

int16_t Saturate(int32_t value) {
    return static_cast<int16_t>(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
}

} // namespace

// Roles rise with age: 1 for the current slot, 2 for the old one, 3 for the dying one.
NativeSequence::NativeSequence() {
    for (int i = 0; i < 3; ++i)
        slots[i].role = 3 - i;
}

QelNativeSubDecoder::QelNativeSubDecoder(StreamCursorInterface* stream, const NativeFile* file,
                                         NativePlaylistsManager* playlists)
    : m_stream(stream), m_file(file), m_playlists(playlists) {
    if (file) {
        m_formatTag = file->chunks.formatTag;
        m_channels = file->chunks.channels;
        m_rate = static_cast<int>(file->chunks.samplingRate);
        m_blockAlign = file->chunks.blockAlign;
    }
}

TrackParams QelNativeSubDecoder::GetTrackParams() const {
    TrackParams params;
    if (m_channels > 0 && m_rate > 0) {
        params.numChannels = m_channels;
        params.samplingRate = m_rate;
        params.bitsPerSample = 16;
    }
    return params;
}

void QelNativeSubDecoder::Reset() {
    for (int i = 0; i < m_playlists->GetNbPlaylists(); ++i)
        m_playlists->ResetPlaylist(i);
    m_seq = NativeSequence();
}

void QelNativeSubDecoder::Clean() {
    MutexLock lock(MixingMutex());
    QelFree(s_mixingBuffer);
    s_mixingBuffer = nullptr;
    s_mixingSamples = 0;
}

// --- the file's tables, bounded ----------------------------------------------------------------

int QelNativeSubDecoder::Cue(int segment, int index) const {
    if (segment < 0 || static_cast<size_t>(segment) >= m_file->cues.size())
        return 0;
    const QelVector<int>& cues = m_file->cues[static_cast<size_t>(segment)];
    if (cues.empty())
        return 0;
    // An index past the end gives the last cue: in a list of two, index 2 gives the second. The
    // sequencer takes index 1 as the entry cue and index 2 as the exit cue.
    return cues[std::min(static_cast<size_t>(index), cues.size() - 1)];
}

int QelNativeSubDecoder::LastCue(int segment) const {
    if (segment < 0 || static_cast<size_t>(segment) >= m_file->cues.size() || m_file->cues[static_cast<size_t>(segment)].empty())
        return 0;
    return m_file->cues[static_cast<size_t>(segment)].back();
}

int QelNativeSubDecoder::SegmentFrames(int segment) const {
    if (segment < 0 || static_cast<size_t>(segment) >= m_file->segments.size())
        return 0;
    return static_cast<int>(std::min<uint32_t>(m_file->segments[static_cast<size_t>(segment)].frames, 0x7fffffff));
}

uint32_t QelNativeSubDecoder::SegmentStart(int segment) const {
    return m_file->chunks.dataStart + m_file->segments[static_cast<size_t>(segment)].dataOffset;
}

uint32_t QelNativeSubDecoder::SegmentBytes(int segment) const {
    return m_file->segments[static_cast<size_t>(segment)].dataLength;
}

const TransitionRule* QelNativeSubDecoder::Rule(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_file->rules.size() ? &m_file->rules[static_cast<size_t>(index)] : nullptr;
}

// --- requests and switches -----------------------------------------------------------------------

void QelNativeSubDecoder::SetState(int state) {
    // The cursor hands out only indices of the state-name map and 0; anything else is not a state.
    if (state < 0 || static_cast<size_t>(state) >= m_file->states.size())
        return;
    m_seq.requestedState = state;
    if (m_seq.currentState >= 0) {
        const auto& row = m_file->transitions[static_cast<size_t>(m_seq.currentState)];
        const TransitionParams params =
            static_cast<size_t>(state) < row.size() ? row[static_cast<size_t>(state)] : TransitionParams();
        // An index with no rule behind it becomes -1, so a currentRule of 0 or more can be
        // dereferenced later without a check.
        m_seq.currentRule = Rule(params.rule) ? params.rule : -1;
        m_seq.restart = params.restart;
    }
    m_seq.requestedPlaylist = m_file->states[static_cast<size_t>(state)];
    // A rule decides when the switch happens, and the first state starts at once. Without a rule
    // the request just waits: UpdateSegmentsStates picks up requestedPlaylist when the running
    // segment reaches its transition position or its end.
    if (m_seq.currentRule >= 0)
        InterpretTransitionRule(m_seq.currentRule);
    else if (m_seq.currentState == -1)
        UpdateSegmentsStates();
}

// Sync 0, or nothing to line up with, switches at once. Otherwise the switch is scheduled, and
// DecodeOrEmulate makes it in the request that reaches the position. A next segment played from
// cue 0 starts early enough for its entry cue to meet the exit cue: exit 48000 and entry 4800 give
// 43200.
void QelNativeSubDecoder::InterpretTransitionRule(int index) {
    const TransitionRule& rule = *Rule(index);
    const SegmentState& current = m_seq.slots[kSlotCurrent];
    const PlaylistElement* peek = m_playlists->PeekAtNextPlaylistElement(m_seq.requestedPlaylist);
    if (rule.sync == 0 || !peek || current.segment < 0) {
        UpdateSegmentsStates();
        return;
    }
    m_seq.transitionPosition = Cue(current.segment, 2) - (peek->startMode == 1 ? Cue(peek->segment, 1) : 0);
}

// Makes the switch: picks the next element, moves the slots on when segments overlap, sets up the
// current slot, then shifts the current state, element and playlist into the previous ones. It
// runs at a scheduled position, at a segment's end, or directly for an immediate request.
void QelNativeSubDecoder::UpdateSegmentsStates() {
    NativeSequence& s = m_seq;
    const int playlist = s.requestedPlaylist;
    const TransitionRule* rule = nullptr;
    // A negative rule between two states is plain sequencing into the new playlist.
    const bool plain = s.requestedState == s.currentState || s.currentState < 0 || s.currentRule < 0;
    if (plain) {
        if (s.requestedState != s.currentState && s.currentState >= 0 && s.restart) {
            m_playlists->ResetPlaylist(playlist);
            s.restart = false;
        }
        const PlaylistElement* element = m_playlists->GetPlaylistElement(playlist, 0, 0);
        if (element)
            s.nextElement = *element;
        else
            s.nextElement.segment = -1;
    } else {
        rule = Rule(s.currentRule);
        ApplyTransitionRule(*rule);
    }
    SegmentState& current = Slot(kSlotCurrent);
    if (s.nextElement.segment >= 0) {
        const bool extra = IsExtraSegmentNeeded(rule);
        // From 1 the count becomes 2 and the current segment moves to the old slot; from 2 it
        // becomes 3 and the old one moves on to dying as well. If it stays at 1, the new segment
        // replaces the current one in place.
        if (extra && s.active <= 2)
            ++s.active;
        if (s.active == 3) {
            // Oldest first: each step copies the next younger slot over its own, so the other
            // order would lose the old segment.
            UpdateDyingSegmentState(rule);
            UpdateOldSegmentState(rule);
        } else if (s.active == 2) {
            UpdateOldSegmentState(rule);
        }
        UpdateCurrentSegmentState(rule);
        // Always: a slot that keeps its buffer holds the previous segment's block in it.
        current.reposition = true;
        s.transitionPosition = -1;
        // The following switch is scheduled here just for a last play. A next segment that starts
        // at cue 0 begins ahead of the exit cue; one that overlaps this segment's tail begins at
        // it. Otherwise PassEndFrame switches at the end frame.
        if (current.remainingPlays == 1) {
            const PlaylistElement* peek = m_playlists->PeekAtNextPlaylistElement(playlist);
            if (peek && peek->startMode == 1)
                s.transitionPosition = Cue(current.segment, 2) - Cue(peek->segment, 1);
            else if (peek && s.nextElement.postExit)
                s.transitionPosition = Cue(current.segment, 2);
        }
    } else {
        UpdateCurrentSegmentState(rule);
    }
    // Comes last because the steps above still read the outgoing state, element and playlist from
    // the current fields.
    s.previousElement = s.currentElement;
    s.currentElement = s.nextElement;
    s.previousRule = s.currentRule;
    s.previousState = s.currentState;
    s.currentState = s.requestedState;
    s.previousPlaylist = s.currentPlaylist;
    s.currentPlaylist = s.requestedPlaylist;
}

// Type 1 carries the position over to the requested playlist and takes its current element without
// advancing; other types take the next element, as plain sequencing does. The rule's type and
// startMode then replace those of the copy in nextElement, not the playlist's own.
void QelNativeSubDecoder::ApplyTransitionRule(const TransitionRule& rule) {
    NativeSequence& s = m_seq;
    const PlaylistElement* element = nullptr;
    if (rule.type == 1) {
        if (GetNextDyingSegmentLifeState() == 2) {
            m_playlists->TransposePlaylistParameters(s.currentPlaylist, s.requestedPlaylist);
        } else {
            // The segment in the current slot has not taken over yet: the outgoing one becomes current again.
            if (s.currentPlaylist == s.previousPlaylist)
                m_playlists->SetPlaylistToPreviousState(s.currentPlaylist);
            // The segment about to become current again came from previousPlaylist, so that
            // playlist's position is handed on, after a step taken within the same playlist was
            // undone above.
            m_playlists->TransposePlaylistParameters(s.previousPlaylist, s.requestedPlaylist);
            SwapOldAndCurrentSegments();
        }
        element = m_playlists->GetPlaylistElement(s.requestedPlaylist, 1, 0);
        if (Frames(rule.fadeOutDuration) <= 0) {
            for (int which : {kSlotOld, kSlotDying}) {
                if (Slot(which).life > 2) {
                    // StopSegment lowers the count just for life 1, so ending a slot with life 0
                    // has to lower it here.
                    Slot(which).life = 0;
                    --s.active;
                }
            }
        }
    } else {
        if (s.restart) {
            m_playlists->ResetPlaylist(s.requestedPlaylist);
            s.restart = false;
        }
        element = m_playlists->GetPlaylistElement(s.requestedPlaylist, 0, 0);
    }
    if (!element) {
        s.nextElement.segment = -1;
        return;
    }
    s.nextElement = *element;
    s.nextElement.transitionType = rule.type;
    s.nextElement.startMode = rule.startMode;
}

// Answers 1 while the current segment has not yet taken over: its same-position fade-in is still
// quieter than the old segment, or it is still before its entry cue. Answers 2 otherwise.
int QelNativeSubDecoder::GetNextDyingSegmentLifeState() const {
    const NativeSequence& s = m_seq;
    const SegmentState& current = s.slots[kSlotCurrent];
    if (s.active <= 1)
        return 2;
    if (s.currentElement.transitionType == 1)
        return s.requestedState != s.currentState && current.gain < s.slots[kSlotOld].gain ? 1 : 2;
    return s.currentElement.startMode == 1 && current.framePosition < Cue(current.segment, 1) ? 1 : 2;
}

// True when nothing plays yet or two segments must sound together. False lets the next segment
// take over the current slot and its buffer.
bool QelNativeSubDecoder::IsExtraSegmentNeeded(const TransitionRule* rule) const {
    if (m_seq.active == 0)
        return true;
    if (rule)
        return rule->sync != 0 || rule->fadeOutDuration > 0;
    return m_seq.currentElement.postExit != 0 || m_seq.nextElement.startMode == 1;
}

void QelNativeSubDecoder::SwapOldAndCurrentSegments() {
    std::swap(Slot(kSlotOld), Slot(kSlotCurrent));
    Slot(kSlotCurrent).role = 1;
    Slot(kSlotOld).role = 2;
}

void QelNativeSubDecoder::UpdateCurrentSegmentState(const TransitionRule* rule) {
    const PlaylistElement& next = m_seq.nextElement;
    SegmentState& slot = Slot(kSlotCurrent);
    if (next.segment < 0) {
        // Nothing follows: the segment plays out at unity gain, with no envelope against a missing segment.
        m_seq.transitionPosition = -1;
        slot.totalPlays = slot.remainingPlays = 1;
        // Life 4 plays out without another repeat, where life 3 may go back to the loop start.
        slot.life = 4;
        slot.delay = slot.envelopeLength = slot.envelopeRemaining = slot.gainStep = slot.gain = 0;
        return;
    }
    // A same-position change keeps the slot's frame position, end frame and play counts; the
    // segment and the byte offset in it change.
    if (next.transitionType == 1) {
        slot.segment = next.segment;
        slot.bytePosition = GetBytePositionFromSampleOffset(slot.framePosition);
    } else {
        const int start = next.startMode == 1 ? 0 : Cue(next.segment, 1);
        slot.segment = next.segment;
        slot.loopStart = start;
        slot.endFrame = Cue(next.segment, 2);
        slot.totalPlays = slot.remainingPlays = std::max(next.playCount, 1);
        slot.postExit = next.postExit;
        slot.framePosition = m_seq.startOffset < 0 ? -m_seq.startOffset : start;
        slot.bytePosition = GetBytePositionFromSampleOffset(slot.framePosition);
        slot.life = 3;
    }
    slot.role = 1;
    // A slot keeps its own decoded-block buffer; one whose buffer went to the old slot gets a free one.
    if (slot.decodeBuffer < 0)
        slot.decodeBuffer = GetDecodingBuffer();
    const int fadeIn = rule ? Frames(rule->fadeInDuration) : 0;
    // An all-zero envelope stands for full level, not silence: MixSegmentInBuffer adds such a slot
    // unscaled.
    if (fadeIn <= 0) {
        slot.delay = slot.envelopeLength = slot.envelopeRemaining = slot.gainStep = slot.gain = 0;
        return;
    }
    int length = fadeIn, reference = 0;
    if (rule->sync == 0) {
        slot.delay = Frames(rule->fadeInReference - rule->fadeInDuration);
        reference = next.transitionType != 0 ? slot.framePosition : next.startMode != 0 ? 0 : Cue(next.segment, 1);
    } else if (rule->sync == 6 && next.transitionType == 0) {
        const int at = Frames(rule->fadeInReference);
        if (next.startMode == 1) {
            // The fade ends fadeInReference after the entry cue: with the entry at 4800, a
            // reference of 1000 frames, a fade of 2000 and no start offset, it waits 3800 frames
            // and ends at 5800.
            slot.delay = at + Cue(next.segment, 1) - fadeIn + m_seq.startOffset;
        } else {
            slot.delay = at - fadeIn + m_seq.startOffset;
            reference = Cue(next.segment, 1);
        }
    }
    // The part of the fade that would lie in the past is cut so that its end stays put: delay -300
    // and length 1000 become 0 and 700.
    if (slot.delay < 0) {
        length = std::max(0, length + slot.delay);
        slot.delay = 0;
    }
    if (slot.remainingPlays == 1)
        length = std::min(length, (rule->postExit == 1 ? LastCue(slot.segment) : Cue(slot.segment, 2)) - reference + 1);
    if (length <= 0) {
        // A fade that ends before it starts: full level at once.
        slot.delay = slot.envelopeLength = slot.envelopeRemaining = slot.gainStep = slot.gain = 0;
        return;
    }
    slot.envelopeLength = slot.envelopeRemaining = length;
    // Gains are fractions of 30 bits, with kQ30One as unity. The division truncates, so the steps
    // cannot add up to more than unity.
    slot.gainStep = kQ30One / length;
    slot.gain = 0;
}

// Copies the current segment into the old slot, buffer included, and prepares its fade-out. Both
// times count in frames from the present position: delay is how long the segment stays at full
// level, envelopeLength how long it then fades.
void QelNativeSubDecoder::UpdateOldSegmentState(const TransitionRule* rule) {
    SegmentState& old = Slot(kSlotOld);
    SegmentState& current = Slot(kSlotCurrent);
    // The old slot's buffer is freed unless it just moved on to the dying slot.
    if (old.decodeBuffer >= 0 && old.decodeBuffer != Slot(kSlotDying).decodeBuffer)
        ReleaseDecodingBuffer(old.decodeBuffer);
    const bool currentHadEnvelope = current.envelopeLength != 0;
    old = current;
    old.role = 2;
    // The buffer now belongs to the old slot; -1 makes UpdateCurrentSegmentState fetch a free one.
    current.decodeBuffer = -1;
    const auto playOutPlain = [&old]() {
        old.delay = old.envelopeLength = old.envelopeRemaining = old.gainStep = old.gain = 0;
        old.totalPlays = old.remainingPlays = 1;
        old.life = 4;
    };
    if (!rule) {
        playOutPlain();
        return;
    }
    old.postExit = rule->postExit;
    int fade = Frames(rule->fadeOutDuration);
    if (fade <= 0) {
        playOutPlain();
        return;
    }
    int delay = Frames(rule->fadeOutDelay);
    const int position = old.framePosition;
    int reference = 0;
    bool playOut = true;
    if (rule->sync == 0) {
        reference = position;
        // An immediate fade-out may span several plays, so the segment keeps repeating unless this
        // is its last one.
        playOut = old.remainingPlays == 1;
    } else {
        // Sync 4 waits for the next cue after the position, sync 5 for the next one from index 3
        // on, sync 6 for the exit cue.
        if ((rule->sync == 4 || rule->sync == 5) && old.segment >= 0 &&
            static_cast<size_t>(old.segment) < m_file->cues.size()) {
            const QelVector<int>& cues = m_file->cues[static_cast<size_t>(old.segment)];
            for (size_t i = rule->sync == 4 ? 0 : 3; i < cues.size(); ++i) {
                if (cues[i] > position) {
                    reference = cues[i];
                    break;
                }
            }
        } else if (rule->sync == 6) {
            reference = Cue(old.segment, 2);
        }
        // Turns the cue into a distance: at position 40000, an exit cue at 48000 adds 8000 frames
        // to the delay.
        delay += reference - position;
    }
    if (delay < 0) {
        fade = std::max(0, fade + delay);
        delay = 0;
    }
    if (playOut)
        fade = std::min(fade, (rule->postExit == 1 ? LastCue(old.segment) : Cue(old.segment, 2)) - reference + 1);
    if (fade <= 0) {
        // The segment ends before its fade would begin: it plays out at full level.
        playOutPlain();
        return;
    }
    old.delay = delay;
    old.envelopeLength = old.envelopeRemaining = fade;
    // A segment still in its own envelope fades from the level it has reached, which avoids a jump
    // to unity. The negative step also tells MixSegmentInBuffer that this is a fade-out.
    if (!currentHadEnvelope) {
        old.gain = kQ30One;
        old.gainStep = -kQ30One / fade;
    } else {
        old.gainStep = -old.gain / fade;
    }
    if (playOut) {
        old.totalPlays = old.remainingPlays = 1;
        old.life = 4;
    }
}

// Must run before UpdateOldSegmentState, which overwrites the old slot. The segment that was dying
// is dropped and its buffer freed; the old segment takes its place, buffer included, for one last
// request.
void QelNativeSubDecoder::UpdateDyingSegmentState(const TransitionRule* rule) {
    SegmentState& dying = Slot(kSlotDying);
    const SegmentState& old = Slot(kSlotOld);
    if (dying.decodeBuffer >= 0)
        ReleaseDecodingBuffer(dying.decodeBuffer);
    dying = old;
    dying.role = 3;
    dying.life = 4;
    // It fades at once: a delay left from the old slot's fade-out would cut it off at full level.
    dying.delay = 0;
    // Without a rule the rest of the old envelope is used, or 256 frames from full level when
    // there was none. The length is then cut to what is left of the segment.
    int fade = dying.envelopeRemaining;
    if (old.envelopeLength == 0) {
        fade = 256;
        dying.gain = kQ30One;
    }
    if (rule)
        fade = Frames(rule->fadeOutDuration);
    fade = std::min(fade, (dying.postExit == 1 ? LastCue(dying.segment) : Cue(dying.segment, 2)) - dying.framePosition + 1);
    fade = std::max(fade, 0);
    dying.envelopeLength = dying.envelopeRemaining = fade;
    dying.gainStep = fade > 0 ? -dying.gain / fade : 0;
}

// --- end of play ---------------------------------------------------------------------------------

bool QelNativeSubDecoder::PassEndFrame(SegmentState& slot, bool emulate) {
    // Cue lists out of order can make plays that end before they start; a request never spins on them.
    if (++m_endsWithoutProgress > 64) {
        QelLog(kQelWarning, "%s", "Native segment ends without playing a frame, stopped");
        slot.life = 1;
        return false;
    }
    // After the first of several plays the repeats begin at the entry cue: with startMode 1 and an
    // entry at 4800, the first play starts at 0, the others at 4800.
    if (static_cast<unsigned>(slot.totalPlays) >= 2 && slot.totalPlays == slot.remainingPlays)
        slot.loopStart = Cue(slot.segment, 1);
    if (slot.remainingPlays > 0)
        --slot.remainingPlays;
    if (slot.remainingPlays == 0) {
        // The tail after the exit cue now counts as part of the segment. While frames remain in
        // it, the current slot does not switch here.
        if (slot.postExit)
            slot.endFrame = LastCue(slot.segment);
        if (&slot == &Slot(kSlotCurrent) && slot.framePosition > slot.endFrame) {
            // The switch falls exactly here, inside the request: no offset from an earlier one applies.
            m_seq.startOffset = 0;
            UpdateSegmentsStates();
        }
    }
    // Holds when a switch has put a new segment into this slot, or when the tail past the exit cue
    // remains to be played.
    if (slot.life >= 3 && slot.segment >= 0 && slot.framePosition <= slot.endFrame)
        return true;
    if (slot.life == 3 && slot.remainingPlays > 0 && slot.segment >= 0) {
        if (Seek(-1, slot, emulate) == 0)
            return true;
    }
    slot.life = 1;
    return false;
}

// --- decoding and mixing -------------------------------------------------------------------------

int QelNativeSubDecoder::Decode(void* out, int bytes) {
    if (!out)
        return 0;
    MutexLock lock(MixingMutex());
    return DecodeOrEmulate(static_cast<uint8_t*>(out), bytes);
}

int QelNativeSubDecoder::EmulateDecode(int bytes) {
    MutexLock lock(MixingMutex());
    const int n = DecodeOrEmulate(nullptr, bytes);
    // Emulated reads filled no block buffer: the next real read decodes the block at the position.
    for (SegmentState& slot : m_seq.slots)
        if (slot.life >= 3)
            slot.reposition = true;
    return n;
}

int QelNativeSubDecoder::DecodeOrEmulate(uint8_t* out, int bytes) {
    const int frameBytes = FrameBytes();
    if (frameBytes <= 0 || bytes < frameBytes)
        return 0;
    bytes -= bytes % frameBytes;
    m_endsWithoutProgress = 0;
    SegmentState& current = Slot(kSlotCurrent);
    const int frames = bytes / frameBytes;
    // The switch lies in this request or is already behind. At frame 47500 with 1024 frames wanted
    // and a switch at 48000, startOffset is 500, the frames the new segment waits; it is negative
    // when the position has been passed.
    if (m_seq.transitionPosition >= 0 && static_cast<long long>(frames) + current.framePosition >= m_seq.transitionPosition) {
        m_seq.startOffset = m_seq.transitionPosition - current.framePosition;
        UpdateSegmentsStates();
    }
    int n = 0;
    // A lone segment needs the mixer just while its envelope runs; otherwise it is decoded
    // straight into the output.
    if (m_seq.active > 1 || (m_seq.active == 1 && current.envelopeRemaining > 0))
        n = MixMultipleSegments(out, bytes);
    else if (m_seq.active == 1)
        n = DecodeCurrentSegmentWithOffset(out, bytes);
    for (SegmentState& slot : m_seq.slots)
        if (slot.life == 0 || slot.life == 1)
            StopSegment(slot);
    return n;
}

// A positive offset becomes silence ahead of the segment: 500 frames of 4 bytes zero the first
// 2000 bytes, and decoding fills the rest. The silence counts as delivered even when nothing
// follows it, and the offset is used once.
int QelNativeSubDecoder::DecodeCurrentSegmentWithOffset(uint8_t* out, int bytes) {
    int lead = 0;
    if (m_seq.startOffset > 0) {
        lead = static_cast<int>(std::min<long long>(static_cast<long long>(m_seq.startOffset) * FrameBytes(), bytes));
        if (out)
            memset(out, 0, static_cast<size_t>(lead));
        m_seq.startOffset = 0;
    }
    const int n = DecodeSegment(out ? out + lead : nullptr, bytes - lead, Slot(kSlotCurrent));
    return n > 0 || lead > 0 ? lead + n : 0;
}

int QelNativeSubDecoder::MixMultipleSegments(uint8_t* out, int bytes) {
    const int samples = bytes / 2;
    if (out && s_mixingSamples < samples) {
        QelFree(s_mixingBuffer);
        s_mixingBuffer = static_cast<int32_t*>(QelAlloc(static_cast<unsigned>(samples) * 4u));
        s_mixingSamples = s_mixingBuffer ? samples : 0;
        if (!s_mixingBuffer) {
            for (SegmentState& slot : m_seq.slots)
                slot.life = 1;
            return 0;
        }
    }
    if (out)
        memset(s_mixingBuffer, 0, static_cast<size_t>(samples) * 4u);
    // The output doubles as scratch space: each slot decodes into it and is added to the
    // accumulator before the next one overwrites it. The sum replaces it at the end.
    const auto* samplesIn = reinterpret_cast<const int16_t*>(out);
    int most = 0;
    for (int which : {kSlotDying, kSlotOld}) {
        SegmentState& slot = Slot(which);
        if (slot.life > 2) {
            const int n = DecodeSegment(out, bytes, slot);
            MixSegmentInBuffer(samplesIn, n, slot);
            most = std::max(most, n);
        }
    }
    // The current slot comes last because decoding it can switch segments and move the slots on. A
    // segment that moves to the old slot then is not decoded a second time in this request.
    const int n = DecodeCurrentSegmentWithOffset(out, bytes);
    MixSegmentInBuffer(samplesIn, n, Slot(kSlotCurrent));
    most = std::max(most, n);
    if (out) {
        auto* pcm = reinterpret_cast<int16_t*>(out);
        for (int i = 0; i < samples; ++i)
            pcm[i] = Saturate(s_mixingBuffer[i]);
    }
    return most;
}

// Adds the frames in up to three stretches: the delay, the envelope, and the rest at full level.
// For a fade-in, 1000 frames with a delay of 300 and 400 envelope frames left end with 300
// unscaled ones.
void QelNativeSubDecoder::MixSegmentInBuffer(const int16_t* samples, int bytes, SegmentState& slot) {
    const int channels = m_channels;
    int frames = bytes / FrameBytes();
    int frame = 0;
    int32_t* acc = samples ? s_mixingBuffer : nullptr;
    const auto addFull = [&](int count) {
        if (acc)
            for (int i = frame * channels; i < (frame + count) * channels; ++i)
                acc[i] += samples[i];
    };
    const int waiting = slot.delay;
    slot.delay = std::max(0, slot.delay - frames);
    if (waiting > 0) {
        const int k = std::min(frames, waiting);
        if (slot.gainStep < 0)
            addFull(k); // a fade-out waits at full level, a fade-in in silence
        frame += k;
        frames -= k;
    }
    if (slot.envelopeRemaining > 0) {
        const int n = std::min(frames, slot.envelopeRemaining);
        if (frames > 0 && frames < slot.envelopeRemaining && slot.role == 3)
            slot.gainStep = -slot.gain / frames; // the dying slot reaches silence inside this request
        if (acc) {
            for (int f = 0; f < n; ++f, ++frame) {
                // Half of the 30 fraction bits go here and half after the product, which keeps the
                // product within 32 bits: unity gives 32768, and sample * 32768 >> 15 is the
                // sample again.
                const int32_t g = slot.gain >> 15;
                for (int c = 0; c < channels; ++c) {
                    const int i = frame * channels + c;
                    acc[i] += (samples[i] * g) >> 15;
                }
                slot.gain += slot.gainStep;
            }
        } else {
            frame += n;
            // Emulation moves the gain by the same total, so a later real read goes on at the
            // right level.
            slot.gain += n * slot.gainStep;
        }
        slot.envelopeRemaining -= n;
        frames -= n;
    }
    // The envelope is over: a fade-out ends the slot, a fade-in returns to the all-zero envelope
    // and adds its remaining frames unscaled. A slot that had no envelope comes straight here with
    // all its frames.
    if (slot.envelopeRemaining <= 0 && slot.delay == 0) {
        const bool fadedOut = slot.gainStep < 0;
        slot.delay = slot.envelopeLength = slot.envelopeRemaining = slot.gainStep = slot.gain = 0;
        if (fadedOut)
            slot.life = 1;
        else
            addFull(frames);
    }
    if (slot.role == 3)
        slot.life = 1;
}

// Slots with life 0 are not in the count, so just life 1 lowers it. The buffer goes back before
// the reset forgets which one it was.
void QelNativeSubDecoder::StopSegment(SegmentState& slot) {
    ReleaseDecodingBuffer(slot.decodeBuffer);
    if (slot.life == 1)
        --m_seq.active;
    const bool current = &slot == &Slot(kSlotCurrent);
    slot = SegmentState();
    if (current)
        m_seq.hasData = false;
}

// --- snapshots -------------------------------------------------------------------------------------

void QelNativeSubDecoder::GetState(NativeSubDecoderState& state) const {
    state.playlists.SetState(*m_playlists);
    state.sequence = m_seq;
}

// Restores no decoded samples. The PCM reader needs none, as it places the stream for each read;
// the ADPCM reader adds a step that has its blocks decoded again.
void QelNativeSubDecoder::SetState(const NativeSubDecoderState& state) {
    m_playlists->SetState(state.playlists);
    m_seq = state.sequence;
}

} // namespace qel
