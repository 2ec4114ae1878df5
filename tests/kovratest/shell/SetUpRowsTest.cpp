// Each entry into a data board sets it up with a quick-new row carrying the
// last batch. On the whole program: a batch open, three tension entries with
// other boards between, and a quit leave every table with the rows it held,
// except a set-up row the operator typed into.
#include "StartupFormsFixture.h"

#include "ScopedValue.h"
#include "kovratest/testtypes/DataBoardFrame.h"

#include <QTest>

#include <map>
#include <vector>

namespace {

class SetUpRows : public StartupFormsFixture, public ::testing::WithParamInterface<bool>
{
protected:
    // Batch B5-01 of three specimens, opened on the tension board and the
    // first saved, as a tested specimen is: quick new carries the batch from now on.
    void openBatch()
    {
        {
            DbConnection db;
            db.Open(root + "/KovraTest.db");
            for (const char *num : {"b1", "b2", "b3"})
                db.Execute(QStringLiteral(
                               "INSERT INTO \"Tension\" (\"Num\", \"批号\", \"编号\", \"材质\", \"规格\", "
                               "\"试验状态\", \"试验日期\") VALUES (?, 'B5-01', ?, 'Q235', 'φ10', "
                               "'未完成', '2007-03-01')"),
                           {QString::fromLatin1(num), QString::fromLatin1(num).toUpper()});
        }
        TDataBoardFrame *board = DataBoardOf(1);
        ASSERT_NE(board, nullptr);
        const ScopedValue modal(TDataBoardFrame::RunModal, [board](QDialog &) {
            RecordSet &q = *MainDataModule->testADOQuery;
            q.Close();
            q.SetConnection(MainDataModule->MainADOConnection);
            q.SetSQL(QStringLiteral("select * from \"Tension\" where \"批号\" = 'B5-01' order by \"Num\""));
            q.Open();
            board->nRecordCount = q.RecordCount();
            return int(QDialog::Accepted);
        });
        board->OpenToolButtonClick();
        QCoreApplication::processEvents();
        board->SaveToolButtonClick();
        QCoreApplication::processEvents();
        ASSERT_EQ(board->strCarriedValues.at(0), QStringLiteral("B5-01"));
    }

    // A tension entry shows its set-up row: 1/1, the batch carried, no number.
    void expectSetUpRow()
    {
        QCoreApplication::processEvents();
        TDataBoardFrame *board = DataBoardOf(1);
        EXPECT_EQ(board->RecNoPanel->text(), QStringLiteral("1/1"));
        EXPECT_EQ(boardEdit("TensionTestData", QStringLiteral("批号"))->text(), QStringLiteral("B5-01"));
        EXPECT_EQ(boardEdit("TensionTestData", QStringLiteral("编号"))->text(), QString());
    }
};

TEST_P(SetUpRows, TensionEntriesAndAQuitLeaveOnlyTheRowsTheOperatorTouched)
{
    const bool typeIntoOne = GetParam();
    startWith(0);
    openBatch();
    std::vector<StoredRow> expected;
    for (const StoredRow &row : storedRows(QStringLiteral("Tension")))
        if (row.at(QStringLiteral("批号")) == "B5-01")
            expected.push_back(row);
    ASSERT_EQ(expected.size(), 3u);
    messages.defaultAnswer = MsgAnswer::Yes;

    frame->CompressionTestDataSubMenuClick();
    frame->SimpleTensionTestDataSubMenuClick();
    expectSetUpRow();
    frame->ShearTestDataSubMenuClick();
    frame->ReHeTensionTestDataSubMenuClick();
    expectSetUpRow();
    std::optional<StoredRow> typed;
    if (typeIntoOne) {
        DbEdit *number = boardEdit("TensionTestData", QStringLiteral("编号"));
        number->setFocus();
        QTest::keyClicks(number, QStringLiteral("T7"));
        QTest::keyClick(number, Qt::Key_Return);
    }
    frame->BendTestDataSubMenuClick();
    if (typeIntoOne) {
        const std::vector<StoredRow> now = storedRows(QStringLiteral("Tension"));
        ASSERT_FALSE(now.empty());
        typed = now.back();
        EXPECT_EQ(typed->at(QStringLiteral("编号")), "T7");
        EXPECT_EQ(typed->at(QStringLiteral("批号")), "B5-01");
    }
    frame->TensionTestDataSubMenuClick();
    expectSetUpRow();
    frame->QuitToolBtnClick();
    ASSERT_EQ(quits, 1);

    if (typed)
        expected.push_back(*typed);
    EXPECT_EQ(storedRows(QStringLiteral("Tension")), expected);
    for (const char *table : {"Compress", "Shear", "Bend"})
        EXPECT_TRUE(storedRows(QString::fromLatin1(table)).empty()) << table;
}

INSTANTIATE_TEST_SUITE_P(Quit, SetUpRows, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &info) {
    return std::string(info.param ? "OneTypedInto" : "NoneTouched");
});

} // namespace
