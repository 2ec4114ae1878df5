// A test waiting to be saved on the whole program, left on the second of
// three stored specimens: a new start and a switch of the test type ask
// about it first, the deletes are its question, it is stored only into its
// own row, and it never stays waiting on another row.
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "ScopedValue.h"
#include "common/CurveFile.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"

#include <map>
#include <vector>

namespace {

// The leading space belongs to the text: the questions are compared whole, character by character.
const QString SaveQuestion = QStringLiteral(" 数据还未保存，保存吗?");
const QString RedoQuestion = QStringLiteral("本试样测试已经完成,是否重做?");
const QStringList Specimens{QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")};

// Start and Switch ask to save the waiting test; Delete and DeleteAll ask only their own question,
// whose yes gives the test up with its row.
enum class Move { Start, Switch, Delete, DeleteAll };
// The answer to the move's question; the store refused by the database.
enum class Answer { Yes, No, YesStoreRefused };

// One case of the table at the end; its name becomes the suffix of the test's name.
struct WaitingMove
{
    const char *name;
    Move move;
    Answer answer;
};

// Seeds and reads the table through connections of its own, apart from the program's record set,
// so a comparison sees what reached the database file and not an edit still pending on the board.
class WaitingTestMoves : public StartupFormsFixture, public ::testing::WithParamInterface<WaitingMove>
{
protected:
    void execute(const QString &sql, const QVariantList &values = {})
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        db.Execute(sql, values);
    }

    // The stored curve of each specimen still in the table.
    std::map<QString, QByteArray> storedCurves()
    {
        // The map is keyed by Num, so a deleted specimen is simply missing from it, and other rows
        // of the table are passed over.
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        auto statement = db.Prepare(QStringLiteral("SELECT \"Num\", curve FROM \"Tension\""));
        std::map<QString, QByteArray> curves;
        while (statement->Step()) {
            const std::string_view num = statement->Text(0);
            const QString key = QString::fromUtf8(num.data(), qsizetype(num.size()));
            if (Specimens.contains(key))
                curves[key] = statement->Bytes(1);
        }
        return curves;
    }

    // Three finished specimens open on the tension board, the second shown.
    void openSpecimens()
    {
        // The curves get 120, 150 and 180 points with slopes 1, 2 and 3, so no two are alike and a
        // curve stored into the wrong row shows up.
        int32_t points = 120;
        float scale = 1.0f;
        for (const QString &num : Specimens) {
            execute(QStringLiteral(
                        "INSERT INTO \"Tension\" (\"Num\", \"批号\", \"试验状态\", \"试验日期\", curve) "
                        "VALUES (?, 'B1', '已完成', '2007-03-01', ?)"),
                    {num, RisingCurveOf(points, scale)});
            points += 30;
            scale += 1.0f;
        }
        board = DataBoardOf(1);
        ASSERT_NE(board, nullptr);
        openRowsOnBoard(*board, QStringLiteral("Tension"), Specimens);
        // One step from the first row reaches w2, which has a neighbour on each side; the check
        // below stops the test if the board stands elsewhere.
        board->FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(MainDataModule->testADOQuery->FieldByName(QStringLiteral("Num")).AsString(),
                  QStringLiteral("w2"));
    }

    // Several rounds, so that events posted while handling earlier ones get their turn too.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Null until openSpecimens has run, which each use relies on.
    TDataBoardFrame *board = nullptr;
};

TEST_P(WaitingTestMoves, NoStoredCurveChangesButTheWaitingTestsOwnAndNothingIsDroppedUnasked)
{
    const WaitingMove &c = GetParam();
    startWith(0);
    openSpecimens();
    // Taken before anything waits: the expected table starts as this copy, and only the row that
    // the move may change is altered in it.
    const std::map<QString, QByteArray> before = storedCurves();
    ASSERT_EQ(before.size(), 3u);
    // The waiting curve has 60 points against w2's stored 150, so the two cannot be mistaken for
    // each other.
    const QByteArray waiting = LeaveWaitingTest();
    // The trigger lives in the database file, so it also stops the program's own connection. It
    // aborts updates only, and comes after the specimens are inserted.
    if (c.answer == Answer::YesStoreRefused)
        execute(QStringLiteral("CREATE TRIGGER \"full\" BEFORE UPDATE ON \"Tension\" BEGIN "
                               "SELECT raise(abort, 'database or disk is full'); END"));
    // A refused store is still answered yes: the refusal comes from the table, not from the
    // operator.
    const MsgAnswer answer = c.answer == Answer::No ? MsgAnswer::No : MsgAnswer::Yes;
    messages.shown.clear();

    std::map<QString, QByteArray> after = before;
    QStringList asked;
    const bool refused = c.answer == Answer::YesStoreRefused;
    switch (c.move) {
    case Move::Start:
        // w2 is already finished, so the redo question comes first and is always agreed to; the
        // case's answer goes to the save question after it.
        messages.answers = {MsgAnswer::Yes, answer};
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        TestCtrl->AutoRunImageClick();
        asked = {RedoQuestion, SaveQuestion};
        EXPECT_EQ(bTestRunning.load(), !refused);
        break;
    case Move::Switch:
        messages.answers = {answer};
        frame->CompressionTestDataSubMenuClick();
        asked = {SaveQuestion};
        // Type 1 is the tension board, which must stay when the store fails; otherwise the switch
        // reaches type 2.
        EXPECT_EQ(SysPara->CurrentTestType, refused ? 1 : 2);
        break;
    case Move::Delete:
        messages.answers = {answer};
        board->DeleteToolButtonClick();
        asked = {QStringLiteral("是否删除当前记录?")};
        if (answer == MsgAnswer::Yes)
            after.erase(QStringLiteral("w2"));
        break;
    case Move::DeleteAll:
        messages.answers = {answer};
        board->ToolButton1Click();
        asked = {QStringLiteral("是否删除改组的全部记录?")};
        if (answer == MsgAnswer::Yes)
            after.clear();
        break;
    }
    settle();
    const bool asksToSave = c.move == Move::Start || c.move == Move::Switch;
    // Only an accepted yes changes a stored curve; after no or a refusal w2 keeps its 150 points.
    if (asksToSave && c.answer == Answer::Yes)
        after[QStringLiteral("w2")] = waiting;

    // Each question the operator saw; a refused store says why.
    const QStringList texts = this->texts();
    ASSERT_GE(texts.size(), asked.size()) << texts.join('|').toStdString();
    EXPECT_EQ(texts.mid(0, asked.size()), asked);
    if (refused) {
        // Exactly one message follows the questions, and it carries the text raised by the
        // trigger.
        ASSERT_EQ(texts.size(), asked.size() + 1);
        EXPECT_TRUE(texts.last().contains(QStringLiteral("disk is full"))) << texts.last().toStdString();
        // Kept, on its own row, until the operator says otherwise.
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_EQ(CurveInMemory(), waiting);
        EXPECT_EQ(MainDataModule->testADOQuery->FieldByName(QStringLiteral("Num")).AsString(),
                  QStringLiteral("w2"));
    } else {
        EXPECT_EQ(texts.size(), asked.size()) << texts.join('|').toStdString();
    }
    // Only the refused cases made the trigger, hence IF EXISTS.
    execute(QStringLiteral("DROP TRIGGER IF EXISTS \"full\""));

    if (c.move == Move::Delete || c.move == Move::DeleteAll) {
        // A test kept only while its row stays; a save afterwards stores no
        // curve into the row the set now stands on.
        EXPECT_EQ(bool(bDataUnsaved), answer == MsgAnswer::No);
        // After DeleteAll there is no row left to look at, so only the single delete goes on to
        // check its neighbour.
        if (answer == MsgAnswer::Yes && c.move == Move::Delete) {
            EXPECT_EQ(MainDataModule->testADOQuery->FieldByName(QStringLiteral("Num")).AsString(),
                      QStringLiteral("w3"));
            // The board now stands on w3 and memory holds its 180 points, not the 60 that waited.
            // The save that follows must leave w3's stored curve as it was, which the last
            // comparison proves.
            EXPECT_EQ(CurveInMemory(), before.at(QStringLiteral("w3")));
            board->SaveToolButtonClick();
        }
    }
    // Compares keys as well as bytes, so a lost row fails just like a changed curve.
    EXPECT_EQ(storedCurves(), after);
}

// The deletes have no refused case, since the trigger stops updates and not deletes.
INSTANTIATE_TEST_SUITE_P(
    Moves, WaitingTestMoves,
    ::testing::Values(WaitingMove{"StartYes", Move::Start, Answer::Yes},
                      WaitingMove{"StartNo", Move::Start, Answer::No},
                      WaitingMove{"StartStoreRefused", Move::Start, Answer::YesStoreRefused},
                      WaitingMove{"SwitchYes", Move::Switch, Answer::Yes},
                      WaitingMove{"SwitchNo", Move::Switch, Answer::No},
                      WaitingMove{"SwitchStoreRefused", Move::Switch, Answer::YesStoreRefused},
                      WaitingMove{"DeleteYes", Move::Delete, Answer::Yes},
                      WaitingMove{"DeleteNo", Move::Delete, Answer::No},
                      WaitingMove{"DeleteAllYes", Move::DeleteAll, Answer::Yes}),
    [](const ::testing::TestParamInfo<WaitingMove> &info) { return std::string(info.param.name); });

} // namespace
