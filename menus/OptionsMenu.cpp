// The options menu: its row tables and list choice, stepping and applying each row, saving into the
// profile, putting back the values found on entry, and drawing the rows over two pages.
#include "menus/OptionsMenu.h"

#include "audio/SoundManager.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/PauseMenus.h"
#include "menus/MenuUnits.h"

#include <algorithm>

namespace OptionsRules {

namespace {

// Lets the player change the settings, with most changes taking effect at once and the profile
// written when next is chosen. A row number is the common key: it indexes this table as well as
// m_values and m_entry, while the item lists map screen positions to rows. OnEnter chooses a list
// and copies the current values twice, once to edit and once to restore. StepFocused changes a
// value and UpdateOption applies it; GoNext then calls Save, while GoBack calls BackToDefault to
// undo the live changes.
struct RowTable {
    int count;
    int label;
    int values[kMaxValues];
};

// Value count, label, value texts of each row. Row 11's label is the scheme's (LabelText).
constexpr RowTable kMenuItemText[kRows] = {
    {4, 139, {22, 23, 24, 25}},
    {5, 140, {26, 27, 28, 29, 30}},
    {7, 141, {240, 241, 242, 243, 244, 245, 247}},
    {4, 1911, {1393, 1394, 1395, 1396}},
    {4, 1912, {1393, 1394, 1395, 1396}},
    {4, 1913, {1393, 1394, 1395, 1396}},
    {8, 1397, {1398, 1399, 1400, 2260, 2261, 2262, 2263, 2259}},
    {2, 1709, {1393, 1927}},
    {2, 1862, {1863, 1393}},
    {2, 1850, {2258, 2256}},
    {2, 1542, {1544, 1543}},
    {2, 1939, {1393, 1927}},
    {2, 2409, {1393, 1927}},
    {2, 2321, {1393, 1927}},
    {2, 2135, {2133, 2134}},
};

// Entries are row numbers in screen order, seven to a page. Here the first page holds rows 0 to 5
// and 7, and the second holds 10, 9, 11 and 12. Row 8 is in none of the lists.
constexpr int kMenuItems[] = {0, 1, 2, 3, 4, 5, 7, 10, 9, 11, 12};
// Row 13 stands last in this list and the career one because ChooseList drops the last entry for a
// network game. A new row belongs before it.
constexpr int kMenuItemsInGame[] = {3, 4, 5, 10, 9, 11, 12, 6, 13};
constexpr int kMenuItemsInGameCareer[] = {3, 4, 5, 10, 9, 11, 12, 6, 14, 13};
constexpr int kMenuItemsInTrainingGame[] = {3, 4, 5, 9, 12, 6};
constexpr int kMenuItemsInPenaltyGame[] = {3, 4, 5, 9};

// Box numbers (left, right) of row positions 0-6 in each touch list; boxes 0 and 1 of every list
// are the command bar's back and next buttons.
constexpr int kArrowBoxes[3][kPageItems][2] = {
    {{2, 5}, {3, 6}, {4, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}},
    {{2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 14}, {13, 15}},
    {{2, 3}, {4, 5}, {6, 7}, {8, 9}, {-1, -1}, {-1, -1}, {-1, -1}},
};

// ItemList keeps a pointer to the array, not a copy, so the array must outlive it, as the tables
// above do.
template <size_t N> ItemList List(const int (&rows)[N], int touchList) {
    return ItemList{rows, static_cast<int>(N), touchList, false};
}

} // namespace

// The 0 for a row outside the table is what makes ValueText return -1 and Checked return 0 for
// such a row.
int ValueCount(int row) { return row >= 0 && row < kRows ? kMenuItemText[row].count : 0; }

int LabelText(int row, int scheme) {
    if (row < 0 || row >= kRows)
        return -1;
    // Row 11 belongs to the current control scheme, so its label changes with the scheme while its
    // two value texts stay the same.
    if (row == kRowSchemeOption)
        return scheme == 1 ? 2393 : 1939;
    return kMenuItemText[row].label;
}

int ValueText(int row, int value) {
    return value >= 0 && value < ValueCount(row) ? kMenuItemText[row].values[value] : -1;
}

int Step(int value, int delta, int count) {
    if (count <= 0)
        return 0;
    // The remainder of a negative number is negative in C++, so count is added before the second
    // remainder. With four values, stepping back from 0 gives -1, then 3; stepping on from 3 gives
    // 4, then 0.
    return ((value + delta) % count + count) % count;
}

// Unlike Step this does not wrap. For row 1, which has five values, 4 stays 4 and 5 becomes 0.
int Checked(int row, int value) { return value >= 0 && value < ValueCount(row) ? value : 0; }

// Levels 0 to 3 give volumes 0, 33, 66 and 99; levels outside that range are clamped first.
unsigned VolumeOfLevel(int level) { return static_cast<unsigned>(std::clamp(level, 0, 3) * 33); }

// Rounds down and stops at 3: 32 gives 0, 50 gives 1 and 100 gives 3. A volume between steps does
// not survive the round trip, as 50 comes back as 33.
int LevelOfVolume(unsigned volume) { return static_cast<int>(std::min(volume / 33u, 3u)); }

ItemList ChooseList(const ListFacts& f) {
    // Outside a match the other facts are ignored, so no countdown can be asked for there.
    if (!f.inMatch)
        return List(kMenuItems, 0);
    ItemList list;
    // The order of the tests decides when several facts hold: a penalty game wins over a training
    // pause, and that over a career match.
    if (f.penaltyGame)
        list = List(kMenuItemsInPenaltyGame, 2);
    else if (f.trainingPause)
        list = List(kMenuItemsInTrainingGame, 1);
    else if (f.careerMatch)
        list = List(kMenuItemsInGameCareer, 1);
    else
        list = List(kMenuItemsInGame, 1);
    // A network game cannot wait for the options without limit, so it gets a countdown and one row
    // fewer. The ordinary match list goes from 9 entries to 8 and loses row 13.
    if (f.multiplayer && f.networkGame) {
        list.countDown = true;
        --list.count;
    }
    return list;
}

int ArrowBox(int list, int position, bool right) {
    if (list < 0 || list > 2 || position < 0 || position >= kPageItems)
        return -1;
    // For example, position 0 of list 0 has box 2 on the left and box 5 on the right.
    return kArrowBoxes[list][position][right ? 1 : 0];
}

} // namespace OptionsRules

