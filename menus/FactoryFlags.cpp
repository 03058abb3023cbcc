// The menu factory's team flags, team grid page, scrolling names and small shapes.
#include "core/PlatformServices.h"
#include "data/TeamMatrix.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GLImage.h"
#include "engine/sprite/Sprite.h"
#include "match/TeamData.h"
#include "menus/MenuFactory.h"
#include "menus/MenuFlags.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

namespace {

// Draws team flags out of two atlas images and builds the team grid page on them, next to
// scrolling names, panels, title bands and text shrunk to a width. MenuFlags::CellOf turns a team
// number into an atlas and a cell; a flag whose atlas is not loaded is skipped, so LoadFlags has
// to come first. The grid page reads its teams from the CTeamMatrix singleton, and its drawing and
// its touch test share m_nFlagPageFirstRow, so a touch finds the team drawn there. Colour is state
// kept on the CGraphics object, and several helpers here leave it changed.
constexpr const char* kAtlasNames[2] = {"flag_allbig.gtx", "cup_all1.gtx"};

} // namespace

// Fills just the empty slots, so it can be called again at little cost. An atlas that failed is
// tried again on each call, but its absence is logged once.
void CMenuFactory::LoadFlags() {
    bool missing = false;
    for (int a = 0; a < 2; ++a) {
        if (m_pFlagAtlas[a])
            continue;
        std::unique_ptr<CGLImage> image(CGLImage::CreateImage(kAtlasNames[a]));
        // A null image is dropped here, so an empty pointer is the one sign of a missing atlas
        // that the drawing methods need to test.
        if (image && image->IsNull())
            image.reset();
        m_pFlagAtlas[a] = std::move(image);
        missing = missing || !m_pFlagAtlas[a];
    }
    if (missing && !m_bFlagAtlasMissingLogged) {
        appDebugLog("Menus", "a flag atlas is missing or damaged: its teams show no flag");
        m_bFlagAtlasMissingLogged = true;
    }
    if (!m_pFlagSelect) {
        m_pFlagSelect = std::make_unique<ASprite>("flag_select", SCALE_LEVEL_X, 1, false);
        // DrawFlagPageGroup steps slot 0 or 1 for the focus and slot 2 for the selected team.
        m_pFlagSelect->SetCurrentAnimation(0, 0, true);
        m_pFlagSelect->SetCurrentAnimation(1, 1, true);
        m_pFlagSelect->SetCurrentAnimation(2, 2, false);
        m_pFlagSelect->SetCurrentAnimation(3, 3, false);
    }
}

// Frees one atlas, but the selection sprite goes in both cases. Until LoadFlags runs again, the
// grid page can still show flags of the other atlas, without focus or selection marks.
void CMenuFactory::FreeFlags(bool cupAtlas) {
    const int a = cupAtlas ? 1 : 0;
    m_pFlagAtlas[a].reset();
    m_pFlagSelect.reset();
}

void CMenuFactory::DrawFlag(CGraphics* g, int team, int x, int y) {
    if (!g)
        return;
    // A challenge's teams are numbered by the challenge table; the flags by the database.
    if (m_pHost->IsHistoryChallenge() && team >= 0 && team < kChallengeTeamCount)
        team = ChallengeTeams::GetChallengeTeamIndexInOldDB(team);
    // Looked up after the renumbering above, since the cells follow the database's numbers. A
    // negative atlas means the team has no flag.
    const MenuFlags::SFlagCell c = MenuFlags::CellOf(team);
    if (c.atlas < 0 || !m_pFlagAtlas[c.atlas])
        return;
    g->DrawRegion(m_pFlagAtlas[c.atlas].get(), c.column * MenuFlags::kCellWidth, c.row * MenuFlags::kCellHeight + 1,
                  MenuFlags::kFlagWidth, MenuFlags::kFlagHeight, 0, x, y - 1, 0);
}

// Stretches the flag over the given box. The team is taken as a database number: DrawFlag's
// challenge renumbering is not applied here.
void CMenuFactory::DrawFlagInBox(CGraphics* g, int team, int x, int y, int w, int h) {
    if (!g || w <= 0 || h <= 0)
        return;
    const MenuFlags::SFlagCell c = MenuFlags::CellOf(team);
    if (c.atlas < 0 || !m_pFlagAtlas[c.atlas])
        return;
    // The corners run top left, bottom left, bottom right, top right.
    int corners[8] = {x, y, x, y + h, x + w, y + h, x + w, y};
    g->DrawRegionWithVertex(m_pFlagAtlas[c.atlas].get(), c.column * MenuFlags::kCellWidth,
                            c.row * MenuFlags::kCellHeight + 1, MenuFlags::kFlagWidth, MenuFlags::kFlagHeight, 0, x, y,
                            0, corners);
}

