// CMenuFactory: builds every menu by id through the maker table, switches between them, runs the
// current one each frame, and holds what menus share (sprite slots, layout points, touch lists, music).
#pragma once

#include "menus/MenuFiles.h"
#include "menus/TouchList.h"

#include <memory>

class ASprite;
class CFormationPreview;
class CGLImage;
class CFont;
class CGraphics;
class CM3DDevice2;
class CMenu;
class CMenuFactory;
class IMenuHost;

// Makes a new menu of one id; registered by the library that owns the menu.
using MenuMaker = std::unique_ptr<CMenu> (*)(CMenuFactory*);

// The maker of a menu type built from the factory alone.
template <class TMenu> std::unique_ptr<CMenu> MakeMenu(CMenuFactory* factory) {
    return std::make_unique<TMenu>(factory);
}

namespace MenuMakers {
// Registers the maker of an id 0-135 (null removes it). An id outside 0-135 is a checked contract
// (ignored in Release). Ids without a maker are built as placeholders.
void Set(int id, MenuMaker maker);
MenuMaker Get(int id);
} // namespace MenuMakers

// The registration call of the menus this library builds (the front end); the game calls it once at
// start-up, as each library above that builds menus calls its own.
void RegisterFrontEndMenus();
// The language, control, title and play menus (TitleMenus.cpp).
void RegisterTitleMenus();
// The pause (1), confirmation (109) and exit (34) menus (PauseMenus.cpp).
void RegisterPauseMenus();
// The friendly match set-up chain (MatchSetupMenus.cpp).
void RegisterMatchSetupMenus();
// The statistics (26), round results (49) and achievement notice (27) (AfterMatchMenus.cpp).
void RegisterAfterMatchMenus();
// The cup and league menus 12, 13, 14, 17, 18, 19 and 125 (CupLeagueMenus.cpp).
void RegisterCupLeagueMenus();
// The loading and help screen (128), the credits (33) and the developer menus 20 and 21
// (LoadingMenu.cpp).
void RegisterBetweenScreens();
// The options (23), sound question (40) and music box (126) (OptionsMenu.cpp, SoundMenus.cpp).
void RegisterSettingsMenus();
// The editor's squad screens: player choice (70), line-up editor (71) and the empty list (77)
// (EditorSquadMenus.cpp).
void RegisterEditorSquadMenus();
// The editor's rename screen (75) and its name rules (79) (EditorRenameMenus.cpp).
void RegisterEditorRenameMenus();
// The line-up (7) and set-piece takers (8) menus (LineUpMenu.cpp).
void RegisterSquadMenus();
// The strategy pages: formation (6), positions (9) and tactics (10) (StrategyMenus.cpp).
void RegisterStrategyMenus();
// The editor's formation (72) and tactics (73) pages, its task list (69) and the reset question (78)
// (EditorStrategyMenus.cpp).
void RegisterEditorStrategyMenus();
// The editor's hub (111) and its routing pages 112-114 (EditorMenus.cpp).
void RegisterEditorMenus();
// The team database check (117) and download (118) (EditorDBMenus.cpp).
void RegisterEditorDBMenus();
// The game-mode menu (11), the match settings (15), the team choice (16) and the rematch question
// (50) (GameModeMenu.cpp).
void RegisterGameModeMenus();
// The end-match question, the after-shoot-out menu, the game-over screen and the result sheet
// (menus/EndScreens).
void RegisterEndScreens();
// The standings of a running competition: the league table (84) and the knockout tree (31)
// (menus/StandingsMenus).
void RegisterStandingsMenus();
// The history challenges' list, details and line-ups (133-135) (menus/ChallengeMenus).
void RegisterChallengeMenus();
// The training chooser (22) and the result submission's question (44) (menus/TrainingMenus).
void RegisterTrainingMenus();
// The trophy cabinet (25) and the no-trophy page (24) (menus/TrophyMenus).
void RegisterTrophyMenus();
// The saved-replay list (106) and the rating menu (124) (menus/ReplayMenus).
void RegisterReplayMenus();
// The news reader (110) (menus/NewsMenu).
void RegisterNewsMenu();

