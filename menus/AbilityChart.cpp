// The ability chart: its corners from eight values, the textured fan, the outline and the labels,
// and the shared border texture.
#include "menus/AbilityChart.h"

#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/texture/M3DTexture2.h"
#include "menus/MenuUnits.h"

#include <memory>

namespace {

// Turns eight ability values into octagon corners in Init, then draws those corners on each Paint
// or Paint2D call with the text labels on top. Init has to run first, since both drawing methods
// read the corners, label offsets and scale that it stores. The corner array repeats its first
// entry at the end, so a loop can join corner i to corner i + 1 without wrapping the index. The
// border texture is one object held for all charts; Paint tests it on each call and falls back to
// flat triangles while it is absent.
std::unique_ptr<CM3DTexture2> g_border;

// Converts to 16.16 fixed point, the format behind GL_FIXED: 1.0 becomes 65536. The result fits
// only for magnitudes below 32768.
GLfixed Fixed(float v) { return static_cast<GLfixed>(v * 65536.0f); }

} // namespace

const int COctagon::kLabelText[kValues] = {1336, 1333, 1331, 1332, 1335, 1334, 1338, 1337};
const int COctagon::kLabelAnchor[kValues] = {40, 33, 36, 6, 20, 17, 24, 10};

// Because the caller's array is overwritten, passing the same array in twice transforms it twice:
// 87 becomes 40, and a second call turns that 40 into 0.
void COctagon::Init(int* values, float scale) {
    for (int i = 0; i < kValues; ++i) {
        const int v = values[i] - 67;
        values[i] = 2 * (v > 0 ? v : 0);
    }
    // The result is used for both x and y, so the corner lies about 1.41 times as far from the
    // centre. A transformed value of 40 gives 14.25 + 10, cut to 24.
    auto diagonal = [](int v) { return static_cast<int>(static_cast<float>(v) * 31.0f / 87.0f + 10.0f); };
    // Integer division here: 40 x 54 / 87 is 24, plus 14 makes 38. A value of 0 still leaves 14,
    // so the unscaled octagon cannot shrink to a point.
    auto axis = [](int v) { return v * 54 / 87 + 14; };
    const int d0 = diagonal(values[0]), a1 = axis(values[1]), d2 = diagonal(values[2]), a3 = axis(values[3]);
    const int d4 = diagonal(values[4]), a5 = axis(values[5]), d6 = diagonal(values[6]), a7 = axis(values[7]);
    const Point raw[kValues] = {{-d0, -d0}, {0, -a1}, {d2, -d2}, {a3, 0}, {d4, d4}, {0, a5}, {-d6, d6}, {-a7, 0}};
    for (int i = 0; i < kValues; ++i)
        m_corners[i] = {static_cast<int>(static_cast<float>(raw[i].x) * scale),
                        static_cast<int>(static_cast<float>(raw[i].y) * scale)};
    m_corners[kValues] = m_corners[0];
    m_scale = scale;
    // Up to a scale of 1.05 the labels keep these fixed distances. Above it they follow the scale,
    // with 0.707 as the cosine of 45 degrees: a scale of 1.5 gives 79 on the axes and 56 on the
    // diagonals.
    int diag = 35, ax = 50;
    if (scale > 1.05f) {
        diag = static_cast<int>(0.707f * 53.0f * scale);
        ax = static_cast<int>(53.0f * scale);
    }
    const Point labels[kValues] = {{-diag, -diag}, {0, -ax}, {diag, -diag}, {ax, 0},
                                   {diag, diag},   {0, ax},  {-diag, diag}, {-ax, 0}};
    for (int i = 0; i < kValues; ++i)
        m_labels[i] = labels[i];
    m_labels[kValues] = m_labels[0];
}

