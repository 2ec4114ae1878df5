#pragma once
// The data board of the metal compression test (test type 2) on table
// Compress: nineteen data-aware controls, the ten values carried into each
// quick-new row, the area from the shape's dimensions and the strengths of
// the four forces.

#include "kovratest/testtypes/SpecimenInputsBoard.h"

class TCompressionTestData : public TSpecimenInputsBoard
{
    Q_OBJECT
public:
    explicit TCompressionTestData(QWidget *parent = nullptr);
    ~TCompressionTestData() override;

    QLabel *FbcLabel, *FscLabel, *FpcLabel, *FtcLabel;

    void FormCreate() override;
    // The dimension layout by shape; the click remembers the shape for the next quick new.
    void DBComboBox1_6Change();
    void DBComboBox1_6Click();

protected:
    std::vector<QString> CarriedColumns() const override;
    void ReadSpecimenInputs() override;
    SpecimenSizes RowSizes(const RowCells &cells) const override { return areaAndGaugeLength(cells); }
    std::vector<QString> SizeSources() const override { return shapeAndDimensions(); }
    void RecordSetChanged() override;
    void CaptionsAtShow() override;
    void ActivateBoard() override;

private:
    void buildPanel();
    void recalculateAll();
};

extern TCompressionTestData *CompressionTestData;
