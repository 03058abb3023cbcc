// The replay upload screen: its fields and keyboard, the upload's steps judged by the stage's state and
// code, the progress and result views. The password lives only in its field and is emptied on leaving.
#include "menus/UploadReplayMenu.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/ReplayMenus.h"
#include "online/OnlineManager.h"
#include "present/ReplaySave.h"
#include "menus/MenuUnits.h"

#include <cstdio>
#include <cstring>

namespace {

// Runs the replay upload as a small state machine over the online manager's stages. Update
// advances it: it waits for the configuration stage, opens the form, and once GoNext has handed
// the four fields to the upload stage sends the replay bytes, then shows the outcome. Success and
// failure are read from the stage through StepFailed, which Update, GoNext, DrawItems and Describe
// share. DrawItems also sets the button flags, and GoBack obeys one of them. OnEnter creates the
// boxes and the manager that the rest relies on; OnExit takes both down.
constexpr int kUploadReplayMenuList = 106;
constexpr int kSfxForm = 373;
constexpr unsigned kUploadReplayPanelColour = 0xff533d85u;
// Default texts of rows 2 and 3 in the wide-glyph languages, where the text table's may not fit.
constexpr const char* kWideDefaults[2] = {"Eleven", "Eleven Replay Video"};
// Text ids by row; -1 asks for no text, so the name and the password start without one. The 74
// here is a text id, unrelated to the error code 74 of an empty password.
constexpr int kDefaultText[CUploadReplayMenu::kRows] = {-1, -1, 74, 2249};

COnlineStageYoutube* Stage() { return COnlineManager::GetYoutubeStage(); }

} // namespace

CUploadReplayMenu::CUploadReplayMenu(CMenuFactory* factory) : CMenu(factory) { m_nItemCount = kRows; }

CUploadReplayMenu::~CUploadReplayMenu() { ForgetPassword(); }

// Codes 72 and 75 have no text of their own and fall to 1515 with the unknown ones. The screen's
// own 73 and 74 pass through here too, giving 2051 and 2052.
int CUploadReplayMenu::CodeText(int code) {
    switch (code) {
    case 71:
        return 2058;
    case 73:
        return 2051;
    case 74:
        return 2052;
    case 76:
        return 2054;
    default:
        return kOtherCodeText;
    }
}

// Earlier causes win: a missing service hides any code, and a code hides the uploaded flag. So
// (true, 76, true) gives 2054, (true, 0, false) gives 2248 and (false, 73, false) gives 2053.
int CUploadReplayMenu::ResultText(bool haveService, int code, bool uploaded) {
    if (!haveService)
        return kNoServiceText;
    if (code != 0)
        return CodeText(code);
    return uploaded ? kDoneText : kFailedText;
}

void CUploadReplayMenu::OnEnter() {
    CMenu::OnEnter();
    m_nState = kWaitConfig;
    m_nFocus = -1;
    m_nItemCount = kRows;
    m_bShowNext = m_bShowBack = true;
    m_bSuccess = false;
    m_nTouchList = 0;
    m_nPressedCommand = kCommandNone;
    m_nMessageTextId = kWaitText;
    CCustomControl::s_bIsEditMode = false;
    const bool wide = StringInGame::IsWideLanguage(m_pHost->GetLanguageIndex());
    for (int row = 0; row < kRows; ++row) {
        m_boxes[row] = std::make_unique<CCustomEditBox>(175, 190, 705, 50);
        CCustomEditBox& box = *m_boxes[row];
        box.SetTextLengthMax(kFieldMax);
        box.SetTypedMax(kFieldMax);
        box.OnEnter();
        if (row >= 2 && wide)
            box.SetValue(kWideDefaults[row - 2]);
        else if (const char* text = kDefaultText[row] > 0 ? StringInGame::GetText(kDefaultText[row]) : nullptr)
            box.SetValue(text);
        m_inputPos[row] = 0;
    }
    m_boxes[1]->SetPassword(true);
    COnlineManager::Create();
}

void CUploadReplayMenu::OnExit() {
    // A running upload ends here; every visit starts with a fresh stage.
    COnlineManager::Destory();
    // The keyboard and the password are dealt with while the boxes still exist: both helpers skip
    // null boxes, so after the reset below they would silently leave that work undone.
    CloseKeyboard();
    ForgetPassword();
    for (auto& box : m_boxes)
        box.reset();
}

