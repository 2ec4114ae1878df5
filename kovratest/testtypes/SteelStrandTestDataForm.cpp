/*
 * Builds the strand test's entry panel from tables of rows and inputs, and links the wire-count
 * list to the diameter and the area. The base board gets the tables in its constructor and makes
 * the widgets; the constructor here then looks the list up by name. A pick in the list works out
 * the area, sets the layout and then acts as Enter in the diameter. A move to another row only
 * sets the layout before the base board's own work.
 */
#include "kovratest/testtypes/SteelStrandTestDataForm.h"

#include "kovratest/specimens/SpecimenAreas.h"
#include "platform/RecordSetControls.h"

#include <QLabel>

// Set before FormCreate runs, and cleared by the destructor only while it still points to that
// board, so a newer board's pointer survives.
TSteelStrandTestData *SteelStrandTestData = nullptr;

namespace {

constexpr const char *Enter = EnterHint;

std::vector<PanelRow> leftRows()
{
    std::vector<PanelRow> rows = SteelTextRows();
    // The list is used by position: 2, 3, 7 and 其他 are 0 to 3, and LayOutWireCount tests for 3, so
    // a choice put in earlier moves what that test means.
    const PanelRow inputs[] = {
        {"DBComboBox1_8", "钢丝数目", nullptr, "钢丝数目:", nullptr, "2|3|7|其他"},
        {"DBEdit1_9", "钢丝直径", "SampleLWLabel", "钢丝直径(mm):", Enter},
        {"DBEdit1_10", "面积", nullptr, "So(mm^2):"},
        {"DBEdit1_11", "原始标距", nullptr, "Lo(mm):", Enter},
        {"DBEdit1_14", "引伸计标距", nullptr, "Le(mm):", Enter},
        {"DBEdit1_12", "断后标距", nullptr, "Lu(mm):", Enter},
        {"DBEdit1_13", "断后伸长率", nullptr, "A(％):"},
    };
    rows.insert(rows.end(), std::begin(inputs), std::end(inputs));
    return rows;
}

std::vector<SteelInput> strandInputs()
{
    using R = ANALYSISRESULT;
    using C = SteelChange;
    using E = SteelEnter;
    constexpr SteelCue No = SteelCue::None;
    std::vector<SteelInput> inputs{
        {9, true, nullptr, C::None, E::StrandDiameter, SteelCue::Red, true},
        {10, true, &R::fSo, C::StrandArea, E::Area, No, false},
        {11, true, &R::fLo, C::GaugePair, E::GaugeLength, No, false},
        {14, true, &R::fLe, C::Slot, E::Extensometer, No, false},
        {12, true, &R::fLu, C::GaugePair, E::AfterFracture, No, false},
        {13, true, &R::fA, C::Elongation, E::None, No, false},
        // The forces keep their colour (Fm turns black) and stay black after Enter.
        {15, true, &R::fFm, C::Slot, E::MaxForce, SteelCue::Black, false},
        {17, true, &R::fFp, C::Slot, E::RpForce, No, false},
        {19, true, &R::fFt, C::Slot, E::RtForce, No, false},
        // The yield ratio takes any text.
        {24, false, nullptr, C::None, E::None, No, false},
    };
    inputs.push_back({21, true, &R::fDm, C::TypedResult, E::None, No, false});
    // These inputs keep no results field and start nothing on a change or on Enter; they are
    // listed only as numeric.
    for (int plain : {16, 18, 20, 22, 23})
        inputs.push_back({plain, true, nullptr, C::None, E::None, No, false});
    return inputs;
}

const SteelPanel Panel{
    leftRows(),
    {
        {"DBEdit1_15", "最大力", "FmLabel", "Fm(kN):", Enter},
        {"DBEdit1_16", "抗拉强度", "RmLabel", "Rm(MPa):"},
        {"DBEdit1_17", "规定非比例延伸力", "FpLabel", "Fp(kN):", Enter},
        {"DBEdit1_18", "规定非比例延伸强度", "RpLabel", "Rp(MPa):"},
        {"DBEdit1_19", "规定总延伸力", "FtLabel", "Ft(kN):", Enter},
        {"DBEdit1_20", "规定总延伸强度", "RtLabel", "Rt(MPa):"},
        {"DBEdit1_21", "最大力总伸长", nullptr, "Lm(mm):", Enter},
        {"DBEdit1_22", "最大力总伸长率", nullptr, "Agt(％):"},
        {"DBEdit1_23", "弹性模量", nullptr, "E(GPa):", Enter},
        {"DBEdit1_24", "屈强比", nullptr, "屈强比:", Enter},
    },
    9,
    {9},
    false,
    true,
    strandInputs(),
};

} // namespace

TSteelStrandTestData::TSteelStrandTestData(QWidget *parent) : TPrestressingSteelBoard(7, Panel, parent)
{
    // Panel1 and the list are made by the base constructor, so the lookup has to follow it; the
    // overrides below read the list through this pointer.
    DBComboBox1_8 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_8"));
    // Only the operator's pick runs the change handler, never a row shown.
    connect(DBComboBox1_8, &QComboBox::activated, this, [this] { DBComboBox1_8Change(); });
    SteelStrandTestData = this;
    FormCreate();
}

TSteelStrandTestData::~TSteelStrandTestData()
{
    if (SteelStrandTestData == this)
        SteelStrandTestData = nullptr;
}

void TSteelStrandTestData::LayOutWireCount()
{
    const bool typed = DBComboBox1_8->currentIndex() == 3;
    SampleLWLabel->setVisible(!typed);
    Edit(9)->setVisible(!typed);
}

std::vector<QString> TSteelStrandTestData::SizeSources() const
{
    std::vector<QString> columns = TPrestressingSteelBoard::SizeSources();
    columns.push_back(DBComboBox1_8->DataField());
    return columns;
}

std::optional<float> TSteelStrandTestData::StrandAreaNow() const
{
    // StrandArea gets the position in the list, not the number of wires: for 7 wires it gets 2.
    return StrandArea(DBComboBox1_8->currentIndex(), DimensionValue(Edit(9)->text()));
}

void TSteelStrandTestData::DBComboBox1_8Change()
{
    if (DBComboBox1_8->currentIndex() < 0)
        return;
    // A diameter that is no number ends it, reported, before the layout.
    std::optional<float> area;
    // If the diameter is no number, the rest of the lambda is skipped: area stays empty, the
    // layout stays as it was and no Enter follows.
    RunReported([&] {
        area = StrandAreaNow();
        LayOutWireCount();
    });
    // A count that gives the area is the diameter's Enter: the area, every
    // strength, and on a tested row the curve follow as they follow it.
    if (area)
        EnterIn(9);
}

std::vector<std::pair<QString, QString>> TSteelStrandTestData::AppendedColumns() const
{
    // Position 0 is the choice 2, so a new row starts with two wires.
    return {{QStringLiteral("钢丝数目"), DBComboBox1_8->itemText(0)}};
}

void TSteelStrandTestData::RecordSetChanged()
{
    LayOutWireCount();
    TPrestressingSteelBoard::RecordSetChanged();
}

void TSteelStrandTestData::Tail()
{
    LayOutWireCount();
    TPrestressingSteelBoard::Tail();
}
