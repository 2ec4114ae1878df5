// The input handlers of the prestressing steel boards: the numeric key
// filter, the change handlers that copy an edit into the results record, and
// the recalculations that Enter starts through the analysis board. The boards
// differ only in the rows of their input tables.
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/testtypes/SteelBoard.h"
#include "kovratest/testtypes/TypedResults.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"

#include <QSignalBlocker>

namespace {

using A = AnalysisSession;
const AnalyzeCall CalcFm{"CalcMaxForceStrength", &A::CalcMaxForceStrength};
const AnalyzeCall ShowFm{"ShowMaxForceResults", &A::ShowMaxForceResults};
const AnalyzeCall CalcRp{"CalcRpStrength", &A::CalcRpStrength};
const AnalyzeCall ShowRp{"ShowRpResults", &A::ShowRpResults};
const AnalyzeCall CalcRt{"CalcRtStrength", &A::CalcRtStrength};
const AnalyzeCall ShowRt{"ShowRtResults", &A::ShowRtResults};
const AnalyzeCall FindRp{"FindRpPoint", &A::FindRpPoint};
const AnalyzeCall FindRt{"FindRtPoint", &A::FindRtPoint};
const AnalyzeCall Modulus{"ShowModulusResults", &A::ShowModulusResults};
const AnalyzeCall CalcA{"CalcElongationAfterFracture", &A::CalcElongationAfterFracture};
const AnalyzeCall ShowA{"ShowElongationAfterFracture", &A::ShowElongationAfterFracture};
const AnalyzeCall CalcZ{"CalcReductionOfArea", &A::CalcReductionOfArea};
const AnalyzeCall ShowZ{"ShowReductionOfArea", &A::ShowReductionOfArea};
const AnalyzeCall Slope{"CalcElasticSlope", &A::CalcElasticSlope};
const AnalyzeCall Elastic{"ShowElasticPoints", &A::ShowElasticPoints};

// The elongation after fracture as it is stored: one to three decimals
// (12 is stored as 12.0). A text that is no number stays as typed.
QString elongationText(const QString &typed)
{
    double value = 0;
    if (!typed.isEmpty() && !TryStrToFloat(typed, value))
        return typed;
    return FormatFloat(QStringLiteral("###0.0##"), double(float(value)));
}

} // namespace

std::vector<SteelInput> WireInputs(int first, bool afterFractureArea)
{
    using R = ANALYSISRESULT;
    using C = SteelChange;
    using E = SteelEnter;
    constexpr SteelCue No = SteelCue::None;
    std::vector<SteelInput> inputs{
        {8, true, nullptr, C::None, E::WireDiameter, SteelCue::Red, true},
        // No change handler: a typed area is the row's area from its Enter.
        {9, true, nullptr, C::None, E::Area, No, false},
        {11, true, &R::fLo, C::GaugePair, E::GaugeLength, No, false},
        {10, true, &R::fLe, C::Slot, E::Extensometer, No, false},
        {12, true, &R::fLu, C::GaugePair, E::AfterFracture, No, false},
        {13, true, &R::fA, C::Elongation, E::None, No, false},
    };
    if (afterFractureArea) {
        inputs.push_back({14, true, &R::fSu, C::Slot, E::AfterFractureArea, No, false});
        inputs.push_back({15, true, nullptr, C::None, E::None, No, false});
    }
    // Force, strength by pairs: the forces turn red while typed, black on Enter.
    const std::pair<float R::*, E> forces[] = {
        {&R::fFm, E::MaxForce}, {&R::fFp, E::RpForce}, {&R::fFt, E::RtForce}};
    for (int i = 0; i < 3; ++i) {
        inputs.push_back(
            {first + 2 * i, true, forces[i].first, C::Slot, forces[i].second, SteelCue::Red, true});
        inputs.push_back({first + 2 * i + 1, true, nullptr, C::None, E::None, No, false});
    }
    // Lb, the maximum force's deformation; δgt and the yield ratio: the filter alone.
    inputs.push_back({first + 6, true, &R::fDm, C::TypedResult, E::None, No, false});
    for (int edit = first + 7; edit <= first + 8; ++edit)
        inputs.push_back({edit, true, nullptr, C::None, E::None, No, false});
    return inputs;
}

std::function<void(const AnalyzeCall &)> TPrestressingSteelBoard::RunAnalyzeCall =
    [](const AnalyzeCall &call) { (Analysis()->*call.call)(); };

void TPrestressingSteelBoard::installInputs()
{
    for (const SteelInput &input : panel_.inputs) {
        if (input.enter == SteelEnter::Area)
            areaEdit_ = input.edit;
        if (!input.filter)
            continue;
        std::function<void()> changed, entered, typed;
        if (input.change != SteelChange::None || input.cue != SteelCue::None)
            changed = [this, &input] { InputChanged(input); };
        if (input.enter != SteelEnter::None)
            entered = [this, &input] { EnterPressed(input); };
        if (input.change == SteelChange::Elongation) {
            // Only the operator's typing writes the row, formatted; the edit
            // keeps the typed text (and its caret) until it is left.
            typed = [this] { ElongationTyped(); };
            Edit(input.edit)->SetTypedFormat(elongationText);
        }
        numeric(input.edit, changed, entered, typed);
        // The forces, the elongation after fracture and the maximum force's
        // deformation: results the analysis writes and the operator may type over.
        const bool force = input.enter == SteelEnter::MaxForce || input.enter == SteelEnter::RpForce ||
                           input.enter == SteelEnter::RtForce;
        if (input.slot &&
            (force || input.change == SteelChange::Elongation || input.change == SteelChange::TypedResult))
            MirrorsResult(input.edit, input.slot);
    }
}

