#include "kovratest/testtypes/SteelStrandTestDataForm.h"

#include "platform/RecordSetControls.h"

#include <QLabel>

TSteelStrandTestData *SteelStrandTestData = nullptr;

namespace {

constexpr const char *Enter = EnterHint;

std::vector<PanelRow> leftRows()
{
    std::vector<PanelRow> rows = SteelTextRows();
    const PanelRow inputs[] = {
        {"DBComboBox1_8", "钢丝数目", nullptr, "钢丝数目:", nullptr, "2|3|7|其他"},
        {"DBEdit1_9", "钢丝直径", "SampleLWLabel", "钢丝直径(mm):", Enter},
        {"DBEdit1_10", "面积", nullptr, "So(mm^2):", "直接修改无效"},
        {"DBEdit1_11", "原始标距", nullptr, "Lo(mm):", Enter},
        {"DBEdit1_14", "引伸计标距", nullptr, "Le(mm):", Enter},
        {"DBEdit1_12", "断后标距", nullptr, "Lu(mm):", Enter},
        {"DBEdit1_13", "断后伸长率", nullptr, "A(％):"},
    };
    rows.insert(rows.end(), std::begin(inputs), std::end(inputs));
    return rows;
}

const SteelPanel Panel{
    leftRows(),
    {
        {"DBEdit1_15", "最大力", "FmLabel", "Fm(kN):", Enter},
        {"DBEdit1_16", "抗拉强度", "RmLabel", "Rm(MPa):"},
        {"DBEdit1_17", "规定非比例延伸力", "FpLabel", "Fp(kN):", Enter},
        {"DBEdit1_18", "规定非比例延伸强度", "RpLabel", "Rp(MPa):"},
        {"DBEdit1_19", "规定总延伸力", "FtLabel", "Ft(kN):", Enter},
        {"DBEdit1_20", "规定总延伸强度", "RtLabel", "Rt(MPa):"},
        {"DBEdit1_21", "最大力总伸长", nullptr, "Lm(mm):", Enter},
        {"DBEdit1_22", "最大力总伸长率", nullptr, "Agt(％):"},
        {"DBEdit1_23", "弹性模量", nullptr, "E(GPa):", Enter},
        {"DBEdit1_24", "屈强比", nullptr, "屈强比:", Enter},
    },
    "DBEdit1_9",
    {"DBEdit1_9"},
    false,
    true,
};

} // namespace

TSteelStrandTestData::TSteelStrandTestData(QWidget *parent) : TPrestressingSteelBoard(7, Panel, parent)
{
    DBComboBox1_8 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_8"));
    // Only the operator's pick runs the change handler, never a row shown.
    connect(DBComboBox1_8, &QComboBox::activated, this, [this] { DBComboBox1_8Change(); });
    SteelStrandTestData = this;
    FormCreate();
}

TSteelStrandTestData::~TSteelStrandTestData()
{
    if (SteelStrandTestData == this)
        SteelStrandTestData = nullptr;
}

void TSteelStrandTestData::DBComboBox1_8Change()
{
    const bool typed = DBComboBox1_8->currentIndex() == 3;
    SampleLWLabel->setVisible(!typed);
    Edit(9)->setVisible(!typed);
}

std::vector<std::pair<QString, QString>> TSteelStrandTestData::AppendedColumns() const
{
    return {{QStringLiteral("钢丝数目"), DBComboBox1_8->itemText(0)}};
}

void TSteelStrandTestData::RecordSetChanged()
{
    DBComboBox1_8Change();
    TPrestressingSteelBoard::RecordSetChanged();
}

void TSteelStrandTestData::Tail()
{
    DBComboBox1_8Change();
    TPrestressingSteelBoard::Tail();
}
