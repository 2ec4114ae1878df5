#pragma once
// The five boards of the prestressing steel, vehicle wire and scaffolding
// tests over a real results file: the tension fixture's surroundings (clock,
// curve and analysis boards, main-window links) with one of the five boards
// in place of the tension board.

#include "TensionBoardFixture.h"

#include "common/CodeTables.h"

#include "ScopedValue.h"
#include "kovratest/testtypes/MetalScaffoldingTestDataForm.h"
#include "kovratest/testtypes/SteelBarsTestDataForm.h"
#include "kovratest/testtypes/SteelStrandTestDataForm.h"
#include "kovratest/testtypes/SteelWireStrandTestDataForm.h"
#include "kovratest/testtypes/VehicleWireTestDataForm.h"

#include <QDialog>

inline const int32_t FiveBoards[] = {7, 8, 14, 9, 13};

class SteelBoardsFixture : public TensionBoardFixture
{
protected:
    void SetUp() override
    {
        TensionBoardFixture::SetUp();
        tension.reset();
    }
    void TearDown() override
    {
        steel.reset();
        TensionBoardFixture::TearDown();
    }

    // The board of a code made anew (the one before goes, its set closed as
    // a switch closes it).
    TDataBoardFrame &make(int32_t code)
    {
        steel.reset();
        query().Close();
        sys.CurrentTestType = code;
        switch (code) {
        case 7:
            steel = std::make_unique<TSteelStrandTestData>();
            break;
        case 8:
            steel = std::make_unique<TSteelWireStrandTestData>();
            break;
        case 14:
            steel = std::make_unique<TSteelBarsTestData>();
            break;
        case 9:
            steel = std::make_unique<TVehicleWireTestData>();
            break;
        default:
            steel = std::make_unique<TMetalScaffoldingTestData>();
            break;
        }
        return *steel;
    }
    TDataBoardFrame &show(int32_t code)
    {
        TDataBoardFrame &b = make(code);
        b.show();
        settle();
        return b;
    }

    QString table() const { return TestTypeTable(steel->TestType()); }

    // The Num the fixed clock gives with the counter at n.
    static QString key(int n) { return QStringLiteral("200735947") + QString::number(n); }

    // Every column of a row of the board's table by its Num, as stored bytes.
    std::map<QString, QByteArray> stored(const QString &num)
    {
        const auto statement =
            db().Prepare(QStringLiteral("select * from \"%1\" where \"Num\" = ?").arg(table()));
        statement->Bind(1, num);
        std::map<QString, QByteArray> values;
        if (statement->Step())
            for (int c = 0; c < statement->ColumnCount(); ++c)
                values[statement->ColumnName(c)] = statement->Bytes(c);
        return values;
    }
    QString text(const QString &num, const char *column) { return QString::fromUtf8(stored(num)[column]); }

    // Opens rows as the open dialog's OK would, with the given select list.
    void openRows(const QStringList &nums, const QString &select = QStringLiteral("*"))
    {
        const ScopedValue saved(TDataBoardFrame::RunModal);
        TDataBoardFrame::RunModal = [&](QDialog &) {
            RecordSet &q = query();
            q.Close();
            q.SetConnection(module.MainADOConnection);
            q.SetSQL(QStringLiteral("select %1 from \"%2\" where \"Num\" in ('%3') order by \"Num\"")
                         .arg(select, table(), nums.join("','")));
            q.Open();
            steel->nRecordCount = q.RecordCount();
            return int(QDialog::Accepted);
        };
        steel->OpenToolButtonClick();
        settle();
    }

    std::unique_ptr<TDataBoardFrame> steel;
};
