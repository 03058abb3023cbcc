// The camera's view of a real match answers each person its stoppage shots film: the booked player, the
// incident's player, the stoppage's own man, the thrower and the user's coach; and the shots find them.
#include "tests/support/BuildPaths.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/officials/Coach.h"
#include "present/CameraMatch.h"
#include "present/ZQCamera.h"
#include "tools/matchsim/MatchSim.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Host final : ICameraHost {
    int GetUserSide() const override { return 0; }
    GL3DCamera* GetGLCamera() const override { return nullptr; }
};

class CameraMatchFigures : public ::testing::Test {
protected:
    void SetUp() override {
        static VarsManager s_vars;
        VarsManager::resetAllVars();
        VarsManager::m_bVarSettingIsActivated = false;
        ASSERT_TRUE(pack.OpenPath((std::string(ELEVEN_ASSETS_DIR) + "/res.pak").c_str()));
        manager.AddResFile(&pack, 1);
        CResourceManager::SetCurrent(&manager);
        MatchSim::Options o;
        o.inPlay = true;
        run = std::make_unique<MatchSim::CRun>(o);
        tm = run->AI().GetTeamManager();
        match = std::make_unique<CAIManagerCameraMatch>(&run->AI());
        cam.SetHost(&host);
        cam.SetMatch(match.get());
    }
    void TearDown() override {
        cam.SetMatch(nullptr);
        match.reset();
        run.reset();
        CResourceManager::SetCurrent(nullptr);
    }
    CPlayer* At(int side, int slot) { return tm->GetTeam(side).GetPlayer(slot); }
    // Puts a footballer at (x, z) display units, as the simulation and the scene would see him.
    CPlayer* Place(int side, int slot, int x, int z) {
        CPlayer* p = At(side, slot);
        const M3DXVector3 world(x * 16, 0, z * 16);
        p->SetPosition(&world);
        p->m_vRenderPos = M3DXVector3(x, 0, z);
        return p;
    }
    // Clears what an earlier case left in the stoppage's records.
    void Clear() {
        TeamShareStatus& s = tm->Status();
        s.stateTeam = nullptr;
        s.fouled = s.fouler = nullptr;
        tm->Roles().taker = nullptr;
        tm->GetTeam(0).m_cardField = tm->GetTeam(1).m_cardField = -1;
        tm->SetCoachInteraction(nullptr, -1);
        s.matchState = MS_PLAY;
    }

    CResFile pack;
    CResourceManager manager;
    std::unique_ptr<MatchSim::CRun> run;
    CTeamManager* tm = nullptr;
    std::unique_ptr<CAIManagerCameraMatch> match;
    Host host;
    CZQCamera cam;
};

// Each figure the stoppage shots ask for, from the records the match keeps; none without them.
TEST_F(CameraMatchFigures, EachStoppageFigureIsTheMatchsPerson) {
    struct Case {
        const char* name;
        int figure;
        int state;
        int stateTeam;            // -1 none
        int cardSide, cardSlot;   // the side that keeps a booked player, -1 none
        int fouledSide, fouledSlot, foulerSide, foulerSlot; // -1 none
        int takerSide, takerSlot; // the set piece's taker, -1 none
        int userSide;             // whose coach the user is, -1 nobody's
        int wantSide, wantSlot;   // the footballer answered; slot -2 his side's coach; -1 none
    };
    const Case cases[] = {
        {"booked player of the fouler's side", CAMFIG_CARD_PLAYER, MS_CARD, 0, 1, 4, -1, 0, -1, 0, -1, 0, -1, 1, 4},
        {"no booking kept", CAMFIG_CARD_PLAYER, MS_CARD, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, -1, -1},
        {"the booking of the stoppage side itself", CAMFIG_CARD_PLAYER, MS_CARD, 1, 1, 4, -1, 0, -1, 0, -1, 0, -1, -1, -1},
        {"no stoppage side", CAMFIG_CARD_PLAYER, MS_CARD, -1, 1, 4, -1, 0, -1, 0, -1, 0, -1, -1, -1},
        {"an injury's hurt player", CAMFIG_INCIDENT_PLAYER, MS_INJURY, 0, -1, 0, 0, 3, 1, 6, -1, 0, -1, 0, 3},
        {"a card's offender", CAMFIG_INCIDENT_PLAYER, MS_CARD, 0, 1, 6, 0, 3, 1, 6, -1, 0, -1, 1, 6},
        {"fouled without offender", CAMFIG_INCIDENT_PLAYER, MS_CARD, 0, -1, 0, 0, 3, -1, 0, -1, 0, -1, 0, 3},
        {"no incident", CAMFIG_INCIDENT_PLAYER, MS_INJURY, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, -1, -1},
        {"the stoppage side's fouled man", CAMFIG_STOPPAGE_FEATURED, MS_FOULFREEKICK, 0, -1, 0, 0, 7, 1, 2, 0, 9, -1, 0, 7},
        {"else its taker", CAMFIG_STOPPAGE_FEATURED, MS_FREEKICK, 1, -1, 0, -1, 0, -1, 0, 1, 9, -1, 1, 9},
        {"fouled man of the other side", CAMFIG_STOPPAGE_FEATURED, MS_FREEKICK, 1, -1, 0, 0, 7, -1, 0, 1, 9, -1, 1, 9},
        {"the thrower", CAMFIG_THROWIN_FIGURE, MS_THROWIN, 1, -1, 0, -1, 0, -1, 0, 1, 2, -1, 1, 2},
        {"no thrower outside a throw-in", CAMFIG_THROWIN_FIGURE, MS_CORNER, 1, -1, 0, -1, 0, -1, 0, 1, 2, -1, -1, -1},
        {"the home user's coach", CAMFIG_USER_COACH, MS_COACHINTERACTION, 0, -1, 0, -1, 0, -1, 0, -1, 0, 0, 0, -2},
        {"the away user's coach", CAMFIG_USER_COACH, MS_COACHINTERACTION, 0, -1, 0, -1, 0, -1, 0, -1, 0, 1, 1, -2},
        {"nobody's coach", CAMFIG_USER_COACH, MS_COACHINTERACTION, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, -1, -1},
    };
    for (const Case& c : cases) {
        Clear();
        TeamShareStatus& s = tm->Status();
        s.matchState = c.state;
        s.stateTeam = c.stateTeam >= 0 ? &tm->GetTeam(c.stateTeam) : nullptr;
        if (c.cardSide >= 0)
            tm->GetTeam(c.cardSide).m_cardField = c.cardSlot;
        s.fouled = c.fouledSide >= 0 ? At(c.fouledSide, c.fouledSlot) : nullptr;
        s.fouler = c.foulerSide >= 0 ? At(c.foulerSide, c.foulerSlot) : nullptr;
        tm->Roles().taker = c.takerSide >= 0 ? At(c.takerSide, c.takerSlot) : nullptr;
        tm->SetCoachInteraction(nullptr, c.userSide);
        CameraFigure f;
        const bool found = match->GetFigure(c.figure, f);
        if (c.wantSide < 0) {
            EXPECT_FALSE(found) << c.name;
            continue;
        }
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(f.team, c.wantSide) << c.name;
        if (c.wantSlot == -2) {
            const CCoach* coach = tm->GetTeam(c.wantSide).GetCoach();
            ASSERT_NE(coach, nullptr) << c.name;
            EXPECT_EQ(f.pos, coach->GetPosition()) << c.name;
            EXPECT_EQ(f.personType, 1) << c.name;
        } else {
            EXPECT_EQ(f.pos, At(c.wantSide, c.wantSlot)->GetCommonPosition()) << c.name;
        }
    }
}

