// The database generator: same seed, same bytes; and the database it makes from content/db holds what
// the game, the save file and the competitions expect of it.
#include "tests/support/BuildPaths.h"
#include "tests/support/DataFixture.h"

#include "core/TextFile.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace {

std::vector<uint8_t> PackOf(const SGeneratedDataBase& db) { return BuildPack(DataBaseFiles(db)); }

SGeneratedDataBase Generate(uint64_t seed) {
    SDbSources sources;
    std::string error;
    EXPECT_TRUE(sources.Load(ELEVEN_DB_SOURCES, error)) << error;
    sources.seed = seed;
    SGeneratedDataBase db;
    EXPECT_TRUE(GenerateDataBase(sources, db, error)) << error;
    return db;
}

int Stars(const SGeneratedDataBase& db, int team) { return TeamStarRange(team, db.main.teams[team].Ability()); }

// A surname compared without case and without the accents of Latin-1 letters ("Müller" is "muller").
std::string Folded(const std::string& name) {
    static const char kBase[] = "aaaaaaaceeeeiiiidnooooo/ouuuuyty"; // U+00E0-U+00FF (and U+00C0-U+00DF)
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == 0xC3 && i + 1 < name.size()) {
            unsigned char next = static_cast<unsigned char>(name[++i]);
            out += next == 0x9F ? std::string("ss") : std::string(1, kBase[next & 0x1F]); // U+00C0/U+00E0 + low bits
        } else {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    return out;
}

// The famous footballers' surnames the generator must never make, folded.
std::set<std::string> FamousSurnames() {
    std::string text, error;
    EXPECT_TRUE(ReadTextFile(ELEVEN_FAMOUS_SURNAMES, 1 << 20, &text, &error)) << error;
    std::set<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream parts(line);
        for (std::string part; std::getline(parts, part, ',');) {
            size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
            if (a != std::string::npos)
                names.insert(Folded(part.substr(a, b - a + 1)));
        }
    }
    return names;
}

// The surname of a generated "F. Surname".
std::string SurnameOf(const std::string& name) {
    size_t dot = name.find(". ");
    return dot == std::string::npos ? name : name.substr(dot + 2);
}

SNameStyle Style(const std::string& name, std::vector<std::string> first, int surnames,
                 std::vector<std::string> heads, std::vector<std::string> middles, std::vector<std::string> tails) {
    SNameStyle s;
    s.name = name;
    s.first = std::move(first);
    s.surnames = surnames;
    s.heads = std::move(heads);
    s.middles = std::move(middles);
    s.tails = std::move(tails);
    return s;
}

} // namespace

TEST(DbGenerator, SameSeedSameBytesOtherSeedOtherSquads) {
    SDbSources sources;
    std::string error;
    ASSERT_TRUE(sources.Load(ELEVEN_DB_SOURCES, error)) << error;
    std::vector<uint8_t> first = PackOf(Generate(sources.seed));
    std::vector<uint8_t> second = PackOf(Generate(sources.seed));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, PackOf(GeneratedDataBase()));
    EXPECT_NE(first, PackOf(Generate(sources.seed + 1)));
}

TEST(DbGenerator, SquadsFitTheSaveFile) {
    const SGeneratedDataBase& db = GeneratedDataBase();
    EXPECT_LE(db.main.PlayerCount(), kMaxPlayers);
    for (int t = 0; t < kTeamCount; ++t) {
        int n = db.main.teams[t].PlayerCount();
        if (t >= kFirstClubId) {
            EXPECT_GE(n, 22) << t;
            EXPECT_LE(n, 23) << t; // a 24-club division fills its block at 23 a club
        } else {
            EXPECT_GE(n, 22) << t;
            EXPECT_LE(n, 23) << t;
        }
        std::set<int> numbers;
        for (int slot = 0; slot < n; ++slot)
            EXPECT_TRUE(numbers.insert(db.main.shirts[t][slot]).second) << "team " << t << " repeats a number";
        EXPECT_EQ(db.main.shirts[t][0], 1);
    }
    std::string problem;
    EXPECT_TRUE(db.main.Validate(false, problem)) << problem;
}

