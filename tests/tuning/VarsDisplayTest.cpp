// The editor's drawing as calls on a recording canvas: buttons, the panel of a group with its
// selected line, the debug group's longer panel, the animation history and the overlay's lines.
#include "TuningTestHost.h"

#include "tuning/VarsCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the editor through VarsManager's static functions and compares what it draws, in scaled
// pixels, with exact expected calls. A test opens the editor, runs handleVars to take in the
// host's pointer, may then set the group, scroll and selection directly, and calls Draw, which
// records one fresh frame. The recorded order matters: the seven button fills come first and the
// group's panel is fill 7. The manager's state is static, so each step in a test builds on the one
// before.
constexpr float kSx = 2.1333334f;
constexpr float kSy = 1.875f;

class RecordingCanvas : public IVarsCanvas {
public:
    struct Fill {
        int x, y, w, h;
        unsigned argb;
    };
    struct Text {
        std::string text;
        int x, y, anchor;
        unsigned argb;
    };
    void Begin() override { ++begins; }
    void End() override { ++ends; }
    void FillRect(int x, int y, int w, int h, unsigned argb) override { fills.push_back({x, y, w, h, argb}); }
    // The text is copied into a std::string, so a recorded line stays valid even if the caller
    // reuses its buffer for the next one.
    void DrawText(const char* text, int x, int y, int anchor, unsigned argb) override {
        texts.push_back({text, x, y, anchor, argb});
    }
    float LayoutScaleX() override { return kSx; }
    float LayoutScaleY() override { return kSy; }

    // Matches the whole string and returns the first hit, or null if there is none. The pointer
    // goes into texts, so it must not be used after the next Draw, which replaces the vector.
    const Text* Find(const std::string& text) const {
        for (const Text& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    int begins = 0, ends = 0;
    std::vector<Fill> fills;
    std::vector<Text> texts;
};

// Pixel y of text line k: a line is 14 layout units, 26.25 pixels, and the product is cut to an
// int only at the end. Line(0) is 120 and Line(1) is 146 (from 146.25); rounding the line height
// first would drift further with each line.
int Line(int k) { return static_cast<int>((64 + 14 * k) * kSy); }

class VarsDisplayTest : public TuningTest {
protected:
    void SetUp() override {
        TuningTest::SetUp();
        // Created after the base SetUp and deleted before the base TearDown, so the manager's
        // whole life falls while the host is installed and the lighting sets are saved.
        m_vars = new VarsManager();
        VarsManager::setGamePtr(nullptr);
        host.canvas = &canvas;
    }
    void TearDown() override {
        delete m_vars;
        TuningTest::TearDown();
    }
    void Draw() {
        // Assigning a new value empties the record but keeps the object's address, so host.canvas
        // still points at it.
        canvas = RecordingCanvas();
        VarsManager::displayVars();
    }
    // Index of the group's first variable, or -1 if it has none. Groups are contiguous in the
    // table, so adding a line's offset to this index stays within the group.
    static int First(int group) {
        for (int i = 0; i < VarsManager::kVarCount; ++i)
            if (VarsManager::m_Vars[i].group == group)
                return i;
        return -1;
    }
    RecordingCanvas canvas;
    VarsManager* m_vars = nullptr;
};

} // namespace

TEST_F(VarsDisplayTest, NothingIsDrawnInNormalPlay) {
    VarsManager::handleVars();
    Draw();
    // Not even Begin may be called while the editor has not been opened, so normal play leaves the
    // canvas untouched.
    EXPECT_EQ(canvas.begins, 0);
    EXPECT_TRUE(canvas.fills.empty());
    EXPECT_TRUE(canvas.texts.empty());
    // Without a canvas the open editor draws nowhere and nothing fails.
    VarsManager::openEditor();
    host.canvas = nullptr;
    VarsManager::displayVars();
}

TEST_F(VarsDisplayTest, ButtonsFillTheirScaledRectanglesWithLabelsCentred) {
    VarsManager::openEditor();
    // The pointer held on "R" presses it.
    host.pointerDown = true;
    // Two units inside the button's corner, in layout coordinates; the expected rectangles below
    // are in scaled pixels.
    host.pointerX = VarsManager::gVarButtons[VAR_BUTTON_R].x + 2;
    host.pointerY = VarsManager::gVarButtons[VAR_BUTTON_R].y + 2;
    VarsManager::handleVars();
    Draw();
    EXPECT_EQ(canvas.begins, 1);
    EXPECT_EQ(canvas.ends, 1);
    ASSERT_GE(canvas.fills.size(), 7u);
    struct Case {
        int button;
        int x, y, w, h;
        unsigned argb;
        const char* label;
    } cases[] = {
        {VAR_BUTTON_DEBUG, 921, 255, 102, 90, 0xE0000000u, "Debug"},
        {VAR_BUTTON_L, 8, 7, 93, 82, 0xE0000000u, "L"},
        {VAR_BUTTON_R, 110, 7, 93, 82, 0xE0FF8080u, "R"},
        {VAR_BUTTON_B, 520, 7, 93, 82, 0xE0000000u, "B"},
    };
    // The button constants index the fills directly, which holds only while the buttons are drawn
    // first and in the order of their numbers. Labels are centred with integer halves: "L" is at x
    // = 8 + 93 / 2 = 54.
    for (const Case& c : cases) {
        const RecordingCanvas::Fill& f = canvas.fills[c.button];
        EXPECT_EQ(f.x, c.x) << c.label;
        EXPECT_EQ(f.y, c.y) << c.label;
        EXPECT_EQ(f.w, c.w) << c.label;
        EXPECT_EQ(f.h, c.h) << c.label;
        EXPECT_EQ(f.argb, c.argb) << c.label;
        const RecordingCanvas::Text* t = canvas.Find(c.label);
        ASSERT_NE(t, nullptr) << c.label;
        EXPECT_EQ(t->x, c.x + c.w / 2) << c.label;
        EXPECT_EQ(t->y, c.y + c.h / 2) << c.label;
        EXPECT_EQ(t->anchor, 1 | 2) << c.label;
        EXPECT_EQ(t->argb, 0xFFFFFFFFu) << c.label;
    }
    // The overlay's button closes the editor: only "Debug" stays drawn, without the panel.
    host.pointerDown = false;
    // One update with the pointer up separates the two presses, so the one on "Debug" begins as a
    // new press and not as a slide from "R".
    VarsManager::handleVars();
    host.pointerDown = true;
    host.pointerX = VarsManager::gVarButtons[VAR_BUTTON_DEBUG].x + 2;
    host.pointerY = VarsManager::gVarButtons[VAR_BUTTON_DEBUG].y + 2;
    VarsManager::handleVars();
    Draw();
    ASSERT_EQ(canvas.fills.size(), 1u);
    EXPECT_EQ(canvas.fills[0].argb, 0xE0FF8080u);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, "Debug");
}

