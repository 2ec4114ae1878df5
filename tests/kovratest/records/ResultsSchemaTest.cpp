/*
 * Checks the database that CreateResultsDatabase makes against a hand-written table of expected
 * specimen columns. words(), series() and range() build that table; the column test walks it and
 * compares the live tables, their staging twins and SpecimenColumns(). The fixture makes one
 * database for the suite and hands each test a copy, so rows written by one test are not seen by
 * another. Further tests cover the table count, rows without a key, the binary analysis column,
 * the auxiliary tables, the first user and an existing file that must survive.
 */
#include "kovratest/records/ResultsSchema.h"

#include "common/CodeTables.h"
#include "common/Password.h"
#include "platform/RecordSet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Splits at blanks and drops empty parts. A list spread over several literals needs a blank at the
// end of each piece: the literals are joined first, and without it the last name of one and the
// first name of the next would become a single name.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Numbers run from 1 to count within one base before the next base starts: "额定力值 额定高度" with 10
// gives 额定力值1 to 额定力值10, then 额定高度1 to 额定高度10.
QStringList series(const char *bases, int count)
{
    QStringList columns;
    for (const QString &base : words(bases))
        for (int i = 1; i <= count; ++i)
            columns << base + QString::number(i);
    return columns;
}

// Per specimen table: the columns the results layout names for it besides the
// eight common ones, the least column count its two grids need, the inputs of
// the new-specimen dialog and the positions its staging grid leaves visible
// (white or shown, up to the highest position it lays out).
struct Expected
{
    // Not contiguous: 1 to 18, then 100 to 102.
    int code;
    QStringList named;
    // A lower bound, not the expected count. For 101 the 8 common and 158 named columns make 166,
    // so 167 asks for one column more; for 102 they make 125, which already exceeds 124.
    int gridColumns;
    QStringList inputs;
    // Zero-based column indexes. Position 0, the Num column, is in none of the lists.
    QList<int> visible;
};

