#include "kovratest/specimens/NewTableForm.h"

#include "NewTableFixture.h"
#include "ScopedValue.h"
#include "common/CodeTables.h"
#include "kovratest/specimens/MultiNewTableForm.h"
#include "platform/RecordSetGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <utility>
#include <vector>

namespace {

class NewTableTest : public NewTableFixture
{
protected:
    // The staged row as stored: column name to text.
    std::map<QString, QString> storedRow(const QString &table, int row)
    {
        std::map<QString, QString> values;
        for (const QString &name : SpecimenColumns(sys.CurrentTestType)) {
            if (name == "curve" || name == "analysis")
                continue;
            values[name] = column(table, name).value(row);
        }
        return values;
    }

    QStringList visibleColumns(const TNewTable &dialog)
    {
        QStringList names;
        const QStringList all = SpecimenColumns(sys.CurrentTestType);
        for (int p = 0; p < dialog.BrowseDBGrid->ColumnCount(); ++p) {
            if (dialog.BrowseDBGrid->ColumnVisible(p))
                names << all.value(p);
        }
        return names;
    }
};

TEST_F(NewTableTest, DialogFrameAndControls)
{
    TNewTable dialog;
    EXPECT_EQ(dialog.objectName(), "NewTable");
    EXPECT_EQ(dialog.windowTitle(), "新建");
    EXPECT_EQ(dialog.size(), QSize(436, 579));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog.SamplePageControl->count(), 21);
    const char *order[] = {"TensionTabSheet",
                           "CompressTabSheet",
                           "BendTabSheet",
                           "ShearTabSheet",
                           "WheelCompressTabSheet",
                           "PeelTabSheet",
                           "SteelStrandTabSheet",
                           "VehicleWireTabSheet",
                           "WoodTabSheet",
                           "TearTabSheet",
                           "SpringTabSheet",
                           "TorsionSpringTabSheet",
                           "RubberTensionTabSheet",
                           "AdhesiveShearTabSheet",
                           "MetalScaffoldingTabSheet",
                           "SteelWireStrandTabSheet",
                           "SteelBarsTabSheet",
                           "HuiTanTabSheet",
                           "SlippageTabSheet",
                           "MetalsCuppingTabSheet",
                           "PressboardPresspaperTabSheet"};
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(dialog.SamplePageControl->widget(i)->objectName(), order[i]);
        EXPECT_EQ(dialog.SamplePageControl->tabText(i), "试样信息");
        // Designed: every tab but the pressboard sheet's.
        EXPECT_EQ(dialog.SamplePageControl->isTabVisible(i), i != 20) << i;
    }
    EXPECT_EQ(dialog.GroupBox3->title(), "试样模板");
    const std::pair<QPushButton *, const char *> buttons[] = {{dialog.SaveSampleModalBitBtn, "保存模板"},
                                                              {dialog.DelSampleModalBitBtn, "删除模板"},
                                                              {dialog.NewTableBitBtn, "新建"},
                                                              {dialog.NewMultiTableBitBtn, "成批新建"},
                                                              {dialog.DelTableBitBtn, "删除"},
                                                              {dialog.OKBitBtn, "确定"},
                                                              {dialog.CancelBitBtn, "取消"}};
    for (const auto &[button, caption] : buttons)
        EXPECT_EQ(button->text(), caption);
    EXPECT_TRUE(dialog.OKBitBtn->isDefault());
    EXPECT_EQ(dialog.BrowseDBGrid->size(), QSize(435, 183));
    EXPECT_EQ(dialog.BrowseDBGrid->GetDataSource(), nullptr);

    // Inputs start with their design texts: "0.0" where a rule then only
    // applies to a cleared edit, empty where it applies to an untouched one.
    const std::pair<const char *, const char *> initial[] = {
        {"Edit1_11", "0.0"}, {"Edit1_12", "0.0"}, {"Edit1_8", "0.0"}, {"Edit7_9", ""},
        {"Edit7_10", "0.0"}, {"Edit16_8", ""},    {"Edit17_8", ""},   {"Edit19_7", "0.0"},
        {"Edit18_8", "0.0"}, {"Edit13_6", ""},    {"Edit14_5", ""},   {"Edit9_11", ""},
        {"Edit1_3", ""},     {"Edit6_5", "0.0"}};
    for (const auto &[name, text] : initial)
        EXPECT_EQ(dialog.EditNamed(name)->text(), text) << name;
    EXPECT_FALSE(dialog.ComboNamed("ComboBox5_8")->isEditable());
    EXPECT_TRUE(dialog.ComboNamed("ComboBox1_7")->isEditable());
    EXPECT_EQ(dialog.findChild<QLabel *>("SampleLWLabel1_0")->text(), "试样尺寸(长*宽):");
    EXPECT_EQ(dialog.findChild<QLabel *>("Label20_3")->text(), "规格:");
    EXPECT_EQ(dialog.findChild<QLabel *>("Label9_14")->text(), "含水率(%):");
}

