// The online league's sign-in screen: its two boxes and keyboard, the configuration and login steps
// polled from Update, the stored user name and the hand-over to the league's table. The password
// lives only in its box until the login is sent, and is never described, logged or stored.
#include "menus/OnlineLoginMenu.h"

#include "core/PlatformServices.h"
#include "data/Tournament.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "menus/MenuHost.h"
#include "menus/ZQLeagueDraw.h"
#include "online/OnlineManager.h"

#include <cstring>

namespace {

// Takes a user name and a password and carries them through to a signed-in league table. GoNext
// checks the form and moves m_loginState to kWaitConfig; from there Update advances the state by
// polling the online manager, without blocking, until it sends the login, reads the reply and
// passes the user id to the league stage. Failures go through ShowError into kError, which is left
// by going back. The open keyboard is described by m_editBox together with the static
// CCustomControl::s_bIsEditMode, so code that closes it has to reset both.
constexpr int kHub = 36;
constexpr int kTable = 38;
constexpr unsigned kOnlineLoginPanelColour = 0xff533d85u;

} // namespace

CMPLoginMenu::CMPLoginMenu(CMenuFactory* factory) : CMenu(factory) { m_nItemCount = 3; }

CMPLoginMenu::~CMPLoginMenu() { ForgetPassword(); }

// 67 gives text 2054. Other codes give 2058, including the 0 that Update passes when there is no
// login stage.
int CMPLoginMenu::LoginErrorText(int code) { return code == kWrongCredentials ? kRefusedText : kFailedText; }

void CMPLoginMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowNext = m_bShowBack = true;
    m_nFocus = -1;
    m_nItemCount = 3;
    m_nTouchList = 0;
    m_nPressedCommand = kCommandNone;
    m_nMessageTextId = kWaitText;
    m_errorText = 0;
    m_editBox = -1;
    CCustomControl::s_bIsEditMode = false;
    // The boxes exist from here until OnExit, which is why other methods test them for null before
    // use.
    m_boxes[0] = std::make_unique<CCustomEditBox>(160, 205, 705, 50);
    m_boxes[1] = std::make_unique<CCustomEditBox>(160, 322, 705, 50);
    m_boxes[1]->SetPassword(true);
    for (auto& box : m_boxes) {
        box->SetTextLengthMax(kFieldMax);
        box->SetTypedMax(kFieldMax);
        box->OnEnter();
    }
    // Without a network the screen opens straight in kError, so the form is not offered and the
    // manager is not created here.
    if (IsNetWorkEnable(0)) {
        m_loginState = kForm;
        COnlineManager::Create();
    } else {
        ShowError(kNoConnectionText);
    }
    if (CTournament* t = CTournament::GetTournament())
        m_boxes[0]->SetValue(t->GetTQUserName());
}

void CMPLoginMenu::OnExit() {
    // The manager stays for the table, which signs out and ends it when it is left.
    CloseKeyboard();
    // This has to come before the boxes are released: ForgetPassword skips a box that is already
    // gone.
    ForgetPassword();
    for (auto& box : m_boxes)
        box.reset();
}

void CMPLoginMenu::ForgetPassword() {
    if (m_boxes[1]) {
        m_boxes[1]->SetValue("");
        m_boxes[1]->Reset();
    }
    CCustomControl::ForgetConfirmed();
}

// Both conditions matter. m_editBox can be 2, the focus stop after the two rows, which is outside
// m_boxes and gives null here.
CCustomEditBox* CMPLoginMenu::OpenBox() const {
    return CCustomControl::s_bIsEditMode && m_editBox >= 0 && m_editBox < kRows ? m_boxes[m_editBox].get() : nullptr;
}

// The flag and the index are cleared even when no box was active, so a stale edit mode cannot
// outlast this call.
void CMPLoginMenu::CloseKeyboard() {
    for (auto& box : m_boxes)
        if (box && box->IsActive()) {
            box->SetActive(false);
            box->Reset();
        }
    CCustomControl::s_bIsEditMode = false;
    m_editBox = -1;
}

// No path leads from kError back to kForm. GoBack leaves the menu, and the next OnEnter starts a
// fresh form.
void CMPLoginMenu::ShowError(int text) {
    m_loginState = kError;
    m_errorText = text;
    m_bShowNext = false;
    m_bShowBack = true;
    m_nPressedCommand = kCommandNone;
    m_nMessageTextId = text;
}