TEST(DbGenerator, FootballersArePlausible) {
    const SGeneratedDataBase& db = GeneratedDataBase();
    int goalkeepers = 0;
    for (const SPlayerExDatabase& p : db.main.players) {
        std::string name = p.Name();
        ASSERT_FALSE(name.empty());
        ASSERT_LE(name.size(), 16u);
        // Whole UTF-8 characters of Latin-1 only: the 8-bit fonts draw them.
        for (size_t i = 0; i < name.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(name[i]);
            if (c >= 0x80) {
                ASSERT_TRUE(c == 0xC2 || c == 0xC3) << name;
                ASSERT_LT(i + 1, name.size()) << name;
                ++i;
            }
        }
        int year = BirthYear(p.BirthDate());
        EXPECT_GE(year, 1975) << name;
        EXPECT_LE(year, 1993) << name;
        int month = (p.BirthDate() >> 5) & 0xF;
        EXPECT_GE(month, 1);
        EXPECT_LE(month, 12);
        EXPECT_GE(p.b[23], 160);
        EXPECT_LE(p.b[23], 200);
        EXPECT_NE(p.Positions(), 0u);
        EXPECT_LE(p.b[22], 4);      // skin
        EXPECT_LE(p.b[21] >> 4, 4); // hair
        goalkeepers += p.Positions() & 1;
        EXPECT_LE(p.Nationality(), 73);
    }
    EXPECT_GT(goalkeepers, db.main.PlayerCount() / 10);
}

TEST(DbGenerator, StrengthsSpreadAndTheCompetitionsFavouritesAreStrong) {
    const SGeneratedDataBase& db = GeneratedDataBase();
    std::set<int> clubStars;
    for (int t = kFirstClubId; t < kTeamCount; ++t)
        clubStars.insert(Stars(db, t));
    EXPECT_EQ(clubStars, (std::set<int>{1, 2, 3, 4, 5}));
    // The cups' fixed nations and the champions' cup candidates.
    for (int t : {0, 2, 7, 10, 12, 37, 38, 39, 51, 52, 53, 54})
        EXPECT_GE(Stars(db, t), 4) << "nation " << t;
    for (int t : {83,  84,  85,  86,  88,  90,  92,  127, 128, 129, 130, 132, 136, 138, 169, 170, 171, 172, 173,
                  174, 211, 212, 213, 215, 216, 251, 252, 253, 254, 255, 256, 257, 258, 259, 287, 288, 289, 291})
        EXPECT_GE(Stars(db, t), 4) << "club " << t;
    // A first division is stronger than its second.
    auto mean = [&](int a, int b) {
        int sum = 0;
        for (int t = a; t <= b; ++t)
            sum += db.main.teams[t].Ability();
        return sum / (b - a + 1);
    };
    EXPECT_GT(mean(83, 102), mean(103, 126));
    EXPECT_GT(mean(251, 268), mean(269, 286));
}

// A team's seven ratings (what its ability chart draws) come from its eleven: none beyond the best of
// that skill among them nor below their mean, and the stronger sides' charts reach past the smallest
// (ratings above 67).
TEST(DbGenerator, TeamRatingsComeFromTheirEleven) {
    const SGeneratedDataBase& db = GeneratedDataBase();
    constexpr int kSkillByte[7] = {13, 14, 16, 17, 15, 18, 19};
    int strongShowing = 0, strong = 0;
    for (int t = 0; t < kTeamCount; ++t) {
        const STeamExDatabase& team = db.main.teams[static_cast<size_t>(t)];
        const int n = std::min(team.PlayerCount(), 11);
        if (n == 0)
            continue;
        int above = 0;
        for (int k = 0; k < 7; ++k) {
            int best = 0, sum = 0;
            for (int slot = 0; slot < n; ++slot) {
                const uint16_t id = db.main.rosters[static_cast<size_t>(t)][static_cast<size_t>(slot)];
                const int v = db.main.players[id].b[kSkillByte[k]];
                best = std::max(best, v);
                sum += v;
            }
            const int rating = team.b[5 + k];
            EXPECT_LE(rating, best) << "team " << t << " rating " << k;
            EXPECT_GE(rating, sum / n) << "team " << t << " rating " << k;
            above += rating > 67;
        }
        if (Stars(db, t) >= 4) {
            ++strong;
            strongShowing += above >= 4;
        }
    }
    ASSERT_GT(strong, 20);
    EXPECT_EQ(strongShowing, strong) << "every four- and five-star side shows most of its chart";
}

