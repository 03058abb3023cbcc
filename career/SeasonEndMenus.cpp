// The season-end screens: the trophies one honour at a time, the summary with its creeping honours,
// the records browser over the kept seasons, and promotion and relegation into the next season.
#include "career/SeasonEndMenus.h"

#include "career/BecomeLegend.h"
#include "career/CareerRecords.h"
#include "career/CareerRulers.h"
#include "career/MasterLeague.h"
#include "core/Assert.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/Tournament.h"
#include "data/rulers/LeagueRuler.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/StandingsMenus.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace {

// On entry the screens read the running competition through CTournament and copy what they show
// into their own members, which drawing and Describe then use. RecordOf supplies the same kind of
// view to the summary and the browser, while the IGradeSeason adapters let menu 121 drive a Master
// League or a plain league through one interface. Next leads from the summary to menu 121 in the
// Master League and to menu 97 in the other career, and menu 121 builds the next season before it
// returns to the hub. The browser stands apart: it steps through records and goes back to a hub.
// GoNext relies on what OnEnter, Show or Bind stored, so entry has to come first.
constexpr int kSeasonEndTitleText = 2089;
constexpr int kSeasonEndModeHeroClub = 25;
constexpr int kSeasonEndModeHeroNational = 26;
constexpr int kMasterLeagueHub = 81;
constexpr int kHeroHub = 95;
constexpr int kTransferOffer = 97;
constexpr int kUpDownMenu = 121;
constexpr uint32_t kSeasonEndRuleColour = 0xFF533D85u;
constexpr uint32_t kBoxFill = 0x80000000u;

// Guards the lookups by team id: the flag and name calls below are made after this test, so -1 or
// any id from kTeamCount up draws nothing.
bool SeasonEndValidTeam(int team) { return team >= 0 && team < kTeamCount; }

// Gives -1 when there is no tournament object or none is being played, so callers can compare the
// result with a career's kType without testing for null first.
int RunningType() {
    CTournament* t = CTournament::GetTournament();
    return t && t->IsInTournament() ? t->GetCurTourType() : -1;
}

// The season label of a season index: "2010 - 2011" ("2010 / 2011" in language 3).
std::string SeasonLabel(int season, int language) {
    // Two ints of at most 11 characters, the three-character separator and the terminator need 26
    // bytes, so the text is not cut.
    char text[32];
    // Season index 0 is 2010 - 2011 and index 3 is 2013 - 2014; the stored index counts from zero,
    // and the calendar year exists in the label alone.
    std::snprintf(text, sizeof text, language == 3 ? "%d / %d" : "%d - %d", 2010 + season, 2011 + season);
    return text;
}

// The decimal sign of the language: text 1865, "." for the languages of 16-bit text.
const char* DecimalSign(int language) {
    if (StringInGame::IsWideLanguage(language))
        return ".";
    // A missing or empty text falls back to the point, so a ratio is not printed with its digits
    // run together.
    const char* sign = StringInGame::GetText(1865);
    return sign && sign[0] ? sign : ".";
}

// A negative id is not looked up and a missing text becomes "", so the result can go straight to
// DrawString without a null check.
const char* SeasonEndTextOr(int id) {
    const char* text = id >= 0 ? StringInGame::GetText(id) : nullptr;
    return text ? text : "";
}

// "<label> <n>" (text 1570 and a rank, text 113 and a place).
CTextLine LabelNumber(int textId, int n) {
    CTextLine line;
    // The arguments follow the order of the format, first the text id for %t and then the number
    // for %d; swapping them would look up the number as a text.
    line.Format("%t %d", textId, n);
    return line;
}

// The in-match sprite's marks these screens share: the substitution board's arriving (up, green) and
// departing (down, red) marks for promotion and relegation, the cards for the season's bookings.
constexpr int kUpFrame = 93;
constexpr int kDownFrame = 94;
constexpr int kRedCardFrame = 55;
constexpr int kYellowCardFrame = 56;

