// The menu factory: the maker table, building and loading every menu, switching, the back key,
// menu music, shared sprite slots and the layout and touch tables.
#include "menus/MenuFactory.h"

#include "audio/SoundManager.h"
#include "core/Assert.h"
#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/image/GLImage.h"
#include "engine/sprite/Sprite.h"
#include "menus/AbilityChart.h"
#include "menus/FormationPreview.h"
#include "menus/Menu.h"
#include "menus/MenuHost.h"
#include "menus/MultiplayerErrorMenu.h"
#include "menus/MultiplayerMenus.h"
#include "menus/OnlineLobbyMenus.h"
#include "menus/PlaceholderMenu.h"
#include "menus/ZQLeagueMenus.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A null entry means that no maker is registered, and CreateMenu then builds a placeholder. The
// table belongs to the process, not to a factory, so every factory builds from the same makers.
MenuMaker g_makers[CMenuFactory::kMenuCount] = {};
CMenuFactory::SoundTrace g_soundTrace = nullptr;
void* g_soundTraceContext = nullptr;

void LogLine(const char* text) { appDebugLog("Menus", text); }

// The whole of a named resource (pack record, else loose file); empty when found nowhere.
std::vector<uint8_t> ReadResource(const char* name) {
    CMemoryStream stream(name);
    // A length of zero or below becomes an empty vector: a negative one cast straight to size_t
    // would ask for a huge block.
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetLength() > 0 ? stream.GetLength() : 0));
    if (!bytes.empty())
        stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

constexpr int kMenuFactoryStateMatch = 3;

} // namespace

namespace MenuMakers {

// The range is tested again after the assertion, so that an id out of range still writes nothing
// where assertions are compiled out. A second maker for the same id replaces the first.
void Set(int id, MenuMaker maker) {
    ELEVEN_ASSERT(id >= 0 && id < CMenuFactory::kMenuCount, "menu id out of range");
    if (id >= 0 && id < CMenuFactory::kMenuCount)
        g_makers[id] = maker;
}

// An id out of range answers like an unregistered one, so callers need only one null test.
MenuMaker Get(int id) { return id >= 0 && id < CMenuFactory::kMenuCount ? g_makers[id] : nullptr; }

} // namespace MenuMakers

// This has to run before LoadMenus reaches the ids concerned: a slot filled with a placeholder is
// not built again when its maker arrives later.
void RegisterFrontEndMenus() {
    // Every front-end screen; the career's are registered by their own library.
    RegisterTitleMenus();
    RegisterPauseMenus();
    RegisterMatchSetupMenus();
    RegisterAfterMatchMenus();
    RegisterCupLeagueMenus();
    RegisterBetweenScreens();
    RegisterSettingsMenus();
    RegisterSquadMenus();
    RegisterStrategyMenus();
    RegisterEditorStrategyMenus();
    RegisterEditorMenus();
    RegisterEditorDBMenus();
    RegisterEditorSquadMenus();
    RegisterEditorRenameMenus();
    RegisterGameModeMenus();
    RegisterEndScreens();
    RegisterStandingsMenus();
    RegisterReplayMenus();
    RegisterMultiplayerMenus();
    RegisterNetworkMenus();
    RegisterOnlineLobbyMenus();
    RegisterChallengeMenus();
    RegisterTrainingMenus();
    RegisterTrophyMenus();
    RegisterNewsMenu();
    RegisterZQLeagueMenus();
}

CMenuFactory::CMenuFactory(IMenuHost* host, CM3DDevice2* device)
    : m_pHost(host), m_pDevice(device), m_layout(new MenuFiles::LayoutPoint[MenuFiles::kLayoutEntries]),
      m_pTouch(std::make_unique<MenuFiles::TouchTable>()),
      m_pFormationPreview(std::make_unique<CFormationPreview>(this)) {
    // The call reads the host's aspect ratio and writes into m_layout, so both members must be set
    // before it.
    InitializeMenuLayout();
}

