// Parsing of the database sources in content/db. Used by the database generator.
#include "tools/dbgen/DbSources.h"

#include "core/QuotedName.h"
#include "core/TextFile.h"
#include "core/TextNumber.h"
#include "data/DataBaseRecords.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

// Turns the text files of one folder into the nations, clubs, styles, challenges and settings of
// SDbSources, stopping at the first line it refuses. Load runs in a fixed order because later
// sources are checked against earlier ones: nations need the name styles, clubs need the nations,
// and the challenge matches need both the nations and the challenge teams. LineReader supplies the
// lines and their place for error texts. ReadTable adds the field and line counts for the tables,
// while a callback in Load checks one line and appends it.
const char* const kDbLanguageCodes[kDbLanguageCount] = {"en", "br", "fr", "de", "it", "sp", "cn"};

namespace {

// Source files are small; none may exceed this.
constexpr size_t kLargestSource = 1 << 20;

// Keeps the path and line number beside the text, so that an error can point at the line read
// last.
struct LineReader {
    std::istringstream file;
    std::string path;
    int number = 0;

    // The next line that is neither empty nor a comment; false at the end.
    bool Next(std::string& line) {
        // Each raw line is counted, the skipped ones too, so the number matches what an editor
        // shows.
        while (std::getline(file, line)) {
            ++number;
            // Removed before the test for an empty line: a blank line of a CRLF file would
            // otherwise count as content, and the last field of a table line would end in '\r'.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // A UTF-8 byte order mark would hide a '#' in the first column or become part of the
            // first key or field.
            if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
                line.erase(0, 3);
            // Only a '#' in the first column starts a comment; later in the line it is data. A
            // line of blanks alone is handed to the caller.
            if (!line.empty() && line[0] != '#')
                return true;
        }
        return false;
    }
    std::string Where() const { return QuotedName(path) + ":" + std::to_string(number) + ": "; }
};

// The reader should be a new one, since the line number is not reset here.
bool Open(LineReader& reader, const std::string& path, std::string& error) {
    reader.path = path;
    std::string text;
    if (!ReadTextFile(path, kLargestSource, &text, &error))
        return false;
    reader.file.str(text);
    return true;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    // getline reports no empty part after a final separator, so it is added here: "a," gives "a"
    // and "", which lets ReadTable count an empty last field. An empty text gives no parts at all.
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    // With nothing but blanks both searches give npos, and the result is empty.
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The wide range only keeps the value small; the callers test the real limits of each field.
bool ToInt(const std::string& text, int& value) { return ParseWholeNumber(Trim(text), -99999, 99999, &value); }

// True when text is UTF-8 made of characters U+0020..U+00FF only.
bool IsLatin1(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F)
            continue;
        // The lead bytes C2 and C3 with one continuation byte cover U+0080 to U+00FF. An "é" is C3
        // A9 and passes; a letter with lead byte C4 or higher is refused, and so is a lead byte at
        // the very end of the text.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            ++i;
            continue;
        }
        return false;
    }
    // An empty text gets here too, so a caller that needs a name must test for that itself.
    return true;
}

