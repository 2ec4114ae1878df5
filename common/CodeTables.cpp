/*
 * Holds the fixed tables that tie the program's numeric codes to display texts, card families,
 * database tables, data boards and settings flags, with the lookups over them. Each lookup passes
 * a code to FindCode, which yields the matching row or null, and returns one column of that row or
 * a neutral value: None, an empty string or 0. The test type tables share their key, so one code
 * leads to the results table, the staging table, the board and its two messages. The tables are
 * constant and the functions keep no state.
 */
#include "common/CodeTables.h"

// The array size is part of the type. A surplus row fails to compile, but a missing one leaves a
// zeroed entry at the end that carries code 0 again, so change the size together with the rows.
const std::array<CodeName, 8> MachineTypes{{
    {0, "微机控制电子万能试验机"},
    {1, "微机控制电子万能试验机(开环)"},
    {2, "微机屏显液压式万能试验机"},
    {3, "微机屏显液压式万能试验机(不带位移)"},
    {4, "微机控制人造板万能试验机"},
    {5, "微机控制弹簧试验机"},
    {6, "微机控制扭转弹簧试验机"},
    {7, "微机控制杯突试验机"},
}};

// The family column groups the cards: 1 to 3 are ISA, 4 and 5 PCI, 6 to 8 serial. Code 0 is the
// demonstration entry and belongs to no family.
const std::array<CardTypeInfo, 9> CardTypes{{
    {0, "演示", CardFamily::None},
    {1, "RQ10", CardFamily::Isa},
    {2, "RQ20", CardFamily::Isa},
    {3, "RQ25", CardFamily::Isa},
    {4, "RQ30", CardFamily::Pci},
    {5, "RQ30X", CardFamily::Pci},
    {6, "RL10", CardFamily::Serial},
    {7, "RL20", CardFamily::Serial},
    {8, "RL30", CardFamily::Serial},
}};

// Code 5 gives Pci. An unlisted code such as 9 gives None, the same answer as the demonstration
// code 0, so a caller cannot tell the two apart by the result.
CardFamily CardFamilyOf(int32_t cardType)
{
    const CardTypeInfo *card = FindCode(CardTypes, cardType);
    return card ? card->family : CardFamily::None;
}

const std::array<CodeName, 3> DriveControlModes{{
    {0, "脉冲"},
    {1, "通讯(COM1)"},
    {2, "电压"},
}};

const std::array<CodeName, 2> MotorTypes{{
    {0, "交流伺服电机"},
    {1, "步进电机"},
}};

const std::array<CodeName, 2> PulseModes{{
    {0, "方向脉冲"},
    {1, "双脉冲"},
}};

const std::array<CodeName, 3> LargeDeforTypes{{
    {0, "双光电编码器"},
    {1, "单光电编码器"},
    {2, "模拟量位移传感器"},
}};

// Each text breaks off where a figure has to follow: a drop greater than a value, a drop beyond a
// share of the peak, a drop down to a value.
const std::array<CodeName, 3> RuptureModes{{
    {0, "力值下降 >"},
    {1, "力值下降超过峰值的"},
    {2, "力值下降至"},
}};

// The last column is the results table's name and need not match the enumerator: Compression is
// stored in Compress and WheelCompression in WheelCompress. Queries are built from it, so it has
// to agree with the database schema.
const std::array<TestTypeInfo, 21> TestTypes{{
    {TestType::Tension, "金属材料室温拉伸试验", "Tension"},
    {TestType::Compression, "金属材料压缩试验(GB7314-87)", "Compress"},
    {TestType::Bend, "金属材料弯曲试验(三点)(GB/T14452-93)", "Bend"},
    {TestType::Shear, "金属材料剪切试验(用户定制)", "Shear"},
    {TestType::WheelCompression, "车轮静压试验(用户定制)", "WheelCompress"},
    {TestType::Peel, "剥离强度试验(用户定制)", "Peel"},
    {TestType::SteelStrand, "预应力混凝土用钢绞线试验(GB/T5224-2003)", "SteelStrand"},
    {TestType::SteelWireStrand, "预应力混凝土用钢丝试验(GB/T5223-2002)", "SteelWireStrand"},
    {TestType::VehicleWire, "车用电线束插接器试验方法(QC/T417.1-2001)", "VehicleWire"},
    {TestType::Tear, "撕裂强度试验", "Tear"},
    {TestType::RubberTension, "硫化橡胶或热塑性橡胶拉伸应力应变性能测定", "RubberTension"},
    {TestType::AdhesiveShear, "胶粘剂拉伸剪切强度测定", "AdhesiveShear"},
    {TestType::MetalScaffolding, "金属三脚架性能试验", "MetalScaffolding"},
    {TestType::SteelBars, "预应力混凝土用钢棒试验(GB/T5223.3-2005)", "SteelBars"},
    {TestType::Slippage, "滑移性能试验", "Slippage"},
    {TestType::HuiTan, "压缩回弹试验", "HuiTan"},
    {TestType::MetalsCupping, "金属杯突试验", "MetalsCupping"},
    {TestType::PressboardPresspaper, "电工用压纸板和薄纸板试验", "PressboardPresspaper"},
    {TestType::Wood, "人造板理化性能试验", "Wood"},
    {TestType::Spring, "弹簧性能试验", "Spring"},
    {TestType::TorsionSpring, "扭转弹簧性能试验", "TorsionSpring"},
}};

