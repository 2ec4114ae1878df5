#pragma once
// The data board of the rubber tensile stress-strain test (test type 11, table
// RubberTension): width, thickness and gauge length kept in the results record
// as they are typed, the two criteria the operator sets (specified stress and
// elongation), results recalculated with Enter, and the crosshead speed preset
// that the specimen type selects on the control panel.

#include "kovratest/testtypes/SpecimenInputsBoard.h"

class TRubberTensionTestData : public TSpecimenInputsBoard
{
    Q_OBJECT
public:
    explicit TRubberTensionTestData(QWidget *parent = nullptr);
    ~TRubberTensionTestData() override;

    // The speed preset of the type chosen: "1型" and "2型" 450.0 mm/min,
    // "3型" and "4型" 200.0; with none chosen the speed edit's text is
    // applied again as it stands.
    void DBComboBox1_6Change();
    // The change handler of DBEdit1_<number> (7 to 22, those with one): its
    // value into the results record, 0 for an empty text. Throws
    // EConvertError on a text that is no number, the slot unchanged.
    void DBEditChange(int number);
    // Enter in DBEdit1_<number> (7 to 23): the recalculations of that edit.
    void DBEditEnter(int number);
    // fSo from width and thickness, then the force of the specified stress on it.
    void AreaStep();
    // fSpecStress: the criterion as typed times fSo, in the force unit. The
    // criterion itself is never rewritten.
    void SpecifiedStressForce();

protected:
    void QuickNewStarting() override;
    void QuickNewDone() override;
    void NewDone() override;
    void RefreshInputsAfterOpen() override;
    void RowMoved() override;
    void ReadSpecimenInputs() override;
    SpecimenSizes RowSizes(const RowCells &cells) const override;
    // Also the area from width and thickness and the two criteria.

private:
    // fSpecStress from a criterion `stress` in MPa.
    void storeSpecifiedStress(double stress);
    // The preset, then width, thickness and gauge length in black.
    void presetAndBlackInputs();
};

extern TRubberTensionTestData *RubberTensionTestData;