void CUploadReplayMenu::ForgetPassword() {
    if (m_boxes[1])
        m_boxes[1]->SetValue("");
    CCustomControl::ForgetConfirmed();
}

CCustomEditBox* CUploadReplayMenu::FocusedBox() const {
    return m_nFocus >= 0 && m_nFocus < kRows ? m_boxes[m_nFocus].get() : nullptr;
}

// The edit flag is shared by the custom controls, so it is cleared even when no box is active;
// left set, it would send GoNext and GoBack down their keyboard branches.
void CUploadReplayMenu::CloseKeyboard() {
    for (auto& box : m_boxes)
        if (box && box->IsActive()) {
            box->SetActive(false);
            box->Reset();
        }
    CCustomControl::s_bIsEditMode = false;
}

// Codes set by this screen for an empty field count as well, so a form that was not sent ends in
// the same result view, with the same way back to the form, as a refused upload.
bool CUploadReplayMenu::StepFailed() const {
    const COnlineStageYoutube* stage = Stage();
    return !stage || stage->GetErrorCode() != 0 || stage->GetState() == COnlineStage::kFailed;
}

void CUploadReplayMenu::Update() {
    COnlineManager::Update();
    if (m_nState == kWaitConfig) {
        // Not busy means only that the configuration stage has finished, not that it succeeded.
        // The return leaves the new upload stage to be looked at on the next frame.
        if (!COnlineManager::IsBusy(ONLINE_STAGE_CONFIG)) {
            COnlineManager::Add(ONLINE_STAGE_YOUTUBE);
            m_nState = kForm;
        }
        return;
    }
    COnlineStageYoutube* stage = Stage();
    const bool stageBusy = COnlineManager::IsBusy(ONLINE_STAGE_YOUTUBE);
    if (m_nState == kForm && !stageBusy) {
        m_nClickSound[9] = CCustomControl::s_bIsEditMode ? -1 : kSfxForm;
        CMenu::Update();
        return;
    }
    // A step is judged only once the stage has gone idle. A full run goes from state 2
    // (information) to 3 (data) to 4 (result); a failure in either step jumps straight to 4.
    if ((m_nState == kSendingInfo || m_nState == kSendingData) && !stageBusy) {
        // A time-out or a lost connection leaves no code but a failed stage: that is no accepted step.
        if (StepFailed()) {
            m_nState = kResult;
        } else if (m_nState == kSendingInfo) {
            const CSelectReplayMenu* list =
                dynamic_cast<const CSelectReplayMenu*>(m_pFactory->GetMenu(kUploadReplayMenuList));
            const uint8_t* replay = list ? list->UploadReplay() : nullptr;
            m_nState = kSendingData;
            // StepFailed has just returned false, so the stage is not null here. Without the list
            // menu or a chosen replay the call gets a null pointer with size 0.
            stage->AddVideoData(replay, replay ? static_cast<int>(CReplaySave::kSlotBytes) : 0);
        } else {
            m_nState = kResult;
        }
    }
    m_nClickSound[9] = -1;
    if (m_nState == kResult)
        CMenu::Update();
}

void CUploadReplayMenu::UpdateTouchpad() {
    if (!TouchEditBox(FocusedBox()))
        CMenu::UpdateTouchpad();
}

void CUploadReplayMenu::OnItemMoveDown() {
    if (m_nState != kForm || CCustomControl::s_bIsEditMode)
        return;
    for (auto& box : m_boxes)
        if (box)
            box->SetActive(false);
    // Starts and wraps in one expression: -1 goes to 0, 0 to 1, 2 to 3, and 3 back to 0.
    m_nFocus = m_nFocus >= 0 && m_nFocus < kRows - 1 ? m_nFocus + 1 : 0;
    if (CCustomEditBox* box = FocusedBox())
        box->SetActive(true);
}

// Needs the form state and a chosen row, so with focus -1 it returns false and changes nothing.
bool CUploadReplayMenu::TypeText(const char* text) {
    CCustomEditBox* box = FocusedBox();
    if (m_nState != kForm || !box || !text)
        return false;
    CloseKeyboard();
    box->SetValue(text);
    return true;
}

