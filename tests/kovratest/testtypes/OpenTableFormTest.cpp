/*
 * Drives the open dialog without a person: a fixture shows it with a fixed clock, presses its
 * controls and compares what reaches the board, the two queries and the message list. In database
 * mode a column and a value select rows through the main query, while previews go through the sub
 * data source. In file mode OK imports an exported text file, adding a row, rewriting two scratch
 * files and filling the record in memory. That record is a global pointer, which the fixture
 * redirects for the length of a test. The import tests start from known old contents, so that a
 * refused or rolled back import can be told from one that left traces.
 */
#include "kovratest/testtypes/OpenTableForm.h"

#include "../../common/SettingsTestSupport.h"
#include "../records/TestDataFixture.h"
#include "../specimens/SpecimenFixture.h"
#include "ScopedValue.h"
#include "common/CurveFile.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "platform/DropDownComboBox.h"
#include "platform/RecordSetGrid.h"
#include "platform/TestFiles.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace {

// The single-digit month, day, hour, minute and second show how the key is built: 2007, 3, 5, 9, 7
// and 2 joined without padding give the Num 200735972 expected below.
const QDateTime ImportClock(QDate(2007, 3, 5), QTime(9, 7, 2));

// Returns void because ASSERT_TRUE needs it; a failed open leaves only this helper, and the
// calling test runs on. The bytes are flushed when the QFile goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A board that counts its re-displays.
class CountingBoard : public TDataBoardFrame
{
public:
    using TDataBoardFrame::TDataBoardFrame;
    // Goes up only when the open command re-displays the rows; a cancelled or empty open must
    // leave it alone.
    int shown = 0;
    // Goes up after an open command whatever its outcome, unlike shown.
    int refreshed = 0;

protected:
    // The overrides count instead of calling the base, so none of the base's display work runs in
    // the test.
    void ShowRecordSetAfterDialog() override { ++shown; }
    void RefreshInputsAfterOpen() override { ++refreshed; }
};

} // namespace

class OpenTableTest : public SpecimenFixture
{
protected:
    void SetUp() override
    {
        SpecimenFixture::SetUp();
        // The global pointer is kept so that TearDown can put it back before record, a member of
        // this fixture, is destroyed.
        savedRecord = AnalysisResult;
        AnalysisResult = &record;
    }
    void TearDown() override
    {
        AnalysisResult = savedRecord;
        SpecimenFixture::TearDown();
    }

    std::unique_ptr<TOpenTable> openDialog()
    {
        // The caller owns the dialog, so its scope decides when the dialog goes away.
        auto dialog = std::make_unique<TOpenTable>(board.get());
        // Must be set before an import starts, since the new row's Num comes from this clock.
        dialog->clock = [] { return ImportClock; };
        // show() returns at once where exec() would block, so the test can press the buttons
        // itself.
        dialog->show();
        return dialog;
    }

    // Rows of a table with 批号 set (null when not given).
    void addLots(const QString &table, const std::vector<std::optional<QString>> &lots)
    {
        // Num starts again from 1 on each call, so a second call for the same table would repeat
        // the keys.
        int n = 0;
        for (const auto &lot : lots) {
            std::map<QString, QString> values{{"Num", QString::number(++n)}, {"试验状态", "已完成"}};
            // A lot that was not given is left out of the insert and stays null, while an empty
            // string is stored as an empty text. The tests rely on the difference.
            if (lot)
                values["批号"] = *lot;
            insertRow(table, values);
        }
    }

    // The columns an exported file of a type carries: 1 .. FieldCount-4.
    static QStringList lineColumns(int32_t code)
    {
        const QStringList all = SpecimenColumns(code);
        // The second argument of mid is a length. With 20 columns it takes indexes 1 to 16,
        // leaving out Num at 0 and the last three at 17 to 19.
        return all.mid(1, all.size() - 4);
    }

