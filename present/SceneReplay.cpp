// The match scene's instant replay: the capture of each frame of play into the ring, parking and restoring
// the live scene around a replay, applying recorded frames and drawing them, and the play cursor.
#include "present/AnimationManager.h"

#include "present/SceneLights.h"
#include "present/ZQCamera.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "tuning/VarIds.h"

#include <cstring>

namespace {

// The match state in which ForwardReplayCursor steps the ring with the offside pause instead of a
// plain forward step.
constexpr int kSceneReplayFreeKickState = 7;

// Saturates instead of letting the cast wrap: 40000 becomes 32767, where a bare cast would give
// -25536 and throw the actor to the far side of the pitch.
int16_t Narrow(int v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

void PutActorPos(ReplayActorEntry& e, const M3DXVector3& p) {
    e.x = Narrow(p.x);
    e.y = Narrow(p.y);
    e.z = Narrow(p.z);
}

} // namespace

// ---- Capture ------------------------------------------------------------------------------------

void CAnimationManager::StorageReplayInfo_OneFrame(_ReplayInfo_OneFrame& out) const {
    // Zero is the "nothing here" value for everything skipped below: an empty player slot, a scene
    // without a ball, and a net plane of 0, which RecoverReplayInfo_OneFrame takes as no net to
    // restore.
    std::memset(&out, 0, sizeof(out));
    for (int i = 0; i < kOfficials; ++i) {
        const SceneOfficial& o = m_Officials[i];
        ReplayActorEntry& e = out.officials[i];
        PutActorPos(e, o.pos);
        // The saved facing counts only while the action it was saved for is still the current one;
        // once the action has changed, the plain facing is the right one.
        e.facing = o.savedFacingFlag && o.savedAction == o.action ? o.savedFacing : o.facing;
        e.mirror = o.mirror;
        e.action = static_cast<int16_t>(o.action);
        e.animTime = static_cast<uint16_t>(o.animTime);
    }
    // Both teams lie in one flat array, eleven after eleven: k = 14 is side 1, slot 3. The code
    // that applies a frame splits k in the same way, so the two must change together.
    for (int k = 0; k < _ReplayInfo_OneFrame::kPlayers; ++k) {
        const CPlayer* p = m_pPlayers[k / 11][k % 11];
        if (!p)
            continue;
        const ScenePlayerExtra& extra = m_PlayerExtra[k / 11][k % 11];
        ReplayActorEntry& e = out.players[k];
        PutActorPos(e, p->m_vRenderPos);
        e.facing = extra.savedFacingFlag && extra.savedAction == p->m_nAction ? extra.savedFacing : p->m_nRenderFacing;
        e.mirror = p->m_bMirror;
        e.action = static_cast<int16_t>(p->m_nAction);
        e.animTime = p->m_nAnimTime;
        // The blend's source angle is not recorded. RecoverReplayInfo_OneFrame works it out again
        // from blendAction and blendMirror.
        e.blendFlag = p->m_nBlendCount;
        e.blendTime = p->m_nBlendFromTime;
        e.blendAction = p->m_nBlendFromAction;
        e.blendMirror = static_cast<uint8_t>(p->m_bBlendFromMirror);
        e.blendValue = BlendWeight(p->m_nBlendCount, SceneVar(VAR_ANIMS_BLENDING_NB_FRAMES, 3));
    }
    if (const CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr) {
        const M3DXVector3& b = ball->GetPosition();
        // The ball's position is in sixteenths of a scene unit, while the players' render
        // positions are already in scene units. The shift drops the low four bits: 1000 is stored
        // as 62 and comes back as 992, which is why ParkLiveScene keeps the exact vectors as well.
        out.ball.x = Narrow(b.x >> 4);
        out.ball.y = Narrow(b.y >> 4);
        out.ball.z = Narrow(b.z >> 4);
        out.ball.angle[0] = static_cast<int16_t>(ball->m_vRotation.x);
        out.ball.angle[1] = static_cast<int16_t>(ball->m_vRotation.y);
        out.ball.angle[2] = static_cast<int16_t>(ball->m_vRotation.z);
    }
    // A frame has room for one net, so the search ends at the first one that needs an update and
    // captures successfully.
    for (const auto& net : m_pNets)
        if (net && net->NeedUpdate() && net->Capture(out.net))
            break;
}

// Without a team manager the whole table stays zero, so the caller gets defined values either way.
void CAnimationManager::ReadLineUps(uint8_t (&out)[2][ReplayRingBlock::kLineUpSlots]) const {
    std::memset(out, 0, sizeof(out));
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    if (!tm)
        return;
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < ReplayRingBlock::kLineUpSlots; ++k)
            out[side][k] = tm->GetTeam(side).GetLineUpEntry(k).current;
}

