/*
 * Checks how fields get into and out of the designer's item table by the add and delete buttons.
 * SetUp stages a tension record and opens the designer, so each test starts with a filled field
 * list and an empty table. Tests select fields in the list, call the button handlers and read the
 * rows back with SQL in ID order. Deletes take their answers from the message service, and
 * database triggers stand for failing writes.
 */
#include "kovratest/reports/ReportFixture.h"

#include "ScopedValue.h"
#include "kovratest/reports/DefaultItemTitles.h"
#include "kovratest/reports/ReportItems.h"
#include "platform/RecordSetGrid.h"

#include <QListWidget>

namespace {

using Rows = std::vector<std::vector<QByteArray>>;

// Every test starts after both windows have run FormShow for test type 1.
class ReportItemsTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        makeWindows();
        openBoard("Tension", "B-1");
        ASSERT_TRUE(window->FormShow()); // stages the record the field list comes from
        ASSERT_TRUE(designer->FormShow());
    }

    Rows items()
    {
        return rows("select \"项目名称\", \"项目标题\", \"通栏\", \"表头\", \"表尾\" from fastsimplereport "
                    "order by ID");
    }

    // Replaces the whole selection with the given fields. The size check also guards first(),
    // which must not be called on an empty list; a failure ends this helper, not the test.
    void select(const QStringList &fields)
    {
        designer->FieldListBox->clearSelection();
        for (const QString &field : fields) {
            const auto found = designer->FieldListBox->findItems(field, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << field.toStdString();
            found.first()->setSelected(true);
        }
    }

    RecordSet &table() { return *module.ADOTableFastReport; }
};

// The row expected after an add: the three flags 通栏, 表头 and 表尾 all start as 否.
std::vector<QByteArray> item(const char *name, const char *title)
{
    return {name, title, "否", "否", "否"};
}

} // namespace

