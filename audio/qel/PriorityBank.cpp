// The priority bank manager: admission, eviction by behaviour, removal and the per-tick drop of
// emitters that stopped playing. Used by the engine core's play, stop and emitter tick.
#include "audio/qel/PriorityBank.h"

#include "audio/qel/Emitter.h"

namespace qel {

// Limits how many emitters play at once by grouping them into banks, each with a minimum priority,
// a maximum count and a behaviour when full. A bank's id is its index in m_banks, so m_bankCount
// must equal the vector's size. AddEmitter checks admission, may evict one element, then appends
// the newcomer; Update later drops emitters that no longer play. Elements stay in order of
// arrival, which the eviction of the oldest relies on. The methods take m_mutex themselves, except
// _CanAddEmitter, which expects its caller to hold it.
PriorityBankManager::PriorityBankManager(int count) : m_bankCount(count > 0 ? count : 0) {
    m_banks.resize(static_cast<size_t>(m_bankCount));
}

int PriorityBankManager::AddPriorityBank(int minPriority, int maxEmitters, int behavior) {
    MutexLock lock(m_mutex);
    // The id returned below is the old count, which is the new bank's index only while count and
    // size agree: with 3 banks, the new one gets id 3.
    if (m_bankCount != static_cast<int>(m_banks.size()))
        return -1;
    PriorityBank bank;
    bank.m_minPriority = minPriority;
    bank.m_maxEmitters = maxEmitters;
    bank.m_behavior = behavior;
    // Only preallocates, for maxima of 1 to 4095; a bank with a larger maximum grows as emitters
    // arrive.
    if (maxEmitters > 0 && maxEmitters < 4096)
        bank.m_elements.reserve(static_cast<size_t>(maxEmitters));
    m_banks.push_back(std::move(bank));
    return m_bankCount++;
}

bool PriorityBankManager::SetPriorityBank(int id, int minPriority, int maxEmitters, int behavior) {
    MutexLock lock(m_mutex);
    if (id < 0) {
        QelLog(kQelRefusal, "%s : Invalid priority bank id : %d", "SetPriorityBank", id);
        return false;
    }
    if (id >= m_bankCount) {
        QelLog(kQelRefusal, "%s : Priority bank %d not defined", "SetPriorityBank", id);
        return false;
    }
    // Elements already in the bank stay, even when the new maximum is below their number; a later
    // eviction swaps one for one and does not shrink the bank to the limit.
    PriorityBank& bank = m_banks[static_cast<size_t>(id)];
    bank.m_minPriority = minPriority;
    bank.m_maxEmitters = maxEmitters;
    bank.m_behavior = behavior;
    if (maxEmitters > 0 && maxEmitters < 4096)
        bank.m_elements.reserve(static_cast<size_t>(maxEmitters));
    return true;
}

bool PriorityBankManager::_CanAddEmitter(int bankId, int priority) {
    if (bankId < 0 || bankId >= m_bankCount)
        return false;
    const PriorityBank& bank = m_banks[static_cast<size_t>(bankId)];
    if (priority < bank.m_minPriority)
        return false;
    // The size is widened to a signed type, so a negative maximum counts as full instead of
    // turning into a huge unsigned limit.
    if (static_cast<long long>(bank.m_elements.size()) < bank.m_maxEmitters)
        return true;
    switch (bank.m_behavior) {
    case kQelEvictOldest:
        return true;
    case kQelEvictLower:
    case kQelEvictLowerOrEqual:
        // Compares the priorities stored at admission, whereas AddEmitter picks its victim by the
        // emitters' present ones.
        for (const PriorityBankElement& element : bank.m_elements)
            if (element.priority < priority || (bank.m_behavior == kQelEvictLowerOrEqual && element.priority == priority))
                return true;
        return false;
    default:
        return false;
    }
}

// The answer can be outdated once the lock is released, so AddEmitter checks again under its own
// lock.
bool PriorityBankManager::CanAddEmitter(int bankId, int priority) {
    MutexLock lock(m_mutex);
    return _CanAddEmitter(bankId, priority);
}

bool PriorityBankManager::AddEmitter(int bankId, EmitterObj* emitter) {
    MutexLock lock(m_mutex);
    if (!emitter || bankId < 0 || bankId >= m_bankCount)
        return false;
    if (emitter->IsInPriorityBank()) {
        QelLog(kQelCorrection, "Failed to add emitter to bank %d, emitter already in a bank", bankId);
        return false;
    }
    const int priority = emitter->GetPriority();
    if (!_CanAddEmitter(bankId, priority))
        return false;
    PriorityBank& bank = m_banks[static_cast<size_t>(bankId)];
    auto& elements = bank.m_elements;
    const bool full = static_cast<long long>(elements.size()) >= bank.m_maxEmitters;
    if (bank.m_behavior == kQelRefuseWhenFull || !full) {
        elements.push_back({emitter, priority});
        return true;
    }
    size_t taken = elements.size();
    if (bank.m_behavior == kQelEvictOldest) {
        taken = 0;
    } else {
        // Finds the lowest present priority; on a tie the earliest element wins. An equal one is
        // taken only while nothing else is: for a newcomer of 5 against 5, 3, 3 under
        // kQelEvictLowerOrEqual, index 0 is taken first, then index 1 replaces it, and index 2
        // does not.
        int lowest = priority;
        for (size_t i = 0; i < elements.size(); ++i) {
            // An element without an emitter ranks lowest, so it is given up before a real one.
            const int current = elements[i].emitter ? elements[i].emitter->GetPriority() : INT_MIN;
            const bool equalTaken = bank.m_behavior == kQelEvictLowerOrEqual && taken == elements.size() && current == priority;
            if (current < lowest || equalTaken) {
                taken = i;
                lowest = current;
            }
        }
        // Reached when priorities have risen since they were stored: the admission check passed,
        // but no element is low enough now.
        if (taken == elements.size())
            return false;
    }
    if (EmitterObj* evicted = elements[taken].emitter) {
        evicted->SetInPriorityBank(false);
        evicted->Stop(0.0f);
    }
    elements.erase(elements.begin() + static_cast<long>(taken));
    elements.push_back({emitter, priority});
    return true;
}

// Leaves the emitter's in-bank flag untouched, unlike eviction and Update, which clear it.
bool PriorityBankManager::RemoveEmitter(int bankId, EmitterObj* emitter) {
    MutexLock lock(m_mutex);
    if (bankId < 0 || bankId >= m_bankCount)
        return false;
    auto& elements = m_banks[static_cast<size_t>(bankId)].m_elements;
    for (auto it = elements.begin(); it != elements.end(); ++it) {
        if (it->emitter == emitter) {
            elements.erase(it);
            return true;
        }
    }
    return false;
}

void PriorityBankManager::Update() {
    MutexLock lock(m_mutex);
    for (PriorityBank& bank : m_banks) {
        auto& elements = bank.m_elements;
        // Compacts in place, keeping the order: if the middle one of three has stopped, the third
        // moves to index 1 and the size becomes 2. kept never passes i, so no unread element is
        // overwritten.
        size_t kept = 0;
        for (size_t i = 0; i < elements.size(); ++i) {
            EmitterObj* emitter = elements[i].emitter;
            if (emitter && emitter->IsPlaying()) {
                elements[kept++] = elements[i];
                continue;
            }
            // With the flag cleared, AddEmitter can accept this emitter again.
            if (emitter)
                emitter->SetInPriorityBank(false);
        }
        elements.resize(kept);
    }
}

// chunks needs room for m_bankCount entries, as no size is passed.
void PriorityBankManager::GetDebugInfo(DebugChunk_bank* chunks) {
    MutexLock lock(m_mutex);
    if (!chunks)
        return;
    for (int i = 0; i < m_bankCount; ++i) {
        const PriorityBank& bank = m_banks[static_cast<size_t>(i)];
        chunks[i] = {i, bank.m_behavior, bank.m_minPriority, bank.m_maxEmitters, static_cast<int>(bank.m_elements.size())};
    }
}

int PriorityBankManager::GetBankCount() {
    MutexLock lock(m_mutex);
    return m_bankCount;
}

// Returns the number written, oldest first, not the bank's size; emitters beyond max are left out.
int PriorityBankManager::GetEmitters(int bankId, EmitterObj** out, int max) {
    MutexLock lock(m_mutex);
    if (bankId < 0 || bankId >= m_bankCount)
        return 0;
    int n = 0;
    for (const PriorityBankElement& element : m_banks[static_cast<size_t>(bankId)].m_elements)
        if (n < max)
            out[n++] = element.emitter;
    return n;
}

} // namespace qel
