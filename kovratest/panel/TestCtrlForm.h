#pragma once
// The control panel of the testing machine: a borderless window with a title
// strip, the force dial of the hydraulic machines, the pages of the control
// modes with their speeds and hold targets, and the start, stop and hand
// images. Every change of the control goes to the tick as one ControlCommand.

#include "kovratest/control/ExternalButtons.h"
#include "kovratest/panel/ForceDial.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/SpeedPages.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QTabWidget;
class QToolButton;
struct ControlCommand;
struct TESTPARAMETER;
class TickRequestPump;

// The machine's remote box presses the hand-adjust, jog and stop actions
// through ExternalButtonPanel; the panel registers itself while it exists.
class TTestCtrl : public QWidget, public ExternalButtonPanel
{
    Q_OBJECT
public:
    explicit TTestCtrl(QWidget *parent = nullptr);
    ~TTestCtrl() override;

    // ---- Frame
    ImageControl *TitleImage;
    QLabel *FrontMainLabel;
    QFrame *Panel2;
    QFrame *Panel3;
    QFrame *ClockPanel;
    ForceDial *LoadShockwaveFlash;
    QFrame *Panel5;
    QLabel *LoadRateHintLabel;
    QLabel *LoadRateLabel;
    QToolButton *AutoTakeDeforSpeedBtn;
    QTabWidget *ModePageControl;
    ImageControl *HandAdjustImage;
    QFrame *AutoRunPanelPanel;
    ImageControl *AutoRunImage;
    ImageControl *AutoStopImage;
    QFrame *HandRunPanel;
    ImageControl *UpImage;
    ImageControl *DownImage;
    ImageControl *HandStopImage;
    ImageControl *ResetImage;

    // ---- Pages
    QWidget *StrokeTabSheet;
    QWidget *LoadTabSheet;
    QWidget *DeforTabSheet;
    QWidget *TensionTabSheet;
    QWidget *AutoCtrlTabSheet;
    QWidget *WoodAutoCtrlTabSheet;

    // Displacement page
    QLabel *StrokeRateTitleLabel;
    QFrame *StrokeRatePanel;
    std::array<QToolButton *, PresetButtonCount> StrokeAdjFreSpeedBtn; // StrokeAdjFreSpeedBtn1 .. 17
    QLabel *StrokeRateLabel;
    QLineEdit *StrokeAdjFreEdit;
    QLabel *StrokeAdjFreLabel;
    QScrollBar *StrokeAdjFreScrollBar;
    QCheckBox *CtrlModeCheckBox;
    QToolButton *StrokeCtrlLockSpeedBtn;
    QToolButton *StrokeRunSpeedBtn;
    QToolButton *PCSpeedBtn;
    QLabel *StrokeHoldValueLabel;
    QLineEdit *StrokeHoldValueEdit;
    QCheckBox *StrokeHoldTimeCheckBox;
    QLineEdit *StrokeHoldTimeEdit;
    QToolButton *StrokeHoldApplySpeedBtn;

    // Force page
    QLabel *LoadRateTitleLabel;
    QFrame *LoadRatePanel;
    std::array<QToolButton *, PresetButtonCount> LoadAdjFreSpeedBtn;
    QLineEdit *LoadAdjFreEdit;
    QLabel *LoadRateUnitLabel;
    QLineEdit *StressAdjFreEdit;
    QScrollBar *LoadAdjFreScrollBar;
    QScrollBar *LoadPreRateScrollBar;
    QLabel *LoadPreRateLabel;
    QToolButton *LoadCtrlLockSpeedBtn;
    QToolButton *LoadRunSpeedBtn;
    QLabel *LoadHoldValueLabel;
    QLineEdit *LoadHoldValueEdit;
    QCheckBox *LoadHoldTimeCheckBox;
    QLineEdit *LoadHoldTimeEdit;
    QToolButton *LoadHoldApplySpeedBtn;

    // Deformation page
    QLabel *DeforRateTitleLabel;
    QFrame *DeforRatePanel;
    std::array<QToolButton *, PresetButtonCount> DeforAdjFreSpeedBtn;
    QLineEdit *DeforAdjFreEdit;
    QLineEdit *StrainAdjFreEdit;
    QScrollBar *DeforAdjFreScrollBar;
    QScrollBar *DeforPreRateScrollBar;
    QLabel *DeforPreRateLabel;
    QToolButton *DeforCtrlLockSpeedBtn;
    QToolButton *DeforRunSpeedBtn;
    QLabel *DeforHoldValueLabel;
    QLineEdit *DeforHoldValueEdit;
    QCheckBox *DeforHoldTimeCheckBox;
    QLineEdit *DeforHoldTimeEdit;
    QToolButton *DeforHoldApplySpeedBtn;

