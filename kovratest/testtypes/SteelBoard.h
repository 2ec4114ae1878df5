#pragma once
// What the three prestressing steel boards (strand, wire, bar) share: a panel
// of two columns from their tables, the specimen inputs read from a row
// (area, gauge lengths, the after-fracture length, on the wire board also the
// after-fracture area), the stored points put back on the analysis board,
// and the text colours their tails reset.

#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/testtypes/DataBoardFrame.h"

class DbEdit;
class QDateEdit;
class QLabel;

struct SteelPanel
{
    std::vector<PanelRow> left, right;
    const char *diameterEdit;               // black again whenever a row is shown
    std::vector<const char *> blackAtTails; // black after quick new, new and open
    bool readsSu;                           // the after-fracture area is an input
    bool showsModulus;                      // the table has `弹性模量`
};

// The seven text rows every steel panel starts with (batch to strength grade, the date among them).
std::vector<PanelRow> SteelTextRows();
// The wire and bar panels' inputs after them: diameter, area, the gauge
// lengths, the elongation after fracture.
std::vector<PanelRow> WireInputRows(const char *diameterColumn, const char *diameterCaption);
// The wire and bar panels' results, numbered from DBEdit1_<first>.
std::vector<PanelRow> WireResultRows(int first);

class TPrestressingSteelBoard : public TDataBoardFrame
{
    Q_OBJECT
public:
    TPrestressingSteelBoard(int32_t testType, const SteelPanel &panel, QWidget *parent);

    QDateEdit *DateTimePicker1_5;
    QLabel *SampleLWLabel, *FmLabel, *RmLabel, *FpLabel, *RpLabel, *FtLabel, *RtLabel;

protected:
    void ReadSpecimenInputs() override;
    void ReadShownInputs() override;
    void ShowStoredPoints() override;
    void RecordSetChanged() override;
    void QuickNewDone() override { Tail(); }
    void NewDone() override { Tail(); }
    void RefreshInputsAfterOpen() override { Tail(); }
    // What quick new, new and open end with.
    virtual void Tail();
    void SetTextBlack(const char *control);

private:
    const SteelPanel &panel_;
};