// The shared sprite slots.
// The line colour of the menus' panels and frames: the steel blue of the buttons' rims, the same on
// every screen.
constexpr unsigned kMenuLineColour = 0xFF8097C8u;
// The dark navy screen inside a panel that scrolling pages run over (tables, fixtures, scorers): it
// stands apart from the night sky and the stands behind it.
constexpr unsigned kMenuScreenColour = 0xA0183468u;
// The translucent gold laid over a row drawn without a lit plate of its own while it has the focus (or is
// held): the lit buttons' gold, so that a lit row looks alike on every screen.
constexpr unsigned kMenuLitRowColour = 0x60FFC040u;

enum MENU_ASPRITE {
    MENU_SPRITE_PAUSE = 4,
    MENU_SPRITE_REPLAY = 5,
    MENU_SPRITE_CUPS = 6,
    MENU_SPRITE_REPLAY_LIST = 7,
    MENU_SPRITE_TROPHIES = 8,
    MENU_SPRITE_BG = 9,
    MENU_SPRITE_BG_02 = 10,
    MENU_SPRITE_BG_01 = 11,
    MENU_SPRITE_INTERFACE = 12,
    MENU_SPRITE_LIGHT = 13,
    MENU_SPRITE_BALL = 14,
    MENU_SPRITE_SETTINGS2 = 15,
    MENU_SPRITE_SETTINGS4 = 16,
    MENU_SPRITE_SETTINGS6 = 17,
    MENU_SPRITE_INPUT_NAME = 18,
    MENU_SPRITE_COUNT = 19,
};

class CMenuFactory {
public:
    static constexpr int kMenuCount = 136;
    static constexpr int kNoMenu = 136;

    // Clears everything, sets the mode word and music track to -1 and reads the menu layout. It
    // creates no menu. The host must outlive the factory.
    CMenuFactory(IMenuHost* host, CM3DDevice2* device);
    ~CMenuFactory();
    CMenuFactory(const CMenuFactory&) = delete;
    CMenuFactory& operator=(const CMenuFactory&) = delete;

    // A new menu for id: the registered maker's, else a placeholder; null for 42, 56, 82, 87 and for
    // an id outside 0-135 (logged).
    std::unique_ptr<CMenu> CreateMenu(int id);
    // Whether id has a menu of its own (a registered maker) rather than a placeholder.
    static bool IsBuilt(int id);
    // Whether id is one of the four ids that have no menu.
    static bool IsEmptyId(int id) { return id == 42 || id == 56 || id == 82 || id == 87; }
    // One loading step; false once every id is done.
    bool LoadMenus();
    // Steps the fonts of existing menus after a font change; false once done.
    bool LoadMenusFont();
    // Every existing menu takes the host's fonts at once (after the language's fonts were loaded).
    void InitMenusFont();
    int LoadResource();
    void FreeResource();
    void FreeResourceForIGP();

    // Switches to id with the given focus; the last two arguments are unused. An id outside 0-135
    // is ignored and logged; a switch to 42, 56, 82 or 87 is refused.
    void ChangeMenu(int id, int focus, int = 0, int = 0);
    void DoChangeMenu(int id, int focus, int shading);
    // The platform's back key.
    void BackMenu();
    // One update of the current menu, with the key steps given for it (MenuStep bits of menus/Menu.h):
    // what it does not take there is dropped, so a step never reaches a later update or menu.
    void UpdateMenu();
    // The steps the desktop's keys and gamepads pressed since the last pass; the next UpdateMenu
    // hands them to the current menu.
    void SetKeySteps(unsigned steps) { m_nKeySteps = steps; }
    // Takes the steps not yet taken (0 when none).
    unsigned TakeKeySteps() {
        const unsigned steps = m_nKeySteps;
        m_nKeySteps = 0;
        return steps;
    }
    void PaintMenu();
    void PlayMusic(bool force);
    // Enters the current menu again (its OnEnter); the game calls it on coming back to the menus.
    void EnterCurrentMenu();
    void UpdateSelectFrameAnimation() {}
    void DrawBall() {}

