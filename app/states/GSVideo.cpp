// The timed logo: "TQLogo.gtx" stretched over the screen, then sound and the splash screen.
#include "app/states/GSVideo.h"

#include "app/Game.h"
#include "app/states/StateDrawing.h"
#include "audio/SoundManager.h"
#include "data/Tournament.h"
#include "engine/draw2d/Graphics.h"
#include "engine/image/GLImage.h"

CGSVideo::~CGSVideo() { delete m_pLogo; }

bool CGSVideo::InitiaOthers() {
    delete m_pLogo;
    m_pLogo = LoadPackedPicture("TQLogo.gtx");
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
    CGraphics* g = BeginFullScreen2D(m_pGame);
    if (!g)
        return;
    g->m_color = 0xFFFFFFFFu;
    const int w = ScaledViewportWidth();
    const int h = ScaledViewportHeight();
    g->SetClip(0, 0, w, h);
    if (m_pLogo && !m_pLogo->IsNull())
        g->DrawRegion(m_pLogo, 0, 0, w, h, 0, 0, 0, 0);
    g->EndDraw2D(true);
}
