// Matrix key-frame interpolators, animation sets with the pose-cache cross-fade, and the controller.
// Used by skinned models and the match presentation.
#include "engine/model/M3DXAnimation.h"

#include "engine/device/M3DDevice2.h"
#include "engine/model/BoneNames.h"
#include "engine/model/IntrusiveList.h"
#include "engine/model/M3DXFile.h"
#include "engine/model/M3DXMesh.h"

#include <cstring>

namespace {

// The span from one key time to a later one; key times come from files, so the difference is taken
// wide and held within int.
int32_t TimeSpan(int32_t from, int32_t to) {
    const int64_t d = static_cast<int64_t>(to) - from;
    return static_cast<int32_t>(d > INT32_MAX ? INT32_MAX : d < INT32_MIN ? INT32_MIN : d);
}

} // namespace

CM3DXKeyFrameInterpolator_Matrix::CM3DXKeyFrameInterpolator_Matrix(const char* bone, int capacity) {
    // At most 23 characters go into the zero-filled 24-byte name, so it stays terminated; a longer
    // bone name is cut, and frames and slots are then looked up by the cut form.
    std::strncpy(m_szName, bone ? bone : "", sizeof m_szName - 1);
    if (capacity < 0)
        capacity = 0;
    // The key count is an int16_t, so the capacity stops at 32767; matrix indices then also fit
    // the uint16_t table.
    if (capacity > 0x7FFF)
        capacity = 0x7FFF;
    m_nCapacity = static_cast<int16_t>(capacity);
    m_pTimes = std::make_unique<int32_t[]>(static_cast<size_t>(capacity > 0 ? capacity : 1));
    m_pMatrixOf = std::make_unique<uint16_t[]>(static_cast<size_t>(capacity > 0 ? capacity : 1));
}

CM3DXKeyFrameInterpolator_Matrix::~CM3DXKeyFrameInterpolator_Matrix() = default;

// Keys must be added in ascending time order: nothing is sorted here, and the binary search in
// GetMatrixKey depends on it.
void CM3DXKeyFrameInterpolator_Matrix::AddMatrixKey(const M3DXMatrix& m, int time) {
    if (m_nKeyCount >= m_nCapacity)
        return;
    // Compared bit for bit: the shared matrix gives every answer the key's own copy gave.
    if (m_nKeyCount >= 2 && std::memcmp(&m_matrices.back(), &m, sizeof m) == 0) {
        // Matrices A, A, A, B give the indices 0, 1, 1, 2: key 2 shares key 1's matrix, while key
        // 1 has its own although it equals key 0.
        m_pMatrixOf[m_nKeyCount] = m_pMatrixOf[m_nKeyCount - 1];
    } else {
        m_pMatrixOf[m_nKeyCount] = static_cast<uint16_t>(m_matrices.size());
        m_matrices.push_back(m);
    }
    m_pTimes[m_nKeyCount] = time;
    // The period is the last key time less the first, so a lone key leaves it at 0. Keys at 100,
    // 300 and 700 give a first interval of 200 and a period of 600.
    if (m_nKeyCount == 0) {
        m_nFirstTime = time;
    } else if (m_nKeyCount == 1) {
        m_nFirstInterval = TimeSpan(m_nFirstTime, time);
        m_nHalfFirstInterval = m_nFirstInterval / 2;
        m_nPeriod = m_nFirstInterval;
    } else {
        m_nPeriod = TimeSpan(m_nFirstTime, time);
    }
    m_nLastTime = time;
    ++m_nKeyCount;
}

void CM3DXKeyFrameInterpolator_Matrix::FitKeyStorage() { m_matrices.shrink_to_fit(); }

