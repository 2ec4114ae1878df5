// What the tension board does with what the operator types: the numeric key
// filter, the results-record field each input keeps, the dimension layout by
// shape, the area, and the recalculation that Enter starts.
#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysis/ResultWriters.h"
#include "kovratest/boards/CurveAxis.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/testtypes/CalculateSuForm.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "kovratest/testtypes/TypedResults.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetControls.h"

#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// Inputs with the numeric filter, and those whose Enter acts ("按回车后生效").
constexpr int FilteredInputs[] = {7,  8,  9,  10, 11, 32, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                  22, 23, 33, 34, 24, 25, 26, 27, 28, 29};
constexpr int EnterHinted[] = {7, 8, 9, 11, 32, 12, 14, 16, 18, 20, 22, 33, 24, 26, 28};

using Field = float ANALYSISRESULT::*;

// The field an input keeps equal to its text.
Field fieldOf(int number)
{
    switch (number) {
    case 10:
        return &ANALYSISRESULT::fSo;
    case 32:
        return &ANALYSISRESULT::fLe;
    case 14:
        return &ANALYSISRESULT::fSu;
    case 16:
        return &ANALYSISRESULT::fFm;
    case 18:
        return &ANALYSISRESULT::fFeH;
    case 20:
        return &ANALYSISRESULT::fFeL;
    case 22:
        return &ANALYSISRESULT::fFp;
    case 33:
        return &ANALYSISRESULT::fFp1;
    case 24:
        return &ANALYSISRESULT::fFt;
    default:
        return nullptr;
    }
}

} // namespace

void TTensionTestData::wireInputs()
{
    // The inputs whose text a results-record field follows (or whose font turns red).
    constexpr int Changing[] = {7, 8, 9, 10, 11, 12, 32, 14, 16, 18, 20, 22, 33, 24};
    for (int number : FilteredInputs) {
        std::function<void()> changed;
        if (std::find(std::begin(Changing), std::end(Changing), number) != std::end(Changing))
            changed = [this, number] { InputChanged(number); };
        numeric(number, changed, [this, number] { EnterPressed(number); });
    }
    // The forces: results the analysis writes and the operator may type over.
    for (int number : {16, 18, 20, 22, 33, 24})
        MirrorsResult(number, fieldOf(number));
    for (int number : EnterHinted)
        Edit(number)->setToolTip(QStringLiteral("按回车后生效"));
    connect(DBComboBox1_6, &QComboBox::currentIndexChanged, this, [this] { DBComboBox1_6Change(); });
    connect(DBComboBox1_6, &QComboBox::activated, this, [this] { DBComboBox1_6Click(); });
    connect(CalculateSuSpeedBtn, &QToolButton::clicked, this, &TTensionTestData::CalculateSuSpeedBtnClick);
}

void TTensionTestData::InputChanged(int number)
{
    if (!AnalysisResult)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    if (number == 7 || number == 8 || number == 9) {
        SetTextColour(number, Qt::red);
        return;
    }
    if (number == 11 || number == 12) {
        // Both read both: the gauge length and the length after fracture go together.
        StoreShared(r.fLo, EditValue(11));
        r.fLu = EditValue(12);
        return;
    }
    const Field field = fieldOf(number);
    if (!field)
        return;
    const float value = EditValue(number);
    if (field == &ANALYSISRESULT::fSo) {
        StoreShared(r.fSo, value);
        ShowSpecimenText();
    } else {
        r.*field = value;
    }
    if (number == 16)
        SetTextColour(16, Qt::black);
}

void TTensionTestData::DBComboBox1_6Change()
{
    // The dimension row starts under the area edit.
    LayOutShapeRow(DBComboBox1_6->currentIndex(), Edit(10));
}

void TTensionTestData::DBComboBox1_6Click()
{
    if (SysPara)
        SysPara->nTensionSampleFormTypeIndex = DBComboBox1_6->currentIndex();
}

void TTensionTestData::writeAreaText()
{
    const QString text = SettingsAreaText(LoadShared(AnalysisResult->fSo), *SysPara);
    RecordSet *q = Query();
    if (q && q->Active()) {
        // Into the row: the bound edit shows it and its change handler takes
        // the shown value back into fSo. A set without a row gets none made.
        if (q->EditCurrent())
            q->FieldByName(QStringLiteral("面积")).SetAsString(text);
    } else {
        Edit(10)->setText(text);
    }
    // The shown value also when the row held this text already (no change then).
    StoreShared(AnalysisResult->fSo, DimensionValue(text));
    ShowSpecimenText();
}

void TTensionTestData::applyDimensions()
{
    const int shape = DBComboBox1_6->currentIndex();
    if (shape != RoundShape && shape != PlateShape && shape != PipeShape)
        return; // the operator types the area itself
    ApplyAreaRule();
    writeAreaText();
    for (int number : {7, 8, 9})
        SetTextColour(number, Qt::black);
}

