/*
 * Lays out the tension board's inputs in two columns and keeps captions, colours and edit rights
 * in step with the settings and the row shown. The constructor builds the widgets, connects them,
 * publishes the board and then sets the default carried values. Captions and inputs are found
 * again by object name or number, so the tables and the handlers depend on the same names. The
 * heat-seal layout borrows the shape row for the force pair, whose normal place is saved when the
 * panel is built.
 */
#include "kovratest/testtypes/TensionTestDataForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/testtypes/TensionCaptions.h"
#include "platform/NamedChild.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>

// Points to the latest board built; the destructor clears it only if no newer board has taken it
// over.
TTensionTestData *TensionTestData = nullptr;

namespace {

// Two columns under the batch row, which spans the board: the specimen and
// after-fracture inputs on the left, the results on the right; the dimension
// caption and the dimensions span the board too (their caption names the
// shape's dimensions). The captions' widths are measured in the board's font
// (the captions change with unit and standard); an edit holds a value of
// eight digits, the left column's beside the Su button.
constexpr int RowPitch = 23;
// Row n starts at 6 + 23n, so row 8 is at 190; edits 21 high leave a gap of 2 between rows.
constexpr int Top = 6;
constexpr int EditH = 21;
constexpr int LeftLabelX = 4, PanelEnd = 280;
constexpr int SuButtonW = 19;
constexpr int FirstRightRow = 1, DimensionCaptionRow = 8, DimensionEditRow = 9;

// One caption and its edit. The texts are UTF-8 literals held by pointer, and their order in the
// tables is their order on the panel.
struct Input
{
    int number; // DBEdit1_<number>
    const char *column;
    const char *label; // objectName of the caption; null: a plain caption
    const char *caption;
    const char *hint;
};

// Rows of the left column (the date, the shape and the dimensions are their own rows).
const Input LeftInputs[] = {
    {1, "批号", nullptr, "试样批号:", nullptr},
    {2, "编号", nullptr, "试样编号:", nullptr},
    {30, "材质", nullptr, "材质:", nullptr},
    {31, "规格", nullptr, "规格:", nullptr},
    {4, "试验温度", nullptr, "温度(℃):", nullptr},
    {5, "试验人", nullptr, "试验人:", nullptr},
    {10, "面积", "S0Label", "So(mm^2):", "原始横截面积"},
    {32, "引伸计标距", "Label10", "Le(mm):", "引伸计标距"},
    {11, "原始标距", "L0Label", "Lo(mm):", "试样原始标距"},
    {12, "断后标距", "LuLabel", "Lu(mm):", "断后标距"},
    {13, "断后伸长率", "ALabel", "A(％):", "断后伸长率"},
    {14, "断后面积", "SuLabel", "Su(mm^2):", "断后最小横截面积"},
    {15, "断面收缩率", "ZLabel", "Z(％):", "断面收缩率"},
};

const Input RightInputs[] = {
    {16, "最大力", "FmLabel", "Fm(kN):", "最大力"},
    {17, "抗拉强度", "RmLabel", "Rm(MPa):", "抗拉强度"},
    {18, "上屈服力", "FeHLabel", "FeH(kN):", "上屈服力"},
    {19, "上屈服强度", "ReHLabel", "ReH(MPa):", "上屈服强度"},
    {20, "下屈服力", "FeLLabel", "FeL(kN):", "下屈服力"},
    {21, "下屈服强度", "ReLLabel", "ReL(MPa):", "下屈服强度"},
    {22, "规定非比例延伸力", "FpLabel", "Fp0.2(kN):", "规定非比例延伸力"},
    {23, "规定非比例延伸强度", "RpLabel", "Rp(MPa):", "规定非比例延伸强度"},
    {33, "规定非比例延伸力1", "Fp1Label", "Fp'(kN):", "规定非比例延伸力"},
    {34, "规定非比例延伸强度1", "Rp1Label", "Rp'(MPa):", "规定非比例延伸强度"},
    {24, "规定总延伸力", "FtLabel", "Ft(kN):", "规定总延伸力"},
    {25, "规定总延伸强度", "RtLabel", "Rt(MPa):", "规定总延伸强度"},
    {26, "弹性模量", "ELabel", "E(GPa):", "拉伸弹性模量"},
    {27, "屈服点延伸率", "AeLabel", "Ae(％):", "屈服点延伸率"},
    {28, "最大力非比例伸长率", "AgLabel", "Ag(％):", "最大力非比例伸长率"},
    {29, "最大力总伸长率", "AgtLabel", "Agt(％):", "最大力总伸长率"},
};

// The force results the operator may type only with AllowModifyData.
constexpr int ForceEdits[] = {16, 18, 20, 22, 24};

} // namespace