namespace {

constexpr int kOptionsModeFromMatch = 3;
constexpr int kMenuPause = 1;
constexpr int kMenuTitle = 0;
constexpr int kOptionsMenuNews = 110;
constexpr int kLanguageChinese = 6;
constexpr int kLanguageKorean = 16;
constexpr int kCareerPlayerType = 19;
constexpr int kSfxClick = 373;
constexpr int kSfxNext = 374;
constexpr int kSfxBack = 372;
constexpr int kSampleCommentary = 5047;
// Frames of the options background (slot 16): the row plate, the focused plate, the page tab with
// page 1 and with page 2 chosen, the value arrow and the arrow held (mirrored: the right one).
constexpr int kFrameRow = 1;
constexpr int kFrameRowFocused = 2;
constexpr int kFrameArrow = 5;
constexpr int kFrameArrowHeld = 6;

} // namespace

COptionsMenu::COptionsMenu(CMenuFactory* factory) : CMenu(factory) { m_bShowNext = true; }

void COptionsMenu::OnEnter() {
    // This comes before the early return below because OnExit releases the sprite, also on the way
    // to the news reader.
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS4))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings4", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS4);
    // Back from the news reader: everything stays as it was.
    if (m_pFactory->m_previousMenu == kOptionsMenuNews)
        return;
    CMenu::OnEnter();
    m_nPage = 0;
    m_bSaveFailed = false;
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG_01, 0, 4, true);
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG_01, 1, 5, true);

    CTournament* t = CTournament::GetTournament();
    OptionsRules::ListFacts facts;
    facts.inMatch = m_pFactory->m_nMode == kOptionsModeFromMatch;
    facts.penaltyGame = m_pHost->IsPenaltyShootOutGame();
    // A training pause is recognised by the pause menu's item set, 3 or 4. The cast gives null for
    // another kind of menu, and the fact then stays false.
    if (m_pFactory->m_previousMenu == kMenuPause)
        if (auto* pause = dynamic_cast<CPauseMenu*>(m_pFactory->GetMenu(kMenuPause)))
            facts.trainingPause = pause->m_nItemSet == 3 || pause->m_nItemSet == 4;
    facts.careerMatch = t && t->GetCurTourType() == kCareerPlayerType && m_pHost->IsCareerPlayerMatch();
    facts.multiplayer = m_pHost->HasMultiplayer();
    facts.networkGame = m_pHost->GetNetworkMode() != 0;
    m_bCareerMatch = facts.careerMatch;
    const OptionsRules::ItemList list = ChooseList(facts);
    m_nItemCount = list.count;
    // Unused places are set to 0, which is also a real row, so readers must go through GetItem,
    // which checks m_nItemCount.
    for (int i = 0; i < OptionsRules::kMaxItems; ++i)
        m_items[i] = i < list.count ? list.rows[i] : 0;
    m_nTouchList = list.touchList;
    m_bCountDown = facts.inMatch && list.countDown;
    if (m_bCountDown) {
        m_nCountDownX = 290;
        ResetCountDown();
    }

    // The values as the game holds them now; a value outside its row counts as the row's first.
    const MainSetting* s = t ? &t->GetMainSetting() : nullptr;
    // Without a tournament there is no profile to read, and each setting takes the fallback given
    // by its caller.
    auto setting = [s](int byte, int fallback) { return s ? s->Get(byte) : fallback; };
    int timeType = 0, difficulty = 0;
    m_pHost->GetMatchOptions(&timeType, &difficulty);
    m_values[OptionsRules::kRowMatchLength] = OptionsRules::Checked(OptionsRules::kRowMatchLength, timeType);
    m_values[OptionsRules::kRowDifficulty] = OptionsRules::Checked(OptionsRules::kRowDifficulty, difficulty);
    m_values[OptionsRules::kRowLanguage] =
        Checked(OptionsRules::kRowLanguage, t ? t->GetLanguage() : m_pHost->GetLanguageIndex());
    CSoundManager* sound = m_pHost->GetSoundManager();
    m_values[OptionsRules::kRowMusic] = sound ? OptionsRules::LevelOfVolume(sound->m_musicVolume) : 0;
    m_values[OptionsRules::kRowCommentary] = sound ? OptionsRules::LevelOfVolume(sound->m_voiceVolume) : 0;
    m_values[OptionsRules::kRowEffects] = sound ? OptionsRules::LevelOfVolume(sound->m_sfxVolume) : 0;
    // A career match keeps its camera under a setting of its own. Save makes the same choice from
    // m_bCareerMatch, so the two must agree.
    m_values[OptionsRules::kRowCamera] =
        Checked(OptionsRules::kRowCamera, setting(facts.careerMatch ? kSetCameraPlayMode : kSetCameraMode, 0));
    m_values[OptionsRules::kRowCareerOption] = Checked(OptionsRules::kRowCareerOption, setting(kSetCareerCamera, 0));
    m_values[OptionsRules::kRowNews] = m_pHost->IsNewsEnabled() ? 1 : 0;
    // The orientation lock is offered nowhere: it starts at "locked", which the save keeps as it was.
    m_values[OptionsRules::kRowOrientation] = 0;
    // Multiplayer resets the switch before it is read, so the row starts from that reset. Save
    // then leaves the profile's own value untouched.
    if (facts.multiplayer)
        m_pHost->SetMatchPlayerSwitch(0);
    m_values[OptionsRules::kRowPlayerSwitch] = Checked(OptionsRules::kRowPlayerSwitch, m_pHost->GetMatchPlayerSwitch());
    const IMenuHost::ControlOptions controls = m_pHost->GetControlOptions();
    m_values[OptionsRules::kRowScheme] = Checked(OptionsRules::kRowScheme, controls.scheme);
    // Each control scheme remembers its own option: entry 0 is tilt and entry 1 the large pad. The
    // row shows the entry of the chosen scheme.
    m_schemeOption[0] = controls.tilt ? 1 : 0;
    m_schemeOption[1] = controls.largePad ? 1 : 0;
    m_values[OptionsRules::kRowSchemeOption] = m_schemeOption[m_values[OptionsRules::kRowScheme]];
    m_values[OptionsRules::kRowSprint] = setting(kSetSprintButton, 1) != 0 ? 1 : 0;
    m_values[OptionsRules::kRowCutScenes] = facts.trainingPause ? 0 : (m_pHost->GetCutScenes() ? 1 : 0);
    // The restore copies are taken after every value has been read and before the player can
    // change one.
    std::copy(std::begin(m_values), std::end(m_values), std::begin(m_entry));
    std::copy(std::begin(m_schemeOption), std::end(m_schemeOption), std::begin(m_entrySchemeOption));
    m_bNewsOffOnEntry = m_values[OptionsRules::kRowNews] == 0;
    m_nFocus = 0;
    m_bLanguageChanged = false;
}

