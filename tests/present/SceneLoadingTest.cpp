// The scene over this build's packs: a match loaded step by step with every body, clip and small
// texture found, the on-demand clips and their sweep, the interruption reload, the officials' clips,
// bad actions, a scene whose packs hold nothing, and the bench coaches over the packs and over broken pictures.
#include "tests/support/BuildPaths.h"
#include "present/ActionNames.h"
#include "present/AnimationManager.h"
#include "present/AudiencesManager.h"
#include "present/CoachAnimManager.h"
#include "present/ZQCamera.h"
#include "tests/support/ContentSurface.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PackEdit.h"
#include "tests/support/UploadHashContext.h"
#include "tests/support/DataFixture.h"

#include "core/MemoryStream.h"
#include "core/ResFile.h"

#include "core/PlatformServices.h"
#include "core/ResourceManager.h"
#include "engine/device/M3DDevice2.h"
#include "engine/model/BoneNames.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/texture/M3DTextureManager.h"
#include "engine/texture/M3DTexture2.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/NewMatchInfo.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes its allocator holds for live allocations.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <set>
#include <vector>

namespace {


class SceneLoading : public ContentSurface {
protected:
    void SetUp() override {
        ContentSurface::SetUp();
        bonename_id_map.clear();
        FillBoneNameIdMap();
        while (m_ai.InitializeAIManagerByStep() != 0) {
        }
        m_scene = std::make_unique<CAnimationManager>(&m_device, &m_ai);
    }
    void TearDown() override {
        m_scene.reset();
        CAnimationManager::s_pToUpPlayer = nullptr;
        ContentSurface::TearDown();
    }
    // The four construction parts and the loading steps until done; the number of pending answers.
    int LoadMatch() {
        for (int part = 1; part <= 4; ++part)
            m_scene->InitializePart(part);
        int pending = 0;
        while (m_scene->LoadMeshAndTexture(&m_textures) == CAnimationManager::kLoadPending && pending < 20)
            ++pending;
        return pending;
    }
    NewMatchInfo& SetUpInfo() { return m_ai.GetDevice()->GetNewMatchInfo(); }

    CM3DDevice2 m_device{nullptr};
    CAIManager m_ai;
    CM3DTextureManager m_textures;
    std::unique_ptr<CAnimationManager> m_scene;
};

// A 5-6-5 picture of one colour in the ".gtx" layout, for the coaches' picture fixtures.
std::vector<uint8_t> CoachGtx(int w, int h, uint16_t colour) {
    std::vector<uint8_t> b = {static_cast<uint8_t>(GL_RGB), static_cast<uint8_t>(GL_RGB >> 8),
                              static_cast<uint8_t>(GL_UNSIGNED_SHORT_5_6_5), static_cast<uint8_t>(GL_UNSIGNED_SHORT_5_6_5 >> 8),
                              static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h),
                              static_cast<uint8_t>(h >> 8), 0, 0, 0, 0};
    for (int i = 0; i < w * h; ++i)
        b.push_back(static_cast<uint8_t>(colour)), b.push_back(static_cast<uint8_t>(colour >> 8));
    return b;
}

// The bytes the process holds on its heap now (the sanitizer's count of live allocations in that build).
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

} // namespace

// Match after match in one sitting, as the game does it (the match state's end releases the bodies, the
// next match builds its parts and loads): the clips are loaded afresh, not added to the last match's,
// so the controller's sets and the heap stay where the second load left them.
TEST_F(SceneLoading, MatchAfterMatchKeepsTheClipSetsAndTheHeapFlat) {
    constexpr int kLoads = 10;
    LoadMatch();
    const int sets = m_scene->PlayerController().GetNumAnimationSets();
    ASSERT_GT(sets, 0);
    size_t second = 0, oneLoadOfClips = 0;
    for (int load = 2; load <= kLoads; ++load) {
        m_scene->ReleaseMeshAndTex();
        const size_t before = HeapInUse();
        LoadMatch();
        EXPECT_EQ(m_scene->PlayerController().GetNumAnimationSets(), sets) << "load " << load;
        if (load == 2) {
            second = HeapInUse();
            oneLoadOfClips = before > second ? 0 : second - before;
        }
        // The clips bind to this load's bodies: a clip's first bone drives a frame again.
        EXPECT_NE(m_scene->GetAnimationSetInfo(2)->set->GetInterpolatorByIndex(0)->GetTargetMatrix(), nullptr);
    }
    // Eight more loads may not keep even a single load's share of clips and bodies on the heap.
    const size_t last = HeapInUse();
    EXPECT_LT(last, second + std::max<size_t>(oneLoadOfClips / 8, 1 << 20))
        << "heap after load 2: " << second << " bytes, after load " << kLoads << ": " << last;
}

