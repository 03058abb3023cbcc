// The walk-out's television intro as pure functions: windows, cards, the versus panel's name scroll
// and the line-up card's substitutes column.
#include "app/states/IntroRules.h"

namespace MatchIntro {

int WindowKind(int step) {
    if (step >= 36 && step <= 40)
        return 2;
    if (step == 33)
        return 3;
    if ((step >= 11 && step <= 15) || step == 34 || step == 35)
        return 1;
    return -1;
}

void Advance(Window& w, int step, int t) {
    if (step != w.lastStep) {
        w.start = w.end = -1;
        w.kind = -1;
    }
    const int kind = WindowKind(step);
    if (kind >= 0 && w.start < 0) {
        if (kind == 2 || kind == 3) {
            w.start = t;
            w.end = t + (kind == 2 ? kIntroUnits : kFeaturedUnits);
            w.kind = kind;
        }
        w.lastStep = step;
    } else if (kind < 0) {
        w.lastStep = step;
    }
}

Shown At(const Window& w, int t) {
    Shown s;
    if (w.start < 0 || t < w.start || t > w.end)
        return s;
    if (w.kind == 3) {
        s.card = Card::Featured;
        s.time = t - w.start;
        return s;
    }
    if (t - w.start < kCaptionUnits) {
        s.card = Card::Caption;
        s.time = t - w.start;
        return s;
    }
    const int h = t - w.start - kCaptionUnits, l = w.end - w.start - kCaptionUnits;
    s.time = h;
    if (h <= l / 2) {
        s.team = 0;
        s.card = h / (l / 4) == 0 ? Card::LineUp : Card::Formation;
    } else {
        s.team = 1;
        s.card = h / (3 * l / 4) == 0 ? Card::LineUp : Card::Formation;
    }
    return s;
}

int NameScroll(int offset, int nameWidth, int boxWidth) {
    if (nameWidth <= boxWidth)
        return 0;
    const int limit = (boxWidth + nameWidth) / 2;
    ++offset;
    return offset > limit ? -limit : offset;
}

Substitutes SubstitutesOf(int squadSize) {
    Substitutes s;
    if (squadSize <= 11)
        return s;
    s.rows = squadSize - 11;
    s.scrolls = squadSize != 22;
    return s;
}

int SubstitutesOffset(int t) { return t > 330 ? 330 - t : -t; }

} // namespace MatchIntro
