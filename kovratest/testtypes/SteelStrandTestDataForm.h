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

    // The wire-count list's change: the diameter is hidden for "其他" (the
    // area is then typed).
    void DBComboBox1_8Change();

protected:
    std::vector<std::pair<QString, QString>> AppendedColumns() const override;
    void QuickNewStarting() override { DBComboBox1_8Change(); }
    void RecordSetChanged() override;
    void Tail() override;
};

extern TSteelStrandTestData *SteelStrandTestData;
