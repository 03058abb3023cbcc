// Handles to the sound engine's objects and the id-keyed registries they resolve through: the
// reference-counted object base, the handle value, the registry and its stamp table, and the Fader.
// Code outside the engine holds handles, never pointers; the engine core owns the registries.
#pragma once

#include "audio/qel/QelBase.h"
#include "audio/qel/QelThread.h"

#include <atomic>
#include <functional>
#include <map>

namespace qel {

// A value moving linearly from start to target over duration seconds.
struct Fader {
    float start = 0.0f;
    float target = 1.0f;
    float elapsed = 0.0f;
    float duration = 0.0f;
    bool done = false;

    float Value() const;
    // Adds dt while the fade runs; the first advance after its end sets done.
    void Advance(float dt);
    // Fades from the present value to target over fade seconds.
    void Aim(float target, float fade);
};

// The base of every object a handle can reach: an id, a reference count guarded by the object's
// mutex, and the stamp slot the engine gave it. Retain and Release never destroy the object.
class Handlable {
public:
    explicit Handlable(long long id = -1) : m_id(id) {}
    virtual ~Handlable() = default;
    Handlable(const Handlable&) = delete;
    Handlable& operator=(const Handlable&) = delete;

    virtual void Retain();
    // Takes one reference back; a count of 0 stays 0.
    virtual void Release();

    long long GetId() const { return m_id; }
    void SetId(long long id) { m_id = id; }
    int GetRefCount();
    unsigned GetSlot() const { return m_slot; }
    void SetSlot(unsigned slot) { m_slot = slot; }
    Mutex& GetMutex() { return m_mutex; }

protected:
    long long m_id;
    int m_refCount = 0;
    unsigned m_slot = 0;
    Mutex m_mutex;
};

// The registry of one kind of object: id to object, ascending. It has no lock of its own (the engine
// guards it with an AccessController) and destroys objects only in Erase and Clear.
class HandlableContainer {
public:
    using Map = std::map<long long, Handlable*, std::less<long long>, SAllocator<std::pair<const long long, Handlable*>>>;

    HandlableContainer() = default;
    ~HandlableContainer() { Clear(); }
    HandlableContainer(const HandlableContainer&) = delete;
    HandlableContainer& operator=(const HandlableContainer&) = delete;

    // The object with that id, or null.
    Handlable* Find(long long id) const;
    // The next free id; each call advances it by one.
    long long GetFreeHandleId() { return m_nextId++; }
    Map::const_iterator begin() const { return m_map.begin(); }
    Map::const_iterator end() const { return m_map.end(); }
    size_t Size() const { return m_map.size(); }
    // Stores the object under its own id, replacing (not destroying) any object there; null is ignored.
    void Add(Handlable* object);
    // Removes the entry and hands its object out; null when absent.
    Handlable* Detach(long long id);
    // Destroys the object with that id (destructor, then QelFree) and removes it.
    void Erase(long long id);
    // Adds every object of other, which keeps its own entries.
    void Merge(const HandlableContainer* other);
    // Destroys every object; the id counter keeps its value.
    void Clear();

private:
    Map m_map;
    long long m_nextId = 1;
};

enum class HandleKind { kData = 0, kEmitter = 1 };

class HandleRegistry;

// A handle's fields: the object's id (-1 invalid), the stamp and slot its cached pointer was last
// confirmed with, the cached pointer, and the address of the engine's instance pointer.
class Handle {
public:
    virtual ~Handle() = default;

    long long GetId() const { return m_id; }
    Handlable* GetObjectPointer() const { return m_object; }
    void GetTimeStamp(unsigned& stamp, unsigned& slot) const {
        stamp = m_stamp;
        slot = m_slot;
    }
    void SetTimeStamp(unsigned stamp, unsigned slot) {
        m_stamp = stamp;
        m_slot = slot;
    }
    HandleRegistry** GetEngine() const { return m_engine; }
    // Handles are equal when their ids are.
    bool operator==(const Handle& other) const { return m_id == other.m_id; }

protected:
    Handle(long long id, HandleRegistry** engine, Handlable* object, unsigned stamp, unsigned slot)
        : m_id(id), m_stamp(stamp), m_slot(slot), m_object(object), m_engine(engine) {}
    Handle(const Handle&) = default;
    Handle& operator=(const Handle&) = default;
    // The engine behind the handle, or null when there is none (an invalid handle, or the engine gone).
    HandleRegistry* Engine() const { return m_engine ? *m_engine : nullptr; }

    long long m_id;
    unsigned m_stamp;
    unsigned m_slot;
    Handlable* m_object;
    HandleRegistry** m_engine;
};

// A handle of one kind: every live copy holds one reference on its object.
template <HandleKind Kind> class THandle : public Handle {
public:
    // The invalid handle.
    THandle() : Handle(-1, nullptr, nullptr, 0, 0) {}
    THandle(long long id, HandleRegistry** engine, Handlable* object, unsigned stamp, unsigned slot);
    THandle(const THandle& other);
    THandle& operator=(const THandle& other);
    ~THandle() override;
};

using DataHandle = THandle<HandleKind::kData>;
using EmitterHandle = THandle<HandleKind::kEmitter>;

// What handles resolve through: for each kind a main and a pending registry with their gates, and the
// 16 stamps shared by both kinds. The engine core builds on it.
class HandleRegistry {
public:
    static constexpr unsigned kStampSlots = 16;

