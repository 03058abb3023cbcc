// behaviour-trace's human and skill scenes: controller 0 steers home slot 9, who holds the ball on the
// centre spot, from a key script played through a real key pad; the skill scene also tallies the
// touches of each skill move he plays. Used by BehaviourTrace.cpp.
#pragma once

#include "app/input/Keypad.h"
#include "app/input/KeypadKeySource.h"
#include "tools/matchsim/KeyScript.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace MatchSim {
class CRun;
}

class CHumanScene {
public:
    using KeyLine = MatchSim::KeyLine;

    CHumanScene() : m_pad(nullptr), m_source(&m_pad) {}

    // Reads the key script FILE (MatchSim::LoadKeyScript).
    bool Load(const std::string& path);
    // The scripted player on the centre spot with the ball, bound to controller 0 reading the key pad.
    void SetUp(MatchSim::CRun& run);
    // Before tick t: takes the script lines due, echoing each to out, then the pad's frame.
    void BeforeTick(MatchSim::CRun& run, int t, std::string& out);
    // After tick t (skill scene): a skill move of the scripted player starts, touches the ball (the
    // ball's kicks while he is in it, counted from the tick it started) or ends with its line
    // 'move=BEHAVIOUR touches=N'. kicksBefore: the ball's kick count before the tick.
    void ObserveSkill(MatchSim::CRun& run, int kicksBefore, std::string& out);
    // After each tick: how the scripted player follows the pad. While the same pad direction is held
    // and he has the ball, a tick in which his body turns further away from it, to two or more steps,
    // counts as turning away; when the pad is let go, the steps between it and his body then and the
    // ball's place are kept, for how far the ball goes on along the pad's last direction.
    void ObservePad(MatchSim::CRun& run);
    // True when every script line was played; pairs gets " lines=N/M". smoke is set when no line holds
    // a key or an angle (or there is no script): nothing was steered, so the run shows nothing.
    bool Finish(std::string& pairs, bool& smoke) const;
    // The human scene's pad figures: " away=TICKS gap=STEPS carried=UNITS" (gap -1 and carried 0 when
    // the pad was never let go while he had the ball).
    void PadFigures(std::string& pairs) const;
    // The skill scene's verdict: the script played to its end, at least one skill move, and every move
    // touched the ball; a move still running is printed to out; pairs gets " lines=N/M moves=N
    // kinds=DIFFERENT_MOVES untouched=N".
    bool FinishSkill(std::string& out, std::string& pairs, bool& smoke);

private:
    void CloseMove(std::string& out);

    std::vector<KeyLine> m_lines;
    size_t m_next = 0;
    KeyLine m_current{};
    // The skill move being played (0 none), its touches and its clock at the last tick.
    int m_move = 0, m_moveTouches = 0, m_moveClock = 0;
    int m_moves = 0, m_untouched = 0;
    uint64_t m_kinds = 0; // bit b - 140 for each move b played
    // The pad's direction at the last tick (-1 none), his body's steps from it, the ticks he turned
    // away; at the release: the steps, the pad's direction and the ball's place; the ball's last place.
    int m_lastPad = -1, m_lastGap = 0, m_away = 0;
    int m_releaseGap = -1, m_releaseDir = -1;
    int m_releaseX = 0, m_releaseZ = 0, m_ballX = 0, m_ballZ = 0;
    CKeypad m_pad;
    CKeypadKeySource m_source;
};
