// The shirt numbers' places beside their marks, greedy in mark order, and the marks spread apart.
#include "menus/MarkNumbers.h"

#include "core/Assert.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"

namespace MarkNumbers {
namespace {

int Overlap(const Box& a, const Box& b) {
    const int left = a.x > b.x ? a.x : b.x;
    const int right = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
    const int top = a.y > b.y ? a.y : b.y;
    const int bottom = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

// The space a number keeps from the pitch's markings, in pixels.
constexpr int kMarkingGap = 2;

// The pixels of a box that lie on a circle's line or within the gap of it.
int OnCircle(const Circle& c, const Box& box) {
    if (c.r <= 0)
        return 0;
    const int inner = c.r - c.w / 2 - kMarkingGap, outer = c.r + (c.w + 1) / 2 + kMarkingGap;
    const int inner2 = inner > 0 ? inner * inner : 0, outer2 = outer * outer;
    // Most boxes lie wholly inside or outside the line: their nearest and farthest pixels tell.
    const int nx = c.cx < box.x ? box.x : c.cx > box.x + box.w - 1 ? box.x + box.w - 1 : c.cx;
    const int ny = c.cy < box.y ? box.y : c.cy > box.y + box.h - 1 ? box.y + box.h - 1 : c.cy;
    const int fx = c.cx - box.x > box.x + box.w - 1 - c.cx ? box.x : box.x + box.w - 1;
    const int fy = c.cy - box.y > box.y + box.h - 1 - c.cy ? box.y : box.y + box.h - 1;
    const int near2 = (nx - c.cx) * (nx - c.cx) + (ny - c.cy) * (ny - c.cy);
    const int far2 = (fx - c.cx) * (fx - c.cx) + (fy - c.cy) * (fy - c.cy);
    if (near2 > outer2 || far2 < inner2)
        return 0;
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const int d2 = (x - c.cx) * (x - c.cx) + (y - c.cy) * (y - c.cy);
            n += d2 >= inner2 && d2 <= outer2;
        }
    return n;
}

// How much of the pitch's markings, with their gap, a number box covers.
int OnMarkings(const Layout& layout, const Box& box) {
    int cost = OnCircle(layout.circle, box);
    for (int k = 0; k < layout.markingCount && k < kMaxMarkings; ++k) {
        const Box& m = layout.markings[k];
        cost += Overlap(box, Box{m.x - kMarkingGap, m.y - kMarkingGap, m.w + 2 * kMarkingGap, m.h + 2 * kMarkingGap});
    }
    return cost;
}

// The whole root of v >= 0 rounded up.
int RootUp(int v) {
    int r = 0;
    while (r * r < v)
        ++r;
    return r;
}

// How much of the others a number box at `box` covers: other marks (with the gap round them),
// obstacles, the numbers placed before, and its part outside the pitch.
int Cost(const Layout& layout, int i, const Box& box, const Box* placed) {
    int cost = box.w * box.h - Overlap(box, layout.inside);
    const int half = layout.markHalf + layout.gap;
    for (int k = 0; k < layout.count; ++k)
        if (k != i)
            cost += Overlap(box, Box{layout.centre[k][0] - half, layout.centre[k][1] - half, 2 * half, 2 * half});
    for (int k = 0; k < layout.obstacleCount && k < kMaxObstacles; ++k)
        cost += Overlap(box, layout.obstacles[k]);
    cost += OnMarkings(layout, box);
    for (int k = 0; k < i; ++k)
        cost += Overlap(box, Box{placed[k].x - 1, placed[k].y - 1, placed[k].w + 2, placed[k].h + 2});
    return cost;
}

} // namespace

Box At(const Layout& layout, int i, Side side) {
    const int cx = layout.centre[i][0], cy = layout.centre[i][1];
    const int w = layout.size[i][0], h = layout.size[i][1];
    const int away = layout.markHalf + layout.ownGap;
    switch (side) {
    case kRight: return Box{cx + away, cy - h / 2, w, h};
    case kLeft: return Box{cx - away - w, cy - h / 2, w, h};
    case kBelow: return Box{cx - w / 2, cy + away, w, h};
    case kAbove: return Box{cx - w / 2, cy - away - h, w, h};
    // The corners touch the circle round the mark at its diagonals.
    case kAboveRight: return Box{cx + away * 7 / 10, cy - away * 7 / 10 - h, w, h};
    case kBelowRight: return Box{cx + away * 7 / 10, cy + away * 7 / 10, w, h};
    case kBelowLeft: return Box{cx - away * 7 / 10 - w, cy + away * 7 / 10, w, h};
    case kAboveLeft: return Box{cx - away * 7 / 10 - w, cy - away * 7 / 10 - h, w, h};
    }
    return Box{cx, cy, w, h};
}

void Place(const Layout& layout, Box* out) {
    const bool valid = layout.count >= 0 && layout.count <= kMaxMarks && out;
    ELEVEN_ASSERT(valid, "mark count out of range");
    if (!valid)
        return;
    static constexpr Side kCorners[4] = {kAboveRight, kBelowRight, kBelowLeft, kAboveLeft};
    for (int i = 0; i < layout.count; ++i) {
        int best = -1;
        for (int k = 0; k < 8 && best != 0; ++k) {
            const Box box = At(layout, i, k < 4 ? layout.order[k] : kCorners[k - 4]);
            const int cost = Cost(layout, i, box, out);
            if (best < 0 || cost < best) {
                best = cost;
                out[i] = box;
            }
        }
    }
}

void Spread(Layout& layout) {
    const bool valid = layout.count >= 0 && layout.count <= kMaxMarks;
    ELEVEN_ASSERT(valid, "mark count out of range");
    if (!valid)
        return;
    // Two discs of radius markHalf touch below this distance between their centres; one pixel more
    // leaves their rims apart.
    const int need = 2 * layout.markHalf + 1;
    for (int pass = 0; pass < 8; ++pass) {
        bool moved = false;
        for (int i = 0; i < layout.count; ++i)
            for (int j = i + 1; j < layout.count; ++j) {
                int* a = layout.centre[i];
                int* b = layout.centre[j];
                const int dx = b[0] - a[0], dy = b[1] - a[1];
                if (dx * dx + dy * dy >= need * need)
                    continue;
                // Along the axis they already lie further apart on, to the distance that clears them.
                const bool down = (dy < 0 ? -dy : dy) >= (dx < 0 ? -dx : dx);
                const int across = down ? dx : dy, along = down ? dy : dx;
                const int target = RootUp(need * need - across * across);
                const int shortfall = target - (along < 0 ? -along : along);
                const int sign = along < 0 ? -1 : 1;
                const int axis = down ? 1 : 0;
                a[axis] -= sign * (shortfall / 2);
                b[axis] += sign * (shortfall - shortfall / 2);
                moved = true;
            }
        if (!moved)
            return;
    }
}

void Draw(CGraphics* g, CFont* font, Layout& layout, const char* const* numbers) {
    for (int i = 0; i < layout.count; ++i) {
        font->UpdateStringSize(numbers[i], true);
        layout.size[i][0] = font->GetStringWidth();
        layout.size[i][1] = DigitsHeight(font->GetLineHeight());
    }
    Box boxes[kMaxMarks];
    Place(layout, boxes);
    for (int i = 0; i < layout.count; ++i)
        if (layout.patch[0] != 0 && OnMarkings(layout, boxes[i]) > 0) {
            const int middle = boxes[i].y + boxes[i].h / 2 - layout.patchTop;
            const int band = layout.patchBand > 0 && middle >= 0 ? middle / layout.patchBand % 2 : 0;
            g->m_color = layout.patch[band];
            g->FillRect(boxes[i].x - kMarkingGap, boxes[i].y - kMarkingGap, boxes[i].w + 2 * kMarkingGap,
                        boxes[i].h + 2 * kMarkingGap);
            g->m_color = 0xFFFFFFFFu;
        }
    font->SetFontColor(0);
    for (int i = 0; i < layout.count; ++i)
        font->DrawString(g, numbers[i], boxes[i].x + boxes[i].w / 2, boxes[i].y + boxes[i].h / 2,
                         CGraphics::kHCenter | CGraphics::kVCenter);
}

} // namespace MarkNumbers
