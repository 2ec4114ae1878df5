#pragma once
// The data board of the three-point bend test (test type 3) on table Bend:
// twelve data-aware controls, the eight values carried into each quick-new
// row, the dimensions and span behind the bend formulas, and the blinking of
// the inputs those formulas still lack.

#include "kovratest/testtypes/SpecimenInputsBoard.h"

class TBendTestData : public TSpecimenInputsBoard
{
    Q_OBJECT
public:
    explicit TBendTestData(QWidget *parent = nullptr);
    ~TBendTestData() override;

    QLabel *S0Label, *FmLabel, *RmLabel, *ELabel;

    void FormCreate() override;
    void DBComboBox1_6Change();

protected:
    std::vector<QString> CarriedColumns() const override;
    void ReadSpecimenInputs() override;
    // The span is the length the curve's strain is derived on.
    SpecimenSizes RowSizes(const RowCells &cells) const override;
    // The dimensions give the strength, not the sizes: corrected, they are
    // the specimen's size all the same.
    std::vector<QString> SizeSources() const override { return shapeAndDimensions(); }
    bool BlinkWatched(size_t input) const override;
    void RecordSetChanged() override;
    void QuickNewStarting() override;
    void CaptionsAtShow() override;
    void ActivateBoard() override;

private:
    void buildPanel();
    // The bend strength and modulus again; after a size's Enter the force is
    // the curve's maximum where the record holds none yet.
    void recalculate(bool sizeEntered);
};

extern TBendTestData *BendTestData;
