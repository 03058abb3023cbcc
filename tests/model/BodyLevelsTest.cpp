// The footballer's built bodies at their five levels of detail, and the goalkeepers' and officials'
// bodies beside them, read from this build's "res.pak": face counts by level, the skeleton and its
// patches, the shape of the limbs (tapered tubes of shared, smoothly shaded vertices whose joints are
// blended between two bones), the assistants' flag and the close-up fans' hats. Also that no body or hair
// source is built of boxes.
#include "tests/support/BuildPaths.h"
#include "tests/support/ContentSurface.h"

#include "engine/device/M3DDevice2.h"
#include "engine/model/BoneNames.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinInfo.h"
#include "engine/model/M3DXSkinMesh.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <array>
#include <map>
#include <sstream>
#include <tuple>
#include <set>
#include <string>
#include <vector>

namespace {

class BodyLevels : public ContentSurface {
protected:
    void SetUp() override {
        ContentSurface::SetUp();
        FillBoneNameIdMap();
    }
    int Faces(const char* name) {
        CM3DXSkinMesh model;
        EXPECT_EQ(model.Load(name, &m_device, nullptr, 0), kM3DOk) << name;
        return model.GetFaceCount(model.GetRoot());
    }
    CM3DDevice2 m_device{nullptr};
};

struct Point {
    float p[3], n[3];
};

// The vertices a bone leads (more than half their weight: a limb's own rings, not the joint rings it
// shares half and half), in bind-pose centimetres, with their normals.
std::vector<Point> BoneVertices(const CM3DXMesh* mesh, const M3DXSkinInfomation* skin, const char* bone) {
    std::vector<Point> out;
    for (int b = 0; b < skin->boneCount; ++b) {
        if (std::strcmp(skin->bones[b].name, bone) != 0)
            continue;
        for (int w = 0; w < skin->bones[b].weightCount; ++w) {
            if (skin->bones[b].weights[w].weight < 0.6f)
                continue;
            const float* v = reinterpret_cast<const float*>(mesh->m_pVertices + skin->bones[b].weights[w].vertex * 32);
            Point p;
            for (int k = 0; k < 3; ++k)
                p.p[k] = v[k] * 4096 / 1.6f, p.n[k] = v[3 + k];
            out.push_back(p);
        }
    }
    return out;
}

} // namespace

TEST_F(BodyLevels, FacesFallLevelByLevelAndEveryBodyFollowsItsLevel) {
    const struct {
        const char* name;
        int low, high;
    } levels[] = {{"Player4.smesh", 900, 1100}, {"Player3.smesh", 520, 700}, {"Player2.smesh", 330, 480},
                  {"Player1.smesh", 200, 300},  {"Player0.smesh", 100, 180}};
    int above = 1 << 30;
    std::map<int, int> byLevel;
    for (int i = 0; i < 5; ++i) {
        const int faces = Faces(levels[i].name);
        EXPECT_GE(faces, levels[i].low) << levels[i].name;
        EXPECT_LE(faces, levels[i].high) << levels[i].name;
        EXPECT_LT(faces, above) << levels[i].name;
        above = faces;
        byLevel[4 - i] = faces;
    }
    const struct {
        const char* name;
        int level;
    } bodies[] = {{"GK_mesh_1030.smesh", 4}, {"GK_mesh_398.smesh", 2}, {"Player3_New.smesh", 3},
                  {"model_low_re.smesh", 1}};
    for (const auto& b : bodies)
        EXPECT_EQ(Faces(b.name), byLevel[b.level]) << b.name;
    // The assistants are the footballer at their level with a flag in the hand: a few faces more.
    for (const auto& b : {std::make_pair("model_low_as_re.smesh", 1), std::make_pair("refee_line_high_mesh.smesh", 4)}) {
        EXPECT_GT(Faces(b.first), byLevel[b.second]) << b.first;
        EXPECT_LE(Faces(b.first), byLevel[b.second] + 40) << b.first;
    }
}

