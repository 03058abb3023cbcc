// What the game's states ask of the sound system at start-up: creating the sound engine. The sound
// manager implements it; tests record through a stand-in.
#pragma once

class ISoundSystem {
public:
    // Creates the sound engine; loadPackIndex also reads the sound pack's index.
    virtual void Initialize(bool loadPackIndex) = 0;

protected:
    ~ISoundSystem() = default;
};