bool IsCode(const std::string& code) {
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Reads a table of tab-separated lines with `fields` fields each; parse takes one line and returns
// the reason it is refused, empty when it is taken. Exactly `needed` lines are required.
bool ReadTable(const std::string& path, size_t fields, size_t needed, std::string& error,
               const std::function<std::string(const std::vector<std::string>&)>& parse) {
    LineReader r;
    if (!Open(r, path, error))
        return false;
    std::string line;
    size_t count = 0;
    while (r.Next(line)) {
        std::vector<std::string> f = Split(line, '\t');
        // The callback runs only when the field count is right, so it may index its fields without
        // a check.
        std::string why = f.size() == fields ? parse(f) : std::to_string(fields) + " tab-separated fields are needed";
        if (!why.empty()) {
            error = r.Where() + why;
            return false;
        }
        // One line too many is enough to refuse the file. With 44 needed, the 45th line is still
        // parsed, then the loop ends with count 45 and the test below fails.
        if (++count > needed)
            break;
    }
    if (count != needed) {
        error = QuotedName(path) + ": " + std::to_string(needed) + " lines are needed";
        return false;
    }
    return true;
}

// Fills the style in place, and a refused file leaves it partly filled. A repeated list key adds
// to the earlier names, while a repeated count or set of weights replaces the earlier one.
bool LoadStyle(const std::string& path, const std::string& name, SNameStyle& style, std::string& error) {
    LineReader r;
    if (!Open(r, path, error))
        return false;
    style.name = name;
    bool skin = false, hair = false;
    std::string line;
    while (r.Next(line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error = r.Where() + "a line is \"key = value\"";
            return false;
        }
        std::string key = Trim(line.substr(0, eq));
        std::string value = line.substr(eq + 1);
        // Points at the list that the key names; null sends the key on to the number settings and
        // the unknown-key error.
        std::vector<std::string>* list = key == "first"    ? &style.first
                                         : key == "head"   ? &style.heads
                                         : key == "middle" ? &style.middles
                                         : key == "tail"   ? &style.tails
                                                           : nullptr;
        if (list) {
            // A comma at the end makes an empty last name, so "Ann, Bob," is refused. Nothing at
            // all after the '=' gives no parts and adds no names, which the final test catches for
            // the required lists.
            for (const std::string& part : Split(value, ',')) {
                std::string n = Trim(part);
                // The length is that of the UTF-8 text, so "é" counts as two bytes.
                if (n.empty() || !IsLatin1(n) || n.size() > static_cast<size_t>(kNameBytes)) {
                    error = r.Where() + "\"" + n + "\" is not a Latin-1 name of at most 16 bytes";
                    return false;
                }
                list->push_back(n);
            }
        } else if (key == "surnames") {
            if (!ParseWholeNumber(Trim(value), 1, 500, &style.surnames)) {
                error = r.Where() + "surnames takes a count from 1 to 500";
                return false;
            }
        } else if (key == "skin" || key == "hair") {
            std::istringstream in(value);
            std::array<int, 5>& weights = key == "skin" ? style.skin : style.hair;
            int total = 0;
            // The weights are separated by blanks, not commas. Single zeros are fine, but not
            // five: 0 0 3 0 1 passes with a total of 4.
            for (int& w : weights) {
                if (!(in >> w) || w < 0) {
                    error = r.Where() + key + " takes five weights";
                    return false;
                }
                total += w;
            }
            if (total == 0) {
                error = r.Where() + key + " weights are all zero";
                return false;
            }
            (key == "skin" ? skin : hair) = true;
        } else {
            error = r.Where() + "unknown key \"" + key + "\"";
            return false;
        }
    }
    // Middles are the one optional list. A surname count of 0 means the key was absent, as
    // accepted counts start at 1.
    if (style.first.empty() || style.surnames == 0 || style.heads.empty() || style.tails.empty() || !skin || !hair) {
        error = QuotedName(path) + ": a style needs first names, a surname count, heads, tails, skin and hair";
        return false;
    }
    return true;
}

} // namespace

std::vector<std::string> SDbSources::Files(const std::string& folder) {
    // Load picks these five by index and takes everything from index 5 on as a name style, so a
    // new fixed file changes both methods.
    std::vector<std::string> files = {folder + "/generator.txt", folder + "/nations.txt", folder + "/clubs.txt",
                                      folder + "/challenges.txt", folder + "/challenge_matches.txt"};
    std::vector<std::string> styles;
    std::error_code ec;
    // With the error code, a missing names folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/names", ec))
        if (entry.path().extension() == ".txt")
            styles.push_back(entry.path().string());
    // Directory order is unspecified; sorting keeps the dependency list and the first error
    // reported the same from run to run.
    std::sort(styles.begin(), styles.end());
    files.insert(files.end(), styles.begin(), styles.end());
    return files;
}

