#pragma once
// The data board of electrical pressboard and presspaper (test type 18, table
// PressboardPresspaper): one row holds a tensile test (width, thickness,
// maximum force, tensile strength) and a compression test of a stack (area,
// height, the stack thicknesses h0, h1, h2 taken from the deformation reading,
// and the compressibility ratios C, Cres, Crev computed from them). Its import
// reads a four-column curve file in place of restoring the previous test.

#include "kovratest/testtypes/DataBoardFrame.h"

class QDateEdit;
class QToolButton;

class TPressboardPresspaperTestData : public TDataBoardFrame
{
    Q_OBJECT
public:
    explicit TPressboardPresspaperTestData(QWidget *parent = nullptr);
    ~TPressboardPresspaperTestData() override;

    QDateEdit *DateTimePicker1_5;
    // The takes of h0, h1 and h2 ("手动取值").
    QToolButton *CalculateSuSpeedBtn, *SpeedButton1, *SpeedButton2;

    // The change handler of DBEdit1_<number> (8 to 19): its value into its
    // slot, an empty text giving the slot's default (625 for S, 25 for H, else
    // 0); ω and α then make fSo their product. Throws EConvertError on a text
    // that is no number, the slot unchanged.
    void DBEditChange(int number);
    // Enter in F: σ recalculated and both written.
    void DBEdit1_10Enter();
    // The takes: the deformation reading as h0, h1 or h2, then C, Cres and
    // Crev from the three as shown, all posted into the row with the results
    // record.
    void CalculateSuSpeedBtnClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // A thickness typed (Enter, or the field left after typing): C, Cres and
    // Crev from the three as shown, into the row with the typed value.
    void ThicknessEntered();
    // The four-column curve import, then the automatic analysis.
    void ExportToolBtnClick() override;

protected:
    // Every input slot from the row as its change takes the text, but the
    // force and the strength, which are results; the area is the tensile
    // specimen's, ω x α.
    void ReadSpecimenInputs() override;
    SpecimenSizes RowSizes(const RowCells &cells) const override;
    // The area as its Enter and the show of the row give it: ω×α, else S, else 0.
    std::optional<QString> SpecimenText() const override;

private:
    void take(int stage);
    // C, Cres and Crev in per cent from the row's h0, h1 and h2, into the row
    // (in edit) and their slots; a value lacking a thickness is empty, or
    // with `keepsTyped` left as it is. Throws EConvertError on a thickness
    // that is no number, nothing written.
    void writeCompressibility(bool keepsTyped);
};

extern TPressboardPresspaperTestData *PressboardPresspaperTestData;