CMenuFactory::~CMenuFactory() {
    for (std::unique_ptr<CMenu>& menu : m_pMenus)
        menu.reset();
    for (int slot = 0; slot < MENU_SPRITE_COUNT; ++slot)
        DeleteSlot(slot);
    FreeFlags(true);
    FreeFlags(false);
    // The octagon texture is released through a static call, as LoadResource loads it, so it is
    // not tied to one factory.
    COctagon::UnloadTexture();
}

void CMenuFactory::SetSoundTrace(SoundTrace trace, void* context) {
    g_soundTrace = trace;
    g_soundTraceContext = context;
}

void CMenuFactory::PlaySFX(int id) {
    // The trace comes before the sound manager is looked up, so a request is reported even when
    // there is no manager to play it. The false marks an effect; PlayTrack passes true for music.
    if (g_soundTrace)
        g_soundTrace(g_soundTraceContext, false, id);
    if (CSoundManager* sound = m_pHost->GetSoundManager())
        sound->PlaySFX(id, 0, 0);
}

void CMenuFactory::PlayTrack(int track) {
    if (g_soundTrace)
        g_soundTrace(g_soundTraceContext, true, track);
    if (CSoundManager* sound = m_pHost->GetSoundManager())
        sound->PlayMusic(static_cast<unsigned>(track), true);
}

void CMenuFactory::StopMusic() {
    if (CSoundManager* sound = m_pHost->GetSoundManager())
        sound->StopBGM();
}

// The answer comes from the maker table and not from m_pMenus, so it holds before the menu is
// loaded and stays false for an id whose slot holds a placeholder.
bool CMenuFactory::IsBuilt(int id) { return MenuMakers::Get(id) != nullptr; }

std::unique_ptr<CMenu> CMenuFactory::CreateMenu(int id) {
    if (id < 0 || id >= kMenuCount) {
        char line[64];
        std::snprintf(line, sizeof(line), "no menu has id %d", id);
        LogLine(line);
        return nullptr;
    }
    // Tested before the maker table, so a maker registered for one of the empty ids is not called.
    if (IsEmptyId(id))
        return nullptr;
    if (MenuMaker maker = MenuMakers::Get(id))
        return maker(this);
    return std::make_unique<CPlaceholderMenu>(this, id);
}

// Each call works on the one menu at m_nLoadCursor and returns true while ids remain. The caller
// repeats it until it returns false, which happens when the cursor reaches 136.
bool CMenuFactory::LoadMenus() {
    if (m_nLoadCursor > kMenuCount - 1)
        return m_nLoadCursor != kMenuCount;
    if (!m_pMenus[m_nLoadCursor]) {
        m_pMenus[m_nLoadCursor] = CreateMenu(m_nLoadCursor);
        if (!m_pMenus[m_nLoadCursor]) {
            // An id without a menu uses up a step of its own: at 42 the cursor becomes 43 and the
            // call returns true. Only a null at the last id, 135, would return false here.
            const int old = m_nLoadCursor++;
            return old != kMenuCount - 1;
        }
    }
    // The current id while a menu loads is the one being built, as isNewStyle reads it.
    const int current = m_currentMenu;
    m_currentMenu = m_nLoadCursor;
    const int done = m_pMenus[m_nLoadCursor]->Load();
    // Restored whether or not the menu has finished, so a menu that needs several steps does not
    // stay current between the calls.
    m_currentMenu = current;
    // Only a result of 1 moves on. After any other result the menu stays in its slot, and the next
    // call runs its Load again without building it anew.
    if (done == 1)
        ++m_nLoadCursor;
    return m_nLoadCursor != kMenuCount;
}

