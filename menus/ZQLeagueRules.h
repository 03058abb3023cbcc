// The online league screens' rules without drawing: the hub's items, the scrolling of the rules text,
// the results list and the calendar, the table's club picker and the request stages of the table.
// Used by the league's menus (ZQLeagueMenus.cpp, ZQLeagueRanking.cpp) and their tests.
#pragma once

namespace ZQLeague {

// The hub's items shown in round r (counted from 0): play, calendar and table always; the last match
// from round 1 on; the change of club on every fifth round.
int VisibleItems(int round);

// The rules text moves up one unit a frame; once its first copy has passed it starts again, so the
// second copy (drawn 16 x lines + 128 lower) takes its place.
int RulesScrollStep(int scroll, int lines);

// The hub's results list: true when the list of n fixtures, scrolled to offset, has passed the top
// of its zone and starts again from the bottom (offset 275).
constexpr int kResultsStart = 275;
bool ResultsRestart(int offset, int fixtures);

// The calendar: the first round of the cycle holding round (cycles of 323 rounds).
constexpr int kCycle = 323;
int CycleStart(int round);
// The calendar's scroll kept between its top (40) and its last row (215 - 35 x rows; 215 with no
// rows); clamped is set when the bound was applied.
constexpr int kCalendarTop = 40;
int ClampCalendar(int scroll, int rows, bool& clamped);
// The thumb's offset below the bar's top, 0 at the top to 81 at the bottom; -1 (no thumb) when the
// rows fit without scrolling (5 or fewer).
int CalendarThumb(int scroll, int rows);

// A long name's sideways scroll: one pixel a frame, back to 0 once it has run past its width + 210.
int NextMarquee(int offset, int width);

// The table's club picker: seven rows from entry first (-1 the entry for all clubs, k >= 0 club 83 + k).
constexpr int kPickerRows = 7;
constexpr int kPickerLast = 312;
constexpr int kFirstClub = 83;
constexpr int kAllClubsText = 1984;
// Paging forward and back: the new first entry, or first itself when the page cannot move.
int PickerPageForward(int first);
int PickerPageBack(int first);
// A tap on picker row focus (0-6; 7 the closing entry): the kind of change and, for a choice, the
// club id (-1 all clubs) and the filter's text id.
enum PickerAction { kPickerClose, kPickerNothing, kPickerChoose };
PickerAction PickerChoice(int first, int focus, int& clubId, int& textId);
// The club id that a filter text id stands for (-1 for all clubs).
int FilterClub(int textId);

// The table's request stages and what ends them.
enum Stage { kShown = 0, kWaitPage = 1, kWantSubmit = 2, kWaitSubmit = 3, kWantPage = 4, kError = 5 };
// How a request ended, as the client reports it: a reply that says it was done, a failure reply,
// no reply that reads, or no service at all.
enum Ending { kEndDone, kEndRefused, kEndLost, kEndNoService };
// The stage after a waiting stage (1 or 3) once its request has ended; other stages stay. credit is
// set when a submission was stored: only then are the points added and cleared.
Stage AfterRequest(Stage stage, Ending ending, bool& credit);

} // namespace ZQLeague
