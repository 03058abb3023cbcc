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
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>

namespace {

int UX(int px) { return static_cast<int>(static_cast<float>(px) / SCALE_LEVEL_BG_X); }
int UY(int px) { return static_cast<int>(static_cast<float>(px) / SCALE_LEVEL_BG_Y); }

// The pitch picture's size in menu units when the sprite is missing (the numbers still show).
constexpr int kPitchW = 150, kPitchH = 208;
// The pitch picture's lines lie this many pixels in from its edges: the numbers stay inside them.
constexpr int kLineInset = 13;
// A mark's half width in pixels.
constexpr int kMarkHalf = 13;
// The keeper's cell: in front of his own goal, the middle.
constexpr int kKeeperColumn = -13;
// The offside trap flag's pole: in from the pitch picture's right edge, its foot above the back line.
constexpr int kFlagFromTouchline = 16, kFlagAboveBackLine = 8;
// The ten outfield players' court: narrower than the pitch by 17 + 16 x the horizontal scale pixels,
// centred, and ending where the own goal area begins (41/50 of the way down the picture), so that the
// keeper's place holds the offside trap's flag clear of the back line.
constexpr int kOutfieldDepthShare[2] = {41, 50};
// The flag picture (its pole's foot at the frame's origin): its cloth's middle lies this many pixels
// right of the pole, and its foot stands this far above the goal line's inner edge.
constexpr int kFlagClothMiddle = 11, kFlagAboveGoalLine = 2, kFlagW = 40, kFlagH = 48;
// The mentality badge's middle from the pitch picture's top-left corner, and its size, in pixels.
constexpr int kBadgeIn = 30, kBadgeSize = 36;
// The pitch picture (frames 14 and 22, 320 x 400, the attacked goal at the top) and the lines it paints
// inside its touchlines and goal lines, which the numbers keep off: the halfway line and the centre
// spot, both penalty areas and both goal areas, then the centre circle.
constexpr int kPictureW = 320, kPictureH = 400;
constexpr MarkNumbers::Box kPitchMarkings[] = {
    {10, 198, 300, 3},  {156, 195, 8, 8},                                         // halfway line, spot
    {80, 10, 3, 62},    {237, 10, 3, 62},  {80, 69, 160, 3},                      // penalty area, top
    {80, 328, 3, 62},   {237, 328, 3, 62}, {80, 328, 160, 3},                     // penalty area, bottom
    {125, 10, 3, 24},   {192, 10, 3, 24},  {125, 31, 70, 3},                      // goal area, top
    {125, 366, 3, 24},  {192, 366, 3, 24}, {125, 366, 70, 3},                     // goal area, bottom
};
static_assert(sizeof kPitchMarkings / sizeof kPitchMarkings[0] <= MarkNumbers::kMaxMarkings);
constexpr MarkNumbers::Circle kCentreCircle = {160, 199, 42, 3};
// The picture's grass, mown in bands 50 rows deep from its top, darker first: a number that cannot keep
// off a line is drawn on a patch of it.
constexpr unsigned kGrass[2] = {0xFF287D32u, 0xFF34913Eu};
constexpr int kGrassBand = 50;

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
    MarkNumbers::Layout layout;
    ASprite* sprite = PaintPitch(g, x, y, kPitchFrame, layout);
    int slots[CTeam::kPlayers] = {}, lines[CTeam::kPlayers] = {};
    // The marks first, then the numbers beside them, so that no neighbour's mark covers a number.
    for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
        int px = 0, py = 0;
        if (!MarkPoint(x, y, slot, raw, px, py))
            return;
        if (!raw && IsSlotUnavailable(slot, order))
            continue;
        const int line = slot == 0 ? 0 : m_pTeam->SlotFormation(slot).line;
        layout.centre[layout.count][0] = SX(px);
        layout.centre[layout.count][1] = SY(py);
        lines[layout.count] = line < 0 || line > 3 ? 2 : line;
        slots[layout.count++] = slot;
    }
    PaintMarks(g, layout, slots, lines, focus, raw);
    PaintNumbers(g, layout, slots, squad, order);
    ++m_nFrameCounter;
    if (!sprite)
        return;
    g->m_color = 0xFFFFFFFFu;
    if (badge)
        sprite->PaintFrame(g, BadgeFrame(), SX(x) + kBadgeIn, SY(y) + kBadgeIn, 0, 0, 0);
    const int step = marker ? TrapStep() : -1;
    if (step >= 0) {
        int poleX = 0, poleY = 0;
        TrapFlagPoint(x, y, raw, order, poleX, poleY);
        sprite->PaintAFrame(g, kTrapAnim, step, SX(poleX), SY(poleY) - SY(lift / 2), 0, 0, 0);
    }
}