// Every code shows its own sheet alone, its own templates in stored order,
// today's date, the selector on its first entry, buttons and counters reset.
TEST_F(NewTableTest, ShowPreparesTheSheetOfEveryCode)
{
    for (const TestTypeInfo &type : TestTypes) {
        insertRow("Sample",
                  {{"序号", QString::number(type.code)}, {"名称", QString("模板B%1").arg(type.code)}});
        insertRow("Sample",
                  {{"序号", QString::number(type.code)}, {"名称", QString("模板A%1").arg(type.code)}});
    }
    insertRow("Sample", {{"序号", "55"}, {"名称", "孤立"}});

    std::vector<int32_t> codes;
    for (const TestTypeInfo &type : TestTypes)
        codes.push_back(type.code);
    codes.push_back(55);
    for (int32_t code : codes) {
        SCOPED_TRACE(code);
        useType(code);
        module.SubADOQuery->Close();
        auto dialog = openDialog();
        const SpecimenEntry *entry = FindSpecimenEntry(code);

        QStringList visible;
        for (int i = 0; i < dialog->SamplePageControl->count(); ++i) {
            if (dialog->SamplePageControl->isTabVisible(i))
                visible << dialog->SamplePageControl->widget(i)->objectName();
        }
        QStringList templates;
        for (int i = 0; i < dialog->SampleModalListBox->count(); ++i)
            templates << dialog->SampleModalListBox->item(i)->text();

        if (entry) {
            EXPECT_EQ(visible, QStringList{entry->sheet});
            EXPECT_EQ(dialog->SamplePageControl->currentWidget()->objectName(), entry->sheet);
            EXPECT_EQ(templates, (QStringList{QString("模板B%1").arg(code), QString("模板A%1").arg(code)}));
            EXPECT_EQ(dialog->DateNamed(entry->datePicker)->date(), QDate::currentDate());
            if (entry->selector) {
                EXPECT_EQ(dialog->ComboNamed(entry->selector)->currentIndex(), 0);
            }
            EXPECT_TRUE(module.SubADOQuery->Active());
            EXPECT_EQ(module.SubADOQuery->SQL(),
                      "select * from " + DbConnection::QuoteName(TestTypeStagingTable(code)));
        } else {
            EXPECT_TRUE(visible.isEmpty());
            EXPECT_EQ(templates, QStringList{"孤立"});
            EXPECT_FALSE(module.SubADOQuery->Active());
        }
        EXPECT_FALSE(dialog->OKBitBtn->isEnabled());
        EXPECT_FALSE(dialog->DelTableBitBtn->isEnabled());
        EXPECT_FALSE(dialog->DelSampleModalBitBtn->isEnabled());
        for (QPushButton *button : {dialog->SaveSampleModalBitBtn, dialog->NewTableBitBtn,
                                    dialog->NewMultiTableBitBtn, dialog->CancelBitBtn})
            EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(dialog->SelectedTemplateIndex, 0);
        EXPECT_EQ(dialog->RowCounter, 0);
        EXPECT_EQ(dialog->BrowseDBGrid->GetDataSource(), nullptr);
        EXPECT_TRUE(messages.shown.empty());
    }
}

// The slippage loads are compared with the curve's forces as they stand:
// their captions name the force unit in force when the dialog shows.
TEST_F(NewTableTest, SlippageLoadCaptionsNameTheForceUnit)
{
    useType(15);
    const std::pair<float, const char *> machines[] = {{5, "(N):"}, {100, "(kN):"}};
    for (const auto &[capacity, unit] : machines) {
        SCOPED_TRACE(capacity);
        sys.CurMaxLoad = capacity;
        auto dialog = openDialog();
        for (const char *load : {"7", "8"}) {
            auto *label = dialog->findChild<QLabel *>(QStringLiteral("Label19_") + load);
            ASSERT_NE(label, nullptr) << load;
            EXPECT_EQ(label->text(), QStringLiteral("载荷P%1").arg(load[0] - '6') + unit);
        }
    }
}

