/*
 * Builds the two-column panel shared by the prestressing steel boards and moves a row's specimen
 * values into AnalysisResult. The row functions return tables that a board combines into its
 * SteelPanel; the constructor lays them out, looks up the created widgets by name and then
 * installs the input handlers. What differs between boards, such as the diameter edit or whether
 * an after-fracture area is read, comes from the panel, which is held by reference and must
 * outlive the board.
 */
#include "kovratest/testtypes/SteelBoard.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

namespace {

// The left column is the wider: its captions and the date are the longer.
// The batch row spans the board; the right column starts below it.
constexpr int LeftX = 4, ColumnEnd = 161, RightX = 163, PanelEnd = 280;

} // namespace

std::vector<PanelRow> SteelTextRows()
{
    return {
        {"DBEdit1_1", "批号", nullptr, "试样批号:"},
        {"DBEdit1_2", "编号", nullptr, "试样编号:"},
        {"DBEdit1_3", "品种", nullptr, "品种:"},
        {"DBEdit1_4", "规格", nullptr, "规格:"},
        {"DateTimePicker1_5", nullptr, nullptr, "试验日期:"},
        {"DBEdit1_6", "试验人", nullptr, "试验人:"},
        {"DBEdit1_7", "强度级别", nullptr, "强度级别:"},
    };
}

std::vector<PanelRow> WireInputRows(const char *diameterColumn, const char *diameterCaption)
{
    return {
        {"DBEdit1_8", diameterColumn, "SampleLWLabel", diameterCaption, EnterHint},
        {"DBEdit1_9", "面积", nullptr, "So(mm^2):"},
        {"DBEdit1_11", "原始标距", nullptr, "Lo(mm):", EnterHint},
        {"DBEdit1_10", "引伸计标距", nullptr, "Le(mm):", EnterHint},
        {"DBEdit1_12", "断后标距", nullptr, "L1(mm):", EnterHint},
        {"DBEdit1_13", "断后伸长率", nullptr, "δ(％):"},
    };
}

std::vector<PanelRow> WireResultRows(int first)
{
    // The offsets must agree with WireInputs for the same first number: with first = 14 the forces
    // are 14, 16 and 18, their strengths 15, 17 and 19, and the last row is 22.
    const auto edit = [first](int offset) { return "DBEdit1_" + std::to_string(first + offset); };
    return {
        {edit(0), "最大力", "FmLabel", "Fb(kN):", EnterHint},
        {edit(1), "抗拉强度", "RmLabel", "σb(MPa):"},
        {edit(2), "规定非比例延伸力", "FpLabel", "Fp(kN):", EnterHint},
        {edit(3), "规定非比例延伸强度", "RpLabel", "σp(MPa):"},
        {edit(4), "规定总延伸力", "FtLabel", "Ft(kN):", EnterHint},
        {edit(5), "规定总延伸强度", "RtLabel", "σt(MPa):"},
        {edit(6), "最大力总伸长", nullptr, "Lb(mm):", EnterHint},
        {edit(7), "最大力总伸长率", nullptr, "δgt(％):"},
        {edit(8), "屈强比", nullptr, "屈强比:", EnterHint},
    };
}

TPrestressingSteelBoard::TPrestressingSteelBoard(int32_t testType, const SteelPanel &panel, QWidget *parent)
    : TDataBoardFrame(testType, parent), panel_(panel)
{
    // The layout has to come first, because the look-ups below and installInputs work on the
    // widgets it creates.
    LayOutPanelColumn(Panel1, panel.left, LeftX, ColumnEnd);
    LayOutPanelColumn(Panel1, panel.right, RightX, PanelEnd, PanelRowPitch, 1);
    if (QWidget *batch = Panel1->findChild<QWidget *>(QStringLiteral("DBEdit1_1")))
        batch->resize(PanelEnd - batch->x(), batch->height());
    DateTimePicker1_5 = Panel1->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1_5"));
    DatePicker = DateTimePicker1_5;
    // A label name missing from the panel's rows gives a null pointer, so a label must be tested
    // before use on a board that may lack it.
    const auto label = [this](const char *name) { return Panel1->findChild<QLabel *>(QLatin1String(name)); };
    SampleLWLabel = label("SampleLWLabel");
    FmLabel = label("FmLabel");
    RmLabel = label("RmLabel");
    FpLabel = label("FpLabel");
    RpLabel = label("RpLabel");
    FtLabel = label("FtLabel");
    RtLabel = label("RtLabel");
    installInputs();
}

TPrestressingSteelBoard::~TPrestressingSteelBoard()
{
    // The frame's teardown lets the edits go (a focused one writes what was
    // typed): their handlers must not reach this board half destroyed.
    for (DbEdit *edit : Panel1->findChildren<DbEdit *>())
        disconnect(edit, nullptr, this, nullptr);
}

std::vector<QString> TPrestressingSteelBoard::SizeSources() const
{
    return {Edit(panel_.diameterEdit)->DataField()};
}

void TPrestressingSteelBoard::ReadSpecimenInputs()
{
    ReadAreaAndGaugeLengths();
    ANALYSISRESULT &r = *AnalysisResult;
    // The after-fracture area is read only where the panel declares it; otherwise fSu keeps its
    // earlier value.
    r.fLu = RowInput("断后标距");
    if (panel_.readsSu)
        r.fSu = RowInput("断后面积");
}

void TPrestressingSteelBoard::RecordSetChanged()
{
    // An input with the red cue turns red on a change and black on Enter, so without this reset a
    // newly shown row could keep the red of an unfinished entry.
    SetTextColour(panel_.diameterEdit, Qt::black);
}

void TPrestressingSteelBoard::Tail()
{
    for (int edit : panel_.blackAtTails)
        SetTextColour(edit, Qt::black);
}