void CM3DXKeyFrameInterpolator_Matrix::GetMatrixKey(M3DXMatrix* out, int t) const {
    if (m_nKeyCount == 0) {
        out->LoadIdentity();
        return;
    }
    if (t < 1) {
        *out = GetKey(0);
        return;
    }
    // From here on t lies between 1 and the last key's time, so the search below never has to look
    // past the last key.
    if (t >= m_nLastTime) {
        *out = GetKey(m_nKeyCount - 1);
        return;
    }
    int lo = 0, hi = m_nKeyCount - 1;
    // Each turn halves the range until lo and hi are neighbours around t. With times 0, 100, 200,
    // 400 and t = 250, lo goes 0, 1, 2 and hi stays 3, so b below is 50 / 200 = 0.25.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (m_pTimes[mid] == t) {
            *out = GetKey(mid);
            return;
        }
        if (t < m_pTimes[mid])
            hi = mid;
        else
            lo = mid;
    }
    // Taken wide: key times are any ints a file holds. Before key 0's time (t from 1 up, the search
    // ending on lo = 0) b is negative and the blend carries on the line through the first two keys.
    const int64_t tl = m_pTimes[lo], th = m_pTimes[hi];
    // A lone key has lo and hi both 0; the zero span then gives b = 0 and key 0's matrix instead
    // of a division by zero.
    const float b = th - tl > 0 ? static_cast<float>(t - tl) / static_cast<float>(th - tl) : 0.0f;
    const float* a = GetKey(lo).m;
    const float* c = GetKey(hi).m;
    // The blend runs element by element and the axes are not normalised again, so between two
    // differing rotations they come out somewhat shorter than in either key.
    for (int i = 0; i < 16; ++i)
        out->m[i] = b * c[i] + (1 - b) * a[i];
    // Blended matrices get an exact affine last column. The early returns above hand out a key's
    // column as it was stored.
    out->m[3] = out->m[7] = out->m[11] = 0;
    out->m[15] = 1;
}

void CM3DXKeyFrameInterpolator_Matrix::SetTime(int time) {
    M3DXMatrix m;
    GetMatrixKey(&m, time);
    SetTargetMatrix(&m);
}

void CM3DXKeyFrameInterpolator_Matrix::SetupFrame(M3DXFrame* frame, int slot) {
    if (slot < 0 || slot >= kM3DXTargetSlots || !frame)
        return;
    // The target is a plain pointer into the frame, which must outlive the binding or be released
    // through ResetTargetFrame. The identity stays in the frame until the next SetTime writes a
    // pose.
    m_pTargets[slot] = &frame->transformationMatrix;
    frame->transformationMatrix.LoadIdentity();
}

void CM3DXKeyFrameInterpolator_Matrix::ResetTargetFrame() {
    for (auto& t : m_pTargets)
        t = nullptr;
}

// The lowest bound slot stands for all of them when a pose is read back.
M3DXMatrix* CM3DXKeyFrameInterpolator_Matrix::GetTargetMatrix() const {
    for (M3DXMatrix* t : m_pTargets)
        if (t)
            return t;
    return nullptr;
}

void CM3DXKeyFrameInterpolator_Matrix::SetTargetMatrix(const M3DXMatrix* m) {
    for (M3DXMatrix* t : m_pTargets)
        if (t)
            *t = *m;
}

// Takes the rotation from what is now in the bound frame, not from the keys, so it captures the
// pose last written there, by whichever set wrote it. Unbound, it uses key 0, and without keys the
// identity quaternion.
void CM3DXKeyFrameInterpolator_Matrix::CalculateAnimationTranform_Cache(M3DXVector4f& q) const {
    const M3DXMatrix* m = GetTargetMatrix();
    if (!m && m_nKeyCount > 0)
        m = &m_matrices[0];
    if (m)
        M3DXMatrix_QuaternionFromMatrix(m, &q);
    else
        q = {0, 0, 0, 1};
}

void CM3DXKeyFrameInterpolator_Matrix::ApplyAnimationTranform(const M3DXVector4f& cached, int weight) {
    M3DXMatrix* target = GetTargetMatrix();
    // With nothing bound the faded rotation is written into key 0's stored matrix, and later reads
    // of key 0 return it. Index 0 belongs to key 0 alone, so no other key changes.
    if (!target && m_nKeyCount > 0)
        target = &m_matrices[0];
    if (!target)
        return;
    M3DXVector4f c;
    M3DXMatrix_QuaternionFromMatrix(target, &c);
    M3DXVector4f q;
    q.Slerp(&cached, &c, weight);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    float* m = target->m;
    // Writes the unit quaternion as a rotation whose axes are the rows; a scale held in these nine
    // elements is lost. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives m[0] = 0, m[1] = 1,
    // m[4] = -1, m[5] = 0.
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y + w * z);
    m[2] = 2 * (x * z - w * y);
    m[4] = 2 * (x * y - w * z);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z + w * x);
    m[8] = 2 * (x * z + w * y);
    m[9] = 2 * (y * z - w * x);
    m[10] = 1 - 2 * (x * x + y * y);
    m[3] = m[7] = m[11] = 0;
    // The other targets receive the whole matrix, so they also take over the first target's
    // translation.
    for (M3DXMatrix* t : m_pTargets)
        if (t && t != target)
            *t = *target;
}

