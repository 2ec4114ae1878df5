#pragma once
// Report window tests: a temporary installation folder with its Report folder
// and a real results database, the data module connected to it, the current
// test type in fresh records, a recording message service, and the report
// windows with their modal shows recorded instead of run.

#include "common/SettingsTestSupport.h"
#include "common/SysPara.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsDatabaseCopy.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/reports/FastSimpleReportForm.h"
#include "kovratest/reports/TempleReportForm.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"
#include "platform/TestFiles.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include <memory>
#include <vector>

class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSysPara = SysPara;
        SysPara = &sys;
        sys.CurrentTestType = 1;
        ASSERT_TRUE(QDir().mkpath(install.path("Report")));
        database = install.path("KovraTest.db");
        CreateResultsDatabaseCopy(database);
        ASSERT_TRUE(module.ConnectMainADOConnection(database));
    }

    void TearDown() override { SysPara = savedSysPara; }

    // Makes the windows; their modal shows are recorded.
    void makeWindows()
    {
        designer = std::make_unique<TFastSimpleReport>();
        window = std::make_unique<TTempleReport>();
        window->showModal = [this](QDialog &dialog) {
            modal.push_back(&dialog);
            captions << dialog.windowTitle();
            return 0;
        };
    }

    void settings(const QString &text) { writeGbkFile(install.path("KovraTest.ini"), text); }

    // A template with a hint memo (when hint is given) and a memo printing 批号.
    void makeTemplate(const QString &name, const std::optional<QStringList> &hint = std::nullopt)
    {
        Report report;
        ReportPage &page = report.addPage();
        if (hint) {
            auto memo = ReportMemoView::create("Memo_Hint");
            memo->visible = false;
            memo->lines = *hint;
            page.append(memo);
        }
        auto field = ReportMemoView::create("Memo1");
        field->setBounds(100, 100, 300, 40);
        field->lines = {"批号:[MainDataModule.RepADOQuery.批号]"};
        page.append(field);
        ASSERT_TRUE(report.saveToFile(templatePath(name)).ok());
    }

    QString templatePath(const QString &name) const { return install.path("Report/" + name + ".frf"); }

    int execute(const QString &sql, const QVariantList &values = {})
    {
        return module.MainADOConnection->Execute(sql, values);
    }

    // Rows of a query, each column as text (bytes as they are).
    std::vector<std::vector<QByteArray>> rows(const QString &sql)
    {
        std::vector<std::vector<QByteArray>> result;
        auto statement = module.MainADOConnection->Prepare(sql);
        while (statement->Step()) {
            std::vector<QByteArray> row;
            for (int c = 0; c < statement->ColumnCount(); ++c)
                row.push_back(statement->Bytes(c));
            result.push_back(row);
        }
        return result;
    }

    using Rows = std::vector<std::vector<QByteArray>>;

    // The designer's items in the work table, in their order.
    Rows items()
    {
        return rows("select \"项目名称\", \"项目标题\", \"通栏\", \"表头\", \"表尾\" from fastsimplereport "
                    "order by ID");
    }

    // The board's record set on its specimen table, on a row of its own.
    void openBoard(const QString &table, const QString &batch, const QByteArray &curve = {},
                   const QByteArray &analysis = {})
    {
        RecordSet &board = *module.testADOQuery;
        board.Close();
        board.SetSQL("select * from " + table);
        board.Open();
        board.Append();
        board.FieldByName("批号").SetAsString(batch);
        board.FieldByName("编号").SetAsString("7");
        board.FieldByName("curve").SetAsBytes(curve);
        board.FieldByName("analysis").SetAsBytes(analysis);
        board.Post();
    }

    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < window->TempletListBox->count(); ++i)
            names << window->TempletListBox->item(i)->text();
        return names;
    }

    TempInstallFolder install;
    QString database;
    SYSPARA sys;
    SYSPARA *savedSysPara = nullptr;
    AnsweringMessageService messages;
    TMainDataModule module;
    std::unique_ptr<TFastSimpleReport> designer;
    std::unique_ptr<TTempleReport> window;
    std::vector<QDialog *> modal;
    QStringList captions;
};
