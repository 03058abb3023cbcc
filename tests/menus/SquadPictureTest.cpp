// The squad screens drawn for real and read back from the 1024x600 frame: the card's ability colour
// bands, the ability chart's textured fan with its names off its backdrop's ring, and the formation
// preview's marks at the formation table's places, whole, with their numbers off the pitch's lines, over a
// fixture squad on the game's own team manager.
#include "tests/menus/MenuTestHost.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FrameMenu.h"
#include "tests/support/GameSurface.h"

#include "app/states/GSMenu.h"
#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/font/FontTexts.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/FormationPreview.h"
#include "menus/LineUpMenu.h"
#include "menus/PlayerCard.h"
#include "menus/StrategyMenus.h"
#include "menus/StrategyRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int SquadPictureSX(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_X); }
int SquadPictureSY(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_Y); }

class SquadPictures : public GameSurface {
protected:
    void SetUp() override {
        GameSurface::SetUp();
        StringInGame::Load(0);
        RegisterSquadMenus();
        RegisterStrategyMenus();
        LoadAllMenus(m_game.get());
        m_game->SetGameState(CGameState::GameStateMenu);
        Frame();
        CTeamManager* tm = m_game->GetAIManager()->GetTeamManager();
        ASSERT_NE(tm, nullptr);
        // Slot 0, shown first: the abilities the card's first page rows 0, 1, 2, 7 and 9 show.
        _PlayerDataBase records[18] = {};
        for (int k = 0; k < 18; ++k) {
            std::memcpy(records[k].name, "Fixture", 8);
            records[k].shirtNumber = static_cast<uint8_t>(k + 1);
            records[k].positions = k == 0 ? 1 : 8;
            for (uint8_t& a : records[k].ability)
                a = 65;
        }
        records[0].ability[0] = 97; // row 0, attack: 95 and more
        records[0].ability[1] = 92; // row 1, defence: 90-94
        records[0].ability[5] = 85; // row 2: 80-89
        records[0].ability[4] = 75; // row 7: 70-79
        records[0].ability[6] = 60; // row 9: below 70
        Team().SetSquad(records, 18);
        Team().ResetLineUp();
        NewMatchInfo& info = m_game->GetAIManager()->GetDevice()->GetNewMatchInfo();
        for (int k = 0; k < 30; ++k)
            info.squad[0][k].index = static_cast<int8_t>(k);
        CMenuFactory* menus = m_game->GetMenuFactory();
        menus->m_nMode = -1;
        menus->ChangeMenu(7, 0);
        Frame();
        m_menu = dynamic_cast<CFormationMenu*>(menus->GetCurrentMenu());
        ASSERT_NE(m_menu, nullptr);
    }
    void Frame() {
        m_game->Update();
        m_game->Paint();
    }
    CTeam& Team() { return m_game->GetAIManager()->GetTeamManager()->GetTeam(0); }

    ScopedMakerTable m_makers;
    CFormationMenu* m_menu = nullptr;
};

// The card's first page: the chart filled around its centre as far as each value reaches; its
// second page: the ability values in their colour bands.
TEST_F(SquadPictures, TheCardShowsTheChartAndTheAbilityBands) {
    ReadFrame();
    // Page 0: the chart's centre at (372, 221); the attack corner (97) reaches 51 up, the defence
    // corner (92) 45 down, the left and right ones (60 and 65) only 14.
    auto reddish = [this](int ux, int uy) {
        const Rgb c = At(SquadPictureSX(ux), SquadPictureSY(uy));
        return c.r > c.g + 50 && c.r > c.b + 50;
    };
    EXPECT_TRUE(reddish(372, 221 - 30)) << Describe(At(SquadPictureSX(372), SquadPictureSY(191)));
    EXPECT_TRUE(reddish(372, 221 + 30)) << Describe(At(SquadPictureSX(372), SquadPictureSY(251)));
    EXPECT_FALSE(reddish(372 + 25, 221)) << "past the short right corner: "
                                         << Describe(At(SquadPictureSX(397), SquadPictureSY(221)));
    EXPECT_FALSE(reddish(372 - 25, 221)) << "past the short left corner: "
                                         << Describe(At(SquadPictureSX(347), SquadPictureSY(221)));
    EXPECT_FALSE(reddish(372, 221 - 60)) << "past the attack corner";

    m_menu->OnItemMoveRight(); // card page 1
    Frame();
    ReadFrame();
    const struct {
        int row;
        Rgb colour;
        const char* band;
    } rows[] = {
        {0, {0xB1, 0x00, 0x00}, "95 and more"}, {1, {0xEB, 0x34, 0x34}, "90-94"}, {2, {0xE7, 0x6B, 0x11}, "80-89"},
        {7, {0x00, 0xA0, 0x00}, "70-79"},       {9, {0xFF, 0xFF, 0xFF}, "below 70"},
    };
    for (const auto& r : rows) {
        const int y = 66 + r.row * 15;
        const PixelRect swatch{SquadPictureSX(430) + 1, SquadPictureSY(y - 3) + 2, SquadPictureSX(4) - 2,
                               SquadPictureSY(7) - 4};
        EXPECT_GT(Coverage(swatch, r.colour, 12), 0.9) << "row " << r.row << " (" << r.band
                                                        << "): " << Describe(Average(swatch));
    }
}

