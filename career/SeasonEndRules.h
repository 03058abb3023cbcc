// The pure rules of a career's season end on screen: the honours kept and their rows, the round and
// champions'-cup wordings, the win-ratio formats, the trophy pictures and the creeping text.
// Used by the season-end screens (career/SeasonEndMenus) and the careers' rules page.
#pragma once

#include "data/RulerRecords.h"

#include <string>
#include <vector>

namespace SeasonEndRules {

// The line under the honours heading of a season without an award.
constexpr int kNoHonoursText = 2090;
// The notice of a next season that does not fit the save.
constexpr int kNoRoomText = 2095;
// Honour types and values a screen can name (competition types and the careers' award kinds).
constexpr int kLastHonourType = 27;

// The round a cup run ended in: R = 2124 (first round) ... 2129 (won) for 0-5; -1 for no text.
int RoundText(int round);
// The champions' cup line of the season summary: -1 (not taking part) 2101, 5 2124, 6-12 R[r / 2 - 2],
// any other 2129.
int ChampionsCupText(int round);
// A round byte of a season record (0xFF: not taking part) as a signed round.
int RoundOfByte(int byte);

// A win ratio in hundredths of a per cent. The records browser writes the decimals only when the
// hundredths are not 0 ("50%", "33.33%"); the season summary whenever the ratio is not 0 ("50.00%",
// "0%").
std::string FormatWinRatio(int ratio, const char* separator, bool summary);

// Whether an honour's type and value name a competition or award a screen can show.
bool ValidHonour(const SeasonResultInfo& h);
// The honours with a valid type and value; the others are dropped and, once per call, logged.
std::vector<SeasonResultInfo> ValidHonours(const std::vector<SeasonResultInfo>& all);
// The season summary's honours: the awards (types 20-24), valid ones only; in the created footballer's
// career first without the entries of value 1 or type 1.
std::vector<SeasonResultInfo> SummaryHonours(const std::vector<SeasonResultInfo>& all, bool heroCareer);

// One line of the summary's honours: a competition heading (x 80) or an award (x 95, with its player).
struct HonourLine {
    int x;
    int text;
    bool award;
    uint16_t playerId;
};
// Grouped by value: a heading before the first honour and at each change of value, then each award;
// one line of kNoHonoursText when there is none.
std::vector<HonourLine> HonourLines(const std::vector<SeasonResultInfo>& honours);
// The summary's fixed rows before the honours (heading, league, win ratio, league cup, champions' cup,
// honours heading).
constexpr int kSummaryFixedRows = 6;
constexpr int kSummaryRowStep = 20;

// The trophy pictures of the cups sprite by honour type (-1 for a type outside 0-27) and their
// horizontal offsets in design units.
int TrophyFrame(int type);
int TrophyOffset(int type);
// The trophies screen's next-button label kind with index shown of count honours: 1 ("Next") while
// another follows, else 0 ("OK").
int TrophyNextLabel(int index, int count);
// The trophies screen's title text with count honours: the season's trophies, or the season's end
// when there are none.
int TrophyTitle(int count);
// Where the trophies screen goes after the last honour: the season summary in the careers, else the
// end-of-competition results.
int AfterTrophies(int competitionType);

// Text that creeps up a box by itself and stops under a finger, shared by the season summary and the
// careers' rules page.
class CCreep {
public:
    // restart: the offset the text comes in again from (below the box) once it has gone past height.
    explicit CCreep(int restart) : m_restart(restart) {}
    void Reset() { m_offset = 0; m_down = false; }
    // One drawn frame: up by one; past the content's height, back to the restart.
    void Step(int height);
    // One frame of the finger: while it is down inside the box (at y) the creep is held (one back) and a
    // move adds the finger's upward movement, never below 0; down false when it is up or outside.
    void Touch(bool down, int y);
    int Offset() const { return m_offset; }
    void SetOffset(int offset) { m_offset = offset; }

private:
    int m_restart;
    int m_offset = 0;
    bool m_down = false;
    int m_lastY = 0;
};

} // namespace SeasonEndRules
