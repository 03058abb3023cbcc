// Handles and registries of the sound engine: reference counts through copies and assignment, stale
// handles, slot reuse told apart by stamps, id numbering, containers, and the Fader.
#include "audio/qel/Handles.h"
#include "tests/qel/QelFixture.h"

#include <string>

using namespace qel;
using qeltest::QelTest;

namespace {

// A registry behind the instance pointer handles keep, as the engine core will hold it.
struct Engine {
    HandleRegistry registry;
    // Handles keep the address of this pointer and not of the registry. Setting it to null
    // therefore tells all of them at once that the engine is gone.
    HandleRegistry* instance = &registry;
    HandleRegistry** Address() { return &instance; }

    // A new object in the registry, with its first handle.
    DataHandle NewData() { return registry.Register<HandleKind::kData>(QelNew<Handlable>(), Address()); }
    // The lookup runs under the gate's read access. The handle is taken by reference because
    // resolving may refresh the stamp and slot it caches, which a copy would lose.
    Handlable* Resolve(DataHandle& handle) {
        registry.MainGate(HandleKind::kData).GetReadAccess();
        Handlable* object = registry.Resolve(HandleKind::kData, handle);
        registry.MainGate(HandleKind::kData).ReleaseReadAccess();
        return object;
    }
};

} // namespace

