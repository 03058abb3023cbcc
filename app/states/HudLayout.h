// The places of the match screen's seven movable items (buttons A, B and sprint, the pad, the attack-
// and-defence bar, the radar, the name plate) and the screen that moves them: drag, drop, reset,
// cancel and save into touch regions and the pad centre. Pure; the match state feeds it touches.
#pragma once

#include <cstdint>

struct TouchRegiion;

// One frame of the main pointer in design units and what changed since the frame before.
struct FingerFrame {
    int x = 0, y = 0;
    bool down = false, pressed = false, released = false, moved = false;
};

// Follows the main pointer (the touch screen's last point, turned to the landscape design space)
// from frame to frame.
class CFingerTrack {
public:
    FingerFrame Next();
    void Reset() { *this = CFingerTrack(); }

private:
    int m_prevX = -1, m_prevY = -1;
    bool m_down = false;
};

class CHudLayout {
public:
    static constexpr int kItems = 7;
    static constexpr int kNoItem = 7;
    static constexpr int kButtons = 3;
    static constexpr int kNoButton = 3;
    enum { kItemA, kItemB, kItemSprint, kItemPad, kItemBar, kItemRadar, kItemPlate };
    enum { kButtonReset, kButtonCancel, kButtonSave };
    static constexpr int kBarW = 156, kBarH = 64;
    static constexpr int kPlateW = 200, kPlateH = 50;

    // The pixel sizes the items take from their art.
    struct Sizes {
        int buttonW = 0, buttonH = 0; // frame 20 of the controls sprite
        int padW = 0, padH = 0;       // frame 0 of the controls sprite
        int radarW = 0, radarH = 0;   // the radar's background
    };

    // Everything cleared, the customisation buttons placed, the saved pixel positions taken (one
    // that would put its item off the 1024 x 600 screen takes the default and is counted in
    // *refused), the defaults computed and both rectangle sets made. Not yet installed (Save does).
    void Init(const Sizes& sizes, const int saved[kItems][2], int* refused);
    // The staged moves become the positions; touch regions 3-7 (items 0-4) take each item's
    // rectangle with a margin of 20/3 design units; the pad centre (design units, y counted from
    // the bottom) follows the pad's new centre. Offsets are cleared.
    void Save(TouchRegiion regions[12], int& padX, int& padY);
    // Cancel: the rectangles go back to where the last install left them, the staged moves are
    // dropped; the pad centre from the unchanged pad position.
    void Back(int& padX, int& padY);
    // Stages every item's default; nothing is kept until Save.
    void Reset();
    // One frame of dragging (design point (x, y); moved: the raw touch changed since the last frame).
    // 0 when the touch was used (a drag started, moved or dropped), 1 otherwise. A drop that would put
    // the item on or past an edge of the 480 x 320 design space is refused and leaves it in place.
    int UpdateDrag(bool down, int x, int y, bool moved);
    // The buttons Reset, Cancel and Save: the highlight under a finger that is down; on the release
    // frame the button released over (0-2), else -1.
    int UpdateButtons(bool down, bool released, int x, int y);

    // Where an item is drawn now: its position plus the staged move plus the drag under way.
    void DrawnPos(int item, int& x, int& y) const;
    // The pad centre in design units with y from the bottom, for a pixel centre.
    static void PadCentreOf(int px, int py, int& padX, int& padY);
    // Whether a pixel position of an item of w x h lies on the 1024 x 600 screen.
    static bool OnScreen(int item, int x, int y, int w, int h);

    int m_aHUDCustomPos[kItems][2] = {};
    int m_aHUDDefaultPos[kItems][2] = {};
    int16_t m_aHUDRect[kItems][4] = {};
    int16_t m_aHUDRectDefault[kItems][4] = {};
    int16_t m_aHUDRectSaved[kItems][4] = {}; // the rectangles as last installed, which Cancel restores
    int m_aHUDOffset[kItems][2] = {};
    int m_aCustomMenuButtonPos[kButtons][2] = {};
    int16_t m_aCustomMenuButtonRect[kButtons][4] = {};
    int m_nCustomMenuHighlight = kNoButton;
    bool m_bCustomUIMode = false;
    bool m_bHUDDragging = false;
    int m_nDragStartX = 0, m_nDragStartY = 0;
    int m_nDragDX = 0, m_nDragDY = 0;
    int m_nDragItem = kNoItem;
    Sizes m_sizes;

private:
    void MakeRect(int item, const int pos[2], int16_t rect[4]) const;
};
