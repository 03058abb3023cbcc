// A match the camera tests set by hand: states, ball, figures and placement facts as fields.
// Used by the camera suites only.
#pragma once

#include "present/CameraMatch.h"
#include "tools/camtrace/CamTrace.h"

// Answers the camera's questions about the match straight from public fields, with no game rules
// behind them. A test writes the fields and the getters read them at each call, so a change counts
// from the next camera update. Lookups that can fail return false, and assigning a new object
// restores the defaults while the camera's pointer stays valid.
struct FakeCameraMatch final : ICameraMatch {
    int matchState = 1, placementState = 0, ratio = 1, stadium = 0, period = 1, trainingState = 0;
    bool replay = false, hasBall = true, paused = false;
    CameraBall ball;
    CameraFigure figures[CAMFIG_COUNT];
    // Kept apart from the figures, so a test can withdraw one by clearing its flag.
    bool present[CAMFIG_COUNT] = {};
    CameraFigure featured;
    int attack[2] = {1, 0};
    int facts[CAMFACT_COUNT] = {};
    M3DXVector3 incident{0, 0, 0};
    M3DXVector3 shotPos{0, 0, 0};
    CameraFigure teamPlayers[2][11];
    CamTrace::CStandInCore core;

    void Put(int which, const CameraFigure& f) {
        figures[which] = f;
        present[which] = true;
    }
    int GetMatchState() const override { return matchState; }
    int GetPlacementState() const override { return placementState; }
    bool IsInReplay() const override { return replay; }
    int GetCvCUpdateRatio() const override { return ratio; }
    int GetStadium() const override { return stadium; }
    const IMatchGameCore* GetGameCore() const override { return &core; }
    bool GetBall(CameraBall& out) const override {
        // Filled even when there is no ball; the result tells the caller whether to use it.
        out = ball;
        return hasBall;
    }
    bool GetFigure(int which, CameraFigure& out) const override {
        // The range is checked first, so a bad index never reaches the arrays.
        if (which < 0 || which >= CAMFIG_COUNT || !present[which])
            return false;
        out = figures[which];
        return true;
    }
    bool DescribePlayer(CPlayer* player, CameraFigure& out) const override {
        if (!player)
            return false;
        out = featured;
        return true;
    }
    // The mask keeps the index at 0 or 1: team -1 reads entry 1.
    int GetAttackDirection(int team) const override { return attack[team & 1]; }
    int GetPlacementFact(int which) const override { return which >= 0 && which < CAMFACT_COUNT ? facts[which] : 0; }
    M3DXVector3 GetIncidentPos() const override { return incident; }
    bool GetLegendPlayer(CameraFigure&) override { return false; }
    bool GetTeamPlayer(int side, int slot, CameraFigure& out) const override {
        if (slot < 0 || slot > 10)
            return false;
        out = teamPlayers[side & 1][slot];
        return true;
    }
    M3DXVector3 GetShotPos() const override { return shotPos; }
    bool IsPaused() const override { return paused; }
    int GetTrainingState() const override { return trainingState; }
    int GetPeriod() const override { return period; }
};
