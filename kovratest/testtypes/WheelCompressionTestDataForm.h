#pragma once
// The data board of the wheel static-pressure test (test type 5) on table
// WheelCompress: fifteen data-aware controls, the seven values carried into
// each quick-new row, the strength from the maximum compressive force and the
// wheel loads WU = 2 W and WO = 6 W (front wheel) or 5 W (rear wheel).

#include "kovratest/testtypes/SpecimenInputsBoard.h"

class TWheelCompressionTestData : public TSpecimenInputsBoard
{
    Q_OBJECT
public:
    explicit TWheelCompressionTestData(QWidget *parent = nullptr);
    ~TWheelCompressionTestData() override;

    // Manufacturer is DBComboBox1_6; the wheel type:
    DbComboBox *DBComboBox1_7;
    QLabel *FbcLabel, *Label1_9, *Label1_12, *Label1_13;

    void FormCreate() override;
    // Manufacturer: the captions of W, WU and WO.
    void DBComboBox1_6Change();
    // Wheel type: WU and WO again from the W held.
    void DBComboBox1_7Change();

protected:
    std::vector<QString> CarriedColumns() const override;
    void ReadSpecimenInputs() override;
    SpecimenSizes RowSizes(const RowCells &cells) const override;
    void ReadNewRowInputs() override;
    void RecordSetChanged() override;
    void CaptionsAtShow() override;
    void ActivateBoard() override;

private:
    void buildPanel();
    void wheelLoads();
    void writeWheelLoads();
};

extern TWheelCompressionTestData *WheelCompressionTestData;