// The assistants hold a flag in the right hand: a stick running on from the hand and a cloth beside its
// far half, away from the body, moved by the hand and painted from the kit layout's flag islands.
// The chief's bodies and the footballer hold nothing.
TEST_F(BodyLevels, TheAssistantsHoldTheirFlagInTheRightHand) {
    std::map<std::string, std::array<float, 4>> islands;
    std::ifstream layout(std::string(ELEVEN_SOURCE_DIR) + "/content/kits/layout.txt");
    ASSERT_TRUE(layout);
    for (std::string line; std::getline(layout, line);) {
        std::istringstream w(line);
        std::string kind, name;
        std::array<float, 4> r{};
        if (w >> kind >> name >> r[0] >> r[1] >> r[2] >> r[3] && kind == "island")
            islands[name] = r;
    }
    ASSERT_TRUE(islands.count("flag") && islands.count("flag_stick"));
    const auto inside = [](const std::array<float, 4>& r, float u, float v) {
        return u * 256 >= r[0] - 0.01f && u * 256 <= r[2] + 0.01f && v * 256 >= r[1] - 0.01f && v * 256 <= r[3] + 0.01f;
    };
    for (const auto& [name, holds] : {std::make_pair("model_low_as_re.smesh", true), std::make_pair("refee_line_high_mesh.smesh", true),
                                      std::make_pair("model_low_re.smesh", false), std::make_pair("Player4.smesh", false)}) {
        CM3DXSkinMesh model;
        ASSERT_EQ(model.Load(name, &m_device, nullptr, 0), kM3DOk) << name;
        M3DXFrame* body = M3DXFrameFind(model.GetRoot(), "Bip01");
        ASSERT_TRUE(body && body->meshContainer) << name;
        const CM3DXMesh* mesh = body->meshContainer->mesh;
        const M3DXSkinInfomation* skin = body->meshContainer->skin;
        int cloth = 0, stick = 0, clothAway = 0, stickBelowHand = 0;
        for (int b = 0; b < skin->boneCount; ++b)
            for (int w = 0; w < skin->bones[b].weightCount; ++w) {
                const float* v = reinterpret_cast<const float*>(mesh->m_pVertices + skin->bones[b].weights[w].vertex * 32);
                const float x = v[0] * 4096 / 1.6f, y = v[1] * 4096 / 1.6f;
                const bool hand = std::strcmp(skin->bones[b].name, "Bip01_R_Hand") == 0 && skin->bones[b].weights[w].weight > 0.999f;
                if (!hand)
                    continue;
                if (inside(islands["flag"], v[6], v[7])) {
                    ++cloth;
                    clothAway += x < -17 && y < 45 ? 1 : 0;
                }
                if (inside(islands["flag_stick"], v[6], v[7])) {
                    ++stick;
                    stickBelowHand += y < 40 ? 1 : 0;
                }
            }
        if (holds) {
            EXPECT_GE(cloth, 24) << name;
            EXPECT_EQ(clothAway, cloth) << name << ": the cloth stands out from the stick's far half";
            EXPECT_GE(stick, 8) << name;
            EXPECT_GT(stickBelowHand, 0) << name << ": the stick runs on beyond the hand";
        } else {
            EXPECT_EQ(cloth + stick, 0) << name;
        }
    }
}

TEST_F(BodyLevels, EveryLevelKeepsTheSkeletonAndItsPatches) {
    for (const char* name : {"Player0.smesh", "Player1.smesh", "Player2.smesh", "Player3.smesh", "Player4.smesh"}) {
        CM3DXSkinMesh model;
        ASSERT_EQ(model.Load(name, &m_device, nullptr, 0), kM3DOk) << name;
        for (const char* bone : g_szBoneName)
            EXPECT_NE(M3DXFrameFind(model.GetRoot(), bone), nullptr) << name << " " << bone;
        model.InitPatchFrame();
        EXPECT_TRUE(model.SetupPatch("Bip01_Head", MESH_PATCH_0)) << name;
        EXPECT_TRUE(model.SetupPatch_Card("Bip01_R_Hand", 0)) << name;
    }
}

