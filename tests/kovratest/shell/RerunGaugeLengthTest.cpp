// A finished tension row run again and again on the whole program, each run
// replaying the row's stored curve (no card: the demonstration replays it):
// every run measures over the row's 原始标距 and counts the pre-load in Lo
// once, at its own end; a crop derives the kept samples over that 原始标距
// too, whether or not the row was shown again since the end.
#include "StartupFormsFixture.h"

#include "ScopedValue.h"
#include "common/CurveFile.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"

#include <array>
#include <memory>
#include <vector>

namespace rerun_gauge {

const QString RedoQuestion = QStringLiteral("本试样测试已经完成,是否重做?");
constexpr int32_t Samples = 200;
// The force first reaches the pre-load of 5 at sample 6, where the
// deformation is 0.375 mm: Lo 50 becomes 50.375.
constexpr double PreLoad = 5;
constexpr float LoWithPreLoad = 50.375f;

// Sample i: force, deformation, displacement, time. The force rises with a
// little noise (which smoothing changes) to its peak near sample 150, then
// falls. Every value is a sixteenth, which the curve file holds exactly.
std::array<float, 4> sample(int32_t i)
{
    const float noise = 0.25f * float((i * 7) % 5 - 2);
    const float force = i <= 150 ? float(i) + noise : 150.0f - 2.0f * float(i - 150) + noise;
    return {force, 0.0625f * float(i), 0.125f * float(i), 0.0625f * float(i + 1)};
}

QByteArray storedCurve()
{
    std::vector<float> load(Samples), defor(Samples), stroke(Samples), strain(Samples), time(Samples);
    for (int32_t i = 0; i < Samples; ++i) {
        const auto [f, d, s, t] = sample(i);
        load[size_t(i)] = f;
        defor[size_t(i)] = d;
        stroke[size_t(i)] = s;
        // Another gauge length's strain: each run derives its own.
        strain[size_t(i)] = d;
        time[size_t(i)] = t;
    }
    return CurveFileBytes({load.data(), defor.data(), stroke.data(), load.data(), strain.data(), time.data()},
                          Samples);
}

// The strain column of a curve file's first `rows` rows, as the file holds it.
QList<QByteArray> strainText(const QByteArray &file, int32_t rows = Samples)
{
    QList<QByteArray> strain;
    const QList<QByteArray> lines = file.split('\n');
    for (qsizetype l = 2; l < lines.size() && strain.size() < rows; ++l) {
        QList<QByteArray> fields = lines[l].trimmed().split('\t');
        fields.removeAll(QByteArray());
        if (fields.size() == 6)
            strain << fields[4];
    }
    return strain;
}

class RerunGaugeLength : public StartupFormsFixture
{
protected:
    // The finished <prefix>1 (原始标距 50, its stored curve) and the untested
    // <prefix>2 open on the tension board, the first shown.
    void showRows(const QString &prefix)
    {
        tested = prefix + '1';
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        for (const QString &num : {tested, prefix + '2'})
            db.Execute(
                QStringLiteral("INSERT INTO \"Tension\" (\"Num\", \"批号\", \"试验状态\", \"试验日期\", "
                               "\"面积\", \"原始标距\", curve) VALUES (?, 'B1', ?, '2007-03-01', "
                               "'78.54', '50', ?)"),
                {num, num == tested ? QStringLiteral("已完成") : QString(),
                 num == tested ? storedCurve() : QByteArray()});
        board = DataBoardOf(1);
        ASSERT_NE(board, nullptr);
        const ScopedValue modal(TDataBoardFrame::RunModal, [this, prefix](QDialog &) {
            RecordSet &q = *MainDataModule->testADOQuery;
            q.Close();
            q.SetConnection(MainDataModule->MainADOConnection);
            q.SetSQL(QStringLiteral("select * from \"Tension\" where \"Num\" like '%1%' order by \"Num\"")
                         .arg(prefix));
            q.Open();
            board->nRecordCount = q.RecordCount();
            return int(QDialog::Accepted);
        });
        board->OpenToolButtonClick();
        settle();
        ASSERT_EQ(current(), tested);
        ASSERT_EQ(nCurveCount.load(), Samples);
        SysPara->ProLoadToLu = PreLoad;
    }

    // A run of the tested row: 是 to the redo, the tick replaying the stored curve, 停止.
    // The row's 引伸计标距 as the start wrote it.
    QString run()
    {
        messages.shown.clear();
        messages.answers = {MsgAnswer::Yes};
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        TestCtrl->AutoRunImageClick();
        settle();
        EXPECT_TRUE(bTestRunning.load());
        EXPECT_EQ(texts(), QStringList{RedoQuestion});
        const QString gauge = column("引伸计标距");
        for (int t = 0; t < 100000 && nSampleIndex.load() < Samples; ++t)
            SampleTimerProc();
        EXPECT_EQ(nSampleIndex.load(), Samples);
        TestCtrl->AutoStopImageClick();
        settle();
        EXPECT_FALSE(bTestRunning.load());
        EXPECT_FALSE(bDataUnsaved);
        return gauge;
    }

