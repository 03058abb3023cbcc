// The history challenges' rules apart from any screen: which challenge is open, the list's progress
// and pages, the cards' tables, and whether a finished challenge match reached its goal.
// Used by the challenge menus (ChallengeMenus.cpp), the statistics menu and their tests.
#pragma once

#include "data/DataBaseRecords.h"

class CTournament;

namespace Challenges {

constexpr int kCardsPerPage = 4;
// The first card of the last page (it holds challenges 20 and 21).
constexpr int kLastPageFirst = 20;
constexpr int kPages = (kChallengeCount + kCardsPerPage - 1) / kCardsPerPage;

// Stars 1-5 of each challenge; the caption's two text ids (the second -1 for none).
extern const int kRanking[kChallengeCount];
extern const int kCaption1[kChallengeCount];
extern const int kCaption2[kChallengeCount];

// Frames of the interface sprite with the list's header words in the language; languages above 6
// show the English frames.
int LeftHeaderFrame(int language);
int RightHeaderFrame(int language);

// Challenge c is open once challenge c - 1 has a result (challenge 0 always). False outside 0-21 and
// without a tournament for c > 0.
bool IsOpen(const CTournament* t, int c);

// The first card of the page after (step +1) or before (-1) the one starting at first: 0, 4 ... 20.
int StepPage(int first, int step);

// What the history challenge's goal rests on, read when its match is over.
struct GoalFacts {
    int challenge = 0;
    int goals = 0;   // the user's side
    int against = 0; // the other side
    bool lost = false; // the other side reached the losing score during the match
    // The other side's goals before its shoot-out goals; -1 when there was no shoot-out.
    int againstBeforeShootOut = -1;
    // The footballer RequiredScorer names scored for the user's side (read only when one is named).
    bool requiredScorerScored = false;
};

// The database id of the footballer of the user's side whose goal challenge c asks for (the row of
// the challenge's source in its eleven); -1 when any goal counts or c is outside 0-21.
int RequiredScorer(int c);

// Whether the goal is met: never when lost; the user's side must score more than the record's byte
// 11; then the challenge's own condition (a win; a draw will do in 9 and 13; 1 and 5 a win with the
// named footballer among the scorers; 7 a win, its shoot-out not lost after four or more goals).
bool GoalMet(const GoalFacts& f);

} // namespace Challenges
