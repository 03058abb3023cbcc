// Screens drawn for real at 1024x600 in several languages, each read for how it looks: the pre-match
// overview's buttons, team panels, title band and the match's time of day and weather; the competition
// match settings' arrow buttons inside their rows; the ratings page's names whole, or running short of
// the ratings; the pause menu's items inside their buttons; the achievement notice's OK button clear of
// its text and where its touch box is.
#include "tests/menus/MenuPixelSurface.h"

#include "core/StringInGame.h"
#include "data/MyAchievement.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/font/Font.h"
#include "engine/font/FontTexts.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "menus/AfterMatchMenus.h"
#include "menus/MatchSettingsMenu.h"
#include "menus/MatchSetupMenus.h"
#include "menus/MenuFactory.h"
#include "menus/StadiumPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

int ScreenLookPixelSX(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_X); }
int ScreenLookPixelSY(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_Y); }

bool Navy(Rgb c) { return c.b > c.r + 40 && c.b > c.g + 20 && c.b > 70; }
bool ScreenLookPixelGold(Rgb c) { return c.r > 180 && c.g > 110 && c.b < 110 && c.r > c.b + 100; }
bool Grey(Rgb c) { return c.r > 170 && c.g > 170 && c.b > 170; }

// A frame as drawn and as drawn without its texts: the texts are the pixels where they differ.
struct Shot {
    std::vector<Rgb> full, bare;
    Rgb Full(int x, int y) const { return full[static_cast<size_t>(y) * 1024 + x]; }
    Rgb Bare(int x, int y) const { return bare[static_cast<size_t>(y) * 1024 + x]; }
    bool Text(int x, int y) const {
        const Rgb a = Full(x, y), b = Bare(x, y);
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90;
    }
};

class ScreenLookPixels : public MenuPixelSurface {
protected:
    void RegisterMenus() override {
        RegisterMatchSetupMenus();
        RegisterGameModeMenus();
        RegisterAfterMatchMenus();
        RegisterPauseMenus();
    }
    void TearDown() override {
        FontTexts::SetShown(true);
        CFont::FreeFontCS();
        StringInGame::Load(0);
        MenuPixelSurface::TearDown();
    }
    void SetLanguage(int language) {
        m_game->m_languageIndex = language;
        StringInGame::Load(language);
        if (language == CFont::kLanguageChinese)
            CFont::LoadFontCS(); // as the options menu does when Chinese is chosen
    }
    // One frame on a cleared screen (the menus over a match draw on what is under them), read back;
    // paintOnly leaves the menu's update out, so that a state the test set holds for the frame.
    std::vector<Rgb> Capture(bool paintOnly = false, bool keep = true) {
        g_pGL->glClearColor(0, 0, 0, 1);
        g_pGL->glClear(GL_COLOR_BUFFER_BIT);
        if (paintOnly)
            m_game->Paint();
        else
            Frame();
        ReadFrame();
        std::vector<Rgb> pixels;
        if (!keep)
            return pixels;
        pixels.reserve(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }
    Shot Take(bool paintOnly = false) {
        Shot s;
        s.full = Capture(paintOnly);
        FontTexts::SetShown(false);
        s.bare = Capture(true);
        FontTexts::SetShown(true);
        return s;
    }
    template <class Test> static int Count(const std::vector<Rgb>& p, int x0, int y0, int x1, int y1, Test test) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, 600); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, 1024); ++x)
                n += test(p[static_cast<size_t>(y) * 1024 + x]);
        return n;
    }
    static int TextIn(const Shot& s, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += s.Text(x, y);
        return n;
    }
};

// ---- the pre-match overview (5) ----

// A friendly's set-up as the kit choice leaves it: two teams, their formations, a stadium, the weather
// and the time of day.
void SetUpFriendly(CMenuFactory* menus, CDevice* device, int dayNight, int weather) {
    menus->m_teamInfo[0].team = 12;
    menus->m_teamInfo[1].team = 2;
    NewMatchInfo& info = device->GetNewMatchInfo();
    info.teamId[0] = 12;
    info.teamId[1] = 2;
    info.formation[0] = 0;
    info.formation[1] = 9;
    info.stadium = 0;
    info.dayNight = dayNight;
    info.weather = weather;
}