// A set-up whose order names a slot beyond the squad (slot 20 of 18 in row 0, still a permutation of
// 0-29) draws no card for that row: neither its chart nor its labels.
TEST_F(SquadPictures, ASlotBeyondTheSquadDrawsNoCard) {
    NewMatchInfo& info = m_game->GetAIManager()->GetDevice()->GetNewMatchInfo();
    info.squad[0][0].index = 20;
    info.squad[0][20].index = 0;
    CMenuFactory* menus = m_game->GetMenuFactory();
    menus->ChangeMenu(5, 0);
    Frame();
    menus->ChangeMenu(7, 0);
    Frame();
    ASSERT_EQ(m_menu->SlotAt(m_menu->CardIndex()), 20);
    ReadFrame();
    const Rgb centre = At(SquadPictureSX(372), SquadPictureSY(221 - 30));
    EXPECT_FALSE(centre.r > centre.g + 50 && centre.r > centre.b + 50) << "no chart: " << Describe(centre);
    // The card's label column (texts 1571-1578) is empty: the box left of the chart keeps one colour.
    const PixelRect labels{SquadPictureSX(280), SquadPictureSY(56), SquadPictureSX(40), SquadPictureSY(110)};
    EXPECT_GT(Coverage(labels, Average(labels), 20), 0.95) << Describe(Average(labels));
    // The next row's footballer has his card again.
    m_menu->OnItemMoveDown();
    Frame();
    ReadFrame();
    EXPECT_LT(Coverage(labels, Average(labels), 20), 0.95) << "the labels of slot 1's card";
}

TEST_F(SquadPictures, TheFormationPreviewDrawsTheElevenAtTheirPlaces) {
    m_menu->m_bFormationView = true;
    Frame();
    ReadFrame();
    CFormationPreview* preview = m_game->GetMenuFactory()->GetFormationPreview();
    ASSERT_EQ(preview->GetControlTeam(), &Team());
    const Rgb kLine[4] = {{250, 160, 30}, {60, 110, 240}, {170, 80, 220}, {230, 50, 50}};
    int lines[4] = {};
    for (int slot = 0; slot < 11; ++slot) {
        int ux = 0, uy = 0;
        ASSERT_TRUE(preview->MarkPoint(296, 68, slot, false, ux, uy));
        const int line = slot == 0 ? 0 : Team().SlotFormation(slot).line;
        ASSERT_GE(line, 0);
        ASSERT_LE(line, 3);
        ++lines[line];
        const PixelRect mark{SquadPictureSX(ux) - 3, SquadPictureSY(uy) - 3, 6, 6};
        EXPECT_GT(Coverage(mark, kLine[line], 24), 0.8) << "slot " << slot << " line " << line << ": "
                                                         << Describe(Average(mark));
    }
    EXPECT_EQ(lines[0], 1) << "one keeper";
    EXPECT_GE(lines[1], 3) << "a back line";
    // The formation table decides the places: the keeper at the bottom, the forwards nearest the top.
    int keeperX = 0, keeperY = 0, forwardY = 600;
    preview->MarkPoint(296, 68, 0, false, keeperX, keeperY);
    for (int slot = 1; slot < 11; ++slot) {
        int x = 0, y = 0;
        preview->MarkPoint(296, 68, slot, false, x, y);
        forwardY = y < forwardY ? y : forwardY;
    }
    EXPECT_LT(forwardY + 100, keeperY);
}

// The tactics move the marks: each item its lines the way it means, the keeper always 5 lower.
TEST(FormationPreview, EachTacticMovesItsLines) {
    const struct {
        int items[3];
        int line, fromMiddle;
        int dx, dy;
    } cases[] = {
        {{1, 1, 1}, 0, 0, 0, 5},   {{0, 0, 0}, 0, 40, 0, 5},   // the keeper: 5 lower, whatever the tactics
        {{1, 1, 1}, 3, 30, 0, 0},  {{1, 1, 1}, 1, -30, 0, 0},  // the middle values move nobody
        {{0, 1, 1}, 3, 0, 0, 6},   {{2, 1, 1}, 3, 0, 0, -6},   // item 1: the attack back or up by 6
        {{0, 1, 1}, 2, 0, 0, 3},   {{2, 1, 1}, 2, 0, 0, -3},   // the midfield by 3
        {{0, 1, 1}, 1, 0, 0, 0},   {{2, 1, 1}, 1, 0, 0, 0},   // the back line keeps its place
        {{1, 0, 1}, 2, 30, -2, 0}, {{1, 0, 1}, 2, -30, 2, 0},  // item 2 narrow: 2 nearer the middle
        {{1, 2, 1}, 2, 30, 2, 0},  {{1, 2, 1}, 2, -30, -2, 0}, // wide: 2 further out
        {{1, 0, 1}, 2, 10, 0, 0},  {{1, 2, 1}, 2, -10, 0, 0},  // within 10 of the middle: not at all
        {{1, 1, 0}, 1, 0, 0, 2},   {{1, 1, 2}, 1, 0, 0, -4},   // item 3: the back line 2 deeper or 4 higher
        {{1, 1, 2}, 3, 0, 0, 0},                               // the attack does not follow it
        {{2, 2, 2}, 3, 30, 2, -6},                             // items add up
    };
    for (const auto& c : cases) {
        int dx = 99, dy = 99;
        CFormationPreview::TacticShift(c.items, c.line, c.fromMiddle, dx, dy);
        EXPECT_EQ(dx, c.dx) << c.items[0] << c.items[1] << c.items[2] << " line " << c.line << " at " << c.fromMiddle;
        EXPECT_EQ(dy, c.dy) << c.items[0] << c.items[1] << c.items[2] << " line " << c.line << " at " << c.fromMiddle;
    }
}

