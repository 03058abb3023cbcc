// The second animation path: fixed-step interpolators of three key kinds, the sub-animation set and
// its controller. Kept as part of the engine; the game's own clips use the key-frame path.
#include "engine/model/M3DXAnimation2.h"

#include "engine/device/M3DDevice2.h"
#include "engine/model/IntrusiveList.h"
#include "engine/model/M3DXFile.h"
#include "engine/model/M3DXMesh.h"

#include <strings.h>

#include <cstring>

namespace {

// Time between neighbouring quaternion or position keys, which carry no times of their own. Being
// 3 * 1024, it lets SetTime turn a remainder into a weight of 0 to 1023 by dividing by 3.
constexpr int kImplicitStep = 3072;

int M3DXAnimation2Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Times and frame numbers come from files: sums and products are taken wide and held within int.
int ToInt(int64_t v) { return static_cast<int>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); }

// A float position in whole units; NaN gives 0 and values beyond int stop at its ends.
int32_t FloatToInt(float v) {
    // NaN is the one value that differs from itself; it must leave here, since it would fail both
    // range tests and reach the cast.
    if (!(v == v))
        return 0;
    // As a float this constant rounds to 2147483648, so the largest value that passes is
    // 2147483520, which fits an int.
    if (v >= 2147483647.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

} // namespace

CM3DXKeyFrameInterpolatorSet::CM3DXKeyFrameInterpolatorSet(const char* bone) {
    std::strncpy(m_szName, bone ? bone : "", sizeof m_szName - 1);
    m_matrix.LoadIdentity();
}

// Unlike the key-frame interpolator's SetupFrame, binding leaves the frame's matrix as it is.
void CM3DXKeyFrameInterpolatorSet::SetupFrame(M3DXFrame* frame, int slot) {
    if (frame && slot >= 0 && slot < 16)
        m_pTargets[slot] = &frame->transformationMatrix;
}

void CM3DXKeyFrameInterpolatorSet::ResetTargetFrame() {
    for (auto& t : m_pTargets)
        t = nullptr;
}

// m may be one of the targets itself, as in the position interpolator's SetTime; that target is
// then merely assigned its own value.
void CM3DXKeyFrameInterpolatorSet::CopyToTargets(const M3DXMatrix& m) {
    m_matrix = m;
    for (M3DXMatrix* t : m_pTargets)
        if (t)
            *t = m;
}

M3DXMatrix* CM3DXKeyFrameInterpolatorSet::FirstTarget() const {
    for (M3DXMatrix* t : m_pTargets)
        if (t)
            return t;
    return nullptr;
}

// Key 0 is taken to lie at time 0 and the keys to be evenly spaced, so key 1's time is the step
// and the newest key's time the period. Times 0, 1000, 2000 give step 1000 and period 2000.
void CM3DXKeyFrameInterpolatorSet::NoteKeyTime(int index, int time) {
    if (index == 1)
        m_nStep = time;
    if (index >= 1)
        m_nPeriod = time;
}

CM3DXKeyFrameInterpolatorSet_Matrix::CM3DXKeyFrameInterpolatorSet_Matrix(const char* bone, int capacity)
    : CM3DXKeyFrameInterpolatorSet(bone) {
    m_nCapacity = capacity;
    m_keys.reserve(static_cast<size_t>(capacity > 0 ? capacity : 0));
}

void CM3DXKeyFrameInterpolatorSet_Matrix::AddKey(const M3DXMatrix& m, int time) {
    if (GetKeyCount() >= m_nCapacity)
        return;
    // Called before the push, while the key count is still the index of the new key.
    NoteKeyTime(GetKeyCount(), time);
    m_keys.push_back(m);
}

void CM3DXKeyFrameInterpolatorSet_Matrix::SetTime(int t) {
    if (m_keys.empty())
        return;
    // Picks one stored key without blending, at one key per 1024 time units. With a step of 1024
    // the added half step rounds to the nearest key: t = 1500 gives 2012 >> 10 = 1 and t = 1536
    // gives 2. Times outside the track hold the first or last key.
    CopyToTargets(m_keys[static_cast<size_t>(
        M3DXAnimation2Clamp(ToInt((static_cast<int64_t>(t) + m_nStep / 2) >> 10), 0, GetKeyCount() - 1))]);
}

bool CM3DXKeyFrameInterpolatorSet_Matrix::GetPositionKey(int i, M3DXVector3f* out) const {
    if (i < 0 || i >= GetKeyCount())
        return false;
    // The translation is in the matrix's fourth row, elements 12 to 14.
    const float* m = m_keys[static_cast<size_t>(i)].m;
    *out = {m[12], m[13], m[14]};
    return true;
}

CM3DXKeyFrameInterpolatorSet_QuatAndPos::CM3DXKeyFrameInterpolatorSet_QuatAndPos(const char* bone, int quaternions,
                                                                                 int positions)
    : CM3DXKeyFrameInterpolatorSet(bone), m_nPositionCapacity(positions) {
    m_nCapacity = quaternions;
}

void CM3DXKeyFrameInterpolatorSet_QuatAndPos::AddQuaternionKey(const M3DXVector4f& q) {
    if (GetKeyCount() >= m_nCapacity)
        return;
    // The quaternion keys alone set the step and period: three of them lie at 0, 3072 and 6144.
    // Position keys add nothing to either.
    NoteKeyTime(GetKeyCount(), GetKeyCount() * kImplicitStep);
    m_quaternions.push_back(q);
}

void CM3DXKeyFrameInterpolatorSet_QuatAndPos::AddPositionKey(const M3DXVector3f& p) {
    if (GetPositionKeyCount() < m_nPositionCapacity)
        m_positions.push_back(p);
}

void CM3DXKeyFrameInterpolatorSet_QuatAndPos::SetTime(int t) {
    if (m_quaternions.empty())
        return;
    if (t < 0)
        t = 0;
    // The quotient is the key and the remainder the way to the next one: t = 4608 gives key 1 and
    // 1536, hence a rotation weight of 512 and b = 0.5 for the position. It relies on t having
    // been raised to 0 above.
    const int i = t / kImplicitStep, fraction = t % kImplicitStep;
    M3DXVector4f q = m_quaternions[static_cast<size_t>(M3DXAnimation2Clamp(i, 0, GetKeyCount() - 1))];
    // From the last quaternion on there is no next key, and the clamped one is held.
    if (i + 1 < GetKeyCount())
        q.SlerpFast(&m_quaternions[static_cast<size_t>(i)], &m_quaternions[static_cast<size_t>(i) + 1], fraction / 3);
    M3DXMatrix m;
    m.MatrixFromQuaternion(q.x, q.y, q.z, q.w);
    M3DXVector3f p = {0, 0, 0};
    if (!m_positions.empty()) {
        const int n = GetPositionKeyCount();
        p = m_positions[static_cast<size_t>(M3DXAnimation2Clamp(i, 0, n - 1))];
        // Positions have a count of their own, so a shorter list holds its last key while the
        // rotation goes on.
        if (i + 1 < n) {
            const float b = fraction / static_cast<float>(kImplicitStep);
            const M3DXVector3f& a = m_positions[static_cast<size_t>(i)];
            const M3DXVector3f& c = m_positions[static_cast<size_t>(i) + 1];
            p = {a.x + (c.x - a.x) * b, a.y + (c.y - a.y) * b, a.z + (c.z - a.z) * b};
        }
    }
    const float v[3] = {p.x, p.y, p.z};
    float* current[3] = {&m_currentTranslation.x, &m_currentTranslation.y, &m_currentTranslation.z};
    for (int k = 0; k < 3; ++k) {
        // Bit k of the mask decides where axis k goes: set, into the bone's matrix; clear, into
        // m_currentTranslation only. A mask of 5 puts x and z in the matrix and keeps y apart.
        if (m_translationMask & (1 << k))
            m.m[12 + k] = v[k];
        else
            *current[k] = v[k];
    }
    CopyToTargets(m);
}

bool CM3DXKeyFrameInterpolatorSet_QuatAndPos::GetPositionKey(int i, M3DXVector3f* out) const {
    if (i < 0 || i >= GetPositionKeyCount())
        return false;
    *out = m_positions[static_cast<size_t>(i)];
    return true;
}

CM3DXKeyFrameInterpolatorSet_Pos::CM3DXKeyFrameInterpolatorSet_Pos(const char* bone, int capacity)
    : CM3DXKeyFrameInterpolatorSet(bone) {
    m_nCapacity = capacity;
}

void CM3DXKeyFrameInterpolatorSet_Pos::AddKey(const M3DXVector3f& p, int time) {
    if (GetKeyCount() >= m_nCapacity)
        return;
    NoteKeyTime(GetKeyCount(), time);
    m_keys.push_back(p);
}

// These keys hold no rotation, so the first bound target supplies the rest of the matrix; with
// nothing bound there is nothing to build on and the call returns.
void CM3DXKeyFrameInterpolatorSet_Pos::SetTime(int t) {
    M3DXMatrix* target = FirstTarget();
    if (m_keys.empty() || !target)
        return;
    if (t < 0)
        t = 0;
    // The step comes from key 1, so a track with a single key may have none; 1 keeps the division
    // and remainder defined.
    const int step = m_nStep > 0 ? m_nStep : 1;
    const int i = M3DXAnimation2Clamp(t / step, 0, GetKeyCount() - 1);
    M3DXVector3f p = m_keys[static_cast<size_t>(i)];
    if (i + 1 < GetKeyCount()) {
        // With step 1000 and t = 2250 the base is key 2 and b is 0.25.
        const float b = static_cast<float>(t % step) / step;
        const M3DXVector3f& c = m_keys[static_cast<size_t>(i) + 1];
        p = {p.x + (c.x - p.x) * b, p.y + (c.y - p.y) * b, p.z + (c.z - p.z) * b};
    }
    target->m[12] = p.x;
    target->m[13] = p.y;
    target->m[14] = p.z;
    // The other targets take the first one's whole matrix, its rotation included, and m_matrix
    // keeps a copy.
    CopyToTargets(*target);
}

bool CM3DXKeyFrameInterpolatorSet_Pos::GetPositionKey(int i, M3DXVector3f* out) const {
    if (i < 0 || i >= GetKeyCount())
        return false;
    *out = m_keys[static_cast<size_t>(i)];
    return true;
}

CM3DXAnimationSet2::CM3DXAnimationSet2(const char*, int descriptorCapacity)
    : m_nDescCapacity(static_cast<uint16_t>(M3DXAnimation2Clamp(descriptorCapacity, 0, 0xFFFF))) {
    m_descs.reserve(m_nDescCapacity);
}

CM3DXAnimationSet2::~CM3DXAnimationSet2() { M3DXList::DeleteAll(m_pInterpolators, &CM3DXKeyFrameInterpolatorSet::m_pNext); }

void CM3DXAnimationSet2::AddSubAnimDesc(_M3DXAnimation_SubAnimDesc_List desc) {
    if (m_nDescCount >= m_nDescCapacity)
        return;
    m_descs.push_back(desc);
    ++m_nDescCount;
}

bool CM3DXAnimationSet2::GetSubAnimDesc(int i, _M3DXAnimation_SubAnimDesc_List* out) const {
    if (i < 0 || i >= m_nDescCount)
        return false;
    *out = m_descs[static_cast<size_t>(i)];
    return true;
}

// The set owns the interpolator from here on and deletes it in its destructor.
void CM3DXAnimationSet2::AddInterpolator(CM3DXKeyFrameInterpolatorSet* interpolator) {
    M3DXList::Append(m_pInterpolators, &CM3DXKeyFrameInterpolatorSet::m_pNext, interpolator);
}

int CM3DXAnimationSet2::GetNumInterpolators() const {
    return M3DXList::Count(m_pInterpolators, &CM3DXKeyFrameInterpolatorSet::m_pNext);
}

CM3DXKeyFrameInterpolatorSet* CM3DXAnimationSet2::GetInterpolatorByIndex(int index) const {
    return M3DXList::At(m_pInterpolators, &CM3DXKeyFrameInterpolatorSet::m_pNext, index);
}

// Ignores case, and a null or empty name finds nothing, not even an interpolator whose own name is
// empty.
CM3DXKeyFrameInterpolatorSet* CM3DXAnimationSet2::GetInterpolatorByName(const char* name) const {
    if (!name || !*name)
        return nullptr;
    for (auto* i = m_pInterpolators; i; i = i->m_pNext)
        if (strcasecmp(i->GetName(), name) == 0)
            return i;
    return nullptr;
}

int CM3DXAnimationSet2::GetPeriod() const {
    int period = 0;
    for (auto* i = m_pInterpolators; i; i = i->m_pNext)
        if (i->GetPeriod() > period)
            period = i->GetPeriod();
    return period;
}

int CM3DXAnimationSet2::UpdateAnimationState() {
    m_nPeriod = GetPeriod();
    return m_nPeriod;
}

// Turns a time within one sub-animation into a time on the track that all of them share, holding
// it inside that sub-animation's frames.
int CM3DXAnimationSet2::GetAccumulativeTime(int sub, int t) const {
    // The first interpolator's step stands for the whole set, so all interpolators should have the
    // same spacing.
    const int step = m_pInterpolators ? m_pInterpolators->GetStep() : 0;
    _M3DXAnimation_SubAnimDesc_List d = {0, 0};
    // An unknown sub-animation falls back on the first; if there are none, d stays zero and the
    // result is 0.
    if (!GetSubAnimDesc(sub, &d))
        GetSubAnimDesc(0, &d);
    // The end is one unit short of the last frame. With step 3072, first frame 10 and 5 frames,
    // last is 12287, so t = 20000 becomes 30720 + 12287 = 43007, just before frame 14 at 43008.
    const int64_t last = static_cast<int64_t>(step) * (d.frameCount - 1) - 1;
    int64_t within = t > last ? last : t;
    // Must follow the upper limit: a single frame gives last = -1, which this raises to 0.
    within = within < 0 ? 0 : within;
    return ToInt(static_cast<int64_t>(step) * d.firstFrame + within);
}

int CM3DXAnimationSet2::GetSubAnimationPeriod(int sub, int) const {
    const int step = m_pInterpolators ? m_pInterpolators->GetStep() : 0;
    _M3DXAnimation_SubAnimDesc_List d = {0, 0};
    if (!GetSubAnimDesc(sub, &d))
        GetSubAnimDesc(0, &d);
    // N frames span N - 1 steps: 5 frames of step 3072 last 12288.
    return ToInt(static_cast<int64_t>(step) * (d.frameCount - 1));
}

void CM3DXAnimationSet2::SetTime(int sub, int t) {
    // An unknown index leaves the pose alone here, although GetAccumulativeTime would fall back on
    // sub-animation 0.
    if (sub < 0 || sub >= m_nDescCount)
        return;
    const int time = GetAccumulativeTime(sub, t);
    for (auto* i = m_pInterpolators; i; i = i->m_pNext)
        i->SetTime(time);
}

// Gathers the matrices from the frame up through its parents. It also poses each of them that has
// an interpolator, so the tree is changed; frames off this path keep their earlier pose. A null
// frame gives the identity.
void CM3DXAnimationSet2::GetFrameMatrix(int sub, int t, M3DXFrame* frame, M3DXMatrix* out) {
    out->LoadIdentity();
    const int time = GetAccumulativeTime(sub, t);
    for (M3DXFrame* f = frame; f; f = f->parent) {
        // The pointer is set by the controller's MapAnimationSetToFrame; a frame without one
        // contributes the matrix it already holds.
        if (f->interpolatorSet)
            f->interpolatorSet->SetTime(time);
        out->GetProduct(&f->transformationMatrix, out);
    }
}

int CM3DXAnimationSet2::GetSubAnimStartEndTranslateVector(int sub, M3DXVector3* start, M3DXVector3* end) const {
    const CM3DXKeyFrameInterpolatorSet* root = GetInterpolatorByName("Bip01");
    if (!root)
        return kM3DFail;
    _M3DXAnimation_SubAnimDesc_List d = {0, 0};
    if (!GetSubAnimDesc(sub, &d))
        GetSubAnimDesc(0, &d);
    const int n = root->GetPositionKeyCount();
    M3DXVector3f a = {0, 0, 0}, b = {0, 0, 0};
    // Both ends are clamped to the keys that exist: first frame 10 with 5 frames reads keys 10 and
    // 14. With a single key start and end are equal, and with none both are zero.
    if (n >= 2) {
        root->GetPositionKey(M3DXAnimation2Clamp(d.firstFrame, 0, n - 1), &a);
        root->GetPositionKey(M3DXAnimation2Clamp(d.firstFrame + d.frameCount - 1, 0, n - 1), &b);
    } else {
        root->GetPositionKey(0, &a);
        b = a;
    }
    *start = M3DXVector3{FloatToInt(a.x), FloatToInt(a.y), FloatToInt(a.z)};
    *end = M3DXVector3{FloatToInt(b.x), FloatToInt(b.y), FloatToInt(b.z)};
    return kM3DOk;
}

CM3DXAnimationController2::~CM3DXAnimationController2() { delete m_pSet; }

int CM3DXAnimationController2::Load(const char* path) {
    // The old set goes before the new one is read, so a failed load leaves the controller without
    // a set. Map the frames again after every Load, as their bindings were made for the old set.
    delete m_pSet;
    m_pSet = M3DXLoadAnimationSet2FromFile(path);
    return m_pSet ? kM3DOk : kM3DFail;
}

int CM3DXAnimationController2::MapAnimationSetToFrame(M3DXFrame* root, int slot) {
    if (!m_pSet)
        return kM3DFail;
    for (int i = 0; i < m_pSet->GetNumInterpolators(); ++i) {
        CM3DXKeyFrameInterpolatorSet* interpolator = m_pSet->GetInterpolatorByIndex(i);
        if (M3DXFrame* frame = M3DXFrameFind(root, interpolator->GetName())) {
            interpolator->SetupFrame(frame, slot);
            // This link back from the frame lets GetFrameMatrix find the interpolator. A frame
            // holds just one, so the latest mapping counts.
            frame->interpolatorSet = interpolator;
        }
    }
    return kM3DOk;
}

// Releases the interpolators' targets in all slots; the frames' interpolatorSet links stay as they
// were.
void CM3DXAnimationController2::ResetMappedFrame() {
    if (!m_pSet)
        return;
    for (int i = 0; i < m_pSet->GetNumInterpolators(); ++i)
        m_pSet->GetInterpolatorByIndex(i)->ResetTargetFrame();
}