// Rows left in the staging table by a report stay out of sight until a row is
// staged; then the grid lists them with it.
TEST_F(NewTableTest, ReportRowsShowOnlyOnceARowIsStaged)
{
    insertRow("tempTension", {{"Num", "1"}, {"试验状态", "已完成"}});
    auto dialog = openDialog();
    EXPECT_EQ(dialog->BrowseDBGrid->model()->rowCount(), 0);
    dialog->NewTableBitBtnClick();
    EXPECT_EQ(dialog->BrowseDBGrid->model()->rowCount(), 2);
}

TEST_F(NewTableTest, IdentifiersFromTheClockAndTheRowCounter)
{
    auto dialog = openDialog();
    for (int i = 0; i < 3; ++i)
        dialog->NewTableBitBtnClick();
    EXPECT_EQ(column("tempTension", "Num"), (QStringList{"2007359470", "2007359471", "2007359472"}));
    EXPECT_EQ(dialog->RowCounter, 3);

    // Padded fields would be a different identifier: 2026-12-13 23:59:58.
    EXPECT_EQ(SpecimenIdentifier(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 58)), 12), "2026121323595812");

    // A new showing starts again at 0.
    dialog.reset();
    auto again = openDialog();
    again->NewTableBitBtnClick();
    EXPECT_EQ(column("tempTension", "Num").value(3), "2007359470");
}

// A code without an entry stages nothing and says nothing, but the counter
// advances and "确定" is enabled.
TEST_F(NewTableTest, UnknownCodeStagesNothing)
{
    useType(55);
    auto dialog = openDialog();
    dialog->NewTableBitBtnClick();
    EXPECT_EQ(dialog->RowCounter, 1);
    EXPECT_TRUE(dialog->OKBitBtn->isEnabled());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(programEnds, 0);
}

// While a numeric input of the sheet that is shown and enabled holds a text
// that is neither empty nor a number, "新建" and "成批新建" stage nothing and
// say the text after the column's name, with the operator back in the field;
// the dialog stays and a number then stages.
TEST_F(NewTableTest, NoRowWhileANumericInputHoldsNoNumber)
{
    const struct
    {
        int32_t code;
        const char *input;
        const char *text;
        const char *column;
    } cases[] = {
        {1, "Edit1_8", ".", "尺寸1"},       {1, "Edit1_11", ".", "面积"},
        {1, "Edit1_12", "-", "原始标距"},   {2, "Edit2_6", "+", "尺寸1"},
        {3, "Edit3_6", ".", "尺寸1"},       {3, "Edit3_9", "-", "跨距"},
        {4, "Edit4_7", "-.", "尺寸1"},      {6, "Edit6_5", "+", "宽度"},
        {6, "Edit6_8", "1-", "分离速度"},   {7, "Edit7_9", ".", "钢丝直径"},
        {7, "Edit7_10", ".", "面积"},       {8, "Edit16_8", "-", "钢丝直径"},
        {14, "Edit17_8", "+.", "钢棒直径"}, {14, "Edit17_10", "-", "原始标距"},
        {100, "Edit9_7", "x", "长度"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.code).arg(c.input).toStdString());
        useType(c.code);
        messages.shown.clear();
        auto dialog = openDialog();
        int rangeAsked = 0;
        dialog->runRangeDialog = [&](TMultiNewTable &) {
            ++rangeAsked;
            return int(QDialog::Rejected);
        };
        setText(*dialog, c.input, c.text);
        EXPECT_TRUE(messages.shown.empty());

        dialog->NewTableBitBtnClick();
        dialog->NewMultiTableBitBtnClick();
        const QString said = QString("%1：“%2”不是有效的数字!").arg(c.column, c.text);
        EXPECT_EQ(messages.texts(), (QStringList{said, said}));
        EXPECT_EQ(dialog->focusWidget(), dialog->EditNamed(c.input));
        const QString staging = TestTypeStagingTable(c.code);
        EXPECT_EQ(rowCount(staging), 0);
        EXPECT_EQ(rangeAsked, 0);
        EXPECT_EQ(dialog->RowCounter, 0);
        EXPECT_FALSE(dialog->OKBitBtn->isEnabled());
        EXPECT_EQ(programEnds, 0);
        EXPECT_TRUE(dialog->isVisible());

        setText(*dialog, c.input, "5");
        dialog->NewTableBitBtnClick();
        EXPECT_EQ(column(staging, c.column), QStringList{"5"});
        EXPECT_EQ(messages.shown.size(), 2u);
        exec("delete from " + DbConnection::QuoteName(staging));
    }
}