CM3DXAnimationSet::CM3DXAnimationSet(const char* name) { SetName(name); }

CM3DXAnimationSet::~CM3DXAnimationSet() { M3DXList::DeleteAll(m_pInterpolators, &CM3DXKeyFrameInterpolator_Matrix::m_pNext); }

void CM3DXAnimationSet::SetName(const char* name) {
    std::strncpy(m_szName, name ? name : "", sizeof m_szName - 1);
    // strncpy fills the rest of the buffer with zeros after a short name, so nothing of a longer
    // earlier name remains; this line ends one that was cut at 63 characters.
    m_szName[sizeof m_szName - 1] = 0;
}

// The set takes ownership and deletes the interpolator in its destructor, so one interpolator may
// belong to one set only.
void CM3DXAnimationSet::AddInterpolator(CM3DXKeyFrameInterpolator_Matrix* interpolator) {
    M3DXList::Append(m_pInterpolators, &CM3DXKeyFrameInterpolator_Matrix::m_pNext, interpolator);
}

int CM3DXAnimationSet::GetNumInterpolators() const {
    return M3DXList::Count(m_pInterpolators, &CM3DXKeyFrameInterpolator_Matrix::m_pNext);
}

CM3DXKeyFrameInterpolator_Matrix* CM3DXAnimationSet::GetInterpolatorByIndex(int index) const {
    return M3DXList::At(m_pInterpolators, &CM3DXKeyFrameInterpolator_Matrix::m_pNext, index);
}

// The longest interpolator decides; bones with shorter tracks hold their last key until then. An
// empty set has period 0.
int CM3DXAnimationSet::GetPeriod() const {
    int period = 0;
    for (auto* i = m_pInterpolators; i; i = i->m_pNext)
        if (i->GetPeriod() > period)
            period = i->GetPeriod();
    return period;
}

// GetStoredPeriod returns what was computed here, so call this again after adding interpolators or
// keys.
int CM3DXAnimationSet::UpdateAnimationState() {
    m_nPeriod = GetPeriod();
    return m_nPeriod;
}

void CM3DXAnimationSet::SetTime(int t) {
    for (auto* i = m_pInterpolators; i; i = i->m_pNext)
        i->SetTime(t);
}

// For a cross-fade, call this while the frames still hold the old pose, then SetTime on the new
// set, then ApplyAnimationTranform with the same cache. Slots of bones this set lacks are not
// written, so the caller must have filled them.
void CM3DXAnimationSet::CalculateAnimationTranform_Cache(M3DXVector4f* cache) const {
    for (auto* i = m_pInterpolators; i; i = i->m_pNext)
        i->CalculateAnimationTranform_Cache(cache[GetBoneSlot(i->GetName())]);
}

void CM3DXAnimationSet::ApplyAnimationTranform(const M3DXVector4f* cache, int weight, bool all) {
    for (auto* i = m_pInterpolators; i; i = i->m_pNext) {
        const int slot = GetBoneSlot(i->GetName());
        // The skipped bones keep the pose SetTime gave them, so the root and pelvis follow the new
        // clip at once while the other bones fade.
        if (!all && (std::strcmp(i->GetName(), "Bip01") == 0 || slot == kBonePelvis))
            continue;
        i->ApplyAnimationTranform(cache[slot], weight);
    }
}

void CM3DXAnimationSet::CalculateAnimationTranform_Offset(M3DXVector4f* cache) {
    for (auto* i = m_pInterpolators; i; i = i->m_pNext)
        i->CalculateAnimationTranform_Offset(cache[0]);
}

