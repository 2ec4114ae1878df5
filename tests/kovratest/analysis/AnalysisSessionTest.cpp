#include "kovratest/analysis/AnalysisSession.h"

#include "BarCurve.h"
#include "common/SettingsTestSupport.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AutoAnalysisPlan.h"
#include "kovratest/analysis/EachPreprocessing.h"
#include "kovratest/analysis/PointPlacement.h"
#include "kovratest/records/ResultsDatabaseCopy.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/testtypes/CurveImport.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetConnection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSignalSpy>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

// No analysis board anywhere: the session alone computes, writes and tells.
class SessionWithoutBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sys.CurMaxLoad = 600; // forces in kN
        sys.LoadFullScale = 600;
        sys.DeforFullScale = 10;
        sys.CurrentTestType = 1;
        ResetSampleTick();
        ASSERT_TRUE(CreateAnalysisResult());
        ClearResults(*AnalysisResult);
        StoreShared(AnalysisResult->fSo, 20);
        StoreShared(AnalysisResult->fLo, 50);
        CreateResultsDatabaseCopy(folder.path("KovraTest.db"));
        connection.Open(folder.path("KovraTest.db"));
        rows.SetConnection(&connection);
        Analysis()->SetRecords(&rows); // as the data module does when made
        set().SetTableName(QStringLiteral("Tension"));
        set().Open();
        set().Append();
    }

    void TearDown() override
    {
        if (set().Active())
            set().Cancel();
        Analysis()->SetRecords(nullptr);
        rows.Close();
        connection.Close();
        ReleaseAnalysisResult();
        ResetSampleTick();
        QCoreApplication::removePostedEvents(nullptr);
    }

    RecordSet &set() { return rows; }
    std::string column(const char *name)
    {
        return set().FieldByName(QString::fromUtf8(name)).AsString().toStdString();
    }

    TempInstallFolder folder;
    AnsweringMessageService messages;
    InstalledRecords records;
    SYSPARA &sys = records.sys;
    DbConnection connection;
    RecordSet rows;
};

TEST_F(SessionWithoutBoard, AGroupIsComputedIntoTheRecordAndTheRowAndSignalled)
{
    AnalysisSession &session = *Analysis();
    ASSERT_EQ(session.OpenRecords(), &rows);
    QSignalSpy cells(&session, &AnalysisSession::cellShown);
    QSignalSpy written(&session, &AnalysisSession::resultsWritten);
    QSignalSpy computed(&session, &AnalysisSession::groupComputed);

    // 12.5 kN on 20 mm²: 625 MPa.
    AnalysisResult->fFm = 12.5f;
    session.Compute(ResultGroup::MaxForce);
    EXPECT_FLOAT_EQ(AnalysisResult->fRm, 625.0f);
    EXPECT_EQ(column("最大力"), "12.50");
    EXPECT_EQ(column("抗拉强度"), "625"); // a number column
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.at(0).at(0).value<ResultWriter>(), ResultWriter::MaxForce);
    ASSERT_EQ(computed.count(), 1);
    EXPECT_EQ(computed.at(0).at(0).value<ResultGroup>(), ResultGroup::MaxForce);
    // The board's Pm row gets its force and stress from the signal.
    bool load = false, stress = false;
    for (const QList<QVariant> &cell : cells) {
        if (cell.at(0).value<BoardPoint>() != BoardPoint::Pm)
            continue;
        const auto which = cell.at(1).value<BoardCell>();
        load |= which == BoardCell::Load && cell.at(2).toString() == QStringLiteral("12.50");
        stress |= which == BoardCell::Stress && cell.at(2).toString() == QStringLiteral("625.00");
    }
    EXPECT_TRUE(load);
    EXPECT_TRUE(stress);

    // Without a record the group computes nothing and says nothing.
    ANALYSISRESULT *saved = AnalysisResult;
    AnalysisResult = nullptr;
    session.Compute(ResultGroup::LowerYield);
    AnalysisResult = saved;
    EXPECT_EQ(computed.count(), 1);
}

