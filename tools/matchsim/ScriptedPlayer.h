// The user's controller played from a key script through a key pad: matchsim's --keys and the whole-match
// tick benchmark with a person's side use it.
#pragma once

#include "tools/matchsim/KeyScript.h"

#include "app/input/Keypad.h"
#include "app/input/KeypadKeySource.h"

#include <string>
#include <vector>

namespace MatchSim {

class CRun;

// Controller 0 playing team 0 from a key script through a key pad.
class CScriptedPlayer {
public:
    // The walk-out's ticks the person watches before he skips it.
    static constexpr int kWalkOutSkipTicks = 60;
    // sideView: the pad turned as the game's side camera turns it (up toward the goal team 0 attacks).
    explicit CScriptedPlayer(bool sideView = false) : m_sideView(sideView), m_source(&m_pad), m_cursor(m_lines) {}
    CScriptedPlayer(const CScriptedPlayer&) = delete;
    CScriptedPlayer& operator=(const CScriptedPlayer&) = delete;
    // Reads the script (wait lines included); false, said on standard error as tool, when it is refused.
    bool Load(const std::string& path, const char* tool) { return LoadKeyScript(path, tool, m_lines, true); }
    // Gives the run's controller 0 the pad and team 0.
    void Bind(CRun& run);
    // Before tick t: the lines due, then the pad's frame and the pad angle.
    void BeforeTick(CRun& run, int t);
    // " ctl=SLOT cpos=X,Z gauge=KIND:POWER" of controller 0.
    static std::string Fields(CRun& run);

private:
    bool m_sideView;
    std::vector<KeyLine> m_lines;
    CKeypad m_pad{nullptr};
    CKeypadKeySource m_source;
    CKeyScriptCursor m_cursor;
};

} // namespace MatchSim
