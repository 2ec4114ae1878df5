#pragma once
// The data board of the tensile shear strength of adhesives (test type 12) on
// table AdhesiveShear: the area from width and length, the strength from the
// maximum force on Enter, the failure type, and the crosshead speed preset
// set on the control panel at every show.

#include "kovratest/testtypes/DataBoardFrame.h"

class DbComboBox;
class QDateEdit;

class TAdhesiveShearTestData : public TDataBoardFrame
{
    Q_OBJECT
public:
    explicit TAdhesiveShearTestData(QWidget *parent = nullptr);
    ~TAdhesiveShearTestData() override;

    DbComboBox *DBComboBox1_11;
    QDateEdit *DateTimePicker1_3;

protected:
    // The area is length by width.
    SpecimenSizes RowSizes(const RowCells &cells) const override;
    void ShowDone() override;

private:
    // Width or length into the results record, the area after them.
    void dimensionChanged(int number, float ANALYSISRESULT::*slot);
    // Enter in width, length or maximum force.
    void recalculate();
};

extern TAdhesiveShearTestData *AdhesiveShearTestData;

// The crosshead speed the board sets at every show (mm/min).
inline const QString AdhesiveShearSpeed = QStringLiteral("5.0");
