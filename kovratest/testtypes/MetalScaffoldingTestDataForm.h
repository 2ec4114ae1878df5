#pragma once
// The data board of the metal tripod (scaffolding) test (test type 13, table
// MetalScaffolding): the loads and deformations read off the curve, the grade.

#include "kovratest/testtypes/DataBoardFrame.h"

class DbComboBox;
class DbEdit;
class QDateEdit;

class TMetalScaffoldingTestData : public TDataBoardFrame
{
    Q_OBJECT
public:
    explicit TMetalScaffoldingTestData(QWidget *parent = nullptr);
    ~TMetalScaffoldingTestData() override;

    QDateEdit *DateTimePicker1_5;
    DbComboBox *DBComboBox1_8;

    // The grade starts no calculation.
    void DBComboBox1_8Change() {}

protected:
    void QuickNewStarting() override;
    // Also the loads L1 and L3 and the deformation Δ2 the analysis reads the curve at.
    void ReadSpecimenInputs() override;
};

extern TMetalScaffoldingTestData *MetalScaffoldingTestData;
