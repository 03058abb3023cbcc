// The menus' look from the real game: menu-script's screenshots of the language, title, play, game-mode,
// team, kit and options menus and of the cup, club career and footballer career hubs, each with and
// without its texts, read beside the background picture the build drew.
#include "tests/support/BuildPaths.h"
#include "tests/menus/EveryScreen.h"
#include "tests/menus/ScreenPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "data/SaveFileLayout.h"
#include "tools/image/ImageConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using MenuLookPicture = ScreenPicture;

MenuLookPicture MenuLookRead(const std::string& path) { return ReadScreenPicture(path); }

// The largest of the three channels' differences. Written out: the test programs are built
// unoptimised, where the standard helpers were calls of their own for every pixel of a frame.
int Difference(const uint8_t* a, const uint8_t* b) {
    const int r = std::abs(a[0] - b[0]), g = std::abs(a[1] - b[1]), bl = std::abs(a[2] - b[2]);
    const int most = r > g ? r : g;
    return most > bl ? most : bl;
}

// The three channels' differences summed: dark boxes near the floodlights' glow differ from the
// background a little in each channel.
int Distance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// A texture of R5G6B5 texels as the frame shows it.
void To565(MenuLookPicture& p) {
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        const int r = p.rgba[i] >> 3, g = p.rgba[i + 1] >> 2, b = p.rgba[i + 2] >> 3;
        p.rgba[i] = static_cast<uint8_t>(r << 3 | r >> 2);
        p.rgba[i + 1] = static_cast<uint8_t>(g << 2 | g >> 4);
        p.rgba[i + 2] = static_cast<uint8_t>(b << 3 | b >> 2);
    }
}

struct Label {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int onBox = 0, onBackground = 0;
};

