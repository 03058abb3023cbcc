// The bench coaches' drawing rules (bench spots, level of detail, texture names, the face paste and the
// walk-out shadows) and the coach pass over this build's packs and over broken pictures.
#include "present/AnimationManager.h"
#include "present/CoachAnimManager.h"
#include "present/KitComposer.h"
#include "tests/support/ContentSurface.h"
#include "tests/support/DataFixture.h"
#include "tests/support/LogCapture.h"

#include "core/MemoryStream.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/device/M3DDevice2.h"
#include "engine/model/BoneNames.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/texture/M3DTextureManager.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/NewMatchInfo.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Gtx(int w, int h, uint16_t colour) {
    std::vector<uint8_t> b = {static_cast<uint8_t>(GL_RGB), static_cast<uint8_t>(GL_RGB >> 8),
                              static_cast<uint8_t>(GL_UNSIGNED_SHORT_5_6_5), static_cast<uint8_t>(GL_UNSIGNED_SHORT_5_6_5 >> 8),
                              static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h),
                              static_cast<uint8_t>(h >> 8), 0, 0, 0, 0};
    for (int i = 0; i < w * h; ++i)
        b.push_back(static_cast<uint8_t>(colour)), b.push_back(static_cast<uint8_t>(colour >> 8));
    return b;
}

KitLayer Layer(int w, int h, uint16_t colour) {
    const std::vector<uint8_t> bytes = Gtx(w, h, colour);
    KitLayer layer;
    EXPECT_TRUE(KitCompose::DecodeLayer(bytes.data(), static_cast<int>(bytes.size()), "fixture", layer));
    return layer;
}

// How many pixels of the canvas hold colour.
int Count(const std::vector<uint16_t>& canvas, uint16_t colour) {
    int n = 0;
    for (uint16_t c : canvas)
        n += c == colour;
    return n;
}

class CoachScene : public ContentSurface {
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
        ContentSurface::TearDown();
    }
    void LoadMatch() {
        for (int part = 1; part <= 4; ++part)
            m_scene->InitializePart(part);
        int pending = 0;
        while (m_scene->LoadMeshAndTexture(&m_textures) == CAnimationManager::kLoadPending && pending < 20)
            ++pending;
    }
    CCoach& Coach(int t) { return *m_ai.GetTeamManager()->GetTeam(t).GetCoach(); }

    CM3DDevice2 m_device{nullptr};
    CAIManager m_ai;
    CM3DTextureManager m_textures;
    std::unique_ptr<CAnimationManager> m_scene;
};

} // namespace

TEST(CoachDraw, BenchSpotsByStadium) {
    // team, stadium, x, z (bench offset 669).
    const int rows[][4] = {{0, 0, -1869, -6135}, {1, 0, 1879, -6135}, {0, 3, -1889, -6135}, {1, 4, 1889, -6135},
                           {0, 6, -1869, -6435}, {1, 6, 1879, -6435}, {1, 16, 1879, -6135}};
    for (const auto& r : rows) {
        const M3DXVector3 p = CoachDraw::BenchSpot(r[0], r[1], 669);
        EXPECT_EQ(p.x, r[2]) << r[0] << "/" << r[1];
        EXPECT_EQ(p.y, 10);
        EXPECT_EQ(p.z, r[3]) << r[0] << "/" << r[1];
    }
    EXPECT_EQ(CoachDraw::BenchSpot(0, 0, 0).x, -2538) << "the tuning moves both benches";
}

TEST(CoachDraw, LevelOfDetailByDepthViewAndCutSceneActor) {
    using namespace CoachDraw;
    // in view, depth, actor, lod.
    const struct {
        bool inView;
        int depth;
        bool actor;
        Lod lod;
    } rows[] = {{true, 100, false, kNormal},  {true, 2499, false, kNormal}, {true, 2500, false, kLow},
                {true, 10000, false, kLow},   {true, 10001, false, kNone},  {false, 100, false, kNone},
                {true, 9000, true, kHigh},    {true, 10001, true, kNone},   {false, 100, true, kNone}};
    for (const auto& r : rows)
        EXPECT_EQ(ChooseLod(r.inView, r.depth, r.actor), r.lod) << r.inView << " " << r.depth << " " << r.actor;
}

TEST(CoachDraw, TextureNamesForEveryLookVariantAndFace) {
    char name[32];
    std::set<std::string> names;
    for (int look = 0; look < 3; ++look) {
        for (int v = 0; v < CoachDraw::VariantCount(look); ++v) {
            ASSERT_TRUE(CoachDraw::BaseTextureName(look, v, name, sizeof name));
            names.insert(name);
        }
        EXPECT_FALSE(CoachDraw::BaseTextureName(look, CoachDraw::VariantCount(look), name, sizeof name));
        for (int request = 2; request <= 4; ++request) {
            ASSERT_TRUE(CoachDraw::ExpressionTextureName(look, request, name, sizeof name));
            names.insert(name);
        }
        EXPECT_FALSE(CoachDraw::ExpressionTextureName(look, 1, name, sizeof name));
        EXPECT_FALSE(CoachDraw::ExpressionTextureName(look, 5, name, sizeof name));
    }
    EXPECT_EQ(names.size(), 11u + 9u);
    EXPECT_TRUE(names.count("Coach1_01.gtx") && names.count("Coach3_06.gtx") && names.count("Coach2_Argue.gtx"));
    EXPECT_FALSE(CoachDraw::BaseTextureName(3, 0, name, sizeof name));
    EXPECT_FALSE(CoachDraw::BaseTextureName(-1, 0, name, sizeof name));
}

