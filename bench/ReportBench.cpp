// Reading a template back into the simple designer asks for every object
// name once per column and per item prefix: objects x columns x 6 lookups.
// A template of 300 objects and a staging table of 40 columns is 72000 of
// them, all but a few missing.
#include "platform/report/Report.h"

#include <benchmark/benchmark.h>

namespace {

Report designedTemplate(int objects)
{
    Report report;
    ReportPage &page = report.addPage();
    for (int i = 0; i < objects; ++i) {
        auto memo = ReportMemoView::create(QStringLiteral("Memo_CText列%1%2").arg(i % 40).arg(i));
        memo->lines = QStringList{QStringLiteral("标题")};
        page.append(memo);
    }
    return report;
}

const QString kPrefixes[] = {QStringLiteral("Memo_HText"),  QStringLiteral("Memo_CText"),
                             QStringLiteral("Memo_FText"),  QStringLiteral("Memo_HTText"),
                             QStringLiteral("Memo_CTText"), QStringLiteral("Memo_FTText")};

} // namespace

static void BM_ReadBackLookups(benchmark::State &state)
{
    const int objects = static_cast<int>(state.range(0));
    const int columns = 40;
    const Report report = designedTemplate(objects);
    for (auto _ : state) {
        int found = 0;
        for (int n = 0; n < objects; ++n) {
            for (int c = 0; c < columns; ++c) {
                for (const QString &prefix : kPrefixes) {
                    if (report.findObject(prefix + QStringLiteral("列%1%2").arg(c).arg(n)))
                        ++found;
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * objects * columns * 6);
}
BENCHMARK(BM_ReadBackLookups)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond);

// The first lookup after a change rebuilds the index: one pass over the page.
static void BM_LookupAfterChange(benchmark::State &state)
{
    Report report = designedTemplate(static_cast<int>(state.range(0)));
    ReportObject *first = report.page(0).object(0);
    for (auto _ : state) {
        first->setName(QStringLiteral("Memo_Hint"));
        benchmark::DoNotOptimize(report.findObject(QStringLiteral("memo_hint")));
    }
}
BENCHMARK(BM_LookupAfterChange)->Arg(300)->Unit(benchmark::kMicrosecond);
