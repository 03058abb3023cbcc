// The tuning-variable registry: creation from the built-in table, animation speed coefficients,
// lighting sets and the editor's selection and edit logic. The editor is drawn in VarsDisplay.cpp.
#include "tuning/VarsManager.h"

#include "core/Assert.h"
#include "tuning/VarsHost.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Builds the registry of tuning variables and keeps what hangs on it: speed percentages per
// animation, lighting sets, and the editor's selection, buttons and animation history. The state
// is static, so constructing a manager fills shared tables, and the host pointer has to be set
// before that because creation asks it for its options. Speed queries turn a player's stat into a
// percentage on a straight line between two coefficients; some states and behaviours take that
// line from variables instead. In the editor, handleVars reads the pointer, updates the buttons,
// moves the selection and clamps an edit, then varChangeCallback carries the change into the
// animation tables or to the host.
const char* const gVarsGroupNames[VAR_GRP_COUNT] = {
    "LIGHTS",        "PLAYERS",         "STADIUM",       "AUDIENCE",
    "HEIGHTS",       "GROUND",          "LINES",         "BALL",
    "DEFENSE",       "PHYSIC",          "SHORT_PASS",    "TROUGH_PASS",
    "CROSS_PASS",    "LONG_PASS",       "SHOOT",         "HEAD",
    "HEAD SHOOT",    "ANIMS",           "ANIMS SPECIAL", "SPEEDS",
    "BALL CONTROL",  "ACCELERATION",    "DPAD",          "FOG",
    "CAM",           "DEBUG",           "CPU1V1 DEFEND", "CPU TEAM DEFEND",
    "CPU1V1 ATTACK", "CPU TEAM ATTACK", "CPU GK",        "USER ATTACK",
    "USER DEFEND",   "NET EFFECT",      "PERF_CHECK",
};

// Indexed by the same stat number, 0 to 22, that getStatValue takes and gAnimLinkedStat holds, so
// the order has to match the host's stat record.
const char* const gStatNames[23] = {
    "Attack",    "Power",    "Speed",   "Technique", "Reaction",     "Defend",     "Stamina",   "Team_Work",
    "GK_Skill",  "Pass",     "Head",    "Dribble",   "Acceleration", "Body_Force", "Finishing", "Jumping",
    "Influence", "SetPiece", "Marking", "Tackling",  "OneOnOne",     "RushOut",    "Handling",
};

// Play sets 0 to 2 and the replay set 3 start alike but are stored into separately.
int gSettingsSets[kSettingsSetCount][kSettingsSetSize] = {
    {0, -159, -45, 0, 1, 20, -46, 0, 255, 255, 255, 255, 255, 255, 0, 1, 1, 85, 80, 256, 512, 35, 0, 0, 1},
    {0, -159, -45, 0, 1, 20, -46, 0, 255, 255, 255, 255, 255, 255, 0, 1, 1, 85, 80, 256, 512, 35, 0, 0, 1},
    {0, -159, -45, 0, 1, 20, -46, 0, 255, 255, 255, 255, 255, 255, 0, 1, 1, 85, 80, 256, 512, 35, 0, 0, 1},
    {1, 65, 45, 0, 1, 20, -46, 0, 255, 255, 255, 255, 255, 255, 0, 1, 1, 88, 88, 300, 512, 35, 0, 0, 1},
    {},
};
// Indexed by camera play style: style 4 uses set 1, style 5 uses set 2 and the rest share set 0.
// The replay set does not appear here because SettingsSetOf picks it from the mode alone.
const int gPlayCamToSettingsSet[10] = {0, 0, 0, 0, 1, 2, 0, 0, 0, 0};