TEST_F(SceneLoading, AMatchLoadsFromThePacksWithNothingMissing) {
    LogCapture log;
    EXPECT_EQ(LoadMatch(), 8);
    EXPECT_EQ(m_scene->GetLoadStep(), 8);
    EXPECT_EQ(log.Count("missing"), 0) << log.Text();
    for (int i = 0; i < CAnimationManager::kPlayerMeshes; ++i)
        ASSERT_NE(m_scene->PlayerMesh(i), nullptr) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_scene->GKMesh(i), m_scene->PlayerMesh(i)) << "goalkeeper bodies 0-2 are player bodies";
    for (int i = 3; i < CAnimationManager::kGKMeshes; ++i)
        EXPECT_NE(m_scene->GKMesh(i), nullptr) << i;
    EXPECT_NE(m_scene->RefereeMesh(), nullptr);
    for (int i = 0; i < CAnimationManager::kHairMeshes; ++i)
        EXPECT_NE(m_scene->HairMesh(i), nullptr) << i;
    EXPECT_NE(m_scene->BallMesh(0), nullptr);
    EXPECT_NE(m_scene->BallMesh(1), nullptr);
    EXPECT_NE(m_scene->BallTexture(), nullptr);
    // Face counts fall with the detail level.
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(m_scene->PlayerMesh(i - 1)->GetFaceCount(m_scene->PlayerMesh(i - 1)->GetRoot()),
                  m_scene->PlayerMesh(i)->GetFaceCount(m_scene->PlayerMesh(i)->GetRoot()))
            << i;
    // Every clip of both tables is in the packs, on-demand ones included.
    for (int a = 0; a < kActNameCount; ++a) {
        if (a != kActionNoClip) {
            EXPECT_NE(m_scene->GetAnimationSetInfo(a)->set, nullptr) << szActName[a];
        }
    }
    for (int a = 0; a < kRefereeActNameCount; ++a)
        EXPECT_NE(m_scene->GetRefereeAnimationSetInfo(a)->set, nullptr) << szRefereeActName[a];
    EXPECT_EQ(log.Count("missing"), 0) << log.Text();
    // Every place wears a kit composed from the pack's pictures, and the officials theirs.
    EXPECT_EQ(log.Count("no kit"), 0) << log.Text();
    for (int slot = 0; slot < 11; ++slot)
        EXPECT_NE(m_scene->KitTexture(1, slot), nullptr) << slot;
    EXPECT_NE(m_scene->KitTexture(0, 1), m_scene->KitTexture(0, 2));
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(m_scene->RefereeTexture(i), nullptr) << i;
    // A further call changes only the in-half highlight indicators.
    m_scene->Highlights().Reserve(true);
    m_scene->Highlights().Reserve(false);
    EXPECT_EQ(m_scene->LoadMeshAndTexture(&m_textures), 0);
    EXPECT_EQ(m_scene->Highlights().Count(), 0);
    EXPECT_EQ(m_scene->Highlights().Current(), -1);
    EXPECT_EQ(m_scene->GetLoadStep(), 8);
}

TEST_F(SceneLoading, ResidentRecordsHoldSetPeriodAndFrameCount) {
    m_scene->Initialize(&m_device, 0);
    int resident = 0;
    for (int a = 0; a < kActNameCount; ++a) {
        const AnimationSetInfo& r = *m_scene->GetAnimationSetInfo(a);
        if (CAnimationManager::IsOnDemand(a) || a == kActionNoClip)
            continue;
        ++resident;
        ASSERT_NE(r.set, nullptr) << a;
        EXPECT_EQ(r.period, r.set->GetPeriod()) << a;
        EXPECT_EQ(r.frameCount, CAnimationManager::FrameCount(r.period)) << a;
    }
    EXPECT_EQ(resident, 206);
    EXPECT_NE(m_scene->GetAnimationSetInfo(313)->set, nullptr) << "the ask-ball mirror is resident";
    // The clip queries the footballers use answer from the same records.
    EXPECT_EQ(m_scene->GetActionPeriod(2), m_scene->GetAnimationSetInfo(2)->period);
    EXPECT_EQ(m_scene->GetActionMirror(17), 311);
    EXPECT_EQ(m_scene->GetActionRotAngle(13), -90);
}

TEST_F(SceneLoading, OnDemandClipsLoadOnceAndBindOnlyTheNewSet) {
    LoadMatch();
    CM3DXAnimationController& clips = m_scene->PlayerController();
    const int before = clips.GetNumAnimationSets();
    const AnimationSetInfo* r = m_scene->GetAnimationSetInfo(200);
    ASSERT_NE(r->set, nullptr);
    EXPECT_EQ(clips.GetNumAnimationSets(), before + 1) << "loaded once";
    EXPECT_GT(r->frameCount, 0);
    // The new set drives body 0's bone frames in slot 0 and the last player body in slot 15.
    CM3DXKeyFrameInterpolator_Matrix* root = r->set->GetInterpolatorByIndex(0);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetTargetMatrix(), nullptr);
    EXPECT_EQ(m_scene->GetAnimationSetInfo(kActionNoClip)->set, nullptr);
    EXPECT_EQ(clips.GetNumAnimationSets(), before + 1);
}

TEST_F(SceneLoading, SweepFreesOnlyTheUnshownOnDemandClips) {
    LoadMatch();
    for (int a : {150, 151, 152, 153, 154})
        ASSERT_NE(m_scene->GetAnimationSetInfo(a)->set, nullptr) << a;
    CPlayer* shown = m_ai.GetPlayer(0, 3);
    ASSERT_NE(shown, nullptr);
    shown->m_nAction = 150;
    CPlayer* blending = m_ai.GetPlayer(1, 7);
    blending->m_nBlendFromAction = 154;
    m_scene->SetBenchShown(1, 4, 151, true);
    m_scene->SetBenchShown(0, 2, 153, false);
    // The incoming substitute counts during a substitution only.
    CPlayer substitute;
    substitute.m_nAction = 152;
    CAnimationManager::s_pToUpPlayer = &substitute;
    m_ai.GetTeamManager()->Status().matchState = CAnimationManager::kSubstitutionState;
    const int before = m_scene->PlayerController().GetNumAnimationSets();
    m_scene->UpdateAndClearAnimationSetArray();
    for (int a : {150, 151, 152, 154})
        EXPECT_NE(m_scene->GetAnimationSetInfo(a)->set, nullptr) << a;
    EXPECT_EQ(m_scene->PlayerController().GetNumAnimationSets(), before - 1)
        << "153 freed, and the four kept were fetched again without loading";
    // Fetching 153 again loads it anew; outside a substitution the substitute's clip goes.
    m_ai.GetTeamManager()->Status().matchState = 0;
    m_scene->UpdateAndClearAnimationSetArray();
    EXPECT_NE(m_scene->GetAnimationSetInfo(144)->set, nullptr) << "144 is never swept";
    m_scene->UpdateAndClearAnimationSetArray();
    const int after = m_scene->PlayerController().GetNumAnimationSets();
    m_scene->GetAnimationSetInfo(152);
    EXPECT_EQ(m_scene->PlayerController().GetNumAnimationSets(), after + 1) << "152 had been freed";
}

