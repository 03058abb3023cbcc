// Where the shirt numbers of a small pitch's marks go: each beside its own mark, clear of the other
// marks, of the numbers placed before it, of what else stands on the pitch and of the pitch's lines;
// and how marks that would overlap are moved apart. The formation previews and the positions page
// place their numbers with it.
#pragma once

class CFont;
class CGraphics;

namespace MarkNumbers {

constexpr int kMaxMarks = 11;
constexpr int kMaxObstacles = 4;
constexpr int kMaxMarkings = 16;

// A box in pixels: its top-left corner and size.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// A circle drawn on the pitch: its centre, radius and the line's width about the radius, in pixels
// (radius 0: none).
struct Circle {
    int cx = 0, cy = 0, r = 0, w = 0;
};

// The places a number may take beside its mark: the four sides, then the four corners.
enum Side { kRight, kBelow, kLeft, kAbove, kAboveRight, kBelowRight, kBelowLeft, kAboveLeft };

struct Layout {
    int count = 0;                  // marks, at most kMaxMarks
    int centre[kMaxMarks][2] = {};  // each mark's centre
    int size[kMaxMarks][2] = {};    // its number's width and height
    int markHalf = 13;              // half a mark's width (marks are taken as squares)
    int ownGap = 3;                 // the space between a number and its own mark
    int gap = 4;                    // the space a number keeps from the other marks
    Box inside;                     // the numbers stay within it (the pitch inside its lines)
    Box obstacles[kMaxObstacles];   // what else the numbers keep off (a flag, a badge)
    int obstacleCount = 0;
    Box markings[kMaxMarkings];     // the pitch's painted lines inside `inside`, which no number crosses
    int markingCount = 0;
    Circle circle;                  // and its centre circle
    // The pitch's colours (ARGB; 0 none), mown in bands across it: patch[0] from row patchTop for
    // patchBand rows, then patch[1], and so on (patchBand 0: patch[0] throughout). A number with no
    // place clear of the markings (a keeper's two digits in the goal area) is drawn on a patch of the
    // grass under it, so that no line runs through its digits.
    unsigned patch[2] = {0, 0};
    int patchTop = 0, patchBand = 0;
    Side order[4] = {kRight, kLeft, kBelow, kAbove}; // the sides tried, first first
};

// How tall a number's digits stand in a font of that line height: about two thirds of it (digits
// have no descenders or accents), centred in the line.
inline int DigitsHeight(int lineHeight) { return lineHeight * 2 / 3; }

// The box of mark i's number at a side of it.
Box At(const Layout& layout, int i, Side side);
// Each mark's number box, in mark order: the first side of the order, else the first corner, at which
// the box lies within `inside` and touches no other mark, no obstacle, no marking of the pitch and no
// number placed before it; where no place is clear, the one that covers the least of them (ties to the
// earlier). out holds count boxes. Allocates nothing.
void Place(const Layout& layout, Box* out);
// Moves apart marks whose discs (markHalf in radius) would touch, as two formation places one cell
// apart do on a small pitch: each of a pair goes half the shortfall along the axis they lie further
// apart on (down the pitch when even), until every two centres are more than a mark's width apart or
// eight passes have run. Marks clear of the others keep their centres. Allocates nothing.
void Spread(Layout& layout);
// Measures each mark's number in the font (its size in layout), places them and draws them in black,
// each centred in its box, on a patch of the pitch's colour where the box touches a marking.
// numbers holds layout.count texts, in mark order. Allocates nothing.
void Draw(CGraphics* g, CFont* font, Layout& layout, const char* const* numbers);

} // namespace MarkNumbers
