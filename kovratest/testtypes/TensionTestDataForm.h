#pragma once
// The data board of the metal tensile test (test type 1 and its variants) on
// table Tension: 32 edits and the shape list bound to the record set, the date
// picker, the twelve values carried into each quick-new row, and the captions
// by force unit and standard.

#include "kovratest/testtypes/SpecimenInputsBoard.h"

#include <QRect>

class DbComboBox;
class DbEdit;
class QDateEdit;
class QLabel;
class QToolButton;

class TTensionTestData : public TSpecimenInputsBoard
{
    Q_OBJECT
public:
    explicit TTensionTestData(QWidget *parent = nullptr);
    ~TTensionTestData() override;

    QLabel *S0Label, *Label10, *L0Label, *LuLabel, *ALabel, *SuLabel, *ZLabel;
    QLabel *FmLabel, *RmLabel, *FeHLabel, *ReHLabel, *FeLLabel, *ReLLabel, *FpLabel, *RpLabel, *Fp1Label,
        *Rp1Label, *FtLabel, *RtLabel, *ELabel, *AeLabel, *AgLabel, *AgtLabel;
    QToolButton *CalculateSuSpeedBtn;

    void FormCreate() override;
    // The shape list's change handling (the dimension layout by shape), and
    // its click (the shape remembered for the new-specimen dialog; a quick-new
    // row shows the shape it holds).
    void DBComboBox1_6Change();
    void DBComboBox1_6Click();
    // Enter in an input: its recalculation (R1 ... R13 by the edit's number;
    // nothing for an input without one). A text that is no number ends it
    // with the conversion error, which the input reports.
    void EnterPressed(int number);
    // A change of an input's text: the results record's field it keeps.
    void InputChanged(int number);
    // The Su calculator, shown modally, with a record set open.
    void CalculateSuSpeedBtnClick();
    // "导入上次试验数据": a four-column curve file into the curve arrays and
    // the charts, then the automatic analysis; the test is then unsaved.
    void ExportToolBtnClick() override;
    // The force pair (FmLabel, DBEdit1_16) where the board lays it out, or in
    // the heat-seal layout in the shape list's row, the first one that layout
    // empties: the caption as wide as its text, the edit editWidth wide.
    void PlaceForcePair(bool heatSeal, int editWidth);
    // The activation's captions (percentages included).
    void ShowUnitCaptions() override;

protected:
    std::vector<QString> CarriedColumns() const override;
    void ReadSpecimenInputs() override;
    SpecimenSizes RowSizes(const RowCells &cells) const override { return AreaAndGaugeLengths(cells); }
    std::vector<QString> SizeSources() const override { return shapeAndDimensions(); }
    void RecordSetChanged() override;
    void CaptionsAtShow() override;
    void ActivateBoard() override;

private:
    void buildPanel();
    QRect fmLabelPlace_, fmEditPlace_;
    bool heatSealPlaced_ = false;
    int shapeRowY_ = 0;
    void wireInputs();
    // The area of the shape from the dimension texts (Enter in 尺寸1 or 尺寸2).
    void applyDimensions();
    void writeAreaText();
    void resetStressStrainAxes();
    void applyCaptions(bool withPercentages);
};

extern TTensionTestData *TensionTestData;
