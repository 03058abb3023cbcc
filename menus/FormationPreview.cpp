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
#include "menus/StrategyRules.h"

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
// A shirt number's middle from its mark's centre, to the right.
constexpr int kNumberRight = 14;
// The offside trap flag's pole: in from the pitch picture's right edge, its foot above the back line.
constexpr int kFlagFromTouchline = 16, kFlagAboveBackLine = 8;

} // namespace

SCourt convCourtpos(int x, int y, int w, int h) { return {x, y, w, h}; }

void convFormationPos(const SCourt& court, int depth, int side, int& outX, int& outY) {
    outY = court.y + depth * court.h / 528;
    outX = court.x + court.w / 2 + (side * court.w / 336) / 2;
}

CFormationPreview::CFormationPreview(CMenuFactory* factory) : m_pFactory(factory) {}

void CFormationPreview::TacticShift(const int items[3], int line, int fromMiddle, int& dx, int& dy) {
    dx = dy = 0;
    if (line == 0) {
        dy = 5;
        return;
    }
    // Item 1, the line's depth: the attack 6 and the midfield 3 lower when it is back, as much higher
    // when it is up.
    const int depth = line == 3 ? 6 : line == 2 ? 3 : 0;
    dy += items[0] == 0 ? depth : items[0] == 2 ? -depth : 0;
    // Item 2, the width: a player off the middle 2 nearer to it when narrow, 2 further out when wide.
    if (fromMiddle > 10 || fromMiddle < -10) {
        const int out = fromMiddle > 0 ? 2 : -2;
        dx += items[1] == 0 ? -out : items[1] == 2 ? out : 0;
    }
    // Item 3, the back line: 2 lower when it sits deep, 4 higher when it pushes up.
    if (line == 1)
        dy += items[2] == 0 ? 2 : items[2] == 2 ? -4 : 0;
}

bool CFormationPreview::IsSlotUnavailable(int slot, const int* order) const {
    if (!m_pTeam || slot < 0 || slot >= CTeam::kPlayers)
        return false;
    const int member = order && order[slot] >= 0 && order[slot] < 30 ? order[slot] : slot;
    return m_pTeam->IsMemberSentOff(member) || m_pTeam->IsInjured(member);
}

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
    int items[3];
    for (int i = 0; i < 3; ++i) {
        const int value = m_pTeam->GetTeamTactic(StrategyRules::kTacticOfRow[i + 1]);
        items[i] = value < 0 || value > 2 ? 1 : value;
    }
    const int line = slot == 0 ? 0 : f.line;
    int dx = 0, dy = 0;
    TacticShift(items, line < 0 || line > 3 ? 2 : line, outX - (court.x + court.w / 2), dx, dy);
    outX += dx;
    outY += dy;
    return true;
}

int CFormationPreview::TrapStep() const {
    if (!m_pTeam || m_pTeam->GetTeamTactic(StrategyRules::kTacticOfRow[4]) != 0)
        return -1;
    return (m_nFrameCounter + 1) / 4 % kTrapSteps;
}

int CFormationPreview::BadgeFrame() const {
    const int mentality = m_pTeam ? m_pTeam->GetTeamTactic(StrategyRules::kTacticOfRow[0]) : 0;
    return kBadgeFrame + (mentality >= 1 && mentality <= 4 ? mentality : 0);
}

void CFormationPreview::PaintFormation(CGraphics* g, int x, int y, int focus, bool raw, const _PlayerDataBase* squad,
                                       const int* order, bool marker, int lift, bool badge) {
    if (!g || !m_pTeam)
        return;
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2);
    g->m_color = 0xFFFFFFFFu;
    if (sprite)
        sprite->PaintFrame(g, kPitchFrame, SX(x), SY(y), 0, 0, 0);
    CFont* font = m_pFactory->GetHost() ? m_pFactory->GetHost()->GetFont(1) : nullptr;
    // The marks first, then the numbers under them, so that no neighbour's mark covers a number.
    for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
        int px = 0, py = 0;
        if (!MarkPoint(x, y, slot, raw, px, py))
            return;
        if (!raw && IsSlotUnavailable(slot, order))
            continue;
        const int line = slot == 0 ? 0 : m_pTeam->SlotFormation(slot).line;
        PaintPlayer(g, px, py, line < 0 || line > 3 ? 2 : line, slot == focus, raw);
    }
    for (int slot = 0; slot < CTeam::kPlayers && font; ++slot) {
        int px = 0, py = 0;
        if (!MarkPoint(x, y, slot, raw, px, py) || (!raw && IsSlotUnavailable(slot, order)))
            continue;
        const int member = order && order[slot] >= 0 && order[slot] < 30 ? order[slot] : slot;
        char number[8];
        if (squad)
            std::snprintf(number, sizeof(number), "%d", squad[member].shirtNumber);
        else
            std::snprintf(number, sizeof(number), "%d", member + 1);
        font->SetFontColor(0);
        // Right of the mark, level with it: under it, the centre back's number lay on the keeper's
        // mark just below him, and the keeper's ran off the pitch.
        font->DrawString(g, number, SX(px + kNumberRight), SY(py), CGraphics::kHCenter | CGraphics::kVCenter);
    }
    ++m_nFrameCounter;
    if (!sprite)
        return;
    g->m_color = 0xFFFFFFFFu;
    if (badge)
        sprite->PaintFrame(g, BadgeFrame(), SX(x) + 30, SY(y) + 30, 0, 0, 0);
    const int step = marker ? TrapStep() : -1;
    if (step >= 0) {
        int poleX = 0, poleY = 0;
        TrapFlagPoint(x, y, raw, order, poleX, poleY);
        sprite->PaintAFrame(g, kTrapAnim, step, SX(poleX), SY(poleY) - SY(lift / 2), 0, 0, 0);
    }
}

void CFormationPreview::TrapFlagPoint(int x, int y, bool raw, const int* order, int& outX, int& outY) const {
    // As a linesman holds it: on the right touchline level with the back line, its foot a little
    // above the defenders' marks, clear of them and of their numbers.
    int sum = 0, backs = 0;
    for (int slot = 1; m_pTeam && slot < CTeam::kPlayers; ++slot) {
        int px = 0, py = 0;
        if (m_pTeam->SlotFormation(slot).line == 1 && (raw || !IsSlotUnavailable(slot, order)) &&
            MarkPoint(x, y, slot, raw, px, py)) {
            sum += py;
            ++backs;
        }
    }
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2);
    const int w = sprite ? UX(sprite->GetFrameWidth(kPitchFrame)) : kPitchW;
    outX = x + w - kFlagFromTouchline;
    outY = backs ? sum / backs - kFlagAboveBackLine : y + 200;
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