namespace {
constexpr int kReplaySet = 3;
constexpr int kPlayStyleCount = 10;
constexpr int kPlayCameraMode = 1;
// Gates currentValue and both gSynchroniseSettings functions, which do nothing useful until
// createAllVars has filled the records.
bool gInited = false;

// (animation, stat, minimum stat, coefficient at the minimum, coefficient at 100), applied in order.
struct SpecificAnimScale {
    int anim, stat, minStat, coefMin, coefMax;
};
// An animation without a row keeps the neutral entry from the two fillers that run earlier. The
// anim column is used as an index without a check, so it must stay below gNbPlayerAnims.
constexpr SpecificAnimScale kSpecificAnimScales[] = {
    {0, 6, 50, 60, 200},    {1, 2, 60, 145, 145},   {2, 2, 65, 130, 145},   {3, 2, 65, 100, 110},
    {5, 13, 65, 120, 130},  {6, 13, 65, 120, 130},  {7, 18, 60, 160, 180},  {10, 2, 65, 120, 140},
    {13, 4, 50, 100, 150},  {14, 4, 50, 140, 170},  {15, 4, 50, 145, 160},  {16, 4, 50, 100, 150},
    {18, 3, 70, 140, 160},  {19, 3, 65, 133, 166},  {20, 3, 65, 100, 110},  {21, 3, 50, 100, 133},
    {23, 3, 50, 110, 110},  {24, 3, 50, 125, 140},  {25, 3, 65, 100, 130},  {26, 3, 65, 100, 130},
    {28, 3, 65, 110, 125},  {29, 3, 65, 110, 125},  {30, 3, 65, 115, 130},  {31, 3, 65, 115, 130},
    {32, 3, 65, 140, 160},  {33, 3, 50, 100, 125},  {34, 3, 50, 100, 125},  {35, 3, 50, 50, 160},
    {36, 3, 65, 125, 175},  {37, 3, 65, 100, 133},  {38, 3, 65, 100, 150},  {39, 3, 65, 110, 135},
    {40, 3, 65, 133, 166},  {41, 3, 70, 130, 155},  {42, 3, 70, 120, 150},  {43, 3, 65, 120, 150},
    {50, 0, 65, 125, 140},  {51, 3, 65, 150, 150},  {52, 3, 65, 125, 150},  {53, 9, 70, 130, 135},
    {55, 3, 65, 110, 120},  {56, 10, 65, 100, 133}, {57, 10, 65, 100, 133}, {58, 10, 65, 120, 140},
    {59, 10, 65, 100, 133}, {61, 11, 65, 75, 180},  {62, 11, 65, 75, 180},  {63, 9, 60, 110, 180},
    {64, 9, 60, 130, 180},  {66, 9, 65, 100, 120},  {67, 9, 65, 115, 130},  {68, 0, 65, 170, 200},
    {69, 3, 65, 100, 140},  {72, 0, 65, 180, 210},  {73, 0, 65, 135, 170},  {74, 0, 65, 100, 166},
    {77, 6, 50, 133, 145},  {78, 13, 65, 100, 133}, {80, 13, 65, 133, 145}, {82, 11, 65, 90, 140},
    {83, 11, 65, 100, 150}, {84, 11, 65, 100, 140}, {86, 19, 65, 120, 140}, {87, 5, 50, 150, 170},
    {88, 5, 50, 130, 170},  {90, 5, 50, 130, 130},  {92, 5, 65, 145, 155},  {93, 5, 65, 145, 155},
    {94, 5, 65, 145, 155},  {95, 5, 65, 145, 155},  {100, 5, 65, 145, 155}, {101, 4, 65, 140, 150},
    {102, 4, 65, 140, 150}, {97, 5, 50, 120, 130},  {99, 4, 65, 200, 220},  {106, 6, 50, 60, 100},
    {117, 2, 65, 100, 135}, {124, 3, 65, 108, 130}, {125, 3, 65, 120, 140}, {127, 3, 70, 100, 145},
    {128, 3, 65, 100, 200},
};

// Player states and behaviours that choose their own speed variables.
constexpr int kStateLongPass = 12;
constexpr int kStateShoot = 13;
// In these behaviours animations 25 and 26 take their speed from the TURN_45_FAST variables
// instead of their table entries.
constexpr int kTurnBehaviors[] = {3, 39, 40, 224, 225};

// Returns a reference into the table without a range check, so it is meant for the VAR_ constants.
int& VarValue(int i) { return VarsManager::m_Vars[i].value; }
} // namespace