// A numeric input nobody can reach (hidden by the shape, disabled by the wood
// item) refuses no row; it is staged empty where it holds no number, whatever
// put the text there, and as it is where it holds one.
TEST_F(NewTableTest, NumericInputsOutOfUseStageEmptyForNoNumber)
{
    auto dialog = openDialog();
    QComboBox *shape = dialog->ComboNamed("ComboBox1_7");
    shape->setCurrentIndex(1);
    setText(*dialog, "Edit1_9", "0.0-");
    shape->setCurrentIndex(0);
    setText(*dialog, "Edit1_8", "10");
    dialog->NewTableBitBtnClick();
    dialog->runRangeDialog = [](TMultiNewTable &range) {
        range.RangeEdit->setText("1-2");
        range.OKBitBtnClick();
        return range.result();
    };
    dialog->NewMultiTableBitBtnClick();
    shape->setCurrentIndex(1);
    setText(*dialog, "Edit1_9", "3");
    shape->setCurrentIndex(0);
    dialog->NewTableBitBtnClick();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(column("tempTension", "尺寸1"), QStringList(4, "10"));
    EXPECT_EQ(column("tempTension", "尺寸2"), (QStringList{"", "", "", "3"}));
    dialog.reset();

    // A template puts a text into the diameter, which 内结合强度 leaves disabled.
    useType(100);
    insertRow("Sample", {{"序号", "100"},
                         {"名称", "W"},
                         {"测试项目", "内结合强度"},
                         {"长度", "3"},
                         {"宽度", "4"},
                         {"直径", "x"}});
    auto wood = openDialog();
    wood->SampleModalListBox->setCurrentRow(0);
    wood->SampleModalListBoxClick();
    ASSERT_EQ(wood->EditNamed("Edit9_10")->text(), "x");
    ASSERT_FALSE(wood->EditNamed("Edit9_10")->isEnabled());
    wood->NewTableBitBtnClick();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(column("tempWood", "长度"), QStringList{"3"});
    EXPECT_EQ(column("tempWood", "直径"), QStringList{""});
}

struct FillCase
{
    int32_t code;
    std::vector<std::pair<QString, QString>> inputs;
    std::vector<std::pair<QString, QString>> stored;
};