TEST_F(SceneLoading, InterruptionReloadKeepsTheReplayRingAndLeaksNothing) {
    LoadMatch();
    for (int round = 0; round < 2; ++round) {
        m_scene->Ring().Block().playCursor = 17;
        m_scene->Ring().Block().count = 40;
        m_scene->ReleaseMeshAndTex();
        EXPECT_EQ(m_scene->PlayerMesh(0), nullptr);
        // The clips no longer point into the freed bodies.
        EXPECT_EQ(m_scene->GetAnimationSetInfo(2)->set->GetInterpolatorByIndex(0)->GetTargetMatrix(), nullptr);
        EXPECT_EQ(m_scene->GetRefereeAnimationSetInfo(0)->set->GetInterpolatorByIndex(0)->GetTargetMatrix(), nullptr);
        m_scene->Reload();
        EXPECT_EQ(m_scene->GetLoadStep(), 1);
        int pending = 0;
        while (m_scene->LoadMeshAndTexture(&m_textures) == CAnimationManager::kLoadPending)
            ++pending;
        EXPECT_EQ(pending, 7);
        EXPECT_EQ(m_scene->Ring().PlayCursor(), 17);
        EXPECT_EQ(m_scene->Ring().Count(), 40);
        EXPECT_NE(m_scene->PlayerMesh(4), nullptr);
        EXPECT_NE(m_scene->RefereeController(), nullptr);
    }
    // A fresh load from step 0 clears the ring.
    m_scene->ReleaseMeshAndTex();
    LoadMatch();
    EXPECT_EQ(m_scene->Ring().PlayCursor(), 0);
    EXPECT_EQ(m_scene->Ring().Count(), 0);
    // Release, release again, end of match, destruction: any order.
    m_scene->ReleaseMeshAndTex();
    m_scene->ReleaseMeshAndTex();
    m_scene->ReleaseAnimationInfo();
    EXPECT_EQ(m_scene->PlayerController().GetNumAnimationSets(), 0);
    EXPECT_EQ(m_scene->RefereeController(), nullptr);
}

TEST_F(SceneLoading, BadActionsGetActionZeroAndSnowBallAndStadium16Apply) {
    m_scene->Initialize(&m_device, 0);
    m_scene->Initialize2(&m_device);
    LogCapture log;
    EXPECT_EQ(m_scene->GetAnimationSetInfo(-3), m_scene->GetAnimationSetInfo(0));
    EXPECT_EQ(m_scene->GetAnimationSetInfo(314), m_scene->GetAnimationSetInfo(0));
    EXPECT_EQ(m_scene->GetRefereeAnimationSetInfo(36), m_scene->GetRefereeAnimationSetInfo(0));
    EXPECT_EQ(log.Count("out of range"), 3);

    SetUpInfo().weather = 2;
    SetUpInfo().ballType = 0x40 | 2;
    SetUpInfo().stadium = 16;
    SetUpInfo().kind = 5;
    SetUpInfo().firstMatchTraining = 0;
    LoadMatch();
    EXPECT_EQ(SetUpInfo().ballType, 16);
    EXPECT_NE(m_scene->BallTexture(), nullptr);
    EXPECT_EQ(m_scene->NetPosition()[0], 2.1162109375f);
}

TEST_F(SceneLoading, EmptyPacksLeaveNullsAndTheStepsStillAdvance) {
    CResourceManager empty;
    CResourceManager* previous = CResourceManager::GetCurrent();
    CResourceManager::SetCurrent(&empty);
    CAnimationManager scene(&m_device, &m_ai);
    LogCapture log;
    for (int part = 1; part <= 4; ++part)
        scene.InitializePart(part);
    int pending = 0;
    while (scene.LoadMeshAndTexture(&m_textures) == CAnimationManager::kLoadPending && pending < 20)
        ++pending;
    EXPECT_EQ(pending, 8);
    EXPECT_EQ(scene.PlayerMesh(0), nullptr);
    EXPECT_EQ(scene.BallMesh(0), nullptr);
    EXPECT_EQ(scene.GetAnimationSetInfo(0)->set, nullptr);
    EXPECT_EQ(scene.GetAnimationSetInfo(200)->set, nullptr);
    EXPECT_EQ(scene.GetActionPeriod(200), 0);
    EXPECT_EQ(log.Count("missing act\\GOAL_CELEBRATION_03.anim"), 1) << "a missing on-demand clip is looked for once";
    EXPECT_GE(log.Count("missing act\\000_WAIT.anim"), 1);
    EXPECT_EQ(log.Count("missing Player0.smesh"), 1);
    scene.UpdateAndClearAnimationSetArray();
    CResourceManager::SetCurrent(previous);
}

