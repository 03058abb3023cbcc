// The texture manager: queued loads, lookups by a name differing in case and extension, skipped missing
// files, forgetting the list on an interruption, and ownership moves.
#include "engine/texture/M3DTexture2.h"
#include "engine/texture/M3DTextureManager.h"
#include "tests/image/ImageTestSupport.h"

#include <string>
#include <vector>

using namespace imagetest;

namespace {

// Drives CM3DTextureManager with files served from a PackInMemory, while the fixture's gl object
// records uploads and deletions. The tests queue paths, load them all at once or one per call,
// then look the textures up by index or name. A queued path counts as an entry at once but gives
// no texture until it is loaded, and one that fails to load is dropped. Ownership is followed by
// counting deletions as managers leave their scopes.
class TextureManagerTest : public GLTest {
protected:
    void TearDown() override {
        // The flag is static and may point at a local variable of the test that has just ended, so
        // it must be cleared before another manager reads it.
        CM3DTextureManager::SetInterruptFlag(nullptr);
        GLTest::TearDown();
    }
};

// Remembers the names it was told of.
class Listening : public CM3DTextureManager {
public:
    // Copies the name into a string, so the list does not depend on the caller's buffer
    // afterwards.
    void OnLoadedTexture(char* name) override { loaded.emplace_back(name); }
    std::vector<std::string> loaded;
};

// Four pixels of two bytes each make the 8 bytes of the body.
Bytes Small() { return Gtx(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, 2, Bytes(8)); }

} // namespace

