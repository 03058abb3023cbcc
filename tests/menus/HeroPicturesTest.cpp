// The created hero on screen: menu-script's headless screenshots of the look and body screen (91) and
// the hero display (92) show the walking 3-D hero where the preview stands, and no GL call fails; packs
// lacking a hair mesh and a shoe picture still show him, each missing asset named once.
#include "tests/support/BuildPaths.h"
#include "tests/menus/ScreenPicture.h"
#include "tests/support/PackEdit.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Pixels of a region that differ by more than 16 in a channel between two pictures.
int HeroPicturesChanged(const ScreenPicture& a, const ScreenPicture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int k = 0; k < 3; ++k)
                if (std::abs(a.At(x, y)[k] - b.At(x, y)[k]) > 16) {
                    ++n;
                    break;
                }
    return n;
}

// From the game-mode list to the look and body screen (91) of a hero named Tiv of the first nation.
constexpr const char* kToTheLooks = "menu 11\nframes 2\n"
                                    "key right\nkey ok\nframes 10\n"
                                    "key down\nkey ok\nframes 10\nkey ok\nframes 15\nkey ok\nframes 10\n"
                                    "key down\nkey ok\nframes 10\ntype tiv\nkey ok\nframes 10\nkey ok\nframes 10\n";

} // namespace

TEST(HeroPictures, TheLooksAndTheDisplayShowTheWalkingHero) {
    TempDir dir("hero-pictures");
    const std::string d = dir.path().string();
    std::ofstream(dir / "hero.txt") << kToTheLooks << "texts off\nframes 3\nscreenshot " << d << "/look1.png\n"
                                    << "frames 6\nscreenshot " << d << "/look2.png\n"
                                    << "key down\nkey down\nkey down\nkey down\nframes 3\nscreenshot " << d
                                    << "/picker.png\n"
                                    << "key ok\nframes 10\nframes 3\nscreenshot " << d << "/show1.png\n"
                                    << "frames 6\nscreenshot " << d << "/show2.png\n";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--verbose --data-dir " + d + "/data " + d + "/hero.txt", out, err),
              0)
        << err;
    ASSERT_NE(out.find("menu 127 -> 91"), std::string::npos) << out;
    ASSERT_NE(out.find("menu 91 -> 92"), std::string::npos) << out;
    EXPECT_EQ(err.find("failed: GL_"), std::string::npos) << err;
    EXPECT_EQ(err.find("goes without"), std::string::npos) << "every preview asset is in the packs: " << err;

    const ScreenPicture look1 = ReadScreenPicture(d + "/look1.png"), look2 = ReadScreenPicture(d + "/look2.png");
    const ScreenPicture picker = ReadScreenPicture(d + "/picker.png");
    ASSERT_EQ(look1.width, 1024);
    // The preview's frame is design 303-474 x 40-285, frame pixels 646-1011 x 75-534. With the position
    // focused the hero gives way to the pitch: the two pictures differ over much of the frame.
    EXPECT_GT(HeroPicturesChanged(look1, picker, 646, 75, 1011, 534), 8000);
    // He walks: six frames later his limbs stand elsewhere; the list on the left stays.
    EXPECT_GT(HeroPicturesChanged(look1, look2, 646, 75, 1011, 534), 200);
    EXPECT_LT(HeroPicturesChanged(look1, look2, 0, 75, 600, 534), 50);

    const ScreenPicture show1 = ReadScreenPicture(d + "/show1.png"), show2 = ReadScreenPicture(d + "/show2.png");
    EXPECT_GT(HeroPicturesChanged(show1, show2, 660, 75, 1024, 560), 200) << "the hero walks beside his chart";
}

namespace {

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

// Packs without "hair_2.mesh" and the first shoe picture: the look screen still shows the walking hero
// (in the shoes left out), the hair mesh is named once in the log and the shoe picture where it is
// looked for, and nothing fails.
TEST(HeroPictures, APackLackingAHairMeshAndAShoeStillShowsTheHero) {
    TempDir dir("hero-missing");
    const std::string d = dir.path().string();
    namespace fs = std::filesystem;
    const fs::path assets = dir.path() / "assets";
    fs::create_directories(assets);
    for (const auto& file : fs::directory_iterator(std::string(ELEVEN_ASSETS_DIR)))
        if (file.path().filename() != "res.pak")
            fs::copy_file(file.path(), assets / file.path().filename());
    std::ifstream in(std::string(ELEVEN_ASSETS_DIR) + "/res.pak", std::ios::binary);
    std::vector<uint8_t> pack((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(pack.size(), 1000u);
    ASSERT_TRUE(PackEdit::WithoutRecord(pack, "hair_2.mesh"));
    ASSERT_TRUE(PackEdit::WithoutRecord(pack, "Texture\\Texture_Shoe_01_01.gtx"));
    std::ofstream(assets / "res.pak", std::ios::binary)
        .write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
    std::ofstream(dir / "hero.txt") << "menu 91 20\nframes 3\ntexts off\nframes 2\nscreenshot " << d
                                    << "/look1.png\nframes 6\nscreenshot " << d << "/look2.png\n";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT,
                           "--verbose --assets " + d + "/assets --data-dir " + d + "/data " + d + "/hero.txt", out, err),
              0)
        << err;
    EXPECT_NE(out.find("-> 91"), std::string::npos) << out;
    EXPECT_EQ(Occurrences(err, "goes without hair_2.mesh"), 1) << err;
    EXPECT_EQ(Occurrences(err, "goes without"), 1) << "only the hair mesh is missing of the preview's own: " << err;
    EXPECT_GE(Occurrences(err, "Texture_Shoe_01_01.gtx missing"), 1) << err;
    EXPECT_EQ(err.find("failed: GL_"), std::string::npos) << err;
    const ScreenPicture look1 = ReadScreenPicture(d + "/look1.png"), look2 = ReadScreenPicture(d + "/look2.png");
    ASSERT_EQ(look1.width, 1024);
    EXPECT_GT(HeroPicturesChanged(look1, look2, 646, 75, 1011, 534), 200) << "he walks in the preview";
}