// Each place wears a kit composed over its side's kit picture: a pack holding the kits of teams 0
// (kit A) and 405 (kit B) dresses both sides, each player in a texture of his own, and the side's kit
// colour is read from its picture; a side whose kit is absent wears a flat colour of its own.
TEST_F(SceneLoading, KitsAreComposedOverTheSidesPicturesFromThePack) {
    std::vector<uint8_t> home, away;
    for (auto [name, image] : {std::pair{"Texture\\Texture_086_A.gtx", &home}, std::pair{"Texture\\Texture_094_B.gtx", &away}}) {
        CMemoryStream picture(name);
        ASSERT_GT(picture.GetLength(), 0) << name;
        image->resize(static_cast<size_t>(picture.GetLength()));
        picture.Read(image->data(), picture.GetLength());
    }
    std::vector<uint8_t> bytes = BuildPack({{"Texture\\Texture_001_A.gtx", home}, {"Texture\\Texture_406_B.gtx", away}});
    CMemoryStream* stream = new CMemoryStream(bytes.data(), static_cast<int>(bytes.size()));
    CResFile pack;
    ASSERT_TRUE(pack.OpenStream(stream, "kits.pak"));
    CResourceManager kits;
    kits.AddResFile(&pack, 1);
    CResourceManager* previous = CResourceManager::GetCurrent();
    CResourceManager::SetCurrent(&kits);
    LogCapture log;
    SetUpInfo().teamId[0] = 0;
    SetUpInfo().teamId[1] = 405;
    SetUpInfo().kit[0] = 0;
    SetUpInfo().kit[1] = 1;
    for (int step = 0; step < 5; ++step)
        m_scene->LoadMeshAndTexture(&m_textures);
    std::set<const CM3DTexture2*> textures;
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < 11; ++slot) {
            ASSERT_NE(m_scene->KitTexture(side, slot), nullptr) << side << "/" << slot;
            textures.insert(m_scene->KitTexture(side, slot));
        }
    EXPECT_EQ(textures.size(), 22u) << "a texture for each place";
    // The kit colours: team 85's gold-and-green stripes sample gold, team 93's away kit blue.
    const int* gold = m_scene->TeamKitColour(0);
    EXPECT_GT(gold[0], 200);
    EXPECT_LT(gold[2], 60);
    const int* blue = m_scene->TeamKitColour(1);
    EXPECT_GT(blue[2], 150);
    EXPECT_LT(blue[0], 60);
    m_scene->ReleaseMeshAndTex();
    SetUpInfo().kit[1] = 0;
    for (int step = 0; step < 5; ++step)
        m_scene->LoadMeshAndTexture(&m_textures);
    EXPECT_NE(m_scene->KitTexture(0, 0), nullptr);
    EXPECT_NE(m_scene->KitTexture(1, 0), nullptr) << "team 405 has no kit A: a flat kit";
    EXPECT_EQ(log.Count("no kit Texture\\Texture_406_A.gtx"), 1);
    EXPECT_EQ(log.Count("PlayerNumber.bin holds no number style"), 1) << "this pack has no number styles: said once in two loads";
    const int* flat = m_scene->TeamKitColour(1);
    EXPECT_FALSE(flat[0] == gold[0] && flat[1] == gold[1] && flat[2] == gold[2]) << "never the other side's colour";
    EXPECT_NE(flat[2], 0);
    m_scene->ReleaseMeshAndTex();
    // The side without its picture facing a blue kit: its flat colour stands well apart from blue.
    SetUpInfo().teamId[0] = 405;
    SetUpInfo().kit[0] = 1;
    for (int step = 0; step < 5; ++step)
        m_scene->LoadMeshAndTexture(&m_textures);
    const int* facing = m_scene->TeamKitColour(0);
    const int* apart = m_scene->TeamKitColour(1);
    EXPECT_GT(facing[2], 150) << "the blue away kit";
    EXPECT_GE(std::abs(apart[0] - facing[0]) + std::abs(apart[1] - facing[1]) + std::abs(apart[2] - facing[2]), 200)
        << apart[0] << "," << apart[1] << "," << apart[2];
    m_scene->ReleaseMeshAndTex();
    CResourceManager::SetCurrent(previous);
}

// The load composes the kits a side a step (eleven places and the bench each), so that no loading
// frame makes all 24 textures; the pictures are those one call for every place makes.
class SceneLoadingUploads : public SceneLoading {
protected:
    OpenGLES::OpenGLESContext* MakeContext() override { return m_uploads = new UploadHashContext(); }
    std::vector<UploadHashContext::Upload> Taken() {
        std::vector<UploadHashContext::Upload> taken;
        taken.swap(m_uploads->uploads);
        std::sort(taken.begin(), taken.end());
        return taken;
    }
    UploadHashContext* m_uploads = nullptr;
};

TEST_F(SceneLoadingUploads, TheKitsComeASideAStepWithThePicturesOfOneCall) {
    for (int part = 1; part <= 4; ++part)
        m_scene->InitializePart(part);
    for (int step = 0; step < 3; ++step)
        m_scene->LoadMeshAndTexture(&m_textures);
    Taken();
    m_scene->LoadMeshAndTexture(&m_textures);
    for (int slot = 0; slot < 11; ++slot) {
        EXPECT_NE(m_scene->KitTexture(0, slot), nullptr) << slot;
        EXPECT_EQ(m_scene->KitTexture(1, slot), nullptr) << "the second side waits for the next step: " << slot;
    }
    EXPECT_NE(m_scene->BenchKitTexture(0), nullptr);
    EXPECT_EQ(m_scene->BenchKitTexture(1), nullptr);
    m_scene->LoadMeshAndTexture(&m_textures);
    for (int side = 0; side < 2; ++side) {
        for (int slot = 0; slot < 11; ++slot)
            EXPECT_NE(m_scene->KitTexture(side, slot), nullptr) << side << "/" << slot;
        EXPECT_NE(m_scene->BenchKitTexture(side), nullptr) << side;
    }
    const std::vector<UploadHashContext::Upload> stepped = Taken();
    EXPECT_EQ(std::count_if(stepped.begin(), stepped.end(), [](const auto& u) { return u.level == 0; }), 24);
    m_scene->BuildPlayerTexture(-1, -1, nullptr, nullptr);
    EXPECT_TRUE(Taken() == stepped) << "the same 24 pictures as one call for every place makes";
}