TEST_F(SessionWithoutBoard, TheAutomaticAnalysisFindsTheMaximumWithEveryPointIncluded)
{
    const float force[] = {0, 2, 5, 9, 12, 11, 10, 4};
    const float defor[] = {0, 0.1f, 0.2f, 0.4f, 0.8f, 1.2f, 1.5f, 1.6f};
    for (int i = 0; i < 8; ++i) {
        LoadCurve[i] = force[i];
        DeforCurve[i] = defor[i];
        TimeCurve[i] = 0.1f * float(i);
    }
    nCurveCount = 8;
    sys.CurrentTestType = 2; // compression: the maximum and its strength
    set().Cancel();
    set().Close();
    set().SetTableName(QStringLiteral("Compress"));
    set().Open();
    set().Append();
    QSignalSpy cleared(Analysis(), &AnalysisSession::curveCleared);
    QSignalSpy redrawn(Analysis(), &AnalysisSession::curveRedrawn);
    QSignalSpy marked(Analysis(), &AnalysisSession::pointsMarked);
    for (int i = 0; i < BoardPointCount; ++i)
        EXPECT_TRUE(Analysis()->PointIncluded(static_cast<BoardPoint>(i)));
    Analysis()->AutoAnalyze();
    EXPECT_EQ(AnalysisResult->nPm, 4);
    EXPECT_FLOAT_EQ(AnalysisResult->fFm, 12.0f);
    EXPECT_EQ(AnalysisResult->bPmShown, 1);
    EXPECT_EQ(column("最大压缩力"), "12.00");
    EXPECT_EQ(cleared.count(), 1);
    ASSERT_EQ(redrawn.count(), 1);
    EXPECT_EQ(redrawn.at(0).at(0).toInt(), 8);
    EXPECT_GE(marked.count(), 1);
}

// A measured tension curve of 1000 samples that each preprocessing changes:
// noise and short spikes on the force, an upper and a lower yield, and an
// extensometer that stands still for a while; entered as a test's end enters it.
static void EnterNoisyTensionCurve()
{
    uint32_t seed = 12345;
    const auto noise = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 16) % 1000) / 1000.0f - 0.5f;
    };
    constexpr int32_t n = 1000;
    for (int32_t i = 0; i < n; ++i) {
        const float x = float(i);
        float f = i < 200   ? 1.5f * x
                  : i < 300 ? 285 + 6 * std::sin(0.3f * x)
                  : i < 800 ? 285 + 195 * std::sin((x - 300) / 500 * 1.5708f)
                            : 480 - 2 * (x - 800);
        if (i == 350 || i == 555 || i == 700)
            f += 25;
        LoadCurve[i] = f + noise();
        const int32_t held = i >= 400 && i < 420 ? 400 : i;
        DeforCurve[i] = held < 200 ? 0.005f * float(held) : 1 + 0.05f * float(held - 200);
        StrokeCurve[i] = 0.06f * x;
        TimeCurve[i] = 0.1f * x;
    }
    EnterMeasuredCurve(n);
}

// Each press of 自动分析 on the same curve analyses the measured curve, not
// the processed one an earlier press wrote into the buffers: the same results
// at every press, under each preprocessing and all of them.
TEST_F(SessionWithoutBoard, EveryPressAnalysesTheMeasuredCurve)
{
    AnalysisPara->Rp = 0.2;
    AnalysisPara->ModulusPoint1 = 10;
    AnalysisPara->ModulusPoint2 = 60;
    StoreShared(AnalysisResult->fLe, 50);
    for (const PreprocessingCase &c : EachPreprocessing) {
        SCOPED_TRACE(c.name);
        SwitchPreprocessing(sys, c);
        EnterNoisyTensionCurve();
        const std::vector<float> measured(LoadCurve, LoadCurve + 1000);
        std::vector<std::tuple<float, float, float, float, float, int32_t>> presses;
        for (int press = 0; press < 3; ++press) {
            Analysis()->AutoAnalyze();
            const ANALYSISRESULT &r = *AnalysisResult;
            presses.emplace_back(r.fFm, r.fFeH, r.fFeL, r.fFp, r.fAg, r.nPm);
        }
        ASSERT_GT(std::get<0>(presses[0]), 400.0f);
        ASSERT_GT(std::get<1>(presses[0]), 0.0f);
        ASSERT_GT(std::get<3>(presses[0]), 0.0f);
        EXPECT_EQ(presses[1], presses[0]);
        EXPECT_EQ(presses[2], presses[0]);
        // No press touches the measured copy.
        const auto kept = MeasuredCurveBuffers();
        EXPECT_EQ(std::vector<float>(kept[0], kept[0] + 1000), measured);
    }
}

