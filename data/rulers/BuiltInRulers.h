// The rulers of the single competitions that this subsystem owns, by competition type. Used by the
// ruler registry when no other maker is registered for a type.
#pragma once

class IMatchRuler;

// A new ruler for types 0-17 and the careers' league cup (27); null for any other type.
IMatchRuler* MakeBuiltInRuler(int type);
