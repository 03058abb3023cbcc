// CFormationPreview: a team's formation on a small pitch picture, the line-up players at their
// formation cells with their shirt numbers and the chosen one marked; the eleven, or the ten outfield
// players with the offside trap's flag in the keeper's place. The factory owns one; the squad screens
// draw the eleven, the strategy and editor pages the ten.
#pragma once

#include "menus/MarkNumbers.h"

struct _PlayerDataBase;
class ASprite;
class CGraphics;
class CMenuFactory;
class CTeam;

// The court mapping: the pitch's top edge at (x, y), its bottom edge at (x, y + h), both w wide.
struct SCourt {
    int x = 0, y = 0, w = 0, h = 0;
};
SCourt convCourtpos(int x, int y, int w, int h);
// The point of a formation place on the court: depth 0 (the attacked goal line) to 528, side -336 to
// 336 across. Integer arithmetic throughout.
void convFormationPos(const SCourt& court, int depth, int side, int& outX, int& outY);

class CFormationPreview {
public:
    // Frames of the drawing sprite (the menu sprite slot of the set-up backdrop).
    static constexpr int kPitchFrame = 14;
    static constexpr int kSmallPitchFrame = 22;
    static constexpr int kMarkFrame = 15; // + the player's line (0 keeper .. 3 attack)
    // The offside trap's waving flag: an animation of four steps, each shown for four paints.
    static constexpr int kTrapAnim = 0;
    static constexpr int kTrapSteps = 4;
    // The mentality badges: this frame + the mentality, all-out defence (0) to all-out attack (4).
    static constexpr int kBadgeFrame = 65;

    explicit CFormationPreview(CMenuFactory* factory);

    // How the team's tactics move a mark, in menu units (down and right positive): items holds the
    // tactics menu's items 1-3 (each 0, 1 or 2, 1 the middle), line the player's line (0 the keeper,
    // 1 defence, 2 midfield, 3 attack), fromMiddle the mark's distance right of the pitch's middle.
    // The keeper stands 5 lower whatever the tactics.
    static void TacticShift(const int items[3], int line, int fromMiddle, int& dx, int& dy);
    // Whether a line-up slot's footballer is out of the shown team's match (sent off or injured): the
    // previews leave him out.
    bool IsSlotUnavailable(int slot, const int* order) const;

    void SetControlTeam(CTeam* team) { m_pTeam = team; }
    CTeam* GetControlTeam() const { return m_pTeam; }
    // Without a team set, the shown team becomes the first of the match when the factory's mode word
    // is 51-53, else the side the user controls; then formation n is loaded into it.
    void SelectFormation(int n);

    // The portrait preview with the eleven at (x, y) in menu units. focus: the slot drawn by the menu
    // itself (-1 none); raw: the formation cells as they are, every slot drawn; squad: the squad
    // records by slot (the shirt numbers) with order the squad slot at each line-up place, else the
    // place + 1 is shown. marker: the offside trap's flag waves at the defence's side of the pitch, lift
    // units higher, while the shown team plays the trap; badge: the team's mentality in the pitch's top
    // left corner. Nothing without a shown team.
    void PaintFormation(CGraphics* g, int x, int y, int focus, bool raw, const _PlayerDataBase* squad,
                        const int* order, bool marker = false, int lift = 0, bool badge = false);
    // The frames of what PaintFormation adds for marker and badge, from the shown team's tactics: the
    // flag's step this paint, or -1 while the team plays no offside trap; the badge's frame.
    int TrapStep() const;
    // Where the offside trap's flag stands in a preview painted at (x, y) (menu units, the foot of its
    // pole): on the right touchline a little above the back line's marks.
    void TrapFlagPoint(int x, int y, bool raw, const int* order, int& outX, int& outY) const;
    int BadgeFrame() const;
    // The point (menu units) of line-up slot 0-10's mark as PaintFormation places it at (x, y), moved
    // by the shown team's tactics; false without a shown team.
    bool MarkPoint(int x, int y, int slot, bool raw, int& outX, int& outY) const;
    // The ten outfield players (slots 1-10) on the small pitch at (x, y) in menu units: focus, raw and
    // squad/order as PaintFormation takes them; the tactics' shifts move the marks by whole pixels. The
    // court ends at the pitch's own goal area, which stays free for the offside trap's flag: marker shows
    // it there while the shown team plays the trap; badge (in raw mode) shows the team's mentality in
    // the pitch's top left corner; lift raises both by lift / 2 menu units. Nothing without a shown team.
    void Paint(CGraphics* g, int x, int y, int focus, bool raw, int lift, bool marker, bool badge,
               const _PlayerDataBase* squad, const int* order);
    // The pixel of line-up slot 1-10's mark as Paint places it at (x, y); false for another slot or
    // without a shown team.
    bool OutfieldMarkPixel(int x, int y, int slot, bool raw, int& outX, int& outY) const;
    // One player mark at (x, y) in menu units: the frame of his line.
    void PaintPlayer(CGraphics* g, int x, int y, int line, bool focused, bool raw);

private:
    // A mark centred on pixel (px, py); a focused one is the menu's to draw unless raw.
    void PaintMark(CGraphics* g, int px, int py, int line, bool focused, bool raw);
    // The pitch picture's size in pixels (the fallback size without the sprite).
    void PitchSize(int frame, int& w, int& h) const;
    // Paints the pitch frame at (x, y) and sets layout.inside to the pitch within its lines and the
    // layout's markings to the lines painted inside it (none without the picture); the menu sprite it
    // painted from (null where it is missing).
    ASprite* PaintPitch(CGraphics* g, int x, int y, int frame, MarkNumbers::Layout& layout) const;
    // Spreads the marks of `layout` apart where they would overlap and paints them; lines[i] is mark
    // i's line, slots[i] its line-up slot.
    void PaintMarks(CGraphics* g, MarkNumbers::Layout& layout, const int* slots, const int* lines, int focus,
                    bool raw);
    // The shirt number of line-up slot `slot`: the squad record's, else the squad place + 1.
    static int ShirtNumber(int slot, const _PlayerDataBase* squad, const int* order);
    // The numbers of the marks in `layout` (their centres set, slots[i] the slot of mark i), each placed
    // beside its mark clear of the others.
    void PaintNumbers(CGraphics* g, MarkNumbers::Layout& layout, const int* slots, const _PlayerDataBase* squad,
                      const int* order);
    // The outfield court of Paint at (x, y), in menu units.
    SCourt OutfieldCourt(int x, int y) const;
    // The pixel where the flag's pole stands in Paint at (x, y): the keeper's place, on the goal area.
    void OutfieldFlagPixel(int x, int y, int lift, int& outX, int& outY) const;

    CMenuFactory* m_pFactory;
    CTeam* m_pTeam = nullptr;
    int m_nFrameCounter = 0;
};