void COptionsMenu::OnExit() {
    // The commentary row plays a sample that may still be running. Checking the stream number
    // first leaves another stream playing.
    if (CSoundManager* sound = m_pHost->GetSoundManager())
        if (sound->m_currentStream == kSampleCommentary && sound->isPlayingCurrentStream())
            sound->StopStream(0);
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS4);
}

// The option row of a list item; -1 past the list or for a row no option has.
int COptionsMenu::GetItem(int item) const {
    if (item < 0 || item >= m_nItemCount)
        return -1;
    const int row = m_items[item];
    return row >= 0 && row < OptionsRules::kRows ? row : -1;
}

// The label depends on the scheme now chosen, so the text of row 11 changes as soon as the scheme
// row is stepped. An item without a row gives -1.
int COptionsMenu::GetItemText(int item) const {
    const int row = GetItem(item);
    return row < 0 ? -1 : OptionsRules::LabelText(row, m_values[OptionsRules::kRowScheme]);
}

int COptionsMenu::GetItemValueCount(int item) const {
    const int row = GetItem(item);
    return row < 0 ? -1 : OptionsRules::ValueCount(row);
}

int COptionsMenu::GetItemValueText(int item) const {
    const int row = GetItem(item);
    return row < 0 ? -1 : OptionsRules::ValueText(row, m_values[row]);
}