TEST_F(TextureManagerTest, LoadsQueuedPathsInOrderAndSkipsMissingOnes) {
    // Covers two ways to fail: Bad.gtx is present but has an unknown format, while Gone.gtx,
    // queued below, is not in the pack at all.
    PackInMemory pack({{"Texture\\Grass.gtx", Small()},
                       {"Texture\\Ball.pvr", UniformPvr(8, 8, false, 3, 0x8000u, 0)},
                       {"Texture\\Bad.gtx", Gtx(0x1234, 0, 2, 2, Bytes(8))}});
    Listening manager;
    for (const char* path : {"Texture\\Grass.gtx", "Texture\\Gone.gtx", "Texture\\Ball.pvr", "Texture\\Bad.gtx"})
        manager.AddTextureToManager(path);
    EXPECT_EQ(manager.GetTextureCount(), 4);
    EXPECT_EQ(manager.GetTextureFromIndex(0), nullptr);
    manager.LoadTextureManager();
    // The listener gets the full queued path, whereas GetName below gives only the file name.
    // Neither failed path is reported.
    EXPECT_EQ(manager.loaded, (std::vector<std::string>{"Texture\\Grass.gtx", "Texture\\Ball.pvr"}));
    ASSERT_EQ(manager.GetTextureCount(), 2);
    EXPECT_STREQ(manager.GetTextureFromIndex(0)->GetName(), "Grass.gtx");
    EXPECT_STREQ(manager.GetTextureFromIndex(1)->GetName(), "Ball.pvr");
    EXPECT_EQ(manager.GetTextureFromIndex(2), nullptr);
    EXPECT_EQ(manager.GetTextureFromIndex(-1), nullptr);
    EXPECT_EQ(gl->Parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    manager.LoadTextureManager(); // nothing left to load
    EXPECT_EQ(manager.loaded.size(), 2u);
}

TEST_F(TextureManagerTest, StepLoadsOnePathACall) {
    PackInMemory pack({{"a.gtx", Small()}, {"b.gtx", Small()}});
    CM3DTextureManager manager;
    manager.AddTextureToManager("a.gtx");
    manager.AddTextureToManager("nowhere.gtx");
    manager.AddTextureToManager("b.gtx");
    // The result says that a path was taken from the queue, not that a texture was loaded; 0 means
    // the queue is empty. A loop that runs until 0 therefore gets past missing files.
    EXPECT_EQ(manager.LoadTextureManagerStep(), 1);
    EXPECT_EQ(manager.LoadTextureManagerStep(), 1); // the missing one, dropped
    EXPECT_EQ(manager.LoadTextureManagerStep(), 1);
    EXPECT_EQ(manager.LoadTextureManagerStep(), 0);
    EXPECT_EQ(manager.GetTextureCount(), 2);
    EXPECT_EQ(gl->Uploads(), 2);
}

TEST_F(TextureManagerTest, NamesMatchWithoutCaseOrTheirThreeLetterExtension) {
    PackInMemory pack({{"Texture\\Texture_SkinHair1.pvr", UniformPvr(8, 8, false, 0, 0x8000u, 0)},
                       {"Texture\\Lign_NM.gtx", Small()}});
    CM3DTextureManager manager;
    manager.AddTextureToManager("Texture\\Texture_SkinHair1.pvr");
    manager.AddTextureToManager("Texture\\Lign_NM.gtx");
    manager.LoadTextureManager();
    CM3DTexture2* skin = manager.GetTextureFromIndex(0);
    CM3DTexture2* line = manager.GetTextureFromIndex(1);
    // A name finds its texture whichever of the two extensions it carries. Lign_N shows that the
    // beginning of a stored name is not enough, and Texture_SkinHair2 that the last character
    // before the dot still counts.
    const struct {
        const char* name;
        CM3DTexture2* expected;
    } cases[] = {
        {"Texture_SkinHair1.pvr", skin},
        {"texture_skinhair1.GTX", skin},
        {"TEXTURE_SKINHAIR1.gtx", skin},
        {"lign_nm.pvr", line},
        {"Lign_NM.gtx", line},
        {"Lign_N.gtx", nullptr},
        {"Texture_SkinHair2.gtx", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
        {"Li", nullptr}, // shorter than an extension: the whole name must match
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetTextureFromName(c.name), c.expected) << (c.name ? c.name : "(null)");
}

TEST_F(TextureManagerTest, InterruptionForgetsTheListButKeepsTheTexturesAlive) {
    PackInMemory pack({{"a.gtx", Small()}});
    bool interrupted = false;
    // The manager keeps the address, so changing the variable below takes effect without another
    // call.
    CM3DTextureManager::SetInterruptFlag(&interrupted);
    {
        CM3DTextureManager manager;
        manager.AddTextureToManager("a.gtx");
        manager.LoadTextureManager();
        CM3DTexture2* held = manager.GetTextureFromName("a.gtx");
        ASSERT_NE(held, nullptr);
        interrupted = true;
        // Raising the flag is enough: the list reads as empty without any call to reset it.
        EXPECT_EQ(manager.GetTextureCount(), 0);
        EXPECT_EQ(manager.GetTextureFromName("a.gtx"), nullptr);
        EXPECT_EQ(manager.GetTextureFromIndex(0), nullptr);
        EXPECT_FALSE(held->IsMissing()); // a mesh may still draw with it
        EXPECT_EQ(gl->deleted, 0);
        // The flag has to be lowered before queueing again, or the new entry would be forgotten as
        // well.
        interrupted = false;
        manager.AddTextureToManager("a.gtx");
        manager.LoadTextureManager();
        // The count is 1, not 2: the texture forgotten earlier does not return when the flag is
        // lowered.
        EXPECT_EQ(manager.GetTextureCount(), 1);
        manager.ResetTextureCount();
        EXPECT_EQ(manager.GetTextureCount(), 0);
    }
    EXPECT_EQ(gl->deleted, 2); // both went with the manager
}

TEST_F(TextureManagerTest, OwnershipMovesWithAttachDetachAndAddTextureManager) {
    PackInMemory pack({{"a.gtx", Small()}, {"b.gtx", Small()}});
    // Created outside any manager, so the test owns it until Attach hands it over.
    auto* loose = new CM3DTexture2("b.gtx", false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, false);
    {
        CM3DTextureManager state;
        {
            CM3DTextureManager menu;
            menu.AddTextureToManager("a.gtx");
            menu.LoadTextureManager();
            menu.AddTextureToManager("queued.gtx");
            // Only the loaded texture moves. The path still queued stays behind, which is why
            // state has one entry and menu keeps two.
            state.AddTextureManager(&menu);
            EXPECT_EQ(state.GetTextureCount(), 1);
            EXPECT_EQ(menu.GetTextureCount(), 2); // its nodes stay, without textures
            EXPECT_EQ(menu.GetTextureFromIndex(0), nullptr);
        }
        // The menu manager is already destroyed here, so zero deletions proves that its texture
        // had changed owner.
        EXPECT_EQ(gl->deleted, 0);
        EXPECT_NE(state.GetTextureFromName("A.GTX"), nullptr);

        state.Attach(loose);
        // A null texture is ignored and adds no entry, so the count below is 2.
        state.Attach(nullptr);
        EXPECT_EQ(state.GetTextureCount(), 2);
        EXPECT_EQ(state.GetTextureFromName("b.pvr"), loose);
        // Detach removes the entry without deleting the texture, so the pointer stays valid and
        // can be attached again.
        state.Detach(loose);
        EXPECT_EQ(state.GetTextureCount(), 1);
        EXPECT_EQ(state.GetTextureFromName("b.gtx"), nullptr);
        state.Attach(loose);
        state.Detach(loose);
    }
    EXPECT_EQ(gl->deleted, 1); // "a.gtx"; the detached one is the caller's
    delete loose;
    EXPECT_EQ(gl->deleted, 2);
}
