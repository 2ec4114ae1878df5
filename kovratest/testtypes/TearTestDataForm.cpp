#include "kovratest/testtypes/TearTestDataForm.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "platform/RecordSetControls.h"

#include <QCheckBox>
#include <QDateEdit>

TTearTestData *TearTestData = nullptr;

TTearTestData::TTearTestData(QWidget *parent) : TDataBoardFrame(10, parent)
{
    // The table's order, the date after the specification.
    LayOutPanel({}, 4, "DateTimePicker1_5");
    DateTimePicker1_5 = qobject_cast<QDateEdit *>(DatePicker);
    for (const char *name : {"DBEdit1_8", "DBEdit1_9"})
        BoardEdit(name)->setToolTip(QStringLiteral("按回车后生效"));
    NumericEdit(BoardEdit("DBEdit1_8"), [this](QChar &key) { DBEdit1_8KeyPress(key); });
    NumericEdit(BoardEdit("DBEdit1_9"), [this](QChar &key) { DBEdit1_9KeyPress(key); });
    NumericEdit(BoardEdit("DBEdit1_10"));
    connect(BoardEdit("DBEdit1_8"), &QLineEdit::textChanged, this, [this] { DBEdit1_8Change(); });
    connect(BoardEdit("DBEdit1_9"), &QLineEdit::textChanged, this, [this] { DBEdit1_9Change(); });
    for (DbEdit *edit : Panel1->findChildren<DbEdit *>())
        InstallFocusColours(edit);
    FormCreate();
    TearTestData = this;
}

TTearTestData::~TTearTestData()
{
    if (TearTestData == this)
        TearTestData = nullptr;
}

void TTearTestData::thicknessConfirmed(bool confirmed)
{
    DbEdit *edit = BoardEdit("DBEdit1_8");
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, confirmed ? Qt::black : Qt::red);
    edit->setPalette(palette);
}

void TTearTestData::DBEdit1_8Change()
{
    if (AnalysisResult)
        TextToSlot(BoardEdit("DBEdit1_8")->text(), AnalysisResult->fThickness);
    thicknessConfirmed(false);
}

void TTearTestData::DBEdit1_9Change()
{
    if (AnalysisResult)
        TextToSlot(BoardEdit("DBEdit1_9")->text(), AnalysisResult->fFm, NewtonFactor());
}

void TTearTestData::recalculate()
{
    if (!AnalysisResult || !AnalyzeData)
        return;
    // Without a thickness there is no strength: written empty, never the last one.
    if (!(AnalysisResult->fThickness > 0.001f))
        AnalysisResult->fRm = 0;
    AnalyzeData->CalcMaxForceStrength();
    AnalyzeData->ShowMaxForceResults();
}

void TTearTestData::DBEdit1_8KeyPress(QChar &key)
{
    if (!NumericKey(BoardEdit("DBEdit1_8"), key))
        return;
    thicknessConfirmed(true);
    // The thickness as typed, not reformatted.
    SetMainStatus(1, QStringLiteral("试样厚度:") + BoardEdit("DBEdit1_8")->text() + QStringLiteral("mm"));
    recalculate();
}

void TTearTestData::DBEdit1_9KeyPress(QChar &key)
{
    if (NumericKey(BoardEdit("DBEdit1_9"), key))
        recalculate();
}

void TTearTestData::ShowStoredPoints()
{
    if (!AnalyzeData || !AnalysisResult->bPmShown)
        return;
    AnalyzeData->Row(BoardPoint::Pm).CheckBox->setChecked(true);
    AnalyzeData->ShowMaxForceResults();
}

void TTearTestData::QuickNewDone()
{
    thicknessConfirmed(true);
}

void TTearTestData::NewDone()
{
    thicknessConfirmed(true);
}

void TTearTestData::RefreshInputsAfterOpen()
{
    thicknessConfirmed(true);
}
