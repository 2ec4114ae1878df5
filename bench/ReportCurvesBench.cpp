// The report program's overlay chart with 50 chosen specimens of 30000 points
// each, read from a results file on disk: the add that reloads every curve
// (one query, one parse and one series each) up to the chart's first paint.

#include "common/CurveFile.h"
#include "kovrareport/KovraReportForm.h"
#include "kovrareport/MainDataModuleForm.h"
#include "kovratest/records/ResultsSchema.h"
#include "platform/Chart.h"
#include "platform/MessageBox.h"
#include "platform/OfficeLauncher.h"
#include "platform/OfficeSkeleton.h"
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

// The 50 specimens of batch "B" in the found list.
void findBatchB(kovrareport::TMainReport &window)
{
    window.TestTypeComboBox->setCurrentIndex(0);
    window.TestTypeComboBoxSelect();
    window.FieldNameComboBox->setCurrentText(QStringLiteral("批号"));
    window.FieldNameComboBoxSelect();
    window.FieldDataComboBox->setCurrentText(QStringLiteral("B"));
    window.FieldDataComboBoxSelect();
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
    findBatchB(window);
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

// The peak resident memory of the process so far, in MiB.
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// The Excel output of the same 50 specimens with the chart of their curves:
// template read, names written, data sheet and chart made, report saved.
void BM_ReportExcelOutputWithChart(benchmark::State &state)
{
    BenchApp();
    const QString root = benchInstall();
    QDir().mkpath(root + "/Temple");
    const QString templ = root + "/Temple/report.xlsx";
    if (!QFile::exists(templ))
        WriteOfficeSkeleton(templ);
    AnsweringMessageService quiet;
    RecordingDocumentLauncher launcher;
    kovrareport::TMainReport window;
    kovrareport::MainReport = &window;
    kovrareport::TMainDataModule dataModule;
    window.FormShow();
    findBatchB(window);
    window.AddSpeedBtnClick();
    window.askTemplateFile = [&](const QString &, const QString &, const QString &) { return templ; };
    for (auto _ : state)
        window.ExcelSpeedBtnClick();
    if (launcher.opened.size() != size_t(state.iterations()) || !quiet.shown.empty())
        state.SkipWithError("the output failed");
    state.counters["peak_MiB"] = peakMiB();
    for (const QString &file : launcher.opened)
        QFile::remove(file);
    kovrareport::MainReport = nullptr;
}
BENCHMARK(BM_ReportExcelOutputWithChart)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
