/*
 * Keeps the column names of the results tables as fixed lists and turns them into the SQL that
 * fills a new database file. SpecimenColumns assembles one test type's list, ResultsTables pairs
 * such lists with table names and adds the four common tables, ResultsSchemaStatements renders
 * each entry as a CREATE TABLE and appends the first user, and CreateResultsDatabase hands the
 * result over with the file name. Order carries through the whole chain, so a name moved in a list
 * moves the stored column. The lists are constant, and each call builds its result afresh from
 * them.
 */
#include "kovratest/records/ResultsSchema.h"

#include "common/CodeTables.h"
#include "common/Password.h"
#include "platform/RecordSetConnection.h"

#include <QFileInfo>

#include <map>

namespace {

// The columns of each specimen table between `Num` and `试验状态`, in stored
// order. The first ones are the new-specimen dialog's inputs, placed on the
// positions its staging grid shows (where a type has more inputs than shown
// positions, wheel compression hides its date and tester, wood panels their
// last two inputs); the other columns follow as the results list them. SteelWireStrand
// and SteelBars carry `试验温度` and Spring `分段刚度10` beyond the named
// columns, so that every position the two grids lay out exists.
const std::map<int32_t, std::vector<const char *>> &middleColumns()
{
    // clang-format off
    static const std::map<int32_t, std::vector<const char *>> columns{
    {1,
     {
        "批号", "编号", "材质", "规格", "试验日期", "试验人", "形状", "尺寸1", "尺寸2", "尺寸3", "面积", "试验温度", "原始标距", "引伸计标距",
        "断后标距", "断后伸长率", "断后面积", "断面收缩率", "最大力", "抗拉强度", "上屈服力", "上屈服强度", "下屈服力", "下屈服强度", "规定非比例延伸力",
        "规定非比例延伸强度", "规定非比例延伸力1", "规定非比例延伸强度1", "规定总延伸力", "规定总延伸强度", "弹性模量", "屈服点延伸率", "最大力非比例伸长率",
        "最大力总伸长率"
     }},
    {2,
     {
        "批号", "编号", "试验日期", "试验人", "形状", "尺寸1", "尺寸2", "尺寸3", "面积", "试验温度", "原始标距", "引伸计标距", "最大压缩力",
        "抗压强度", "压缩屈服力", "压缩屈服强度", "规定非比例压缩力", "规定非比例压缩应力", "规定总压缩力", "规定总压缩应力", "弹性模量"
     }},
    {3,
     {
        "批号", "编号", "试验日期", "试验人", "形状", "尺寸1", "尺寸2", "尺寸3", "试验温度", "跨距", "最大力", "抗弯强度", "弹性模量"
     }},
    {4,
     {
        "批号", "编号", "钢号", "试验日期", "试验人", "形状", "尺寸1", "尺寸2", "尺寸3", "面积", "试验温度", "原始标距", "引伸计标距", "最大力",
        "剪切强度"
     }},
    {5,
     {
        "批号", "编号", "试验日期", "材质", "规格", "厂家", "试验人", "类型", "试验温度", "面积", "最大压缩力", "抗压强度", "W", "WU", "WO", "A值"
     }},
    {6,
     {
        "批号", "编号", "试验日期", "试验人", "试验温度", "宽度", "剥离开始点", "剥离结束点", "分离速度", "剥离类型", "最大力", "最大剥离强度", "最小力",
        "最小剥离强度", "平均力", "平均剥离强度"
     }},
    {7,
     {
        "批号", "编号", "品种", "规格", "试验日期", "试验人", "强度级别", "钢丝数目", "钢丝直径", "面积", "原始标距", "引伸计标距", "断后标距",
        "断后伸长率", "最大力", "抗拉强度", "规定非比例延伸力", "规定非比例延伸强度", "规定总延伸力", "规定总延伸强度", "弹性模量", "最大力总伸长", "最大力总伸长率",
        "屈强比"
     }},
    {8,
     {
        "批号", "编号", "品种", "规格", "试验日期", "试验人", "强度级别", "钢丝直径", "面积", "引伸计标距", "原始标距", "断后标距", "断后伸长率",
        "断后面积", "断面收缩率", "最大力", "抗拉强度", "规定非比例延伸力", "规定非比例延伸强度", "规定总延伸力", "规定总延伸强度", "屈强比", "最大力总伸长",
        "最大力总伸长率", "试验温度"
     }},
    {9,
     {
        "批号", "编号", "试验日期", "试验人", "试验方法", "试验速度", "面积", "插入力1", "拔出力1", "拔出力10", "插入护套力", "护套保持力",
        "自锁装置拔出力", "导体附件最大力", "导体附件抗拉强度"
     }},
    {10,
     {
        "批号", "编号", "材质", "规格", "试验日期", "试验人", "厚度", "试验温度", "最大力", "撕裂强度"
     }},
    {11,
     {
        "批号", "编号", "类型", "试验日期", "试验人", "原始标距", "宽度", "厚度", "试验温度", "最大力", "拉伸强度", "断裂力", "断裂拉伸强度",
        "拉断时伸长", "拉断伸长率", "规定应力", "定应力伸长率", "规定伸长", "定伸应力", "屈服力", "屈服点拉伸应力", "屈服点伸长", "屈服点伸长率"
     }},
    {12,
     {
        "批号", "编号", "试验日期", "试验人", "宽度", "长度", "试验温度", "试验湿度", "最大力", "拉伸剪切强度", "破坏类型"
     }},
    {13,
     {
        "批号", "编号", "材质", "规格", "试验日期", "试验人", "级别", "试验温度", "最大力", "L1", "L2", "L3", "Δ1", "Δ2", "Δ3"
     }},
    {14,
     {
        "批号", "编号", "品种", "规格", "试验日期", "试验人", "强度级别", "钢棒直径", "面积", "引伸计标距", "原始标距", "断后标距", "断后伸长率",
        "最大力", "抗拉强度", "规定非比例延伸力", "规定非比例延伸强度", "规定总延伸力", "规定总延伸强度", "屈强比", "最大力总伸长", "最大力总伸长率", "试验温度"
     }},
    {15,
     {
        "批号", "编号", "材质", "规格", "试验日期", "试验人", "载荷P1", "载荷P2", "试验温度", "最大力", "△S1", "△S2"
     }},
    {16,
     {
        "批号", "编号", "材质", "规格", "试验日期", "试验人", "预载荷", "主载荷", "试验温度", "厚度", "试样个数", "试验方法", "P1", "P2"
     }},
    {17,
     {
        "批号", "编号", "材质", "试验日期", "试验人", "润滑质", "试验速度", "冲头球形直径", "压模孔径", "垫模孔径", "厚度", "宽度", "试验方法",
        "试验温度", "杯突值", "最大扭距"
     }},
    {18,
     {
        "批号", "编号", "材质", "试验日期", "试验人", "规格", "试验温度", "F", "σ", "ω", "α", "S", "H", "h0", "h1", "h2", "C",
        "Cres", "Crev"
     }},
    {100,
     {
        "批号", "编号", "试样类型", "测试项目", "试验日期", "试验人", "长度", "宽度", "厚度", "直径", "面积", "系数", "支座间距", "含水率",
        "最大力", "强度", "弹性模量", "试验开始时间", "试验结束时间", "备注"
     }},
    {101,
     {
        "批号", "编号", "材质", "规格", "试验日期", "试验人", "审核人", "检测依据", "检测设备", "试验方式", "试验方法", "初拉力", "自由高度",
        "弹簧中径", "弹簧外径", "簧丝直径", "有效圈数", "总圈数", "旋绕方向", "弹簧节距", "中心垂直度", "热处理硬度", "表面处理"
     }},
    {102,
     {
        "批号", "编号", "材质", "规格", "试验日期", "试验人", "审核人", "检测依据", "检测设备", "试验方式", "试验方法", "初拉力", "弹簧中径",
        "弹簧外径", "簧丝直径", "有效圈数", "总圈数", "旋绕方向", "弹簧节距", "中心垂直度", "热处理硬度", "表面处理"
     }},
    };
    // clang-format on
    return columns;
}

// The spring tables end with ten-column series (one column per rated point)
// and the stiffness between consecutive points.
struct SpringSeries
{
    // Name stems without the point number: SpecimenColumns expands each into ten columns by
    // appending 1 to 10.
    std::vector<const char *> series;
    // How many `分段刚度` columns follow the series, numbered from 1. Ten points have nine gaps
    // between them, hence 9 for torsion springs; Spring stores ten.
    int stiffnessColumns;
};

// Null means that the type has no series, and SpecimenColumns then adds nothing. The result points
// to a static object, so it stays valid and must not be freed.
const SpringSeries *springSeries(int32_t code)
{
    // 13 stems of ten columns plus 10 stiffness columns put 140 columns between the middle list
    // and `试验状态`.
    static const SpringSeries spring{{"额定力值", "额定高度", "额定变形", "力值上限", "力值下限", "高度上限",
                                      "高度下限", "变形上限", "变形下限", "实际力值", "实际高度", "实际变形",
                                      "判定结果"},
                                     10};
    // 9 stems of ten columns plus 9 stiffness columns give 99.
    static const SpringSeries torsion{{"额定扭距", "额定角度", "扭距上限", "扭距下限", "角度上限", "角度下限",
                                       "实际扭距", "实际角度", "判定结果"},
                                      9};
    return code == TestType::Spring ? &spring : code == TestType::TorsionSpring ? &torsion : nullptr;
}

// The stored order of the Sample table, 49 names in all. Each becomes a TEXT column, `序号` and the
// measurements included.
const char *const SampleColumns[] = {
    "序号",   "名称",         "批号",     "编号",     "试验人",     "材质",       "规格",
    "形状",   "尺寸1",        "尺寸2",    "尺寸3",    "面积",       "原始标距",   "跨距",
    "钢号",   "厂家",         "类型",     "宽度",     "剥离开始点", "剥离结束点", "分离速度",
    "品种",   "强度级别",     "钢丝数目", "钢丝直径", "钢棒直径",   "试验方法",   "试验速度",
    "厚度",   "长度",         "级别",     "载荷P1",   "载荷P2",     "预载荷",     "主载荷",
    "润滑质", "冲头球形直径", "压模孔径", "垫模孔径", "试样类型",   "测试项目",   "直径",
    "系数",   "支座间距",     "含水率",   "审核人",   "检测依据",   "检测设备",   "试验方式",
};

// Two names give two quoted definitions joined by a comma. An empty list gives an empty string, so
// a caller that puts its own first column in front, as for login, needs at least one name left
// over.
QString textColumns(const QStringList &names)
{
    QStringList defs;
    for (const QString &name : names)
        defs << DbConnection::QuoteName(name) + QStringLiteral(" TEXT");
    return defs.join(QStringLiteral(", "));
}

// There is no IF NOT EXISTS: the statement fails if the table is already there, so the statements
// suit an empty database only.
QString createTable(const QString &table, const QString &columns)
{
    return QStringLiteral("CREATE TABLE ") + DbConnection::QuoteName(table) + QStringLiteral(" (") + columns +
           QStringLiteral(")");
}

// The names alone decide the types, as the lists carry no type information.
QString specimenDefinition(const QStringList &columns)
{
    QStringList defs;
    for (const QString &name : columns) {
        // The comparison is exact and case-sensitive. A byte column added under another name would
        // be declared TEXT unless it is listed here too.
        const bool bytes = name == QLatin1String("curve") || name == QLatin1String("analysis");
        defs << DbConnection::QuoteName(name) + (bytes ? QStringLiteral(" BLOB") : QStringLiteral(" TEXT"));
    }
    return defs.join(QStringLiteral(", "));
}

// Makes an SQL string literal by doubling each apostrophe: it's becomes 'it''s'. Without the
// doubling an apostrophe in the text would end the literal early.
QString sqlText(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

// Joins four parts in order: `Num`, the middle list, the spring columns if there are any, and the
// three closing columns. Code 10 has 10 middle names and so 14 columns: `Num` at position 0, the
// middle at 1 to 10, `试验状态` at 11, `curve` at 12 and `analysis` at 13.
QStringList SpecimenColumns(int32_t code)
{
    const auto middle = middleColumns().find(code);
    // An unknown code gives an empty list rather than one holding just the common columns, so
    // callers can tell it by isEmpty.
    if (middle == middleColumns().end())
        return {};
    QStringList columns{QStringLiteral("Num")};
    for (const char *name : middle->second)
        columns << QString::fromUtf8(name);
    // The spring columns go in before the closing three, which keeps `试验状态` third-last for these
    // types as well.
    if (const SpringSeries *springs = springSeries(code)) {
        // Series outside, points inside: `额定力值1` to `额定力值10` stand together before `额定高度1`.
        // Counting stems from 0, point p of stem s sits 10 * s + p - 1 places after the middle
        // list; swapping the loops would break that position.
        for (const char *series : springs->series) {
            for (int point = 1; point <= 10; ++point)
                columns << QString::fromUtf8(series) + QString::number(point);
        }
        for (int point = 1; point <= springs->stiffnessColumns; ++point)
            columns << QStringLiteral("分段刚度") + QString::number(point);
    }
    columns << QStringLiteral("试验状态") << QStringLiteral("curve") << QStringLiteral("analysis");
    return columns;
}

// Tables come out in creation order. A type added to TestTypes also needs an entry in
// middleColumns, because otherwise both of its tables would get an empty column list.
std::vector<ResultsTable> ResultsTables()
{
    std::vector<ResultsTable> tables;
    for (const TestTypeInfo &type : TestTypes) {
        const QStringList columns = SpecimenColumns(type.code);
        // Both tables take the same list, so a specimen table and its staging twin cannot drift
        // apart.
        tables.push_back({TestTypeTable(type.code), columns});
        tables.push_back({TestTypeStagingTable(type.code), columns});
    }
    QStringList sample;
    for (const char *name : SampleColumns)
        sample << QString::fromUtf8(name);
    tables.push_back({QStringLiteral("Sample"), sample});
    // The first column of this table and of the next two is special: ResultsSchemaStatements takes
    // columns[0] as the unique name or the key. The first user's INSERT also relies on the order
    // name, password, rights.
    tables.push_back({QStringLiteral("login"),
                      {QStringLiteral("用户名"), QStringLiteral("密码"), QStringLiteral("权限")}});
    tables.push_back({QStringLiteral("OverLoad"),
                      {QStringLiteral("ID"), QStringLiteral("过载试验力"), QStringLiteral("过载开始时间"),
                       QStringLiteral("过载百分比")}});
    tables.push_back({QStringLiteral("fastsimplereport"),
                      {QStringLiteral("ID"), QStringLiteral("项目名称"), QStringLiteral("项目标题"),
                       QStringLiteral("通栏"), QStringLiteral("表头"), QStringLiteral("表尾")}});
    return tables;
}

// Picks the column definitions by table name. The names compared here must match those set in
// ResultsTables: a renamed common table would fall through to the specimen branch and lose its key
// or its unique name without any error.
QStringList ResultsSchemaStatements()
{
    QStringList statements;
    for (const ResultsTable &table : ResultsTables()) {
        QString columns;
        if (table.name == QLatin1String("login")) {
            // One row per user name: the user dialogs refuse a second one.
            columns = DbConnection::QuoteName(table.columns[0]) + QStringLiteral(" TEXT NOT NULL UNIQUE, ") +
                      textColumns(table.columns.mid(1));
        } else if (table.name == QLatin1String("OverLoad") ||
                   table.name == QLatin1String("fastsimplereport")) {
            // The key column numbers the rows by itself; the program never writes it.
            columns = DbConnection::QuoteName(table.columns[0]) + QStringLiteral(" INTEGER PRIMARY KEY, ") +
                      textColumns(table.columns.mid(1));
        } else if (table.name == QLatin1String("Sample")) {
            columns = textColumns(table.columns);
        } else {
            // Every table not named above is a specimen or staging table, the only kind with byte
            // columns.
            columns = specimenDefinition(table.columns);
        }
        statements << createTable(table.name, columns);
    }
    // Comes after the loop because the login table must exist first. VALUES names no columns, so
    // the three values have to follow the table's order, and a fourth login column would need a
    // value here too. The name and the digest pass through sqlText, so apostrophes in them would
    // not break the statement.
    statements << QStringLiteral("INSERT INTO ") + DbConnection::QuoteName(QStringLiteral("login")) +
                      QStringLiteral(" VALUES (") + sqlText(QString::fromLatin1(FirstAdministratorName)) +
                      QStringLiteral(", ") +
                      sqlText(HashPassword(QString::fromLatin1(FirstAdministratorPassword))) +
                      QStringLiteral(", '2')");
    return statements;
}

// An existing file is an error here. A caller that accepts one, as the command-line tool does,
// tests for it before calling.
void CreateResultsDatabase(const QString &fileName)
{
    if (QFileInfo::exists(fileName))
        throw RecordSetError(QStringLiteral("%1 already exists").arg(fileName));
    DbConnection::Create(fileName, ResultsSchemaStatements());
}
