// The on-screen keyboard and edit box: keys found by their areas, typing on release in the keyboard's
// case, the twelve-character limit, delete, OK and cancel, and the password box's stars.
#include "menus/EditBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The middle of key k's area in the 480x320 design space.
void KeyCentre(int k, int& x, int& y) {
    for (y = 80; y < 260; ++y)
        for (x = 40; x < 460; ++x)
            if (CCustomControl::KeyAt(x, y) == k && CCustomControl::KeyAt(x + 10, y + 10) == k)
                return;
    x = y = -1;
}

// Taps key k: down one frame, released the next.
void Tap(CCustomControl& c, int k) {
    int x = 0, y = 0;
    KeyCentre(k, x, y);
    ASSERT_GE(x, 0) << "key " << k;
    c.HandleTouch(x + 5, y + 5, true, false);
    c.HandleTouch(x + 5, y + 5, false, true);
}

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCustomControl::isupdate_newname = false;
        CCustomControl::newInputName[0] = '\0';
        m_box.OnEnter();
        m_box.SetActive(true);
        // The touch that opened the keyboard types nothing.
        m_box.HandleTouch(60, 110, false, true);
    }
    void TearDown() override {
        m_box.SetActive(false);
        CCustomControl::isupdate_newname = false;
        CCustomControl::isinLogin = false;
    }
    CCustomEditBox m_box{155, 190, 705, 50};
};

TEST_F(EditBoxTest, EveryKeyHasItsOwnAreaAndItsCharacter) {
    const std::string chars = "1234567890QWERTYUIOPASDFGHJKLZXCVBNM._ ";
    for (int k = 0; k < CCustomControl::kKeys; ++k) {
        int x = 0, y = 0;
        KeyCentre(k, x, y);
        EXPECT_GE(x, 0) << "key " << k << " has no area";
        if (k < CCustomControl::kShiftKey) {
            EXPECT_EQ(CCustomControl::KeyChar(k, true), chars[static_cast<size_t>(k)]) << k;
        }
    }
    EXPECT_EQ(CCustomControl::KeyChar(10, false), 'q');
    EXPECT_EQ(CCustomControl::KeyChar(CCustomControl::kShiftKey, true), 0);
    EXPECT_EQ(CCustomControl::KeyAt(0, 0), -1);
    // The point must lie strictly inside: key 0's area starts at (50, 102).
    EXPECT_EQ(CCustomControl::KeyAt(50, 110), -1);
    EXPECT_EQ(CCustomControl::KeyAt(51, 110), 0);
}

TEST_F(EditBoxTest, TypingFollowsTheCaseStopsAtTwelveAndDeletes) {
    EXPECT_STREQ(m_box.Typed(), "") << "the opening touch typed a key";
    Tap(m_box, 10);                          // q, upper case at first
    Tap(m_box, CCustomControl::kShiftKey);   // lower case
    Tap(m_box, 11);                          // w
    Tap(m_box, 36);                          // '.'
    Tap(m_box, 0);                           // '1'
    Tap(m_box, CCustomControl::kSpaceKey);
    EXPECT_STREQ(m_box.Typed(), "Qw.1 ");
    Tap(m_box, CCustomControl::kDeleteKey);
    EXPECT_STREQ(m_box.Typed(), "Qw.1");
    for (int i = 0; i < 20; ++i)
        Tap(m_box, 12);
    EXPECT_EQ(std::string(m_box.Typed()), "Qw.1eeeeeeee") << "twelve characters at most";
    for (int i = 0; i < 20; ++i)
        Tap(m_box, CCustomControl::kDeleteKey);
    EXPECT_STREQ(m_box.Typed(), "") << "delete on an empty text does nothing";
}

// The keyboard types no more than the box holds: a short name's box stops at 3, any box at 12.
TEST_F(EditBoxTest, TheKeyboardStopsAtTheBoxsMaximumLength) {
    const struct {
        int max;
        size_t typed;
    } cases[] = {{3, 3}, {12, 12}, {256, 12}, {0, 0}};
    for (const auto& c : cases) {
        m_box.SetTextLengthMax(c.max);
        m_box.OnEnter();
        for (int i = 0; i < 14; ++i)
            Tap(m_box, 12);
        EXPECT_EQ(std::string(m_box.Typed()).size(), c.typed) << c.max;
    }
}

TEST_F(EditBoxTest, AHeldKeyShowsPressedAndOkConfirmsWhatWasTyped) {
    int x = 0, y = 0;
    KeyCentre(20, x, y);
    m_box.HandleTouch(x + 5, y + 5, true, false);
    EXPECT_EQ(CCustomControl::m_pressButton, 20);
    EXPECT_STREQ(m_box.Typed(), "") << "a key types on release";
    m_box.HandleTouch(x + 5, y + 5, false, true);
    EXPECT_STREQ(m_box.Typed(), "A");
    // Cancel stores nothing while no confirmation is pending.
    m_box.HandleTouch(40, 300, true, false);
    m_box.HandleTouch(40, 300, false, true);
    EXPECT_FALSE(CCustomControl::isupdate_newname);
    EXPECT_STREQ(CCustomControl::newInputName, "");
    m_box.HandleTouch(440, 300, true, false);
    m_box.HandleTouch(440, 300, false, true);
    EXPECT_TRUE(CCustomControl::isupdate_newname);
    EXPECT_STREQ(CCustomControl::newInputName, "A");
    m_box.Reset();
    EXPECT_STREQ(CCustomControl::newInputName, "");
}

TEST(EditBox, APasswordBoxShowsStarsCutAtItsLength) {
    CCustomEditBox box(0, 0, 10, 10);
    box.SetValue("abc");
    EXPECT_STREQ(box.GetText(), "abc");
    box.SetPassword(true);
    EXPECT_STREQ(box.GetText(), "***");
    box.SetTextLengthMax(2);
    EXPECT_STREQ(box.GetText(), "**");
    EXPECT_STREQ(box.GetValue(), "abc");
    // A value longer than the box holds is cut at its 256 characters, shown or starred.
    const std::string longText(300, 'x');
    box.SetValue(longText.c_str());
    EXPECT_EQ(std::string(box.GetValue()), longText.substr(0, 256));
    box.SetTextLengthMax(1000);
    EXPECT_EQ(std::string(box.GetText()), std::string(256, '*'));
}

} // namespace

namespace {

// The smaller rename keyboard's hit-test: each region at its corners (bounds inclusive), the key
// number over the key block, and the fallback kind 9 just outside them.
TEST(EditBox, TheRenameKeyboardsHitTestFindsItsRegions) {
    const struct {
        int x, y, kind, key;
    } cases[] = {
        {129, 64, 0, 0},   {406, 161, 0, 40}, {153, 64, 0, 1},  {129, 86, 0, 10}, {300, 120, 0, 26},
        {346, 168, 2, -7}, {404, 186, 2, -7}, {111, 194, 3, -7}, {339, 213, 3, -7}, {346, 194, 4, -7},
        {404, 213, 4, -7}, {76, 116, 5, -7}, {124, 134, 5, -7}, {73, 168, 6, -7},  {124, 186, 6, -7},
        {128, 64, 9, -7},  {407, 100, 9, -7}, {200, 163, 9, -7}, {340, 200, 9, -7}, {0, 0, 9, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        int kind = -1, key = -7;
        EXPECT_EQ(CCustomControl::UpdateTouchRenKeyboard(c.x, c.y, kind, key), 0);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(key, c.key) << "the key is set over the key block only";
    }
}

} // namespace