TEST_F(BodyLevels, LimbsAreTaperedSmoothTubes) {
    CM3DXSkinMesh model;
    ASSERT_EQ(model.Load("Player4.smesh", &m_device, nullptr, 0), kM3DOk);
    M3DXFrame* body = M3DXFrameFind(model.GetRoot(), "Bip01");
    ASSERT_NE(body->meshContainer, nullptr);
    const CM3DXMesh* mesh = body->meshContainer->mesh;
    const M3DXSkinInfomation* skin = body->meshContainer->skin;
    // Each limb: its bone, its axis' centre (x, z in cm), and the joint heights its tube runs between.
    const struct {
        const char* bone;
        float x, z, top, bottom;
    } limbs[] = {{"Bip01_L_Thigh", 9, 0, 74, 40},   {"Bip01_R_Thigh", -9, 0, 74, 40},
                 {"Bip01_L_Calf", 9, 0, 40, 6},   {"Bip01_R_Calf", -9, 0, 40, 6},
                 {"Bip01_L_UpperArm", 17.5f, 0, 119, 92}, {"Bip01_R_UpperArm", -17.5f, 0, 119, 92}};
    for (const auto& l : limbs) {
        const std::vector<Point> points = BoneVertices(mesh, skin, l.bone);
        ASSERT_GE(points.size(), 16u) << l.bone;
        // Rings by height: at least 8 places around each, the radius shrinking from top to bottom.
        std::map<int, std::set<std::pair<int, int>>> rings;
        std::map<int, float> radius;
        for (const Point& p : points) {
            const int y = static_cast<int>(std::lround(p.p[1] * 2));
            rings[y].insert({static_cast<int>(std::lround(p.p[0] * 4)), static_cast<int>(std::lround(p.p[2] * 4))});
            radius[y] = std::fmax(radius[y], std::hypot(p.p[0] - l.x, p.p[2] - l.z));
            // The normal points away from the axis, as a smooth tube's does.
            const float out[2] = {p.p[0] - l.x, p.p[2] - l.z};
            EXPECT_GT(p.n[0] * out[0] + p.n[2] * out[1], 0) << l.bone;
        }
        ASSERT_GE(rings.size(), 2u) << l.bone;
        for (const auto& [y, places] : rings)
            EXPECT_GE(places.size(), 8u) << l.bone << " ring at " << y / 2.0f;
        EXPECT_GT(radius.rbegin()->second, radius.begin()->second + 0.3f) << l.bone << ": the top ring is the widest";
        // Shared vertices: each place of a ring is one vertex (the seam's twin at most twice), with
        // one normal.
        std::map<std::tuple<int, int, int>, std::vector<const Point*>> places;
        for (const Point& p : points)
            places[{static_cast<int>(std::lround(p.p[0] * 8)), static_cast<int>(std::lround(p.p[1] * 8)),
                    static_cast<int>(std::lround(p.p[2] * 8))}]
                .push_back(&p);
        for (const auto& [at, twins] : places) {
            EXPECT_LE(twins.size(), 2u) << l.bone;
            for (const Point* t : twins)
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(t->n[k], twins[0]->n[k], 1e-4f) << l.bone;
        }
    }
    // Joints: the vertices shared by two bones carry both weights, blended (not all half and half).
    std::map<int, std::vector<float>> weights;
    for (int b = 0; b < skin->boneCount; ++b)
        for (int w = 0; w < skin->bones[b].weightCount; ++w)
            weights[skin->bones[b].weights[w].vertex].push_back(skin->bones[b].weights[w].weight);
    std::set<int> shares;
    for (const auto& [v, list] : weights)
        if (list.size() == 2)
            shares.insert(static_cast<int>(std::lround(std::fmin(list[0], list[1]) * 100)));
    EXPECT_TRUE(shares.count(50));
    EXPECT_TRUE(shares.count(25));
}

TEST(BodySources, NoBodyOrHairIsBuiltOfBoxes) {
    for (const char* file : {"footballer.txt", "hair_0.txt", "hair_1.txt", "hair_2.txt"}) {
        std::ifstream in(std::string(ELEVEN_SOURCE_DIR) + "/content/models/" + file);
        ASSERT_TRUE(in) << file;
        int tubes = 0;
        for (std::string line; std::getline(in, line);) {
            EXPECT_NE(line.rfind("box", 0), 0u) << file << ": " << line;
            tubes += line.rfind("tube", 0) == 0;
        }
        EXPECT_GT(tubes, 0) << file;
    }
}

