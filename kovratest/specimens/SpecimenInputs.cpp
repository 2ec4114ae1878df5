#include "kovratest/specimens/SpecimenInputs.h"

#include "common/CodeTables.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetGrid.h"

#include <QColor>

namespace {

using Entries = std::vector<const char *>;

SpecimenItem edit(const char *column, const char *input, const char *caption, const char *initial = "")
{
    return {column, input, InputKind::Edit, caption, initial};
}

// An edit with an empty-input rule.
SpecimenItem ruled(const char *column, const char *input, const char *caption, const char *initial, EmptyRule rule,
                   const char *value)
{
    return {column, input, InputKind::Edit, caption, initial, rule, value};
}

// A dimension edit of the shaped sheets: no label of its own, the size label
// and the separators stand in its row.
SpecimenItem dimension(const char *column, const char *input)
{
    return {column, input, InputKind::Edit, nullptr, "0.0"};
}

// A load compared with the curve's forces as they stand: its caption names their unit.
SpecimenItem forceInput(const char *column, const char *input, const char *kN, const char *N, EmptyRule rule)
{
    SpecimenItem item = ruled(column, input, kN, "0.0", rule, "0.0");
    item.captionInNewtons = N;
    return item;
}

SpecimenItem combo(const char *column, const char *input, const char *caption, Entries entries)
{
    return {column, input, InputKind::Combo, caption, "", EmptyRule::None, nullptr, std::move(entries)};
}

SpecimenItem fixedCombo(const char *column, const char *input, const char *caption, Entries entries)
{
    return {column, input, InputKind::FixedCombo, caption, "", EmptyRule::None, nullptr, std::move(entries)};
}

SpecimenItem batch(const char *input)
{
    return edit("批号", input, "试样批号:");
}
SpecimenItem number(const char *input)
{
    return edit("编号", input, "试样编号:");
}
SpecimenItem date(const char *input)
{
    return {"试验日期", input, InputKind::Date, "试验日期:"};
}
SpecimenItem tester(const char *input)
{
    return edit("试验人", input, "试验人:");
}

const Entries Shapes{"圆材", "板材", "管材", "其他"};

std::vector<SpecimenEntry> makeEntries()
{
    const EmptyRule T = EmptyRule::Text;
    const EmptyRule N = EmptyRule::Number;
    // clang-format off
    return {
    {1, 1, "TensionTabSheet", "DateTimePicker1_5", "ComboBox1_7", true,
     {batch("Edit1_1"), number("Edit1_2"), edit("材质", "Edit1_3", "材质:"), edit("规格", "Edit1_4", "规格:"),
      date("DateTimePicker1_5"), tester("Edit1_6"), combo("形状", "ComboBox1_7", "试样形状:", Shapes),
      dimension("尺寸1", "Edit1_8"), dimension("尺寸2", "Edit1_9"), dimension("尺寸3", "Edit1_10"),
      ruled("面积", "Edit1_11", "So(mm^2):", "0.0", T, "100.0"),
      ruled("原始标距", "Edit1_12", "Lo(mm):", "0.0", N, "0.0"),
      {"引伸计标距", nullptr, InputKind::GaugeLength}},
     {{1, 11}, {13, 14}}, {{1, 9}, {11, 11}, {13, 14}}, {{12, 12}, {15, 37}}},
    {2, 2, "CompressTabSheet", "DateTimePicker2_3", "ComboBox2_5", true,
     {batch("Edit2_1"), number("Edit2_2"), date("DateTimePicker2_3"), tester("Edit2_4"),
      combo("形状", "ComboBox2_5", "试样形状:", Shapes),
      dimension("尺寸1", "Edit2_6"), dimension("尺寸2", "Edit2_7"), dimension("尺寸3", "Edit2_8"),
      ruled("面积", "Edit2_9", "So(mm^2):", "0.0", T, "100.0"),
      ruled("原始标距", "Edit2_10", "Lo(mm):", "0.0", N, "0.0")},
     {{1, 9}, {11, 12}}, {{1, 9}, {11, 12}}, {{10, 10}, {13, 24}}},
    {3, 3, "BendTabSheet", "DateTimePicker3_3", "ComboBox3_5", true,
     {batch("Edit3_1"), number("Edit3_2"), date("DateTimePicker3_3"), tester("Edit3_4"),
      combo("形状", "ComboBox3_5", "试样形状:", {"圆材", "板材"}),
      dimension("尺寸1", "Edit3_6"), dimension("尺寸2", "Edit3_7"), dimension("尺寸3", "Edit3_8"),
      ruled("跨距", "Edit3_9", "跨距(mm):", "0.0", T, "100.0")},
     {{1, 8}, {10, 10}}, {{1, 8}, {10, 10}}, {{9, 9}, {11, 16}}},
    {4, 4, "ShearTabSheet", "DateTimePicker4_4", "ComboBox4_6", true,
     {batch("Edit4_1"), number("Edit4_2"), edit("钢号", "Edit4_3", "钢号:"), date("DateTimePicker4_4"),
      tester("Edit4_5"), combo("形状", "ComboBox4_6", "试样形状:", Shapes),
      dimension("尺寸1", "Edit4_7"), dimension("尺寸2", "Edit4_8"), dimension("尺寸3", "Edit4_9"),
      ruled("面积", "Edit4_10", "So(mm^2):", "0.0", T, "100.0"),
      ruled("原始标距", "Edit4_11", "Lo(mm):", "0.0", N, "0.0")},
     {{1, 10}, {12, 12}}, {{1, 10}, {12, 12}}, {{11, 11}, {13, 17}}},
    {5, 5, "WheelCompressTabSheet", "DateTimePicker5_5", nullptr, false,
     {batch("Edit5_1"), number("Edit5_2"), edit("材质", "Edit5_3", "材质:"), edit("规格", "Edit5_4", "规格:"),
      date("DateTimePicker5_5"), tester("Edit5_6"),
      fixedCombo("厂家", "ComboBox5_7", "试样厂家:", {"一号厂家", "二号厂家"}),
      fixedCombo("类型", "ComboBox5_8", "试样类型:", {"前轮", "后轮"})},
     {{1, 2}, {4, 6}, {8, 8}}, {{1, 2}, {4, 6}, {8, 8}}, {{3, 3}, {7, 7}, {9, 16}}},
    {6, 6, "PeelTabSheet", "DateTimePicker6_3", nullptr, false,
     {batch("Edit6_1"), number("Edit6_2"), date("DateTimePicker6_3"), tester("Edit6_4"),
      edit("宽度", "Edit6_5", "试样宽度(mm):", "0.0"), edit("剥离开始点", "Edit6_6", "剥离长度开始点(mm):", "0.0"),
      edit("剥离结束点", "Edit6_7", "剥离长度结束点(mm):", "0.0"), edit("分离速度", "Edit6_8", "分离速度(mm/min):", "0.0")},
     {{1, 4}, {6, 9}}, {{1, 4}, {6, 9}}, {{5, 5}, {10, 19}}},
    {7, 7, "SteelStrandTabSheet", "DateTimePicker7_5", "ComboBox7_8", true,
     {batch("Edit7_1"), number("Edit7_2"), edit("品种", "Edit7_3", "品种:"), edit("规格", "Edit7_4", "规格:"),
      date("DateTimePicker7_5"), tester("Edit7_6"), edit("强度级别", "Edit7_7", "强度级别:"),
      combo("钢丝数目", "ComboBox7_8", "钢丝数目:", {"2", "3", "7"}), edit("钢丝直径", "Edit7_9", "钢丝直径(mm):"),
      ruled("面积", "Edit7_10", "So(mm^2):", "0.0", N, "100.0"),
      ruled("原始标距", "Edit7_11", "Lo(mm):", "0.0", N, "0.0")},
     {{1, 11}, {13, 13}}, {{1, 9}, {11, 11}, {13, 13}}, {{12, 12}, {14, 26}}},
    {8, 16, "SteelWireStrandTabSheet", "DateTimePicker16_5", nullptr, false,
     {batch("Edit16_1"), number("Edit16_2"), edit("品种", "Edit16_3", "品种:"), edit("规格", "Edit16_4", "规格:"),
      date("DateTimePicker16_5"), tester("Edit16_6"), edit("强度级别", "Edit16_7", "强度级别:"),
      edit("钢丝直径", "Edit16_8", "钢丝直径(mm):"),
      ruled("面积", "Edit16_9", "So(mm^2):", "0.0", N, "100.0"),
      ruled("原始标距", "Edit16_10", "Lo(mm):", "0.0", N, "0.0")},
     {{1, 11}}, {{1, 9}, {11, 11}}, {{10, 10}, {12, 28}}},
    {9, 8, "VehicleWireTabSheet", "DateTimePicker8_3", "ComboBox8_5", false,
     {batch("Edit8_1"), number("Edit8_2"), date("DateTimePicker8_3"), tester("Edit8_4"),
      combo("试验方法", "ComboBox8_5", "试验方法:",
            {"拔插试验", "自锁装置强度试验", "拔插试验及自锁装置强度试验", "插接件插入护套力试验",
             "插接件在护套中的保持力试验"}),
      edit("试验速度", "Edit8_6", "试验速度(mm/min):"), edit("面积", "Edit8_7", "So(mm^2):")},
     {{1, 7}}, {{1, 7}}, {{8, 12}, {14, 18}}},
    {10, 10, "TearTabSheet", "DateTimePicker10_5", nullptr, false,
     {batch("Edit10_1"), number("Edit10_2"), edit("材质", "Edit10_3", "材质:"), edit("规格", "Edit10_4", "规格:"),
      date("DateTimePicker10_5"), tester("Edit10_6"), edit("厚度", "Edit10_7", "试样厚度(mm):")},
     {{1, 8}}, {{1, 8}}, {{9, 13}}},
    {11, 13, "RubberTensionTabSheet", "DateTimePicker13_4", nullptr, false,
     {batch("Edit13_1"), number("Edit13_2"), combo("类型", "ComboBox13_3", "试样类型:", {"1型", "2型", "3型", "4型"}),
      date("DateTimePicker13_4"), tester("Edit13_5"),
      ruled("原始标距", "Edit13_6", "原始标距(mm):", "", N, "0.0"), ruled("宽度", "Edit13_7", "宽度(mm):", "", N, "0.0"),
      ruled("厚度", "Edit13_8", "厚度(mm):", "", N, "0.0")},
     {{1, 9}}, {{1, 9}}, {{10, 26}}},
    {12, 14, "AdhesiveShearTabSheet", "DateTimePicker14_3", nullptr, false,
     {batch("Edit14_1"), number("Edit14_2"), date("DateTimePicker14_3"), tester("Edit14_4"),
      ruled("宽度", "Edit14_5", "宽度(mm):", "", N, "0.0"), ruled("长度", "Edit14_6", "长度(mm):", "", N, "0.0")},
     {{1, 8}}, {{1, 8}}, {{9, 14}}},
    {13, 15, "MetalScaffoldingTabSheet", "DateTimePicker15_5", "ComboBox15_7", false,
     {batch("Edit15_1"), number("Edit15_2"), edit("材质", "Edit15_3", "材质:"), edit("规格", "Edit15_4", "规格:"),
      date("DateTimePicker15_5"), tester("Edit15_6"), combo("级别", "ComboBox15_7", "试样级别:", {"A级", "B级"})},
     {{1, 8}}, {{1, 8}}, {{12, 12}, {15, 18}}},
    {14, 17, "SteelBarsTabSheet", "DateTimePicker17_5", nullptr, false,
     {batch("Edit17_1"), number("Edit17_2"), edit("品种", "Edit17_3", "品种:"), edit("规格", "Edit17_4", "规格:"),
      date("DateTimePicker17_5"), tester("Edit17_6"), edit("强度级别", "Edit17_7", "强度级别:"),
      edit("钢棒直径", "Edit17_8", "钢棒直径(mm):"),
      ruled("面积", "Edit17_9", "So(mm^2):", "0.0", N, "100.0"),
      ruled("原始标距", "Edit17_10", "Lo(mm):", "0.0", N, "0.0")},
     {{1, 11}}, {{1, 9}, {11, 11}}, {{10, 10}, {12, 26}}},
    {15, 19, "SlippageTabSheet", "DateTimePicker19_5", nullptr, false,
     {batch("Edit19_1"), number("Edit19_2"), edit("材质", "Edit19_3", "材质:"), edit("规格", "Edit19_4", "规格:"),
      date("DateTimePicker19_5"), tester("Edit19_6"),
      forceInput("载荷P1", "Edit19_7", "载荷P1(kN):", "载荷P1(N):", T),
      forceInput("载荷P2", "Edit19_8", "载荷P2(kN):", "载荷P2(N):", N)},
     {{1, 9}}, {{1, 9}}, {{10, 15}}},
    {16, 18, "HuiTanTabSheet", "DateTimePicker18_5", nullptr, false,
     {batch("Edit18_1"), number("Edit18_2"), edit("材质", "Edit18_3", "材质:"), edit("规格", "Edit18_4", "规格:"),
      date("DateTimePicker18_5"), tester("Edit18_6"),
      ruled("预载荷", "Edit18_7", "试验预载荷(N):", "0.0", T, "0.0"),
      ruled("主载荷", "Edit18_8", "试验主载荷(N):", "0.0", N, "0.0")},
     {{1, 9}}, {{1, 9}}, {{10, 17}}},
    {17, 20, "MetalsCuppingTabSheet", "DateTimePicker20_4", nullptr, false,
     {batch("Edit20_1"), number("Edit20_2"), edit("材质", "Edit20_3", "规格:"), date("DateTimePicker20_4"),
      tester("Edit20_5"), edit("润滑质", "Edit20_6", "润滑质:"), edit("试验速度", "Edit20_7", "试验速度(mm/min):"),
      edit("冲头球形直径", "Edit20_8", "冲头球形直径(mm):"), edit("压模孔径", "Edit20_9", "压模孔径(mm):"),
      edit("垫模孔径", "Edit20_10", "垫模孔径(mm):"), edit("厚度", "Edit20_11", "厚度(mm):"),
      edit("宽度", "Edit20_12", "宽度(mm):"), combo("试验方法", "ComboBox20_13", "试验方法:", {"GB4156-84", "E643-78"})},
     {{1, 13}}, {{1, 14}}, {{15, 18}}},
    {18, 21, "PressboardPresspaperTabSheet", "DateTimePicker21_4", nullptr, false,
     {batch("Edit21_1"), number("Edit21_2"), edit("材质", "Edit21_3", "规格:"), date("DateTimePicker21_4"),
      tester("Edit21_5")},
     {{1, 7}}, {{1, 7}}, {{8, 22}}},
    {100, 9, "WoodTabSheet", "DateTimePicker9_5", "ComboBox9_4", true,
     {batch("Edit9_1"), number("Edit9_2"), edit("试样类型", "Edit9_3", "试样类型:"),
      combo("测试项目", "ComboBox9_4", "测试项目:",
            {"内结合强度", "静曲强度", "弹性模量", "静曲强度和弹性模量", "握螺钉力", "表面结合强度", "表面胶合强度",
             "胶合强度", "胶层剪切强度", "顺纹抗压强度", "表面抗拉强度", "布氏硬度", "木材硬度"}),
      date("DateTimePicker9_5"), tester("Edit9_6"), edit("长度", "Edit9_7", "长度(mm):"),
      edit("宽度", "Edit9_8", "宽度(mm):"), edit("厚度", "Edit9_9", "厚度(mm):"), edit("直径", "Edit9_10", "直径(mm):"),
      edit("面积", "Edit9_11", "面积(mm^2):"), edit("系数", "Edit9_12", "系数:"),
      edit("支座间距", "Edit9_13", "支座间距(mm):"), edit("含水率", "Edit9_14", "含水率(%):")},
     {{1, 12}}, {{1, 9}, {11, 12}}, {{13, 22}}},
    {101, 11, "SpringTabSheet", "DateTimePicker11_5", nullptr, false,
     {batch("Edit11_1"), number("Edit11_2"), edit("材质", "Edit11_3", "材质:"), edit("规格", "Edit11_4", "规格:"),
      date("DateTimePicker11_5"), tester("Edit11_6"), edit("审核人", "Edit11_7", "审核:"),
      edit("检测依据", "Edit11_8", "检测依据:"), edit("检测设备", "Edit11_9", "检测设备:"),
      combo("试验方式", "ComboBox11_10", "试验方式:", {"拉伸", "压缩"}),
      combo("试验方法", "ComboBox11_11", "试验方法:",
            {"设力值，求对应点的高度", "设力值，求对应点的变形量", "设高度及力值上下限，判对应点是否合格",
             "设变形及力值上下限，判对应点是否合格"})},
     {{1, 11}}, {{1, 11}}, {{12, 166}}},
    {102, 12, "TorsionSpringTabSheet", "DateTimePicker12_5", nullptr, false,
     {batch("Edit12_1"), number("Edit12_2"), edit("材质", "Edit12_3", "材质:"), edit("规格", "Edit12_4", "规格:"),
      date("DateTimePicker12_5"), tester("Edit12_6"), edit("审核人", "Edit12_7", "审核:"),
      edit("检测依据", "Edit12_8", "检测依据:"), edit("检测设备", "Edit12_9", "检测设备:"),
      combo("试验方式", "ComboBox12_10", "试验方式:", {"左旋", "右旋"}),
      combo("试验方法", "ComboBox12_11", "试验方法:", {"设扭距求对应点的角度", "设角度求对应点的扭距"})},
     {{1, 11}}, {{1, 11}}, {{12, 123}}},
    };
    // clang-format on
}

template <typename Apply> void forPositions(const std::vector<PositionRange> &ranges, int count, Apply apply)
{
    for (const PositionRange &range : ranges) {
        for (int position = range.from; position <= range.to && position < count; ++position)
            apply(position);
    }
}

} // namespace

