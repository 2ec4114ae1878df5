/*
 * Supplies the steel bar board's panel table, leaving its layout and input handling to
 * TPrestressingSteelBoard.
 */
#include "kovratest/testtypes/SteelBarsTestDataForm.h"

TSteelBarsTestData *SteelBarsTestData = nullptr;

namespace {

std::vector<PanelRow> leftRows()
{
    std::vector<PanelRow> rows = SteelTextRows();
    for (PanelRow &row : WireInputRows("钢棒直径", "钢棒直径(mm):"))
        rows.push_back(row);
    return rows;
}

// Results start at DBEdit1_14, so 14, 16 and 18 are the three forces, and 8 is the diameter.
const SteelPanel Panel{
    leftRows(), WireResultRows(14), 8, {8, 14, 16, 18}, false, false, WireInputs(14, false),
};

} // namespace

TSteelBarsTestData::TSteelBarsTestData(QWidget *parent) : TPrestressingSteelBoard(14, Panel, parent)
{
    SteelBarsTestData = this;
    FormCreate();
}

TSteelBarsTestData::~TSteelBarsTestData()
{
    if (SteelBarsTestData == this)
        SteelBarsTestData = nullptr;
}
