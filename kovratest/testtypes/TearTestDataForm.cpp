/*
 * Keeps the tear board's thickness and maximum force in the shared results and recalculates the
 * strength when Enter is pressed in either. Typing only stores the value, and a typed thickness
 * stays red until Enter. Both Enter handlers end in recalculate, which leaves the computation to
 * the analysis session.
 */
#include "kovratest/testtypes/TearTestDataForm.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "platform/RecordSetControls.h"

#include <QCheckBox>
#include <QDateEdit>

TTearTestData *TearTestData = nullptr;

TTearTestData::TTearTestData(QWidget *parent) : TDataBoardFrame(10, parent)
{
    // The table's order, the date after 规格.
    LayOutPanel({}, 4, "DateTimePicker1_5");
    DateTimePicker1_5 = qobject_cast<QDateEdit *>(DatePicker);
    for (int number : {8, 9})
        Edit(number)->setToolTip(QStringLiteral("按回车后生效"));
    // The thickness turns red at any change, until Enter confirms it.
    numeric(
        8,
        [this] {
            StoreShared(AnalysisResult->fThickness, EditValue(8));
            thicknessConfirmed(false);
        },
        [this] { thicknessEntered(); });
    // The typed force is multiplied by NewtonFactor() so that fFm holds newtons, the unit the
    // mirror below is told to expect.
    numeric(
        9, [this] { AnalysisResult->fFm = float(EditValue(9) * NewtonFactor()); }, [this] { recalculate(); });
    MirrorsResult(9, &ANALYSISRESULT::fFm, ResultUnit::Newtons);
    numeric(10);
    for (DbEdit *edit : Panel1->findChildren<DbEdit *>())
        InstallFocusColours(edit);
    FormCreate();
    TearTestData = this;
}

TTearTestData::~TTearTestData()
{
    if (TearTestData == this)
        TearTestData = nullptr;
}

void TTearTestData::thicknessConfirmed(bool confirmed)
{
    SetTextColour(8, confirmed ? Qt::black : Qt::red);
}

void TTearTestData::recalculate()
{
    if (!AnalysisResult)
        return;
    // Without a thickness there is no strength: written empty, never the last one.
    if (!(AnalysisResult->fThickness > 0.001f))
        AnalysisResult->fRm = 0;
    // Has to follow the zeroing: a thickness of 0.0005, or one that is NaN, clears fRm first,
    // while 0.5 leaves it to Compute.
    Analysis()->Compute(ResultGroup::MaxForce);
}

void TTearTestData::thicknessEntered()
{
    thicknessConfirmed(true);
    // The thickness as typed, not reformatted.
    SetMainStatus(1, QStringLiteral("试样厚度:") + Edit(8)->text() + QStringLiteral("mm"));
    recalculate();
}

void TTearTestData::QuickNewDone()
{
    thicknessConfirmed(true);
}

void TTearTestData::NewDone()
{
    thicknessConfirmed(true);
}

// A thickness that came with the opened row is not typing that waits for Enter, so it is shown
// black.
void TTearTestData::RefreshInputsAfterOpen()
{
    thicknessConfirmed(true);
}
