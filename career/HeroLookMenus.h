// The hero's look and body screen (91) with its turning 3-D preview and position picker, and the
// created-hero display (92) with his data, growth list and ability chart. Made by RegisterHeroCreateMenus.
#pragma once

#include "career/HeroCreateRules.h"
#include "career/HeroPreview.h"
#include "menus/AbilityChart.h"
#include "menus/ListMenus.h"

#include <string>
#include <vector>

class CBecomeLegend;

// Menu 91: nine properties on the left, the walking hero (or the position picker) on the right.
class CBALPlayerStyleMenu : public CMainMenu {
public:
    enum { kHeight, kWeight, kFoot, kLean, kPosition, kHairTexture, kHairStyle, kSkin, kShoes };
    explicit CBALPlayerStyleMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveLeft() override { StepValue(false); }
    void OnItemMoveRight() override { StepValue(true); }
    void OnItemPageUp() override { m_turn = HeroCreateRules::TurnLeft(m_turn); }
    void OnItemPageDown() override { m_turn = HeroCreateRules::TurnRight(m_turn); }
    void OnItemPressed() override { GoNext(); }
    void UpdateTouchpad() override;
    void GoNext() override;
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Draw3D() override;
    void Describe(std::string& out) const override;

    // The focused row's value one choice down or up, then the texture again.
    void StepValue(bool up);
    // The texture from the current choices.
    void BuildPlayerTexture();
    // The hair mesh the preview wears for a style choice: 0 for style 1, 2 for style 2, none else.
    static int HairMeshOfStyle(int style);

    CHeroPreview m_preview;
    int m_values[HeroCreateRules::kProperties] = {};
    int m_clock = 0;
    int m_turn = 0;
    bool m_turning = false;
    int m_lastX = 0, m_lastY = 0;
    int m_posCursor = 0, m_posUnder = 0;
    bool m_dragging = false;
    // The focus before the touch update ran (kNotTouching outside it): an arrow of the focused row
    // changes its value.
    static constexpr int kNotTouching = -2;
    int m_focusBeforeTouch = kNotTouching;
};

// Menu 92: the hero's data, growth values and skills, with the walking hero and his chart.
class CBALShowPlayerMenu : public CMainMenu {
public:
    static constexpr int TECH_PARAM_TOTAL = 22;
    static constexpr int TECH_PARAM_HIDDEN = HeroCreateRules::kHiddenGrowthLines;
    static constexpr int kVisibleLines = 16;
    explicit CBALShowPlayerMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemPressed() override { GoNext(); }
    void UpdateTouchpad() override;
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Draw3D() override;
    void Describe(std::string& out) const override;

    void InitPlayerHexagon();
    void BuildPlayerTexture();

    CHeroPreview m_preview;
    COctagon m_chart;
    CBecomeLegend* m_pCareer = nullptr;
    std::vector<uint8_t> m_skills;
    int m_frames = 0;
    int m_nameScroll = 0;
    int m_listScroll = 0;
    int m_lastY = -1;
};