// Called for each frame of live play. While a replay runs the scene shows recorded frames, so
// capturing then would feed the replay back into the ring.
void CAnimationManager::StorageReplayInfo() {
    if (m_bReplaying)
        return;
    // The shift has to come before the capture overwrites m_NewestFrame. It also happens for
    // frames the ring skips, so the next recorded frame is paired with the one just before it,
    // skipped or not.
    m_PreviousFrame = m_NewestFrame;
    StorageReplayInfo_OneFrame(m_NewestFrame);
    ReplaySkipFacts f;
    f.cameraMode = CameraMode();
    // Without a team manager the match facts keep their default values and the camera mode alone
    // is filled in.
    if (CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr) {
        const TeamShareStatus& s = tm->Status();
        f.matchState = s.matchState;
        f.previousMatchState = s.prevMatchState;
        f.placement = s.placementState;
        f.stepTicks = s.stepTimer;
    }
    if (CReplayRing::IsSkippedFrame(f)) {
        m_Ring.Skip();
        return;
    }
    const IMatchGameCore* core = m_pAI ? m_pAI->Services().core : nullptr;
    uint8_t lineUps[2][ReplayRingBlock::kLineUpSlots];
    ReadLineUps(lineUps);
    // The measured frame rate goes in with the frame so that playback can run at the speed of the
    // capture; with no core to ask, the ring's maximum stands in.
    m_Ring.Record(m_PreviousFrame, m_NewestFrame, core ? core->GetMeasuredFps() : CReplayRing::kMaxFps, lineUps);
}

// ---- Parking the live scene ----------------------------------------------------------------------

void CAnimationManager::ParkLiveScene() {
    // Copies at full precision what a recorded frame would clamp, round or leave out, such as the
    // previous render position and the blend's source angle. RestoreParkedScene must write back
    // the same set, or a replayed value would leak into live play.
    for (int k = 0; k < 22; ++k) {
        const CPlayer* p = m_pPlayers[k / 11][k % 11];
        if (!p)
            continue;
        ParkedPlayer& q = m_Parked[k / 11][k % 11];
        q.renderPos = p->m_vRenderPos;
        q.prevRenderPos = p->m_vPrevRenderPos;
        q.facing = p->m_nRenderFacing;
        q.mirror = p->m_bMirror;
        q.action = p->m_nAction;
        q.animTime = p->m_nAnimTime;
        q.blendCount = p->m_nBlendCount;
        q.blendFromTime = p->m_nBlendFromTime;
        q.blendFromAction = p->m_nBlendFromAction;
        q.blendFromMirror = p->m_bBlendFromMirror;
        q.blendFromAngle = p->m_nBlendFromAngle;
    }
    for (int i = 0; i < kOfficials; ++i)
        m_ParkedOfficials[i] = m_Officials[i];
    if (const CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr) {
        m_ParkedBall[0] = ball->m_vPos;
        m_ParkedBall[1] = ball->m_vPrevPos;
        m_ParkedBall[2] = ball->m_vRotation;
    }
}

// Safe to run only after ParkLiveScene, since it copies m_Parked back without checking that it was
// filled. A player pointer that is null is passed over on both sides.
void CAnimationManager::RestoreParkedScene() {
    for (int k = 0; k < 22; ++k) {
        CPlayer* p = m_pPlayers[k / 11][k % 11];
        if (!p)
            continue;
        const ParkedPlayer& q = m_Parked[k / 11][k % 11];
        p->m_vRenderPos = q.renderPos;
        p->m_vPrevRenderPos = q.prevRenderPos;
        p->m_nRenderFacing = q.facing;
        p->m_bMirror = q.mirror;
        p->m_nAction = q.action;
        p->m_nAnimTime = q.animTime;
        p->m_nBlendCount = q.blendCount;
        p->m_nBlendFromTime = q.blendFromTime;
        p->m_nBlendFromAction = q.blendFromAction;
        p->m_bBlendFromMirror = q.blendFromMirror;
        p->m_nBlendFromAngle = q.blendFromAngle;
    }
    for (int i = 0; i < kOfficials; ++i)
        m_Officials[i] = m_ParkedOfficials[i];
    if (CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr) {
        ball->m_vPos = m_ParkedBall[0];
        ball->m_vPrevPos = m_ParkedBall[1];
        ball->m_vRotation = m_ParkedBall[2];
    }
}

