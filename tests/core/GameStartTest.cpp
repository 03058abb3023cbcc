// The game's start-up with its packs: the first start copies the database pack into the writable
// folder, later starts keep that copy with its edits, and the packs serve the resource manager.
#include "app/Game.h"
#include "core/MemoryStream.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "tests/core/CoreFixtures.h"

#include <gtest/gtest.h>

namespace {

std::string Load(const char* name) {
    CMemoryStream stream(name);
    std::string text(static_cast<size_t>(stream.GetLength()), '\0');
    stream.Read(text.data(), stream.GetLength());
    return text;
}

} // namespace

TEST(GameStart, ASecondStartKeepsTheEditedDatabaseCopy) {
    ScratchFolders folders;
    std::vector<uint8_t> shipped = BuildPack(1, {{"db\\teams.bin", Bytes("shipped")}});
    WriteFile(folders.Assets("res_db.pak"), shipped);
    WriteFile(folders.Assets("res.pak"), BuildPack(1, {{"Texture\\pitch.pvr", Bytes("pitch")}}));
    {
        CGame game;
        game.Initialize();
        EXPECT_EQ(ReadFile(folders.Data("res_new_db.pak")), shipped);
        EXPECT_EQ(Load("db/teams.bin"), "shipped");
        EXPECT_EQ(Load("texture/pitch.pvr"), "pitch");
        EXPECT_EQ(game.GetResourceManager()->GetResFile(1), game.GetResDBFile());
    }
    EXPECT_EQ(CResourceManager::GetCurrent(), nullptr);

    // An online update rewrote the copy; the next start must not copy the shipped pack over it.
    std::vector<uint8_t> edited = BuildPack(1, {{"db\\teams.bin", Bytes("updated")}});
    WriteFile(folders.Data("res_new_db.pak"), edited);
    {
        CGame game;
        game.Initialize();
        EXPECT_EQ(ReadFile(folders.Data("res_new_db.pak")), edited);
        EXPECT_EQ(Load("db/teams.bin"), "updated");
    }
    EXPECT_EQ(ReadFile(folders.Assets("res_db.pak")), shipped);
}

TEST(GameStart, MissingPacksLeaveTheGameRunningWithoutThem) {
    ScratchFolders folders;
    {
        CGame game;
        game.Initialize();
        EXPECT_TRUE(game.IsInitialized());
        EXPECT_EQ(game.GetResourceManager()->GetResFile(0), nullptr);
        EXPECT_EQ(game.GetResDBFile(), nullptr);
        EXPECT_EQ(Load("texture/pitch.pvr"), "");
    }
    // No copy is made of a database pack that is not there, so a later start still makes one.
    EXPECT_FALSE(std::filesystem::exists(folders.Data("res_new_db.pak")));
    CGame game;
    WriteFile(folders.Assets("res_db.pak"), BuildPack(1, {{"db\\teams.bin", Bytes("shipped")}}));
    EXPECT_EQ(game.SaveStartUpCheckNewDB(), 1);
    EXPECT_TRUE(game.IsFileExistNewDB());
}
