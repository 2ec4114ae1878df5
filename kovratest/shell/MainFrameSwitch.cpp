// The test-type switches: the teardown of the current data board, the six
// steps that make another type current, the tension and compression entries
// with their standard variants, and the serial deformation meter of
// compression tests. All of it runs on the GUI thread; the test end reaches it
// through the tick's request queue.

#include "kovratest/shell/MainFrameForm.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/RangeSwitch.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/shell/BringUp.h"
#include "kovratest/shell/MainFrameRules.h"
#include "kovratest/shell/TestTypeSwitch.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/TensionCaptions.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "platform/Chart.h"
#include "platform/MessageBox.h"
#include "platform/RecordSetControls.h"

#include <QLabel>
#include <QToolButton>

#include <array>
#include <exception>

namespace {

RecordSet *records()
{
    return MainDataModule ? MainDataModule->testADOQuery : nullptr;
}

bool recordsOpen()
{
    return records() && records()->Active();
}

void letGo(TDataBoardFrame *board)
{
    // What is typed and not yet left goes with the row, before the controls let go of it.
    if (board)
        board->takeTypedValues();
    if (MainDataModule)
        MainDataModule->MainDataSource->SetDataSet(nullptr);
    if (board)
        board->UnbindControls();
}

// Every series with one aqua point at the origin, the seventeen point labels
// and the offset line's marker hidden. A failure here ends the reset, never
// the switch.
void resetCurveBoard()
{
    if (!DispCurve)
        return;
    try {
        DispCurve->ClearOffsetLine();
        for (ChartSeries *s : {DispCurve->Series1, DispCurve->Series2, DispCurve->Series3, DispCurve->Series4,
                               DispCurve->Series5, DispCurve->Series6, DispCurve->Series7, DispCurve->Series8,
                               DispCurve->Series9, DispCurve->Series10}) {
            s->clear();
            s->addXY(0.0, 0.0, QString(), QColor(0, 255, 255));
        }
        DispCurve->HidePointLabels();
    } catch (const std::exception &) {
    }
}

std::array<QToolButton *, 4> rangeButtons()
{
    return {DispLoadValue->DeforRangeOneSpeedBtn, DispLoadValue->DeforRangeTwoSpeedBtn,
            DispLoadValue->DeforRangeThreeSpeedBtn, DispLoadValue->DeforRangeFourSpeedBtn};
}

} // namespace

void TMainFrame::TearDownCurrentBoard(int32_t incomingType)
{
    const int32_t current = SysPara->CurrentTestType;
    if (current == 0)
        return;
    TDataBoardFrame *board = DataBoardOf(current);
    QWidget *window = board ? board : DataBoardWindow(current);
    const TestTypeSwitchRow *row = TestTypeSwitchOf(current);
    if (current == incomingType) {
        const bool visible = window && window->isVisible();
        if (row && row->sameType == SameTypeRule::CloseAndReshow) {
            if (!visible && !recordsOpen())
                letGo(board);
            if (window)
                window->close();
            return;
        }
        if (!visible && !recordsOpen())
            letGo(board);
        return;
    }
    // A board of any type is let go and closed: a wood or torsion-spring
    // board left bound would follow the next type's table.
    letGo(board);
    if (records())
        records()->Close();
    if (board)
        board->DropUntouchedSetUpRow();
    if (!window)
        return;
    resetCurveBoard();
    window->close();
    if (current == 2 && SysPara->CompressDefor)
        RestoreDeforRangeButtons();
}

void TMainFrame::RestoreDeforRangeButtons()
{
    SYSPARA &sp = *SysPara;
    if (DispLoadValue) {
        const auto b = rangeButtons();
        // From what the extensometer measures: a test may have doubled
        // DeforFullScale for its axes.
        for (int i = 0; i < 4; ++i)
            b[std::size_t(i)]->setText(DeforRangeCaption(DeforMeasuringFullScale(sp), i));
        sp.DeforDecimalsAuto = true;
        // From the design places for the extensometer's ranges, whatever the
        // meter's one-bar layout left: every range comes back.
        DispLoadValue->layoutDeforRow();
        DispLoadValue->FreshDeforTakeSpeedBtn->setEnabled(true);
        b[0]->setEnabled(true);
        DispLoadValue->restoreDeforRange();
    }
    if (CompressDeforComm)
        CompressDeforComm->SetPortOpen(false);
}

