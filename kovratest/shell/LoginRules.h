#pragma once
// The decisions of the login, the user manager and the quit that need no
// widget: role names, what a successful login shows, and the save prompt of
// each quit command.

#include "kovratest/shell/MainFrameRules.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// ---- Roles

struct RoleInfo
{
    int32_t code;
    const char *name; // UTF-8
};
// 0 observer, 1 operator, 2 administrator, in the order of the add dialog's list.
extern const std::array<RoleInfo, 3> Roles;
// The role's name; any other code is shown as the observer.
QString RoleName(int32_t code);
// The code of a stored role text, or none when the text is not a whole number.
std::optional<int32_t> ParseRole(const QString &text);
// The user manager's caption: "请选择用户(登陆者身份：...)".
QString UserManagerCaption(int32_t userRight);

// What a successful login does to the settings and calibration menus; none
// for a machine type above 7 (nothing is touched).
struct LoginMenus
{
    Vis configToolBtn;
    Vis adjustToolBtn;
    Vis settingsItems; // SetSysSubMenu, AnalysisParaSubMenu, PIDParaSubMenu
};
std::optional<LoginMenus> LoginMenusFor(int32_t userRight, int32_t cardType, int32_t machineType);

// ---- Quit

enum class QuitCommand {
    ExitSubMenu,   // "退出(&Q)" of the menu 模式
    QuitToolBtn,   // "退出" of the tool bar, and the title strip's small button
    WindowManager, // the window system's close
};

inline const QString SavePromptText = QStringLiteral(" 数据还未保存，保存吗?");
inline const QString SavePromptTextNoMark = QStringLiteral(" 数据还未保存，保存吗");
inline const QString QuitQuestionText =
    QStringLiteral("是否退出系统?\n(注意：退出程序之前,请先关闭试验机主机电源)");
// The answer to a close while a test runs.
inline const QString TestRunningQuitText = QStringLiteral("试验进行中，不能退出系统!");

// The save question of a quit command: the tool bar's lacks the question
// mark, but on the steel-wire-strand, rubber-tension, adhesive-shear and
// steel-bar boards.
QString QuitSavePrompt(QuitCommand command, int32_t testType);
