// Every screen lights its focus: each menu id the game builds, reached as a player reaches it (the walk
// of EveryScreen.h), shows a lit item once the first arrow key has moved its focus.
#include "tests/menus/EveryScreen.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/menus/ScreenPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "career/CareerMenus.h"
#include "menus/MenuFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// The screens left out of the check, each by its rule: no focus the keys move on them by design, or
// the walk meets them without anything to focus. They are named in the test's output.
constexpr const char* kRead = "a page to read (a table, a card, a text): back and OK are its only choices";
constexpr const char* kNotice = "a notice whose one button confirm and back both press";
constexpr const char* kDragged = "what it shows moves only by dragging, not by the keys (see the README)";
constexpr const char* kNoService = "met without an online service: only its notice and back";
constexpr const char* kNoDevice = "met without the other device: only its notice or empty rows and back";
constexpr const char* kEmpty = "met with its list empty: nothing on it to choose";
constexpr const char* kOpenedByNone = "built, but no screen opens it";
struct NoKeyFocus {
    int menu;
    const char* reason;
};
const NoKeyFocus kNoKeyFocus[] = {
    {128, "the loading screen: a progress picture, nothing to choose"},
    {21, "the in-match test menu: a developer's grid of touch buttons"},
    {105, "shown only while a club offers the created footballer a place; without an offer it leaves at once"},
    {34, kOpenedByNone},  {126, kOpenedByNone},
    {9, kDragged},        {49, kDragged}, {74, kDragged},
    {18, kRead},  {26, kRead},  {29, kRead},  {31, kRead},  {33, kRead},  {37, kRead},  {39, kRead},  {43, kRead},
    {80, kRead},  {84, kRead},  {86, kRead},  {88, kRead},  {92, kRead},  {99, kRead},  {100, kRead}, {110, kRead},
    {115, kRead}, {116, kRead}, {119, kRead}, {121, kRead}, {122, kRead}, {123, kRead}, {129, kRead}, {131, kRead},
    {134, kRead}, {135, kRead},
    {32, kNotice}, {47, kNotice}, {77, kNotice}, {79, kNotice}, {90, kNotice}, {101, kNotice},
    {38, kNoService}, {54, kNoService}, {55, kNoService}, {59, kNoService}, {63, kNoService}, {64, kNoService},
    {66, kNoService}, {67, kNoService}, {68, kNoService},
    {46, kNoDevice}, {48, kNoDevice},
    {70, kEmpty}, {103, kEmpty}, {104, kEmpty},
};

// Screens the walk of EveryScreen.h leaves out that this check reaches after it: the achievement
// notice with an achievement to show.
const ScreenVisit kMoreScreens[] = {
    {"menu 0\nframes 2\nachievement 5\n", 27, -1, true, "achievement notice"},
};

const char* NoKeyFocusReason(int menu) {
    for (const NoKeyFocus& n : kNoKeyFocus)
        if (n.menu == menu)
            return n.reason;
    return nullptr;
}

// The largest of the three channels' differences of two pixels.
int FocusLightDifference(const uint8_t* a, const uint8_t* b) {
    const int r = std::abs(a[0] - b[0]), g = std::abs(a[1] - b[1]), bl = std::abs(a[2] - b[2]);
    const int most = r > g ? r : g;
    return most > bl ? most : bl;
}

// The arrows pressed in turn on each screen: down twice (the first may only reach an item lit from the
// start), then right (for the screens laid out in a row).
const char* const kArrows[] = {"Down", "Down", "Right"};
constexpr size_t kDowns = 2;