// ---- Applying a frame ----------------------------------------------------------------------------

void CAnimationManager::RecoverReplayInfo_OneFrame(const _ReplayInfo_OneFrame& in, bool applyLineUps) {
    for (int i = 0; i < kOfficials; ++i) {
        const ReplayActorEntry& e = in.officials[i];
        SceneOfficial& o = m_Officials[i];
        o.pos = M3DXVector3(e.x, e.y, e.z);
        o.facing = e.facing;
        // The mirror field is cut to its low byte before the signed cast, so higher bits cannot
        // disturb the flag.
        o.mirror = static_cast<int8_t>(e.mirror & 0xFF);
        // An action outside the table falls back to 0, so later lookups by action stay inside it.
        o.action = e.action >= 0 && e.action < kRefereeActions ? e.action : 0;
        o.animTime = static_cast<uint16_t>(e.animTime);
        // The recorded facing already includes the choice between saved and plain facing. A flag
        // left set could make the next capture take an old saved facing instead.
        o.savedFacingFlag = 0;
    }
    for (int k = 0; k < _ReplayInfo_OneFrame::kPlayers; ++k) {
        CPlayer* p = m_pPlayers[k / 11][k % 11];
        if (!p)
            continue;
        const ReplayActorEntry& e = in.players[k];
        // The previous position is the one last shown, not one from the recording. Applying the
        // same frame twice therefore makes both positions equal, and the player stands still.
        p->m_vPrevRenderPos = p->m_vRenderPos;
        p->m_vRenderPos = M3DXVector3(e.x, e.y, e.z);
        p->m_nRenderFacing = e.facing;
        p->m_bMirror = static_cast<int8_t>(e.mirror & 0xFF);
        p->m_nAnimTime = e.animTime;
        p->m_nAction = e.action >= 0 && e.action < kPlayerActions ? e.action : 0;
        m_PlayerExtra[k / 11][k % 11].savedFacingFlag = 0;
        const int nbFrames = SceneVar(VAR_ANIMS_BLENDING_NB_FRAMES, 3);
        // The count is held between 0 and the tuned number of blend frames: with 3 frames, a
        // recorded 5 becomes 3 and -1 becomes 0. At 0 the blend source fields are left as they
        // are.
        p->m_nBlendCount = e.blendFlag < 0 ? 0 : e.blendFlag > nbFrames ? nbFrames : e.blendFlag;
        if (p->m_nBlendCount) {
            const int from = e.blendAction >= 0 && e.blendAction < kPlayerActions ? e.blendAction : 0;
            p->m_nBlendFromTime = e.blendTime;
            p->m_nBlendFromAction = from;
            p->m_bBlendFromMirror = static_cast<int8_t>(e.blendMirror);
            // A mirrored source takes its angle from the mirrored counterpart of the action, and
            // the sign is turned round to give the blend its offset.
            p->m_nBlendFromAngle = -GetActionRotAngle(e.blendMirror ? GetActionMirror(from) : from);
        }
    }
    if (CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr) {
        ball->m_vPrevPos = ball->m_vPos;
        // Multiplying by 16 undoes the shift made at capture and brings the ball back to match
        // units.
        ball->m_vPos = M3DXVector3(in.ball.x * 16, in.ball.y * 16, in.ball.z * 16);
        ball->m_vRotation = M3DXVector3(in.ball.angle[0], in.ball.angle[1], in.ball.angle[2]);
    }
    if (in.net.plane != 0)
        for (const auto& net : m_pNets)
            if (net && net->Side() == in.net.side) {
                net->Restore(in.net);
                break;
            }
    // EndReplay stops here: its frame comes from m_LiveFrame, so the line-ups and frame rate at
    // the ring's cursor do not belong to it.
    if (!applyLineUps)
        return;
    ShowLineUps(m_Ring.Block().lineUps[m_Ring.PlayIndex()]);
    IMatchGameCore* core = m_pAI ? m_pAI->Services().core : nullptr;
    // Playback takes the pace at which the frame was captured, and a stored rate of 0 or less
    // becomes the maximum. Multiplayer keeps its own pace, and EndReplay applies the same test
    // before resetting it.
    if (!IsMultiplayer() && core) {
        const int fps = m_Ring.Block().fps[m_Ring.PlayIndex()];
        core->SetFpsModify(fps > 0 ? fps : CReplayRing::kMaxFps);
    }
}