void COctagon::Paint(CGraphics* g, CFont* font, int x, int y, uint32_t colour) {
    if (!g)
        return;
    g->m_color = colour;
    const int cx = SX(x), cy = SY(y);
    if (g_pGL && g_border && !g_border->IsMissing()) {
        // Maps a colour byte to fixed point so that 255 gives exactly 65536, which is full
        // intensity.
        auto channel = [colour](int shift) { return static_cast<GLfixed>(((colour >> shift) & 0xFF) * 65536 / 255); };
        g_pGL->glColor4x(channel(16), channel(8), channel(0), channel(24));
        g_pGL->glEnable(GL_TEXTURE_2D);
        g_pGL->glEnable(GL_BLEND);
        g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(g_border->GetGLTexture()));
        g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
        g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        g_pGL->glDisableClientState(GL_COLOR_ARRAY);
        GLfixed vertices[kValues * 9];
        GLfixed uvs[kValues * 6];
        for (int i = 0; i < kValues; ++i) {
            const Point& a = m_corners[i];
            const Point& b = m_corners[i + 1];
            const GLfixed v[9] = {Fixed(static_cast<float>(cx)), Fixed(static_cast<float>(cy)), 0,
                                  Fixed(static_cast<float>(cx + SX(a.x))), Fixed(static_cast<float>(cy + SY(a.y))), 0,
                                  Fixed(static_cast<float>(cx + SX(b.x))), Fixed(static_cast<float>(cy + SY(b.y))), 0};
            // Every triangle uses the same three texture points, so the v = 1 edge of the picture
            // runs along each side of the rim.
            const GLfixed t[6] = {Fixed(1), 0, 0, Fixed(1), Fixed(1), Fixed(1)};
            for (int k = 0; k < 9; ++k)
                vertices[i * 9 + k] = v[k];
            for (int k = 0; k < 6; ++k)
                uvs[i * 6 + k] = t[k];
        }
        // GL keeps only pointers to these local arrays and reads them in glDrawArrays, so the draw
        // must come before they go out of scope.
        g_pGL->glVertexPointer(3, GL_FIXED, 0, vertices);
        g_pGL->glTexCoordPointer(2, GL_FIXED, 0, uvs);
        g_pGL->glDrawArrays(GL_TRIANGLES, 0, kValues * 3);
        // The current colour is GL state that outlives this call; left tinted, it would affect
        // later drawing.
        g_pGL->glColor4x(Fixed(1), Fixed(1), Fixed(1), Fixed(1));
    } else {
        for (int i = 0; i < kValues; ++i)
            g->FillTriangle(cx, cy, cx + SX(m_corners[i].x), cy + SY(m_corners[i].y), cx + SX(m_corners[i + 1].x),
                            cy + SY(m_corners[i + 1].y));
    }
    DrawAbilityText(g, font, x, y);
    g->m_color = 0xFFFFFFFFu;
}

void COctagon::Paint2D(CGraphics* g, CFont* font, int x, int y, uint32_t colour) {
    if (!g)
        return;
    const int ox = x + 43, oy = y - 1;
    const int cx = SX(ox), cy = SY(oy);
    g->m_color = colour;
    for (int i = 0; i < kValues; ++i) {
        const Point& a = m_corners[i];
        const Point& b = m_corners[i + 1];
        for (int dy = 0; dy < 2; ++dy)
            g->DrawLine(cx + SX(a.x), cy + SY(a.y) + dy, cx + SX(b.x), cy + SY(b.y) + dy);
    }
    DrawAbilityText(g, font, ox, oy);
    g->m_color = 0xFFFFFFFFu;
}

void COctagon::DrawAbilityText(CGraphics* g, CFont* font, int x, int y) {
    if (!g || !font)
        return;
    g->EnableBatch(false);
    font->SetFontColor(0);
    const int language = CFont::GetLanguage();
    const int k = language >= 6 ? 10 : 0;
    static const Point kNoShift[kValues] = {};
    Point shift[kValues];
    for (int i = 0; i < kValues; ++i)
        shift[i] = kNoShift[i];
    // A scale of exactly 1.0 takes the other branch. Between 1.0 and 1.05 these shifts apply while
    // Init still used the fixed label distances.
    if (m_scale > 1.0f) {
        shift[0] = {-6, -k};
        shift[1] = {0, -k - 3};
        shift[2] = {language > 5 ? 5 : 0, -k};
        shift[3] = {8, 0};
        shift[4] = {4, 3};
        shift[5] = {0, 8};
        shift[6] = {-10, 3};
        shift[7] = {-10, 0};
    } else {
        shift[1] = {0, -k + 2};
    }
    for (int i = 0; i < kValues; ++i)
        font->DrawString(g, kLabelText[i], SX(x + m_labels[i].x + shift[i].x), SY(y + m_labels[i].y + shift[i].y),
                         kLabelAnchor[i]);
}

void COctagon::LoadTexture() {
    if (g_border)
        return;
    // The object stays in place even when the file is missing, so later calls return early and no
    // new attempt is made until UnloadTexture has run.
    g_border = std::make_unique<CM3DTexture2>("pvr\\border.pvr", false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
                                              MIPMAP_METHOD{}, false);
}

void COctagon::UnloadTexture() { g_border.reset(); }

bool COctagon::IsTextureLoaded() { return g_border && !g_border->IsMissing(); }