    // Sound requests of the menus, through the sound manager (nothing without one); each is also
    // reported to the trace when one is set (tools and tests).
    void PlaySFX(int id);
    void PlayTrack(int track);
    void StopMusic();
    using SoundTrace = void (*)(void* context, bool music, int id);
    static void SetSoundTrace(SoundTrace trace, void* context);

    ASprite* GetMenuSprite(int slot, int = 0) const;
    // Stores a sprite in a slot, freeing the one there before; a slot out of range is a checked
    // contract (the sprite is freed in Release).
    void SetMenuSprite(std::unique_ptr<ASprite> sprite, int slot, int = 0);
    void ReleaseMenuSprite(int slot);
    void SetCurrentAnimation(int slot, int animSlot, int anim, bool loop);
    // Loads the replay list's pictures into their slot when missing (the menus' resources free it).
    void LoadReplayListSprite();
    int GetMenuShadingCount() const { return m_nShadingCount; }
    void DisableMenuShadingOnce() { m_nShadingCount = 0; }

    // Point (0-9) of layout slot (0-136); out of range is a checked contract, (0, 0) in Release.
    void GetReferencePoint(int slot, int point, int& x, int& y) const;
    // List (0-2) of touch slot (0-140); out of range is a checked contract, empty in Release.
    TouchList GetTouchList(int slot, int list) const;
    void InitializeMenuLayout();
    void InitTouch();
    void LoadTouch();
    // Whether any screen has a touch region (false when the table is missing or empty).
    bool HasTouchRegions() const;
    // Installs tables read elsewhere (tests, tools).
    void SetTouchTable(const MenuFiles::TouchTable& table) { *m_pTouch = table; }
    void SetLayout(const MenuFiles::LayoutPoint* points);

    CMenu* GetMenu(int id) const { return id >= 0 && id < kMenuCount ? m_pMenus[id].get() : nullptr; }
    CMenu* GetCurrentMenu() const { return GetMenu(m_currentMenu); }
    IMenuHost* GetHost() const { return m_pHost; }
    // The formation preview the squad, strategy and editor screens share.
    CFormationPreview* GetFormationPreview() const { return m_pFormationPreview.get(); }
    CM3DDevice2* GetDevice() const { return m_pDevice; }

    // The menu a back from a placeholder (an id without a registered screen, see PlaceholderMenu.h)
    // leads to; also the music box's way back outside a match.
    int PlaceholderBackTarget(int cameFrom) const;