// Rows of every kind of input through the fill: empty rules on the exact empty
// text only, text or number forms, blanks kept, the gauge length, dates.
TEST_F(NewTableTest, FillWritesEachTypesColumns)
{
    const FillCase cases[] = {
        {1,
         {{"Edit1_1", "B1"},
          {"Edit1_2", "7"},
          {"Edit1_3", "Q235"},
          {"Edit1_4", "φ10"},
          {"Edit1_6", "王工"},
          {"Edit1_8", "10"},
          {"Edit1_11", ""},
          {"Edit1_12", ""}},
         {{"批号", "B1"},
          {"编号", "7"},
          {"材质", "Q235"},
          {"规格", "φ10"},
          {"试验人", "王工"},
          {"形状", "圆材"},
          {"尺寸1", "10"},
          {"尺寸2", "0.0"},
          {"尺寸3", "0.0"},
          {"面积", "100.0"},
          {"原始标距", "0"},
          {"引伸计标距", "50"},
          {"试验日期", QDate::currentDate().toString("yyyy-MM-dd")},
          {"试验状态", "未更新"},
          {"试验温度", ""},
          {"Num", "2007359470"}}},
        // Untouched "0.0" is no empty text; a blank is kept where the input takes any text.
        {1, {{"Edit1_11", "0.0"}, {"Edit1_3", " "}}, {{"面积", "0.0"}, {"材质", " "}}},
        {2, {{"Edit2_9", ""}, {"Edit2_10", ""}}, {{"面积", "100.0"}, {"原始标距", "0"}, {"形状", "圆材"}}},
        {3, {{"Edit3_9", ""}}, {{"跨距", "100.0"}}},
        {4, {{"Edit4_3", "45#"}, {"Edit4_10", ""}}, {{"钢号", "45#"}, {"面积", "100.0"}}},
        {5, {{"Edit5_3", "橡胶"}}, {{"材质", "橡胶"}, {"厂家", "一号厂家"}, {"类型", "前轮"}}},
        {6, {{"Edit6_5", "25"}, {"Edit6_8", ""}}, {{"宽度", "25"}, {"分离速度", ""}, {"剥离开始点", "0.0"}}},
        {7,
         {{"Edit7_9", "5"}, {"Edit7_10", ""}, {"Edit7_11", ""}},
         {{"面积", "100"}, {"原始标距", "0"}, {"钢丝直径", "5"}, {"钢丝数目", "2"}}},
        {8, {{"Edit16_9", ""}, {"Edit16_10", "250"}}, {{"面积", "100"}, {"原始标距", "250"}}},
        {9,
         {{"Edit8_7", ""}, {"Edit8_6", "50"}},
         {{"面积", ""}, {"试验速度", "50"}, {"试验方法", "拔插试验"}}},
        {10, {{"Edit10_7", "2"}}, {{"厚度", "2"}}},
        // Empty from the start: the rule applies to an untouched edit.
        {11, {{"Edit13_7", "6"}}, {{"原始标距", "0"}, {"宽度", "6"}, {"厚度", "0"}, {"类型", "1型"}}},
        {12, {}, {{"宽度", "0"}, {"长度", "0"}}},
        {13, {}, {{"级别", "A级"}}},
        {14, {{"Edit17_9", ""}}, {{"面积", "100"}, {"原始标距", "0.0"}}},
        {15, {{"Edit19_7", ""}, {"Edit19_8", ""}}, {{"载荷P1", "0.0"}, {"载荷P2", "0"}}},
        {16, {{"Edit18_7", ""}, {"Edit18_8", ""}}, {{"预载荷", "0.0"}, {"主载荷", "0"}}},
        // The edit captioned "规格:" fills 材质; 规格 gets nothing.
        {17,
         {{"Edit20_3", "DC04"}, {"ComboBox20_13", "E643-78"}},
         {{"材质", "DC04"}, {"试验方法", "E643-78"}}},
        {18, {{"Edit21_3", "纸板"}}, {{"材质", "纸板"}, {"规格", ""}}},
        {100,
         {{"Edit9_3", "刨花板"}, {"Edit9_14", "8"}},
         {{"试样类型", "刨花板"}, {"测试项目", "内结合强度"}, {"含水率", "8"}}},
        {101, {{"Edit11_7", "李"}}, {{"审核人", "李"}, {"试验方式", "拉伸"}}},
        {102, {{"Edit12_9", "扭簧机"}}, {{"检测设备", "扭簧机"}, {"试验方式", "左旋"}}},
    };
    for (const FillCase &c : cases) {
        SCOPED_TRACE(c.code);
        useType(c.code);
        auto dialog = openDialog();
        for (const auto &[input, text] : c.inputs)
            setText(*dialog, input, text);
        dialog->NewTableBitBtnClick();
        const QString staging = TestTypeStagingTable(c.code);
        ASSERT_EQ(rowCount(staging), 1);
        const auto row = storedRow(staging, 0);
        for (const auto &[name, text] : c.stored)
            EXPECT_EQ(row.count(name) ? row.at(name) : "<no column>", text) << name.toStdString();
        EXPECT_EQ(row.at("试验状态"), "未更新");
        EXPECT_TRUE(messages.shown.empty());
        exec("delete from " + DbConnection::QuoteName(staging));
    }
}

TEST_F(NewTableTest, GaugeLengthAndDatesOfTheirOwnInputs)
{
    sys.CurGaugeLength = 12.5;
    auto dialog = openDialog();
    dialog->NewTableBitBtnClick();
    EXPECT_EQ(column("tempTension", "引伸计标距"), QStringList{"12.5"});

    useType(102);
    auto torsion = openDialog();
    torsion->DateNamed("DateTimePicker12_5")->setDate(QDate(2007, 3, 5));
    torsion->NewTableBitBtnClick();
    EXPECT_EQ(column("tempTorsionSpring", "试验日期"), QStringList{"2007-03-05"});
}