void CM3DXAnimationSet::UpdateAnimationTranform(M3DXVector4f* cache) {
    for (auto* i = m_pInterpolators; i; i = i->m_pNext)
        i->UpdateAnimationTranform(cache[0]);
}

CM3DXAnimationController::~CM3DXAnimationController() { M3DXList::DeleteAll(m_pSets, &CM3DXAnimationSet::m_pNext); }

CM3DXAnimationSet* CM3DXAnimationController::Load(const char* path, signed char registerAll) {
    CM3DXAnimationSet** sets = nullptr;
    int count = 0;
    // A failed load, or a file without sets, frees the pointer array here; it starts as null,
    // which delete[] accepts.
    if (M3DXLoadAnimationSetFromFile(path, sets, &count) != kM3DOk || count < 1) {
        delete[] sets;
        return nullptr;
    }
    CM3DXAnimationSet* first = sets[0];
    for (int i = 0; i < count; ++i) {
        // Once registered, the returned first set belongs to the controller too, so the caller
        // must not delete it in that case.
        if (registerAll)
            RegisterAnimationSet(sets[i]);
        else if (i > 0)
            delete sets[i];
    }
    delete[] sets;
    return first;
}

void CM3DXAnimationController::RegisterAnimationSet(CM3DXAnimationSet* set) {
    if (!set)
        return;
    // Clears any old link so that only this set is appended. Register a set once: doing so again
    // would cut off the sets that follow it in the list.
    set->m_pNext = nullptr;
    M3DXList::Append(m_pSets, &CM3DXAnimationSet::m_pNext, set);
}

int CM3DXAnimationController::GetNumAnimationSets() const { return M3DXList::Count(m_pSets, &CM3DXAnimationSet::m_pNext); }

CM3DXAnimationSet* CM3DXAnimationController::GetAnimationSet(int index) const {
    return M3DXList::At(m_pSets, &CM3DXAnimationSet::m_pNext, index);
}

// Walks the links rather than the sets, so removing the head needs no separate case. Only the
// first set of that name goes, and the comparison is case-sensitive.
void CM3DXAnimationController::DeleteAnimSet(const char* name) {
    for (CM3DXAnimationSet** p = &m_pSets; *p; p = &(*p)->m_pNext)
        if (std::strcmp((*p)->GetName(), name) == 0) {
            CM3DXAnimationSet* s = *p;
            *p = s->m_pNext;
            delete s;
            return;
        }
}

// Compares pointers before touching the set, so null or a set that is not registered here is left
// alone.
void CM3DXAnimationController::DeleteAnimSet(CM3DXAnimationSet* set) {
    for (CM3DXAnimationSet** p = &m_pSets; *p; p = &(*p)->m_pNext)
        if (*p == set) {
            *p = set->m_pNext;
            delete set;
            return;
        }
}

int CM3DXAnimationController::MapAnimationSetToFrame(M3DXFrame* root, int slot) {
    for (auto* s = m_pSets; s; s = s->m_pNext)
        MapAnimationSetToFrame(s, root, slot);
    return kM3DOk;
}

int CM3DXAnimationController::MapAnimationSetToFrame(CM3DXAnimationSet* set, M3DXFrame* root, int slot) {
    if (!set || !root || slot < 0)
        return kM3DFail;
    for (int i = 0; i < set->GetNumInterpolators(); ++i) {
        CM3DXKeyFrameInterpolator_Matrix* interpolator = set->GetInterpolatorByIndex(i);
        // A bone without a frame of its name keeps the binding it had. A slot of 16 or more passes
        // the check above, but SetupFrame ignores it and the result is still kM3DOk.
        if (M3DXFrame* frame = M3DXFrameFind(root, interpolator->GetName()))
            interpolator->SetupFrame(frame, slot);
    }
    return kM3DOk;
}

// Clears all 16 slots of every registered set, so other models bound to these sets must be mapped
// again. Sets the caller owns are not reached.
void CM3DXAnimationController::ResetMappedFrame() {
    for (auto* s = m_pSets; s; s = s->m_pNext)
        for (int i = 0; i < s->GetNumInterpolators(); ++i)
            s->GetInterpolatorByIndex(i)->ResetTargetFrame();
}
