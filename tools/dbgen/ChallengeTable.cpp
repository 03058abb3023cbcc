// The history challenges' situations: reading the source, the checks a playable challenge passes and
// the records of the game's table.
#include "tools/dbgen/ChallengeTable.h"

#include "tools/cli/ToolInput.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <map>
#include <set>

// Turns the text source into checked situations and those into C++ source text.
// LoadChallengeSituations splits a line into a field map, converts the strings with ToNumber,
// ToScore and ToFlag, and adds the situation to the list only when ChallengeSituationFault returns
// an empty string. ChallengeTableDefinitions then asks Record for the bytes of each situation and
// prints them in list order. Neither of those last two checks a value, and Record narrows ints to
// bytes, so both count on situations that came through the loader.
ChallengeRecord SChallengeSituation::Record() const {
    ChallengeRecord r{};
    r[1] = static_cast<uint8_t>(humanSentOff);
    r[2] = static_cast<uint8_t>(otherSentOff);
    r[3] = extraTime ? 1 : 0;
    r[4] = penalties ? 1 : 0;
    r[5] = static_cast<uint8_t>(minute);
    r[6] = goalKick ? 1 : 0;
    r[7] = static_cast<uint8_t>(humanGoals);
    r[8] = static_cast<uint8_t>(otherGoals);
    r[9] = static_cast<uint8_t>(length);
    r[10] = static_cast<uint8_t>(difficulty + 1);
    // Stored one higher than the source gives it: 0-5 becomes 1-6.
    r[11] = static_cast<uint8_t>(static_cast<int8_t>(exceed));
    // The step through int8_t keeps a negative readable as a signed byte: the default -1 is stored
    // as 255. The 0-100 that pass the checks are the same signed or unsigned.
    r[12] = static_cast<uint8_t>(static_cast<int8_t>(lose));
    r[13] = static_cast<uint8_t>(weather);
    return r;
}

std::string ChallengeSituationFault(const SChallengeSituation& s) {
    int end = s.extraTime ? 120 : 90;
    // The end itself is refused: 89 is the last start in a 90-minute match, while a knockout match
    // may start at 90 and up to 119.
    if (s.minute < 0 || s.minute >= end)
        return "the start minute must be below " + std::to_string(end);
    if (s.length != 5 && s.length != 10 && s.length != 15 && s.length != 20)
        return "the length is 5, 10, 15 or 20 minutes";
    for (int row : {s.humanSentOff, s.otherSentOff})
        if (row != 0 && (row < 2 || row > 11))
            return "a sent-off row is 2-11 (row 1 is the goalkeeper) or 0 for none";
    if (s.scorer != 0 && (s.scorer < 2 || s.scorer > 11))
        return "the scorer row is 2-11 (row 1 is the goalkeeper) or 0 for none";
    if (s.scorer != 0 && s.scorer == s.humanSentOff)
        return "the scorer row is a footballer already sent off";
    if (s.difficulty < 0 || s.difficulty > 5)
        return "the difficulty is 0-5";
    if (s.humanGoals < 0 || s.otherGoals < 0 || s.humanGoals > 20 || s.otherGoals > 20)
        return "the scores are 0-20";
    // With the other side on 2, a losing score of 2 is already reached and is refused; 3 is the
    // lowest allowed.
    if (s.lose < 0 || s.lose > 100 || (s.lose > 0 && s.otherGoals >= s.lose))
        return "the losing score must lie above the other side's score (0: never lost)";
    // Equality passes because the goals must be exceeded: from a score of 1, exceed=1 asks for one
    // more goal, while exceed=0 would be met before play starts. The scores are known to be 0 or
    // more here, so -1 passes the range test but fails the last one.
    if (s.exceed < -1 || s.exceed > 100 || s.humanGoals > s.exceed)
        return "the goals to exceed must be at least the user's score: the user has to score";
    // A level score is not enough: 1-1 with penalties=1 also needs extra_time=1.
    if (s.penalties && (s.humanGoals != s.otherGoals || !s.extraTime))
        return "a shoot-out needs a level score in a knockout match";
    if (s.weather < 0 || s.weather > 2)
        return "the weather is 0 fine, 1 rain or 2 snow";
    if (s.human.size() != 3 || s.other.size() != 3 || s.human == s.other)
        return "the two nations are two different three-letter codes";
    return "";
}

