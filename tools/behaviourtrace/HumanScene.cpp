// behaviour-trace's human and skill scenes: the key script's reader, its playing through the key pad
// and controller 0 into the footballer's InputHandle command, and the skill moves' tally.
#include "tools/behaviourtrace/HumanScene.h"
#include "tools/matchsim/MatchSim.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerSkillStates.h"

#include "engine/math/VectorHelper.h"

#include <bit>


namespace {

// Index into the home side's m_players; SetUp and both observers must use the same one, or the
// figures describe a different player from the one steered.
constexpr int kSlot = 9;
constexpr int kFirstSkillMove = 140;
constexpr int kLastSkillMove = 145;

} // namespace

bool CHumanScene::Load(const std::string& path) { return MatchSim::LoadKeyScript(path, "behaviour-trace", m_lines); }

void CHumanScene::SetUp(MatchSim::CRun& run) {
    CTeamManager* tm = run.AI().GetTeamManager();
    CTeam& home = tm->GetTeam(0);
    CPlayer& p = home.m_players[kSlot];
    const int dir = home.ConvertDir(4);
    const M3DXVector3 back = CVectorHelper::Vec3FromDirAndLen(400, dir);
    // The ball lies at the origin, so he stands 400 units behind it along dir and faces it.
    const M3DXVector3 at(-back.x, 0, -back.z);
    p.SetPosition(&at);
    p.m_vPrevPos = at;
    p.SetRotation(dir * 4096);
    run.AI().GetBall()->PutDownFootball(0, 0);
    tm->Status().ballOwner = &p;
    CInput* input = run.AI().GetInputManager()->GetInput(0);
    input->SetKeySource(&m_source);
    // -1 means no angle, the same value BeforeTick restores when neither an angle nor a direction
    // is held.
    input->m_iDegree = -1;
    p.SetInputHandle(input);
    p.SetState(PS_WAIT, nullptr);
    p.SetCommand(PC_INPUT_HANDLE, nullptr);
}

void CHumanScene::BeforeTick(MatchSim::CRun& run, int t, std::string& out) {
    // Lines due on the same tick are all echoed, but only the last stays in m_current, which then
    // holds until the next line is due.
    while (m_next < m_lines.size() && m_lines[m_next].tick <= t) {
        m_current = m_lines[m_next++];
        char text[64];
        snprintf(text, sizeof(text), "t=%d keys=%x\n", t, m_current.keys);
        out += text;
    }
    // The pad runs every tick, even without a new line, and before GetHoldDirection, so the
    // direction read below belongs to this tick's keys.
    m_pad.SetPending(m_current.keys, true);
    m_pad.Update();
    CInput* input = run.AI().GetInputManager()->GetInput(0);
    const int dir = input->GetHoldDirection();
    // A scripted angle, 0 included, wins over the direction from the keys.
    if (m_current.angle >= 0)
        input->SetDegree(m_current.angle);
    else if (dir >= 0)
        input->SetDegree(CVectorHelper::DegreeFromDir(dir));
    else
        input->m_iDegree = -1;
}

// Needs m_move within 140 to 145, as it gives the shift: move 142 sets bit 2. Clearing m_move lets
// ObserveSkill open the next move in the same tick.
void CHumanScene::CloseMove(std::string& out) {
    char text[64];
    snprintf(text, sizeof(text), "move=%d touches=%d\n", m_move, m_moveTouches);
    out += text;
    ++m_moves;
    m_kinds |= uint64_t{1} << (m_move - kFirstSkillMove);
    m_untouched += m_moveTouches == 0 ? 1 : 0;
    m_move = 0;
}