    // The tested row as stored.
    StoredRow testedRow() const
    {
        for (const StoredRow &row : storedRows(QStringLiteral("Tension")))
            if (row.at(QStringLiteral("Num")) == tested.toUtf8())
                return row;
        ADD_FAILURE() << "no row " << tested.toStdString();
        return {};
    }
    static float storedLo(const StoredRow &row)
    {
        const auto r = std::make_unique<ANALYSISRESULT>();
        EXPECT_TRUE(LoadResultsFromRecord(*r, row.at(QStringLiteral("analysis"))));
        return r->fLo;
    }
    static QString column(const char *name)
    {
        return MainDataModule->testADOQuery->FieldByName(QString::fromUtf8(name)).AsString();
    }
    static QString current() { return column("Num"); }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    TDataBoardFrame *board = nullptr;
    QString tested;
};

// Three runs of the row, with 以位移代替变形 off and on: each stores the Lo,
// strain and elongation the first stores; the start writes the row's own
// gauge length as 引伸计标距.
TEST_F(RerunGaugeLength, EachRunMeasuresOverTheRowsGaugeLength)
{
    startWith(0);
    for (const bool strokeToDefor : {false, true}) {
        SCOPED_TRACE(strokeToDefor ? "以位移代替变形" : "extensometer");
        ASSERT_NO_FATAL_FAILURE(showRows(strokeToDefor ? QStringLiteral("s") : QStringLiteral("e")));
        SysPara->StrokeToDefor = strokeToDefor;
        QList<QByteArray> firstStrain;
        QByteArray firstAgt;
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            const QString gauge = run();
            if (strokeToDefor)
                EXPECT_EQ(gauge.toStdString(), "50.0");
            EXPECT_FLOAT_EQ(LoadShared(AnalysisResult->fLo), LoWithPreLoad);
            const StoredRow row = testedRow();
            EXPECT_FLOAT_EQ(storedLo(row), LoWithPreLoad);
            const QList<QByteArray> strain = strainText(row.at(QStringLiteral("curve")));
            ASSERT_EQ(strain.size(), Samples);
            // Over 50: 0.0625 mm a sample is 0.125 % of it.
            EXPECT_EQ(strain[8], "1.0000");
            const QByteArray agt = row.at(QStringLiteral("最大力总伸长率"));
            EXPECT_FALSE(agt.isEmpty());
            if (n == 1) {
                firstStrain = strain;
                firstAgt = agt;
            }
            EXPECT_EQ(strain, firstStrain);
            EXPECT_EQ(agt, firstAgt);
        }
    }
}

// A crop right after the end and one after paging away and back: the same Lo
// (the row's plus the kept curve's pre-load) and the kept samples' strain
// as the end stored it. The end's analysis smoothed the buffers and the
// smoothing is switched off since: the crop derives the strain again, and
// no analysis after it does.
TEST_F(RerunGaugeLength, ACropDerivesOverTheRowsGaugeLengthWhereverItComesFrom)
{
    startWith(0);
    ASSERT_NO_FATAL_FAILURE(showRows(QStringLiteral("c")));
    SysPara->bCurveSlipMean = true;
    run();
    SysPara->bCurveSlipMean = false;
    const QList<QByteArray> ended = strainText(testedRow().at(QStringLiteral("curve")), Samples - 5);

    const auto crop = [&] {
        messages.inputs = {QStringLiteral("5")};
        DispCurve->ClearSpeedBtnClick();
        settle();
        EXPECT_EQ(nCurveCount.load(), Samples - 5);
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_FLOAT_EQ(LoadShared(AnalysisResult->fLo), LoWithPreLoad);
        EXPECT_EQ(
            strainText(CurveFileBytes(
                {LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve}, Samples - 5)),
            ended);
    };
    {
        SCOPED_TRACE("right after the end");
        crop();
    }
    messages.answers = {MsgAnswer::No};
    board->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(current(), QStringLiteral("c2"));
    board->FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(current(), tested);
    {
        SCOPED_TRACE("after paging away and back");
        crop();
    }
    // Saved: the row stores that Lo and the end's strain.
    board->SaveToolButtonClick();
    settle();
    const StoredRow row = testedRow();
    EXPECT_FLOAT_EQ(storedLo(row), LoWithPreLoad);
    EXPECT_EQ(strainText(row.at(QStringLiteral("curve"))), ended);
}

} // namespace rerun_gauge
