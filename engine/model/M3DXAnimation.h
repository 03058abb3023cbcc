// Key-frame animation by bone matrices: the per-bone interpolator, the animation set with its pose-cache
// cross-fade, and the controller that binds sets to models' frame trees by bone name. Used by skinned
// models and the match presentation.
#pragma once

#include "engine/math/Matrix.h"

#include <cstdint>
#include <memory>
#include <vector>

struct M3DXFrame;

constexpr int kM3DXTargetSlots = 16;

class CM3DXKeyFrameInterpolator_Matrix {
public:
    CM3DXKeyFrameInterpolator_Matrix(const char* bone, int capacity);
    virtual ~CM3DXKeyFrameInterpolator_Matrix();
    CM3DXKeyFrameInterpolator_Matrix(const CM3DXKeyFrameInterpolator_Matrix&) = delete;
    CM3DXKeyFrameInterpolator_Matrix& operator=(const CM3DXKeyFrameInterpolator_Matrix&) = delete;

    // Ignored once the capacity is reached. A key whose matrix is the key before's shares its stored
    // matrix (keys 0 and 1 keep their own: key 0 can stand in for a bound frame and be changed).
    void AddMatrixKey(const M3DXMatrix& m, int time);
    // Gives back the matrix storage the added keys did not take; once all keys are added.
    void FitKeyStorage();
    // Below 1 key 0, at or past the last time the last key, else a linear blend of the two keys around t;
    // from 1 to key 0's time the blend of keys 0 and 1 runs on backwards past key 0.
    void GetMatrixKey(M3DXMatrix* out, int time) const;
    void SetTime(int time);
    // Slots outside 0-15 are ignored. The frame's transformation matrix is reset to the identity.
    void SetupFrame(M3DXFrame* frame, int slot);
    void ResetTargetFrame();
    M3DXMatrix* GetTargetMatrix() const;
    void SetTargetMatrix(const M3DXMatrix* m);
    int GetPeriod() const { return m_nPeriod; }
    int GetKeyCount() const { return m_nKeyCount; }
    int GetKeyTime(int i) const { return m_pTimes[i]; }
    const M3DXMatrix& GetKey(int i) const { return m_matrices[m_pMatrixOf[i]]; }
    // The matrices stored for the keys: one per run of equal keys.
    int GetStoredMatrixCount() const { return static_cast<int>(m_matrices.size()); }
    const char* GetName() const { return m_szName; }

    void CalculateAnimationTranform_Cache(M3DXVector4f& q) const;
    // Rotation = slerp(cached, current, weight / 1024) in every bound target; translations stay.
    void ApplyAnimationTranform(const M3DXVector4f& cached, int weight);
    void CalculateAnimationTranform_Offset(M3DXVector4f&) {}
    void UpdateAnimationTranform(M3DXVector4f&) {}

    CM3DXKeyFrameInterpolator_Matrix* m_pNext = nullptr;

private:
    M3DXMatrix* m_pTargets[kM3DXTargetSlots] = {};
    // Key i is at m_pTimes[i] with matrix m_matrices[m_pMatrixOf[i]]. Most bones of a clip hold still
    // for runs of keys; such a run keeps one matrix.
    std::unique_ptr<int32_t[]> m_pTimes;
    std::unique_ptr<uint16_t[]> m_pMatrixOf;
    std::vector<M3DXMatrix> m_matrices;
    int16_t m_nCapacity = 0;
    int16_t m_nKeyCount = 0;
    int32_t m_nFirstTime = 0;
    int32_t m_nLastTime = 0;
    int32_t m_nHalfFirstInterval = 0;
    int32_t m_nFirstInterval = 0;
    int32_t m_nPeriod = 0;
    char m_szName[24] = {};
};

class CM3DXAnimationSet {
public:
    explicit CM3DXAnimationSet(const char* name);
    virtual ~CM3DXAnimationSet();
    CM3DXAnimationSet(const CM3DXAnimationSet&) = delete;
    CM3DXAnimationSet& operator=(const CM3DXAnimationSet&) = delete;

    void SetName(const char* name);
    const char* GetName() const { return m_szName; }
    void AddInterpolator(CM3DXKeyFrameInterpolator_Matrix* interpolator);
    int GetNumInterpolators() const;
    CM3DXKeyFrameInterpolator_Matrix* GetInterpolatorByIndex(int i) const;
    int GetPeriod() const;
    int UpdateAnimationState();
    int GetStoredPeriod() const { return m_nPeriod; }
    // Every interpolator at time t.
    void SetTime(int t);

    // Pose-cache slots are bone ids (bonename_id_map); 24 entries.
    void CalculateAnimationTranform_Cache(M3DXVector4f* cache) const;
    // Leaves out "Bip01" and "Bip01_Pelvis" unless all.
    void ApplyAnimationTranform(const M3DXVector4f* cache, int weight, bool all);
    void CalculateAnimationTranform_Offset(M3DXVector4f* cache);
    void UpdateAnimationTranform(M3DXVector4f* cache);

    CM3DXAnimationSet* m_pNext = nullptr;

private:
    CM3DXKeyFrameInterpolator_Matrix* m_pInterpolators = nullptr;
    char m_szName[64] = {};
    int m_nPeriod = 0;
};

class CM3DXAnimationController {
public:
    CM3DXAnimationController() = default;
    virtual ~CM3DXAnimationController();
    CM3DXAnimationController(const CM3DXAnimationController&) = delete;
    CM3DXAnimationController& operator=(const CM3DXAnimationController&) = delete;

    // The file's first set (null on failure or for a file without sets); with registerAll every set of
    // the file is registered, otherwise the caller owns the returned set and the others are deleted.
    CM3DXAnimationSet* Load(const char* path, signed char registerAll);
    void RegisterAnimationSet(CM3DXAnimationSet* set);
    int GetNumAnimationSets() const;
    CM3DXAnimationSet* GetAnimationSet(int i) const;
    void DeleteAnimSet(const char* name);
    void DeleteAnimSet(CM3DXAnimationSet* set);
    int MapAnimationSetToFrame(M3DXFrame* root, int slot);
    int MapAnimationSetToFrame(CM3DXAnimationSet* set, M3DXFrame* root, int slot);
    void ResetMappedFrame();

    int m_nNextSlot = 0;

private:
    CM3DXAnimationSet* m_pSets = nullptr;
};
