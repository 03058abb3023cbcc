// The match commentary and the effects that follow the ball: the lines of kicks, receipts,
// interceptions, balls out of play and goals, and the marks of the share status they keep. Used by the
// ball and the footballers; everything is silent (and draws nothing) when the match has no sound.
#pragma once

class CFootBall;
class CPlayer;
class CTeam;
class IMatchSound;

namespace Commentary {

// Cue numbers the lines are made of.
constexpr int kNameClipBase = 462;
constexpr int kTeamClipBase = 2919;
constexpr int kScoreClipBase = 380;
// The score clips end at a count of 40; the name clips follow them.
constexpr int kMaxScoreCount = 40;
// Intonations of a name clip.
constexpr int kFalling = 0;
constexpr int kRising = 1;
constexpr int kFlat = 2;

// The name clip of footballer p in an intonation; -1 for nobody or a name without a clip.
int NameClip(const IMatchSound& sound, const CPlayer* p, int intonation);
// The name clip of team t in an intonation (falling or rising); -1 for a name without a clip.
int TeamClip(const IMatchSound& sound, const CTeam& t, int intonation);

// A line is at most this many clips.
constexpr int kMaxLine = 6;

// Every kick, before its path is built: state is the new FOOTBALLSTATE, (tx, tz) its target.
void BallOut(CFootBall& ball, int state, int tx, int tz);

// What a footballer taking the ball says and sounds, in the reception's order: the free-kick wall
// line, then the receipt line (or the interception line when his team did not have the ball in open
// play), its result kept in the share status, then the touch effect.
void Reception(CPlayer& p);
// The receipt line of a pass or restart; true when a line was chosen.
bool ReceiptLine(CPlayer& p);
// The line of a ball taken from the other side in open play; true when a line was chosen.
bool InterceptionLine(CPlayer& p);
// The touch effect of every receipt; true when one played.
bool TouchEffect(CPlayer& p);
// A shot or long ball of the other side blocked by blocker: the line that names him; true when it played.
bool BlockLine(CPlayer& blocker);

// The ball went out of play: restart 0 throw-in, 1 goal kick, 2 corner; T the team that restarts,
// L the other; shotState the ball's state when it crossed; roof: it lay on a goal's roof net.
void GoalKickCrowd(CFootBall& ball, const CTeam& T);
void OutOfPlay(CFootBall& ball, int restart, const CTeam& T, const CTeam& L, int shotState, bool roof);

// A goal for side S by scorer (null unknown); ownGoal: the scorer plays for the other side. Returns
// whether the line took its general path (the own-goal mark of the team manager follows it).
bool Goal(CFootBall& ball, CPlayer* scorer, int S, bool ownGoal);
// The crowd after a shoot-out goal against conceding team c.
void ShootOutGoal(CFootBall& ball, int c);

// A red card's line on the joining device, whose card scene the host's messages stage: for the match's
// first red card, half the time the carded side's name and "sent off" when the side has a name clip;
// otherwise (a later red card three times in four) the booked footballer's name and his "off he goes".
// True when a line played.
bool RedCardLine(IMatchSound& sound, const CTeam& carded, const CPlayer* booked, bool firstRed);

// The clip of minute index m (clock / 12000, held to 0-119) of the first goal; -1 without one.
int MinuteClip(const IMatchSound& sound, int m);
// The score clip of count n in the higher (hi) or lower form; -1 above 40, where the name clips begin.
int ScoreClip(int n, bool hi);

} // namespace Commentary