int COptionsMenu::GetItemValue(int item) const {
    const int row = GetItem(item);
    return row < 0 ? -1 : m_values[row];
}

// Callers may pass a value one past either end; Step with a delta of 0 wraps it into range.
void COptionsMenu::SetItemValue(int item, int value) {
    const int row = GetItem(item);
    if (row >= 0)
        m_values[row] = OptionsRules::Step(value, 0, OptionsRules::ValueCount(row));
}

void COptionsMenu::StepFocused(int delta) {
    if (m_bSaveFailed)
        return;
    // On the second page, focus 2 is item 9, which is row 11 in the list used outside a match.
    const int item = m_nFocus + m_nPage * OptionsRules::kPageItems;
    const int row = GetItem(item);
    // The focus needs its own test: on the second page a focus of -1 would give item 6, a valid
    // row of the first page.
    if (row < 0 || m_nFocus < 0)
        return;
    SetItemValue(item, m_values[row] + delta);
    UpdateOption(row);
}

// Applies a changed value to the running game without writing the profile. Rows that have no case
// here, such as the match length, wait for Save.
void COptionsMenu::UpdateOption(int row) {
    if (row < 0 || row >= OptionsRules::kRows)
        return;
    const int v = m_values[row];
    CSoundManager* sound = m_pHost->GetSoundManager();
    switch (row) {
    case OptionsRules::kRowDifficulty: {
        m_pFactory->PlaySFX(kSfxClick);
        int timeType = 0, difficulty = 0;
        // The host sets both match options in one call, so the time type is read back and passed
        // on unchanged.
        m_pHost->GetMatchOptions(&timeType, &difficulty);
        m_pHost->SetMatchOptions(timeType, v);
        break;
    }
    case OptionsRules::kRowLanguage:
        m_pFactory->PlaySFX(kSfxClick);
        // GoNext reads this to fetch the news again in the new language.
        m_bLanguageChanged = true;
        SwitchLanguage(v);
        break;
    case OptionsRules::kRowMusic:
        if (sound) {
            // The sound engine may not exist yet, and it is started before the volume is handed
            // over.
            if (!sound->HasEngine())
                m_pHost->InitializeSound(true);
            sound->SetMusicVolume(OptionsRules::VolumeOfLevel(v), -1);
        }
        break;
    case OptionsRules::kRowCommentary:
        if (sound) {
            sound->SetVoiceVolume(OptionsRules::VolumeOfLevel(v));
            // The sample lets the player hear the new level; OnExit stops it if it is still
            // playing.
            sound->PlayStream(kSampleCommentary);
        }
        break;
    case OptionsRules::kRowEffects:
        if (sound) {
            sound->SetSfxVolume(OptionsRules::VolumeOfLevel(v));
            sound->StopStream(0);
        }
        m_pFactory->PlaySFX(kSfxBack);
        m_pFactory->PlaySFX(kSfxClick);
        break;
    case OptionsRules::kRowCamera:
    case OptionsRules::kRowSprint:
    case OptionsRules::kRowCutScenes:
        m_pFactory->PlaySFX(kSfxClick);
        break;
    case OptionsRules::kRowNews:
        m_pFactory->PlaySFX(kSfxClick);
        // The news is requested when the row goes from off to on. The test has to come before
        // SetNewsEnabled, which would make it false.
        if (v != 0 && !m_pHost->IsNewsEnabled())
            m_pHost->RequestNews(m_pHost->GetLanguageIndex());
        m_pHost->SetNewsEnabled(v != 0);
        break;
    case OptionsRules::kRowScheme:
        m_pFactory->PlaySFX(kSfxClick);
        // Brings up the option remembered for the scheme just chosen, so switching schemes back
        // and forth loses neither setting.
        m_values[OptionsRules::kRowSchemeOption] = m_schemeOption[v];
        ApplyControls();
        break;
    case OptionsRules::kRowPlayerSwitch:
        m_pFactory->PlaySFX(kSfxClick);
        m_pHost->SetMatchPlayerSwitch(v);
        break;
    case OptionsRules::kRowSchemeOption:
        m_pFactory->PlaySFX(kSfxClick);
        // Stored under the current scheme; the other scheme's option keeps its value.
        m_schemeOption[m_values[OptionsRules::kRowScheme]] = v;
        ApplyControls();
        break;
    default:
        break;
    }
}