// A rectangle of the 1024 x 600 frame, right and bottom excluded.
struct Area {
    int left, top, right, bottom;
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The texts of a frame: the pixels the texts changed, gathered into labels (letters less than a
// dozen pixels apart are one label). A pixel is on a box where the frame without texts is not the
// background picture, or inside one of the panels: boxes whose colours the background's photograph
// happens to share in places (a pitch drawn over the stadium's grass).
std::vector<Label> Labels(const MenuLookPicture& full, const MenuLookPicture& bare, const MenuLookPicture& background,
                          const std::vector<Area>& panels = {}) {
    const int w = full.width, h = full.height;
    std::vector<uint8_t> text(static_cast<size_t>(w) * h, 0), wide(text.size(), 0), near(text.size(), 0);
    // Each row's pixels in turn through pointers: this pass reads every pixel of both frames, and each
    // call a pixel counts in an unoptimised build.
    for (int y = 0; y < h; ++y) {
        const uint8_t* f = full.At(0, y);
        const uint8_t* b = bare.At(0, y);
        for (int x = 0; x < w; ++x, f += 4, b += 4)
            if (std::abs(f[0] - b[0]) > 48 || std::abs(f[1] - b[1]) > 48 || std::abs(f[2] - b[2]) > 48) {
                text[static_cast<size_t>(y) * w + x] = 1;
                for (int nx = std::max(0, x - 6); nx <= std::min(w - 1, x + 6); ++nx)
                    wide[static_cast<size_t>(y) * w + nx] = 1;
            }
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = wide.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            if (row[x])
                for (int ny = std::max(0, y - 3); ny <= std::min(h - 1, y + 3); ++ny)
                    near[static_cast<size_t>(ny) * w + x] = 1;
    }
    std::vector<int> group(text.size(), -1);
    std::vector<Label> labels;
    std::vector<int> stack;
    const uint8_t* nearAt = near.data();
    const int* groupAt = group.data();
    for (size_t start = 0; start < near.size(); ++start) {
        if (!nearAt[start] || groupAt[start] >= 0)
            continue;
        const int id = static_cast<int>(labels.size());
        labels.emplace_back();
        Label& label = labels.back();
        group[start] = id;
        stack.assign(1, static_cast<int>(start));
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % w, y = i / w;
            if (text[i]) {
                label.left = std::min(label.left, x);
                label.right = std::max(label.right, x);
                label.top = std::min(label.top, y);
                label.bottom = std::max(label.bottom, y);
                const bool onPanel = std::any_of(panels.begin(), panels.end(), [&](const Area& a) { return a.Holds(x, y); });
                (onPanel || Distance(bare.At(x, y), background.At(x, y)) > 18 ? label.onBox : label.onBackground)++;
            }
            const int next[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : next) {
                const int nx = x + d[0], ny = y + d[1];
                const int j = ny * w + nx;
                if (nx >= 0 && nx < w && ny >= 0 && ny < h && near[j] && group[j] < 0) {
                    group[j] = id;
                    stack.push_back(j);
                }
            }
        }
    }
    labels.erase(std::remove_if(labels.begin(), labels.end(), [](const Label& l) { return l.onBox + l.onBackground < 20; }),
                 labels.end());
    return labels;
}

// Whether the region holds a square of side pixels of one colour that is not the background's.
bool FlatSquareIn(const MenuLookPicture& bare, const MenuLookPicture& background, int x0, int y0, int x1, int y1,
                  int side, int* foundX, int* foundY) {
    for (int y = y0; y + side <= y1; y += 4)
        for (int x = x0; x + side <= x1; x += 4) {
            const uint8_t* c = bare.At(x, y);
            bool flat = Distance(c, background.At(x, y)) > 18;
            for (int dy = 0; flat && dy < side; ++dy)
                for (int dx = 0; flat && dx < side; ++dx)
                    flat = Difference(bare.At(x + dx, y + dy), c) == 0;
            if (flat) {
                *foundX = x;
                *foundY = y;
                return true;
            }
        }
    return false;
}

// The news ticker's line at the frame's foot, where a screen shows the strip (its gold rule along y
// 560-561 over the dark strip): whole inside the strip, no letter cut at the strip's top, where its
// clip starts. False with the reason when it is cut; true when the screen shows no strip or no line.
bool TickerLineWhole(const MenuLookPicture& full, const MenuLookPicture& bare, std::string& why) {
    auto gold = [](const uint8_t* c) { return c[0] > 180 && c[1] > 130 && c[2] < 90; };
    if (!gold(bare.At(512, 560)) || !gold(bare.At(512, 561)) || gold(bare.At(512, 564)))
        return true;
    int atTop = 0, inside = 0;
    for (int y = 556; y < 600; ++y)
        for (int x = 180; x < 844; ++x)
            if (Difference(full.At(x, y), bare.At(x, y)) > 48)
                (y <= 562 ? atTop : inside)++;
    if (inside > 0 && atTop > 0) {
        why = std::to_string(atTop) + " pixels of the ticker's line at the strip's top (y 556-562)";
        return false;
    }
    return true;
}

// The touch boxes of a menu's list items in the 480 x 320 frame, as content/menus/touch.txt gives them
// (the title menu's fourth item shows no label).
struct MenuLookBox {
    int x, y, w, h;
};
std::vector<MenuLookBox> ItemBoxes(const std::string& menu) {
    std::vector<MenuLookBox> boxes;
    if (menu == "title") {
        boxes = {{21, 37, 180, 34}, {31, 90, 180, 34}, {41, 143, 180, 34}};
    } else if (menu == "play" || menu == "training") {
        for (int i = 0; i < 3; ++i)
            boxes.push_back({21 + 10 * i, 37 + 53 * i, 180, 34});
    } else if (menu == "modes") {
        for (int i = 0; i < 10; ++i)
            boxes.push_back({i < 5 ? 50 : 290, 52 + 45 * (i % 5), 140, 34});
    } else if (menu == "cuphub") {
        for (int i = 0; i < 5; ++i)
            boxes.push_back({10, 148 + 27 * i, 190, 25});
    } else if (menu == "career" || menu == "hero") {
        for (int i = 0; i < 7; ++i)
            boxes.push_back({20, 88 + 25 * i, 180, 24});
    } else if (menu == "tasks" || menu == "transfers") {
        for (int i = 0; i < (menu == "tasks" ? 7 : 3); ++i)
            boxes.push_back({157, 43 + 34 * i, 166, 21});
    }
    return boxes;
}

// No label lies partly on a box and partly beside it: more than a part (1 / parts) of its pixels on
// each side.
void CheckNoLabelHalfOnABox(const std::vector<Label>& labels, int parts = 20) {
    for (const Label& l : labels) {
        const int n = l.onBox + l.onBackground;
        EXPECT_FALSE(l.onBox * parts > n && l.onBackground * parts > n)
            << "the label at " << l.left << "," << l.top << "-" << l.right << "," << l.bottom << " has " << l.onBox
            << " pixels on its box and " << l.onBackground << " beside it";
    }
}

// The panels of a menu drawn in colours its background's photograph shares in places: the formation
// pages' pitch (its stripes match the stadium's grass behind it in a band of rows).
std::vector<Area> Panels(const std::string& menu) {
    if (menu == "tuning")
        return {{172, 182, 794, 534}};
    return {};
}

// The texts of one menu's shot: at least count labels; none lies partly on a box and partly beside it;
// each list item's label lies inside its item's touch box, centred on it.
void CheckLabels(const MenuLookPicture& full, const MenuLookPicture& bare, const MenuLookPicture& background,
                 const std::string& menu, size_t count) {
    const std::vector<Label> labels = Labels(full, bare, background, Panels(menu));
    EXPECT_GE(labels.size(), count) << "the texts were not found";
    CheckNoLabelHalfOnABox(labels);
    for (const MenuLookBox& b : ItemBoxes(menu)) {
        // The item's label: the words that reach into its touch box.
        const int x0 = b.x * 1024 / 480, x1 = (b.x + b.w) * 1024 / 480;
        const int y0 = b.y * 600 / 320, y1 = (b.y + b.h) * 600 / 320;
        Label l;
        for (const Label& word : labels)
            if (word.right >= x0 && word.left < x1 && word.bottom >= y0 && word.top < y1) {
                l.left = std::min(l.left, word.left);
                l.right = std::max(l.right, word.right);
                l.top = std::min(l.top, word.top);
                l.bottom = std::max(l.bottom, word.bottom);
            }
        ASSERT_GE(l.right, 0) << "no label on the box at " << x0 << "," << y0;
        EXPECT_TRUE(l.left >= x0 && l.right < x1 && l.top >= y0 && l.bottom < y1)
            << "the label " << l.left << "," << l.top << "-" << l.right << "," << l.bottom << " leaves its box " << x0
            << "," << y0 << "-" << x1 << "," << y1;
        EXPECT_LE(std::abs((l.left + l.right) - (x0 + x1)) / 2, (x1 - x0) / 8)
            << "the label at " << l.left << "-" << l.right << " is not centred on its box " << x0 << "-" << x1;
        EXPECT_LE(std::abs((l.top + l.bottom) - (y0 + y1)) / 2, (y1 - y0) / 4)
            << "the label at " << l.top << "-" << l.bottom << " is not centred on its box " << y0 << "-" << y1;
    }
}

// From a first start: the language menu, English, the splash, the title menu, the play menu, the game
// modes, a friendly's team choice and its kit choice, the options, then a new cup's hub and the hubs of
// a new club career (with its season records, its promotion screen and the editor's line-up with a first
// pick) and a new footballer's career, then the editor's task lists and its positions page; each shot
// once without texts, then with them.
const char kWalk[] = "frames 20\n"
                     "@language\n"
                     "tap 250 135\nframes 60\ntap 512 300\nframes 30\n"
                     "@title\n"
                     "tap 200 100\nframes 40\n"
                     "@play\n"
                     "tap 250 200\nframes 40\n"
                     "@modes\n"
                     "tap 40 570\nframes 10\n"
                     "tap 200 100\nframes 40\n"
                     "@team\n"
                     "tap 950 570\nframes 10\ntap 950 570\nframes 10\ntap 950 570\nframes 10\n"
                     "@kit\n"
                     "menu 23\nframes 20\n"
                     "@options\n"
                     "menu 3\nframes 20\n"
                     "@settings\n"
                     "start 0 3\nframes 20\n"
                     "@cuphub\n"
                     "career 18 103\nframes 20\n"
                     "@career\n"
                     "menu 115\nframes 10\n"
                     "@seasons\n"
                     "menu 121\nframes 10\n"
                     "@updown\n"
                     "set editor lineup_team 12\nmenu 71\nframes 10\n"
                     "key down\nkey ok\nframes 3\nkey down\nframes 3\n"
                     "@lineup\n"
                     "menu 83\nframes 20\n"
                     "@calendar\n"
                     "career 19 103\nframes 20\n"
                     "@hero\n"
                     "menu 69\nframes 20\n"
                     "@tasks\n"
                     "menu 76\nframes 10\n"
                     "@transfers\n"
                     "menu 74\nframes 10\n"
                     "@tuning\n";

// Pixels of a region that pass a test.
template <class Test> int MenuLookCount(const MenuLookPicture& p, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(p.At(x, y)) ? 1 : 0;
    return n;
}

// The marks of the season records, of promotion and relegation and of the line-up editor, in the
// walk's shots without texts: pictures from the sprites, not flat shapes.
void CheckMarks(const TempDir& dir) {
    auto white = [](const uint8_t* c) { return c[0] > 220 && c[1] > 220 && c[2] > 220; };
    {
        SCOPED_TRACE("seasons");
        // The booking cards over their counts (columns 366 and 416 at 1024 wide: x 780 and 887), 14 x 20
        // from y 240, each shaded from top to bottom (a flat box was drawn in their place).
        const MenuLookPicture p = MenuLookRead(dir / "seasons-bare.png");
        ASSERT_EQ(p.width, 1024);
        auto yellow = [](const uint8_t* c) { return c[0] > 190 && c[1] > 150 && c[2] < 90; };
        auto red = [](const uint8_t* c) { return c[0] > 140 && c[1] < 70 && c[2] < 70; };
        EXPECT_GE(MenuLookCount(p, 770, 236, 792, 264, yellow), 200) << "no yellow card";
        EXPECT_GE(MenuLookCount(p, 877, 236, 899, 264, red), 200) << "no red card";
        for (const int x : {780, 887}) {
            const uint8_t* top = p.At(x, 243);
            const uint8_t* bottom = p.At(x, 257);
            EXPECT_GE(top[0] + top[1] - bottom[0] - bottom[1], 24) << "the card at x " << x << " is not shaded";
        }
    }
    {
        SCOPED_TRACE("updown");
        // Beside each row the substitution board's mark, a white arrow on a disc (32 x 32 from x 659):
        // down on red for the upper division's last two, up on green for the lower one's first two.
        const MenuLookPicture p = MenuLookRead(dir / "updown-bare.png");
        ASSERT_EQ(p.width, 1024);
        auto red = [](const uint8_t* c) { return c[0] > 150 && c[1] < 80 && c[2] < 80; };
        auto green = [](const uint8_t* c) { return c[1] > 130 && c[0] < 110 && c[2] < 130; };
        for (const int top : {175, 247, 376, 448}) {
            const bool down = top < 300;
            const int disc = down ? MenuLookCount(p, 659, top, 691, top + 32, red)
                                  : MenuLookCount(p, 659, top, 691, top + 32, green);
            EXPECT_GE(disc, 300) << "no disc at y " << top;
            const int upper = MenuLookCount(p, 659, top, 691, top + 16, white),
                      lower = MenuLookCount(p, 659, top + 16, 691, top + 32, white);
            EXPECT_GE(upper + lower, 60) << "no white arrow at y " << top;
            // The arrow's base is its wide end: above the middle for a down arrow, below it for an up one.
            EXPECT_GT(down ? upper : lower, down ? lower : upper) << "the arrow at y " << top << " points the wrong way";
        }
    }
    {
        SCOPED_TRACE("lineup");
        // The view toggle of the career's squad views at (230, 45): a white double arrow on its button
        // (x 473-567, y 75-120), none at the match squads' place on the right panel's top.
        const MenuLookPicture p = MenuLookRead(dir / "lineup-bare.png");
        ASSERT_EQ(p.width, 1024);
        EXPECT_GE(MenuLookCount(p, 470, 75, 570, 121, white), 300) << "no view toggle";
        EXPECT_LT(MenuLookCount(p, 880, 75, 1010, 121, white), 20) << "the match squads' toggle";
        // The first pick (list row 2, y 202-237) glows pale under a white rim beside the cursor's row
        // (row 3, lit the same amber).
        auto pale = [](const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 150; };
        const int picked = MenuLookCount(p, 25, 200, 530, 238, pale),
                  cursor = MenuLookCount(p, 25, 238, 530, 274, pale);
        EXPECT_GE(picked, cursor + 1500) << "the marked row does not stand out: " << picked << " against " << cursor;
    }
}

TEST(MenuLook, NoLabelCrossesItsBoxAndNoFlatSquareStandsInForAPicture) {
    TempDir dir("menu-look");
    std::string out, err;
    ASSERT_EQ(RunShotWalk(kWalk, dir, "--fresh", out, err), 0) << err;

    const struct {
        const char* menu;
        const char* background; // the picture the menu's background sprite was drawn from
        size_t labels;          // how many texts the menu shows at least
        bool flagless;          // no flag: no flat square anywhere on top of the background
    } menus[] = {
        {"language", "MenuBG_01", 6, false},   {"title", "MenuBG_01", 5, true},
        {"play", "MenuBG_Settings6", 5, true}, {"modes", "MenuBG_Settings4", 14, false},
        {"team", "MenuBG_Settings6", 6, false},
        {"kit", "MenuBG_Settings2", 6, false},      {"options", "MenuBG_Settings4", 14, false},
        {"settings", "MenuBG_Settings2", 14, false},
        {"cuphub", "MenuBG_01", 10, false},         {"career", "MenuBG_01", 12, false},
        {"hero", "MenuBG_01", 12, false},           {"calendar", "MenuBG_01", 8, false},
        {"tasks", "MenuBG_Settings6", 7, true},     {"transfers", "MenuBG_Settings6", 3, true},
        {"tuning", "MenuBG_Settings6", 3, false},
    };
    CheckMarks(dir);
    for (const auto& m : menus) {
        SCOPED_TRACE(m.menu);
        const MenuLookPicture full = MenuLookRead(dir / (std::string(m.menu) + ".png"));
        const MenuLookPicture bare = MenuLookRead(dir / (std::string(m.menu) + "-bare.png"));
        MenuLookPicture background = MenuLookRead(std::string(MENU_PICTURES_DIR) + "/" + m.background + ".png");
        ASSERT_EQ(full.width, 1024);
        ASSERT_EQ(full.height, 600);
        ASSERT_EQ(bare.width, 1024);
        ASSERT_EQ(bare.height, 600);
        ASSERT_EQ(background.width, 1024); // the background is the picture's top 600 rows
        ASSERT_GE(background.height, 600);
        To565(background);
        // The screen shows no transparency, and neither does its picture.
        size_t seeThrough = 0;
        for (size_t i = 3; i < full.rgba.size(); i += 4)
            seeThrough += full.rgba[i] != 255;
        EXPECT_EQ(seeThrough, 0u) << "pixels of the screenshot are not opaque";
        CheckLabels(full, bare, background, m.menu, m.labels);
        int x = 0, y = 0;
        if (std::string(m.menu) != "language") {
            EXPECT_FALSE(FlatSquareIn(bare, background, 0, 2, 1024, 58, 16, &x, &y))
                << "a flat square on the title bar at " << x << "," << y;
        }
        if (m.flagless) {
            EXPECT_FALSE(FlatSquareIn(bare, background, 0, 0, 1024, 600, 20, &x, &y))
                << "a flat square at " << x << "," << y;
        }
        if (std::string(m.menu) == "kit") {
            // Between the two kit names, the four kit choices' dots: the chosen one gold, the others
            // steel rings (they were empty frames, so the choice could not be seen).
            int gold = 0, steel = 0;
            for (int py = 380; py < 440; ++py)
                for (int px = 420; px < 600; ++px) {
                    const uint8_t* c = bare.At(px, py);
                    gold += c[0] > 220 && c[1] > 160 && c[1] < 230 && c[2] < 130;
                    steel += std::abs(c[0] - 150) < 30 && std::abs(c[1] - 170) < 30 && c[2] > 180;
                }
            EXPECT_GE(gold, 40) << "the chosen kits' dot";
            EXPECT_GE(steel, 40) << "the other choices' rings";
            // Above each kit's name its shirt turns: kit colours far from the panel over the background.
            for (const int left : {140, 674}) {
                int shirt = 0;
                for (int py = 180; py < 380; ++py)
                    for (int px = left; px < left + 210; ++px)
                        shirt += Distance(bare.At(px, py), background.At(px, py)) > 120;
                EXPECT_GE(shirt, 4000) << "the kit left at x " << left << " shows no shirt";
                // A shirt, not a bottle with arms at its sides: the sleeves stand out from the
                // shoulders, so that rows across them cross sleeve, panel, body, panel, sleeve. The
                // panel in a row is read beside the kit (the backdrop's bands run across).
                int apart = 0;
                for (int py = 176; py < 372; ++py) {
                    const uint8_t* beside[2] = {bare.At(left - 15, py), bare.At(left + 225, py)};
                    std::vector<std::pair<int, int>> runs;
                    int start = -1;
                    for (int px = left - 10; px <= left + 220; ++px) {
                        const bool on = px < left + 220 && std::min(Distance(bare.At(px, py), beside[0]),
                                                                    Distance(bare.At(px, py), beside[1])) > 60;
                        if (on && start < 0)
                            start = px;
                        if (!on && start >= 0) {
                            if (px - start >= 3)
                                runs.emplace_back(start, px);
                            start = -1;
                        }
                    }
                    int gaps = 0;
                    for (size_t k = 1; k < runs.size(); ++k)
                        gaps += runs[k].first - runs[k - 1].second >= 4;
                    apart += runs.size() >= 3 && gaps >= 2;
                }
                EXPECT_GE(apart, 6) << "the kit left at x " << left << " has no sleeves standing out";
                // The arms below the sleeves show skin, not black (the kits' canvas showed through
                // where a kit picture leaves them bare).
                int black = 0;
                for (int py = 176; py < 372; ++py)
                    for (int px = left - 10; px < left + 220; ++px) {
                        const uint8_t* c = bare.At(px, py);
                        black += c[0] < 30 && c[1] < 30 && c[2] < 30;
                    }
                EXPECT_LT(black, 800) << "the kit left at x " << left << " has black arms";
            }
        }
        if (std::string(m.menu) == "settings") {
            // The match settings wear the options list's look: each of the seven rows a plate over the
            // background on its touch box (x 20-470, 34 high from y 42), the value arrows light grey
            // plates at the arrows' boxes, except on the ball's row (6).
            for (int row = 0; row < 7; ++row) {
                const int y0 = (42 + 34 * row) * 600 / 320 + 8, y1 = (42 + 34 * (row + 1)) * 600 / 320 - 8;
                int plate = 0, all = 0;
                for (int py = y0; py < y1; py += 2)
                    for (int px = 60; px < 600; px += 4, ++all)
                        plate += Distance(bare.At(px, py), background.At(px, py)) > 60;
                EXPECT_GT(plate * 10, all * 8) << "row " << row << " has no plate";
                int grey = 0;
                const int mid = (42 + 34 * row + 17) * 600 / 320;
                for (int py = mid - 10; py < mid + 10; ++py)
                    for (const int px0 : {680, 930})
                        for (int px = px0; px < px0 + 20; ++px) {
                            const uint8_t* c = bare.At(px, py);
                            grey += c[0] > 170 && c[1] > 170 && c[2] > 170;
                        }
                if (row == 6)
                    EXPECT_LT(grey, 20) << "the ball's row has no arrows";
                else
                    EXPECT_GE(grey, 200) << "row " << row << "'s arrows";
            }
        }
        if (std::string(m.menu) == "calendar") {
            // The calendar's frames stand in the middle of the screen, as far from its left edge as from
            // its right (they were drawn from the left edge on).
            int left = -1, right = -1;
            for (int px = 0; px < 1024; ++px) {
                int line = 0;
                for (int py = 160; py < 520; ++py) {
                    const uint8_t* c = bare.At(px, py);
                    line += std::abs(c[0] - 0x80) < 12 && std::abs(c[1] - 0x97) < 12 && std::abs(c[2] - 0xC8) < 12;
                }
                if (line >= 200) {
                    left = left < 0 ? px : left;
                    right = px;
                }
            }
            ASSERT_GE(left, 0) << "no frame found";
            EXPECT_GE(left, 10) << "the frames start at the screen's edge";
            EXPECT_LE(std::abs(left - (1023 - right)), 4) << "frames from x " << left << " to " << right;
        }
        if (std::string(m.menu) == "team") {
            EXPECT_FALSE(FlatSquareIn(bare, background, 0, 280, 126, 512, 20, &x, &y)) << "left of the grid " << x << "," << y;
            EXPECT_FALSE(FlatSquareIn(bare, background, 898, 280, 1024, 512, 20, &x, &y))
                << "right of the grid " << x << "," << y;
        }
    }
}

// The columns of a title band's gold rule (in the rows under the title bar, where the bands stand),
// away from the background; left -1 when there is none.
void TitleBand(const MenuLookPicture& bare, const MenuLookPicture& background, int& left, int& right) {
    left = right = -1;
    for (int x = 0; x < bare.width; ++x)
        for (int y = 80; y < 150; ++y) {
            const uint8_t* c = bare.At(x, y);
            if (c[0] > 180 && c[1] > 130 && c[2] < 90 && Distance(c, background.At(x, y)) > 120) {
                left = left < 0 ? x : left;
                right = x;
                break;
            }
        }
}

// The same menus in the six other languages, whose words are longer (German, French) or drawn from
// the glyph font (Chinese): the list menus' labels stay inside their buttons and centred on them, and
// no label of the options, the match settings, the hubs or the editor's task list runs off its plate.
class MenuLookInLanguage : public ::testing::TestWithParam<int> {};

TEST_P(MenuLookInLanguage, NoLabelCrossesItsBox) {
    const int language = GetParam();
    TempDir dir("menu-look-language");
    const char walk[] = "frames 20\n"
                        "@title\n"
                        "tap 200 100\nframes 40\n"
                        "@play\n"
                        "tap 250 200\nframes 40\n"
                        "@modes\n"
                        "menu 23\nframes 20\n"
                        "@options\n"
                        "menu 3\nframes 20\n"
                        "@settings\n"
                        "start 0 3\nframes 20\n"
                        "@cuphub\n"
                        "menu 22\nframes 20\n"
                        "@training\n"
                        "menu 30\nframes 20\n"
                        "@topten\n"
                        "menu 31\nframes 20\n"
                        "@tree\n"
                        "menu 133\nframes 20\n"
                        "@challenges\n"
                        "career 18 103\nframes 20\n"
                        "@career\n"
                        "menu 116\nframes 20\n"
                        "@teaminfo\n"
                        "career 19 103\nframes 20\n"
                        "@hero\n"
                        "menu 69\nframes 20\n"
                        "@tasks\n";
    std::string out, err;
    ASSERT_EQ(RunShotWalk(walk, dir, "--language " + std::to_string(language), out, err), 0) << err;
    const struct {
        const char* menu;
        const char* background;
        size_t labels;
    } menus[] = {
        {"title", "MenuBG_01", 5},          {"play", "MenuBG_Settings6", 5},    {"modes", "MenuBG_Settings4", 14},
        {"options", "MenuBG_Settings4", 14}, {"settings", "MenuBG_Settings2", 14}, {"cuphub", "MenuBG_01", 10},
        {"career", "MenuBG_01", 12},        {"hero", "MenuBG_01", 12},      {"tasks", "MenuBG_Settings6", 7},
        {"training", "MenuBG_01", 3},
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.menu);
        const MenuLookPicture full = MenuLookRead(dir / (std::string(m.menu) + ".png"));
        const MenuLookPicture bare = MenuLookRead(dir / (std::string(m.menu) + "-bare.png"));
        MenuLookPicture background = MenuLookRead(std::string(MENU_PICTURES_DIR) + "/" + m.background + ".png");
        ASSERT_EQ(full.width, 1024);
        ASSERT_EQ(bare.width, 1024);
        ASSERT_EQ(background.width, 1024);
        To565(background);
        CheckLabels(full, bare, background, m.menu, m.labels);
        std::string why;
        EXPECT_TRUE(TickerLineWhole(full, bare, why)) << why;
        if (std::string(m.menu) == "settings") {
            // Each value stays between its row's two arrows, whose plates end at x 717 and begin at 925.
            for (int row = 0; row < 6; ++row) {
                const int mid = (42 + 34 * row + 17) * 600 / 320;
                int left = -1, right = -1;
                for (int px = 600; px < 1010; ++px)
                    for (int py = mid - 15; py < mid + 15; ++py)
                        if (Difference(full.At(px, py), bare.At(px, py)) > 48) {
                            left = left < 0 ? px : left;
                            right = px;
                            break;
                        }
                ASSERT_GE(left, 0) << "row " << row << " shows no value";
                EXPECT_TRUE(left >= 717 && right <= 925)
                    << "row " << row << "'s value, x " << left << "-" << right << ", runs over its arrows";
            }
        }
    }

