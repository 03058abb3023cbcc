// The stadium preview: the stadium scene under a fixed orbit of the match camera. A development
// view the factory still builds; nothing in the game asks for it.
#pragma once

#include "app/GameState.h"
#include "engine/texture/M3DTextureManager.h"
#include "present/PlayGround.h"

class ASprite;
class CIndexedImage;
class CZQCamera;

class CGSStadium : public CGameState {
public:
    static constexpr int kStadium = 1;
    // The orbit: distance in display units, elevation as a 16-bit angle, about the centre spot.
    static constexpr int kDistance = 6000;
    static constexpr int kElevation = 2000;

    explicit CGSStadium(CGame* game);
    ~CGSStadium() override;

    // The stadium textures into the state's texture manager, the selection sprite and the menu
    // background. Missing files load as nothing.
    bool InitiaTexture() override;
    // The scene of stadium 1, fine weather, by day.
    bool InitiaMeshData() override;
    void Update() override {}
    // Places the camera on its orbit and draws the scene on a blue background.
    void Render() override;

    // The camera's eye in display units for its orbit about its look-at: distance and elevation
    // from the camera's orbit, the azimuth as it stands.
    static M3DXVector3 OrbitEye(const CZQCamera& camera);

    // The textures outlive the scene, whose meshes point at them.
    CM3DTextureManager m_textures;
    CPlayGround m_playGround;
    CZQCamera* m_pCamera;
    ASprite* m_pSelectSprite = nullptr;
    CIndexedImage* m_pBackground = nullptr;
};
