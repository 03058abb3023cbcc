// A pixel-test surface with the content this build made: the built res.pak as the current
// resource manager and a fresh 2-D context. The suite defines ELEVEN_ASSETS_DIR.
#pragma once

#include "tests/support/BuildPaths.h"
#include "tests/support/GLSurface.h"

#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/draw2d/GraphicsGL.h"

#include <memory>
#include <string>

class ContentSurface : public GLSurface {
protected:
    void SetUp() override {
        GLSurface::SetUp();
        ASSERT_TRUE(m_pack.OpenPath((std::string(ELEVEN_ASSETS_DIR) + "/res.pak").c_str()));
        m_manager.AddResFile(&m_pack, 1);
        CResourceManager::SetCurrent(&m_manager);
        m_graphics = std::make_unique<CGraphicsGL>();
    }
    void TearDown() override {
        m_graphics.reset();
        CResourceManager::SetCurrent(nullptr);
        GLSurface::TearDown();
    }

    std::unique_ptr<CGraphicsGL> m_graphics;

private:
    CResFile m_pack;
    CResourceManager m_manager;
};
