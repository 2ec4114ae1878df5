/*
 * Checks the login rules as plain functions, with no window or database: which menus a role, card
 * type and machine type give, how roles are named and parsed, and which save question each quit
 * command asks. The expected values are written out as tables or literals.
 */
#include "kovratest/shell/LoginRules.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginRules, MenusOfASuccessfulLoginByRoleCardAndMachine)
{
    constexpr Vis S = Vis::Show, H = Vis::Hide, K = Vis::Keep;
    // One login and what it should do to the two tool buttons and the settings items. Keep means
    // the rule leaves visibility alone, so {1, 0, 1} hides both buttons but does not touch the
    // items.
    struct Case
    {
        int32_t role, card, machine;
        Vis config, adjust, items;
    };
    const Case cases[] =
        {
            {2, 1, 0, S, S, S},  {2, 4, 7, S, S, S}, {2, 1, 4, S, S, S},
            {2, 0, 0, S, S, K}, // no card: the three items keep what they had
            {2, 1, 2, S, S, K},  {2, 1, 3, S, S, K}, {1, 1, 0, S, H, H},
            {1, 6, 5, S, H, H},  {1, 1, 6, S, H, H}, {1, 0, 1, H, H, K},
            {1, 1, 2, H, H, K},  {0, 1, 0, H, H, K}, {3, 1, 0, H, H, K},
            {-1, 4, 1, H, H, K},
        };
    for (const Case &c : cases) {
        const auto menus = LoginMenusFor(c.role, c.card, c.machine);
        ASSERT_TRUE(menus) << c.role << " " << c.card << " " << c.machine;
        EXPECT_EQ(menus->configToolBtn, c.config) << c.role << " " << c.card << " " << c.machine;
        EXPECT_EQ(menus->adjustToolBtn, c.adjust) << c.role << " " << c.card << " " << c.machine;
        EXPECT_EQ(menus->settingsItems, c.items) << c.role << " " << c.card << " " << c.machine;
    }
    // Machine type 8 gives no menus at all, even to an administrator with a card.
    EXPECT_FALSE(LoginMenusFor(2, 1, 8));
}

TEST(LoginRules, RolesAndCaptions)
{
    EXPECT_EQ(RoleName(0), QStringLiteral("试验观察员"));
    EXPECT_EQ(RoleName(1), QStringLiteral("试验操作员"));
    EXPECT_EQ(RoleName(2), QStringLiteral("试验管理员"));
    EXPECT_EQ(RoleName(3), QStringLiteral("试验观察员"));
    EXPECT_EQ(UserManagerCaption(2), QStringLiteral("请选择用户(登陆者身份：试验管理员)"));
    EXPECT_EQ(UserManagerCaption(7), QStringLiteral("请选择用户(登陆者身份：试验观察员)"));
    EXPECT_EQ(ParseRole(QStringLiteral("2")), 2);
    // Parsing asks only for an integer, not for a known role; 3 passes here and is named as an
    // observer above.
    EXPECT_EQ(ParseRole(QStringLiteral("3")), 3);
    EXPECT_FALSE(ParseRole(QStringLiteral("admin")));
    EXPECT_FALSE(ParseRole(QString()));
}

TEST(LoginRules, SavePromptOfEachQuitCommand)
{
    for (int32_t type = 0; type <= 102; ++type) {
        const QString menu = QuitSavePrompt(QuitCommand::ExitSubMenu, type);
        EXPECT_EQ(menu, QStringLiteral(" 数据还未保存，保存吗?"));
        // For these four types the tool button's question ends with the question mark, as the
        // menu's does.
        const bool marked = type == 8 || type == 11 || type == 12 || type == 14;
        EXPECT_EQ(QuitSavePrompt(QuitCommand::QuitToolBtn, type),
                  marked ? QStringLiteral(" 数据还未保存，保存吗?") : QStringLiteral(" 数据还未保存，保存吗"))
            << type;
        EXPECT_EQ(QuitSavePrompt(QuitCommand::WindowManager, type), menu);
    }
}

} // namespace