// The colour stays set on g after the flag is drawn.
void CMenuFactory::DrawFlag(CGraphics* g, int area, int n, int x, int y, unsigned colour) {
    if (!g)
        return;
    const int team = MenuFlags::TeamOfArea(area, n);
    g->m_color = colour;
    DrawFlag(g, team, x, y);
}

void CMenuFactory::DrawFlagGroup(CGraphics* g, int area, int n, int x, int y, const uint8_t* used, int count) {
    if (!g)
        return;
    const int team = MenuFlags::TeamOfArea(area, n);
    DrawFlag(g, team, x, y);
    // The used table is indexed by team number, not by place in the area, and count bounds it. A
    // team marked 1 gets a dark shade over its flag.
    if (!used || team < 0 || team >= count || used[team] != 1)
        return;
    const unsigned colour = g->m_color;
    g->m_color = 0xBB333333u;
    g->FillRect(x, y, SX(MenuFlags::kFlagWidth - 1), SY(MenuFlags::kFlagHeight - 2));
    g->m_color = colour;
}

// The offsets treat the flag as 58 by 40: bit 1 centres it across, 8 puts its right edge at x, 2
// centres it vertically and 0x20 puts its bottom at y. Anchor 3 at (100, 100) hands (71, 80) to
// DrawFlag. With none of these bits, the point is the top left corner.
void CMenuFactory::DrawBigFlag(CGraphics* g, int team, int x, int y, int anchor) {
    if (anchor & 1)
        x -= 29;
    else if (anchor & 8)
        x -= 58;
    if (anchor & 2)
        y -= 20;
    else if (anchor & 0x20)
        y -= 40;
    DrawFlag(g, team, x, y);
}

// Paints in layers: flags, the selected team's mark, the focus, then the arrows and the title if
// asked for. Fewer than two columns draws nothing, which also keeps the divisions by columns away
// from zero.
void CMenuFactory::DrawFlagPageGroup(CGraphics* g, int area, int focus, int cx, int y, int columns, bool arrows,
                                     bool title, bool showFocus, int selectedTeam, bool selectedStyle,
                                     bool noFocusMark) {
    if (!g || columns < 2)
        return;
    const int s = MenuFlags::GridStep(columns);
    const int left = MenuFlags::GridLeft(cx, columns);
    const int mark = MenuFlags::SelectedMarkFrame(m_pHost->GetLanguageIndex());
    CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    if (matrix) {
        // One batch for the page's flags: the atlas and colour stay the same from flag to flag.
        const int row = matrix->GetCurRow(0);
        const int count = matrix->GetColCount();
        g->EnableBatch(true);
        for (int i = 0; i < count; ++i) {
            if (!FlagRowShown(i / columns))
                continue;
            const int fx = left - 2 + (i % columns) * s;
            // Rows count from the first one shown: with 6 columns and first row 1, team 8 is in
            // row 1, column 2, and so lands at y itself.
            const int fy = y + (i / columns - m_nFlagPageFirstRow) * MenuFlags::kRowStep;
            DrawFlag(g, matrix->GetTeam(row, i), fx, fy);
        }
        g->EnableBatch(false);
        // A second pass after the batch is closed, because the marks come from the selection
        // sprite and not from a flag atlas. It also keeps them on top of the flags.
        for (int i = 0; i < count && m_pFlagSelect; ++i) {
            if (matrix->GetTeam(row, i) != selectedTeam || !FlagRowShown(i / columns))
                continue;
            const int fx = left - 2 + (i % columns) * s + 1;
            const int fy = y + (i / columns - m_nFlagPageFirstRow) * MenuFlags::kRowStep + 1;
            // At the flag's own place: the sprites draw at absolute places, whatever the translation.
            m_pFlagSelect->PaintFrame(g, mark + (selectedStyle ? 1 : 0), fx + 48, fy + 34, 0, 0, 0);
            m_pFlagSelect->PaintAndUpdateCurrentAnimation(g, 2, fx + 46, fy + 32, 0, 0, 0);
        }
    }
    if (showFocus && m_pFlagSelect && focus >= 0 && (!matrix || matrix->GetCurRow() == area + 1) &&
        FlagRowShown(focus / columns)) {
        // Picks both the focus animation and the mark frame. With a team selected, the focus takes
        // the frame the selected team does not use: style false gives the team mark + 0 and the
        // focus mark + 1, style true the reverse.
        const int w = selectedTeam >= 0 && !selectedStyle ? 1 : 0;
        const int fx = left - 1 + (focus % columns) * s;
        const int fy = y + 1 + (focus / columns - m_nFlagPageFirstRow) * MenuFlags::kRowStep;
        m_pFlagSelect->PaintAndUpdateCurrentAnimation(g, w, fx + 48, fy + 34, 0, 0, 0);
        if (!noFocusMark)
            m_pFlagSelect->PaintFrame(g, mark + w, fx + 48, fy + 34, 0, 0, 0);
    }
    if (arrows) {
        if (ASprite* ui = GetMenuSprite(MENU_SPRITE_INTERFACE)) {
            ui->PaintFrame(g, 37, 0, SY(158), 0, 0, 0);
            ui->PaintFrame(g, 37, GL_VIEWPORT_WIDTH, SY(158), 1, 0, 0);
        }
        if (ASprite* bg = GetMenuSprite(MENU_SPRITE_BG)) {
            bg->PaintAndUpdateCurrentAnimation(g, 2, left - SX(20), y + SY(55), 0, 0, 0);
            // 2 * cx - left mirrors the left edge about the centre: cx 400 and left 100 give 700.
            bg->PaintAndUpdateCurrentAnimation(g, 3, 2 * cx - left + SX(20), y + SY(55), 0, 0, 0);
        }
        ++m_nFlagFrameCounter;
    }
    if (title) {
        const int width = MenuWidth();
        DrawTitleBand(g, width / 2, y - SY(35) - SY(4));
        if (CFont* font = m_pHost->GetFont(4)) {
            // Without a matrix the title's text number comes from the area, 1347 for area 0.
            const int text = matrix ? matrix->GetRowId() : area + 1347;
            font->SetFontColor(0);
            const int lang = m_pHost->GetLanguageIndex();
            font->DrawString(g, text, width / 2, y - SY(35) + SY(5) + (lang >= 6 ? 8 : 0), 17);
        }
    }
}

