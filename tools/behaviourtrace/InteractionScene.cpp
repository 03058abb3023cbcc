// behaviour-trace's interaction scene: the window a foul decision opens, a finger on it, the gesture read
// from the key-made tilt as the match screen reads it, the coach's command and the referee's reaction.
#include "tools/behaviourtrace/InteractionScene.h"

#include "app/input/TouchScreen.h"
#include "app/states/CoachGestureRules.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/math/Random.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/officials/Coach.h"
#include "match/officials/CoachInteraction.h"
#include "match/placements/ScenePlacements.h"
#include "platform/Tilt.h"
#include "tools/matchsim/MatchSim.h"

#include <cstdio>

namespace {

// The user coaches the away side; the home side gets the free kick for a foul by away slot kOffender.
constexpr int kUserSide = 1;
constexpr int kOffender = 5;
constexpr int kOutrage = 10; // far from the referee's patience: no booking at the bench
const M3DXVector3 kOffenderAt{30000, 0, -15000};
const M3DXVector3 kRefereeAt{-25000, 0, 20000};

// The finger: on the window while the script holds its bit, new on the first tick.
class CFinger final : public IMatchPads {
public:
    bool IsKeyPressed(unsigned) const override { return false; }
    bool GetTouch(int& x, int& y, bool& isNew) const override {
        // The window's middle in the landscape frame, as the touch pad gives it.
        const int u = CCoachInteractionManager::kWindowX + CCoachInteractionManager::kWindowW / 2;
        const int v = CCoachInteractionManager::kWindowY + CCoachInteractionManager::kWindowH / 2;
        x = g_screenAngle == 270 ? v : 320 - v;
        y = g_screenAngle == 270 ? 480 - u : u;
        isNew = m_down && !m_wasDown;
        return m_down;
    }
    void Set(bool down) {
        m_wasDown = m_down;
        m_down = down;
    }

private:
    bool m_down = false, m_wasDown = false;
};

} // namespace

