#include "kovratest/testtypes/SlippageTestDataForm.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/testtypes/TypedResults.h"
#include "platform/RecordSetControls.h"

#include <QDateEdit>

TSlippageTestData *SlippageTestData = nullptr;

namespace {

// The load edits and their columns, P1 first.
constexpr int LoadEdits[] = {8, 9};
constexpr const char *LoadColumns[] = {"载荷P1", "载荷P2"};

constexpr const char *Enter = EnterHint;

const std::vector<PanelRow> Rows = WithSpecimenRows({
    {"DBEdit1_8", "载荷P1", "P1Label", "载荷P1(kN):", Enter},
    {"DBEdit1_9", "载荷P2", "P2Label", "载荷P2(kN):", Enter},
    {"DBEdit1_10", "△S1", nullptr, "滑移△S1(mm):"},
    {"DBEdit1_11", "△S2", nullptr, "滑移△S2(mm):"},
    {"DBEdit1_12", "最大力", "PmLabel", "最大载荷Pm(kN):"},
});

} // namespace

TSlippageTestData::TSlippageTestData(QWidget *parent) : TDataBoardFrame(15, parent)
{
    LayOutPanelRows(Rows, PanelRowPitch);
    DateTimePicker1_5 = qobject_cast<QDateEdit *>(DatePicker);
    for (int load : {0, 1})
        numeric(
            LoadEdits[load], [this, load] { loadChanged(load); }, [this, load] { loadEntered(load); });
    SlippageTestData = this;
    FormCreate();
}

TSlippageTestData::~TSlippageTestData()
{
    if (SlippageTestData == this)
        SlippageTestData = nullptr;
}

void TSlippageTestData::DBEdit1_8Change()
{
    loadChanged(0);
}

void TSlippageTestData::DBEdit1_9Change()
{
    loadChanged(1);
}

void TSlippageTestData::DBEdit1_8Enter()
{
    loadEntered(0);
}

void TSlippageTestData::DBEdit1_9Enter()
{
    loadEntered(1);
}

void TSlippageTestData::loadChanged(int load)
{
    if (AnalysisResult)
        StoreShared(AnalysisResult->fRatedForce[load], EditValue(LoadEdits[load]));
}

void TSlippageTestData::loadEntered(int load)
{
    // Typed results without a curve: nothing to read off.
    if (!AnalysisResult || ShownRowResultsAreTyped())
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    r.fActualDefor[load] = Analysis()->DeformationAtForce(LoadShared(r.fRatedForce[load]));
    // Only this load's slip: the other column keeps what it shows.
    Analysis()->ShowSlipAtLoad(load);
}

void TSlippageTestData::ReadSpecimenInputs()
{
    // The loads of the row, also over those of a stored results record.
    for (int load : {0, 1})
        StoreShared(AnalysisResult->fRatedForce[load], RowInput(LoadColumns[load]));
}

void TSlippageTestData::ReadNewRowInputs()
{
    // A new specimen has no slips yet.
    AnalysisResult->fActualDefor[0] = 0;
    AnalysisResult->fActualDefor[1] = 0;
    TDataBoardFrame::ReadNewRowInputs();
}
