// Drawing of the tuning editor: its buttons, the panel of the current group's variables and the
// debug overlay's animation history and player lines, on the canvas the game hands over.
#include "tuning/VarsCanvas.h"
#include "tuning/VarsHost.h"
#include "tuning/VarsManager.h"

#include <cstdio>

namespace {
// Layout of the panel and the overlay in the 480x320 space; every line is 14 layout units high.
constexpr int kPanelTop = 64;
constexpr int kPanelWidth = 148;
constexpr int kLineHeight = 14;
constexpr int kTextLeft = 4;
constexpr int kHistoryLeft = 256;
constexpr int kHistoryWidth = 168;
constexpr unsigned kShadeColour = 0x7F000000u;
// The colours of the fonts' codes 0 (white) and 5 (cyan).
constexpr unsigned kTextColour = 0xFFFFFFFFu;
constexpr unsigned kHighlightColour = 0xFF00F6FFu;
constexpr int kDebugLinesGroup = VAR_GRP_DEBUG;
constexpr int kDebugLines = 14;

int Scaled(float v, float scale) { return static_cast<int>(v * scale); }

// The screen y of text line k of the panel (the header is line 0).
int LineY(IVarsCanvas& canvas, int k) {
    return Scaled(static_cast<float>(kPanelTop + kLineHeight * k), canvas.LayoutScaleY());
}

// A half-transparent strip from layout x over lines first to first + count - 1, with the panel's margins.
void Strip(IVarsCanvas& canvas, int layoutX, int layoutWidth, int first, int count) {
    float sy = canvas.LayoutScaleY();
    int top = LineY(canvas, first) - 4;
    canvas.FillRect(Scaled(static_cast<float>(layoutX), canvas.LayoutScaleX()), top,
                    Scaled(static_cast<float>(layoutWidth), canvas.LayoutScaleX()),
                    static_cast<int>(8 + count * kLineHeight * sy), kShadeColour);
}
} // namespace

void Button::draw(IVarsCanvas& canvas) const {
    if (!visible)
        return;
    float sx = canvas.LayoutScaleX(), sy = canvas.LayoutScaleY();
    bool down = state != 0;
    unsigned argb = static_cast<unsigned>(alpha) << 24 | static_cast<unsigned>(down ? pressedRed : red) << 16 |
                    static_cast<unsigned>(down ? pressedGreen : green) << 8 | (down ? pressedBlue : blue);
    int left = Scaled(static_cast<float>(x), sx), top = Scaled(static_cast<float>(y), sy);
    int w = Scaled(static_cast<float>(width), sx), h = Scaled(static_cast<float>(height), sy);
    canvas.FillRect(left, top, w, h, argb);
    canvas.DrawText(label, left + w / 2, top + h / 2, 1 | 2, kTextColour);
}

void VarsManager::displayVars() {
    IVarsCanvas* canvas = s_pHost ? s_pHost->GetVarsCanvas() : nullptr;
    if (!canvas)
        return;
    // Nothing is shown in normal play: no pass is opened then.
    bool anyButton = false;
    for (const Button& b : gVarButtons)
        anyButton |= b.visible;
    if (!anyButton && !m_bVarSettingIsActivated && !m_bVisible)
        return;
    canvas->Begin();
    displayVars(*canvas);
    canvas->End();
}

void VarsManager::displayVars(IVarsCanvas& canvas) {
    for (const Button& b : gVarButtons)
        b.draw(canvas);
    if (m_bVarSettingIsActivated)
        drawPanel(canvas);
    drawExtraDisplays(canvas);
}