// A clip time from the other device: never negative, and inside its clip's period when the clip is
// loaded (on-demand clips are not loaded here; the clip's own step wraps them).
static int RemoteClipTime(int32_t time, int period) {
    if (time < 0)
        return 0;
    // With a period of 50, a time of 130 becomes 30; with a period of 0 it stays 130.
    return period > 0 && time >= period ? time % period : time;
}

// Unlike a replay frame, a remote frame drives the match objects as well as the drawn scene, so
// positions are written twice, in scene units and in match units sixteen times finer. Nets,
// line-ups and frame rate are not touched.
void CAnimationManager::RecoverRemoteInfo_OneFrame(const _ReplayInfo_Remote& in) {
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    for (int i = 0; i < kOfficials; ++i) {
        const ReplayActorEntry& e = in.officials[i];
        const int action = e.action >= 0 && e.action < kRefereeActions ? e.action : 0;
        // Reading the stored time as unsigned keeps long clips intact: a stored -1 means 65535,
        // which is then wrapped into the period.
        const int time = RemoteClipTime(static_cast<uint16_t>(e.animTime), m_RefereeAction[action].period);
        SceneOfficial& o = m_Officials[i];
        o.pos = M3DXVector3(e.x, e.y, e.z);
        o.facing = e.facing;
        o.mirror = static_cast<int8_t>(e.mirror & 0xFF);
        o.action = action;
        o.animTime = static_cast<uint16_t>(time);
        o.savedFacingFlag = 0;
        if (!tm)
            continue;
        // The scene follows the match's officials at every frame: they carry the host's place.
        CReferee& r = tm->GetReferee(i);
        r.m_vPrevPos = r.m_vPos;
        r.m_vPos = M3DXVector3(e.x * 16, e.y * 16, e.z * 16);
        // Velocity is the distance moved since the last applied frame, so the previous position
        // must be saved before the new one is written.
        r.m_vVelocity = r.m_vPos - r.m_vPrevPos;
        r.m_vPrevRenderPos = r.m_vRenderPos;
        r.m_vRenderPos = M3DXVector3(e.x, e.y, e.z);
        r.m_nHeading = e.facing;
        r.m_nRenderHeading = e.facing;
        // The top four bits of the 16-bit heading give one of 16 directions: 20480 is direction 5.
        // The mask keeps a negative heading in range, so -1 gives 15.
        r.m_nDir = static_cast<uint16_t>((e.facing >> 12) & 15);
        r.m_eAction = action;
        r.m_nAnimTime = static_cast<uint16_t>(time);
        r.m_bMirror = static_cast<int8_t>(e.mirror & 0xFF);
    }
    for (int k = 0; k < _ReplayInfo_Remote::kPlayers; ++k) {
        CPlayer* p = m_pPlayers[k / 11][k % 11];
        if (!p)
            continue;
        const ReplayActorEntry& e = in.players[k];
        const int action = e.action >= 0 && e.action < kPlayerActions ? e.action : 0;
        p->m_vPrevRenderPos = p->m_vRenderPos;
        p->m_vRenderPos = M3DXVector3(e.x, e.y, e.z);
        p->m_nRenderFacing = e.facing;
        p->m_bMirror = static_cast<int8_t>(e.mirror & 0xFF);
        p->m_nAction = action;
        p->m_nAnimTime = RemoteClipTime(e.animTime, m_PlayerAction[action].period);
        // Remote frames are shown without blending from an earlier action, so any blend still
        // running locally is ended.
        p->m_nBlendCount = 0;
        m_PlayerExtra[k / 11][k % 11].savedFacingFlag = 0;
        // The match reads the world position (camera, radar, name tags): it follows the drawn one.
        p->m_vPrevPos = p->m_vPos;
        p->m_vPos = M3DXVector3(e.x * 16, e.y * 16, e.z * 16);
        const M3DXVector3 velocity = p->m_vPos - p->m_vPrevPos;
        p->SetVelocity(velocity);
        p->m_nFacing = e.facing;
        p->m_nDir = static_cast<int16_t>((e.facing >> 12) & 15);
    }
    if (CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr) {
        ball->m_vPrevPos = ball->m_vPos;
        ball->m_vPos = M3DXVector3(in.ball.x * 16, in.ball.y * 16, in.ball.z * 16);
        ball->m_vRotation = M3DXVector3(in.ball.angle[0], in.ball.angle[1], in.ball.angle[2]);
    }
}