// 自动分析 pressed while a test runs, after a plain start (no count) and after
// a redo of a finished row (the row's count kept until the end, its samples
// past the run's): under each preprocessing the press writes no sample of
// the six channels, leaves the previous test's copy (导入上次试验数据's) as
// it was, and analyses no sample, the redo as the plain start.
TEST_F(SessionWithoutBoard, APressDuringATestWritesNoSampleAndAnalysesNone)
{
    AnalysisPara->Rp = 0.2;
    AnalysisPara->ModulusPoint1 = 10;
    AnalysisPara->ModulusPoint2 = 60;
    const RunMeasurements keptRun = PrevRunMeasurements;
    const auto restored = qScopeGuard([keptRun] {
        bTestRunning = false;
        PrevRunMeasurements = keptRun;
    });
    constexpr int32_t rowCount = 1000, recorded = 600;
    const auto channels = [](const std::array<float *, CurveChannels> &c) {
        std::vector<std::vector<float>> v;
        for (float *channel : c)
            v.emplace_back(channel, channel + rowCount);
        return v;
    };
    for (const PreprocessingCase &c : EachPreprocessing) {
        SwitchPreprocessing(sys, c);
        QByteArray plainResults;
        for (const bool redo : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (redo ? ", redo" : ", plain start"));
            ClearResults(*AnalysisResult);
            StoreShared(AnalysisResult->fSo, 20);
            StoreShared(AnalysisResult->fLo, 50);
            // The previous test's copy, and the finished row's curve of 1000
            // samples (its maximum at sample 800) in the buffers.
            const auto previous = PreviousCurveBuffers();
            for (size_t k = 0; k < CurveChannels; ++k)
                for (int32_t i = 0; i < rowCount; ++i)
                    previous[k][i] = float(k + 1) * 0.25f * float(i);
            nPrevCurveCount = 800;
            PrevRunMeasurements = {1.5f, 2.5f, 3.5f};
            EnterNoisyTensionCurve();
            for (int32_t i = 0; i < rowCount; ++i) {
                StressCurve[i] = 50 * LoadCurve[i];
                StrainCurve[i] = 2 * DeforCurve[i];
            }
            // The start: the tick writes from sample 0 (here the same curve
            // again, spikes, held deformation and noise in its first 600).
            if (!redo)
                nCurveCount = 0;
            ForgetMeasuredCurve();
            nSampleIndex = recorded;
            bTestRunning = true;
            const std::array<float *, CurveChannels> samples = {LoadCurve, DeforCurve,  StrokeCurve,
                                                                TimeCurve, StressCurve, StrainCurve};
            const auto buffers = channels(samples);
            const auto copy = channels(previous);

            Analysis()->AutoAnalyze();
            EXPECT_TRUE(channels(samples) == buffers) << "a sample was written";
            EXPECT_TRUE(channels(previous) == copy) << "the previous test's copy was written";
            EXPECT_EQ(nPrevCurveCount.load(), 800);
            EXPECT_EQ(PrevRunMeasurements, (RunMeasurements{1.5f, 2.5f, 3.5f}));
            EXPECT_EQ(MeasuredCurveCount(), 0);
            // No sample analysed: not the row's maximum past the run's samples.
            EXPECT_EQ(AnalysisResult->fFm, 0.0f);
            EXPECT_EQ(AnalysisResult->nPm, 0);
            if (redo)
                EXPECT_EQ(AnalysisResultBytes(*AnalysisResult), plainResults);
            else
                plainResults = AnalysisResultBytes(*AnalysisResult);
            bTestRunning = false;
        }
    }
}

TEST_F(SessionWithoutBoard, AnExcludedPointIsNeitherShownNorStored)
{
    AnalysisSession &session = *Analysis();
    QSignalSpy changed(&session, &AnalysisSession::pointIncludedChanged);
    session.IncludePoint(BoardPoint::Pm, false);
    session.IncludePoint(BoardPoint::Pm, false); // no change, no signal
    EXPECT_EQ(changed.count(), 1);
    const float force[] = {0, 4, 8, 3};
    const float defor[] = {0, 0.5f, 1, 1.5f};
    for (int i = 0; i < 4; ++i) {
        LoadCurve[i] = force[i];
        DeforCurve[i] = defor[i];
    }
    nCurveCount = 4;
    sys.CurrentTestType = 2;
    set().Cancel();
    set().Close(); // the record alone
    session.AutoAnalyze();
    EXPECT_EQ(AnalysisResult->nPm, 2);
    EXPECT_EQ(AnalysisResult->bPmShown, 0);
    session.IncludeAllPoints();
    EXPECT_TRUE(session.PointIncluded(BoardPoint::Pm));
    EXPECT_EQ(changed.count(), 2);
}

