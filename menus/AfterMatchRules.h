// The rules after a match, apart from any screen: where the statistics screen goes next, the man of the
// match, the figures of its rows, the round results' next menu and the achievement notice's set.
// Used by the after-match menus (AfterMatchMenus.cpp) and their tests.
#pragma once

#include <cstdint>

namespace AfterMatch {

// Menus and game states the after-match screens lead to.
enum : int {
    kMenuStatistics = 26,
    kMenuNotice = 27,
    kMenuRoundResults = 49,
    kMenuCupHub = 19,
    kMenuLadderHub = 36,
    kMenuRematch = 50,
    kMenuMasterHub = 81,
    kMenuLegendHub = 95,
    kMenuConfirm = 109,
    kMenuFinalResults = 122,
    kMenuSeasonTrophies = 123,
    kMenuChallenges = 133,
    kStateMenus = 2,
    kStateTrophy = 13,
};

// What the statistics screen's confirm rests on, read when it is pressed.
struct LeaveFacts {
    int page = 0;        // 0 team statistics, 1 ratings
    int matchState = 13; // the match state (13: a period is over)
    int period = 1;      // 1-4, 5 the shoot-out
    int mode = -1;       // the factory's mode word
    bool multiplayer = false;
    int mpState = -1;     // the multiplayer manager's current state id; -1 none
    bool joiner = false;  // this device joined (does not host)
    bool resultArrived = false; // the host's result block is here
    bool wentOn = false;        // the two-device wait is over
    int competition = -1;       // the running competition type; -1 a friendly
    bool inTournament = false;
    bool canEnd = false; // the match may end at this period end
    bool historyChallenge = false;
    bool challengeMet = false; // the challenge's goal was reached (asked only when askChallenge says so)
    bool achievementPending = false;
};

enum class LeaveAction {
    kNothing,    // the multiplayer gate holds: nothing happens
    kPageChange, // to the ratings page
    kResume,     // play resumes (the menu's GoBack)
    kWait,       // the two-device wait begins
    kLeave,      // the menu is left for nextMenu
};

// What a match books into the competition.
enum class LeaveRecord {
    kNone,
    kMatch,       // the result, cards, statistics and ratings (club)
    kHero,        // the same for the single-player career, national or club, and the hero's credits
    kMatchAndRound, // the ZQ League: the match, then the round closes
};

struct LeaveStep {
    LeaveAction action = LeaveAction::kNothing;
    LeaveRecord record = LeaveRecord::kNone;
    bool save = false;            // the tournament's auto-save
    bool resetSquadOrder = false; // the factory's squad order back to 0..29
    bool stopSounds = false;      // music stops and the confirm sound plays
    bool stopAllSounds = false;   // every channel stops (else channels 1 and 3)
    int nextMenu = -1;            // the menu entered (kLeave), or the notice's return menu
    int gameState = -1;           // the game state requested; -1 none
    bool viaNotice = false;       // the notice (state 13) first, nextMenu stored as its return menu
    int newMode = -2;             // the factory mode afterwards; -2 unchanged
    bool askChallenge = false;    // the history challenge's goal decides newMode (71 met, 72 not)
    bool cardReset = true;        // the card and injury marks are cleared (every way out but the page,
                                  // the wait, the resume and the gate)
};

// The statistics screen's confirm: the first rule that applies, as one step.
LeaveStep DecideLeave(const LeaveFacts& f);

// Whether a two-device match's state (the multiplayer manager's id) is play that the host has gone
// back to after a period's statistics: its kick-off, or any state that can follow it (a set piece, a
// penalty, the next period's end, a card, open play), which a joining device that fell behind may
// reach in one frame without ever showing the kick-off.
bool HostPlaysOn(int mpState);

// One candidate for the man of the match: everyone who took part.
struct MotmEntry {
    int rating = 0; // tenths
    int side = 0;   // 0 or 1
    int goals = 0;
    int assists = 0;
    bool red = false;
    int yellow = 0;
    int item0 = 0; // the first score item
};

// The men of the match among n entries (at most 64): bit i for entry i. Highest rating first, then
// while more than one remains: the winners' side, most goals, most assists, the user's side, no red
// card, fewest yellow cards, highest score item 0. No bits for n = 0.
uint64_t ChooseManOfMatch(const MotmEntry* entries, int n, int goals0, int goals1, int userSide);

// Career points the created footballer earns for a match rating in hundredths.
int HeroCareerPoints(int rating);

// Team 0's possession share in percent (0-100); team 1's is 100 minus it. Both times 0 give 0.
int PossessionShare(int time0, int time1);

// A rating in hundredths as whole and tenth, rounded.
void SplitPlayerScore(int rating, int& whole, int& tenth);

// The shoot-out record's cell (row 0-4, column 0-1) with latest kick index n: the kick shown there
// (its results and kickers sit at kick % 10), or -1 when the cell is empty.
int ShootOutKick(int n, int row, int column);

// What the round results' leaving rests on, read after the round advanced.
struct RoundFacts {
    int type = -1;          // the running competition type
    bool lastRound = false; // a league's IsLastRound
    bool won = false;
    bool gradeB = false;
    bool gameOver = false;
    int curRound = 0;
    int totalRound = 0;
    int rulerClType = -1; // the ruler's own competition type
    int gameRanked = 0;   // a league's ranking result (3: the career ends)
};

// The menu after the round results.
int RoundNextMenu(const RoundFacts& f);

// The achievement notice: whether the hard set is shown, the achievement shown (-1 when the set has
// none new), and the text ids of an achievement's name and description.
bool NoticeUsesHardSet(int aiType, int difficulty, uint64_t hardMarks);
int LowestNewAchievement(uint64_t marks);
int AchievementNameText(int id);
int AchievementDescriptionText(int id);

} // namespace AfterMatch
