// Menu 47, the multiplayer error screen: which text it shows for each reason, the other player's
// name (only bytes the font draws), the ended game, back ignored and next to the network menu.
#include "tests/menus/MenuTestHost.h"

#include "menus/MultiplayerErrorMenu.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Each test gets its own factory with the menus loaded and menu 3 current, so the error screen is
// entered from another menu. Members are destroyed in reverse order, so the factory goes before
// the host it was given a pointer to.
class MPErrorMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMultiplayerMenus();
        m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
        // The condition does the work: LoadMenus is called again until it returns false.
        while (m_factory->LoadMenus()) {
        }
        m_factory->ChangeMenu(3, 0); // somewhere to come from
    }
    // The reason goes into the mode word before the menu change, so it is in place on entry. The
    // result is null if another menu is current, hence the callers' ASSERT_NE.
    CMPErrorMenu* Enter(int reason) {
        m_factory->m_nMode = reason;
        m_factory->ChangeMenu(CMPErrorMenu::kId, 0);
        return dynamic_cast<CMPErrorMenu*>(m_factory->GetCurrentMenu());
    }

    ScopedMakerTable m_table;
    MenuTestHost m_host;
    std::unique_ptr<CMenuFactory> m_factory;
};

} // namespace

TEST_F(MPErrorMenuTest, TheReasonOrTheLeavingPlayerDecidesTheText) {
    // With neither reason nor error word (-1, -1), a named peer gives 2056, a nameless one 2059
    // and no manager 1515. In the last row the two bytes of the UTF-8 letter and the control byte
    // each become a question mark, three in all; the escaped one keeps the literal from holding a
    // trigraph.
    const struct {
        const char* what;
        bool manager;
        const char* otherName;
        int reason;    // the mode word on entry (-1: none)
        int errorWord; // the link's error word
        int text;
        const char* shownName;
    } cases[] = {
        {"no network", false, "", 2050, -1, 2050, ""},
        {"another database", true, "guest", 1825, -1, 1825, "guest"},
        {"another version", true, "guest", 1826, -1, 1826, "guest"},
        {"no game was running", false, "", -1, -1, 1515, ""},
        {"a refused join", true, "guest", 2059, -1, 2059, "guest"},
        {"a reset link, read from the error word", true, "guest", -1, 2059, 2059, "guest"},
        {"a nameless peer", true, "", -1, -1, 2059, ""},
        {"another menu's mode word is no reason", true, "guest", 5, 2059, 2059, "guest"},
        {"the other player left", true, "guest", -1, -1, 2056, "guest"},
        {"a name the font cannot draw", true, "Zo\xC3\xAB\x01!", -1, -1, 2056, "Zo??\?!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CMultiPlayerManager3> manager;
        if (c.manager) {
            manager = std::make_unique<CMultiPlayerManager3>();
            manager->m_bParent = 1;
            manager->SetPlayerInfo("host", 0);
            strncpy(manager->m_PlayerInfo[1].m_szName, c.otherName, sizeof manager->m_PlayerInfo[1].m_szName - 1);
            manager->m_PlayerInfo[1].m_bValid = 1;
            manager->ErrorWord().SetMultiplayerErrorCode(c.errorWord);
            // Leaves MPM3_NONE behind, so the state check after entry proves a change.
            manager->EnterMPState(MPM3_SELECT_STRIP);
        }
        CMPErrorMenu* menu = Enter(c.reason);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->MessageText(), c.text);
        EXPECT_STREQ(menu->PeerName(), c.shownName);
        // Entering ends the manager's game.
        EXPECT_EQ(CMultiPlayerManager3::GetMultiPlayerManager3(), nullptr);
        // The test still owns the object, so its state can be read although the global lookup now
        // gives null.
        if (manager) {
            EXPECT_EQ(manager->m_eState, MPM3_NONE);
        }
        EXPECT_FALSE(menu->m_bShowBack);
        // Leaves the error screen while this case's manager is still alive, so the next case
        // enters it afresh.
        m_factory->ChangeMenu(3, 0);
    }
}

TEST_F(MPErrorMenuTest, BackIsIgnoredAndNextLeadsToTheNetworkMenu) {
    CMPErrorMenu* menu = Enter(2050);
    ASSERT_NE(menu, nullptr);
    menu->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, CMPErrorMenu::kId);
    menu->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, CMPErrorMenu::kNetworkMenu);
    // The reason 2050 is not carried into the network menu.
    EXPECT_EQ(m_factory->m_nMode, -1);
}
