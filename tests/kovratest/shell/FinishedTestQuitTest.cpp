// A finished demonstration test on the whole program: its results are in the
// stored row once the test has ended, and a value typed afterwards reaches
// the row on every way out of the program.
#include "StartupFormsFixture.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "kovratest/shell/LoginRules.h"

#include "kovratest/reports/TempleReportForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"

#include <QFileDialog>
#include <QTest>
#include <QToolButton>

#include <map>

namespace {

enum class FinishedTestQuitPath { ExitMenu, QuitButton, Signal, WindowClose };

// One text column of the stored tension row, through a connection of its own.
QString storedTensionColumn(const QString &root, const QString &column)
{
    DbConnection db;
    db.Open(root + "/KovraTest.db");
    auto statement = db.Prepare(QStringLiteral("SELECT %1 FROM \"Tension\"").arg(DbConnection::QuoteName(column)));
    if (!statement->Step())
        return QStringLiteral("(no row)");
    const std::string_view t = statement->Text(0);
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

struct FinishedTestRow
{
    QString state, maxForce, batch;
    QByteArray curve, analysis;
};

class FinishedTestQuit : public StartupFormsFixture, public ::testing::WithParamInterface<FinishedTestQuitPath>
{
protected:
    // The tension row as stored, read through a connection of its own.
    FinishedTestRow storedRow()
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        auto statement = db.Prepare(
            QStringLiteral("SELECT \"试验状态\", \"最大力\", \"批号\", curve, analysis FROM \"Tension\""));
        FinishedTestRow row;
        auto text = [&](int column) {
            const std::string_view t = statement->Text(column);
            return QString::fromUtf8(t.data(), qsizetype(t.size()));
        };
        auto bytes = [&](int column) { return statement->Bytes(column); };
        EXPECT_TRUE(statement->Step());
        row = {text(0), text(1), text(2), bytes(3), bytes(4)};
        EXPECT_FALSE(statement->Step()); // the one quick-new row
        return row;
    }

    // What the 2 ms tick would have stored in 20 s: the force rises to 40 kN
    // and falls to the break.
    static void recordDemonstrationCurve()
    {
        constexpr int32_t count = 400;
        for (int32_t i = 0; i < count; ++i) {
            const float force = i < 300 ? 40.0f * float(i) / 300.0f : 40.0f - 0.3f * float(i - 300);
            LoadCurve[i] = force;
            DeforCurve[i] = 0.01f * float(i);
            StrokeCurve[i] = 0.02f * float(i);
            TimeCurve[i] = 0.05f * float(i);
            StressCurve[i] = force * 10.0f;
            StrainCurve[i] = 0.1f * float(i);
        }
        nSampleIndex.store(count, std::memory_order_release);
        bTestRunning.store(true);
    }
};

TEST_P(FinishedTestQuit, ResultsAndATypedValueAreStoredOnEveryWayOut)
{
    startWith(0);
    ASSERT_EQ(SysPara->CurrentTestType, 1);
    ASSERT_TRUE(MainDataModule->testADOQuery->Active());
    recordDemonstrationCurve();
    TestCtrl->AutoStopImageClick();
    QCoreApplication::processEvents();

    // The end of the test alone leaves the row whole: curve, state, the
    // results the analysis wrote and its results record.
    const float fm = AnalysisResult->fFm;
    EXPECT_GT(fm, 35.0f);
    EXPECT_TRUE(AnalysisResult->bPmShown);
    FinishedTestRow row = storedRow();
    EXPECT_EQ(row.state, QStringLiteral("已完成"));
    EXPECT_FALSE(row.curve.isEmpty());
    EXPECT_NEAR(row.maxForce.toDouble(), fm, 0.005) << row.maxForce.toStdString();
    ASSERT_EQ(row.analysis.size(), AnalysisResultSize);
    ANALYSISRESULT stored{};
    LoadResultsFromRecord(stored, row.analysis);
    EXPECT_FLOAT_EQ(stored.fFm, fm);
    EXPECT_TRUE(stored.bPmShown);

    // A specimen value typed after the test, its edit not left.
    DbEdit *batch = boardEdit("TensionTestData", QStringLiteral("批号"));
    ASSERT_NE(batch, nullptr);
    batch->selectAll();
    QTest::keyClicks(batch, QStringLiteral("B-0012"));
    // And a diameter typed into its field, which is not left: the area its
    // Enter computes goes with it.
    DbEdit *diameter = boardEdit("TensionTestData", QStringLiteral("尺寸1"));
    ASSERT_NE(diameter, nullptr);
    diameter->setFocus();
    diameter->selectAll();
    QTest::keyClicks(diameter, QStringLiteral("10"));
    messages.shown.clear();
    messages.defaultAnswer = MsgAnswer::Yes;
    switch (GetParam()) {
    case FinishedTestQuitPath::ExitMenu:
        frame->ExitSubMenu->trigger();
        break;
    case FinishedTestQuitPath::QuitButton:
        frame->QuitToolBtn->click();
        break;
    case FinishedTestQuitPath::Signal:
        frame->QuitWithoutQuestions();
        break;
    case FinishedTestQuitPath::WindowClose:
        frame->close();
        break;
    }
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(texts(), GetParam() == FinishedTestQuitPath::Signal ? QStringList() : QStringList{QuitQuestionText});

    row = storedRow();
    EXPECT_EQ(row.batch, QStringLiteral("B-0012"));
    EXPECT_EQ(storedTensionColumn(root, QStringLiteral("尺寸1")), QStringLiteral("10"));
    EXPECT_EQ(storedTensionColumn(root, QStringLiteral("面积")), QStringLiteral("78.54"));
    EXPECT_NEAR(row.maxForce.toDouble(), fm, 0.005);
    ASSERT_EQ(row.analysis.size(), AnalysisResultSize);
    LoadResultsFromRecord(stored, row.analysis);
    EXPECT_FLOAT_EQ(stored.fFm, fm);
    EXPECT_TRUE(stored.bPmShown);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, FinishedTestQuit,
                         ::testing::Values(FinishedTestQuitPath::ExitMenu, FinishedTestQuitPath::QuitButton,
                                           FinishedTestQuitPath::Signal, FinishedTestQuitPath::WindowClose));

// A value typed into a board and not yet left is what the report, the office
// output and the text export get of the row.
using TypedValueHandOver = StartupFormsFixture;

TEST_F(TypedValueHandOver, ReportOfficeAndExportTakeWhatWasTyped)
{
    startWith(0);
    auto *board = static_cast<TDataBoardFrame *>(window("TensionTestData"));
    RecordSet &row = *MainDataModule->testADOQuery;
    ASSERT_TRUE(row.Active());
    DbEdit *batch = boardEdit("TensionTestData", QStringLiteral("批号"));
    ASSERT_NE(batch, nullptr);
    auto typeBatch = [&](const QString &text) {
        batch->selectAll();
        QTest::keyClicks(batch, text);
        ASSERT_EQ(batch->text(), text);
    };

    ASSERT_NE(TempleReport, nullptr);
    TempleReport->showModal = [](QDialog &dialog) { return ShowModal(dialog); };
    typeBatch(QStringLiteral("R-1"));
    board->PrintToolButtonClick();
    EXPECT_EQ(dialogs.shown.value(0), QStringLiteral("TempleReport"));
    EXPECT_EQ(MainDataModule->RepADOQuery->FieldByName(QStringLiteral("批号")).AsString(), QStringLiteral("R-1"));

    typeBatch(QStringLiteral("O-2"));
    dialogs.shown.clear();
    board->Office1Click();
    EXPECT_EQ(dialogs.shown.value(0), QStringLiteral("PrintReportTemplet"));
    EXPECT_EQ(row.FieldByName(QStringLiteral("批号")).AsString(), QStringLiteral("O-2"));

    typeBatch(QStringLiteral("E-3"));
    const QString exported = root + "/typed.txt";
    const FileDialogRunner saved = TDataBoardFrame::RunSaveDialog;
    TDataBoardFrame::RunSaveDialog = [&](QFileDialog &) { return exported; };
    board->SaveAsToolButtonClick();
    TDataBoardFrame::RunSaveDialog = saved;
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("E-3"));

