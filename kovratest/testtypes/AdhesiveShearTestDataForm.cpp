/*
 * Moves width, length and maximum force from the panel's edits into the shared AnalysisResult, and
 * from there into the strength. Typing stores a value at once; Enter then calculates from what is
 * stored. Saved rows come in another way, through RowSizes. When the board is shown, the preset
 * crosshead speed goes to the control form unless a test is running.
 */
#include "kovratest/testtypes/AdhesiveShearTestDataForm.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/RecordSetControls.h"

#include <QDateEdit>

TAdhesiveShearTestData *AdhesiveShearTestData = nullptr;

namespace {

const std::vector<const char *> PanelOrder{"DBEdit1_1",  "DBEdit1_2",     "DBEdit1_4", "DBEdit1_5",
                                           "DBEdit1_6",  "DBEdit1_7",     "DBEdit1_8", "DBEdit1_9",
                                           "DBEdit1_10", "DBComboBox1_11"};

} // namespace

TAdhesiveShearTestData::TAdhesiveShearTestData(QWidget *parent) : TDataBoardFrame(12, parent)
{
    LayOutPanel(PanelOrder, 2, "DateTimePicker1_3");
    DateTimePicker1_3 = qobject_cast<QDateEdit *>(DatePicker);
    // Found by object name, so the panel must be laid out first and the name must match the one in
    // PanelOrder.
    DBComboBox1_11 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_11"));
    DBComboBox1_11->addItems(
        {QStringLiteral("内聚破坏"), QStringLiteral("黏附破坏"), QStringLiteral("金属破坏")});
    for (int number : {6, 7, 8, 9})
        Edit(number)->setToolTip(QStringLiteral("按回车后生效"));
    const auto dimensionEntered = [this] {
        ShowSpecimenText();
        recalculate();
    };
    numeric(
        7, [this] { dimensionChanged(7, &ANALYSISRESULT::fWidth); }, dimensionEntered);
    numeric(
        8, [this] { dimensionChanged(8, &ANALYSISRESULT::fDim2); }, dimensionEntered);
    // The force as typed: Enter keeps it (the curve's maximum would replace it).
    numeric(
        9, [this] { AnalysisResult->fFm = float(EditValue(9) * NewtonFactor()); }, [this] { recalculate(); });
    // The edit and fFm differ in unit: typing scales by NewtonFactor(), so the mirror has to be
    // told the edit's unit as well.
    MirrorsResult(9, &ANALYSISRESULT::fFm, ResultUnit::Newtons);
    numeric(10);
    FormCreate();
    AdhesiveShearTestData = this;
}

TAdhesiveShearTestData::~TAdhesiveShearTestData()
{
    if (AdhesiveShearTestData == this)
        AdhesiveShearTestData = nullptr;
}

void TAdhesiveShearTestData::dimensionChanged(int number, float ANALYSISRESULT::*slot)
{
    // The dimension is stored before the product is formed, so the area uses the new entry. Typing
    // width 25 while length 12.5 is held gives So = 312.5.
    StoreShared(AnalysisResult->*slot, EditValue(number));
    StoreShared(AnalysisResult->fSo, AnalysisResult->fDim2 * AnalysisResult->fWidth);
}

TDataBoardFrame::SpecimenSizes TAdhesiveShearTestData::RowSizes(const RowCells &cells) const
{
    return {CellValue(cells, "长度") * CellValue(cells, "宽度"), std::nullopt, std::nullopt};
}

// The area test is a negated comparison, so a NaN area counts as none too.
void TAdhesiveShearTestData::recalculate()
{
    if (!AnalysisResult)
        return;
    // Without an area there is no strength: written empty, never the last one.
    if (!(LoadShared(AnalysisResult->fSo) > 0.00001f))
        AnalysisResult->fRm = 0;
    Analysis()->CalcMaxForceStrength();
    Analysis()->FindMaxForcePoint();
    Analysis()->ShowMaxForceResults();
}

void TAdhesiveShearTestData::ShowDone()
{
    // Never the speed of a running test.
    if (!TestCtrl || bTestRunning.load())
        return;
    TestCtrl->StrokeAdjFreEdit->setText(AdhesiveShearSpeed);
    // Character 13 is the carriage return. The key handler is called with it directly, because
    // setText alone sends no key press.
    QChar enter(13);
    TestCtrl->StrokeAdjFreEditKeyPress(enter);
}