// Su not yet entered: no Z, neither on the tension nor on the wire record
// (it read 100 %); once Su is there Z follows from So and Su.
TEST_F(SessionWithoutBoard, NoReductionOfAreaBeforeTheAreaAfterFracture)
{
    const std::pair<int32_t, const char *> types[] = {{1, "Tension"}, {8, "SteelWireStrand"}};
    for (const auto &[type, table] : types) {
        SCOPED_TRACE(table);
        sys.CurrentTestType = type;
        set().Cancel();
        set().Close();
        set().SetTableName(QString::fromLatin1(table));
        set().Open();
        set().Append();
        AnalysisResult->fZ = 37; // an earlier specimen's
        AnalysisResult->fSu = 0;
        Analysis()->Compute(ResultGroup::ReductionOfArea);
        EXPECT_EQ(AnalysisResult->fZ, 0.0f);
        EXPECT_EQ(column("断面收缩率"), "");
        AnalysisResult->fSu = 5; // So is 20 mm²
        Analysis()->Compute(ResultGroup::ReductionOfArea);
        EXPECT_FLOAT_EQ(AnalysisResult->fZ, 75.0f);
        EXPECT_EQ(column("断面收缩率"), "75.0");
    }
}

// A wire record has no modulus: under the fixed method its specimen is
// analysed as under the two-point method, and the status bar says so.
TEST_F(SessionWithoutBoard, WireWithoutModulusTakesTheTwoPointSlopeUnderTheFixedMethod)
{
    sys.CurrentTestType = 8;
    set().Cancel();
    set().Close();
    set().SetTableName(QStringLiteral("SteelWireStrand"));
    set().Open();
    set().Append();
    AnalysisPara->Rp = 0.2;
    AnalysisPara->ModulusPoint1 = 10;
    AnalysisPara->ModulusPoint2 = 60;
    const int32_t n = 600;
    auto loadCurve = [&] {
        // Elastic at 100 kN/mm up to 40 kN, then hardening to about 50 kN, then the break.
        for (int32_t i = 0; i < n; ++i) {
            const float d = 0.01f * float(i);
            float f = d <= 0.4f ? 100 * d : 40 + 10 * (1 - std::exp(-(d - 0.4f)));
            if (i >= n - 20)
                f *= 0.5f;
            DeforCurve[i] = d;
            LoadCurve[i] = f;
            TimeCurve[i] = 0.1f * float(i);
        }
        nCurveCount = n;
    };
    auto analyse = [&](int32_t method) {
        AnalysisPara->ModulusMethod = method;
        loadCurve();
        AnalysisResult->fLe = 50;
        AnalysisResult->fRp = 0;
        Analysis()->AutoAnalyze();
        return std::pair{AnalysisResult->fRp, column("规定非比例延伸强度")};
    };
    QSignalSpy status(Analysis(), &AnalysisSession::statusShown);
    const auto [twoPointRp, twoPointText] = analyse(1);
    ASSERT_GT(twoPointRp, 2000.0f); // above 40 kN on 20 mm²
    EXPECT_FALSE(twoPointText.empty());
    EXPECT_EQ(status.count(), 0);

    const auto [fixedRp, fixedText] = analyse(2);
    EXPECT_EQ(fixedRp, twoPointRp);
    EXPECT_EQ(fixedText, twoPointText);
    ASSERT_GE(status.count(), 1);
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("未输入弹性模量，按两点法计算弹性段"));
}

