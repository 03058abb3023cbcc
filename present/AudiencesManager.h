// The close-up fans: two to four supporters in the home side's colours placed before the lens in the walk-out,
// half-time, full-time and celebration shots of fixed camera 5, their models, clips, textures and drawing.
#pragma once

#include "present/AnimationManager.h"

#include "engine/math/Vector.h"
#include "match/Player.h"

#include <cstdint>
#include <memory>

class CM3DDevice2;
class CM3DTexture2;
class CM3DTextureManager;
class CM3DXAnimationController;
class CM3DXAnimationSet;
class CM3DXMesh;
class CM3DXSkinMesh;
class CAudiencesManager;
class CZQCamera;
struct KitLayer;

namespace AudienceRules {

// Kinds of fan: a man, a man with a horn, three women.
enum Type : int { kMan = 0, kManWithHorn = 1, kWoman1 = 2, kWoman2 = 3, kWoman3 = 4, kTypes = 5 };
constexpr int kActions = 13;  // clips 0-12
constexpr int kNoAction = 13; // before the first start; nothing queued
constexpr int kSlots = 5;
constexpr int kMinCount = 2, kMaxCount = 4;
constexpr int kShotCamera = 5; // the fixed camera whose shots have fans at the lens
constexpr int kNoCap = 4;

// Everything the loading draws for the fans, in the order it draws it.
struct Draw {
    int count = 0;
    int type[kSlots] = {};
    int picture[kSlots] = {};     // the fan's picture number: 1-6 for the men, 2-6 for the women
    int firstAction[kSlots] = {}; // queued for the first update
    int hair[kSlots] = {};        // 0-2 the women's hair, 3 the men's
    int cap[kSlots] = {};         // 0-3 a cap, kNoCap none
};
// next(lo, hi): an inclusive random draw. Count 2-4; count / 2 women's types each go to a slot drawn
// among 0..count (the last choice holds no fan, so the draw may be lost); the other fans are men, with
// or without a horn; then each fan's picture and first action, then its hair and cap, each as drawn
// (two fans may draw one picture or one hat).
template <class Next>
Draw DrawFans(Next&& next);

// The fan of slot's offset from the shot's look-at point (display units) for count fans; zero outside.
M3DXVector3 Offset(int count, int slot);
// The shot with fans at the lens: walk-out (2), half time (8), full time (9) or celebration (10) seen
// from fixed camera 5.
bool IsShotOn(int cameraMode, int fixedCamera);
bool IsMan(int type);
// The turn a fan is drawn with (1/65536 of a turn): the men face the lens, half a turn from the women.
uint16_t Facing(int type);
// The first-action range of a type (inclusive).
void FirstActions(int type, int& lo, int& hi);
// Pack names: body of a type, fan picture (men 1-6, women 2-6), clip, hair 0-3, cap 0-3; false outside.
bool BodyName(int type, char* out, int size);
bool PictureName(int type, int number, char* out, int size);
bool ActionName(int action, char* out, int size);
bool HairName(int hair, char* out, int size);
bool CapName(int cap, char* out, int size);
// One frame's clip time step: frameMs × 1024 / 33, truncated.
int TimeStep(int frameMs);
// A fan's clip at a goal: the home side's goal sets the men dancing or happy (2, 3) and the women (8, 9),
// the away side's sets them mad or booing (4, 5 and 10, 11); variant 0 or 1 picks within the pair.
int GoalAction(int type, bool homeScored, int variant);

} // namespace AudienceRules

// One fan.
class CAudience final : public IPlayer {
public:
    explicit CAudience(CAudiencesManager* manager);
    ~CAudience() override;
    CAudience(const CAudience&) = delete;
    CAudience& operator=(const CAudience&) = delete;

    // Type, slot and the texture composed of the fan's picture with the kit of side 0 over it (null
    // pictures: untextured).
    void Initialize(int type, int slot, const KitLayer* picture, const KitLayer* kit);
    // Starts a clip 0-12 now; others are refused.
    void StartAction(int action);
    // Queues a clip 0-12 for when the current one finishes; others are refused.
    void SetNextAction(int action);
    bool IsCurrentActionFinished() const { return m_nAnimTime >= m_nPeriod; }
    // One frame of frameMs: a finished clip gives way to the queued one (else starts again); otherwise
    // the time advances, wrapping at 65536, and loops back by the period once it reaches it.
    void Update(int frameMs);
    // Draws the fan with his hair and cap on his type's body; false when he has no clip yet.
    bool Render();

    int GetAudienceType() const { return m_eType; }
    int GetAction() const { return m_eAction; }
    int GetNextAction() const { return m_eNextAction; }
    uint16_t GetAnimTime() const { return m_nAnimTime; }
    int GetPeriod() const { return m_nPeriod; }
    uint16_t GetFacing() const { return m_nFacing; }
    int GetSlot() const { return m_nSlot; }
    CM3DTexture2* GetTexture() const { return m_pTexture.get(); }
    void SetPosition(const M3DXVector3& p) { m_vPosition = p; }
    M3DXVector3 GetCommonPosition() override { return m_vPosition; }
    int GetPersonType() override { return 3; }
    // Test seam: the clip period StartAction takes when the manager has no clip (0 otherwise).
    void SetAnimTimeForTest(uint16_t t, int period) {
        m_nAnimTime = t;
        m_nPeriod = period;
    }

private:
    int m_eType = 0;
    CAudiencesManager* m_pManager;
    uint16_t m_nAnimTime = 0;
    uint16_t m_nFacing = 0;
    int m_nPeriod = 0;
    int m_eAction = AudienceRules::kNoAction;
    CM3DXAnimationSet* m_pAnimSet = nullptr;
    std::unique_ptr<CM3DTexture2> m_pTexture;
    int m_eNextAction = AudienceRules::kNoAction;
    M3DXVector3 m_vPosition{};
    int m_nSlot = 0;
};

