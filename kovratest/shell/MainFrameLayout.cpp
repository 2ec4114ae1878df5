// The main window's components: the title strip, the two tool bars, the
// status bar and the menus, with their design captions and places.
#include "kovratest/shell/MainFrameForm.h"

#include "common/CodeTables.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/shell/ConfigFileCommands.h"
#include "platform/FormBuilders.h"

#include <QAction>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

// Every bar has to fit this fixed size by hand, as no layout manages the window itself. Panel3
// ends at 551 + 239 = 790 and Panel4 at 775 + 14 = 789, both inside 792.
constexpr int ClientWidth = 792;
// Panel3 uses the height to the last pixel, 33 + 38 = 71, so a taller mode bar would be clipped
// unless this grows too.
constexpr int ClientHeight = 71;

QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// The menu becomes the action's parent and frees it. A check only shows on a checkable action, so
// an entry that passes checked must pass checkable as well; the defaults give a plain command.
QAction *item(QMenu *menu, const char *name, const QString &caption, bool checkable = false,
              bool checked = false)
{
    QAction *a = menu->addAction(caption);
    // The object name is a lookup key: TestDataItem finds the test-type actions by it, so it must
    // match the name the callers use, letter for letter.
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    a->setChecked(checked);
    return a;
}

// A line gets a name only where a member keeps it, as with HelpLine; the others are pure
// decoration.
QAction *separator(QMenu *menu, const char *name = nullptr)
{
    QAction *a = menu->addSeparator();
    if (name)
        a->setObjectName(QString::fromLatin1(name));
    return a;
}

QMenu *menu(QWidget *parent, const char *name)
{
    auto *m = new QMenu(parent);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

} // namespace