    TempInstallFolder install;
    // Stands in for the global results record during a test and starts zeroed.
    ANALYSISRESULT record{};
    ANALYSISRESULT *savedRecord = nullptr;
};

TEST_F(OpenTableTest, ShowListsTheColumnsAndStartsInDatabaseMode)
{
    const auto dialog = openDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("打开记录集"));
    EXPECT_EQ(dialog->size(), QSize(505, 433));
    EXPECT_EQ(dialog->GroupBox3->title(), QString(11, ' '));
    EXPECT_TRUE(dialog->BitBtn1->isDefault());

    // Every column but Num, curve and analysis, in stored order.
    const QStringList all = SpecimenColumns(1);
    QStringList listed;
    // With 20 stored columns the list would hold 17: index 0 and the last two are left out, one
    // column more than an exported file carries.
    for (int i = 0; i < dialog->QueryByComboBox->count(); ++i)
        listed << dialog->QueryByComboBox->itemText(i);
    EXPECT_EQ(listed, all.mid(1, all.size() - 3));
    EXPECT_TRUE(listed.contains(QStringLiteral("试验状态")));
    EXPECT_EQ(dialog->QueryByComboBox->currentIndex(), 0);
    EXPECT_EQ(dialog->QuerySpanComboBox->count(), 0);
    EXPECT_EQ(dialog->BrowseDBGrid->GetDataSource(), nullptr);

    // Reads the controls anew on each call. The first three belong to database mode and the last
    // two to file mode, so exactly one group should be true.
    auto enabled = [&] {
        return std::vector<bool>{dialog->QueryByComboBox->isEnabled(), dialog->QuerySpanComboBox->isEnabled(),
                                 dialog->BrowseBitBtn->isEnabled(), dialog->FileNameEdit->isEnabled(),
                                 dialog->BrowseFileBitBtn->isEnabled()};
    };
    EXPECT_TRUE(dialog->DataBaseModeRadioBtn->isChecked());
    EXPECT_FALSE(dialog->FileModeRadioBtn->isChecked());
    EXPECT_EQ(enabled(), std::vector<bool>({true, true, true, false, false}));
    // Index 2 rather than 0, so that the last check can tell a kept choice from one reset to the
    // start.
    dialog->QueryByComboBox->setCurrentIndex(2);
    dialog->FileModeRadioBtn->click();
    EXPECT_FALSE(dialog->DataBaseModeRadioBtn->isChecked());
    EXPECT_EQ(enabled(), std::vector<bool>({false, false, false, true, true}));
    dialog->DataBaseModeRadioBtn->click();
    EXPECT_EQ(enabled(), std::vector<bool>({true, true, true, false, false}));
    EXPECT_EQ(dialog->QueryByComboBox->currentIndex(), 2);
}

