// The seven movable items of the match screen: their defaults, hit rectangles, the customisation
// screen's drags and buttons, and what a save installs into the touch screen.
#include "app/states/HudLayout.h"

#include "app/input/TouchScreen.h"
#include "app/states/MatchHudRules.h"
#include "data/TournamentSettings.h"

#include <cstring>

namespace {

// Keeps each item in two spaces: positions and offsets in pixels of a 1024x600 screen, hit
// rectangles in the 480x320 design space that finger positions are compared with. Init takes over
// the saved positions that fit, and UpdateDrag then moves rectangles and gathers pixel offsets
// without touching those positions. Save folds the offsets in and fills the touch regions, while
// Back returns to the last saved rectangles. Reset only prepares the defaults, so it too needs a
// Save to last.
constexpr int kScreenW = 1024, kScreenH = 600;
constexpr int kDesignW = 480, kDesignH = 320;
constexpr float kMargin = 20.0f / 3.0f;

int DesignX(float px) { return static_cast<int>(px / MatchHud::kSx); }
int DesignY(float py) { return static_cast<int>(py / MatchHud::kSy); }

} // namespace

// Presses and releases are found by comparing with the state stored at the previous call, so this
// must run once a frame: a second call in the same frame would see neither an edge nor a movement.
FingerFrame CFingerTrack::Next() {
    FingerFrame f;
    ToLandscape(g_mouseX, g_mouseY, &f.x, &f.y);
    f.down = g_bMousePressed;
    f.pressed = f.down && !m_down;
    f.released = m_down && !f.down;
    f.moved = f.x != m_prevX || f.y != m_prevY;
    m_down = f.down;
    m_prevX = f.x;
    m_prevY = f.y;
    return f;
}

void CHudLayout::MakeRect(int item, const int pos[2], int16_t rect[4]) const {
    int w = 0, h = 0;
    switch (item) {
    case kItemPad: {
        w = DesignX(static_cast<float>(m_sizes.padW));
        h = DesignY(static_cast<float>(m_sizes.padH));
        // The pad's position is its centre, so half the size is taken off to reach the corner. The
        // halving is done in float, and only the final result is cut to a whole number.
        rect[0] = static_cast<int16_t>(static_cast<float>(pos[0]) / MatchHud::kSx - static_cast<float>(w) / 2);
        rect[1] = static_cast<int16_t>(static_cast<float>(pos[1]) / MatchHud::kSy - static_cast<float>(h) / 2);
        rect[2] = static_cast<int16_t>(w);
        rect[3] = static_cast<int16_t>(h);
        return;
    }
    case kItemBar:
        w = DesignX(kBarW);
        h = DesignY(kBarH);
        break;
    case kItemRadar:
        w = DesignX(static_cast<float>(m_sizes.radarW));
        h = DesignY(static_cast<float>(m_sizes.radarH));
        break;
    case kItemPlate:
        w = DesignX(kPlateW);
        h = DesignY(kPlateH);
        break;
    default:
        w = DesignX(static_cast<float>(m_sizes.buttonW));
        h = DesignY(static_cast<float>(m_sizes.buttonH));
        break;
    }
    rect[0] = static_cast<int16_t>(DesignX(static_cast<float>(pos[0])));
    rect[1] = static_cast<int16_t>(DesignY(static_cast<float>(pos[1])));
    rect[2] = static_cast<int16_t>(w);
    rect[3] = static_cast<int16_t>(h);
}

bool CHudLayout::OnScreen(int item, int x, int y, int w, int h) {
    // The pad is placed by its centre, the others by their top-left corner.
    if (item == kItemPad) {
        // A 200x200 pad centred at (100, 500) has its corner at (0, 400) and ends exactly at 600,
        // which still counts as on screen.
        x -= w / 2;
        y -= h / 2;
    }
    return x >= 0 && y >= 0 && x + w <= kScreenW && y + h <= kScreenH;
}

