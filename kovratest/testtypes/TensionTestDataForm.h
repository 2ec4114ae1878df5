#pragma once
// The data board of the metal tensile test (test type 1 and its variants) on
// table Tension: 32 edits and the shape list bound to the record set, the date
// picker, the twelve values carried into each quick-new row, and the captions
// by force unit and standard.

#include "kovratest/testtypes/DataBoardFrame.h"

class DbComboBox;
class DbEdit;
class QDateEdit;
class QLabel;
class QToolButton;

class TTensionTestData : public TDataBoardFrame
{
    Q_OBJECT
public:
    explicit TTensionTestData(QWidget *parent = nullptr);
    ~TTensionTestData() override;

    DbComboBox *DBComboBox1_6;
    QDateEdit *DateTimePicker1_3;
    QLabel *SampleLWLabel, *SampleLWLabel1, *SampleLWLabel2;
    QLabel *S0Label, *Label10, *L0Label, *LuLabel, *ALabel, *SuLabel, *ZLabel;
    QLabel *FmLabel, *RmLabel, *FeHLabel, *ReHLabel, *FeLLabel, *ReLLabel, *FpLabel, *RpLabel, *Fp1Label,
        *Rp1Label, *FtLabel, *RtLabel, *ELabel, *AeLabel, *AgLabel, *AgtLabel;
    QToolButton *CalculateSuSpeedBtn;

    void FormCreate() override;
    // The shape list's change handling (the dimension layout by shape).
    void DBComboBox1_6Change();

protected:
    std::vector<QString> CarriedColumns() const override;
    void ReadSpecimenInputs() override;
    void ReadShownInputs() override;
    void ShowStoredPoints() override;
    void RecordSetChanged() override;
    void QuickNewDone() override;
    void CaptionsAtShow() override;
    void ActivateBoard() override;

private:
    void buildPanel();
    void applyCaptions(bool withPercentages);
};

extern TTensionTestData *TensionTestData;