// Only the table column may go through fromLatin1, because it is plain ASCII; the Chinese name
// column is not and would come out garbled.
QString TestTypeTable(int32_t code)
{
    const TestTypeInfo *type = FindCode(TestTypes, code);
    return type ? QString::fromLatin1(type->table) : QString();
}

QString TestTypeStagingTable(int32_t code)
{
    const QString table = TestTypeTable(code);
    // The empty check keeps an unknown code from yielding the bare prefix "temp", which would look
    // like a table name. Spring gives "tempSpring".
    return table.isEmpty() ? QString() : QStringLiteral("temp") + table;
}

// Lists the same 21 types as TestTypes, so a new type needs a row in both. The two message numbers
// of a row are consecutive, as in 1054 and 1055 for Spring. Tension, Slippage, HuiTan and
// MetalsCupping share 1060 and 1061, so a message number alone does not identify the test type.
const std::array<TestTypeBoard, 21> TestTypeBoards{{
    {TestType::Tension, "TensionTestData", 1060, 1061},
    {TestType::Compression, "CompressionTestData", 1031, 1032},
    {TestType::Bend, "BendTestData", 1038, 1039},
    {TestType::Shear, "ShearTestData", 1040, 1041},
    {TestType::WheelCompression, "WheelCompressionTestData", 1042, 1043},
    {TestType::Peel, "PeelTestData", 1058, 1059},
    {TestType::SteelStrand, "SteelStrandTestData", 1062, 1063},
    {TestType::SteelWireStrand, "SteelWireStrandTestData", 1066, 1067},
    {TestType::VehicleWire, "VehicleWireTestData", 1044, 1045},
    {TestType::Tear, "TearTestData", 1046, 1047},
    {TestType::RubberTension, "RubberTensionTestData", 1052, 1053},
    {TestType::AdhesiveShear, "AdhesiveShearTestData", 1033, 1034},
    {TestType::MetalScaffolding, "MetalScaffoldingTestData", 1056, 1057},
    {TestType::SteelBars, "SteelBarsTestData", 1064, 1065},
    {TestType::Slippage, "SlippageTestData", 1060, 1061},
    {TestType::HuiTan, "HuiTanTestData", 1060, 1061},
    {TestType::MetalsCupping, "MetalsCuppingTestData", 1060, 1061},
    {TestType::PressboardPresspaper, "PressboardPresspaperTestData", 1070, 1071},
    {TestType::Wood, "WoodTestData", 1048, 1049},
    {TestType::Spring, "SpringTestData", 1054, 1055},
    {TestType::TorsionSpring, "TorsionSpringTestData", 1050, 1051},
}};

QString DataBoardName(int32_t testType)
{
    const TestTypeBoard *row = FindCode(TestTypeBoards, testType);
    return row ? QString::fromLatin1(row->board) : QString();
}

// An unknown type gives 0, a number that no row uses, so callers can test for it before posting.
int32_t DataBoardShowRecordMessage(int32_t testType)
{
    const TestTypeBoard *row = FindCode(TestTypeBoards, testType);
    return row ? row->showRecord : 0;
}

int32_t DataBoardUpdateStatusMessage(int32_t testType)
{
    const TestTypeBoard *row = FindCode(TestTypeBoards, testType);
    return row ? row->updateStatus : 0;
}

