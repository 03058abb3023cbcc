// Menu 52: the online league's sign-in. A user name and a password on the on-screen keyboard, the
// configuration and the login through the online manager, then the league's table (38) signed in.
#pragma once

#include "menus/EditBox.h"
#include "menus/Menu.h"

#include <memory>

class CMPLoginMenu : public CMenu, public ITextEntry {
public:
    static constexpr int kId = 52;
    static constexpr int kRows = 2;
    // Sign-in states: the form, waiting for the configuration, waiting for the login's reply, signed
    // in (the table next frame), an error shown until back.
    enum LoginState { kForm = 0, kWaitConfig = 1, kWaitLogin = 2, kSignedIn = 3, kError = 4 };
    static constexpr int kTitleText = 2035, kUserText = 1423, kPasswordText = 1424, kWaitText = 2024;
    static constexpr int kNoUserText = 2051, kNoPasswordText = 2052, kNoConnectionText = 2053,
                         kRefusedText = 2054, kFailedText = 2058, kNoServiceText = 2773;
    // The service's code for a wrong user name or password.
    static constexpr int kWrongCredentials = 67;
    static constexpr int kFieldMax = 16;

    explicit CMPLoginMenu(CMenuFactory* factory);
    ~CMPLoginMenu() override;
    int Load() override { return 1; }
    void Update() override;
    void UpdateTouchpad() override;
    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveDown() override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, kTitleText); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;
    // Into the box of the current row, as if typed and confirmed.
    bool TypeText(const char* text) override;
    // The box named by the open keyboard takes text and closes its keyboard.
    void OnRename(const char* text);

    // The error of a login that ended: the service's code for a wrong name or password has its own
    // text; a failure, time-out, lost connection, or a reply that signs nobody in is a failed sign-in.
    static int LoginErrorText(int code);

    int State() const { return m_loginState; }
    int ErrorText() const { return m_errorText; }
    const CCustomEditBox* Box(int row) const { return row >= 0 && row < kRows ? m_boxes[row].get() : nullptr; }
    // The field of a row (its rounded panel, which its text stays inside) in frame pixels.
    void FieldArea(int row, int& x, int& y, int& w, int& h) const;

private:
    CCustomEditBox* OpenBox() const;
    void CloseKeyboard();
    void ShowError(int text);
    // The password goes from its box and the keyboard's buffers.
    void ForgetPassword();
    // Point 0 (the panel) or 1 (the form) of the screen's layout, in frame pixels.
    void ReferencePoint(int point, int& x, int& y) const;

    std::unique_ptr<CCustomEditBox> m_boxes[kRows];
    int m_loginState = kForm;
    int m_errorText = 0;
    // The box whose keyboard is open (0 user name, 1 password), -1 none.
    int m_editBox = -1;
};

void RegisterOnlineLoginMenu();
