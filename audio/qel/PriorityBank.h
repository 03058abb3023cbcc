// Priority banks: how many emitters of a bank may play at once and which one gives way when it is
// full. The engine core asks the manager before it plays an emitter and drops finished ones each tick.
#pragma once

#include "audio/qel/QelThread.h"
#include "audio/qel/QelBase.h"

#include <climits>
#include <vector>

namespace qel {

class EmitterObj;

// What a full bank does: evict the oldest, evict a strictly lower priority, evict a lower or equal
// priority, or refuse the newcomer.
enum PriorityBankBehavior { kQelEvictOldest = 0, kQelEvictLower = 1, kQelEvictLowerOrEqual = 2, kQelRefuseWhenFull = 3 };

struct PriorityBankElement {
    EmitterObj* emitter;
    int priority;
};

struct PriorityBank {
    int m_minPriority = -INT_MAX;
    int m_maxEmitters = INT_MAX;
    int m_behavior = kQelRefuseWhenFull;
    std::vector<PriorityBankElement, SAllocator<PriorityBankElement>> m_elements;
};

struct DebugChunk_bank {
    int index, behavior, minPriority, maxEmitters, elements;
};

class PriorityBankManager {
public:
    explicit PriorityBankManager(int count = 1);

    // A new bank's id, or -1.
    int AddPriorityBank(int minPriority, int maxEmitters, int behavior);
    bool SetPriorityBank(int id, int minPriority, int maxEmitters, int behavior);
    bool CanAddEmitter(int bankId, int priority);
    // Admits the emitter (evicting and stopping another when the behaviour says so); true when admitted.
    bool AddEmitter(int bankId, EmitterObj* emitter);
    bool RemoveEmitter(int bankId, EmitterObj* emitter);
    // Drops the elements whose emitter no longer plays.
    void Update();
    void GetDebugInfo(DebugChunk_bank* chunks);
    int GetBankCount();
    // The emitters a bank holds, oldest first (tests and diagnostics).
    int GetEmitters(int bankId, EmitterObj** out, int max);

private:
    bool _CanAddEmitter(int bankId, int priority);

    int m_bankCount;
    std::vector<PriorityBank, SAllocator<PriorityBank>> m_banks;
    Mutex m_mutex;
};

} // namespace qel
