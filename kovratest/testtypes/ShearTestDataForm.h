#pragma once
// The data board of the metal shear test (test type 4) on table Shear:
// thirteen data-aware controls, the eleven values carried into each
// quick-new row, the area always computed from the dimensions and the shear
// strength F / (2 So).

#include "kovratest/testtypes/SpecimenInputsBoard.h"

class TShearTestData : public TSpecimenInputsBoard
{
    Q_OBJECT
public:
    explicit TShearTestData(QWidget *parent = nullptr);
    ~TShearTestData() override;

    QLabel *S0Label, *L0Label, *FmLabel, *RmLabel;

    void FormCreate() override;
    void DBComboBox1_6Change();

protected:
    std::vector<QString> CarriedColumns() const override;
    void ReadSpecimenInputs() override;
    SpecimenSizes RowSizes(const RowCells &cells) const override { return areaAndGaugeLength(cells); }
    std::vector<QString> SizeSources() const override { return shapeAndDimensions(); }
    void RecordSetChanged() override;
    void QuickNewStarting() override;
    void CaptionsAtShow() override;
    void ActivateBoard() override;

private:
    void buildPanel();
};

extern TShearTestData *ShearTestData;