// refused is only ever increased, so the caller sets its starting value. The arguments are read
// after the object has been reset, so sizes and saved must not refer to this layout's own members.
void CHudLayout::Init(const Sizes& sizes, const int saved[kItems][2], int* refused) {
    // The mode flag is the one field carried across the reset below.
    const bool mode = m_bCustomUIMode;
    *this = CHudLayout();
    m_bCustomUIMode = mode;
    m_sizes = sizes;
    for (int k = 0; k < kButtons; ++k) {
        // Buttons 208 wide at a step of 218 leave gaps of 10 pixels: 70, 288, 506 and so on.
        const int x = 70 + 218 * k;
        m_aCustomMenuButtonPos[k][0] = x;
        m_aCustomMenuButtonPos[k][1] = 20;
        m_aCustomMenuButtonRect[k][0] = static_cast<int16_t>(DesignX(static_cast<float>(x)));
        m_aCustomMenuButtonRect[k][1] = static_cast<int16_t>(DesignY(20));
        m_aCustomMenuButtonRect[k][2] = static_cast<int16_t>(DesignX(208));
        m_aCustomMenuButtonRect[k][3] = static_cast<int16_t>(DesignY(34));
    }
    for (int i = 0; i < kItems; ++i) {
        m_aHUDDefaultPos[i][0] = CustomInterfaceDefaultPos[i * 2];
        m_aHUDDefaultPos[i][1] = CustomInterfaceDefaultPos[i * 2 + 1];
    }
    // With a known radar size the table's entry is replaced by a place centred at the bottom, 15
    // pixels above the edge. A 200x100 radar goes to (412, 485). A zero size keeps the table's
    // position.
    if (sizes.radarW > 0 && sizes.radarH > 0) {
        m_aHUDDefaultPos[kItemRadar][0] = (kScreenW - sizes.radarW) / 2;
        m_aHUDDefaultPos[kItemRadar][1] = kScreenH - 15 - sizes.radarH;
    }
    // The rows follow the item numbers: three buttons, pad, bar, radar, plate.
    const int sizeOf[kItems][2] = {{sizes.buttonW, sizes.buttonH}, {sizes.buttonW, sizes.buttonH},
                                   {sizes.buttonW, sizes.buttonH}, {sizes.padW, sizes.padH},
                                   {kBarW, kBarH},                 {sizes.radarW, sizes.radarH},
                                   {kPlateW, kPlateH}};
    for (int i = 0; i < kItems; ++i) {
        const int* p = saved[i];
        // One bad item falls back to its own default and is counted; the other saved positions are
        // kept.
        if (OnScreen(i, p[0], p[1], sizeOf[i][0], sizeOf[i][1])) {
            m_aHUDCustomPos[i][0] = p[0];
            m_aHUDCustomPos[i][1] = p[1];
        } else {
            m_aHUDCustomPos[i][0] = m_aHUDDefaultPos[i][0];
            m_aHUDCustomPos[i][1] = m_aHUDDefaultPos[i][1];
            ++*refused;
        }
        MakeRect(i, m_aHUDDefaultPos[i], m_aHUDRectDefault[i]);
        MakeRect(i, m_aHUDCustomPos[i], m_aHUDRect[i]);
    }
    // This copy is what Back restores until the next Save.
    std::memcpy(m_aHUDRectSaved, m_aHUDRect, sizeof m_aHUDRect);
}

void CHudLayout::PadCentreOf(int px, int py, int& padX, int& padY) {
    padX = static_cast<int>(static_cast<float>(px) / MatchHud::kSx);
    // The height is measured from the bottom here: a centre at design height 240 gives a padY of
    // 80.
    padY = static_cast<int>(static_cast<float>(kDesignH) - static_cast<float>(py) / MatchHud::kSy);
}

void CHudLayout::Save(TouchRegiion regions[12], int& padX, int& padY) {
    for (int i = 0; i < kItems; ++i) {
        // The rectangles were already moved when each drag ended, so only the pixel positions have
        // to catch up.
        m_aHUDCustomPos[i][0] += m_aHUDOffset[i][0];
        m_aHUDCustomPos[i][1] += m_aHUDOffset[i][1];
        // Items after the bar, the radar and the plate, have no touch region; the first five fill
        // regions 3 to 7.
        if (i > kItemBar)
            continue;
        const int16_t* r = m_aHUDRect[i];
        TouchRegiion& t = regions[3 + i];
        // The rectangles lie inside the design space, so the margins stay far inside int16.
        t.left = static_cast<int16_t>(static_cast<float>(r[0]) - kMargin);
        // Each region reaches about 6.67 units beyond its item, cut to whole numbers: edges at 100
        // and 150 become 93 and 156.
        t.top = static_cast<int16_t>(static_cast<float>(r[1]) - kMargin);
        t.right = static_cast<int16_t>(static_cast<float>(r[0] + r[2]) + kMargin);
        t.bottom = static_cast<int16_t>(static_cast<float>(r[1] + r[3]) + kMargin);
    }
    // The offsets are now part of the positions; left in place, they would be counted twice by
    // DrawnPos and by another Save.
    std::memset(m_aHUDOffset, 0, sizeof m_aHUDOffset);
    std::memcpy(m_aHUDRectSaved, m_aHUDRect, sizeof m_aHUDRect);
    PadCentreOf(m_aHUDCustomPos[kItemPad][0], m_aHUDCustomPos[kItemPad][1], padX, padY);
}