TEST_F(ScreenLookPixels, TheOverviewDrawsItsButtonsTeamPanelsTitleBandAndTheMatchsTimeOfDayAndWeather) {
    CDevice* device = m_game->GetAIManager() ? m_game->GetAIManager()->GetDevice() : nullptr;
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(GL_VIEWPORT_WIDTH, 1024);
    const int top = ScreenLookPixelSY(90); // the teams' frame (layout point 1)
    const int buttonX[2] = {30 + ScreenLookPixelSX(9),
                            1024 - 30 - ScreenLookPixelSX(9) - CStartMatchMenu::kItemButtonWidth};
    const int buttonY = 300 + ScreenLookPixelSY(38), rowStep = ScreenLookPixelSY(45),
              buttonH = 60; // the buttons' plate, inside its rim
    for (const int language : {0, 3, 6}) {
        SCOPED_TRACE("language " + std::to_string(language));
        SetLanguage(language);
        SetUpFriendly(m_menus, device, 0, 0);
        m_menus->ChangeMenu(5, 0);
        const Shot s = Take();
        // Four buttons, two columns of two: each a plate of its own (the screen's green pitch showed
        // round bare words), its word inside it and on its middle.
        for (int item = 0; item < 4; ++item) {
            SCOPED_TRACE("item " + std::to_string(item));
            const int x0 = buttonX[item % 2], y0 = buttonY + item / 2 * rowStep;
            const int x1 = x0 + CStartMatchMenu::kItemButtonWidth, y1 = y0 + buttonH;
            const int plate = Count(s.bare, x0 + 20, y0 + 8, x1 - 20, y1 - 4, Navy);
            EXPECT_GT(plate * 10, (x1 - x0 - 40) * (y1 - y0 - 12) * 8) << "no plate under the button's word";
            int left = 1024, right = -1, upper = 600, lower = -1, words = 0;
            for (int y = y0 - 10; y < y1 + 10; ++y)
                for (int x = x0; x < x1; ++x)
                    if (s.Text(x, y)) {
                        ++words;
                        left = std::min(left, x);
                        right = std::max(right, x);
                        upper = std::min(upper, y);
                        lower = std::max(lower, y);
                    }
            ASSERT_GT(words, 50) << "no word on the button";
            EXPECT_TRUE(left > x0 + 10 && right < x1 - 10 && upper > y0 && lower < y1)
                << "the word " << left << "," << upper << "-" << right << "," << lower << " leaves its button";
            EXPECT_LE(std::abs((left + right) - (x0 + x1)) / 2, 12) << "the word is off its button's middle";
        }
        // The competition's title on its band: the band's gold rules over the frame's width.
        EXPECT_GE(Count(s.bare, 150, 80, 874, 150, ScreenLookPixelGold), 1000) << "no title band";
        EXPECT_GE(TextIn(s, 300, 80, 724, 150), 200) << "no title on the band";
        // Each team panel under its side's word: the flag, then its name, formation and stars, all inside
        // the teams' frame; the two formations are the two sides' own.
        for (const int side : {0, 1}) {
            SCOPED_TRACE(side == 0 ? "home" : "away");
            const int x = ScreenLookPixelSX(side == 0 ? 100 : 380);
            const int form0 = top + CStartMatchMenu::kInfoFormationY, form1 = top + CStartMatchMenu::kInfoStarsY;
            EXPECT_GE(TextIn(s, x - 110, top + CStartMatchMenu::kInfoNameY, x + 110, form0), 150) << "no name";
            EXPECT_GE(TextIn(s, x - 110, form0, x + 110, form1), 100) << "no formation";
            EXPECT_GE(Count(s.bare, x - 70, form1, x + 70, top + ScreenLookPixelSY(92), ScreenLookPixelGold), 300)
                << "no stars";
            EXPECT_EQ(Count(s.bare, x - 70, top + ScreenLookPixelSY(92) + 2, x + 70, top + ScreenLookPixelSY(92) + 30,
                            ScreenLookPixelGold),
                      0)
                << "stars below the teams' frame";
        }
        // The side words' plates: the home side's navy at the left edge, the away side's red at the right.
        auto red = [](Rgb c) { return c.r > 110 && c.g < 60 && c.b < 60; };
        EXPECT_GE(Count(s.bare, 50, top + ScreenLookPixelSY(37), 120, top + ScreenLookPixelSY(37) + 24, Navy), 400)
            << "no home word's plate";
        EXPECT_GE(Count(s.bare, 904, top + ScreenLookPixelSY(37), 974, top + ScreenLookPixelSY(37) + 24, red), 400)
            << "no away word's plate";

        // The formation label follows its side's formation alone.
        const int lx = ScreenLookPixelSX(100), ly = top + CStartMatchMenu::kInfoFormationY;
        auto formationLabel = [&](const Shot& shot, int x) {
            std::vector<bool> on;
            for (int y = ly; y < ly + 30; ++y)
                for (int px = x - 110; px < x + 110; ++px)
                    on.push_back(shot.Text(px, y));
            return on;
        };
        device->GetNewMatchInfo().formation[0] = 12;
        const Shot other = Take(true);
        EXPECT_NE(formationLabel(other, lx), formationLabel(s, lx)) << "the home formation's label did not change";
        EXPECT_EQ(formationLabel(other, ScreenLookPixelSX(380)), formationLabel(s, ScreenLookPixelSX(380)))
            << "the away formation's label changed";
        device->GetNewMatchInfo().formation[0] = 0;

        // A held button lights: its plate gold, the others navy.
        m_menus->GetCurrentMenu()->m_nTouchedItem = 1;
        const std::vector<Rgb> held = Capture(true);
        m_menus->GetCurrentMenu()->m_nTouchedItem = -1;
        const int x1 = buttonX[1], w = CStartMatchMenu::kItemButtonWidth;
        EXPECT_GT(Count(held, x1 + 20, buttonY + 8, x1 + w - 20, buttonY + buttonH - 4, ScreenLookPixelGold) * 10,
                  (w - 40) * (buttonH - 12) * 6)
            << "the held button is not lit";
        EXPECT_EQ(
            Count(held, buttonX[0] + 20, buttonY + 8, buttonX[0] + w - 20, buttonY + buttonH - 4, ScreenLookPixelGold),
            0);
        // The keys' focus lights its button as holding does (its word was all the focus changed, in a
        // faint cyan): none lit before the first arrow, then the focused one gold and the others navy.
        for (int item = 0; item < 4; ++item)
            EXPECT_EQ(Count(s.bare, buttonX[item % 2] + 20, buttonY + item / 2 * rowStep + 8, buttonX[item % 2] + w - 20,
                            buttonY + item / 2 * rowStep + buttonH - 4, ScreenLookPixelGold),
                      0)
                << "item " << item << " lit before any arrow";
        m_menus->SetKeySteps(kStepDown);
        const std::vector<Rgb> focused = Capture();
        const int focus = m_menus->GetCurrentMenu()->m_nFocus;
        ASSERT_GE(focus, 0);
        for (int item = 0; item < 4; ++item) {
            const int x0 = buttonX[item % 2], y0 = buttonY + item / 2 * rowStep;
            const int gold = Count(focused, x0 + 20, y0 + 8, x0 + w - 20, y0 + buttonH - 4, ScreenLookPixelGold);
            if (item == focus) {
                EXPECT_GT(gold * 10, (w - 40) * (buttonH - 12) * 6) << "the focused button is not lit";
            } else {
                EXPECT_EQ(gold, 0) << "item " << item << " lit without the focus";
            }
        }
    }

    // The match's time of day over its weather, on their plate at the stadium picture's corner: the sun's
    // sky by day, the night's blue by night; the sun for fine weather, drops for rain, flakes for snow.
    SetLanguage(0);
    const int iconX = 1024 / 2 + ScreenLookPixelSX(38) + 14, iconY = top + ScreenLookPixelSY(21) - 12;
    auto sky = [](Rgb c) { return c.b > 200 && c.r > 80 && c.r < 150 && c.g > 140 && c.g < 200; };
    auto night = [](Rgb c) { return c.r < 50 && c.g < 60 && c.b > 70 && c.b < 110; };
    auto sun = [](Rgb c) { return c.r > 230 && c.g > 180 && c.b < 120; };
    auto drop = [](Rgb c) { return c.b > 200 && c.r < 130 && c.g > 120 && c.g < 180; };
    auto flake = [](Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    const struct {
        const char* name;
        int dayNight, weather;
        bool byDay;
        int sunInWeather, drops, flakes;
    } cases[] = {{"fine day", 0, 0, true, 150, 0, 0},
                 {"rainy night", 1, 1, false, 0, 15, 0},
                 {"snowy day", 0, 2, true, 0, 0, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpFriendly(m_menus, device, c.dayNight, c.weather);
        m_menus->ChangeMenu(5, 0);
        const std::vector<Rgb> p = Capture();
        // Their plate's gold rim round both.
        EXPECT_GE(Count(p, iconX - 6, iconY - 10, iconX + 54, iconY + 92, ScreenLookPixelGold), 150) << "no plate";
        // The time of day's disc (its middle 24 right of and 15 below the point): its rim's colour.
        const int cx = iconX + 24, cy = iconY + 15;
        int timeOfDay = 0, otherTime = 0;
        for (int y = cy - 17; y <= cy + 17; ++y)
            for (int x = cx - 17; x <= cx + 17; ++x) {
                const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d2 < 14 * 14 || d2 > 16 * 16)
                    continue;
                const Rgb pixel = p[static_cast<size_t>(y) * 1024 + x];
                timeOfDay += c.byDay ? sky(pixel) : night(pixel);
                otherTime += c.byDay ? night(pixel) : sky(pixel);
            }
        EXPECT_GE(timeOfDay, 120) << "the time of day";
        EXPECT_EQ(otherTime, 0) << "the other time of day";
        const int weather0 = iconY + ScreenLookPixelSY(20), weather1 = weather0 + 48;
        const int sunPixels = Count(p, iconX, weather0, iconX + 48, weather1, sun);
        if (c.sunInWeather > 0) {
            EXPECT_GE(sunPixels, c.sunInWeather) << "no sun for fine weather";
        } else {
            EXPECT_LT(sunPixels, 10) << "a sun in bad weather";
        }
        EXPECT_GE(Count(p, iconX, weather0, iconX + 48, weather1, drop), c.drops) << "no rain";
        EXPECT_GE(Count(p, iconX, weather0 + 30, iconX + 48, weather1, flake), c.flakes) << "no snow";
    }
}

// ---- the competition's match settings (15) ----

TEST_F(ScreenLookPixels, TheCompetitionMatchSettingsArrowButtonsStandInsideTheirRows) {
    for (const int language : {0, 3, 6}) {
        SCOPED_TRACE("language " + std::to_string(language));
        SetLanguage(language);
        m_menus->m_nMode = -1;
        m_menus->ChangeMenu(15, 0);
        const Shot s = Take();
        const int rows = m_menus->GetCurrentMenu()->m_nItemCount;
        ASSERT_GE(rows, 2);
        const int x0 = (1024 - ScreenLookPixelSX(390)) / 2, valueX = x0 + ScreenLookPixelSX(275);
        auto rowTop = [](int r) { return ScreenLookPixelSY(87 + 34 * r) - ScreenLookPixelSY(4); };
        // The arrows' plates, light grey: both of each row's inside the row, none between the rows or
        // below the last.
        for (int r = 0; r < rows; ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            const int y0 = rowTop(r), y1 = y0 + ScreenLookPixelSY(30);
            EXPECT_GE(Count(s.bare, valueX - 200, y0, valueX - 80, y1, Grey), 600) << "no left arrow";
            EXPECT_GE(Count(s.bare, valueX + 80, y0, valueX + 200, y1, Grey), 600) << "no right arrow";
            const int next = r + 1 < rows ? rowTop(r + 1) : y1 + 60;
            EXPECT_EQ(Count(s.bare, valueX - 220, y1, valueX + 220, next, Grey), 0) << "arrows below the row";
            // The value between its arrows.
            int left = 1024, right = -1;
            for (int y = y0; y < y1; ++y)
                for (int x = valueX - 220; x < valueX + 220; ++x)
                    if (s.Text(x, y)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ASSERT_GE(right, 0) << "no value";
            EXPECT_TRUE(left > valueX - CMatchSettingsMenu::kArrowFromValue &&
                        right < valueX + CMatchSettingsMenu::kArrowFromValue)
                << "the value " << left << "-" << right << " runs over its arrows";
        }
        EXPECT_EQ(Count(s.bare, valueX - 220, 70, valueX + 220, rowTop(0), Grey), 0) << "arrows above the first row";
    }
}

// ---- the ratings page (26, page 1) ----

// Both squads of eleven with the names given, every rating 9.6.
class NamedMatch : public IFinishedMatch {
public:
    NamedMatch(const char* home, const char* away) : m_names{home, away} {}
    bool CanEndMatch() const override { return false; }
    int GetMatchState() const override { return 13; }
    int GetPeriod() const override { return 1; }
    SideFigures GetSide(int side) const override {
        SideFigures f;
        f.teamId = static_cast<unsigned short>(side == 0 ? 12 : 2);
        return f;
    }
    int GetSquadCount(int) const override { return kSquad; }
    bool TookPart(int, int position) const override { return position < 11; }
    Member GetMember(int side, int position) const override {
        Member m;
        m.name = m_names[side & 1];
        m.shirt = 10 + 8 * position;
        m.rating = 955;
        return m;
    }
    int GetLineUpMember(int, int slot) const override { return slot; }
    ShootOut GetShootOut() const override { return {}; }
    int GetGoalsBeforeShootOut(int) const override { return -1; }
    bool IsHistoryChallengeLose() const override { return false; }
    MatchResult GetMatchResult() const override { return {}; }
    MatchStatisticsInfo GetMatchStatisticsInfo() const override { return {}; }
    std::vector<unsigned short> GetPlayerScore() const override { return std::vector<unsigned short>(60, 955); }
    std::vector<PlayerCardsInjuryInfo> GetPlayerCardsInjuryInfo() const override {
        return std::vector<PlayerCardsInjuryInfo>(60);
    }
    void StartNextPeriod(bool) override {}
    void ClearCardsAndInjuries() override {}

private:
    const char* m_names[2];
};

// Names too long for their boxes run through them and never over the ratings beside them; names of
// a common length ("H. Fernandes", which showed as "H. Fe") stand whole and still in their boxes, on
// their rows' middle clear of the separators under the rows.
TEST_F(ScreenLookPixels, TheRatingsPagesNamesStandWholeOrRunShortOfTheRatings) {
    auto* stats = dynamic_cast<CStatisticsMenu*>(m_menus->GetMenu(26));
    ASSERT_NE(stats, nullptr);
    const struct {
        const char* what;
        const char *home, *away;
        bool run;
    } cases[] = {
        {"long names", "Maximiliano Hernandez-Villalobos", "Bartholomew Wolstenholme-Fitzgerald", true},
        {"common names", "H. Fernandes", "R. Wolstenholm", false},
    };
    for (const auto& c : cases)
        for (const int language : {0, 2, 3, 6}) {
            SCOPED_TRACE(std::string(c.what) + ", language " + std::to_string(language));
            NamedMatch match(c.home, c.away);
            stats->SetMatch(&match);
            SetLanguage(language);
            m_menus->ChangeMenu(26, 0);
            Frame();
            stats->m_nPage = 1;
            stats->InitializeScoreIndex();
            // The rows' band and each side's rating column, as wide as the widest rating: while the names
            // run through their boxes for a second, nothing in the columns changes.
            const int pageTop = ScreenLookPixelSY(68) + 20 + ScreenLookPixelSY(5), y0 = pageTop + ScreenLookPixelSY(20),
                      y1 = pageTop + ScreenLookPixelSY(22 + 18 * 11);
            auto columns = [&] {
                std::vector<Rgb> p;
                for (const int column : {ScreenLookPixelSX(208), ScreenLookPixelSX(375)})
                    for (int y = y0; y < y1; ++y)
                        for (int x = column - 32; x < column + 32; ++x)
                            p.push_back(At(x, y));
                return p;
            };
            auto nameBoxes = [&] {
                std::vector<Rgb> p;
                for (int y = y0; y < y1; y += 2)
                    for (int x = ScreenLookPixelSX(112) + 10; x < ScreenLookPixelSX(190); x += 2)
                        p.push_back(At(x, y));
                return p;
            };
            auto differing = [](const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
                int n = 0;
                for (size_t i = 0; i < a.size(); ++i)
                    n += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b;
                return n;
            };
            Capture(false, false);
            const std::vector<Rgb> first = columns();
            std::vector<Rgb> lastNames = nameBoxes();
            int names = 0, moved = 0;
            for (int frame = 0; frame < 30; ++frame) {
                Capture(false, false);
                moved += differing(first, columns());
                const std::vector<Rgb> now = nameBoxes();
                names += differing(lastNames, now);
                lastNames = now;
            }
            EXPECT_EQ(moved, 0) << "a name ran over the ratings";
            if (c.run) {
                EXPECT_GT(names, 100) << "the long names stand still";
                continue;
            }
            EXPECT_EQ(names, 0) << "a common name runs through its box";
            // Each row's home name: as wide as the font makes it (no part of it cut away), and above the
            // separator under its row, none of it on the separator or past it.
            const Shot s = Take(true);
            CFont* font = m_game->GetFont(1);
            ASSERT_NE(font, nullptr);
            font->UpdateStringSize(c.home, CFont::GlyphFontOf(language) != nullptr);
            const int width = font->GetStringWidth();
            const int boxLeft = ScreenLookPixelSX(112) + 10, ratings = ScreenLookPixelSX(208) - 28;
            for (int row = 0; row < 11; ++row) {
                SCOPED_TRACE("row " + std::to_string(row));
                const int y = pageTop + ScreenLookPixelSY(22 + 18 * row);
                int separator = y + ScreenLookPixelSY(12);
                while (separator < y + ScreenLookPixelSY(20)) {
                    const Rgb c = s.Bare(boxLeft + 40, separator);
                    if (c.r + c.g + c.b > 400)
                        break;
                    ++separator;
                }
                int left = 1024, right = -1, outside = 0;
                for (int py = y - ScreenLookPixelSY(1); py < separator + 4; ++py)
                    for (int px = boxLeft - 4; px < ratings; ++px) {
                        if (!s.Text(px, py))
                            continue;
                        if (py >= separator) {
                            ++outside;
                            continue;
                        }
                        left = std::min(left, px);
                        right = std::max(right, px);
                    }
                ASSERT_GE(right, 0) << "no name";
                EXPECT_EQ(outside, 0) << "the name reaches a separator";
                EXPECT_GE(right - left + 1, width - 4) << "the name is cut: " << left << "-" << right;
            }
        }
    stats->SetMatch(nullptr);
}

// ---- the pause menu (1) ----

// Every item's words stand inside its button, clear of its rim, in the languages of the longest words
// ("Disposition des commandes" ran 70 pixels past its button) and in the glyph font. The buttons come
// in from the frame's edges: the left column's shown part ends at its rim, the right column's begins
// at it.
TEST_F(ScreenLookPixels, ThePauseMenusItemsStandInsideTheirButtons) {
    for (const int language : {0, 2, 3, 6}) {
        SCOPED_TRACE("language " + std::to_string(language));
        SetLanguage(language);
        m_menus->ChangeMenu(1, 0);
        const Shot s = Take();
        auto lit = [](Rgb c) { return c.r + c.g + c.b > 60; };
        int words = 0, outside = 0, first = -1;
        // Below the score panel: the buttons' rows.
        for (int y = 230; y < 600; ++y) {
            int edge[2] = {-1, 1024};
            for (int x = 511; x >= 0 && edge[0] < 0; --x)
                if (lit(s.Bare(x, y)))
                    edge[0] = x;
            for (int x = 512; x < 1024 && edge[1] > 1023; ++x)
                if (lit(s.Bare(x, y)))
                    edge[1] = x;
            for (int x = 0; x < 1024; ++x) {
                if (!s.Text(x, y))
                    continue;
                ++words;
                const bool inside = x < 512 ? x < edge[0] - 6 : x > edge[1] + 6;
                if (!inside && outside++ == 0)
                    first = x + 1024 * y;
            }
        }
        EXPECT_GE(words, 2000) << "the items' words were not found";
        EXPECT_EQ(outside, 0) << "words beyond their button's rim, the first at " << first % 1024 << ","
                              << first / 1024;
    }
}

// ---- the achievement notice (27) ----

TEST_F(ScreenLookPixels, TheAchievementNoticesOkButtonStandsClearOfItsTextAndWhereItIsTouched) {
    ASprite* buttons = m_menus->GetMenuSprite(MENU_SPRITE_BG_01);
    ASSERT_NE(buttons, nullptr);
    int px = 0, py = 0;
    m_menus->GetReferencePoint(27, 0, px, py);
    if (px == 0 && py == 0) {
        px = ScreenLookPixelSX(50);
        py = ScreenLookPixelSY(50);
    }
    const int bx = ScreenLookPixelSX(200), by = py + ScreenLookPixelSY(CTrophyDisplayMenu::kNoticeOkY);
    const int bw = buttons->GetFrameWidth(8), bh = buttons->GetFrameHeight(8);
    ASSERT_GT(bw * bh, 0);
    for (int language = 0; language < 7; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        SetLanguage(language);
        // The achievement with the longest description of each language's set would do as well: the
        // common line under it runs to two lines in the Latin languages.
        m_game->GetMyAchievement()->SetAchievement(5, false);
        m_menus->ChangeMenu(27, 0);
        const Shot s = Take();
        // The OK word on the button, centred round its point; nothing else of the texts on the button.
        CFont* font = m_game->GetFont(2);
        font->UpdateStringSize(StringInGame::GetText(238), language >= 6);
        const int okX = ScreenLookPixelSX(245), okW = font->GetStringWidth();
        const int okY = py + ScreenLookPixelSY(CTrophyDisplayMenu::kNoticeOkY + 10);
        int onButton = 0, okWord = 0;
        for (int y = by; y < by + bh; ++y)
            for (int x = bx; x < bx + bw; ++x) {
                if (!s.Text(x, y))
                    continue;
                const bool inWord = x >= okX - okW / 2 - 4 && x <= okX + okW / 2 + 4 && y >= okY - 4 && y < okY + 44;
                (inWord ? okWord : onButton)++;
            }
        EXPECT_GT(okWord, 40) << "no OK on the button";
        EXPECT_EQ(onButton, 0) << "the notice's text runs over its OK button";
        // Inside the notice's box.
        EXPECT_LE(by + bh, py + ScreenLookPixelSY(CTrophyDisplayMenu::kNoticeBoxH))
            << "the button hangs out of the box";
    }
    // The button's touch box is where it is drawn.
    const TouchList list = m_menus->GetTouchList(27, 0);
    bool found = false;
    for (int i = 0; i < list.count; ++i) {
        const TouchRegion& r = list.regions[i];
        if (r.kind != 0)
            continue;
        found = true;
        const int cx = bx + bw / 2, cy = by + bh / 2;
        EXPECT_TRUE(cx >= ScreenLookPixelSX(r.x) && cx < ScreenLookPixelSX(r.x + r.width) &&
                    cy >= ScreenLookPixelSY(r.y) && cy < ScreenLookPixelSY(r.y + r.height))
            << "the OK button's middle " << cx << "," << cy << " is outside its touch box";
    }
    EXPECT_TRUE(found) << "no touch box for the OK button";
}

} // namespace