// Empty slots are skipped within a call. Finishing the last menu still returns true; the call
// after it finds no menu, sets the cursor back to 0 for the next font change and returns false.
bool CMenuFactory::LoadMenusFont() {
    while (m_nFontCursor < kMenuCount && !m_pMenus[m_nFontCursor])
        ++m_nFontCursor;
    if (m_nFontCursor >= kMenuCount) {
        m_nFontCursor = 0;
        return false;
    }
    CMenu* menu = m_pMenus[m_nFontCursor].get();
    // Runs again on every call for which the same menu's Load has not yet returned 1.
    menu->InitMenuFont();
    if (menu->Load() == 1)
        ++m_nFontCursor;
    return true;
}

void CMenuFactory::InitMenusFont() {
    for (const std::unique_ptr<CMenu>& menu : m_pMenus)
        if (menu)
            menu->InitMenuFont();
}

void CMenuFactory::LoadReplayListSprite() { LoadSpriteSlot(MENU_SPRITE_REPLAY_LIST, "menu_2011\\ReplayList"); }

void CMenuFactory::LoadSpriteSlot(int slot, const char* name) {
    // A filled slot is left alone, so a repeated call neither reloads nor restarts the sprite. To
    // put another picture there, free the slot first.
    if (!m_pMenuSprites[slot])
        m_pMenuSprites[slot] = std::make_unique<ASprite>(name, SCALE_LEVEL_X, 1, false);
}

// The index is not checked here; ReleaseMenuSprite is the entry for slot numbers from outside.
void CMenuFactory::DeleteSlot(int slot) { m_pMenuSprites[slot].reset(); }

int CMenuFactory::LoadResource() {
    // The animations are set only when the sprite is newly loaded, so another LoadResource call
    // does not restart those already running.
    if (!m_pMenuSprites[MENU_SPRITE_BG]) {
        LoadSpriteSlot(MENU_SPRITE_BG, "menu_2011\\MenuBG");
        for (int i = 0; i < 4; ++i)
            m_pMenuSprites[MENU_SPRITE_BG]->SetCurrentAnimation(i, i, true);
        // Animation slots 0 to 3 loop the animation of their own number, while slots 4 and 5 play
        // animations 9 and 8 without looping.
        m_pMenuSprites[MENU_SPRITE_BG]->SetCurrentAnimation(4, 9, false);
        m_pMenuSprites[MENU_SPRITE_BG]->SetCurrentAnimation(5, 8, false);
    }
    LoadSpriteSlot(MENU_SPRITE_BG_01, "menu_2011\\MenuBG_01");
    if (!m_pMenuSprites[MENU_SPRITE_INTERFACE]) {
        LoadSpriteSlot(MENU_SPRITE_INTERFACE, "menu_2011\\Interface");
        m_pMenuSprites[MENU_SPRITE_INTERFACE]->SetCurrentAnimation(0, 0, true);
    }
    if (!m_pMenuSprites[MENU_SPRITE_BG_02]) {
        LoadSpriteSlot(MENU_SPRITE_BG_02, "menu_2011\\MenuBG_02");
        for (int i = 0; i < 8; ++i)
            m_pMenuSprites[MENU_SPRITE_BG_02]->SetCurrentAnimation(i, i, true);
    }
    LoadSpriteSlot(MENU_SPRITE_PAUSE, "menu_2011\\pause");
    LoadFlags();
    COctagon::LoadTexture();
    // Not guarded like the sprites: each LoadResource call clears and rereads the touch table,
    // which also replaces one installed through SetTouchTable.
    InitTouch();
    return 1;
}

void CMenuFactory::FreeResource() {
    // Slots 4 and 9 to 12, the ones LoadResource fills, are not in this list, so they survive and
    // a later LoadResource finds them loaded.
    for (int slot : {0, 1, 2, 8, 6, 7, 13, 15, 16, 17})
        DeleteSlot(slot);
    ReleaseMenuSprite(MENU_SPRITE_REPLAY);
}

void CMenuFactory::FreeResourceForIGP() {
    // Unlike FreeResource this also frees the pause sprite in slot 4, which LoadResource brings
    // back, and it keeps slots 13 and 15 to 17.
    for (int slot : {0, 1, 2, 4, 6, 7, 5, 8})
        DeleteSlot(slot);
}

