// The tuning-variable registry: 466 named integer variables holding the match's constants, the
// per-animation speed coefficients, the lighting sets and the on-screen editor.
// Code everywhere reads VarsManager::m_Vars[i].value by index; the match state creates a manager
// per match, so every match starts from the defaults. Main thread only.
#pragma once

#include "tuning/VarIds.h"

class CGame;
class CPlayer;
class IVarsCanvas;
class IVarsHost;

enum VAR_GRP {
    VAR_GRP_LIGHTS,
    VAR_GRP_PLAYERS,
    VAR_GRP_STADIUM,
    VAR_GRP_AUDIENCE,
    VAR_GRP_HEIGHTS,
    VAR_GRP_GROUND,
    VAR_GRP_LINES,
    VAR_GRP_BALL,
    VAR_GRP_DEFENSE,
    VAR_GRP_PHYSIC,
    VAR_GRP_SHORT_PASS,
    VAR_GRP_TROUGH_PASS,
    VAR_GRP_CROSS_PASS,
    VAR_GRP_LONG_PASS,
    VAR_GRP_SHOOT,
    VAR_GRP_HEAD,
    VAR_GRP_HEAD_SHOOT,
    VAR_GRP_ANIMS,
    VAR_GRP_ANIMS_SPECIAL,
    VAR_GRP_SPEEDS,
    VAR_GRP_BALL_CONTROL,
    VAR_GRP_ACCELERATION,
    VAR_GRP_DPAD,
    VAR_GRP_FOG,
    VAR_GRP_CAM,
    VAR_GRP_DEBUG,
    VAR_GRP_CPU1V1_DEFEND,
    VAR_GRP_CPU_TEAM_DEFEND,
    VAR_GRP_CPU1V1_ATTACK,
    VAR_GRP_CPU_TEAM_ATTACK,
    VAR_GRP_CPU_GK,
    VAR_GRP_USER_ATTACK,
    VAR_GRP_USER_DEFEND,
    VAR_GRP_NET_EFFECT,
    VAR_GRP_PERF_CHECK,
    VAR_GRP_COUNT
};

extern const char* const gVarsGroupNames[VAR_GRP_COUNT];
extern const char* const gStatNames[23];

// One variable. value starts at def; min may lie above max and def outside [min, max] (see
// ClampToRange for what an edit then does).
struct Var {
    int min;
    int max;
    int def;
    int value;
    const char* name; // points into m_sVarStrings
    int step;         // the editor's increment; 0 makes the variable read-only there
    int group;        // VAR_GRP
};

// One entry of the built-in table, in addVar's argument order.
struct VarDef {
    VAR_GRP group;
    int min;
    int max;
    int def;
    const char* name;
    int step;
};

// The value brought into [min, max]: the upper bound is applied first, then the lower one, so a
// variable whose min lies above its max always ends at its min.
inline int ClampToRange(int value, int min, int max) {
    if (value > max)
        value = max;
    if (value < min)
        value = min;
    return value;
}

// A button of the editor, in the 480x320 layout space.
struct Button {
    bool visible;
    int x, y, width, height;
    unsigned char red, green, blue, alpha;
    unsigned char pressedRed, pressedGreen, pressedBlue;
    int state; // 0 up, 1 pressed this frame, 2 held
    const char* label;

    // Pressed while the pointer is down inside a visible button, up otherwise.
    void update(bool down, int px, int py);
    // A visible button: its rectangle scaled to the screen in the pressed colour while not up,
    // else the normal one, and its label centred on it in colour 0.
    void draw(IVarsCanvas& canvas) const;
};

enum VAR_BUTTON {
    VAR_BUTTON_DEBUG,
    VAR_BUTTON_L,
    VAR_BUTTON_R,
    VAR_BUTTON_U,
    VAR_BUTTON_D,
    VAR_BUTTON_A,
    VAR_BUTTON_B,
    VAR_BUTTON_COUNT
};

class VarsManager {
public:
    static constexpr int kVarCount = 466;
    static constexpr int kNameLength = 64;
    static constexpr int kHistorySlots = 10;
    static constexpr int kHistoryLength = 96;
    static constexpr int kVisibleLines = 10;
    static constexpr int kRepeatFrames = 15; // a held U or D moves again every this many frames

    // Registers itself as m_pVarMngr and creates the table with its defaults.
    VarsManager();
    // Forgets the history, the buttons and the editor state; the values stay readable.
    ~VarsManager();
    VarsManager(const VarsManager&) = delete;
    VarsManager& operator=(const VarsManager&) = delete;

    // Creates the 466 records in table order, adjusts 31, 49 and 359 from the game, loads the
    // lighting variables from their set, builds the animation tables and loads animation 0
    // into the editor's animation variables.
    static void createAllVars();
    // Fills the next record (value = default); ignored once all records exist.
    static void addVar(VAR_GRP group, int min, int max, int def, const char* name, int step);
    static bool isInited();
    // The value of variable var; 0 before the table exists or for an id outside 0 .. kVarCount - 1.
    static int currentValue(int var);
    // Every value back to its default.
    static void resetAllVars();