TTensionTestData::TTensionTestData(QWidget *parent) : TSpecimenInputsBoard(1, parent)
{
    // wireInputs connects the edits, the shape list and the Su button that buildPanel creates, so
    // this order is fixed.
    buildPanel();
    wireInputs();
    TensionTestData = this;
    FormCreate();
}

TTensionTestData::~TTensionTestData()
{
    if (TensionTestData == this)
        TensionTestData = nullptr;
}

// Creates the widgets as children of Panel1, which then owns them. leftRow counts the left
// column's rows across all the blocks, so the order of the blocks is the layout; the right column
// works out its rows by itself. The label pointers and the force pair's normal place are taken
// last, once the widgets exist.
void TTensionTestData::buildPanel()
{
    auto label = [this](const char *name, const char *caption, const QRect &geometry) {
        auto *l = new QLabel(QString::fromUtf8(caption), Panel1);
        if (name)
            l->setObjectName(QLatin1String(name));
        l->setGeometry(geometry);
        return l;
    };
    auto edit = [this](const Input &input, const QRect &geometry) {
        auto *e =
            Named(new DbEdit(Panel1), QStringLiteral("DBEdit1_%1").arg(input.number).toLatin1().constData());
        e->SetDataField(QString::fromUtf8(input.column));
        e->setGeometry(geometry);
        return e;
    };
    auto rowY = [](int row) { return Top + row * RowPitch; };
    const QFontMetrics metrics(font());
    auto widest = [&metrics](std::initializer_list<const char *> texts) {
        int w = 0;
        for (const char *t : texts)
            w = std::max(w, metrics.horizontalAdvance(QString::fromUtf8(t)));
        return w + 2;
    };
    // Symbols of both standards are measured, as the captions can change after the layout is done.
    // A longer caption has to be added to the list or it is cut off.
    const int LeftLabelW = widest({"试样批号:", "So(mm^2):", "S1(mm^2):", "Su(mm^2):"});
    // The room of an edit for eight digits: its frame, margins and cursor besides.
    const int ValueEditW = metrics.horizontalAdvance(QStringLiteral("00000000")) + 7;
    const int LeftEditX = LeftLabelX + LeftLabelW, LeftEditW = ValueEditW + SuButtonW;
    const int RightLabelX = LeftEditX + LeftEditW + 1;
    const int RightLabelW = widest({"Rt10.0(MPa):", "σt10.0(MPa):", "Fp0.2(kN):", "σsU(MPa):", "δgt(％):"});
    // The right edits get what is left up to PanelEnd. With captions 60 and 70 wide and ValueEditW
    // at 63, the left edits start at 64 and are 82 wide, the right captions start at 147 and the
    // right edits at 217, 63 wide. A wider font narrows these edits.
    const int RightEditX = RightLabelX + RightLabelW, RightEditW = PanelEnd - RightEditX;

    // Left column: row 0 the batch (the board's width), 1-3 text inputs, 4
    // date, 5-6 text, 7 shape, 8-9 dimensions (the board's width), 10-16 inputs.
    int leftRow = 0;
    auto leftInput = [&](const Input &input, int editW) {
        const int y = rowY(leftRow++);
        label(input.label, input.caption, QRect(LeftLabelX, y + 3, LeftLabelW, 16))
            ->setToolTip(input.hint ? QString::fromUtf8(input.hint) : QString());
        return edit(input, QRect(LeftEditX, y, editW, EditH));
    };
    leftInput(LeftInputs[0], PanelEnd - LeftEditX);
    for (int i = 1; i < 4; ++i)
        leftInput(LeftInputs[i], LeftEditW);
    {
        const int y = rowY(leftRow++);
        label(nullptr, "试验日期:", QRect(LeftLabelX, y + 3, LeftLabelW, 16));
        DateTimePicker1_3 = Named(new QDateEdit(Panel1), "DateTimePicker1_3");
        // The short date form, as the board's column has little room.
        DateTimePicker1_3->setDisplayFormat(QStringLiteral("yyyy-M-d"));
        DateTimePicker1_3->setButtonSymbols(QAbstractSpinBox::NoButtons);
        DateTimePicker1_3->setGeometry(LeftEditX, y, LeftEditW, EditH);
        DatePicker = DateTimePicker1_3;
    }
    leftInput(LeftInputs[4], LeftEditW);
    leftInput(LeftInputs[5], LeftEditW);
    {
        // Remembered because PlaceForcePair puts the force pair on this row in the heat-seal
        // layout.
        const int y = shapeRowY_ = rowY(leftRow++);
        label("Label8", "试样形状:", QRect(LeftLabelX, y + 3, LeftLabelW, 16));
        DBComboBox1_6 = Named(new DbComboBox(Panel1), "DBComboBox1_6");
        DBComboBox1_6->setEditable(false);
        // The layout and the area rule go by the position in this list, and FormCreate carries the
        // text 圆材 into the default values, so neither order nor wording can change alone.
        DBComboBox1_6->addItems(
            {QStringLiteral("圆材"), QStringLiteral("板材"), QStringLiteral("管材"), QStringLiteral("其他")});
        DBComboBox1_6->SetDataField(QStringLiteral("形状"));
        DBComboBox1_6->setGeometry(LeftEditX, y, LeftEditW, EditH);
    }
    {
        // The shape's layout lines the row up from the first edit (DBComboBox1_6Change).
        SampleLWLabel = label("SampleLWLabel",
                              "试样尺寸:", QRect(LeftLabelX, rowY(leftRow++) + 3, PanelEnd - LeftLabelX, 16));
        const int y = rowY(leftRow++);
        const int w = ValueEditW;
        // edit() reads only the number and the column, so the other members may be null. With w at
        // 63 the three edits start 0, 70 and 140 pixels from LeftEditX, with a star in each gap.
        edit({7, "尺寸1", nullptr, nullptr, nullptr}, QRect(LeftEditX, y, w, EditH));
        SampleLWLabel1 = label("SampleLWLabel1", "*", QRect(LeftEditX + w + 1, y + 3, 6, 16));
        edit({8, "尺寸2", nullptr, nullptr, nullptr}, QRect(LeftEditX + w + 7, y, w, EditH));
        SampleLWLabel2 = label("SampleLWLabel2", "*", QRect(LeftEditX + 2 * w + 8, y + 3, 6, 16));
        SampleLWLabel2->hide();
        edit({9, "尺寸3", nullptr, nullptr, nullptr}, QRect(LeftEditX + 2 * w + 14, y, w, EditH))->hide();
    }
    // Entries 0 to 5 are placed above. The Su edit gives up the button's 19 pixels, so edit and
    // button together end where the other edits of the column do.
    for (size_t i = 6; i < std::size(LeftInputs); ++i) {
        const bool su = LeftInputs[i].number == 14;
        DbEdit *e = leftInput(LeftInputs[i], su ? LeftEditW - SuButtonW : LeftEditW);
        if (su) {
            CalculateSuSpeedBtn = Named(new QToolButton(Panel1), "CalculateSuSpeedBtn");
            CalculateSuSpeedBtn->setGeometry(LeftEditX + LeftEditW - SuButtonW, e->y(), SuButtonW, EditH);
            CalculateSuSpeedBtn->setText(QStringLiteral("…"));
            CalculateSuSpeedBtn->setToolTip(QStringLiteral("试样断后截面尺寸"));
        }
    }
    for (size_t i = 0; i < std::size(RightInputs); ++i) {
        const Input &input = RightInputs[i];
        // The right column leaves the batch row and the two dimension rows free.
        int row = FirstRightRow + int(i);
        // Entries 0 to 6 take rows 1 to 7; entry 7 would fall on row 8 and goes to row 10, and the
        // last one, 15, goes to row 18.
        if (row >= DimensionCaptionRow)
            row += DimensionEditRow - DimensionCaptionRow + 1;
        const int y = rowY(row);
        label(input.label, input.caption, QRect(RightLabelX, y + 3, RightLabelW, 16))
            ->setToolTip(QString::fromUtf8(input.hint));
        edit(input, QRect(RightEditX, y, RightEditW, EditH));
    }

    // Gives null for a name that no label carries, so these names must match the tables; FmLabel
    // is used right below.
    const auto find = [this](const char *name) { return Panel1->findChild<QLabel *>(QLatin1String(name)); };
    S0Label = find("S0Label");
    Label10 = find("Label10");
    L0Label = find("L0Label");
    LuLabel = find("LuLabel");
    ALabel = find("ALabel");
    SuLabel = find("SuLabel");
    ZLabel = find("ZLabel");
    FmLabel = find("FmLabel");
    RmLabel = find("RmLabel");
    FeHLabel = find("FeHLabel");
    ReHLabel = find("ReHLabel");
    FeLLabel = find("FeLLabel");
    ReLLabel = find("ReLLabel");
    FpLabel = find("FpLabel");
    RpLabel = find("RpLabel");
    Fp1Label = find("Fp1Label");
    Rp1Label = find("Rp1Label");
    FtLabel = find("FtLabel");
    RtLabel = find("RtLabel");
    ELabel = find("ELabel");
    AeLabel = find("AeLabel");
    AgLabel = find("AgLabel");
    AgtLabel = find("AgtLabel");
    fmLabelPlace_ = FmLabel->geometry();
    fmEditPlace_ = Edit(16)->geometry();
}