void TMainFrame::runTestTypeSwitch(int32_t code)
{
    const TestTypeSwitchRow *row = TestTypeSwitchOf(code);
    const bool newType = SysPara->CurrentTestType != code;
    TearDownCurrentBoard(code);
    SysPara->CurrentTestType = code;
    TDataBoardFrame *board = DataBoardOf(code);
    if (QWidget *window = board ? board : DataBoardWindow(code)) {
        if (window->isHidden())
            window->show();
        if (board && row && row->title && !recordsOpen())
            board->FrontDataBaseTitleLabel->setText(QString::fromUtf8(row->title));
        if (nBoardMode == 0 || nBoardMode == 1) {
            if (QWidget *left = BoardWindow(nBoardMode == 0 ? Board::DispLoadValue : Board::AnalyzeData))
                window->move(DataBoardPlace(frameGeometry(), left->frameGeometry()));
        }
    }
    if (row && row->activation == SwitchActivation::BoardAndAnalysis) {
        if (board)
            board->FormActivate();
        if (AnalyzeData) {
            AnalyzeData->FormShow();
            AnalyzeData->FormActivate();
        }
    }
    // The new board has read its shown row's sizes by now. The type in use
    // keeps the chart's window, zoom and read-out while the row's kind stays.
    if (DispCurve) {
        const bool rowShown = recordsOpen() && !records()->IsEmpty();
        if (newType)
            DispCurve->SetUpForShownRow(rowShown);
        else
            DispCurve->KeepPlaneForShownRow(rowShown);
    }
    if (row)
        setSwitchCaption(*row, row->testText);
}

void TMainFrame::setSwitchCaption(const TestTypeSwitchRow &row, const char *testText)
{
    if (const std::optional<QString> caption = SwitchCaption(row, *SysPara, nUserRight, testText))
        FrontMainLabel->setText(*caption + strMainCaptionSuffix);
}

void TMainFrame::ActivateTensionBoard()
{
    runTestTypeSwitch(TestType::Tension);
}

void TMainFrame::ActivateCompressionBoard()
{
    runTestTypeSwitch(TestType::Compression);
    SYSPARA &sp = *SysPara;
    if (!sp.CompressDefor)
        return;
    if (CompressDeforComm && !CompressDeforComm->GetPortOpen())
        OpenWithModemLines(CompressDeforComm, TComPortNumber::pnCOM1);
    if (DispLoadValue) {
        // The ranges fold into one blank, disabled bar while the meter
        // measures (from the design place, so a second entry widens nothing).
        DispLoadValue->mergeDeforRow();
        DispLoadValue->FreshDeforTakeSpeedBtn->setEnabled(false);
    }
    sp.DeforDecimalsAuto = false;
    sp.DeforDecimals = 3;
}

// ---- The tension and compression entries and their standard variants

namespace {

enum class TensionLayout { Plain, Old, Film, HeatSeal };

void setShown(QWidget *board, std::initializer_list<const char *> names, bool shown)
{
    for (const char *name : names) {
        if (QWidget *w = board->findChild<QWidget *>(QLatin1String(name)))
            w->setVisible(shown);
    }
}

QWidget *child(QWidget *board, const char *name)
{
    return board->findChild<QWidget *>(QLatin1String(name));
}

// Where an entry puts a control: a coordinate or width below 0 keeps the
// control's own.
struct ControlPlace
{
    int top;
    int left = -1;
    int width = -1;
};

// The heat-seal entry widens the force edit; where the pair stands is the
// board's own layout, as the entries' places would put it on other rows.
constexpr int HeatSealFmEditWidth = 150;
// The maximum compression force of the compression board, plain and paper box.
constexpr ControlPlace PlainFbcLabel{223}, PlainFbcEdit{220, -1, 60};
constexpr ControlPlace PaperboxFbcLabel{155}, PaperboxFbcEdit{150, -1, 214};

void place(QWidget *w, const ControlPlace &at)
{
    w->setGeometry(at.left >= 0 ? at.left : w->x(), at.top, at.width >= 0 ? at.width : w->width(),
                   w->height());
}

void applyTensionLayout(QWidget *board, TensionLayout layout)
{
    const bool heatSeal = layout == TensionLayout::HeatSeal;
    setShown(board, {"Label8", "DBComboBox1_6", "SampleLWLabel"}, !heatSeal);
    setShown(board, {"SampleLWLabel1"}, layout == TensionLayout::Old || layout == TensionLayout::Film);
    setShown(board, {"DBEdit1_7"}, !heatSeal);
    setShown(board, {"DBEdit1_8"}, layout == TensionLayout::Old || layout == TensionLayout::Film);
    setShown(board, {"SampleLWLabel2", "DBEdit1_9"}, false);
    setShown(board,
             {"S0Label", "DBEdit1_10", "Label10", "DBEdit1_32", "L0Label", "DBEdit1_11", "LuLabel",
              "DBEdit1_12", "ALabel", "DBEdit1_13", "SuLabel", "DBEdit1_14", "CalculateSuSpeedBtn", "ZLabel",
              "DBEdit1_15", "RmLabel", "DBEdit1_17"},
             !heatSeal);
    if (auto *tension = qobject_cast<TTensionTestData *>(board)) {
        if (heatSeal)
            tension->FmLabel->setText(HeatSealCaption(SysPara ? SysPara->CurMaxLoad : 0));
        tension->PlaceForcePair(heatSeal, HeatSealFmEditWidth);
    }
    const bool results = layout == TensionLayout::Plain || layout == TensionLayout::Old;
    setShown(board, {"FeHLabel", "DBEdit1_18", "ReHLabel", "DBEdit1_19", "FeLLabel", "DBEdit1_20",
                     "ReLLabel", "DBEdit1_21", "FpLabel",  "DBEdit1_22", "RpLabel",  "DBEdit1_23",
                     "FtLabel",  "DBEdit1_24", "RtLabel",  "DBEdit1_25", "ELabel",   "DBEdit1_26",
                     "AeLabel",  "DBEdit1_27", "AgLabel",  "DBEdit1_28", "AgtLabel", "DBEdit1_29"},
             results);
    setShown(board, {"Fp1Label", "DBEdit1_33", "Rp1Label", "DBEdit1_34"}, results);
}

const std::initializer_list<const char *> PaperboxHidden{
    "Label8",    "DBComboBox1_6", "SampleLWLabel", "SampleLWLabel1", "SampleLWLabel2", "DBEdit1_7",
    "DBEdit1_8", "DBEdit1_9",     "Label12",       "DBEdit1_10",     "Label13",        "DBEdit1_11",
    "Label2",    "DBEdit1_13",    "FscLabel",      "DBEdit1_14",     "ReLLabel",       "DBEdit1_15",
    "FpcLabel",  "DBEdit1_16",    "RpLabel",       "DBEdit1_17",     "FtcLabel",       "DBEdit1_18",
    "PtLabel",   "DBEdit1_19",    "ELabel",        "DBEdit1_20"};

void applyCompressionLayout(QWidget *board, bool paperbox)
{
    setShown(board, PaperboxHidden, !paperbox);
    QWidget *fbcLabel = child(board, "FbcLabel");
    QWidget *fbcEdit = child(board, "DBEdit1_12");
    if (!fbcLabel || !fbcEdit)
        return;
    place(fbcLabel, paperbox ? PaperboxFbcLabel : PlainFbcLabel);
    place(fbcEdit, paperbox ? PaperboxFbcEdit : PlainFbcEdit);
}

} // namespace