namespace {

bool ToNumber(const std::string& text, int& out) {
    // strtol turns an empty string into 0 with the end pointer on the terminator, so without this
    // test an empty field would count as a valid 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    long v = strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < -1000 || v > 10000)
        return false;
    out = static_cast<int>(v);
    return true;
}

// "a-b" into two numbers.
bool ToScore(const std::string& text, int& a, int& b) {
    // Splits at the first dash, so "2-1" gives 2 and 1. "-1-2" fails on its empty first half, but
    // "1--2" gives 1 and -2 and is left to the range checks.
    size_t dash = text.find('-');
    return dash != std::string::npos && ToNumber(text.substr(0, dash), a) && ToNumber(text.substr(dash + 1), b);
}

bool ToFlag(const std::string& text, bool& out) {
    if (text != "0" && text != "1")
        return false;
    out = text == "1";
    return true;
}

// Splits a line into name=value fields; story= takes the rest of the line.
bool SplitFields(const std::string& line, std::map<std::string, std::string>& fields, std::string& why) {
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at >= line.size())
            break;
        size_t eq = line.find('=', at);
        if (eq == std::string::npos) {
            why = "a field is name=value";
            return false;
        }
        std::string name = line.substr(at, eq - at);
        // Values end at a blank, but a story holds blanks and so runs to the end of the line. It
        // has to be the last field: anything after it becomes part of the story.
        size_t stop = name == "story" ? line.size() : line.find_first_of(" \t", eq);
        if (stop == std::string::npos)
            stop = line.size();
        // emplace leaves an existing entry alone and reports false, which is how a repeated field
        // is noticed.
        if (!fields.emplace(name, line.substr(eq + 1, stop - eq - 1)).second) {
            why = "the field " + name + " is given twice";
            return false;
        }
        at = stop;
    }
    return true;
}

} // namespace

bool LoadChallengeSituations(const std::string& path, std::vector<SChallengeSituation>& out, std::string& error) {
    out.clear();
    std::string text;
    if (!ToolInput::ReadBoundedText(path, 1 << 20, "a challenge source", text, error))
        return false;
    std::istringstream in(text);
    static const std::set<std::string> kNames = {
        "challenge", "year",       "human",  "other",     "minute",    "score",   "length",  "sent_off",
        "difficulty", "exceed",    "lose",   "extra_time", "penalties", "goal_kick", "weather", "scorer", "story"};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline removes only the line feed; in a file with CRLF endings the carriage return
        // would stick to the last value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        auto fail = [&](const std::string& why) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        std::map<std::string, std::string> f;
        std::string why;
        if (!SplitFields(line, f, why))
            return fail(why);
        // This loop and the next together require the names in the map to be exactly kNames, so
        // the f["..."] lookups below find real entries and do not insert empty ones.
        for (const auto& [name, value] : f)
            if (!kNames.count(name))
                return fail("unknown field " + name);
        for (const std::string& name : kNames)
            if (!f.count(name))
                return fail("the field " + name + " is missing");
        SChallengeSituation s;
        s.human = f["human"];
        s.other = f["other"];
        s.story = f["story"];
        bool ok = ToNumber(f["challenge"], s.index) && ToNumber(f["year"], s.year) &&
                  ToNumber(f["minute"], s.minute) && ToScore(f["score"], s.humanGoals, s.otherGoals) &&
                  ToNumber(f["length"], s.length) && ToScore(f["sent_off"], s.humanSentOff, s.otherSentOff) &&
                  ToNumber(f["difficulty"], s.difficulty) && ToNumber(f["exceed"], s.exceed) &&
                  ToNumber(f["lose"], s.lose) && ToFlag(f["extra_time"], s.extraTime) &&
                  ToFlag(f["penalties"], s.penalties) && ToFlag(f["goal_kick"], s.goalKick) &&
                  ToNumber(f["weather"], s.weather) && ToNumber(f["scorer"], s.scorer);
        if (!ok)
            return fail("a number, score (a-b) or flag (0 or 1) is malformed");
        // The index must equal the number already read, starting at 0, because the tables are
        // written in list order and a row's position is its challenge number.
        if (s.index != static_cast<int>(out.size()))
            return fail("challenge " + std::to_string(s.index) + " out of order");
        if (s.year < 1930 || s.year > 2040)
            return fail("the year is out of range");
        std::string fault = ChallengeSituationFault(s);
        if (!fault.empty())
            return fail(fault);
        out.push_back(s);
    }
    // With the order test above, this count means the indexes run from 0 to 21 without a gap.
    if (out.size() != static_cast<size_t>(kChallengeSituations)) {
        error = path + ": " + std::to_string(out.size()) + " challenges; there are 22";
        return false;
    }
    return true;
}

std::string ChallengeTableDefinitions(const std::vector<SChallengeSituation>& situations) {
    std::string text = "const uint8_t HistoryChallengeMatchInfos[kChallengeCount][kChallengeInfoBytes] = {\n";
    for (const SChallengeSituation& s : situations) {
        ChallengeRecord r = s.Record();
        text += "    {";
        for (int i = 0; i < kChallengeRecordSize; ++i) {
            text += i ? ", " : "";
            // to_string takes the byte as an int, so it prints as a decimal number and not as a
            // character.
            text += std::to_string(r[static_cast<size_t>(i)]);
        }
        text += "}, // " + std::to_string(s.index) + ": " + std::to_string(s.year) + " " + s.human + " v " + s.other +
                "\n";
    }
    text += "};\nconst uint8_t kChallengeScorerRow[kChallengeCount] = {";
    // Same order as the rows above, so one index serves both tables; the scorer is not part of the
    // 14-byte record.
    for (size_t i = 0; i < situations.size(); ++i) {
        text += i ? ", " : "";
        text += std::to_string(situations[i].scorer);
    }
    return text + "};\n";
}
