// Reference counting, registries and handle resolution of the sound engine, and the Fader.
// Used by the engine core, its emitters and data sources, and everything holding handles.
#include "audio/qel/Handles.h"

namespace qel {

// While the fade runs the result is interpolated by elapsed over duration: start 0, target 1,
// duration 2 and elapsed 0.5 give 0.25. From the moment elapsed reaches duration, target itself is
// returned, so overshoot in Advance does no harm.
float Fader::Value() const {
    if (duration > elapsed)
        return duration > 0.0f ? start + elapsed * (target - start) / duration : start;
    return target;
}

void Fader::Advance(float dt) {
    if (elapsed < duration)
        elapsed += dt;
    else
        done = true;
}

void Fader::Aim(float newTarget, float fade) {
    // Taken before the other fields change, since Value() reads all of them; a fade aimed in the
    // middle of another thus goes on from the level reached.
    start = Value();
    target = newTarget;
    elapsed = 0.0f;
    // The extra millisecond keeps the duration above zero, so a fade of 0 still begins at the
    // present value.
    duration = fade + 0.001f;
    done = false;
}

void Handlable::Retain() {
    MutexLock lock(m_mutex);
    ++m_refCount;
}

void Handlable::Release() {
    MutexLock lock(m_mutex);
    if (m_refCount > 0)
        --m_refCount;
}

int Handlable::GetRefCount() {
    MutexLock lock(m_mutex);
    return m_refCount;
}

Handlable* HandlableContainer::Find(long long id) const {
    const auto it = m_map.find(id);
    return it == m_map.end() ? nullptr : it->second;
}

void HandlableContainer::Add(Handlable* object) {
    if (object)
        m_map[object->GetId()] = object;
}

Handlable* HandlableContainer::Detach(long long id) {
    const auto it = m_map.find(id);
    if (it == m_map.end())
        return nullptr;
    Handlable* object = it->second;
    m_map.erase(it);
    return object;
}

void HandlableContainer::Erase(long long id) {
    const auto it = m_map.find(id);
    if (it == m_map.end())
        return;
    QelDelete(it->second);
    m_map.erase(it);
}

// Both containers point at the same objects afterwards, and each destroys what it holds in Clear,
// so one of them has to let go through Detach.
void HandlableContainer::Merge(const HandlableContainer* other) {
    if (!other)
        return;
    for (const auto& entry : *other)
        Add(entry.second);
}

void HandlableContainer::Clear() {
    for (auto& entry : m_map)
        QelDelete(entry.second);
    m_map.clear();
}

Handlable* HandleRegistry::Search(HandleKind kind, long long id) {
    if (Handlable* object = Main(kind).Find(id))
        return object;
    AccessController& gate = PendingGate(kind);
    // Taken while the caller holds the main gate; DetachAndStamp nests the two gates in the same
    // order.
    gate.GetReadAccess();
    Handlable* object = Pending(kind).Find(id);
    gate.ReleaseReadAccess();
    return object;
}

Handlable* HandleRegistry::Resolve(HandleKind kind, Handle& handle) {
    if (handle.GetId() < 0)
        return nullptr;
    unsigned stamp = 0, slot = 0;
    handle.GetTimeStamp(stamp, slot);
    // An unmoved stamp proves that nothing in that slot was removed since the pointer was
    // confirmed. Objects share the 16 slots, so a removal also sends handles of its slot
    // neighbours through the search once, after which their stamp is renewed.
    if (handle.GetObjectPointer() && Stamp(slot) == stamp)
        return handle.GetObjectPointer();
    Handlable* object = Search(kind, handle.GetId());
    if (object)
        handle.SetTimeStamp(Stamp(object->GetSlot()), object->GetSlot());
    return object;
}

void HandleRegistry::IncreaseRefCount(HandleKind kind, Handle& handle) {
    AccessController& gate = MainGate(kind);
    // Read access spans both Resolve and Retain; otherwise Destroy could free the object between
    // them.
    gate.GetReadAccess();
    if (Handlable* object = Resolve(kind, handle))
        object->Retain();
    gate.ReleaseReadAccess();
}

void HandleRegistry::DecreaseRefCount(HandleKind kind, Handle& handle) {
    AccessController& gate = MainGate(kind);
    gate.GetReadAccess();
    Handlable* object = Resolve(kind, handle);
    if (object) {
        object->Release();
        // The check is queued with read access still held, so an override must not ask for write
        // access to this gate.
        if (kind == HandleKind::kData)
            QueueDataCheck(object);
    }
    gate.ReleaseReadAccess();
}

bool HandleRegistry::Destroy(HandleKind kind, long long id) {
    AccessController& gate = MainGate(kind);
    gate.GetWriteAccess();
    Handlable* object = Main(kind).Detach(id);
    // Moving the stamp under write access means that no reader can match the old stamp once the
    // entry is gone.
    if (object)
        m_stamps[object->GetSlot() % kStampSlots].fetch_add(1);
    gate.ReleaseWriteAccess();
    // The destructor runs outside the gate, so handles the object owns can take that gate when
    // they give back their references.
    QelDelete(object);
    return object != nullptr;
}

Handlable* HandleRegistry::DetachAndStamp(HandleKind kind, long long id) {
    AccessController& gate = MainGate(kind);
    gate.GetWriteAccess();
    Handlable* object = Main(kind).Detach(id);
    if (!object) {
        AccessController& pendingGate = PendingGate(kind);
        pendingGate.GetWriteAccess();
        object = Pending(kind).Detach(id);
        pendingGate.ReleaseWriteAccess();
    }
    if (object)
        m_stamps[object->GetSlot() % kStampSlots].fetch_add(1);
    gate.ReleaseWriteAccess();
    return object;
}

} // namespace qel
