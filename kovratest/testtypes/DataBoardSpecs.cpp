/*
 * Supplies the constants that set one data board apart from another, as one table searched by
 * test-type code. Each row is filled by position, so its values must follow the member order of
 * DataBoardSpec; the members after the blink list keep their defaults here. The slots are pointers
 * to members of ANALYSISRESULT, so a row names a field without needing a results record. Rows
 * without a specimen caption leave slot and unit null as well. Codes run from 1 to 18 and then
 * from 100 to 102, so a code is no index into the array.
 */
#include "kovratest/testtypes/DataBoardSpecs.h"

#include "common/CodeTables.h"

#include <array>

namespace {

using R = ANALYSISRESULT;
// Short names keep the rows narrow. Codes 1 to 5 read the inputs before the record, the later rows
// after it.
constexpr auto Before = InputsOrder::BeforeRecord;
constexpr auto After = InputsOrder::AfterRecord;
// Rows with Never carry a null word; a row given another value needs a word to send.
constexpr auto Never = BoardWordWhen::Never;

// Boards whose own issue is not built yet carry what the frame needs today;
// they complete their blink inputs with their panels.
const std::array<DataBoardSpec, 21> Specs{{
    {1, "数据板-拉伸试验", "试样面积:", &R::fSo, "mm^2", "TENSION", BoardWordWhen::EveryShow, true, Before,
     "缺省报表", {{"DBEdit1_10", &R::fSo, 0.001}, {"DBEdit1_11", &R::fLo, 0.1}, {"DBEdit1_32", &R::fLe, 0.1}}},
    {2, "数据板-压缩试验", "试样面积:", &R::fSo, "mm^2", "COMPRESS", BoardWordWhen::AtSetUp, true, Before,
     "缺省报表", {}},
    {3, "数据板-弯曲试验", "试样面积:", &R::fSo, "mm^2", "BEND", BoardWordWhen::AtSetUp, true, Before, "缺省报表",
     {}},
    {4, "数据板-剪切试验", "试样面积:", &R::fSo, "mm^2", "SHEAR", BoardWordWhen::AtSetUp, true, Before, "缺省报表",
     {}},
    {5, "数据板-车轮静压试验", "试样面积:", &R::fSo, "mm^2", nullptr, Never, true, Before, "缺省报表", {}},
    {6, "数据板-剥离试验", "试样宽度:", &R::fWidth, "mm", nullptr, Never, true, After, "打印报告", {}},
    {7, "数据板-预应力混凝土用钢绞线试验", "试样面积:", &R::fSo, "mm^2", nullptr, Never, true, After, "缺省报表",
     {{"DBEdit1_10", &R::fSo, 0.1}, {"DBEdit1_11", &R::fLo, 0.1}, {"DBEdit1_14", &R::fLe, 0.1}}},
    {8, "数据板-预应力混凝土用钢丝试验", "试样面积:", &R::fSo, "mm^2", nullptr, Never, true, After, "缺省报表",
     {{"DBEdit1_9", &R::fSo, 0.1}, {"DBEdit1_11", &R::fLo, 0.1}, {"DBEdit1_10", &R::fLe, 0.1}}},
    {9, "数据板-车用电线束插接器试验", "试样面积:", &R::fSo, "mm^2", nullptr, Never, true, After, "缺省报表", {}},
    {10, "数据板-撕裂试验", "试样厚度:", &R::fThickness, "mm", nullptr, Never, false, After, "缺省报表", {}},
    {11, "数据板-橡胶拉伸试验", "试样面积:", &R::fSo, "mm^2", nullptr, Never, true, After, "缺省报表", {}},
    {12, "数据板-胶粘剂拉伸剪切试验", "试样面积:", &R::fSo, "mm^2", nullptr, Never, true, After, "打印报告", {}},
    {13, "数据板-金属三脚架试验", nullptr, nullptr, nullptr, nullptr, Never, true, After, "缺省报表", {}},
    {14, "数据板-预应力混凝土用钢棒试验", "试样面积:", &R::fSo, "mm^2", nullptr, Never, true, After, "缺省报表",
     {{"DBEdit1_9", &R::fSo, 0.1}, {"DBEdit1_11", &R::fLo, 0.1}, {"DBEdit1_10", &R::fLe, 0.1}}},
    {15, "数据板-滑移性能试验", nullptr, nullptr, nullptr, nullptr, Never, true, After, "缺省报表", {}},
    {16, "数据板-压缩回弹试验", nullptr, nullptr, nullptr, nullptr, Never, true, After, "缺省报表", {}},
    {17, "数据板-金属杯突试验", "试样面积:", &R::fSo, "mm^2", nullptr, Never, true, After, "缺省报表", {}},
    {18, "数据板-电工用压纸板和薄纸板试验", nullptr, nullptr, nullptr, nullptr, Never, true, After, "缺省报表", {}},
    {100, "数据板", "试样面积:", &R::fSo, "mm^2", nullptr, Never, true, After, "缺省报表", {}},
    {101, "数据板", nullptr, nullptr, nullptr, nullptr, Never, true, After, "缺省报表", {}},
    {102, "数据板", nullptr, nullptr, nullptr, nullptr, Never, true, After, "缺省报表", {}},
}};

} // namespace

// The rows hold vectors, so the table is built at program start; code that runs during another
// unit's static initialisation must not rely on it.
const DataBoardSpec *DataBoardSpecOf(int32_t code)
{
    return FindCode(Specs, code);
}