// The record of the running career's season for the summary screens; mode 25 / 26 pick the created
// footballer's club or national-team record.
SeasonRecordView RecordOf(int season, int mode) {
    // With neither career running, the view goes back as it starts: club -1, for which DrawClub
    // draws nothing, and no cup stage.
    SeasonRecordView view;
    // The type is tested before the career is fetched, and the pointer lives inside the condition,
    // so a null career falls through to the default view instead of being read.
    if (CMasterLeague* ml = RunningType() == CMasterLeague::kType ? GetMasterLeague() : nullptr) {
        // The club is asked of the career without a season, so an older season's record is shown
        // under the club managed now.
        view.club = ml->GetMyTeamId();
        view.record = ml->GetYearRecrods(season);
        // The grouped state is that of the cup ruler at this moment, not of the season asked for.
        // A round byte of 0xFF keeps the flag false even while the cup is grouped.
        if (IMatchRuler* cup = ml->GetTypeRuler(CCalendar::MATCH_CHAMPIONS_CUP))
            view.cupStage = view.record.championsCupRound != 0xFF && cup->IsGrouped();
    } else if (CBecomeLegend* hero = RunningType() == CBecomeLegend::kType ? GetBecomeLegend() : nullptr) {
        // Mode 26 alone selects the national record; any other mode, 25 included, reads the club
        // record.
        const bool national = mode == kSeasonEndModeHeroNational;
        view.record = national ? hero->GetYearRecrodsNational(season) : hero->GetYearRecrods(season);
        // Here the team comes from the season's own record, so a footballer who changed clubs is
        // shown with the team stored for that season.
        view.club = view.record.row.teamId;
        // The ruler asked for must belong to the same side as the record, type 4 for the national
        // team and type 2 for the club, or the flag would describe the other one's cup.
        if (IMatchRuler* cup = hero->GetTypeRuler(national ? 4 : 2))
            view.cupStage = cup->IsGrouped();
    }
    return view;
}

// A scale of 1 or more paints the flag at its own size; below that it is fitted into a 95 by 66
// box times the scale, cut to whole units, so 0.8 gives 76 by 52. Without a font the flag is still
// drawn and the name left out.
void DrawClub(CMenuFactory* factory, CGraphics* g, CFont* font, int club, int flagX, int flagY, float scale, int nameX,
              int nameY) {
    // A club outside the database (or 0xFFFF) shows no flag and no name.
    if (!SeasonEndValidTeam(club))
        return;
    g->m_color = kWhite;
    if (scale >= 1.0f)
        factory->DrawFlag(g, club, flagX, flagY);
    else
        factory->DrawFlagInBox(g, club, flagX, flagY, static_cast<int>(95.0f * scale), static_cast<int>(66.0f * scale));
    if (font) {
        font->SetFontColor(5);
        font->DrawString(g, CDataBase::GetTeamName(club), nameX, nameY, 20);
    }
}

// ---- the two seasons' ends ----

class CMasterLeagueGradeSeason : public IGradeSeason {
public:
    // Keeps a reference and owns nothing, so the career must outlive the adapter.
    explicit CMasterLeagueGradeSeason(CMasterLeague& c) : m_c(c) {}
    int Verdict() override { return m_c.GetGameRanked(); }
    // The list behind the pointer is copied, so the caller's rows do not depend on what the career
    // does with its list afterwards. The pointer must not be null.
    std::vector<GradeItem> Rows() override { return *m_c.GetUpDownGradeItems(); }
    int Season() const override { return m_c.GetSeason(); }
    unsigned short MyTeam() const override { return m_c.GetMyTeamId(); }
    // The three steps pass the career's own answer on; a false here is what makes menu 121 show
    // its notice and stay open.
    bool SameGrade() override { return m_c.SameGrade(); }
    bool Degrade() override { return m_c.Degrade(); }
    bool Upgrade() override { return m_c.Upgrade(); }
    int Hub() const override { return kMasterLeagueHub; }

private:
    CMasterLeague& m_c;
};

// Adapts a plain league to the same interface. Its three steps report true once the ruler's call
// returns, so with a league menu 121 does not enter its refused state.
class CLeagueGradeSeason : public IGradeSeason {
public:
    explicit CLeagueGradeSeason(CLeagueRuler& r) : m_r(r) {}
    int Verdict() override { return m_r.GetGameRanked(); }
    std::vector<GradeItem> Rows() override { return m_r.GetUpDownGradeItems(); }
    int Season() const override { return m_r.GetSeason(); }
    unsigned short MyTeam() const override { return m_r.GetMyTeamId(); }
    bool SameGrade() override {
        m_r.SameGrade();
        return true;
    }
    bool Degrade() override {
        m_r.Degrade();
        return true;
    }
    bool Upgrade() override {
        m_r.Upgrade();
        return true;
    }
    int Hub() const override { return 19; }

private:
    CLeagueRuler& m_r;
};

} // namespace