void TTensionTestData::resetStressStrainAxes()
{
    if (!SysPara || !SysPara->StressStrainCurve || !DispCurve)
        return;
    UpdateStressStrainScale();
    DispCurve->SetupLoadDeforAxes();
}

void TTensionTestData::EnterPressed(int number)
{
    if (!AnalysisResult || !SysPara)
        return;
    AnalysisSession &a = *Analysis();
    const ANALYSISRESULT &r = *AnalysisResult;
    // Rp0.1 is computed wherever Rp0.2 is: both are written together, so
    // neither shows the strength of another area.
    const auto proofStrengths = [&] {
        a.CalcRpStrength();
        a.CalcRp1Strength();
    };
    // Searched again only on a new length: an area places neither point,
    // whose force, typed or found, then stays. Typed forces have no point
    // shown: their strengths follow the area as every other strength does.
    const bool typed = ShownRowResultsAreTyped();
    const auto proofPoints = [&](bool search) {
        if (r.bPpShown || (typed && !search)) {
            if (search)
                a.FindRpPoint();
            a.CalcRpStrength();
            if (search)
                a.FindRp1Point();
            a.CalcRp1Strength();
            a.ShowRpResults();
        }
        if (r.bPtShown || (typed && !search)) {
            if (search)
                a.FindRtPoint();
            a.CalcRtStrength();
            a.ShowRtResults();
        }
    };
    switch (number) {
    case 7: // R1
        applyDimensions();
        a.CalcMaxForceStrength();
        a.CalcUpperYieldStrength();
        a.CalcLowerYieldStrength();
        a.CalcReductionOfArea();
        a.ShowMaxForceResults();
        a.ShowUpperYieldResults();
        a.ShowLowerYieldResults();
        a.ShowReductionOfArea();
        a.CalcElasticSlope();
        a.ShowElasticPoints();
        a.ShowModulusResults();
        proofPoints(false);
        a.ShowModulusResults();
        resetStressStrainAxes();
        break;
    case 8: // R2
        applyDimensions();
        a.CalcMaxForceStrength();
        a.CalcUpperYieldStrength();
        a.CalcLowerYieldStrength();
        proofStrengths();
        a.CalcRtStrength();
        a.CalcReductionOfArea();
        a.ShowMaxForceResults();
        a.ShowUpperYieldResults();
        a.ShowLowerYieldResults();
        a.ShowRpResults();
        a.ShowRtResults();
        a.ShowReductionOfArea();
        a.ShowModulusResults();
        resetStressStrainAxes();
        break;
    case 10: // R3
        if (DBComboBox1_6->currentIndex() == OtherShape)
            writeAreaText();
        a.CalcMaxForceStrength();
        a.ShowMaxForceResults();
        a.CalcReductionOfArea();
        a.ShowReductionOfArea();
        a.CalcUpperYieldStrength();
        a.ShowUpperYieldResults();
        a.CalcLowerYieldStrength();
        a.ShowLowerYieldResults();
        proofStrengths();
        a.ShowRpResults();
        a.CalcRtStrength();
        a.ShowRtResults();
        a.ShowModulusResults();
        break;
    case 11: // R4
        a.CalcElongationAfterFracture();
        a.ShowElongationAfterFracture();
        a.CalcElasticSlope();
        a.ShowElasticPoints();
        a.ShowModulusResults();
        break;
    case 32: // R5
        // On the slope of the row's curve: a stored one may be another plane's.
        a.CalcElasticSlope();
        proofPoints(true);
        resetStressStrainAxes();
        break;
    case 12: // R6
        a.CalcElongationAfterFracture();
        a.ShowElongationAfterFracture();
        break;
    case 14: // R7
        a.CalcReductionOfArea();
        a.ShowReductionOfArea();
        break;
    case 16: // R8
        a.CalcMaxForceStrength();
        a.ShowMaxForceResults();
        break;
    case 18: // R9
        a.CalcUpperYieldStrength();
        a.ShowUpperYieldResults();
        break;
    case 20: // R10
        a.CalcLowerYieldStrength();
        a.ShowLowerYieldResults();
        break;
    // The writer writes both proof strengths: on typed results both follow
    // their forces, neither left on another area.
    case 22: // R11
        a.CalcRpStrength();
        if (typed)
            a.CalcRp1Strength();
        a.ShowRpResults();
        break;
    case 33: // R12
        if (typed)
            a.CalcRpStrength();
        a.CalcRp1Strength();
        a.ShowRpResults();
        break;
    case 24: // R13
        a.CalcRtStrength();
        a.ShowRtResults();
        break;
    default:
        break;
    }
}

void TTensionTestData::CalculateSuSpeedBtnClick()
{
    RecordSet *q = Query();
    if (!q || !q->Active()) {
        MessageBox(QStringLiteral("请先打开试样数据集!"), QStringLiteral("提示"), MsgButtons::Ok);
        return;
    }
    if (CalculateSu)
        RunModal(*CalculateSu);
}
