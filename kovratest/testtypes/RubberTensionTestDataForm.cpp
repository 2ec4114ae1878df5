/*
 * Drives the rubber tension board (test type 11) from two tables keyed by edit number. Typing goes
 * through changeTable, which puts the number into a slot of the shared AnalysisResult; Enter goes
 * through enterTable, which runs calculations of the analysis session on those slots and shows
 * their results. The specified stress is kept as a force, so it depends on the area and is stored
 * again whenever the width or thickness changes. A row loaded from the table fills the same slots
 * through ReadSpecimenInputs, and the specimen type picks the crosshead speed.
 */
#include "kovratest/testtypes/RubberTensionTestDataForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/testtypes/TypedResults.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetControls.h"

#include <QCheckBox>
#include <QDateEdit>

TRubberTensionTestData *RubberTensionTestData = nullptr;

namespace {

using R = ANALYSISRESULT;
using A = AnalysisSession;
using Recalculation = void (*)(A &);

// A change handler: the edit's value into its slot (none: the handler's own
// step only), the text turned black or not, then a step of the board; a
// result column (the analysis writes it) or an input.
struct Change
{
    int number;
    float R::*slot;
    bool black;
    // Runs after the slot is stored, so the step already reads the new value.
    void (TRubberTensionTestData::*then)();
    bool result = false;
};

// What Enter runs in an edit, in order; edits not listed only filter keys.
struct EnterRecalculations
{
    int number;
    std::vector<Recalculation> steps;
};

// Each recalculation computes first and shows afterwards, since the show step presents what the
// calculation left. They capture nothing, which lets them convert to the plain function pointers
// held in the table.
constexpr Recalculation MaxForce = [](A &a) {
    a.CalcMaxForceStrength();
    a.ShowMaxForceResults();
};
constexpr Recalculation BreakStress = [](A &a) {
    a.CalcBreakStress();
    a.ShowBreakResults();
};
constexpr Recalculation BreakElongation = [](A &a) {
    a.CalcBreakElongation();
    a.ShowBreakResults();
};
constexpr Recalculation UpperYield = [](A &a) {
    a.CalcUpperYieldStrength();
    a.ShowUpperYieldResults();
};
constexpr Recalculation YieldExtension = [](A &a) {
    a.CalcYieldPointExtension();
    a.ShowYieldPointExtension();
};
// The slot holds a force, already multiplied by the area in storeSpecifiedStress, not the stress
// typed in the edit.
constexpr Recalculation SpecifiedStress = [](A &a) {
    a.FindSpecifiedStressPoint(LoadShared(AnalysisResult->fSpecStress));
    a.ShowElongationAtSpecifiedStress();
};
constexpr Recalculation SpecifiedElongation = [](A &a) {
    a.FindSpecifiedElongationPoint(LoadShared(AnalysisResult->fSpecElong));
    a.ShowStressAtSpecifiedElongation();
};

const std::vector<EnterRecalculations> &enterTable()
{
    // Thickness recalculates the tensile strength only; the break and yield
    // stresses follow it with Enter in the width, the forces or the analysis.
    static const std::vector<EnterRecalculations> table{
        {7, {MaxForce, BreakStress, UpperYield}},
        {8, {MaxForce}},
        {9, {BreakElongation, YieldExtension}},
        {10, {MaxForce}},
        {12, {BreakStress}},
        {14, {BreakElongation}},
        {16, {SpecifiedStress}},
        {18, {SpecifiedElongation}},
        {20, {UpperYield}},
        {22, {YieldExtension}},
    };
    return table;
}

const std::vector<Change> &changeTable()
{
    using T = TRubberTensionTestData;
    // Edit 16 has no slot because its text is a stress while fSpecStress wants a force; its step
    // does the conversion. The specified elongation in 18 is stored as typed.
    static const std::vector<Change> table{
        {7, &R::fWidth, false, &T::AreaStep},
        {8, &R::fThickness, false, &T::AreaStep},
        {9, &R::fLo, false, nullptr},
        {10, &R::fFm, true, nullptr, true},
        {12, &R::fFbreak, true, nullptr, true},
        {14, &R::fDbreak, true, nullptr, true},
        {16, nullptr, true, &T::SpecifiedStressForce},
        {18, &R::fSpecElong, true, nullptr},
        {20, &R::fFeH, false, nullptr, true},
        {22, &R::fDeH, true, nullptr, true},
    };
    return table;
}

constexpr const char *Enter = EnterHint;

// The order of the types in the list is significant: DBComboBox1_6Change chooses the speed by
// index, so "1型" must stay at 0 and "4型" at 3.
const std::vector<PanelRow> Rows{
    {"DBEdit1_1", "批号", nullptr, "试样批号:"},
    {"DBEdit1_2", "编号", nullptr, "试样编号:"},
    {"DateTimePicker1_3", nullptr, nullptr, "试验日期:"},
    {"DBEdit1_4", "试验温度", nullptr, "温度(℃):"},
    {"DBEdit1_5", "试验人", nullptr, "试验人:"},
    {"DBComboBox1_6", "类型", nullptr, "试样类型:", nullptr, "1型|2型|3型|4型"},
    {"DBEdit1_7", "宽度", nullptr, "宽度W(mm):", Enter},
    {"DBEdit1_8", "厚度", nullptr, "厚度t(mm):", Enter},
    {"DBEdit1_9", "原始标距", nullptr, "原始标距(mm):", Enter},
    {"DBEdit1_10", "最大力", "FmLabel", "最大力(N):", Enter},
    {"DBEdit1_11", "拉伸强度", nullptr, "拉伸强度(MPa):", Enter},
    {"DBEdit1_12", "断裂力", "FbLabel", "断裂力(N):", Enter},
    {"DBEdit1_13", "断裂拉伸强度", nullptr, "断裂拉伸强度(MPa):", Enter},
    {"DBEdit1_14", "拉断时伸长", nullptr, "拉断时伸长(mm):", Enter},
    {"DBEdit1_15", "拉断伸长率", nullptr, "拉断伸长率(%):", Enter},
    {"DBEdit1_16", "规定应力", nullptr, "规定应力(MPa):", Enter},
    {"DBEdit1_17", "定应力伸长率", nullptr, "定应力伸长率(%):", Enter},
    {"DBEdit1_18", "规定伸长", nullptr, "规定伸长(mm):", Enter},
    {"DBEdit1_19", "定伸应力", nullptr, "定伸应力(MPa):", Enter},
    {"DBEdit1_20", "屈服力", "FeHLabel", "屈服力(N):", Enter},
    {"DBEdit1_21", "屈服点拉伸应力", nullptr, "屈服点拉伸应力(MPa):", Enter},
    {"DBEdit1_22", "屈服点伸长", nullptr, "屈服点伸长(mm):", Enter},
    {"DBEdit1_23", "屈服点伸长率", nullptr, "屈服点伸长率(%):", Enter},
};

} // namespace