// Creates the widgets, timers, file dialogs and menus, each owned through its Qt parent and freed
// with the window. The pointer members have no initial value in the class, so nothing may use them
// before this has run, and a second run would leave a duplicate set of children.
void TMainFrame::buildLayout()
{
    setObjectName(QStringLiteral("MainFrame"));
    // A borderless strip: the program places it and the boards under it.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("KovraTest"));
    QFont f(QStringLiteral("宋体"));
    // A size in pixels, not points, keeps the text in step with the pixel geometry below whatever
    // the screen's resolution.
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(ClientWidth, ClientHeight);
    // The negative y puts the top 5 pixels above the screen's edge, which leaves 14 of the 19
    // pixels of the title strip in view.
    move(133, -5);
    // Without tracking, the window would get mouse moves only while a button is held down.
    setMouseTracking(true);

    // Created first because later siblings stack above earlier ones: the caption and Panel4 must
    // lie on top of this picture.
    TitleImage = new QLabel(this);
    TitleImage->setObjectName(QStringLiteral("TitleImage"));
    TitleImage->setGeometry(0, 0, ClientWidth, 19);
    TitleImage->setScaledContents(true);
    TitleImage->setPixmap(TitleStripPicture(ClientWidth, 19));
    FrontMainLabel = new QLabel(QStringLiteral("KovraTest-Kex微机控制电子万能试验机测控系统"), this);
    FrontMainLabel->setObjectName(QStringLiteral("FrontMainLabel"));
    FrontMainLabel->move(2, 3);
    // No layout resizes this label when its text changes. The minimum leaves room for longer
    // captions, and from x = 2 it ends at 702, short of the quit button at 775.
    FrontMainLabel->setMinimumWidth(700);
    FrontMainLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The title strip is the handle of the window: its pictures take no clicks.
    TitleImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    FrontMainLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Unlike the picture and the caption, this panel does take the mouse, so its button can be
    // clicked in the middle of the drag area.
    Panel4 = PlacedWidget<QFrame>(this, "Panel4", QRect(775, 1, 14, 14));
    QuitSpeedBtn = new QToolButton(Panel4);
    QuitSpeedBtn->setObjectName(QStringLiteral("QuitSpeedBtn"));
    QuitSpeedBtn->setGeometry(0, 0, 14, 14);
    QuitSpeedBtn->setText(QStringLiteral("×"));
    QuitSpeedBtn->setToolTip(QStringLiteral("退出"));

    CoolBar1 = PlacedWidget<QFrame>(this, "CoolBar1", QRect(31, 23, 500, 22));
    ToolBar1 = PlacedWidget<QFrame>(CoolBar1, "ToolBar1", QRect(0, 0, 500, 22));
    auto *bar1 = new QHBoxLayout(ToolBar1);
    bar1->setContentsMargins(0, 0, 0, 0);
    bar1->setSpacing(0);
    TestModeToolBtn = toolButton(ToolBar1, "TestModeToolBtn", QStringLiteral("模式"));
    ConfigToolBtn = toolButton(ToolBar1, "ConfigToolBtn", QStringLiteral("设置"));
    AdjustToolBtn = toolButton(ToolBar1, "AdjustToolBtn", QStringLiteral("调整"));
    ToolsToolBtn = toolButton(ToolBar1, "ToolsToolBtn", QStringLiteral("工具"));
    WindowsToolBtn = toolButton(ToolBar1, "WindowsToolBtn", QStringLiteral("窗口"));
    HelpToolBtn = toolButton(ToolBar1, "HelpToolBtn", QStringLiteral("帮助"));
    QuitToolBtn = toolButton(ToolBar1, "QuitToolBtn", QStringLiteral("退出"));
    for (QToolButton *b : {TestModeToolBtn, ConfigToolBtn, AdjustToolBtn, ToolsToolBtn, WindowsToolBtn,
                           HelpToolBtn, QuitToolBtn})
        bar1->addWidget(b);
    // The stretch takes up the spare width, so the buttons stay packed at the left.
    bar1->addStretch();
    // Caption buttons that open a menu, without the drop-down arrow.
    ToolBar1->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));

    // The second panel holds a board's specimen text ("试样面积:" with a value
    // of eight digits and "mm^2"), up to the mode buttons' bar.
    const int panelWidths[2] = {350, 160};
    // The 2 is the gap between the panels, the same as in the loop below: 350 + 2 + 160 = 512.
    // From x = 31 the bar ends at 543, 8 pixels before Panel3; widening a panel by more than that
    // would overlap the mode buttons.
    const int statusWidth = panelWidths[0] + 2 + panelWidths[1];
    CoolBar2 = PlacedWidget<QFrame>(this, "CoolBar2", QRect(31, 47, statusWidth, 22));
    MainStatusBar = PlacedWidget<QFrame>(CoolBar2, "MainStatusBar", QRect(0, 0, statusWidth, 22));
    // The running left edge: panel 0 starts at 0 and panel 1 at 350 + 2 = 352, ending at 512, the
    // bar's full width.
    int left = 0;
    for (int i = 0; i < 2; ++i) {
        QLabel *panel = new QLabel(MainStatusBar);
        panel->setObjectName(QStringLiteral("MainStatusBarPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setGeometry(left, 1, panelWidths[i], 20);
        MainStatusBarPanels[i] = panel;
        left += panelWidths[i] + 2;
    }

    Panel3 = PlacedWidget<QFrame>(this, "Panel3", QRect(551, 33, 239, 38));
    ToolBar2 = PlacedWidget<QFrame>(Panel3, "ToolBar2", QRect(0, 0, 239, 38));
    // The row is tight. Four buttons of 43 and one of 55 make 227, the five gaps of 1 bring it to
    // 232, and 7 of the 239 pixels remain for the dividing line. In height, 35 plus the two
    // margins makes 37 of 38.
    auto *bar2 = new QHBoxLayout(ToolBar2);
    bar2->setContentsMargins(0, 1, 0, 1);
    bar2->setSpacing(1);
    auto modeButton = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
        QToolButton *b = toolButton(ToolBar2, name, caption);
        // Replaces the text-only style that toolButton has just set, which would hide the icon.
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(16, 16));
        b->setFixedSize(43, 35);
        return b;
    };
    TestToolButton = modeButton("TestToolButton", QStringLiteral(" 试验 "), QStyle::SP_MediaPlay);
    AnalyseToolButton =
        modeButton("AnalyseToolButton", QStringLiteral("分析"), QStyle::SP_FileDialogContentsView);
    TestDataToolButton =
        modeButton("TestDataToolButton", QStringLiteral("数据板"), QStyle::SP_FileDialogDetailedView);
    LeftToolButton = modeButton("LeftToolButton", QStringLiteral("前翻"), QStyle::SP_ArrowLeft);
    RightToolButton = modeButton("RightToolButton", QStringLiteral("后翻"), QStyle::SP_ArrowRight);
    // The checks start in agreement with nBoardMode = 0 and with the checked TestSubMenu. No
    // button group ties the two mode buttons together, so a change of mode has to set both of
    // them, and both menu entries.
    TestToolButton->setCheckable(true);
    TestToolButton->setChecked(true);
    AnalyseToolButton->setCheckable(true);
    // Has to follow modeButton, which fixed the width at 43: this button carries a longer caption
    // and a drop-down arrow.
    TestDataToolButton->setFixedWidth(55);
    auto *gap = new QFrame(ToolBar2);
    gap->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    // The list type is spelled out because the buttons and the line have different pointer types,
    // from which no common one would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{TestToolButton, AnalyseToolButton, TestDataToolButton,
                                                       gap, LeftToolButton, RightToolButton})
        bar2->addWidget(w);

    // Neither timer is started here. This one gets no interval either, and Qt's default of 0 would
    // fire on every pass of the event loop, so a period must be set before it starts.
    DispTimer = new QTimer(this);
    DispTimer->setObjectName(QStringLiteral("DispTimer"));
    CurveTimer = new QTimer(this);
    CurveTimer->setObjectName(QStringLiteral("CurveTimer"));
    CurveTimer->setInterval(200);

    OpenConfigFileDialog = new QFileDialog(this);
    OpenConfigFileDialog->setObjectName(QStringLiteral("OpenConfigFileDialog"));
    InitOpenConfigFileDialog(*OpenConfigFileDialog);
    SaveConfigFileDialog = new QFileDialog(this);
    SaveConfigFileDialog->setObjectName(QStringLiteral("SaveConfigFileDialog"));
    InitSaveConfigFileDialog(*SaveConfigFileDialog);

    // The menus come last because they are attached to tool buttons that must already exist.
    buildMenus();
    buildTestDataMenu();
}

