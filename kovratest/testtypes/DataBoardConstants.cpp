/*
 * Builds one constant table with a row for each test-type code and looks rows up by that code. Two
 * helper functions fill the rows that the prestressing steel boards share and those that the
 * spring boards share; the remaining rows are written out in the table itself. The table is filled
 * once, at static initialisation, and is const afterwards, so every board reads the same data. The
 * data board frame asks for its row when it is constructed and then lets the row's values steer
 * showing, quick new, paging, blinking and status text.
 */
#include "kovratest/testtypes/DataBoardConstants.h"

#include "common/CodeTables.h"

#include <array>
#include <utility>

namespace {

using R = ANALYSISRESULT;
// Only type 1 uses this order. ShowRecord then reads the date and inputs first, so a stored
// results record loaded afterwards can overwrite them.
constexpr auto Before = InputsOrder::BeforeRecord;
// ShowRecord holds the input reading back until the stored results are loaded and any typed
// results are taken back, so what the inputs give is written last.
constexpr auto After = InputsOrder::AfterRecord;
// FormShow compares wordWhen with AtSetUp and EveryShow, so this value matches neither and no word
// is sent. Rows that use it also have a null word.
constexpr auto Never = BoardWordWhen::Never;

// The prestressing steel boards carry the same columns; the strand adds its
// wire count. The extensometer's gauge length is written in place of the
// carried `引伸计标距`.
std::vector<CarriedColumn> SteelCarried(const char *diameter, bool wireCount)
{
    // Position matters: FormCreate, quick new and the save all pair a column with its carried text
    // by index. The "/" for 批号 matters too, because purgePlaceholders only looks at rows whose 批号
    // is "/"; with another first value, blank rows would no longer be purged at set-up.
    std::vector<CarriedColumn> columns{{"批号", "/"}, {"品种", "/"}, {"规格", "/"}, {"强度级别", ""}};
    // Only code 7 passes true. The wire count then takes index 4 and the diameter moves to 5,
    // giving ten columns instead of nine.
    if (wireCount)
        columns.push_back({"钢丝数目", "3"});
    // These start empty, so new rows leave them blank until a save supplies a value. The flagged
    // column differs: QuickNewCarriedValue skips its carried text and returns CurGaugeLength, or 0
    // without SysPara.
    columns.insert(
        columns.end(),
        {{diameter, ""}, {"面积", ""}, {"原始标距", ""}, {"引伸计标距", "", true}, {"试验人", ""}});
    return columns;
}

// Codes 8 and 14 each take a copy. The list must stay above AllConstants, since objects in one
// source file are initialised in order and the table would otherwise copy an empty vector.
// ApplyForceCaptions picks kN only above 5, so a capacity of exactly 5 shows N.
const std::vector<ForceCaption> WireForceCaptions{
    {"FmLabel", "Fb(kN):", "Fb(N):"}, {"FpLabel", "Fp(kN):", "Fp(N):"}, {"FtLabel", "Ft(kN):", "Ft(N):"}};

// A prestressing steel board: the area line, the three blinking inputs (So,
// Lo, Le; Lo is DBEdit1_11 on all three).
DataBoardConstants SteelRow(int32_t code, const char *title, const char *area, const char *gauge,
                            std::vector<CarriedColumn> carried, std::vector<ForceCaption> captions,
                            std::vector<const char *> typed)
{
    // Members left out keep the defaults of the struct, and the named ones must follow its
    // declaration order. The control names must equal the objectNames on the panel: TipTimerTimer
    // silently skips a name it cannot find. A slot blinks below 0.1, so 0.05 blinks, while a float
    // 0.1 widens to slightly more than the double 0.1 and counts as present. An area of 78.54
    // reads "试样面积:78.5mm^2" in the status bar.
    return {.code = code,
            .title = title,
            .specimenCaption = "试样面积:",
            .specimenSlot = &R::fSo,
            .specimenUnit = "mm^2",
            .word = nullptr,
            .wordWhen = Never,
            .purgesPlaceholders = true,
            .inputsOrder = After,
            .printHint = "缺省报表",
            .blink = {{area, &R::fSo, 0.1}, {"DBEdit1_11", &R::fLo, 0.1}, {gauge, &R::fLe, 0.1}},
            .exportErrorText = "有错误！",
            .carried = std::move(carried),
            .forceCaptions = std::move(captions),
            .typedResults = std::move(typed)};
}

// The spring boards carry the header, the kind and method and the spring
// data; the torsion spring has no free height but carries 初拉力 unshown.
DataBoardConstants SpringRow(int32_t code, const char *kind, const char *method, bool freeHeight)
{
    // The kind and method are only first values: code 101 starts with 压缩 as its 试验方式, and each
    // completed save replaces the carried text with what the saved row holds. The "/" in 批号 again
    // lets the set-up find unused rows.
    std::vector<CarriedColumn> carried{{"批号", "/"},     {"材质", "/"},      {"规格", "/"},
                                       {"试验人", "/"},   {"审核人", "/"},    {"检测依据", "/"},
                                       {"检测设备", "/"}, {"试验方式", kind}, {"试验方法", method}};
    // Only code 101 has this column. It sits at index 9, ahead of the spring data, making 21
    // carried columns against 20 for code 102.
    if (freeHeight)
        carried.push_back({"自由高度", ""});
    // No gauge flag is set here, so each of these columns repeats the text of the last save and
    // starts blank.
    for (const char *column : {"初拉力", "弹簧中径", "弹簧外径", "簧丝直径", "有效圈数", "总圈数", "旋绕方向",
                               "弹簧节距", "中心垂直度", "热处理硬度", "表面处理"})
        carried.push_back({column, ""});
    // Caption and slot are null together: SpecimenText returns on the null caption before it would
    // dereference the slot, so a caption added here needs a slot as well. With no blink inputs
    // FormShow never starts TipTimer. With activates false, FormActivate returns before it calls
    // ActivateBoard or posts a status update.
    return {.code = code,
            .title = "数据板",
            .specimenCaption = nullptr,
            .specimenSlot = nullptr,
            .specimenUnit = nullptr,
            .word = nullptr,
            .wordWhen = Never,
            .purgesPlaceholders = true,
            .inputsOrder = After,
            .printHint = "缺省报表",
            .blink = {},
            .carried = std::move(carried),
            .activates = false,
            .reshowsPoints = false};
}

// Boards whose own issue is not built yet carry what the frame needs today;
// they complete their blink inputs with their panels.
const std::array<DataBoardConstants, 21> AllConstants{{
    {1,
     "数据板-拉伸试验",
     "试样面积:",
     &R::fSo,
     "mm^2",
     "TENSION",
     BoardWordWhen::EveryShow,
     true,
     Before,
     "缺省报表",
     {{"DBEdit1_10", &R::fSo, 0.001}, {"DBEdit1_11", &R::fLo, 0.1}, {"DBEdit1_32", &R::fLe, 0.1}},
     PostOrder::ShowFirst,
     PostOrder::StatusFirst,
     false,
     true,
     false,
     false,
     "有错误!"},
    // The compression family: the inputs follow the stored results, and the
    // open dialog and paging post their pair as each board always has.
    {2,
     "数据板-压缩试验",
     "试样面积:",
     &R::fSo,
     "mm^2",
     "COMPRESS",
     BoardWordWhen::AtSetUp,
     true,
     After,
     "缺省报表",
     {{"DBEdit1_10", &R::fSo, 0.001}},
     PostOrder::StatusFirst,
     PostOrder::ShowFirst,
     true,
     false,
     false,
     false,
     "有错误！"},
    // Bend: the first dimension edit is watched as d or b by the shape.
    {3,
     "数据板-弯曲试验",
     "试样面积:",
     &R::fSo,
     "mm^2",
     "BEND",
     BoardWordWhen::AtSetUp,
     true,
     After,
     "缺省报表",
     {{"DBEdit1_10", &R::fSpan, 0.1},
      {"DBEdit1_7", &R::fDim1, 0.1},
      {"DBEdit1_7", &R::fWidth, 0.1},
      {"DBEdit1_8", &R::fDim2, 0.1}},
     PostOrder::ShowFirst,
     PostOrder::StatusFirst,
     false,
     true,
     false,
     false,
     "有错误！"},
    {4,
     "数据板-剪切试验",
     "试样面积:",
     &R::fSo,
     "mm^2",
     "SHEAR",
     BoardWordWhen::AtSetUp,
     true,
     After,
     "打印报告",
     {{"DBEdit1_10", &R::fSo, 0.001}},
     PostOrder::ShowFirst,
     PostOrder::StatusFirst,
     false,
     true,
     false,
     false,
     "有错误！"},
    {5,
     "数据板-车轮静压试验",
     "试样面积:",
     &R::fSo,
     "mm^2",
     nullptr,
     Never,
     true,
     After,
     "缺省报表",
     {},
     PostOrder::StatusFirst,
     PostOrder::ShowFirst,
     true,
     false,
     true,
     true,
     "有错误！"},
    {6, "数据板-剥离试验", "试样宽度:", &R::fWidth, "mm", nullptr, Never, true, After, "打印报告", {}},
    SteelRow(7, "数据板-预应力混凝土用钢绞线试验", "DBEdit1_10", "DBEdit1_14", SteelCarried("钢丝直径", true),
             {{"FmLabel", "Fm(kN):", "Fm(N):"},
              {"FpLabel", "Fp(kN):", "Fp(N):"},
              {"FtLabel", "Ft(kN):", "Ft(N):"}},
             {"DBEdit1_15", "DBEdit1_17", "DBEdit1_19", "DBEdit1_21"}),
    SteelRow(8, "数据板-预应力混凝土用钢丝试验", "DBEdit1_9", "DBEdit1_10", SteelCarried("钢丝直径", false),
             WireForceCaptions, {"DBEdit1_16", "DBEdit1_18", "DBEdit1_20", "DBEdit1_22"}),
    {.code = 9,
     .title = "数据板-车用电线束插接器试验",
     .specimenCaption = "试样面积:",
     .specimenSlot = &R::fSo,
     .specimenUnit = "mm^2",
     .word = nullptr,
     .wordWhen = Never,
     .purgesPlaceholders = true,
     .inputsOrder = After,
     .printHint = "缺省报表",
     .blink = {},
     .exportErrorText = "有错误！",
     .forceCaptions = {{"AccessoryLoadLabel", "导体附件最大力(kN):", "导体附件最大力(N):"},
                       {"AccessoryStressLabel", "导体附件抗拉强度(MPa):", "导体附件抗拉强度(MPa):"},
                       {"PlugForOneLoadLabel", "第1次插入力(kN):", "第1次插入力(N):"},
                       {"DrawForOneLoadLabel", "第1次拔出力(kN):", "第1次拔出力(N):"},
                       {"DrawForTenLoadLabel", "第10次拔出力(kN):", "第10次拔出力(N):"},
                       {"LockLoadLabel", "带自锁装置拔出力(kN):", "带自锁装置拔出力(N):"},
                       {"LinkerPlugLoadLabel", "插接件插入护套力(kN):", "插接件插入护套力(N):"},
                       {"LinkerHoldLoadLabel", "插接件护套保持力(kN):", "插接件护套保持力(N):"}},
     .captionsWhen = CaptionsWhen::ShowAndActivate,
     .typedResults = {"DBEdit1_8", "DBEdit1_10", "DBEdit1_11", "DBEdit1_12"},
     .reshowsPoints = false,
     .showFailsLoudly = true},
    {10, "数据板-撕裂试验", "试样厚度:", &R::fThickness, "mm", nullptr, Never, false, After, "缺省报表", {}},
    {11, "数据板-橡胶拉伸试验", "试样面积:", &R::fSo, "mm^2", nullptr, Never, true, After, "缺省报表", {}},
    {12,
     "数据板-胶粘剂拉伸剪切试验",
     "试样面积:",
     &R::fSo,
     "mm^2",
     nullptr,
     Never,
     true,
     After,
     "打印报告",
     {}},
    {.code = 13,
     .title = "数据板-金属三脚架试验",
     .specimenCaption = nullptr,
     .specimenSlot = nullptr,
     .specimenUnit = nullptr,
     .word = nullptr,
     .wordWhen = Never,
     .purgesPlaceholders = true,
     .inputsOrder = After,
     .printHint = "缺省报表",
     .blink = {},
     .exportErrorText = "有错误！",
     .carried = {{"批号", "/"},
                 {"材质", "/"},
                 {"规格", "/"},
                 {"级别", "A级"},
                 {"试验温度", "20.0"},
                 {"试验人", "/"}},
     // The loads are compared with the curve's forces as they stand: N up to 5 kN of capacity.
     .forceCaptions = {{"L1Label", "L(Δ1)(kN):", "L(Δ1)(N):"},
                       {"L2Label", "L(Δ2)(kN):", "L(Δ2)(N):"},
                       {"L3Label", "L(Δ3)(kN):", "L(Δ3)(N):"}},
     .activates = false,
     .reshowsPoints = false},
    SteelRow(14, "数据板-预应力混凝土用钢棒试验", "DBEdit1_9", "DBEdit1_10", SteelCarried("钢棒直径", false),
             WireForceCaptions, {"DBEdit1_14", "DBEdit1_16", "DBEdit1_18", "DBEdit1_20"}),
    {15, "数据板-滑移性能试验", nullptr, nullptr, nullptr, nullptr, Never, true, After, "缺省报表", {}},
    {16, "数据板-压缩回弹试验", nullptr, nullptr, nullptr, nullptr, Never, true, After, "缺省报表", {}},
    {.code = 17,
     .title = "数据板-金属杯突试验",
     .specimenCaption = "试样面积:",
     .specimenSlot = &R::fSo,
     .specimenUnit = "mm^2",
     .word = nullptr,
     .wordWhen = Never,
     .purgesPlaceholders = true,
     .inputsOrder = After,
     .printHint = "缺省报表",
     .blink = {},
     .carried = {{"批号", "/"},
                 {"材质", "/"},
                 {"试验温度", "20.0"},
                 {"试验人", "/"},
                 {"润滑质", "/"},
                 {"厚度", "0"},
                 {"宽度", "0.0"}},
     .activates = false,
     .reshowsPoints = false},
    {18,
     "数据板-电工用压纸板和薄纸板试验",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     Never,
     true,
     After,
     "缺省报表",
     {}},
    // The wood-panel board: its inputs follow the row through their change
    // handlers, so a shown row reads only its date.
    {.code = 100,
     .title = "数据板",
     .specimenCaption = "试样面积:",
     .specimenSlot = &R::fSo,
     .specimenUnit = "mm^2",
     .word = nullptr,
     .wordWhen = Never,
     .purgesPlaceholders = true,
     .inputsOrder = After,
     .printHint = "缺省报表",
     .blink = {},
     .exportErrorText = "有错误！",
     .carried = {{"批号", "/"},
                 {"试样类型", ""},
                 {"测试项目", ""},
                 {"长度", ""},
                 {"宽度", ""},
                 {"厚度", ""},
                 {"直径", ""},
                 {"面积", ""},
                 {"系数", ""},
                 {"支座间距", ""},
                 {"试验人", "/"},
                 {"含水率", ""}},
     .typedResults = {"DBEdit1_13", "DBEdit1_15"}},
    SpringRow(101, "压缩", "设力值求对应点的高度", true),
    SpringRow(102, "左旋", "设扭距求对应点的角度", false),
}};

} // namespace

// The code is a key, not an index: code 100 sits at index 18. The pointer refers into the static
// table, so it stays valid while the program runs and the caller must not free it. Codes must be
// unique, as one row is returned. The frame's constantsOf replaces a null result with a default
// row of code 0. Calling this from another source file's static initialiser could reach the table
// before it is filled.
const DataBoardConstants *DataBoardConstantsOf(int32_t code)
{
    return FindCode(AllConstants, code);
}