ASprite* CMenuFactory::GetMenuSprite(int slot, int) const {
    // The slot keeps ownership, so the pointer is good only until the slot is freed or given
    // another sprite.
    return slot >= 0 && slot < MENU_SPRITE_COUNT ? m_pMenuSprites[slot].get() : nullptr;
}

void CMenuFactory::SetMenuSprite(std::unique_ptr<ASprite> sprite, int slot, int) {
    ELEVEN_ASSERT(slot >= 0 && slot < MENU_SPRITE_COUNT, "menu sprite slot out of range");
    if (slot >= 0 && slot < MENU_SPRITE_COUNT)
        m_pMenuSprites[slot] = std::move(sprite);
}

void CMenuFactory::ReleaseMenuSprite(int slot) {
    if (slot >= 0 && slot < MENU_SPRITE_COUNT)
        DeleteSlot(slot);
}

void CMenuFactory::SetCurrentAnimation(int slot, int animSlot, int anim, bool loop) {
    if (ASprite* s = GetMenuSprite(slot))
        s->SetCurrentAnimation(animSlot, anim, loop);
}

void CMenuFactory::ChangeMenu(int id, int focus, int, int) {
    char line[80];
    if (id < 0 || id >= kMenuCount) {
        std::snprintf(line, sizeof(line), "switch to menu %d ignored: no such menu", id);
        LogLine(line);
        return;
    }
    // DoChangeMenu does not test for the empty ids. Without this check it would leave the old menu
    // and make an id current that has no menu behind it.
    if (IsEmptyId(id)) {
        std::snprintf(line, sizeof(line), "switch to menu %d refused: that id has no menu", id);
        LogLine(line);
        return;
    }
    DoChangeMenu(id, focus, 0);
}

void CMenuFactory::DoChangeMenu(int id, int focus, int) {
    // A switch asked for while the lock is set is dropped, not kept for later.
    if (m_bMenuLocked)
        return;
    if (id < 0 || id >= kMenuCount)
        return;
    // The old menu's OnExit runs while m_currentMenu still holds its id. A switch to the current
    // id also goes through OnExit and then OnEnter.
    if (CMenu* old = GetCurrentMenu())
        old->OnExit();
    m_previousMenu = m_currentMenu;
    m_currentMenu = id;
    CMenu* menu = m_pMenus[id].get();
    // Both ids have changed by now. If the menu is not built, GetCurrentMenu returns null, and
    // painting and the back key do nothing until another switch.
    if (!menu)
        return;
    // Menu 21 silences the music, and menus 1 and 26 leave it as it is. In mode 3 only 23 and 58
    // of the rest may change it, so entering 11 there keeps the current track.
    if (id == 21) {
        StopMusic();
    } else if (id != 1 && id != 26 && (m_nMode != 3 || id == 23 || id == 58)) {
        PlayMusic(true);
    }
    menu->m_nClickEffect = -1;
    menu->m_nPressedCommand = CMenu::kCommandNone;
    // Coming back from menu 110, the menu keeps the focus it had and the focus argument is
    // ignored.
    if (m_previousMenu != 110)
        menu->m_nFocus = focus;
    // The flag is static and shared by all menus, so it is refreshed before OnEnter can read it.
    CMenu::m_bHasMPManager = m_pHost->HasMultiplayer();
    // Entering 5 from 6, 7 or 9 clears the flag and entering it from 11 sets it. Switches to other
    // menus leave it unchanged.
    if (id == 5)
        m_bStartMatchFromElsewhere = m_previousMenu != 6 && m_previousMenu != 7 && m_previousMenu != 9;
    menu->ResetCountDown();
    menu->OnEnter();
    m_pHost->ClearTouchScreen();
    if (CMenu* title = m_pMenus[0].get())
        m_bMainMenuBack = title->m_bShowBack;
}

