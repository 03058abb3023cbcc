// The walk-out's fireworks: four rockets that rise from fixed ground points, burst into 32 coloured sparks
// that spread, fall and fade, and launch again. Owned by the stadium scene; updated and drawn in the walk-out.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/RandomStream.h"
#include "engine/math/Vector.h"

class CM3DDevice2;
class CM3DTexture2;

// One vertex of the sparks' strip: colour, texture coordinates, position (GL units: display units / 4096).
struct ParticleVert {
    float r, g, b, a;
    float u, v;
    float x, y, z;
};
static_assert(sizeof(ParticleVert) == 36, "the strip's stride");

class CFireworks {
public:
    static constexpr int kSparks = 32;
    // A burst launches again 4000 ms of the walk-out's 35-a-second frames after its launch at the earliest.
    static constexpr int kRelaunchFrames = 140;
    // A strip join plus nine vertices a quad, three quads a spark.
    static constexpr int kMaxVertices = kSparks * 3 * 10;

    struct Spark {
        M3DXVector3 earlier{0, 0, 0}, previous{0, 0, 0}, pos{0, 0, 0}; // display units
        M3DXVector3 vel{0, 0, 0};
        float colour[3] = {0, 0, 0};
        float alpha = 0, fade = 0;
        int launchFrame = 0; // the firework's own frame count at the launch
    };

    CFireworks() = default;
    explicit CFireworks(const M3DXVector3& origin) : m_origin(origin) {}
    void SetPosition(const M3DXVector3& origin) { m_origin = origin; }

    // A new rocket at the origin: one random colour for all sparks, a random rocket speed and delay. The
    // first launch draws from the game's random source (the walk-out's opening draws, from the match's
    // seed); its values seed the firework's own stream, which every relaunch draws from, so that the
    // match's random sequence never depends on how often a firework went up.
    void EmitParticle();
    // One frame: the delay runs down, then the rocket rises, then the sparks spread, fall and fade; a burst
    // launches again once kRelaunchFrames frames have passed since its launch and its first spark has
    // faded below 0.2. Counted in frames, never by the clock: the same walk-out shows the same fireworks
    // however long its frames took.
    void Update();
    // The strip of this firework's quads facing a camera of the given heading (radians about y, the view's
    // horizontal direction); appended at out[count], count advanced. Nothing while the delay runs.
    void AppendVertices(float heading, ParticleVert* out, int& count) const;

    bool IsWaiting() const { return m_delay > 0; }
    bool IsRising() const { return m_delay <= 0 && m_rocket.y > 0; }
    int GetDelay() const { return m_delay; }
    const M3DXVector3& GetRocketVelocity() const { return m_rocket; }
    const M3DXVector3& GetOrigin() const { return m_origin; }
    const Spark& GetSpark(int i) const { return m_sparks[i & (kSparks - 1)]; }

private:
    M3DXVector3 m_origin{0, 0, 0};
    Spark m_sparks[kSparks];
    // A random integer from lo to hi inclusive: the game's source before the first launch, then the
    // firework's own stream.
    int Draw(int lo, int hi);

    M3DXVector3 m_rocket{0, 0, 0};
    int m_delay = 0;
    int m_frame = 0;
    Math::CRandomStream m_stream{0};
    bool m_ownStream = false;
};

class CFireworksManager {
public:
    static constexpr int kCount = 4;

    CFireworksManager();
    ~CFireworksManager();
    CFireworksManager(const CFireworksManager&) = delete;
    CFireworksManager& operator=(const CFireworksManager&) = delete;

    // The four fireworks at their ground points, each launched, after Prepare.
    void Initialize();
    // The vertex buffer, and the spark texture when a GL context exists (a missing texture draws plain
    // quads); draws no random number.
    void Prepare();
    bool IsLaunched() const { return m_launched; }
    void Update();
    // Additive quads facing the camera from eye toward look (display units), one draw call a firework.
    void Draw(CM3DDevice2* device, const M3DXVector3& eye, const M3DXVector3& look);
    // Fireworks whose rocket is up or has burst (not waiting).
    int GetLitCount() const;
    const CFireworks& Get(int i) const { return m_fireworks[i & (kCount - 1)]; }

private:
    CFireworks m_fireworks[kCount];
    std::unique_ptr<ParticleVert[]> m_pVertices;
    std::unique_ptr<CM3DTexture2> m_pTexture;
    bool m_launched = false;
};
