// The input handlers of the prestressing steel boards: the numeric key
// filter, the change handlers that copy an edit into the results record, and
// the recalculations that Enter starts through the analysis board. The boards
// differ only in the rows of their input tables.
#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/testtypes/SteelBoard.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"

#include <QCoreApplication>
#include <QSignalBlocker>

namespace {

using A = TAnalyzeData;
const AnalysisStep CalcFm{"CalcMaxForceStrength", &A::CalcMaxForceStrength};
const AnalysisStep ShowFm{"ShowMaxForceResults", &A::ShowMaxForceResults};
const AnalysisStep CalcRp{"CalcRpStrength", &A::CalcRpStrength};
const AnalysisStep ShowRp{"ShowRpResults", &A::ShowRpResults};
const AnalysisStep CalcRt{"CalcRtStrength", &A::CalcRtStrength};
const AnalysisStep ShowRt{"ShowRtResults", &A::ShowRtResults};
const AnalysisStep FindRp{"FindRpPoint", &A::FindRpPoint};
const AnalysisStep FindRt{"FindRtPoint", &A::FindRtPoint};
const AnalysisStep Modulus{"ShowModulusResults", &A::ShowModulusResults};
const AnalysisStep CalcA{"CalcElongationAfterFracture", &A::CalcElongationAfterFracture};
const AnalysisStep ShowA{"ShowElongationAfterFracture", &A::ShowElongationAfterFracture};
const AnalysisStep CalcZ{"CalcReductionOfArea", &A::CalcReductionOfArea};
const AnalysisStep ShowZ{"ShowReductionOfArea", &A::ShowReductionOfArea};
const AnalysisStep Slope{"CalcElasticSlope", &A::CalcElasticSlope};
const AnalysisStep Elastic{"ShowElasticPoints", &A::ShowElasticPoints};

// The conversion failure of a change handler or an Enter action: reported,
// the slot keeps its value.
void reportConversion(const EConvertError &e)
{
    MessageBox(e.message(), QCoreApplication::applicationName(), MsgButtons::Ok, MsgIcon::Error);
}

QString elongationText(const QString &typed)
{
    double value = 0;
    if (!typed.isEmpty() && !TryStrToFloat(typed, value))
        return typed;
    return FormatFloat(QStringLiteral("###0.0##"), float(value));
}

} // namespace

std::vector<SteelInput> WireInputs(int first, bool afterFractureArea)
{
    using R = ANALYSISRESULT;
    using C = SteelChange;
    using E = SteelEnter;
    static std::vector<QByteArray> names; // the generated control names live as long as the tables
    const auto edit = [](int number) {
        names.push_back("DBEdit1_" + QByteArray::number(number));
        return names.back().constData();
    };
    names.reserve(64);
    std::vector<SteelInput> inputs{
        {"DBEdit1_8", true, nullptr, C::None, E::WireDiameter, SteelCue::Red, true},
        {"DBEdit1_9", true, nullptr, C::None, E::Area, SteelCue::None, false},
        {"DBEdit1_11", true, &R::fLo, C::GaugePair, E::GaugeLength, SteelCue::None, false},
        {"DBEdit1_10", true, &R::fLe, C::Slot, E::Extensometer, SteelCue::None, false},
        {"DBEdit1_12", true, &R::fLu, C::GaugePair, E::AfterFracture, SteelCue::None, false},
        {"DBEdit1_13", true, &R::fA, C::Elongation, E::None, SteelCue::None, false},
    };
    if (afterFractureArea) {
        inputs.push_back({"DBEdit1_14", true, &R::fSu, C::Slot, E::AfterFractureArea, SteelCue::None, false});
        inputs.push_back({"DBEdit1_15", true, nullptr, C::None, E::None, SteelCue::None, false});
    }
    const std::pair<float R::*, E> forces[] = {
        {&R::fFm, E::MaxForce}, {&R::fFp, E::RpForce}, {&R::fFt, E::RtForce}};
    for (int i = 0; i < 3; ++i) {
        inputs.push_back(
            {edit(first + 2 * i), true, forces[i].first, C::Slot, forces[i].second, SteelCue::Red, true});
        inputs.push_back({edit(first + 2 * i + 1), true, nullptr, C::None, E::None, SteelCue::None, false});
    }
    for (int number = first + 6; number <= first + 8; ++number)
        inputs.push_back({edit(number), true, nullptr, C::None, E::None, SteelCue::None, false});
    return inputs;
}

std::function<void(const AnalysisStep &)> TPrestressingSteelBoard::RunAnalysisStep =
    [](const AnalysisStep &step) {
        if (AnalyzeData)
            (AnalyzeData->*step.call)();
    };
std::function<void()> TPrestressingSteelBoard::ShowCalculateSu;

void TPrestressingSteelBoard::installInputs()
{
    for (const SteelInput &input : panel_.inputs) {
        auto *edit = Panel1->findChild<DbEdit *>(QLatin1String(input.control));
        if (!edit)
            continue;
        if (input.filter)
            NumericKeyFilter::install(edit, true, true);
        if (input.enter != SteelEnter::None)
            connect(edit, &QLineEdit::returnPressed, this, [this, &input] { EnterPressed(input); });
        if (input.change == SteelChange::Elongation) {
            // Only what the operator types is written, formatted; the edit keeps
            // the typed text (and its caret) until it is left.
            connect(edit, &QLineEdit::textEdited, this,
                    [this, &input](const QString &text) { InputChanged(input, text); });
            edit->SetTypedFormat(elongationText);
        } else if (input.change != SteelChange::None || input.cue != SteelCue::None) {
            connect(edit, &QLineEdit::textChanged, this,
                    [this, &input](const QString &text) { InputChanged(input, text); });
        }
    }
}