// A load or deformation target not entered (0) finds no point on a curve
// that begins under a preload: its result stays empty on the scaffolding,
// spring and slippage rows, while an entered target still finds its point.
TEST_F(SessionWithoutBoard, AnEmptyTargetLooksUpNoValue)
{
    const float force[] = {0.02f, 0.5f, 1, 2};
    const float defor[] = {0.3f, 0.5f, 1, 1.5f};
    sys.bCurveCutSpine = sys.bCurveInter = sys.bCurveSlipMean = false;
    struct Case
    {
        const char *what;
        int32_t type;
        const char *table;
        int32_t springMode;
        std::function<void(ANALYSISRESULT &)> targets;
        std::vector<std::pair<const char *, const char *>> columns;
    };
    const Case cases[] = {
        {"scaffolding",
         13,
         "MetalScaffolding",
         0,
         [](ANALYSISRESULT &r) {
             r.fL1 = 0;
             r.fDelta2 = 0;
             r.fL3 = 1;
         },
         {{"Δ1", ""}, {"L2", ""}, {"Δ3", "1.0"}}},
        {"slippage",
         15,
         "Slippage",
         0,
         [](ANALYSISRESULT &r) {
             r.fRatedForce[0] = 0;
             r.fRatedForce[1] = 1;
         },
         {{"△S1", ""}, {"△S2", "1.0"}}},
        {"spring, deformations at forces",
         101,
         "Spring",
         1,
         [](ANALYSISRESULT &r) {
             r.fRatedForce[0] = 0;
             r.fRatedForce[1] = 2000; // N, the curve's 2 kN
         },
         {{"实际变形1", ""}, {"实际变形2", "1.5"}}},
        {"spring, forces at deformations",
         101,
         "Spring",
         3,
         [](ANALYSISRESULT &r) {
             r.fRatedDefor[0] = 0;
             r.fRatedDefor[1] = 1;
         },
         {{"实际力值1", ""}, {"实际力值2", "1000.0"}}}, // N
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 4; ++i) {
            LoadCurve[i] = force[i];
            DeforCurve[i] = defor[i];
            TimeCurve[i] = 0.1f * float(i);
        }
        nCurveCount = 4;
        sys.CurrentTestType = c.type;
        TestPara->SpringTestMode = c.springMode;
        set().Cancel();
        set().Close();
        set().SetTableName(QString::fromLatin1(c.table));
        set().Open();
        set().Append();
        ClearResults(*AnalysisResult);
        c.targets(*AnalysisResult);
        Analysis()->AutoAnalyze();
        for (const auto &[name, text] : c.columns)
            EXPECT_EQ(column(name), text) << name;
    }
}

