#pragma once
// The data board of the wood-based panel test (test type 100, table Wood),
// the board of the wood-panel machine: one specimen and one of the thirteen
// test items per row. The item picked in DBComboBox1_4 lays out the board's
// inputs, the control panel's wood page and the loading direction, and
// decides the area and the strength; other forms read it as currentItem().

#include "kovratest/testtypes/SpecimenInputsBoard.h"

struct WoodTestItem;

class TWoodTestData : public TSpecimenInputsBoard
{
    Q_OBJECT
public:
    explicit TWoodTestData(QWidget *parent = nullptr);
    ~TWoodTestData() override;

    DbComboBox *DBComboBox1_4;
    QDateEdit *DateTimePicker1_5;

    // The item of the list: 0 to 12, -1 while the shown row has none.
    int32_t currentItem() const;

    // The operator's pick (and the end of a new-specimen round): item 0 when
    // none is selected, then the page, the direction and the board laid out
    // for the item from its settings section.
    void DBComboBox1_4Change();

    BoardKeyAction KeyAction(int key) const override;

protected:
    // The dimensions and the support span the area is computed from.
    std::vector<QString> SizeSources() const override
    {
        return {QStringLiteral("长度"), QStringLiteral("宽度"), QStringLiteral("厚度"),
                QStringLiteral("直径"), QStringLiteral("支座间距")};
    }
    void RecordSetChanged() override;
    void NewDone() override;
    void ActivateBoard() override;

private:
    void buildPanel();
    // The page, the direction and the board for an item; writes nothing into the row.
    void LayOutItem(const WoodTestItem &item);
    void EnableTypedResults();
    // The area by the item's rule (newArea), then its text into 面积 and the status bar.
    void AreaStep(bool newArea);
    void StrengthChain();
    void ModulusChain();

    // The item the page and the board were last laid out for.
    int32_t laidOutItem_ = -1;
};

extern TWoodTestData *WoodTestData;