// On the preview itself: pushing the lines up raises every forward's mark, and a footballer sent off
// or injured leaves his place empty.
TEST_F(SquadPictures, TheFormationPreviewFollowsTheTacticsAndLeavesOutTheUnavailable) {
    m_menu->m_bFormationView = true;
    CFormationPreview* preview = m_game->GetMenuFactory()->GetFormationPreview();
    ASSERT_EQ(preview->GetControlTeam(), &Team());
    int forward = -1;
    for (int slot = 1; slot < 11 && forward < 0; ++slot)
        if (Team().SlotFormation(slot).line == 3)
            forward = slot;
    ASSERT_GE(forward, 0) << "no forward in the formation";
    int backX = 0, backY = 0, upX = 0, upY = 0;
    Team().SetTeamTactic(11, 0);
    ASSERT_TRUE(preview->MarkPoint(296, 68, forward, false, backX, backY));
    Team().SetTeamTactic(11, 2);
    ASSERT_TRUE(preview->MarkPoint(296, 68, forward, false, upX, upY));
    EXPECT_EQ(backY - upY, 12) << "the forward's mark between the attack held back and pushed up";
    EXPECT_EQ(backX, upX);
    Team().SetTeamTactic(11, 1);

    int x = 0, y = 0;
    ASSERT_TRUE(preview->MarkPoint(296, 68, forward, false, x, y));
    const PixelRect mark{SquadPictureSX(x) - 3, SquadPictureSY(y) - 3, 6, 6};
    const Rgb attack{230, 50, 50};
    Frame();
    ReadFrame();
    ASSERT_GT(Coverage(mark, attack, 24), 0.8) << "the forward's mark before: " << Describe(Average(mark));
    for (const bool injured : {true, false}) {
        SCOPED_TRACE(injured ? "injured" : "sent off");
        if (injured)
            Team().SetInjured(forward, true);
        else
            Team().SetSentOff(forward, true);
        EXPECT_TRUE(preview->IsSlotUnavailable(forward, nullptr));
        Frame();
        ReadFrame();
        EXPECT_LT(Coverage(mark, attack, 24), 0.2) << "still drawn: " << Describe(Average(mark));
        Team().SetInjured(forward, false);
        Team().SetSentOff(forward, false);
    }
    EXPECT_FALSE(preview->IsSlotUnavailable(forward, nullptr));
}

// What the preview adds on the tactics page: the offside trap's flag waving at the defence's side
// while the trap's row is chosen and the team plays it, and the badge of the team's mentality while
// that row is chosen, from all-out defence (blue, chevrons down) to all-out attack (red, chevrons up).
TEST_F(SquadPictures, TheFormationPreviewShowsTheTrapsFlagAndTheMentalitysBadge) {
    CFormationPreview* preview = m_game->GetMenuFactory()->GetFormationPreview();
    ASSERT_EQ(preview->GetControlTeam(), &Team());
    CGraphics* g = m_game->GetGraphics();
    ASSERT_NE(g, nullptr);
    constexpr int kX = 296, kY = 68;
    auto paint = [&](bool marker, bool badge) {
        Frame();
        g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
        preview->PaintFormation(g, kX, kY, -1, false, nullptr, nullptr, marker, 0, badge);
        g->EndDraw2D(true);
        ReadFrame();
    };
    // The flag's red and yellow beside its pole, whose foot stands on the right touchline above the
    // back line.
    int poleX = 0, poleY = 0;
    preview->TrapFlagPoint(kX, kY, false, nullptr, poleX, poleY);
    const PixelRect flag{SquadPictureSX(poleX) - 12, SquadPictureSY(poleY) - 50, 46, 52};
    auto flagPixels = [&] {
        int red = 0, yellow = 0;
        for (int y = flag.y; y < flag.y + flag.h; ++y)
            for (int x = flag.x; x < flag.x + flag.w; ++x) {
                const Rgb c = At(x, y);
                red += c.r > 180 && c.g < 80 && c.b < 80;
                yellow += c.r > 200 && c.g > 170 && c.b < 90;
            }
        return std::min(red, yellow);
    };
    const struct {
        int trap; // the offside trap's tactic: 0 plays it
        bool marker;
        bool shown;
    } flags[] = {{0, true, true}, {1, true, false}, {0, false, false}};
    for (const auto& c : flags) {
        SCOPED_TRACE(testing::Message() << "trap " << c.trap << " marker " << c.marker);
        Team().SetTeamTactic(18, c.trap);
        paint(c.marker, false);
        if (c.shown) {
            EXPECT_GE(flagPixels(), 40) << "no flag";
        } else {
            EXPECT_LT(flagPixels(), 5) << "a flag";
        }
    }
    // It waves: four steps of four paints each, in turn.
    Team().SetTeamTactic(18, 0);
    std::vector<int> steps;
    for (int i = 0; i < 17; ++i) {
        preview->PaintFormation(g, kX, kY, -1, false, nullptr, nullptr, true, 0, false);
        steps.push_back(preview->TrapStep());
    }
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_TRUE(steps[i] == steps[i - 1] || steps[i] == (steps[i - 1] + 1) % 4) << i;
    for (int step = 0; step < 4; ++step)
        EXPECT_GE(std::count(steps.begin(), steps.end(), step), 3) << step;
    Team().SetTeamTactic(18, 1);
    EXPECT_EQ(preview->TrapStep(), -1);

    // The badge in the pitch's top left corner, centred 30 pixels in.
    const int bx = SquadPictureSX(kX) + 30, by = SquadPictureSY(kY) + 30;
    const struct {
        int mentality;
        int chevrons; // 1 up, -1 down, 0 the level bar
        bool red;     // the disc red, else blue
    } badges[] = {{0, -1, false}, {1, -1, false}, {2, 0, false}, {3, 1, true}, {4, 1, true}};
    for (const auto& b : badges) {
        SCOPED_TRACE(b.mentality);
        Team().SetTeamTactic(0, b.mentality);
        EXPECT_EQ(preview->BadgeFrame(), CFormationPreview::kBadgeFrame + b.mentality);
        paint(false, true);
        const Rgb disc = At(bx - 11, by);
        if (b.mentality != 2) {
            EXPECT_TRUE(b.red ? disc.r > disc.b + 80 : disc.b > disc.r + 80) << Describe(disc);
        }
        // A chevron widens towards its base: going down the rows, the white mark's width grows under
        // chevrons up and shrinks under chevrons down.
        int white = 0, widens = 0, last = 0;
        for (int y = by - 13; y <= by + 13; ++y) {
            int width = 0;
            for (int x = bx - 10; x <= bx + 10; ++x) {
                const Rgb c = At(x, y);
                width += c.r > 200 && c.g > 200 && c.b > 200;
            }
            white += width;
            if (y > by - 13 && width != last)
                widens += width > last ? 1 : -1;
            last = width;
        }
        EXPECT_GE(white, 30) << "no white mark on the badge";
        if (b.chevrons > 0) {
            EXPECT_GE(widens, 4) << "the chevrons do not point up";
        } else if (b.chevrons < 0) {
            EXPECT_LE(widens, -4) << "the chevrons do not point down";
        } else {
            EXPECT_LE(std::abs(widens), 1) << "not a level bar";
        }
    }
    Team().SetTeamTactic(0, 4);
    paint(false, false);
    const Rgb none = At(bx - 11, by);
    EXPECT_FALSE(none.r > none.b + 80) << "a badge nobody asked for: " << Describe(none);
}

