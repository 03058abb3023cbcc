// The playlists of a native music file: which segment each state plays next. A playlist is a list of
// groups that hand out its elements in order or by weighted draw with a no-repeat window. Used by the
// native file reader, and by the segment sequencer on its own copies.
#pragma once

#include "audio/qel/QelBase.h"

#include <vector>

namespace qel {

template <typename T> using QelVector = std::vector<T, SAllocator<T>>;

// The file's records, as read (see NativeFile.h for their byte layout).
struct PlaylistInfos {
    int selectionMode = 0; // 0 groups in turn, else interleave
    int loops = 1;         // -1 endless
};
struct GroupInfos {
    int playlist = 0;
    int reserved = 0;
    int kind = 0;    // 0 sequential, else random
    int depth = 0;   // random: elements withheld after being played; -1 all of the group's
    int passes = 1;  // -1 endless
    int budget = -1; // elements the group may yield; -1 unlimited
};
struct PlaylistElementInfos {
    int playlist = 0;
    int position = 0; // repeats the element's number in its playlist; not read
    int group = 0;
    int segment = 0;
    int startMode = 0;
    int postExit = 0;
    int playCount = 1;
    int weight = 1;
};

// One entry of a playlist: which segment, and how to play it.
struct PlaylistElement {
    int segment = -1;
    int transitionType = 0; // written by the sequencer into its own copy
    int startMode = 0;      // 1: start at cue 0, else at the entry cue
    int postExit = 0;       // 1: play on to the last cue
    int playCount = 1;
};

struct RandomGroupElement {
    int position = 0;
    int weight = 0;
};

// Peek as the group stands, or as if it had just been reset.
enum GroupPeekMode { kPeekAsIs = 0, kPeekAsReset = 1 };

class SequentialGroup;
class RandomGroup;

// A group of a playlist's element positions. Pass counts and budgets of -1 never run out.
class SegmentGroup {
public:
    SegmentGroup(int kind, int passes, int budget);
    virtual ~SegmentGroup() = default;
    SegmentGroup& operator=(const SegmentGroup&) = delete;

    // The next position, or -1 when the group is exhausted.
    virtual int GetGroupElementPosition() = 0;
    // The position GetGroupElementPosition would give, changing nothing; -1 for none.
    virtual int PeekAtNextGroupElement(GroupPeekMode mode) const = 0;
    // Back to the first pass; keepBudget non-zero keeps the budget as it is.
    virtual void Reset(int keepBudget) = 0;
    // Takes every field of a group of the same kind (snapshots); another kind is ignored.
    virtual void SetState(const SegmentGroup& other) = 0;
    // Takes the position of a group of the same kind (same-position transitions); another kind is ignored.
    virtual void TakePosition(const SegmentGroup& other) = 0;
    // Undoes the last hand-out or reset.
    virtual void SetToPreviousState() = 0;
    // A copy as a cursor's playback gets it; null when it cannot be allocated.
    virtual SegmentGroup* Clone() const = 0;

    int GetSelectMode() const { return m_kind; }
    bool IsValid() const { return m_valid; }
    int GetRemainingPasses() const { return m_passes; }
    int GetRemainingBudget() const { return m_budget; }

protected:
    SegmentGroup(const SegmentGroup&) = default;
    void TakeCounters(const SegmentGroup& other);

    bool m_valid = true;
    int m_kind;
    int m_initialPasses, m_initialBudget;
    int m_passes, m_budget;
    int m_savedPasses, m_savedBudget;
};

class SequentialGroup : public SegmentGroup {
public:
    SequentialGroup(int passes, int budget) : SegmentGroup(0, passes, budget) {}
    void AddElement(int position) { m_positions.push_back(position); }
    int GetGroupElementPosition() override;
    int PeekAtNextGroupElement(GroupPeekMode mode) const override;
    void Reset(int keepBudget) override;
    void SetState(const SegmentGroup& other) override;
    void TakePosition(const SegmentGroup& other) override;
    void SetToPreviousState() override;
    SegmentGroup* Clone() const override;
    SequentialGroup(const SequentialGroup&) = default;

private:
    QelVector<int> m_positions;
    int m_next = 0;
    int m_savedNext = 0;
};

class RandomGroup : public SegmentGroup {
public:
    // depth -1: as many as the group has elements.
    RandomGroup(int passes, int budget, int depth);
    // A negative weight counts as 0.
    void AddElement(int position, int weight);
    int GetGroupElementPosition() override;
    int PeekAtNextGroupElement(GroupPeekMode mode) const override;
    void Reset(int keepBudget) override;
    void SetState(const SegmentGroup& other) override;
    void TakePosition(const SegmentGroup& other) override;
    void SetToPreviousState() override;
    SegmentGroup* Clone() const override;

