/*
 * Turns role codes, machine and card types and quit commands into texts and show-or-hide
 * decisions. It changes no widget and no shared state. TLoginIn::applyToMainFrame carries out what
 * LoginMenusFor returns.
 */
#include "kovratest/shell/LoginRules.h"

#include "common/CodeTables.h"

const std::array<RoleInfo, 3> Roles{{
    {0, "试验观察员"},
    {1, "试验操作员"},
    {2, "试验管理员"},
}};

QString RoleName(int32_t code)
{
    for (const RoleInfo &role : Roles)
        if (role.code == code)
            return QString::fromUtf8(role.name);
    return QString::fromUtf8(Roles[0].name);
}

std::optional<int32_t> ParseRole(const QString &text)
{
    bool ok = false;
    // " 2 " gives 2, while "2.5" and an empty text give none. The range is not checked: "7" gives
    // 7.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString UserManagerCaption(int32_t userRight)
{
    return QStringLiteral("请选择用户") + RoleSuffix(userRight);
}

std::optional<LoginMenus> LoginMenusFor(int32_t userRight, int32_t cardType, int32_t machineType)
{
    if (machineType < 0 || machineType > 7)
        return std::nullopt;
    // Hydraulic machines (2, 3) and machines without a card have no settings
    // an operator may touch.
    const bool controlled = cardType != 0 && machineType != 2 && machineType != 3;
    if (userRight == 2)
        return LoginMenus{Vis::Show, Vis::Show, controlled ? Vis::Show : Vis::Keep};
    // An operator on type 0 with card type 4 gets the first button only. On type 2 he falls
    // through to the last line: both buttons hidden, the settings items kept.
    if (userRight == 1 && controlled)
        return LoginMenus{Vis::Show, Vis::Hide, Vis::Hide};
    return LoginMenus{Vis::Hide, Vis::Hide, Vis::Keep};
}

QString QuitSavePrompt(QuitCommand command, int32_t testType)
{
    if (command != QuitCommand::QuitToolBtn)
        return SavePromptText;
    const bool marked = testType == TestType::SteelWireStrand || testType == TestType::RubberTension ||
                        testType == TestType::AdhesiveShear || testType == TestType::SteelBars;
    return marked ? SavePromptText : SavePromptTextNoMark;
}