    // Tension page
    QLineEdit *TensionStressAdjFreEdit;
    QLineEdit *TensionLoadHoldTargetEdit;
    QLineEdit *SplitStrokeGoSpeedEdit;
    QToolButton *TensionOneSpeedBtn;
    QToolButton *TensionTwoSpeedBtn;
    QToolButton *TensionThreeSpeedBtn;
    QToolButton *MoreCtrParaSpeedBtn;
    QGroupBox *TensionHintGroupBox;
    QLabel *TensionHintLabel;

    // Program page
    QLabel *Label5;
    QComboBox *NameComboBox;
    QToolButton *BrushSpeedBtn;
    QToolButton *NextStepSpeedBtn;
    QToolButton *ProgramSpeedBtn;
    QScrollArea *ProgramScrollBox;

    // Wood program page
    QGroupBox *TestTypeGroupBox;          // "试验方法": the item's section name
    std::array<QLabel *, 4> NameLabel;    // NameLabel1 .. 4
    std::array<QLineEdit *, 4> ValueEdit; // ValueEdit1 .. 4
    QPushButton *ApplyWoodAutoCtrlBitBtn;

    // ---- Members of the rate pages
    MasterSeries MasterSpeedSeries{};
    SpeedTable StrokeSpeedTable{}, LoadSpeedTable{}, DeforSpeedTable{};
    float StrokeRateLow = 0, StrokeRateHigh = 0;
    float LoadRateLow = 0, LoadRateHigh = 0;
    float DeforRateLow = 0, DeforRateHigh = 0;
    // Buttons in use on each page (the last shows the page's maximum).
    int StrokePresetCount = PresetButtonCount, LoadPresetCount = PresetButtonCount,
        DeforPresetCount = PresetButtonCount;

    // The hold edits were changed since their last apply.
    bool bStrokeHoldValueChanged = false, bStrokeHoldTimeChanged = false;
    bool bLoadHoldValueChanged = false, bLoadHoldTimeChanged = false;
    bool bDeforHoldValueChanged = false, bDeforHoldTimeChanged = false;

    // ---- What the panel needs of the main window, which fills these in:
    // its status bar's panel 0, its title label, and whether its boards are locked.
    std::function<void(const QString &)> setMainStatus;
    std::function<void(const QString &)> setMainTitle;
    std::function<bool()> boardsLocked;
    // The value board's tension/compression button UpDownSpeedBtn hidden and
    // RuptureSpeedBtn widened by 24 px (machines with two test spaces).
    std::function<void()> hideUpDownButton;
    // Puts the open specimen record into edit, writes the fields (name, text)
    // and posts it; false, writing nothing, while no record set is open.
    std::function<bool(const std::vector<std::pair<QString, QString>> &)> writeSpecimenFields;
    // The spring or torsion-spring board's DBComboBox1_9Change after the
    // program page wrote the test manner and method.
    std::function<void()> springMethodChanged;
    // The observation window's RunnedTimesPanel.
    std::function<void(int32_t)> showLoopsDone;
    // A wood-panel result at the program's end: item 11 fBrinellDepth,
    // item 12 fHardnessForce of the results record.
    std::function<void(int32_t item, float value)> storeWoodResult;
    // The results record's specimen fields: area fSo, gauge length fLo and the
    // extensometer gauge length fLe. Null fields read as 0 and take no writes.
    void setSpecimenFields(float *so, float *lo, float *le);

    // ---- Handlers
    void FormCreate();
    void FormShow();
    // The show's first steps, also after an import of a configuration file:
    // the automatic take armed as the settings say, and the tension page's
    // three edits with their hints showing the settings' values.
    void showTensionSettings();
    void FormActivate();
    void ModePageControlChange();
    // Answer to a hit test at a screen point: 0 nowhere (boards locked), 2 the
    // title strip (drags the window), 1 the client area.
    int WMNCHitTest(const QPoint &screenPoint) const;
    void WMCtrlNotify();
    void WMCtrlReturn();
    void WMCtrlHand();
    void FormKeyDown(int key);