    // The title bands of the top-ten lists, the knockout tree and the team information stand centred
    // in the frame (they ran off its right edge): the band's picture, away from the background, spans
    // the same room left and right of the middle.
    for (const char* menu : {"topten", "tree", "teaminfo"}) {
        SCOPED_TRACE(menu);
        const MenuLookPicture bare = MenuLookRead(dir / (std::string(menu) + "-bare.png"));
        MenuLookPicture background = MenuLookRead(std::string(MENU_PICTURES_DIR) + "/MenuBG_01.png");
        ASSERT_EQ(bare.width, 1024);
        To565(background);
        int left = -1, right = -1;
        TitleBand(bare, background, left, right);
        ASSERT_GE(left, 0) << "no title band";
        EXPECT_GE(left, 20) << "the band starts at the frame's left edge";
        EXPECT_LE(right, 1003) << "the band runs off the frame's right edge";
        EXPECT_LE(std::abs(left + right - 1023), 40) << "the band from x " << left << " to " << right;
    }
    // The challenges' completion figure ends short of the title bar's ball (from x 870).
    {
        const MenuLookPicture full = MenuLookRead(dir / "challenges.png"),
                              bare = MenuLookRead(dir / "challenges-bare.png");
        int right = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 512; x < 1024; ++x)
                if (Difference(full.At(x, y), bare.At(x, y)) > 48)
                    right = std::max(right, x);
        ASSERT_GE(right, 0) << "no completion figure";
        EXPECT_LT(right, 870) << "the completion figure runs under the title bar's ball";
    }
}

