#pragma once
// The data board of the prestressing steel strand test (test type 7, table
// SteelStrand): the specimen panel with the wire-count list, the modulus, and
// the wire count a quick-new row starts with.

#include "kovratest/testtypes/SteelBoard.h"

class DbComboBox;

class TSteelStrandTestData : public TPrestressingSteelBoard
{
    Q_OBJECT
public:
    explicit TSteelStrandTestData(QWidget *parent = nullptr);
    ~TSteelStrandTestData() override;

    DbComboBox *DBComboBox1_8;

    // The operator's pick of a wire count: the diameter hidden for "其他"
    // (the area is then typed); any other count runs Enter in the diameter,
    // which gives the area and what follows it.
    void DBComboBox1_8Change();
    // The layout alone, after every move to another row: the list shows the
    // row's `钢丝数目` and nothing is written.
    void LayOutWireCount();

protected:
    std::vector<std::pair<QString, QString>> AppendedColumns() const override;
    void QuickNewStarting() override { LayOutWireCount(); }
    std::optional<float> StrandAreaNow() const override;
    // The wire count and the wire diameter.
    std::vector<QString> SizeSources() const override;
    void RecordSetChanged() override;
    void Tail() override;
};

extern TSteelStrandTestData *SteelStrandTestData;
