// The transfer screens' list windows, the release list's order, and the player card's pages, slide,
// digits and scrolls, as tables of cases.
#include "career/TransferMenus.h"
#include "menus/PlayerCard.h"
#include "menus/SquadRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TransferRules::Window;

TEST(TransferRules, TheScrollingListStepsWithinItsRows) {
    struct Case {
        const char* what;
        int n;
        Window before;
        bool down;
        Window after;
        bool sound;
    };
    // The selected row is first + cursor, and the window shows eleven rows. With 22 rows the last
    // reachable state is {11, 10}, which is row 21. From {0, 10} a step down can't move the cursor
    // further, so first goes to 1 and the selection goes from row 10 to row 11.
    const Case cases[] = {
        {"down inside the window", 22, {0, 3}, true, {0, 4}, true},
        {"down from the last window row scrolls", 22, {0, 10}, true, {1, 10}, true},
        {"down at the end stays, silent", 22, {11, 10}, true, {11, 10}, false},
        {"down on a short list stops at its last row", 5, {0, 4}, true, {0, 4}, false},
        {"up inside the window", 22, {2, 5}, false, {2, 4}, true},
        {"up from the top row scrolls back", 22, {2, 0}, false, {1, 0}, true},
        {"up at the very top stays, silent", 22, {0, 0}, false, {0, 0}, false},
        {"an empty list does nothing", 0, {0, 0}, true, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w = c.before;
        // Both calls change the window in place and return whether the selection moved. At either
        // end, or on an empty list, they return false and leave the window as it was.
        const bool sound = c.down ? TransferRules::Down(w, c.n) : TransferRules::Up(w, c.n);
        EXPECT_EQ(w.first, c.after.first);
        EXPECT_EQ(w.cursor, c.after.cursor);
        EXPECT_EQ(sound, c.sound);
        EXPECT_GE(w.first, 0);
    }
}

TEST(TransferRules, AfterARowLeavesTheViewStaysOnTheList) {
    struct Case {
        const char* what;
        int n; // rows left
        Window before;
        Window after;
    };
    // With 20 rows left, first can be at most 20 - 11 = 9. That is why {10, 4} also moves to {9,
    // 4}, although its cursor was still on a valid row. An emptied list keeps {0, 0} here, not the
    // -1 that the paged lists use.
    const Case cases[] = {
        {"the last row while scrolled: the view moves up one", 20, {10, 10}, {9, 10}},
        {"a middle row while scrolled to the end", 20, {10, 4}, {9, 4}},
        {"a row with the view at the top", 20, {0, 5}, {0, 5}},
        {"the last row of a short list: the cursor follows", 4, {0, 4}, {0, 3}},
        {"the only row", 0, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w = c.before;
        // The count passed is the one after the row has gone, while the window still describes the
        // longer list.
        TransferRules::AfterRemoval(w, c.n);
        EXPECT_EQ(w.first, c.after.first);
        EXPECT_EQ(w.cursor, c.after.cursor);
    }
}

TEST(TransferRules, PagedListsPageByElevenAndAnEmptyOneHasNoCursor) {
    // Fourteen queued: down from the eleventh entry shows the second page, entries 12-14.
    int cursor = 0;
    // Here the cursor is an index into the whole list, not a row within the window. Eleven steps
    // from 0 reach index 11, the twelfth entry, which opens the second page.
    for (int i = 0; i < 11; ++i)
        cursor = TransferRules::PagedDown(cursor, 14);
    EXPECT_EQ(cursor, 11);
    EXPECT_EQ(TransferRules::PageFirst(cursor), 11);
    // Only two of these five steps can move, to 12 and 13; the others stay on the last entry
    // without wrapping.
    for (int i = 0; i < 5; ++i)
        cursor = TransferRules::PagedDown(cursor, 14);
    EXPECT_EQ(cursor, 13);
    // Three steps up go 13, 12, 11, 10, and the last one crosses back onto the first page.
    cursor = TransferRules::PagedUp(TransferRules::PagedUp(TransferRules::PagedUp(cursor, 14), 14), 14);
    EXPECT_EQ(cursor, 10);
    EXPECT_EQ(TransferRules::PageFirst(cursor), 0);
    EXPECT_EQ(TransferRules::PagedUp(0, 14), 0);
    // Empty: the cursor stays at -1 both ways.
    EXPECT_EQ(TransferRules::PagedDown(-1, 0), -1);
    EXPECT_EQ(TransferRules::PagedUp(-1, 0), -1);
    // Even without a cursor the page starts at 0, never at a negative index.
    EXPECT_EQ(TransferRules::PageFirst(-1), 0);
}

TEST(TransferRules, TheReleaseListTakesEachRosterSlotOnce) {
    struct Case {
        const char* what;
        std::vector<int32_t> order;
        int roster;
        std::vector<int> slots;
    };
    // The result holds each slot from 0 to roster - 1 exactly once: valid entries first, in their
    // given order, then the slots not named, ascending. For {3, 2} and a roster of 5, that is 3,
    // 2, then 0, 1, 4.
    const Case cases[] = {
        {"the order as it stands", {2, 0, 1, 3}, 4, {2, 0, 1, 3}},
        {"an entry beyond the roster is skipped", {5, 0, 1, 2}, 3, {0, 1, 2}},
        {"a repeated entry counts once; the missing slot follows", {1, 1, 0, 0}, 3, {1, 0, 2}},
        {"unset entries: the roster's order", {-1, -1, -1, -1}, 3, {0, 1, 2}},
        {"an order shorter than the roster", {3, 2}, 5, {3, 2, 0, 1, 4}},
        {"no roster", {0, 1, 2}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TransferRules::ReleaseOrder(c.order.data(), static_cast<int>(c.order.size()), c.roster), c.slots);
    }
}

TEST(PlayerCard, TheSlideTurnsThePageOnceAndTheKeypadAtOnce) {
    CPlayerCard card;
    card.Reset();
    EXPECT_TRUE(card.StartSlide(true));
    for (int f = 0; f < 5; ++f)
        EXPECT_FALSE(card.Step());
    // A second drag while the slide runs does not restart it.
    EXPECT_FALSE(card.StartSlide(false));
    // The count is still 5, so the refused drag changed neither the progress nor, as the page
    // reached below shows, the direction.
    EXPECT_EQ(card.SlideCount(), 5);
    for (int f = 0; f < 4; ++f)
        EXPECT_FALSE(card.Step());
    EXPECT_EQ(card.Page(), 0);
    // Step returns true only on the frame that turns the page, here the tenth.
    EXPECT_TRUE(card.Step());
    EXPECT_EQ(card.Page(), 1);
    EXPECT_TRUE(card.SlideIdle());
    // Once idle, further frames must not turn the page again.
    for (int f = 0; f < 20; ++f)
        EXPECT_FALSE(card.Step());
    EXPECT_EQ(card.Page(), 1);
    // Sliding left from page 0 gives page 2; the keypad wraps at once both ways.
    card.Reset();
    ASSERT_TRUE(card.StartSlide(false));
    for (int f = 0; f < CPlayerCard::kSlideFrames; ++f)
        card.Step();
    EXPECT_EQ(card.Page(), 2);
    card.PageRight();
    EXPECT_EQ(card.Page(), 0);
    card.PageLeft();
    EXPECT_EQ(card.Page(), 2);
    // No player: no card.
    EXPECT_FALSE(card.HasPlayer());
    // A non-null pointer is not enough: a blank record also counts as no player.
    SPlayerExDatabase blank = SPlayerExDatabase::Blank();
    card.SetPlayer(&blank);
    EXPECT_FALSE(card.HasPlayer());
}

TEST(PlayerCard, AbilityDigitsAndColours) {
    struct Case {
        int value;
        int tens, units;
        uint32_t colour;
    };
    // The values sit on both sides of the colour limits at 95, 90 and 70. The tens figure may be
    // 10, as for 100, and is 0 below ten.
    const Case cases[] = {
        {100, 10, 0, 0xFFB10000u}, {95, 9, 5, 0xFFB10000u}, {94, 9, 4, 0xFFEB3434u}, {90, 9, 0, 0xFFEB3434u},
        {89, 8, 9, 0xFFE76B11u},   {70, 7, 0, 0xFF00A000u}, {69, 6, 9, 0xFFFFFFFFu}, {5, 0, 5, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const PlayerCardRules::Digits d = PlayerCardRules::AbilityDigits(c.value);
        EXPECT_EQ(d.tens, c.tens);
        EXPECT_EQ(d.units, c.units);
        EXPECT_EQ(SquadRules::AbilityColour(c.value), c.colour);
    }
}

TEST(PlayerCard, SpecialsScrollFromSixLinesAndNamesFromTheBoxWidth) {
    // Five lines stay; six scroll one a frame and restart at -70 past 15 per listed ability.
    EXPECT_EQ(PlayerCardRules::NextSpecialScroll(0, 5, 5), 0);
    // An offset of 7 left from a longer list drops back to 0 when the lines fit.
    EXPECT_EQ(PlayerCardRules::NextSpecialScroll(7, 5, 5), 0);
    EXPECT_EQ(PlayerCardRules::NextSpecialScroll(0, 6, 6), 1);
    // Six abilities give a limit of 6 x 15 = 90. The limit itself is still shown, and only the
    // step beyond it restarts at -70.
    EXPECT_EQ(PlayerCardRules::NextSpecialScroll(89, 6, 6), 90);
    EXPECT_EQ(PlayerCardRules::NextSpecialScroll(90, 6, 6), -70);
    // A name as wide as its box scrolls, a narrower one stays; past 100 it restarts at minus its width.
    EXPECT_EQ(PlayerCardRules::NextNameScroll(0, 116, 116), 1);
    EXPECT_EQ(PlayerCardRules::NextNameScroll(5, 115, 116), 0);
    // The step from 100 would give 101, so the name restarts at -140, its own width and not that
    // of the box.
    EXPECT_EQ(PlayerCardRules::NextNameScroll(100, 140, 116), -140);
}