// On the tactics page's preview nothing covers a footballer's mark: the offside trap's flag stands
// clear of every mark (it stood on the third defender's), and each shirt number, the keeper's among
// them, lies off every mark and on the pitch (the centre back's lay on the keeper's mark, the
// keeper's below the pitch).
TEST_F(SquadPictures, NoFlagOrNumberCoversAMarkOfTheFormationPreview) {
    CFormationPreview* preview = m_game->GetMenuFactory()->GetFormationPreview();
    ASSERT_EQ(preview->GetControlTeam(), &Team());
    CGraphics* g = m_game->GetGraphics();
    ASSERT_NE(g, nullptr);
    constexpr int kX = 308, kY = 44;
    Team().SetTeamTactic(18, 0);
    std::vector<Rgb> with, without, unflagged;
    auto paint = [&](std::vector<Rgb>& into, bool marker) {
        Frame();
        g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
        // The preview alone: the page's own texts cleared from around it.
        g->m_color = 0xFF000000u;
        g->FillRect(SquadPictureSX(kX) - 40, SquadPictureSY(kY) - 40, kWidth - SquadPictureSX(kX) + 40, 500);
        preview->PaintFormation(g, kX, kY, -1, false, nullptr, nullptr, marker, 0, false);
        g->EndDraw2D(true);
        ReadFrame();
        into.clear();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                into.push_back(At(x, y));
    };
    paint(with, true);
    FontTexts::SetShown(false);
    paint(without, true);
    paint(unflagged, false);
    FontTexts::SetShown(true);
    // The flag's pixels: its yellow, where the preview without it has none (the keeper's orange mark
    // has a yellow gleam).
    auto yellow = [](Rgb c) { return c.r > 200 && c.g > 170 && c.b < 90; };
    auto flagAt = [&](size_t at) { return yellow(without[at]) && !yellow(unflagged[at]); };
    int flagPixels = 0;
    for (size_t at = 0; at < without.size(); ++at)
        flagPixels += flagAt(at);
    ASSERT_GE(flagPixels, 40) << "no flag";
    // A mark's disc, 11 pixels about its centre: no yellow of the flag and no number on it.
    ASprite* sprite = m_game->GetMenuFactory()->GetMenuSprite(MENU_SPRITE_SETTINGS2);
    ASSERT_NE(sprite, nullptr);
    const int pitchW = sprite->GetFrameWidth(CFormationPreview::kPitchFrame);
    const int pitchH = sprite->GetFrameHeight(CFormationPreview::kPitchFrame);
    std::vector<std::pair<int, int>> marks;
    for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
        int px = 0, py = 0;
        ASSERT_TRUE(preview->MarkPoint(kX, kY, slot, false, px, py));
        marks.emplace_back(SquadPictureSX(px), SquadPictureSY(py));
    }
    for (size_t slot = 0; slot < marks.size(); ++slot) {
        SCOPED_TRACE(slot);
        const auto [cx, cy] = marks[slot];
        int flag = 0, number = 0;
        for (int y = cy - 11; y <= cy + 11; ++y)
            for (int x = cx - 11; x <= cx + 11; ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > 121)
                    continue;
                const size_t at = static_cast<size_t>(y) * kWidth + x;
                flag += flagAt(at);
                const Rgb a = with[at], b = without[at];
                number += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90;
            }
        EXPECT_EQ(flag, 0) << "the flag covers the mark at " << cx << "," << cy;
        EXPECT_EQ(number, 0) << "a number lies on the mark at " << cx << "," << cy;
    }
    // Every number's pixels on the pitch picture: none in the band around it (the page's own texts
    // lie further out).
    int off = 0, on = 0;
    for (int y = SquadPictureSY(kY) - 30; y < SquadPictureSY(kY) + pitchH + 30; ++y)
        for (int x = SquadPictureSX(kX) - 30; x < std::min(kWidth, SquadPictureSX(kX) + pitchW + 30); ++x) {
            const size_t at = static_cast<size_t>(y) * kWidth + x;
            const Rgb a = with[at], b = without[at];
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 90)
                continue;
            const bool inside = x >= SquadPictureSX(kX) && x < SquadPictureSX(kX) + pitchW && y >= SquadPictureSY(kY) &&
                                y < SquadPictureSY(kY) + pitchH;
            (inside ? on : off)++;
        }
    EXPECT_GE(on, 200) << "the numbers were not found";
    EXPECT_EQ(off, 0) << "number pixels off the pitch";
    Team().SetTeamTactic(18, 1);
}