// The shots themselves: the card close-up of a replay and the referee's card orbit look at the booked
// player, the injury shot stands at the hurt player, the thrower's and the user coach's shots find them.
TEST_F(CameraMatchFigures, TheStoppageShotsFindTheirPerson) {
    VarsManager::m_Vars[VAR_CAM_SMOOTH].value = 0;
    Clear();
    TeamShareStatus& s = tm->Status();
    s.stateTeam = &tm->GetTeam(0);
    tm->GetTeam(1).m_cardField = 5;
    CPlayer* booked = Place(1, 5, 2400, -1800);
    s.fouler = booked;
    s.fouled = Place(0, 8, -3100, 1200);
    const auto lookAt = [&](int x, int z, const char* shot) {
        EXPECT_NEAR(cam.m_lookAt.x, x, 2) << shot;
        EXPECT_NEAR(cam.m_lookAt.z, z, 2) << shot;
    };

    // Replay shot 19: the look-at at the booked player's feet, whatever the variant.
    cam.ResetCameraModeStack(1);
    cam.PushCameraMode(11);
    cam.SetReplayCameraMode(19);
    cam.UpdateCamera();
    lookAt(2400, -1800, "replay shot 19");

    // The referee raises the card: the orbit's centre is the booked player.
    s.matchState = MS_CARD;
    cam.ResetCameraModeStack(1);
    cam.SetRefereeRaiseCardMode();
    cam.UpdateCamera();
    ASSERT_EQ(cam.GetCameraMode(), 7);
    lookAt(2400, -1800, "card orbit");

    // The injury shot stands where the hurt player lies, not at the centre spot.
    s.matchState = MS_INJURY;
    cam.ResetCameraModeStack(1);
    cam.SetInjuryMode();
    cam.UpdateCamera();
    ASSERT_EQ(cam.GetCameraMode(), 29);
    lookAt(-3100, 1200, "injury");

    // The throw-in close-up of the placement's figure.
    s.matchState = MS_THROWIN;
    tm->Roles().taker = Place(1, 3, 1500, -5300);
    cam.ResetCameraModeStack(1);
    cam.SetSpecialCameraMode(24, 0);
    cam.UpdateCamera();
    ASSERT_EQ(cam.GetCameraMode(), 24);
    lookAt(1500, -5300, "throw-in close-up");

    // The coach interaction's focus is the user's coach.
    s.matchState = MS_COACHINTERACTION;
    s.placementState = 7;
    tm->SetCoachInteraction(nullptr, 1);
    const M3DXVector3 coach = tm->GetTeam(1).GetCoach()->GetPosition();
    cam.ResetCameraModeStack(1);
    cam.SetCoachInteractionMode();
    cam.UpdateCamera();
    lookAt(coach.x, coach.z, "coach interaction");
    Clear();
}

} // namespace
