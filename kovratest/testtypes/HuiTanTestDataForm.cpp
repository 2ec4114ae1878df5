/*
 * Sets up the rebound board and links it to the analysis through a callback. The callback looks
 * the board up through the global pointer at each call, so it gives empty values once the board is
 * gone.
 */
#include "kovratest/testtypes/HuiTanTestDataForm.h"

#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "platform/RecordSetControls.h"

#include <QDateEdit>

THuiTanTestData *HuiTanTestData = nullptr;

namespace {

// The analysis of test type 16 reads the board's ratios and zero.
void linkReboundValues()
{
    Analysis()->reboundValues = [] {
        AnalysisSession::ReboundValues values;
        if (HuiTanTestData) {
            THuiTanTestData &b = *HuiTanTestData;
            // The pointers refer to the board's own ratios, so they hold only while the board
            // lives and the ratio stays set.
            values.P1 = b.fRatioP1 ? &*b.fRatioP1 : nullptr;
            values.P2 = b.fRatioP2 ? &*b.fRatioP2 : nullptr;
            values.referenceDefor = b.fDeforZero;
        }
        return values;
    };
}

const std::vector<PanelRow> Rows = WithSpecimenRows({
    {"DBEdit1_8", "预载荷", nullptr, "试验预载荷(N):"},
    {"DBEdit1_9", "主载荷", nullptr, "试验主载荷(N):"},
    {"DBEdit1_10", "厚度", nullptr, "试样厚度(mm):"},
    {"DBEdit1_11", "试样个数", nullptr, "试样个数:"},
    {"DBEdit1_12", "试验方法", nullptr, "试验方法:"},
    {"DBEdit1_13", "P1", nullptr, "压缩率P1(%):"},
    {"DBEdit1_14", "P2", nullptr, "压缩率P2(%):"},
});

} // namespace

THuiTanTestData::THuiTanTestData(QWidget *parent) : TDataBoardFrame(16, parent)
{
    LayOutPanelRows(Rows, PanelRowPitch);
    DateTimePicker1_5 = qobject_cast<QDateEdit *>(DatePicker);
    HuiTanTestData = this;
    linkReboundValues();
    FormCreate();
}

THuiTanTestData::~THuiTanTestData()
{
    // A board that a newer one has replaced leaves the newer one's link alone.
    if (HuiTanTestData == this) {
        HuiTanTestData = nullptr;
        Analysis()->reboundValues = nullptr;
    }
}