const std::vector<SpecimenEntry> &SpecimenEntries()
{
    static const std::vector<SpecimenEntry> entries = makeEntries();
    return entries;
}

const SpecimenEntry *FindSpecimenEntry(int32_t code)
{
    for (const SpecimenEntry &entry : SpecimenEntries()) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

QString SpecimenItemCaption(const SpecimenItem &item, bool kiloNewton)
{
    return QString::fromUtf8(!kiloNewton && item.captionInNewtons ? item.captionInNewtons : item.caption);
}

QString SpecimenIdentifierStem(const QDateTime &at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    QString text;
    for (int part : {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()})
        text += QString::number(part);
    return text;
}

QString SpecimenIdentifier(const QDateTime &at, int32_t counter)
{
    return SpecimenIdentifierStem(at) + QString::number(counter);
}

std::vector<TemplateColumn> TemplateColumns(const SpecimenEntry &entry)
{
    std::vector<TemplateColumn> columns;
    for (const SpecimenItem &item : entry.items) {
        if (item.kind == InputKind::Date || item.kind == InputKind::GaugeLength)
            continue;
        TemplateValue value = TemplateValue::Text;
        if (item.rule != EmptyRule::None) {
            const bool loads = entry.code == TestType::Slippage || entry.code == TestType::HuiTan;
            const bool hundred = QString::fromLatin1(item.ruleValue).startsWith(QLatin1String("100"));
            value = loads ? TemplateValue::Zero : hundred ? TemplateValue::EmptyIs100 : TemplateValue::EmptyIs0;
        }
        columns.push_back({&item, value});
    }
    return columns;
}

SpecimenItem BatchItem(int32_t code, const SpecimenItem &item)
{
    struct Rule
    {
        int32_t code;
        const char *column;
        const char *value;
    };
    // Every batch default is a number, some differ from the single row's.
    static const Rule rules[] = {{1, "面积", "100.0"}, {2, "面积", "100.0"}, {3, "跨距", "0.0"},
                                 {4, "面积", "100.0"}, {9, "面积", "100.0"}, {15, "载荷P1", "0.0"},
                                 {16, "预载荷", "0.0"}};
    SpecimenItem batch = item;
    for (const Rule &rule : rules) {
        if (rule.code == code && qstrcmp(rule.column, item.column) == 0) {
            batch.rule = EmptyRule::Number;
            batch.ruleValue = rule.value;
        }
    }
    return batch;
}

SpecimenValue SpecimenItemValue(const SpecimenItem &item, const SpecimenInputSource &inputs, double gaugeLength)
{
    switch (item.kind) {
    case InputKind::GaugeLength:
        return {FloatToStr(gaugeLength), true};
    case InputKind::Date:
        return {DateToStr(inputs.inputDate(QString::fromLatin1(item.input))), false};
    case InputKind::Edit:
    case InputKind::Combo:
    case InputKind::FixedCombo:
        break;
    }
    const QString text = inputs.inputText(QString::fromLatin1(item.input));
    // Only the empty text counts as empty: blanks are what the operator typed.
    if (item.rule != EmptyRule::None && text.isEmpty())
        return {QString::fromUtf8(item.ruleValue), item.rule == EmptyRule::Number};
    return {text, false};
}

void FillSpecimenRow(const SpecimenEntry &entry, const QString &identifier, const SpecimenInputSource &inputs,
                     double gaugeLength, RecordSet &row, const QString *batchNumber)
{
    row.FieldByName(QStringLiteral("Num")).SetAsString(identifier);
    for (const SpecimenItem &item : entry.items) {
        const RecordField field = row.FieldByName(QString::fromUtf8(item.column));
        if (item.kind == InputKind::GaugeLength) {
            field.SetAsFloat(gaugeLength);
            continue;
        }
        if (batchNumber && qstrcmp(item.column, "编号") == 0) {
            field.SetAsString(*batchNumber);
            continue;
        }
        const SpecimenValue value =
            SpecimenItemValue(batchNumber ? BatchItem(entry.code, item) : item, inputs, gaugeLength);
        if (value.number)
            field.SetAsFloat(StrToFloat(value.text));
        else
            field.SetAsString(value.text);
    }
    row.FieldByName(QStringLiteral("试验状态")).SetAsString(StagedState);
}

void LayOutGridColumns(DbGrid &grid, const std::vector<PositionRange> &white, const std::vector<PositionRange> &shown,
                       const std::vector<PositionRange> &hidden)
{
    const int count = grid.ColumnCount();
    forPositions(white, count, [&](int p) { grid.SetColumnColor(p, QColor(255, 255, 255)); });
    forPositions(shown, count, [&](int p) {
        grid.SetColumnWidth(p, ShownColumnWidth);
        grid.SetColumnVisible(p, true);
    });
    if (count > 0)
        grid.SetColumnVisible(0, false);
    forPositions(hidden, count, [&](int p) { grid.SetColumnVisible(p, false); });
}

void LayOutStagingGrid(const SpecimenEntry &entry, DbGrid &grid, bool batch)
{
    static const std::vector<PositionRange> strandBatchHidden{{12, 12}, {14, 35}};
    const bool strandBatch = batch && entry.code == TestType::SteelStrand;
    LayOutGridColumns(grid, entry.white, entry.shown, strandBatch ? strandBatchHidden : entry.hidden);
    // The positions reach the state and stored-data columns only where a table
    // ends right after the highest one; they are hidden on every table.
    for (int p = 0; p < grid.ColumnCount(); ++p) {
        const QString name = grid.model()->headerData(p, Qt::Horizontal).toString();
        if (name == QLatin1String("analysis") || name == QLatin1String("curve") ||
            name == QStringLiteral("试验状态"))
            grid.SetColumnVisible(p, false);
    }
}
