// The shirt numbers' places beside their marks, greedy in mark order.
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
    }
    return Box{cx, cy, w, h};
}

void Place(const Layout& layout, Box* out) {
    const bool valid = layout.count >= 0 && layout.count <= kMaxMarks && out;
    ELEVEN_ASSERT(valid, "mark count out of range");
    if (!valid)
        return;
    for (int i = 0; i < layout.count; ++i) {
        int best = -1;
        for (const Side side : layout.order) {
            const Box box = At(layout, i, side);
            const int cost = Cost(layout, i, box, out);
            if (best < 0 || cost < best) {
                best = cost;
                out[i] = box;
            }
            if (cost == 0)
                break;
        }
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
    font->SetFontColor(0);
    for (int i = 0; i < layout.count; ++i)
        font->DrawString(g, numbers[i], boxes[i].x + boxes[i].w / 2, boxes[i].y + boxes[i].h / 2,
                         CGraphics::kHCenter | CGraphics::kVCenter);
}

} // namespace MarkNumbers
