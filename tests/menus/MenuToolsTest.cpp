// The menu tools from their command lines: the layout tool builds and prints the three files, and
// menu-script drives the real game's menus from a script.
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(MenuLayoutTool, BuildsDumpsAndRefuses) {
    TempDir out("menulayout");
    std::string text;
    ASSERT_EQ(RunToolAt(MENULAYOUT, std::string(CONTENT_MENUS) + " " + out.path().string(), text), 0);
    EXPECT_EQ(std::filesystem::file_size(out / "MenuLayout_480_320.bin"), 5480u);
    EXPECT_EQ(std::filesystem::file_size(out / "MenuLayout_480_360.bin"), 5480u);
    ASSERT_EQ(RunToolAt(MENULAYOUT, "dump " + (out / "touch_320_480.db") + " 15", text), 0);
    EXPECT_EQ(text, "15 0 0 0 278 80 42 6 255\n15 0 1 400 278 80 42 5 255\n"
                    "15 1 0 0 278 80 42 6 255\n15 1 1 400 278 80 42 5 255\n"
                    "15 2 0 0 278 80 42 6 255\n15 2 1 400 278 80 42 5 255\n");
    ASSERT_EQ(RunToolAt(MENULAYOUT, "dump " + (out / "MenuLayout_480_320.bin") + " 1", text), 0);
    EXPECT_NE(text.find("1 9 85 46\n"), std::string::npos);

    Write(out / "layout_480_320.txt", "5 1 2\n");
    Write(out / "layout_480_360.txt", "");
    Write(out / "touch.txt", "");
    EXPECT_EQ(RunToolAt(MENULAYOUT, "build " + out.path().string() + " " + out.path().string(), text, true), 1);
    EXPECT_NE(text.find("layout_480_320.txt:1:"), std::string::npos) << text;
    EXPECT_EQ(RunToolAt(MENULAYOUT, "dump " + (out / "missing.db"), text), 1);
    EXPECT_EQ(RunToolAt(MENULAYOUT, "dump", text), 2);
    EXPECT_EQ(RunToolAt(MENULAYOUT, "dump x 141", text), 2);
    EXPECT_EQ(RunToolAt(MENULAYOUT, "build onlyone", text), 2);
}

TEST(MenuScriptTool, DrivesTheMenusAndNamesABadLine) {
    TempDir dir("menu-script");
    Write(dir / "walk.txt", "# a placeholder and its back button\ntrace sound\nmenu 30 5\ntap 20 580\nframes 8\n"
                            "print focus\n");
    std::string text;
    const std::string common = "--data-dir " + dir.path().string() + " ";
    ASSERT_EQ(RunGameToolAt(MENU_SCRIPT, common + (dir / "walk.txt"), text), 0) << text;
    EXPECT_NE(text.find("gamestate 2\n"), std::string::npos) << text;
    // Entering the title menu clears the mode word.
    EXPECT_NE(text.find("menu 0 -> 30 mode 5\nsfx 372\nmenu 30 -> 0 mode -1\nfocus -1 pressed 255 page 0\n"),
              std::string::npos)
        << text;

    Write(dir / "bad.txt", "frames 1\nwobble 3\n");
    EXPECT_EQ(RunGameToolAt(MENU_SCRIPT, common + (dir / "bad.txt"), text, true), 1);
    EXPECT_NE(text.find("bad.txt:2: bad line: wobble 3"), std::string::npos) << text;
    EXPECT_EQ(RunGameToolAt(MENU_SCRIPT, "", text), 2);
    EXPECT_EQ(RunGameToolAt(MENU_SCRIPT, "--seed x " + (dir / "walk.txt"), text), 2);
}

} // namespace
