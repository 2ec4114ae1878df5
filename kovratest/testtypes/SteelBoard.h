#pragma once
// What the three prestressing steel boards (strand, wire, bar) share: a panel
// of two columns from their tables, the specimen inputs read from a row
// (area, gauge lengths, the after-fracture length, on the wire board also the
// after-fracture area), the stored points put back on the analysis board,
// the text colours their tails reset, and the input edits' handlers from one
// table per board: the key filter, the change that copies an edit into the
// results record (memory only), and the Enter that recalculates through the
// analysis board.

#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/testtypes/DataBoardFrame.h"

#include "kovratest/analysis/AnalysisResult.h"

#include <functional>
#include <optional>

class DbEdit;
class QDateEdit;
class QLabel;
class AnalysisSession;

// What an input edit's change does: nothing; its text into its slot (empty
// is 0); the strand's area also into the status line; either gauge length
// refreshes both fLo and fLu; the elongation after fracture (written into
// the row formatted, only as typed); a result found on the curve, into its
// slot only where the row's typed results are its own.
enum class SteelChange { None, Slot, StrandArea, GaugePair, Elongation, TypedResult };
// The Enter action of an input edit.
enum class SteelEnter {
    None,
    StrandDiameter,
    WireDiameter,
    Area,
    GaugeLength,
    Extensometer,
    AfterFracture,
    AfterFractureArea,
    MaxForce,
    RpForce,
    RtForce
};
// The text colour an edit takes on each change.
enum class SteelCue { None, Red, Black };

// One input edit of a steel panel and its handlers.
struct SteelInput
{
    int edit;    // DBEdit1_<edit>
    bool filter; // the numeric key filter (sign allowed, Enter passed); none: no handler at all
    float ANALYSISRESULT::*slot;
    SteelChange change;
    SteelEnter enter;
    SteelCue cue;
    bool blackAfterEnter;
};

// One call of an Enter chain on the analysis board.
struct AnalyzeCall
{
    const char *name;
    void (AnalysisSession::*call)();
};

struct SteelPanel
{
    std::vector<PanelRow> left, right;
    int diameterEdit;              // black again whenever a row is shown
    std::vector<int> blackAtTails; // black after quick new, new and open
    bool readsSu;                  // the after-fracture area is an input
    bool showsModulus;             // the table has `弹性模量`
    std::vector<SteelInput> inputs;
};

// The seven text rows every steel panel starts with (batch to strength grade, the date among them).
std::vector<PanelRow> SteelTextRows();
// The wire and bar panels' inputs after them: diameter, area, the gauge
// lengths, the elongation after fracture.
std::vector<PanelRow> WireInputRows(const char *diameterColumn, const char *diameterCaption);
// The wire and bar panels' results, numbered from DBEdit1_<first>.
std::vector<PanelRow> WireResultRows(int first);

// The wire and bar boards' input handlers; the results from DBEdit1_<first>,
// the after-fracture area on the wire board.
std::vector<SteelInput> WireInputs(int first, bool afterFractureArea);

class TPrestressingSteelBoard : public TDataBoardFrame
{
    Q_OBJECT
public:
    TPrestressingSteelBoard(int32_t testType, const SteelPanel &panel, QWidget *parent);
    ~TPrestressingSteelBoard() override;

    QDateEdit *DateTimePicker1_5;
    QLabel *SampleLWLabel, *FmLabel, *RmLabel, *FpLabel, *RpLabel, *FtLabel, *RtLabel;

    // Runs one call of an Enter chain (tests record the order).
    static std::function<void(const AnalyzeCall &)> RunAnalyzeCall;

protected:
    void ReadSpecimenInputs() override;
    SpecimenSizes RowSizes(const RowCells &cells) const override { return AreaAndGaugeLengths(cells); }
    // The diameter the area is computed from.
    std::vector<QString> SizeSources() const override;
    void RecordSetChanged() override;
    void QuickNewDone() override { Tail(); }
    void NewDone() override { Tail(); }
    void RefreshInputsAfterOpen() override { Tail(); }
    // What quick new, new and open end with.
    virtual void Tail();
    // The strand's area from its wire count and diameter (none for "其他").
    virtual std::optional<float> StrandAreaNow() const { return std::nullopt; }
    // The area text into the row's `面积` (or the edit, with no row open).
    void SetAreaText(const QString &text);

private:
    void installInputs();
    DbEdit *EditOf(const char *column) const;
    void InputChanged(const SteelInput &input);
    void ElongationTyped();
    void EnterPressed(const SteelInput &input);
    void RunChain(std::initializer_list<AnalyzeCall> calls);
    const SteelPanel &panel_;
    int areaEdit_ = 0; // DBEdit1_<n> of `面积`
};