void CHumanScene::ObserveSkill(MatchSim::CRun& run, int kicksBefore, std::string& out) {
    const CPlayer& p = run.AI().GetTeamManager()->GetTeam(0).m_players[kSlot];
    const int kicks = run.AI().GetBall()->m_iKickCount - kicksBefore;
    int move = 0, clock = 0;
    if (p.GetStateId() == PS_SPECIAL_DRIBBLE && !p.IsStateFinished() && p.GetBehavior() >= kFirstSkillMove &&
        p.GetBehavior() <= kLastSkillMove) {
        // The cast relies on the state check above.
        const auto* s = static_cast<const CPlayerState_SpecialDribble*>(p.GetCurrentState());
        move = p.GetBehavior();
        clock = s->GetElapsed();
    }
    // A move ends when he leaves the state, or another starts (its clip or its clock starts again).
    if (m_move != 0 && (move != m_move || clock < m_moveClock))
        CloseMove(out);
    // The tick's kicks go to the move running after it: if 141 gives way to 143 in a tick with one
    // kick, 141 closes without it and 143 starts at 1.
    if (move != 0 && m_move == 0) {
        m_move = move;
        m_moveTouches = 0;
    }
    if (m_move != 0) {
        m_moveTouches += kicks;
        m_moveClock = clock;
    }
}

void CHumanScene::ObservePad(MatchSim::CRun& run) {
    const CPlayer& p = run.AI().GetTeamManager()->GetTeam(0).m_players[kSlot];
    const CInput* input = run.AI().GetInputManager()->GetInput(0);
    const M3DXVector3& b = run.AI().GetBall()->GetPosition();
    const bool owns = run.AI().GetTeamManager()->Status().ballOwner == &p;
    const int pad = input->GetHoldDirection();
    if (pad >= 0 && owns) {
        const int d = CVectorHelper::DirDiff(pad, p.GetDir() & 15);
        const int gap = d < 0 ? -d : d;
        // A gap going from 1 to 3 adds one, staying at 3 adds none, and 0 to 1 is below the
        // threshold. A changed pad direction only sets a new gap to compare with.
        if (pad == m_lastPad && gap > m_lastGap && gap >= 2)
            ++m_away;
        m_lastGap = gap;
    } else if (pad < 0 && m_lastPad >= 0 && owns) {
        // The gap comes from the last tick he held both pad and ball; a later release overwrites
        // these values.
        m_releaseGap = m_lastGap;
        m_releaseDir = m_lastPad;
        m_releaseX = b.x;
        m_releaseZ = b.z;
    }
    m_lastPad = pad;
    m_ballX = b.x;
    m_ballZ = b.z;
}

void CHumanScene::PadFigures(std::string& pairs) const {
    int carried = 0;
    if (m_releaseDir >= 0) {
        const M3DXVector3 unit = CVectorHelper::Vec3FromDirAndLen(4096, m_releaseDir);
        // Projects the ball's path since the release on the pad's direction: 300 units straight
        // along it give 300 * 4096 / 4096 = 300, sideways movement gives nothing and backward
        // movement is negative. The products are 64-bit because 524288 * 4096 already overflows 32
        // bits.
        const int64_t along = static_cast<int64_t>(m_ballX - m_releaseX) * unit.x +
                              static_cast<int64_t>(m_ballZ - m_releaseZ) * unit.z;
        carried = static_cast<int>(along / 4096);
    }
    char text[64];
    snprintf(text, sizeof(text), " away=%d gap=%d carried=%d", m_away, m_releaseGap, carried);
    pairs += text;
}

bool CHumanScene::FinishSkill(std::string& out, std::string& pairs, bool& smoke) {
    // A move still running at the end is counted as it stands.
    if (m_move != 0)
        CloseMove(out);
    // Finish assigns pairs rather than appending, so it must come before the figures added below,
    // and likewise before PadFigures.
    const bool played = Finish(pairs, smoke);
    char text[64];
    snprintf(text, sizeof(text), " moves=%d kinds=%d untouched=%d", m_moves, std::popcount(m_kinds), m_untouched);
    pairs += text;
    return played && m_moves > 0 && m_untouched == 0;
}

bool CHumanScene::Finish(std::string& pairs, bool& smoke) const {
    char text[64];
    snprintf(text, sizeof(text), " lines=%zu/%zu", m_next, m_lines.size());
    pairs = text;
    bool anyKey = false;
    for (const KeyLine& line : m_lines)
        anyKey = anyKey || line.keys != 0 || line.angle >= 0;
    smoke = !anyKey;
    // An empty script returns true here, with smoke set to tell that nothing was steered.
    return m_next == m_lines.size();
}