    // Team flags and the team grid (FactoryFlags.cpp). Loads the two atlases and the focus frame
    // when missing; a missing atlas is logged once and draws no flags.
    void LoadFlags();
    // Releases atlas 1 (true) or 0 (false), and the focus frame in both cases.
    void FreeFlags(bool cupAtlas);
    bool IsFlagAtlasLoaded(int atlas) const { return atlas >= 0 && atlas < 2 && m_pFlagAtlas[atlas]; }
    // A team's flag with its top-left at (x, y) in the current colour; nothing for a team without one.
    void DrawFlag(CGraphics* g, int team, int x, int y);
    // A team's flag shrunk or stretched into the box (x, y, w, h); nothing for a team without one.
    void DrawFlagInBox(CGraphics* g, int team, int x, int y, int w, int h);
    // The n-th team of an area in colour.
    void DrawFlag(CGraphics* g, int area, int n, int x, int y, unsigned colour);
    void DrawBigFlag(CGraphics* g, int team, int x, int y, int anchor);
    // The n-th team of an area, greyed over when its byte in used (count bytes, one per team id) is 1:
    // a side already taken.
    void DrawFlagGroup(CGraphics* g, int area, int n, int x, int y, const uint8_t* used, int count);
    // One page of the team grid: the teams of the grid's current row, the focus and selected marks,
    // the arrows and the title. Fewer than 2 columns draw nothing.
    void DrawFlagPageGroup(CGraphics* g, int area, int focus, int cx, int y, int columns, bool arrows, bool title,
                           bool showFocus, int selectedTeam, bool selectedStyle, bool noFocusMark);
    // 5 with cell set when (x, y) relative to the grid's origin is on a team of the row, else 0.
    int UpdateTouchFlagPageGroup(int x, int y, int& cell, int columns);
    // Text that scrolls left through its box when wider than it, else drawn still by align (1
    // centred, 8 right, else left); second picks the other counter.
    void DrawScrollingName(CGraphics* g, const char* text, int x, int y, int w, int h, int font, unsigned colour,
                           int align, bool second, int clipDy);
    // The same, kept left, with its own two counters.
    void DrawScrollingText(CGraphics* g, const char* text, int x, int y, int w, int h, int font, unsigned colour,
                           bool second);
    static void FillRoundRect(CGraphics* g, int x, int y, int w, int h, unsigned colour);
    static void DrawRoundRect(CGraphics* g, int x, int y, int w, int h);
    // A panel of the menus' one look: dark glass over the background, framed in the line colour.
    // Drawn before what it holds.
    static void DrawPanel(CGraphics* g, int x, int y, int w, int h);
    // The title strip across the top of a question box or overlay panel: navy under a gold line, as the
    // title bar. Drawn before the title's text.
    static void DrawPanelHeader(CGraphics* g, int x, int y, int w, int h);
    // The interface sprite's title band (frame 19), its top at y, centred on centreX whatever the
    // frame's width: its picture lies 384 pixels right of the frame's origin.
    void DrawTitleBand(CGraphics* g, int centreX, int y) const;
    // A text drawn as the font draws it at (x, y) by its anchor, shrunk about that point to maxWidth
    // pixels wide when it is wider, so that no language's words leave their box.
    void DrawStringWithin(CGraphics* g, CFont* font, const char* text, int x, int y, int anchor, int maxWidth) const;
    // A competition hub's two panels, the item column's and the information's, with (px, py) the
    // information panel's top left: its screen in screenColour, its title frame and its rule.
    static void DrawHubPanels(CGraphics* g, int px, int py, unsigned screenColour);
    // Draw calls the last DrawFlagPageGroup made (the benchmark reads it).
    int m_nFlagFrameCounter = 0;
    // The grid's rows shown: from the first (drawn at the grid's top, and touched there), at most
    // this many (0 every row). A menu whose rows do not all fit sets them around its draw and touch.
    int m_nFlagPageFirstRow = 0;
    int m_nFlagPageRows = 0;
    bool FlagRowShown(int row) const;

    // Match set-up helpers (FactorySetup.cpp), over the host's AI manager; nothing without one.
    // Options, random morale 0-4 (home then away per entry), day or night, weather and the
    // defaults of a new friendly.
    void ResetMatchSetting();
    // The two teams of the next competition match with their formations and tactics.
    void SetMatchInfo(int home, int away);
    // The next competition match's sides and venue: the home side's stadium, the competition's weather,
    // time of day and ball.
    void SetCompetitionVenue(int home, int away, int weather, int dayNight, int ballType);
    // Clears the position offsets of line-up slots 1-10 of both match teams, and inside a competition
    // those of the user's strategy record.
    void ClearPlayerFormationOffset();
    // Writes the ball type's mesh name into buffer (at least 32 bytes) and returns 1; 0 and the
    // buffer untouched for a type without a mesh.
    static int GetBallNameByIndex(char* buffer, int ballType, int high);
    // Area, index, team id of the team-info records 0 (home) and 1 (away).
    struct STeamInfoRecord {
        int area = 0;
        int index = 0;
        int team = 0;
    };
    STeamInfoRecord m_teamInfo[3];
    // What the team choice leaves for the screens after it: the squad slot the training session
    // starts with, and the editor's picks (transfer steps, the sides chosen for each editor page and
    // the browse records kept for the rename pages of modes 41 and 42).
    int m_nTrainingPlayer = 11;
    struct SEditorChoice {
        int transferStep = 0;
        int source = -1;
        int destination = -1;
        int slot = -1;
        int swapTarget = -1;
        int lineUpTeam = -1;
        // The team whose formation and strategy the editor's pages 72 and 73 edit, the formation
        // chosen there (-1 none), the five strategy values (tactics 0, 11, 13, 12, 18; -1 none), and
        // whether a newly chosen formation's defaults replaced those values.
        int strategyTeam = -1;
        int editFormation = -1;
        int editStrategy[5] = {-1, -1, -1, -1, -1};
        bool strategyEdited = false;
        // 8 once the reset question was opened from the editor's list or hub.
        int transferMode = 0;
        int footballerTeam = -1;
        int heroTeam = -1;
        // The roster slots the player choice chose: the footballer to rename and the created
        // footballer's model.
        int playerSlot = -1;
        int heroSlot = -1;
        // Set when the last transfer could not be saved: the destination's squad says so once.
        bool saveFailed = false;
        STeamInfoRecord renamed[2];
    };
    SEditorChoice m_editor;
    // What the database check found for the download to fetch: new teams, size, version.
    struct SDatabaseOffer {
        int newTeams = 0;
        int sizeK = 0;
        int version = 0;
    };
    SDatabaseOffer m_dbOffer;
    // What the strategy pages (formation 6, positions 9, tactics 10) share while the page keys cycle
    // them: the formation being edited and the one they were entered with (-1 none), and whether the
    // page keys are moving between the pages (the formation page then keeps its first entry's offsets).
    struct SStrategyEdit {
        int current = -1;
        int last = -1;
        bool cycling = false;
    };
    SStrategyEdit m_strategy;