TRubberTensionTestData::TRubberTensionTestData(QWidget *parent) : TSpecimenInputsBoard(11, parent)
{
    // Twenty-three rows: a shorter pitch keeps them inside the panel.
    LayOutPanelRows(Rows, 19);
    // The layout has to come first: the date picker, the list and the edits used below are widgets
    // it puts on the panel.
    DateTimePicker1_3 = qobject_cast<QDateEdit *>(DatePicker);
    DBComboBox1_6 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_6"));
    // Only the operator's pick runs the preset; a row loaded into the list does not.
    connect(DBComboBox1_6, &QComboBox::activated, this, [this] { DBComboBox1_6Change(); });
    // Edits found in neither table, such as 11 or 23, pass two empty functions. The number is
    // captured by value because the handlers outlive the loop.
    for (int number = 7; number <= 23; ++number) {
        std::function<void()> changed, entered;
        for (const Change &change : changeTable())
            if (change.number == number)
                changed = [this, number] { DBEditChange(number); };
        for (const EnterRecalculations &enter : enterTable())
            if (enter.number == number)
                entered = [this, number] { DBEditEnter(number); };
        numeric(number, changed, entered);
    }
    // Covers the forces and extensions 10, 12, 14, 20 and 22; the inputs are left out.
    for (const Change &change : changeTable())
        if (change.result)
            MirrorsResult(change.number, change.slot);
    RubberTensionTestData = this;
    FormCreate();
}

TRubberTensionTestData::~TRubberTensionTestData()
{
    // Another board may have taken the global since, and its pointer must survive this one's end.
    if (RubberTensionTestData == this)
        RubberTensionTestData = nullptr;
}

void TRubberTensionTestData::DBEditChange(int number)
{
    if (!AnalysisResult)
        return;
    for (const Change &change : changeTable()) {
        if (change.number != number)
            continue;
        // EditValue is evaluated before the store, so a text that fails to convert leaves the slot
        // as it was and skips the later steps.
        if (change.slot)
            StoreShared(AnalysisResult->*change.slot, EditValue(number));
        if (change.black)
            SetTextColour(number, Qt::black);
        if (change.then)
            (this->*change.then)();
    }
}