// First row 2 with 3 rows shows rows 2, 3 and 4. A row count of 0 or less sets no lower end.
bool CMenuFactory::FlagRowShown(int row) const {
    return row >= m_nFlagPageFirstRow && (m_nFlagPageRows <= 0 || row < m_nFlagPageFirstRow + m_nFlagPageRows);
}

// Returns 5 on a hit and 0 otherwise, leaving cell untouched on a miss. The hit test counts from
// the first row shown, so the hidden teams are added back: hit 3 with first row 2 and 6 columns is
// cell 15.
int CMenuFactory::UpdateTouchFlagPageGroup(int x, int y, int& cell, int columns) {
    CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    const int teams = matrix ? matrix->GetColCount() : 0;
    const int hit = MenuFlags::GridHit(x, y, columns, teams - m_nFlagPageFirstRow * columns);
    if (hit < 0)
        return 0;
    cell = hit + m_nFlagPageFirstRow * columns;
    return 5;
}

// Names scroll on counters 0 and 1, DrawScrollingText on 2 and 3. Two strings drawn on the same
// counter in one frame would push each other's position along.
void CMenuFactory::DrawScrollingName(CGraphics* g, const char* text, int x, int y, int w, int h, int font,
                                     unsigned colour, int align, bool second, int clipDy) {
    DrawScrollingBox(g, text, x, y, w, h, font, colour, align, m_scrollCounters[second ? 1 : 0], clipDy);
}

void CMenuFactory::DrawScrollingText(CGraphics* g, const char* text, int x, int y, int w, int h, int font,
                                     unsigned colour, bool second) {
    DrawScrollingBox(g, text, x, y, w, h, font, colour, 0, m_scrollCounters[second ? 3 : 2], 0);
}

// Text narrower than the box stands still, placed by align; text as wide or wider scrolls and
// ignores align. The caller's counter holds the scroll position between frames.
void CMenuFactory::DrawScrollingBox(CGraphics* g, const char* text, int x, int y, int w, int h, int font,
                                    unsigned colour, int align, int& counter, int clipDy) {
    CFont* f = m_pHost->GetFont(font);
    if (!g || !text || !f)
        return;
    g->m_color = colour;
    // The string must be measured before its width is read.
    f->UpdateStringSize(text, CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr);
    const int tw = f->GetStringWidth();
    // clipDy moves the clip but not the text.
    g->SetClip(x, y + clipDy, w, h);
    if (tw < w) {
        if (align & 1)
            f->DrawString(g, text, x + w / 2, y + SY(2), align);
        else if (align & 8)
            f->DrawString(g, text, x + w - SX(2), y + SY(2), align);
        else
            f->DrawString(g, text, x + SX(2), y + SY(2), align);
    } else {
        // Enters at the right edge and moves one pixel left per draw. With w 100 and tw 150 it
        // runs from x + 100 to x - 150, fully out of the box, and then starts over.
        f->DrawString(g, text, x + w - counter, y + SY(2), 0);
        if (++counter > w + tw)
            counter = 0;
    }
    g->ResetClip();
}

