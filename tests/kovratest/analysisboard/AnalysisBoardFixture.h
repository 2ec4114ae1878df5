#pragma once
// The analysis board beside a shown curve board, on its own settings records,
// an installation folder with a real results database, and an open record
// set over the specimen table of the test type under test (one new row).
// Every message box is answered and recorded.

#include "common/SettingsTestSupport.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsDatabaseCopy.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <memory>
#include <vector>

class AnalysisBoardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureRes();
        sys.CurMaxLoad = 600; // forces in kN
        sys.LoadFullScale = 600;
        sys.LoadRangeFullScale = 600;
        sys.DeforFullScale = 10;
        sys.DeforRangeFullScale = 10;
        sys.MaxStroke = 500;
        sys.CurveMaxTime = 200;
        sys.CurvePeriod = 400;
        sys.CurveFastPeriod = 50;
        sys.NumericRounding = true;
        ResetSampleTick();
        curve = std::make_unique<TDispCurve>();
        curve->show();
        QApplication::processEvents();
        board = std::make_unique<TAnalyzeData>();
        ANALYSISRESULT &r = *AnalysisResult;
        ClearResults(r);
        r.fSo = 20;
        r.fLo = 50;
        r.fLe = 50;
    }

    void TearDown() override
    {
        // A point the test moved made the test wait.
        WaitingTest::End();
        board.reset();
        curve.reset();
        module.reset();
        ReleaseAnalysisResult();
        ResetSampleTick();
        QCoreApplication::removePostedEvents(nullptr);
    }

    // The results database with the test type's table open on one new row.
    RecordSet &openTable(const char *table)
    {
        CreateResultsDatabaseCopy(folder.path("KovraTest.db"));
        module = std::make_unique<TMainDataModule>();
        EXPECT_TRUE(module->ConnectMainADOConnection(folder.path("KovraTest.db")));
        RecordSet &set = *module->testADOQuery;
        set.SetTableName(QString::fromUtf8(table));
        set.Open();
        set.Append();
        return set;
    }
    QString column(const char *name) const
    {
        return module->testADOQuery->FieldByName(QString::fromUtf8(name)).AsString();
    }
    void setColumn(const char *name, const QString &text)
    {
        module->testADOQuery->FieldByName(QString::fromUtf8(name)).SetAsString(text);
    }

    // Puts a curve into the sample buffers as a finished test leaves it.
    static void loadCurve(const std::vector<float> &force, const std::vector<float> &defor)
    {
        const int32_t n = int32_t(force.size());
        for (int32_t i = 0; i < n; ++i) {
            LoadCurve[i] = force[i];
            DeforCurve[i] = defor[i];
            StrokeCurve[i] = 2 * defor[i];
            TimeCurve[i] = 0.1f * float(i);
        }
        nCurveCount = n;
    }

    TempInstallFolder folder;
    AnsweringMessageService messages;
    InstalledRecords records;
    SYSPARA &sys = records.sys;
    ANALYSISPARA &para = records.analysis;
    TESTPARAMETER &test = *records.test;
    std::unique_ptr<TMainDataModule> module;
    std::unique_ptr<TDispCurve> curve;
    std::unique_ptr<TAnalyzeData> board;
};
