// The walk-out's fireworks: rockets, bursts and their additive camera-facing strips. The frame's update and
// draw allocate nothing.
#include "present/Fireworks.h"

#include <algorithm>
#include <cmath>

#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/math/Random.h"
#include "engine/texture/M3DTexture2.h"

// Serves a firework's first launch from the shared generator and later ones from its own stream,
// so relaunches take no further shared numbers.
int CFireworks::Draw(int lo, int hi) {
    if (!m_ownStream)
        return Math::Random(lo, hi);
    return m_stream.Next(lo, hi);
}

void CFireworks::EmitParticle() {
    const int r = Draw(128, 255), g = Draw(128, 255), b = Draw(128, 255);
    uint32_t seed = static_cast<uint32_t>(r << 16 ^ g << 8 ^ b);
    for (Spark& s : m_sparks) {
        // Equal history positions keep the trail from stretching back to where the previous burst
        // ended.
        s.earlier = s.previous = s.pos = m_origin;
        s.launchFrame = m_frame;
        s.vel = M3DXVector3(Draw(-96, 96), 0, Draw(-96, 96));
        s.alpha = 1.0f;
        // Starting above 1 delays the visible fade: drawing caps the alpha at 1, and 1.5 * 0.95^n
        // first drops below 1 at the eighth burst step.
        s.fade = 1.5f;
        s.colour[0] = static_cast<float>(r) / 255.0f, s.colour[1] = static_cast<float>(g) / 255.0f;
        s.colour[2] = static_cast<float>(b) / 255.0f;
        seed = seed * 31u + static_cast<uint32_t>(s.vel.x * 193 + s.vel.z);
    }
    m_rocket = M3DXVector3(Draw(-64, 64), Draw(768, 1024), Draw(-64, 64));
    m_delay = Draw(10, 30);
    if (!m_ownStream) {
        // The seed is built from values just drawn, so the same first launch leads to the same
        // later ones. It must follow all the draws above, which still use the shared generator.
        m_stream.Seed(seed * 31u + static_cast<uint32_t>(m_rocket.x * 131 + m_rocket.y * 7 + m_rocket.z + m_delay));
        m_ownStream = true;
    }
}

void CFireworks::Update() {
    // Counts waiting frames too, so a spark's age below includes the launch delay.
    ++m_frame;
    if (m_delay > 0) {
        --m_delay;
        return;
    }
    for (Spark& s : m_sparks) {
        // The history shifts oldest first; the other order would make both trail positions equal.
        s.earlier = s.previous;
        s.previous = s.pos;
    }
    if (m_rocket.y > 0) {
        // Speed is reduced before the move: a start of 768 adds 704, 640 and so on down to 0, so
        // the climb takes 12 steps and covers 4224 units. All sparks move alike and look like one
        // until the burst.
        m_rocket.y = std::max(0, m_rocket.y - 64);
        for (Spark& s : m_sparks)
            s.pos = M3DXVector3(s.pos.x + m_rocket.x, s.pos.y + m_rocket.y, s.pos.z + m_rocket.z);
        return;
    }
    --m_rocket.y; // frames since the burst, below 0
    // Spark 0 can stand for all, since they launch and fade together. Fade falls below 0.2 after
    // 40 burst steps, but the relaunch also waits for the age limit.
    if (m_frame - m_sparks[0].launchFrame > kRelaunchFrames && m_sparks[0].fade < 0.2f) {
        EmitParticle();
        return;
    }
    for (Spark& s : m_sparks) {
        s.vel.y -= 1;
        s.pos.y += s.vel.y;
        // Truncating to int matters more than the factor: 96 becomes 95, then 94, so these speeds
        // lose one unit a step and do reach 0, for either sign.
        s.vel.x = static_cast<int>(s.vel.x * 0.99);
        s.pos.x += s.vel.x;
        s.vel.z = static_cast<int>(s.vel.z * 0.99);
        s.pos.z += s.vel.z;
        s.fade *= 0.95f;
    }
}

