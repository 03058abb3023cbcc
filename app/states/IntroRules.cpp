// The walk-out's television intro as pure functions: windows, cards, the versus panel's name scroll
// and the line-up card's substitutes column.
#include "app/states/IntroRules.h"

#include "data/DataBaseRecords.h"
#include "match/Team.h"

#include <cstdio>

namespace MatchIntro {

// The number goes through its own buffer so that a record without one still fills the two-place
// column with blanks and the names stay aligned. A zero size returns first, since not even the
// terminator would fit.
void CardRowText(const CTeam& side, int member, bool withName, char* out, std::size_t size) {
    if (size == 0)
        return;
    const _PlayerDataBase& record = side.GetSquadRecord(member);
    char number[4] = "";
    if (record.shirtNumber != kNoShirt)
        std::snprintf(number, sizeof number, "%d", record.shirtNumber);
    if (withName)
        std::snprintf(out, size, "%2s  %s", number, record.name);
    else
        std::snprintf(out, size, "%s", number);
}

int CaptionStadium(int stadium) { return stadium >= 0 && stadium < 16 ? stadium : 15; }

int StadiumNameText(int stadium) {
    // Read through CaptionStadium, so the index stays within 0-15 for any argument: 16 and -1 both
    // give 2280.
    static constexpr int kStadiumTextID[16] = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 2278, 2279, 2280};
    return kStadiumTextID[CaptionStadium(stadium)];
}

int WindowKind(int step) {
    if (step >= 36 && step <= 40)
        return 2;
    if (step == 33)
        return 3;
    if ((step >= 11 && step <= 15) || step == 34 || step == 35)
        return 1;
    return -1;
}

// A change between two steps of the same kind closes the window too, so going from step 36 to 37
// starts the intro again from its caption. Within one step start stays set, which keeps later
// frames from reopening the window.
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
        s.team = s.time > (w.end - w.start) / 2 ? 1 : 0;
        return s;
    }
    if (t - w.start < kCaptionUnits) {
        s.card = Card::Caption;
        s.time = t - w.start;
        return s;
    }
    // For the 720-unit intro l is 660: home line-up for h 0-164, home formation 165-330, away
    // line-up 331-494, away formation 495-660. The time is h throughout and does not restart when
    // the card changes. A window must outlast its caption by at least 4 units, or l / 4 would
    // divide by zero.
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
    // A name 200 wide in a box of 160 has the limit 180: from 180 the next step is 181, which
    // wraps to -180.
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

// Fits the time At gives, which runs on from the home cards into the away ones: 330 gives -330 and
// 331 gives -1, so the away list starts afresh.
int SubstitutesOffset(int t) { return t > 330 ? 330 - t : -t; }

void FormationDot(const Pitch& pitch, int depth, int side, int& x, int& y) {
    depth = depth < -16 ? -16 : depth > 17 ? 17 : depth;
    side = side < -10 ? -10 : side > 10 ? 10 : side;
    // A margin of 24 keeps the dots at the lines inside the pitch.
    const int across = pitch.w / 2 - 24, along = pitch.h - 48;
    // On the default pitch sides -10, 0 and 10 land at x 40, 240 and 440, and depths -16 and 17 at
    // y 488 and 88.
    x = pitch.x + pitch.w / 2 + side * across / 10;
    y = pitch.y + pitch.h - 24 - (depth + 16) * along / 33;
}

Featured FeaturedOf(int matchState, int placementStep, int cameraMode, bool savedReplay) {
    if (savedReplay)
        return Featured::None;
    if (matchState == 19)
        return Featured::SceneActor;
    // A match state without a case here falls through to the camera's mode below.
    if (placementStep == 11) {
        switch (matchState) {
        case 4: return Featured::ThrowInTaker;
        case 5: return Featured::GoalKickTaker;
        case 6: return Featured::CornerTaker;
        case 8: return Featured::FreeKickTaker;
        default: break;
        }
    }
    switch (cameraMode) {
    case 31:
        return Featured::CameraFocus;
    case 20:
        return Featured::GoalKickTaker;
    case 18:
        return Featured::CornerTaker;
    case 19:
        return Featured::FreeKickTaker;
    default:
        return Featured::None;
    }
}

TagStat TagStatOf(int goals, int assists) {
    if (goals > 0)
        return TagStat{1713, goals};
    if (assists > 0)
        return TagStat{1714, assists};
    return TagStat{};
}

int TagStatSlide(int t, int height) {
    const int s = t < 0 ? 0 : t / 2;
    return s < height ? s : height;
}

} // namespace MatchIntro
