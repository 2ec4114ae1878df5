#pragma once
// What the compression, bend, shear and wheel-compression boards build their
// specimen panels from: labelled data-aware edits at fixed places, the date
// picker, the lists, the dimension row laid out by shape, numeric inputs with
// their change and Enter handlers, and the force captions by unit.
//
// An input's change handler runs on every change of its text (typing, another
// row shown, the controls let go) and keeps memory only; what a board writes
// into the row from an input runs only on the operator's typing, Enter or
// pick, so loading a row never changes it.

#include "kovratest/testtypes/DataBoardFrame.h"

#include <functional>
#include <initializer_list>

class DbComboBox;
class DbEdit;
class QDateEdit;
class QLabel;

// A dimension row: its caption, three edits and the two "*" between them.
struct DimensionRow
{
    QLabel *caption;
    QWidget *first;
    QLabel *firstStar;
    QWidget *second;
    QLabel *secondStar;
    QWidget *third;
};
// The row by the shape's item (0 圆材, 1 板材, 2 管材, 3 其他): the caption's
// text, which edits show (never the third), and the row lined up from the
// first edit's left edge. Any other item leaves it as it was.
void LayOutDimensionRow(const DimensionRow &row, int shape);

class TSpecimenInputsBoard : public TDataBoardFrame
{
    Q_OBJECT
public:
    QLabel *LabelNamed(const char *name) const;

    QDateEdit *DateTimePicker1_3 = nullptr;
    // The shape list (the wheel board's manufacturer list).
    DbComboBox *DBComboBox1_6 = nullptr;
    QLabel *SampleLWLabel = nullptr, *SampleLWLabel1 = nullptr, *SampleLWLabel2 = nullptr;

    // The dimension row as the shape shown uses it, where the board shows
    // its shape list: an entry of the test-type menu shows or hides the
    // row whole, the shape decides its edits.
    void ShowShapeDimensions();

protected:
    TSpecimenInputsBoard(int32_t testType, QWidget *parent);

    struct Row
    {
        int number; // DBEdit1_<number>
        const char *column;
        const char *label; // objectName of the caption; null: unnamed
        const char *caption;
        const char *labelHint;
        const char *editHint;
        int x, y, w; // the edit inside Panel1; the caption stands left of it
    };
    DbEdit *addEdit(const Row &row);
    void addDatePicker(int y);
    DbComboBox *addList(const char *name, const char *column, const char *caption, const QStringList &items,
                        int y, const char *labelName = nullptr);
    // The shape caption at y and the dimension edits 7, 8 and 9 below it.
    void addShapeRow(int labelY, int editY);
    // Batch, number, date, temperature, tester and the shape list, from the
    // top of the panel (the compression and bend boards).
    void addSpecimenRows();

    // The dimension row by the shape's item: caption, which edits show, and
    // the row lined up from the left of the anchor edit.
    void LayOutShapeRow(int shape, QWidget *anchor);
    // fSo by the shape from the dimension edits as shown; "其他" or no shape
    // keeps it.
    void ApplyAreaRule();
    // The dimensions 7 to 9 and the area edit 10 of the boards whose area
    // always follows the dimensions: a dimension turns red while typed and
    // on Enter sets the area, turns black and recalculates; the area edit
    // takes the area of the dimensions on every change (in memory while a
    // row loads; typed over, the text too) and recalculates on Enter.
    void areaInputs(const std::function<void()> &recalculate);
    // The area and the gauge length of a row, each 0 when empty or no
    // number: a row without an area computes no strength.
    static SpecimenSizes areaAndGaugeLength(const RowCells &cells);
    // The shape list and the dimensions the area is computed from.
    static std::vector<QString> shapeAndDimensions();
};