// A place's kit is composed again on its own (mode 2) or for another player (mode 3, which hands the
// texture out and leaves the places alone); a changed line-up rebuilds only its changed places; two
// places swap their textures.
TEST_F(SceneLoading, KitsAreRebuiltByPlaceForAPlayerAndForAChangedLineUp) {
    LoadMatch();
    CM3DTexture2* before[2][11];
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 11; ++s)
            before[t][s] = m_scene->KitTexture(t, s);
    CPlayer* guest = m_ai.GetTeamManager()->PlayerAt(0, 5);
    ASSERT_NE(guest, nullptr);
    CM3DTexture2* out = nullptr;
    m_scene->BuildPlayerTexture(0, 3, guest, &out);
    ASSERT_NE(out, nullptr);
    std::unique_ptr<CM3DTexture2> owned(out);
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 11; ++s)
            EXPECT_EQ(m_scene->KitTexture(t, s), before[t][s]) << "mode 3 leaves place " << t << "/" << s;
    m_scene->BuildPlayerTexture(1, 4, nullptr, nullptr);
    EXPECT_NE(m_scene->KitTexture(1, 4), before[1][4]);
    ASSERT_NE(m_scene->KitTexture(1, 4), nullptr);
    EXPECT_EQ(m_scene->KitTexture(1, 5), before[1][5]);
    const int oldIds[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    int newIds[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    newIds[6] = 40;
    m_scene->CheckPlayerIndex(0, &oldIds, &newIds);
    for (int s = 0; s < 11; ++s) {
        if (s == 6) {
            EXPECT_NE(m_scene->KitTexture(0, s), before[0][s]);
        } else {
            EXPECT_EQ(m_scene->KitTexture(0, s), before[0][s]) << s;
        }
    }
    CM3DTexture2* a = m_scene->KitTexture(0, 1);
    CM3DTexture2* b = m_scene->KitTexture(0, 2);
    m_scene->SwapPlayerTexture(0, 1, 2);
    EXPECT_EQ(m_scene->KitTexture(0, 1), b);
    EXPECT_EQ(m_scene->KitTexture(0, 2), a);
    m_scene->SwapPlayerTexture(0, 1, 11);
    EXPECT_EQ(m_scene->KitTexture(0, 1), b);
}

// The bench shows the side's first substitute: the first squad member playing in none of the eleven
// places. Every build of a kit composes the benches again, so that after a substitution (a place rebuilt)
// or a kit built for another player the bench is drawn over who sits there now.
TEST_F(SceneLoading, EveryKitBuildComposesTheBenchOfWhoSitsThere) {
    LoadMatch();
    CTeam& home = m_ai.GetTeamManager()->GetTeam(0);
    _PlayerDataBase squad[16] = {};
    for (int k = 0; k < 16; ++k) {
        squad[k].playerId = static_cast<uint16_t>(500 + k);
        squad[k].shirtNumber = static_cast<uint8_t>(k + 1);
        squad[k].ability[8] = static_cast<uint8_t>(k % 5);
        std::snprintf(squad[k].name, sizeof squad[k].name, "Bench%d", k);
    }
    home.SetSquad(squad, 16);
    for (int slot = 0; slot < CTeam::kPlayers; ++slot)
        home.LoadOnePlayerData(slot, slot);
    m_scene->BuildPlayerTexture(-1, -1, nullptr, nullptr);
    const int first = m_scene->BenchMember(0);
    ASSERT_GE(first, 0);
    for (int slot = 0; slot < CTeam::kPlayers; ++slot)
        EXPECT_NE(home.GetSlotMember(slot), first) << slot;
    CM3DTexture2* bench = m_scene->BenchKitTexture(0);
    ASSERT_NE(bench, nullptr);
    CM3DTexture2* away = m_scene->BenchKitTexture(1);
    ASSERT_NE(away, nullptr);

    // The first substitute comes on in place 5: the bench now shows the next one, composed anew.
    const int off = home.GetSlotMember(5);
    home.LoadOnePlayerData(5, first);
    m_scene->BuildPlayerTexture(0, 5, nullptr, nullptr);
    const int next = m_scene->BenchMember(0);
    EXPECT_EQ(first, 11);
    EXPECT_EQ(next, off) << "the one who came off sits first on the bench";
    EXPECT_NE(m_scene->BenchKitTexture(0), bench) << "a place rebuilt composes the bench again";
    EXPECT_EQ(m_scene->BenchKitTexture(1), away) << "the other side's bench is left";
    ASSERT_NE(m_scene->BenchKitTexture(0), nullptr);

    // A kit for another player leaves the places alone but composes the bench too.
    bench = m_scene->BenchKitTexture(0);
    CM3DTexture2* place = m_scene->KitTexture(0, 3);
    CM3DTexture2* out = nullptr;
    m_scene->BuildPlayerTexture(0, 3, m_ai.GetTeamManager()->PlayerAt(0, 7), &out);
    std::unique_ptr<CM3DTexture2> owned(out);
    EXPECT_EQ(m_scene->KitTexture(0, 3), place);
    EXPECT_NE(m_scene->BenchKitTexture(0), bench);
    ASSERT_NE(m_scene->BenchKitTexture(0), nullptr);

    // Nobody left on the bench: it is still drawn, in the side's kit with no one's skin.
    home.SetSquad(squad, 11);
    home.LoadOnePlayerData(5, 5);
    EXPECT_EQ(m_scene->BenchMember(0), -1);
    m_scene->BuildPlayerTexture(0, 5, nullptr, nullptr);
    EXPECT_NE(m_scene->BenchKitTexture(0), nullptr);
}

// The officials' five values travel as one record; values outside 0-2 read as look 0, and a colour
// outside 0-2 is chosen here again (apart from both kits).
TEST_F(SceneLoading, TheOfficialsAppearanceIsExportedAndImported) {
    LoadMatch();
    const short sent[5] = {2, 1, 0, 2, 1};
    m_scene->ApplyRefereeAppearance(sent);
    short back[5] = {};
    m_scene->GetRefereeAppearance(back);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(back[i], sent[i]) << i;
    const short odd[5] = {7, -1, 3, 1, 9};
    LogCapture log;
    m_scene->ApplyRefereeAppearance(odd);
    m_scene->GetRefereeAppearance(back);
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[1], 0);
    EXPECT_EQ(back[2], 0);
    EXPECT_EQ(back[3], 1);
    EXPECT_GE(back[4], 0);
    EXPECT_LE(back[4], 2);
    EXPECT_EQ(log.Count("officials' colour"), 1);
    m_scene->BuildRefereeTexture();
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(m_scene->RefereeTexture(i), nullptr) << i;
}