TEST_F(OpenTableTest, ValueListHoldsEachTextOnceWhereItFirstOccurs)
{
    {
        // The inner block destroys this dialog before rows are added, so the next one starts with
        // an empty value list.
        const auto dialog = openDialog();
        dialog->QueryByComboBox->setCurrentText(QStringLiteral("批号"));
        dialog->QuerySpanComboBoxDropDown();
        EXPECT_EQ(dialog->QuerySpanComboBox->count(), 0) << "an empty table lists nothing";
    }
    // Eight rows give five items: the second "b" and the second "a" are dropped, and the null
    // joins the empty text before it.
    addLots("Tension", {"b", "a", "b", "B", "b ", "", std::nullopt, "a"});
    const auto dialog = openDialog();
    dialog->QueryByComboBox->setCurrentText(QStringLiteral("批号"));
    dialog->BrowseBitBtnClick();
    // The preview must be attached here, or the later check that it was let go would pass without
    // testing anything.
    ASSERT_NE(module.SubDataSource->DataSet(), nullptr);

    // Goes through the combo box's own popup, where the other steps call the handler directly.
    dialog->QuerySpanComboBox->showPopup();
    QStringList values;
    for (int i = 0; i < dialog->QuerySpanComboBox->count(); ++i)
        values << dialog->QuerySpanComboBox->itemText(i);
    // Case and trailing blanks count; empty and null give one empty item.
    EXPECT_EQ(values, QStringList({"b", "a", "B", "b ", ""}));
    // Dropping down lets the preview go.
    EXPECT_EQ(module.SubDataSource->DataSet(), nullptr);
    dialog->QuerySpanComboBox->hidePopup();

    // Another column leaves the list until it drops down again.
    dialog->QueryByComboBox->setCurrentText(QStringLiteral("Num"));
    dialog->QueryByComboBox->setCurrentText(QStringLiteral("试验状态"));
    EXPECT_EQ(dialog->QuerySpanComboBox->count(), 5);
    // The refill replaces the five old items. All eight rows carry the same status, so one item is
    // left.
    dialog->QuerySpanComboBoxDropDown();
    ASSERT_EQ(dialog->QuerySpanComboBox->count(), 1);
    EXPECT_EQ(dialog->QuerySpanComboBox->itemText(0), QStringLiteral("已完成"));
}

TEST_F(OpenTableTest, PreviewShowsTheMatchingRowsLaidOutPerType)
{
    struct Case
    {
        // The test type whose layout is checked; position is a column index in the preview grid.
        int32_t code;
        int position;
        bool visible;
        // False is a demand too: the colour must then differ from white, just as a false width80
        // requires a width other than 80.
        bool white;
        bool width80;
    };
    // Several pairs sit on either side of a change in the layout. For type 1, column 12 is shown
    // and 13 hidden; for type 13, columns 8 and 9 are both shown but differ in colour and width.
    const std::vector<Case> cases{
        {1, 0, false, false, false},    {1, 1, true, true, true},      {1, 10, false, false, false},
        {1, 12, true, true, true},      {1, 13, false, false, false},  {13, 8, true, true, true},
        {13, 9, true, false, false},    {13, 12, false, false, false}, {17, 14, true, false, true},
        {100, 10, true, true, false},   {101, 11, true, true, true},   {101, 12, false, false, false},
        {102, 12, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.code << " position " << c.position);
        // The type is switched before the dialog is built, because the dialog takes its columns
        // and layout from it.
        useType(c.code);
        const auto dialog = openDialog();
        dialog->BrowseBitBtnClick();
        ASSERT_EQ(dialog->BrowseDBGrid->GetDataSource(), module.SubDataSource);
        // Stops the test before the calls below use an index the grid does not have.
        ASSERT_GT(dialog->BrowseDBGrid->ColumnCount(), c.position);
        EXPECT_EQ(dialog->BrowseDBGrid->ColumnVisible(c.position), c.visible);
        EXPECT_EQ(dialog->BrowseDBGrid->ColumnColor(c.position) == QColor(255, 255, 255), c.white);
        EXPECT_EQ(dialog->BrowseDBGrid->ColumnWidth(c.position) == 80, c.width80);
    }
}