    void StrokeAdjFreSpeedBtn1Click();
    void LoadAdjFreSpeedBtn1Click();
    void DeforAdjFreSpeedBtn1Click();
    void StrokeAdjFreScrollBarScroll(int position);
    void LoadAdjFreScrollBarScroll(int position);
    void DeforAdjFreScrollBarScroll(int position);
    // Key handlers take the typed character; a refused key is set to 0, Enter (13) applies.
    void StrokeAdjFreEditKeyPress(QChar &key);
    void LoadAdjFreEditKeyPress(QChar &key);
    void StressAdjFreEditKeyPress(QChar &key);
    void DeforAdjFreEditKeyPress(QChar &key);
    void StrainAdjFreEditKeyPress(QChar &key);
    void LoadPreRateScrollBarChange();
    void DeforPreRateScrollBarChange();
    void StrokeCtrlLockSpeedBtnClick();
    void StrokeRunSpeedBtnClick();
    void LoadCtrlLockSpeedBtnClick();
    void LoadRunSpeedBtnClick();
    void DeforCtrlLockSpeedBtnClick();
    void DeforRunSpeedBtnClick();
    void CtrlModeCheckBoxClick();
    void StrokeTabSheetShow();
    void LoadTabSheetShow();
    void DeforTabSheetShow();
    void TensionTabSheetShow();
    void AutoCtrlTabSheetShow();

    void StrokeHoldValueEditChange();
    void StrokeHoldTimeEditChange();
    void LoadHoldValueEditChange();
    void LoadHoldTimeEditChange();
    void DeforHoldValueEditChange();
    void DeforHoldTimeEditChange();
    void StrokeHoldValueEditKeyPress(QChar &key);
    void StrokeHoldTimeEditKeyPress(QChar &key);
    void LoadHoldValueEditKeyPress(QChar &key);
    void LoadHoldTimeEditKeyPress(QChar &key);
    void DeforHoldValueEditKeyPress(QChar &key);
    void DeforHoldTimeEditKeyPress(QChar &key);
    void StrokeHoldApplySpeedBtnClick();
    void LoadHoldApplySpeedBtnClick();
    void DeforHoldApplySpeedBtnClick();
    void StrokeHoldTimeCheckBoxClick();
    void LoadHoldTimeCheckBoxClick();
    void DeforHoldTimeCheckBoxClick();

    // Test start and end, hand moves, tension stages, program and wood pages,
    // settings dialogs: the issues of those parts complete them.
    void AutoRunImageClick();
    void AutoStopImageClick();
    void HandAdjustImageClick() override;
    void UpImageClick() override;
    void DownImageClick() override;
    void HandStopImageClick() override;
    void ResetImageClick();
    void TensionOneSpeedBtnClick();
    void TensionTwoSpeedBtnClick();
    void TensionThreeSpeedBtnClick();
    void TensionStressAdjFreEditChange();
    void TensionLoadHoldTargetEditChange();
    void SplitStrokeGoSpeedEditChange();
    void TensionStressAdjFreEditKeyPress(QChar &key);
    void TensionLoadHoldTargetEditKeyPress(QChar &key);
    void SplitStrokeGoSpeedEditKeyPress(QChar &key);
    void MoreCtrParaSpeedBtnClick();
    void AutoTakeDeforSpeedBtnClick();
    void NameComboBoxDropDown();
    // The operator's choice of a program. A running test keeps the program it
    // began with: the choice is refused and the list shows that program again.
    void NameComboBoxChange();
    void BrushSpeedBtnClick();
    void NextStepSpeedBtnClick();
    void ProgramSpeedBtnClick();
    void PCSpeedBtnClick();
    void ApplyWoodAutoCtrlBitBtnClick();

    // The program branch of the test start: refreshes and enters the first
    // step of the chosen program and starts the drive. False, with a message,
    // when the program has no step.
    bool StartControlProgram();
    // The wood page's branch of the test start. WoodValuesReady is one of the
    // start's checks: the chosen method's values convert (an empty edit takes
    // its default where the method has one), else a message and false.
    // StartWoodMethod starts the method and the drive.
    bool WoodValuesReady();
    void StartWoodMethod();
    // The program list's labels, four a row (title, mode, jump, loop).
    const std::vector<QLabel *> &ProgramLabels() const { return programLabels_; }
    // Binds the step advance's requests to the program list and the hooks.
    void InstallProgramRequestHandlers(TickRequestPump &pump);
    // Binds the tick's test end, the forms' part of a return's stop and the
    // run symbol to the panel and the displacement board.
    void InstallTestRunRequestHandlers(TickRequestPump &pump);
    // Binds the tick's tension stage changes to the tension page.
    void InstallTensionRequestHandlers(TickRequestPump &pump);

