// The ball and the shove manager as the AI manager owns and wires them. The ball's states and flight
// and the shoving between players belong to the players and ball, which are not built yet: the tick
// reaches them through IMatchActors.
#pragma once

#include "match/AIBase.h"

class CFootBall : public CAIBase {
public:
    virtual ~CFootBall() = default;
};

class CPlayerShove : public CAIBase {
public:
    virtual ~CPlayerShove() = default;
};