namespace {

// One quad of four triangles around its centre, facing the camera, joined to the strip.
void AppendQuad(const M3DXVector3& at, float ch, float sh, const float corner[4], const float centre[4],
                ParticleVert* out, int& count) {
    static constexpr float kHalf = 80.0f; // display units
    static constexpr float kCorner[4][2] = {{-kHalf, kHalf}, {kHalf, kHalf}, {kHalf, -kHalf}, {-kHalf, -kHalf}};
    static constexpr float kUV[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float cx = static_cast<float>(at.x), cy = static_cast<float>(at.y), cz = static_cast<float>(at.z);
    auto put = [&](int c) {
        ParticleVert& v = out[count++];
        const float* col = c < 0 ? centre : corner;
        v.r = col[0], v.g = col[1], v.b = col[2], v.a = col[3];
        if (c < 0) {
            v.u = v.v = 0.5f;
            v.x = cx / 4096.0f, v.y = cy / 4096.0f, v.z = cz / 4096.0f;
            return;
        }
        v.u = kUV[c][0], v.v = kUV[c][1];
        // The heading turns only the horizontal offset, so quads stand upright however steeply the
        // camera looks down.
        v.x = (cx + kCorner[c][0] * ch) / 4096.0f;
        v.y = (cy + kCorner[c][1]) / 4096.0f;
        v.z = (cz - kCorner[c][0] * sh) / 4096.0f;
    };
    // Together with the doubled last corner of the previous quad, the repeated first corner makes
    // only zero-area triangles between the two. A quad thus takes 10 vertices, the first 9, and
    // out must have room for them.
    if (count > 0)
        put(0);
    // The strip yields triangles 0-1-centre, 1-centre-2, centre-2-3 and 3-centre-0; the repeated 3
    // collapses the ones in between.
    put(0), put(1), put(-1), put(2), put(3), put(3), put(-1), put(0), put(0);
}

} // namespace

void CFireworks::AppendVertices(float heading, ParticleVert* out, int& count) const {
    if (m_delay > 0)
        return;
    const float ch = std::cos(heading), sh = std::sin(heading);
    const Spark& first = m_sparks[0];
    // The centre is a little brighter than the corners, capped at 1, and only its alpha carries
    // the fade. Spark 0 supplies it for the whole burst.
    const float centre[4] = {std::min(1.0f, first.colour[0] + 0.1254902f), std::min(1.0f, first.colour[1] + 0.1254902f),
                             std::min(1.0f, first.colour[2] + 0.1254902f), std::min(1.0f, first.alpha * first.fade)};
    for (int i = 0; i < kSparks; ++i) {
        const Spark& s = m_sparks[i];
        const float corner[4] = {s.colour[0], s.colour[1], s.colour[2], 1.0f};
        // The spark and two trail points behind it, spaced by its own motion.
        const M3DXVector3 t(s.previous.x + i * (s.previous.x - s.pos.x) / 32, s.previous.y + i * (s.previous.y - s.pos.y) / 32,
                            s.previous.z + i * (s.previous.z - s.pos.z) / 32);
        const M3DXVector3 e(s.earlier.x + t.x - s.previous.x, s.earlier.y + t.y - s.previous.y,
                            s.earlier.z + t.z - s.previous.z);
        AppendQuad(s.pos, ch, sh, corner, centre, out, count);
        AppendQuad(t, ch, sh, corner, centre, out, count);
        AppendQuad(e, ch, sh, corner, centre, out, count);
    }
}

CFireworksManager::CFireworksManager() = default;
CFireworksManager::~CFireworksManager() = default;

void CFireworksManager::Initialize() {
    static const M3DXVector3 kOrigins[kCount] = {{-512, 0, 6144}, {1536, 0, 6144}, {-1536, 0, -6144}, {512, 0, -6144}};
    for (int i = 0; i < kCount; ++i) {
        // The position has to be set before EmitParticle, which starts all sparks at m_origin.
        m_fireworks[i].SetPosition(kOrigins[i]);
        m_fireworks[i].EmitParticle();
    }
    m_launched = true;
    Prepare();
}

void CFireworksManager::Prepare() {
    // Each resource is made only if absent, so repeated calls are cheap. Without a GL context, or
    // when the picture is missing, the texture stays null and a later call tries again.
    if (!m_pVertices)
        m_pVertices = std::make_unique<ParticleVert[]>(CFireworks::kMaxVertices);
    if (!m_pTexture && g_pGL) {
        auto texture = std::make_unique<CM3DTexture2>("pvr\\firework.pvr", false, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR,
                                                      MIPMAP_GENERATE, false);
        if (!texture->IsMissing())
            m_pTexture = std::move(texture);
    }
}

void CFireworksManager::Update() {
    for (CFireworks& f : m_fireworks)
        f.Update();
}

int CFireworksManager::GetLitCount() const {
    int n = 0;
    for (const CFireworks& f : m_fireworks)
        n += f.IsWaiting() ? 0 : 1;
    return n;
}

void CFireworksManager::Draw(CM3DDevice2* device, const M3DXVector3& eye, const M3DXVector3& look) {
    if (!g_pGL || !m_pVertices)
        return;
    // Looking along positive z gives heading 0, along positive x a quarter turn; height
    // differences are ignored.
    const float heading = std::atan2(static_cast<float>(look.x - eye.x), static_cast<float>(look.z - eye.z));
    if (device)
        device->SetRenderState(M3DRS_CULLMODE, 0);
    g_pGL->glEnable(GL_BLEND);
    // Additive blending gives the same sum in any order, so quads need no sorting. Depth writes
    // are switched off below so that they do not hide one another.
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glBindTexture(GL_TEXTURE_2D, m_pTexture ? static_cast<GLuint>(m_pTexture->GetGLTexture()) : 0);
    g_pGL->glDepthMask(GL_FALSE);
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glEnableClientState(GL_COLOR_ARRAY);
    ParticleVert* v = m_pVertices.get();
    g_pGL->glColorPointer(4, GL_FLOAT, sizeof(ParticleVert), &v->r);
    g_pGL->glTexCoordPointer(2, GL_FLOAT, sizeof(ParticleVert), &v->u);
    g_pGL->glVertexPointer(3, GL_FLOAT, sizeof(ParticleVert), &v->x);
    for (const CFireworks& f : m_fireworks) {
        // Each firework overwrites the same buffer from its start. That works because glDrawArrays
        // has read the client arrays by the time it returns, and the pointers set above stay
        // valid.
        int count = 0;
        f.AppendVertices(heading, v, count);
        if (count > 0)
            g_pGL->glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    }
    g_pGL->glDisableClientState(GL_COLOR_ARRAY);
    // Drawing with a colour array leaves the current colour undefined, so it is set back to white
    // for whatever is drawn next.
    g_pGL->glColor4f(1, 1, 1, 1);
    g_pGL->glDepthMask(GL_TRUE);
    g_pGL->glDisable(GL_BLEND);
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (device)
        device->SetRenderState(M3DRS_CULLMODE, 2);
}