// The grid lays the staging table out per type: Num and the state and bytes
// hidden, the inputs' columns shown at 80 pixels in white.
TEST_F(NewTableTest, StagingGridLayout)
{
    const std::pair<int32_t, QStringList> visible[] = {
        {1,
         {"批号", "编号", "材质", "规格", "试验日期", "试验人", "形状", "尺寸1", "尺寸2", "尺寸3", "面积",
          "原始标距", "引伸计标距"}},
        // Wheel compression hides its date and tester. Where a table has
        // more columns than the highest position laid out, the state and
        // stored-data columns are still hidden.
        {5, {"批号", "编号", "材质", "规格", "厂家", "类型"}},
        {100,
         {"批号", "编号", "试样类型", "测试项目", "试验日期", "试验人", "长度", "宽度", "厚度", "直径",
          "面积", "系数"}},
        {102,
         {"批号", "编号", "材质", "规格", "试验日期", "试验人", "审核人", "检测依据", "检测设备", "试验方式",
          "试验方法"}},
    };
    for (const auto &[code, names] : visible) {
        SCOPED_TRACE(code);
        useType(code);
        auto dialog = openDialog();
        dialog->NewTableBitBtnClick();
        EXPECT_EQ(visibleColumns(*dialog), names);
    }

    for (const TestTypeInfo &type : TestTypes) {
        SCOPED_TRACE(type.code);
        useType(type.code);
        auto dialog = openDialog();
        dialog->NewTableBitBtnClick();
        DbGrid &grid = *dialog->BrowseDBGrid;
        const QStringList columns = SpecimenColumns(type.code);
        ASSERT_EQ(grid.ColumnCount(), columns.size());
        // Positions, not names: Num and the last hidden position.
        EXPECT_FALSE(grid.ColumnVisible(0));
        EXPECT_FALSE(grid.ColumnVisible(FindSpecimenEntry(type.code)->hidden.back().to));
        EXPECT_EQ(grid.ColumnWidth(1), 80);
        EXPECT_EQ(grid.ColumnColor(1), QColor(255, 255, 255));
        EXPECT_NE(grid.ColumnColor(grid.ColumnCount() - 1), QColor(255, 255, 255));
        for (const char *name : {"试验状态", "curve", "analysis"})
            EXPECT_FALSE(grid.ColumnVisible(int(columns.indexOf(QString::fromUtf8(name))))) << name;
    }
}

// A staging table without one of the type's columns: one warning, no row, the
// way out asked for once, and the dialog still enables "确定".
TEST_F(NewTableTest, StagingTableLackingAColumn)
{
    exec("alter table tempTension drop column \"规格\"");
    auto dialog = openDialog();
    dialog->NewTableBitBtnClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "新建数据记录未成功，请检查数据库是否存在或者匹配!");
    EXPECT_EQ(messages.shown[0].caption, "警告对话框");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(rowCount("tempTension"), 0);
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(dialog->RowCounter, 1);
    EXPECT_TRUE(dialog->OKBitBtn->isEnabled());
    EXPECT_EQ(dialog->BrowseDBGrid->GetDataSource(), module.SubDataSource);
    EXPECT_EQ(module.SubADOQuery->GetState(), RecordSet::State::Browse);
}

TEST_F(NewTableTest, DeleteAsksAndRemovesTheClickedRow)
{
    auto dialog = openDialog();
    for (int i = 0; i < 3; ++i)
        dialog->NewTableBitBtnClick();
    DbGrid &grid = *dialog->BrowseDBGrid;

    // No: nothing deleted, the button disabled again.
    grid.setCurrentIndex(grid.model()->index(1, 1));
    dialog->BrowseDBGridCellClick(1);
    EXPECT_TRUE(dialog->DelTableBitBtn->isEnabled());
    messages.answers = {MsgAnswer::No};
    dialog->DelTableBitBtnClick();
    EXPECT_EQ(messages.shown.back().text, "确认删除数据？");
    EXPECT_EQ(messages.shown.back().buttons, MsgButtons::YesNo);
    EXPECT_FALSE(dialog->DelTableBitBtn->isEnabled());
    EXPECT_EQ(rowCount("tempTension"), 3);

    // Yes after a click in the second row: exactly that row goes.
    grid.setCurrentIndex(grid.model()->index(1, 2));
    dialog->BrowseDBGridCellClick(2);
    messages.answers = {MsgAnswer::Yes};
    dialog->DelTableBitBtnClick();
    EXPECT_EQ(column("tempTension", "Num"), (QStringList{"2007359470", "2007359472"}));
    EXPECT_FALSE(dialog->DelTableBitBtn->isEnabled());
}