// The chosen chart changes no result: over every board whose analysis gives
// a modulus or an extension from the elastic slope or the maximum, by every
// modulus method, the same curve on the same row gives the same record and
// row with the stress-strain chart as with the force-deformation one (on
// tension also Pe's extension once placed). A row without an area or a gauge
// length finds its proof and total-extension points either way.
TEST_F(SessionWithoutBoard, TheChartChosenChangesNoResult)
{
    sys.NumericRounding = true;
    ANALYSISPARA &para = *AnalysisPara;
    para.ModulusPoint1 = 10;
    para.ModulusPoint2 = 60;
    para.Rp = 0.2;
    para.Rp1 = 0.1;
    para.Rt = 0.5;
    struct Board
    {
        const char *table;
        int32_t type;
        std::function<void(ANALYSISRESULT &)> sizes;
        std::vector<const char *> computed; // columns the analysis fills
        bool drawnForceDeformation = false; // no area or no gauge length
        // Wood takes no typed modulus; without an area one gives no slope.
        bool typedModulusGivesSlope = true;
    };
    const auto metal = [](ANALYSISRESULT &r) {
        r.fSo = 113.1f;
        r.fLo = 50;
        r.fLe = 50;
    };
    const Board boards[] = {
        {"Tension", 1, metal, {"弹性模量", "最大力非比例伸长率", "规定非比例延伸强度", "屈服点延伸率"}},
        // No area: the proof and total-extension forces all the same.
        {"Tension",
         1,
         [](ANALYSISRESULT &r) {
             r.fSo = 0;
             r.fLo = 50;
             r.fLe = 50;
         },
         {"规定非比例延伸力", "规定非比例延伸力1", "规定总延伸力"},
         true,
         false},
        // No gauge length: over the extensometer's.
        {"Tension",
         1,
         [](ANALYSISRESULT &r) {
             r.fSo = 113.1f;
             r.fLo = 0;
             r.fLe = 50;
         },
         {"规定非比例延伸力", "规定非比例延伸强度", "规定非比例延伸力1", "规定非比例延伸强度1",
          "规定总延伸强度"},
         true},
        {"Compress", 2, metal, {"弹性模量", "规定非比例压缩应力"}},
        // No area; the span is the gauge length of the strain.
        {"Bend",
         3,
         [](ANALYSISRESULT &r) {
             r.fSo = 0;
             r.fDim1 = 12;
             r.fSpan = 100;
             r.fLo = 100;
         },
         {"弹性模量"},
         true},
        {"SteelStrand", 7, metal, {"弹性模量", "规定非比例延伸强度"}},
        {"SteelWireStrand", 8, metal, {"最大力总伸长率", "规定非比例延伸强度"}},
        {"SteelBars", 14, metal, {"最大力总伸长率", "规定非比例延伸强度"}},
        // No gauge length.
        {"Wood",
         100,
         [](ANALYSISRESULT &r) {
             r.fSo = 113.1f;
             r.fLo = 0;
             r.fDim2 = 100;
             r.fWidth = 50;
             r.fThickness = 10;
             r.fSupportSpan = 200;
         },
         {"弹性模量"},
         true,
         false},
    };
    using R = ANALYSISRESULT;
    const std::vector<float R::*> results = {&R::fElasticSlope, &R::fRm,  &R::fReH,      &R::fReL,
                                             &R::fRp,           &R::fRp1, &R::fRt,       &R::fAg,
                                             &R::fAgt,          &R::fAe,  &R::fPlasticDe};
    struct Outcome
    {
        std::vector<float> record;
        std::map<QString, QString> row;
        QByteArray stored;
    };
    const auto analyse = [&](const Board &board, bool stressStrain) {
        sys.CurrentTestType = board.type;
        sys.StressStrainCurve = stressStrain;
        set().Cancel();
        set().Close();
        set().SetTableName(QString::fromLatin1(board.table));
        set().Open();
        set().Append();
        if (board.type == 3)
            set().FieldByName(QStringLiteral("形状")).SetAsString(QStringLiteral("圆材"));
        // The typed modulus of the fixed method: this curve's own.
        if (para.ModulusMethod == 2 && set().FieldIndex(QStringLiteral("弹性模量")) >= 0)
            set().FieldByName(QStringLiteral("弹性模量")).SetAsString(QStringLiteral("23.1"));
        ANALYSISRESULT &r = *AnalysisResult;
        ClearResults(r);
        board.sizes(r);
        nCurveCount = RecordTwelveMillimetreBarCurve();
        DeriveStressAndStrain(nCurveCount.load());
        Analysis()->AutoAnalyze();
        if (board.type == 1) {
            // Pe placed by the operator.
            SetPointAt(r, CurvePoint::Pe, 100);
            Analysis()->CalcMovedPoint(CurvePoint::Pe);
            r.bPeShown = 1;
            Analysis()->WriteMovedPoint(CurvePoint::Pe);
        }
        Outcome out;
        out.stored = AnalysisResultBytes(r);
        for (float R::*field : results)
            out.record.push_back(r.*field);
        for (int c = 0; c < set().FieldCount(); ++c)
            out.row[set().Fields(c).FieldName()] = set().Fields(c).AsString();
        return out;
    };
    for (const int32_t method : {0, 1, 2}) {
        para.ModulusMethod = method;
        for (const Board &board : boards) {
            SCOPED_TRACE(std::string(board.table) + ", method " + std::to_string(method));
            const Outcome forceDeformation = analyse(board, false);
            for (const char *column : board.computed) {
                if (method == 2 && !board.typedModulusGivesSlope)
                    break;
                const QString text = forceDeformation.row.at(QString::fromUtf8(column));
                EXPECT_FALSE(text.isEmpty() || text == QStringLiteral("0")) << column;
            }
            if (board.type == 1 && method != 2 && !board.drawnForceDeformation) {
                EXPECT_EQ(forceDeformation.row.at(QStringLiteral("弹性模量")), QStringLiteral("23.1"));
                EXPECT_EQ(forceDeformation.row.at(QStringLiteral("最大力非比例伸长率")),
                          QStringLiteral("9.00"));
            }
            const Outcome stressStrain = analyse(board, true);
            EXPECT_EQ(stressStrain.record, forceDeformation.record);
            if (board.drawnForceDeformation) {
                // The row is drawn force over deformation either way: the
                // record stored, the elastic line's ends included, is the same.
                EXPECT_EQ(stressStrain.stored, forceDeformation.stored);
                if (method == 0) {
                    // The fitted line runs through P1 and P2 (the curve is straight there).
                    const ANALYSISRESULT &r = *AnalysisResult;
                    const double slope = (double(r.fElasticLineF2) - r.fElasticLineF1) /
                                         (double(r.fElasticLineD2) - r.fElasticLineD1);
                    EXPECT_NEAR(r.fElasticLineF1 + (r.fD1 - r.fElasticLineD1) * slope, r.fF1, 1e-3);
                    EXPECT_NEAR(r.fElasticLineF1 + (r.fD2 - r.fElasticLineD1) * slope, r.fF2, 1e-3);
                }
            }
            for (const auto &[name, text] : forceDeformation.row)
                EXPECT_EQ(stressStrain.row.at(name).toStdString(), text.toStdString()) << name.toStdString();
        }
    }
}
