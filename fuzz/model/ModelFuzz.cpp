// Fuzz target: arbitrary bytes read as a ".mesh", a ".smesh" (then posed and skinned), an ".anim" (then
// bound to the model and played) and the second animation layout. Nothing may crash or touch memory
// outside its buffers.
#include "core/MemoryStream.h"
#include "engine/device/M3DDevice2.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXAnimation2.h"
#include "engine/model/M3DXFile.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinMesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // All four readers share this one copy, but each gets its own stream, so each starts at byte 0
    // however far the one before it read.
    std::vector<uint8_t> bytes(data, data + size);
    CM3DDevice2 device(nullptr);
    {
        CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
        CM3DXMesh mesh;
        // The result is ignored on purpose of the calls below: they run on the mesh even when the
        // load was refused.
        M3DXLoadMeshFromStream(&stream, "fuzz.mesh", &device, static_cast<CM3DTextureManager*>(nullptr), nullptr,
                               &mesh, true);
        // The UV buffer is released here by the caller; delete[] accepts a null one.
        delete[] mesh.GetUVBuffer();
        mesh.SetTangent(true);
    }
    // Declared outside the block because the animation part below maps its sets onto this model's
    // frames.
    CM3DXSkinMesh model;
    {
        CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
        if (model.Load(&stream, "fuzz.smesh", &device, nullptr) == kM3DOk) {
            M3DXMatrix identity;
            identity.LoadIdentity();
            // The matrices are worked out from the root down before SkinAll, which needs the pose
            // they give.
            model.UpdateFrameMatrix(model.GetRoot(), &identity);
            model.SkinAll(model.GetRoot());
        }
    }
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    CM3DXAnimationSet** sets = nullptr;
    int count = 0;
    if (M3DXLoadAnimationSetFromStream(&stream, "fuzz.anim", sets, &count) == kM3DOk && sets) {
        CM3DXAnimationController controller;
        for (int i = 0; i < count; ++i)
            controller.RegisterAnimationSet(sets[i]);
        // Only the array of pointers goes; the sets themselves are still reached through the
        // controller below.
        delete[] sets;
        // Without a root there is nothing to map to, but the sets are still played.
        if (model.GetRoot())
            controller.MapAnimationSetToFrame(model.GetRoot(), 0);
        M3DXVector4f cache[24];
        for (int i = 0; i < controller.GetNumAnimationSets(); ++i) {
            CM3DXAnimationSet* set = controller.GetAnimationSet(i);
            set->CalculateAnimationTranform_Cache(cache);
            // The times run from below zero to 1 << 30, which still fits an int; the last one is
            // in force when the transform is applied.
            for (int t : {-1, 0, 1, 1000, 5000, 1 << 30})
                set->SetTime(t);
            set->ApplyAnimationTranform(cache, 512, true);
        }
    }
    CMemoryStream second(bytes.data(), static_cast<int>(bytes.size()));
    if (CM3DXAnimationSet2* set = M3DXLoadAnimationSet2FromStream(&second, "fuzz.anim2")) {
        M3DXVector3 start, end;
        // Both indices and times go out of range on purpose, 16 pairs in all; 70000 also exceeds
        // 16 bits, where it would wrap to 4464.
        for (int sub : {-1, 0, 1, 70000})
            for (int t : {-1, 0, 5000, 1 << 30}) {
                set->SetTime(sub, t);
                set->GetAccumulativeTime(sub, t);
            }
        set->GetSubAnimStartEndTranslateVector(0, &start, &end);
        // The loader returns a set that the caller must delete.
        delete set;
    }
    return 0;
}
