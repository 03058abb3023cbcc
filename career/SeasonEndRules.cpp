// The season-end screens' pure rules: honours, wordings, formats, trophy frames and the creeping text.
// No drawing, no menus: tested on their own.
#include "career/SeasonEndRules.h"

#include "core/PlatformServices.h"
#include "menus/StandingsRules.h"

#include <cstdio>

namespace SeasonEndRules {

namespace {

// Turns the raw numbers of a finished season into text ids, formatted strings, sprite frames and
// rows, with out-of-range input mostly mapped to a fallback instead of failing. Honours go through
// a chain: ValidHonours drops entries outside the known types, SummaryHonours keeps the awards
// among them, and HonourLines lays a list out as headings and award rows. The functions hold no
// state between calls; CCreep does, as its offset is carried from frame to frame by Step and
// Touch.
constexpr int kRounds[6] = {2124, 2125, 2126, 2127, 2128, 2129};

} // namespace

int RoundText(int round) { return round >= 0 && round <= 5 ? kRounds[round] : -1; }

int ChampionsCupText(int round) {
    if (round == -1)
        return 2101;
    if (round == 5)
        return 2124;
    // Two byte values share one round: 6 and 7 give index 1 (2125), 8 and 9 index 2, up to 12 with
    // index 4 (2128).
    if (round >= 6 && round <= 12)
        return kRounds[round / 2 - 2];
    return 2129;
}

int RoundOfByte(int byte) { return byte == 0xFF ? -1 : byte; }

std::string FormatWinRatio(int ratio, const char* separator, bool summary) {
    char text[32];
    const bool decimals = summary ? ratio != 0 : ratio % 100 != 0;
    // Two digits keep the leading zero: 5005 becomes "50.05%", not "50.5%". A null separator falls
    // back to a point.
    if (decimals)
        std::snprintf(text, sizeof text, "%d%s%02d%%", ratio / 100, separator ? separator : ".", ratio % 100);
    else
        std::snprintf(text, sizeof text, "%d%%", summary ? ratio : ratio / 100);
    return text;
}

bool ValidHonour(const SeasonResultInfo& h) {
    return h.kind >= 0 && h.kind <= kLastHonourType && h.clType >= 0 && h.clType <= kLastHonourType;
}

std::vector<SeasonResultInfo> ValidHonours(const std::vector<SeasonResultInfo>& all) {
    std::vector<SeasonResultInfo> out;
    int dropped = 0;
    for (const SeasonResultInfo& h : all) {
        if (ValidHonour(h))
            out.push_back(h);
        else
            ++dropped;
    }
    if (dropped > 0) {
        const std::string line = std::to_string(dropped) + " honour(s) with a type or competition outside 0-27 skipped";
        appDebugLog("CAREER", line.c_str());
    }
    return out;
}

std::vector<SeasonResultInfo> SummaryHonours(const std::vector<SeasonResultInfo>& all, bool heroCareer) {
    std::vector<SeasonResultInfo> out;
    for (const SeasonResultInfo& h : ValidHonours(all)) {
        if (heroCareer && (h.clType == 1 || h.kind == 1))
            continue;
        if (h.kind >= 20 && h.kind <= 24)
            out.push_back(h);
    }
    return out;
}

std::vector<HonourLine> HonourLines(const std::vector<SeasonResultInfo>& honours) {
    std::vector<HonourLine> lines;
    if (honours.empty()) {
        lines.push_back(HonourLine{80, kNoHonoursText, false, kNoPlayer});
        return lines;
    }
    for (size_t i = 0; i < honours.size(); ++i) {
        const SeasonResultInfo& h = honours[i];
        // Only the neighbour before is compared, so the input's order decides the grouping: values
        // 3, 3, 5, 3 give three headings, the last repeating the first.
        if (i == 0 || h.clType != honours[i - 1].clType)
            lines.push_back(HonourLine{80, StandingsRules::CompetitionName(h.clType), false, kNoPlayer});
        lines.push_back(HonourLine{95, StandingsRules::CompetitionName(h.kind), true, h.playerId});
    }
    return lines;
}

int TrophyFrame(int type) {
    if (type < 0 || type > kLastHonourType)
        return -1;
    if (type == 8)
        return 9;
    if (type == 9)
        return 8;
    if (type >= 17 && type <= 19)
        return 0;
    // Types 17-19 share frame 0, so the later types close the gap of three: 20 uses frame 17 and
    // 27 uses frame 24.
    if (type >= 20)
        return type - 3;
    return type;
}

int TrophyOffset(int type) {
    static const int kOffsets[28] = {0, 0, 0, 10, 10, 0, 0, 0, 0, 5, 5, 0, 0, 0,
                                     20, 15, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 10};
    return type >= 0 && type <= kLastHonourType ? kOffsets[type] : 0;
}

int TrophyNextLabel(int index, int count) { return index + 1 < count ? 1 : 0; }

int TrophyTitle(int count) { return count > 0 ? 2781 : 2089; }

int AfterTrophies(int competitionType) { return competitionType == 18 || competitionType == 19 ? 119 : 122; }

void CCreep::Step(int height) {
    ++m_offset;
    if (m_offset > height)
        m_offset = m_restart;
}

void CCreep::Touch(bool down, int y) {
    if (!down) {
        m_down = false;
        return;
    }
    // Takes back the one unit Step adds in a frame, so a resting finger holds the text still. The
    // first frame of a touch only records y; after that a move from 100 to 90 adds 10.
    --m_offset;
    if (m_down && y != m_lastY) {
        m_offset += m_lastY - y;
        if (m_offset < 0)
            m_offset = 0;
    }
    m_down = true;
    m_lastY = y;
}

} // namespace SeasonEndRules
