// A test waiting to be saved on the tension board, left by each way that sets
// it: paging asks about it, stores it into the row it belongs to or keeps the
// board there, and afterwards every row shows its own curve, marks and results.
#include "TensionBoardFixture.h"

#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/testtypes/WaitingTest.h"

#include <functional>

namespace {

struct PagedRow
{
    const char *num;
    int32_t points;
    float scale;
    float fFm;
};
const PagedRow PagedRows[] = {
    {"w1", 120, 1.0f, 100.0f},
    {"w2", 150, 2.0f, 200.0f},
    {"w3", 180, 3.0f, 300.0f},
};

class WaitingTestPaging : public TensionBoardFixture
{
protected:
    void SetUp() override
    {
        TensionBoardFixture::SetUp();
        for (const PagedRow &s : PagedRows)
            insertTested(s.num, s.points, s.scale, s.fFm);
        shown();
        openRowsOn(*tension, "Tension", {"w1", "w2", "w3"});
        tension->FindNextSpeedBtnClick();
        settle();
    }

    // The row shows its stored curve, its Pm mark and its results.
    void expectOwn(int recNo, const QByteArray &curveBlob, float fFm)
    {
        SCOPED_TRACE(recNo);
        ASSERT_EQ(query().RecNo(), recNo);
        EXPECT_EQ(tension->RecNoPanel->text(), QStringLiteral("%1/3").arg(recNo));
        EXPECT_FALSE(bDataUnsaved);
        EXPECT_EQ(arraysAsStored(), curveBlob);
        EXPECT_EQ(curve->Series1->count(), nCurveCount.load());
        EXPECT_EQ(result.fFm, fFm);
        EXPECT_TRUE(result.bPmShown);
        EXPECT_TRUE(analysis->Row(BoardPoint::Pm).CheckBox->isChecked());
    }

    void page(void (TDataBoardFrame::*move)())
    {
        (tension.get()->*move)();
        settle();
    }

    static QByteArray arraysAsStored()
    {
        return CurveFileBytes({LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve},
                              nCurveCount.load());
    }

public:
    // What the end of a test leaves before the board's save.
    static QByteArray finishedTest(int32_t points)
    {
        for (int32_t i = 0; i < points; ++i) {
            TimeCurve[i] = 0.2f * float(i);
            LoadCurve[i] = 7.0f + float(i);
            DeforCurve[i] = StrokeCurve[i] = StressCurve[i] = StrainCurve[i] = 0.5f * float(i);
        }
        nCurveCount = points;
        WaitingTest::Begin();
        return arraysAsStored();
    }
    static QByteArray finishedTestOf60(WaitingTestPaging &) { return finishedTest(60); }
    static QByteArray finishedTestOf1(WaitingTestPaging &) { return finishedTest(1); }
    // The save at the end of the test refused by the database.
    static QByteArray refusedSave(WaitingTestPaging &f)
    {
        const QByteArray curve = finishedTest(60);
        f.exec("create trigger \"full\" before update on \"Tension\" begin select raise(abort, 'database or "
               "disk "
               "is full'); end");
        f.tension->SaveToolButtonClick();
        return curve;
    }
    // The curve board's crop down to one point of the shown row's curve.
    static QByteArray cropToOnePoint(WaitingTestPaging &f)
    {
        f.messages.inputs = {QStringLiteral("149")};
        f.curve->ClearSpeedBtnClick();
        return arraysAsStored();
    }
};

struct WaitingPath
{
    const char *name;
    // Leaves a waiting test on the board's row (w2); returns its curve.
    std::function<QByteArray(WaitingTestPaging &)> leave;
    // 是 stores it (the move goes on), or the save cannot and the move is refused.
    bool storedOnYes;
    // What the refusal said, besides the question.
    const char *refusal;
};

class WaitingPathTest : public WaitingTestPaging, public ::testing::WithParamInterface<WaitingPath>
{
};

TEST_P(WaitingPathTest, PagingAsksAndNeverShowsARowWithAnotherRowsCurve)
{
    const WaitingPath &path = GetParam();
    const QByteArray before = blob("w2", "curve");
    const auto storedBefore = row("w2");
    const QByteArray waiting = path.leave(*this);
    ASSERT_TRUE(bDataUnsaved);
    messages.shown.clear();
    messages.answers = {MsgAnswer::Yes};
    page(&TDataBoardFrame::FindNextSpeedBtnClick);
    ASSERT_GE(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral(" 数据还未保存，保存吗?"));

    QByteArray second = before;
    if (path.storedOnYes) {
        EXPECT_EQ(messages.shown.size(), 1u);
        second = waiting;
        EXPECT_EQ(blob("w2", "curve"), waiting);
        expectOwn(3, blob("w3", "curve"), 300.0f);
    } else {
        // Refused: the board stays on the test's row with the test waiting.
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_TRUE(messages.shown[1].text.contains(QString::fromUtf8(path.refusal)))
            << messages.shown[1].text.toStdString();
        EXPECT_EQ(query().RecNo(), 2);
        EXPECT_EQ(tension->RecNoPanel->text(), QStringLiteral("2/3"));
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_EQ(arraysAsStored(), waiting);
        // Nothing of the test in the table, its results and 试验日期
        // included, read before any show could write the row again.
        EXPECT_EQ(row("w2"), storedBefore);
        // Given up only when the operator says so.
        messages.shown.clear();
        messages.answers = {MsgAnswer::No};
        page(&TDataBoardFrame::FindNextSpeedBtnClick);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral(" 数据还未保存，保存吗?")});
        expectOwn(3, blob("w3", "curve"), 300.0f);
    }
    exec("drop trigger if exists \"full\"");

    messages.shown.clear();
    page(&TDataBoardFrame::FindFirstSpeedBtnClick);
    expectOwn(1, blob("w1", "curve"), 100.0f);
    page(&TDataBoardFrame::FindNextSpeedBtnClick);
    EXPECT_EQ(blob("w2", "curve"), second);
    expectOwn(2, second, 200.0f);
    page(&TDataBoardFrame::FindNextSpeedBtnClick);
    expectOwn(3, blob("w3", "curve"), 300.0f);
    page(&TDataBoardFrame::FindPriorSpeedBtnClick);
    expectOwn(2, second, 200.0f);
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WaitingPathTest,
    ::testing::Values(WaitingPath{"AFinishedTest", WaitingTestPaging::finishedTestOf60, true, ""},
                      WaitingPath{"ARefusedSave", WaitingTestPaging::refusedSave, false, "disk is full"},
                      // A test that stored one sample: no curve to store.
                      WaitingPath{"AOnePointTest", WaitingTestPaging::finishedTestOf1, false,
                                  "试验曲线不足2点，未能存入记录!"},
                      WaitingPath{"ACropToOnePoint", WaitingTestPaging::cropToOnePoint, false,
                                  "试验曲线不足2点，未能存入记录!"}),
    [](const ::testing::TestParamInfo<WaitingPath> &info) { return std::string(info.param.name); });

} // namespace
