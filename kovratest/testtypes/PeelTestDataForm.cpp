#include "kovratest/testtypes/PeelTestDataForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysis/ResultCalculators.h"
#include "kovratest/analysis/ResultRules.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/testtypes/TypedResults.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetControls.h"

#include <QDateEdit>

TPeelTestData *PeelTestData = nullptr;

namespace {

const QStringList PeelTypes{QStringLiteral("180°剥离"), QStringLiteral("90°剥离"), QStringLiteral("解卷")};

// The order on the panel: the date after the specimen number, the type before the width.
const std::vector<const char *> PanelOrder{"DBEdit1_1",      "DBEdit1_2",  "DBEdit1_4",  "DBEdit1_5",
                                           "DBComboBox1_17", "DBEdit1_6",  "DBEdit1_7",  "DBEdit1_8",
                                           "DBEdit1_9",      "DBEdit1_11", "DBEdit1_12", "DBEdit1_13",
                                           "DBEdit1_14",     "DBEdit1_15", "DBEdit1_16"};

} // namespace

int32_t PeelTypeOf(const QString &text)
{
    return int32_t(PeelTypes.indexOf(text));
}

TPeelTestData::TPeelTestData(QWidget *parent) : TDataBoardFrame(6, parent)
{
    LayOutPanel(PanelOrder, 2, "DateTimePicker1_3");
    DateTimePicker1_3 = qobject_cast<QDateEdit *>(DatePicker);
    DBComboBox1_17 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_17"));
    DBComboBox1_17->addItems(PeelTypes);
    connect(DBComboBox1_17, &QComboBox::activated, this, [this] { DBComboBox1_17Change(); });

    for (int number : {6, 7, 8, 11, 13, 14, 16})
        Edit(number)->setToolTip(QStringLiteral("按回车后生效"));
    for (DbEdit *edit : Panel1->findChildren<DbEdit *>())
        InstallFocusColours(edit);
    InstallFocusColours(DatePicker);
    numeric(6, {}, [this] { widthEntered(); });
    numeric(7, {}, [this] { peelPointEntered(true); });
    numeric(8, {}, [this] { peelPointEntered(false); });
    for (int number : {9, 12, 14, 16})
        numeric(number);
    // The forces typed or written reach their slots; the row holds newtons.
    const std::pair<int, float ANALYSISRESULT::*> forces[] = {
        {11, &ANALYSISRESULT::fFmax}, {13, &ANALYSISRESULT::fFmin}, {15, &ANALYSISRESULT::fFmean}};
    for (const auto &[number, slot] : forces) {
        numeric(number,
                [this, number, slot] { AnalysisResult->*slot = float(EditValue(number) * NewtonFactor()); });
        MirrorsResult(number, slot, ResultUnit::Newtons);
    }
    FormCreate();
    PeelTestData = this;
}

TPeelTestData::~TPeelTestData()
{
    if (PeelTestData == this)
        PeelTestData = nullptr;
}

void TPeelTestData::DBComboBox1_17Change()
{
    if (AnalysisResult)
        AnalysisResult->nPeelType = DBComboBox1_17->currentIndex();
}

void TPeelTestData::ReadSpecimenInputs()
{
    TDataBoardFrame::ReadSpecimenInputs();
    // An empty type keeps what the stored results record says.
    const QString type = Query()->FieldByName(QStringLiteral("剥离类型")).AsString();
    if (!type.isEmpty())
        AnalysisResult->nPeelType = PeelTypeOf(type);
}

void TPeelTestData::ReadNewRowInputs()
{
    // The specimen before has a record of its own: its type is not this row's.
    if (AnalysisResult)
        AnalysisResult->nPeelType = -1;
    TDataBoardFrame::ReadNewRowInputs();
}

void TPeelTestData::recalculate(bool forcesFromCurve)
{
    ANALYSISRESULT &r = *AnalysisResult;
    // Without a width there is no strength: written empty, never the last one.
    if (!(r.fWidth > 0.00001f))
        r.fPeelMaxStrength = r.fPeelMinStrength = r.fPeelMeanStrength = 0;
    if (forcesFromCurve)
        Analysis()->CalcPeelForces();
    else if (SysPara)
        CalcPeelStrengths(r, *SysPara);
}

void TPeelTestData::widthEntered()
{
    if (!AnalysisResult)
        return;
    // A malformed number ends the recalculation silently.
    double width = 0;
    const QString text = Edit(6)->text();
    if (!text.isEmpty() && !TryStrToFloat(text, width))
        return;
    AnalysisResult->fWidth = float(width);
    ShowSpecimenText();
    // Forces typed into a row with no curve of its own are the ones it has.
    recalculate(!ShownRowResultsAreTyped());
    AnalysisResult->bPinitShown = true;
    if (DispCurve)
        DispCurve->ShowAnalysisPoints();
    Analysis()->ShowPeelResults();
}

void TPeelTestData::peelPointEntered(bool start)
{
    if (!AnalysisResult)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    double position = 0;
    const QString text = Edit(start ? 7 : 8)->text();
    if (!text.isEmpty() && !TryStrToFloat(text, position))
        return;
    (start ? r.fPeelStart : r.fPeelEnd) = float(position);
    // No curve to find the point on: the typed forces and strengths stay.
    if (ShownRowResultsAreTyped())
        return;
    const AnalysisCurve curve = SampleBufferCurve();
    // A point beyond the curve keeps the one found before.
    if (const int32_t i = FindPeelPoint(curve, float(position)); i >= 0) {
        (start ? r.fFinit : r.fFend) = curve.load[i];
        (start ? r.fDinit : r.fDend) = curve.defor[i];
        (start ? r.nPinit : r.nPend) = i;
    }
    recalculate();
    (start ? r.bPinitShown : r.bPendShown) = true;
    if (DispCurve)
        DispCurve->ShowAnalysisPoints();
    Analysis()->ShowPeelResults();
}