TEST(DbGenerator, EveryTeamIsNamedInEveryLanguage) {
    const SGeneratedDataBase& db = GeneratedDataBase();
    for (int l = 0; l < kDbLanguageCount; ++l) {
        std::set<int> ids;
        for (const auto& [id, text] : db.texts[l]) {
            EXPECT_FALSE(text.empty()) << kDbLanguageCodes[l] << " " << id;
            EXPECT_TRUE(ids.insert(id).second);
        }
        for (int t = 0; t < kTeamCount; ++t) {
            EXPECT_TRUE(ids.count(500 + t)) << kDbLanguageCodes[l] << " " << t;
            EXPECT_TRUE(ids.count(909 + t)) << kDbLanguageCodes[l] << " " << t;
        }
        EXPECT_EQ(ids.size(), 2u * kTeamCount);
    }
    // Country names are translated; club names are the same everywhere.
    auto text = [&](int l, int id) {
        for (const auto& [i, t] : db.texts[l])
            if (i == id)
                return t;
        return std::string();
    };
    EXPECT_EQ(text(0, 507), "Germany");
    EXPECT_EQ(text(3, 507), "Deutschland");
    EXPECT_EQ(text(6, 507), "德国");
    EXPECT_EQ(text(0, 500 + 83), text(4, 500 + 83));
    EXPECT_EQ(text(2, 909 + 7), "GER");
}

TEST(DbGenerator, HistoryChallengesHaveElevenEach) {
    const SGeneratedDataBase& db = GeneratedDataBase();
    ASSERT_EQ(db.challenge.teams.size(), 44u);
    ASSERT_EQ(db.challenge.players.size(), 484u);
    for (int j = 0; j < 484; ++j) {
        EXPECT_EQ(db.challenge.players[j].FirstTeam(), j / 11);
        EXPECT_EQ(db.challenge.players[j].Id(), j);
    }
    // The first challenge is 1970, the user's Italy against Brazil (teams 0 and 22): their footballers
    // were born 1937-1951.
    for (int team : {0, 22}) {
        int year = BirthYear(db.challenge.players[static_cast<size_t>(team * 11)].BirthDate());
        EXPECT_GE(year, 1937);
        EXPECT_LE(year, 1951);
    }
    EXPECT_EQ(db.challenge.players[0].Nationality(), 10);
    EXPECT_EQ(db.challenge.players[22 * 11].Nationality(), 52);
}