TEST_F(ReportItemsTest, DesignerShowEmptiesTheWorkTableAndListsTheDataColumns)
{
    EXPECT_EQ(designer->windowTitle(), "设计简单报表");
    EXPECT_EQ(designer->size(), QSize(662, 540));
    const struct
    {
        QToolButton *button;
        const char *caption;
        const char *hint;
    } buttons[] = {{designer->AddSpeedBtn, "添加", "添加数据字段"},
                   {designer->DelSpeedBtn, "删除", "删除数据字段"},
                   {designer->AddAllSpeedBtn, "添加全部", "添加全部数据字段"},
                   {designer->DelAllSpeedBtn, "删除全部", "删除全部数据字段"}};
    for (const auto &b : buttons) {
        EXPECT_EQ(b.button->text(), b.caption);
        EXPECT_EQ(b.button->toolTip(), b.hint);
    }
    EXPECT_EQ(designer->FieldListBox->toolTip(), "拖动鼠标或者按下Ctrl可以选择多行");
    EXPECT_EQ(designer->FieldListBox->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(designer->DBGrid1->toolTip(), "报表中的字段");

    // The list offers the specimen columns without the first one and the last three. They are
    // taken off from the end, so the column order is 试验状态, curve, analysis.
    QStringList expected = SpecimenColumns(1);
    EXPECT_EQ(expected.takeFirst(), "Num");
    for (const char *last : {"analysis", "curve", "试验状态"})
        EXPECT_EQ(expected.takeLast(), last);
    QStringList shown;
    for (int i = 0; i < designer->FieldListBox->count(); ++i)
        shown << designer->FieldListBox->item(i)->text();
    EXPECT_EQ(shown, expected);

    // Column 0 is hidden, so the five visible widths belong to columns 1 to 5, hence i + 1 below.
    ASSERT_EQ(designer->DBGrid1->ColumnCount(), 6);
    EXPECT_FALSE(designer->DBGrid1->ColumnVisible(0));
    const int widths[] = {150, 150, 30, 30, 30};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(designer->DBGrid1->ColumnWidth(i + 1), widths[i]) << i;

    // A row left from earlier use must not survive the next FormShow.
    execute("insert into fastsimplereport (\"项目名称\") values ('x')");
    ASSERT_TRUE(designer->FormShow());
    EXPECT_TRUE(items().empty());

    execute("drop table fastsimplereport");
    EXPECT_FALSE(designer->FormShow());
    EXPECT_EQ(messages.texts(), QStringList({"连接数据库失败！fastsimplereport表不存在！"}));
}

TEST_F(ReportItemsTest, AddTakesTheSelectedFieldsInListOrderWithDefaultTitles)
{
    designer->FieldListBox->clearSelection();
    designer->AddSpeedBtnClick();
    EXPECT_TRUE(items().empty());

    select({"最大力", "批号", "面积"}); // selection order does not matter, list order does
    designer->AddSpeedBtnClick();
    // Add looks up the default titles for test type 1, so 面积 and 最大力 get their units and 批号 stays
    // as it is.
    const Rows once = {item("批号", "批号"), item("面积", "面积(mm^2)"), item("最大力", "最大力(kN)")};
    EXPECT_EQ(items(), once);

    // Duplicates are allowed, and the selection survives an add; that is why a second click works
    // without selecting again.
    designer->AddSpeedBtnClick(); // the same again: every field twice, after the others
    Rows twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(items(), twice);
    EXPECT_EQ(designer->FieldListBox->selectedItems().size(), 3);

    designer->AddAllSpeedBtnClick();
    const Rows all = items();
    // Three rows from each of the two adds come first, so row i belongs to list entry i - 6.
    ASSERT_EQ(all.size(), 6u + designer->FieldListBox->count());
    for (size_t i = 6; i < all.size(); ++i) {
        EXPECT_EQ(all[i][0], designer->FieldListBox->item(int(i - 6))->text().toUtf8());
        EXPECT_EQ(all[i][1], all[i][0]); // no default titles here, also for 最大力
        for (int flag = 2; flag < 5; ++flag)
            EXPECT_EQ(all[i][size_t(flag)], QByteArray("否"));
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ReportItemsTest, AddAllOfAnEmptyListAddsNothing)
{
    designer->FieldListBox->clear();
    designer->AddAllSpeedBtnClick();
    EXPECT_TRUE(items().empty());
}

TEST_F(ReportItemsTest, WoodStrengthWithoutATestItemLeavesTheTitleEmpty)
{
    sys.CurrentTestType = 100;
    openBoard("Wood", "W-1");
    // The record is staged again after the board changes; otherwise the field list would still
    // show the tension columns and 强度 could not be selected.
    ASSERT_TRUE(window->FormShow());
    ASSERT_TRUE(designer->FormShow());
    select({"强度"});
    // No index source is registered yet, so there is no default title; the row is still added,
    // with an empty one.
    designer->AddSpeedBtnClick();
    // Index 10 titles 强度 as 平面抗拉强度(MPa) for the second row.
    const ScopedValue itemIndex(SetWoodTestItemIndexSource, [] { return 10; });
    designer->AddSpeedBtnClick();
    EXPECT_EQ(items(), (Rows{item("强度", ""), item("强度", "平面抗拉强度(MPa)")}));
}

TEST_F(ReportItemsTest, DeleteAsksAndRemovesTheCurrentRowOrEveryRow)
{
    // Empty table: the question still comes, Yes deletes nothing.
    messages.answers = {MsgAnswer::Yes};
    designer->DelSpeedBtnClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "确认删除数据？");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);

    select({"批号", "编号", "材质", "规格", "试验日期"});
    designer->AddSpeedBtnClick();
    ASSERT_EQ(items().size(), 5u);

    messages.shown.clear();
    messages.answers = {MsgAnswer::No};
    designer->DelAllSpeedBtnClick();
    EXPECT_EQ(items().size(), 5u);
    EXPECT_EQ(messages.texts(), QStringList({"确认删除全部数据？"}));

    // Row 2 is 编号. The first answer keeps it and the second deletes it, after which 材质 has moved
    // up to be the current row.
    table().SetRecNo(2); // the grid's highlighted row
    messages.answers = {MsgAnswer::No, MsgAnswer::Yes};
    designer->DelSpeedBtnClick();
    EXPECT_EQ(items().size(), 5u);
    designer->DelSpeedBtnClick();
    EXPECT_EQ(items(), (Rows{item("批号", "批号"), item("材质", "材质"), item("规格", "规格"),
                             item("试验日期", "试验日期")}));
    EXPECT_EQ(table().FieldByName("项目名称").AsString(), "材质"); // the next row is current

    messages.answers = {MsgAnswer::Yes};
    designer->DelAllSpeedBtnClick();
    EXPECT_TRUE(items().empty());
}

TEST_F(ReportItemsTest, AFailedRowIsCancelledAndTheErrorShown)
{
    execute("create trigger refuse before insert on fastsimplereport when new.\"项目名称\" = '材质' "
            "begin select raise(abort, 'item refused'); end");
    // The trigger refuses 材质, the third in list order. The two rows before it stay, and 规格 after
    // it is not tried.
    select({"批号", "编号", "材质", "规格"});
    designer->AddSpeedBtnClick();
    EXPECT_EQ(items(), (Rows{item("批号", "批号"), item("编号", "编号")}));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains("item refused"));
    // Browse state means the refused insert was cancelled; a row still pending could be posted by
    // the next move.
    EXPECT_EQ(table().GetState(), RecordSet::State::Browse);
    // Nothing half-filled is posted by the next action.
    table().First();
    table().Next();
    EXPECT_EQ(items().size(), 2u);

    messages.shown.clear();
    // This pass also runs in list order and stops at 材质, so it adds two rows to the two already
    // there.
    designer->AddAllSpeedBtnClick();
    const Rows all = items();
    ASSERT_EQ(all.size(), 4u); // 批号 and 编号 of this pass, then the refusal
    EXPECT_EQ(messages.shown.size(), 1u);

    // A closed work table is an error shown, not a crash.
    table().Close();
    messages.shown.clear();
    designer->AddSpeedBtnClick();
    EXPECT_EQ(messages.shown.size(), 1u);
    // One answer for each of the two deletes; with the table closed, Yes still removes nothing.
    messages.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    designer->DelSpeedBtnClick();
    designer->DelAllSpeedBtnClick();
    // items() runs its own query on the connection, so it can count the rows while the record set
    // is closed.
    EXPECT_EQ(items().size(), 4u);
}
