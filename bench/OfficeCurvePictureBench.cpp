// The batch curve picture of an office report: 20 records of 30000 points
// each, read from a results file on disk (one record set, each curve parsed
// in memory), drawn off-screen and written as curve.bmp.

#include "common/CurveFile.h"
#include "common/SysPara.h"
#include "kovratest/office/OfficeCurvePicture.h"
#include "kovratest/records/ResultsSchema.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetConnection.h"

#include <benchmark/benchmark.h>

#include "BenchApp.h"

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

// Builds a results database once, then repeatedly draws all its curves into one picture. The
// benchmark opens a single record set over the table before timing starts and hands that same set
// to every pass, which writes to the same bitmap path.
constexpr int Records = 20;
constexpr int Points = 30000;

const QString &pictureFolder()
{
    // Must stand before root, whose initialiser takes its path. Being static, the folder outlasts
    // the benchmark function and is removed at program exit.
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString r = dir.path();
        CreateResultsDatabase(r + "/KovraTest.db");
        std::vector<float> load(Points), defor(Points), stroke(Points), stress(Points), strain(Points),
            time(Points);
        DbConnection writer;
        writer.Open(r + "/KovraTest.db");
        for (int s = 0; s < Records; ++s) {
            for (int i = 0; i < Points; ++i) {
                time[size_t(i)] = 0.05f * float(i);
                // The amplitude grows by 1 per record, from 20 to 39, so the curves do not
                // coincide and stay below the CurMaxLoad of 100 set for drawing. Stroke, stress
                // and strain are left at zero.
                load[size_t(i)] = (20.0f + s) * std::sin(float(i) / Points * 3.0f) + 0.01f * float(i % 7);
                defor[size_t(i)] = 0.0004f * float(i);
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

void BM_OfficeBatchCurvePicture(benchmark::State &state)
{
    BenchApp();
    // The first call fills the database, which is why it comes before the timed loop.
    const QString folder = pictureFolder();
    DbConnection connection;
    connection.Open(folder + "/KovraTest.db");
    RecordSet records;
    records.SetConnection(&connection);
    records.SetSQL(QStringLiteral("select * from Tension"));
    records.Open();
    SYSPARA sys;
    sys.CurMaxLoad = 100;
    for (auto _ : state) {
        const bool written = SaveBatchCurvePicture(OfficeCurveType::LoadDefor, records, CurvePictureSettings{},
                                                   sys, folder + "/curve.bmp");
        benchmark::DoNotOptimize(written);
    }
}
// Wall-clock time is used so that waiting for the disk counts too, which CPU time would leave out.
BENCHMARK(BM_OfficeBatchCurvePicture)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