// The bench coaches over this build's packs and over broken pictures.
TEST_F(SceneLoading, BothCoachesLoadTheirModelsTexturesAndEveryClipOfTheirOwn) {
    LogCapture log;
    LoadMatch();
    CCoachAnimManager* coaches = m_scene->CoachAnim();
    ASSERT_NE(coaches, nullptr);
    EXPECT_EQ(log.Count("coach"), 0) << log.Text();
    for (int t = 0; t < 2; ++t) {
        for (int level = 0; level < 3; ++level)
            ASSERT_NE(coaches->GetCoachMesh(t * 3 + level), nullptr) << t << "/" << level;
        CM3DXSkinMesh* low = coaches->GetCoachMesh(t * 3);
        CM3DXSkinMesh* normal = coaches->GetCoachMesh(t * 3 + 1);
        CM3DXSkinMesh* high = coaches->GetCoachMesh(t * 3 + 2);
        EXPECT_LT(low->GetFaceCount(low->GetRoot()), normal->GetFaceCount(normal->GetRoot()));
        EXPECT_LT(normal->GetFaceCount(normal->GetRoot()), high->GetFaceCount(high->GetRoot()));
        EXPECT_NE(coaches->Texture(t), nullptr) << t;
        // Seated on his bench spot.
        EXPECT_EQ((*m_ai.GetTeamManager()->GetTeam(t).GetCoach()).GetOriginalPosition().x, coaches->BenchPosition(t).x);
        EXPECT_EQ((*m_ai.GetTeamManager()->GetTeam(t).GetCoach()).GetPosition().z, coaches->BenchPosition(t).z);
        EXPECT_EQ((*m_ai.GetTeamManager()->GetTeam(t).GetCoach()).GetCurCommand(), 14);
    }
    std::set<const CM3DXAnimationSet*> sets;
    for (int a = 0; a < CA_COUNT; ++a) {
        const AnimationSetInfo* info = m_scene->GetCoachAnimationSetInfo(a);
        ASSERT_NE(info, nullptr) << CoachActionName(a);
        ASSERT_NE(info->set, nullptr) << CoachActionName(a);
        EXPECT_GE(info->period, 20 * 1024) << CoachActionName(a);
        sets.insert(info->set);
    }
    EXPECT_EQ(sets.size(), static_cast<size_t>(CA_COUNT)) << "each action plays its own clip";
    EXPECT_EQ(m_scene->GetCoachAnimationSetInfo(99), m_scene->GetCoachAnimationSetInfo(CA_STAND_IDLE));
    // A coach's state takes his clip's length from the scene.
    m_ai.GetTeamManager()->Status().scene = m_scene.get();
    (*m_ai.GetTeamManager()->GetTeam(0).GetCoach()).SetCommand(20);
    EXPECT_EQ((*m_ai.GetTeamManager()->GetTeam(0).GetCoach()).GetPeriod(), m_scene->GetCoachAnimationSetInfo((*m_ai.GetTeamManager()->GetTeam(0).GetCoach()).GetAction())->period);
    EXPECT_EQ(log.Count("coach"), 0) << log.Text();
}