// Returns a new adapter that the caller owns but that refers to the live competition, so it may be
// used while that competition exists. A null result is a normal answer: menu 121 then shows empty
// rows and Next does nothing.
std::unique_ptr<IGradeSeason> RunningGradeSeason() {
    CTournament* t = CTournament::GetTournament();
    if (!t || !t->IsInTournament())
        return nullptr;
    // The Master League is settled first and returns either way, so it cannot drop into the plain
    // league test below.
    if (t->GetCurTourType() == CMasterLeague::kType) {
        if (CMasterLeague* ml = GetMasterLeague())
            return std::make_unique<CMasterLeagueGradeSeason>(*ml);
        return nullptr;
    }
    // IsLeague alone is not enough, because the adapter needs a CLeagueRuler; if the current
    // tournament is of another class the cast gives null and so does the function.
    if (t->IsLeague())
        if (auto* league = dynamic_cast<CLeagueRuler*>(CTournament::GetCurTournament()))
            return std::make_unique<CLeagueGradeSeason>(*league);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Menu 121

CUpDownGradeMenu::CUpDownGradeMenu(CMenuFactory* factory) : CMainMenu(factory) {}

void CUpDownGradeMenu::OnEnter() {
    CMainMenu::OnEnter();
    m_nFocus = 0;
    m_bShowNext = true;
    m_bShowBack = false;
    m_nNextLabel = 0;
    m_drag = {};
    // A new adapter is bound at each entry because OnExit leaves the old one in place, along with
    // its reference to the competition of that time.
    Bind(RunningGradeSeason());
}

// Takes ownership of the season and resets everything shown, so a null season leaves a blank
// screen and not the rows of the previous one.
void CUpDownGradeMenu::Bind(std::unique_ptr<IGradeSeason> season) {
    m_season = std::move(season);
    m_refused = false;
    // DrawItems indexes rows 0 to 3 without a size check, so there must be four whatever the
    // season supplies. If it returns two, rows 2 and 3 stay empty; a fifth would be ignored.
    m_rows.assign(4, GradeItem{kNoTeam, 0});
    m_myTeam = -1;
    m_shownSeason = 0;
    if (!m_season)
        return;
    m_myTeam = m_season->MyTeam();
    // The season number and the rows are copied now, because GoNext may build the next season
    // while this screen is still being drawn.
    m_shownSeason = m_season->Season();
    const std::vector<GradeItem> rows = m_season->Rows();
    for (size_t i = 0; i < rows.size() && i < m_rows.size(); ++i)
        m_rows[i] = rows[i];
}

// Runs in up to two presses: the first asks for the verdict and builds the next season, and a
// second is needed only if that build was refused. The refused case is tested first so that a
// second press does not try to build again.
void CUpDownGradeMenu::GoNext() {
    if (!m_season)
        return;
    if (m_refused) {
        // The notice read: back to the hub with the finished season, which its entry saves as it was.
        m_pFactory->ChangeMenu(m_season->Hub(), 0);
        return;
    }
    const int verdict = m_season->Verdict();
    // The career is over, so this leaves before any of the three building calls and no next season
    // is made.
    if (verdict == 3) {
        m_pFactory->ChangeMenu(kGameOverMenu, 0);
        return;
    }
    // Verdict 3 has returned above, so 0, 1 and 2 remain; the last else below takes whatever is
    // neither 0 nor 1 as the same division.
    ELEVEN_ASSERT(verdict >= 0 && verdict <= 2, "a season's verdict is 0-3");
    bool built = false;
    if (verdict == 0)
        built = m_season->Upgrade();
    else if (verdict == 1)
        built = m_season->Degrade();
    else
        built = m_season->SameGrade();
    // The menu does not change here. DrawItems shows the notice while m_refused is set, and the
    // next press takes the branch at the top.
    if (!built) {
        m_refused = true;
        m_nNextLabel = 0;
        return;
    }
    m_pFactory->ChangeMenu(m_season->Hub(), 0);
}

void CUpDownGradeMenu::UpdateTouchpad() {
    // When the base handling reports that the menu is not kept, the touch is not used a second
    // time here.
    if (!BaseTouchpadKeepsMenu())
        return;
    bool down = false, wasDown = false;
    int x = 0, y = 0;
    GetMenuPointer(x, y, down, wasDown);
    // Nothing on this screen scrolls: a drag only sounds.
    if (StandingsRules::DragStep(m_drag, down, x, y, StandingsRules::Region{0, 0, 480, 320}) != 0)
        m_pFactory->PlaySFX(373);
}

void CUpDownGradeMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, kSeasonEndTitleText); }

void CUpDownGradeMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    const int language = m_pHost->GetLanguageIndex();
    // SX and SY convert from the layout, 480 units wide, to drawing units, so this is the middle
    // of the screen. Plain numbers in this method, such as 80 or 204, are already drawing units
    // and must not be converted again.
    const int cx = SX(480) / 2;
    CFont* title = m_pFonts[4];
    CFont* font = m_pFonts[2];
    g->m_color = kWhite;
    m_pFactory->DrawTitleBand(g, cx, 80 + SY(4));
    m_pFactory->DrawTitleBand(g, cx, 293 + SY(3));
    if (title) {
        title->SetFontColor(0);
        title->DrawString(g, 2091, cx, 80 + SY(21), 3);
        title->DrawString(g, 2092, cx, 293 + SY(21), 3);
    }
    // Rows 0, 1 leave the upper division (places 19, 20), rows 2, 3 the lower one (places 1, 2).
    static const int kRowY[4] = {204, 276, 405, 477};
    static const int kPlace[4] = {19, 20, 1, 2};
    ASprite* marks = m_pFactory->GetMenuSprite(MENU_SPRITE_PAUSE);
    for (int i = 0; i < 4; ++i) {
        const GradeItem& row = m_rows[static_cast<size_t>(i)];
        const int y = kRowY[i];
        const bool upper = i < 2;
        g->m_color = kWhite;
        // A missing sprite drops the marks alone; places, clubs and points are still drawn.
        if (marks)
            marks->PaintFrame(g, upper ? kDownFrame : kUpFrame, 19 + SX(300), y - 29, 0, 0, 0);
        if (font) {
            font->SetFontColor(0);
            font->DrawString(g, LabelNumber(113, kPlace[i]), upper ? 191 : 19 + SX(81), y, 3);
        }
        // A row without a valid club keeps its mark and place label and loses only the flag, name
        // and points, so the table holds its shape when fewer than four clubs are known.
        if (SeasonEndValidTeam(row.teamId)) {
            g->m_color = kWhite;
            m_pFactory->DrawFlagInBox(g, row.teamId, 298, y - 29, 76, 53);
            // The whole name, shrunk when it is wider than its room between the flag and the mark.
            const int nameX = upper ? 511 - SX(60) : 19 + SX(171);
            // The player's own club gets a different colour, set back to white right after the
            // name so that it does not reach the points. An m_myTeam of -1 leaves the rows white.
            g->m_color = row.teamId == m_myTeam ? 0xFFFFD24Au : kWhite;
            if (font) {
                m_pFactory->DrawStringWithin(g, font, CDataBase::GetTeamName(row.teamId), nameX + SX(60),
                                             y - SY(10) + SY(2), 1, SX(116));
            }
            g->m_color = kWhite;
            if (font) {
                font->SetFontColor(0);
                font->DrawString(g, 87, upper ? 785 : 19 + SX(360), y, 3);
                char points[16];
                std::snprintf(points, sizeof points, "%d", static_cast<int>(row.points));
                font->DrawString(g, points, 19 + SX(405), y, 3);
            }
        }
    }
    if (title) {
        title->SetFontColor(0);
        title->DrawString(g, SeasonLabel(m_shownSeason, language).c_str(), TitleBarTextRight(), SY(15), 10);
    }
    // Drawn last so that the notice lies over the rows.
    if (m_refused)
        DrawMessageBox(g, SeasonEndRules::kNoRoomText);
}

// Writes one key=value pair per line; the team ids are joined by commas in row order, so after
// Bind there are four, padded rows included.
void CUpDownGradeMenu::Describe(std::string& out) const {
    out += "season=" + std::to_string(m_shownSeason) + "\n";
    out += "rows=";
    for (size_t i = 0; i < m_rows.size(); ++i) {
        out += i ? "," : "";
        out += std::to_string(m_rows[i].teamId);
    }
    out += "\nrefused=" + std::to_string(m_refused ? 1 : 0) + "\n";
}

// ---------------------------------------------------------------------------------------------------
// Menu 123

CGameSeasonResultsMenu::CGameSeasonResultsMenu(CMenuFactory* factory) : CMenu(factory) {}

void CGameSeasonResultsMenu::OnEnter() {
    CMenu::OnEnter();
    // The cup pictures are loaded only if their slot is empty and are released by OnExit, so they
    // take up memory just while this screen is open.
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_CUPS))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("Interface_Cups", 1.0f, 1, false), MENU_SPRITE_CUPS);
    m_bShowNext = true;
    m_bShowBack = false;
    // Kept for GoNext, which chooses the following menu from it.
    m_competitionType = RunningType();
    IMatchRuler* running = CTournament::GetCurTournament();
    Show(running ? running->GetResultInfos() : std::vector<SeasonResultInfo>{});
}

// Filters the honours first, so the index, the count and the Next label all refer to the valid
// ones. An empty result is allowed and gives type -1.
void CGameSeasonResultsMenu::Show(const std::vector<SeasonResultInfo>& honours) {
    m_honours = SeasonEndRules::ValidHonours(honours);
    m_index = 0;
    m_type = m_honours.empty() ? -1 : m_honours[0].kind;
    m_nNextLabel = SeasonEndRules::TrophyNextLabel(0, static_cast<int>(m_honours.size()));
}

void CGameSeasonResultsMenu::OnExit() { m_pFactory->ReleaseMenuSprite(MENU_SPRITE_CUPS); }