// Sends the scheme with both remembered options, read from m_schemeOption. Callers must therefore
// update that array first, as the row's own value is not used here.
void COptionsMenu::ApplyControls() {
    IMenuHost::ControlOptions c;
    c.scheme = m_values[OptionsRules::kRowScheme];
    c.tilt = m_schemeOption[0] != 0;
    c.largePad = m_schemeOption[1] != 0;
    m_pHost->SetControlOptions(c);
}

void COptionsMenu::SwitchLanguage(int language) {
    // The old language is read before the host is changed, since the comparison decides which
    // extra font to load or free. Going from 0 to 6 loads the Chinese font, going back frees it,
    // and moving between two other languages touches neither.
    const int old = m_pHost->GetLanguageIndex();
    if (old == kLanguageChinese && language != kLanguageChinese)
        CFont::FreeFontCS();
    else if (old != kLanguageChinese && language == kLanguageChinese)
        CFont::LoadFontCS();
    if (old == kLanguageKorean && language != kLanguageKorean)
        CFont::FreeFontKO();
    else if (old != kLanguageKorean && language == kLanguageKorean)
        CFont::LoadFontKO();
    m_pHost->SetLanguageIndex(language);
    StringInGame::Load(language);
}

void COptionsMenu::OnItemMoveDown() {
    CMenu::OnItemMoveDown();
    // The click is heard when the focus lands on an existing row; other positions stay silent.
    if (m_nFocus >= 0 && GetItem(m_nFocus + m_nPage * OptionsRules::kPageItems) >= 0)
        m_pFactory->PlaySFX(kSfxClick);
}

void COptionsMenu::OnItemPageDown() {
    m_nFocus = 0;
    // With seven items or fewer there is no second page, and the focus just returns to the top.
    m_nPage = m_nItemCount > OptionsRules::kPageItems ? 1 : 0;
}

void COptionsMenu::OnItemPageUp() {
    m_nPage = 0;
    m_nFocus = 0;
}