// Relies on DBEditChange having checked AnalysisResult. A width of 6 and a thickness of 2 give an
// fSo of 12, from which the force of the specified stress is then renewed.
void TRubberTensionTestData::AreaStep()
{
    ANALYSISRESULT &r = *AnalysisResult;
    StoreShared(r.fSo, LoadShared(r.fWidth) * LoadShared(r.fThickness));
    // The area is already stored here. Without the catch, an unfinished text in edit 16 would
    // raise its conversion error while the operator types a width.
    try {
        SpecifiedStressForce();
    } catch (const EConvertError &) {
        // A criterion that is no number yet keeps its force.
    }
}

void TRubberTensionTestData::SpecifiedStressForce()
{
    storeSpecifiedStress(EditValue(16));
}

// With an area of 12, a stress of 5 is stored as 60 in newtons, or as 0.06 when the capacity is
// above 5. A capacity of exactly 5, or no SysPara, keeps newtons. fSo must be current before the
// call.
void TRubberTensionTestData::storeSpecifiedStress(double stress)
{
    // The force unit: kN above 5 kN of capacity.
    const double unit = SysPara && SysPara->CurMaxLoad > 5 ? 0.001 : 1.0;
    StoreShared(AnalysisResult->fSpecStress, float(stress * LoadShared(AnalysisResult->fSo) * unit));
}

void TRubberTensionTestData::DBEditEnter(int number)
{
    if (!AnalysisResult)
        return;
    if (number == 7 || number == 8) // the area followed the width or thickness
        ShowSpecimenText();
    // On typed results nothing is looked up on a curve that is not there,
    // and the thickness gives every stress its area, as the width does.
    const bool typed = ShownRowResultsAreTyped();
    if (typed && (number == 16 || number == 18))
        return;
    // Borrows the width's entry: Enter in the thickness then runs MaxForce, BreakStress and
    // UpperYield instead of MaxForce alone.
    const int steps = typed && number == 8 ? 7 : number;
    for (const EnterRecalculations &enter : enterTable())
        if (enter.number == steps)
            for (Recalculation step : enter.steps)
                step(*Analysis());
}

void TRubberTensionTestData::DBComboBox1_6Change()
{
    // Types 1 and 2 share one speed, 3 and 4 the other. An index of -1, with nothing selected,
    // falls to the default and passes an empty speed.
    switch (DBComboBox1_6->currentIndex()) {
    case 0:
    case 1:
        PresetCrossheadSpeed(QStringLiteral("450.0"));
        break;
    case 2:
    case 3:
        PresetCrossheadSpeed(QStringLiteral("200.0"));
        break;
    default:
        PresetCrossheadSpeed(QString());
        break;
    }
}

// The change table does not blacken edits 7, 8 and 9, so typing in them leaves their colour alone
// and it is reset here.
void TRubberTensionTestData::presetAndBlackInputs()
{
    DBComboBox1_6Change();
    for (int number : {7, 8, 9})
        SetTextColour(number, Qt::black);
}

void TRubberTensionTestData::QuickNewStarting()
{
    // Shown only: the new row takes the carried type.
    DBComboBox1_6->setCurrentIndex(0);
    // Setting the index from code does not emit activated, so the preset has to be called
    // directly.
    DBComboBox1_6Change();
}

void TRubberTensionTestData::QuickNewDone()
{
    presetAndBlackInputs();
}

void TRubberTensionTestData::NewDone()
{
    presetAndBlackInputs();
}

void TRubberTensionTestData::RefreshInputsAfterOpen()
{
    presetAndBlackInputs();
}

void TRubberTensionTestData::RowMoved()
{
    // Loading a row does not emit activated either; the speed would otherwise stay that of the row
    // before.
    DBComboBox1_6Change();
}

void TRubberTensionTestData::ReadSpecimenInputs()
{
    ANALYSISRESULT &r = *AnalysisResult;
    StoreShared(r.fWidth, RowInput("宽度"));
    StoreShared(r.fThickness, RowInput("厚度"));
    // The sizes go in before the specified stress, whose force is computed from fSo; the other
    // order would use the previous specimen's area. The gauge length comes with the sizes and the
    // measured forces are not read here, being results.
    StoreSizes(ShownRowSizes());
    storeSpecifiedStress(RowInput("规定应力"));
    StoreShared(r.fSpecElong, RowInput("规定伸长"));
}

TDataBoardFrame::SpecimenSizes TRubberTensionTestData::RowSizes(const RowCells &cells) const
{
    // Area, then gauge length, and no third size. It works only from the cells handed in, touching
    // neither the edits nor AnalysisResult.
    return {CellValue(cells, "宽度") * CellValue(cells, "厚度"), CellValue(cells, "原始标距"), std::nullopt};
}