INSTANTIATE_TEST_SUITE_P(OtherLanguages, MenuLookInLanguage, ::testing::Range(1, 7));

// The visits of the history challenges' own screens, which run in the challenge mode.
bool InChallenge(const ScreenVisit& v) { return v.menu == 133 || v.menu == 134 || v.menu == 135; }
// The first visit of the friendly: its team choice.
const size_t kFriendlyFrom = static_cast<size_t>(
    std::find_if(std::begin(kEveryScreen), std::end(kEveryScreen), [](const ScreenVisit& v) { return v.menu == 4; }) -
    std::begin(kEveryScreen));

// The background pictures the menus draw; one a screen shows over much of the frame (a quarter of
// the points looked at within a small distance) is its background; none for a screen over a match or
// a 3-D scene, whose boxes cannot be told from what lies under them.
struct Backdrop {
    std::string name;
    MenuLookPicture picture;
};
const MenuLookPicture* BackgroundOf(const MenuLookPicture& bare, const std::vector<Backdrop>& backdrops) {
    const MenuLookPicture* best = nullptr;
    int bestCount = 0, looked = 0;
    for (const Backdrop& b : backdrops) {
        int count = 0;
        looked = 0;
        for (int y = 0; y < bare.height; y += 10)
            for (int x = 0; x < bare.width; x += 10, ++looked)
                count += Distance(bare.At(x, y), b.picture.At(x, y)) <= 6;
        if (count > bestCount) {
            bestCount = count;
            best = &b.picture;
        }
    }
    return bestCount * 4 >= looked ? best : nullptr;
}