// No generated footballer carries the surname of a famous footballer, whatever the seed: no joining
// of a style's syllables gives one, and no name of the database has one. Names are "F. Surname" of at
// most 15 bytes and never repeat within a team.
TEST(DbGenerator, NamesAreInventedShortAndUniqueInTheirTeam) {
    const std::set<std::string> famous = FamousSurnames();
    ASSERT_GT(famous.size(), 300u);
    SDbSources sources;
    std::string error;
    ASSERT_TRUE(sources.Load(ELEVEN_DB_SOURCES, error)) << error;
    for (const auto& [name, style] : sources.styles) {
        std::vector<std::string> middles = style.middles;
        middles.emplace_back();
        for (const std::string& head : style.heads)
            for (const std::string& middle : middles)
                for (const std::string& tail : style.tails) {
                    std::string surname = JoinSurname(head, middle, tail);
                    EXPECT_FALSE(famous.count(Folded(surname))) << name << " can make " << surname;
                }
    }

    const SGeneratedDataBase& db = GeneratedDataBase();
    auto check = [&](const std::vector<std::string>& team, const std::string& which) {
        std::set<std::string> seen;
        for (const std::string& name : team) {
            EXPECT_LE(name.size(), kLongestMadeName) << name;
            EXPECT_NE(name.find(". "), std::string::npos) << name;
            EXPECT_FALSE(famous.count(Folded(SurnameOf(name)))) << name;
            EXPECT_TRUE(seen.insert(name).second) << which << " has two footballers called " << name;
        }
    };
    for (int t = 0; t < kTeamCount; ++t) {
        std::vector<std::string> team;
        for (int slot = 0; slot < db.main.teams[t].PlayerCount(); ++slot)
            team.push_back(db.main.players[db.main.rosters[t][slot]].Name());
        check(team, "team " + std::to_string(t));
    }
    for (size_t t = 0; t < db.challenge.teams.size(); ++t) {
        std::vector<std::string> team;
        for (size_t j = t * kChallengeTeamSize; j < (t + 1) * kChallengeTeamSize; ++j)
            team.push_back(db.challenge.players[j].Name());
        check(team, "challenge team " + std::to_string(t));
    }
}

// How the syllables join: a doubled letter across a join is written once, surnames stay short enough
// for the style's widest initial, no style repeats another's surname, and syllables too few for the
// count asked for are refused with the style's name.
TEST(DbGenerator, SurnamesAreMadeFromTheSyllables) {
    struct Case {
        const char* what;
        std::vector<SNameStyle> styles;
        bool ok;
        std::set<std::string> only; // when not empty: every surname made is one of these
        size_t longest;
    };
    const Case cases[] = {
        {"doubled letter written once", {Style("a", {"Ann"}, 2, {"Ald", "Bel"}, {}, {"dale", "lan"})}, true,
         {"Aldale", "Aldlan", "Beldale", "Belan"}, 12},
        {"a two-byte initial leaves 11 bytes",
         {Style("a", {"Ann", "\xC3\x81kos"}, 2, {"Kovalenkova", "Bor"}, {}, {"ski", "ov"})}, true,
         {"Borski", "Borov"}, 11},
        {"styles never share a surname",
         {Style("a", {"Ann"}, 2, {"Ka", "Mo"}, {}, {"ra"}), Style("b", {"Bo"}, 2, {"Ka", "Mo", "Ti"}, {}, {"ra"})},
         false, {}, 12},
        {"middles make more", {Style("a", {"Ann"}, 3, {"Ka"}, {"lo"}, {"ra", "to"})}, true,
         {"Kara", "Kato", "Kalora", "Kaloto"}, 12},
        {"too few syllables", {Style("a", {"Ann"}, 3, {"Ka"}, {}, {"ra", "to"})}, false, {}, 12},
    };
    for (const Case& c : cases) {
        SDbSources sources;
        sources.seed = 7;
        for (const SNameStyle& style : c.styles)
            sources.styles[style.name] = style;
        std::map<std::string, std::vector<std::string>> pools, again;
        std::string error;
        bool ok = MakeSurnamePools(sources, pools, error);
        EXPECT_EQ(ok, c.ok) << c.what << ": " << error;
        if (!ok) {
            EXPECT_NE(error.find("names/"), std::string::npos) << c.what << ": " << error;
            continue;
        }
        ASSERT_TRUE(MakeSurnamePools(sources, again, error));
        EXPECT_EQ(pools, again) << c.what;
        std::set<std::string> all;
        for (const auto& [style, pool] : pools) {
            for (const std::string& surname : pool) {
                EXPECT_TRUE(all.insert(surname).second) << c.what << ": " << surname;
                EXPECT_LE(surname.size(), c.longest) << c.what << ": " << surname;
                if (!c.only.empty()) {
                    EXPECT_TRUE(c.only.count(surname)) << c.what << ": " << surname;
                }
            }
        }
    }
}