// The strategy pages' preview: the ten outfield players at their formation's cells as the formation
// table gives them (a footballer's own offset and his injury change nothing), the tactics' shifts as
// whole pixels, no keeper anywhere, and nothing at all without a shown team.
TEST_F(SquadPictures, TheTenOutfieldPreviewLeavesTheKeeperOutAndShowsTheFormationsCells) {
    CFormationPreview* preview = m_game->GetMenuFactory()->GetFormationPreview();
    ASSERT_EQ(preview->GetControlTeam(), &Team());
    CGraphics* g = m_game->GetGraphics();
    ASSERT_NE(g, nullptr);
    constexpr int kX = 308, kY = 44;
    auto paint = [&] {
        Frame();
        g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
        g->m_color = 0xFF000000u;
        g->FillRect(SquadPictureSX(kX) - 40, SquadPictureSY(kY) - 40, kWidth - SquadPictureSX(kX) + 40, 500);
        preview->Paint(g, kX, kY, -1, true, 0, false, false, nullptr, nullptr);
        g->EndDraw2D(true);
        ReadFrame();
    };
    const Rgb kLine[4] = {{250, 160, 30}, {60, 110, 240}, {170, 80, 220}, {230, 50, 50}};
    const PixelRect pitch{SquadPictureSX(kX), SquadPictureSY(kY), 320, 400};
    auto keeperPixels = [&] {
        int n = 0;
        for (int y = pitch.y; y < pitch.y + pitch.h; ++y)
            for (int x = pitch.x; x < pitch.x + pitch.w; ++x)
                n += Near(At(x, y), kLine[0], 24);
        return n;
    };
    int placed[CTeam::kPlayers][2] = {};
    for (int slot = 1; slot < CTeam::kPlayers; ++slot)
        ASSERT_TRUE(preview->OutfieldMarkPixel(kX, kY, slot, true, placed[slot][0], placed[slot][1]));
    int unused = 0;
    EXPECT_FALSE(preview->OutfieldMarkPixel(kX, kY, 0, true, unused, unused)) << "the keeper has no place";
    // A footballer moved on the positions page and another injured: the preview shows the cells as the
    // formation has them, the injured man among them.
    const int moved = 5, injured = 9;
    Team().SlotFormation(moved).strategyOffset[0] = 3;
    Team().SlotFormation(moved).strategyOffset[1] = -2;
    Team().SetInjured(injured, true);
    paint();
    EXPECT_EQ(keeperPixels(), 0) << "a keeper's mark";
    for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
        int x = 0, y = 0;
        ASSERT_TRUE(preview->OutfieldMarkPixel(kX, kY, slot, true, x, y));
        EXPECT_EQ(x, placed[slot][0]) << slot;
        EXPECT_EQ(y, placed[slot][1]) << slot;
        const int line = Team().SlotFormation(slot).line;
        const PixelRect mark{x - 3, y - 3, 6, 6};
        EXPECT_GT(Coverage(mark, kLine[line], 24), 0.8) << "slot " << slot << ": " << Describe(Average(mark));
    }
    int offsetX = 0, offsetY = 0;
    ASSERT_TRUE(preview->OutfieldMarkPixel(kX, kY, moved, false, offsetX, offsetY));
    EXPECT_NE(offsetY, placed[moved][1]) << "outside the raw form the offset moves the mark";
    Team().SlotFormation(moved).strategyOffset[0] = 0;
    Team().SlotFormation(moved).strategyOffset[1] = 0;
    Team().SetInjured(injured, false);

    // The attack held back and pushed up: 6 pixels each way, where the eleven's preview moves 6 units.
    int forward = -1;
    for (int slot = 1; slot < CTeam::kPlayers && forward < 0; ++slot)
        if (Team().SlotFormation(slot).line == 3)
            forward = slot;
    ASSERT_GE(forward, 0);
    int backX = 0, backY = 0, upX = 0, upY = 0;
    Team().SetTeamTactic(11, 0);
    preview->OutfieldMarkPixel(kX, kY, forward, true, backX, backY);
    Team().SetTeamTactic(11, 2);
    preview->OutfieldMarkPixel(kX, kY, forward, true, upX, upY);
    Team().SetTeamTactic(11, 1);
    EXPECT_EQ(backY - upY, 12);
    EXPECT_EQ(backX, upX);

    // A frame's painting of either preview, numbers placed and flag and badge shown, allocates nothing.
    _PlayerDataBase squad[30] = {};
    for (int k = 0; k < 30; ++k)
        squad[k].shirtNumber = static_cast<uint8_t>(10 + k);
    Team().SetTeamTactic(18, 0);
    g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    AllocationCounter::Arm();
    preview->Paint(g, kX, kY, -1, true, 0, true, true, squad, nullptr);
    preview->PaintFormation(g, kX, kY, -1, false, squad, nullptr, true, 0, true);
    EXPECT_EQ(AllocationCounter::Disarm(), 0u);
    g->EndDraw2D(true);
    Team().SetTeamTactic(18, 1);

    // Without a shown team the pitch stays as it was.
    preview->SetControlTeam(nullptr);
    paint();
    preview->SetControlTeam(&Team());
    EXPECT_GT(Coverage(pitch, Rgb{0, 0, 0}, 8), 0.99) << "drawn without a team";
}