DbEdit *TPrestressingSteelBoard::AreaEdit() const
{
    for (DbEdit *edit : Panel1->findChildren<DbEdit *>())
        if (edit->DataField() == QStringLiteral("面积"))
            return edit;
    return nullptr;
}

void TPrestressingSteelBoard::SetTextColour(QWidget *edit, Qt::GlobalColor colour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour);
    edit->setPalette(palette);
}

void TPrestressingSteelBoard::ShowAreaLine(const QString &text)
{
    SetMainStatus(1, QStringLiteral("试样面积:") + text + QStringLiteral("mm^2"));
}

void TPrestressingSteelBoard::SetAreaText(const QString &text)
{
    RecordSet *q = Query();
    DbEdit *area = AreaEdit();
    if (q && q->Active() && !q->IsEmpty() && area->GetDataSource()) {
        q->Edit();
        q->FieldByName(QStringLiteral("面积")).SetAsString(text);
    } else {
        area->setText(text);
    }
}

void TPrestressingSteelBoard::RunChain(const std::vector<AnalysisStep> &steps)
{
    for (const AnalysisStep &step : steps)
        RunAnalysisStep(step);
}

void TPrestressingSteelBoard::InputChanged(const SteelInput &input, const QString &text)
{
    auto *edit = Panel1->findChild<DbEdit *>(QLatin1String(input.control));
    if (input.cue != SteelCue::None)
        SetTextColour(edit, input.cue == SteelCue::Red ? Qt::red : Qt::black);
    if (input.change == SteelChange::None || !AnalysisResult)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    try {
        const auto value = [](const QString &t) { return t.isEmpty() ? 0.0f : float(StrToFloat(t)); };
        switch (input.change) {
        case SteelChange::GaugePair: {
            const auto column = [this](const char *name) {
                for (DbEdit *e : Panel1->findChildren<DbEdit *>())
                    if (e->DataField() == QString::fromUtf8(name))
                        return e->text();
                return QString();
            };
            const float lo = value(column("原始标距"));
            const float lu = value(column("断后标距"));
            StoreShared(r.fLo, lo);
            r.fLu = lu;
            break;
        }
        case SteelChange::Elongation: {
            r.fA = value(text);
            RecordSet *q = Query();
            if (q && q->Active() && !q->IsEmpty()) {
                // Into the row, not back into the focused edit.
                const QSignalBlocker quiet(Source());
                q->Edit();
                q->FieldByName(QStringLiteral("断后伸长率")).SetAsString(elongationText(text));
            }
            break;
        }
        default: {
            const float v = value(text);
            if (input.slot == &ANALYSISRESULT::fSo || input.slot == &ANALYSISRESULT::fLo)
                StoreShared(r.*input.slot, v);
            else
                r.*input.slot = v;
            if (input.change == SteelChange::StrandArea)
                ShowAreaLine(text);
            break;
        }
        }
    } catch (const EConvertError &e) {
        reportConversion(e);
    }
}

void TPrestressingSteelBoard::EnterPressed(const SteelInput &input)
{
    if (!AnalysisResult)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    const bool modulus = panel_.showsModulus;
    auto *edit = Panel1->findChild<DbEdit *>(QLatin1String(input.control));
    try {
        switch (input.enter) {
        case SteelEnter::StrandDiameter: {
            if (const std::optional<float> area = StrandAreaNow()) {
                // The strengths use the area as shown with two decimals, every time.
                const QString fixed = FixedAreaText(*area);
                SetAreaText(fixed);
                StoreShared(r.fSo, float(StrToFloat(fixed)));
            }
            RunChain({CalcFm, CalcRp, CalcRt, ShowFm, ShowRp, ShowRt, Modulus});
            if (SysPara)
                SetAreaText(SettingsAreaText(LoadShared(r.fSo), *SysPara));
            ShowAreaLine(AreaEdit()->text());
            break;
        }
        case SteelEnter::WireDiameter: {
            StoreShared(r.fSo, WireArea(DimensionValue(edit->text())));
            if (SysPara)
                SetAreaText(SettingsAreaText(LoadShared(r.fSo), *SysPara));
            ShowAreaLine(AreaEdit()->text());
            SetTextColour(edit, Qt::black);
            RunChain({CalcFm, CalcRp, CalcRt, ShowFm, ShowRp, ShowRt});
            return;
        }
        case SteelEnter::Area:
            RunChain({CalcFm, ShowFm, CalcRp, ShowRp, CalcRt, ShowRt});
            if (modulus)
                RunChain({Modulus});
            break;
        case SteelEnter::GaugeLength:
            RunChain({CalcA, ShowA, Slope, Elastic});
            if (modulus)
                RunChain({Modulus});
            if (r.bPpShown)
                RunChain({FindRp, CalcRp, ShowRp});
            if (r.bPtShown)
                RunChain({FindRt, CalcRt, ShowRt});
            if (modulus)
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
        case SteelEnter::None:
            return;
        }
    } catch (const EConvertError &e) {
        reportConversion(e);
        return;
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
        return;
    }
    if (input.blackAfterEnter)
        SetTextColour(edit, Qt::black);
}
