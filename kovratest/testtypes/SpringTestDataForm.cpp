/*
 * Ties the rated values of a spring row to AnalysisResult and turns Enter in one of them into a
 * look-up on the curve. The change handler stores the typed number at index k; the Enter handler
 * reads that slot, computes the actual value and has the analysis session show it. The two combo
 * boxes take another path: a pick becomes a number posted in a ControlCommand, and the method also
 * switches the tabs. ReadSpecimenInputs fills the same AnalysisResult slots from the row.
 */
#include "kovratest/testtypes/SpringTestDataForm.h"

#include "common/CodeTables.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/specimens/SpecimenInputs.h"
#include "kovratest/testtypes/TypedResults.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetControls.h"

#include <QComboBox>

TSpringTestData *SpringTestData = nullptr;

namespace {

// An entry's position, 0 to 3, is what MethodOfText returns and what is posted as SpringTestMode,
// so reordering the methods changes the command. The constructor also finds its edits by two of
// these tab names. The base class keeps only a reference, so the layout must outlive the board.
const SpringBoardLayout Layout{
    "压缩|拉伸",
    SpringParaRows(true),
    {{"设力值求对应点的高度", "ProLoadByForHighTabSheet", "额定力值", "N", "高度上限", "高度下限", "mm",
      "ResultForLoadHighTabSheet", "实际高度", "mm"},
     {"设力值求对应点的变形", "ProLoadByForDeforTabSheet", "额定力值", "N", "变形上限", "变形下限", "mm",
      "ResultForLoadDeforTabSheet", "实际变形", "mm"},
     {"设高度求对应点的力值", "ProHighByForLoadTabSheet", "额定高度", "mm", "力值上限", "力值下限", "N",
      "ResultForHighTabSheet", "实际力值", "N"},
     {"设变形求对应点的力值", "ProDeforByForLoadTabSheet", "额定变形", "mm", "力值上限", "力值下限", "N",
      "ResultForDeforTabSheet", "实际力值", "N"}},
    "N/mm",
};

} // namespace

TSpringTestData::TSpringTestData(QWidget *parent) : TSpringBoard(TestType::Spring, Layout, parent)
{
    DBEdit1_12 = Panel1->findChild<DbEdit *>(QStringLiteral("DBEdit1_12"));
    numeric(DBEdit1_12,
            [this] { StoreShared(AnalysisResult->fFreeHeight, DimensionValue(DBEdit1_12->text())); });
    for (int k = 0; k < SpringPointCount; ++k) {
        const QString n = QString::number(k + 1);
        // Columns count from 1 and slots from 0: k = 0 binds 额定力值1 and becomes DBEdit1_54a, k = 9
        // binds 额定力值10 and becomes DBEdit1_63a.
        DbEdit *force = RatedForceEdits[size_t(k)] =
            EditOn("ProLoadByForDeforTabSheet", QStringLiteral("额定力值") + n);
        force->setObjectName(QStringLiteral("DBEdit1_%1a").arg(54 + k));
        numeric(
            force, [k, force] { AnalysisResult->fRatedForce[k] = DimensionValue(force->text()); },
            [k] {
                // Typed results without a curve: nothing to read off.
                if (ShownRowResultsAreTyped())
                    return;
                // The rated force comes from the slot the change handler filled, not from the
                // edit, so both handlers must use the same k.
                ANALYSISRESULT &r = *AnalysisResult;
                r.fActualDefor[k] = Analysis()->SpringDeformationAtForce(r.fRatedForce[k]);
                Analysis()->ShowSpringActualDeformations();
            });
        DbEdit *defor = RatedDeforEdits[size_t(k)] =
            EditOn("ProDeforByForLoadTabSheet", QStringLiteral("额定变形") + n);
        defor->setObjectName(QStringLiteral("DBEdit1_%1a").arg(114 + k));
        numeric(
            defor, [k, defor] { AnalysisResult->fRatedDefor[k] = DimensionValue(defor->text()); },
            [k] {
                if (ShownRowResultsAreTyped())
                    return;
                ANALYSISRESULT &r = *AnalysisResult;
                r.fActualForce[k] = Analysis()->SpringForceAtDeformation(r.fRatedDefor[k]);
                Analysis()->ShowSpringActualForces();
            });
    }
    connect(DBComboBox1_9, &DbComboBox::Picked, this, [this] { DBComboBox1_9Change(); });
    connect(DBComboBox1_8, &DbComboBox::Picked, this, [this] { DBComboBox1_8Change(); });
    SpringTestData = this;
    FormCreate();
}

TSpringTestData::~TSpringTestData()
{
    // A board created later may have taken over the global pointer; destroying the older one must
    // not clear it.
    if (SpringTestData == this)
        SpringTestData = nullptr;
}

int TSpringTestData::MethodOfText(const QString &text)
{
    // The board's own items are tried first. A match in the dialog's list returns the position
    // there, so that list must keep the order of Layout.methods.
    for (size_t i = 0; i < Layout.methods.size(); ++i)
        if (text == QString::fromUtf8(Layout.methods[i].item))
            return int(i);
    // The new-specimen dialog names the same four methods in its own words.
    if (const SpecimenEntry *entry = FindSpecimenEntry(TestType::Spring))
        for (const SpecimenItem &item : entry->items)
            if (QString::fromUtf8(item.column) == QStringLiteral("试验方法"))
                for (size_t i = 0; i < item.entries.size(); ++i)
                    if (text == QString::fromUtf8(item.entries[i]))
                        return int(i);
    return -1;
}

void TSpringTestData::DBComboBox1_9Change()
{
    int i = DBComboBox1_9->currentIndex();
    // The combo box has no current item when the row's text is not one of its items, for instance
    // the dialog's wording; the text is then looked up instead.
    if (i < 0 && RowWritable()) {
        i = MethodOfText(Query()->FieldByName(QStringLiteral("试验方法")).AsString());
        if (i >= 0)
            DBComboBox1_9->setCurrentIndex(i); // shown, not written: the row keeps its text
    }
    // With i = -1 the tabs fall back to method 0, while the command below still carries -1.
    ShowMethodTabs(i);
    ControlCommand command;
    command.SpringTestMode = i;
    PostControlCommand(command);
}

void TSpringTestData::DBComboBox1_8Change()
{
    // Starting from the mode in force means that an empty or unknown kind posts the current mode
    // again instead of changing it. The list order and the codes run opposite ways: index 0 gives
    // 2, index 1 gives 1.
    int32_t mode = ControlView().SpringTCMode;
    switch (DBComboBox1_8->currentIndex()) {
    case 0: // 压缩
        mode = 2;
        break;
    case 1: // 拉伸
        mode = 1;
        break;
    default:
        break;
    }
    ControlCommand command;
    command.SpringTCMode = mode;
    PostControlCommand(command);
    if ((mode == 1 || mode == 2) && SetMainCaption)
        SetMainCaption(*MachineTitle(SpringMachineType, mode, 0));
}

void TSpringTestData::ReadSpecimenInputs()
{
    ANALYSISRESULT &r = *AnalysisResult;
    StoreShared(r.fFreeHeight, RowInput("自由高度"));
    for (int k = 0; k < SpringPointCount; ++k) {
        r.fRatedForce[k] = RowInput(RatedForceEdits[size_t(k)]->DataField());
        r.fRatedDefor[k] = RowInput(RatedDeforEdits[size_t(k)]->DataField());
    }
}