SCourt CFormationPreview::OutfieldCourt(int x, int y) const {
    int pitchW = 0, pitchH = 0;
    PitchSize(kSmallPitchFrame, pitchW, pitchH);
    const int inset = UX(static_cast<int>(17.0f + 16.0f * SCALE_LEVEL_BG_X));
    const int w = UX(pitchW), h = UY(pitchH) * kOutfieldDepthShare[0] / kOutfieldDepthShare[1];
    return convCourtpos(x + inset / 2, y, w - inset, h);
}

bool CFormationPreview::OutfieldMarkPixel(int x, int y, int slot, bool raw, int& outX, int& outY) const {
    if (!m_pTeam || slot < 1 || slot >= CTeam::kPlayers)
        return false;
    const SCourt court = OutfieldCourt(x, y);
    const STeamSlotFormation& f = m_pTeam->SlotFormation(slot);
    int column = f.record[0], row = f.record[1];
    if (!raw) {
        column += f.strategyOffset[0];
        row += f.strategyOffset[1];
    }
    column = column < -16 ? -16 : column > 16 ? 16 : column;
    row = row < -10 ? -10 : row > 10 ? 10 : row;
    int ux = 0, uy = 0;
    convFormationPos(court, 512 - ((column + 16) / 2) * 32 + 8, row * 32, ux, uy);
    int items[3];
    for (int i = 0; i < 3; ++i) {
        const int value = m_pTeam->GetTeamTactic(StrategyRules::kTacticOfRow[i + 1]);
        items[i] = value < 0 || value > 2 ? 1 : value;
    }
    const int line = f.line < 1 || f.line > 3 ? 2 : f.line;
    int dx = 0, dy = 0;
    TacticShift(items, line, ux - (court.x + court.w / 2), dx, dy);
    // The shifts as whole pixels: the small pitch shows them as nudges.
    outX = SX(ux) + dx;
    outY = SY(uy) + dy;
    return true;
}

void CFormationPreview::OutfieldFlagPixel(int x, int y, int lift, int& outX, int& outY) const {
    int pitchW = 0, pitchH = 0;
    PitchSize(kSmallPitchFrame, pitchW, pitchH);
    outX = SX(x) + pitchW / 2 - kFlagClothMiddle;
    outY = SY(y) + pitchH - kLineInset - kFlagAboveGoalLine - SY(lift / 2);
}

void CFormationPreview::Paint(CGraphics* g, int x, int y, int focus, bool raw, int lift, bool marker, bool badge,
                              const _PlayerDataBase* squad, const int* order) {
    if (!g || !m_pTeam)
        return;
    MarkNumbers::Layout layout;
    ASprite* sprite = PaintPitch(g, x, y, kSmallPitchFrame, layout);
    // The flag's place and the badge's corner are kept free whether or not they show, so that the
    // numbers stay where they are as the tactics rows are stepped through.
    int poleX = 0, poleY = 0;
    OutfieldFlagPixel(x, y, lift, poleX, poleY);
    layout.obstacles[layout.obstacleCount++] = {poleX + kFlagClothMiddle - kFlagW / 2, poleY - kFlagH + 2, kFlagW, kFlagH};
    const int badgeX = SX(x) + kBadgeIn, badgeY = SY(y) + kBadgeIn - SY(lift / 2);
    layout.obstacles[layout.obstacleCount++] = {badgeX - kBadgeSize / 2, badgeY - kBadgeSize / 2, kBadgeSize, kBadgeSize};
    int slots[CTeam::kPlayers] = {}, lines[CTeam::kPlayers] = {};
    for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
        int px = 0, py = 0;
        if (!OutfieldMarkPixel(x, y, slot, raw, px, py) || (!raw && IsSlotUnavailable(slot, order)))
            continue;
        const int line = m_pTeam->SlotFormation(slot).line;
        layout.centre[layout.count][0] = px;
        layout.centre[layout.count][1] = py;
        lines[layout.count] = line < 0 || line > 3 ? 2 : line;
        slots[layout.count++] = slot;
    }
    PaintMarks(g, layout, slots, lines, focus, raw);
    PaintNumbers(g, layout, slots, squad, order);
    ++m_nFrameCounter;
    if (!sprite)
        return;
    g->m_color = 0xFFFFFFFFu;
    if (raw && badge)
        sprite->PaintFrame(g, BadgeFrame(), badgeX, badgeY, 0, 0, 0);
    const int step = marker ? TrapStep() : -1;
    if (step >= 0)
        sprite->PaintAFrame(g, kTrapAnim, step, poleX, poleY, 0, 0, 0);
}