void CMenuFactory::BackMenu() {
    CMenu* menu = GetCurrentMenu();
    if (!menu)
        return;
    // On the title menu with its back button showing, the back key acts as item 11 being chosen.
    // Without the button the title gets GoBack like the other menus, and menu 33 moves forward
    // instead.
    if (m_currentMenu == 0 && menu->m_bShowBack) {
        menu->m_nFocus = 11;
        menu->GoNext();
    } else if (m_currentMenu == 33) {
        menu->GoNext();
    } else {
        menu->GoBack();
    }
}

void CMenuFactory::UpdateMenu() {
    if (CMenu* menu = GetCurrentMenu())
        menu->Update();
    m_nKeySteps = 0;
    if (m_nShadingCount > 0)
        --m_nShadingCount;
    // Cleared after the menu's Update, so an interruption is visible to one update at most.
    m_bInterrupted = false;
    if (CMenu* title = m_pMenus[0].get())
        m_bMainMenuBack = title->m_bShowBack;
}

void CMenuFactory::PaintMenu() {
    CGraphics* g = m_pHost->GetGraphics();
    CMenu* menu = GetCurrentMenu();
    if (!g || !menu)
        return;
    // A clip rectangle left by earlier drawing would otherwise cut this menu's picture.
    g->ResetClip();
    menu->Paint(g);
}

void CMenuFactory::EnterCurrentMenu() {
    if (CMenu* menu = GetCurrentMenu())
        menu->OnEnter();
}

// Picks the track for the current menu, then starts it if it is not already playing. It depends on
// m_currentMenu and m_previousMenu, so DoChangeMenu calls it after setting both.
void CMenuFactory::PlayMusic(bool force) {
    if (!GetCurrentMenu())
        return;
    CSoundManager* sound = m_pHost->GetSoundManager();
    const int m = m_currentMenu;
    const bool inMatch = m_pHost->GetGameState() == kMenuFactoryStateMatch;
    if (m == 106 && inMatch) {
        // In a match the replay list adopts the track that is already on, so m_nMusicTrack agrees
        // with the sound manager and nothing restarts.
        if (sound)
            m_nMusicTrack = sound->m_currentMusic;
        return;
    }
    switch (m) {
    case 5: case 6: case 7: case 9: case 26: case 49: case 50:
        m_nMusicTrack = 3;
        break;
    case 0: case 11:
        m_nMusicTrack = 4;
        break;
    case 2: case 4: case 16: case 19: case 46: case 48: case 81: case 95:
        m_nMusicTrack = 2;
        break;
    // Menu 128 reached from anywhere but the title leaves the music alone; from the title it goes
    // on with the track already chosen.
    case 128:
        if (m_previousMenu != 0)
            return;
        break;
    // A menu not listed keeps the last chosen track, so the music runs on through it.
    default:
        break;
    }
    if (!sound)
        return;
    // From 0 to 11 the track stays 4 and, if it is playing, is not restarted; from 11 to 16 it
    // becomes 2, so 4 is stopped and 2 started. Coming from 1 or 109 starts nothing. The force
    // argument matters only for tracks above 7, since the last test rejects -1 even when forced.
    if (m != 45 && ((m_nMusicTrack >= 0 && m_nMusicTrack <= 7) || force) && m_nMusicTrack != sound->m_currentMusic &&
        m_previousMenu != 1 && m_previousMenu != 109 && m_nMusicTrack >= 0) {
        StopMusic();
        PlayTrack(m_nMusicTrack);
    }
    // Reached only outside a match, as the in-match case returned above. It plays track 4 without
    // comparing it with the current one and leaves m_nMusicTrack unchanged.
    if (m == 106 && !sound->IsPaused())
        PlayTrack(4);
}

