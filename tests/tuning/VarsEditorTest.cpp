// The editor's logic through its buttons: opening and closing, selection, groups and edits with
// their clamp order.
#include "TuningTestHost.h"

#include <gtest/gtest.h>

namespace {
// Drives the editor as a player would, by placing the test host's pointer on a button and running
// handleVars() one frame at a time, then reading the manager's static state. A press followed by
// an empty frame is one tap, while repeated frames on the same button are a hold, and the tests
// depend on that difference. Each test gets a manager of its own, because the variable table is
// only there while a manager exists. Tests that edit a value first point the group and selection
// at it.
class VarsEditorTest : public TuningTest {
protected:
    void SetUp() override {
        TuningTest::SetUp();
        m_vars = new VarsManager();
        VarsManager::setGamePtr(nullptr);
    }
    void TearDown() override {
        delete m_vars;
        TuningTest::TearDown();
    }
    // One editor frame with the pointer on button b (or nowhere for -1).
    void Frame(int b) {
        // With -1 the old pointer position stays in the host; only pointerDown says that nothing
        // is touched.
        host.pointerDown = b >= 0;
        if (b >= 0) {
            // One pixel in from the button's corner, so the pointer lands inside it and not on its
            // edge.
            host.pointerX = VarsManager::gVarButtons[b].x + 1;
            host.pointerY = VarsManager::gVarButtons[b].y + 1;
        }
        VarsManager::handleVars();
    }
    void Tap(int b) {
        Frame(b);
        // The empty frame ends the press. Without it, a second tap on the same button would count
        // as a hold and wait for the repeat delay.
        Frame(-1);
    }
    // Selects variable index in its group, with the editor open.
    void Select(int index) {
        VarsManager::m_iCurGroupID = VarsManager::m_Vars[index].group;
        int first = index;
        // The selection counts from the group's first variable, not from the table's start, so
        // this walks back to that first one. It relies on a group's variables standing next to
        // each other: a variable three places after its group's first gets selection 3.
        while (first > 0 && VarsManager::m_Vars[first - 1].group == VarsManager::m_iCurGroupID)
            --first;
        VarsManager::m_iCurSelection = index - first;
    }
    VarsManager* m_vars = nullptr;
};
} // namespace

TEST_F(VarsEditorTest, ClosedEditorKeepsEverythingHidden) {
    EXPECT_TRUE(VarsManager::gVarButtons[VAR_BUTTON_DEBUG].visible);
    VarsManager::m_bVisible = true;
    Frame(VAR_BUTTON_DEBUG);
    EXPECT_FALSE(VarsManager::m_bVisible);
    for (const Button& b : VarsManager::gVarButtons)
        EXPECT_FALSE(b.visible);
    EXPECT_FALSE(VarsManager::m_bVarSettingIsActivated);
}

TEST_F(VarsEditorTest, DebugButtonClosesTheEditorButNeverReopensIt) {
    VarsManager::openEditor();
    Frame(-1);
    EXPECT_TRUE(VarsManager::gVarButtons[VAR_BUTTON_DEBUG].visible);
    Frame(VAR_BUTTON_DEBUG);
    EXPECT_FALSE(VarsManager::m_bVarSettingIsActivated);
    EXPECT_TRUE(VarsManager::m_bQuittingThisFrame);
    for (int i = VAR_BUTTON_L; i < VAR_BUTTON_COUNT; ++i)
        EXPECT_FALSE(VarsManager::gVarButtons[i].visible) << i;
    // Lifts the pointer first, so the next tap is a new press and not the rest of the one that
    // closed the editor.
    Frame(-1);
    Tap(VAR_BUTTON_DEBUG);
    EXPECT_FALSE(VarsManager::m_bVarSettingIsActivated);
    EXPECT_FALSE(VarsManager::m_bVisible);
    // The debug key opens it again.
    VarsManager::openEditor();
    EXPECT_TRUE(VarsManager::m_bVarSettingIsActivated);
    EXPECT_TRUE(VarsManager::m_bVisible);
}