    int m_scrollCounters[4] = {};
    int m_nMode = -1;
    // The saved-replay slots that the rating menu rates (and the list then writes) and that the
    // confirmation menu deletes; -1 none.
    int m_nRateSlot = -1;
    int m_nDeleteSlot = -1;
    int m_currentMenu = 0;
    int m_previousMenu = 0;
    int m_nLoadCursor = 0;
    int m_nFontCursor = 0;
    bool m_bInterrupted = false;
    int m_nMusicTrack = -1;
    bool m_bMenuLocked = false;
    int m_nOnlineSubState = 0;
    int m_nShadingCount = 0;
    unsigned m_nKeySteps = 0;
    int m_nSquadOrder[30] = {};
    // The start-match menu's came-from-elsewhere flag (set on entering 5 unless from 6, 7 or 9).
    bool m_bStartMatchFromElsewhere = false;
    // Set while a back from a placeholder runs, so the menu returned to keeps where it came from.
    bool m_bReturning = false;
    // The game's request to draw every layer again after a pause.
    bool m_bRedrawAll = false;
    // Whether the title menu's back button shows (the back key then leaves through it).
    bool m_bMainMenuBack = false;
    // Set by the pause menu for the confirmation menu: the question comes from the tutorial's quit
    // (back key or its quit item), or from the training's quit (then training menu 22 follows).
    bool m_bTutorialExit = false;
    bool m_bTrainingExit = false;

private:
    IMenuHost* m_pHost;
    CM3DDevice2* m_pDevice;
    // ~CMenuFactory frees the menus by id, then the sprites: a menu going may still use a slot.
    std::unique_ptr<CMenu> m_pMenus[kMenuCount];
    std::unique_ptr<ASprite> m_pMenuSprites[MENU_SPRITE_COUNT];
    std::unique_ptr<MenuFiles::LayoutPoint[]> m_layout;
    std::unique_ptr<MenuFiles::TouchTable> m_pTouch;
    std::unique_ptr<CFormationPreview> m_pFormationPreview;
    std::unique_ptr<CGLImage> m_pFlagAtlas[2];
    std::unique_ptr<ASprite> m_pFlagSelect;
    bool m_bFlagAtlasMissingLogged = false;
    void LoadSpriteSlot(int slot, const char* name);
    void DeleteSlot(int slot);
    // The scrolling names' drawing, clipped to their box, on one of the counters.
    void DrawScrollingBox(CGraphics* g, const char* text, int x, int y, int w, int h, int font, unsigned colour,
                          int align, int& counter, int clipDy);
};
