#pragma once
// What the new-specimen dialog writes into a staged row, per test type, as
// data: the inputs of the type's sheet with their captions and initial texts,
// the column each one fills and how (text or number, with the value an empty
// edit writes instead), and the staging grid's column layout. Three
// operations use it: look up a type's entry, fill an appended row from the
// inputs, lay out the grid. Nothing here knows a widget: the dialog hands its
// inputs over through SpecimenInputSource.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

class DbGrid;
class RecordSet;

enum class InputKind {
    Edit,        // text exactly as typed
    Combo,       // the chosen entry or what was typed
    FixedCombo,  // the chosen entry of a fixed list
    Date,        // DateToStr of the picker's date
    GaugeLength, // CurGaugeLength as a number, no input
};

enum class EmptyRule {
    None,   // written as it is, empty or not
    Text,   // an empty edit writes ruleValue as text
    Number, // an empty edit writes ruleValue through the numeric setter
};

struct SpecimenItem
{
    const char *column;
    const char *input = nullptr; // control name on the sheet
    InputKind kind = InputKind::Edit;
    const char *caption = nullptr; // label beside the input; null inside the dimension row
    const char *initial = "";      // design text of an edit
    EmptyRule rule = EmptyRule::None;
    const char *ruleValue = nullptr;
    std::vector<const char *> entries{}; // of a combo, in order
    // The caption while forces are in N (CurMaxLoad up to 5); null: the caption in either unit.
    const char *captionInNewtons = nullptr;
};

// The caption of an item in the force unit in force.
QString SpecimenItemCaption(const SpecimenItem &item, bool kiloNewton);

// Inclusive column positions of the staging grid.
struct PositionRange
{
    int from;
    int to;
};

struct SpecimenEntry
{
    int32_t code;
    int no;                   // sheet number: position on SamplePageControl + 1, and in control names
    const char *sheet;        // tab sheet
    const char *datePicker;   // test-date picker, set to today at every show
    const char *selector;     // combo set to its first entry at show, or null
    bool selectorHandlerRuns; // its change handler then runs once
    std::vector<SpecimenItem> items; // the columns after Num, in written order
    std::vector<PositionRange> white;
    std::vector<PositionRange> shown; // width 80, visible
    std::vector<PositionRange> hidden; // besides position 0
};

// The 21 entries in the order of the test-type codes.
const std::vector<SpecimenEntry> &SpecimenEntries();
// The entry of a test type, or null for a code without one.
const SpecimenEntry *FindSpecimenEntry(int32_t code);

// The staged rows' state, and the width of a shown grid column.
inline const QString StagedState = QStringLiteral("未更新");
inline constexpr int ShownColumnWidth = 80;

// The inputs of the dialog's sheets, by control name.
class SpecimenInputSource
{
public:
    virtual ~SpecimenInputSource() = default;
    virtual QString inputText(const QString &input) const = 0;
    virtual QDate inputDate(const QString &input) const = 0;
};

// How a template stores an input: as typed, or as a number when the input is
// empty (100 for areas and spans, 0 for gauge lengths and sizes), or always 0
// (the loads of the slippage and compression-rebound sheets).
enum class TemplateValue { Text, EmptyIs100, EmptyIs0, Zero };
struct TemplateColumn
{
    const SpecimenItem *item;
    TemplateValue value;
};
// The columns a sample template of the type holds, in saved order: the row's
// columns without the date and the gauge length.
std::vector<TemplateColumn> TemplateColumns(const SpecimenEntry &entry);

// The stem of a row identifier (year to second without padding): Num without
// its running number.
QString SpecimenIdentifierStem(const QDateTime &at);

// Num of a row: year, month, day, hour, minute and second as decimal numbers
// without padding, then the running number (2007-03-05 09:04:07, 0 gives
// "2007359470").
QString SpecimenIdentifier(const QDateTime &at, int32_t counter);

// Writes Num, the entry's columns in order and the staged state into the row
// the caller has just appended to the open staging set. It neither appends
// nor posts; a column the set lacks or refuses raises RecordSetError at that
// column, with the columns before it written.
// A batch row (batchNumber given) takes that 编号 and the batch's own
// empty-input rules.
void FillSpecimenRow(const SpecimenEntry &entry, const QString &identifier, const SpecimenInputSource &inputs,
                     double gaugeLength, RecordSet &row, const QString *batchNumber = nullptr);

// The value one item writes: its text and whether it goes through the numeric
// setter.
struct SpecimenValue
{
    QString text;
    bool number = false;
};
SpecimenValue SpecimenItemValue(const SpecimenItem &item, const SpecimenInputSource &inputs, double gaugeLength);
// The item as a batch row writes it: its empty-input rule replaced where the
// batch has its own.
SpecimenItem BatchItem(int32_t code, const SpecimenItem &item);

// Paints the white positions, widens and shows the shown ones, hides 0 and
// the hidden ones, in that order. Positions the grid lacks are skipped.
void LayOutGridColumns(DbGrid &grid, const std::vector<PositionRange> &white, const std::vector<PositionRange> &shown,
                       const std::vector<PositionRange> &hidden);
// The staging grid of a sheet laid out so; a batch hides more of the steel
// strand grid.
void LayOutStagingGrid(const SpecimenEntry &entry, DbGrid &grid, bool batch = false);
