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
    // True when every script line was played; pairs gets " lines=N/M". smoke is set when no line holds
    // a key or an angle (or there is no script): nothing was steered, so the run shows nothing.
    bool Finish(std::string& pairs, bool& smoke) const;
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
    CKeypad m_pad;
    CKeypadKeySource m_source;
};