// Moves the Fm caption and its edit to the shape row, or back to the place buildPanel saved. The
// flag tells applyCaptions whether a new caption has to be followed by a new placing.
void TTensionTestData::PlaceForcePair(bool heatSeal, int editWidth)
{
    heatSealPlaced_ = heatSeal;
    if (!heatSeal) {
        FmLabel->setGeometry(fmLabelPlace_);
        Edit(16)->setGeometry(fmEditPlace_);
        return;
    }
    // Measured from the text now shown, so the caption has to be set first. A caption 150 wide
    // leaves the edit at most 280 - 4 - 150 = 126.
    const int labelW = FmLabel->fontMetrics().horizontalAdvance(FmLabel->text()) + 2;
    FmLabel->setGeometry(LeftLabelX, shapeRowY_ + 3, labelW, 16);
    Edit(16)->setGeometry(LeftLabelX + labelW, shapeRowY_,
                          std::min(editWidth, PanelEnd - LeftLabelX - labelW), EditH);
}

void TTensionTestData::FormCreate()
{
    const QString gauge = FormatFloat(QStringLiteral("##0.0##"), SysPara ? SysPara->CurGaugeLength : 0.0);
    const QString slash = QStringLiteral("/"), zero = QStringLiteral("0.0");
    // Twelve values matched by position to CarriedColumns: the fourth is the shape, the ninth and
    // tenth are the two gauge lengths. Both lists must change together.
    strCarriedValues = {slash, slash, slash, QStringLiteral("圆材"), zero, zero, zero,
                        zero,  gauge, gauge, QStringLiteral("20.0"), slash};
}

