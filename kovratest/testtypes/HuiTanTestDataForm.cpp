#include "kovratest/testtypes/HuiTanTestDataForm.h"

#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "platform/RecordSetControls.h"

#include <QDateEdit>

THuiTanTestData *HuiTanTestData = nullptr;

namespace {

// The analysis of test type 16 reads the board's ratios and zero.
void linkReboundValues()
{
    if (!AnalyzeData)
        return;
    AnalyzeData->reboundValues = [] {
        TAnalyzeData::ReboundValues values;
        if (HuiTanTestData) {
            THuiTanTestData &b = *HuiTanTestData;
            values.P1 = b.fRatioP1 ? &*b.fRatioP1 : nullptr;
            values.P2 = b.fRatioP2 ? &*b.fRatioP2 : nullptr;
            values.referenceDefor = b.fDeforZero;
        }
        return values;
    };
}

const std::vector<PanelRow> Rows{
    {"DBEdit1_1", "批号", nullptr, "试样批号:"},
    {"DBEdit1_2", "编号", nullptr, "试样编号:"},
    {"DBEdit1_3", "材质", nullptr, "材质:"},
    {"DBEdit1_4", "规格", nullptr, "规格:"},
    {"DateTimePicker1_5", nullptr, nullptr, "试验日期:"},
    {"DBEdit1_6", "试验温度", nullptr, "温度(℃):"},
    {"DBEdit1_7", "试验人", nullptr, "试验人:"},
    {"DBEdit1_8", "预载荷", nullptr, "试验预载荷(N):"},
    {"DBEdit1_9", "主载荷", nullptr, "试验主载荷(N):"},
    {"DBEdit1_10", "厚度", nullptr, "试样厚度(mm):"},
    {"DBEdit1_11", "试样个数", nullptr, "试样个数(mm):"},
    {"DBEdit1_12", "试验方法", nullptr, "试验方法(mm):"},
    {"DBEdit1_13", "P1", nullptr, "压缩率P1(%):"},
    {"DBEdit1_14", "P2", nullptr, "压缩率P2(%):"},
};

} // namespace

THuiTanTestData::THuiTanTestData(QWidget *parent) : TDataBoardFrame(16, parent)
{
    LayOutPanelColumn(Panel1, Rows, 4, 277);
    DateTimePicker1_5 = Panel1->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1_5"));
    DatePicker = DateTimePicker1_5;
    for (QWidget *control : Panel1->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
        InstallFocusColours(control);
    HuiTanTestData = this;
    linkReboundValues();
    FormCreate();
}

THuiTanTestData::~THuiTanTestData()
{
    if (HuiTanTestData == this)
        HuiTanTestData = nullptr;
}