void CMPLoginMenu::Update() {
    CMenu::Update();
    // The base update can act on a press and leave this menu, after which OnExit may have released
    // the boxes that the steps below dereference.
    if (m_pFactory->GetCurrentMenu() != this)
        return;
    COnlineManager::Update();
    switch (m_loginState) {
    case kWaitConfig:
        if (COnlineManager::IsBusy(ONLINE_STAGE_CONFIG))
            break;
        if (!COnlineManager::GetConfigStage()) {
            ForgetPassword();
            ShowError(kNoConnectionText);
        } else if (!ZYTPlayerSereverConfig::IsLoaded()) {
            // Neither the service nor an earlier run's copy gave a configuration: nothing to sign in to.
            ForgetPassword();
            ShowError(ZYTPlayerSereverConfig::BootstrapNamesNoService() ? kNoServiceText : kNoConnectionText);
        } else {
            // The login stage is added before it is fetched, since the pointer is used without a
            // null test.
            COnlineManager::Add(ONLINE_STAGE_LOGIN);
            COnlineStageLogin* login = COnlineManager::GetLoginStage();
            // The failure branch of kWaitLogin reads this code to choose its text, so it is
            // cleared before each attempt.
            login->ResetErrorCode();
            // The entered texts, not the stars shown; the password goes from the screen once sent.
            login->Login(m_boxes[0]->GetValue(), m_boxes[1]->GetValue());
            // This must follow the Login call, which reads the password from the box. The user
            // name stays in its box because kSignedIn still stores it.
            ForgetPassword();
            m_loginState = kWaitLogin;
        }
        break;
    case kWaitLogin: {
        if (COnlineManager::IsBusy(ONLINE_STAGE_LOGIN))
            break;
        const COnlineStageLogin* login = COnlineManager::GetLoginStage();
        if (!login || login->GetState() == COnlineStage::kFailed)
            ShowError(LoginErrorText(login ? login->GetErrorCode() : 0));
        else if (login->IsLogin())
            m_loginState = kSignedIn;
        else
            // A reply that reads as success but signs nobody in: no user id to go on with.
            ShowError(kFailedText);
        break;
    }
    // Reached one Update after the login succeeded. A user name that cannot be saved is logged and
    // does not stop the sign-in.
    case kSignedIn: {
        if (CTournament* t = CTournament::GetTournament()) {
            t->SetTQUserName(m_boxes[0]->GetValue());
            if (!t->SaveSetting())
                appDebugLog("Menus", "online sign-in: the user name could not be saved");
        }
        COnlineManager::Add(ONLINE_STAGE_ZQLEAGUE);
        // The league stage gets the user id before the menu changes, so the id is set when the
        // table opens.
        if (COnlineStageZQLeague* league = COnlineManager::GetZQLeagueStage())
            league->SetUID(COnlineManager::GetLoginStage()->GetUID());
        m_pFactory->ChangeMenu(kTable, 0);
        break;
    }
    default:
        break;
    }
}

void CMPLoginMenu::UpdateTouchpad() {
    if (!TouchEditBox(OpenBox()))
        CMenu::UpdateTouchpad();
}

void CMPLoginMenu::OnItemMoveDown() {
    if (CCustomControl::s_bIsEditMode)
        return;
    if (m_loginState != kForm) {
        // Waiting or showing an error: no keyboard opens.
        for (auto& box : m_boxes)
            if (box)
                box->SetActive(false);
        return;
    }
    // With three stops the focus runs -1, 0, 1, 2 and back to -1. Stops 0 and 1 are the boxes; at
    // 2 and -1 no box is made active.
    m_nFocus = m_nFocus + 1 < m_nItemCount ? m_nFocus + 1 : -1;
    m_editBox = m_nFocus;
    for (int row = 0; row < kRows; ++row)
        if (m_boxes[row])
            m_boxes[row]->SetActive(false);
    if (m_nFocus >= 0 && m_nFocus < kRows && m_boxes[m_nFocus])
        m_boxes[m_nFocus]->SetActive(true);
}

// m_editBox chooses the target, so callers must clear it after this call and not before.
void CMPLoginMenu::OnRename(const char* text) {
    CCustomEditBox* box = m_editBox >= 0 && m_editBox < kRows ? m_boxes[m_editBox].get() : nullptr;
    if (!box)
        return;
    box->SetValue(text ? text : "");
    box->SetActive(false);
}

bool CMPLoginMenu::TypeText(const char* text) {
    // The row is read before CloseKeyboard, which sets m_editBox to -1. Without an open keyboard
    // the focused row is used.
    const int row = CCustomControl::s_bIsEditMode ? m_editBox : m_nFocus;
    if (m_loginState != kForm || !text || row < 0 || row >= kRows || !m_boxes[row])
        return false;
    CloseKeyboard();
    m_boxes[row]->SetValue(text);
    return true;
}

void CMPLoginMenu::GoNext() {
    if (CCustomEditBox* box = OpenBox()) {
        // OK on the keyboard: the typed text becomes the box's; a second OK signs in.
        if (CCustomControl::isupdate_newname) {
            // The text is copied first, while m_editBox still names the box; then the flag is
            // cleared so that the same text is not taken twice.
            OnRename(CCustomControl::newInputName);
            CCustomControl::isupdate_newname = false;
            box->Reset();
            m_editBox = -1;
            CCustomControl::s_bIsEditMode = false;
        }
        return;
    }
    if (!m_boxes[0] || !m_boxes[1])
        return;
    m_boxes[0]->SetActive(false);
    m_editBox = -1;
    if (m_loginState != kForm)
        return;
    // The user name is tested first, so with both fields empty the player sees kNoUserText.
    if (!*m_boxes[0]->GetValue()) {
        ShowError(kNoUserText);
    } else if (!*m_boxes[1]->GetValue()) {
        ShowError(kNoPasswordText);
    } else {
        // Nothing is sent yet. The next Update in kWaitConfig checks the configuration and then
        // sends the login.
        m_bShowNext = false;
        m_loginState = kWaitConfig;
        for (auto& box : m_boxes)
            box->SetActive(false);
    }
}