void CUploadReplayMenu::GoNext() {
    if (CCustomControl::s_bIsEditMode) {
        // OK on the keyboard: the typed text becomes the field's, and the keyboard's copy goes.
        CCustomEditBox* box = FocusedBox();
        if (box && CCustomControl::isupdate_newname)
            box->SetValue(CCustomControl::newInputName);
        // Cleared only after the copy above. The buffer may hold the password, and being static it
        // would outlive the screen.
        std::memset(CCustomControl::newInputName, 0, sizeof(CCustomControl::newInputName));
        CCustomControl::isupdate_newname = false;
        CloseKeyboard();
        return;
    }
    COnlineStageYoutube* stage = Stage();
    if (m_nState == kForm && stage && !COnlineManager::IsBusy(ONLINE_STAGE_YOUTUBE)) {
        m_nPressedCommand = kCommandNone;
        // The name is checked before the password, so with both empty the message is the one for
        // the name. Nothing is sent: the code goes into the stage, and the result view reads it
        // from there.
        if (!*m_boxes[0]->GetValue()) {
            m_nState = kResult;
            stage->SetErrorCode(kNoUserCode);
        } else if (!*m_boxes[1]->GetValue()) {
            m_nState = kResult;
            stage->SetErrorCode(kNoPasswordCode);
        } else {
            m_nState = kSendingInfo;
            // The entered password, not its stars; the title and description as shown.
            stage->AddVideoInfo(m_boxes[0]->GetText(), m_boxes[1]->GetValue(), m_boxes[2]->GetText(),
                                m_boxes[3]->GetText(), false, true, nullptr);
        }
        return;
    }
    if (m_nState == kResult) {
        // A failed step goes back to the form to try again; an upload done leaves for the list.
        if (stage && StepFailed()) {
            // Any code other than 0 counts as a failure, so it is cleared before the form opens
            // again. The fields keep their text. Without a stage there is nothing to retry on, and
            // the screen leaves for the list instead.
            stage->ResetErrorCode();
            m_nState = kForm;
            m_nPressedCommand = kCommandNone;
            m_bShowBack = true;
            return;
        }
        m_pFactory->ChangeMenu(kUploadReplayMenuList, 0);
    }
}

// With the keyboard open, back closes only the keyboard, and the typed text is not taken over.
// DrawItems clears m_bShowBack while a step runs and in the result view, which blocks leaving at
// those times.
void CUploadReplayMenu::GoBack() {
    if (CCustomControl::s_bIsEditMode) {
        CloseKeyboard();
        return;
    }
    if (m_bShowBack)
        m_pFactory->ChangeMenu(kUploadReplayMenuList, 0);
}

// The point must be 0 or 1, as it indexes the defaults. Only (0, 0) counts as unset; a point with
// a single coordinate at 0 is kept.
void CUploadReplayMenu::ReferencePoint(int point, int& x, int& y) const {
    // The layout file gives frame pixels; without it the points fall back to the design's.
    static constexpr int kDefaults[2][2] = {{46, 40}, {98, 48}};
    m_pFactory->GetReferencePoint(kId, point, x, y);
    if (x == 0 && y == 0) {
        x = SX(kDefaults[point][0]);
        y = SY(kDefaults[point][1]);
    }
}

void CUploadReplayMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    int x = 0, y = 0;
    ReferencePoint(0, x, y);
    g->m_color = kUploadReplayPanelColour;
    g->FillRect(x, y, SX(395), SY(245));
}

// In design units, with the default form point (98, 48), row 2 starts at x 98 - 3 = 95 and y 48 +
// 16 + 100 = 164.
void CUploadReplayMenu::FieldArea(int row, int& x, int& y, int& w, int& h) const {
    ReferencePoint(1, x, y);
    x -= SX(3);
    y += SY(16) + SY(50 * row);
    w = SX(296);
    h = SY(30);
}