TEST_F(OpenTableTest, OkOpensTheRowsWhoseColumnEqualsTheValue)
{
    // Seven rows: three "x", one "y", one with a quote, one empty and one null.
    addLots("Tension", {"x", "y", "x", "a'b", "", std::nullopt, "x"});
    struct Case
    {
        QString value;
        int32_t count;
    };
    // A quote is part of the value; the empty value does not match null; no
    // row matched leaves the set closed, as deleting every row leaves it.
    for (const Case &c : std::vector<Case>{{"x", 3}, {"none", 0}, {"a'b", 1}, {"", 1}}) {
        SCOPED_TRACE(c.value.toStdString());
        // Clears the count of the previous pass, so that a stale 3 cannot be taken for a new
        // result.
        board->nRecordCount = 0;
        const auto dialog = openDialog();
        dialog->QueryByComboBox->setCurrentText(QStringLiteral("批号"));
        dialog->QuerySpanComboBoxDropDown();
        // No row holds "none", so findText gives -1 and nothing is selected; the branch below then
        // adds the item by hand.
        dialog->QuerySpanComboBox->setCurrentIndex(dialog->QuerySpanComboBox->findText(c.value));
        if (c.value == "none") {
            dialog->QuerySpanComboBox->addItem(c.value);
            dialog->QuerySpanComboBox->setCurrentText(c.value);
        }
        dialog->BitBtn1->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(board->nRecordCount, c.count);
        RecordSet *records = module.testADOQuery;
        // Asserted because the field reads below need an open set.
        ASSERT_EQ(records->Active(), c.count > 0);
        if (c.count > 0) {
            EXPECT_EQ(records->RecordCount(), c.count);
            EXPECT_EQ(records->RecNo(), 1);
            EXPECT_EQ(records->FieldByName("批号").AsString(), c.value);
        }
    }
    // Finding no row is an ordinary outcome and brings up no message.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OpenTableTest, AColumnTheTableLacksIsRefusedAndTheBoardShowsNothing)
{
    addLots("Tension", {"x"});
    // A value the dialog would not produce by itself here, so the -1 below must have been written
    // by the refusal.
    board->nRecordCount = 5;
    const auto dialog = openDialog();
    // The whole text has to be taken as one column name. Read as a condition it would match rows
    // instead of being refused.
    dialog->QueryByComboBox->addItem(QStringLiteral("批号 = 'x' or 1"));
    dialog->QueryByComboBox->setCurrentIndex(dialog->QueryByComboBox->count() - 1);
    dialog->BitBtn1->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(board->nRecordCount, -1);
    // A refusal still closes the dialog as accepted; the caller learns of it from the count of -1.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(OpenTableTest, CancelClosesOnlyTheDialogsQuery)
{
    addLots("Tension", {"x", "y"});
    module.testADOQuery->SetConnection(module.MainADOConnection);
    module.testADOQuery->SetSQL("select * from Tension");
    module.testADOQuery->Open();
    // Moves to row 2, because a query that was closed and opened again would stand on row 1 and be
    // noticed.
    module.testADOQuery->Last();
    // Both ways out are tried: the cancel button, and reject(), which is what QDialog calls for
    // the Escape key.
    for (bool escape : {false, true}) {
        // The flag is cleared on each pass, or the first cancel would satisfy the check of the
        // second.
        board->bOpenCancelled = false;
        const auto dialog = openDialog();
        dialog->QuerySpanComboBoxDropDown();
        if (escape)
            dialog->reject();
        else
            dialog->BitBtn2->click();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(module.SubADOQuery->Active());
        EXPECT_TRUE(board->bOpenCancelled);
        EXPECT_TRUE(module.testADOQuery->Active());
        EXPECT_EQ(module.testADOQuery->RecNo(), 2);
    }
}

TEST_F(OpenTableTest, TheBoardsOpenCommandShowsOnlyOpenedRows)
{
    addLots("Tension", {"x", "x"});
    CountingBoard counting(1);
    struct Case
    {
        const char *what;
        // Plays the operator's part while the dialog is up.
        std::function<void(TOpenTable &)> act;
        int shown;
    };
    const std::vector<Case> cases{
        {"rows opened",
         [](TOpenTable &d) {
             d.QueryByComboBox->setCurrentText("批号");
             d.QuerySpanComboBoxDropDown();
             d.BitBtn1->click();
         },
         1},
        {"no row matched",
         [](TOpenTable &d) {
             // The value list is still empty, so Qt makes the first added item the current one and
             // no explicit selection is needed.
             d.QuerySpanComboBox->addItem("none");
             d.BitBtn1->click();
         },
         0},
        {"cancelled", [](TOpenTable &d) { d.BitBtn2->click(); }, 0},
    };
    // RunModal is static, so the replacement set in the loop must not outlive this test.
    const ScopedValue modal(TDataBoardFrame::RunModal);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        counting.shown = 0;
        // Starts as true so that the hook can see the open command clear it before the dialog
        // runs.
        counting.bOpenCancelled = true;
        // Set again on each pass because it refers to the loop's current case. It returns the
        // dialog's result as a modal run would.
        TDataBoardFrame::RunModal = [&](QDialog &dialog) {
            // Detached while the dialog runs.
            EXPECT_EQ(module.MainDataSource->DataSet(), nullptr);
            EXPECT_FALSE(counting.bOpenCancelled);
            dialog.show();
            // The hook receives a plain QDialog; the cast holds because the open command is the
            // only thing running here and it shows a TOpenTable.
            c.act(static_cast<TOpenTable &>(dialog));
            return dialog.result();
        };
        counting.OpenToolButtonClick();
        EXPECT_EQ(counting.shown, c.shown);
        // The data source is attached again after all three outcomes, including the cancel.
        EXPECT_EQ(module.MainDataSource->DataSet(), module.testADOQuery);
    }
    // One refresh for each of the three commands, though only one of them showed rows.
    EXPECT_EQ(counting.refreshed, 3);
}

class OpenTableImportTest : public OpenTableTest
{
protected:
    void SetUp() override
    {
        OpenTableTest::SetUp();
        // The type comes first: the dialog, the Bend rows and the file's columns below must all
        // belong to type 3.
        useType(3);
        // An older row an interruption left staged, and a finished one.
        insertRow("Bend", {{"Num", "1"}, {"批号", "old"}, {"试验状态", "未更新"}});
        insertRow("Bend", {{"Num", "2"}, {"批号", "done"}, {"试验状态", "已完成"}});
        // Recognisable old contents for the two scratch files, so that a failed import can be
        // shown to have left them alone.
        writeFile(install.path("tmp.crv"), "old curve");
        writeFile(install.path("tmp.dat"), "old results");
        // 12.5 has an exact binary form, so the tests may compare it with plain equality.
        record.fSo = 12.5f;
    }

    TestDataFixture bendFile() const
    {
        // A complete, valid file; the refusal tests take a copy and spoil one thing in it.
        TestDataFixture file;
        file.id = 3;
        file.name = QStringLiteral("金属材料弯曲试验(三点)(GB/T14452-93)");
        file.columns = lineColumns(3);
        for (const QString &column : file.columns)
            file.values << column + "-v";
        // Positions count from the first exported column, not from Num, so 0 is 批号.
        file.values[0] = QStringLiteral("B-7");
        file.values[2] = QStringLiteral("2007-03-05 09:07:02");
        // This marker must come back as no value, while the "0" after it must stay a real zero
        // text.
        file.values[3] = QStringLiteral("(null)");
        file.values[4] = QStringLiteral("0");
        // The six numbers follow the curve header: force, deformation, displacement, stress,
        // strain, time. The negative and the four-decimal values exercise the number format.
        file.points = {{1.5, 0.25, 3, 4.125, 0.0005, 0.02}, {-2, 0, 0, 0, 0, 123.4567}};
        file.record = AwkwardRecord();
        return file;
    }

    // Runs the import through the dialog's OK in file mode.
    void import(const QString &path)
    {
        const auto dialog = openDialog();
        dialog->FileModeRadioBtn->click();
        dialog->FileNameEdit->setText(path);
        dialog->BitBtn1->click();
        // Holds for refused files as well, so the tests must judge success by the messages and the
        // count.
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }

    void expectNothingChanged()
    {
        // Also shows that no row was added.
        EXPECT_EQ(column("Bend", "Num"), QStringList({"1", "2"}));
        // A successful import would have finished the staged row 1, so 未更新 shows that this step
        // was not reached or was undone.
        EXPECT_EQ(column("Bend", "试验状态"), QStringList({"未更新", "已完成"}));
        EXPECT_EQ(fileBytes(install.path("tmp.crv")), QByteArray("old curve"));
        EXPECT_EQ(fileBytes(install.path("tmp.dat")), QByteArray("old results"));
        EXPECT_EQ(record.fSo, 12.5f);
    }
};

TEST_F(OpenTableImportTest, AddsTheRowWithItsCurveAndResultsAndFinishesTheStagedRows)
{
    const QString path = install.outside("bend.txt");
    writeFile(path, bendFile().bytes());
    board->nRecordCount = 0;
    import(path);
    EXPECT_TRUE(messages.shown.empty());

    // The key has no running number.
    EXPECT_EQ(column("Bend", "Num"), QStringList({"1", "2", "200735972"}));
    // Row 1 was staged and is finished together with the new row; row 2 was finished before.
    EXPECT_EQ(column("Bend", "试验状态"), QStringList({"已完成", "已完成", "已完成"}));
    EXPECT_EQ(column("Bend", "批号").at(2), QStringLiteral("B-7"));
    const QStringList columns = lineColumns(3);
    EXPECT_EQ(column("Bend", columns[2]).at(2), QStringLiteral("2007-03-05 09:07:02"));
    // The "(null)" marker of the file reads back empty.
    EXPECT_EQ(column("Bend", columns[3]).at(2), QString());
    EXPECT_EQ(column("Bend", columns[4]).at(2), QStringLiteral("0"));
    EXPECT_EQ(column("Bend", columns.last()).at(2), columns.last() + "-v");

    // The set holds the rows that were staged, on its first row.
    EXPECT_EQ(board->nRecordCount, 2);
    RecordSet *records = module.testADOQuery;
    // Rows 1 and 200735972. Row 2 now has the same status but was not staged, so it stays out.
    EXPECT_EQ(records->RecordCount(), 2);
    EXPECT_EQ(records->RecNo(), 1);

    // Values are written with four decimals and parted by two tabs, so 0.02 becomes 0.0200. Lines
    // end in CR LF and the text is GBK.
    const QByteArray curve =
        toGbk(QStringLiteral("数据量：2\r\n试验力\t\t变形\t\t位移\t\t应力\t\t应变\t\t时间\r\n"
                             "1.5000\t\t0.2500\t\t3.0000\t\t4.1250\t\t0.0005\t\t0.0200\r\n"
                             "-2.0000\t\t0.0000\t\t0.0000\t\t0.0000\t\t0.0000\t\t123.4567\r\n"));
    EXPECT_EQ(fileBytes(install.path("tmp.crv")), curve);
    EXPECT_EQ(fileBytes(install.path("tmp.dat")), AwkwardRecord());
    // The imported row is the second of the two; the first is the older staged row, which has no
    // such curve.
    records->Last();
    EXPECT_EQ(records->FieldByName("curve").AsBytes(), curve);
    EXPECT_EQ(records->FieldByName("analysis").AsBytes(), AwkwardRecord());
    // The record in memory took the same bytes (its flags read as bools).
    ANALYSISRESULT expected{};
    // Both sides pass through the same conversion, because flag bytes may change when read as
    // bools and the raw file bytes need not match.
    ASSERT_TRUE(SetAnalysisResultBytes(expected, AwkwardRecord()));
    EXPECT_EQ(AnalysisResultBytes(record), AnalysisResultBytes(expected));
    // Rules out that the record simply kept its value from SetUp.
    EXPECT_NE(record.fSo, 12.5f);
}

TEST_F(OpenTableImportTest, NoPointsGiveTheCountAndHeaderOnly)
{
    TestDataFixture file = bendFile();
    // Only the points go; the row and the results record are still imported, so the count below is
    // 2 again.
    file.points.clear();
    const QString path = install.outside("empty.txt");
    writeFile(path, file.bytes());
    import(path);
    EXPECT_EQ(fileBytes(install.path("tmp.crv")),
              toGbk(QStringLiteral("数据量：0\r\n试验力\t\t变形\t\t位移\t\t应力\t\t应变\t\t时间\r\n")));
    EXPECT_EQ(board->nRecordCount, 2);
}

TEST_F(OpenTableImportTest, RefusedFilesChangeNothing)
{
    struct Case
    {
        const char *what;
        // A function, not a path, so that the file is written when its case runs. The spoiled
        // files share one name, and writing them up front would leave only the last for all the
        // cases.
        std::function<QString()> path;
        QString message;
        QString caption;
    };
    auto fileWith = [this](std::function<void(TestDataFixture &)> change) {
        // Captures change by value, since the returned function runs after fileWith has ended and
        // its parameter is gone.
        return [this, change] {
            TestDataFixture file = bendFile();
            change(file);
            const QString path = install.outside("refused.txt");
            writeFile(path, file.bytes());
            return path;
        };
    };
    const QString mismatch = QStringLiteral("试验数据文件不匹配!");
    const std::vector<Case> cases{
        {"no name", [] { return QString(); }, "文件名为空！", "错误"},
        {"no such file", [this] { return install.outside("missing.txt"); }, "文件名为空！", "错误"},
        {"a folder", [this] { return install.path("Control"); }, "文件名为空！", "错误"},
        {"another type", fileWith([](TestDataFixture &f) { f.id = 1; }), mismatch, "警告"},
        {"a bad column line", fileWith([](TestDataFixture &f) { f.columns[5] = "x"; }), mismatch, "警告"},
        {"too many points", fileWith([](TestDataFixture &f) { f.count = 30001; }), mismatch, "警告"},
        {"a short record", fileWith([](TestDataFixture &f) { f.record.chop(10); }), mismatch, "警告"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, so that a size of 1 means exactly one message for this file.
        messages.shown.clear();
        // A refused file must leave the count as it was, unlike a failure in the database, which
        // sets it to -1.
        board->nRecordCount = 7;
        import(c.path());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(messages.shown[0].caption, c.caption);
        // The name errors carry no icon; the mismatches show the warning one.
        EXPECT_EQ(messages.shown[0].icon, c.caption == "警告" ? MsgIcon::Warning : MsgIcon::None);
        EXPECT_EQ(board->nRecordCount, 7);
        expectNothingChanged();
    }
}

TEST_F(OpenTableImportTest, AFailureAfterTheRowWasAddedRollsTheImportBack)
{
    // The file is valid, so it passes the checks and the import fails only at the insert. The
    // fixture's own rows went in before the trigger existed.
    exec("create trigger refuse before insert on Bend begin select raise(abort, 'refused'); end");
    const QString path = install.outside("bend.txt");
    writeFile(path, bendFile().bytes());
    import(path);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("有错误！"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("警告"));
    EXPECT_EQ(board->nRecordCount, -1);
    // The undo has to cover the scratch files and the record in memory as well as the table.
    expectNothingChanged();
}

// Pictures of both modes for a person to look at; runs only when
// KOVRA_SCREENSHOT_DIR names a folder.
TEST_F(OpenTableTest, Screenshots)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    addLots("Tension", {"2007-01", "2007-02", "2007-01"});
    const auto dialog = openDialog();
    dialog->QueryByComboBox->setCurrentText("批号");
    dialog->QuerySpanComboBoxDropDown();
    dialog->BrowseBitBtnClick();
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    dialog->grab().save(out + "/open-table-database.png");
    dialog->FileModeRadioBtn->click();
    // Only fills the edit for the picture; OK is never pressed, so the path need not exist.
    dialog->FileNameEdit->setText("/home/operator/拉伸1.txt");
    QApplication::processEvents();
    dialog->grab().save(out + "/open-table-file.png");
}
