#include "kovratest/testtypes/SteelBoard.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

namespace {

// The left column is the wider: its captions and the date are the longer.
constexpr int LeftX = 4, ColumnEnd = 160, RightX = 164, PanelEnd = 277;

float textValue(const QString &text, float empty)
{
    return text.isEmpty() ? empty : float(StrToFloat(text));
}

} // namespace

TPrestressingSteelBoard::TPrestressingSteelBoard(int32_t testType, const SteelPanel &panel, QWidget *parent)
    : TDataBoardFrame(testType, parent), panel_(panel)
{
    LayOutPanelColumn(Panel1, panel.left, LeftX, ColumnEnd);
    LayOutPanelColumn(Panel1, panel.right, RightX, PanelEnd);
    DateTimePicker1_5 = Panel1->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1_5"));
    DatePicker = DateTimePicker1_5;
    const auto label = [this](const char *name) { return Panel1->findChild<QLabel *>(QLatin1String(name)); };
    SampleLWLabel = label("SampleLWLabel");
    FmLabel = label("FmLabel");
    RmLabel = label("RmLabel");
    FpLabel = label("FpLabel");
    RpLabel = label("RpLabel");
    FtLabel = label("FtLabel");
    RtLabel = label("RtLabel");
}

DbEdit *TPrestressingSteelBoard::Edit(int number) const
{
    return Panel1->findChild<DbEdit *>(QStringLiteral("DBEdit1_%1").arg(number));
}

void TPrestressingSteelBoard::ReadSpecimenInputs()
{
    RecordSet *q = Query();
    ANALYSISRESULT &r = *AnalysisResult;
    StoreShared(r.fSo, textValue(q->FieldByName(QStringLiteral("面积")).AsString(), 0));
    ShowSpecimenText();
    StoreShared(r.fLo, textValue(q->FieldByName(QStringLiteral("原始标距")).AsString(), 0));
    r.fLe = textValue(q->FieldByName(QStringLiteral("引伸计标距")).AsString(),
                      SysPara ? float(SysPara->CurGaugeLength) : 0.0f);
}

void TPrestressingSteelBoard::ReadShownInputs()
{
    RecordSet *q = Query();
    ANALYSISRESULT &r = *AnalysisResult;
    // In memory only, and silently ended at the first text that is no number.
    try {
        ReadSpecimenInputs();
        r.fLu = textValue(q->FieldByName(QStringLiteral("断后标距")).AsString(), 0);
        if (panel_.readsSu)
            r.fSu = textValue(q->FieldByName(QStringLiteral("断后面积")).AsString(), 0);
        ReadDateFromRow();
    } catch (const std::exception &) {
    }
}

void TPrestressingSteelBoard::ShowStoredPoints()
{
    if (!AnalyzeData)
        return;
    const ANALYSISRESULT &r = *AnalysisResult;
    // The writers only show here: a row being loaded is never written.
    const auto tick = [](BoardPoint point) { AnalyzeData->Row(point).CheckBox->setChecked(true); };
    if (r.bPmShown) {
        tick(BoardPoint::Pm);
        AnalyzeData->ShowMaxForceResults();
    }
    if (r.bPpShown) {
        tick(BoardPoint::Pp);
        AnalyzeData->ShowRpResults();
    }
    if (r.bPtShown) {
        tick(BoardPoint::Pt);
        AnalyzeData->ShowRtResults();
    }
    if (r.bP1Shown)
        tick(BoardPoint::P1);
    if (r.bP2Shown)
        tick(BoardPoint::P2);
    if (r.bP1Shown && r.bP2Shown) {
        AnalyzeData->ShowElasticPoints();
        if (panel_.showsModulus)
            AnalyzeData->ShowModulusResults();
    }
}

void TPrestressingSteelBoard::SetTextBlack(const char *control)
{
    if (auto *edit = Panel1->findChild<QWidget *>(QLatin1String(control))) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, Qt::black);
        edit->setPalette(palette);
    }
}

void TPrestressingSteelBoard::RecordSetChanged()
{
    SetTextBlack(panel_.diameterEdit);
}

void TPrestressingSteelBoard::Tail()
{
    for (const char *control : panel_.blackAtTails)
        SetTextBlack(control);
}