// Column 0 is the percentage at the animation's minimum stat or below, column 1 the percentage at
// stat 100.
int VarsManager::gAnimSpeedFactors[gNbPlayerAnims][2];
int VarsManager::gAnimLinkedStat[gNbPlayerAnims];
int VarsManager::gAnimStatMinValue[gNbPlayerAnims];
Var VarsManager::m_Vars[kVarCount];
char VarsManager::m_sVarStrings[kVarCount][kNameLength + 1];
// The number of records filled so far, which is also the index addVar writes next and the bound
// for the group searches and resetAllVars.
int VarsManager::m_iCurVar = 0;
int VarsManager::m_iCurGroupID = 0;
// An offset from the group's first record, not a table index: the edited variable is
// groupFirst(m_iCurGroupID) plus this.
int VarsManager::m_iCurSelection = 0;
int VarsManager::m_iCurScroll = 0;
bool VarsManager::m_bVarSettingIsActivated = false;
bool VarsManager::m_bVisible = false;
bool VarsManager::m_bContinuous = false;
bool VarsManager::m_bQuittingThisFrame = false;
CGame* VarsManager::m_pGame = nullptr;
VarsManager* VarsManager::m_pVarMngr = nullptr;
// An empty first character marks a free slot, and reading back stops at the first one.
char VarsManager::m_animHistory[kHistorySlots][kHistoryLength];
int VarsManager::m_animHistoryCur = 0;
bool VarsManager::m_bCPUAnimHistory = false;
CPlayer* VarsManager::m_CPUPlayerNearestToUser = nullptr;
Button VarsManager::gVarButtons[VAR_BUTTON_COUNT];
// Not owned. Most uses test it for null and fall back to a neutral result, but createAllVars reads
// the options only once, so a host set later does not change them.
IVarsHost* VarsManager::s_pHost = nullptr;
bool VarsManager::s_bButtonsCreated = false;
int VarsManager::s_repeatCounter = 0;

// The group, selection and scroll are set by createAllVars. The game pointer stays null until
// setGamePtr is called.
VarsManager::VarsManager() {
    m_pVarMngr = this;
    m_iCurVar = 0;
    m_animHistoryCur = 0;
    m_bVarSettingIsActivated = false;
    m_bVisible = false;
    m_bContinuous = false;
    m_bQuittingThisFrame = false;
    m_bCPUAnimHistory = false;
    createAllVars();
    clearHistory();
    m_pGame = nullptr;
}

// m_Vars itself is left alone, so direct reads still see the last values while currentValue
// returns 0.
VarsManager::~VarsManager() {
    // Makes the next setGamePtr, handleVars or openEditor lay the buttons out afresh.
    s_bButtonsCreated = false;
    clearHistory();
    m_iCurVar = 0;
    m_iCurGroupID = 0;
    m_iCurSelection = 0;
    m_iCurScroll = 0;
    m_bVarSettingIsActivated = false;
    m_bVisible = false;
    m_bQuittingThisFrame = false;
    // The table is empty now: the next owner builds it again (a later isInited() that still said yes
    // left every reset a no-op and the last values in place).
    gInited = false;
    // A manager constructed after this one has already put itself here and must stay registered.
    if (m_pVarMngr == this)
        m_pVarMngr = nullptr;
}

// The default is stored as given, without clamping, so a variable can start outside its range
// until something clamps it.
void VarsManager::addVar(VAR_GRP group, int min, int max, int def, const char* name, int step) {
    if (m_iCurVar >= kVarCount)
        return;
    Var& v = m_Vars[m_iCurVar];
    // The name is copied and cut to kNameLength characters, so v.name does not depend on the
    // caller's string.
    snprintf(m_sVarStrings[m_iCurVar], sizeof(m_sVarStrings[m_iCurVar]), "%s", name);
    v.min = min;
    v.max = max;
    v.def = def;
    v.value = def;
    v.name = m_sVarStrings[m_iCurVar];
    v.step = step;
    v.group = group;
    ++m_iCurVar;
}