std::vector<QString> TTensionTestData::CarriedColumns() const
{
    return {QStringLiteral("批号"),       QStringLiteral("材质"),     QStringLiteral("规格"),
            QStringLiteral("形状"),       QStringLiteral("尺寸1"),    QStringLiteral("尺寸2"),
            QStringLiteral("尺寸3"),      QStringLiteral("面积"),     QStringLiteral("原始标距"),
            QStringLiteral("引伸计标距"), QStringLiteral("试验温度"), QStringLiteral("试验人")};
}

// Adds the after-fracture area and length to the area and gauge lengths; AnalysisResult must exist
// before the call.
void TTensionTestData::ReadSpecimenInputs()
{
    ReadAreaAndGaugeLengths();
    ANALYSISRESULT &r = *AnalysisResult;
    r.fSu = RowInput("断后面积");
    r.fLu = RowInput("断后标距");
}

void TTensionTestData::RecordSetChanged()
{
    // The shape list sends no change signal when two rows have the same shape, so the layout is
    // called here directly.
    DBComboBox1_6Change();
    // Red marks dimensions typed but not yet applied with Enter; those of a row just shown are not
    // pending.
    for (int number : {7, 8, 9})
        SetTextColour(number, Qt::black);
}

void TTensionTestData::applyCaptions(bool withPercentages)
{
    if (!SysPara)
        return;
    std::optional<TensionPercentages> percent;
    if (withPercentages && AnalysisPara)
        percent = TensionPercentages{AnalysisPara->Rp, AnalysisPara->Rp1, AnalysisPara->Rt};
    // The heat-seal layout names the force as a seal strength: a click into
    // the board must not turn it back into Fm.
    const bool heatSeal = SysPara->bReHeTensionStandard;
    for (const auto &[name, caption] :
         TensionCaptions(SysPara->CurMaxLoad, SysPara->bOldTensionStandard, percent)) {
        if (QLabel *l = Panel1->findChild<QLabel *>(QLatin1String(name)))
            l->setText(heatSeal && qstrcmp(name, "FmLabel") == 0 ? HeatSealCaption(SysPara->CurMaxLoad)
                                                                 : caption);
    }
    // The pair in the heat-seal row sits as wide as its caption, which the unit changes.
    if (heatSeal && heatSealPlaced_)
        PlaceForcePair(true, Edit(16)->width());
}

void TTensionTestData::CaptionsAtShow()
{
    applyCaptions(false);
}

void TTensionTestData::ShowUnitCaptions()
{
    applyCaptions(true);
}

// The settings are read again at each activation, so a change made elsewhere shows here. Without
// settings the force edits are locked.
void TTensionTestData::ActivateBoard()
{
    applyCaptions(true);
    const bool typed = SysPara && SysPara->AllowModifyData;
    for (int number : ForceEdits)
        Edit(number)->setEnabled(typed);
}