// Leaves the colour white, not what it was before.
void CMenuFactory::FillRoundRect(CGraphics* g, int x, int y, int w, int h, unsigned colour) {
    if (!g)
        return;
    g->m_color = colour;
    g->FillRoundRect(x, y, w, h);
    g->m_color = 0xFFFFFFFFu;
}

void CMenuFactory::DrawPanel(CGraphics* g, int x, int y, int w, int h) {
    // Steel-blue glass, lighter than the night sky and the grass behind it.
    constexpr unsigned kPanelColour = 0xB8243A6Au;
    if (!g || w <= 2 || h <= 2)
        return;
    g->m_color = kPanelColour;
    // The fill stays one pixel inside the outline, so a box of 2 or less has no inside to fill.
    g->FillRect(x + 1, y + 1, w - 2, h - 2);
    g->m_color = kMenuLineColour;
    g->DrawRect(x, y, w, h);
    g->m_color = 0xFFFFFFFFu;
}

void CMenuFactory::DrawTitleBand(CGraphics* g, int centreX, int y) const {
    constexpr int kBandFrame = 19, kBandOffset = 384;
    ASprite* ui = g ? GetMenuSprite(MENU_SPRITE_INTERFACE) : nullptr;
    if (ui)
        ui->PaintFrame(g, kBandFrame, centreX - ui->GetFrameWidth(kBandFrame) / 2 - kBandOffset, y, 0, 0, 0);
}

void CMenuFactory::DrawStringWithin(CGraphics* g, CFont* font, const char* text, int x, int y, int anchor,
                                    int maxWidth) const {
    if (!g || !font || !text)
        return;
    font->UpdateStringSize(text, CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr);
    const int width = font->GetStringWidth();
    // A limit of 0 or less means no limit, and keeps the scale below positive.
    if (width <= maxWidth || maxWidth <= 0 || !g_pGL) {
        font->DrawString(g, text, x, y, anchor);
        return;
    }
    // Scaled about (x, y), the text keeps the coordinates it has unscaled: the 2-D clip, which tests
    // them before the matrix, passes it as it would pass the text at full size.
    const float scale = static_cast<float>(maxWidth) / static_cast<float>(width);
    g_pGL->glPushMatrix();
    // Moving by (1 - scale) times the point before scaling holds that point still: at scale 0.5
    // and x 200, 100 + 0.5 * 200 is 200 again. The values are 16.16 fixed point, where 65536 is 1.
    g_pGL->glTranslatex(static_cast<GLfixed>((1.0f - scale) * static_cast<float>(x) * 65536.0f),
                        static_cast<GLfixed>((1.0f - scale) * static_cast<float>(y) * 65536.0f), 0);
    g_pGL->glScalex(static_cast<GLfixed>(scale * 65536.0f), static_cast<GLfixed>(scale * 65536.0f), 65536);
    font->DrawString(g, text, x, y, anchor);
    g_pGL->glPopMatrix();
}

// px is the left edge of the right-hand panel; the other panel ends 8 units before it.
void CMenuFactory::DrawHubPanels(CGraphics* g, int px, int py, unsigned screenColour) {
    if (!g)
        return;
    DrawPanel(g, px - SX(200), py, SX(192), SY(246));
    DrawPanel(g, px, py, SX(263), SY(246));
    g->m_color = screenColour;
    g->FillRect(px + SX(9), py + SY(65), SX(248), SY(177));
    g->m_color = kMenuLineColour;
    g->DrawRect(px, py, SX(263), SY(23));
    g->FillRect(px + SX(14), py + SY(92), SX(239), 1);
    g->m_color = 0xFFFFFFFFu;
}

void CMenuFactory::DrawPanelHeader(CGraphics* g, int x, int y, int w, int h) {
    if (!g || w <= 2 || h <= 3)
        return;
    g->m_color = 0xF0203A78u;
    g->FillRect(x + 1, y + 1, w - 2, h - 3);
    g->m_color = 0xFFECB42Cu;
    // The gold strip takes the last two rows and the fill stops just above: at h 23 the fill
    // covers rows 1 to 20 and the strip 21 and 22.
    g->FillRect(x + 1, y + h - 2, w - 2, 2);
    g->m_color = 0xFFFFFFFFu;
}

// Outlines the box with square corners, in whatever colour g holds.
void CMenuFactory::DrawRoundRect(CGraphics* g, int x, int y, int w, int h) {
    if (g)
        g->DrawRect(x, y, w, h);
}