// The pause menu's score panel: each side's short name under its flag, no letter of it on the flag
// (the glyph languages' names were moved out and up onto them). The flags' boxes at 1024 x 600.
void CheckPausePanel(const MenuLookPicture& full, const MenuLookPicture& bare) {
    const struct {
        const char* side;
        int x0, y0, x1, y1;
    } flags[] = {{"home", 271, 87, 367, 153}, {"away", 654, 87, 750, 153}};
    for (const auto& f : flags) {
        int on = 0, under = 0;
        for (int y = f.y0 - 4; y < f.y1 + 50; ++y)
            for (int x = f.x0 - 40; x < f.x1 + 40; ++x)
                if (Difference(full.At(x, y), bare.At(x, y)) > 48) {
                    const bool inFlag = x >= f.x0 && x < f.x1 && y >= f.y0 && y < f.y1;
                    (inFlag ? on : under)++;
                }
        EXPECT_EQ(on, 0) << "the " << f.side << " side's short name lies on its flag";
        EXPECT_GE(under, 60) << "no " << f.side << " short name by its flag";
    }
}

// The strategy pages' tabs (Strategy, Positions, Tactics, each 195 x 65 from x 25, 230 and 435 at y 80)
// name their pages apart: the first and the last tab's words are not the same picture (two languages
// gave both the word for tactics).
void CheckStrategyTabs(const MenuLookPicture& full, const MenuLookPicture& bare) {
    struct Mask {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        std::vector<uint8_t> on;
    };
    auto maskOf = [&](int x0) {
        Mask m;
        for (int y = 80; y < 145; ++y)
            for (int x = x0; x < x0 + 195; ++x)
                if (Difference(full.At(x, y), bare.At(x, y)) > 48) {
                    m.left = std::min(m.left, x);
                    m.right = std::max(m.right, x);
                    m.top = std::min(m.top, y);
                    m.bottom = std::max(m.bottom, y);
                }
        for (int y = m.top; y <= m.bottom; ++y)
            for (int x = m.left; x <= m.right; ++x)
                m.on.push_back(Difference(full.At(x, y), bare.At(x, y)) > 48);
        return m;
    };
    const Mask strategy = maskOf(25), tactics = maskOf(435);
    ASSERT_GE(strategy.right, 0) << "no word on the first tab";
    ASSERT_GE(tactics.right, 0) << "no word on the last tab";
    const bool sameSize = strategy.right - strategy.left == tactics.right - tactics.left &&
                          strategy.bottom - strategy.top == tactics.bottom - tactics.top;
    int differing = 0;
    if (sameSize)
        for (size_t i = 0; i < strategy.on.size(); ++i)
            differing += strategy.on[i] != tactics.on[i];
    EXPECT_FALSE(sameSize && differing * 10 < static_cast<int>(strategy.on.size()))
        << "the Strategy and the Tactics tab show the same word";
}