TEST_F(VarsEditorTest, SelectionMovesWithinTheGroupAndScrollFollows) {
    VarsManager::openEditor();
    VarsManager::m_iCurGroupID = VAR_GRP_SHOOT; // 32 variables
    Tap(VAR_BUTTON_U);
    EXPECT_EQ(VarsManager::m_iCurSelection, 0);
    for (int i = 0; i < 12; ++i)
        Tap(VAR_BUTTON_D);
    // Ten rows fit the window: with selection 12 on the last row, the first row shown is 12 - 9 =
    // 3.
    EXPECT_EQ(VarsManager::m_iCurSelection, 12);
    EXPECT_EQ(VarsManager::m_iCurScroll, 3);
    // Held: one step at once, then one every 15 frames.
    for (int i = 0; i < 31; ++i)
        Frame(VAR_BUTTON_U);
    // The 31 held frames step on the 1st, 16th and 31st, so 12 becomes 9. Rows 3 to 12 are in view
    // and 9 is among them, so the scroll stays.
    EXPECT_EQ(VarsManager::m_iCurSelection, 9);
    EXPECT_EQ(VarsManager::m_iCurScroll, 3);
    Frame(-1);
    for (int i = 0; i < 40; ++i)
        Tap(VAR_BUTTON_D);
    // Forty taps from 9 would reach 49, but the selection stops at the group's last variable, 31,
    // and the scroll at 31 - 9 = 22.
    EXPECT_EQ(VarsManager::m_iCurSelection, 31);
    EXPECT_EQ(VarsManager::m_iCurScroll, 22);
    for (int i = 0; i < 31; ++i)
        Tap(VAR_BUTTON_U);
    EXPECT_EQ(VarsManager::m_iCurScroll, 0);
}

TEST_F(VarsEditorTest, NextGroupWrapsAfterTheLast) {
    VarsManager::openEditor();
    VarsManager::m_iCurGroupID = VAR_GRP_PERF_CHECK;
    // Starts away from 0 so that the reset to the new group's first variable shows.
    VarsManager::m_iCurSelection = 5;
    Tap(VAR_BUTTON_A);
    EXPECT_EQ(VarsManager::m_iCurGroupID, VAR_GRP_LIGHTS);
    EXPECT_EQ(VarsManager::m_iCurSelection, 0);
    EXPECT_EQ(VarsManager::m_iCurScroll, 0);
}

// An edit moves by the step, then takes the upper bound, then the lower one.
TEST_F(VarsEditorTest, EditsClampWithTheUpperBoundFirst) {
    struct Case {
        int index, start, button, expected;
    } cases[] = {
        {300, 1, VAR_BUTTON_R, 1},                                       // at its max
        {300, 0, VAR_BUTTON_L, 0},                                       // at its min
        {148, 2150, VAR_BUTTON_R, 2200},                                 // step 50
        {148, 9990, VAR_BUTTON_R, 10000}, {69, 0, VAR_BUTTON_R, 1},      // min 1 above max 0: always ends at the min
        {69, 0, VAR_BUTTON_L, 1},         {184, 120, VAR_BUTTON_R, 100}, // starts above its max
        {184, 120, VAR_BUTTON_L, 100},    {464, 4, VAR_BUTTON_L, 1},     {360, 0, VAR_BUTTON_R, 0}, // step 0
    };
    VarsManager::openEditor();
    for (const Case& c : cases) {
        Select(c.index);
        // Written straight into the table, so a case can start outside the variable's range, as
        // 184 does at 120 with a maximum of 100.
        VarsManager::m_Vars[c.index].value = c.start;
        Tap(c.button);
        EXPECT_EQ(VarsManager::m_Vars[c.index].value, c.expected) << "variable " << c.index << " from " << c.start;
    }
    // With minimum 1 and maximum 0, 5 drops to 0 and then rises to 1. Taking the lower bound first
    // would end at 0.
    EXPECT_EQ(ClampToRange(5, 1, 0), 1);
    EXPECT_EQ(ClampToRange(-5, 1, 0), 1);
}

TEST_F(VarsEditorTest, StepAndContinuousModes) {
    VarsManager::openEditor();
    Select(148);
    int start = VarsManager::m_Vars[148].value;
    for (int i = 0; i < 5; ++i)
        Frame(VAR_BUTTON_R);
    Frame(-1);
    EXPECT_EQ(VarsManager::m_Vars[148].value, start + 50);
    Tap(VAR_BUTTON_B);
    EXPECT_TRUE(VarsManager::m_bContinuous);
    for (int i = 0; i < 5; ++i)
        Frame(VAR_BUTTON_L);
    Frame(-1);
    // In continuous mode each of the five held frames steps by 50, which takes off 250.
    EXPECT_EQ(VarsManager::m_Vars[148].value, start + 50 - 250);
}

TEST_F(VarsEditorTest, EditsReachTheirCallback) {
    VarsManager::openEditor();
    Select(VAR_GROUND_TEX_ID);
    Tap(VAR_BUTTON_R);
    // Only the press frame edits, so one tap gives one change. The assertion stops the test before
    // changes[0] is read from an empty list.
    ASSERT_EQ(host.changes.size(), 1u);
    EXPECT_EQ(host.changes[0].var, VAR_GROUND_TEX_ID);
    EXPECT_EQ(host.changes[0].value, 1);
}