// Brings the loaded players into line with a recorded or live line-up. m_ShownIds holds what is
// loaded now and has to be right on entry, because only slots that differ from it are loaded.
void CAnimationManager::ShowLineUps(const uint8_t (&ids)[2][ReplayRingBlock::kLineUpSlots]) {
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    if (!tm)
        return;
    for (int side = 0; side < 2; ++side) {
        int wanted[11];
        for (int s = 0; s < 11; ++s) {
            // A recorded index past the squad is outside data: the shown player stays.
            wanted[s] = ids[side][s] < CTeam::kSquad ? ids[side][s] : m_ShownIds[side][s];
            if (wanted[s] != m_ShownIds[side][s])
                tm->GetTeam(side).LoadOnePlayerData(s, wanted[s]);
        }
        // Needs the old and the new line-up together, so m_ShownIds may be overwritten only after
        // this call.
        CheckPlayerIndex(side, &m_ShownIds[side], &wanted);
        std::memcpy(m_ShownIds[side], wanted, sizeof(wanted));
    }
}

// ---- Start, end, cursor -------------------------------------------------------------------------

void CAnimationManager::StartReplay() {
    // All three copies of the live scene must be taken before the first recorded frame is applied.
    // This frame also carries the net, which ParkLiveScene does not keep.
    StorageReplayInfo_OneFrame(m_LiveFrame);
    ParkLiveScene();
    ReadLineUps(m_LiveLineUps);
    m_Ring.StartPlayback();
    // Seeds the shown line-up with the live one, so that the ShowLineUps call below loads just the
    // players who differ.
    for (int side = 0; side < 2; ++side)
        for (int s = 0; s < 11; ++s)
            m_ShownIds[side][s] = m_LiveLineUps[side][s];
    m_bReplaying = true;
    // With an empty ring there is no frame at the cursor to read a line-up from.
    if (m_Ring.Count() > 0)
        ShowLineUps(m_Ring.Block().lineUps[m_Ring.PlayIndex()]);
}

// Without this guard a stray call would write old parked data over the live scene.
void CAnimationManager::EndReplay() {
    if (!m_bReplaying)
        return;
    // The coarse frame goes first and the exact parked values second. In the other order the live
    // positions would be left rounded to the recording's 16-bit units.
    RecoverReplayInfo_OneFrame(m_LiveFrame, false);
    RestoreParkedScene();
    ShowLineUps(m_LiveLineUps);
    m_bReplaying = false;
    IMatchGameCore* core = m_pAI ? m_pAI->Services().core : nullptr;
    if (!IsMultiplayer() && core)
        core->SetFpsModify(60);
}

// In the free-kick state the ring may hold at the offside frame. The line's flag is cleared at
// each step and set again only when the ring reports that pause, so the line goes away once
// playback moves on.
void CAnimationManager::ForwardReplayCursor() {
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    if (!tm || tm->GetMatchState() != kSceneReplayFreeKickState) {
        m_Ring.Forward();
        return;
    }
    tm->Status().offsideLine = false;
    if (m_Ring.ForwardWithOffsidePause(tm->GetOffsideReplayFrame())) {
        tm->Status().offsideLine = true;
        RenderOffsideLine();
    }
}

void CAnimationManager::BackwardReplayCursor() { m_Ring.Backward(); }

// State 2 counts as a goal. A negative slot from Reserve means there is no place for this
// highlight, and nothing is saved.
void CAnimationManager::SaveReplayInfo(int matchState) {
    const bool goal = matchState == 2;
    const int slot = m_Highlights.Reserve(goal);
    if (slot >= 0)
        SaveReplayInfo(m_Highlights.Slot(slot), goal);
}

// ---- The replay frame ---------------------------------------------------------------------------

void CAnimationManager::RenderReplayAll() {
    if (!m_bReplaying)
        return;
    // The cursor is not moved here, so drawing again without a cursor step repeats the same frame.
    // With an empty ring the scene is drawn as it stands.
    if (m_Ring.Count() > 0) {
        RecoverReplayInfo_OneFrame(m_Ring.PlayFrame(), true);
        // Capture resumes against the last frame shown.
        m_NewestFrame = m_Ring.PlayFrame();
    }
    RenderScene(true);
}
