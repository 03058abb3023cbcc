// The history challenges' rules: open challenges, pages, the cards' tables and the goal of a finished
// challenge match.
#include "menus/ChallengeRules.h"

#include "data/HistoryChallenges.h"
#include "data/Tournament.h"
#include "match/TeamData.h"

namespace Challenges {

// Decides which challenges are open, which page of cards comes next and whether a finished match
// met its goal. Everything is indexed by challenge 0-21 and nothing is remembered between calls.
// GoalMet works on plain facts gathered by the caller, and it asks RequiredScorer itself whether a
// named footballer matters.
const int kRanking[kChallengeCount] = {1, 1, 2, 2, 2, 5, 4, 4, 4, 4, 3, 3, 3, 2, 2, 2, 3, 2, 2, 5, 5, 3};
const int kCaption1[kChallengeCount] = {2429, 2439, 2429, 2437, 2439, 2429, 2429, 2435, 2445, 2441, 2443,
                                        2443, 2443, 2447, 2448, 2449, 2433, 2450, 2433, 2431, 2431, 2431};
// Challenges 19 and 20 are knockout matches in extra time: they carry the late-drama line, not the
// group's.
const int kCaption2[kChallengeCount] = {2074, 2076, 2075, 2076, 2074, 2073, 2076, 2076, 101,  2451, 2451,
                                        2076, 2452, -1,   -1,   -1,   2453, 2076, 72,   2451, 2451, 2454};

namespace {
constexpr int kLeftHeader[7] = {51, 69, 53, 59, 55, 57, 61};
constexpr int kRightHeader[7] = {52, 70, 54, 60, 56, 58, 62};
// Negative languages fall back to column 0 as well, so both tables are read inside their 7
// entries.
int HeaderLanguage(int language) { return language >= 0 && language < 7 ? language : 0; }
} // namespace

int LeftHeaderFrame(int language) { return kLeftHeader[HeaderLanguage(language)]; }
int RightHeaderFrame(int language) { return kRightHeader[HeaderLanguage(language)]; }

bool IsOpen(const CTournament* t, int c) {
    if (c < 0 || c >= kChallengeCount)
        return false;
    // Challenge 0 is settled before t is looked at, so it is open even with a null tournament.
    return c == 0 || (t && t->GetChallengeResult(c - 1) != -1);
}

int StepPage(int first, int step) {
    const int next = first + step * kCardsPerPage;
    // From 20 a step of +1 gives 24, held at 20; from 0 a step of -1 gives -4, held at 0.
    return next < 0 ? 0 : next > kLastPageFirst ? kLastPageFirst : next;
}

int RequiredScorer(int c) {
    // The table's rows count from 1; 0 means no footballer is named.
    if (c < 0 || c >= kChallengeCount || kChallengeScorerRow[c] == 0)
        return -1;
    const int team = ChallengeTeams::GetChallengeTeamIndexInDB(c);
    // Each team fills a block of kChallengeTeamSize ids, so team 3 with row 5 gives 3 *
    // kChallengeTeamSize + 4.
    return team < 0 ? -1 : team * kChallengeTeamSize + kChallengeScorerRow[c] - 1;
}

bool GoalMet(const GoalFacts& f) {
    if (f.lost || f.challenge < 0 || f.challenge >= kChallengeCount)
        return false;
    // The byte is read as signed, so 0xFF is -1 and lets even a goalless side through; scoring
    // exactly the byte's value is not enough.
    if (f.goals <= static_cast<int8_t>(HistoryChallengeMatchInfos[f.challenge][11]))
        return false;
    if (RequiredScorer(f.challenge) >= 0)
        return f.goals > f.against && f.goals > 0 && f.requiredScorerScored;
    switch (f.challenge) {
    case 7:
        // Without a shoot-out againstBeforeShootOut is -1, so the bracket holds whatever the other
        // side scored.
        return f.goals > f.against && (f.against < 4 || f.againstBeforeShootOut < 5);
    case 9:
    case 13:
        return f.goals >= f.against;
    default:
        return f.goals > f.against;
    }
}

} // namespace Challenges
