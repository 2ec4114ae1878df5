#pragma once
// The compression, bend, shear and wheel-compression boards on the data
// boards' fixture: one board made at a time, its posted message pair
// recorded, stored rows made and opened as the open dialog would.

#include "DataBoardFixture.h"
#include "common/CodeTables.h"
#include "kovratest/testtypes/BendTestDataForm.h"
#include "kovratest/testtypes/CompressionTestDataForm.h"
#include "kovratest/testtypes/ShearTestDataForm.h"
#include "kovratest/testtypes/WheelCompressionTestDataForm.h"

#include <QDialog>
#include <QTest>

#include <functional>
#include <vector>

// What the tests know of each board.
struct FamilyBoard
{
    int32_t code;
    const char *table;
    const char *name;
    std::function<std::unique_ptr<TSpecimenInputsBoard>()> make;
};

inline const std::vector<FamilyBoard> &FamilyBoards()
{
    static const std::vector<FamilyBoard> boards{
        {2, "Compress", "CompressionTestData", [] { return std::make_unique<TCompressionTestData>(); }},
        {3, "Bend", "BendTestData", [] { return std::make_unique<TBendTestData>(); }},
        {4, "Shear", "ShearTestData", [] { return std::make_unique<TShearTestData>(); }},
        {5, "WheelCompress", "WheelCompressionTestData",
         [] { return std::make_unique<TWheelCompressionTestData>(); }},
    };
    return boards;
}

// Records the board's private pair as it is handled: 'S' the record shown, 'U' the status.
class PairRecorder : public QObject
{
public:
    PairRecorder(QObject *board, int32_t code) : show_(DataBoardShowRecordMessage(code))
    {
        board->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (int(event->type()) == show_)
            seen += 'S';
        else if (int(event->type()) == show_ + 1)
            seen += 'U';
        return false;
    }
    QString seen;

private:
    int show_;
};

class CompressionFamilyFixture : public DataBoardFixture
{
protected:
    void TearDown() override
    {
        made.reset();
        DataBoardFixture::TearDown();
    }

    // The board of test type code (2 to 5) as its own class.
    template <typename Board> Board &make(int32_t code)
    {
        return static_cast<Board &>(make(FamilyBoards()[size_t(code - 2)]));
    }
    TSpecimenInputsBoard &make(const FamilyBoard &b)
    {
        made.reset();
        sys.CurrentTestType = b.code;
        table = QString::fromLatin1(b.table);
        made = b.make();
        return *made;
    }

    TSpecimenInputsBoard &shown()
    {
        made->show();
        settle();
        return *made;
    }

    QString text(const QString &num, const char *name) { return QString::fromUtf8(blob(num, name, table)); }
    // A column of the current row as the record set holds it (posted or not).
    // A finished row with a curve of n points and results with Pm shown.
    void insertTested(const QString &num, int32_t n, float fFm, std::map<QString, QString> values = {},
                      float storedSo = 50.0f)
    {
        ANALYSISRESULT stored{};
        stored.fSo = storedSo;
        stored.fLo = 40;
        stored.fFm = fFm;
        stored.bPmShown = true;
        values["批号"] = "B1";
        insertTestedRow(table, num, n, stored, values);
    }

    // Opens the given rows as the open dialog's OK would.
    void openRows(const QStringList &nums, bool cancel = false) { openRowsOn(*made, table, nums, cancel); }

    QString table;
    std::unique_ptr<TSpecimenInputsBoard> made;
};