// The order matters: records first, then the lighting set, then the neutral animation tables, the
// specific rows over them, and last the editor's copy of animation 0.
void VarsManager::createAllVars() {
    bool highDetail = s_pHost ? s_pHost->IsHighDetail() : true;
    int fps = s_pHost ? s_pHost->GetFpsModify() : 60;
    m_iCurVar = 0;
    for (const VarDef& d : kVarTable) {
        // Taken before addVar advances the counter, so it names the record just filled.
        int index = m_iCurVar;
        addVar(d.group, d.min, d.max, d.def, d.name, d.step);
        Var& v = m_Vars[index];
        // Only value is adjusted here, not def, so resetAllVars later drops these choices and
        // returns to the table's default.
        if (index == VAR_STADIUM_LM_FILTER_FAR && !highDetail)
            v.value = ClampToRange(5 < v.max ? 5 : v.max, v.min, v.max);
        else if (index == VAR_AUDIENCE_MULTIPLE_COLORS)
            v.value = ClampToRange(highDetail ? 1 : 0, v.min, v.max);
        else if (index == VAR_DEBUG_MODIFY_FPS)
            v.value = ClampToRange(fps, v.min, v.max);
    }
    // Has to come before the lighting load below, which returns at once while the flag is false.
    gInited = true;
    // Style 0 in play mode means set 0. The sets outlive the manager, so anything stored there by
    // gSynchroniseSettingsTo replaces the table defaults of variables 0 to 24.
    gSynchroniseSettingsFrom(0, kPlayCameraMode);
    initAnimSpeeds();
    initAnimLinkedStat();
    // Must follow the two neutral fillers, which would otherwise wipe these rows.
    initSpecificAnimScales();
    m_iCurGroupID = VAR_GRP_SHOOT;
    m_iCurSelection = 0;
    m_iCurScroll = 0;
    init();
}

bool VarsManager::isInited() { return gInited; }

int VarsManager::currentValue(int var) { return gInited && var >= 0 && var < kVarCount ? m_Vars[var].value : 0; }

// Writes the values directly without varChangeCallback, so neither the host nor the animation
// tables hear of it, and the lighting variables get their defaults rather than their set's values.
void VarsManager::resetAllVars() {
    for (int i = 0; i < m_iCurVar; ++i)
        m_Vars[i].value = m_Vars[i].def;
}

void VarsManager::init() { synchroniseAnimFrom(0); }

void VarsManager::initAnimSpeeds() {
    for (auto& factors : gAnimSpeedFactors) {
        factors[0] = 100;
        factors[1] = 100;
    }
}

// With both coefficients at 100 the linked stat has no effect, so stat 0 and minimum 50 are just
// valid placeholders.
void VarsManager::initAnimLinkedStat() {
    for (int i = 0; i < gNbPlayerAnims; ++i) {
        gAnimLinkedStat[i] = 0;
        gAnimStatMinValue[i] = 50;
    }
}

void VarsManager::initSpecificAnimScales() {
    for (const SpecificAnimScale& s : kSpecificAnimScales) {
        gAnimLinkedStat[s.anim] = s.stat;
        gAnimStatMinValue[s.anim] = s.minStat;
        gAnimSpeedFactors[s.anim][0] = s.coefMin;
        gAnimSpeedFactors[s.anim][1] = s.coefMax;
    }
}

// The fallback of 100 is the top of the coefficient line, so a player queried without a host gets
// the animation's maximum coefficient.
int VarsManager::getStatValue(CPlayer* player, int stat) {
    if (stat < 0 || stat > 22 || !player || !s_pHost)
        return 100;
    return s_pHost->GetPlayerStat(player, stat);
}

// Animation 0's row (stat 6, minimum 50, 60 to 200) gives a player with 75 in that stat 60 + 140 *
// 25 / 50 = 130 percent.
int VarsManager::getCoefFromStat(int stat, int minStat, int coefMin, int coefMax, CPlayer* player) {
    if (!player)
        return 100;
    // Avoids a division by zero in the last line, where the span would be 100 - 100.
    if (minStat == 100)
        return coefMax;
    int above = getStatValue(player, stat) - minStat;
    if (above < 0)
        above = 0;
    // Multiplies before dividing so that integer division loses less: from 130 to 145 with minimum
    // 65, stat 80 gives 130 + 225 / 35 = 136. Only the lower end is clamped, so a stat above 100
    // would go past coefMax.
    return coefMin + (coefMax - coefMin) * above / (100 - minStat);
}

