#include "kovratest/testtypes/MetalScaffoldingTestDataForm.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/testtypes/TypedResults.h"
#include "platform/RecordSetControls.h"

#include <QDateEdit>

TMetalScaffoldingTestData *MetalScaffoldingTestData = nullptr;

namespace {

constexpr const char *Enter = EnterHint;

const std::vector<PanelRow> Rows = WithSpecimenRows({
    {"DBComboBox1_8", "级别", nullptr, "试样级别:", nullptr, "A级|B级"},
    {"DBEdit1_9", "L1", "L1Label", "L(Δ1)(kN):"},
    {"DBEdit1_10", "Δ1", nullptr, "Δ1(mm):", Enter},
    {"DBEdit1_11", "L2", "L2Label", "L(Δ2)(kN):", Enter},
    {"DBEdit1_12", "Δ2", nullptr, "Δ2(mm):", Enter},
    {"DBEdit1_13", "L3", "L3Label", "L(Δ3)(kN):"},
    {"DBEdit1_14", "Δ3", nullptr, "Δ3(mm):", Enter},
});

// The six numeric edits: the slot each keeps equal to its text and what
// Enter in it does. The loads L1, L2, L3 read their deformation off the curve,
// Δ2 its load, and each writes all six columns, so a pair is never stored out
// of step; Δ1 and Δ3 do nothing.
enum class OnEnter { Nothing, DeformationAtLoad, LoadAtDeformation };
struct NumericInput
{
    int edit;
    float ANALYSISRESULT::*slot;
    OnEnter enter;
    float ANALYSISRESULT::*target; // what Enter sets
};
using R = ANALYSISRESULT;
const NumericInput Inputs[] = {
    {9, &R::fL1, OnEnter::DeformationAtLoad, &R::fDelta1}, {10, &R::fDelta1, OnEnter::Nothing, nullptr},
    {11, &R::fL2, OnEnter::DeformationAtLoad, &R::fDelta2}, {12, &R::fDelta2, OnEnter::LoadAtDeformation, &R::fL2},
    {13, &R::fL3, OnEnter::DeformationAtLoad, &R::fDelta3}, {14, &R::fDelta3, OnEnter::Nothing, nullptr},
};

} // namespace

TMetalScaffoldingTestData::TMetalScaffoldingTestData(QWidget *parent) : TDataBoardFrame(13, parent)
{
    LayOutPanelColumn(Panel1, Rows, 4, 277);
    DateTimePicker1_5 = Panel1->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1_5"));
    DatePicker = DateTimePicker1_5;
    DBComboBox1_8 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_8"));
    connect(DBComboBox1_8, &QComboBox::activated, this, [this] { DBComboBox1_8Change(); });
    for (const NumericInput &input : Inputs) {
        const int n = input.edit;
        const auto slot = input.slot, target = input.target;
        std::function<void()> entered;
        if (input.enter != OnEnter::Nothing)
            entered = [slot, target, atLoad = input.enter == OnEnter::DeformationAtLoad] {
                // Typed results without a curve: nothing to read off.
                if (ShownRowResultsAreTyped())
                    return;
                AnalysisSession &a = *Analysis();
                const float typed = AnalysisResult->*slot;
                StoreShared(AnalysisResult->*target,
                            atLoad ? a.DeformationAtForce(typed) : a.ForceAtDeformation(typed));
                a.ShowScaffoldingResults();
            };
        numeric(n, [this, n, slot] { StoreShared(AnalysisResult->*slot, EditValue(n)); }, entered);
    }
    MetalScaffoldingTestData = this;
    FormCreate();
}

TMetalScaffoldingTestData::~TMetalScaffoldingTestData()
{
    if (MetalScaffoldingTestData == this)
        MetalScaffoldingTestData = nullptr;
}

void TMetalScaffoldingTestData::QuickNewStarting()
{
    // Shown only: the list writes the row when the operator picks.
    DBComboBox1_8->setCurrentIndex(0);
    DBComboBox1_8Change();
}

void TMetalScaffoldingTestData::ReadSpecimenInputs()
{
    // The loads and deformations the analysis reads and those it computes.
    for (const NumericInput &input : Inputs)
        StoreShared(AnalysisResult->*input.slot, RowInput(Edit(input.edit)->DataField()));
}
