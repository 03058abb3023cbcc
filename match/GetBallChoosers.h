// The receiving behaviour choosers: for each situation (standing or running, turning or not, trapping,
// passing, shooting) the receiving behaviours in the order a footballer prefers them. Used by the
// get-ball action choice (PlayerGetBallChoice.cpp) and the tests.
#pragma once

class CPlayer;
struct _PlayerGetBallParam;

// Each chooser tries its behaviours in order with the player's future contact test; the first whose
// key frame meets the ball stays in the param and the chooser answers true. dir is the wanted dir16,
// turnClass the TURN_INFO class, delay the samples before the action can start.
namespace GetBallChoosers {

bool RunWithoutBigTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int delay, bool sprinting);
bool DribbleForward(CPlayer& p, _PlayerGetBallParam* g, bool fast);
bool DribbleSideToFront(CPlayer& p, _PlayerGetBallParam* g, bool first);
bool WaitToRun(CPlayer& p, _PlayerGetBallParam* g, int dir, int delay);
bool WaitToTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int turnClass, int delay, signed char* letPass);
bool RunToTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int turnClass, int delay, signed char* letPass,
               bool sprinting);
bool ToTrap(CPlayer& p, _PlayerGetBallParam* g, int dir, int variant);
bool ShortPassWithoutBigTurn(CPlayer& p, _PlayerGetBallParam* g, int dir);
bool ShortPassWithTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int turnClass);
bool LongPassWithTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int turnClass);
bool LongPassWithoutBigTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int power, bool cross);
bool LongPassInPlacement(CPlayer& p, _PlayerGetBallParam* g, int dir, int turnClass, int power);
bool ShootWithTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int turnClass, int power, bool volley);
bool ShootWithoutBigTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int power, bool volley);
bool ShootInPlacement(CPlayer& p, _PlayerGetBallParam* g, int dir, int turnClass, int power);
bool LobShoot(CPlayer& p, _PlayerGetBallParam* g, int turnClass);
bool FakeShootOrPass(CPlayer& p, _PlayerGetBallParam* g, int dir);

} // namespace GetBallChoosers
