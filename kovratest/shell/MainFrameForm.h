#pragma once
// The main window of KovraTest: a borderless strip across the top of the
// screen with the title, the tool bars, the menus and the status bar. It owns
// the start-up of the program (records, settings, card, serial lines, drive),
// the start of the tick and the timers, the database connection and the
// placement of the boards of the test and analysis modes.

#include "common/FileDialogRunner.h"
#include "common/SettingsFile.h"
#include "kovratest/shell/BringUp.h"
#include "kovratest/shell/LoginRules.h"
#include "kovratest/shell/MainFrameRules.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QuietMessages;
class TerminationSignals;
struct TestTypeSwitchRow;
class TickRequestPump;

// Login state shared with the login and the quit: the start-up is complete
// (closing then asks first), the role (0 observer, 1 operator, 2
// administrator) and the login's result (0 none, 1 go on, 2 end the program).
extern bool bStarted;
extern int32_t nUserRight;
extern int32_t nLoginResult;

// The main window's messages (posted events of these types, both parameters 0).
constexpr int WM_OVERLOAD = 1025;    // the display timer captured an overload
constexpr int WM_JOG_LIMIT = 1026;   // the jog force limit was reached
constexpr int WM_DEMO_NOTICE = 1027; // the show, when no card is configured
constexpr int WM_AUTO_RUN = 1064;    // start a test (from outside)
constexpr int WM_SHOW_SPLASH = 1124; // play the splash (from outside)
inline const QString DemoNoticeText =
    QStringLiteral("未配置采集卡，程序运行在演示状态：显示的试验力、变形和位移是模拟数据，不驱动试验机。");

inline const QString AlreadyRunningText = QStringLiteral("KovraTest程序已经运行了!");
inline const QString NoDatabaseText = QStringLiteral("与数据库连接未成功，请检查数据库是否存在!");
inline const QString NoTickText = QStringLiteral("无法启动2ms采样定时器，程序不能运行!");

// What the start-up does to the outside world, replaceable by tests.
struct StartupHooks
{
    CardLibrary card = CardLibrary::System();
    std::function<QString()> allocateRecords; // AllocateMainRecords
    std::function<bool()> startTick;          // StartSampleTimer
    std::function<void()> stopTick;           // KillSampleTimer
    // QCoreApplication::exit(0): it also ends the loop of a box still open,
    // where quit() would first close every window, which a window whose
    // close is already under way refuses.
    std::function<void()> quitProgram;
};

class TMainFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TMainFrame(QWidget *parent = nullptr, StartupHooks hooks = {});
    ~TMainFrame() override;

    // False when the creation ended early (no memory, no card): the program
    // then ends without showing anything.
    bool created() const { return created_; }

    // ---- Title strip
    QLabel *TitleImage;
    QLabel *FrontMainLabel;
    QFrame *Panel4;
    QToolButton *QuitSpeedBtn;

    // ---- Upper tool bar: one button per menu, and quit
    QFrame *CoolBar1;
    QFrame *ToolBar1;
    QToolButton *TestModeToolBtn;
    QToolButton *ConfigToolBtn;
    QToolButton *AdjustToolBtn;
    QToolButton *ToolsToolBtn;
    QToolButton *WindowsToolBtn;
    QToolButton *HelpToolBtn;
    QToolButton *QuitToolBtn;

    // ---- Status bar (two panels, 350 and 160 pixels)
    QFrame *CoolBar2;
    QFrame *MainStatusBar;
    QLabel *MainStatusBarPanels[2];
    void SetStatusPanel(int panel, const QString &text);
    QString StatusPanel(int panel) const;

    // ---- Mode tool bar
    QFrame *Panel3;
    QFrame *ToolBar2;
    QToolButton *TestToolButton;
    QToolButton *AnalyseToolButton;
    QToolButton *TestDataToolButton;
    QToolButton *LeftToolButton;
    QToolButton *RightToolButton;

    // ---- Main menu (opened from the tool buttons, not shown as a menu bar)
    QMenu *TestModeMenu;
    QAction *TestSubMenu, *AnalyseSubMenu, *ExitSubMenu;
    QMenu *ConfigMenu;
    QAction *SelectLoadSensorSubMenu, *SelectDeforSensorSubMenu, *ConfigDivisionSubMenu, *SetSysSubMenu,
        *AnalysisParaSubMenu, *PIDParaSubMenu, *LoadConfigFileSubMenu, *SaveConfigFileSubMenu, *N4;
    QMenu *AdjustMenu;
    QAction *N13, *LoadAdjustSubMenu, *DeforAdjustSubMenu, *StrokeAdjustSubMenu, *StrokeRateAdjustSubMenu,
        *AdjustDivisionSubMenu, *PIDAdjustSubMenu, *StepAdjustSubMenu;
    QMenu *ToolsMenu;
    QAction *ComplexReportSubMenu, *CompactDbSubMenu, *CtrParaSeeSubMenu, *CtrParaSeeBottomLine,
        *UserManageSubMenu, *N6;
    QMenu *WindowsMenu;
    QAction *LockSubMenu, *UnlockSubMenu, *AutoArraySubMenu, *N11, *N9;
    QMenu *HelpMenu;
    QAction *AboutSubMenu, *HelpLine, *HelpSubMenu;

    // ---- Test-type menu, the drop-down of "数据板"
    QMenu *TestDataPopupMenu;
    QAction *TestDataItem(const char *name) const;

    // ---- Components
    QTimer *DispTimer;
    QTimer *CurveTimer;
    QFileDialog *OpenConfigFileDialog;
    QFileDialog *SaveConfigFileDialog;

    // ---- Members
    int32_t nBoardMode = 0; // 0 test mode, 1 analysis mode
    bool bBoardsLocked = false;
    bool bOverloadArmed = false;
    int32_t nSampleTimerPeriod = 0;

    // The overload alarm dialog (TOverLoadMessage), shown modally; a plain
    // warning while that dialog is not there.
    std::function<void()> showOverLoadMessage;

    // Runs the two configuration-file dialogs (tests choose the file).
    FileDialogRunner runConfigFileDialog = RunFileDialog;

    // The port of "网络连接" (the form's 1024).
    quint16 clientSocketPort;

    // ---- Creation, show, close
    bool FormCreate();
    void FormShow();
    void FormActivate();
    void FormCloseQuery(bool &canClose);
    // The quit goes ahead: its questions were asked.
    bool Closing() const { return closing_; }
    // The program has ended: a box that returns now was closed by the end,
    // not answered.
    bool Ended() const { return ended_; }
    void FormClose();
    // A second start's answer: the window restored and raised, the notice
    // above it, one at a time; it blocks nothing.
    void OnlyOneHook();
    void ShowDemoNotice();
    // The settings file with the main window's place and the live
    // displacement; false when the write failed (its message shown).
    bool WriteSysParaIni();

    // ---- Messages and keys
    // WM_OVERLOAD and WM_JOG_LIMIT: the row of a new overload, the alarm, re-armed.
    void LogOverload(int message = WM_OVERLOAD);
    void AutoRunTest();
    void ShowSplash();
    // F5, F6 and F8; the key goes on to the control that has the focus.
    void FormKeyDown(int key);
    void ClientSocketConnect();
    void ClientSocketError();

    // The way out of every close: the save offer and the settings write (not
    // for a signal), then the close, which asks (not for a signal) and stops
    // everything in order.
    void QuitProgram(QuitCommand command);
    // SIGTERM and SIGINT: the same way out without any question.
    void QuitWithoutQuestions();

    // ---- Timers
    void DispTimerTimer();
    void CurveTimerTimer();

    // ---- Modes and board placement
    void TestToolButtonClick();
    void AnalyseToolButtonClick();
    void TestDataToolButtonClick();
    void N11Click();
    void N9Click();
    void AutoArraySubMenuClick();
    // The hit test at a screen point (HTCLIENT or HTCAPTION); on the title
    // strip with automatic arrangement on it also places the boards.
    int WMNCHitTest(const QPoint &screenPoint);
    // The window of a board, or null while that form does not exist.
    QWidget *BoardWindow(Board board) const;
    // The data board of a test type, or null when it has none or does not exist yet.
    static QWidget *DataBoardWindow(int32_t testType);

    // ---- Test-type switches (the data boards' own set-up comes with them)
    // The test-type switches: the current data board retired (its controls
    // let go, the record set closed, the curve cleared, the board closed; the
    // light form when the incoming type is current), the type's six steps,
    // and the families' bodies.
    void TearDownCurrentBoard(int32_t incomingType);
    void ActivateTensionBoard();
    void ActivateCompressionBoard();
    void RestoreDeforRangeButtons();
    // Appended to every caption a switch writes.
    QString strMainCaptionSuffix;
    void TensionTestDataSubMenuClick();
    void OldTensionTestDataSubMenuClick();
    void CompressionTestDataSubMenuClick();
    void BendTestDataSubMenuClick();
    void ShearTestDataSubMenuClick();
    void WheelCompressionTestDataSubMenuClick();
    void PeelTestDataSubMenuClick();
    void SteelStrandTestDataSubMenuClick();
    void SteelWireStrandTestDataSubMenuClick();
    void VehicleWireTestDataSubMenuClick();
    void SimpleTensionTestDataSubMenuClick();
    void TearTestDataSubMenuClick();
    void RubberTensionTestDataSubMenuClick();
    void AdhesiveShearTestDataSubMenuClick();
    void MetalScaffoldingTestDataSubMenuClick();
    void SteelBarsTestDataSubMenuClick();
    void HuiTanTestDataSubMenuClick();
    void SpringTestDataSubMenuClick();
    void SlippageTestDataSubMenuClick();
    void MetalsCuppingTestDataSubMenuClick();
    void PressboardPresspaperTestDataSubMenuClick();
    void ReHeTensionTestDataSubMenuClick();
    void PaperboxCompressTestDataSubMenuClick();

    // ---- Commands of the menus; those of later work do nothing yet
    void ExitSubMenuClick();
    void QuitToolBtnClick();
    void QuitSpeedBtnClick();
    void LeftToolButtonClick();
    void RightToolButtonClick();
    void SelectLoadSensorSubMenuClick();
    void SelectDeforSensorSubMenuClick();
    void SetSysSubMenuClick();
    void AnalysisParaSubMenuClick();
    void PIDParaSubMenuClick();
    void LoadConfigFileSubMenuClick();
    void SaveConfigFileSubMenuClick();
    void N4Click();
    void N13Click();
    void LoadAdjustSubMenuClick();
    void DeforAdjustSubMenuClick();
    void StrokeAdjustSubMenuClick();
    void StrokeRateAdjustSubMenuClick();
    void PIDAdjustSubMenuClick();
    void StepAdjustSubMenuClick();
    void ComplexReportSubMenuClick();
    void CompactDbSubMenuClick();
    void CtrParaSeeSubMenuClick();
    void N6Click();
    void LockSubMenuClick();
    void UnlockSubMenuClick();
    void AboutSubMenuClick();
    void HelpSubMenuClick();

    // Stops what runs before anything is freed: the timers, the tick, the
    // drive of a motor-driven machine, the serial lines and the network client.
    void StopForExit();

    TickRequestPump &RequestPump() { return *pump_; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildLayout();
    void buildMenus();
    void buildTestDataMenu();
    void connectHandlers();
    void installTickHandlers();
    void wireControlPanel();
    // The test run's hooks into the boards.
    void wireTestRun();

    MainWindowLink settingsLink();
    bool bringUpCard();
    void resetRunState();
    void applyRightsOff();
    void applyShowRules();
    void setComponentVisible(const char *name, bool visible);
    // Ends a start-up that cannot go on: everything stopped, the window closed.
    void endStartup();

    void placeLayout();
    void place(const std::vector<Placement> &layout);
    BoardSizes boardSizes() const;
    void switchTestType(const char *item);
    void runTestTypeSwitch(int32_t code);
    void setSwitchCaption(const TestTypeSwitchRow &row, const char *testText);
    void enterTensionEntry(const TestDataMenuItem &item);
    void enterCompressionEntry(const TestDataMenuItem &item);
    void triggerTestDataItem(const char *item);
    // 分析 and 数据板 re-open the board of the type in use by `item`.
    void reopenTestDataItem(const char *item);

    void runLogin();
    void connectClientSocket();
    // The role-2 guard and the password protocol of a privileged command.
    bool privilegedCommandAllowed();
    // False when the operator's yes stored nothing: the quit stops there.
    bool offerSave(QuitCommand command);
    bool prepareQuit(QuitCommand command);
    // A signal's way out keeps the test: a running one is ended as the stop
    // image ends it, and a waiting one is saved into the current record, or
    // given up (and said) when that save stores nothing, or when the signal
    // came inside a save, or after a no to this quit's save question.
    void keepTestForExit();
    // The quit hook, once: whatever returns after it acts on nothing.
    void endProgram();
    // The way out goes ahead: no second start is answered any more, and the
    // notice standing goes.
    void endSecondStartAnswers();

    StartupHooks hooks_;
    std::unique_ptr<TickRequestPump> pump_;
    bool created_ = false;
    bool showQueued_ = false;
    bool startupDone_ = false;
    bool tickRunning_ = false;
    bool dragging_ = false;
    bool quitPrepared_ = false; // the quit command already offered the save and wrote the settings
    bool quiet_ = false;        // a signal: no question
    bool closing_ = false;      // the quit was answered: nothing asks any more
    bool closeUnderWay_ = false; // closeEvent runs: a box of it may be open
    bool ended_ = false;         // the quit hook ran: nothing after it acts
    // While quiet_: no box is shown, up to the end of the program.
    std::unique_ptr<QuietMessages> unattended_;
    // No to the quit's save question, or a signal's save that stored
    // nothing: the waiting test is given up once the quit goes ahead.
    bool dropWaitingAtQuit_ = false;
    TerminationSignals *termination_ = nullptr;
    QPointer<QWidget> onlyOneNotice_; // the second start's notice while it stands
    QPoint dragOffset_;
};

extern TMainFrame *MainFrame;
