#pragma once
// The rubber tension, slippage, compression rebound and pressboard boards on
// the data boards' fixture: one board made at a time, stored rows made and
// opened as the open dialog would, typing as the operator does.

#include "DataBoardFixture.h"
#include "kovratest/testtypes/HuiTanTestDataForm.h"
#include "kovratest/testtypes/PressboardPresspaperTestDataForm.h"
#include "kovratest/testtypes/RubberTensionTestDataForm.h"
#include "kovratest/testtypes/SlippageTestDataForm.h"

#include <functional>
#include <vector>

struct MaterialBoard
{
    int32_t code;
    const char *table;
    const char *name;
    std::function<std::unique_ptr<TDataBoardFrame>()> make;
};

inline const std::vector<MaterialBoard> &MaterialBoards()
{
    static const std::vector<MaterialBoard> boards{
        {11, "RubberTension", "RubberTensionTestData",
         [] { return std::make_unique<TRubberTensionTestData>(); }},
        {15, "Slippage", "SlippageTestData", [] { return std::make_unique<TSlippageTestData>(); }},
        {16, "HuiTan", "HuiTanTestData", [] { return std::make_unique<THuiTanTestData>(); }},
        {18, "PressboardPresspaper", "PressboardPresspaperTestData",
         [] { return std::make_unique<TPressboardPresspaperTestData>(); }},
    };
    return boards;
}

class MaterialBoardsFixture : public DataBoardFixture
{
protected:
    void TearDown() override
    {
        made.reset();
        DataBoardFixture::TearDown();
    }

    TDataBoardFrame &make(const MaterialBoard &b)
    {
        made.reset();
        if (query().Active())
            query().Close();
        sys.CurrentTestType = b.code;
        table = QString::fromLatin1(b.table);
        made = b.make();
        return *made;
    }
    template <typename Board> Board &make(int32_t code)
    {
        for (const MaterialBoard &b : MaterialBoards())
            if (b.code == code)
                return static_cast<Board &>(make(b));
        throw std::logic_error("no such board");
    }
    template <typename Board> Board &shown(int32_t code)
    {
        Board &b = make<Board>(code);
        b.show();
        settle();
        return b;
    }

    QString text(const QString &num, const char *name) { return QString::fromUtf8(blob(num, name, table)); }
    DbEdit *edit(int number)
    {
        return made->Panel1->findChild<DbEdit *>(QStringLiteral("DBEdit1_%1").arg(number));
    }

    // A finished row with a curve of n points and the given results record.
    void insertTested(const QString &num, int32_t n, const ANALYSISRESULT &stored,
                      std::map<QString, QString> values = {})
    {
        insertTestedRow(table, num, n, stored, std::move(values));
    }

    // Opens the given rows as the open dialog's OK would.
    void openRows(const QStringList &nums) { openRowsOn(*made, table, nums); }

    QString table;
    std::unique_ptr<TDataBoardFrame> made;
};