void CUploadReplayMenu::DrawItems(CGraphics* g) {
    CCustomEditBox* active = FocusedBox();
    if (CCustomControl::s_bIsEditMode && active && active->IsActive()) {
        active->DrawItems(g, m_pFonts[2], m_pFonts[1], KeyboardSprite(m_pFactory));
        return;
    }
    if (m_nState == kWaitConfig && COnlineManager::IsBusy(ONLINE_STAGE_CONFIG)) {
        m_nMessageTextId = kWaitText;
        DrawWaiting(g, true);
        return;
    }
    m_bShowBack = true;
    int x = 0, y = 0;
    ReferencePoint(1, x, y);
    CFont* font = m_pFonts[2];
    if (m_nState > kWaitConfig && COnlineManager::IsBusy(ONLINE_STAGE_YOUTUBE)) {
        m_bShowNext = m_bShowBack = false;
        const int cx = MenuWidth() / 2;
        if (font) {
            font->SetFontColor(0);
            font->DrawString(g, kProgressText, cx, y + SY(50), 17);
            font->DrawString(g, "0%", cx, y + SY(86), 17);
        }
        if (m_nState == kSendingInfo || m_nState == kSendingData)
            if (ASprite* s = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02)) {
                g->m_color = 0xFFFFFFFFu;
                s->PaintAndUpdateCurrentAnimation(g, 0, SX(230), SY(170), 0, 0, 0);
            }
        return;
    }
    if (m_nState != kResult) {
        for (int row = 0; row < kRows; ++row) {
            const int o = SY(50 * row);
            int fx = 0, fy = 0, fw = 0, fh = 0;
            FieldArea(row, fx, fy, fw, fh);
            CMenuFactory::FillRoundRect(g, fx, fy, fw, fh, m_nFocus == row ? 0xC0202040u : 0xA0000000u);
            if (!font || !m_boxes[row])
                continue;
            font->SetFontColor(0);
            font->DrawString(g, kLabelText[row], x, y + o, 20);
            const char* text = m_boxes[row]->GetText();
            font->UpdateStringSize(text, false);
            const int width = font->GetStringWidth();
            // A text wider than its field runs through it, a unit a frame.
            int shift = 0;
            // With a width of 600 the shift goes 0, 1, up to 600 and then back to 0, so the text
            // runs out to the left before it starts again. The position moves on each draw, not in
            // Update.
            if (width > kRunWidth) {
                shift = m_inputPos[row]++;
                if (m_inputPos[row] > width)
                    m_inputPos[row] = 0;
            } else {
                m_inputPos[row] = 0;
            }
            g->SetClip(x + SX(2), y + SY(22) + o, SX(290), SY(40));
            font->SetFontColor(5);
            font->DrawString(g, text, x + 10 - shift, y + SY(26) + o, 20);
            g->ResetClip();
        }
        return;
    }
    // The result.
    m_bShowBack = false;
    m_bShowNext = true;
    const COnlineStageYoutube* stage = Stage();
    const bool haveService = COnlineManager::GetStage(ONLINE_STAGE_CONFIG) != nullptr;
    const int code = stage ? stage->GetErrorCode() : 0;
    // Worked out again on every draw, from the same tests as in Describe, so the text shown and
    // the result_text reported agree.
    m_bSuccess = haveService && stage && !StepFailed();
    const int text = ResultText(haveService, code, m_bSuccess);
    if (font)
        if (const char* words = StringInGame::GetText(text)) {
            font->SetFontColor(0);
            font->InitPage(words, text == kDoneText || text == kFailedText ? SX(240) : SX(320));
            font->DrawPage(g, words, SX(120) + SX(132), SY(80) + SY(75), 3, 0);
        }
}

void CUploadReplayMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    const COnlineStageYoutube* stage = Stage();
    char line[160];
    // The password is described by its length only; the user's name, as long as its box holds, whole.
    std::snprintf(line, sizeof line, "upload_state=%d stage=%d code=%d user=", m_nState, stage ? stage->GetState() : -1,
                  stage ? stage->GetErrorCode() : 0);
    out += line;
    out += m_boxes[0] ? m_boxes[0]->GetValue() : "";
    std::snprintf(line, sizeof line, " password_len=%d\n",
                  m_boxes[1] ? static_cast<int>(std::strlen(m_boxes[1]->GetValue())) : 0);
    out += line;
    if (m_nState == kResult) {
        const bool haveService = COnlineManager::GetStage(ONLINE_STAGE_CONFIG) != nullptr;
        const bool done = haveService && stage && !StepFailed();
        std::snprintf(line, sizeof line, "result_text=%d\n", ResultText(haveService, stage ? stage->GetErrorCode() : 0, done));
        out += line;
    }
}

void RegisterUploadReplayMenu() { MenuMakers::Set(CUploadReplayMenu::kId, MakeMenu<CUploadReplayMenu>); }
