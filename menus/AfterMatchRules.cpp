// The after-match rules: the statistics screen's leaving step, the man of the match, the rows' figures,
// the round results' next menu and the notice's set and texts.
#include "menus/AfterMatchRules.h"

#include <algorithm>

namespace AfterMatch {

namespace {

constexpr int kMatchStatePeriodOver = 13;
constexpr int kShootOutPeriod = 5;
constexpr int kAfterMatchRulesModeShootOutGame = 2;
constexpr int kAfterMatchRulesModeLadder = 10;
constexpr int kModeChallengeList = 70;
// This id lies inside the 11-17 span that HostPlaysOn accepts, so it is tested on its own there
// and in the multiplayer gate.
constexpr int kAfterMatchRulesMpResult = 15;
constexpr int kMpKickOff = 11;
constexpr int kMpPlaying = 17;
constexpr int kMasterLeague = 18;
constexpr int kLegend = 19;
constexpr int kLadder = 17;

// The step keeps cardReset at its default of true, so every exit built here clears the card and
// injury marks. A state of -1 requests no game state.
LeaveStep Leave(int menu, int state) {
    LeaveStep s;
    s.action = LeaveAction::kLeave;
    s.nextMenu = menu;
    s.gameState = state;
    return s;
}

// Play goes on in the same match, so the card and injury marks must survive, and nextMenu stays at
// -1.
LeaveStep Resume() {
    LeaveStep s;
    s.action = LeaveAction::kResume;
    s.cardReset = false;
    return s;
}

} // namespace

LeaveStep DecideLeave(const LeaveFacts& f) {
    // This test stands before the multiplayer gate, so the ratings page can be reached even while
    // the gate would hold. A second press arrives with page 1 and falls through to the rules
    // below.
    if (f.page == 0 && f.matchState == kMatchStatePeriodOver && f.mode != kAfterMatchRulesModeLadder &&
        f.period != kShootOutPeriod) {
        LeaveStep s;
        s.action = LeaveAction::kPageChange;
        s.cardReset = false;
        return s;
    }
    // The gate's action stays kNothing. In the result state a host passes at once and a joiner
    // only when the result has arrived; in another state both pass only if play has already moved
    // on.
    if (f.multiplayer) {
        LeaveStep gate;
        gate.cardReset = false;
        if (f.mpState < 0)
            return gate;
        if (f.mpState == kAfterMatchRulesMpResult) {
            if (f.joiner && !f.resultArrived)
                return gate;
        } else if (!HostPlaysOn(f.mpState)) {
            return gate;
        }
    }
    LeaveStep s;
    // Kept in a local because the branches below replace s as a whole; the flag is written into
    // the finished step at the end.
    const bool resetOrder = f.mode != -1;
    if (f.mode == kAfterMatchRulesModeShootOutGame) {
        s = Leave(kMenuRematch, kStateMenus);
    } else if (f.mode == kAfterMatchRulesModeLadder) {
        s = Leave(kMenuLadderHub, -1);
    } else if (f.competition == kMasterLeague || f.competition == kLegend) {
        if (!f.canEnd) {
            s = Resume();
        } else {
            s = Leave(kMenuRoundResults, kStateMenus);
            s.record = f.competition == kLegend ? LeaveRecord::kHero : LeaveRecord::kMatch;
        }
    } else if (f.competition == kLadder) {
        if (!f.canEnd) {
            s = Resume();
        } else {
            s = Leave(kMenuLadderHub, kStateMenus);
            s.record = LeaveRecord::kMatchAndRound;
            s.save = true;
            // With an achievement pending, nextMenu still names the ladder hub, now as the
            // notice's return menu, and only the game state changes to the trophy state.
            s.viaNotice = f.achievementPending;
            if (s.viaNotice)
                s.gameState = kStateTrophy;
        }
    } else if (f.multiplayer && !f.wentOn) {
        s.action = LeaveAction::kWait;
        s.cardReset = false;
    } else if (!f.canEnd) {
        s = Resume();
    } else if (f.inTournament) {
        s = Leave(kMenuRoundResults, kStateMenus);
        s.record = LeaveRecord::kMatch;
    } else if (f.historyChallenge) {
        if (f.mode == kModeChallengeList) {
            s = Leave(kMenuChallenges, kStateMenus);
            s.newMode = -1;
        } else {
            s = Leave(kMenuConfirm, kStateMenus);
            s.askChallenge = true;
            s.newMode = f.challengeMet ? 71 : 72;
        }
    } else if (f.achievementPending) {
        s = Leave(kMenuRematch, kStateTrophy);
        s.viaNotice = true;
    } else {
        s = Leave(kMenuRematch, kStateMenus);
    }
    // These flags are set after the branches, so they also apply to a wait or a resume, not just
    // to leaving the menu.
    s.resetSquadOrder = resetOrder;
    s.stopSounds = true;
    s.stopAllSounds = f.period != 1 && f.period != 3;
    return s;
}

bool HostPlaysOn(int mpState) {
    return mpState >= kMpKickOff && mpState <= kMpPlaying && mpState != kAfterMatchRulesMpResult;
}

// The candidates are held as bits in c, and each tie-break only narrows that set. A tie-break
// never empties it, so at least one bit is set whenever n is above 0, and several remain if every
// rule ties.
uint64_t ChooseManOfMatch(const MotmEntry* e, int n, int goals0, int goals1, int userSide) {
    // The cap of 64 keeps each shift in bit() within the width of the mask.
    n = std::clamp(n, 0, 64);
    if (n == 0)
        return 0;
    auto bit = [](int i) { return uint64_t{1} << i; };
    int best = e[0].rating;
    for (int i = 1; i < n; ++i)
        best = std::max(best, e[i].rating);
    uint64_t c = 0;
    for (int i = 0; i < n; ++i)
        if (e[i].rating == best)
            c |= bit(i);
    // Clearing the lowest set bit leaves something only if two or more were set: 0110 & 0101 gives
    // 0100, while 0100 & 0011 gives 0.
    auto many = [&] { return (c & (c - 1)) != 0; };
    // Keeps the candidates for which keep() holds when at least one does.
    auto keepIfAny = [&](auto keep) {
        uint64_t k = 0;
        for (int i = 0; i < n; ++i)
            if ((c & bit(i)) && keep(e[i]))
                k |= bit(i);
        if (k)
            c = k;
    };
    // Keeps the candidates with the highest key.
    auto keepBest = [&](auto key) {
        int top = 0;
        // The first flag is needed because keys can be negative: with yellow cards the keys are 0,
        // -1 or -2, and a start value of 0 alone would beat them all.
        bool first = true;
        for (int i = 0; i < n; ++i)
            if ((c & bit(i)) && (first || key(e[i]) > top)) {
                top = key(e[i]);
                first = false;
            }
        keepIfAny([&](const MotmEntry& m) { return key(m) == top; });
    };
    if (many() && goals0 != goals1) {
        const int winner = goals0 > goals1 ? 0 : 1;
        keepIfAny([&](const MotmEntry& m) { return m.side == winner; });
    }
    if (many())
        keepBest([](const MotmEntry& m) { return m.goals; });
    if (many())
        keepBest([](const MotmEntry& m) { return m.assists; });
    // If no remaining candidate is on the user's side, keepIfAny leaves the set as it was.
    if (many())
        keepIfAny([&](const MotmEntry& m) { return m.side == userSide; });
    if (many())
        keepIfAny([](const MotmEntry& m) { return !m.red; });
    if (many())
        keepBest([](const MotmEntry& m) { return -m.yellow; });
    if (many())
        keepBest([](const MotmEntry& m) { return m.item0; });
    return c;
}

int HeroCareerPoints(int rating) {
    if (rating < 600)
        return 20;
    if (rating < 650)
        return 25;
    if (rating < 700)
        return 30;
    if (rating < 750)
        return 50;
    if (rating < 800)
        return 60;
    return 80;
}

int PossessionShare(int time0, int time1) {
    // The divisor is a hundredth of the total time: 3000 and 2000 give 50, and 3000 / 50 is 60. It
    // is raised to 1 for totals under 100, and the clamp catches quotients above 100 that the
    // truncated divisor can produce.
    int d = (time0 + time1) / 100;
    if (d == 0)
        d = 1;
    return std::clamp(time0 / d, 0, 100);
}

void SplitPlayerScore(int rating, int& whole, int& tenth) {
    // Adding 5 rounds to the nearest tenth and carries into the whole: 674 becomes 679, shown as
    // 6.7, and 695 becomes 700, shown as 7.0.
    const int r = rating + 5;
    whole = r / 100;
    tenth = (r % 100) / 10;
}

int ShootOutKick(int n, int row, int column) {
    if (n < 0 || row < 0 || row > 4 || column < 0 || column > 1)
        return -1;
    // For n = 12 the oldest kept kick is 3, so row 1, column 1 has offset 3 and shows kick 6. For
    // n = 4 the cells with offsets 5 to 9 are empty.
    const int start = n < 10 ? 0 : (n + 1) % 10;
    const int offset = 2 * row + column;
    if (offset > n - start)
        return -1;
    // Past ten kicks the record is the last ten: start stands for the kick n - 9 in the ring.
    const int first = n < 10 ? 0 : n - 9;
    return first + offset;
}

int RoundNextMenu(const RoundFacts& f) {
    const int t = f.type;
    if ((t >= 6 && t <= 13) || t == 15 || t == 16) {
        if (!f.lastRound)
            return kMenuCupHub;
        if (!f.won || f.gradeB)
            return kMenuFinalResults;
        return kMenuSeasonTrophies;
    }
    // This type compares its round counters instead of using lastRound, and gradeB plays no part
    // in it.
    if (t == 14) {
        if (f.curRound < f.totalRound)
            return kMenuCupHub;
        return f.won ? kMenuSeasonTrophies : kMenuFinalResults;
    }
    if (t == kMasterLeague)
        return f.won ? kMenuSeasonTrophies : f.gameOver ? kMenuFinalResults : kMenuMasterHub;
    if (t == kLegend)
        return f.won ? kMenuSeasonTrophies : kMenuLegendHub;
    if (f.won)
        return kMenuSeasonTrophies;
    if (f.gameOver || (f.rulerClType == 16 && f.gameRanked == 3))
        return kMenuFinalResults;
    return kMenuCupHub;
}

bool NoticeUsesHardSet(int aiType, int difficulty, uint64_t hardMarks) {
    if (aiType == 5)
        return difficulty > 2 && hardMarks != 0;
    return difficulty > 2;
}

int LowestNewAchievement(uint64_t marks) {
    // Ids run from 0 to 47; higher bits of the mask are ignored.
    for (int id = 0; id < 48; ++id)
        if (marks & (uint64_t{1} << id))
            return id;
    return -1;
}

// The text ids skip two places after id 35: 35 gives 2173 and 36 gives 2176. The descriptions have
// the same gap.
int AchievementNameText(int id) { return 2138 + (id < 36 ? id : id + 2); }
int AchievementDescriptionText(int id) { return 2188 + (id < 36 ? id : id + 2); }

} // namespace AfterMatch