// The offside trap's flag stands in the keeper's place while its row is chosen and the team plays the
// trap, clear of every mark, lift / 2 units higher for a lift; the mentality's badge in the top left
// corner, in the raw form only.
TEST_F(SquadPictures, TheTenOutfieldPreviewsFlagStandsInTheKeepersPlace) {
    CFormationPreview* preview = m_game->GetMenuFactory()->GetFormationPreview();
    ASSERT_EQ(preview->GetControlTeam(), &Team());
    CGraphics* g = m_game->GetGraphics();
    ASSERT_NE(g, nullptr);
    constexpr int kX = 308, kY = 44;
    auto paint = [&](bool marker, bool badge, bool raw, int lift) {
        Frame();
        g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
        g->m_color = 0xFF000000u;
        g->FillRect(SquadPictureSX(kX) - 40, SquadPictureSY(kY) - 40, kWidth - SquadPictureSX(kX) + 40, 500);
        preview->Paint(g, kX, kY, -1, raw, lift, marker, badge, nullptr, nullptr);
        g->EndDraw2D(true);
        ReadFrame();
    };
    // The flag's yellow (the forwards' marks share its red): its count, lowest row and middle column.
    struct Flag {
        int pixels = 0, bottom = -1, middle = -1;
    };
    auto flag = [&] {
        Flag f;
        long sum = 0;
        for (int y = SquadPictureSY(kY); y < SquadPictureSY(kY) + 400; ++y)
            for (int x = SquadPictureSX(kX); x < SquadPictureSX(kX) + 320; ++x) {
                const Rgb c = At(x, y);
                if (!(c.r > 200 && c.g > 170 && c.b < 90))
                    continue;
                ++f.pixels;
                sum += x;
                f.bottom = y;
            }
        f.middle = f.pixels ? static_cast<int>(sum / f.pixels) : -1;
        return f;
    };
    Team().SetTeamTactic(18, 0);
    paint(true, false, true, 0);
    const Flag shown = flag();
    ASSERT_GE(shown.pixels, 100) << "no flag";
    // In the middle of the goal area, above the goal line; no mark within reach of its cloth.
    EXPECT_NEAR(shown.middle, SquadPictureSX(kX) + 160, 12);
    EXPECT_GT(shown.bottom, SquadPictureSY(kY) + 400 - 13 - 30);
    EXPECT_LT(shown.bottom, SquadPictureSY(kY) + 400 - 13);
    for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
        int x = 0, y = 0;
        preview->OutfieldMarkPixel(kX, kY, slot, true, x, y);
        EXPECT_FALSE(std::abs(x - (SquadPictureSX(kX) + 160)) < 20 + 13 && y + 13 > shown.bottom - 48)
            << "slot " << slot;
    }
    paint(true, false, true, 20);
    EXPECT_NEAR(shown.bottom - flag().bottom, SquadPictureSY(10), 1) << "the lift";
    const struct {
        int trap;
        bool marker;
    } hidden[] = {{1, true}, {0, false}};
    for (const auto& h : hidden) {
        Team().SetTeamTactic(18, h.trap);
        paint(h.marker, false, true, 0);
        EXPECT_LT(flag().pixels, 5) << "trap " << h.trap << " marker " << h.marker;
    }
    Team().SetTeamTactic(18, 1);
    // The badge of all-out attack (red) in the corner, in the raw form only.
    Team().SetTeamTactic(0, 4);
    const int bx = SquadPictureSX(kX) + 30, by = SquadPictureSY(kY) + 30;
    for (const bool raw : {true, false}) {
        paint(false, true, raw, 0);
        const Rgb disc = At(bx - 11, by);
        EXPECT_EQ(disc.r > disc.b + 80, raw) << Describe(disc);
    }
    Team().SetTeamTactic(0, 2);
}

// Two-digit shirt numbers on the line-up's formation view (7), the positions page (9) and the tactics
// page's preview (10): every number's pixels lie inside the pitch's lines and clear of every mark (on
// the positions page they lay on the mark below, on the line-up the right back's crossed the
// touchline).
TEST_F(SquadPictures, ShirtNumbersStandClearOfEveryMarkAndInsideThePitch) {
    _PlayerDataBase records[18] = {};
    for (int k = 0; k < 18; ++k) {
        std::memcpy(records[k].name, "Fixture", 8);
        records[k].shirtNumber = static_cast<uint8_t>(k == 0 ? 1 : 20 + k * 4); // 24, 28, ... 88
        records[k].positions = k == 0 ? 1 : 8;
        for (uint8_t& a : records[k].ability)
            a = 65;
    }
    Team().SetSquad(records, 18);
    CMenuFactory* menus = m_game->GetMenuFactory();
    CFormationPreview* preview = menus->GetFormationPreview();
    struct Page {
        const char* what;
        int menu;
        PixelRect frame; // the pitch picture
        int inset;       // its lines, in from its edges
    } pages[] = {
        {"line-up", 7, {SquadPictureSX(296), SquadPictureSY(68), 320, 400}, 13},
        {"positions", 9, {SquadPictureSX(80), SquadPictureSY(96), 624, 356}, 15},
        {"tactics", 10, {SquadPictureSX(308), SquadPictureSY(44), 320, 400}, 13},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.what);
        menus->ChangeMenu(5, 0);
        Frame();
        menus->ChangeMenu(page.menu, 0);
        Frame();
        if (page.menu == 7) {
            auto* lineUp = dynamic_cast<CFormationMenu*>(menus->GetCurrentMenu());
            ASSERT_NE(lineUp, nullptr);
            lineUp->m_bFormationView = true;
        }
        // The marks' centres as the page places them.
        std::vector<std::pair<int, int>> marks;
        for (int slot = page.menu == 7 ? 0 : 1; slot < CTeam::kPlayers; ++slot) {
            int x = 0, y = 0;
            if (page.menu == 7) {
                ASSERT_TRUE(preview->MarkPoint(296, 68, slot, false, x, y));
                x = SquadPictureSX(x);
                y = SquadPictureSY(y);
            } else if (page.menu == 9) {
                auto* tuning = dynamic_cast<CStrategyTuningMenu*>(menus->GetCurrentMenu());
                ASSERT_NE(tuning, nullptr);
                int column = 0, row = 0;
                ASSERT_TRUE(tuning->SlotCell(slot, column, row));
                StrategyRules::MarkerPoint(column, row, x, y);
                x = SquadPictureSX(x);
                y = SquadPictureSY(y);
            } else {
                ASSERT_TRUE(preview->OutfieldMarkPixel(308, 44, slot, true, x, y));
            }
            marks.emplace_back(x, y);
        }
        Frame();
        ReadFrame();
        std::vector<Rgb> with;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                with.push_back(At(x, y));
        FontTexts::SetShown(false);
        Frame();
        ReadFrame();
        FontTexts::SetShown(true);
        int inside = 0, outside = 0, nearMark = 0;
        std::string firstNear;
        for (int y = page.frame.y; y < page.frame.y + page.frame.h; ++y)
            for (int x = page.frame.x; x < page.frame.x + page.frame.w; ++x) {
                const Rgb a = with[static_cast<size_t>(y) * kWidth + x], b = At(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 90)
                    continue;
                const bool in = x >= page.frame.x + page.inset && x < page.frame.x + page.frame.w - page.inset &&
                                y >= page.frame.y + page.inset && y < page.frame.y + page.frame.h - page.inset;
                (in ? inside : outside)++;
                // A mark is 27 pixels across: a number pixel within 15 of a mark's centre touches it.
                for (const auto& [mx, my] : marks)
                    if ((x - mx) * (x - mx) + (y - my) * (y - my) < 15 * 15) {
                        if (nearMark++ == 0)
                            firstNear = std::to_string(x) + "," + std::to_string(y) + " on the mark at " +
                                        std::to_string(mx) + "," + std::to_string(my);
                        break;
                    }
            }
        EXPECT_GE(inside, 300) << "the numbers were not found";
        EXPECT_EQ(outside, 0) << "number pixels beyond the pitch's lines";
        EXPECT_EQ(nearMark, 0) << "number pixels on a mark, the first at " << firstNear;
    }
}