// Steps through the honours and leaves after the last. With three honours the first two presses
// move to index 1 and 2 and the third changes menu; with none the first press leaves at once.
void CGameSeasonResultsMenu::GoNext() {
    const int count = static_cast<int>(m_honours.size());
    if (m_index + 1 < count) {
        ++m_index;
        // m_type repeats the kind of the honour at m_index, so the two must change together;
        // drawing takes the name and trophy from m_type but the season from the honour.
        m_type = m_honours[static_cast<size_t>(m_index)].kind;
        // The menu stays open for the next honour, so the pressed command is cleared here.
        m_nPressedCommand = kCommandNone;
        m_nNextLabel = SeasonEndRules::TrophyNextLabel(m_index, count);
        return;
    }
    m_nNextLabel = 0;
    m_pFactory->ChangeMenu(SeasonEndRules::AfterTrophies(m_competitionType), 0);
}

void CGameSeasonResultsMenu::DrawTitle(CGraphics* g) {
    CMenu::DrawTitle(g, SeasonEndRules::TrophyTitle(static_cast<int>(m_honours.size())));
}

void CGameSeasonResultsMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    g->m_color = kBoxFill;
    g->FillRect(SX(50), SY(50), SX(380), SY(220));
    g->m_color = kSeasonEndRuleColour;
    g->DrawRect(SX(50), SY(50), SX(380), SY(220));
    g->m_color = kWhite;
    CFont* font = m_pFonts[2];
    if (!font)
        return;
    font->SetFontColor(0);
    font->DrawString(g, 1552, SX(240), SY(70), 17);
    font->SetFontColor(5);
    // The box and its heading are drawn even without honours; the return is needed before the list
    // is indexed at m_index.
    if (m_honours.empty())
        return;
    const SeasonResultInfo& h = m_honours[static_cast<size_t>(m_index)];
    font->DrawString(g, SeasonLabel(h.season, m_pHost->GetLanguageIndex()).c_str(), SX(240), SY(228), 17);
    font->DrawString(g, StandingsRules::CompetitionName(m_type), SX(240), SY(248), 17);
    // Kinds 20 to 24 carry a second competition in clType, which is named under the heading; a
    // kind of 19 or 25 shows a single name.
    if (m_type >= 20 && m_type <= 24)
        font->DrawString(g, StandingsRules::CompetitionName(h.clType), SX(240), SY(90), 17);
    if (ASprite* cups = m_pFactory->GetMenuSprite(MENU_SPRITE_CUPS)) {
        const int frame = SeasonEndRules::TrophyFrame(m_type);
        // A kind without a usable frame leaves the trophy out while the text stays. The upper
        // bound also covers a sprite with fewer frames than the rules expect.
        if (frame >= 0 && frame < cups->GetFrameCount()) {
            g->m_color = kWhite;
            // The offset is added before scaling, so it is in layout units: an offset of 5 paints
            // at SX(180).
            cups->PaintFrame(g, frame, SX(175 + SeasonEndRules::TrophyOffset(m_type)), SY(110), 0, 0, 0);
        }
    }
}

void CGameSeasonResultsMenu::Describe(std::string& out) const {
    out += "honours=" + std::to_string(m_honours.size()) + "\n";
    out += "index=" + std::to_string(m_index) + "\n";
    out += "type=" + std::to_string(m_type) + "\n";
    out += "next_label=" + std::to_string(m_nNextLabel) + "\n";
}

// ---------------------------------------------------------------------------------------------------
// Menu 119

CFinalSeasonResultMenu::CFinalSeasonResultMenu(CMenuFactory* factory) : CMainMenu(factory) {}

void CFinalSeasonResultMenu::OnEnter() {
    CMainMenu::OnEnter();
    m_nFocus = 0;
    m_bShowNext = true;
    m_bShowBack = false;
    m_competitionType = RunningType();
    std::vector<SeasonResultInfo> honours;
    int season = 0;
    bool hero = false;
    // Outside the two careers the season stays 0 and the honours empty, and Show still runs, so
    // nothing from an earlier visit remains.
    if (CMasterLeague* ml = m_competitionType == CMasterLeague::kType ? GetMasterLeague() : nullptr) {
        season = ml->GetSeason();
        honours = ml->GetResultInfos();
    } else if (CBecomeLegend* bal = m_competitionType == CBecomeLegend::kType ? GetBecomeLegend() : nullptr) {
        season = bal->GetSeason();
        honours = bal->GetResultInfos();
        hero = true;
    }
    // The club mode is fixed here, so the summary of a footballer's career shows his club record
    // whatever mode the factory is in.
    SeasonRecordView view = RecordOf(season, kSeasonEndModeHeroClub);
    Show(view, season, SeasonEndRules::SummaryHonours(honours, hero));
}

