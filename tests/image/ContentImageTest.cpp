// The images the build made from content/images: in "res.pak" under their record names, read back close
// to their PNG sources, and drawn by GL through the texture manager.
#include "tests/support/BuildPaths.h"
#include "core/MemoryStream.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/image/PvrFile.h"
#include "engine/image/RgbImage.h"
#include "engine/texture/M3DTexture2.h"
#include "engine/texture/M3DTextureManager.h"
#include "tests/image/ImageTestSupport.h"
#include "tools/image/ImageConvert.h"

#include <cmath>
#include <string>

using namespace imagetest;

namespace {

const std::string kAssets = ELEVEN_ASSETS_DIR;
const std::string kSources = ELEVEN_IMAGE_SOURCES;

class ContentImageTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(m_res.OpenPath((kAssets + "/res.pak").c_str()));
        m_manager.AddResFile(&m_res, 1);
        CResourceManager::SetCurrent(&m_manager);
        std::string error;
        ASSERT_TRUE(ReadPngFile(kSources + "/TestPattern.png", m_source, m_width, m_height, error)) << error;
    }
    void TearDown() override {
        CResourceManager::SetCurrent(nullptr);
        GLTest::TearDown();
    }

    CResFile m_res;
    CResourceManager m_manager;
    Bytes m_source;
    int m_width = 0;
    int m_height = 0;
};

} // namespace

TEST_F(ContentImageTest, TestPatternGtxHoldsTheSourceInFiveSixFive) {
    CMemoryStream stream("texture\\testpattern.GTX");
    CRgbImage image(stream, false, "TestPattern.gtx");
    ASSERT_FALSE(image.IsMissing());
    ASSERT_EQ(image.GetWidth(), m_width);
    ASSERT_EQ(image.GetHeight(), m_height);
    for (int i = 0; i < m_width * m_height; ++i) {
        uint16_t v = U16(image.m_pPixels + i * 2);
        const uint8_t* s = &m_source[static_cast<size_t>(i) * 4];
        ASSERT_LE(std::abs(((v >> 11) * 255 + 15) / 31 - s[0]), 4) << i;
        ASSERT_LE(std::abs((((v >> 5) & 63) * 255 + 31) / 63 - s[1]), 2) << i;
        ASSERT_LE(std::abs(((v & 31) * 255 + 15) / 31 - s[2]), 4) << i;
    }
}

TEST_F(ContentImageTest, TexturesLoadedFromThePackAreFoundByEitherNameAndDrawTheirPicture) {
    CM3DTextureManager textures;
    textures.AddTextureToManager("Texture\\TestPattern.pvr");
    textures.LoadTextureManager();
    CM3DTexture2* pvr = textures.GetTextureFromName("testpattern.GTX");
    ASSERT_NE(pvr, nullptr);
    EXPECT_STREQ(pvr->GetName(), "TestPattern.pvr");

    Bytes frame = DrawTexture(static_cast<GLuint>(pvr->m_texture), m_width, m_height);
    // GL shows level 0 as the decoder expands it, texture row 0 (the picture's top, the rows being
    // top-down) at the frame's row 0 ...
    CMemoryStream stream("Texture\\TestPattern.pvr");
    PvrHeader header;
    Bytes data, decoded;
    ASSERT_TRUE(PvrFile::Read(stream, "TestPattern.pvr", header, data));
    ASSERT_TRUE(PvrFile::DecodeLevel(header, data, 0, decoded));
    ASSERT_EQ(frame.size(), decoded.size());
    for (size_t i = 0; i < frame.size(); ++i)
        ASSERT_LE(std::abs(frame[i] - decoded[i]), 1) << "byte " << i;
    // ... which is the source as closely as PVRTC keeps colour bars with hard edges.
    double sum = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        if (i % 4 != 3)
            sum += (frame[i] - m_source[i]) * (frame[i] - m_source[i]);
    }
    double psnr = 10 * std::log10(255.0 * 255.0 / (sum / (m_width * m_height * 3)));
    EXPECT_GE(psnr, 22.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