TEST(CoachDraw, TheFaceIsPastedIntoItsRegionClippedToBothPictures) {
    using namespace CoachDraw;
    const uint16_t base = 0x1111, face = 0xF800;
    // base size, expression size, pixels pasted.
    const int rows[][5] = {
        {256, 256, 256, 256, kFaceW * kFaceH}, // the whole region
        {256, 237, 256, 237, kFaceW * kFaceH}, // the smallest pictures holding it
        {256, 256, 200, 200, (200 - kFaceX) * (200 - kFaceY)}, // a small face picture: its part only
        {128, 128, 256, 256, 0},                // a base too small for the region: left alone
        {256, 256, 100, 100, 0},                // a face picture too small: nothing pasted
    };
    for (const auto& r : rows) {
        std::vector<uint16_t> canvas(static_cast<size_t>(r[0]) * r[1], base);
        const KitLayer expression = Layer(r[2], r[3], face);
        EXPECT_EQ(PasteFace(canvas.data(), r[0], r[1], expression), r[4]) << r[0] << "x" << r[1] << " " << r[2] << "x" << r[3];
        EXPECT_EQ(Count(canvas, face), r[4]);
        if (r[4] == kFaceW * kFaceH) {
            EXPECT_EQ(canvas[static_cast<size_t>(kFaceY) * r[0] + kFaceX], face) << "the region's corner";
            EXPECT_EQ(canvas[static_cast<size_t>(kFaceY) * r[0] + kFaceX - 1], base) << "left of it";
            EXPECT_EQ(canvas[static_cast<size_t>(kFaceY - 1) * r[0] + kFaceX], base) << "above it";
        }
    }
    // A broken face picture (short body) decodes to nothing and pastes nothing.
    std::vector<uint8_t> broken = Gtx(256, 256, face);
    broken.resize(broken.size() / 2);
    KitLayer refused;
    EXPECT_FALSE(KitCompose::DecodeLayer(broken.data(), static_cast<int>(broken.size()), "broken", refused));
    std::vector<uint16_t> canvas(256 * 256, base);
    EXPECT_EQ(PasteFace(canvas.data(), 256, 256, refused), 0);
    EXPECT_EQ(Count(canvas, base), 256 * 256);
}

TEST(CoachDraw, ShadowQuadsOnlyDuringTheWalkOut) {
    EXPECT_EQ(CoachDraw::ShadowQuadsPerCoach(true, true), 8);
    EXPECT_EQ(CoachDraw::ShadowQuadsPerCoach(true, false), 2);
    EXPECT_EQ(CoachDraw::ShadowQuadsPerCoach(false, true), 0);
    EXPECT_EQ(CoachDraw::ShadowQuadsPerCoach(false, false), 0);
}

TEST_F(CoachScene, BothCoachesLoadTheirModelsTexturesAndEveryClipOfTheirOwn) {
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
        EXPECT_EQ(Coach(t).GetOriginalPosition().x, coaches->BenchPosition(t).x);
        EXPECT_EQ(Coach(t).GetPosition().z, coaches->BenchPosition(t).z);
        EXPECT_EQ(Coach(t).GetCurCommand(), 14);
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
    Coach(0).SetCommand(20);
    EXPECT_EQ(Coach(0).GetPeriod(), m_scene->GetCoachAnimationSetInfo(Coach(0).GetAction())->period);
    EXPECT_EQ(log.Count("coach"), 0) << log.Text();
}

// Pictures from a pack of fixtures: every base present but the expressions broken (a short body), then
// no base at all. A broken face keeps the base; a missing base draws the coach untextured.
TEST_F(CoachScene, BrokenFacesKeepTheBaseAndAMissingBaseDrawsUntextured) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    char name[32];
    for (int look = 0; look < 3; ++look) {
        for (int v = 0; v < CoachDraw::VariantCount(look); ++v) {
            CoachDraw::BaseTextureName(look, v, name, sizeof name);
            files.push_back({name, Gtx(256, 256, 0x001F)});
        }
        for (int request = 2; request <= 4; ++request) {
            CoachDraw::ExpressionTextureName(look, request, name, sizeof name);
            std::vector<uint8_t> broken = Gtx(256, 256, 0xF800);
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
            Coach(t).SetCommand(2);
            Coach(t).Update();
            ASSERT_EQ(Coach(t).GetChangeExpression(), 2);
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