int CMenuFactory::PlaceholderBackTarget(int cameFrom) const {
    if (cameFrom == 26 || cameFrom == 49) {
        // After a match: the competition's hub (when its screen is registered), never back into the results.
        int hub = 19;
        if (CTournament* t = CTournament::GetTournament()) {
            if (t->GetCurTourType() == 18)
                hub = 81;
            else if (t->GetCurTourType() == 19)
                hub = 95;
        }
        return IsBuilt(hub) ? hub : 0;
    }
    // The loading screen 128 is no place to return to, nor is an id without a loaded menu, so
    // these lead to the title, 0.
    if (cameFrom < 0 || cameFrom >= kMenuCount || cameFrom == 128 || !m_pMenus[cameFrom])
        return 0;
    return cameFrom;
}

void CMenuFactory::GetReferencePoint(int slot, int point, int& x, int& y) const {
    const bool valid = slot >= 0 && slot < MenuFiles::kLayoutSlots && point >= 0 && point < MenuFiles::kLayoutPoints;
    ELEVEN_ASSERT(valid, "layout slot or point out of range");
    if (!valid) {
        x = y = 0;
        return;
    }
    // The table is flat, with ten points to a slot: slot 2, point 3 is entry 23.
    const MenuFiles::LayoutPoint& p = m_layout[slot * MenuFiles::kLayoutPoints + point];
    x = p.x;
    y = p.y;
}

TouchList CMenuFactory::GetTouchList(int slot, int list) const {
    const bool valid = slot >= 0 && slot < MenuFiles::kTouchSlots && list >= 0 && list < MenuFiles::kTouchLists;
    ELEVEN_ASSERT(valid, "touch slot or list out of range");
    if (!valid)
        return {};
    const MenuFiles::TouchListRecord& rec = m_pTouch->lists[slot][list];
    // A count of zero or below gives the same empty list as a slot out of range, so callers need
    // no separate test.
    return rec.count > 0 ? TouchList{rec.count, rec.boxes} : TouchList{};
}

void CMenuFactory::InitializeMenuLayout() {
    const char* name = m_pHost->GetAspectRatio() == 1 ? "MenuLayout_480_360.bin" : "MenuLayout_480_320.bin";
    std::vector<uint8_t> bytes = ReadResource(name);
    // A failed read is only logged and the factory carries on with the table. The full size is 137
    // slots of 10 points at 4 bytes each, which makes 5480.
    if (!MenuFiles::ReadLayout(bytes.data(), bytes.size(), SCALE_LEVEL_BG_X, SCALE_LEVEL_BG_Y, m_layout.get())) {
        char line[96];
        std::snprintf(line, sizeof(line), "%s holds %zu of 5480 bytes: missing layout points are (0, 0)", name,
                      bytes.size());
        LogLine(line);
    }
}

// The array must hold kLayoutEntries points. They are stored as given, without the scale factors
// that InitializeMenuLayout passes to the reader.
void CMenuFactory::SetLayout(const MenuFiles::LayoutPoint* points) {
    for (int i = 0; i < MenuFiles::kLayoutEntries; ++i)
        m_layout[i] = points[i];
}

bool CMenuFactory::HasTouchRegions() const {
    for (const auto& slot : m_pTouch->lists)
        for (const MenuFiles::TouchListRecord& list : slot)
            if (list.count > 0)
                return true;
    return false;
}

void CMenuFactory::InitTouch() {
    // Cleared first because LoadTouch returns early when the file is missing; the lists of an
    // earlier load would otherwise stay in force.
    MenuFiles::ClearTouch(*m_pTouch);
    LoadTouch();
}

void CMenuFactory::LoadTouch() {
    std::vector<uint8_t> bytes = ReadResource("touch_320_480.db");
    // A missing file leaves every screen without touch regions: the keys and the gamepad still step them.
    if (bytes.empty()) {
        LogLine("touch_320_480.db is missing: no screen takes a tap");
        return;
    }
    // A false result is only logged, and the lists that were read stay in use.
    if (!MenuFiles::ReadTouch(bytes.data(), bytes.size(), *m_pTouch))
        LogLine("touch_320_480.db is damaged: lists cut to 80 boxes, negative counts read as 0, a short end left empty");
}
