#pragma once
// A results database in a temporary folder, the data module connected to it,
// SYSPARA, a message double and a data board of the current test type: what
// the specimen dialogs need around them.

#include "common/SysPara.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsDatabaseCopy.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "platform/MessageBox.h"
#include "platform/RecordSetConnection.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <memory>

class SpecimenFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("KovraTest.db");
        CreateResultsDatabaseCopy(path);
        ASSERT_TRUE(module.ConnectMainADOConnection(path));
        savedSysPara = SysPara;
        SysPara = &sys;
        sys.CurGaugeLength = 50.0;
        // The settings file's defaults for the area texts.
        sys.bAreaEffective = true;
        sys.nAreaEffectiveNumber = 4;
        sys.nAeraPrecision = 2;
        useType(1);
    }

    void TearDown() override { SysPara = savedSysPara; }

    void useType(int32_t code)
    {
        sys.CurrentTestType = code;
        board = std::make_unique<TDataBoardFrame>(code);
    }

    DbConnection &db() { return *module.MainADOConnection; }

    void exec(const QString &sql, const QVariantList &values = {}) { db().Execute(sql, values); }

    // The values of one column in stored order.
    QStringList column(const QString &table, const QString &name)
    {
        const auto statement =
            db().Prepare("select " + DbConnection::QuoteName(name) + " from " + DbConnection::QuoteName(table));
        QStringList values;
        while (statement->Step())
            values << QString::fromUtf8(statement->Text(0).data(), qsizetype(statement->Text(0).size()));
        return values;
    }

    int rowCount(const QString &table) { return int(column(table, "Num").size()); }

    // Adds a row with the given column values.
    void insertRow(const QString &table, const std::map<QString, QString> &values)
    {
        QStringList names, marks;
        QVariantList bound;
        for (const auto &[name, value] : values) {
            names << DbConnection::QuoteName(name);
            marks << "?";
            bound << value;
        }
        exec("insert into " + DbConnection::QuoteName(table) + " (" + names.join(", ") + ") values (" +
                 marks.join(", ") + ")",
             bound);
    }

    QTemporaryDir dir;
    QString path;
    TMainDataModule module;
    SYSPARA sys{};
    SYSPARA *savedSysPara = nullptr;
    AnsweringMessageService messages;
    std::unique_ptr<TDataBoardFrame> board;
};
