// The formation preview: the court mapping from formation cells to the small pitch, the marks and
// shirt numbers of the eleven, and the choice of the shown team.
#include "menus/FormationPreview.h"

#include "core/StringInGame.h"
#include "data/DataBaseRecords.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"

#include <cstdio>

namespace {

int SX(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_X); }
int SY(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_Y); }
int UX(int px) { return static_cast<int>(static_cast<float>(px) / SCALE_LEVEL_BG_X); }
int UY(int px) { return static_cast<int>(static_cast<float>(px) / SCALE_LEVEL_BG_Y); }

// The pitch picture's size in menu units when the sprite is missing (the numbers still show).
constexpr int kPitchW = 150, kPitchH = 208;
// The keeper's cell: in front of his own goal, the middle.
constexpr int kKeeperColumn = -13;

} // namespace

SCourt convCourtpos(int x, int y, int w, int h) { return {x, y, w, h}; }

void convFormationPos(const SCourt& court, int depth, int side, int& outX, int& outY) {
    outY = court.y + depth * court.h / 528;
    outX = court.x + court.w / 2 + (side * court.w / 336) / 2;
}

CFormationPreview::CFormationPreview(CMenuFactory* factory) : m_pFactory(factory) {}

void CFormationPreview::SelectFormation(int n) {
    IMenuHost* host = m_pFactory->GetHost();
    CAIManager* ai = host ? host->GetAIManager() : nullptr;
    CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
    if (!m_pTeam && tm) {
        const int mode = m_pFactory->m_nMode;
        m_pTeam = &tm->GetTeam(mode >= 51 && mode <= 53 ? 0 : CTRL_TEAM_GAMEPLAY() & 1);
    }
    if (m_pTeam)
        m_pTeam->LoadFormationInfo(n);
}

bool CFormationPreview::MarkPoint(int x, int y, int slot, bool raw, int& outX, int& outY) const {
    if (!m_pTeam || slot < 0 || slot >= CTeam::kPlayers)
        return false;
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2);
    const int w = sprite ? UX(sprite->GetFrameWidth(kPitchFrame)) : kPitchW;
    const int h = sprite ? UY(sprite->GetFrameHeight(kPitchFrame)) : kPitchH;
    const SCourt court = convCourtpos(x, y, w, h);
    const STeamSlotFormation& f = m_pTeam->SlotFormation(slot);
    int column = slot == 0 ? kKeeperColumn : f.record[0];
    int row = slot == 0 ? 0 : f.record[1];
    if (!raw && slot != 0) {
        column += f.strategyOffset[0];
        row += f.strategyOffset[1];
    }
    column = column < -16 ? -16 : column > 16 ? 16 : column;
    row = row < -10 ? -10 : row > 10 ? 10 : row;
    // The attacked goal at the top: the deepest column at the bottom of the picture.
    convFormationPos(court, 512 - ((column + 16) / 2) * 32 + 8, row * 32, outX, outY);
    return true;
}

void CFormationPreview::PaintFormation(CGraphics* g, int x, int y, int focus, bool raw, const _PlayerDataBase* squad,
                                       const int* order) {
    if (!g || !m_pTeam)
        return;
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2);
    g->m_color = 0xFFFFFFFFu;
    if (sprite)
        sprite->PaintFrame(g, kPitchFrame, SX(x), SY(y), 0, 0, 0);
    CFont* font = m_pFactory->GetHost() ? m_pFactory->GetHost()->GetFont(1) : nullptr;
    for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
        int px = 0, py = 0;
        if (!MarkPoint(x, y, slot, raw, px, py))
            return;
        const int line = slot == 0 ? 0 : m_pTeam->SlotFormation(slot).line;
        PaintPlayer(g, px, py, line < 0 || line > 3 ? 2 : line, slot == focus, raw);
        if (!font)
            continue;
        const int member = order && order[slot] >= 0 && order[slot] < 30 ? order[slot] : slot;
        char number[8];
        if (squad)
            std::snprintf(number, sizeof(number), "%d", squad[member].shirtNumber);
        else
            std::snprintf(number, sizeof(number), "%d", member + 1);
        font->SetFontColor(0);
        font->DrawString(g, number, SX(px), SY(py) + SY(12), CGraphics::kHCenter);
    }
    ++m_nFrameCounter;
}

void CFormationPreview::PaintPlayer(CGraphics* g, int x, int y, int line, bool focused, bool raw) {
    if (!raw && focused)
        return;
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2);
    g->m_color = 0xFFFFFFFFu;
    if (sprite) {
        const int frame = kMarkFrame + line;
        sprite->PaintFrame(g, frame, SX(x) - sprite->GetFrameWidth(frame) / 2, SY(y) - sprite->GetFrameHeight(frame) / 2,
                           0, 0, 0);
        return;
    }
    static const uint32_t kLineColour[4] = {0xFF30B040u, 0xFF3060E0u, 0xFFE0C020u, 0xFFE03030u};
    g->m_color = kLineColour[line & 3];
    g->FillCircle(SX(x), SY(y), SX(6));
    g->m_color = 0xFFFFFFFFu;
}