bool COptionsMenu::TakeKeyStep(unsigned step) {
    if (step != kStepUp && step != kStepDown)
        return false;
    const int pages = m_nItemCount > OptionsRules::kPageItems ? 2 : 1;
    // Rows on a page: 11 items give 7 on the first page and 4 on the second.
    auto rows = [this](int page) {
        return std::max(0, std::min(OptionsRules::kPageItems, m_nItemCount - page * OptionsRules::kPageItems));
    };
    int page = m_nPage, focus = m_nFocus;
    // Down from the last row goes to the top of the next page, and from the last page to the
    // first. With 11 items, page 0 focus 6 leads to page 1 focus 0, and page 1 focus 3 leads back
    // to page 0 focus 0. A focus of -1 enters the current page at 0.
    if (step == kStepDown) {
        if (focus >= 0 && focus + 1 < rows(page)) {
            ++focus;
        } else if (focus >= 0) {
            page = (page + 1) % pages;
            focus = 0;
        } else {
            focus = 0;
        }
    } else if (focus > 0) {
        --focus;
    } else {
        // Up from the top row, or without a focus, goes to the last row of the page before. Adding
        // pages - 1 steps back without going negative: with 11 items, page 0 leads to page 1,
        // focus 3.
        page = (page + pages - 1) % pages;
        focus = rows(page) - 1;
    }
    m_nPage = page;
    m_nFocus = focus;
    m_pFactory->PlaySFX(kSfxClick);
    return true;
}

void COptionsMenu::Update() {
    if (m_bSaveFailed) {
        // The notice takes the screen's input until a tap, or a confirm or back key, lets go of it;
        // then the menu leaves.
        int lx = 0, ly = 0;
        bool down = false, wasDown = false;
        GetMenuPointer(lx, ly, down, wasDown);
        // A tap counts when it is released, so a finger still down from pressing next does not
        // dismiss the notice until it lifts.
        if ((wasDown && !down) || (m_pFactory->TakeKeySteps() & (kStepConfirm | kStepBack)) != 0) {
            m_bSaveFailed = false;
            Leave();
        }
        return;
    }
    CMenu::Update();
}

void COptionsMenu::GoNext() {
    if (m_bSaveFailed)
        return;
    m_pFactory->PlaySFX(kSfxNext);
    // Outside a match a changed language makes the headlines out of date. They are requested again
    // and the ticker starts over from its first feed.
    if (m_pFactory->m_nMode != kOptionsModeFromMatch && m_bLanguageChanged && m_pHost->IsNewsEnabled()) {
        m_pHost->RequestNews(m_pHost->GetLanguageIndex());
        m_nCurRssFeed = 0;
        m_nMessagePos = 300;
    }
    if (!Save()) {
        // The values stay in effect for this run; the player is told and leaves with a tap.
        m_bSaveFailed = true;
        m_nPressedCommand = kCommandNone;
        return;
    }
    Leave();
}

// The mode tells where the options were opened: from a match they return to the pause menu,
// otherwise to the title.
void COptionsMenu::Leave() {
    m_pFactory->ChangeMenu(m_pFactory->m_nMode == kOptionsModeFromMatch ? kMenuPause : kMenuTitle, 0);
}

