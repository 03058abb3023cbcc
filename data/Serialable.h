// The save and load root of the objects that write a block of the save file: the database interface
// and the competition rulers. Used by IDataBase, IMatchRuler and CTournament.
#pragma once

class CStream;

class ISerialable {
public:
    virtual ~ISerialable() = default;
    // Writes the object's block at the stream's position; onlyHead writes its settings part alone.
    virtual void Save(CStream& stream, bool onlyHead) = 0;
    // Reads the block written by Save (oldFormat: the layout of save version 0x02000001). False when
    // the block is inconsistent; the object is then unusable and the caller drops it.
    virtual bool Load(CStream& stream, bool onlyHead, bool oldFormat) = 0;
};