TEST_F(QelTest, HandlesKeepReferenceCountsAndResolveOnlyLiveObjects) {
    // The cases are plain function pointers, so their lambdas can capture nothing and get the
    // engine as an argument.
    struct Case {
        const char* what;
        void (*run)(Engine& engine);
    } cases[] = {
        {"copies count, and release them all", [](Engine& engine) {
             // Declared outside the inner block so that the count can be read after the handles
             // are gone. The registry owns the object, and a count of 0 does not destroy it.
             Handlable* object = nullptr;
             {
                 DataHandle first = engine.NewData();
                 object = first.GetObjectPointer();
                 DataHandle second(first);
                 DataHandle third;
                 third = second;
                 EXPECT_EQ(object->GetRefCount(), 3);
             }
             EXPECT_EQ(object->GetRefCount(), 0);
         }},
        {"assigning a handle to itself changes nothing", [](Engine& engine) {
             DataHandle handle = engine.NewData();
             DataHandle& same = handle;
             // The count must come out at 1: a release without its matching add would leave 0, and
             // the reverse would leave 2.
             handle = same;
             EXPECT_EQ(handle.GetObjectPointer()->GetRefCount(), 1);
         }},
        {"a handle built without a pointer is resolved by search and holds its reference", [](Engine& engine) {
             DataHandle first = engine.NewData();
             // Id and engine address alone, with no pointer and an empty stamp. The object is
             // looked up while the handle is built, which is why the count is 2 before anything is
             // resolved.
             DataHandle bare(first.GetId(), engine.Address(), nullptr, 0, 0);
             EXPECT_EQ(first.GetObjectPointer()->GetRefCount(), 2);
             EXPECT_EQ(engine.Resolve(bare), first.GetObjectPointer());
         }},
        {"a destroyed object's handles resolve to null and copy and die quietly", [](Engine& engine) {
             DataHandle handle = engine.NewData();
             ASSERT_TRUE(engine.registry.Destroy(HandleKind::kData, handle.GetId()));
             EXPECT_EQ(engine.Resolve(handle), nullptr);
             // The object is gone, so copying and assigning must not reach its reference count
             // through the pointer the handle had.
             DataHandle copy(handle);
             copy = handle;
             EXPECT_EQ(engine.Resolve(copy), nullptr);
             EXPECT_FALSE(engine.registry.Destroy(HandleKind::kData, handle.GetId()));
         }},
        {"a slot's reuse is told apart by its stamp", [](Engine& engine) {
             // 16 objects fill the 16 stamp slots; the 17th shares slot 0 with the first.
             DataHandle handles[17];
             for (DataHandle& h : handles)
                 h = engine.NewData();
             EXPECT_EQ(handles[16].GetObjectPointer()->GetSlot(), handles[0].GetObjectPointer()->GetSlot());
             Handlable* survivor = handles[16].GetObjectPointer();
             // Destroying the first object changes the stamp of the slot it shares with the
             // seventeenth, so a live object's handle looks stale too. A stamp that differs
             // therefore means "search by id" and not "destroyed": the search finds the survivor
             // and finds nothing for the first id.
             ASSERT_TRUE(engine.registry.Destroy(HandleKind::kData, handles[0].GetId()));
             unsigned stamp = 0, slot = 0;
             handles[16].GetTimeStamp(stamp, slot);
             EXPECT_NE(engine.registry.Stamp(slot), stamp) << "the survivor's cache is out of date";
             EXPECT_EQ(engine.Resolve(handles[16]), survivor) << "found by search";
             handles[16].GetTimeStamp(stamp, slot);
             EXPECT_EQ(engine.registry.Stamp(slot), stamp) << "and its cache refreshed";
             EXPECT_EQ(engine.Resolve(handles[0]), nullptr);
         }},
        {"a pending object resolves too", [](Engine& engine) {
             // The last argument registers the object as pending. It is not in the main container
             // yet, as the Find below shows, but a handle still resolves to it.
             DataHandle handle =
                 engine.registry.Register<HandleKind::kData>(QelNew<Handlable>(), engine.Address(), true);
             DataHandle bare(handle.GetId(), engine.Address(), nullptr, 0, 0);
             EXPECT_EQ(engine.Resolve(bare), handle.GetObjectPointer());
             EXPECT_EQ(engine.registry.Main(HandleKind::kData).Find(handle.GetId()), nullptr);
         }},
        {"handles outliving the engine do nothing", [](Engine& engine) {
             DataHandle handle = engine.NewData();
             Handlable* object = handle.GetObjectPointer();
             engine.instance = nullptr;
             {
                 DataHandle copy(handle);
                 copy = handle;
             }
             // Put back before the handle goes out of scope, so that its destructor finds the
             // engine and gives back its reference. The copy made and dropped in between leaves
             // the count at 1.
             engine.instance = &engine.registry;
             EXPECT_EQ(object->GetRefCount(), 1);
         }},
        {"invalid handles compare equal and touch nothing", [](Engine&) {
             DataHandle a, b;
             EXPECT_TRUE(a == b);
             EXPECT_EQ(a.GetId(), -1);
             EXPECT_EQ(a.GetEngine(), nullptr);
             a = b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so ids, stamps and slots start over and no case depends on
        // another.
        Engine engine;
        c.run(engine);
    }
}

TEST_F(QelTest, ContainersNumberFromOneAndOwnWhatTheyHold) {
    HandlableContainer container;
    EXPECT_EQ(container.GetFreeHandleId(), 1);
    EXPECT_EQ(container.GetFreeHandleId(), 2);
    EXPECT_EQ(container.GetFreeHandleId(), 3);

    // Two objects with one id. The second takes the first's place, and a stays alive in the test's
    // hands until the other container gets it below.
    Handlable* a = QelNew<Handlable>(7);
    Handlable* b = QelNew<Handlable>(7);
    container.Add(a);
    container.Add(b); // replaces a without destroying it
    container.Add(nullptr);
    EXPECT_EQ(container.Find(7), b);
    // Detach hands the object back to the caller, who then has to delete it, while Erase and Clear
    // destroy what they remove.
    Handlable* detached = container.Detach(7);
    EXPECT_EQ(detached, b);
    QelDelete(detached);
    EXPECT_EQ(container.Detach(7), nullptr);

    HandlableContainer other;
    other.Add(a);
    other.Add(b = QelNew<Handlable>(9));
    // Merge copies pointers, so for a moment both containers hold the objects 7 and 9. They have
    // to be detached from one of them before the other destroys them, or they would be deleted
    // twice.
    container.Merge(&other);
    EXPECT_EQ(container.Size(), 2u);
    EXPECT_EQ(other.Size(), 2u) << "the merged container keeps its entries";
    other.Detach(7);
    other.Detach(9);
    container.Erase(9);
    EXPECT_EQ(container.Find(9), nullptr);
    container.Clear();
    EXPECT_EQ(container.Size(), 0u);
    // Objects added with the ids 7 and 9 have not moved the counter either: it goes on from the
    // three ids it gave out.
    EXPECT_EQ(container.GetFreeHandleId(), 4) << "the counter survives Clear";

    Handlable counted;
    counted.Release();
    EXPECT_EQ(counted.GetRefCount(), 0) << "a count of 0 stays 0";
}

TEST_F(QelTest, FaderMovesLinearlyAndEndsOnTheAdvanceAfterItsEnd) {
    Fader fader;
    EXPECT_FLOAT_EQ(fader.Value(), 1.0f);
    fader.Aim(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(fader.Value(), 1.0f);
    fader.Advance(0.5f);
    EXPECT_NEAR(fader.Value(), 0.5f, 0.001f);
    // 0.5 + 0.6 s runs past the one-second fade. The value stops at the target instead of
    // overshooting to -0.1, but done is set one Advance later, so there is a step at which the
    // final value can still be applied.
    fader.Advance(0.6f);
    EXPECT_FALSE(fader.done);
    EXPECT_FLOAT_EQ(fader.Value(), 0.0f);
    fader.Advance(0.1f);
    EXPECT_TRUE(fader.done);
}