void CHudLayout::Back(int& padX, int& padY) {
    std::memcpy(m_aHUDRect, m_aHUDRectSaved, sizeof m_aHUDRect);
    std::memset(m_aHUDOffset, 0, sizeof m_aHUDOffset);
    m_nDragDX = m_nDragDY = 0;
    // Drags never change the custom positions, so the pad centre computed here is the last saved
    // one.
    PadCentreOf(m_aHUDCustomPos[kItemPad][0], m_aHUDCustomPos[kItemPad][1], padX, padY);
}

void CHudLayout::Reset() {
    for (int i = 0; i < kItems; ++i) {
        // The offset is chosen so that position plus offset gives the default: a custom 300 with a
        // default of 412 gets 112, and DrawnPos returns 412 at once.
        m_aHUDOffset[i][0] = m_aHUDDefaultPos[i][0] - m_aHUDCustomPos[i][0];
        m_aHUDOffset[i][1] = m_aHUDDefaultPos[i][1] - m_aHUDCustomPos[i][1];
    }
    std::memcpy(m_aHUDRect, m_aHUDRectDefault, sizeof m_aHUDRect);
    m_nDragDX = m_nDragDY = 0;
}

// Returns 0 on frames that start, move or end a drag, and 1 when the drag had nothing to do,
// including a held finger that did not move.
int CHudLayout::UpdateDrag(bool down, int x, int y, bool moved) {
    auto inside = [x, y](const int16_t* r) { return x >= r[0] && y >= r[1] && x < r[0] + r[2] && y < r[1] + r[3]; };
    if (!m_bHUDDragging) {
        if (!down)
            return 1;
        // Where rectangles overlap, the lowest item number wins. Being down is enough, so a finger
        // that slides onto an item picks it up as well.
        for (int i = 0; i < kItems; ++i) {
            if (inside(m_aHUDRect[i])) {
                m_nDragStartX = x;
                m_nDragStartY = y;
                m_nDragItem = i;
                m_bHUDDragging = true;
                return 0;
            }
        }
        return 1;
    }
    if (!down) {
        m_bHUDDragging = false;
        if (m_nDragItem != kNoItem) {
            int16_t* r = m_aHUDRect[m_nDragItem];
            // The drop uses the distance stored on the last moving frame, not this frame's finger
            // position, converted from pixels back to design units.
            const int nx = static_cast<int>(static_cast<float>(r[0]) + static_cast<float>(m_nDragDX) / MatchHud::kSx);
            const int ny = static_cast<int>(static_cast<float>(r[1]) + static_cast<float>(m_nDragDY) / MatchHud::kSy);
            // A drop that touches or crosses the design space's edge is dropped whole: rectangle
            // and offset stay as they were, and the item returns to where the drag began.
            if (nx > 0 && ny > 0 && nx + r[2] < kDesignW && ny + r[3] < kDesignH) {
                m_aHUDOffset[m_nDragItem][0] += m_nDragDX;
                m_aHUDOffset[m_nDragItem][1] += m_nDragDY;
                r[0] = static_cast<int16_t>(nx);
                r[1] = static_cast<int16_t>(ny);
            }
            m_nDragItem = kNoItem;
        }
        m_nDragDX = m_nDragDY = 0;
        return 0;
    }
    if (moved && m_nDragItem != kNoItem) {
        // Measured from the start point and not added up frame by frame, so rounding does not
        // build up during a long drag.
        m_nDragDX = static_cast<int>(static_cast<float>(x - m_nDragStartX) * MatchHud::kSx);
        m_nDragDY = static_cast<int>(static_cast<float>(y - m_nDragStartY) * MatchHud::kSy);
        return 0;
    }
    return 1;
}

// Returns a button only on the frame the finger lifts over it; while the finger is down the button
// under it is just highlighted. Sliding off before lifting therefore cancels the choice.
int CHudLayout::UpdateButtons(bool down, bool released, int x, int y) {
    m_nCustomMenuHighlight = kNoButton;
    int under = -1;
    for (int k = 0; k < kButtons && under < 0; ++k) {
        const int16_t* r = m_aCustomMenuButtonRect[k];
        if (x >= r[0] && y >= r[1] && x < r[0] + r[2] && y < r[1] + r[3])
            under = k;
    }
    if (down) {
        if (under >= 0)
            m_nCustomMenuHighlight = under;
        return -1;
    }
    return released ? under : -1;
}

void CHudLayout::DrawnPos(int item, int& x, int& y) const {
    x = m_aHUDCustomPos[item][0] + m_aHUDOffset[item][0];
    y = m_aHUDCustomPos[item][1] + m_aHUDOffset[item][1];
    // The running drag is added for drawing only; the hit rectangle and the stored offset wait for
    // the drop.
    if (m_bHUDDragging && m_nDragItem == item) {
        x += m_nDragDX;
        y += m_nDragDY;
    }
}
