// The simple designer's 保存 in edit mode on a spring template with every
// data column of the spring staging table as an item, then the designer's
// show that reads the template back: page build (settings, texts, item grid),
// file write and reload, and read-back of the settings and items.

#include "common/SysPara.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/reports/FastSimpleReportForm.h"
#include "kovratest/reports/TempleReportForm.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"

#include <benchmark/benchmark.h>

#include "BenchApp.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

void BM_SaveAndReadBackSpringTemplate(benchmark::State &state)
{
    BenchApp();
    QTemporaryDir dir;
    const QString root = dir.path() + "/install";
    QDir().mkpath(root + "/Report");
    {
        QFile registry(dir.path() + "/registry.ini");
        registry.open(QIODevice::WriteOnly);
        registry.write("[Software\\KovraTest]\r\nDir=" + root.toUtf8() + "\r\n");
    }
    qputenv("KOVRATEST_REGISTRY", (dir.path() + "/registry.ini").toUtf8());
    CreateResultsDatabase(root + "/KovraTest.db");

    AnsweringMessageService messages;
    SYSPARA sys;
    sys.CurrentTestType = 101;
    sys.CurMaxLoad = 10;
    SYSPARA *saved = SysPara;
    SysPara = &sys;
    {
        TMainDataModule module;
        module.ConnectMainADOConnection(root + "/KovraTest.db");
        module.RepADOQuery->SetSQL("select * from tempSpring");
        module.RepADOQuery->Open();
        TFastSimpleReport designer;
        TTempleReport window;
        window.EditMode = 1;
        window.TempletName = QStringLiteral("弹簧");
        designer.frReport1.addPage();
        (void)designer.frReport1.saveToFile(root + "/Report/弹簧.frf");
        designer.FormShow();
        designer.EditCaption1->setText(QStringLiteral("弹簧试验报告"));
        designer.EditHint->setText(QStringLiteral("弹簧"));
        designer.AddAllSpeedBtnClick();
        state.counters["items"] = double(module.ADOTableFastReport->RecordCount());
        for (auto _ : state) {
            designer.SpeedButtonSaveClick();
            designer.FormShow();
        }
        state.counters["messages"] = double(messages.shown.size());
    }
    SysPara = saved;
}

} // namespace

BENCHMARK(BM_SaveAndReadBackSpringTemplate)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
