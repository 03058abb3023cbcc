// Storage of the interruption step counter.
#include "present/MatchRecovery.h"

int intSteps = 0;