void VarsManager::drawPanel(IVarsCanvas& canvas) {
    const bool debug = m_iCurGroupID == kDebugLinesGroup;
    const int lines = debug ? kDebugLines : kVisibleLines;
    Strip(canvas, 0, kPanelWidth, 0, lines + 1);
    const int x = Scaled(static_cast<float>(kTextLeft), canvas.LayoutScaleX());
    char text[kNameLength + 32];
    snprintf(text, sizeof(text), "%02d/%02d %s (%s)", m_iCurGroupID + 1, static_cast<int>(VAR_GRP_COUNT),
             m_iCurGroupID >= 0 && m_iCurGroupID < VAR_GRP_COUNT ? gVarsGroupNames[m_iCurGroupID] : "",
             m_bContinuous ? "cont" : "step");
    canvas.DrawText(text, x, LineY(canvas, 0), 0, kTextColour);
    const int first = groupFirst(m_iCurGroupID);
    if (first < 0)
        return;
    const int size = groupSize(m_iCurGroupID);
    for (int k = 0; k < lines && m_iCurScroll + k < size; ++k) {
        const int index = m_iCurScroll + k;
        const Var& v = m_Vars[first + index];
        const bool selected = index == m_iCurSelection;
        snprintf(text, sizeof(text), selected ? ">%s %d" : "%s %d", v.name, v.value);
        canvas.DrawText(text, x, LineY(canvas, k + 1), 0, selected ? kHighlightColour : kTextColour);
    }
}

CPlayer* VarsManager::getFollowedPlayer() {
    if (m_bCPUAnimHistory && m_CPUPlayerNearestToUser)
        return m_CPUPlayerNearestToUser;
    return getCurrentPlayer();
}

void VarsManager::drawAnimHistory(IVarsCanvas& canvas) {
    if (!m_bVisible)
        return;
    int count = 0;
    while (count < kHistorySlots && getHistoryLine(count))
        ++count;
    if (count == 0)
        return;
    Strip(canvas, kHistoryLeft, kHistoryWidth, 0, count);
    const int x = Scaled(static_cast<float>(kHistoryLeft + kTextLeft), canvas.LayoutScaleX());
    for (int i = 0; i < count; ++i)
        canvas.DrawText(getHistoryLine(i), x, LineY(canvas, i), 0, kTextColour);
}

void VarsManager::drawExtraDisplays(IVarsCanvas& canvas) {
    if (m_iCurGroupID < VAR_GRP_ANIMS || m_iCurGroupID > VAR_GRP_ACCELERATION)
        return;
    drawAnimHistory(canvas);
    CPlayer* player = getFollowedPlayer();
    char text[kNameLength + 48];
    if (m_bVisible && player) {
        // Below the history's ten lines.
        float speed = s_pHost ? s_pHost->GetPlayerMoveSpeed(player) : 0.0f;
        snprintf(text, sizeof(text), "D=%d S=%d T=%d A=%d\nxcurSpd=%.2f", getStatValue(player, 11),
                 getStatValue(player, 2), getStatValue(player, 3), getStatValue(player, 12),
                 static_cast<double>(speed));
        Strip(canvas, kHistoryLeft, kHistoryWidth, kHistorySlots + 1, 2);
        canvas.DrawText(text, Scaled(static_cast<float>(kHistoryLeft + kTextLeft), canvas.LayoutScaleX()),
                        LineY(canvas, kHistorySlots + 1), 0, kTextColour);
    }
    if (m_iCurGroupID != VAR_GRP_ANIMS || !m_bVarSettingIsActivated)
        return;
    // Below the panel: the stat the edited animation follows with the player's value of it, and
    // the animation with its speed for him.
    const int stat = m_Vars[VAR_ANIMS_STAT_ID].value;
    const int anim = m_Vars[VAR_ANIMS_ID].value;
    const int x = Scaled(static_cast<float>(kTextLeft), canvas.LayoutScaleX());
    const int top = kVisibleLines + 2;
    Strip(canvas, 0, kPanelWidth, top, 2);
    snprintf(text, sizeof(text), "%s -> %d", stat >= 0 && stat < 23 ? gStatNames[stat] : "",
             getStatValue(player, stat));
    canvas.DrawText(text, x, LineY(canvas, top), 0, kTextColour);
    char name[kNameLength + 1];
    clipName(anim, name, sizeof(name));
    snprintf(text, sizeof(text), "%s, %d%%", name, getAnimSpeedCoef(static_cast<unsigned>(anim), player));
    canvas.DrawText(text, x, LineY(canvas, top + 1), 0, kTextColour);
}