bool InteractionScene::Play(MatchSim::CRun& run, const std::vector<MatchSim::KeyLine>& lines, int limit, int tickMs,
                            std::string& out, std::string& pairs, int& ticks) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    NewMatchInfo& info = run.AI().GetDevice()->GetNewMatchInfo();
    CFinger finger;
    MatchServices services = run.AI().Services();
    services.pads = &finger;
    run.AI().SetServices(services);
    CCoachInteractionManager im;
    tm.SetCoachInteraction(&im, kUserSide);
    CCoach* coach = tm.GetTeam(kUserSide).GetCoach();
    // The restart follows the decision (and the referee's reaction) with no cut-scene between.
    ScenePlacements::SetCutScenes(tm, false);

    tm.SetMatchState(MS_KICKOFF, &tm.GetTeam(0), 0, 0);
    tm.SetMatchState(MS_PLAY, nullptr, -1, -1);
    CTeam& offending = tm.GetTeam(kUserSide);
    offending.m_cardField = kOffender;
    offending.GetPlayer(kOffender)->SetPosition(&kOffenderAt);
    tm.GetReferee(REFEREE_MAIN).SetPosition(kRefereeAt);
    info.lastFoulCard = 1;
    info.coach[NewMatchInfo::kRefereeOutrageByte] = kOutrage;
    PendingDecision& d = tm.Decision();
    d.state = MS_FOULFREEKICK;
    d.team = &tm.GetTeam(0);
    d.a = 40000;
    d.b = -20000;
    tm.SetMatchState(MS_DECISION, &tm.GetTeam(0), 0, 0);

    // The key-made tilt read by the match controls, at rest before the first frame.
    Tilt tilt;
    CTouchScreen screen(nullptr);
    screen.UpdateAccelerometer(Tilt::ToG(tilt.X()), Tilt::ToG(tilt.Y()), Tilt::ToG(tilt.Z()), 0.0);
    screen.ClearAll();

    size_t next = 0;
    unsigned keys = 0;
    int lastState = -1, lastStep = -1, lastCommand = -1;
    bool lastWindow = false, windowShown = false, taken = false, reaction = false, commandPlayed = false;
    int gesture = -1, restart = -1;
    ticks = 0;
    for (int t = 1; t <= limit && restart < 0; ++t) {
        ticks = t;
        const unsigned before = keys;
        while (next < lines.size() && lines[next].tick <= t) {
            keys = lines[next++].keys;
            char line[48];
            snprintf(line, sizeof(line), "t=%d keys=%x\n", t, keys);
            out += line;
        }
        // The coach keys jolt once when pressed; the arrows tilt while held.
        for (int k = 0; k < 3; ++k)
            if ((keys & ~before) & (kKey1 << k))
                tilt.CoachGesture(k + 1);
        tilt.SetHeld(keys & kLeft, keys & kRight, keys & kForward, keys & kBack);
        tilt.Step(tickMs);
        screen.UpdateAccelerometer(Tilt::ToG(tilt.X()), Tilt::ToG(tilt.Y()), Tilt::ToG(tilt.Z()), 0.0);
        screen.Update(0);
        finger.Set(keys & kTouchWindow);

        // The match screen's reading: one gesture an interaction, on the gesture screen (step 7).
        const int state = tm.GetMatchState();
        if (state != MS_DECISION && state != MS_COACHINTERACTION)
            taken = false;
        else if (!taken && tm.Status().placementState == 7 && !im.IsInteractionUIHelpMode()) {
            const int input = screen.ParseCoachAccelerometer();
            if (CoachGesture::Accepts(im.GetInteractionMode(), input)) {
                gesture = CoachGesture::OfInput(input);
                im.SetCoachGesture(gesture);
                if (const int kind = CoachProtest::ProtestKindOf(input)) {
                    int outrage = info.coach[NewMatchInfo::kRefereeOutrageByte];
                    info.lastFoulCard = CoachProtest::ReCalcFoulType(kind, Math::Random(0, 4), outrage, info.lastFoulCard);
                    info.coach[NewMatchInfo::kRefereeOutrageByte] = static_cast<int8_t>(outrage);
                }
                taken = true;
                tm.Status().stepTimer = 0;
                char line[64];
                snprintf(line, sizeof(line), "t=%d gesture=%d input=%d\n", t, gesture, input);
                out += line;
            }
        }

        run.Tick();
        // The drawn frame counts the window and the gesture screen.
        im.Update(coach);

        const int nowState = tm.GetMatchState(), nowStep = tm.Status().placementState;
        if (nowState != lastState || nowStep != lastStep) {
            lastState = nowState, lastStep = nowStep;
            char line[48];
            snprintf(line, sizeof(line), "t=%d state=%d step=%d\n", t, nowState, nowStep);
            out += line;
        }
        const bool window = im.IsNeedShowPIP();
        if (window != lastWindow) {
            lastWindow = window;
            windowShown = windowShown || window;
            char line[32];
            snprintf(line, sizeof(line), "t=%d window=%d\n", t, window ? 1 : 0);
            out += line;
        }
        if (coach->GetCurCommand() != lastCommand) {
            lastCommand = coach->GetCurCommand();
            char line[48];
            snprintf(line, sizeof(line), "t=%d coach=%d:%d\n", t, kUserSide, lastCommand);
            out += line;
        }
        commandPlayed = commandPlayed || (gesture >= 0 && (coach->GetCurCommand() == CoachGesture::CommandOf(gesture) ||
                                                           coach->GetPendingCommand() == CoachGesture::CommandOf(gesture)));
        reaction = reaction || nowState == MS_COACHINTERACTION;
        if (nowState == MS_FOULFREEKICK || nowState == MS_PENALTY)
            restart = nowState;
    }
    tm.SetCoachInteraction(nullptr, -1);
    char text[128];
    snprintf(text, sizeof(text), " gesture=%d window=%d command=%d reaction=%d restart=%d pointed=%d", gesture,
             windowShown ? 1 : 0, commandPlayed ? 1 : 0, reaction ? 1 : 0, restart, tm.Approach().pointedOut ? 1 : 0);
    pairs = text;
    // Without a gesture the decision goes straight on to its free kick; a protest first brings the referee
    // over to the offender, pointing at him, and any gesture is played by the user's coach.
    const bool protest = gesture >= 0 && CoachGesture::IsProtest(gesture);
    return windowShown && restart >= 0 && reaction == protest && (gesture < 0 || commandPlayed) &&
           (!protest || tm.Approach().pointedOut);
}
