/*
 * Points the program's global parameter pointers at objects owned by the test, so that code
 * reading SysPara or ReportPara meets known values, and puts the old pointers back afterwards.
 * SetUp has to finish before a test uses the module, because it creates the database file that the
 * module connects to. openRecords then fills the tension table through the module's own query,
 * with curves that curveBytes has packed. The static picture helpers work on a finished file or
 * image and need no set-up.
 */
#pragma once
// Office report tests: a temporary installation folder with its Report folder
// and a real results database, the data module connected to it, fresh shared
// records with the settings defaults of the office picture, a recording
// message service, and stored curves made from point lists.

#include "common/CurveFile.h"
#include "common/SettingsTestSupport.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsDatabaseCopy.h"
#include "kovratest/records/ResultsSchema.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <memory>
#include <vector>

class OfficeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the first assertion, because googletest runs TearDown even after a fatal
        // failure in SetUp. The values go in by position, so their order must match the members of
        // Saved.
        saved = {SysPara, AnalysisPara, ReportPara, TestPara, fXAxisInterval, fYAxisInterval};
        SysPara = &sys;
        AnalysisPara = &analysis;
        ReportPara = &report;
        TestPara = test.get();
        sys.CurrentTestType = 1;
        sys.CurMaxLoad = 100;
        report.Left = 5;
        report.Top = 5;
        report.Width = 320;
        report.Height = 260;
        fXAxisInterval = 0.5f;
        fYAxisInterval = 10;
        ASSERT_TRUE(QDir().mkpath(install.path("Report")));
        database = install.path("KovraTest.db");
        CreateResultsDatabaseCopy(database);
        ASSERT_TRUE(module.ConnectMainADOConnection(database));
    }

    void TearDown() override
    {
        SysPara = saved.sys;
        AnalysisPara = saved.analysis;
        ReportPara = saved.report;
        TestPara = saved.test;
        fXAxisInterval = saved.x;
        fYAxisInterval = saved.y;
    }

    struct Point
    {
        float load, defor, stroke, stress, strain, time;
    };
    static QByteArray curveBytes(const std::vector<Point> &points)
    {
        // One column for each channel, in the member order of Point. Two points give six columns
        // of two floats.
        std::vector<float> c[6];
        for (const Point &p : points) {
            c[0].push_back(p.load);
            c[1].push_back(p.defor);
            c[2].push_back(p.stroke);
            c[3].push_back(p.stress);
            c[4].push_back(p.strain);
            c[5].push_back(p.time);
        }
        return CurveFileBytes({c[0].data(), c[1].data(), c[2].data(), c[3].data(), c[4].data(), c[5].data()},
                              int32_t(points.size()));
    }

    // The board's record set on the tension table with one record per curve.
    void openRecords(const std::vector<QByteArray> &curves)
    {
        RecordSet &set = *module.testADOQuery;
        module.MainDataSource->SetDataSet(&set);
        set.Close();
        set.SetSQL("select * from Tension");
        set.Open();
        for (size_t i = 0; i < curves.size(); ++i) {
            set.Append();
            // The index counts from zero and the labels from one: curves[0] becomes B1 with 编号 1.
            set.FieldByName("批号").SetAsString(QStringLiteral("B%1").arg(i + 1));
            set.FieldByName("编号").SetAsString(QString::number(i + 1));
            set.FieldByName("curve").SetAsBytes(curves[i]);
            set.Post();
        }
        // Appending leaves the cursor on the new records, so it goes back for tests that expect
        // record 1.
        set.First();
    }

    static int bitsPerPixel(const QString &bmp)
    {
        QFile f(bmp);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        // A BMP keeps its bit count as a little-endian word at offset 28, so 30 bytes are enough.
        // The bytes 24 and 0 give 24.
        const QByteArray head = f.read(30);
        return head.size() < 30 || !head.startsWith("BM") ? -1 : uchar(head[28]) | uchar(head[29]) << 8;
    }

    // How many pixels of the picture have exactly this colour.
    static int pixelsOf(const QImage &image, const QColor &colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    }

    struct Saved
    {
        SYSPARA *sys;
        ANALYSISPARA *analysis;
        REPORTPARA *report;
        TESTPARAMETER *test;
        float x, y;
    } saved{};
    // Declared before module, so it is destroyed after it and outlives the module's database
    // connection.
    TempInstallFolder install;
    QString database;
    SYSPARA sys;
    ANALYSISPARA analysis;
    REPORTPARA report;
    std::unique_ptr<TESTPARAMETER> test = std::make_unique<TESTPARAMETER>();
    AnsweringMessageService messages;
    TMainDataModule module;
};