// The close-up fans over this build's packs: bodies, hair, caps and pictures in the home kit load with the
// match; their clips load on the first frame of their shot, go when it ends and come back with it.
TEST_F(SceneLoading, TheCloseUpFansLoadWithTheMatchAndTheirClipsLiveOnlyWhileTheirShotIsOn) {
    LogCapture log;
    SetUpInfo().kind = 0; // a normal match
    LoadMatch();
    CAudiencesManager* fans = m_scene->CloseUpCrowd();
    ASSERT_NE(fans, nullptr) << "a normal match has its fans";
    EXPECT_EQ(m_scene->m_pAudience, fans) << "the scene's frame draws them";
    EXPECT_EQ(log.Count("fans"), 0) << log.Text();
    const int count = fans->GetCount();
    ASSERT_GE(count, 2);
    ASSERT_LE(count, 4);
    for (int t = 0; t < AudienceRules::kTypes; ++t)
        EXPECT_NE(fans->GetAudienceMeshByType(t), nullptr) << "body " << t;
    for (int j = 0; j < count; ++j) {
        ASSERT_NE(fans->GetAudience(j), nullptr) << j;
        EXPECT_NE(fans->GetAudience(j)->GetTexture(), nullptr) << j;
        EXPECT_NE(fans->GetAudienceHairMeshByType(j), nullptr) << j;
    }
    EXPECT_EQ(fans->GetAudience(count), nullptr);

    CZQCamera cam;
    const short record[6] = {3400, 400, -5666, 3400, 225, -6596};
    cam.SetFixedCamera(AudienceRules::kShotCamera, record);
    fans->SetCamera(&cam);
    cam.ResetCameraModeStack(1);
    fans->Render();
    EXPECT_EQ(fans->LoadedActions(), 0) << "no clip before the shot";
    cam.SetHalfMatchMode(0);
    cam.SetHalfMatchMode(2); // the half-time shot from fixed camera 5
    ASSERT_TRUE(fans->IsShotOn());
    fans->Update(33); // the first clips start, not loaded yet
    fans->Render();   // the shot's first frame loads them
    const int loaded = fans->LoadedActions();
    EXPECT_GE(loaded, 1);
    fans->Update(33);
    for (int j = 0; j < count; ++j) {
        const CAudience* fan = fans->GetAudience(j);
        EXPECT_GE(fan->GetPeriod(), 20 * 1024) << "fan " << j << " plays his loaded clip";
        const M3DXVector3 p = const_cast<CAudience*>(fan)->GetCommonPosition();
        const M3DXVector3 o = AudienceRules::Offset(count, j);
        EXPECT_EQ(p.x, 3400 + o.x) << j;
        EXPECT_EQ(p.y, 225 + o.y) << j;
        EXPECT_EQ(p.z, -6596 + o.z) << j;
    }
    // A reaction of the match: the men and the women each their own clip.
    fans->React(4, 10);
    for (int j = 0; j < count; ++j)
        EXPECT_EQ(fans->GetAudience(j)->GetAction(),
                  AudienceRules::IsMan(fans->GetAudience(j)->GetAudienceType()) ? 4 : 10) << j;
    // A goal: the home side's sets each fan to his cheering pair (the men 2-3, the women 8-9), the away
    // side's to his mad pair (4-5, 10-11), neighbours taking turns between the pair's two clips.
    for (const bool home : {true, false, true}) {
        fans->ReactToGoal(home);
        int pick[AudienceRules::kSlots] = {};
        for (int j = 0; j < count; ++j) {
            const CAudience* fan = fans->GetAudience(j);
            const int first = AudienceRules::IsMan(fan->GetAudienceType()) ? (home ? 2 : 4) : (home ? 8 : 10);
            pick[j] = fan->GetAction() - first;
            EXPECT_TRUE(pick[j] == 0 || pick[j] == 1) << "fan " << j << (home ? " home" : " away") << " goal: clip "
                                                      << fan->GetAction();
        }
        EXPECT_NE(pick[0], pick[1]) << "the first two fans play the pair's two clips";
    }
    for (int a = 0; a < AudienceRules::kActions; ++a)
        EXPECT_NE(fans->GetAnimationSet(a), nullptr) << "clip " << a;
    EXPECT_EQ(fans->GetAnimationSet(AudienceRules::kNoAction), nullptr);
    EXPECT_EQ(log.Count("fans"), 0) << log.Text();

    cam.SetHalfMatchMode(3); // another fixed camera
    ASSERT_FALSE(fans->IsShotOn());
    fans->Update(33);
    fans->Render();
    EXPECT_EQ(fans->LoadedActions(), 0);
    EXPECT_EQ(fans->GetAnimationController()->GetNumAnimationSets(), 0) << "the clips are freed";
    cam.SetHalfMatchMode(2);
    fans->Render();
    EXPECT_GE(fans->LoadedActions(), 1) << "back on: loaded again";
}