TEST_F(VarsDisplayTest, PanelListsTheGroupFromTheScrollWithTheSelectionMarked) {
    VarsManager::openEditor();
    VarsManager::handleVars();
    // Set after handleVars, with nothing but Draw following, so the frame shows exactly these
    // values. Scroll 3 with ten visible lines covers offsets 3 to 12, which puts the selection on
    // the last one.
    VarsManager::m_iCurGroupID = VAR_GRP_SHOOT;
    VarsManager::m_iCurScroll = 3;
    VarsManager::m_iCurSelection = 12;
    const int first = First(VAR_GRP_SHOOT);
    Draw();
    // The panel follows the seven buttons.
    ASSERT_GE(canvas.fills.size(), 8u);
    const RecordingCanvas::Fill& panel = canvas.fills[7];
    EXPECT_EQ(panel.x, 0);
    EXPECT_EQ(panel.y, 116);
    EXPECT_EQ(panel.w, 315);
    EXPECT_EQ(panel.h, 296); // 8 + 11 lines of 26.25
    EXPECT_EQ(panel.argb, 0x7F000000u);
    const RecordingCanvas::Text* header = canvas.Find("15/35 SHOOT (step)");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->x, 8);
    EXPECT_EQ(header->y, 120);
    int lines = 0;
    // Keeps only the panel's variable lines: the header shares their x of 8 but lies at y = 120,
    // and the button labels are centred elsewhere.
    for (const RecordingCanvas::Text& t : canvas.texts) {
        if (t.y <= header->y || t.x != 8)
            continue;
        const int k = lines++;
        const Var& v = VarsManager::m_Vars[first + 3 + k];
        const bool selected = 3 + k == 12;
        EXPECT_EQ(t.text, std::string(selected ? ">" : "").append(v.name).append(" ").append(std::to_string(v.value)));
        // The header takes Line(0), so variable k stands on line k + 1.
        EXPECT_EQ(t.y, Line(k + 1)) << t.text;
        EXPECT_EQ(t.argb, selected ? 0xFF00F6FFu : 0xFFFFFFFFu) << t.text;
    }
    EXPECT_EQ(lines, 10);
    // Continuous mode shows in the header.
    VarsManager::m_bContinuous = true;
    Draw();
    EXPECT_NE(canvas.Find("15/35 SHOOT (cont)"), nullptr);
}