// The fans of one match: made when the match loads, placed and animated while their shot is on, their
// clips loaded on the shot's first frame and dropped when it ends. Owned by the scene.
class CAudiencesManager final : public IAudience {
public:
    CAudiencesManager(CM3DDevice2* device, CZQCamera* camera);
    ~CAudiencesManager() override;
    CAudiencesManager(const CAudiencesManager&) = delete;
    CAudiencesManager& operator=(const CAudiencesManager&) = delete;

    // Loads the five bodies, draws the fans (next(lo, hi): the scene's own inclusive draws), composes
    // their textures over kit (side 0's kit picture; null: the fans' own shirts) and loads their hair
    // and caps.
    template <class Next>
    void Initialize(CM3DTextureManager* textures, const KitLayer* kit, Next&& next) {
        Build(textures, kit, AudienceRules::DrawFans(next));
    }
    void Build(CM3DTextureManager* textures, const KitLayer* kit, const AudienceRules::Draw& draw);
    // Per tick while the shot is on: the fans follow the look-at point and play their clips.
    void Update(int frameMs);
    // Per frame: draws the fans while the shot is on, else drops the clips they had loaded.
    void Render() override;
    void DrawCoachShadow() override {}
    // The clip of an action, loaded and bound to every fan's body on first use; null above 12 or when
    // its file is missing.
    CM3DXAnimationSet* GetAnimationSet(int action);
    // The clip of an action when it is loaded already (never reads the packs).
    CM3DXAnimationSet* GetLoadedAnimationSet(int action) const;
    // Starts manAction on the men and womanAction on the women present (a reaction of the match).
    void React(int manAction, int womanAction);
    // A goal: each fan present starts his clip of the goal's pair, the fans and the goals taking turns
    // between its two (the scene's own choice, not the match's random numbers).
    void ReactToGoal(bool homeScored);

    // The match camera whose mode and fixed cameras say where the shot is (null: never on).
    void SetCamera(CZQCamera* camera) { m_pCamera = camera; }
    bool IsShotOn() const;
    int GetCount() const { return m_nAudienceCount; }
    CAudience* GetAudience(int slot) const {
        return slot >= 0 && slot < AudienceRules::kSlots ? m_pAudience[slot].get() : nullptr;
    }
    CM3DXSkinMesh* GetAudienceMeshByType(int type) const;
    CM3DXMesh* GetAudienceHairMeshByType(int slot) const;
    CM3DXMesh* GetAudienceCapMeshByType(int slot) const;
    CM3DXAnimationController* GetAnimationController() const { return m_pAnimController.get(); }
    CM3DDevice2* GetM3DDevice2() const { return m_pDevice; }
    int LoadedActions() const;
    // The fans drawn by the last Render.
    int LastDrawn() const { return m_nDrawn; }
    void ReleaseAnimationInfo();

private:
    M3DXVector3 LookAt() const;

    std::unique_ptr<CM3DXSkinMesh> m_pBodyMesh[AudienceRules::kTypes];
    std::unique_ptr<CM3DXMesh> m_pHairMesh[AudienceRules::kSlots];
    std::unique_ptr<CM3DXMesh> m_pCapMesh[AudienceRules::kSlots];
    std::unique_ptr<CM3DXAnimationController> m_pAnimController;
    CM3DDevice2* m_pDevice;
    CZQCamera* m_pCamera;
    std::unique_ptr<CAudience> m_pAudience[AudienceRules::kSlots];
    int m_nAudienceCount = 0;
    CM3DXAnimationSet* m_pActionSet[AudienceRules::kActions] = {};
    bool m_bMissingLogged[AudienceRules::kActions] = {};
    int m_nDrawn = 0;
    int m_nGoals = 0;
};

template <class Next>
AudienceRules::Draw AudienceRules::DrawFans(Next&& next) {
    Draw d;
    d.count = next(kMinCount, kMaxCount);
    for (int k = 0; k < d.count / 2; ++k) {
        const int slot = next(0, d.count);
        const int woman = next(kWoman1, kWoman3);
        if (slot < kSlots)
            d.type[slot] = woman;
    }
    for (int j = 0; j < d.count; ++j)
        if (d.type[j] == kMan)
            d.type[j] = next(kMan, kManWithHorn);
    for (int j = 0; j < d.count; ++j) {
        d.picture[j] = IsMan(d.type[j]) ? next(1, 6) : next(2, 6);
        int lo = 0, hi = 0;
        FirstActions(d.type[j], lo, hi);
        d.firstAction[j] = next(lo, hi);
    }
    for (int j = 0; j < d.count; ++j) {
        d.hair[j] = IsMan(d.type[j]) ? 3 : next(0, 2);
        d.cap[j] = next(0, kNoCap);
    }
    return d;
}