// Every formation on both previews, the eleven on the line-up's pitch and the ten on the strategy pages'
// one: each mark shows whole (two places one cell apart in a column stood closer than a mark is wide,
// 5-3-1-1's strikers one over the other), and no shirt number lies on a line painted on the pitch (the
// line-up's "3" on the penalty area's side, its "9" on the centre circle).
TEST_F(SquadPictures, EveryFormationsMarksShowWholeAndItsNumbersStayOffThePitchsLines) {
    CFormationPreview* preview = m_game->GetMenuFactory()->GetFormationPreview();
    ASSERT_EQ(preview->GetControlTeam(), &Team());
    CGraphics* g = m_game->GetGraphics();
    ASSERT_NE(g, nullptr);
    _PlayerDataBase squad[30] = {};
    for (int k = 0; k < 30; ++k)
        squad[k].shirtNumber = static_cast<uint8_t>(k < 11 ? 10 + 3 * k : 1 + k);
    const Rgb kLine[4] = {{250, 160, 30}, {60, 110, 240}, {170, 80, 220}, {230, 50, 50}};
    const struct {
        const char* what;
        bool eleven;
        int x, y; // the pitch picture's corner, menu units
    } previews[] = {{"the line-up's eleven", true, 296, 68}, {"the strategy pages' ten", false, 308, 44}};
    for (const auto& v : previews) {
        SCOPED_TRACE(v.what);
        const PixelRect pitch{SquadPictureSX(v.x), SquadPictureSY(v.y), 320, 400};
        auto paint = [&](std::vector<Rgb>& into) {
            Frame();
            g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
            g->m_color = 0xFF000000u;
            g->FillRect(pitch.x - 40, pitch.y - 40, pitch.w + 80, pitch.h + 80);
            if (v.eleven)
                preview->PaintFormation(g, v.x, v.y, -1, true, squad, nullptr);
            else
                preview->Paint(g, v.x, v.y, -1, true, 0, false, false, squad, nullptr);
            g->EndDraw2D(true);
            ReadFrame();
            into.clear();
            for (int y = pitch.y; y < pitch.y + pitch.h; ++y)
                for (int x = pitch.x; x < pitch.x + pitch.w; ++x)
                    into.push_back(At(x, y));
        };
        for (int formation = 0; formation < 24; ++formation) {
            SCOPED_TRACE("formation " + std::to_string(formation));
            preview->SelectFormation(formation);
            std::vector<Rgb> with, bare;
            paint(with);
            FontTexts::SetShown(false);
            paint(bare);
            FontTexts::SetShown(true);
            auto at = [&](const std::vector<Rgb>& p, int x, int y) { return p[static_cast<size_t>(y) * pitch.w + x]; };
            // The marks: the patches of each line's colour, one a footballer of that line, and their middles.
            int want[4] = {v.eleven ? 1 : 0, 0, 0, 0};
            for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
                const int line = Team().SlotFormation(slot).line;
                ++want[line < 0 || line > 3 ? 2 : line];
            }
            std::vector<int> seen(bare.size(), 0);
            std::vector<std::pair<int, int>> middles;
            for (int line = 0; line < 4; ++line) {
                int patches = 0;
                for (int start = 0; start < static_cast<int>(bare.size()); ++start) {
                    if (seen[static_cast<size_t>(start)] || !Near(bare[static_cast<size_t>(start)], kLine[line], 30))
                        continue;
                    long sx = 0, sy = 0, n = 0;
                    std::vector<int> stack{start};
                    seen[static_cast<size_t>(start)] = 1;
                    while (!stack.empty()) {
                        const int i = stack.back();
                        stack.pop_back();
                        const int x = i % pitch.w, y = i / pitch.w;
                        sx += x;
                        sy += y;
                        ++n;
                        const int next[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                        for (const auto& d : next) {
                            const int nx = x + d[0], ny = y + d[1], j = ny * pitch.w + nx;
                            if (nx < 0 || nx >= pitch.w || ny < 0 || ny >= pitch.h || seen[static_cast<size_t>(j)] ||
                                !Near(at(bare, nx, ny), kLine[line], 30))
                                continue;
                            seen[static_cast<size_t>(j)] = 1;
                            stack.push_back(j);
                        }
                    }
                    if (n < 40)
                        continue; // a mark's gleam, not a mark
                    ++patches;
                    middles.emplace_back(static_cast<int>(sx / n), static_cast<int>(sy / n));
                }
                EXPECT_EQ(patches, want[line]) << "line " << line << ": marks run into each other";
            }
            // The numbers' pixels beside a pitch line's white, away from the marks' white rims.
            int onLine = 0;
            std::string first;
            for (int y = 1; y < pitch.h - 1; ++y)
                for (int x = 1; x < pitch.w - 1; ++x) {
                    const Rgb a = at(with, x, y), b = at(bare, x, y);
                    if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 90)
                        continue;
                    bool nearMark = false;
                    for (const auto& [mx, my] : middles)
                        nearMark = nearMark || (x - mx) * (x - mx) + (y - my) * (y - my) < 17 * 17;
                    bool white = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const Rgb c = at(bare, x + dx, y + dy);
                            white = white || (c.r > 200 && c.g > 200 && c.b > 200);
                        }
                    if (white && !nearMark && onLine++ == 0)
                        first = std::to_string(pitch.x + x) + "," + std::to_string(pitch.y + y);
                }
            EXPECT_EQ(onLine, 0) << "number pixels on a pitch line, the first at " << first;
        }
    }
    preview->SelectFormation(0);
}