int VarsManager::getAnimSpeedCoef(unsigned int anim, CPlayer* player) {
    ELEVEN_ASSERT(anim < static_cast<unsigned>(gNbPlayerAnims), "player animation outside the tables");
    if (anim >= static_cast<unsigned>(gNbPlayerAnims))
        return 100;
    // The table result is the answer unless one of the cases below replaces it, and it is also
    // what remains when there is no player or host to ask for a state.
    int c = getCoefFromStat(gAnimLinkedStat[anim], gAnimStatMinValue[anim], gAnimSpeedFactors[anim][0],
                            gAnimSpeedFactors[anim][1], player);
    if (!player || !s_pHost)
        return c;
    // The long pass and shoot states return on their own, so the turn behaviours further down are
    // not considered in them.
    int state = s_pHost->GetPlayerStateId(player);
    if (state == kStateLongPass) {
        if (anim == 63)
            return getCoefFromStat(9, 65, VarValue(VAR_SPECIAL_LPASS_SPEC_SHOOT_SPD_MIN),
                                   VarValue(VAR_SPECIAL_LPASS_SPEC_SHOOT_SPD_MAX), player);
        return c;
    }
    if (state == kStateShoot) {
        int first;
        switch (anim) {
        case 50:
            first = VAR_SPECIAL_SHOOT_KICK_SPD_MIN;
            break;
        case 51:
            first = VAR_SPECIAL_SHOOT_KICK90_SPD_MIN;
            break;
        case 67:
            first = VAR_SPECIAL_SHOOT_K90_STRONG_SPD_MIN;
            break;
        default:
            return c;
        }
        // Takes the maximum from the variable right after the minimum, so each of these MIN and
        // MAX pairs must stay adjacent in the table.
        return getCoefFromStat(0, 65, VarValue(first), VarValue(first + 1), player);
    }
    if (anim == 25 || anim == 26) {
        int behavior = s_pHost->GetPlayerBehavior(player);
        for (int b : kTurnBehaviors)
            if (behavior == b)
                return getCoefFromStat(3, 65, VarValue(VAR_SPECIAL_TURN_45_FAST_SPD_MIN),
                                       VarValue(VAR_SPECIAL_TURN_45_FAST_SPD_MAX), player);
    }
    return c;
}

bool VarsManager::camModeUsesReplaySettings(int mode) { return mode != kPlayCameraMode; }

// The set a camera play style and mode use, or -1 for none.
static int SettingsSetOf(int style, int mode) {
    // Tested before the style, so outside play mode the style is ignored and may be out of range.
    if (mode != kPlayCameraMode)
        return kReplaySet;
    if (style < 0 || style >= kPlayStyleCount)
        return -1;
    return gPlayCamToSettingsSet[style];
}

// Overwrites the current values of variables 0 to 24; unsaved edits are lost unless
// gSynchroniseSettingsTo ran for their set first.
void gSynchroniseSettingsFrom(int style, int mode) {
    int set = SettingsSetOf(style, mode);
    if (!gInited || set < 0)
        return;
    for (int i = 0; i < kSettingsSetSize; ++i) {
        Var& v = VarsManager::m_Vars[i];
        // The set keeps its raw number while the variable gets the clamped one, so storing back
        // after a load can change the set.
        v.value = ClampToRange(gSettingsSets[set][i], v.min, v.max);
    }
}

void gSynchroniseSettingsTo(int style, int mode) {
    int set = SettingsSetOf(style, mode);
    if (!gInited || set < 0)
        return;
    for (int i = 0; i < kSettingsSetSize; ++i)
        gSettingsSets[set][i] = VarsManager::m_Vars[i].value;
}

void VarsManager::synchroniseAnimTo(unsigned int anim) {
    ELEVEN_ASSERT(anim < static_cast<unsigned>(gNbPlayerAnims), "player animation outside the tables");
    if (anim >= static_cast<unsigned>(gNbPlayerAnims))
        return;
    Var& maxSpeed = m_Vars[VAR_ANIMS_ANM_MAX_SPD];
    // Keeps the speed from falling as the stat rises: a minimum of 120 with a maximum of 110 lifts
    // the maximum to 120, as far as its own range allows. The variable changes too, so the panel
    // shows the new figure.
    if (maxSpeed.value < VarValue(VAR_ANIMS_ANM_MIN_SPD))
        maxSpeed.value = ClampToRange(VarValue(VAR_ANIMS_ANM_MIN_SPD), maxSpeed.min, maxSpeed.max);
    gAnimSpeedFactors[anim][0] = VarValue(VAR_ANIMS_ANM_MIN_SPD);
    gAnimSpeedFactors[anim][1] = maxSpeed.value;
    gAnimLinkedStat[anim] = VarValue(VAR_ANIMS_STAT_ID);
    gAnimStatMinValue[anim] = VarValue(VAR_ANIMS_STAT_MIN);
}