bool COptionsMenu::Save() {
    CTournament* t = CTournament::GetTournament();
    const bool multiplayer = m_pHost->HasMultiplayer();
    // The host gets these values before the tournament is tested, so they take effect for this run
    // even when there is no profile to store them in.
    m_pHost->SetSprintButton(m_values[OptionsRules::kRowSprint]);
    m_pHost->SetMatchPlayerSwitch(m_values[OptionsRules::kRowPlayerSwitch]);
    m_pHost->SetCutScenes(m_values[OptionsRules::kRowCutScenes] != 0);
    m_pHost->SetMatchCameraMode(m_values[OptionsRules::kRowCamera]);
    // Without a tournament nothing can be stored; the false makes GoNext show the same notice as a
    // failed write.
    if (!t)
        return false;
    MainSetting& s = t->GetMainSetting();
    t->SetTimeType(m_values[OptionsRules::kRowMatchLength]);
    t->SetDifficultType(m_values[OptionsRules::kRowDifficulty]);
    // In multiplayer the switch was reset on entry, so storing it would overwrite the player's own
    // choice.
    if (!multiplayer)
        s.Set(kSetPlayerSwitch, m_values[OptionsRules::kRowPlayerSwitch] != 0 ? 1 : 0);
    t->SetLanguage(m_values[OptionsRules::kRowLanguage]);
    s.Set(kSetMusicLevel, m_values[OptionsRules::kRowMusic]);
    s.Set(kSetVoiceLevel, m_values[OptionsRules::kRowCommentary]);
    s.Set(kSetEffectsLevel, m_values[OptionsRules::kRowEffects]);
    s.Set(kSetPadMode, m_values[OptionsRules::kRowScheme]);
    s.Set(kSetNewsFeed, m_pHost->IsNewsEnabled() ? 1 : 0);
    s.Set(kSetTiltSteering, m_schemeOption[0]);
    s.Set(kSetLargePad, m_schemeOption[1]);
    t->SetSprintButton(m_values[OptionsRules::kRowSprint]);
    // Mirrors the read in OnEnter: a career match writes its own camera setting and leaves the
    // normal one alone, and the other way round.
    if (m_bCareerMatch) {
        s.Set(kSetCameraPlayMode, m_values[OptionsRules::kRowCamera]);
        s.Set(kSetCareerCamera, m_values[OptionsRules::kRowCareerOption]);
    } else {
        s.Set(kSetCameraMode, m_values[OptionsRules::kRowCamera]);
    }
    const int row8 = m_values[OptionsRules::kRowOrientation];
    // The row and the stored setting run in opposite directions: row value 0 stores 1, row value 1
    // stores 0, and other values store 0.
    const int orientation = row8 == 0 || row8 == 1 ? 1 - row8 : 0;
    g_bEnableOrientation = orientation != 0;
    s.Set(kSetOrientationLock, orientation);
    if (!t->SaveSetting()) {
        appDebugLog("Menus", "the options could not be saved: they last until the game ends");
        return false;
    }
    return true;
}

void COptionsMenu::GoBack() {
    BackToDefault();
    Leave();
}

// Undoes the live effects of UpdateOption. The profile needs no undoing because it is written in
// Save, not while stepping.
void COptionsMenu::BackToDefault() {
    m_pHost->SetMatchOptions(m_entry[OptionsRules::kRowMatchLength], m_entry[OptionsRules::kRowDifficulty]);
    m_pHost->SetMatchCameraMode(m_entry[OptionsRules::kRowCamera]);
    if (!m_pHost->HasMultiplayer())
        m_pHost->SetMatchPlayerSwitch(m_entry[OptionsRules::kRowPlayerSwitch]);
    std::copy(std::begin(m_entrySchemeOption), std::end(m_entrySchemeOption), std::begin(m_schemeOption));
    // The scheme and both its options must be back in place before ApplyControls, which reads them
    // from these members.
    m_values[OptionsRules::kRowScheme] = m_entry[OptionsRules::kRowScheme];
    ApplyControls();
    if (CSoundManager* sound = m_pHost->GetSoundManager()) {
        // The volumes return as levels, so the player gets the step that was shown on entry, such
        // as 33 for level 1.
        sound->SetMusicVolume(OptionsRules::VolumeOfLevel(m_entry[OptionsRules::kRowMusic]), -1);
        sound->SetVoiceVolume(OptionsRules::VolumeOfLevel(m_entry[OptionsRules::kRowCommentary]));
        sound->SetSfxVolume(OptionsRules::VolumeOfLevel(m_entry[OptionsRules::kRowEffects]));
    }
    m_pHost->SetNewsEnabled(m_entry[OptionsRules::kRowNews] != 0);
    m_pHost->SetCutScenes(m_entry[OptionsRules::kRowCutScenes] != 0);
    // Compared first so that the strings and fonts are not loaded again when the language is
    // unchanged.
    if (m_pHost->GetLanguageIndex() != m_entry[OptionsRules::kRowLanguage])
        SwitchLanguage(m_entry[OptionsRules::kRowLanguage]);
    std::copy(std::begin(m_entry), std::end(m_entry), std::begin(m_values));
    m_nFocus = 0;
}

