// The content the build made: both packs open, every language loads whole with the wording the
// game already shows and names a pause item as the page it opens, and no database record sits in
// "res.pak".
#include "tests/support/BuildPaths.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "core/StringInGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

static const std::string kAssets = ELEVEN_ASSETS_DIR;

// Runs each(language) with that language's texts loaded from the built "res.pak", for the seven.
template <class Each> static void ForEveryLanguage(Each each) {
    CResFile res;
    ASSERT_TRUE(res.OpenPath((kAssets + "/res.pak").c_str()));
    CResourceManager manager;
    manager.AddResFile(&res, 1);
    CResourceManager::SetCurrent(&manager);
    for (int language = 0; language <= 6; ++language) {
        StringInGame::Load(language);
        each(language);
    }
    StringInGame::Free();
    CResourceManager::SetCurrent(nullptr);
}

TEST(Content, EveryLanguageCarriesEveryIdAndTheWordingInUse) {
    ForEveryLanguage([](int language) {
        EXPECT_EQ(StringInGame::GetLoadedCount(), StringInGame::kTextCount) << language;
        bool wide = StringInGame::IsWideLanguage(language);
        // The end screens' texts too: the questions, the game-over message, the result sheet's; and the
        // standings' titles, group heading and league names; the season end's; the match intro's.
        for (int id : {238, 1376, 1817, 2424, 65, 66, 67, 87, 88, 89, 90, 91, 92, 93, 94, 113, 124, 148, 153, 155, 259,
                       1339, 1921, 1923, 2106, 2111, 61, 62, 101, 2116, 2119, 2121, 2322, 2323, 2375, 2117,
                       114, 115, 116, 233, 234, 230, 231, 232, 1550, 2003, 2114,
                       64, 68, 69, 70, 1552, 1596, 2089, 2090, 2095, 2101, 2104, 2124, 2129,
                       // The walk-out's caption, weather panel and cards, and the cut-scene coach's card.
                       32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 2278, 2279, 2280, 46, 128, 129, 2425,
                       2426, 2325, 2326, 2324}) {
            const char* text = StringInGame::GetText(id);
            EXPECT_TRUE(wide ? text[0] || text[1] : text[0]) << "language " << language << " id " << id;
        }
        if (!wide) {
            EXPECT_EQ(std::string(StringInGame::GetText(261)).substr(0, 8), "V " ELEVEN_PROJECT_VERSION " ") << language;
        }
    });
}

// A text as its units: bytes, or the 16-bit glyph codes of a wide language, up to its end.
static std::u16string Units(const char* text, bool wide) {
    std::u16string units;
    for (size_t i = 0;; ++i) {
        uint16_t unit = 0;
        if (wide)
            std::memcpy(&unit, text + 2 * i, 2);
        else
            unit = static_cast<unsigned char>(text[i]);
        if (unit == 0)
            return units;
        units.push_back(static_cast<char16_t>(unit));
    }
}

// The pause menu's item that opens the strategy pages names them as the first page's tab does, in every
// language (the Chinese item said 战术, tactics, for the tab's 策略, strategy).
TEST(Content, ThePauseItemForTheStrategyPagesSaysTheirTabsWord) {
    constexpr int kPauseItem = 2275, kFirstTab = 83;
    ForEveryLanguage([](int language) {
        const bool wide = StringInGame::IsWideLanguage(language);
        const std::u16string item = Units(StringInGame::GetText(kPauseItem), wide);
        EXPECT_FALSE(item.empty()) << language;
        EXPECT_TRUE(item == Units(StringInGame::GetText(kFirstTab), wide)) << "language " << language;
    });
}

TEST(Content, DatabaseRecordsLiveOnlyInTheDatabasePack) {
    CResFile res;
    CResFile db;
    ASSERT_TRUE(res.OpenPath((kAssets + "/res.pak").c_str()));
    ASSERT_TRUE(db.OpenPath((kAssets + "/res_db.pak").c_str()));
    for (int i = 0; i < db.GetRecordCount(); ++i) {
        uint32_t hash = CResFile::GetRecordHash(db.GetRecord(i));
        for (int j = 0; j < res.GetRecordCount(); ++j)
            EXPECT_NE(CResFile::GetRecordHash(res.GetRecord(j)), hash);
    }
}