// Needs a fresh object: the tables append to their vectors and compare each id with the vector's
// size. After false the object holds only part of the data.
bool SDbSources::Load(const std::string& folder, std::string& error) {
    // Name styles.
    std::vector<std::string> files = Files(folder);
    for (size_t i = 5; i < files.size(); ++i) {
        // The file name without its extension is the style's name, so names/abc.txt is what a
        // nation calls "abc".
        std::string name = std::filesystem::path(files[i]).stem().string();
        if (!LoadStyle(files[i], name, styles[name], error))
            return false;
    }

    // Settings.
    {
        LineReader r;
        if (!Open(r, files[0], error))
            return false;
        std::string line;
        while (r.Next(line)) {
            size_t eq = line.find('=');
            std::string key = Trim(line.substr(0, eq));
            std::istringstream in(eq == std::string::npos ? "" : line.substr(eq + 1));
            // Without a '=' the whole line became the key and the value is empty; ok starts false,
            // so even a known key is refused.
            bool ok = eq != std::string::npos;
            if (key == "seed") {
                unsigned long long v = 0;
                ok = ok && static_cast<bool>(in >> v);
                seed = v;
            } else if (key == "club_squad") {
                // The members are written before they are tested, which is harmless only because a
                // refused line ends Load. The sizes must be in order: "23 22" fails because the
                // minimum is above the maximum. A setting that is absent keeps its default.
                ok = ok && static_cast<bool>(in >> clubSquadMin >> clubSquadMax) && clubSquadMin >= 16 &&
                     clubSquadMin <= clubSquadMax && clubSquadMax <= kRosterSlots;
            } else if (key == "nation_squad") {
                ok = ok && static_cast<bool>(in >> nationSquad) && nationSquad >= 16 && nationSquad <= kRosterSlots;
            } else if (key == "legend_squad") {
                ok = ok && static_cast<bool>(in >> legendSquad) && legendSquad >= 16 && legendSquad <= kRosterSlots;
            } else {
                ok = false;
            }
            if (!ok) {
                error = r.Where() + "a setting is seed, club_squad (two sizes), nation_squad or legend_squad";
                return false;
            }
        }
    }

    // Nations, legend teams and the studio's team.
    bool ok = ReadTable(files[1], 4 + kDbLanguageCount, kFirstClubId, error, [&](const std::vector<std::string>& f) {
        SNationSource n;
        if (!ToInt(f[0], n.id) || !ToInt(f[1], n.strength))
            return "a nation is id, strength, style, code and seven names, tab separated";
        n.style = f[2];
        n.code = f[3];
        for (int l = 0; l < kDbLanguageCount; ++l)
            n.names[static_cast<size_t>(l)] = f[static_cast<size_t>(4 + l)];
        // For a legend team only the "legend:" prefix is checked here, not the region after it.
        bool styleKnown = styles.count(n.style) || n.style == "studio" || n.style.rfind("legend:", 0) == 0;
        // The id must equal the number of nations already read, so the third line has id 2. This
        // is what lets the code below use a team id as an index into nations.
        if (n.id != static_cast<int>(nations.size()) || !styleKnown || !IsCode(n.code) || n.strength < 30 ||
            n.strength > 95)
            return "id out of order, unknown style, bad code or strength";
        nations.push_back(n);
        return "";
    });

    // Clubs.
    ok = ok && ReadTable(files[2], 5, kTeamCount - kFirstClubId, error, [&](const std::vector<std::string>& f) {
             SClubSource c;
             if (!ToInt(f[0], c.id) || !ToInt(f[1], c.strength) || !ToInt(f[2], c.country))
                 return "a club is id, strength, country, code and name, tab separated";
             c.code = f[3];
             c.name = f[4];
             // The range test comes first because it guards the index. The style lookup then wants
             // a nation with a name file of its own, not one that merely passed as "studio" or by
             // the legend prefix.
             bool countryKnown = c.country >= 0 && c.country <= 73 && styles.count(nations[c.country].style);
             // Club ids continue after the nations: the first line is kFirstClubId, the next one
             // more.
             if (c.id != kFirstClubId + static_cast<int>(clubs.size()) || !countryKnown || !IsCode(c.code) ||
                 !IsLatin1(c.name) || c.strength < 30 || c.strength > 95)
                 return "id out of order, unknown country, bad code, name or strength";
             clubs.push_back(c);
             return "";
         });

    // History-challenge teams.
    ok = ok && ReadTable(files[3], 4, kChallengeTeamCount, error, [&](const std::vector<std::string>& f) {
             SChallengeSource c;
             if (!ToInt(f[0], c.index) || !ToInt(f[1], c.team) || !ToInt(f[2], c.strength) || !ToInt(f[3], c.year))
                 return "a challenge team is index, team, strength and year, tab separated";
             // The index follows the same counting rule, because the matches below find their two
             // teams by position.
             if (c.index != static_cast<int>(challenges.size()) || c.team < 0 || c.team > 73 || c.year < 1930 ||
                 c.year > 2040 || c.strength < 30 || c.strength > 95)
                 return "index out of order, team, year or strength";
             challenges.push_back(c);
             return "";
         });

    // The challenges' matches: challenge c is team c, the user's side, against team c + 22.
    ok = ok && LoadChallengeSituations(files[4], situations, error);
    // Compares both files pair by pair: challenge 3 takes challenge teams 3 and 25. The match's
    // two codes must be those of the teams' nations, and its year must equal the year of both
    // teams. The first mismatch ends the loop through ok.
    for (size_t c = 0; ok && c < situations.size(); ++c) {
        const SChallengeSituation& s = situations[c];
        const SChallengeSource& human = challenges[c];
        const SChallengeSource& other = challenges[c + kChallengeSituations];
        if (s.human != nations[static_cast<size_t>(human.team)].code ||
            s.other != nations[static_cast<size_t>(other.team)].code || s.year != human.year ||
            s.year != other.year) {
            error = files[4] + ": challenge " + std::to_string(c) + " is " + std::to_string(s.year) + " " + s.human +
                    " v " + s.other + ", but its teams in challenges.txt are " +
                    nations[static_cast<size_t>(human.team)].code + " " + std::to_string(human.year) + " and " +
                    nations[static_cast<size_t>(other.team)].code + " " + std::to_string(other.year);
            ok = false;
        }
    }
    return ok;
}
