// The interface of a competition's ruler as far as the tournament object and the save file use it, and
// the registry that makes a ruler for a competition type. Used by CTournament; the rulers and the
// careers implement it.
#pragma once

#include "data/Serialable.h"

#include <vector>

// A ruler runs one competition and writes its state into its region of the save file (at most the
// region's room; a longer block is refused by the tournament object).
class IMatchRuler : public ISerialable {
public:
    // Chooses the field of a new competition of the type around the user's team, or takes a ready one.
    virtual void InitTeams(unsigned short userTeam, int type) = 0;
    virtual void InitTeams(std::vector<unsigned short>& teams, unsigned short userTeam, int type) = 0;
    // The ball chosen for the competition; -1 for none.
    virtual int GetBallType() const = 0;
    virtual bool GetAutoSave() const = 0;
    virtual void SetAutoSave(bool on) = 0;
    // The user's team plays the current fixture at home.
    virtual bool IsHomeTeam() = 0;
};

// Makes a new ruler of one competition type; registered by the subsystem that owns the ruler.
using RulerMaker = IMatchRuler* (*)();

namespace RulerRegistry {
// Registers (or with null removes) the maker of a type 0-19.
void Set(int type, RulerMaker maker);
// A new ruler of the type, or null when none is registered.
IMatchRuler* Make(int type);
} // namespace RulerRegistry
