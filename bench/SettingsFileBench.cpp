// Reading a settings file and a control program that hold one very long line
// (a pasted log, a damaged file): each read parses the file once, so it should
// cost about what reading the bytes does. Arguments: the line's size in MB.
#include "common/ControlProgramFile.h"
#include "common/SettingsFile.h"
#include "platform/IniFile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// The count is 64-bit, so the product stays exact: 16 gives 16 * 1024 * 1024 = 16777216 'x' bytes,
// and 16777223 with the key and line end.
QByteArray longLine(int64_t megabytes)
{
    return "Note=" + QByteArray(megabytes * 1024 * 1024, 'x') + "\r\n";
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// The baseline the two parsing benchmarks are compared with. The file is written before the loop,
// so only opening and reading are timed.
void BM_ReadFileBytes(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("KovraTest.ini");
    writeFile(path, "[System]\r\n" + longLine(state.range(0)) + "MachineType=5\r\n");
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
}

void BM_ReadSettingsWithLongLine(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("KovraTest.ini");
    // The long line stands before MachineType and the Curve section, so a parser has to get past
    // it to reach either.
    writeFile(path, "[System]\r\n" + longLine(state.range(0)) + "MachineType=5\r\n[Curve]\r\n周期=300\r\n");
    SYSPARA sys;
    ANALYSISPARA analysis;
    REPORTPARA report;
    auto test = std::make_unique<TESTPARAMETER>();
    float x = 0, y = 0;
    int32_t single = 0, data = 0;
    // The records take the addresses of these locals, which must outlive the loop.
    const SettingsRecords records{&sys, &analysis, &report, test.get(), &x, &y, &single, &data};
    for (auto _ : state) {
        // Built anew in each pass, so the parse is timed and not an earlier result. The batch is
        // declared after the file object it refers to and is therefore destroyed first.
        IniFile ini(path);
        IniFile::Batch pass(ini);
        ReadSettingsKeys(ini, records, {}, SettingsKeySet::SettingsFile, MissingKey::Default, false);
        benchmark::DoNotOptimize(sys.MachineType);
    }
}

void BM_ReadProgramWithLongLine(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("long.prg");
    QByteArray text = "[Steps]\r\nCount=50\r\n[Step1]\r\n" + longLine(state.range(0));
    // At n = 1 this opens Step1 a second time, since the header above already opened it for the
    // long line. The loop ends at 50 to match Count.
    for (int n = 1; n <= 50; ++n)
        text += "[Step" + QByteArray::number(n) + "]\r\nControlMode=1\r\nSpeed=5\r\n";
    writeFile(path, text);
    auto para = std::make_unique<TESTPARAMETER>();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadControlProgramFile(*para, path, KovraTestMissingSpringTCMode));
}

} // namespace

BENCHMARK(BM_ReadFileBytes)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSettingsWithLongLine)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProgramWithLongLine)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);
