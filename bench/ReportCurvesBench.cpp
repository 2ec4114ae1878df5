// The report program's overlay chart with 50 chosen specimens of 30000 points
// each, read from a results file on disk: the add that reloads every curve
// (one query, one parse and one series each) up to the chart's first paint.

#include "common/CurveFile.h"
#include "kovrareport/KovraReportForm.h"
#include "kovrareport/MainDataModuleForm.h"
#include "kovratest/records/ResultsSchema.h"
#include "platform/Chart.h"
#include "platform/MessageBox.h"
#include "platform/RecordSetConnection.h"

#include <benchmark/benchmark.h>

#include "BenchApp.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

constexpr int Specimens = 50;
constexpr int Points = 30000;

// An installation folder whose database holds the 50 specimens of batch "B".
const QString &benchInstall()
{
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString r = dir.path() + "/install";
        QDir().mkpath(r);
        QFile registry(dir.path() + "/registry.ini");
        registry.open(QIODevice::WriteOnly);
        registry.write("[Software\\KovraTest]\r\nDir=" + r.toUtf8() + "\r\n");
        registry.close();
        qputenv("KOVRATEST_REGISTRY", (dir.path() + "/registry.ini").toUtf8());
        CreateResultsDatabase(r + "/KovraTest.db");
        std::vector<float> load(Points), defor(Points), stroke(Points), stress(Points), strain(Points),
            time(Points);
        DbConnection writer;
        writer.Open(r + "/KovraTest.db");
        for (int s = 0; s < Specimens; ++s) {
            for (int i = 0; i < Points; ++i) {
                const float t = 0.05f * float(i);
                time[size_t(i)] = t;
                load[size_t(i)] = (20.0f + s) * std::sin(float(i) / Points * 3.0f) + 0.01f * float(i % 7);
                defor[size_t(i)] = 0.0004f * float(i);
                stroke[size_t(i)] = 0.001f * float(i);
            }
            const CurveColumns columns{load.data(),   defor.data(),  stroke.data(),
                                       stress.data(), strain.data(), time.data()};
            writer.Execute("insert into Tension (批号, 编号, curve) values ('B', ?, ?)",
                           {QString::number(s + 1), CurveFileBytes(columns, Points)});
        }
        return r;
    }();
    return root;
}

void BM_ReportLoadFiftyCurves(benchmark::State &state)
{
    BenchApp();
    benchInstall();
    AnsweringMessageService quiet;
    kovrareport::TMainReport window;
    kovrareport::MainReport = &window;
    kovrareport::TMainDataModule dataModule;
    window.resize(1024, 700);
    window.show();
    window.TestTypeComboBox->setCurrentIndex(0);
    window.TestTypeComboBoxSelect();
    window.FieldNameComboBox->setCurrentText(QStringLiteral("批号"));
    window.FieldNameComboBoxSelect();
    window.FieldDataComboBox->setCurrentText(QStringLiteral("B"));
    window.FieldDataComboBoxSelect();
    for (auto _ : state) {
        window.AddSpeedBtnClick();
        window.MutiCurveChart->repaint();
        benchmark::DoNotOptimize(window.SeriesList.size());
    }
    if (window.SeriesList.size() != size_t(Specimens) || window.SeriesList.back()->count() != Points)
        state.SkipWithError("the curves were not all loaded");
    kovrareport::MainReport = nullptr;
}
BENCHMARK(BM_ReportLoadFiftyCurves)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