void TMainFrame::enterTensionEntry(const TestDataMenuItem &item)
{
    // The body sees the flags of the previous choice; the entry sets its own.
    ActivateTensionBoard();
    ApplyTestTypeSwitch(*SysPara, item);
    TDataBoardFrame *board = DataBoardOf(1);
    TensionLayout layout = TensionLayout::Plain;
    const char *testText = nullptr;
    if (item.variant == &SYSPARA::bOldTensionStandard) {
        layout = TensionLayout::Old;
        testText = OldTensionTestText;
    } else if (item.variant == &SYSPARA::bSimpleTensionStandard) {
        layout = TensionLayout::Film;
        testText = SimpleTensionTestText;
    } else if (item.variant == &SYSPARA::bReHeTensionStandard) {
        layout = TensionLayout::HeatSeal;
        testText = ReHeTensionTestText;
    }
    // The body's activation saw the previous flags: both boards name their
    // points and units again by the flags just set, the plain entry's too.
    if (board)
        board->FormActivate();
    if (AnalyzeData)
        AnalyzeData->FormActivate();
    if (testText)
        setSwitchCaption(*TestTypeSwitchOf(TestType::Tension), testText);
    if (board)
        applyTensionLayout(board, layout);
    // The dimensions are the shape's to show, whatever the entry.
    if (auto *shaped = qobject_cast<TSpecimenInputsBoard *>(board))
        shaped->ShowShapeDimensions();
}

void TMainFrame::enterCompressionEntry(const TestDataMenuItem &item)
{
    ActivateCompressionBoard();
    ApplyTestTypeSwitch(*SysPara, item);
    const bool paperbox = item.variant == &SYSPARA::bPaperboxCompressStandard;
    if (paperbox)
        setSwitchCaption(*TestTypeSwitchOf(TestType::Compression), PaperboxCompressTestText);
    if (TDataBoardFrame *board = DataBoardOf(2))
        applyCompressionLayout(board, paperbox);
    if (auto *shaped = qobject_cast<TSpecimenInputsBoard *>(DataBoardOf(2)))
        shaped->ShowShapeDimensions();
}

void TMainFrame::switchTestType(const char *name)
{
    const TestDataMenuItem *item = FindTestDataMenuItem(name);
    if (!item || !SysPara)
        return;
    // A run goes into the row, and by the rounding, of the entry it began on;
    // the entry in use chosen again only shows its board.
    if (!IsCurrentTestDataEntry(*SysPara, *item) && RefusedWhileRunOwnsRow(QStringLiteral("切换试验类型")))
        return;
    // Another type closes the record set a waiting test belongs to.
    const auto &askSaveWaiting = testRunHooks().askSaveWaiting;
    if (item->testType != SysPara->CurrentTestType && askSaveWaiting &&
        !askSaveWaiting(SysPara->CurrentTestType))
        return;
    if (item->testType == TestType::Tension)
        enterTensionEntry(*item);
    else if (item->testType == TestType::Compression)
        enterCompressionEntry(*item);
    else
        runTestTypeSwitch(item->testType);
}
