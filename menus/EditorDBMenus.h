// The team database update of the editor: the check that asks the service for the newest version
// (117) and the download that installs it (118). Both report through the online observer and are
// polled from their frames.
#pragma once

#include "menus/ListMenus.h"
#include "menus/MenuFactory.h"
#include "online/WebComponent.h"

#include <memory>

class ZQZYTPlayerDownload;

namespace EditorDB {
// What the check's reply offers: the count of new teams, the download's size in thousands of bytes
// and the service's database version.
using SOffer = CMenuFactory::SDatabaseOffer;
// Reads a check reply of length bytes: its first character the new-team count, the next three the
// size, the rest the version. Only the reply's own bytes are read; a field that holds no digits at
// its start reads 0, and the version is clamped to 1,000,000,000.
SOffer ReadCheckReply(const char* reply, int length);

// The request's service number and key, and the items of the check and the download.
constexpr int kService = 21090;
constexpr const char* kKey = "q3vtn8sbr2hjzk4pla7mcew59d";
constexpr const char* kCheckItem = "do2011_update_db_ver";
constexpr const char* kDownloadItem = "do2011_update_res_db";
// A locked wait ends with the network-error path after this many seconds.
constexpr int kWatchdogSeconds = 30;
} // namespace EditorDB

// What both screens share: a two-button dialog panel with a title, a message that scrolls when long,
// and a sub-state that sets the touch list, the menu lock and the buttons' online code.
class CEditorDBMenu : public CMainMenu, public ZYTPlayerObserver {
public:
    explicit CEditorDBMenu(CMenuFactory* factory);
    ~CEditorDBMenu() override;

    int Load() override { return 1; }
    void OnItemPressed() override { GoNext(); }
    int GetState() const { return m_nState; }
    int GetError() const { return m_nError; }
    // The base's lines, then state=, error= and message= (the text id the panel shows).
    void Describe(std::string& out) const override;

protected:
    struct SStateLook {
        int title, message, touchList;
        bool locked;
        int onlineCode;
    };
    virtual const SStateLook& Look(int state) const = 0;
    // Sets the sub-state with its touch list, lock and online code.
    void SetState(int state);
    // Counts a locked frame; true once the wait has lasted the watchdog's time.
    bool WatchdogExpired();
    // Leaves for menu id, unlocking first; the cue plays when one is given.
    void Leave(int id, int cue = -1);
    void DrawPanel(CGraphics* g, int x, int y, int w, int h, int messageY, int messageH);
    void DrawButton(CGraphics* g, int textId, int x, int y, bool lit);

    std::unique_ptr<ZQZYTPlayerDownload> m_pDownload;
    int m_nState = 0;
    int m_nError = 0;
    int m_nScroll = 0;
    int m_nLockedFrames = 0;
};

// Menu 117: asks for the service's database version and offers the download when it is newer. Its
// sub-states: 1 waiting for the configuration, 0 for the answer, 2 up to date, 3 a newer one offered,
// 4 failed (the service could not be reached or refused), 5 the game names no download service.
class CEditorDBCheckingMenu : public CEditorDBMenu {
public:
    static constexpr int kStateFailed = 4, kStateNoService = 5, kStates = 6;
    static constexpr int kNoServiceText = 2782;

    explicit CEditorDBCheckingMenu(CMenuFactory* factory) : CEditorDBMenu(factory) {}

    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void GoNext() override;
    void GoBack() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2400); }
    void DrawItems(CGraphics* g) override;

    void OnNetworkError() override;
    void OnRequestTimeout(int) override;
    void OnRequestSuccess(int, const char* reply, int length) override;
    void OnRequestFailure(int, int) override;

protected:
    const SStateLook& Look(int state) const override;
};

// Menu 118: downloads the new pack and installs it; a failure keeps the database in use.
class CEditorDBUpdatingMenu : public CEditorDBMenu {
public:
    explicit CEditorDBUpdatingMenu(CMenuFactory* factory) : CEditorDBMenu(factory) {}

    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2400); }
    void DrawItems(CGraphics* g) override;

    void OnNetworkError() override;
    void OnRequestTimeout(int) override;
    void OnRequestSuccess(int, const char* data, int length) override;
    void OnRequestFailure(int, int code) override;

protected:
    const SStateLook& Look(int state) const override;

private:
    int m_nProgress = 0;
};