// The tactics page's value arrows (gold chevrons) stand inside their rows' boxes (56 high, 71 apart
// from y 165): none of their gold between the rows, and both arrows on each row not chosen.
void CheckTacticsArrows(const MenuLookPicture& bare) {
    auto gold = [](const uint8_t* c) { return std::abs(c[0] - 236) < 24 && std::abs(c[1] - 180) < 28 && c[2] < 90; };
    auto top = [](int row) { return (88 + 38 * row) * 15 / 8; };
    auto bottom = [](int row) { return (118 + 38 * row) * 15 / 8; };
    int between = 0;
    for (int row = 0; row < 5; ++row)
        for (int y = row == 0 ? top(0) - 14 : bottom(row - 1) + 1; y < top(row) - 1; ++y)
            for (int x = 330; x < 630; ++x)
                between += gold(bare.At(x, y));
    EXPECT_EQ(between, 0) << "gold of the value arrows between the rows";
    for (int row = 0; row < 5; ++row) {
        const int mid = (top(row) + bottom(row)) / 2;
        if (gold(bare.At(200, mid)))
            continue; // the chosen row is gold itself
        for (const int x0 : {338, 578}) {
            int arrow = 0;
            for (int y = top(row); y < bottom(row); ++y)
                for (int x = x0; x < x0 + 40; ++x)
                    arrow += gold(bare.At(x, y));
            EXPECT_GE(arrow, 150) << "row " << row << " has no arrow at x " << x0;
        }
    }
}

// Every screen the game reaches (the walk of tests/menus/EveryScreen.h), in German (the longest words) and
// in Chinese (the glyph font).
class MenuLookEveryScreen : public ::testing::TestWithParam<int> {};