void CFinalSeasonResultMenu::Show(const SeasonRecordView& view, int season, const std::vector<SeasonResultInfo>& honours) {
    m_view = view;
    m_season = season;
    m_honours = honours;
    // The lines are derived from m_honours and set the row count, so they are rebuilt after it is
    // assigned. The creep is then reset so the new list does not start at the old list's position.
    m_lines = SeasonEndRules::HonourLines(m_honours);
    m_creep.Reset();
}

// Uses the type stored at entry. For any other type neither branch is taken and the screen stays
// open.
void CFinalSeasonResultMenu::GoNext() {
    if (m_competitionType == CMasterLeague::kType)
        m_pFactory->ChangeMenu(kUpDownMenu, 0);
    else if (m_competitionType == CBecomeLegend::kType)
        m_pFactory->ChangeMenu(kTransferOffer, 0);
}

void CFinalSeasonResultMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    bool down = false, wasDown = false;
    int x = 0, y = 0;
    GetMenuPointer(x, y, down, wasDown);
    // Called on each update, also with the finger up, so the creep learns of a release. The left,
    // right and upper edges are outside and the lower one inside: y 234 counts, 235 and 99 do not.
    m_creep.Touch(down && x > 45 && x < 436 && y > 99 && y <= 234, y);
}

void CFinalSeasonResultMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, kSeasonEndTitleText); }

void CFinalSeasonResultMenu::DrawItems(CGraphics* g) {
    // The list advances once per draw call, before the null check, so it moves even when there is
    // nothing to draw on. The height passed grows with the honours, since Rows() adds one row per
    // line to the fixed ones.
    m_creep.Step(Rows() * SeasonEndRules::kSummaryRowStep);
    if (!g)
        return;
    const int language = m_pHost->GetLanguageIndex();
    g->m_color = kSeasonEndRuleColour;
    g->DrawRect(SX(9), SY(40), SX(462), SY(246));
    g->FillRect(SX(9), SY(66), SX(462), 1);
    g->m_color = kWhite;
    m_pFactory->DrawTitleBand(g, SX(240), SY(40));
    CFont* font = m_pFonts[2];
    DrawClub(m_pFactory, g, font, m_view.club, 340, 180, 0.8f, SX(220), SY(100));
    if (font) {
        const TeamSortItemEx& r = m_view.record;
        // Confines the moving rows to the box; without the clip they would run over the club's
        // name above and the frame below.
        g->SetClip(SX(46), SY(kBoxTop), SX(420), SY(kBoxHeight));
        // A larger offset moves the rows up. At 0 the first row is at 126, just above the box top
        // of 130; at -130 it is at 256, just inside the lower edge at 265.
        const int top = 126 - m_creep.Offset();
        // Adds in layout units and scales the sum, so the labels and values of a row get the same
        // y.
        auto rowY = [&](int row) { return SY(top + SeasonEndRules::kSummaryRowStep * row); };
        font->SetFontColor(5);
        font->DrawString(g, 115, SX(65), rowY(0), 20);
        font->DrawString(g, StandingsRules::CompetitionName(r.leagueType), SX(80), rowY(1), 20);
        font->DrawString(g, 2003, SX(80), rowY(2), 20);
        font->DrawString(g, 71, SX(80), rowY(3), 20);
        font->DrawString(g, 2109, SX(80), rowY(4), 20);
        font->DrawString(g, 2072, SX(65), rowY(5), 20);
        font->SetFontColor(0);
        font->DrawString(g, LabelNumber(1570, r.leagueRank), SX(260), rowY(1), 20);
        font->DrawString(g, SeasonEndRules::FormatWinRatio(r.winRatio, DecimalSign(language), true).c_str(), SX(260),
                         rowY(2), 20);
        font->DrawString(g, SeasonEndTextOr(SeasonEndRules::RoundText(r.leagueCupRound)), SX(260), rowY(3), 20);
        font->DrawString(g, SeasonEndRules::ChampionsCupText(SeasonEndRules::RoundOfByte(r.championsCupRound)), SX(260),
                         rowY(4), 20);
        // The honours continue below the fixed rows 0 to 5 drawn above, so kSummaryFixedRows must
        // change with those rows, or lines would overlap and the scroll height would be off.
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const SeasonEndRules::HonourLine& line = m_lines[i];
            const int y = rowY(SeasonEndRules::kSummaryFixedRows + static_cast<int>(i));
            font->SetFontColor(5);
            font->DrawString(g, SeasonEndTextOr(line.text), SX(line.x), y, 20);
            // Award lines name a player in the second column. kNoPlayer is replaced by text 2378
            // before any name lookup, and a missing name is drawn as an empty string.
            if (line.award) {
                font->SetFontColor(0);
                const char* name =
                    line.playerId == kNoPlayer ? SeasonEndTextOr(2378) : CDataBase::GetPlayerName(line.playerId);
                font->DrawString(g, name ? name : "", SX(260), y, 20);
            }
        }
        // The season label below sits at 55, above the box, and would be cut away if the clip were
        // still set.
        g->ResetClip();
    }
    if (CFont* season = m_pFonts[4]) {
        season->SetFontColor(0);
        season->DrawString(g, SeasonLabel(m_season, language).c_str(), SX(240), SY(55), 17);
    }
}

