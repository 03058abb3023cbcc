// The career hero in the match: the career's facts the computer's changes for his side read, his bench
// changes (on from the bench, off late on) and how the human's input follows him. Used by the CPU
// tactics, the restarts, the substitutions and the tests.
#pragma once

class CTeam;
class CTeamManager;
struct NewMatchInfo;

// The career whose hero plays for the user's side, as the computer's changes for that side read it.
class IMatchCareerHero {
public:
    virtual ~IMatchCareerHero() = default;
    // The career's standing of the hero for this match (the club's or the national side's value):
    // below 62 the computer brings him on in the second half, below 65 it may take him off late on.
    virtual int HeroStanding() const = 0;
    // The career stops the computer's substitutions of the hero.
    virtual bool HeroSubstitutionsStopped() const = 0;
    // The pitch slot (1-10) of the side whose player makes way for the hero; -1 none.
    virtual int HeroUpSlot() const = 0;
    // Whether the hero starts this match: his side's line-up holds him and no ban keeps him out.
    virtual bool HeroStarts() const = 0;
    // His squad member in the side he plays for in this match.
    virtual int HeroSquadMember() const = 0;
    // The match starts: the career's note of it begins afresh (benched when he does not start), and a
    // hero who starts plays one more match.
    virtual void BeginHeroMatch(bool starts) = 0;
    // He plays one more match: the career's match count and his season's appearances for that side.
    virtual void CountHeroAppearance() = 0;
};

namespace CareerHero {

// The career of the match being played, null outside a career-hero match (set by whoever starts it).
void SetCareer(IMatchCareerHero* career);
IMatchCareerHero* Career();

// The created player's record id: the career hero.
constexpr int kHeroPlayerId = 9999;

// The hero's squad member in team (his record is the created player's), -1 none.
int FindHeroMember(const CTeam& team);
// The bench entry (11 on, in order) that comes on for the hero: the first whose positions share a group
// with his, used or not; -1 when none does.
int BaLFindSubHeroDownPlayerUp(const CTeam& team);

// The hero's change the computer asks for in the second half: off is the pitch slot going off and on
// the line-up entry coming on, both -1 for none. Never a hero who is injured, sent off or not in the squad.
struct Change {
    int off = -1;
    int on = -1;
};
Change HeroChange(const CTeam& team, bool late);

// After committed changes: the career status, the hero's slot and the human's input follow him on or off;
// coming on counts him one more match.
void FollowHero(CTeamManager& tm);

// A career match's start: the hero starts it (status 1, his place in the user's line-up the slot the
// human plays) or watches from the bench (status 2, no slot). Without a career nothing changes.
void StartMatch(NewMatchInfo& info);

} // namespace CareerHero