void COptionsMenu::DrawItems(CGraphics* g) {
    int ox = 0, oy = 0;
    m_pFactory->GetReferencePoint(23, 1, ox, oy);
    if (m_nItemCount > OptionsRules::kPageItems)
        DrawPageTab(g, m_nPage, ox, oy);
    for (int p = 0; p < OptionsRules::kPageItems; ++p) {
        const int item = m_nPage * OptionsRules::kPageItems + p;
        // The last page can be short, so drawing stops at the end of the list.
        if (item >= m_nItemCount)
            break;
        DrawItem(g, item, p == m_nFocus);
    }
    // Drawn after the rows so that the notice lies on top of them.
    if (m_bSaveFailed)
        DrawMessageBox(g, kSaveFailedText);
}

void COptionsMenu::DrawItem(CGraphics* g, int item, bool focused) {
    // The position within the page sets the height: item 9 is position 2 and starts 68 units below
    // the reference point.
    const int p = item % OptionsRules::kPageItems;
    int x0 = 0, y0 = 0;
    m_pFactory->GetReferencePoint(23, 0, x0, y0);
    const int top = y0 + SY(34 * p);
    const int mid = top + SY(16);
    g->m_color = kWhite;
    ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS4);
    if (bg)
        bg->PaintFrame(g, focused ? kFrameRowFocused : kFrameRow, x0, top, 0, 0, 0);
    const int row = GetItem(item);
    // An item without a row has a value count of 0 and so gets no arrows and no value text.
    const bool hasValues = OptionsRules::ValueCount(row) > 0;
    if (bg && hasValues) {
        const int leftBox = OptionsRules::ArrowBox(m_nTouchList, p, false);
        const int rightBox = OptionsRules::ArrowBox(m_nTouchList, p, true);
        // The test for -1 comes first because shifting by a negative number is undefined.
        const bool leftHeld = leftBox >= 0 && (m_nTouchedMask & (1u << leftBox));
        const bool rightHeld = rightBox >= 0 && (m_nTouchedMask & (1u << rightBox));
        // Half the arrow's height is taken off so that it is centred on the row's middle line.
        const int arrowY = mid - bg->GetFrameHeight(kFrameArrow) / 2;
        bg->PaintFrame(g, leftHeld ? kFrameArrowHeld : kFrameArrow, SX(244), arrowY, 0, 0, 0);
        bg->PaintFrame(g, rightHeld ? kFrameArrowHeld : kFrameArrow, SX(448), arrowY, 1, 0, 0);
    }
    CFont* font = m_pFonts[2];
    if (!font)
        return;
    font->SetFontColor(focused ? 5 : 0);
    font->DrawString(g, GetItemText(item), x0 + SX(12), mid, 6);
    if (!hasValues)
        return;
    const int lang = m_pHost->GetLanguageIndex();
    // The Chinese and Korean value texts are moved down by 4 or 5 pixels; the label above is not
    // moved.
    const int down = lang == kLanguageChinese ? 4 : lang == kLanguageKorean ? 5 : 0;
    font->SetFontColor(0);
    const int text = GetItemValueText(item);
    if (text >= 0)
        font->DrawString(g, text, SX(346), mid + down, 3);
}

// True while the news was off on entry and is on now. Switching it off again brings the normal
// ticker back.
bool COptionsMenu::ShowsNewsStarting() const { return m_bNewsOffOnEntry && m_pHost->IsNewsEnabled(); }

void COptionsMenu::DrawRSSFeed(CGraphics* g) {
    if (!ShowsNewsStarting()) {
        CMenu::DrawRSSFeed(g);
        return;
    }
    // The feed was just switched on: its fetch line stands in the ticker's place until the menu is left.
    const int w = static_cast<int>(static_cast<float>(GL_VIEWPORT_WIDTH) / SCALE_LEVEL_X);
    const int h = static_cast<int>(static_cast<float>(GL_VIEWPORT_HEIGHT) / SCALE_LEVEL_Y);
    g->m_color = kWhite;
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG))
        bg->PaintFrame(g, 1, 0, 3, 0, 0, 0);
    if (CFont* font = m_pFonts[1]) {
        font->SetFontColor(0);
        font->DrawString(g, kNewsStartingText, w / 2, h - 8, 33);
    }
}
