#pragma once
// Browse window tests: a temporary installation folder with its Report folder
// and a real results database, the data module connected to it, the board's
// record set open on the tension table with a few records, a recording
// message service, modal shows answered by the test, and the three windows.

#include "common/SettingsTestSupport.h"
#include "common/SysPara.h"
#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/browse/ConfigBatchReportForm.h"
#include "kovratest/browse/SelectDispFieldForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsDatabaseCopy.h"
#include "kovratest/records/ResultsSchema.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <memory>
#include <vector>

class BrowseFixture : public ::testing::Test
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
        browse = std::make_unique<TBrowseData>();
        select = std::make_unique<TSelectDispField>();
        config = std::make_unique<TConfigBatchReport>();
    }

    void TearDown() override
    {
        config.reset();
        select.reset();
        browse.reset();
        SysPara = savedSysPara;
    }

    void settings(const QString &text) { writeGbkFile(install.path("KovraTest.ini"), text); }
    QString settingsText() const { return readGbkFile(install.path("KovraTest.ini")); }

    // Curve and analysis bytes that text conversion would not keep.
    static QByteArray curveOf(int i)
    {
        return QByteArray("\xca\xfd\xbe\xdd\xc1\xbf\xa3\xba", 8) + QByteArray::number(i) + QByteArray("\r\n\0\xff", 4);
    }
    static QByteArray analysisOf(int i) { return QByteArray("\x00\x01\x80", 3) + char(i); }

    // The board's record set on a specimen table with records numbered 1..count.
    void openBoard(int count, const QString &table = "Tension")
    {
        RecordSet &board = *module.testADOQuery;
        // As the data board's show binds it.
        module.MainDataSource->SetDataSet(&board);
        board.Close();
        board.SetSQL("select * from " + table);
        board.Open();
        for (int i = 1; i <= count; ++i) {
            board.Append();
            board.FieldByName("Num").SetAsString(QString::number(100 + i));
            board.FieldByName("批号").SetAsString(QStringLiteral("批-%1").arg(i));
            board.FieldByName("编号").SetAsString(QString::number(i));
            board.FieldByName("curve").SetAsBytes(curveOf(i));
            board.FieldByName("analysis").SetAsBytes(analysisOf(i));
            board.Post();
        }
        board.First();
    }

    int fieldCount() const { return module.testADOQuery->FieldCount(); }
    DbGrid &grid() const { return *browse->BrowseDBGrid; }

    std::vector<bool> visibleColumns() const { return browse->VisibleColumns(); }

    // Selects the rows (0-based) as clicks would, in the given order.
    void selectRows(const std::vector<int> &rows)
    {
        for (int row : rows)
            grid().selectionModel()->select(grid().model()->index(row, 1),
                                            QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    }

    // Rows of a query, each column as bytes.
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

    QStringList messageTexts() const { return messages.texts(); }

    TempInstallFolder install;
    QString database;
    SYSPARA sys;
    SYSPARA *savedSysPara = nullptr;
    AnsweringMessageService messages;
    TMainDataModule module;
    std::unique_ptr<TBrowseData> browse;
    std::unique_ptr<TSelectDispField> select;
    std::unique_ptr<TConfigBatchReport> config;
};
