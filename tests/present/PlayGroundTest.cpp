// The stadium scene: its rules as tables (part plans, grass tiles, fog sets, the advert scroll, the giant
// screen's digits, the pitch outlines, the sky), and the scene loading this build's stadiums, missing files,
// the grass tile swapped, bad crowd files, the screens read back and the shadow pictures.
#include "present/AnimationManager.h"
#include "present/KitComposer.h"
#include "present/PlayGround.h"
#include "present/StadiumRules.h"
#include "tests/support/ContentSurface.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingContext.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "tests/support/DataFixture.h"
#include "engine/device/M3DDevice2.h"
#include "engine/math/FixedPoint.h"
#include "engine/model/M3DXFile.h"
#include "engine/texture/M3DTextureManager.h"
#include "tuning/VarsManager.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace StadiumRules;

std::string CrowdLetters(int stadium) {
    std::string letters;
    for (char c : PlanFor(stadium).crowd)
        if (c)
            letters += c;
    return letters;
}

} // namespace

TEST(StadiumRules, PartPlansFollowTheStadiumPredicates) {
    struct Case {
        int stadium;
        bool isNew, d, e, adverts, o, p;
        const char* crowd;
    };
    const Case cases[] = {
        {0, true, true, true, true, true, false, "JKLMN"},
        {1, true, true, true, true, true, false, "JKLM"},   // no highest crowd
        {3, true, false, true, true, false, true, "JKLMN"},
        {7, true, true, true, true, false, false, "JKLN"},  // 7 and 11 skip M
        {8, false, false, false, false, false, false, ""},  // old: one mesh
        {9, true, true, false, true, true, false, "JN"},    // J and N only
        {11, true, true, true, true, false, false, "JKLN"},
        {12, false, false, false, false, false, false, ""},
        {16, true, true, true, false, false, false, ""},    // no adverts, no crowd
        {17, false, false, false, false, false, false, ""}, // outside: not new
        {-1, false, false, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        const LoadPlan plan = PlanFor(c.stadium);
        SCOPED_TRACE(c.stadium);
        EXPECT_EQ(plan.isNew, c.isNew);
        EXPECT_EQ(plan.partD, c.d);
        EXPECT_EQ(plan.partE, c.e);
        EXPECT_EQ(plan.adverts, c.adverts);
        EXPECT_EQ(plan.partO, c.o);
        EXPECT_EQ(plan.partP, c.p);
        EXPECT_EQ(CrowdLetters(c.stadium), c.crowd);
    }
    // Part C takes the stadium's own "_noe" texture, stadium 4 its own name, stadium 16 keeps its material.
    EXPECT_STREQ(PlanFor(5).partCTexture, "Stadium_05C_noe.pvr");
    EXPECT_STREQ(PlanFor(4).partCTexture, "Stadium_04C.pvr");
    EXPECT_STREQ(PlanFor(16).partCTexture, "");
}

TEST(StadiumRules, GrassTileByStadiumWeatherAndOutOfRangeValues) {
    struct Case {
        int stadium, weather, tile;
    };
    const Case cases[] = {{0, 0, 5},  {0, 1, 6},  {0, 2, 21}, {0, 3, 21}, {5, 2, 20},  {6, 2, 20}, {14, 0, 1},
                          {14, 1, 4}, {13, 1, 16}, {16, 0, 5}, {17, 0, 5}, {-3, 1, 6}, {11, 9, 3}, {11, -1, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(GrassTile(c.stadium, c.weather), c.tile) << c.stadium << "," << c.weather;
    // Weather and time of day from a save or a peer outside their ranges count as fine and day.
    EXPECT_EQ(NormalWeather(3), 2);
    EXPECT_EQ(NormalWeather(4), 0);
    EXPECT_EQ(NormalWeather(-1), 0);
    EXPECT_EQ(NormalDayNight(2), 1);
    EXPECT_EQ(NormalDayNight(-5), 0);
}

TEST(StadiumRules, FogSetsByCameraModeAndWeather) {
    struct Case {
        int mode, weather, night;
        FogSet set;
        float density, end;
        int blue;
    };
    const Case cases[] = {
        {1, 0, 0, FogSet::Near, 0.09f, 7, 0xFF00},  {1, 1, 0, FogSet::Near, 0.26f, 7, 0xFF00},
        {3, 2, 0, FogSet::Near, 0.26f, 7, 0xFF00},  {17, 0, 1, FogSet::Near, 0.0f, 7, 0x1E00},
        {0, 0, 0, FogSet::Far, 0.08f, 8.3f, 0xFF00}, {4, 1, 0, FogSet::Far, 0.1f, 8.3f, 0xFF00},
        {5, 0, 1, FogSet::Far, 0.15f, 9, 0x1E00},    {2, 0, 0, FogSet::Off, 0, 0, 0},
        {8, 1, 1, FogSet::Off, 0, 0, 0},             {9, 0, 0, FogSet::Off, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Fog fog = FogFor(c.mode, c.weather, c.night);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(fog.set, c.set);
        EXPECT_FLOAT_EQ(fog.density, c.density);
        EXPECT_FLOAT_EQ(fog.end, c.end);
        EXPECT_EQ(fog.colour[2], c.blue);
    }
}

// The boards hold until the held time passes 2999 ms, scroll for 750 ms in sixteenths to 9/16, hold, then
// scroll on from 9/16 to 16/16.
TEST(StadiumRules, AdvertsHoldThreeSecondsThenScrollInSixteenths) {
    AdvertClock clock;
    int elapsed = 0;
    auto run = [&](int ms, int step) {
        for (int t = 0; t < ms; t += step) {
            StepAdverts(clock, step);
            elapsed += step;
        }
    };
    run(3000, 25);
    EXPECT_EQ(clock.holdMs, 3000);
    EXPECT_FLOAT_EQ(clock.offsetV, 0);
    StepAdverts(clock, 375); // half way through the first scroll: floor(9 x 0.5) sixteenths
    EXPECT_FLOAT_EQ(clock.offsetV, 4.0f / 16);
    StepAdverts(clock, 375);
    EXPECT_FLOAT_EQ(clock.offsetV, 9.0f / 16);
    EXPECT_EQ(clock.current, 1);
    EXPECT_EQ(clock.holdMs, 0);
    // Held again: 3000 ms of frames leave the offset alone; the next frame starts the second scroll.
    run(3000, 30);
    EXPECT_FLOAT_EQ(clock.offsetV, 9.0f / 16);
    StepAdverts(clock, 750);
    EXPECT_FLOAT_EQ(clock.offsetV, 16.0f / 16);
    EXPECT_EQ(clock.current, 0);
    // A long frame cannot push the scroll past its end.
    run(3000, 100);
    StepAdverts(clock, 5000);
    EXPECT_EQ(clock.changeMs, 750);
    EXPECT_FLOAT_EQ(clock.offsetV, 9.0f / 16);
}

TEST(StadiumRules, GiantScreenCells) {
    struct Case {
        int home, away;
        uint32_t clock;
        int period;
        int cells[9];
    };
    const Case cases[] = {
        // 0-0 at 0:00.
        {0, 0, 0, 1, {-1, -1, 0, 0, -1, 0, 0, 0, 0}},
        // 12-3 at 67:45 (seconds = 9000 / 200 = 45).
        {12, 3, 67 * 12000 + 9000, 2, {-1, 1, 2, 3, -1, 5, 4, 7, 6}},
        // 2-10 at minute 100 of extra time: minutes mod 90 from period 3.
        {2, 10, 100 * 12000, 3, {-1, -1, 2, 1, 0, 0, 0, 0, 1}},
        // Minute 100 in period 2 keeps its hundreds cell.
        {0, 0, 100 * 12000, 2, {1, -1, 0, 0, -1, 0, 0, 0, 0}},
        // Scores of 100 and more show 99.
        {150, 100, 0, 1, {-1, 9, 9, 9, 9, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        int cells[9];
        GiantScreenCells(c.home, c.away, c.clock, c.period, cells);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(cells[i], c.cells[i]) << c.home << "-" << c.away << " cell " << i;
    }
}

TEST(StadiumRules, PitchOutlines) {
    int p[kMaxOutlinePoints][2];
    struct Case {
        int list, points;
        int first[2], last[2];
    };
    const Case cases[] = {
        {0, 5, {-8448, -5376}, {-8448, -5376}}, // closed rectangle
        {1, 2, {0, -5376}, {0, 5376}},
        {2, 4, {-8448, -3152}, {-8448, 3152}},  // open on the goal line
        {3, 4, {8448, -3152}, {8448, 3152}},
        {4, 4, {-8448, -1424}, {-8448, 1424}},
        {5, 4, {8448, -1424}, {8448, 1424}},
        {6, 65, {0, 1500}, {0, 1500}},          // closed circle
    };
    for (const Case& c : cases) {
        ASSERT_EQ(OutlinePoints(c.list, p), c.points) << c.list;
        EXPECT_EQ(p[0][0], c.first[0]) << c.list;
        EXPECT_EQ(p[0][1], c.first[1]) << c.list;
        EXPECT_EQ(p[c.points - 1][0], c.last[0]) << c.list;
        EXPECT_EQ(p[c.points - 1][1], c.last[1]) << c.list;
    }
    // The penalty areas have no segment along the goal line: no two consecutive points both on it.
    for (int list : {2, 3, 4, 5}) {
        const int n = OutlinePoints(list, p);
        for (int i = 1; i < n; ++i)
            EXPECT_FALSE(std::abs(p[i][0]) == 8448 && std::abs(p[i - 1][0]) == 8448) << list << " segment " << i;
    }
    // Circle points from the fixed-point table: a quarter turn is (1500, 0).
    OutlinePoints(6, p);
    EXPECT_EQ(p[16][0], FX_SinIdx(16 * 1024) * 1500 / 4096);
    EXPECT_EQ(p[16][0], 1500);
    EXPECT_EQ(p[16][1], 0);
    // The arcs: 33 points from the area line at angle 5472 to 27296, bulging towards the centre.
    for (int list : {7, 8}) {
        ASSERT_EQ(OutlinePoints(list, p), 33);
        const int sign = list == 7 ? -1 : 1;
        const int f = 5760 + FX_SinIdx(5472) * 1500 / 4096;
        EXPECT_EQ(p[0][0], sign * 5760);
        EXPECT_EQ(p[0][1], FX_CosIdx(5472) * 1500 / 4096);
        EXPECT_EQ(p[32][0], sign * (f - FX_SinIdx(27296) * 1500 / 4096));
        for (int i = 0; i < 33; ++i)
            EXPECT_LE(std::abs(p[i][0]), 5760 + 1) << list << " point " << i;
    }
}

TEST(StadiumRules, SkyTurnsUnlessAReplayPlays) {
    EXPECT_EQ(StepSky(0, 250, 1000, false), 250);
    EXPECT_EQ(StepSky(100, 250, 28, false), 107);
    EXPECT_EQ(StepSky(100, 250, 28, true), 100);
    EXPECT_EQ(StepSky(65500, 250, 1000, false), (65500 + 250) & 0xFFFF);
}

// In the walk-out a filter that blends two mip-map levels samples the nearer one; the others, and every
// filter in any other match state, stay as given.
TEST(StadiumRules, WalkOutSceneryTakesTheNearerMipMapLevel) {
    static const struct {
        int given, walkOut;
    } kCases[] = {
        {GL_NEAREST, GL_NEAREST},
        {GL_LINEAR, GL_LINEAR},
        {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST},
        {GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST_MIPMAP_NEAREST},
        {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(SceneryMinFilter(c.given, true), c.walkOut) << c.given;
        EXPECT_EQ(SceneryMinFilter(c.given, false), c.given) << c.given;
    }
}

// ---- The scene over this build's stadiums -------------------------------------------------------------

namespace {

class StadiumScene : public ContentSurface {
protected:
    CM3DDevice2 m_device{nullptr};
    CM3DTextureManager m_textures;
};

// A built resource's bytes (empty when the packs lack it).
std::vector<uint8_t> ResourceBytes(const char* name) {
    CMemoryStream stream(name);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(stream.GetLength(), 0)));
    if (!bytes.empty())
        stream.Read(bytes.data(), stream.GetLength());
    return bytes;
}

// A pack of the test's own files, the only one loaders see while this lives.
class PackOverride {
public:
    explicit PackOverride(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
        : m_bytes(BuildPack(files)), m_previous(CResourceManager::GetCurrent()) {
        m_opened = m_pack.OpenStream(new CMemoryStream(m_bytes.data(), static_cast<int>(m_bytes.size())), "test.pak");
        m_manager.AddResFile(&m_pack, 1);
        CResourceManager::SetCurrent(&m_manager);
    }
    ~PackOverride() { CResourceManager::SetCurrent(m_previous); }
    PackOverride(const PackOverride&) = delete;
    PackOverride& operator=(const PackOverride&) = delete;
    bool Opened() const { return m_opened; }
    // The packs as they were, before the test's checks.
    void Restore() { CResourceManager::SetCurrent(m_previous); }

private:
    std::vector<uint8_t> m_bytes;
    CResFile m_pack;
    CResourceManager m_manager;
    CResourceManager* m_previous;
    bool m_opened = false;
};


} // namespace

// Every stadium loads every mesh its plan names from the generated files, in each weather and time of day.
TEST_F(StadiumScene, EveryStadiumLoadsWhatItsPlanNames) {
    for (int stadium = 0; stadium < StadiumRules::kStadiumCount; ++stadium)
        for (const auto& [weather, night] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{3, 2}}) {
            SCOPED_TRACE(std::to_string(stadium) + " weather " + std::to_string(weather) + " night " +
                         std::to_string(night));
            LogCapture log;
            CPlayGround ground;
            ground.Initialize(&m_device, nullptr, &m_textures, stadium, weather, night);
            EXPECT_EQ(ground.LoadedMeshCount(), PlannedMeshCount(stadium));
            EXPECT_EQ(log.Text().find("missing or damaged"), std::string::npos) << log.Text();
            EXPECT_EQ(ground.m_eWeather, weather == 3 ? 2 : weather);
            EXPECT_EQ(ground.m_eDayNight, night ? 1 : 0);
        }
}

// The outline lists are built from constants and merged into one strip list.
TEST_F(StadiumScene, OutlineListsMergeIntoOneBatch) {
    CPlayGround ground;
    ground.Initialize(&m_device, nullptr, &m_textures, 0, 0, 0);
    int points = 0;
    int p[kMaxOutlinePoints][2];
    for (int list = 0; list < kOutlineLists; ++list) {
        points += OutlinePoints(list, p);
        EXPECT_EQ(ground.m_dlPitchLines[list].m_nVertexCount, OutlinePoints(list, p)) << list;
    }
    EXPECT_EQ(ground.m_dlPitchLinesBatch.m_nVertexCount, points);
    EXPECT_GT(ground.m_dlPitchLinesBatch.m_nIndexCount, 0);
}

// A stadium whose files are gone loads nothing and says which part it left out, once each.
TEST_F(StadiumScene, MissingStadiumFilesAreNamedAndLeftOut) {
    CResourceManager empty;
    CResourceManager::SetCurrent(&empty);
    LogCapture log;
    CPlayGround ground;
    ground.Initialize(&m_device, nullptr, &m_textures, 0, 0, 0);
    EXPECT_EQ(ground.LoadedMeshCount(), 0);
    const std::string text = log.Text();
    for (const char* part : {"stadium_00_A.mesh", "stadium_00_B.mesh", "stadium_00_C.mesh", "stadium_00_F.mesh",
                             "stadium_10_G.mesh", "PGLines.mesh"}) {
        const size_t at = text.find(std::string(part) + " is missing or damaged");
        EXPECT_NE(at, std::string::npos) << part;
        EXPECT_EQ(text.find(std::string(part) + " is missing or damaged", at + 1), std::string::npos) << part;
    }
}

// The tuning editor's ground texture swaps the grass tile; a tile that does not exist keeps the old one.
TEST_F(StadiumScene, GroundTileSwapsKeepOneLiveTexture) {
    CPlayGround ground;
    ground.Initialize(&m_device, nullptr, &m_textures, 0, 0, 0);
    ground.SetGroundTile(7);
    ground.SetGroundTile(7);
    ground.SetGroundTile(99);
    ground.SetupTiling();
    EXPECT_EQ(ground.LoadedMeshCount(), PlannedMeshCount(0));
}

// The crowd cards split into groups: three in the low slots, home and away only in the upper ones; stadium 9
// has J and N only. The crowd then draws its groups with the textures built from the kits.
TEST_F(StadiumScene, CrowdSplitsIntoGroupsAndDrawsThem) {
    LogCapture log;
    CPlayGround nine, ground;
    nine.Initialize(&m_device, nullptr, &m_textures, 9, 0, 0);
    ground.Initialize(&m_device, nullptr, &m_textures, 0, 0, 0);
    const std::pair<const CPlayGround*, const char*> cases[] = {{&ground, "xxxxx"}, {&nine, "x---x"}};
    for (const auto& [scene, slots] : cases) {
        SCOPED_TRACE(slots);
        for (int slot = 0; slot < 5; ++slot) {
            const int total = scene->CrowdTriangles(slot, 0) + scene->CrowdTriangles(slot, 1) + scene->CrowdTriangles(slot, 2);
            EXPECT_EQ(total > 0, slots[slot] == 'x') << slot;
            if (total == 0)
                continue;
            EXPECT_GT(scene->CrowdTriangles(slot, 0), 0) << slot;
            EXPECT_GT(scene->CrowdTriangles(slot, 1), 0) << slot;
            EXPECT_EQ(scene->CrowdTriangles(slot, 2) > 0, slot < 2) << slot;
        }
    }
    static const int kRed[3] = {200, 30, 40}, kBlue[3] = {30, 60, 200};
    ground.BuildAudienceTextures(kRed, kBlue);
    ground.SetMatchFacts(1, 1);
    ground.DrawAudience();
    EXPECT_EQ(ground.LastCrowdGroups(), 3) << "open play with a low camera: slot J's three groups";
    ground.SetMatchFacts(15, 1);
    ground.DrawAudience();
    EXPECT_EQ(ground.LastCrowdGroups(), 2 + 2 + 3 + 3) << "four levels: L and M still, then J and K";
    EXPECT_EQ(log.Text().find("crowd"), std::string::npos) << log.Text();
}

// The stadium's first pass samples the grass and the crowd with the tuned filters in play, and with the
// nearer mip-map level alone in the walk-out.
TEST_F(StadiumScene, WalkOutSamplesTheSceneryFromOneMipMapLevel) {
    // The tuning table's defaults, put back afterwards.
    std::unique_ptr<VarsManager> vars;
    if (!VarsManager::m_pVarMngr)
        vars = std::make_unique<VarsManager>();
    VarsManager::resetAllVars();
    CPlayGround ground;
    ground.Initialize(&m_device, nullptr, &m_textures, 0, 0, 1);
    static const int kRed[3] = {200, 30, 40}, kBlue[3] = {30, 60, 200};
    ground.BuildAudienceTextures(kRed, kBlue);
    // The minifying filters the pass sets, and how many of them blend two levels.
    struct Filters {
        std::vector<int64_t> set;
        int blended = 0;
        bool Has(int filter) const { return std::find(set.begin(), set.end(), filter) != set.end(); }
    };
    auto pass = [&](int matchState) {
        ground.SetMatchFacts(matchState, 2);
        ScopedRecordingContext gl;
        ground.DrawPlayGround(true);
        Filters f;
        for (const GLCall& call : gl.Log().Calls())
            if (std::strcmp(call.name, "glTexParameteri") == 0 && call.args[1] == GL_TEXTURE_MIN_FILTER) {
                f.set.push_back(call.args[2]);
                f.blended += call.args[2] == GL_NEAREST_MIPMAP_LINEAR || call.args[2] == GL_LINEAR_MIPMAP_LINEAR;
            }
        return f;
    };
    const Filters play = pass(1), walkOut = pass(15);
    EXPECT_TRUE(play.Has(GL_NEAREST_MIPMAP_LINEAR)) << "the grass and the low crowd, as tuned";
    EXPECT_EQ(walkOut.blended, 0);
    EXPECT_TRUE(walkOut.Has(GL_NEAREST_MIPMAP_NEAREST));
    EXPECT_GT(walkOut.set.size(), play.set.size()) << "the walk-out draws four levels of the crowd, play one";
    VarsManager::resetAllVars();
}

// A crowd picture that is not a square power of two leaves the crowd out, with one line.
TEST_F(StadiumScene, ACrowdPictureNotSquareLeavesTheCrowdOut) {
    const std::vector<uint8_t> mesh = ResourceBytes("stadium\\stadium_00_J.mesh");
    ASSERT_FALSE(mesh.empty());
    // A 64 x 32 palette picture: header, one palette, indices.
    std::vector<uint8_t> picture = {0x97, 0x8B, 0, 0, 64, 0, 32, 0, 1, 0, 0, 0};
    picture.resize(picture.size() + 512 + 64 * 32, 7);
    PackOverride pack({{"stadium\\stadium_00_J.mesh", mesh}, {"Audience_Palette.gtx", picture}});
    ASSERT_TRUE(pack.Opened());
    CPlayGround ground;
    ground.Initialize(&m_device, nullptr, &m_textures, 0, 0, 0);
    EXPECT_GT(ground.CrowdTriangles(0, 0), 0);
    LogCapture log;
    static const int kRed[3] = {200, 30, 40}, kBlue[3] = {30, 60, 200};
    ground.BuildAudienceTextures(kRed, kBlue);
    ground.DrawAudience();
    EXPECT_EQ(ground.LastCrowdGroups(), 0);
    EXPECT_EQ(log.Count("not a square power of two"), 1) << log.Text();
}

// A crowd mesh of more triangles than the groups' 16-bit counts hold is left out, with one line; the
// crowd of the other meshes is unaffected.
TEST_F(StadiumScene, ACrowdMeshOverTheTriangleLimitIsLeftOut) {
    namespace W = M3DXWriter;
    constexpr uint32_t kFaces = 65536;
    std::vector<uint8_t> mesh;
    W::Header(mesh, 1, {0, 0, 0}, 0);
    W::Int(mesh, 0);
    W::MeshHeader(mesh, "J", 1, kFaces, 4, 0, 322);
    W::Range(mesh, "Audience0.gtx", 0, 0, kFaces, 0, 4);
    for (int k = 0; k < 4; ++k) {
        W::Float(mesh, static_cast<float>(k & 1) * 160);
        W::Float(mesh, static_cast<float>(k >> 1) * 320);
        W::Float(mesh, 0);
        for (int ch = 0; ch < 4; ++ch)
            mesh.push_back(255);
        W::Float(mesh, static_cast<float>(k & 1));
        W::Float(mesh, static_cast<float>(k >> 1));
    }
    for (uint32_t f = 0; f < kFaces; ++f)
        for (uint16_t i : {0, 1, 2})
            W::Short(mesh, static_cast<uint16_t>(f % 2 == 0 ? i : i + 1));
    const std::vector<uint8_t> other = ResourceBytes("stadium\\stadium_00_K.mesh");
    ASSERT_FALSE(other.empty());
    PackOverride pack({{"stadium\\stadium_00_J.mesh", mesh}, {"stadium\\stadium_00_K.mesh", other}});
    ASSERT_TRUE(pack.Opened());
    LogCapture log;
    CPlayGround ground;
    ground.Initialize(&m_device, nullptr, &m_textures, 0, 0, 0);
    pack.Restore();
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(ground.CrowdTriangles(0, g), 0) << "group " << g;
    EXPECT_GT(ground.CrowdTriangles(1, 0) + ground.CrowdTriangles(1, 1) + ground.CrowdTriangles(1, 2), 0);
    EXPECT_EQ(log.Count("crowd J has 65536 triangles"), 1) << log.Text();
}

// ---- Giant screens --------------------------------------------------------------------------------------

// The two screens show wherever the crowd is drawn at more than one level (the walk-out, cut-scenes,
// replays), never with the play camera's single level, and not in the stadiums that have none.
TEST_F(StadiumScene, GiantScreensShowOutsideThePlayCameraWhereTheStadiumHasThem) {
    struct Case {
        int stadium, matchState, cameraMode, screens;
    };
    const Case cases[] = {{0, 15, 2, 2}, {0, 1, 1, 0}, {6, 15, 2, 2}, {9, 14, 2, 2},
                          {8, 15, 2, 0}, {12, 15, 2, 0}, {16, 15, 2, 0}};
    const int teams[2] = {0, 1};
    const char* const names[2] = {"RED", "BLU"};
    for (const Case& c : cases) {
        SCOPED_TRACE("stadium " + std::to_string(c.stadium) + " state " + std::to_string(c.matchState));
        LogCapture log;
        CPlayGround ground;
        ground.Initialize(&m_device, nullptr, &m_textures, c.stadium, 0, 0);
        ground.BuildGiantScreen(teams, names);
        ground.SetMatchFacts(c.matchState, c.cameraMode);
        ground.SetScoreboard(12, 3, 67 * 12000 + 5 * 200, 2);
        ground.DrawPlayGround_Step3(true);
        EXPECT_EQ(ground.LastGiantScreens(), c.screens);
        EXPECT_EQ(log.Text().find("giant screen"), std::string::npos) << log.Text();
    }
}

// The screen read as a spectator reads it: each digit quad of the drawn mesh, sampled through its own
// corners' coordinates (left to right and top to bottom as the quad stands on the panel) at the 5 x 7 dot
// places of a cell, gives a dot pattern; the pattern names the digit of the strip cell it equals (a quad
// on the blank cell shows no dot and reads as nothing). The top row of quads is the clock, the bottom row
// the two scores, each read left to right.
namespace {

using DotPattern = uint64_t;

// The dots of a cell whose corner coordinates are (u, v) of the picture (0-1): top left, the step along
// the cell's width and the step down its height.
DotPattern CellDots(const KitLayer& picture, const float topLeft[2], const float across[2], const float down[2]) {
    DotPattern dots = 0;
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
            // Dot centres: 3.5 + 3 col texels into the 19-texel width, 4.5 + 3 row into the 28 rows.
            const float fx = (3.5f + 3 * col) / 19, fy = (4.5f + 3 * row) / 28;
            const float u = topLeft[0] + fx * across[0] + fy * down[0], v = topLeft[1] + fx * across[1] + fy * down[1];
            const int x = std::clamp(static_cast<int>(u * picture.width), 0, picture.width - 1);
            const int y = std::clamp(static_cast<int>(v * picture.height), 0, picture.height - 1);
            // White dots on the dark panel: the 5-bit red channel near full.
            if ((picture.At(x, y) >> 11) >= 24)
                dots |= DotPattern{1} << (row * 5 + col);
        }
    return dots;
}

struct ScreenText {
    std::string clock, score;
};

ScreenText ReadScreen(const CM3DXMesh& mesh, const KitLayer& picture) {
    // The strip's ten upright cells: digit d from texel x 20d + 7, rows 136-163.
    DotPattern digit[10];
    for (int d = 0; d < 10; ++d) {
        const float topLeft[2] = {(20 * d + 7) / 256.0f, 136 / 256.0f}, across[2] = {19 / 256.0f, 0},
                    down[2] = {0, 28 / 256.0f};
        digit[d] = CellDots(picture, topLeft, across, down);
    }
    std::unique_ptr<float[]> uv(mesh.GetUVBuffer());
    struct Read {
        float x, y;
        char c;
    };
    std::vector<Read> reads;
    for (uint32_t q = 0; q < 9; ++q) {
        float pos[4][2], tex[4][2];
        for (uint32_t k = 0; k < 4; ++k) {
            const auto* p = reinterpret_cast<const float*>(mesh.m_pVertices + (4 * q + k) * mesh.m_nVertexSize);
            pos[k][0] = p[0], pos[k][1] = p[1];
            tex[k][0] = uv[2 * (4 * q + k)], tex[k][1] = uv[2 * (4 * q + k) + 1];
        }
        // The corners by where they stand: the panel faces +z, so x grows to the right and y upwards.
        float minX = pos[0][0], maxY = pos[0][1];
        for (const auto& p : pos)
            minX = std::min(minX, p[0]), maxY = std::max(maxY, p[1]);
        int tl = -1, tr = -1, bl = -1;
        for (int k = 0; k < 4; ++k) {
            const bool left = pos[k][0] == minX, top = pos[k][1] == maxY;
            if (left && top)
                tl = k;
            else if (top)
                tr = k;
            else if (left)
                bl = k;
        }
        if (tl < 0 || tr < 0 || bl < 0) {
            ADD_FAILURE() << "digit quad " << q << " is not an upright rectangle";
            return {};
        }
        const float across[2] = {tex[tr][0] - tex[tl][0], tex[tr][1] - tex[tl][1]};
        const float down[2] = {tex[bl][0] - tex[tl][0], tex[bl][1] - tex[tl][1]};
        const DotPattern dots = CellDots(picture, tex[tl], across, down);
        char c = dots == 0 ? ' ' : '?';
        for (int d = 0; d < 10; ++d)
            if (dots == digit[d])
                c = static_cast<char>('0' + d);
        reads.push_back({pos[tl][0], pos[tl][1], c});
    }
    std::sort(reads.begin(), reads.end(), [](const Read& a, const Read& b) { return a.x < b.x; });
    float top = reads[0].y;
    for (const Read& r : reads)
        top = std::max(top, r.y);
    ScreenText text;
    for (const Read& r : reads)
        if (r.c != ' ')
            (r.y == top ? text.clock : text.score) += r.c;
    return text;
}

} // namespace

TEST_F(StadiumScene, TheScreensShowTheScoreAndTheClockInTheirDigits) {
    KitLayer picture;
    ASSERT_TRUE(KitCompose::LoadLayer("giantscreen.gtx", picture));
    struct Case {
        int home, away;
        uint32_t clock;
        int period;
        const char *shownClock, *shownScore;
    };
    const Case cases[] = {
        {0, 0, 0, 1, "0000", "00"},
        {12, 3, 67 * 12000 + 5 * 200, 2, "6705", "123"}, // no hundreds cell below minute 100
        {2, 10, 95 * 12000 + 59 * 200, 3, "0559", "210"}, // extra time counts minutes mod 90
        {150, 104, 100 * 12000, 2, "10000", "9999"},     // the hundreds cell; scores over 99 show 99
    };
    const int teams[2] = {0, 1};
    const char* const names[2] = {"RED", "BLU"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.home) + "-" + std::to_string(c.away));
        CPlayGround ground;
        ground.Initialize(&m_device, nullptr, &m_textures, 0, 0, 0);
        ground.BuildGiantScreen(teams, names);
        ground.SetMatchFacts(15, 2);
        ground.SetScoreboard(c.home, c.away, c.clock, c.period);
        ground.DrawPlayGround_Step3(true);
        ASSERT_EQ(ground.LastGiantScreens(), 2);
        ASSERT_NE(ground.GiantScreenMesh(), nullptr);
        const ScreenText text = ReadScreen(*ground.GiantScreenMesh(), picture);
        EXPECT_EQ(text.clock, c.shownClock);
        EXPECT_EQ(text.score, c.shownScore);
    }
}

// A screen picture that is not 256 x 256 leaves the screens out, with one line; the mesh alone draws nothing.
TEST_F(StadiumScene, AScreenPictureOfTheWrongSizeLeavesTheScreensOut) {
    const std::vector<uint8_t> mesh = ResourceBytes("giantscreen.mesh");
    ASSERT_FALSE(mesh.empty());
    // A 64 x 64 picture of 5-6-5 pixels.
    std::vector<uint8_t> picture = {0x07, 0x19, 0x63, 0x83, 64, 0, 64, 0, 0, 0, 0, 0};
    picture.resize(picture.size() + 64 * 64 * 2, 0x1F);
    PackOverride pack({{"giantscreen.mesh", mesh}, {"giantscreen.gtx", picture}});
    ASSERT_TRUE(pack.Opened());
    LogCapture log;
    CPlayGround ground;
    ground.Initialize(&m_device, nullptr, &m_textures, 0, 0, 0);
    const int teams[2] = {0, 1};
    const char* const names[2] = {"RED", "BLU"};
    ground.BuildGiantScreen(teams, names);
    ground.SetMatchFacts(15, 2);
    ground.DrawPlayGround_Step3(true);
    EXPECT_EQ(ground.LastGiantScreens(), 0);
    EXPECT_EQ(log.Count("giant screen's picture"), 1) << log.Text();
}

// A screen mesh with fewer than nine digit quads shows the cells it has and leaves the rest of the board.
TEST_F(StadiumScene, AScreenMeshWithFewerDigitQuadsShowsTheCellsItHas) {
    namespace W = M3DXWriter;
    constexpr uint32_t kQuads = 3;
    std::vector<uint8_t> mesh;
    W::Header(mesh, 1, {0, 0, 0}, 0);
    W::Int(mesh, 0);
    W::MeshHeader(mesh, "giantscreen", 1, 2 * kQuads, 4 * kQuads, 0, 258);
    W::Range(mesh, "giantscreen.gtx", 0, 0, 2 * kQuads, 0, 4 * kQuads);
    for (uint32_t v = 0; v < 4 * kQuads; ++v) {
        W::Float(mesh, static_cast<float>(v / 4 * 300 + (v & 1) * 200));
        W::Float(mesh, static_cast<float>(v >> 1 & 1) * 300);
        W::Float(mesh, 0);
        W::Float(mesh, 0.9f);
        W::Float(mesh, 0.9f);
    }
    for (uint32_t q = 0; q < kQuads; ++q)
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            W::Short(mesh, static_cast<uint16_t>(4 * q + i));
    const std::vector<uint8_t> picture = ResourceBytes("giantscreen.gtx");
    ASSERT_FALSE(picture.empty());
    PackOverride pack({{"giantscreen.mesh", mesh}, {"giantscreen.gtx", picture}});
    ASSERT_TRUE(pack.Opened());
    CPlayGround ground;
    ground.Initialize(&m_device, nullptr, &m_textures, 0, 0, 0);
    const int teams[2] = {0, 1};
    const char* const names[2] = {"RED", "BLU"};
    ground.BuildGiantScreen(teams, names);
    ground.SetMatchFacts(15, 2);
    ground.SetScoreboard(4, 7, 12 * 12000 + 34 * 200, 1);
    ground.DrawPlayGround_Step3(true);
    pack.Restore();
    EXPECT_EQ(ground.LastGiantScreens(), 2);
    ASSERT_NE(ground.GiantScreenMesh(), nullptr);
    ASSERT_EQ(ground.GiantScreenMesh()->m_nVertexCount, 4 * kQuads);
    std::unique_ptr<float[]> uv(ground.GiantScreenMesh()->GetUVBuffer());
    // Cells 0 and 1 (hundreds of minutes, tens of home goals) are blank and keep their coordinates; cell 2
    // shows the home side's 4.
    for (uint32_t v = 0; v < 8; ++v)
        EXPECT_FLOAT_EQ(uv[2 * v], 0.9f) << "vertex " << v;
    EXPECT_FLOAT_EQ(uv[2 * 8], (20 * 4 + 26) / 256.0f);
    EXPECT_FLOAT_EQ(uv[2 * 9], (20 * 4 + 7) / 256.0f);
    EXPECT_FLOAT_EQ(uv[2 * 9 + 1], 0.640625f);
}

// A flag cell past its atlas (a team without a flag asks for cell 115) shows the atlas's last whole flag;
// an atlas too small for one flag shows none.
TEST(StadiumRules, FlagCellsPastTheAtlasShowItsLastFlag) {
    struct Case {
        int cell, perRow, width, height, shown;
    };
    const Case cases[] = {
        {115, 9, 441, 442, 115}, // thirteen rows of nine: the cell is there
        {115, 9, 441, 340, 89},  // ten rows: the last cell of the tenth
        {12, 9, 441, 340, 12},
        {-1, 9, 441, 340, 89},
        {5, 9, 98, 340, 82},     // two whole columns: the last row's second cell
        {30, 10, 490, 68, 19},
        {0, 9, 47, 340, -1},     // narrower than a flag
        {0, 9, 441, 32, -1},     // lower than a flag
        {0, 0, 441, 340, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAnimationManager::ClampFlagCell(c.cell, c.perRow, c.width, c.height), c.shown)
            << c.cell << " in " << c.width << " x " << c.height;
}

// ---- Shadows --------------------------------------------------------------------------------------------

// The footballers' and the ball's shadow pictures are soft dark discs in their alpha: every texel outside
// the disc (the quad's corners among them) is clear, so a shadow leaves the grass around it as it is; the
// middle covers well and the cover fades towards the edge.
TEST_F(StadiumScene, ShadowPicturesAreDarkDiscsOnAClearGround) {
    for (const char* name : {"PShadow2.gtx", "BallShadow.gtx"}) {
        SCOPED_TRACE(name);
        CMemoryStream file(name);
        ASSERT_GT(file.GetLength(), 12);
        std::vector<uint8_t> bytes(static_cast<size_t>(file.GetLength()));
        file.Read(bytes.data(), file.GetLength());
        const auto u16 = [&](size_t at) { return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8); };
        ASSERT_EQ(u16(0), static_cast<unsigned>(GL_RGBA)) << "a picture with alpha";
        ASSERT_EQ(u16(2), static_cast<unsigned>(GL_UNSIGNED_BYTE));
        const int w = static_cast<int>(u16(4)), h = static_cast<int>(u16(6));
        ASSERT_GE(bytes.size(), 12 + static_cast<size_t>(w) * h * 4);
        const auto texel = [&](int x, int y) { return &bytes[12 + (static_cast<size_t>(y) * w + x) * 4]; };
        int outside = 0, clearOutside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
                if (dx * dx + dy * dy < 1)
                    continue;
                ++outside;
                clearOutside += texel(x, y)[3] == 0 ? 1 : 0;
            }
        EXPECT_GT(outside, w * h / 5);
        EXPECT_EQ(clearOutside, outside) << "texels outside the disc that would darken the grass";
        const uint8_t* middle = texel(w / 2, h / 2);
        EXPECT_GE(middle[3], 128);
        EXPECT_LT(middle[0] + middle[1] + middle[2], 3 * 64) << "a dark shadow";
        EXPECT_LT(texel(w / 2 + w * 9 / 20, h / 2)[3], middle[3]) << "the edge fades";
    }
}

// ---- Weather ------------------------------------------------------------------------------------------

TEST(WeatherCaster, KindByWeatherAndCup) {
    struct Case {
        int weather;
        bool cup;
        bool made;
        CWeatherCaster::Kind kind;
    };
    const Case cases[] = {{0, false, false, CWeatherCaster::kConfetti}, {0, true, true, CWeatherCaster::kConfetti},
                          {1, false, true, CWeatherCaster::kRain},      {2, true, true, CWeatherCaster::kSnow},
                          {3, false, false, CWeatherCaster::kRain},     {-1, true, false, CWeatherCaster::kRain}};
    for (const Case& c : cases) {
        const auto caster = CWeatherCaster::Create(nullptr, nullptr, c.weather, c.cup);
        EXPECT_EQ(caster != nullptr, c.made) << c.weather << " " << c.cup;
        if (caster) {
            EXPECT_EQ(caster->GetKind(), c.kind) << c.weather;
        }
    }
    EXPECT_EQ(CWeatherCaster::Create(nullptr, nullptr, 1, false)->ParticleCount(), 100);
    EXPECT_EQ(CWeatherCaster::Create(nullptr, nullptr, 2, false)->ParticleCount(), 0);
}

// Once the member's counter runs out, the row count is redrawn and never passes 30.
TEST(WeatherCaster, RowCountAfterTheCounterRunsOut) {
    const int expected[4] = {10, 20, 30, 30};
    for (int draw = 0; draw < 4; ++draw) {
        int counter = 1;
        EXPECT_EQ(CWeatherCaster::StepCount(counter, 100, draw), 100) << "not run out yet";
        EXPECT_EQ(CWeatherCaster::StepCount(counter, 100, draw), expected[draw]) << draw;
        EXPECT_EQ(counter, 300);
    }
}

// Rain in the play camera (no camera reads as play) fills seven rows of 100 around the ball's x.
TEST(WeatherCaster, RainRefillsSevenRowsAroundTheBall) {
    const auto rain = CWeatherCaster::Create(nullptr, nullptr, 1, false);
    rain->UpdateWeatherPartial();
    const int count = rain->ParticleCount();
    ASSERT_GT(count, 0);
    for (int row = 0; row < CWeatherCaster::kRows; ++row)
        for (int n = 0; n < count; ++n) {
            const int slot = row * CWeatherCaster::kRowSlots + n;
            ASSERT_TRUE(rain->IsActive(slot)) << slot;
            const M3DXVector3 p = rain->SpawnOf(slot);
            EXPECT_NEAR(p.x, 191 * n - 3788, 191) << slot;
            EXPECT_NEAR(p.z, -1800 + 1066 * row, 1066) << slot;
            EXPECT_GE(p.y, 2000);
            EXPECT_LE(p.y, 6000);
        }
}

// Drawn on a real context: rain in at most seven calls, snow in one once its count is drawn.
TEST_F(StadiumScene, WeatherDrawCalls) {
    const auto rain = CWeatherCaster::Create(&m_device, nullptr, 1, false);
    for (int frame = 0; frame < 10; ++frame) {
        rain->DrawWeatherPartial();
        EXPECT_LE(rain->LastDrawCalls(), 7);
    }
    EXPECT_GT(rain->LastQuads(), 0);
    const auto snow = CWeatherCaster::Create(&m_device, nullptr, 2, false);
    int drawn = 0;
    for (int frame = 0; frame < 400; ++frame) {
        snow->DrawWeatherPartial();
        EXPECT_LE(snow->LastDrawCalls(), 1);
        drawn += snow->LastDrawCalls();
    }
    EXPECT_GT(drawn, 0);
    EXPECT_LE(snow->ParticleCount(), 30);
}