    // Saved: the row holds it.
    typeBatch(QStringLiteral("S-4"));
    board->SaveToolButtonClick();
    EXPECT_EQ(storedTensionColumn(root, QStringLiteral("批号")), QStringLiteral("S-4"));
}

// A test its save could not store (a single sample) waits with its results
// in the row: none of them reaches the table before the operator's answer,
// and the no leaves the row as it was stored.
class TestTooShortToStore : public StartupFormsFixture
{
protected:
    // The end of a test that stored a single sample; its own save says nothing.
    void endOnePointTest()
    {
        ASSERT_TRUE(MainDataModule->testADOQuery->Active());
        LoadCurve[0] = 12.5f;
        DeforCurve[0] = StrokeCurve[0] = TimeCurve[0] = StressCurve[0] = StrainCurve[0] = 0;
        nSampleIndex.store(1, std::memory_order_release);
        bTestRunning.store(true);
        TestCtrl->AutoStopImageClick();
        QCoreApplication::processEvents();
        EXPECT_FALSE(texts().contains(CurveTooShortText)) << texts().join('|').toStdString();
    }
};

TEST_F(TestTooShortToStore, WaitsWithItsResultsOutOfTheTable)
{
    startWith(0);
    endOnePointTest();
    EXPECT_TRUE(bDataUnsaved);
    EXPECT_EQ(storedTensionColumn(root, QStringLiteral("最大力")), QString());
    EXPECT_EQ(storedTensionColumn(root, QStringLiteral("analysis")), QString());

    messages.shown.clear();
    messages.answers = {MsgAnswer::No};
    auto *board = static_cast<TDataBoardFrame *>(window("TensionTestData"));
    board->FindNextSpeedBtnClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral(" 数据还未保存，保存吗?")});
    EXPECT_FALSE(bDataUnsaved);
    PostPendingEdits();
    EXPECT_EQ(storedTensionColumn(root, QStringLiteral("最大力")), QString());
    EXPECT_EQ(storedTensionColumn(root, QStringLiteral("analysis")), QString());
}