    // Draws an index into the draw list by weight (uniformly when every weight is 0); -1 when it is empty.
    int GetActiveElementIndex() const;
    int GetDrawsRemaining() const { return m_drawsRemaining; }
    // A copy as a cursor's playback gets it: the draw list without the history, all elements drawable
    // again in this pass, and a fresh pre-drawn element.
    RandomGroup(const RandomGroup& other);

private:
    QelVector<RandomGroupElement> m_draw;
    QelVector<RandomGroupElement> m_history; // oldest first; room for the window, so draws allocate nothing
    int m_elementCount = 0;
    int m_depth = 0;           // in effect
    int m_configuredDepth = 0;
    int m_preDrawn = -1;
    long long m_totalWeight = 0;
    int m_drawsRemaining = 0;
    int m_savedPreDrawn = -1;
    int m_savedDrawsRemaining = 0;
    bool m_cameBack = false;
};

class NativePlaylist;

// Where a playlist stands, for a same-position transition into another playlist.
struct PlaylistState {
    int currentGroup = 0, currentElement = 0, loops = 0;
    int savedGroup = 0, savedElement = 0, savedLoops = 0;
    const NativePlaylist* source = nullptr;
};

class NativePlaylist {
public:
    explicit NativePlaylist(const PlaylistInfos& infos);
    // A deep copy; invalid when a part of it cannot be allocated.
    NativePlaylist(const NativePlaylist& other);
    NativePlaylist& operator=(const NativePlaylist&) = delete;

    // False (and the playlist invalid) when the group cannot be made.
    bool AddGroup(const GroupInfos& infos);
    // False when the record's group is not one of this playlist's.
    bool AddPlaylistElement(const PlaylistElementInfos& infos);
    // The next element, or null when the playlist has finished its loops.
    PlaylistElement* GetPlaylistElement();
    // The element at index, or null when no loops remain or index is outside the list.
    PlaylistElement* GetPlaylistElement(int index);
    // The element GetPlaylistElement is expected to give next, changing nothing; null for none.
    PlaylistElement* PeekAtNextElement() const;
    void Reset();
    void SetToPreviousState();
    void GetState(PlaylistState* state) const;
    // Takes the position of another playlist; groups are matched index by index and kind by kind.
    void SetState(const PlaylistState* state);
    // Takes every field of a copy of the same playlist (snapshots).
    void SetState(const NativePlaylist& other);
    PlaylistElement* GetCurrentElement() const;
    int GetCurrentPosition() const { return m_currentElement; }
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    int GetRemainingLoops() const { return m_loops; }
    const SegmentGroup* GetGroup(int index) const;
    bool IsValid() const { return m_valid; }

private:
    PlaylistElement* ElementAt(int position) const;

    bool m_valid = true;
    int m_selectionMode;
    int m_initialLoops;
    int m_currentGroup = 0;
    int m_currentElement = 0;
    int m_loops;
    int m_savedGroup = 0;
    int m_savedElement = 0;
    int m_savedLoops;
    QelVector<QelPtr<SegmentGroup>> m_groups;
    QelVector<QelPtr<PlaylistElement>> m_elements;
};

// Every playlist of one file. Operations on a playlist index outside the table do nothing.
class NativePlaylistsManager {
public:
    NativePlaylistsManager() = default;
    // A deep copy; invalid when a playlist cannot be copied.
    NativePlaylistsManager(const NativePlaylistsManager& other);
    NativePlaylistsManager& operator=(const NativePlaylistsManager&) = delete;

    void Init(int count);
    void AddPlaylist(int index, const PlaylistInfos& infos);
    // False when the record names a playlist (or group) that does not exist.
    bool AddGroup(const GroupInfos& infos);
    bool AddPlaylistElement(const PlaylistElementInfos& infos);
    int GetNbPlaylists() const { return m_count; }
    bool IsValid() const { return m_valid; }

    // mode 0: advance and return the next element; 1: the current one; 2: the one at index; else null.
    PlaylistElement* GetPlaylistElement(int playlist, int mode, int index);
    PlaylistElement* PeekAtNextPlaylistElement(int playlist) const;
    void ResetPlaylist(int playlist);
    void SetPlaylistToPreviousState(int playlist);
    void TransposePlaylistParameters(int from, int to);
    // Takes the complete state of a copy of the same manager.
    void SetState(const NativePlaylistsManager& other);
    NativePlaylist* GetPlaylist(int playlist) const;

private:
    bool m_valid = true;
    int m_word = 0;
    int m_count = 0;
    QelVector<QelPtr<NativePlaylist>> m_playlists;
};

} // namespace qel
