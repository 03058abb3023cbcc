// The kit tool's sources read line by line: what each parser takes into the sources and the lines it
// refuses, each refusal naming the file and line; the layout check of the islands and points.
#include "tools/kits/KitDraw.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds short texts to the kit tool's parsers and compares what lands in the sources or layout,
// then runs tables of bad lines that must each fail with a known reason. The three colours below
// start every kits text, because later lines name colours instead of giving hex values. Teams are
// parsed into sources that a kits text has already filled, since a team line draws on both its
// colours and its number styles. Layouts stand apart: one call parses the text, and a second
// checks the finished layout as a whole.
const std::string kColours = "colour red ff0000\ncolour white FFFFFF\ncolour navy 101840  # a comment\n";

TEST(KitSources, TheKitsFileTakesItsLinesAndRefusesBadOnesByLine) {
    KitDraw::Sources s;
    std::string error;
    ASSERT_TRUE(KitDraw::ParseKits(kColours +
                                       "number 3 red white\nskin 5 c08060\nhair 0 201008\n"
                                       "goalkeeper I navy white navy navy red\nbench 2 red white\n\n# only a comment\n",
                                   "kits.txt", s, error))
        << error;
    // Hex digits are taken in either case: red is written in lower case, white in capitals.
    EXPECT_EQ(s.colours.at("white"), 0xFFFFFFu);
    EXPECT_EQ(s.numberColours[3][0], 0xFF0000u);
    EXPECT_EQ(s.numberColours[3][1], 0xFFFFFFu);
    // Skins count from 1 in the file but from 0 in the array, so "skin 5" fills entry 4; hair
    // counts from 0 in both.
    EXPECT_EQ(s.skins[4], 0xC08060u);
    EXPECT_EQ(s.hair[0], 0x201008u);
    // Gloves are the last of the five colours, the only red one in the line, so a shifted field
    // would show.
    EXPECT_EQ(s.goalkeepers.at('I').gloves, 0xFF0000u);
    // Cloths also count from 1 in the file: "bench 2" fills entry 1.
    EXPECT_EQ(s.benchCloths[1][0], 0xFF0000u);
    EXPECT_EQ(s.benchCloths[1][1], 0xFFFFFFu);

    // Each bad line after the three colours (lines 1-3), so that it is line 4.
    const struct {
        const char* line;
        const char* reason;
    } bad[] = {
        {"colour blue -00001", "RRGGBB"}, // strtoul alone would read it as 0xFFFFFFFF
        {"colour blue 0x00ff", "RRGGBB"},
        {"colour blue 00ff", "RRGGBB"},
        {"colour blue 00ffzz", "RRGGBB"},
        {"number 16 red white", "unknown or malformed"},
        {"number 2 red", "unknown or malformed"},
        {"number 2 red pink", "unknown colour \"pink\""},
        {"skin 0 c08060", "unknown or malformed"},
        {"skin 6 c08060", "unknown or malformed"},
        {"hair 5 201008", "unknown or malformed"},
        {"goalkeeper J red red red red red", "unknown or malformed"},
        {"official Green red red red red", "unknown or malformed"},
        {"plainboot 4 red", "unknown or malformed"},
        {"bench 5 red white", "unknown or malformed"},
        {"bench 1 red", "unknown or malformed"},
        {"bench 1 red pink", "unknown colour \"pink\""},
        {"stripes red", "unknown or malformed"},
    };
    // Fresh sources for each case, so nothing an earlier case stored can affect the next.
    for (const auto& c : bad) {
        KitDraw::Sources t;
        std::string why;
        EXPECT_FALSE(KitDraw::ParseKits(kColours + c.line + "\n", "kits.txt", t, why)) << c.line;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(why.rfind("kits.txt:4: ", 0), 0u) << c.line << " -> " << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.line << " -> " << why;
    }
}