// Each row pairs a key with a pointer to a SYSPARA member, so code can walk the table and reach
// each flag through one SYSPARA object. The two texts differ only for Peel, SimpleTension, Tear
// and SteelBars. The set is not that of TestTypes: OldTension, SimpleTension, ReHe and
// PaperboxCompress have no type row there, while Wood and TorsionSpring have no flag here. For the
// types in both, the key equals the results table's name.
const std::array<TestMethodFlag, 23> TestMethodFlags{{
    {"Tension", &SYSPARA::Tension, "金属材料室温拉伸试验(GB228-2002)", "金属材料室温拉伸试验(GB228-2002)"},
    {"OldTension", &SYSPARA::OldTension, "金属材料室温拉伸试验(GB228-87)", "金属材料室温拉伸试验(GB228-87)"},
    {"Compress", &SYSPARA::Compress, "金属材料压缩试验(GB7314-87)", "金属材料压缩试验(GB7314-87)"},
    {"Bend", &SYSPARA::Bend, "金属材料弯曲试验(三点)(GB/T14452-93)", "金属材料弯曲试验(三点)(GB/T14452-93)"},
    {"Shear", &SYSPARA::Shear, "金属材料剪切试验(用户定制)", "金属材料剪切试验(用户定制)"},
    {"WheelCompress", &SYSPARA::WheelCompress, "车轮静压试验(用户定制)", "车轮静压试验(用户定制)"},
    {"Peel", &SYSPARA::Peel, "剥离强度试验", "剥离强度试验(用户定制)"},
    {"SteelStrand", &SYSPARA::SteelStrand, "预应力混凝土用钢绞线试验(GB/T5224-2003)",
     "预应力混凝土用钢绞线试验(GB/T5224-2003)"},
    {"SteelWireStrand", &SYSPARA::SteelWireStrand, "预应力混凝土用钢丝试验(GB/T5223-2002)",
     "预应力混凝土用钢丝试验(GB/T5223-2002)"},
    {"VehicleWire", &SYSPARA::VehicleWire, "车用电线束插接器试验方法(QC/T417.1-2001)",
     "车用电线束插接器试验方法(QC/T417.1-2001)"},
    {"SimpleTension", &SYSPARA::SimpleTension, "薄膜拉伸试验", "薄膜拉伸试验(用户定制)"},
    {"Tear", &SYSPARA::Tear, "撕裂强度试验", "撕裂强度试验(用户定制)"},
    {"RubberTension", &SYSPARA::RubberTension, "硫化橡胶或热塑性橡胶拉伸应力应变性能测定(GB/T528-1998)",
     "硫化橡胶或热塑性橡胶拉伸应力应变性能测定(GB/T528-1998)"},
    {"AdhesiveShear", &SYSPARA::AdhesiveShear, "胶粘剂拉伸剪切强度测定(金属对金属)(GB7124-86)",
     "胶粘剂拉伸剪切强度测定(金属对金属)(GB7124-86)"},
    {"MetalScaffolding", &SYSPARA::MetalScaffolding, "金属三脚架性能试验(用户定制)",
     "金属三脚架性能试验(用户定制)"},
    {"SteelBars", &SYSPARA::SteelBars, "预应力混凝土用钢棒试验(GB/T5223.3-2005)", "预应力混凝土用钢棒试验"},
    {"HuiTan", &SYSPARA::HuiTan, "压缩回弹试验(用户定制)", "压缩回弹试验(用户定制)"},
    {"Spring", &SYSPARA::Spring, "弹簧性能试验", "弹簧性能试验"},
    {"Slippage", &SYSPARA::Slippage, "滑移性能试验(用户定制)", "滑移性能试验(用户定制)"},
    {"MetalsCupping", &SYSPARA::MetalsCupping, "金属杯突试验(GB4156-84/E643-78)",
     "金属杯突试验(GB4156-84/E643-78)"},
    {"PressboardPresspaper", &SYSPARA::PressboardPresspaper, "电工用压纸板和薄纸板试验方法(JB/T 8989.2-1999)",
     "电工用压纸板和薄纸板试验方法(JB/T 8989.2-1999)"},
    {"ReHe", &SYSPARA::ReHe, "塑料薄膜包装袋热合强度试验(GB/T2358-98)",
     "塑料薄膜包装袋热合强度试验(GB/T2358-98)"},
    {"PaperboxCompress", &SYSPARA::PaperboxCompress, "纸箱压缩试验", "纸箱压缩试验"},
}};