void VarsManager::synchroniseAnimFrom(unsigned int anim) {
    ELEVEN_ASSERT(anim < static_cast<unsigned>(gNbPlayerAnims), "player animation outside the tables");
    if (anim >= static_cast<unsigned>(gNbPlayerAnims))
        return;
    // The order must match the four consecutive variables starting at VAR_ANIMS_STAT_ID, because
    // the loop pairs them by position.
    const int values[4] = {gAnimLinkedStat[anim], gAnimStatMinValue[anim], gAnimSpeedFactors[anim][0],
                           gAnimSpeedFactors[anim][1]};
    for (int i = 0; i < 4; ++i) {
        Var& v = m_Vars[VAR_ANIMS_STAT_ID + i];
        v.value = ClampToRange(values[i], v.min, v.max);
    }
}

// Runs after the new value is stored: it reads that from m_Vars and gets only the old one as an
// argument.
void VarsManager::varChangeCallback(int var, int oldValue) {
    ELEVEN_ASSERT(var >= 0 && var < kVarCount, "tuning variable id outside the table");
    if (var < 0 || var >= kVarCount)
        return;
    int value = m_Vars[var].value;
    switch (var) {
    case VAR_ANIMS_CPU_DEBUG:
        m_bCPUAnimHistory = value != 0;
        break;
    case VAR_ANIMS_ID:
        // The variables still hold the old animation's settings, so they are saved before the new
        // animation's are loaded. Going from 5 to 6 writes entry 5, then reads entry 6; the other
        // order would lose the edits.
        synchroniseAnimTo(static_cast<unsigned>(oldValue));
        synchroniseAnimFrom(static_cast<unsigned>(value));
        break;
    // This stores all four animation variables. The linked stat and its minimum have no case of
    // their own, so an edit to them reaches the tables with the next speed edit or change of
    // animation.
    case VAR_ANIMS_ANM_MIN_SPD:
    case VAR_ANIMS_ANM_MAX_SPD:
        synchroniseAnimTo(static_cast<unsigned>(VarValue(VAR_ANIMS_ID)));
        break;
    case VAR_GROUND_TEX_ID:
    case VAR_GROUND_TILING_RATIO:
    case VAR_ANIMS_BLENDING:
    case VAR_DEBUG_MODIFY_FPS:
        if (s_pHost)
            s_pHost->OnVarChanged(var, value);
        break;
    default:
        break;
    }
}

CPlayer* VarsManager::getCurrentPlayer() {
    if (!s_pHost)
        return nullptr;
    if (CPlayer* user = s_pHost->GetUserPlayer())
        return user;
    return s_pHost->GetBallOwner();
}

// Prefers the ball owner and falls back to the user's player, the reverse of getCurrentPlayer;
// null when neither exists.
CPlayer* VarsManager::getBallOwner() {
    if (s_pHost)
        if (CPlayer* owner = s_pHost->GetBallOwner())
            return owner;
    return getCurrentPlayer();
}

void VarsManager::clearHistory() {
    for (auto& line : m_animHistory)
        line[0] = '\0';
    m_animHistoryCur = 0;
}

// Leaves the variables, group and selection as they are. The buttons are hidden by the next
// handleVars, which finds the editor closed.
void VarsManager::reset() {
    clearHistory();
    m_bVarSettingIsActivated = false;
    m_bVisible = false;
}

void VarsManager::openEditor() {
    // Must come before the flags are raised below, since createButtons hides every button except
    // Debug.
    if (!s_bButtonsCreated)
        createButtons();
    m_bVarSettingIsActivated = true;
    m_bVisible = true;
    for (Button& b : gVarButtons)
        b.visible = true;
}

// size must be at least 1, because the terminator is always written. A negative animation or an
// unknown clip gives an empty string.
void VarsManager::clipName(int anim, char* out, int size) {
    const char* clip = s_pHost && anim >= 0 ? s_pHost->GetAnimationName(anim) : nullptr;
    if (!clip)
        clip = "";
    // The clip name loses its ".anim" ending and is shown in lower case.
    size_t length = strlen(clip);
    // Cuts five characters whatever they are: "Run.anim" becomes "run", and a name of five
    // characters or fewer becomes empty.
    length = length > 5 ? length - 5 : 0;
    if (length > static_cast<size_t>(size) - 1)
        length = static_cast<size_t>(size) - 1;
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<char>(tolower(static_cast<unsigned char>(clip[i])));
    out[length] = '\0';
}