DbEdit *TPrestressingSteelBoard::EditOf(const char *column) const
{
    const QString field = QString::fromUtf8(column);
    for (DbEdit *edit : Panel1->findChildren<DbEdit *>())
        if (edit->DataField() == field)
            return edit;
    return nullptr;
}

void TPrestressingSteelBoard::SetAreaText(const QString &text)
{
    DbEdit *area = Edit(areaEdit_);
    WriteRow([&] { Query()->FieldByName(area->DataField()).SetAsString(text); });
    // With no row to take it the edit still shows what the diameter gives.
    if (area->text() != text)
        area->setText(text);
}

void TPrestressingSteelBoard::RunChain(std::initializer_list<AnalyzeCall> calls)
{
    for (const AnalyzeCall &call : calls)
        RunAnalyzeCall(call);
}

void TPrestressingSteelBoard::InputChanged(const SteelInput &input)
{
    const QString text = Edit(input.edit)->text();
    if (input.cue != SteelCue::None)
        SetTextColour(input.edit, input.cue == SteelCue::Red ? Qt::red : Qt::black);
    ANALYSISRESULT &r = *AnalysisResult;
    switch (input.change) {
    case SteelChange::None:
        return;
    case SteelChange::GaugePair:
        // Lo first: a Lu that is no number leaves the new Lo in place.
        StoreShared(r.fLo, DimensionValue(EditOf("原始标距")->text()));
        r.fLu = DimensionValue(EditOf("断后标距")->text());
        return;
    case SteelChange::StrandArea:
        StoreShared(r.fSo, DimensionValue(text));
        ShowSpecimenText();
        return;
    case SteelChange::Slot:
    case SteelChange::Elongation:
        r.*input.slot = DimensionValue(text);
        return;
    case SteelChange::TypedResult:
        // Elsewhere the slot is the curve's, which the writer writes back.
        if (ShownRowResultsAreTyped())
            r.*input.slot = DimensionValue(text);
        return;
    }
}

void TPrestressingSteelBoard::ElongationTyped()
{
    const QString text = EditOf("断后伸长率")->text();
    AnalysisResult->fA = DimensionValue(text);
    // Into the row only: the data link would put the formatted text back
    // into the edit under the operator's caret. It shows once left.
    const QSignalBlocker quiet(Source());
    WriteRow([&] { Query()->FieldByName(QStringLiteral("断后伸长率")).SetAsString(elongationText(text)); });
}

void TPrestressingSteelBoard::EnterPressed(const SteelInput &input)
{
    ANALYSISRESULT &r = *AnalysisResult;
    const bool strand = panel_.showsModulus;
    switch (input.enter) {
    case SteelEnter::None:
        return;
    case SteelEnter::StrandDiameter:
        if (const std::optional<float> area = StrandAreaNow()) {
            // The strengths use the area as shown with two decimals, also when
            // that text is already shown and no change handler runs.
            const QString fixed = FixedAreaText(*area);
            SetAreaText(fixed);
            StoreShared(r.fSo, float(StrToFloat(fixed)));
        }
        RunChain({CalcFm, CalcRp, CalcRt, ShowFm, ShowRp, ShowRt, Modulus});
        // By the settings; the area's change handler takes fSo from it.
        ShowAreaText(areaEdit_);
        break;
    case SteelEnter::WireDiameter:
        StoreShared(r.fSo, WireArea(DimensionValue(Edit(input.edit)->text())));
        ShowAreaText(areaEdit_);
        SetTextColour(input.edit, Qt::black);
        RunChain({CalcFm, CalcRp, CalcRt, ShowFm, ShowRp, ShowRt});
        return;
    case SteelEnter::Area:
        StoreShared(r.fSo, DimensionValue(Edit(input.edit)->text()));
        ShowSpecimenText();
        RunChain({CalcFm, ShowFm, CalcRp, ShowRp, CalcRt, ShowRt});
        if (strand)
            RunChain({Modulus});
        break;
    case SteelEnter::GaugeLength:
        RunChain({CalcA, ShowA, Slope, Elastic});
        if (strand)
            RunChain({Modulus});
        if (r.bPpShown)
            RunChain({FindRp, CalcRp, ShowRp});
        if (r.bPtShown)
            RunChain({FindRt, CalcRt, ShowRt});
        if (strand)
            RunChain({Modulus});
        break;
    case SteelEnter::Extensometer:
        RunChain({CalcRp, ShowRp, CalcRt, ShowRt});
        break;
    case SteelEnter::AfterFracture:
        RunChain({CalcA, ShowA});
        break;
    case SteelEnter::AfterFractureArea:
        RunChain({CalcZ, ShowZ});
        break;
    case SteelEnter::MaxForce:
        RunChain({CalcFm, ShowFm});
        break;
    case SteelEnter::RpForce:
        RunChain({CalcRp, ShowRp});
        break;
    case SteelEnter::RtForce:
        RunChain({CalcRt, ShowRt});
        break;
    }
    if (input.blackAfterEnter)
        SetTextColour(input.edit, Qt::black);
}