ASprite* CFormationPreview::PaintPitch(CGraphics* g, int x, int y, int frame, MarkNumbers::Layout& layout) const {
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2);
    g->m_color = 0xFFFFFFFFu;
    if (sprite)
        sprite->PaintFrame(g, frame, SX(x), SY(y), 0, 0, 0);
    int pitchW = 0, pitchH = 0;
    PitchSize(frame, pitchW, pitchH);
    layout.inside = {SX(x) + kLineInset, SY(y) + kLineInset, pitchW - 2 * kLineInset, pitchH - 2 * kLineInset};
    if (!sprite)
        return sprite;
    // The lines the picture paints inside its touchlines and goal lines, scaled to the frame.
    const int left = SX(x), top = SY(y);
    auto across = [&](int v) { return v * pitchW / kPictureW; };
    auto down = [&](int v) { return v * pitchH / kPictureH; };
    layout.markingCount = 0;
    for (const MarkNumbers::Box& b : kPitchMarkings)
        layout.markings[layout.markingCount++] = {left + across(b.x), top + down(b.y), std::max(1, across(b.w)),
                                                  std::max(1, down(b.h))};
    layout.circle = {left + across(kCentreCircle.cx), top + down(kCentreCircle.cy), down(kCentreCircle.r),
                     kCentreCircle.w};
    layout.patch[0] = kGrass[0];
    layout.patch[1] = kGrass[1];
    layout.patchTop = top;
    layout.patchBand = down(kGrassBand);
    return sprite;
}

void CFormationPreview::PaintMarks(CGraphics* g, MarkNumbers::Layout& layout, const int* slots, const int* lines,
                                   int focus, bool raw) {
    // Two places one cell apart in the same column stand closer on the small pitch than a mark is wide
    // (the second striker and the striker of 5-3-1-1): spread, each mark shows whole.
    layout.markHalf = kMarkHalf;
    MarkNumbers::Spread(layout);
    for (int i = 0; i < layout.count; ++i)
        PaintMark(g, layout.centre[i][0], layout.centre[i][1], lines[i], slots[i] == focus, raw);
}

void CFormationPreview::PitchSize(int frame, int& w, int& h) const {
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2);
    const bool has = sprite && frame < sprite->GetFrameCount() && sprite->GetFrameWidth(frame) > 0;
    w = has ? sprite->GetFrameWidth(frame) : SX(kPitchW);
    h = has ? sprite->GetFrameHeight(frame) : SY(kPitchH);
}

int CFormationPreview::ShirtNumber(int slot, const _PlayerDataBase* squad, const int* order) {
    const int member = order && order[slot] >= 0 && order[slot] < 30 ? order[slot] : slot;
    return squad ? squad[member].shirtNumber : member + 1;
}

void CFormationPreview::PaintNumbers(CGraphics* g, MarkNumbers::Layout& layout, const int* slots,
                                     const _PlayerDataBase* squad, const int* order) {
    CFont* font = m_pFactory->GetHost() ? m_pFactory->GetHost()->GetFont(1) : nullptr;
    if (!font)
        return;
    char numbers[MarkNumbers::kMaxMarks][12];
    const char* texts[MarkNumbers::kMaxMarks] = {};
    layout.markHalf = kMarkHalf;
    for (int i = 0; i < layout.count; ++i) {
        std::snprintf(numbers[i], sizeof(numbers[i]), "%d", ShirtNumber(slots[i], squad, order));
        texts[i] = numbers[i];
    }
    MarkNumbers::Draw(g, font, layout, texts);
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
    PaintMark(g, SX(x), SY(y), line, focused, raw);
}

void CFormationPreview::PaintMark(CGraphics* g, int px, int py, int line, bool focused, bool raw) {
    if (!raw && focused)
        return;
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2);
    g->m_color = 0xFFFFFFFFu;
    if (sprite) {
        const int frame = kMarkFrame + line;
        sprite->PaintFrame(g, frame, px - sprite->GetFrameWidth(frame) / 2, py - sprite->GetFrameHeight(frame) / 2, 0, 0, 0);
        return;
    }
    static const uint32_t kFormationPreviewLineColour[4] = {0xFF30B040u, 0xFF3060E0u, 0xFFE0C020u, 0xFFE03030u};
    g->m_color = kFormationPreviewLineColour[line & 3];
    g->FillCircle(px, py, SX(6));
    g->m_color = 0xFFFFFFFFu;
}