void VarsManager::pushAnimInHistory(int anim, CPlayer* player) {
    // Advances before writing, so after clearHistory the first line goes to slot 1.
    ++m_animHistoryCur;
    if (m_animHistoryCur > kHistorySlots - 1) {
        m_animHistoryCur = 0;
        m_animHistory[kHistorySlots - 1][0] = '\0';
    }
    char name[kNameLength + 1];
    clipName(anim, name, sizeof(name));
    char* line = m_animHistory[m_animHistoryCur];
    int coef = getAnimSpeedCoef(static_cast<unsigned>(anim), player);
    snprintf(line, kHistoryLength, "%s (%03d%%)", name, coef);
    // The animation number replaces the line's first three characters.
    char number[8];
    snprintf(number, sizeof(number), "%03d", anim);
    // Copies three characters without a terminator, so the rest of the line stays. The percentage
    // suffix makes even a line with an empty name long enough. Animation 7 with clip "Kick.anim"
    // at 100 percent turns "kick (100%)" into "007k (100%)".
    memcpy(line, number, 3);
}

// Walks from the newest slot instead of jumping to i, so that an empty slot ends the list for
// everything older as well.
const char* VarsManager::getHistoryLine(int i) {
    if (i < 0 || i >= kHistorySlots)
        return nullptr;
    for (int k = 0; k <= i; ++k) {
        int slot = m_animHistoryCur - k;
        // Stepping back past slot 0 continues at slot 8, because the push that wrapped to slot 0
        // emptied slot 9. With the newest line in slot 1, two steps back give -1 + 9 = 8.
        if (slot < 0)
            slot += kHistorySlots - 1;
        if (m_animHistory[slot][0] == '\0')
            return nullptr;
        if (k == i)
            return m_animHistory[slot];
    }
    return nullptr;
}

void Button::update(bool down, int px, int py) {
    // The right and bottom edges are exclusive: a button at x 4 with width 44 covers 4 to 47.
    bool inside = visible && down && px >= x && px < x + width && py >= y && py < y + height;
    if (!inside)
        state = 0;
    else
        state = state == 0 ? 1 : 2;
}

void VarsManager::createButtons() {
    // The labels follow the order of VAR_BUTTON, since the loop uses one index for both.
    static const char* const kLabels[VAR_BUTTON_COUNT] = {"Debug", "L", "R", "U", "D", "A", "B"};
    for (int i = 0; i < VAR_BUTTON_COUNT; ++i) {
        Button& b = gVarButtons[i];
        // Zeroes the press state and the normal colour, so a button that is not pressed is drawn
        // black with the alpha set below.
        b = Button{};
        if (i == VAR_BUTTON_DEBUG) {
            b.x = 432;
            b.y = 136;
            b.width = b.height = 48;
        } else {
            // Puts the six buttons in a row with gaps of 4 units: L starts at 4, R at 52 and B at
            // 244.
            b.x = 4 + 48 * (i - 1);
            b.y = 4;
            b.width = b.height = 44;
        }
        b.alpha = 224;
        b.pressedRed = 255;
        b.pressedGreen = 128;
        b.pressedBlue = 128;
        b.label = kLabels[i];
        b.visible = i == VAR_BUTTON_DEBUG;
    }
    s_bButtonsCreated = true;
}

void VarsManager::setGamePtr(CGame* game) {
    if (!s_bButtonsCreated)
        createButtons();
    // Hides the editing buttons on each call, not just the first, while Debug keeps its current
    // visibility.
    for (int i = VAR_BUTTON_L; i < VAR_BUTTON_COUNT; ++i)
        gVarButtons[i].visible = false;
    m_pGame = game;
}

// The editor and the panel add an offset to this index, so a group's variables must be contiguous
// in kVarTable.
int VarsManager::groupFirst(int group) {
    for (int i = 0; i < m_iCurVar; ++i)
        if (m_Vars[i].group == group)
            return i;
    return -1;
}

int VarsManager::groupSize(int group) {
    int n = 0;
    for (int i = 0; i < m_iCurVar; ++i)
        n += m_Vars[i].group == group;
    return n;
}