// Committing: the staged rows join the specimen table with an older row still
// "未更新", all become "未完成"; a report's copy in another state is not
// copied but leaves the staging table too.
TEST_F(NewTableTest, OkCommitsStagedRowsAsTheRecordSet)
{
    insertRow("Tension", {{"Num", "older"}, {"试验状态", "未更新"}});
    insertRow("Tension", {{"Num", "done"}, {"试验状态", "已完成"}});
    insertRow("tempTension", {{"Num", "report"}, {"试验状态", "已完成"}});
    auto dialog = openDialog();
    for (int i = 0; i < 3; ++i)
        dialog->NewTableBitBtnClick();
    dialog->OKBitBtnClick();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(column("Tension", "Num"),
              (QStringList{"older", "done", "2007359470", "2007359471", "2007359472"}));
    EXPECT_EQ(column("Tension", "试验状态"), (QStringList{"未完成", "已完成", "未完成", "未完成", "未完成"}));
    EXPECT_EQ(rowCount("tempTension"), 0);

    RecordSet &records = *module.testADOQuery;
    ASSERT_TRUE(records.Active());
    EXPECT_EQ(records.SQL(), "Select * from \"Tension\" Where 试验状态 = '未更新'");
    EXPECT_EQ(records.RecordCount(), 4);
    EXPECT_EQ(records.RecNo(), 1);
    EXPECT_EQ(records.FieldByName("Num").AsString(), "older");
    EXPECT_EQ(board->nRecordCount, 4);
    // The queries of the dialog are closed by its close.
    EXPECT_FALSE(module.SubADOQuery->Active());
    EXPECT_FALSE(module.SampleADOQuery->Active());
}

// The dialog keeps the count it committed; the wiring hands it to the board
// of the committed type only.
TEST_F(NewTableTest, OkReturnsTheCommittedCount)
{
    const ScopedValue savedKeep(TNewTable::KeepRecordCount);
    std::vector<std::pair<int32_t, int32_t>> kept;
    TNewTable::KeepRecordCount = [&](int32_t code, int32_t count) { kept.emplace_back(code, count); };
    auto dialog = openDialog();
    EXPECT_FALSE(dialog->CommittedCount);
    dialog->NewTableBitBtnClick();
    dialog->NewTableBitBtnClick();
    dialog->OKBitBtnClick();

    EXPECT_EQ(dialog->CommittedCount, std::optional<int32_t>(2));
    EXPECT_EQ(kept, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
    EXPECT_EQ(board->nRecordCount, 0);
}

// Spring and torsion-spring rows go to their own tables and boards.
TEST_F(NewTableTest, OkCommitsIntoTheCurrentTypesTable)
{
    auto tension = std::make_unique<TDataBoardFrame>(1);
    tension->nRecordCount = 9;
    useType(102);
    auto dialog = openDialog();
    dialog->NewTableBitBtnClick();
    dialog->OKBitBtnClick();
    EXPECT_EQ(rowCount("TorsionSpring"), 1);
    EXPECT_EQ(rowCount("Spring"), 0);
    EXPECT_EQ(board->nRecordCount, 1);
    EXPECT_EQ(tension->nRecordCount, 9);
}

TEST_F(NewTableTest, OkWithEveryStagedRowDeleted)
{
    auto dialog = openDialog();
    for (int i = 0; i < 2; ++i)
        dialog->NewTableBitBtnClick();
    messages.defaultAnswer = MsgAnswer::Yes;
    for (int i = 0; i < 2; ++i) {
        dialog->BrowseDBGridCellClick(1);
        dialog->DelTableBitBtnClick();
    }
    ASSERT_EQ(rowCount("tempTension"), 0);
    board->nRecordCount = 5;
    dialog->OKBitBtnClick();
    EXPECT_EQ(rowCount("Tension"), 0);
    EXPECT_TRUE(module.testADOQuery->Active());
    EXPECT_EQ(module.testADOQuery->RecordCount(), 0);
    EXPECT_EQ(board->nRecordCount, -1);
}

// Cancel discards every staged row and leaves the record set and the board as
// they were; Esc is Cancel.
TEST_F(NewTableTest, CancelAndEscDiscardTheStagedRows)
{
    insertRow("Tension", {{"Num", "kept"}, {"试验状态", "未完成"}});
    module.testADOQuery->SetSQL("select * from Tension");
    module.testADOQuery->Open();
    board->nRecordCount = 1;

    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        insertRow("tempTension", {{"Num", "report"}, {"试验状态", "已完成"}});
        auto dialog = openDialog();
        dialog->NewTableBitBtnClick();
        dialog->NewTableBitBtnClick();
        if (esc)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            dialog->CancelBitBtnClick();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_TRUE(dialog->isHidden());
        EXPECT_EQ(rowCount("tempTension"), 0);
        EXPECT_EQ(column("Tension", "Num"), QStringList{"kept"});
        EXPECT_TRUE(module.testADOQuery->Active());
        EXPECT_EQ(module.testADOQuery->SQL(), "select * from Tension");
        EXPECT_EQ(board->nRecordCount, 1);
    }
}

