#pragma once
// The main window of the fixture with every other form of the start-up list
// (the program's own factories), over a results file with the full schema.

#include "MainFrameFixture.h"

#include "kovratest/shell/StartupList.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "platform/RecordSetControls.h"

#include <QAction>
#include <QApplication>

#include <map>
#include <optional>
#include <vector>

class StartupFormsFixture : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        fullDatabase();
    }
    void TearDown() override
    {
        forms.reset();
        MainFrameFixture::TearDown();
    }

    // The main window with every other form of the start-up list, shown.
    void startWith(int32_t machineType, const QString &more = {}, int32_t cardType = 0)
    {
        settings(QStringLiteral("MachineType=%1\r\nCardType=%2\r\n权限管理=0\r\n").arg(machineType).arg(cardType),
                 more);
        create();
        ASSERT_TRUE(frame->created());
        forms.emplace();
        forms->createAfter(frame.get());
        shown();
        ASSERT_TRUE(bStarted);
        SysPara->DebugPassword = QStringLiteral("846");
        messages.shown.clear();
        dialogs.shown.clear();
    }

    static QWidget *window(const char *name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name))
                return w;
        return nullptr;
    }

    // The edit of a board bound to a column.
    static DbEdit *boardEdit(const char *board, const QString &column)
    {
        for (DbEdit *edit : window(board)->findChildren<DbEdit *>())
            if (edit->DataField() == column)
                return edit;
        return nullptr;
    }

    // "调入配置文件(&R)" of a file of these lines, chosen in its dialog;
    // returns how often the dialog was shown.
    int importConfigFile(const QString &lines)
    {
        const QString file = dir.path() + "/imported.ini";
        writeFileBytes(file, toGbk(lines));
        int shown = 0;
        frame->runConfigFileDialog = [&file, &shown](QFileDialog &) {
            ++shown;
            return file;
        };
        frame->LoadConfigFileSubMenu->trigger();
        QCoreApplication::processEvents();
        frame->runConfigFileDialog = RunFileDialog;
        return shown;
    }

    // Opens the rows of a table with these keys (in key order) as the board's
    // set, as the open dialog's OK would, and lets the board show the first.
    static void openRowsOnBoard(TDataBoardFrame &board, const QString &table, const QStringList &nums)
    {
        const ScopedValue modal(TDataBoardFrame::RunModal, [&](QDialog &) {
            RecordSet &q = *MainDataModule->testADOQuery;
            q.Close();
            q.SetConnection(MainDataModule->MainADOConnection);
            q.SetSQL(QStringLiteral("select * from %1 where \"Num\" in ('%2') order by \"Num\"")
                         .arg(DbConnection::QuoteName(table), nums.join("','")));
            q.Open();
            board.nRecordCount = q.RecordCount();
            return int(QDialog::Accepted);
        });
        board.OpenToolButtonClick();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    using StoredRow = std::map<QString, QByteArray>;

    // Every row of a table with every column, in stored order, through a
    // connection of its own.
    std::vector<StoredRow> storedRows(const QString &table) const
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        auto statement =
            db.Prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(DbConnection::QuoteName(table)));
        std::vector<StoredRow> all;
        while (statement->Step()) {
            StoredRow row;
            for (int c = 0; c < statement->ColumnCount(); ++c)
                row[statement->ColumnName(c)] = statement->Bytes(c);
            all.push_back(row);
        }
        return all;
    }

    std::optional<StartupForms> forms;
};