// Builds the entries and hangs each menu on its tool button; no action is connected to a handler
// here. The initial checks have to match the members' starting values.
void TMainFrame::buildMenus()
{
    TestModeMenu = menu(this, "TestModeMenu");
    TestSubMenu = item(TestModeMenu, "TestSubMenu", QStringLiteral("试验操作(&T)"), true, true);
    AnalyseSubMenu = item(TestModeMenu, "AnalyseSubMenu", QStringLiteral("数据分析(&A)"), true);
    separator(TestModeMenu);
    ExitSubMenu = item(TestModeMenu, "ExitSubMenu", QStringLiteral("退出(&Q)"));

    ConfigMenu = menu(this, "ConfigMenu");
    SelectLoadSensorSubMenu =
        item(ConfigMenu, "SelectLoadSensorSubMenu", QStringLiteral("选择力传感器(&L)..."));
    SelectDeforSensorSubMenu =
        item(ConfigMenu, "SelectDeforSensorSubMenu", QStringLiteral("选择引伸计(&D)..."));
    ConfigDivisionSubMenu = separator(ConfigMenu, "ConfigDivisionSubMenu");
    SetSysSubMenu = item(ConfigMenu, "SetSysSubMenu", QStringLiteral("系统参数(&S)..."));
    AnalysisParaSubMenu = item(ConfigMenu, "AnalysisParaSubMenu", QStringLiteral("分析参数(&A)..."));
    PIDParaSubMenu = item(ConfigMenu, "PIDParaSubMenu", QStringLiteral("PID参数(&P)..."));
    separator(ConfigMenu);
    LoadConfigFileSubMenu = item(ConfigMenu, "LoadConfigFileSubMenu", QStringLiteral("调入配置文件(&R)"));
    SaveConfigFileSubMenu = item(ConfigMenu, "SaveConfigFileSubMenu", QStringLiteral("导出配置文件(&W)"));
    separator(ConfigMenu);
    N4 = item(ConfigMenu, "N4", QStringLiteral("网络连接"));

    AdjustMenu = menu(this, "AdjustMenu");
    N13 = item(AdjustMenu, "N13", QStringLiteral("硬件调零(&H)..."));
    separator(AdjustMenu);
    LoadAdjustSubMenu = item(AdjustMenu, "LoadAdjustSubMenu", QStringLiteral("力传感器检定(&L)..."));
    DeforAdjustSubMenu = item(AdjustMenu, "DeforAdjustSubMenu", QStringLiteral("引伸计检定(&D)..."));
    StrokeAdjustSubMenu = item(AdjustMenu, "StrokeAdjustSubMenu", QStringLiteral("位移检定(&S)..."));
    StrokeRateAdjustSubMenu =
        item(AdjustMenu, "StrokeRateAdjustSubMenu", QStringLiteral("开环位移速度检定(&R)..."));
    AdjustDivisionSubMenu = separator(AdjustMenu, "AdjustDivisionSubMenu");
    PIDAdjustSubMenu = item(AdjustMenu, "PIDAdjustSubMenu", QStringLiteral("PID调节(&P)..."));
    StepAdjustSubMenu = item(AdjustMenu, "StepAdjustSubMenu", QStringLiteral("步进电机调节"));

    ToolsMenu = menu(this, "ToolsMenu");
    ComplexReportSubMenu = item(ToolsMenu, "ComplexReportSubMenu", QStringLiteral("复杂报表编辑器"));
    CompactDbSubMenu = item(ToolsMenu, "CompactDbSubMenu", QStringLiteral("压缩数据库"));
    separator(ToolsMenu);
    CtrParaSeeSubMenu = item(ToolsMenu, "CtrParaSeeSubMenu", QStringLiteral("控制观察(&C)..."));
    CtrParaSeeBottomLine = separator(ToolsMenu, "CtrParaSeeBottomLine");
    QMenu *userMenu = menu(ToolsMenu, "UserManageMenu");
    userMenu->setTitle(QStringLiteral("用户帐户(&U)"));
    // addMenu returns the submenu's own action, so hiding or disabling UserManageSubMenu takes N6
    // with it.
    UserManageSubMenu = ToolsMenu->addMenu(userMenu);
    UserManageSubMenu->setObjectName(QStringLiteral("UserManageSubMenu"));
    N6 = item(userMenu, "N6", QStringLiteral("用户管理(&M)"));

    WindowsMenu = menu(this, "WindowsMenu");
    // The pair starts as bBoardsLocked = false. No action group makes the two exclusive, so
    // whoever checks one must uncheck the other.
    LockSubMenu = item(WindowsMenu, "LockSubMenu", QStringLiteral("锁定(&L)"), true);
    UnlockSubMenu = item(WindowsMenu, "UnlockSubMenu", QStringLiteral("浮动(&F)"), true, true);
    separator(WindowsMenu);
    AutoArraySubMenu = item(WindowsMenu, "AutoArraySubMenu", QStringLiteral("自动排列"), true, true);
    N11 = item(WindowsMenu, "N11", QStringLiteral("排列子窗口"));
    separator(WindowsMenu);
    N9 = item(WindowsMenu, "N9", QStringLiteral("移到屏幕左上角"));

    HelpMenu = menu(this, "HelpMenu");
    AboutSubMenu = item(HelpMenu, "AboutSubMenu", QStringLiteral("About(&A)..."));
    HelpLine = separator(HelpMenu, "HelpLine");
    HelpSubMenu = item(HelpMenu, "HelpSubMenu", QStringLiteral("操作规程(&O)..."));

    // QuitToolBtn is left out because it acts directly and has no menu.
    const std::pair<QToolButton *, QMenu *> drops[] = {
        {TestModeToolBtn, TestModeMenu}, {ConfigToolBtn, ConfigMenu},   {AdjustToolBtn, AdjustMenu},
        {ToolsToolBtn, ToolsMenu},       {WindowsToolBtn, WindowsMenu}, {HelpToolBtn, HelpMenu}};
    for (const auto &[button, dropDown] : drops) {
        button->setMenu(dropDown);
        // The menu opens on the press itself, with no separate arrow to aim at.
        button->setPopupMode(QToolButton::InstantPopup);
    }
}