    // Speed of an animation 0 to gNbPlayerAnims - 1 for a player in percent (100 without a player or a
    // table entry). Another animation is a checked contract; Release gives 100.
    static int getAnimSpeedCoef(unsigned int anim, CPlayer* player);
    // coefMin at minStat or below, rising linearly to coefMax at stat 100; 100 without a player.
    static int getCoefFromStat(int stat, int minStat, int coefMin, int coefMax, CPlayer* player);
    // Stat 0 to 22 of the player; 100 for any other index.
    static int getStatValue(CPlayer* player, int stat);

    // Stores the game; the first call also creates the buttons (only "Debug" visible).
    static void setGamePtr(CGame* game);
    // The editor's input step, once per match frame.
    static void handleVars();
    // Draws the visible buttons, the panel while the editor is open, and the overlay's extra
    // displays on the host's canvas, in a 2-D pass of its own; nothing without a canvas.
    static void displayVars();
    // The same on a given canvas.
    static void displayVars(IVarsCanvas& canvas);
    // Adds the animation a followed player starts to the ten-line history.
    static void pushAnimInHistory(int anim, CPlayer* player);
    // The history line i steps back from the newest (0 the newest); null past the first empty slot.
    static const char* getHistoryLine(int i);
    // The first user-controlled player, else the ball owner; null without a match.
    static CPlayer* getCurrentPlayer();
    static CPlayer* getBallOwner();
    // Empties the history and closes the editor and the overlay.
    static void reset();
    // Opens the editor and shows its overlay (the debug key); the overlay's own button closes it.
    static void openEditor();

    // True for every camera mode except 1 (play).
    static bool camModeUsesReplaySettings(int mode);
    // Copy the editor's animation variables 210 to 213 into animation anim's entry, or back; anim is
    // 0 to gNbPlayerAnims - 1 (checked; Release ignores another).
    static void synchroniseAnimTo(unsigned int anim);
    static void synchroniseAnimFrom(unsigned int anim);
    // Reacts to an edited variable 0 to kVarCount - 1 (checked; Release ignores another).
    static void varChangeCallback(int var, int oldValue);

    // The animation tables, one entry per player animation.
    static constexpr int gNbPlayerAnims = 314;
    static int gAnimSpeedFactors[gNbPlayerAnims][2];
    static int gAnimLinkedStat[gNbPlayerAnims];
    static int gAnimStatMinValue[gNbPlayerAnims];

    static Var m_Vars[kVarCount];
    static char m_sVarStrings[kVarCount][kNameLength + 1];
    static int m_iCurVar;
    static int m_iCurGroupID;
    static int m_iCurSelection; // within the current group
    static int m_iCurScroll;
    static bool m_bVarSettingIsActivated;
    static bool m_bVisible;
    static bool m_bContinuous;
    static bool m_bQuittingThisFrame;
    static CGame* m_pGame;
    static VarsManager* m_pVarMngr;
    static char m_animHistory[kHistorySlots][kHistoryLength];
    static int m_animHistoryCur;
    static bool m_bCPUAnimHistory;
    static CPlayer* m_CPUPlayerNearestToUser;
    static Button gVarButtons[VAR_BUTTON_COUNT];

    // The game's side of the registry; null leaves the game's defaults (high detail, 60 frames
    // per second) and no players.
    static IVarsHost* s_pHost;

private:
    static void init();
    static void initAnimSpeeds();
    static void initAnimLinkedStat();
    static void initSpecificAnimScales();
    static void createButtons();
    static int groupFirst(int group);
    static int groupSize(int group);
    static void moveSelection(int delta);
    static void clearHistory();
    // The clip name of an animation without its five-character ending, in lower case.
    static void clipName(int anim, char* out, int size);
    static void drawAnimHistory(IVarsCanvas& canvas);
    static void drawPanel(IVarsCanvas& canvas);
    static void drawExtraDisplays(IVarsCanvas& canvas);
    // The player the history and the overlay follow.
    static CPlayer* getFollowedPlayer();
    static bool s_bButtonsCreated;
    static int s_repeatCounter;
};

// The built-in table in creation order: the index of a variable is its position.
extern const VarDef kVarTable[VarsManager::kVarCount];

// The lighting sets: variables 0 to 24 per set, kept for the whole process.
constexpr int kSettingsSetCount = 5;
constexpr int kSettingsSetSize = 25;
extern int gSettingsSets[kSettingsSetCount][kSettingsSetSize];
extern const int gPlayCamToSettingsSet[10];

// Load variables 0 to 24 from the set of a camera play style and mode (mode other than 1: the
// replay set 3), each clamped to its range; nothing before the table exists or for a play
// style above 9 in mode 1. The To form stores them into that set.
void gSynchroniseSettingsFrom(int style, int mode);
void gSynchroniseSettingsTo(int style, int mode);