// Both ends of a span count: {{1, 11}, {13, 14}} gives 13 positions and leaves out 12.
QList<int> range(std::initializer_list<std::pair<int, int>> spans)
{
    QList<int> out;
    for (const auto &[from, to] : spans)
        for (int i = from; i <= to; ++i)
            out << i;
    return out;
}

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// column test loops over this table, so a new specimen table gets its columns checked only once it
// has an entry here.
const std::vector<Expected> &expectedTables()
{
    static const std::vector<Expected> tables{
        {1,
         words("材质 规格 形状 尺寸1 尺寸2 尺寸3 面积 原始标距 引伸计标距 试验温度 断后标距 断后伸长率 "
               "断后面积 断面收缩率 "
               "最大力 抗拉强度 上屈服力 上屈服强度 下屈服力 下屈服强度 规定非比例延伸力 规定非比例延伸强度 "
               "规定非比例延伸力1 规定非比例延伸强度1 规定总延伸力 规定总延伸强度 弹性模量 屈服点延伸率 "
               "最大力非比例伸长率 最大力总伸长率"),
         38, words("批号 编号 材质 规格 试验日期 试验人 形状 尺寸1 尺寸2 尺寸3 面积 原始标距 引伸计标距"),
         range({{1, 11}, {13, 14}})},
        {2,
         words("形状 尺寸1 尺寸2 尺寸3 面积 原始标距 试验温度 引伸计标距 最大压缩力 抗压强度 压缩屈服力 "
               "压缩屈服强度 "
               "规定非比例压缩力 规定非比例压缩应力 规定总压缩力 规定总压缩应力 弹性模量"),
         25, words("批号 编号 试验日期 试验人 形状 尺寸1 尺寸2 尺寸3 面积 原始标距"),
         range({{1, 9}, {11, 12}})},
        {3, words("形状 尺寸1 尺寸2 尺寸3 跨距 试验温度 最大力 抗弯强度 弹性模量"), 17,
         words("批号 编号 试验日期 试验人 形状 尺寸1 尺寸2 尺寸3 跨距"), range({{1, 8}, {10, 10}})},
        {4, words("钢号 形状 尺寸1 尺寸2 尺寸3 面积 原始标距 试验温度 引伸计标距 最大力 剪切强度"), 18,
         words("批号 编号 钢号 试验日期 试验人 形状 尺寸1 尺寸2 尺寸3 面积 原始标距"),
         range({{1, 10}, {12, 12}})},
        {5, words("材质 规格 厂家 类型 试验温度 面积 最大压缩力 抗压强度 W WU WO A值"), 17,
         words("批号 编号 材质 规格 试验日期 试验人 厂家 类型"), range({{1, 2}, {4, 6}, {8, 8}})},
        {6,
         words("宽度 剥离开始点 剥离结束点 分离速度 试验温度 剥离类型 最大力 最大剥离强度 最小力 "
               "最小剥离强度 平均力 "
               "平均剥离强度"),
         20, words("批号 编号 试验日期 试验人 宽度 剥离开始点 剥离结束点 分离速度"), range({{1, 4}, {6, 9}})},
        {7,
         words("品种 规格 强度级别 钢丝数目 钢丝直径 面积 原始标距 引伸计标距 断后标距 断后伸长率 最大力 "
               "抗拉强度 "
               "规定非比例延伸力 规定非比例延伸强度 规定总延伸力 规定总延伸强度 弹性模量 最大力总伸长 "
               "最大力总伸长率 屈强比"),
         27, words("批号 编号 品种 规格 试验日期 试验人 强度级别 钢丝数目 钢丝直径 面积 原始标距"),
         range({{1, 11}, {13, 13}})},
        {8,
         words("品种 规格 强度级别 钢丝直径 面积 原始标距 引伸计标距 断后标距 断后伸长率 断后面积 断面收缩率 "
               "最大力 抗拉强度 "
               "规定非比例延伸力 规定非比例延伸强度 规定总延伸力 规定总延伸强度 屈强比 最大力总伸长 "
               "最大力总伸长率"),
         29, words("批号 编号 品种 规格 试验日期 试验人 强度级别 钢丝直径 面积 原始标距"),
         range({{1, 9}, {11, 11}})},
        {9,
         words("试验方法 试验速度 面积 插入力1 拔出力1 拔出力10 插入护套力 护套保持力 自锁装置拔出力 "
               "导体附件最大力 "
               "导体附件抗拉强度"),
         19, words("批号 编号 试验日期 试验人 试验方法 试验速度 面积"), range({{1, 7}, {13, 13}})},
        {10, words("材质 规格 厚度 试验温度 最大力 撕裂强度"), 14,
         words("批号 编号 材质 规格 试验日期 试验人 厚度"), range({{1, 8}})},
        {11,
         words("类型 原始标距 宽度 厚度 试验温度 最大力 拉伸强度 断裂力 断裂拉伸强度 拉断时伸长 拉断伸长率 "
               "规定应力 "
               "定应力伸长率 规定伸长 定伸应力 屈服力 屈服点拉伸应力 屈服点伸长 屈服点伸长率"),
         27, words("批号 编号 类型 试验日期 试验人 原始标距 宽度 厚度"), range({{1, 9}})},
        {12, words("宽度 长度 试验温度 试验湿度 最大力 拉伸剪切强度 破坏类型"), 15,
         words("批号 编号 试验日期 试验人 宽度 长度"), range({{1, 8}})},
        {13, words("材质 规格 级别 试验温度 最大力 L1 L2 L3 Δ1 Δ2 Δ3"), 19,
         words("批号 编号 材质 规格 试验日期 试验人 级别"), range({{1, 11}, {13, 14}})},
        {14,
         words("品种 规格 强度级别 钢棒直径 面积 原始标距 引伸计标距 断后标距 断后伸长率 最大力 抗拉强度 "
               "规定非比例延伸力 "
               "规定非比例延伸强度 规定总延伸力 规定总延伸强度 屈强比 最大力总伸长 最大力总伸长率"),
         27, words("批号 编号 品种 规格 试验日期 试验人 强度级别 钢棒直径 面积 原始标距"),
         range({{1, 9}, {11, 11}})},
        {15, words("材质 规格 载荷P1 载荷P2 试验温度 最大力 △S1 △S2"), 16,
         words("批号 编号 材质 规格 试验日期 试验人 载荷P1 载荷P2"), range({{1, 9}})},
        {16, words("材质 规格 预载荷 主载荷 试验温度 厚度 试样个数 试验方法 P1 P2"), 18,
         words("批号 编号 材质 规格 试验日期 试验人 预载荷 主载荷"), range({{1, 9}})},
        {17,
         words("材质 润滑质 试验速度 冲头球形直径 压模孔径 垫模孔径 厚度 宽度 试验方法 试验温度 杯突值 "
               "最大扭距"),
         19,
         words("批号 编号 材质 试验日期 试验人 润滑质 试验速度 冲头球形直径 压模孔径 垫模孔径 厚度 宽度 "
               "试验方法"),
         range({{1, 14}})},
        {18, words("材质 规格 试验温度 F σ ω α S H h0 h1 h2 C Cres Crev"), 23,
         words("批号 编号 材质 试验日期 试验人"), range({{1, 7}})},
        {100,
         words("试样类型 测试项目 长度 宽度 厚度 直径 面积 系数 支座间距 含水率 最大力 强度 弹性模量 "
               "试验开始时间 "
               "试验结束时间 备注"),
         23,
         words("批号 编号 试样类型 测试项目 试验日期 试验人 长度 宽度 厚度 直径 面积 系数 支座间距 含水率"),
         range({{1, 12}})},
        {101,
         words("材质 规格 审核人 检测依据 检测设备 试验方式 试验方法 初拉力 自由高度 弹簧中径 弹簧外径 "
               "簧丝直径 有效圈数 "
               "总圈数 旋绕方向 弹簧节距 中心垂直度 热处理硬度 表面处理") +
             series("额定力值 额定高度 额定变形 力值上限 力值下限 高度上限 高度下限 变形上限 变形下限 "
                    "实际力值 实际高度 "
                    "实际变形 判定结果",
                    10) +
             series("分段刚度", 9),
         167, words("批号 编号 材质 规格 试验日期 试验人 审核人 检测依据 检测设备 试验方式 试验方法"),
         range({{1, 11}})},
        {102,
         words("材质 规格 审核人 检测依据 检测设备 试验方式 试验方法 初拉力 弹簧中径 弹簧外径 簧丝直径 "
               "有效圈数 总圈数 "
               "旋绕方向 弹簧节距 中心垂直度 热处理硬度 表面处理") +
             series("额定扭距 额定角度 扭距上限 扭距下限 角度上限 角度下限 实际扭距 实际角度 判定结果", 10) +
             series("分段刚度", 9),
         124, words("批号 编号 材质 规格 试验日期 试验人 审核人 检测依据 检测设备 试验方式 试验方法"),
         range({{1, 11}})},
    };
    return tables;
}

