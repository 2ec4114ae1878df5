// Opening a large results table: 100000 tension rows with every text column
// and both byte columns filled, opened with the data board's whole-table
// statement and walked from First to Eof reading every text. The byte columns
// differ in size between the two runs; the memory of the open set must not.
#include "kovratest/records/ResultsSchema.h"
#include "platform/RecordSet.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

constexpr int Rows = 100000;

// Resident memory of the process in MB: all of it, and its private part
// (without the file pages of the mapped database, which belong to the page cache).
struct Resident {
    double total = 0;
    double priv = 0;
};

Resident resident()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 3)
        return {};
    const double page = double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    return {fields[1].toDouble() * page, (fields[1].toDouble() - fields[2].toDouble()) * page};
}

// One database per curve size, made once for the whole run.
QString tensionDatabase(int curveBytes)
{
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    const auto found = made.find(curveBytes);
    if (found != made.end())
        return found->second;

    const QString file = dir.filePath(QStringLiteral("KovraTest-%1.db").arg(curveBytes));
    CreateResultsDatabase(file);
    DbConnection connection;
    connection.Open(file);
    const QStringList columns = SpecimenColumns(1);
    QStringList names, marks;
    for (const QString &column : columns) {
        names << DbConnection::QuoteName(column);
        marks << QStringLiteral("?");
    }
    const auto insert = connection.Prepare(QStringLiteral("insert into \"Tension\" (") + names.join(',') +
                                           QStringLiteral(") values (") + marks.join(',') + QStringLiteral(")"));
    // A curve file's text: its header, then lines of six numbers.
    QByteArray curve = QByteArray("数据量：1000\r\n试验力\t\t变形\t\t位移\t\t应力\t\t应变\t\t时间\r\n");
    while (curve.size() < curveBytes)
        curve += "12.3456\t\t0.0123\t\t1.2345\t\t234.5678\t\t0.0012\t\t1.2340\r\n";
    curve.truncate(curveBytes);
    const QByteArray analysis(912, '\x01');

    connection.Execute(QStringLiteral("BEGIN"));
    for (int row = 0; row < Rows; ++row) {
        for (int c = 0; c < int(columns.size()); ++c) {
            QVariant value;
            const QString &name = columns[c];
            if (name == QLatin1String("curve"))
                value = curve;
            else if (name == QLatin1String("analysis"))
                value = analysis;
            else if (name == QLatin1String("Num"))
                value = QStringLiteral("202612131030%1").arg(row);
            else if (name == QLatin1String("批号"))
                value = QStringLiteral("Q235-%1").arg(row / 10);
            else if (name == QLatin1String("试验状态"))
                value = QStringLiteral("已完成");
            else if (name == QLatin1String("试验日期"))
                value = QStringLiteral("2026-12-13");
            else if (name == QLatin1String("形状"))
                value = QStringLiteral("圆材");
            else
                value = QString::number(100.0 + (row % 997) * 0.137 + c, 'f', 2);
            insert->Bind(c + 1, value);
        }
        insert->Step();
        insert->Reset();
    }
    connection.Execute(QStringLiteral("COMMIT"));
    made[curveBytes] = file;
    return file;
}

void OpenAndWalkTension(benchmark::State &state)
{
    const QString file = tensionDatabase(int(state.range(0)));
    DbConnection connection;
    connection.Open(file);
    RecordSet set;
    set.SetConnection(&connection);
    set.SetSQL(QStringLiteral("select * from Tension"));

    double openMs = 0, firstOpenMs = -1, walkMs = 0, totalMb = 0, privateMb = 0;
    int64_t texts = 0;
    for (auto _ : state) {
        const Resident before = resident();
        const auto t0 = std::chrono::steady_clock::now();
        set.Open();
        const auto t1 = std::chrono::steady_clock::now();
        const int fields = set.FieldCount();
        for (set.First(); !set.Eof(); set.Next()) {
            for (int c = 0; c < fields; ++c) {
                if (!set.IsBlobField(c)) {
                    benchmark::DoNotOptimize(set.Fields(c).AsString());
                    ++texts;
                }
            }
        }
        const auto t2 = std::chrono::steady_clock::now();
        const Resident after = resident();
        totalMb = std::max(totalMb, after.total - before.total);
        privateMb = std::max(privateMb, after.priv - before.priv);
        set.Close();
        const double thisOpen = std::chrono::duration<double, std::milli>(t1 - t0).count();
        if (firstOpenMs < 0)
            firstOpenMs = thisOpen; // the first open maps the file's pages
        openMs += thisOpen;
        walkMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["open_ms"] = openMs / n;
    state.counters["first_open_ms"] = firstOpenMs;
    state.counters["walk_ms"] = walkMs / n;
    state.counters["rss_MB"] = totalMb;
    state.counters["private_MB"] = privateMb;
    state.counters["texts"] = double(texts) / n;
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(OpenAndWalkTension)->Arg(1024)->Arg(8192)->Unit(benchmark::kMillisecond)->Iterations(5);