// Enter presses "确定" only while it is enabled.
TEST_F(NewTableTest, EnterActsAsOkOnlyWhileEnabled)
{
    auto dialog = openDialog();
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    dialog->NewTableBitBtnClick();
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(rowCount("Tension"), 1);
}

// A failure while emptying the staging table undoes the copy: the staged rows
// stay staged, the specimen table and the board are as before, and the next
// OK copies each row once.
TEST_F(NewTableTest, FailureInTheEmptyingStepUndoesTheCopy)
{
    exec("create trigger keep before delete on tempTension begin select raise(abort, '暂存表被锁定'); end");
    board->nRecordCount = 3;
    auto dialog = openDialog();
    dialog->NewTableBitBtnClick();
    dialog->NewTableBitBtnClick();
    dialog->OKBitBtnClick();

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains("暂存表被锁定")) << messages.shown[0].text.toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(rowCount("Tension"), 0);
    EXPECT_EQ(rowCount("tempTension"), 2);
    EXPECT_EQ(board->nRecordCount, 3);
    EXPECT_FALSE(module.testADOQuery->Active());

    exec("drop trigger keep");
    auto next = openDialog();
    next->NewTableBitBtnClick();
    next->OKBitBtnClick();
    EXPECT_EQ(rowCount("Tension"), 3);
    EXPECT_EQ(rowCount("tempTension"), 0);
    EXPECT_EQ(board->nRecordCount, 3);
}

// What was typed into a grid cell and not yet stored: OK commits it, Cancel
// drops it.
TEST_F(NewTableTest, PendingCellEditReachesTheSpecimenTable)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        auto dialog = openDialog();
        dialog->NewTableBitBtnClick();
        DbGrid &grid = *dialog->BrowseDBGrid;
        const QModelIndex cell = grid.model()->index(0, 2); // 编号
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->setText("A-17");
        if (ok)
            dialog->OKBitBtnClick();
        else
            dialog->CancelBitBtnClick();
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(rowCount("tempTension"), 0);
    }
    EXPECT_EQ(column("Tension", "编号"), QStringList{"A-17"});
}

// The board's command: controls detached while the dialog runs, freed after,
// re-display only when the dialog committed rows (a cancel after an earlier
// commit shows nothing again), controls attached again.
TEST_F(NewTableTest, BoardRunsTheDialogInItsCallingOrder)
{
    struct Board : TDataBoardFrame
    {
        using TDataBoardFrame::TDataBoardFrame;
        void ReadSpecimenInputs() override { ++shown; }
        int shown = 0;
    };
    Board own(1);
    module.MainDataSource->SetDataSet(module.testADOQuery);
    const ScopedValue saved(TDataBoardFrame::RunModal);
    QPointer<QDialog> seen;
    int commits = 0;
    for (bool ok : {false, true, false}) {
        TDataBoardFrame::RunModal = [&](QDialog &dialog) {
            seen = &dialog;
            EXPECT_EQ(dialog.parent(), &own);
            EXPECT_EQ(module.MainDataSource->DataSet(), nullptr);
            auto &table = static_cast<TNewTable &>(dialog);
            table.show();
            table.clock = [] { return FixedClock; };
            table.NewTableBitBtnClick();
            if (ok)
                table.OKBitBtnClick();
            else
                table.CancelBitBtnClick();
            return table.result();
        };
        own.NewSubMenuClick();
        commits += ok ? 1 : 0;
        EXPECT_TRUE(seen.isNull());
        EXPECT_EQ(module.MainDataSource->DataSet(), module.testADOQuery);
        EXPECT_EQ(own.shown, commits);
        EXPECT_EQ(own.nRecordCount, commits);
    }
}

TEST_F(NewTableTest, BoardsAreFoundByCode)
{
    EXPECT_EQ(DataBoardOf(1), board.get());
    EXPECT_EQ(DataBoardOf(55), nullptr);
    {
        TDataBoardFrame spring(101);
        EXPECT_EQ(DataBoardOf(101), &spring);
        EXPECT_EQ(spring.nBatchFrom, 0);
        EXPECT_EQ(spring.nBatchTo, 0);
        EXPECT_TRUE(spring.strBatchPrefix.isEmpty());
    }
    EXPECT_EQ(DataBoardOf(101), nullptr);
    TDataBoardFrame unknown(55);
    EXPECT_EQ(DataBoardOf(55), nullptr);
}

} // namespace
