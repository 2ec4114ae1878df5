/*
 * Puts the wire test's panel together from the shared wire rows and two after-fracture rows, and
 * adds a small button for the cross-section dialog. The base constructor makes the edits first;
 * the button is then fitted in beside edit 14. A click opens the dialog only with a record set
 * shown and the dialog created.
 */
#include "kovratest/testtypes/SteelWireStrandTestDataForm.h"

#include "kovratest/testtypes/CalculateSuForm.h"
#include "platform/NamedChild.h"
#include "platform/RecordSetControls.h"

#include <QToolButton>

TSteelWireStrandTestData *SteelWireStrandTestData = nullptr;

namespace {

std::vector<PanelRow> leftRows()
{
    std::vector<PanelRow> rows = SteelTextRows();
    for (PanelRow &row : WireInputRows("钢丝直径", "钢丝直径(mm):"))
        rows.push_back(row);
    rows.push_back({"DBEdit1_14", "断后面积", nullptr, "S1(mm^2):", EnterHint});
    rows.push_back({"DBEdit1_15", "断面收缩率", nullptr, "ψ(％):"});
    return rows;
}

// 16 goes to both WireResultRows and WireInputs and follows the last left row, 15; the two must
// change together.
const SteelPanel Panel{
    leftRows(), WireResultRows(16), 8, {8, 16, 18, 20}, true, false, WireInputs(16, true),
};

} // namespace

TSteelWireStrandTestData::TSteelWireStrandTestData(QWidget *parent)
    : TPrestressingSteelBoard(8, Panel, parent)
{
    // The after-fracture area's dialog button at the end of its edit.
    DbEdit *su = Edit(14);
    // A narrow button, so that the edit keeps room for eight digits.
    constexpr int ButtonW = 11;
    // The button's place is read from the shrunk edit, so this comes first. An edit 100 wide
    // becomes 88, and the button starts at 89 and ends at 100, the old edge.
    su->resize(su->width() - ButtonW - 1, su->height());
    CalculateSuSpeedBtn = Named(new QToolButton(Panel1), "CalculateSuSpeedBtn");
    CalculateSuSpeedBtn->setGeometry(su->x() + su->width() + 1, su->y(), ButtonW, su->height());
    CalculateSuSpeedBtn->setText(QStringLiteral("..."));
    CalculateSuSpeedBtn->setToolTip(QStringLiteral("钢丝断后截面尺寸"));
    CalculateSuSpeedBtn->setCursor(Qt::PointingHandCursor);
    connect(CalculateSuSpeedBtn, &QToolButton::clicked, this,
            &TSteelWireStrandTestData::CalculateSuSpeedBtnClick);
    SteelWireStrandTestData = this;
    FormCreate();
}

void TSteelWireStrandTestData::CalculateSuSpeedBtnClick()
{
    if (NoRecordSetShown())
        return;
    if (CalculateSu)
        RunModal(*CalculateSu);
}

TSteelWireStrandTestData::~TSteelWireStrandTestData()
{
    if (SteelWireStrandTestData == this)
        SteelWireStrandTestData = nullptr;
}