class ResultsSchemaTest : public ::testing::Test
{
protected:
    // One database made from the schema for the suite (the first user's
    // digest is slow on purpose); each test works on its own copy.
    static void SetUpTestSuite()
    {
        templateDir = new QTemporaryDir;
        // The directory is new, so the file cannot exist yet; CreateResultsDatabase throws on an
        // existing one.
        CreateResultsDatabase(templateDir->filePath("KovraTest.db"));
    }
    static void TearDownTestSuite()
    {
        delete templateDir;
        templateDir = nullptr;
    }

    // A failed ASSERT here makes gtest skip the test body, so no test runs on a missing copy. The
    // copy has to exist before the connection opens it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("KovraTest.db");
        ASSERT_TRUE(QFile::copy(templateDir->filePath("KovraTest.db"), file));
        connection.Open(file);
        set.SetConnection(&connection);
    }

    static QTemporaryDir *templateDir;

    // The set is shared by the whole test, so it is closed before it changes tables. It stays open
    // on the given table afterwards, and callers may go on asking it about that table's fields.
    QStringList columnsOf(const QString &table)
    {
        set.Close();
        set.SetTableName(table);
        set.Open();
        return set.FieldNames();
    }

    // Members are destroyed in reverse order: the set goes before the connection it points to, and
    // both go before the directory removes the file.
    QTemporaryDir dir;
    QString file;
    DbConnection connection;
    RecordSet set;
};

QTemporaryDir *ResultsSchemaTest::templateDir = nullptr;

} // namespace

TEST_F(ResultsSchemaTest, FortySixTables)
{
    // sqlite_master also lists SQLite's own sqlite_sequence table, which appears as soon as a
    // column is declared AUTOINCREMENT; such a column would therefore break the count below.
    set.SetSQL("select name from sqlite_master where type = 'table' order by name");
    set.Open();
    QStringList names;
    for (set.First(); !set.Eof(); set.Next())
        names << set.FieldByName("name").AsString();
    // 21 specimen tables, a staging twin for each, and the four auxiliary tables: 21 x 2 + 4 = 46.
    EXPECT_EQ(names.size(), 46);
    for (const TestTypeInfo &type : TestTypes) {
        EXPECT_TRUE(names.contains(QString::fromLatin1(type.table)));
        EXPECT_TRUE(names.contains(QStringLiteral("temp") + QString::fromLatin1(type.table)));
    }
    for (const char *aux : {"Sample", "login", "OverLoad", "fastsimplereport"})
        EXPECT_TRUE(names.contains(QLatin1String(aux))) << aux;
    EXPECT_FALSE(names.contains("SteelWire"));
}

