#include "kovratest/testtypes/MetalScaffoldingTestDataForm.h"

#include "kovratest/testtypes/BoardPanel.h"
#include "platform/RecordSetControls.h"

#include <QDateEdit>

TMetalScaffoldingTestData *MetalScaffoldingTestData = nullptr;

namespace {

constexpr const char *Enter = EnterHint;

const std::vector<PanelRow> Rows{
    {"DBEdit1_1", "批号", nullptr, "试样批号:"},
    {"DBEdit1_2", "编号", nullptr, "试样编号:"},
    {"DBEdit1_3", "材质", nullptr, "材质:"},
    {"DBEdit1_4", "规格", nullptr, "规格:"},
    {"DateTimePicker1_5", nullptr, nullptr, "试验日期:"},
    {"DBEdit1_6", "试验温度", nullptr, "温度(℃):"},
    {"DBEdit1_7", "试验人", nullptr, "试验人:"},
    {"DBComboBox1_8", "级别", nullptr, "试样级别:", nullptr, "A级|B级"},
    {"DBEdit1_9", "L1", nullptr, "L(Δ1)(kN):"},
    {"DBEdit1_10", "Δ1", nullptr, "Δ1(mm):", Enter},
    {"DBEdit1_11", "L2", nullptr, "L(Δ2)(kN):", Enter},
    {"DBEdit1_12", "Δ2", nullptr, "Δ2(mm):", Enter},
    {"DBEdit1_13", "L3", nullptr, "L(Δ3)(kN):"},
    {"DBEdit1_14", "Δ3", nullptr, "Δ3(mm):", Enter},
};

} // namespace

TMetalScaffoldingTestData::TMetalScaffoldingTestData(QWidget *parent) : TDataBoardFrame(13, parent)
{
    LayOutPanelColumn(Panel1, Rows, 4, 277);
    DateTimePicker1_5 = Panel1->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1_5"));
    DatePicker = DateTimePicker1_5;
    DBComboBox1_8 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_8"));
    connect(DBComboBox1_8, &QComboBox::activated, this, [this] { DBComboBox1_8Change(); });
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