// The line-up card's ability names stand round the chart's backdrop, none on its ring, in the languages of
// the longest words and in the glyph font (the names above and below the chart lay across it); so do the
// careers' player card's, whose backdrop stood left of its chart and whose last row's rule crossed the
// name above it.
TEST_F(SquadPictures, TheCardsAbilityNamesStandOffTheChartBackdropsRing) {
    CGraphics* g = m_game->GetGraphics();
    ASprite* sprite = m_game->GetMenuFactory()->GetMenuSprite(MENU_SPRITE_SETTINGS2);
    ASSERT_NE(sprite, nullptr);
    // The chart's middle (372, 221) and its backdrop, frame 19, centred on it as the card paints it.
    const int cx = SquadPictureSX(372), cy = SquadPictureSY(221);
    const int w = sprite->GetFrameWidth(19), h = sprite->GetFrameHeight(19);
    ASSERT_GT(w * h, 0);
    // The ring: the backdrop painted alone on black, its bright pixels.
    Frame();
    g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    g->m_color = 0xFF000000u;
    g->FillRect(cx - w, cy - h, 2 * w, 2 * h);
    g->m_color = 0xFFFFFFFFu;
    sprite->PaintFrame(g, 19, cx - w / 2, cy - h / 2, 0, 0, 0);
    g->EndDraw2D(true);
    ReadFrame();
    std::vector<std::pair<int, int>> ring;
    for (int y = cy - h / 2; y < cy + h / 2; ++y)
        for (int x = cx - w / 2; x < cx + w / 2; ++x) {
            const Rgb c = At(x, y);
            if (c.r + c.g + c.b > 200)
                ring.emplace_back(x, y);
        }
    ASSERT_GE(ring.size(), 300u) << "no ring";
    // The careers' card over the line-up's, on its own black panel, for a footballer of the database.
    CPlayerCard career;
    SPlayerExDatabase record = SPlayerExDatabase::Blank();
    record.SetId(1);
    record.SetName("Fixture", 7);
    career.SetPlayer(&record);
    auto paintCareerCard = [&] {
        g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
        g->m_color = 0xFF000000u;
        g->FillRect(SquadPictureSX(CPlayerCard::kX), SquadPictureSY(CPlayerCard::kY), SquadPictureSX(CPlayerCard::kWidth),
                    SquadPictureSY(CPlayerCard::kHeight));
        career.Draw(g, m_game->GetMenuFactory(), m_game->GetFont(1));
        g->EndDraw2D(true);
    };
    const int language = m_game->m_languageIndex;
    for (const bool careers : {false, true})
        for (const int lang : {0, 2, 3, 6}) {
            SCOPED_TRACE(std::string(careers ? "the careers' card" : "the line-up card") + ", language " +
                         std::to_string(lang));
            m_game->m_languageIndex = lang;
            StringInGame::Load(lang);
            if (lang == CFont::kLanguageChinese)
                CFont::LoadFontCS();
            auto shoot = [&] {
                Frame();
                if (careers)
                    paintCareerCard();
                ReadFrame();
            };
            shoot();
            const std::vector<uint8_t> with = m_pixels;
            FontTexts::SetShown(false);
            shoot();
            FontTexts::SetShown(true);
            auto text = [&](int x, int y) { return Differs(with, m_pixels, x, y); };
            int names = 0, onRing = 0, ringShown = 0, onRule = 0;
            for (int y = cy - h / 2 - 30; y < cy + h / 2 + 30; ++y)
                for (int x = cx - w / 2 - 60; x < std::min(kWidth, cx + w / 2 + 60); ++x) {
                    if (!text(x, y))
                        continue;
                    ++names;
                    // The top name, over the chart's middle, on the card's purple rule. (The glyph font's top
                    // name stands 10 units higher, in the card's last row.)
                    onRule += careers && lang < CFont::kLanguageChinese && std::abs(x - cx) < 40 && y < cy - 80 &&
                              Near(At(x, y), Rgb{0x53, 0x3D, 0x85}, 12);
                }
            for (const auto& [x, y] : ring) {
                onRing += text(x, y);
                const Rgb c = At(x, y);
                ringShown += c.r + c.g + c.b > 200;
            }
            EXPECT_GE(names, 300) << "no ability names";
            EXPECT_EQ(onRing, 0) << "names on the backdrop's ring";
            // On its black panel the careers' card shows its ring there: round the chart, where it is measured.
            if (careers) {
                EXPECT_GE(ringShown * 10, static_cast<int>(ring.size()) * 8) << "the backdrop is not round the chart";
                EXPECT_EQ(onRule, 0) << "a row's rule runs through a name round the chart";
            }
        }
    CFont::FreeFontCS();
    m_game->m_languageIndex = language;
    StringInGame::Load(0);
}

// The game's host answers the pause menu with the taker the team manager keeps: none before a set
// piece; then his team and line-up slot, driven by a user only while an input is bound to him.
TEST_F(SquadPictures, TheGameOffersTheTakerItsTeamManagerKeeps) {
    IMenuHost* host = m_game->GetMenuHost();
    CTeamManager* tm = m_game->GetAIManager()->GetTeamManager();
    bool user = true;
    int team = 0, number = 0;
    tm->Roles().taker = nullptr;
    EXPECT_FALSE(host->GetSetPieceTaker(&user, &team, &number));
    EXPECT_EQ(team, -1);
    CTeam& away = tm->GetTeam(1);
    ASSERT_EQ(away.GetPlayer(7)->GetTeam(), &away);
    tm->Roles().taker = away.GetPlayer(7);
    ASSERT_TRUE(host->GetSetPieceTaker(&user, &team, &number));
    EXPECT_EQ(team, 1);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(user, away.GetPlayer(7)->GetInput() != nullptr);
    tm->Roles().taker = nullptr;
}

} // namespace
