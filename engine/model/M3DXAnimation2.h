// The second animation path: one animation set cut into sub-animations (frame ranges) whose bones are
// keyed by matrices, by quaternions and positions, or by positions alone on a fixed time step, with
// its controller. Kept as part of the engine; the game's own clips use the key-frame path.
#pragma once

#include "engine/math/Matrix.h"

#include <cstdint>
#include <vector>

struct M3DXFrame;
struct M3DXVector3;

struct _M3DXAnimation_SubAnimDesc_List {
    uint16_t frameCount;
    uint16_t firstFrame;
};

class CM3DXKeyFrameInterpolatorSet {
public:
    explicit CM3DXKeyFrameInterpolatorSet(const char* bone);
    virtual void GetTranslate(int, M3DXVector3f*) {}
    virtual int GetStep() const { return m_nStep; }
    virtual void SetKeyCount(int) {}
    virtual int GetPeriod() const { return m_nPeriod; }
    virtual int GetKeyCount() const = 0;
    virtual void SetTime(int t) = 0;
    virtual ~CM3DXKeyFrameInterpolatorSet() = default;
    // Position key i (the translation of matrix key i); false when there is none.
    virtual bool GetPositionKey(int i, M3DXVector3f* out) const = 0;
    virtual int GetPositionKeyCount() const = 0;

    // Slots outside 0-15 are ignored.
    void SetupFrame(M3DXFrame* frame, int slot);
    void ResetTargetFrame();
    const char* GetName() const { return m_szName; }

    M3DXVector3f m_currentTranslation = {0, 0, 0};
    uint16_t m_translationMask = 7;  // bits 1, 2, 4: x, y, z go into the matrix
    CM3DXKeyFrameInterpolatorSet* m_pNext = nullptr;

protected:
    void CopyToTargets(const M3DXMatrix& m);
    M3DXMatrix* FirstTarget() const;
    // Adding key 1 sets step and period to its time; later keys set the period.
    void NoteKeyTime(int index, int time);

    M3DXMatrix* m_pTargets[16] = {};
    char m_szName[22] = {};
    uint16_t m_flag = 1;
    M3DXMatrix m_matrix;
    int m_nCapacity = 0;
    int m_nPeriod = 0;
    int m_nStep = 0;
};

class CM3DXKeyFrameInterpolatorSet_Matrix : public CM3DXKeyFrameInterpolatorSet {
public:
    CM3DXKeyFrameInterpolatorSet_Matrix(const char* bone, int capacity);
    void AddKey(const M3DXMatrix& m, int time);
    int GetKeyCount() const override { return static_cast<int>(m_keys.size()); }
    // Key (t + step / 2) >> 10, clamped to the keys; no blending.
    void SetTime(int t) override;
    bool GetPositionKey(int i, M3DXVector3f* out) const override;
    int GetPositionKeyCount() const override { return GetKeyCount(); }

private:
    std::vector<M3DXMatrix> m_keys;
};

class CM3DXKeyFrameInterpolatorSet_QuatAndPos : public CM3DXKeyFrameInterpolatorSet {
public:
    CM3DXKeyFrameInterpolatorSet_QuatAndPos(const char* bone, int quaternions, int positions);
    // Key i is at time i x 3072.
    void AddQuaternionKey(const M3DXVector4f& q);
    void AddPositionKey(const M3DXVector3f& p);
    int GetKeyCount() const override { return static_cast<int>(m_quaternions.size()); }
    void SetTime(int t) override;
    bool GetPositionKey(int i, M3DXVector3f* out) const override;
    int GetPositionKeyCount() const override { return static_cast<int>(m_positions.size()); }

private:
    std::vector<M3DXVector4f> m_quaternions;
    std::vector<M3DXVector3f> m_positions;
    int m_nPositionCapacity = 0;
};

class CM3DXKeyFrameInterpolatorSet_Pos : public CM3DXKeyFrameInterpolatorSet {
public:
    CM3DXKeyFrameInterpolatorSet_Pos(const char* bone, int capacity);
    void AddKey(const M3DXVector3f& p, int time);
    int GetKeyCount() const override { return static_cast<int>(m_keys.size()); }
    // Key t / step clamped to the keys, blended linearly with the next by (t mod step) / step; the
    // position goes into the first target's translation.
    void SetTime(int t) override;
    bool GetPositionKey(int i, M3DXVector3f* out) const override;
    int GetPositionKeyCount() const override { return GetKeyCount(); }

private:
    std::vector<M3DXVector3f> m_keys;
};

class CM3DXAnimationSet2 {
public:
    CM3DXAnimationSet2(const char* name, int descriptorCapacity);
    virtual ~CM3DXAnimationSet2();
    CM3DXAnimationSet2(const CM3DXAnimationSet2&) = delete;
    CM3DXAnimationSet2& operator=(const CM3DXAnimationSet2&) = delete;

    void AddSubAnimDesc(_M3DXAnimation_SubAnimDesc_List desc);
    bool GetSubAnimDesc(int i, _M3DXAnimation_SubAnimDesc_List* out) const;
    int GetSubAnimCount() const { return m_nDescCount; }
    void AddInterpolator(CM3DXKeyFrameInterpolatorSet* interpolator);
    int GetNumInterpolators() const;
    CM3DXKeyFrameInterpolatorSet* GetInterpolatorByIndex(int i) const;
    // Letter case aside; null for an empty name.
    CM3DXKeyFrameInterpolatorSet* GetInterpolatorByName(const char* name) const;
    int GetPeriod() const;
    int UpdateAnimationState();

    int GetAccumulativeTime(int sub, int t) const;
    int GetSubAnimationPeriod(int sub, int) const;
    void SetTime(int sub, int t);
    // root x ... x parent x frame of the transformation matrices at the sub-animation's time t.
    void GetFrameMatrix(int sub, int t, M3DXFrame* frame, M3DXMatrix* out);
    int GetSubAnimStartEndTranslateVector(int sub, M3DXVector3* start, M3DXVector3* end) const;

private:
    int m_nPeriod = 0;
    std::vector<_M3DXAnimation_SubAnimDesc_List> m_descs;
    uint16_t m_nDescCapacity;
    uint16_t m_nDescCount = 0;
    CM3DXKeyFrameInterpolatorSet* m_pInterpolators = nullptr;
};

class CM3DXAnimationController2 {
public:
    CM3DXAnimationController2() = default;
    virtual ~CM3DXAnimationController2();
    CM3DXAnimationController2(const CM3DXAnimationController2&) = delete;
    CM3DXAnimationController2& operator=(const CM3DXAnimationController2&) = delete;

    int Load(const char* path);
    // Binds each interpolator to its bone's frame in the slot and stores it in the frame.
    int MapAnimationSetToFrame(M3DXFrame* root, int slot);
    void ResetMappedFrame();
    CM3DXAnimationSet2* GetSet() const { return m_pSet; }

    CM3DXAnimationSet2* m_pSet = nullptr;
    int m_nNextSlot = 0;
};
