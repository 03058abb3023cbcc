// The end screens' rules: the end-match and after-shoot-out answers, the game-over footballer's size,
// pieces and clip clock, and the result sheet's scroll, headline and way on.
#include "menus/EndRules.h"

#include <algorithm>

namespace EndRules {

namespace {

Step Open(int menu, int state = -1) {
    Step s;
    s.menu = menu;
    s.gameState = state;
    return s;
}

} // namespace

Step EndMatchAnswer(int textOffset, int focus, bool fromMatch) {
    if (focus < 0 || focus > 1)
        return {};
    switch (textOffset + focus) {
    case 0: {
        if (!fromMatch)
            return {};
        Step s = Open(kMenuCupHub, kStateMenus);
        s.clearMode = true;
        return s;
    }
    case 1:
        return Open(fromMatch ? kMenuPause : kMenuCupHub);
    case 2:
        return fromMatch ? Open(kMenuTitle, kStateMenus) : Open(kMenuTitle);
    case 3:
        return fromMatch ? Open(kMenuPause) : Open(-1, kStateMatch);
    default:
        return {};
    }
}

Step ShootOutAnswer(bool& armed, int focus) {
    if (!armed) {
        armed = true;
        return {};
    }
    if (focus == 0)
        return Open(-1, kStateMatch);
    if (focus == 1)
        return Open(kMenuTitle, kStateMenus);
    return {};
}

int BodySize(int heightCm) {
    if (heightCm < 160)
        return 3248;
    if (heightCm >= 197)
        return 3831;
    return 3248 + (583 * heightCm - 93280) / 36;
}

bool DrawsSkin(int skin) { return skin >= 0 && skin <= 4; }

bool DrawsHair(int hair, int hairStyle) { return hair >= 0 && hair <= 4 && hairStyle != 2; }

ClipTime GameOverClip(int frame, int gesturePeriod, int posePeriod) {
    ClipTime c;
    if (frame < 0) {
        c.gesture = true;
        c.time = std::max(0, (frame + gesturePeriod / 1024) * 1024);
        return c;
    }
    c.time = posePeriod > 0 ? static_cast<int>(static_cast<long long>(frame) * 1024 % posePeriod) : 0;
    return c;
}

int GameOverStartFrame(int gesturePeriod) { return -(std::max(gesturePeriod, 0) / 1024); }

int GameOverNext(bool inCompetition, int type) {
    if (!inCompetition)
        return -1;
    if (type == kMasterLeague)
        return kMenuMasterHub;
    if (type == kLegend)
        return kMenuLegendHub;
    return kMenuCupHub;
}

int SheetScrollLimit(int rowUnits, int leaders, float vs) {
    constexpr int kEndRulesLine = 20;
    const int units = -rowUnits - kEndRulesLine - 40 - kEndRulesLine * std::clamp(leaders, 0, 3) + 100;
    return static_cast<int>(static_cast<float>(units) * vs);
}

int SheetScroll(int scroll, bool down, bool inside, int dy, int limit, float vs) {
    if (!down) {
        --scroll;
    } else if (inside && dy != 0) {
        const int lowest = static_cast<int>(static_cast<float>(limit) / (vs > 0 ? vs : 1.0f)) - 100;
        scroll = std::clamp(scroll + dy, std::min(lowest, 0), 0);
    }
    if (scroll < -680)
        scroll = 120;
    return scroll;
}

bool InSheetArea(int u, int v) { return u >= 46 && u <= 435 && v >= 114 && v <= 233; }

int SheetRowUnits(bool league, int count) { return std::max(count, 0) * (league ? 30 : 32); }

Headline ChooseHeadline(bool won, bool league, int type, bool endedInGroups) {
    if (won)
        return Headline::kWon;
    if (league)
        return Headline::kPlace;
    if (type >= 0 && type <= 2 && endedInGroups)
        return Headline::kGroupStage;
    return Headline::kRound;
}

int HeadlineText(Headline h) {
    switch (h) {
    case Headline::kWon:
        return 1622;
    case Headline::kPlace:
        return 113;
    case Headline::kRound:
        return 2111;
    case Headline::kGroupStage:
        return 2110;
    }
    return 1622;
}

int ResultSheetNext(int rulerType, int runningType, bool won) {
    if (rulerType >= 6 && rulerType <= 10)
        return kMenuSeasonGrades;
    const bool known = (rulerType >= 0 && rulerType <= 5) || (rulerType >= 11 && rulerType <= 16);
    if (!known)
        return -1;
    if (!won)
        return kMenuGameOver;
    if (runningType == kMasterLeague)
        return kMenuMasterHub;
    if (runningType == kLegend)
        return kMenuLegendHub;
    return kMenuCupHub;
}

int CompetitionNameText(int type) {
    if (type >= 0 && type <= 16)
        return 47 + type;
    // The online ladder and the club career have names of their own (worded as the game-mode menu
    // words them); the created footballer's career reads "Career" (1706 is the set pieces' map title).
    if (type == 17)
        return 1413;
    if (type == kMasterLeague)
        return 1707;
    if (type == kLegend)
        return 1626;
    if (type >= 20 && type <= 27)
        return 64 + type - 20;
    return -1;
}

} // namespace EndRules
