// The native playlists: sequential and random groups with their one-step undo, playlists that take
// groups in turn or interleave them, and the manager of one file's playlists. The random source is the
// standard library's rand, which the engine never seeds. Used by the native file reader and sequencer.
#include "audio/qel/NativePlaylists.h"

#include <climits>
#include <cstdlib>

namespace qel {

namespace {

// Counts one down unless it is endless (negative) or spent.
void CountDown(int& counter) { counter -= counter > 0 ? 1 : 0; }

} // namespace

// --- groups -----------------------------------------------------------------------------------

SegmentGroup::SegmentGroup(int kind, int passes, int budget)
    : m_kind(kind), m_initialPasses(passes), m_initialBudget(budget), m_passes(passes), m_budget(budget),
      m_savedPasses(passes), m_savedBudget(budget) {}

// Takes the running and saved counters but not the initial ones, so a later Reset still goes back
// to this group's own configuration.
void SegmentGroup::TakeCounters(const SegmentGroup& o) {
    m_passes = o.m_passes;
    m_budget = o.m_budget;
    m_savedPasses = o.m_savedPasses;
    m_savedBudget = o.m_savedBudget;
}

int SequentialGroup::GetGroupElementPosition() {
    // A counter of 0 is spent, while a negative one never runs out, because CountDown leaves it
    // alone.
    if (m_budget == 0 || m_passes == 0 || m_positions.empty())
        return -1;
    m_savedBudget = m_budget;
    m_savedNext = m_next;
    // m_next always indexes the list: the wrap below, Reset and TakePosition all bring it back
    // into range.
    const int position = m_positions[static_cast<size_t>(m_next)];
    ++m_next;
    CountDown(m_budget);
    // The end of the list ends a pass. With three positions and two passes, the third call returns
    // the last position and leaves one pass, the sixth leaves none, and the seventh returns -1. A
    // budget of 4 would stop it after the fourth call, in the middle of the second pass.
    if (m_next >= static_cast<int>(m_positions.size())) {
        m_savedPasses = m_passes;
        CountDown(m_passes);
        m_next = 0;
    }
    return position;
}

int SequentialGroup::PeekAtNextGroupElement(GroupPeekMode mode) const {
    if (m_positions.empty())
        return -1;
    // Answers for a group about to be started over, so the current counters do not matter.
    if (mode == kPeekAsReset)
        return m_positions[0];
    return m_budget != 0 && m_passes != 0 ? m_positions[static_cast<size_t>(m_next)] : -1;
}

// A nonzero keepBudget is what a playlist passes when it begins another loop: the passes are
// refilled, but the budget keeps running down across loops. Zero restores both.
void SequentialGroup::Reset(int keepBudget) {
    m_savedPasses = m_passes;
    m_passes = m_initialPasses;
    m_savedNext = m_next;
    m_next = 0;
    if (keepBudget == 0) {
        m_savedBudget = m_budget;
        m_budget = m_initialBudget;
    }
}

void SequentialGroup::TakePosition(const SegmentGroup& other) {
    // A group of the other kind has no position that fits, so this group then stays as it is.
    const auto* o = dynamic_cast<const SequentialGroup*>(&other);
    if (!o)
        return;
    TakeCounters(*o);
    // A position past this group's own list starts it over.
    m_next = o->m_next < static_cast<int>(m_positions.size()) ? o->m_next : 0;
    m_savedNext = o->m_savedNext < static_cast<int>(m_positions.size()) ? o->m_savedNext : 0;
}

void SequentialGroup::SetState(const SegmentGroup& other) { TakePosition(other); }

// Puts back the saved values without changing them, so the undo is one step deep and calling it
// again has no further effect.
void SequentialGroup::SetToPreviousState() {
    m_passes = m_savedPasses;
    m_budget = m_savedBudget;
    m_next = m_savedNext;
}

SegmentGroup* SequentialGroup::Clone() const { return QelNew<SequentialGroup>(*this); }

// The configured depth is kept beside the working one because -1 has a meaning of its own:
// AddElement then raises the working depth with each element.
RandomGroup::RandomGroup(int passes, int budget, int depth)
    : SegmentGroup(1, passes, budget), m_depth(depth < 0 ? 0 : depth), m_configuredDepth(depth) {}

// Copies the elements still in the source's draw list and starts afresh on them: the history is
// empty, the draws remaining match the list, and a new element is drawn. SetState brings over the
// source's history and its pending draw.
RandomGroup::RandomGroup(const RandomGroup& o)
    : SegmentGroup(o), m_draw(o.m_draw), m_elementCount(static_cast<int>(o.m_draw.size())), m_depth(o.m_depth),
      m_configuredDepth(o.m_configuredDepth), m_totalWeight(o.m_totalWeight),
      m_drawsRemaining(static_cast<int>(o.m_draw.size())), m_savedDrawsRemaining(m_drawsRemaining),
      m_cameBack(o.m_cameBack) {
    // One more than the element count, because a draw adds to the history before the oldest entry
    // is taken out.
    m_history.reserve(static_cast<size_t>(m_elementCount) + 1);
    // Comes last, since the draw needs the list and its total weight in place.
    m_preDrawn = GetActiveElementIndex();
}

void RandomGroup::AddElement(int position, int weight) {
    // A negative weight counts as 0 here and in the total, which must stay the sum of the weights
    // in the draw list. Adding does not choose the next element; Reset, copying and each draw do
    // that.
    m_draw.push_back({position, weight < 0 ? 0 : weight});
    m_totalWeight += weight < 0 ? 0 : weight;
    ++m_elementCount;
    m_history.reserve(static_cast<size_t>(m_elementCount) + 1);
    // The depth then equals the number of elements, so the history never overflows: each element
    // comes once, then the draw list is empty and the group gives -1 until it is reset.
    if (m_configuredDepth == -1)
        ++m_depth;
}

// Picks an index with a chance proportional to its weight, without taking the element out. It uses
// up a number from rand whenever the list is not empty, so extra calls change the sequence that
// follows.
int RandomGroup::GetActiveElementIndex() const {
    if (m_draw.empty())
        return -1;
    const int size = static_cast<int>(m_draw.size());
    // All weights 0: every element is as likely as any other.
    if (m_totalWeight <= 0)
        return rand() % size;
    // With weights 1, 3 and 2, r runs from 0 to 5: 0 picks the first, 1 to 3 the second, 4 and 5
    // the third. Because the comparison is strict, an element of weight 0 is never picked while
    // another has weight.
    const long long r = rand() % m_totalWeight;
    long long sum = 0;
    for (int i = 0; i < size; ++i) {
        sum += m_draw[static_cast<size_t>(i)].weight;
        if (sum > r)
            return i;
    }
    // Keeps the result a valid index should the total ever exceed the sum of the list.
    return size - 1;
}

// Hands out the element chosen beforehand and at once chooses the following one, so that a peek
// can name the next element before it is taken.
int RandomGroup::GetGroupElementPosition() {
    // An empty draw list leaves the chosen index at -1, which ends the group here as well.
    if (m_budget == 0 || m_passes == 0 || m_preDrawn < 0 || m_preDrawn >= static_cast<int>(m_draw.size()))
        return -1;
    // Copied by value, because its slot is overwritten just below.
    const RandomGroupElement drawn = m_draw[static_cast<size_t>(m_preDrawn)];
    // With depth 0 the element stays in the list and may come again at once.
    if (m_depth > 0) {
        m_history.push_back(drawn);
        m_totalWeight -= drawn.weight;
        // The last entry fills the gap, which avoids shifting the rest; the order of the list has
        // no effect on the chances.
        m_draw[static_cast<size_t>(m_preDrawn)] = m_draw.back();
        m_draw.pop_back();
        // With depth 1, drawing A sets it aside. Drawing B next makes the history two long, so A
        // returns to the draw list and B alone is barred from the following draw.
        if (static_cast<int>(m_history.size()) > m_depth) {
            m_draw.push_back(m_history.front());
            m_totalWeight += m_history.front().weight;
            m_history.erase(m_history.begin());
            // Tells SetToPreviousState that the last entry of the draw list came out of the
            // history in this step.
            m_cameBack = true;
        } else {
            m_cameBack = false;
        }
    }
    m_savedBudget = m_budget;
    CountDown(m_budget);
    // Only the first pass ends by count: the draws remaining are not restarted when it does.
    m_savedDrawsRemaining = m_drawsRemaining;
    // The count goes on below zero after the first pass, and stopping at INT_MIN avoids signed
    // overflow in a group that plays without end.
    if (m_drawsRemaining > INT_MIN)
        --m_drawsRemaining;
    if (m_drawsRemaining == 0) {
        m_savedPasses = m_passes;
        CountDown(m_passes);
    }
    m_savedPreDrawn = m_preDrawn;
    // Chosen only now, so that the element just set aside cannot be picked and one that came back
    // can.
    m_preDrawn = GetActiveElementIndex();
    return drawn.position;
}

// The pre-drawn element is the one GetGroupElementPosition hands out while passes and budget last.
// Peeking draws nothing, so repeated peeks agree.
int RandomGroup::PeekAtNextGroupElement(GroupPeekMode) const {
    return m_preDrawn >= 0 && m_preDrawn < static_cast<int>(m_draw.size()) ? m_draw[static_cast<size_t>(m_preDrawn)].position
                                                                          : -1;
}

// Returns the history to the draw list first, so the new draw is made from all elements and the
// one played last may open the next round.
void RandomGroup::Reset(int keepBudget) {
    for (const RandomGroupElement& e : m_history) {
        m_draw.push_back(e);
        m_totalWeight += e.weight;
    }
    m_history.clear();
    m_savedDrawsRemaining = m_drawsRemaining;
    // Gives the group a full pass to count again; without it, a group past its first pass would
    // not use up another.
    m_drawsRemaining = m_elementCount;
    m_savedPreDrawn = m_preDrawn;
    m_savedPasses = m_passes;
    m_passes = m_initialPasses;
    m_preDrawn = GetActiveElementIndex();
    if (keepBudget == 0) {
        m_savedBudget = m_budget;
        m_budget = m_initialBudget;
    }
}

void RandomGroup::TakePosition(const SegmentGroup& other) {
    const auto* o = dynamic_cast<const RandomGroup*>(&other);
    if (!o)
        return;
    // The draw list, history, total weight and chosen index belong together and have to be copied
    // as a set: the index and the total are meaningless against another list.
    TakeCounters(*o);
    m_draw = o->m_draw;
    m_history = o->m_history;
    m_preDrawn = o->m_preDrawn;
    m_totalWeight = o->m_totalWeight;
    m_drawsRemaining = o->m_drawsRemaining;
    m_savedPreDrawn = o->m_savedPreDrawn;
    m_savedDrawsRemaining = o->m_savedDrawsRemaining;
}

void RandomGroup::SetState(const SegmentGroup& other) {
    const auto* o = dynamic_cast<const RandomGroup*>(&other);
    if (!o)
        return;
    // The extra flag is what undo reads to know whether an element came back, so after this an
    // undo follows the same path as in the source.
    TakePosition(*o);
    m_cameBack = o->m_cameBack;
}

void RandomGroup::SetToPreviousState() {
    m_passes = m_savedPasses;
    m_budget = m_savedBudget;
    m_preDrawn = m_savedPreDrawn;
    m_drawsRemaining = m_savedDrawsRemaining;
    // Without a history the draw list was not changed by the draw, so the restored index already
    // names the same element.
    if (m_depth <= 0)
        return;
    RandomGroupElement removed{};
    const bool cameBack = m_cameBack && !m_draw.empty();
    if (cameBack) {
        // The returned element must be taken off first, while it is still the last entry. At depth
        // 1, with A then B drawn from A, B and C, the list is {C, A} and the history {B}: A comes
        // off, B goes back to the list, and A returns to the history.
        removed = m_draw.back();
        m_totalWeight -= removed.weight;
        m_draw.pop_back();
    }
    if (!m_history.empty()) {
        m_draw.push_back(m_history.back());
        m_totalWeight += m_history.back().weight;
        m_history.pop_back();
    }
    if (cameBack)
        m_history.push_back(removed);
}

// Goes through the copy constructor, so the clone makes a draw of its own.
SegmentGroup* RandomGroup::Clone() const { return QelNew<RandomGroup>(*this); }

// --- playlists --------------------------------------------------------------------------------

NativePlaylist::NativePlaylist(const PlaylistInfos& infos)
    : m_selectionMode(infos.selectionMode), m_initialLoops(infos.loops), m_loops(infos.loops), m_savedLoops(infos.loops) {}

// Elements and groups are duplicated, not shared, so the copy can be played without moving the
// original. A failed allocation clears m_valid, which the caller has to check.
NativePlaylist::NativePlaylist(const NativePlaylist& o)
    : m_valid(o.m_valid), m_selectionMode(o.m_selectionMode), m_initialLoops(o.m_initialLoops),
      m_currentGroup(o.m_currentGroup), m_currentElement(o.m_currentElement), m_loops(o.m_loops),
      m_savedGroup(o.m_savedGroup), m_savedElement(o.m_savedElement), m_savedLoops(o.m_savedLoops) {
    for (const auto& e : o.m_elements) {
        m_elements.emplace_back(QelNew<PlaylistElement>(*e));
        m_valid = m_valid && m_elements.back();
    }
    for (const auto& g : o.m_groups) {
        m_groups.emplace_back(g->Clone());
        m_valid = m_valid && m_groups.back();
    }
}

bool NativePlaylist::AddGroup(const GroupInfos& infos) {
    // Interleaved groups give one element a turn: one pass each.
    const int passes = m_selectionMode != 0 ? 1 : infos.passes;
    // The depth matters to random groups only.
    SegmentGroup* group = infos.kind != 0 ? static_cast<SegmentGroup*>(QelNew<RandomGroup>(passes, infos.budget, infos.depth))
                                          : static_cast<SegmentGroup*>(QelNew<SequentialGroup>(passes, infos.budget));
    if (!group) {
        m_valid = false;
        return false;
    }
    // The list owns the group from here on.
    m_groups.emplace_back(group);
    return true;
}

bool NativePlaylist::AddPlaylistElement(const PlaylistElementInfos& infos) {
    // A bad group number is a fault in the input, so it is refused without marking the playlist
    // invalid; that flag is kept for failed allocations.
    if (infos.group < 0 || infos.group >= static_cast<int>(m_groups.size()))
        return false;
    PlaylistElement* element = QelNew<PlaylistElement>();
    if (!element) {
        m_valid = false;
        return false;
    }
    *element = {infos.segment, 0, infos.startMode, infos.postExit, infos.playCount};
    m_elements.emplace_back(element);
    // The index in m_elements is what the group stores and later hands back, whatever position the
    // input gave.
    const int position = static_cast<int>(m_elements.size()) - 1;
    SegmentGroup* group = m_groups[static_cast<size_t>(infos.group)].get();
    // The select mode tells which class the group really is, which is what makes the static casts
    // valid.
    if (group->GetSelectMode() != 0)
        static_cast<RandomGroup*>(group)->AddElement(position, infos.weight);
    else
        static_cast<SequentialGroup*>(group)->AddElement(position);
    m_valid = m_valid && group->IsValid();
    return true;
}

// Turns the -1 of a group with nothing left, or any index out of range, into null.
PlaylistElement* NativePlaylist::ElementAt(int position) const {
    return position >= 0 && position < static_cast<int>(m_elements.size()) ? m_elements[static_cast<size_t>(position)].get()
                                                                          : nullptr;
}

const SegmentGroup* NativePlaylist::GetGroup(int index) const {
    return index >= 0 && index < static_cast<int>(m_groups.size()) ? m_groups[static_cast<size_t>(index)].get() : nullptr;
}

// Takes the next element and moves the playlist on. Null means that the loops are spent, there are
// no groups, or the group asked had nothing to give.
PlaylistElement* NativePlaylist::GetPlaylistElement() {
    const int n = static_cast<int>(m_groups.size());
    if (m_loops == 0 || n == 0)
        return nullptr;
    auto group = [this](int g) { return m_groups[static_cast<size_t>(g)].get(); };
    // Every group gets its passes back but keeps what is left of its budget. With two loops the
    // counter goes 2, 1, 0; a negative one stays as it is and the playlist goes round without end.
    auto newLoop = [&] {
        m_savedLoops = m_loops;
        CountDown(m_loops);
        for (auto& g : m_groups)
            g->Reset(1);
    };
    int position = -1;
    if (m_selectionMode != 0) {
        // Starts at the group whose turn it is and passes over spent ones. With three groups and
        // the turn at 1, the order is 1, 2, 0.
        for (int tries = 0; tries < n && position < 0; ++tries) {
            const int tried = m_currentGroup < n ? m_currentGroup : 0;
            position = group(tried)->GetGroupElementPosition();
            // Remembers the group that was asked last, since that is the one an undo has to step
            // back.
            m_savedGroup = tried;
            m_currentGroup = (tried + 1) % n;
        }
        // All groups are spent, so the loop is over. The new one opens with group 0, which is why
        // the turn then goes to group 1 if there is one.
        if (position < 0) {
            newLoop();
            if (m_loops != 0)
                position = group(0)->GetGroupElementPosition();
            m_savedGroup = 0;
            m_currentGroup = n > 1 ? 1 : 0;
        }
    } else {
        // The number may have been taken over from a playlist with more groups.
        m_currentGroup = m_currentGroup < n ? m_currentGroup : 0;
        position = group(m_currentGroup)->GetGroupElementPosition();
        // The current group is finished: go on to the next, and after the last begin a new loop at
        // group 0. The loop count is tested after this, because the new loop may have used up the
        // last one.
        if (position == -1) {
            m_savedGroup = m_currentGroup;
            if (++m_currentGroup >= n) {
                m_currentGroup = 0;
                newLoop();
            }
            if (m_loops == 0)
                return nullptr;
            position = group(m_currentGroup)->GetGroupElementPosition();
        }
    }
    PlaylistElement* element = ElementAt(position);
    // The current element stays the last one taken when nothing was found.
    if (!element)
        return nullptr;
    m_savedElement = m_currentElement;
    m_currentElement = position;
    return element;
}

// Direct access by index: no group or counter moves, but a playlist whose loops are spent still
// gives nothing.
PlaylistElement* NativePlaylist::GetPlaylistElement(int index) {
    return m_loops == 0 ? nullptr : ElementAt(index);
}

PlaylistElement* NativePlaylist::PeekAtNextElement() const {
    const int n = static_cast<int>(m_groups.size());
    if (m_loops == 0 || n == 0)
        return nullptr;
    auto group = [this](int g) { return m_groups[static_cast<size_t>(g)].get(); };
    const int current = m_currentGroup < n ? m_currentGroup : 0;
    if (m_selectionMode != 0) {
        // Asks the groups in the order in which GetPlaylistElement would try them.
        for (int t = 0; t < n; ++t)
            if (const int p = group((current + t) % n)->PeekAtNextGroupElement(kPeekAsIs); p >= 0)
                return ElementAt(p);
        return m_loops == 1 ? nullptr : ElementAt(group(0)->PeekAtNextGroupElement(kPeekAsIs));
    }
    if (const int p = group(current)->PeekAtNextGroupElement(kPeekAsIs); p >= 0)
        return ElementAt(p);
    // The group after the current one has not been entered in this loop, so it will begin at its
    // first element.
    if (current + 1 < n)
        return ElementAt(group(current + 1)->PeekAtNextGroupElement(kPeekAsReset));
    // Going past the last group costs a loop: with one left there is no next element, otherwise
    // group 0 starts over.
    return m_loops == 1 ? nullptr : ElementAt(group(0)->PeekAtNextGroupElement(kPeekAsReset));
}

void NativePlaylist::Reset() {
    m_savedGroup = m_currentGroup;
    m_savedElement = m_currentElement;
    m_savedLoops = m_initialLoops;
    m_currentGroup = 0;
    m_currentElement = 0;
    m_loops = m_initialLoops;
    // Restores the budgets too, unlike the change of loop, which leaves them running.
    for (auto& g : m_groups)
        g->Reset(0);
}

void NativePlaylist::SetToPreviousState() {
    // Only the group that moved last is stepped back. The range is checked because the number may
    // come from another playlist through SetState.
    if (m_savedGroup >= 0 && m_savedGroup < static_cast<int>(m_groups.size()))
        m_groups[static_cast<size_t>(m_savedGroup)]->SetToPreviousState();
    m_currentGroup = m_savedGroup;
    m_currentElement = m_savedElement;
    m_loops = m_savedLoops;
}

// The snapshot holds a pointer to this playlist rather than copies of its groups, so it must be
// used while the playlist lives, and it gives the groups as they are at that later moment.
void NativePlaylist::GetState(PlaylistState* s) const {
    *s = {m_currentGroup, m_currentElement, m_loops, m_savedGroup, m_savedElement, m_savedLoops, this};
}

void NativePlaylist::SetState(const PlaylistState* s) {
    m_currentGroup = s->currentGroup;
    m_currentElement = s->currentElement;
    m_loops = s->loops;
    m_savedGroup = s->savedGroup;
    m_savedElement = s->savedElement;
    m_savedLoops = s->savedLoops;
    // Without a source only the playlist's own counters are taken over.
    if (!s->source)
        return;
    // Groups are paired by index up to the shorter list. A pair of different kinds is left alone
    // by TakePosition.
    for (size_t i = 0; i < m_groups.size() && i < s->source->m_groups.size(); ++i)
        m_groups[i]->TakePosition(*s->source->m_groups[i]);
}

// Takes over the running state of a playlist of the same make-up, such as a copy, without creating
// elements or groups. It uses the groups' SetState, which carries more than TakePosition does for
// random groups.
void NativePlaylist::SetState(const NativePlaylist& o) {
    m_valid = o.m_valid;
    m_currentGroup = o.m_currentGroup;
    m_currentElement = o.m_currentElement;
    m_loops = o.m_loops;
    m_savedGroup = o.m_savedGroup;
    m_savedElement = o.m_savedElement;
    m_savedLoops = o.m_savedLoops;
    for (size_t i = 0; i < m_groups.size() && i < o.m_groups.size(); ++i)
        m_groups[i]->SetState(*o.m_groups[i]);
}

// After a Reset this is element 0, even before anything has been taken.
PlaylistElement* NativePlaylist::GetCurrentElement() const { return ElementAt(m_currentElement); }

// --- manager ----------------------------------------------------------------------------------

NativePlaylistsManager::NativePlaylistsManager(const NativePlaylistsManager& o)
    : m_valid(o.m_valid), m_word(o.m_word), m_count(o.m_count) {
    // The slots are created first and empty ones stay null, so playlist numbers mean the same in
    // both managers.
    m_playlists.resize(o.m_playlists.size());
    // Stops at the first failure, and does not start if the source was already invalid.
    for (size_t i = 0; i < o.m_playlists.size() && m_valid; ++i) {
        if (!o.m_playlists[i])
            continue;
        m_playlists[i].reset(QelNew<NativePlaylist>(*o.m_playlists[i]));
        m_valid = m_playlists[i] && m_playlists[i]->IsValid();
    }
}

void NativePlaylistsManager::Init(int count) {
    m_playlists.clear();
    m_count = 0;
    // The slots are null until AddPlaylist fills them, so GetPlaylist gives null for a number that
    // was never added.
    m_playlists.resize(static_cast<size_t>(count < 0 ? 0 : count));
}

void NativePlaylistsManager::AddPlaylist(int index, const PlaylistInfos& infos) {
    if (index < 0 || index >= static_cast<int>(m_playlists.size())) {
        m_valid = false;
        return;
    }
    m_playlists[static_cast<size_t>(index)].reset(QelNew<NativePlaylist>(infos));
    if (m_playlists[static_cast<size_t>(index)])
        ++m_count;
    else
        m_valid = false;
}

NativePlaylist* NativePlaylistsManager::GetPlaylist(int playlist) const {
    return playlist >= 0 && playlist < static_cast<int>(m_playlists.size()) ? m_playlists[static_cast<size_t>(playlist)].get()
                                                                           : nullptr;
}

// False means only that the playlist does not exist. A failed allocation still returns true and
// shows in the valid flag, so callers adding groups must look at both.
bool NativePlaylistsManager::AddGroup(const GroupInfos& infos) {
    NativePlaylist* p = GetPlaylist(infos.playlist);
    if (!p)
        return false;
    p->AddGroup(infos);
    m_valid = m_valid && p->IsValid();
    return true;
}

bool NativePlaylistsManager::AddPlaylistElement(const PlaylistElementInfos& infos) {
    NativePlaylist* p = GetPlaylist(infos.playlist);
    if (!p || !p->AddPlaylistElement(infos))
        return false;
    m_valid = m_valid && p->IsValid();
    return true;
}

// Mode 0 takes the next element and advances, mode 1 gives the current one again, and mode 2 looks
// one up by index. Only mode 2 uses index, and only mode 0 changes any state.
PlaylistElement* NativePlaylistsManager::GetPlaylistElement(int playlist, int mode, int index) {
    NativePlaylist* p = GetPlaylist(playlist);
    if (!p)
        return nullptr;
    switch (mode) {
    case 0:
        return p->GetPlaylistElement();
    case 1:
        return p->GetCurrentElement();
    case 2:
        return p->GetPlaylistElement(index);
    default:
        return nullptr;
    }
}

PlaylistElement* NativePlaylistsManager::PeekAtNextPlaylistElement(int playlist) const {
    const NativePlaylist* p = GetPlaylist(playlist);
    return p ? p->PeekAtNextElement() : nullptr;
}

void NativePlaylistsManager::ResetPlaylist(int playlist) {
    if (NativePlaylist* p = GetPlaylist(playlist))
        p->Reset();
}

void NativePlaylistsManager::SetPlaylistToPreviousState(int playlist) {
    if (NativePlaylist* p = GetPlaylist(playlist))
        p->SetToPreviousState();
}

// Moves the place reached in one playlist to another. The target keeps its own elements, selection
// mode and initial loops, so a later Reset follows its own configuration.
void NativePlaylistsManager::TransposePlaylistParameters(int from, int to) {
    NativePlaylist* source = GetPlaylist(from);
    NativePlaylist* target = GetPlaylist(to);
    if (from == to || !source || !target)
        return;
    // The snapshot refers to source, which is not touched before target has read it.
    PlaylistState state;
    source->GetState(&state);
    target->SetState(&state);
}

void NativePlaylistsManager::SetState(const NativePlaylistsManager& o) {
    m_valid = o.m_valid;
    m_word = o.m_word;
    // Playlists are paired by number and only where both exist; none is created or dropped here.
    for (size_t i = 0; i < m_playlists.size() && i < o.m_playlists.size(); ++i)
        if (m_playlists[i] && o.m_playlists[i])
            m_playlists[i]->SetState(*o.m_playlists[i]);
}

} // namespace qel