// The pixels an arrow changed: those that differ between the frames before and after it, away from what
// moved by itself over as many frames before any arrow (a to b: spinners, blinking arrows, turning
// models), with a margin round each such change, and outside the title bar and the ticker, whose shine
// and scroll run by themselves.
int ArrowChangedPixels(const ScreenPicture& a, const ScreenPicture& b, const ScreenPicture& before,
                       const ScreenPicture& c) {
    const int w = a.width, h = a.height;
    constexpr int kMargin = 8;
    std::vector<uint8_t> moving(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (FocusLightDifference(a.At(x, y), b.At(x, y)) > 16)
                for (int ny = std::max(0, y - kMargin); ny <= std::min(h - 1, y + kMargin); ++ny)
                    std::fill_n(moving.begin() + static_cast<size_t>(ny) * w + std::max(0, x - kMargin),
                                std::min(w - 1, x + kMargin) - std::max(0, x - kMargin) + 1, uint8_t{1});
    constexpr int kTitleBar = 64, kTicker = 560;
    int changed = 0;
    for (int y = kTitleBar; y < std::min(h, kTicker); ++y)
        for (int x = 0; x < w; ++x)
            changed += !moving[static_cast<size_t>(y) * w + x] && FocusLightDifference(before.At(x, y), c.At(x, y)) > 48;
    return changed;
}

TEST(FocusLight, EveryScreenTheKeysReachLightsAnItemAfterTheFirstArrow) {
    // The ids the game builds a screen for: every id with a maker once the game's libraries registered
    // theirs, as at start-up.
    std::vector<int> built;
    {
        ScopedMakerTable makers;
        RegisterFrontEndMenus();
        RegisterCareerMenus();
        for (int id = 0; id < CMenuFactory::kMenuCount; ++id)
            if (CMenuFactory::IsBuilt(id))
                built.push_back(id);
    }
    ASSERT_GT(built.size(), 120u);
    std::vector<ScreenVisit> visits(std::begin(kEveryScreen), std::end(kEveryScreen));
    visits.insert(visits.end(), std::begin(kMoreScreens), std::end(kMoreScreens));
    // The first visit of each id in the walk is the one looked at.
    std::map<int, size_t> looked;
    for (size_t i = 0; i < visits.size(); ++i)
        looked.emplace(visits[i].menu, i);
    std::string excluded;
    for (const int id : built) {
        if (const char* reason = NoKeyFocusReason(id)) {
            excluded += std::to_string(id) + " " + reason + "\n";
            continue;
        }
        EXPECT_TRUE(looked.count(id)) << "the walk reaches no menu " << id;
    }

    TempDir dir("focus-light");
    std::string walk;
    for (size_t i = 0; i < visits.size(); ++i) {
        const ScreenVisit& v = visits[i];
        walk += v.before;
        if (v.open)
            walk += "menu " + std::to_string(v.menu) + " " + std::to_string(v.mode) + "\n";
        walk += "frames " + std::to_string(v.frames) + "\n";
        if (looked[v.menu] != i || NoKeyFocusReason(v.menu))
            continue;
        // Two frames as they come, then each arrow over two frames (down, then up), each picture with
        // what the menu says of itself: what an arrow changed is told from what moves by itself.
        const std::string shot = dir / std::to_string(i);
        walk += "screenshot " + shot + "-0.png\nframes 2\nscreenshot " + shot + "-1.png\nprint menu\n";
        for (size_t k = 0; k < std::size(kArrows); ++k)
            walk += std::string("press ") + kArrows[k] + "\nscreenshot " + shot + "-" + std::to_string(k + 2) +
                    ".png\nprint menu\n";
    }
    std::ofstream(dir / "walk.txt") << walk;
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT,
                           "--frame-ms 33 --net-ip 127.0.1.30 --language 0 --data-dir " + (dir / "data") + " " +
                               (dir / "walk.txt"),
                           out, err),
              0)
        << err;
    // What each "print menu" printed: its menu= line and the key=value lines after it.
    std::vector<std::string> described;
    for (const std::string& line : OutputLines(out)) {
        if (line.rfind("menu=", 0) == 0)
            described.push_back(line + "\n");
        else if (!described.empty() && line.rfind("menu ", 0) != 0 && line.find('=') != std::string::npos)
            described.back() += line + "\n";
    }
    std::string report;
    size_t at = 0;
    for (size_t i = 0; i < visits.size(); ++i) {
        const ScreenVisit& v = visits[i];
        if (looked[v.menu] != i || NoKeyFocusReason(v.menu))
            continue;
        SCOPED_TRACE(std::string(v.name) + " (menu " + std::to_string(v.menu) + ")");
        ASSERT_LE(at + std::size(kArrows) + 1, described.size()) << out;
        const std::string* says = &described[at];
        at += std::size(kArrows) + 1;
        EXPECT_EQ(says[0].rfind("menu=" + std::to_string(v.menu) + "\n", 0), 0u) << "another screen showed: " << says[0];
        const std::string shot = dir / std::to_string(i);
        std::vector<ScreenPicture> frames;
        for (size_t k = 0; k < std::size(kArrows) + 2; ++k) {
            frames.push_back(ReadScreenPicture(shot + "-" + std::to_string(k) + ".png"));
            ASSERT_EQ(frames.back().width, 1024);
        }
        // The arrows one after the other: the first may only reach an item lit from the start. Right
        // counts only where the downs changed nothing the menu says of itself: where they moved a focus
        // and the picture stayed, the screen draws focus and non-focus alike, whatever right then does.
        const bool downsMoved = says[kDowns] != says[0];
        int changed = 0;
        std::string counts;
        for (size_t k = 0; k < std::size(kArrows); ++k) {
            const int n = ArrowChangedPixels(frames[0], frames[1], frames[k + 1], frames[k + 2]);
            if (k < kDowns || !downsMoved)
                changed = std::max(changed, n);
            counts += " " + std::to_string(n);
        }
        report += std::to_string(v.menu) + " " + v.name + ":" + counts + (downsMoved ? "" : " (the downs moved nothing)") + "\n";
        EXPECT_GE(changed, 100) << "the arrows lit nothing:" << counts << "\nbefore:\n" << says[0] << "after the downs:\n"
                                << says[kDowns];
    }
    std::printf("screens without a key focus:\n%sarrow's change by screen:\n%s", excluded.c_str(), report.c_str());
}

} // namespace