// Pairs two tables by index: the object name comes from TestDataMenuItems and the caption from
// TestMethodFlags. The assertion compares only their lengths, so a row moved in one table alone
// would still compile and put a caption on the wrong test type.
void TMainFrame::buildTestDataMenu()
{
    // One item per test-method flag, in the flags' order, which is the menu's.
    static_assert(TestDataMenuItems.size() == TestMethodFlags.size());
    TestDataPopupMenu = menu(this, "TestDataPopupMenu");
    for (size_t i = 0; i < TestDataMenuItems.size(); ++i) {
        QAction *a = item(TestDataPopupMenu, TestDataMenuItems[i].item,
                          QString::fromUtf8(TestMethodFlags[i].menuText));
        // The entry is hidden, not skipped, so TestDataItem still finds it. qstrcmp compares the
        // characters, where == would compare pointers.
        if (qstrcmp(TestDataMenuItems[i].item, "VehicleWireTestDataSubMenu") == 0)
            a->setVisible(false);
    }
    TestDataToolButton->setMenu(TestDataPopupMenu);
    // Only the arrow opens this menu; a click on the button's body still counts as a click of its
    // own, unlike the buttons of the upper bar.
    TestDataToolButton->setPopupMode(QToolButton::MenuButtonPopup);
}

// Returns null for a name that no entry carries, so a caller must check unless the name comes from
// TestDataMenuItems. Usable only once buildTestDataMenu has run.
QAction *TMainFrame::TestDataItem(const char *name) const
{
    return TestDataPopupMenu->findChild<QAction *>(QString::fromLatin1(name));
}

// An index other than 0 or 1 is ignored, which keeps the write inside the two-element array.
void TMainFrame::SetStatusPanel(int panel, const QString &text)
{
    if (panel == 0 || panel == 1)
        MainStatusBarPanels[panel]->setText(text);
}

// A wrong index gives an empty string, which a caller cannot tell from a panel with no text.
QString TMainFrame::StatusPanel(int panel) const
{
    return panel == 0 || panel == 1 ? MainStatusBarPanels[panel]->text() : QString();
}