TEST(KitSources, TheTeamsFileTakesTwoKitsATeamOnce) {
    KitDraw::Sources s;
    std::string error;
    ASSERT_TRUE(KitDraw::ParseKits(kColours + "number 0 white red\nnumber 1 red white\n", "kits.txt", s, error))
        << error;
    const std::string good =
        "7\thome stripes red white navy red white\taway sash white navy white white red\t# a club\n";
    ASSERT_TRUE(KitDraw::ParseTeams(good, "teams.txt", s, error)) << error;
    const KitDraw::TeamKits& t = s.teams.at(7);
    EXPECT_EQ(t.home.pattern, "stripes");
    EXPECT_EQ(t.home.shirt, 0xFF0000u);
    EXPECT_EQ(t.home.shorts, 0x101840u);
    // The style is found by its first colour: both styles contain white and red, yet white gives 0
    // and red gives 1.
    EXPECT_EQ(t.home.numberStyle, 0) << "white numbers are style 0";
    EXPECT_EQ(t.away.pattern, "sash");
    EXPECT_EQ(t.away.numberStyle, 1);

    const struct {
        const char* text;
        const char* reason;
    } bad[] = {
        {"8 home plain red white navy red white away plain white navy white white\n", "expected"},
        {"8 away plain red white navy red white home plain white navy white white red\n", "expected"},
        {"1024 home plain red white navy red white away plain white navy white white red\n", "expected"},
        {"-1 home plain red white navy red white away plain white navy white white red\n", "expected"},
        {"8 home checks red white navy red white away plain white navy white white red\n", "unknown pattern"},
        {"8 home plain red pink navy red white away plain white navy white white red\n", "unknown colour"},
        {"8 home plain red white navy red navy away plain white navy white white red\n", "not a number colour"},
        {"9 home plain red white navy red white away plain white navy white white red\n"
         "9 home plain red white navy red white away plain white navy white white red\n",
         "listed twice"},
    };
    for (const auto& c : bad) {
        // The copy keeps the colours and number styles the team lines look up; clearing the teams
        // leaves "listed twice" to the case that repeats team 9.
        KitDraw::Sources t = s;
        t.teams.clear();
        std::string why;
        EXPECT_FALSE(KitDraw::ParseTeams(c.text, "teams.txt", t, why)) << c.text;
        EXPECT_EQ(why.rfind("teams.txt:", 0), 0u) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << " -> " << why;
    }
}

TEST(KitSources, TheLayoutsIslandsAndPointsAreBoundedAndChecked) {
    // Each island is left, top, right, bottom. The kit_sample point is left out so that each
    // layout below can add its own.
    const std::string islands =
        "island shirt_front 0 100 128 200\nisland shirt_back 128 100 256 200\n"
        "island sleeve 0 200 64 256\nisland shorts 64 200 128 256\nisland socks 128 200 160 256\n"
        "island thigh 160 200 192 256\nisland boots 176 0 256 20\nisland face 160 60 200 100\n"
        "island hair 200 60 256 100\nisland skin 0 0 64 40\nisland hands 64 0 128 40\n"
        "island flag 0 40 64 100\nisland flag_stick 64 40 80 100\n"
        "point name 141 78\npoint number 141 121\npoint small_number 96 230\n";
    KitDraw::Layout layout;
    std::string error;
    ASSERT_TRUE(KitDraw::ParseLayout(islands + "point kit_sample 70 164\n", "layout.txt", layout, error)) << error;
    EXPECT_TRUE(KitDraw::CheckLayout(layout, error)) << error;
    EXPECT_EQ(layout.points.at("number")[1], 121);

    // An island's edge may reach 256, as shirt_back's does, but a point at 256 is refused. Islands
    // of no width or with top below bottom are refused too.
    const struct {
        const char* line;
    } bad[] = {{"island x 0 0 257 10"}, {"island x 10 0 10 10"}, {"island x 0 20 10 10"}, {"point x 256 0"},
               {"point x -1 0"},        {"point x 1"},           {"spot x 1 1"}};
    for (const auto& c : bad) {
        KitDraw::Layout l;
        std::string why;
        EXPECT_FALSE(KitDraw::ParseLayout(std::string("# the layout\n") + c.line + "\n", "layout.txt", l, why))
            << c.line;
        // The comment line still counts, which puts the bad line at 2.
        EXPECT_EQ(why.rfind("layout.txt:2: ", 0), 0u) << why;
    }

    // The check: every island and point the drawing uses, the kit sample inside the shirt's front.
    KitDraw::Layout outside;
    // This parses, as 140 is a valid coordinate, but it lies past the shirt front's right edge at
    // 128, which only the check compares.
    ASSERT_TRUE(KitDraw::ParseLayout(islands + "point kit_sample 140 164\n", "layout.txt", outside, error)) << error;
    EXPECT_FALSE(KitDraw::CheckLayout(outside, error));
    EXPECT_NE(error.find("kit sample"), std::string::npos) << error;
    KitDraw::Layout missing = layout;
    missing.islands.erase("hands");
    EXPECT_FALSE(KitDraw::CheckLayout(missing, error));
    // The string still held the kit sample message, so an exact match also shows that the check
    // replaces old text.
    EXPECT_EQ(error, "layout: no island hands");
}

} // namespace
