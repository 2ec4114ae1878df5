#pragma once
// The data board of the peel strength test (test type 6) on table Peel: the
// peel type, the width and the two peel points as inputs of the analysis, the
// three forces and three strengths as results, recomputed on Enter.

#include "kovratest/testtypes/DataBoardFrame.h"

class DbComboBox;
class QDateEdit;

class TPeelTestData : public TDataBoardFrame
{
    Q_OBJECT
public:
    explicit TPeelTestData(QWidget *parent = nullptr);
    ~TPeelTestData() override;

    DbComboBox *DBComboBox1_17;
    QDateEdit *DateTimePicker1_3;

    // The peel type chosen in the list.
    void DBComboBox1_17Change();

protected:
    void ReadSpecimenInputs() override;
    // A new row (or one a test is carried into) starts with no type.
    void ReadNewRowInputs() override;

private:
    // The forces and strengths over the peel stretch, onto the curve and into
    // the row; without `forcesFromCurve` the strengths of the forces as they stand.
    void recalculate(bool forcesFromCurve = true);
    // Enter in the width: the strengths over the stretch again.
    void widthEntered();
    // Enter in the start (true) or end point: the point found on the curve.
    void peelPointEntered(bool start);
};

extern TPeelTestData *PeelTestData;

// The peel type of a list text: 0 "180°剥离", 1 "90°剥离", 2 "解卷", -1 other.
int32_t PeelTypeOf(const QString &text);