void CFinalSeasonResultMenu::Describe(std::string& out) const {
    out += "season=" + std::to_string(m_season) + "\n";
    out += "team=" + std::to_string(m_view.club) + "\n";
    out += "honours=" + std::to_string(m_honours.size()) + "\n";
    out += "rows=" + std::to_string(Rows()) + "\n";
    out += "offset=" + std::to_string(m_creep.Offset()) + "\n";
}

// ---------------------------------------------------------------------------------------------------
// Menu 115

CSeasonResultMenu::CSeasonResultMenu(CMenuFactory* factory) : CMenu(factory) {}

void CSeasonResultMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowNext = false;
    m_bShowBack = true;
    m_nFocus = 0;
    m_lastSeason = m_firstSeason = 0;
    // Both ends of the range stay 0 without a career, which leaves one season and no arrows.
    if (CComposeMatchRuler* career = CTournament::GetComposeRuler()) {
        m_lastSeason = career->GetSeason();
        if (auto* ml = dynamic_cast<CMasterLeague*>(career))
            m_firstSeason = ml->FirstKeptSeason();
        else if (auto* hero = dynamic_cast<CBecomeLegend*>(career))
            m_firstSeason = hero->FirstKeptSeason();
    }
    m_shownSeason = m_lastSeason;
    // The factory's mode chooses between the club and national records. It is read again by
    // LoadSeason and DrawItems, so it must be set before entry and stay the same while the screen
    // is open.
    m_view = RecordOf(m_shownSeason, m_pFactory->m_nMode);
    // With kept seasons 2 to 5 the screen opens on 5 with arrows; with a single season there is
    // nothing to step to, and the other touch list is used.
    m_arrows = m_lastSeason > m_firstSeason;
    m_nTouchList = m_arrows ? 0 : 1;
}

void CSeasonResultMenu::LoadSeason() {
    // RecordOf builds a whole new view, so the flag read at entry is saved here and put back after
    // the record is replaced.
    const bool cupStage = m_view.cupStage;
    m_view = RecordOf(m_shownSeason, m_pFactory->m_nMode);
    m_view.cupStage = cupStage;
}

// Together with the move to the right this keeps the shown season between the first and last kept
// ones. From 5 with a first season of 2, three presses reach 2 and a fourth does nothing.
void CSeasonResultMenu::OnItemMoveLeft() {
    if (m_shownSeason <= m_firstSeason)
        return;
    --m_shownSeason;
    LoadSeason();
}

void CSeasonResultMenu::OnItemMoveRight() {
    if (m_shownSeason >= m_lastSeason)
        return;
    ++m_shownSeason;
    LoadSeason();
}

void CSeasonResultMenu::GoBack() {
    // Any type other than the Master League goes to the hero hub, including the -1 of no running
    // competition.
    m_pFactory->ChangeMenu(RunningType() == CMasterLeague::kType ? kMasterLeagueHub : kHeroHub, 0);
}

void CSeasonResultMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, kSeasonEndTitleText); }

void CSeasonResultMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g)
        return;
    g->m_color = kSeasonEndRuleColour;
    g->DrawRect(SX(8), SY(40), SX(460), SY(245));
    for (int y = 122; y <= 272; y += 25)
        g->FillRect(SX(35), SY(y), SX(405), 1);
    g->m_color = kWhite;
}

void CSeasonResultMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    const int language = m_pHost->GetLanguageIndex();
    g->m_color = kWhite;
    m_pFactory->DrawTitleBand(g, SX(240), SY(50));
    if (m_arrows)
        if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
            // Painting also advances the animation, so each arrow is painted once per draw; a
            // second call would speed it up.
            bg->PaintAndUpdateCurrentAnimation(g, 2, SX(135), SY(68), 0, 0, 0);
            bg->PaintAndUpdateCurrentAnimation(g, 3, SX(333), SY(68), 0, 0, 0);
        }
    if (CFont* season = m_pFonts[4]) {
        season->SetFontColor(0);
        season->DrawString(g, SeasonLabel(m_shownSeason, language).c_str(), SX(240), SY(61), 17);
    }
    DrawClub(m_pFactory, g, m_pFonts[2], m_view.club, SX(167), SY(86), 1.0f, SX(232), SY(97));
    const TeamSortItemEx& r = m_view.record;
    CFont* small = m_pFonts[4];
    if (small) {
        static const int kColumnX[6] = {80, 120, 160, 210, 260, 310};
        // The order must match both kColumnX and the column texts, which run from 88 to 93. The
        // last value is the goal difference and may be negative: 40 scored and 52 conceded gives
        // -12.
        const int values[6] = {r.row.won, r.row.drawn, r.row.lost, r.row.goalsFor, r.row.goalsAgainst,
                               r.row.goalsFor - r.row.goalsAgainst};
        char text[16];
        for (int i = 0; i < 6; ++i) {
            small->SetFontColor(5);
            small->DrawString(g, 88 + i, SX(kColumnX[i]), SY(128), 17);
            small->SetFontColor(0);
            std::snprintf(text, sizeof text, "%d", values[i]);
            small->DrawString(g, text, SX(kColumnX[i]), SY(language == 15 ? 151 : 153), 17);
        }
        // Each card centred over its count.
        if (ASprite* marks = m_pFactory->GetMenuSprite(MENU_SPRITE_PAUSE)) {
            g->m_color = kWhite;
            marks->PaintFrame(g, kYellowCardFrame, SX(366) - marks->GetFrameWidth(kYellowCardFrame) / 2, SY(128), 0, 0, 0);
            marks->PaintFrame(g, kRedCardFrame, SX(416) - marks->GetFrameWidth(kRedCardFrame) / 2, SY(128), 0, 0, 0);
        }
        std::snprintf(text, sizeof text, "%d", static_cast<int>(r.row.yellowCards));
        small->DrawString(g, text, SX(366), SY(153), 17);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(r.row.redCards));
        small->DrawString(g, text, SX(416), SY(153), 17);
    }
    CFont* font = m_pFonts[2];
    if (!font)
        return;
    const std::string ratio = SeasonEndRules::FormatWinRatio(r.winRatio, DecimalSign(language), false);
    font->SetFontColor(5);
    // The club layout has four rows, the national one two, so labels and values are placed
    // separately in each branch.
    if (m_pFactory->m_nMode != kSeasonEndModeHeroNational) {
        font->DrawString(g, StandingsRules::CompetitionName(r.leagueType), SX(70), SY(182), 20);
        font->DrawString(g, 2003, SX(70), SY(205), 20);
        font->DrawString(g, 71, SX(70), SY(228), 20);
        font->DrawString(g, 2109, SX(70), SY(253), 20);
        font->SetFontColor(0);
        font->DrawString(g, LabelNumber(1570, r.leagueRank), SX(260), SY(182), 20);
        font->DrawString(g, ratio.c_str(), SX(260), SY(205), 20);
        font->DrawString(g, SeasonEndTextOr(SeasonEndRules::RoundText(r.leagueCupRound)), SX(260), SY(228), 20);
        // The cup-stage flag takes precedence over the round: while it is set, text 1923 is shown
        // and the round byte is not used.
        font->DrawString(g, m_view.cupStage ? 1923 : GetChampionStrId(SeasonEndRules::RoundOfByte(r.championsCupRound)),
                         SX(260), SY(253), 20);
    } else {
        font->DrawString(g, 47, SX(70), SY(178), 20);
        font->DrawString(g, 2003, SX(70), SY(202), 20);
        font->SetFontColor(0);
        // The national record keeps its cup round in leagueCupRound. Rounds 3 to 7 map to texts
        // 2125 to 2129, so 5 gives 2127; any other value, such as 0, falls back to 2125.
        const int cup = r.leagueCupRound >= 3 && r.leagueCupRound <= 7 ? 2125 + r.leagueCupRound - 3 : 2125;
        font->DrawString(g, m_view.cupStage ? 1923 : cup, SX(260), SY(178), 20);
        font->DrawString(g, ratio.c_str(), SX(260), SY(205), 20);
    }
}

void CSeasonResultMenu::Describe(std::string& out) const {
    out += "season=" + std::to_string(m_shownSeason) + "\n";
    out += "seasons=" + std::to_string(m_firstSeason) + ".." + std::to_string(m_lastSeason) + "\n";
    out += "team=" + std::to_string(m_view.club) + "\n";
    out += "arrows=" + std::to_string(m_arrows ? 1 : 0) + "\n";
    out += "cup_stage=" + std::to_string(m_view.cupStage ? 1 : 0) + "\n";
    // Uses a fixed point in place of DecimalSign, so this line does not vary with the language's
    // decimal sign.
    out += "win_ratio=" + SeasonEndRules::FormatWinRatio(m_view.record.winRatio, ".", false) + "\n";
}