TEST_F(ResultsSchemaTest, SpecimenTablesCarryTheirColumnsAtTheFixedPositions)
{
    const QStringList common = words("Num 批号 编号 试验日期 试验人 试验状态 curve analysis");
    for (const Expected &want : expectedTables()) {
        const QString table = TestTypeTable(want.code);
        SCOPED_TRACE(table.toStdString());
        // Leaves the set open on this table, which the blob check below relies on.
        const QStringList columns = columnsOf(table);
        const int n = int(columns.size());

        // Every named column, exactly once; as many columns as named or as the grids need.
        for (const QString &name : common + want.named)
            EXPECT_EQ(columns.count(name), 1) << name.toStdString();
        // Type 3 names 9 columns, with the common ones 17, just what its grids need; type 100
        // names 16, which makes 24 against a grid need of 23, so 24 is expected.
        EXPECT_EQ(n, std::max(int(common.size() + want.named.size()), want.gridColumns));
        // The loop above covers the named columns; this also rules out a repeated name among
        // columns added just to fill the grids.
        EXPECT_EQ(QSet<QString>(columns.begin(), columns.end()).size(), n);

        EXPECT_EQ(columns.indexOf("Num"), 0);
        EXPECT_EQ(columns.indexOf("试验状态"), n - 3);
        EXPECT_EQ(columns.indexOf("curve"), n - 2);
        EXPECT_EQ(columns.indexOf("analysis"), n - 1);
        // Only the last two columns are blobs. This has to run before the staging twin is read,
        // because columnsOf() reopens the same set on the other table.
        for (int c = 0; c < n; ++c)
            EXPECT_EQ(set.IsBlobField(c), c >= n - 2) << c;

        // The staging twin: the same columns in the same order.
        EXPECT_EQ(columnsOf(TestTypeStagingTable(want.code)), columns);
        EXPECT_EQ(SpecimenColumns(want.code), columns);

        // The dialog's inputs sit on the positions its staging grid shows.
        int inputsShown = 0;
        // value() gives an empty name for a position past the last column, which counts as no
        // input instead of failing an index check. The shorter list sets the target: type 5 has 8
        // inputs but 6 visible positions, so 6 must match; type 18 has 5 inputs and 7 positions,
        // so 5.
        for (int position : want.visible)
            inputsShown += want.inputs.contains(columns.value(position)) ? 1 : 0;
        EXPECT_EQ(inputsShown, std::min(want.inputs.size(), want.visible.size()));
    }
    // 19 lies in the gap between 18 and 100; an unknown code gives an empty list.
    EXPECT_TRUE(SpecimenColumns(19).isEmpty());
}

// A primary key or unique index on any of these three tables would make the second insert of the
// loop fail.
TEST_F(ResultsSchemaTest, SpecimenRowsNeedNoKeyAndMayRepeat)
{
    // Two forms can create rows in the same second: identical rows are fine.
    for (const char *table : {"Tension", "tempTension", "TorsionSpring"}) {
        for (int i = 0; i < 2; ++i)
            connection.Execute(
                QStringLiteral(R"(insert into "%1" ("Num", "批号") values ('2026121310301', '/'))")
                    .arg(QLatin1String(table)));
        set.Close();
        set.SetSQL(QStringLiteral("select * from %1").arg(QLatin1String(table)));
        set.Open();
        EXPECT_EQ(set.RecordCount(), 2) << table;
    }
    // The commit copies staged rows column for column.
    connection.Execute(R"(Insert Into Tension Select * from tempTension Where 试验状态 is null)");
    // The inserts left 试验状态 unset, so both staged rows pass the filter and join the two already
    // there: 2 + 2 = 4. "Select *" pairs columns by position, so the copy depends on the twin
    // having the same column order.
    set.Close();
    set.SetSQL("select * from Tension");
    set.Open();
    EXPECT_EQ(set.RecordCount(), 4);
}