void CMPLoginMenu::GoBack() {
    // With the keyboard open, back closes just the keyboard, without calling OnRename, and the
    // form stays. Leaving takes a second back.
    if (CCustomEditBox* box = OpenBox()) {
        box->SetActive(false);
        box->Reset();
        CCustomControl::s_bIsEditMode = false;
        m_editBox = -1;
        return;
    }
    if (m_bShowBack) {
        // Back also works while waiting, when the password may still be in its box, so it is wiped
        // before leaving.
        ForgetPassword();
        m_pFactory->ChangeMenu(kHub, 0);
    }
}

// point indexes kDefaults directly and must be 0 or 1.
void CMPLoginMenu::ReferencePoint(int point, int& x, int& y) const {
    static constexpr int kDefaults[2][2] = {{46, 40}, {98, 48}};
    ZQLeagueDraw::Point(m_pFactory, kId, point, kDefaults[point][0], kDefaults[point][1], x, y);
}

// In layout units, with the default form point (98, 48), row 0 starts at (95, 64) and row 1 at
// (95, 134), each 296 by 30.
void CMPLoginMenu::FieldArea(int row, int& x, int& y, int& w, int& h) const {
    ReferencePoint(1, x, y);
    x -= ZQLeagueDraw::SX(3);
    y += ZQLeagueDraw::SY(16) + ZQLeagueDraw::SY(70 * row);
    w = ZQLeagueDraw::SX(296);
    h = ZQLeagueDraw::SY(30);
}

void CMPLoginMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    // The panel belongs to the form, which stays visible during kWaitConfig.
    if (!g || m_loginState == kWaitLogin || m_loginState == kError)
        return;
    int x = 0, y = 0;
    ReferencePoint(0, x, y);
    g->m_color = kOnlineLoginPanelColour;
    g->FillRect(x, y, ZQLeagueDraw::SX(395), ZQLeagueDraw::SY(245));
    g->m_color = 0xFFFFFFFFu;
}

void CMPLoginMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    // An open keyboard replaces the whole form, so nothing else is drawn.
    if (CCustomEditBox* box = OpenBox()) {
        box->DrawItems(g, m_pFonts[2], m_pFonts[1], KeyboardSprite(m_pFactory));
        return;
    }
    if (m_loginState == kWaitLogin || m_loginState == kSignedIn) {
        m_nMessageTextId = kWaitText;
        DrawWaiting(g, true);
        return;
    }
    if (m_loginState == kError) {
        // The error stays until back; nothing waits, so no sign turns.
        m_bShowBack = true;
        m_bShowNext = false;
        m_nMessageTextId = m_errorText;
        DrawWaiting(g, false);
        return;
    }
    int x = 0, y = 0;
    ReferencePoint(1, x, y);
    CFont* font = m_pFonts[2];
    static constexpr int kLabels[kRows] = {kUserText, kPasswordText};
    for (int row = 0; row < kRows; ++row) {
        const int o = ZQLeagueDraw::SY(70 * row);
        int fx = 0, fy = 0, fw = 0, fh = 0;
        FieldArea(row, fx, fy, fw, fh);
        CMenuFactory::FillRoundRect(g, fx, fy, fw, fh, m_nFocus == row ? 0xC0202040u : 0xA0000000u);
        if (!font || !m_boxes[row])
            continue;
        font->SetFontColor(0);
        font->DrawString(g, kLabels[row], x, y + o, 20);
        // The clip spans 2 to 292 across and 18 to 46 down from the form point. That lies inside
        // the field of FieldArea, -3 to 293 and 16 to 46, so long text cannot spill over the
        // panel.
        g->SetClip(x + ZQLeagueDraw::SX(2), y + ZQLeagueDraw::SY(18) + o, ZQLeagueDraw::SX(290), ZQLeagueDraw::SY(28));
        font->SetFontColor(5);
        // GetText is the displayed form, with stars for the password; GetValue would show the
        // password itself.
        font->DrawString(g, m_boxes[row]->GetText(), x + ZQLeagueDraw::SX(20), y + ZQLeagueDraw::SY(21) + o, 20);
        g->ResetClip();
    }
    g->m_color = 0xFFFFFFFFu;
}

void CMPLoginMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    // The password by its length only.
    out += "state=" + std::to_string(m_loginState) + "\n";
    if (m_loginState == kError)
        out += "message=" + std::to_string(m_errorText) + "\n";
    out += "edit=" + std::to_string(m_editBox) + "\n";
    out += std::string("user=") + (m_boxes[0] ? m_boxes[0]->GetValue() : "") + "\n";
    out += "password_len=" +
           std::to_string(m_boxes[1] ? static_cast<int>(std::strlen(m_boxes[1]->GetValue())) : 0) + "\n";
}

void RegisterOnlineLoginMenu() { MenuMakers::Set(CMPLoginMenu::kId, MakeMenu<CMPLoginMenu>); }
