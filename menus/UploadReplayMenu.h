// Menu 107: the replay video upload. Four fields (the video account's name and password, a title and a
// description), the video's information and then the replay itself through the online upload stage,
// and the outcome. Reached from the saved-replay list (106), which it returns to.
#pragma once

#include "menus/EditBox.h"
#include "menus/Menu.h"

#include <memory>

class CUploadReplayMenu : public CMenu, public ITextEntry {
public:
    static constexpr int kId = 107;
    static constexpr int kRows = 4;
    // Upload states: waiting for the configuration, the form, information sent, replay sent, result.
    enum UploadState { kWaitConfig = 0, kForm = 1, kSendingInfo = 2, kSendingData = 3, kResult = 4 };
    // The screen's own codes for an empty name and an empty password.
    static constexpr int kNoUserCode = 73, kNoPasswordCode = 74;
    static constexpr int kTitleText = 2245, kWaitText = 2024, kProgressText = 2246, kDoneText = 2247,
                         kFailedText = 2248, kNoServiceText = 2053, kOtherCodeText = 1515;
    static constexpr int kLabelText[kRows] = {2241, 2242, 2243, 2244};
    // A field's longest text, and the width (design units) beyond which it runs.
    static constexpr int kFieldMax = 39, kRunWidth = 580;

    explicit CUploadReplayMenu(CMenuFactory* factory);
    ~CUploadReplayMenu() override;
    int Load() override { return 1; }
    void Update() override;
    void UpdateTouchpad() override;
    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveDown() override;
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, kTitleText); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;
    // Into the field of the current row, as if typed and confirmed.
    bool TypeText(const char* text) override;

    // The text of a result: no service (stage 0 missing), a code's text, or success and failure.
    static int ResultText(bool haveService, int code, bool uploaded);
    // The text for a server or screen code: 71-76 by table, 1515 for any other.
    static int CodeText(int code);

    int State() const { return m_nState; }
    const CCustomEditBox* Box(int row) const { return row >= 0 && row < kRows ? m_boxes[row].get() : nullptr; }
    // The field of a row (its rounded panel, which its text stays inside) in frame pixels.
    void FieldArea(int row, int& x, int& y, int& w, int& h) const;

private:
    CCustomEditBox* FocusedBox() const;
    void CloseKeyboard();
    // Point 0 (the panel) or 1 (the form) of the screen's layout, in frame pixels.
    void ReferencePoint(int point, int& x, int& y) const;
    // Whether the last step failed: the stage is gone, holds a code, or ended failed.
    bool StepFailed() const;
    // Empties the password wherever the screen and the keyboard keep it.
    void ForgetPassword();

    bool m_bSuccess = false;
    int m_nState = kWaitConfig;
    std::unique_ptr<CCustomEditBox> m_boxes[kRows];
    int m_inputPos[kRows] = {};
};

void RegisterUploadReplayMenu();