// A signal's quit cannot stop: its save stores nothing, and the test is
// given up before the last posts, so no result of it reaches the row; why
// goes to stderr.
TEST_F(TestTooShortToStore, ASignalsQuitGivesItUpBeforeTheLastPosts)
{
    startWith(0);
    // A batch stored on the row: the quit keeps it.
    RecordSet &q = *MainDataModule->testADOQuery;
    q.Edit();
    q.FieldByName(QStringLiteral("批号")).SetAsString(QStringLiteral("B-7"));
    q.Post();
    endOnePointTest();
    ASSERT_TRUE(bDataUnsaved);
    ASSERT_FALSE(q.FieldByName(QStringLiteral("最大力")).AsString().isEmpty());
    std::map<QString, QString> before;
    for (const char *column :
         {"批号", "最大力", "抗拉强度", "analysis", "curve", "试验状态", "试验日期", "面积", "原始标距"})
        before[QString::fromUtf8(column)] = storedTensionColumn(root, QString::fromUtf8(column));
    messages.shown.clear();
    testing::internal::CaptureStderr();
    frame->QuitWithoutQuestions();
    // Said where a log keeps it, not in a box nobody answers.
    const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    const auto dropped = DroppedLines(said);
    ASSERT_EQ(dropped.size(), 1u) << said.toStdString();
    EXPECT_EQ(dropped[0].first, QStringLiteral("the waiting test"));
    EXPECT_EQ(dropped[0].second, CurveTooShortText);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    for (const auto &[column, text] : before)
        EXPECT_EQ(storedTensionColumn(root, column), text) << column.toStdString();
}

} // namespace
