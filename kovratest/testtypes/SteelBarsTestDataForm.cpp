#include "kovratest/testtypes/SteelBarsTestDataForm.h"

TSteelBarsTestData *SteelBarsTestData = nullptr;

namespace {

constexpr const char *Enter = "按回车后生效";

const SteelPanel Panel{
    {
        {"DBEdit1_1", "批号", nullptr, "试样批号:"},
        {"DBEdit1_2", "编号", nullptr, "试样编号:"},
        {"DBEdit1_3", "品种", nullptr, "品种:"},
        {"DBEdit1_4", "规格", nullptr, "规格:"},
        {"DateTimePicker1_5", nullptr, nullptr, "试验日期:"},
        {"DBEdit1_6", "试验人", nullptr, "试验人:"},
        {"DBEdit1_7", "强度级别", nullptr, "强度级别:"},
        {"DBEdit1_8", "钢棒直径", "SampleLWLabel", "钢棒直径(mm):", Enter},
        {"DBEdit1_9", "面积", nullptr, "So(mm^2):", "直接修改无效"},
        {"DBEdit1_11", "原始标距", nullptr, "Lo(mm):", Enter},
        {"DBEdit1_10", "引伸计标距", nullptr, "Le(mm):", Enter},
        {"DBEdit1_12", "断后标距", nullptr, "L1(mm):", Enter},
        {"DBEdit1_13", "断后伸长率", nullptr, "δ(％):"},
    },
    {
        {"DBEdit1_14", "最大力", "FmLabel", "Fb(kN):", Enter},
        {"DBEdit1_15", "抗拉强度", "RmLabel", "σb(MPa):"},
        {"DBEdit1_16", "规定非比例延伸力", "FpLabel", "Fp(kN):", Enter},
        {"DBEdit1_17", "规定非比例延伸强度", "RpLabel", "σp(MPa):"},
        {"DBEdit1_18", "规定总延伸力", "FtLabel", "Ft(kN):", Enter},
        {"DBEdit1_19", "规定总延伸强度", "RtLabel", "σt(MPa):"},
        {"DBEdit1_20", "最大力总伸长", nullptr, "Lb(mm):", Enter},
        {"DBEdit1_21", "最大力总伸长率", nullptr, "δgt(％):"},
        {"DBEdit1_22", "屈强比", nullptr, "屈强比:", Enter},
    },
    "DBEdit1_8",
    {"DBEdit1_8", "DBEdit1_14", "DBEdit1_16", "DBEdit1_18"},
    false,
    false,
};

} // namespace

TSteelBarsTestData::TSteelBarsTestData(QWidget *parent) : TPrestressingSteelBoard(14, Panel, parent)
{
    SteelBarsTestData = this;
    FormCreate();
}

TSteelBarsTestData::~TSteelBarsTestData()
{
    if (SteelBarsTestData == this)
        SteelBarsTestData = nullptr;
}
