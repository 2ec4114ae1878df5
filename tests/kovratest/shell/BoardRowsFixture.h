#pragma once
// The whole program with a data board showing untested rows of its own,
// put into its table as another program would and opened as 打开 opens them.

#include "StartupFormsFixture.h"

#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "platform/RecordSet.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariantList>

#include <map>
#include <vector>

class BoardRowsFixture : public StartupFormsFixture
{
protected:
    // Untested rows of the board's table, one per entry with its columns,
    // keyed `prefix`1, `prefix`2, … after the rows made before; opened on
    // the board, the first of them shown.
    void openRows(const std::vector<std::map<QString, QString>> &rows, const QString &prefix)
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        for (const std::map<QString, QString> &row : rows) {
            nums << prefix + QString::number(nums.size() + 1);
            QString columns, values;
            QVariantList bound{nums.last()};
            for (const auto &[column, value] : row) {
                columns += ", " + DbConnection::QuoteName(column);
                values += ", ?";
                bound << value;
            }
            db.Execute(QStringLiteral("INSERT INTO %1 (\"Num\", \"批号\", \"试验状态\", \"试验日期\"%2) "
                                      "VALUES (?, 'B1', '未完成', '2007-03-01'%3)")
                           .arg(DbConnection::QuoteName(table), columns, values),
                       bound);
        }
        openRowsOnBoard(*board, table, nums);
        ASSERT_EQ(column("Num"), nums.first());
    }

    // A column of the row the board shows.
    static QString column(const char *name)
    {
        return MainDataModule->testADOQuery->FieldByName(QString::fromUtf8(name)).AsString();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    TDataBoardFrame *board = nullptr;
    QString table;
    QStringList nums;
};