TEST_P(MenuLookEveryScreen, NoLabelCrossesItsBoxOrTheFrameAndNoTitleBandLeavesIt) {
    const int language = GetParam();
    TempDir dir("menu-look-every");
    std::string walk;
    size_t index = 0;
    for (const ScreenVisit& v : kEveryScreen) {
        walk += v.before;
        if (v.open)
            walk += "menu " + std::to_string(v.menu) + " " + std::to_string(v.mode) + "\n";
        walk += "frames " + std::to_string(v.frames) + "\n";
        walk += "print menu\nprint modes\n@" + std::to_string(index++) + "\n";
    }
    // The local network's menus sweep a loopback network of their own, apart from the two-device
    // tests' (127.0.0.x): nothing they send leaves the machine or reaches another test's game.
    const std::string address = "127.0.1." + std::to_string(20 + language);
    std::string out, err;
    ASSERT_EQ(RunShotWalk(walk, dir,
                          "--frame-ms 33 --net-ip " + address + " --language " + std::to_string(language), out, err),
              0)
        << err;
    std::vector<int> shown, challenge, competition, network;
    for (const std::string& line : OutputLines(out)) {
        const auto value = [&](const char* key, std::vector<int>& values) {
            if (line.rfind(key, 0) == 0)
                values.push_back(std::atoi(line.c_str() + std::strlen(key)));
        };
        value("menu=", shown);
        value("challenge=", challenge);
        value("competition=", competition);
        value("network=", network);
    }
    ASSERT_EQ(shown.size(), std::size(kEveryScreen)) << out;
    ASSERT_EQ(challenge.size(), std::size(kEveryScreen)) << out;
    ASSERT_EQ(competition.size(), std::size(kEveryScreen)) << out;
    ASSERT_EQ(network.size(), std::size(kEveryScreen)) << out;

    std::vector<Backdrop> backdrops;
    for (const char* name : {"MenuBG_01", "MenuBG_02", "MenuBG_Settings2", "MenuBG_Settings4", "MenuBG_Settings6"}) {
        Backdrop b{name, MenuLookRead(std::string(MENU_PICTURES_DIR) + "/" + name + ".png")};
        if (b.picture.width != 1024 || b.picture.height < 600)
            continue;
        To565(b.picture);
        backdrops.push_back(std::move(b));
    }
    ASSERT_FALSE(backdrops.empty());
    std::string visited;
    for (size_t i = 0; i < std::size(kEveryScreen); ++i) {
        const ScreenVisit& v = kEveryScreen[i];
        SCOPED_TRACE(std::string(v.name) + " (menu " + std::to_string(v.menu) + ")");
        EXPECT_EQ(shown[i], v.menu) << "another screen showed";
        // Each screen in the modes a player's path to it leaves: the challenge database only on the
        // challenges' own screens, and the friendly from its team choice on outside any competition,
        // career or two-device game.
        EXPECT_EQ(challenge[i], InChallenge(v) ? 1 : 0) << "the history-challenge mode";
        if (i >= kFriendlyFrom) {
            EXPECT_EQ(competition[i], -1) << "a competition runs under the friendly";
            EXPECT_EQ(network[i], 0) << "a two-device game runs under the friendly";
        }
        visited += std::to_string(shown[i]) + " " + v.name + "\n";
        const MenuLookPicture full = MenuLookRead(dir / (std::to_string(i) + ".png"));
        const MenuLookPicture bare = MenuLookRead(dir / (std::to_string(i) + "-bare.png"));
        ASSERT_EQ(full.width, 1024);
        ASSERT_EQ(bare.width, 1024);
        const MenuLookPicture* background = BackgroundOf(bare, backdrops);
        // Without a known background every text pixel counts as beside a box: only the frame's edge
        // is checked.
        // A fifth of a label on each side: the message boxes' dark veil over the backgrounds' dark
        // stands can leave a few of its words' pixels as the background was.
        const std::vector<Label> labels = Labels(full, bare, background ? *background : bare);
        CheckNoLabelHalfOnABox(labels, 5);
        std::string why;
        EXPECT_TRUE(TickerLineWhole(full, bare, why)) << why;
        if (v.menu == 1)
            CheckPausePanel(full, bare);
        if (v.menu == 10) {
            CheckStrategyTabs(full, bare);
            CheckTacticsArrows(bare);
        }
        for (const Label& l : labels)
            EXPECT_TRUE(l.left > 0 && l.top > 0 && l.right < full.width - 1 && l.bottom < full.height - 1)
                << "the label at " << l.left << "," << l.top << "-" << l.right << "," << l.bottom
                << " runs off the frame";
        if (background) {
            int left = -1, right = -1;
            TitleBand(bare, *background, left, right);
            if (left >= 0) {
                EXPECT_GE(left, 20) << "the title band starts at the frame's left edge";
                EXPECT_LE(right, 1003) << "the title band runs off the frame's right edge";
            }
        }
    }
    // The language menu, last, shows each language's own flag: English's is England's, white with a red
    // cross (the challenge database's flags drew the Italian one in its place). Its flag's box on the
    // first row, inside its edges. And its names stand alike, the Chinese one drawn from the glyph font.
    {
        SCOPED_TRACE("language flags");
        ASSERT_EQ(kEveryScreen[std::size(kEveryScreen) - 1].menu, 41);
        const MenuLookPicture bare = MenuLookRead(dir / (std::to_string(std::size(kEveryScreen) - 1) + "-bare.png"));
        ASSERT_EQ(bare.width, 1024);
        int white = 0, red = 0, green = 0, all = 0;
        for (int y = 108; y < 162; ++y)
            for (int x = 316; x < 400; ++x, ++all) {
                const uint8_t* c = bare.At(x, y);
                white += c[0] > 200 && c[1] > 200 && c[2] > 200;
                red += c[0] > 160 && c[1] < 90 && c[2] < 90;
                green += c[1] > c[0] + 40 && c[1] > c[2] + 40;
            }
        EXPECT_GT(white * 2, all) << "England's flag is mostly white";
        EXPECT_GT(red * 10, all) << "with a red cross";
        EXPECT_LT(green * 50, all) << "no green in it";
        // The Chinese name (third row of the right column) as tall as the Italian one (first row, its
        // capitals and ascenders) and on its row's middle as that is on its own: the rows stand 186 apart.
        const MenuLookPicture full = MenuLookRead(dir / (std::to_string(std::size(kEveryScreen) - 1) + ".png"));
        ASSERT_EQ(full.width, 1024);
        auto rows = [&](int y0, int& top, int& bottom) {
            top = bottom = -1;
            for (int y = y0; y < y0 + 68; ++y)
                for (int x = 720; x < 960; ++x)
                    if (Difference(full.At(x, y), bare.At(x, y)) > 48) {
                        top = top < 0 ? y : top;
                        bottom = y;
                        break;
                    }
        };
        int itTop = 0, itBottom = 0, cnTop = 0, cnBottom = 0;
        rows(102, itTop, itBottom);
        rows(102 + 186, cnTop, cnBottom);
        ASSERT_GE(itTop, 0) << "no Italian name";
        ASSERT_GE(cnTop, 0) << "no Chinese name";
        EXPECT_GE(cnBottom - cnTop, itBottom - itTop - 1)
            << "the Chinese name is " << cnBottom - cnTop + 1 << " rows tall, the Italian " << itBottom - itTop + 1;
        EXPECT_LE(std::abs((cnTop + cnBottom) / 2 - (itTop + itBottom) / 2 - 186), 3)
            << "the Chinese name stands off its row's middle";
    }
    std::printf("screens visited (menu id, screen), language %d:\n%s", language, visited.c_str());
}

// German, the longest words, and Chinese, the glyph font.
INSTANTIATE_TEST_SUITE_P(GermanAndChinese, MenuLookEveryScreen, ::testing::Values(3, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 3 ? "German" : "Chinese");
                         });

// The mean brightness (sum of the three channels) over a rectangle of the frame.
double Brightness(const MenuLookPicture& p, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += p.At(x, y)[0] + p.At(x, y)[1] + p.At(x, y)[2];
    return sum / ((x1 - x0) * (y1 - y0));
}