// The upper bound is applied before the lower one, so an empty group, whose last index is -1,
// still ends at selection 0.
void VarsManager::moveSelection(int delta) {
    int last = groupSize(m_iCurGroupID) - 1;
    int s = m_iCurSelection + delta;
    if (s > last)
        s = last;
    if (s < 0)
        s = 0;
    m_iCurSelection = s;
    // Scrolls just far enough to keep the selection in a window of ten lines: with scroll 0,
    // selection 12 moves it to 3, showing 3 to 12.
    if (m_iCurSelection < m_iCurScroll)
        m_iCurScroll = m_iCurSelection;
    else if (m_iCurSelection > m_iCurScroll + kVisibleLines - 1)
        m_iCurScroll = m_iCurSelection - (kVisibleLines - 1);
}

void VarsManager::handleVars() {
    m_bQuittingThisFrame = false;
    if (!s_bButtonsCreated)
        createButtons();
    if (!m_bVarSettingIsActivated) {
        m_bVisible = false;
        for (Button& b : gVarButtons)
            b.visible = false;
        return;
    }
    if (!m_bVisible)
        return;

    gVarButtons[VAR_BUTTON_DEBUG].visible = true;
    int px = 0, py = 0;
    // Without a host the pointer counts as up, which returns every button to state 0.
    bool down = s_pHost && s_pHost->GetLayoutPointer(&px, &py);
    for (Button& b : gVarButtons)
        b.update(down, px, py);
    // True for a single frame per touch, while held below covers that frame and the following
    // ones.
    auto pressed = [](int b) { return gVarButtons[b].state == 1; };
    auto held = [](int b) { return gVarButtons[b].state != 0; };

    if (pressed(VAR_BUTTON_DEBUG)) {
        // The editor is open whenever this point is reached, so the toggle closes it. The overlay
        // flag and the Debug button are cleared by the next call.
        m_bVarSettingIsActivated = !m_bVarSettingIsActivated;
        m_bQuittingThisFrame = true;
        for (int i = VAR_BUTTON_L; i < VAR_BUTTON_COUNT; ++i)
            gVarButtons[i].visible = m_bVarSettingIsActivated;
        if (!m_bVarSettingIsActivated)
            return;
    }

    if (pressed(VAR_BUTTON_U) || pressed(VAR_BUTTON_D)) {
        moveSelection(pressed(VAR_BUTTON_U) ? -1 : 1);
        s_repeatCounter = 0;
    } else if (held(VAR_BUTTON_U) || held(VAR_BUTTON_D)) {
        // The counter starts from 0 at the press, so holding moves the selection again on the 15th
        // frame after it, then the 30th and so on.
        if (++s_repeatCounter % kRepeatFrames == 0)
            moveSelection(held(VAR_BUTTON_U) ? -1 : 1);
    }

    if (pressed(VAR_BUTTON_A)) {
        m_iCurGroupID = (m_iCurGroupID + 1) % VAR_GRP_COUNT;
        // The new group may be shorter, so the old offset could point past its end.
        m_iCurSelection = 0;
        m_iCurScroll = 0;
    }
    if (pressed(VAR_BUTTON_B))
        m_bContinuous = !m_bContinuous;

    // In continuous mode a held button changes the value by one step every frame; otherwise each
    // touch changes it once.
    bool lower = m_bContinuous ? held(VAR_BUTTON_L) : pressed(VAR_BUTTON_L);
    bool raise = m_bContinuous ? held(VAR_BUTTON_R) : pressed(VAR_BUTTON_R);
    // Looked up after the group button is handled, and -1 for a group without variables, which the
    // next test rejects.
    int first = groupFirst(m_iCurGroupID);
    if ((lower || raise) && first >= 0) {
        int index = first + m_iCurSelection;
        Var& v = m_Vars[index];
        int old = v.value;
        int value = old;
        if (lower)
            value -= v.step;
        if (raise)
            value += v.step;
        // A step past the end stops at the bound: value 9 with step 5 and maximum 10 gives 10.
        v.value = ClampToRange(value, v.min, v.max);
        // Called even when clamping left the value as it was, so the callback has to cope with
        // equal old and new values.
        varChangeCallback(index, old);
    }
}
