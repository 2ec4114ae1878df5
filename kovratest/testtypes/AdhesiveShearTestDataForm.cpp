#include "kovratest/testtypes/AdhesiveShearTestDataForm.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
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
    DBComboBox1_11 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_11"));
    DBComboBox1_11->addItems(
        {QStringLiteral("内聚破坏"), QStringLiteral("黏附破坏"), QStringLiteral("金属破坏")});
    for (const char *name : {"DBEdit1_6", "DBEdit1_7", "DBEdit1_8", "DBEdit1_9"})
        BoardEdit(name)->setToolTip(QStringLiteral("按回车后生效"));
    NumericEdit(BoardEdit("DBEdit1_7"), [this](QChar &key) { DBEdit1_7KeyPress(key); });
    NumericEdit(BoardEdit("DBEdit1_8"), [this](QChar &key) { DBEdit1_8KeyPress(key); });
    NumericEdit(BoardEdit("DBEdit1_9"), [this](QChar &key) { DBEdit1_9KeyPress(key); });
    NumericEdit(BoardEdit("DBEdit1_10"));
    connect(BoardEdit("DBEdit1_7"), &QLineEdit::textChanged, this, [this] { DBEdit1_7Change(); });
    connect(BoardEdit("DBEdit1_8"), &QLineEdit::textChanged, this, [this] { DBEdit1_8Change(); });
    connect(BoardEdit("DBEdit1_9"), &QLineEdit::textChanged, this, [this] { DBEdit1_9Change(); });
    FormCreate();
    AdhesiveShearTestData = this;
}

TAdhesiveShearTestData::~TAdhesiveShearTestData()
{
    if (AdhesiveShearTestData == this)
        AdhesiveShearTestData = nullptr;
}

void TAdhesiveShearTestData::DBEdit1_7Change()
{
    if (AnalysisResult && TextToSlot(BoardEdit("DBEdit1_7")->text(), AnalysisResult->fWidth))
        StoreShared(AnalysisResult->fSo, AnalysisResult->fDim2 * AnalysisResult->fWidth);
}

void TAdhesiveShearTestData::DBEdit1_8Change()
{
    if (AnalysisResult && TextToSlot(BoardEdit("DBEdit1_8")->text(), AnalysisResult->fDim2))
        StoreShared(AnalysisResult->fSo, AnalysisResult->fDim2 * AnalysisResult->fWidth);
}

void TAdhesiveShearTestData::DBEdit1_9Change()
{
    if (AnalysisResult)
        TextToSlot(BoardEdit("DBEdit1_9")->text(), AnalysisResult->fFm, NewtonFactor());
}

void TAdhesiveShearTestData::ReadSpecimenInputs()
{
    TDataBoardFrame::ReadSpecimenInputs();
    // The area follows the dimensions also when their texts did not change.
    StoreShared(AnalysisResult->fSo, AnalysisResult->fDim2 * AnalysisResult->fWidth);
}

void TAdhesiveShearTestData::recalculate()
{
    if (!AnalysisResult || !AnalyzeData)
        return;
    // Without an area there is no strength: written empty, never the last one.
    if (!(LoadShared(AnalysisResult->fSo) > 0.00001f))
        AnalysisResult->fRm = 0;
    AnalyzeData->CalcMaxForceStrength();
    AnalyzeData->FindMaxForcePoint();
    AnalyzeData->ShowMaxForceResults();
}

void TAdhesiveShearTestData::DBEdit1_7KeyPress(QChar &key)
{
    if (NumericKey(BoardEdit("DBEdit1_7"), key))
        recalculate();
}

void TAdhesiveShearTestData::DBEdit1_8KeyPress(QChar &key)
{
    if (NumericKey(BoardEdit("DBEdit1_8"), key))
        recalculate();
}

void TAdhesiveShearTestData::DBEdit1_9KeyPress(QChar &key)
{
    // The force as typed: the curve's maximum would replace it.
    if (NumericKey(BoardEdit("DBEdit1_9"), key))
        recalculate();
}

void TAdhesiveShearTestData::ShowDone()
{
    // Never the speed of a running test.
    if (!TestCtrl || bTestRunning.load())
        return;
    TestCtrl->StrokeAdjFreEdit->setText(AdhesiveShearSpeed);
    QChar enter(13);
    TestCtrl->StrokeAdjFreEditKeyPress(enter);
}