// The start's save notices show on the first screen, one after the other, each until a tap: a save
// damaged in a competition on the title menu, naming the competition; a save damaged in the cup and in
// both databases gives two notices, the second naming both; a damage that took the language (a zeroed
// profile, a file of junk) and a data folder that cannot be written show theirs on the language menu.
// Their words are white on a box dark enough to read them over the buttons, on either menu and in the
// Chinese glyph font too (which notice a damage gives is the save's own test).
TEST(MenuLook, TheFirstScreenShowsTheStartsNoticesInTurnUntilATap) {
    TempDir dir("damage-notice");
    std::ofstream(dir / "cup.txt") << "start 2 3\nframes 2\n";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + (dir / "saved") + " " + (dir / "cup.txt"),
                           out, err),
              0)
        << err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT,
                           "--language 6 --data-dir " + (dir / "saved-cn") + " " + (dir / "cup.txt"), out, err),
              0)
        << err;
    const std::vector<uint8_t> saved = ReadFileBytes(dir.path() / "saved" / "zqbsav");
    const std::vector<uint8_t> sums = ReadFileBytes(dir.path() / "saved" / "zqbsav.sum");
    // The same in Chinese, whose glyph font draws the notice's words.
    const std::vector<uint8_t> savedCn = ReadFileBytes(dir.path() / "saved-cn" / "zqbsav");
    const std::vector<uint8_t> sumsCn = ReadFileBytes(dir.path() / "saved-cn" / "zqbsav.sum");
    const size_t cupState = static_cast<size_t>(SaveLayout::kRulerRegions[2].offset + 200);
    struct Damage {
        size_t from, to; // the bytes damaged: one bit flipped (to == from + 1), zeroed or turned to junk
        enum { kFlip, kZero, kJunk } how;
    };
    const struct {
        const char* name;
        std::vector<Damage> damages; // none: the data folder is under a file
        std::vector<std::string> notices; // "ID" or "ID\nnames=A,B", in the order shown
        int menu; // the first screen, which shows them: the title, or the language menu when the damage took it
        bool chinese = false;
    } cases[] = {
        {"cup", {{cupState, cupState + 1, Damage::kFlip}}, {"2769\nnames=49"}, 0},
        {"cup-in-chinese", {{cupState, cupState + 1, Damage::kFlip}}, {"2769\nnames=49"}, 0, true},
        {"cup-and-databases",
         {{cupState, cupState + 1, Damage::kFlip},
          {static_cast<size_t>(SaveLayout::kChallengeOffset + 4),
           static_cast<size_t>(SaveLayout::kChallengeOffset + 65540), Damage::kZero}},
         {"2769\nnames=49", "2770\nnames=2337,1996"}, 0},
        {"profile-zeroed", {{0, static_cast<size_t>(SaveLayout::kHeaderEnd), Damage::kZero}}, {"2752"}, 41},
        {"junk", {{0, saved.size(), Damage::kJunk}}, {"2779"}, 41},
        {"unwritable-folder", {}, {"2756"}, 41},
    };
    // The notice's box in the frame, inside its outline; its words are in the band above the middle.
    constexpr int kX0 = 80, kY0 = 100, kX1 = 940, kY1 = 520, kWordsY0 = 150, kWordsY1 = 260;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data = dir / (std::string(c.name) + "-data");
        if (c.damages.empty()) {
            std::ofstream(data) << "a file where the data folder's parent should be";
            data += "/data";
        } else {
            std::vector<uint8_t> damaged = c.chinese ? savedCn : saved;
            for (const Damage& d : c.damages) {
                ASSERT_LE(d.to, damaged.size());
                for (size_t i = d.from; i < d.to; ++i)
                    damaged[i] = d.how == Damage::kFlip ? damaged[i] ^ 1
                                 : d.how == Damage::kZero ? 0
                                                          : static_cast<uint8_t>(i * 131 + 7);
            }
            std::filesystem::create_directories(data);
            WriteFileBytes(std::filesystem::path(data) / "zqbsav", damaged);
            WriteFileBytes(std::filesystem::path(data) / "zqbsav.sum", c.chinese ? sumsCn : sums);
        }
        const std::string shot = dir / c.name;
        std::ofstream script(dir / "notice.txt");
        script << "frames 20\nprint menu\ntexts off\nframes 1\nscreenshot " << shot << "-bare.png\ntexts on\nframes 1\n"
               << "screenshot " << shot << ".png\n";
        for (size_t i = 0; i < c.notices.size(); ++i)
            script << "tap 512 450\nframes 2\nprint menu\n";
        script << "texts off\nframes 1\nscreenshot " << shot << "-after.png\n";
        script.close();
        ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT,
                               "--fresh --data-dir " + data + " " + (dir / "notice.txt"), out, err),
                  0)
            << err;
        // Each notice in turn, on the first screen, each tap letting go of one; none after the last.
        const std::string menu = "menu=" + std::to_string(c.menu) + "\nfocus=-1\nnotice=";
        size_t at = 0;
        for (const std::string& notice : c.notices) {
            at = out.find(menu + notice + "\n", at);
            ASSERT_NE(at, std::string::npos) << "no " << notice << " in turn: " << out;
            at += menu.size();
        }
        EXPECT_NE(out.find(menu + "0\n", at), std::string::npos) << "still shown after the taps: " << out;
        if (!c.damages.empty()) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line on standard error: " << err;
        }
        const MenuLookPicture full = MenuLookRead(shot + ".png"), bare = MenuLookRead(shot + "-bare.png"),
                              after = MenuLookRead(shot + "-after.png");
        ASSERT_EQ(full.width, 1024);
        ASSERT_EQ(bare.width, 1024);
        ASSERT_EQ(after.width, 1024);
        // The box darkens the menu under it to well under half, so that white words read on it.
        const double under = Brightness(bare, kX0, kY0, kX1, kY1), free = Brightness(after, kX0, kY0, kX1, kY1);
        EXPECT_LT(under, 0.45 * free) << "the notice's box leaves the menu under it at " << under << " of " << free;
        // Nothing of the menu shows through the box: under the words, where the title menu's buttons
        // and labels lie, it is one colour (but for the names a notice lists there).
        const uint8_t* plain = bare.At(kX0 + 10, 480);
        int through = 0;
        for (int y = 300; y < kY1; ++y)
            for (int x = kX0; x < kX1; ++x)
                through += Distance(bare.At(x, y), plain) > 12;
        EXPECT_LT(through, 50) << through << " pixels of the menu show through the notice's box";
        // Its words: white where the menu without them is dark, on the language menu as on the title's,
        // in the glyph font as in the others.
        auto white = [&](int y0, int y1) {
            int count = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = kX0; x < kX1; ++x) {
                    const uint8_t* p = full.At(x, y);
                    count += p[0] > 200 && p[1] > 200 && p[2] > 200 && Distance(p, bare.At(x, y)) > 300;
                }
            return count;
        };
        EXPECT_GE(white(kWordsY0, kWordsY1), 1500) << "the notice's words were not found";
        // The names it lists, white under its words.
        if (c.notices.front().find("names=") != std::string::npos) {
            EXPECT_GE(white(310, kY1), 300) << "the names under the notice were not found";
        }
    }
}

} // namespace
