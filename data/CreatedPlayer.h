// What the single-player career shows the database of its created footballer (player id 9999).
// Used by CTournament; the career's ruler implements it.
#pragma once

#include "data/DataBaseRecords.h"

class ICreatedPlayer {
public:
    virtual ~ICreatedPlayer() = default;
    // The created footballer's record, laid out like every other footballer's.
    virtual const SPlayerExDatabase& GetCreatedPlayerRecord() const = 0;
};