// The close-up fans' hats sit on their heads with the rim above the brows, so the lens sees their eyes:
// on every fan body (the men's and the women's), each hat hung on the head as the scene hangs it keeps
// its lowest point at least 4 cm above the row of the eyes painted on the face (the brows 3 cm above it),
// and the hats' crowns over the top of the head.
TEST_F(BodyLevels, TheFansHatsLeaveTheirEyesInSight) {
    const struct {
        const char* body;
        float eyeRow; // the eyes' row on the fan pictures' face (content/images/Fan*.clip)
    } fans[] = {{"audiences\\andience_high_mesh_man.smesh", 98}, {"audiences\\andience_high_mesh_man_with_horn.smesh", 98},
                {"audiences\\andience_high_mesh_women_1.smesh", 102}, {"audiences\\andience_high_mesh_women_2.smesh", 102},
                {"audiences\\andience_high_mesh_women_3.smesh", 102}};
    for (const auto& fan : fans) {
        CM3DXSkinMesh model;
        ASSERT_EQ(model.Load(fan.body, &m_device, nullptr, 0), kM3DOk) << fan.body;
        M3DXFrame* frame = M3DXFrameFind(model.GetRoot(), "Bip01");
        ASSERT_TRUE(frame && frame->meshContainer) << fan.body;
        // The face's rings by their row on the picture: the head's own vertices in the face's rectangle
        // (180,69 - 256,130), their height by texture row; the eyes' height between the two rings about it.
        std::map<int, float> heightByRow;
        float crown = 0;
        for (const Point& p : BoneVertices(frame->meshContainer->mesh, frame->meshContainer->skin, "Bip01_Head"))
            crown = std::fmax(crown, p.p[1]);
        const CM3DXMesh* mesh = frame->meshContainer->mesh;
        const M3DXSkinInfomation* skin = frame->meshContainer->skin;
        for (int b = 0; b < skin->boneCount; ++b) {
            if (std::strcmp(skin->bones[b].name, "Bip01_Head") != 0)
                continue;
            for (int w = 0; w < skin->bones[b].weightCount; ++w) {
                const float* v = reinterpret_cast<const float*>(mesh->m_pVertices + skin->bones[b].weights[w].vertex * 32);
                const float u = v[6] * 256, row = v[7] * 256;
                if (u > 180 && u < 256 && row > 69 && row < 130)
                    heightByRow[static_cast<int>(std::lround(row * 10))] = v[1] * 4096 / 1.6f;
            }
        }
        const auto below = heightByRow.lower_bound(static_cast<int>(fan.eyeRow * 10));
        ASSERT_TRUE(below != heightByRow.end() && below != heightByRow.begin()) << fan.body;
        const auto above = std::prev(below);
        const float t = (fan.eyeRow * 10 - static_cast<float>(above->first)) / static_cast<float>(below->first - above->first);
        const float eyes = above->second + (below->second - above->second) * t;
        // The hats hung on the head bone at rest, as the scene's patch places them.
        ASSERT_TRUE(model.SetupPatch("Bip01_Head", MESH_PATCH_1)) << fan.body;
        M3DXMatrix identity, place;
        identity.LoadIdentity();
        model.UpdateFrameMatrix(model.GetRoot(), &identity);
        place.GetProduct(&M3DXFrameFind(model.GetRoot(), "Bip01_Head")->combinedMatrix, &model.m_patches[MESH_PATCH_1].localMatrix);
        for (int cap = 1; cap <= 4; ++cap) {
            const std::string name = "audiences\\andience_cap" + std::to_string(cap) + ".mesh";
            CM3DXMesh hat;
            ASSERT_EQ(hat.Load(name.c_str(), &m_device, static_cast<CM3DTextureManager*>(nullptr), false), kM3DOk) << name;
            float lowest = 1e9f, highest = -1e9f;
            for (uint32_t i = 0; i < hat.m_nVertexCount; ++i) {
                const float* v = reinterpret_cast<const float*>(hat.m_pVertices + i * 32);
                const float* m = place.m;
                const float y = (m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13]) * 4096 / 1.6f;
                lowest = std::fmin(lowest, y);
                highest = std::fmax(highest, y);
            }
            EXPECT_GE(lowest, eyes + 4) << fan.body << " " << name << ": the rim at " << lowest << " cm, the eyes at " << eyes;
            if (cap < 4) { // the headband goes round the hair, the hats over it
                EXPECT_GT(highest, crown) << fan.body << " " << name << ": the crown shows through";
            }
        }
    }
}
