// Right after a start, on every data board: the open dialog does not offer
// the set-up's untouched row, and an open of its batch finds no row and
// leaves the board showing none. There, and on a set open without a row,
// typing, a save and a test end store no row: every stored row has its key.
#include "../testtypes/OpenBatchDialog.h"
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "ScopedValue.h"
#include "common/CodeTables.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace no_row_without_key {

// Wood and torsion springs have machines of their own.
int32_t machineOf(int32_t code)
{
    return code == 100 ? 4 : code == 102 ? 6 : 0;
}

const int32_t BoardCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 100, 101, 102};

class NoRowWithoutKey : public StartupFormsFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    // How many rows the board's table holds, and how many of them without Num.
    std::pair<int, int> storedRows()
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        auto statement = db.Prepare(QStringLiteral("select count(*), count(*) - count(\"Num\") from %1")
                                        .arg(DbConnection::QuoteName(TestTypeTable(GetParam()))));
        EXPECT_TRUE(statement->Step());
        return {int(statement->Int64(0)), int(statement->Int64(1))};
    }

    // The operator types into every input the board shows and presses Enter.
    void typeIntoEveryInput()
    {
        int typed = 0;
        for (QLineEdit *edit : board->Panel1->findChildren<QLineEdit *>()) {
            if (!edit->isVisible() || !edit->isEnabled())
                continue;
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("7"));
            QTest::keyClick(edit, Qt::Key_Return);
            ++typed;
        }
        EXPECT_GT(typed, 3);
        settle();
    }

    // The end of a test of 300 points rising to 40.
    void endTest()
    {
        RecordSamplesRisingTo40();
        bTestRunning.store(true);
        TestCtrl->AutoStopImageClick();
        settle();
    }

    // Typing, a save and a test end on the board as it stands.
    void useTheBoard(const char *where)
    {
        SCOPED_TRACE(where);
        messages.shown.clear();
        typeIntoEveryInput();
        board->SaveToolButtonClick();
        EXPECT_TRUE(texts().contains(QStringLiteral("请先打开试样数据集!")))
            << texts().join('|').toStdString();
        endTest();
        EXPECT_EQ(storedRows(), std::make_pair(0, 0));
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    TDataBoardFrame *board = nullptr;
};

TEST_P(NoRowWithoutKey, RightAfterAStart)
{
    const int32_t code = GetParam();
    startWith(machineOf(code), QStringLiteral("数据板类型=%1\r\n").arg(code));
    // The data board comes up with its button.
    frame->TestDataToolButtonClick();
    settle();
    board = DataBoardOf(code);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->isVisible());
    ASSERT_EQ(SysPara->CurrentTestType, code);
    ASSERT_EQ(storedRows(), std::make_pair(1, 0)) << "the set-up's row";
    const QString batch = MainDataModule->testADOQuery->FieldByName(QStringLiteral("批号")).AsString();
    messages.defaultAnswer = MsgAnswer::No;

    // The set-up row's batch, picked although the list does not offer it.
    OpenedBatch seen;
    {
        const ScopedValue modal(TDataBoardFrame::RunModal,
                                [&](QDialog &dialog) { return OpenBatchThroughDialog(dialog, batch, seen); });
        board->OpenToolButtonClick();
        settle();
    }
    EXPECT_EQ(seen.listed, QStringList());
    EXPECT_EQ(seen.previewed, 0);
    EXPECT_FALSE(MainDataModule->testADOQuery->Active());
    EXPECT_EQ(board->RecNoPanel->text(), QStringLiteral("当前无记录"));
    EXPECT_EQ(storedRows(), std::make_pair(0, 0));
    useTheBoard("no set open");

    // A set open on no row, as the new-specimen dialog's OK leaves it when
    // every staged row was deleted.
    {
        const ScopedValue modal(TDataBoardFrame::RunModal, [this](QDialog &) {
            RecordSet &q = *MainDataModule->testADOQuery;
            q.Close();
            q.SetConnection(MainDataModule->MainADOConnection);
            q.SetSQL(QStringLiteral("select * from %1 where \"批号\" = 'none'")
                         .arg(DbConnection::QuoteName(TestTypeTable(GetParam()))));
            q.Open();
            board->nRecordCount = -1;
            return int(QDialog::Accepted);
        });
        board->OpenToolButtonClick();
        settle();
    }
    ASSERT_TRUE(MainDataModule->testADOQuery->Active());
    useTheBoard("a set without a row");
    MainDataModule->testADOQuery->Close();
    EXPECT_EQ(storedRows(), std::make_pair(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Boards, NoRowWithoutKey, ::testing::ValuesIn(BoardCodes),
                         [](const ::testing::TestParamInfo<int32_t> &info) {
                             return "Type" + std::to_string(info.param);
                         });

} // namespace no_row_without_key
