#pragma once
// The editor's main window: the programs of the folder Control, their file
// commands, and the chosen program as a grid of steps whose cells are edited
// through the step dialogs.

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovraprogram/StepText.h"

#include <QWidget>
#include <memory>
#include <span>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

class TProgramMain : public QWidget
{
    Q_OBJECT
public:
    explicit TProgramMain(QWidget *parent = nullptr);
    ~TProgramMain() override;

    QToolButton *NewSpeedBtn;
    QToolButton *SaveSpeedBtn;
    QToolButton *DelSpeedBtn;
    QToolButton *RenSpeedBtn;
    QToolButton *AddSpeedBtn;
    QToolButton *InsertSpeedBtn;
    QToolButton *MoveSpeedBtn;
    QLabel *NameLabel;
    QComboBox *NameComboBox;
    QLabel *TestModeLabel;
    QComboBox *SpringTestModeComboBox;
    QComboBox *TorsionSpringTestModeComboBox;
    QFrame *CurrencyPanel;
    QGroupBox *LaYaModeGroupBox;
    QRadioButton *TensionRadioBtn;
    QRadioButton *CompressRadioBtn;
    QGroupBox *SpringPanel;
    QRadioButton *SpringTensionRadioBtn;
    QRadioButton *SpringCompressRadioBtn;
    QTableWidget *BrowseStringGrid;
    QComboBox *ControlModeComboBox;

    // The editor's own records: only MachineType, DoubleSpace and
    // CurrentProgram of the settings, only the program fields of the other.
    std::unique_ptr<SYSPARA> sysPara;
    std::unique_ptr<TESTPARAMETER> testPara;
    bool recordsAllocated() const { return sysPara && testPara; }

    int32_t nSelStep = 0;
    bool bProgramChanged = false;
    int32_t nInputMode = 0;
    QString InputName;
    QString InputMemo;
    int32_t InsertPos = 0;

    void FormCreate();
    void FormShow();
    // False when the window must stay open (the save that was asked for failed).
    bool FormClose();
    void NameComboBoxChange();
    bool NameComboBoxKeyPress(QChar key);
    void NewSpeedBtnClick();
    void SaveSpeedBtnClick();
    void DelSpeedBtnClick();
    void RenSpeedBtnClick();
    void AddSpeedBtnClick();
    void InsertSpeedBtnClick();
    void MoveSpeedBtnClick();
    void TensionRadioBtnClick();
    void CompressRadioBtnClick();
    void SpringTensionRadioBtnClick();
    void SpringCompressRadioBtnClick();
    void ControlModeComboBoxChange();
    // Column and row as the grid counts them: row 0 is the header, step n is row n.
    void BrowseStringGridSelectCell(int ACol, int ARow);
    // A test mode chosen in one of the two test-mode boxes.
    void testModeChosen();

    // Steps shown in the grid.
    int stepCount() const;
    // Text of a cell; row 1 is the first step.
    QString cellText(int col, int row) const;
    // The program name shown in NameComboBox.
    QString programName() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    int32_t machineType() const;
    bool editsSteps() const;
    std::span<TestStep> stepRecords(int step);
    void setCell(int col, int row, const QString &text);
    void setRowCount(int rows);
    void renumberRows();
    void fillRow(int row, StepTextForm form);
    void newStepRow(int row);
    void showEmptyGrid();
    void setProgramButtonsEnabled(bool enabled);
    void rebuildProgramList();
    void showName(const QString &name);
    void applyMachineVariant();
    QComboBox *testModeBox() const;
    int32_t selectedTestMode() const;
    void loadProgram(const QString &name);
    bool saveProgram(const QString &name);
    // With unsaved changes, asks whether to save them before they are replaced;
    // false when the save was asked for and failed.
    bool offerSave();
    bool nameIsFree(const QString &name) const;
    bool refuseName(const QString &name);
    // A checked direction or spring radio sets its program field.
    void setFromRadio(const QRadioButton *radio, int32_t TESTPARAMETER::*field, int32_t value);
    // The open-loop rows worded again by the program's 拉伸/压缩 (types 0 and 8).
    void rewordOpenLoopRows();
    void fillModeChooser(int row);
    void runCtrlPara(int row);

    QStackedWidget *directionStack_ = nullptr;
    bool formShown_ = false;
    QString shownName_; // the program whose records the grid shows
    int32_t storedTestMode_ = 0; // the loaded program's test mode, also one the box does not list
};

extern TProgramMain *ProgramMain;