    // A button press in code: down, then its click handler, as a user click.
    static void Press(QAbstractButton *button);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TestCtrlRunPanel;
    // The forms' part of a hand stop: pictures, status bar, interface lock;
    // WM_CTRL_HAND when it ended a return (state 3 before it).
    void handStopDisplay(int32_t stateBefore);
    // Hand mode's page layout (entering true, leaving false).
    void setHandLayout(bool hand);
    // The jog images, the stop and the return images for an action.
    enum class HandAction { JogUp, JogDown, Return, Stop };
    void showHandPictures(HandAction action);
    void lockForHandMove(bool keepReset);
    void jog(bool up);
    struct RatePageParts; // the controls and members of one rate page
    struct HoldParts;     // the hold controls of one rate page
    RatePageParts parts(RatePage page);
    HoldParts holdParts(RatePage page);

    void buildLayout();
    void buildStrokePage();
    void buildLoadPage();
    void buildDeforPage();
    void buildTensionPage();
    void buildProgramPages();
    void buildClockPanel();
    void buildRunImages();
    void connectHandlers();

    void buildPresetTables();
    void presetClick(RatePage page);
    void scrollRate(RatePage page, int position);
    void rateKeyPress(RatePage page, QLineEdit *edit, QChar &key);
    // The page's rate an Enter in the edit applies: its number (a stress or
    // strain rate converted) inside the page's range; otherwise the conversion
    // error or "超出有效范围!" is shown and nothing is given.
    std::optional<float> enteredRate(RatePage page, QLineEdit *edit);
    // What the Enter then does with it: the speed to the tick, the other edit
    // of the page, the presets followed, the edit black.
    void applyRate(RatePage page, QLineEdit *edit, float rate);
    void applyTypedRate(RatePage page, QLineEdit *edit);
    // The stress or strain rate edit shows the page's rate converted.
    void showSecondRate(RatePage page, double rate);
    // The page's new speed: fSpeed and fRampStep, and on the displacement page
    // the stepper ramp from the speed in force.
    void setPageSpeed(RatePage page, double speed, ControlCommand &command);
    void lockPage(RatePage page);
    struct RunInputs; // what a page's run reads from its edits
    // The rate, and the hold value and hold time where the run holds, read
    // as the run reads them, only where the control mode lets the run act;
    // the first text that is neither empty nor a number shows its conversion
    // error and is the one failed.
    RunInputs readRunInputs(RatePage page);
    // The start of a page whose run would read a text that is no number:
    // said once, the edit gets focus (its 保持时间 box where it is disabled).
    bool runInputsRefused(RatePage page);
    // The start on a rate or the tension page: every field typed but not
    // applied (red) is checked as its Enter checks it. One refused was said
    // (its conversion error or its range box) and gets focus: true, nothing
    // applied. Otherwise all are applied as their Enters apply them.
    bool typedFieldsRefused(int page);
    void runPage(RatePage page);
    void holdEditChanged(RatePage page, bool target);
    void holdKeyPress(RatePage page, QLineEdit *edit, QChar &key);
    void applyHold(RatePage page);
    void holdTimeCheckBoxClick(RatePage page);
    void tabSheetShow(int page);
    void setActivePage(int page);
    void setRunSymbol(int direction);
    // The tension page's part of entering a stage (tabs, buttons, hint); the
    // control fields went to the tick with the stage's command.
    void showTensionStage(int stage);
    // A tension edit's Enter: its value checked (the hint, the box) and stored.
    std::optional<double> enteredTensionValue(QLineEdit *edit);
    void applyTensionValue(QLineEdit *edit, double value);
    void tensionKeyPress(QLineEdit *edit, QChar &key);
    void notifyControlChanged();

    float specimenArea() const;
    float specimenGaugeLength() const;

    // Reads the program chosen in NameComboBox and sets the machine up for it:
    // the choice between tests and the test start's own refresh. With no
    // program chosen nothing is read and false is returned.
    bool readChosenProgram();
    // Fills NameComboBox with the program files, on `chosen` where it is
    // listed and else on none, without a change of choice.
    void listPrograms(const QString &chosen);
    // The show's list: the running test's program, else the one chosen before.
    void showProgramList();
    void buildProgramList();
    void colourProgramRow(int row, bool running);
    void setLoopText(int row, const QString &text);

    std::unique_ptr<TESTPARAMETER> program_; // the chosen program as read, texts included
    QString programName_;                    // the name it was read by
    std::vector<QLabel *> programLabels_;
    QWidget *programRows_ = nullptr;
    float *fSo_ = nullptr;
    float *fLo_ = nullptr;
    float *fLe_ = nullptr;
    QButtonGroup *strokePresetGroup_ = nullptr;
    QButtonGroup *loadPresetGroup_ = nullptr;
    QButtonGroup *deforPresetGroup_ = nullptr;
    bool pageSetInCode_ = false;
};

extern TTestCtrl *TestCtrl;

// The number in an edit, or the conversion error shown and nothing.
std::optional<double> EditNumber(const QString &text);