TEST_F(ResultsSchemaTest, ResultsRecordRoundTripsThroughTheAnalysisColumn)
{
    // Each third byte holds the low 8 bits of its index, the rest stay zero. The record thus
    // starts with a zero byte and holds values above 127, so storing it as text would cut or
    // change it.
    QByteArray record(912, '\0');
    for (int i = 0; i < record.size(); i += 3)
        record[i] = char(i & 0xff);
    set.SetSQL("select * from Tension");
    set.Open();
    set.Append();
    set.FieldByName("Num").SetAsString("202612131030451");
    set.FieldByName("analysis").SetAsBytes(record);
    set.FieldByName("试验状态").SetAsString("未完成");
    set.Post();
    // Closing and reopening makes the checks read the row from the database, not from the buffer
    // of the edit.
    set.Close();
    set.Open();
    ASSERT_EQ(set.RecordCount(), 1);
    EXPECT_EQ(set.FieldByName("analysis").AsBytes().size(), 912);
    EXPECT_EQ(set.FieldByName("analysis").AsBytes(), record);
}

TEST_F(ResultsSchemaTest, AuxiliaryTables)
{
    EXPECT_EQ(columnsOf("login"), words("用户名 密码 权限"));
    EXPECT_EQ(columnsOf("OverLoad"), words("ID 过载试验力 过载开始时间 过载百分比"));
    EXPECT_EQ(columnsOf("fastsimplereport"), words("ID 项目名称 项目标题 通栏 表头 表尾"));
    // Only the first two columns have a fixed place; the other 47 are compared as a set, in any
    // order.
    const QStringList sample = columnsOf("Sample");
    EXPECT_EQ(sample.mid(0, 2), words("序号 名称"));
    EXPECT_EQ(QSet<QString>(sample.begin() + 2, sample.end()),
              QSet<QString>({"批号",     "编号",     "试验人",   "材质",     "规格",         "形状",
                             "尺寸1",    "尺寸2",    "尺寸3",    "面积",     "原始标距",     "跨距",
                             "钢号",     "厂家",     "类型",     "宽度",     "剥离开始点",   "剥离结束点",
                             "分离速度", "品种",     "强度级别", "钢丝数目", "钢丝直径",     "钢棒直径",
                             "试验方法", "试验速度", "厚度",     "长度",     "级别",         "载荷P1",
                             "载荷P2",   "预载荷",   "主载荷",   "润滑质",   "冲头球形直径", "压模孔径",
                             "垫模孔径", "试样类型", "测试项目", "直径",     "系数",         "支座间距",
                             "含水率",   "审核人",   "检测依据", "检测设备", "试验方式"}));
    // The set comparison hides duplicates; 2 + 47 = 49 rules them out.
    EXPECT_EQ(sample.size(), 49);

    // The overload log numbers its rows itself; the program writes only the three texts.
    set.Close();
    set.SetSQL("select * from OverLoad");
    set.Open();
    set.Append();
    set.FieldByName("过载试验力").SetAsString("12.50");
    set.Post();
    // The number must be readable in the current row right after Post, without reopening the set.
    EXPECT_FALSE(set.FieldByName("ID").AsString().isEmpty());
}

// The stored text must pass as a digest and match with exact case: a capital letter in the
// password is enough to be refused.
TEST_F(ResultsSchemaTest, TheFirstAdministratorKeepsOnlyADigest)
{
    set.SetTableName("login");
    set.Open();
    ASSERT_EQ(set.RecordCount(), 1);
    EXPECT_EQ(set.FieldByName("用户名").AsString(), "admin");
    EXPECT_EQ(set.FieldByName("权限").AsInteger(), 2);
    const QString stored = set.FieldByName("密码").AsString();
    EXPECT_TRUE(IsHashedPassword(stored));
    EXPECT_TRUE(CheckPassword("admin", stored));
    EXPECT_FALSE(CheckPassword("Admin", stored));

    // One row per user name.
    set.Append();
    set.FieldByName("用户名").SetAsString("admin");
    EXPECT_THROW(set.Post(), RecordSetError);
    // Drops the refused row, so the set is not left in the middle of an insert.
    set.Cancel();
}

// Puts a marker row in the file and closes the connection before the second creation is tried. One
// row afterwards shows that the refusal neither replaced nor emptied the file.
TEST_F(ResultsSchemaTest, AnExistingFileIsKept)
{
    connection.Execute(R"(insert into "Tension" ("Num") values ('kept'))");
    connection.Close();
    EXPECT_THROW(CreateResultsDatabase(file), RecordSetError);
    connection.Open(file);
    set.SetSQL("select * from Tension");
    set.Open();
    EXPECT_EQ(set.RecordCount(), 1);
}
