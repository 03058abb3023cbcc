// The timed logo: "TQLogo.gtx" stretched over the screen, then sound and the splash screen.
#include "app/states/GSVideo.h"

#include "app/Game.h"
#include "app/core/MemoryStream.h"
#include "audio/SoundManager.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/image/GLImage.h"

CGSVideo::~CGSVideo() { delete m_pLogo; }

bool CGSVideo::InitiaOthers() {
    static const char kName[] = "TQLogo.gtx";
    delete m_pLogo;
    CMemoryStream stream(kName);
    m_pLogo = new CGLImage(stream, true, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, 1, false, kName);
    stream.Close();
    return true;
}

void CGSVideo::Update() {
    // The game advances the counter after this call too: the logo shows about 50 frames.
    if (m_frameCounter++ <= kShowFrames)
        return;
    if (m_pGame->GetPendingGameState() != GameStateNone)
        return;
    // The saved music level (0 to 3) gives the volume.
    int level = 0;
    if (CTournament* tournament = m_pGame->GetTournament())
        level = tournament->GetMainSetting().Get(kSetMusicLevel);
    const int volume = level > 0 ? level * 33 : 0;
    if (CSoundManager* sound = m_pGame->GetSoundManager())
        sound->SetVolume(static_cast<unsigned>(volume));
    if (volume > 0)
        m_pGame->SoundInitialize(true);
    m_pGame->SetGameState(GameStateSplash);
}

void CGSVideo::Render() {
    CGraphics* g = m_pGame->GetGraphics();
    if (!g)
        return;
    g->EnableBatch(false);
    g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    g->m_color = 0xFFFFFFFFu;
    const int w = static_cast<int>(static_cast<float>(GL_VIEWPORT_WIDTH) / SCALE_LEVEL_X);
    const int h = static_cast<int>(static_cast<float>(GL_VIEWPORT_HEIGHT) / SCALE_LEVEL_Y);
    g->SetClip(0, 0, w, h);
    if (m_pLogo && !m_pLogo->IsNull())
        g->DrawRegion(m_pLogo, 0, 0, w, h, 0, 0, 0, 0);
    g->EndDraw2D(true);
}