// A pack lacking the clips the men among the fans start with (0-3): the match loads and the shot comes
// on; the men are left out of the picture (each missing clip named once, however many frames the shot
// lasts) while the women are drawn, and leaving the shot frees the clips that did load.
TEST_F(SceneLoading, FansWhoseClipsAreMissingAreLeftOutAndTheOthersAreDrawn) {
    std::ifstream in(std::string(ELEVEN_ASSETS_DIR) + "/res.pak", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    bool gone[AudienceRules::kActions] = {};
    for (int type : {AudienceRules::kMan, AudienceRules::kManWithHorn}) {
        int lo = 0, hi = 0;
        AudienceRules::FirstActions(type, lo, hi);
        for (int a = lo; a <= hi; ++a) {
            char name[96];
            ASSERT_TRUE(AudienceRules::ActionName(a, name, sizeof name));
            ASSERT_TRUE(PackEdit::WithoutRecord(bytes, name)) << name;
            gone[a] = true;
        }
    }
    CResFile pack;
    ASSERT_TRUE(pack.OpenStream(new CMemoryStream(bytes.data(), static_cast<int>(bytes.size())), "res.pak"));
    CResourceManager* game = CResourceManager::GetCurrent();
    CResourceManager lacking;
    lacking.AddResFile(&pack, 1);
    struct Restore {
        CResourceManager* manager;
        std::unique_ptr<CAnimationManager>& scene;
        ~Restore() {
            scene.reset(); // before the pack it loaded from
            CResourceManager::SetCurrent(manager);
        }
    } restore{game, m_scene};
    CResourceManager::SetCurrent(&lacking);
    LogCapture log;
    SetUpInfo().kind = 0;
    SetUpInfo().stadium = 3; // its fans (the scene's own draws): two men with horns and two women
    LoadMatch();
    CAudiencesManager* fans = m_scene->CloseUpCrowd();
    ASSERT_NE(fans, nullptr);
    const int count = fans->GetCount();
    int men = 0, missing = 0;
    bool named[AudienceRules::kActions] = {};
    for (int j = 0; j < count; ++j) {
        const int a = fans->GetAudience(j)->GetNextAction();
        ASSERT_TRUE(a >= 0 && a < AudienceRules::kActions) << j;
        EXPECT_EQ(gone[a], AudienceRules::IsMan(fans->GetAudience(j)->GetAudienceType())) << j;
        men += gone[a];
        missing += gone[a] && !named[a];
        named[a] = true;
    }
    ASSERT_GT(men, 0) << "this match's fans include a man";
    ASSERT_LT(men, count) << "and a woman";
    CZQCamera cam;
    const short record[6] = {3400, 400, -5666, 3400, 225, -6596};
    cam.SetFixedCamera(AudienceRules::kShotCamera, record);
    fans->SetCamera(&cam);
    cam.ResetCameraModeStack(1);
    cam.SetHalfMatchMode(0);
    cam.SetHalfMatchMode(2);
    ASSERT_TRUE(fans->IsShotOn());
    for (int frame = 0; frame < 3; ++frame) {
        fans->Update(33);
        fans->Render();
        EXPECT_EQ(fans->LastDrawn(), count - men) << "frame " << frame;
    }
    EXPECT_EQ(log.Count("clip missing"), missing) << log.Text();
    EXPECT_GT(fans->LoadedActions(), 0) << "the women's clips";
    cam.SetHalfMatchMode(3);
    fans->Render();
    EXPECT_EQ(fans->LoadedActions(), 0) << "nothing outside the shot keeps its clips";
}

// Pictures from a pack of fixtures: every base present but the expressions broken (a short body), then
// no base at all. A broken face keeps the base; a missing base draws the coach untextured.
TEST_F(SceneLoading, BrokenCoachFacesKeepTheBaseAndAMissingBaseDrawsUntextured) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    char name[32];
    for (int look = 0; look < 3; ++look) {
        for (int v = 0; v < CoachDraw::VariantCount(look); ++v) {
            CoachDraw::BaseTextureName(look, v, name, sizeof name);
            files.push_back({name, CoachGtx(256, 256, 0x001F)});
        }
        for (int request = 2; request <= 4; ++request) {
            CoachDraw::ExpressionTextureName(look, request, name, sizeof name);
            std::vector<uint8_t> broken = CoachGtx(256, 256, 0xF800);
            broken.resize(100);
            files.push_back({name, broken});
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint8_t> bytes = BuildPack(pass == 0 ? files : decltype(files){});
        CMemoryStream* stream = new CMemoryStream(bytes.data(), static_cast<int>(bytes.size()));
        CResFile pack;
        ASSERT_TRUE(pack.OpenStream(stream, "coaches.pak"));
        CResourceManager resources;
        resources.AddResFile(&pack, 1);
        CResourceManager* previous = CResourceManager::GetCurrent();
        CResourceManager::SetCurrent(&resources);
        LogCapture log;
        LoadMatch();
        CCoachAnimManager* coaches = m_scene->CoachAnim();
        ASSERT_NE(coaches, nullptr);
        EXPECT_EQ(coaches->GetCoachMesh(1), nullptr) << "no models in this pack";
        EXPECT_EQ(m_scene->GetCoachAnimationSetInfo(CA_ARGUE), nullptr) << "nor clips";
        for (int t = 0; t < 2; ++t) {
            (*m_ai.GetTeamManager()->GetTeam(t).GetCoach()).SetCommand(2);
            (*m_ai.GetTeamManager()->GetTeam(t).GetCoach()).Update();
            ASSERT_EQ((*m_ai.GetTeamManager()->GetTeam(t).GetCoach()).GetChangeExpression(), 2);
            coaches->InitTexture(t);
            if (pass == 0) {
                EXPECT_NE(coaches->Texture(t), nullptr) << "the base texture stays under a broken face";
            } else {
                EXPECT_EQ(coaches->Texture(t), nullptr) << "no base: drawn untextured";
            }
        }
        if (pass == 0) {
            EXPECT_GE(log.Count("refused"), 1) << log.Text();
        }
        m_scene->ReleaseMeshAndTex();
        CResourceManager::SetCurrent(previous);
    }
}

// The body the camera follows while an official points (actions 22 and 25): sampled on the loaded body
// at the clip's time, near his feet's place (within his reach), moving with the pointing walk; no body
// for an action outside the table, and none before the bodies are loaded.
TEST_F(SceneLoading, AnOfficialsPointingBodyIsSampledFromTheLoadedClip) {
    M3DXVector3 offset{0, 0, 0};
    EXPECT_FALSE(m_scene->GetRefereeBodyOffset(22, 0, offset)) << "nothing loaded yet";
    LoadMatch();
    for (int action : {22, 25}) {
        const AnimationSetInfo& clip = *m_scene->GetRefereeAnimationSetInfo(action);
        ASSERT_NE(clip.set, nullptr) << action;
        std::set<std::pair<int, int>> places;
        for (int k = 0; k <= 4; ++k) {
            ASSERT_TRUE(m_scene->GetRefereeBodyOffset(action, clip.period / 2 * k / 4, offset)) << action;
            EXPECT_LE(std::abs(offset.x) + std::abs(offset.z), 80) << action << " at " << k << "/4";
            places.insert({offset.x, offset.z});
        }
        if (action == 25) {
            EXPECT_GT(places.size(), 1u) << "the pointing walk moves the body as the clip plays";
        }
    }
    EXPECT_FALSE(m_scene->GetRefereeBodyOffset(36, 0, offset));
    EXPECT_FALSE(m_scene->GetRefereeBodyOffset(-1, 0, offset));
}
