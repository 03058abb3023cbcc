// Reading content/sound/cues.txt and making the cue and name-clip tables.
// Used by the soundtable and soundpak tools.
#include "tools/soundpak/SoundSources.h"

#include "audio/SoundCues.h"
#include "audio/SoundNameKey.h"
#include "core/TextFile.h"
#include "tools/cli/ToolInput.h"
#include "tools/dbgen/DbGenerator.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

const char* const kTeamVariants[5] = {"high_down", "high_up", "high_up_cut", "scream_down", "scream_up"};
const char* const kNameVariants[3] = {"high_down", "high_up", "low_flat"};

std::string Ordinal(int n) {
    const char* suffix = "th";
    if (n % 100 < 11 || n % 100 > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

// Letters a-z and digits of a key, for file names.
std::string AsciiPart(const std::string& key) {
    std::string out;
    for (char c : key)
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
    return out;
}

std::string TeamKey(const std::string& name) {
    char key[kSoundKeyBytes] = {};
    const std::string latin = Utf8ToLatin1(name);
    if (latin.empty() || !IsSoundKeyLetter(latin[0]))
        return "";
    FoldSoundName(latin.c_str(), key);
    return key;
}

// "A-B" or "A" into ids; false when malformed.
bool ParseRanges(const std::string& text, std::vector<int>& ids) {
    std::stringstream list(text);
    std::string part;
    while (std::getline(list, part, ',')) {
        int a = 0, b = 0;
        if (std::sscanf(part.c_str(), "%d-%d", &a, &b) == 2) {
        } else if (std::sscanf(part.c_str(), "%d", &a) == 1) {
            b = a;
        } else {
            return false;
        }
        if (a < 0 || b < a || b > 405)
            return false;
        for (int i = a; i <= b; ++i)
            ids.push_back(i);
    }
    return !ids.empty();
}

// Words of a line; a double-quoted run is one word without its quotes.
std::vector<std::string> SplitLine(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '#')
            break;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            words.push_back(line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
            i = end == std::string::npos ? line.size() : end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

std::string QuoteRow(const std::string& s) {
    std::string out = "\"";
    char buf[8];
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

} // namespace

std::string Utf8ToLatin1(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            ++i;
        } else {
            out += '?';
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return out;
}

bool LoadSoundTables(const std::string& soundDir, const SDbSources& db, SSoundTables& out, std::string& error) {
    const std::string path = soundDir + "/cues.txt";
    std::string text;
    if (!ToolInput::ReadBoundedText(path, 1 << 20, "a cue list", text, error))
        return false;
    std::istringstream file(text);
    out = SSoundTables{};
    out.cues.assign(kSoundCueCount, SSoundCue{});
    SGeneratedDataBase generated;
    bool haveDatabase = false;
    auto teamName = [&db](int id) -> std::string {
        if (id < static_cast<int>(db.nations.size()))
            return db.nations[static_cast<size_t>(id)].names[0];
        const size_t club = static_cast<size_t>(id) - db.nations.size();
        return club < db.clubs.size() ? db.clubs[club].name : "";
    };
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& reason) {
        error = path + ":" + std::to_string(number) + ": " + reason;
        return false;
    };
    auto set = [&](int id, const std::string& name, const std::string& kind, std::vector<std::string> recipe,
                   const std::string& words) {
        if (id < 0 || id > kLastSoundCue)
            return fail("cue " + std::to_string(id) + " out of 0-5048");
        if (!out.cues[static_cast<size_t>(id)].name.empty())
            return fail("cue " + std::to_string(id) + " given twice");
        if (name.empty() || name.size() >= static_cast<size_t>(kSoundCueNameBytes))
            return fail("name of cue " + std::to_string(id) + " empty or longer than 55 bytes");
        out.cues[static_cast<size_t>(id)] = SSoundCue{name, kind, std::move(recipe), words};
        return true;
    };
    while (std::getline(file, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> w = SplitLine(line);
        if (w.empty())
            continue;
        int first = -1;
        if (w.size() < 2 || std::sscanf(w[1].c_str(), "%d", &first) != 1) {
            if (w[0][0] == '@')
                return fail("a directive needs its first cue id");
            if (std::sscanf(w[0].c_str(), "%d", &first) != 1 || w.size() < 3)
                return fail("expected: ID NAME KIND [RECIPE...]");
        }
        if (w[0] == "@minutes") {
            std::vector<std::string> names;
            for (int m = 1; m <= 120; ++m) {
                names.push_back("vfx_current_time_" + Ordinal(m));
                names.push_back("vfx_current_time_" + Ordinal(m) + "_mark");
            }
            names.push_back("vfx_current_time_last");
            std::sort(names.begin(), names.end());
            for (size_t i = 0; i < names.size(); ++i) {
                const std::string& n = names[i];
                // Spoken after "in" or "past": "the 25th minute", "the 25th minute mark".
                const std::string rest = n.substr(17);
                const size_t mark = rest.find("_mark");
                const std::string spoken = n == "vfx_current_time_last" ? "the last minute"
                                           : mark == std::string::npos ? "the " + rest + " minute"
                                                                       : "the " + rest.substr(0, mark) + " minute mark";
                if (!set(first + static_cast<int>(i), n, "speech", {}, spoken))
                    return false;
            }
        } else if (w[0] == "@distances") {
            int id = first;
            for (int d = 18; d <= 40; ++d) {
                if (!set(id++, "vfx_distance_" + std::to_string(d), "speech", {}, std::to_string(d) + " metres") ||
                    !set(id++, "vfx_distance_" + std::to_string(d) + "_from", "speech", {},
                         "from " + std::to_string(d) + " metres"))
                    return false;
            }
        } else if (w[0] == "@scores") {
            int id = first;
            for (int s = 0; s <= 40; ++s) {
                if (!set(id++, "vfx_match_score_" + std::to_string(s) + "_hi", "speech", {}, std::to_string(s) + "!") ||
                    !set(id++, "vfx_match_score_" + std::to_string(s) + "_low", "speech", {}, std::to_string(s)))
                    return false;
            }
        } else if (w[0] == "@clubchant") {
            int team = 0;
            if (w.size() != 3 || std::sscanf(w[2].c_str(), "%d", &team) != 1 || team < 1 || team > 406)
                return fail("expected: @clubchant ID TEAM");
            // A team whose name gives no key is named by its number.
            const std::string key = AsciiPart(TeamKey(teamName(team - 1)));
            std::string name = "sfx_crowd_chant_" + (key.empty() ? "team" + std::to_string(team) : key);
            for (const SSoundCue& c : out.cues)
                if (c.name == name)
                    name += "_2";
            if (!set(first, name, "chant", {"club"}, ""))
                return false;
        } else if (w[0] == "@phrases") {
            int count = 0;
            if (w.size() != 5 || std::sscanf(w[3].c_str(), "%d", &count) != 1 || count < 1 || count > 99)
                return fail("expected: @phrases ID NAME COUNT \"WORDS\"");
            for (int i = 1; i <= count; ++i) {
                char suffix[16];
                std::snprintf(suffix, sizeof suffix, "_%02d", i);
                if (!set(first + i - 1, w[2] + suffix, "speech", {}, w[4]))
                    return false;
            }
        } else if (w[0] == "@teams") {
            std::vector<int> ids;
            if (w.size() != 3 || !ParseRanges(w[2], ids))
                return fail("expected: @teams ID FIRST-LAST");
            std::vector<std::pair<std::string, std::string>> teams; // key, spoken name
            std::set<std::string> keys;
            for (int t : ids) {
                const std::string name = teamName(t);
                const std::string key = TeamKey(name);
                if (key.empty() || keys.count(key))
                    continue;
                keys.insert(key);
                teams.emplace_back(key, name);
                if (static_cast<int>(teams.size()) == kTeamNameKeys)
                    break;
            }
            if (static_cast<int>(teams.size()) != kTeamNameKeys)
                return fail("only " + std::to_string(teams.size()) + " teams with distinct short keys; 366 needed");
            std::sort(teams.begin(), teams.end());
            for (size_t t = 0; t < teams.size(); ++t)
                for (int v = 0; v < 5; ++v) {
                    out.teamRows.push_back(teams[t].first);
                    const std::string words = v >= 3 ? teams[t].second + "!" : teams[t].second;
                    if (!set(first + static_cast<int>(t) * 5 + v,
                             "vfx_" + AsciiPart(teams[t].first).substr(0, 30) + "_" + kTeamVariants[v],
                             "speech", {"name", kTeamVariants[v]}, words))
                        return false;
                }
            out.exceptionKeys[0] = out.teamRows[kTeamExceptionRowA];
            out.exceptionKeys[1] = out.teamRows[kTeamExceptionRowB];
        } else if (w[0] == "@footballers") {
            std::vector<int> ids;
            if (w.size() != 3 || !ParseRanges(w[2], ids))
                return fail("expected: @footballers ID FIRST-LAST");
            if (!haveDatabase) {
                std::string why;
                if (!GenerateDataBase(db, generated, why))
                    return fail("the database cannot be generated: " + why);
                haveDatabase = true;
            }
            struct SMade {
                std::string key, file, words;
            };
            std::vector<SMade> made;
            std::set<int> taken;
            for (int t : ids) {
                const std::string club = AsciiPart(TeamKey(teamName(t))).substr(0, 12);
                for (uint16_t p : generated.main.rosters[static_cast<size_t>(t)]) {
                    if (p == 0xFFFF || p >= generated.main.players.size() || taken.count(p))
                        continue;
                    const std::string name = Utf8ToLatin1(generated.main.players[p].Name());
                    char primary[kSoundKeyBytes], second[kSoundKeyBytes];
                    if (!FootballerSoundKeys(name.c_str(), primary, second) || std::string(primary).size() > 15)
                        continue;
                    taken.insert(p);
                    char code[8];
                    std::snprintf(code, sizeof code, "%07d", p);
                    made.push_back({primary, "vfx_team_" + club + "_" + AsciiPart(primary) + "_" + code,
                                    generated.main.players[p].Name()});
                    if (static_cast<int>(made.size()) == kNameFootballers)
                        break;
                }
                if (static_cast<int>(made.size()) == kNameFootballers)
                    break;
            }
            if (static_cast<int>(made.size()) != kNameFootballers)
                return fail("the teams give only " + std::to_string(made.size()) + " footballers; 804 needed");
            std::vector<int> order(made.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = static_cast<int>(i);
            std::stable_sort(order.begin(), order.end(),
                             [&made](int a, int b) { return made[static_cast<size_t>(a)].key < made[static_cast<size_t>(b)].key; });
            for (int f : order)
                for (int v = 0; v < 3; ++v) {
                    out.nameRows.push_back(made[static_cast<size_t>(f)].key);
                    out.nameIndex.push_back(f * 3 + v);
                }
            for (size_t f = 0; f < made.size(); ++f)
                for (int v = 0; v < 3; ++v)
                    if (!set(first + static_cast<int>(f) * 3 + v, made[f].file + "_" + kNameVariants[v], "speech",
                             {"name", kNameVariants[v]}, made[f].words))
                        return false;
        } else if (w[0][0] == '@') {
            return fail("unknown directive " + w[0]);
        } else {
            const std::string& kind = w[2];
            if (kind != "music" && kind != "fx" && kind != "crowd" && kind != "chant" && kind != "speech")
                return fail("unknown kind " + kind);
            std::vector<std::string> recipe(w.begin() + 3, w.end());
            std::string words;
            if (kind == "speech") {
                if (recipe.size() != 1)
                    return fail("a speech cue gives its words in double quotes");
                words = recipe[0];
                recipe.clear();
            }
            if (!set(first, w[1], kind, recipe, words))
                return false;
        }
    }
    number = 0;
    if (out.teamRows.empty() || out.nameRows.empty())
        return fail("@teams and @footballers are both needed");
    std::set<std::string> names;
    for (const SSoundCue& c : out.cues)
        if (!c.name.empty() && !names.insert(c.name).second)
            return fail("the name " + c.name + " is used twice");
    return true;
}

std::string WriteSoundTablesSource(const SSoundTables& tables) {
    std::ostringstream s;
    s << "// Made by the soundtable tool from content/sound and content/db; do not edit.\n"
         "#include \"audio/SoundCues.h\"\n\n"
         "const char kcSFXFiles[kSoundCueCount][kSoundCueNameBytes] = {\n";
    for (const SSoundCue& c : tables.cues)
        s << "    " << QuoteRow(c.name) << ",\n";
    s << "};\n\nconst char kcTeamNameList[kTeamNameRows][kTeamNameRowBytes] = {\n";
    for (const std::string& k : tables.teamRows)
        s << "    " << QuoteRow(k) << ",\n";
    s << "};\n\nconst char kcNameList[kNameRows][16] = {\n";
    for (const std::string& k : tables.nameRows)
        s << "    " << QuoteRow(k) << ",\n";
    s << "};\n\nconst int16_t kcNameIndexList[kNameRows] = {\n";
    for (size_t i = 0; i < tables.nameIndex.size(); ++i)
        s << (i % 16 == 0 ? "    " : " ") << tables.nameIndex[i] << "," << (i % 16 == 15 ? "\n" : "");
    s << "\n};\n";
    return s.str();
}
