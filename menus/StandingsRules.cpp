// The standings screens' pure rules: list steps, group paging, thumbs and the drag that steps a list.
// Read by menus/StandingsMenus and the careers' record screens.
#include "menus/StandingsRules.h"

#include "menus/EndRules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace StandingsRules {

// Arithmetic behind scrolling lists, the knockout bracket and finger input. Nothing is kept
// between calls: the blink counter and the Drag struct belong to the caller, who must hand the
// same one back every frame. Steps and scrolls come back as values for the caller to store, and a
// fling's speed goes from FlingSpeed through CoastSpeed, frame by frame, until Coasting answers
// false.
int CompetitionName(int type) { return EndRules::CompetitionNameText(type); }

int StepTop(int top, int count, int rows, int dir) {
    const int last = count - rows;
    if (last <= 0)
        return 0;
    if (dir > 0 && top < last)
        return top + 1;
    if (dir < 0 && top > 0)
        return top - 1;
    return top < 0 ? 0 : top > last ? last : top;
}

int PageGroup(int group, int groups, int dir) {
    if (groups <= 0)
        return 0;
    // A step back adds groups - 1, so group 0 of 4 goes to 3; the outer modulo brings a negative
    // group into range.
    return ((group + (dir > 0 ? 1 : groups - 1)) % groups + groups) % groups;
}

int ThumbOffset(int top, int count, int rows, int range) {
    const int last = count - rows;
    if (last <= 0)
        return -1;
    const int t = top < 0 ? 0 : top > last ? last : top;
    // Top 3 of 10 rows with 4 shown is 3 of 6 steps, so a range of 100 gives 50.
    return static_cast<int>(static_cast<float>(t) / static_cast<float>(last) * static_cast<float>(range));
}

std::vector<std::vector<int>> TreeSlots(int teams) {
    std::vector<std::vector<int>> levels;
    if (teams <= 0)
        return levels;
    std::vector<int> level(static_cast<size_t>(teams));
    for (int i = 0; i < teams; ++i)
        level[static_cast<size_t>(i)] = 74 + 48 * i;
    levels.push_back(level);
    while (levels.back().size() > 1 && levels.back().size() % 2 == 0) {
        // This reference points into levels and may dangle after the push_back, so next is filled
        // first. The first two slots, 74 and 122, give 98.
        const std::vector<int>& below = levels.back();
        std::vector<int> next(below.size() / 2);
        for (size_t j = 0; j < next.size(); ++j)
            next[j] = (below[2 * j] + below[2 * j + 1]) / 2;
        levels.push_back(next);
    }
    return levels;
}

int TreeScroll(int scroll, int dx, int teams, int limit16, int limit) {
    if (teams == 8)
        return scroll;
    const int high = teams == 16 ? limit16 : limit;
    const int s = scroll - dx;
    return s < 0 ? 0 : s > high ? high : s;
}

bool TreeBlink(int& counter) {
    // Counts 1 to 15 show the flag, 16 to 32 hide it, and 32 starts over at 0.
    const bool shown = ++counter < 16;
    if (counter > 31)
        counter = 0;
    return shown;
}

TopTenCounts CountTopTen(const std::vector<int>& goals, const std::vector<int>& assists,
                         const std::vector<int>& ratings, bool heroCareer) {
    const size_t shortest = std::min({goals.size(), assists.size(), ratings.size()});
    const int n = static_cast<int>(std::min<size_t>(shortest, heroCareer ? 20 : 100));
    TopTenCounts c{{n, n, n}};
    if (heroCareer)
        return c;
    c.rows[0] = c.rows[1] = c.rows[2] = 0;
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        c.rows[0] += goals[k] > 0;
        c.rows[1] += assists[k] > 0;
        c.rows[2] += ratings[k] != 55;
    }
    return c;
}

int TopTenScroll(int scroll, int delta, int rows) {
    if (rows < 8)
        return 0;
    int s = scroll + delta;
    if (s > 0)
        s = 0;
    // Eight rows stop at 152 - 200 = -48; a scroll of -49 or less is put back there.
    if (s <= 151 - 25 * rows)
        s = 152 - 25 * rows;
    return s;
}

float FlingSpeed(int d) {
    if (std::abs(d) <= 3)
        return 0.0f;
    const int sign = d > 0 ? 1 : -1;
    // The added 180 starts even the shortest fling, 4 units, at 184 * 6.5 / 183, about 6.5 and
    // clear of the speed where coasting stops.
    return static_cast<float>(d + 180 * sign) * 6.5f / 183.0f;
}

bool Coasting(float speed) { return speed > 3.0f || speed < -3.0f; }

float CoastSpeed(float speed) {
    if (!Coasting(speed))
        return speed;
    return speed - 0.1f * (speed > 0 ? 1.0f : -1.0f);
}

void FormatRating(int tenths, const char* separator, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "%d%s%d", tenths / 10, separator, tenths % 10);
}

void FormatWinShare(int won, int drawn, int lost, const char* separator, char* out, int size) {
    const int games = won + drawn + lost;
    // One win in three games gives 3333, shown as 33.33%. The double factor avoids integer
    // overflow.
    const int p = games > 0 ? static_cast<int>(won * 10000.0 / games) : 0;
    if (p <= 0)
        std::snprintf(out, static_cast<size_t>(size), "0%%");
    else
        std::snprintf(out, static_cast<size_t>(size), "%d%s%02d%%", p / 100, separator, p % 100);
}

int DragStep(Drag& d, bool down, int x, int y, const Region& r) {
    if (!down) {
        d.active = false;
        return 0;
    }
    if (!d.active) {
        d.active = true;
        d.anchorX = d.lastX = x;
        d.anchorY = d.lastY = y;
        return 0;
    }
    const bool moved = x != d.lastX || y != d.lastY;
    d.lastX = x;
    d.lastY = y;
    // The anchor stays put here, so a finger that leaves the region and returns is still measured
    // from the old anchor.
    if (!moved || x <= r.left || x >= r.right || y <= r.top || y > r.bottom)
        return 0;
    const int dy = y - d.anchorY;
    if (std::abs(dy) <= 13)
        return 0;
    d.anchorX = x;
    d.anchorY = y;
    return dy > 0 ? 1 : -1;
}

} // namespace StandingsRules