    HandleRegistry() = default;
    virtual ~HandleRegistry() = default;
    HandleRegistry(const HandleRegistry&) = delete;
    HandleRegistry& operator=(const HandleRegistry&) = delete;

    HandlableContainer& Main(HandleKind kind) { return m_main[Index(kind)]; }
    HandlableContainer& Pending(HandleKind kind) { return m_pending[Index(kind)]; }
    AccessController& MainGate(HandleKind kind) { return m_mainGate[Index(kind)]; }
    AccessController& PendingGate(HandleKind kind) { return m_pendingGate[Index(kind)]; }
    unsigned Stamp(unsigned slot) const { return m_stamps[slot % kStampSlots].load(); }

    // Takes a new object into the main (or pending) registry of its kind: gives it the next id of the
    // main registry and the next stamp slot, and returns its first handle. engine is the address of
    // the instance pointer the handle keeps.
    template <HandleKind Kind> THandle<Kind> Register(Handlable* object, HandleRegistry** engine, bool pending = false);
    // Removes the object from its main registry under write access, moves its slot's stamp on, then
    // destroys it. False when the id is not there.
    bool Destroy(HandleKind kind, long long id);
    // Takes the object out of its main registry, else its pending one, and moves its slot's stamp on,
    // so that every handle to it stops resolving; the object is handed out, not destroyed.
    Handlable* DetachAndStamp(HandleKind kind, long long id);

    // The object of a handle, or null; the caller holds read access on the main registry of its kind.
    // The stamp check answers from the handle's cache; otherwise the registries are searched and the
    // cache refreshed.
    Handlable* Resolve(HandleKind kind, Handle& handle);
    void IncreaseRefCount(HandleKind kind, Handle& handle);
    void DecreaseRefCount(HandleKind kind, Handle& handle);

protected:
    // A data source lost a reference: the sources tick decides whether it dies. Nothing here.
    virtual void QueueDataCheck(Handlable*) {}

private:
    static int Index(HandleKind kind) { return kind == HandleKind::kData ? 0 : 1; }
    Handlable* Search(HandleKind kind, long long id);

    HandlableContainer m_main[2];
    HandlableContainer m_pending[2];
    AccessController m_mainGate[2];
    AccessController m_pendingGate[2];
    std::atomic<unsigned> m_stamps[kStampSlots] = {};
    std::atomic<unsigned> m_nextSlot{0};
};

template <HandleKind Kind>
THandle<Kind>::THandle(long long id, HandleRegistry** engine, Handlable* object, unsigned stamp, unsigned slot)
    : Handle(id, engine, object, stamp, slot) {
    if (HandleRegistry* registry = Engine()) {
        if (m_object)
            m_object->Retain();
        else
            registry->IncreaseRefCount(Kind, *this);
    }
}

template <HandleKind Kind> THandle<Kind>::THandle(const THandle& other) : Handle(other) {
    if (HandleRegistry* registry = Engine())
        registry->IncreaseRefCount(Kind, *this);
}

template <HandleKind Kind> THandle<Kind>& THandle<Kind>::operator=(const THandle& other) {
    if (this == &other)
        return *this;
    if (HandleRegistry* registry = Engine())
        registry->DecreaseRefCount(Kind, *this);
    Handle::operator=(other);
    if (HandleRegistry* registry = Engine())
        registry->IncreaseRefCount(Kind, *this);
    return *this;
}

template <HandleKind Kind> THandle<Kind>::~THandle() {
    if (HandleRegistry* registry = Engine())
        registry->DecreaseRefCount(Kind, *this);
}

template <HandleKind Kind>
THandle<Kind> HandleRegistry::Register(Handlable* object, HandleRegistry** engine, bool pending) {
    if (!object)
        return THandle<Kind>();
    const unsigned slot = m_nextSlot.fetch_add(1) % kStampSlots;
    object->SetSlot(slot);
    AccessController& mainGate = MainGate(Kind);
    mainGate.GetWriteAccess();
    object->SetId(Main(Kind).GetFreeHandleId());
    // The handle holds its reference before the object is published: once it is in a container the
    // update thread may look at it, and an unreferenced finished emitter is killed there.
    THandle<Kind> handle(object->GetId(), engine, object, Stamp(slot), slot);
    if (!pending)
        Main(Kind).Add(object);
    mainGate.ReleaseWriteAccess();
    if (pending) {
        PendingGate(Kind).GetWriteAccess();
        Pending(Kind).Add(object);
        PendingGate(Kind).ReleaseWriteAccess();
    }
    return handle;
}

} // namespace qel