TEST_F(VarsDisplayTest, DebugGroupShowsFourteenLinesAndShortGroupsStopAtTheirEnd) {
    VarsManager::openEditor();
    VarsManager::handleVars();
    struct Case {
        int group;
        int panelHeight;
        int lines;
    } cases[] = {
        {VAR_GRP_DEBUG, 401, 14}, // 17 variables, 14 shown
        {VAR_GRP_ANIMS, 296, 9},  // 9 variables
    };
    // Panel height is 8 plus 26.25 for the header and each line slot, cut to an int: 15 rows give
    // 401 and 11 give 296. The height does not shrink for a short group, so the 9 variables of
    // VAR_GRP_ANIMS leave one slot empty.
    for (const Case& c : cases) {
        VarsManager::m_iCurGroupID = c.group;
        VarsManager::m_iCurScroll = 0;
        VarsManager::m_iCurSelection = 0;
        Draw();
        ASSERT_GE(canvas.fills.size(), 8u);
        EXPECT_EQ(canvas.fills[7].h, c.panelHeight) << c.group;
        int lines = 0;
        for (const RecordingCanvas::Text& t : canvas.texts)
            lines += t.x == 8 && t.y > 120 && t.y < 116 + c.panelHeight;
        EXPECT_EQ(lines, c.lines) << c.group;
    }
}

TEST_F(VarsDisplayTest, HistoryAndPlayerLinesShowInTheAnimationGroupsOnly) {
    // The braces zero the stats, which have no initialiser of their own; only the four shown in
    // the overlay are then set.
    TestPlayer player{};
    player.stats[11] = 71;
    player.stats[2] = 82;
    player.stats[3] = 80;
    player.stats[12] = 64;
    host.user = AsPlayer(&player);
    host.moveSpeed = 1.5f;
    // The host returns this name for every animation id, so both history entries end in "_fast"
    // and differ only by their three-digit id.
    host.animName = "Run_Fast.anim";
    VarsManager::openEditor();
    VarsManager::handleVars();
    VarsManager::pushAnimInHistory(7, nullptr);
    VarsManager::pushAnimInHistory(12, nullptr);
    // Stat 3 is the player's 80 set above, which is where "Technique -> 80" gets its number.
    VarsManager::m_Vars[VAR_ANIMS_STAT_ID].value = 3;
    VarsManager::m_Vars[VAR_ANIMS_ID].value = 25;
    // The first and last groups lie outside the animation range, one on each side, and check that
    // the extra lines stay away there.
    for (int group : {VAR_GRP_SHOOT, VAR_GRP_ANIMS, VAR_GRP_ACCELERATION, VAR_GRP_DPAD}) {
        VarsManager::m_iCurGroupID = group;
        VarsManager::m_iCurScroll = VarsManager::m_iCurSelection = 0;
        Draw();
        const bool animGroup = group >= VAR_GRP_ANIMS && group <= VAR_GRP_ACCELERATION;
        // Newest first, on the strip at x = 256 in the layout.
        const RecordingCanvas::Text* newest = canvas.Find("012_fast (100%)");
        const RecordingCanvas::Text* older = canvas.Find("007_fast (100%)");
        // Outside the animation groups both pointers are expected to be null, so the loop must
        // continue before the positions are read.
        ASSERT_EQ(newest != nullptr, animGroup) << group;
        ASSERT_EQ(older != nullptr, animGroup) << group;
        const RecordingCanvas::Text* stats = canvas.Find("D=71 S=82 T=80 A=64\nxcurSpd=1.50");
        EXPECT_EQ(stats != nullptr, animGroup) << group;
        // Group 17 adds the edited animation's stat with the player's value and its speed for him.
        EXPECT_EQ(canvas.Find("Technique -> 80") != nullptr, group == VAR_GRP_ANIMS) << group;
        EXPECT_EQ(canvas.Find("run_fast, 112%") != nullptr, group == VAR_GRP_ANIMS) << group;
        if (!animGroup)
            continue;
        EXPECT_EQ(newest->x, 554);
        EXPECT_EQ(newest->y, Line(0));
        EXPECT_EQ(older->y, Line(1));
        bool strip = false;
        // The strip is searched for among all fills, so its place in the drawing order is left
        // open. Its x is 256 * 2.1333 cut to 546, with the text 8 further right, and two entries
        // make it 8 + 52.5, cut to 60, high.
        for (const RecordingCanvas::Fill& f : canvas.fills)
            strip |=
                f.x == 546 && f.y == Line(0) - 4 && f.argb == 0x7F000000u && f.h == static_cast<int>(8 + 2 * 14 * kSy);
        EXPECT_TRUE(strip) << group;
    }
}
